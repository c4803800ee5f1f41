/*
 * Checks the command-link button and the caption-only command button: their defaults, their
 * properties, where the caption and description are placed, trimming with an ellipsis, which icon
 * is shown, colours by mouse state, and clicks from the keyboard. Most tests build a TFixture, set
 * texts or images, then call Paint. Paint clears the block measurer and grabs the widget, so the
 * recorded writes and the sampled pixels come from that one paint. Hover and press are driven with
 * QTest moves and presses before painting. Table-driven cases build a fresh fixture each time, so
 * one case's mouse state cannot leak into the next.
 */
#include "controls/KIVCmdButton.h"

#include "platform/widgets/ImageList.h"
#include "support/BlockTextMeasurer.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using qmtest::TBlockTextMeasurer;

// Fills the whole square with one colour, so a single sampled pixel shows which image-list index
// was drawn.
QPixmap Filled(const QColor& color, int size = 16)
{
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return pixmap;
}

/// A shown window with a command link at (20, 20) and a caption-only button below,
/// and a 16-pixel image list of red, green and blue; text goes through a fixed
/// measurer that paints blocks (6 pixels a character, 10 a line).
struct TFixture {
    // The images are added before any test points a button at the list, and the geometry is set
    // before show. processEvents delivers the parking mouse move before Loaded is called on both
    // buttons.
    TFixture()
    {
        images.AddPixmap(Filled(Qt::red));
        images.AddPixmap(Filled(Qt::green));
        images.AddPixmap(Filled(Qt::blue));
        window.resize(400, 300);
        link.setGeometry(20, 20, 185, 87);
        single.setGeometry(20, 150, 200, 29);
        window.show();
        window.activateWindow();
        // This is EXPECT rather than ASSERT because a constructor cannot return early; a window
        // that fails to activate is recorded as a failure, and construction still finishes.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::mouseMove(&window, QPoint(390, 290)); // away from both buttons
        QApplication::processEvents();
        link.Loaded();
        single.Loaded();
    }
    /// Paints the button afresh and returns its face; the measurer records the
    /// texts of this paint only.
    QImage Paint(QWidget& button)
    {
        measurer.Clear();
        return button.grab().toImage();
    }

    // Members are built in declaration order. The measurer is installed through scoped before
    // either button exists. The buttons come after window, so they are destroyed before it and the
    // window never deletes them a second time.
    TBlockTextMeasurer measurer;
    TScopedTextMeasurer scoped{measurer};
    TImageList images{16, 16};
    QWidget window;
    TKIVCmdButton link{&window};
    TKIVSingleCmdButton single{&window};
};

// These buttons have no parent and are never shown, so only the constructor's values are checked;
// the link's 185 x 87 size is the size the fixture gives it again.
TEST(KIVCmdButtonTest, ConstructorValues)
{
    TKIVCmdButton link;
    EXPECT_EQ(link.Caption(), "Button1");
    EXPECT_EQ(link.Description(), "Beschreibungstext mit zwei Zeilen");
    EXPECT_TRUE(link.FullyDisplayed());
    EXPECT_FALSE(link.TabStop());
    EXPECT_EQ(link.size(), QSize(185, 87));

    TKIVSingleCmdButton single;
    EXPECT_EQ(single.height(), 29);
    EXPECT_EQ(single.minimumWidth(), 10);
    EXPECT_TRUE(single.Border().Enabled());
    EXPECT_TRUE(single.Border().Rounded());
    EXPECT_EQ(single.Border().Width(), 2);
    EXPECT_EQ(single.Border().Color(), 0xD5C0AE);
    EXPECT_TRUE(single.Gradient().Enabled());
    EXPECT_EQ(single.Gradient().EndColor(), 0xF5F0E7);
}

// The translation walk finds the texts by their property names; a caption-only
// button has no description to translate.
TEST(KIVCmdButtonTest, TextsAreProperties)
{
    TKIVCmdButton link;
    // QObject::setProperty returns true only for a property declared to the meta-object; a dynamic
    // property would return false. So true here proves Caption and Description are declared
    // properties.
    EXPECT_TRUE(link.setProperty("Caption", QStringLiteral("Öffnen")));
    EXPECT_TRUE(link.setProperty("Description", QStringLiteral("Eine Datei öffnen")));
    EXPECT_EQ(link.Caption(), "Öffnen");
    EXPECT_EQ(link.property("Description").toString(), "Eine Datei öffnen");
    TKIVSingleCmdButton single;
    EXPECT_TRUE(single.property("Caption").isValid());
    // An undeclared property reads as an invalid QVariant, which shows the caption-only button
    // declares no Description.
    EXPECT_FALSE(single.property("Description").isValid());
}

