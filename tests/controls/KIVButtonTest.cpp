/*
 * Tests TKIVButton: its defaults, its autosize width, where its caption and icon go, its colours
 * when enabled, disabled, hovered or pressed, and its keyboard clicks. The fixture shows an active
 * window with the button and moves the pointer away from it. It also routes all text drawing to a
 * block measurer, so widths are known exactly: 6 pixels a character, 10 pixels a line. Paint
 * clears the recorded writes and then grabs the button, so every check sees the writes of exactly
 * one paint.
 */
#include "controls/KIVButton.h"

#include "platform/widgets/ImageList.h"
#include "support/BlockTextMeasurer.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using qmtest::TBlockTextMeasurer;

/// A shown, active window with one button at (20, 20); text through a fixed
/// measurer that paints blocks (6 pixels a character, 10 a line).
struct TFixture {
    TFixture()
    {
        // A plain red 16×16 icon, so a single pixel shows whether the icon was drawn and where.
        QPixmap red(16, 16);
        red.fill(Qt::red);
        images.AddPixmap(red);
        window.resize(400, 200);
        button.move(20, 20);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The pointer goes to the far corner, outside the button at (20, 20), so the button starts
        // out not hovered.
        QTest::mouseMove(&window, QPoint(390, 190));
        QApplication::processEvents();
        button.Loaded(); // the state from the pointer's new place
    }
    QImage Paint()
    {
        // Clearing first keeps only this grab's writes in Writes.
        measurer.Clear();
        return button.grab().toImage();
    }

    TBlockTextMeasurer measurer;
    // Installs the block measurer for the fixture's lifetime; it is declared after the measurer,
    // so it is destroyed before the measurer.
    TScopedTextMeasurer scoped{measurer};
    TImageList images{16, 16};
    QWidget window;
    TKIVButton button{&window};
};

TEST(KIVButtonTest, ConstructorValues)
{
    // Built without a parent or fixture, so these are the constructor's own values; colours are in
    // $BBGGRR.
    TKIVButton button;
    EXPECT_EQ(button.height(), 26);
    EXPECT_EQ(button.minimumWidth(), 16);
    EXPECT_FALSE(button.Autosize());
    EXPECT_EQ(button.DisabledFontColor(), 0x808080);
    EXPECT_EQ(button.Gradients().Inactive().EndColor(), 0xF5F0E7);
    EXPECT_EQ(button.Gradients().Active().StartColor(), 0xFFFBF7);
    EXPECT_EQ(button.Gradients().Down().EndColor(), 0xF3F3F2);
    EXPECT_EQ(button.Gradients().Down().HeightPerc(), 50);
    EXPECT_TRUE(button.Border().Rounded());
    EXPECT_EQ(button.Border().Width(), 2);
    EXPECT_EQ(button.Border().Color(), 0xD5C0AE);
    // setProperty returns true only for a declared property, so this shows Caption is reachable by
    // name.
    EXPECT_TRUE(button.setProperty("Caption", QStringLiteral("Drucken")));
    EXPECT_EQ(button.Caption(), "Drucken");
}

