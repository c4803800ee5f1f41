/*
 * Resizes images with Qt's scaler and then always applies a fixed 3 × 3 unsharp mask. Sharpen
 * works on an ARGB32 copy. It reads every neighbourhood from the unchanged source and writes only
 * into the output, so pixels that are already sharpened never feed into their neighbours.
 * ResampleBitmapStream decodes BMP bytes, passes them through ResizeBitmap and encodes the result
 * as BMP again, returning empty bytes at either failure.
 */
#include "rtl/GraphicResize.h"

#include <QBuffer>

#include <algorithm>

namespace {

// A 3 × 3 unsharp mask: each channel moves away from its neighbourhood mean by
// intensity / 10 of the difference. Alpha is kept.
QImage Sharpen(const QImage& source, int intensity)
{
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    // The output starts equal to the source, so size, format and alpha match before any pixel is
    // written.
    QImage out = src;
    const int w = src.width();
    const int h = src.height();
    const double amount = intensity / 10.0;
    for (int y = 0; y < h; ++y) {
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                // Rows and columns are clamped at the border, which repeats edge pixels, so count
                // is 9 for every pixel.
                const int yy = std::clamp(y + dy, 0, h - 1);
                const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(yy));
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb p = row[std::clamp(x + dx, 0, w - 1)];
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                    ++count;
                }
            }
            const QRgb p = reinterpret_cast<const QRgb*>(src.constScanLine(y))[x];
            const auto channel = [&](int value, int total) {
                const double mean = double(total) / count;
                // With amount 0.5, a value of 100 and a mean of 80 give 100 + 10 + 0.5 = 110.5,
                // truncated to 110. Adding 0.5 before truncating rounds the non-negative values;
                // the clamp keeps the result in 0..255.
                return std::clamp(int(value + amount * (value - mean) + 0.5), 0, 255);
            };
            target[x] = qRgba(channel(qRed(p), sum[0]), channel(qGreen(p), sum[1]),
                              channel(qBlue(p), sum[2]), qAlpha(p));
        }
    }
    return out;
}

} // namespace

QImage ResizeBitmap(const QImage& image, int width, int height, TResampleFilter filter)
{
    if (image.isNull() || width < 1 || height < 1)
        return QImage();
    // Bilinear and bicubic both map to Qt's one smooth mode.
    const Qt::TransformationMode mode =
        filter == rfNone || filter == rfFast ? Qt::FastTransformation : Qt::SmoothTransformation;
    const QImage scaled =
        image.convertToFormat(QImage::Format_ARGB32).scaled(width, height, Qt::IgnoreAspectRatio, mode);
    // Intensity 5 means amount 0.5 in Sharpen.
    return Sharpen(scaled, 5);
}

QByteArray ResampleBitmapStream(const QByteArray& bmp, int width, int height, TResampleFilter filter)
{
    QImage image;
    // The "BMP" format is forced, so bytes in any other format fail here.
    if (!image.loadFromData(bmp, "BMP"))
        return QByteArray();
    const QImage resized = ResizeBitmap(image, width, height, filter);
    if (resized.isNull())
        return QByteArray();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // The image is ARGB32 after ResizeBitmap, so the saved bitmap has 32-bit pixels.
    resized.save(&buffer, "BMP");
    return out;
}