TEST(KIVCmdButtonTest, CaptionAndDescriptionLayout)
{
    TFixture f;
    f.link.SetCaption("Open");
    f.link.SetDescription("Short text");
    // Only the measurer's record of this paint is checked, so the returned image is dropped. The
    // description's top of 20 is 8 + 10 + 2.
    f.Paint(f.link);
    // Caption at the start top 8, description 10 + 2 lower, both at x 8 without images.
    const std::vector<qmtest::TFixedTextMeasurer::TWrite> expected = {{{8, 8}, "Open"},
                                                                      {{8, 20}, "Short text"}};
    EXPECT_EQ(f.measurer.Writes, expected);
    EXPECT_TRUE(f.link.FullyDisplayed());

    f.link.HoverInfo().SetImages(&f.images);
    f.link.HoverInfo().SetInactiveIndex(0);
    // With the 16-pixel image at index 0, both texts shift right by the same amount, and their
    // tops stay at 8 and 20.
    f.Paint(f.link);
    ASSERT_EQ(f.measurer.Writes.size(), 2U);
    EXPECT_EQ(f.measurer.Writes[0].TopLeft, QPoint(28, 8)); // image width + 12
    EXPECT_EQ(f.measurer.Writes[1].TopLeft, QPoint(28, 20));
}

TEST(KIVCmdButtonTest, DescriptionThatDoesNotFitEndsWithEllipsis)
{
    TFixture f;
    // Lines of at most 28 characters (172 pixels less the margins); room for six.
    f.link.SetDescription(QString("word ").repeated(60).trimmed());
    f.Paint(f.link);
    ASSERT_GE(f.measurer.Writes.size(), 3U);
    const auto& last = f.measurer.Writes.back();
    EXPECT_TRUE(last.Text.endsWith("...")) << last.Text.toStdString();
    // The ellipsis line must still start inside the 87-pixel height.
    EXPECT_LT(last.TopLeft.y(), f.link.height());
    EXPECT_FALSE(f.link.FullyDisplayed());

    // FullyDisplayed is checked only after a new paint, so the short text's result comes from that
    // paint.
    f.link.SetDescription("fits");
    f.Paint(f.link);
    EXPECT_TRUE(f.link.FullyDisplayed());
}

TEST(KIVCmdButtonTest, CaptionTooLongForTheButtonIsTrimmed)
{
    TFixture f;
    f.single.SetCaption(QString("X").repeated(60)); // 360 pixels on a 200-pixel button
    f.Paint(f.single);
    // Centred it would start 80 pixels before the left edge and overflow both sides;
    // it starts at the edge instead and is cut to 30 characters and "..." (198 pixels).
    ASSERT_EQ(f.measurer.Writes.size(), 1U);
    // Only x falls back to the edge; y is still (29 - 10) / 2 = 9 with integer division.
    EXPECT_EQ(f.measurer.Writes[0].TopLeft, QPoint(0, 9));
    EXPECT_EQ(f.measurer.Writes[0].Text, QString("X").repeated(30) + "...");
    EXPECT_FALSE(f.single.FullyDisplayed());
}

TEST(KIVCmdButtonTest, CaptionOnlyButtonCentresWithoutImagesAndFollowsTheImage)
{
    TFixture f;
    f.single.SetCaption("OK"); // 12 pixels wide, 10 high
    f.Paint(f.single);
    ASSERT_EQ(f.measurer.Writes.size(), 1U);
    // 187 / 2 = 93 and 19 / 2 = 9, so "OK" lands at (93, 9).
    EXPECT_EQ(f.measurer.Writes[0].TopLeft, QPoint((200 - 12 - 1) / 2, (29 - 10) / 2));

    f.single.HoverInfo().SetImages(&f.images);
    f.single.HoverInfo().SetInactiveIndex(0);
    const QImage face = f.Paint(f.single);
    ASSERT_EQ(f.measurer.Writes.size(), 1U);
    // Once there is an icon, the caption is no longer centred: it follows the 16-pixel icon 12
    // pixels later, at x 28.
    EXPECT_EQ(f.measurer.Writes[0].TopLeft, QPoint(16 + 12, 9));
    // The red inactive image is sampled at its centre, (15, 14), with the icon top at (29 - 16) /
    // 2 = 6.
    EXPECT_EQ(face.pixelColor(7 + 8, (29 - 16) / 2 + 8), QColor(Qt::red)); // the icon at (7, 6)
}