TEST(KIVButtonTest, AutosizeWidthAndOneSizeChange)
{
    struct Case {
        const char* name;
        bool withImages;
        QString caption;
        int expectedWidth;
    };
    // "ABCDEFGHIJ" is 10 × 6 = 60 pixels, giving widths of 60 + 16 + 14 + 5 = 95 with the image,
    // 74 without it, and 30 for the image alone.
    const Case cases[] = {
        {"image and a 60-pixel caption", true, "ABCDEFGHIJ", 60 + 16 + 14 + 5},
        {"60-pixel caption alone", false, "ABCDEFGHIJ", 60 + 14},
        {"image alone", true, "", 16 + 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture f;
        int changes = 0;
        f.button.OnSizeChanged = [&](QObject* sender) {
            EXPECT_EQ(sender, &f.button);
            ++changes;
        };
        if (c.withImages)
            f.button.ImgInfo().SetImages(&f.images);
        f.button.SetAutosize(true);
        // Setting "x" and then zeroing the counter makes the next caption change count exactly one
        // size change, even where the width does not change.
        f.button.SetCaption("x");
        changes = 0;
        f.button.SetCaption(c.caption);
        EXPECT_EQ(f.button.width(), c.expectedWidth);
        EXPECT_EQ(changes, 1);
        // The same caption again, plus a paint, must not report another size change.
        f.button.SetCaption(c.caption);
        f.Paint();
        EXPECT_EQ(changes, 1);
    }
}

TEST(KIVButtonTest, CaptionPlacement)
{
    TFixture f;
    f.button.resize(100, 26);
    f.button.SetCaption("Save"); // 24 pixels
    f.Paint();
    ASSERT_EQ(f.measurer.Writes.size(), 1U);
    // "Save" is 4 × 6 = 24 pixels, so x = (100 - 24 - 1) / 2 = 37 and y = (26 - 10) / 2 = 8.
    EXPECT_EQ(f.measurer.Writes[0].TopLeft, QPoint((100 - 24 - 1) / 2, (26 - 10) / 2));

    f.button.ImgInfo().SetImages(&f.images);
    f.button.ImgInfo().SetInactiveIndex(0);
    const QImage face = f.Paint();
    ASSERT_EQ(f.measurer.Writes.size(), 1U);
    // With an icon the caption starts at 16 + 12 = 28; the icon's top-left corner is (7, 5), so
    // (15, 13) lies inside it.
    EXPECT_EQ(f.measurer.Writes[0].TopLeft, QPoint(16 + 12, 8));
    EXPECT_EQ(face.pixelColor(7 + 8, 5 + 8), QColor(Qt::red)); // the icon at (7, 5)

    // 30 characters × 6 = 180 pixels do not fit in 100, so the written text is cut and ends with
    // "...".
    f.button.SetCaption(QString("W").repeated(30)); // 180 pixels on 100
    f.Paint();
    ASSERT_EQ(f.measurer.Writes.size(), 1U);
    EXPECT_TRUE(f.measurer.Writes[0].Text.endsWith("..."));
}

TEST(KIVButtonTest, DisabledButtonPaintsDisabledColourOnTheInactiveGradient)
{
    TFixture f;
    f.button.resize(100, 26);
    f.button.SetCaption("Save");
    f.button.SetFontColor(0x000000);
    f.button.SetDisabledFontColor(0x0000FF);     // red as $BBGGRR
    QTest::mouseMove(&f.button, QPoint(50, 13)); // under the mouse: Active unless disabled

    const QImage enabled = f.Paint();
    EXPECT_EQ(enabled.pixelColor(40, 13), QColor(Qt::black));       // inside the caption block
    // (50, 22) is low on the face, below the caption, where the gradient's end colour shows.
    EXPECT_EQ(enabled.pixelColor(50, 22), ColorToQColor(0xF4EADF)); // Active gradient's end colour

    f.button.setEnabled(false);
    const QImage disabled = f.Paint();
    EXPECT_EQ(disabled.pixelColor(40, 13), QColor(Qt::red));
    // When disabled, the hovered button falls back to the Inactive gradient and the disabled font
    // colour.
    EXPECT_EQ(disabled.pixelColor(50, 22), ColorToQColor(0xF5F0E7)); // Inactive gradient's end colour
}

TEST(KIVButtonTest, GradientFollowsTheState)
{
    TFixture f;
    f.button.resize(100, 26);
    EXPECT_EQ(f.Paint().pixelColor(50, 22), ColorToQColor(0xF5F0E7));
    // Pressing shows the Down gradient's end colour at the same point.
    QTest::mousePress(&f.button, Qt::LeftButton, {}, QPoint(50, 13));
    EXPECT_EQ(f.Paint().pixelColor(50, 22), ColorToQColor(0xF3F3F2));
    // Released so that the button is not left pressed when the fixture is destroyed.
    QTest::mouseRelease(&f.button, Qt::LeftButton, {}, QPoint(50, 13));
}

TEST(KIVButtonTest, EnterOnTheFocusedButtonClicksOnce)
{
    TFixture f;
    int clicks = 0;
    f.button.OnClick = [&](QObject*) { ++clicks; };
    f.button.setFocus();
    ASSERT_TRUE(f.button.hasFocus());
    // Return on the focused button clicks it once; Space then adds no further click.
    QTest::keyClick(&f.button, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(&f.button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
}

} // namespace
