/*
 * Checks that TImageList scales every added PNG or SVG file to the list's fixed size and numbers
 * entries from 0 in the order they are added. It also checks that unreadable input returns -1
 * without growing the list. The fixture writes its source images into a temporary folder that
 * lasts for each test.
 */
#include "platform/widgets/ImageList.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ImageList : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return FDir.filePath(name); }

    // The whole image is filled with one colour, so any pixel probed after scaling must still show
    // that colour.
    QString WritePng(const QString& name, QSize size, QColor color) const
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(Path(name), "PNG"));
        return Path(name);
    }

    QString WriteSvg(const QString& name) const
    {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8">)"
                   R"(<rect x="0" y="0" width="8" height="8" fill="#0000ff"/></svg>)");
        return Path(name);
    }

    QTemporaryDir FDir;
};

TEST_F(ImageList, EveryImageTakesTheListsSize)
{
    TImageList list(16, 16);
    EXPECT_EQ(list.Add(WritePng("big.png", QSize(32, 32), Qt::red)), 0);
    EXPECT_EQ(list.Add(WriteSvg("blue.svg")), 1);
    EXPECT_EQ(list.Add(WritePng("exact.png", QSize(16, 16), Qt::green)), 2);
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QPixmap p = list.Pixmap(i);
        // Dividing by the device pixel ratio compares the logical size, which stays 16 x 16 even
        // on a high-density screen where the pixmap holds more pixels.
        EXPECT_EQ((QSizeF(p.size()) / p.devicePixelRatio()).toSize(), QSize(16, 16)) << i;
    }
    EXPECT_EQ(list.Pixmap(0).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(list.Pixmap(1).toImage().pixelColor(4, 4), QColor(Qt::blue));
}

TEST_F(ImageList, UnreadableFilesAddNothingAndMinusOneIsNone)
{
    TImageList list(16, 16);
    QFile broken(Path("broken.svg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not svg");
    broken.close();
    EXPECT_EQ(list.Add(Path("missing.png")), -1);
    EXPECT_EQ(list.Add(Path("broken.svg")), -1);
    EXPECT_EQ(list.AddPixmap(QPixmap()), -1);
    EXPECT_EQ(list.Count(), 0);
    // Index -1 stands for no image, and an index past the end behaves the same way: both give a
    // null pixmap.
    EXPECT_TRUE(list.Pixmap(-1).isNull());
    EXPECT_TRUE(list.Pixmap(0).isNull());

    list.Add(WritePng("red.png", QSize(16, 16), Qt::red));
    QImage canvas(40, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        // Out-of-range indices draw nothing, so only the call at (20, 2) marks the canvas.
        list.Draw(painter, 0, 0, -1);
        list.Draw(painter, 0, 0, 5);
        list.Draw(painter, 20, 2, 0);
    }
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(20, 2), QColor(Qt::red));
    // The 16 x 16 image drawn at (20, 2) covers x 20..35 and y 2..17, so (35, 17) is its last
    // pixel and (36, 18) lies just outside it.
    EXPECT_EQ(canvas.pixelColor(35, 17), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(36, 18), QColor(Qt::white));
}

} // namespace