TEST(KIVCmdButtonTest, IconFollowsTheMouseState)
{
    struct Case {
        const char* name;
        int active, inactive, disabled;
        bool hot, enabled;
        QColor expected; // at the icon's centre; white: no icon
    };
    // An index of -1 for the active or disabled image falls back to the inactive red image. An
    // inactive index of 7 lies past the three images, so nothing is drawn there.
    const Case cases[] = {
        {"normal", 1, 0, 2, false, true, Qt::red},
        {"hot", 1, 0, 2, true, true, Qt::green},
        {"hot without an active image", -1, 0, 2, true, true, Qt::red},
        {"disabled", 1, 0, 2, false, false, Qt::blue},
        {"disabled without a disabled image", 1, 0, -1, false, false, Qt::red},
        {"index outside the list", 1, 7, 2, false, true, Qt::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture f;
        f.link.HoverInfo().SetImages(&f.images);
        f.link.HoverInfo().SetActiveIndex(c.active);
        f.link.HoverInfo().SetInactiveIndex(c.inactive);
        f.link.HoverInfo().SetDisabledIndex(c.disabled);
        f.link.setEnabled(c.enabled);
        if (c.hot)
            QTest::mouseMove(&f.link, QPoint(150, 60));
        const QImage face = f.Paint(f.link);
        // The icon's centre is (15, 18): its top-left (7, 10) plus half of 16.
        EXPECT_EQ(face.pixelColor(7 + 8, 10 + 8), c.expected); // the icon at (7, 10)
    }
}

TEST(KIVCmdButtonTest, CaptionColourByState)
{
    struct Case {
        const char* name;
        bool hot, pressed, enabled;
        TColor expected;
    };
    const Case cases[] = {
        {"normal", false, false, true, 0x551C15},
        {"hot", true, false, true, 0xE54A07},
        {"pressed keeps the normal colour", true, true, true, 0x551C15},
        {"disabled", false, false, false, 0x808080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture f;
        f.link.setEnabled(c.enabled);
        if (c.hot)
            QTest::mouseMove(&f.link, QPoint(150, 60));
        if (c.pressed)
            QTest::mousePress(&f.link, Qt::LeftButton, {}, QPoint(150, 60));
        const QImage face = f.Paint(f.link);
        // Colors.front() is the first colour the measurer received in this paint, which is the
        // caption's.
        ASSERT_FALSE(f.measurer.Colors.empty());
        EXPECT_EQ(f.measurer.Colors.front(), ColorToQColor(c.expected));
        // The block measurer fills the caption's area, so (10, 10), just inside the caption at (8,
        // 8), carries the caption colour.
        EXPECT_EQ(face.pixelColor(8 + 2, 8 + 2), ColorToQColor(c.expected)); // inside the caption block
        if (c.pressed)
            QTest::mouseRelease(&f.link, Qt::LeftButton, {}, QPoint(150, 60));
    }
}

TEST(KIVCmdButtonTest, StateLooks)
{
    TFixture f;
    // The link shows no border or gradient until the mouse is over it.
    EXPECT_FALSE(f.link.Border().Enabled());
    EXPECT_FALSE(f.link.Gradient().Enabled());
    QTest::mouseMove(&f.link, QPoint(150, 60));
    EXPECT_TRUE(f.link.Border().Enabled());
    EXPECT_EQ(f.link.Border().Color(), 0xC8C8C8);
    EXPECT_EQ(f.link.Gradient().EndColor(), 0xF8F8F8);
    // The press also gives the link focus, but the border keeps the hover colour while the button
    // is down. Only the release below shows the focused colour.
    QTest::mousePress(&f.link, Qt::LeftButton, {}, QPoint(150, 60));
    EXPECT_EQ(f.link.Border().Color(), 0xC8C8C8); // focused, but pressed
    EXPECT_EQ(f.link.Gradient().EndColor(), 0xF3F3F2);
    QTest::mouseRelease(&f.link, Qt::LeftButton, {}, QPoint(150, 60));
    EXPECT_EQ(f.link.Border().Color(), 0xFFF5CC); // focused
    EXPECT_EQ(f.link.Gradient().EndColor(), 0xF8F8F8);

    f.single.setFocus();
    EXPECT_EQ(f.single.Border().Color(), 0xCBA98D);
    // Disabling brings back the caption-only button's constructor border colour even though it may
    // still hold focus.
    f.single.setEnabled(false);
    EXPECT_EQ(f.single.Border().Color(), 0xD5C0AE);
    EXPECT_EQ(f.single.Gradient().EndColor(), 0xF6F5F2);
}

// Return on the link clicks it once. Tab then moves focus to the caption-only button, which is
// next in the focus chain because it was created after the link. The keypad Enter clicks that
// button. linkClicks stays at 1, which shows no key reached the link twice.
TEST(KIVCmdButtonTest, EnterOnTheFocusedButtonClicksOnce)
{
    TFixture f;
    int linkClicks = 0, singleClicks = 0;
    f.link.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &f.link);
        ++linkClicks;
    };
    f.single.OnClick = [&](QObject*) { ++singleClicks; };
    // The link is constructed with TabStop false and must have it set before it can take focus.
    f.link.SetTabStop(true);
    f.link.setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(linkClicks, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(f.single.hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(singleClicks, 1);
    EXPECT_EQ(linkClicks, 1);
}

} // namespace
