/*
 * Checks the raster helpers: channel arithmetic on packed colour values, turning a decoded PNG
 * into an icon that keeps or drops its alpha, and resizing images and BMP byte streams. Every
 * picture is built in memory, so no files are read.
 */
#include "rtl/GraphicColors.h"
#include "rtl/GraphicConversion.h"
#include "rtl/GraphicResize.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(GraphicColorsTest, LightenColorSaturatesEachChannel)
{
    // Channels saturate one by one: white plus 10 stays white, and 250 clamps at 255 while 20 and
    // 30 still rise to 30 and 40.
    EXPECT_EQ(LightenColor(RGBToColor(255, 255, 255), 10), RGBToColor(255, 255, 255));
    EXPECT_EQ(LightenColor(RGBToColor(250, 20, 30), 10), RGBToColor(255, 30, 40));
    // The low byte is red, so 0x30+1 gives 0x31, the middle byte 0x20+2 gives 0x22 and the high
    // byte 0x10+3 gives 0x13.
    EXPECT_EQ(AddColorChannels(0x00102030, 1, 2, 3), 0x00132231); // $BBGGRR
    EXPECT_EQ(ColorToQColor(RGBToColor(1, 2, 3)), QColor(1, 2, 3));
}

// Encodes a solid 4×4 image as PNG and decodes it again, so the input is shaped like a loaded
// file; with alpha every pixel is fully transparent.
QImage Png(bool withAlpha)
{
    QImage image(4, 4, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(withAlpha ? qRgba(200, 10, 10, 0) : qRgb(200, 10, 10));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QImage read;
    read.loadFromData(bytes, "PNG");
    return read;
}

TEST(GraphicConversionTest, PngWithoutTransparencyGivesAnOpaqueIcon)
{
    const QImage icon = PngToIcon(Png(false)).pixmap(4, 4).toImage();
    EXPECT_EQ(qAlpha(icon.pixel(1, 1)), 255);
    EXPECT_EQ(qRed(icon.pixel(1, 1)), 200);
    const QImage transparent = PngToIcon(Png(true)).pixmap(4, 4).toImage();
    EXPECT_EQ(qAlpha(transparent.pixel(1, 1)), 0);
    // An empty image gives a null icon, not a blank one.
    EXPECT_TRUE(PngToIcon(QImage()).isNull());
}

TEST(GraphicResizeTest, ResizesAndKeepsAUniformImageUniform)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(qRgb(90, 120, 150));
    // The aspect ratio changes from 2:1 to 1:1, yet a uniform fill must keep its colour under
    // bicubic filtering; alpha is masked off before comparing.
    const QImage resized = ResizeBitmap(image, 16, 16, rfBicubic);
    ASSERT_EQ(resized.size(), QSize(16, 16));
    EXPECT_EQ(resized.pixel(8, 8) & 0xFFFFFF, qRgb(90, 120, 150) & 0xFFFFFF);
    EXPECT_TRUE(ResizeBitmap(image, 0, 16, rfBicubic).isNull());
}

TEST(GraphicResizeTest, SharpeningRaisesEdgeContrast)
{
    // A hard vertical edge: after sharpening the dark side next to the edge gets darker.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(qRgb(100, 100, 100));
    QPainter(&image).fillRect(4, 0, 4, 8, qRgb(200, 200, 200));
    // Same size and rfNone, so only the sharpening changes pixels: column 3 beside the edge drops
    // below 100, column 4 rises above 200, and column 0, away from the edge, stays 100.
    const QImage out = ResizeBitmap(image, 8, 8, rfNone);
    EXPECT_LT(qRed(out.pixel(3, 4)), 100);
    EXPECT_GT(qRed(out.pixel(4, 4)), 200);
    EXPECT_EQ(qRed(out.pixel(0, 4)), 100);
}

TEST(GraphicResizeTest, BitmapStreamRoundTripAndGarbage)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    QImage back;
    // BMP bytes in, BMP bytes out at 5×6; bytes that are no bitmap give an empty array.
    ASSERT_TRUE(back.loadFromData(ResampleBitmapStream(bmp, 5, 6, rfBilinear), "BMP"));
    EXPECT_EQ(back.size(), QSize(5, 6));
    EXPECT_TRUE(ResampleBitmapStream("not a bitmap", 5, 5, rfBilinear).isEmpty());
}

} // namespace
