#include "rtl/GraphicConversion.h"

#include <QPixmap>

QIcon PngToIcon(const QImage& png)
{
    if (png.isNull())
        return QIcon();
    // Qt reads both an alpha channel and a single transparent colour (tRNS) into
    // alpha; an image without either stays fully opaque.
    const QImage image =
        png.convertToFormat(png.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return QIcon(QPixmap::fromImage(image));
}
