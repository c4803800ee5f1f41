#pragma once

#include <QByteArray>
#include <QImage>

/// The resampling filters offered for resizing.
enum TResampleFilter { rfNone, rfFast, rfBilinear, rfBicubic };

/// The image resampled to width × height with the filter, then sharpened (intensity
/// 5 over a 3 × 3 neighbourhood), as 32-bit pixels. A null image or a size below 1
/// gives a null image.
[[nodiscard]] QImage ResizeBitmap(const QImage& image, int width, int height, TResampleFilter filter);

/// The same for a BMP image in memory: the result is a 32-bit BMP. Data that is not
/// a readable image gives an empty result.
[[nodiscard]] QByteArray ResampleBitmapStream(const QByteArray& bmp, int width, int height,
                                              TResampleFilter filter);
