/*
 * Holds same-sized pixmaps in a vector addressed by index, either rendered from SVG files or
 * scaled from raster images.
 */
#include "platform/widgets/ImageList.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

double DevicePixelRatio()
{
    // Without a QGuiApplication, and for ratios below 1, the ratio is 1.
    return qGuiApp ? std::max(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

} // namespace

// Zero or negative sizes are raised to 1.
TImageList::TImageList(int width, int height, QObject* parent)
    : QObject(parent), FWidth(std::max(width, 1)), FHeight(std::max(height, 1))
{
}

int TImageList::Add(const QString& fileName)
{
    if (fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(fileName);
        if (!renderer.isValid())
            return -1;
        const double ratio = DevicePixelRatio();
        // For example, a 16x16 list at ratio 1.5 renders a 24x24 image, and the ratio set below
        // keeps its logical size at 16x16.
        QImage image(QSize(qRound(FWidth * ratio), qRound(FHeight * ratio)),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer.render(&painter);
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        FImages.push_back(pixmap);
        return Count() - 1;
    }
    return AddPixmap(QPixmap(fileName));
}

int TImageList::AddPixmap(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return -1;
    // The logical size is the pixel size divided by the ratio, so a 32x32 pixmap at ratio 2
    // matches a 16x16 list and is stored unchanged.
    const QSize logical = (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
    if (logical == QSize(FWidth, FHeight)) {
        FImages.push_back(pixmap);
    } else {
        // The aspect ratio is ignored, so a non-square image is stretched to the list's size.
        QPixmap scaled = pixmap.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1.0);
        FImages.push_back(scaled);
    }
    return Count() - 1;
}

QPixmap TImageList::Pixmap(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FImages[std::size_t(index)];
}

void TImageList::Draw(QPainter& painter, int x, int y, int index) const
{
    if (index < 0 || index >= Count())
        return;
    painter.drawPixmap(x, y, FImages[std::size_t(index)]);
}
