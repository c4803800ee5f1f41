/*
 * Covers the value types behind the controls' looks: TBorder with its nested hover effect,
 * TGradient, and the Active, Inactive and Down sets TBorders and TGradients. It pins the
 * constructor defaults. It checks that Assign copies every value between objects of the same class
 * and ignores an object of another class. Setting one look of a set copies the given object rather
 * than keeping it. GetClientRect shrinks a rectangle by the width on each enabled side.
 */
#include "controls/KIV_GraphicTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(KIV_GraphicTypesTest, ConstructorValues)
{
    const TBorder border;
    EXPECT_EQ(border.Color(), 0xDCDCDC);
    EXPECT_TRUE(border.Rounded());
    EXPECT_TRUE(border.Enabled());
    EXPECT_EQ(border.Width(), 1);
    EXPECT_EQ(border.LengthInPercent(), 100);
    EXPECT_EQ(border.EnabledLines(), (TEnabledLines{elLeft, elTop, elRight, elBottom}));
    EXPECT_EQ(border.LineStyle(), lsSolid);
    EXPECT_FALSE(border.HoverEffect().Enabled());
    EXPECT_EQ(border.HoverEffect().Color(), 0xB17F3C);

    const TGradient gradient;
    EXPECT_EQ(gradient.HeightPerc(), 25);
    EXPECT_FALSE(gradient.Enabled());
    EXPECT_EQ(gradient.EndColor(), 0xF0CAA6);
    EXPECT_EQ(gradient.StartColor(), 0xFFFFFF);
    EXPECT_EQ(gradient.BorderWidth(), 0);

    // The three gradients of a set are created enabled, unlike a single one.
    const TGradients gradients;
    EXPECT_TRUE(gradients.Active().Enabled());
    EXPECT_TRUE(gradients.Inactive().Enabled());
    EXPECT_TRUE(gradients.Down().Enabled());
}

// Sets every field to a value that differs from the defaults checked above, so any value Assign
// fails to copy shows up as a default.
void MakeDistinct(TBorder& b)
{
    b.SetColor(0x123456);
    b.SetRounded(false);
    b.SetEnabled(false);
    b.SetWidth(4);
    b.SetLengthInPercent(70);
    b.SetEnabledLines({elTop, elBottom});
    b.SetLineStyle(lsDotted);
    b.HoverEffect().SetEnabled(true);
    b.HoverEffect().SetColor(0x00FF00);
}

TEST(KIV_GraphicTypesTest, BorderAssignCopiesEveryValueAndTheHoverEffect)
{
    TBorder source;
    MakeDistinct(source);
    TBorder target;
    target.Assign(source);
    EXPECT_EQ(target.Color(), 0x123456);
    EXPECT_FALSE(target.Rounded());
    EXPECT_FALSE(target.Enabled());
    EXPECT_EQ(target.Width(), 4);
    EXPECT_EQ(target.LengthInPercent(), 70);
    EXPECT_EQ(target.EnabledLines(), (TEnabledLines{elTop, elBottom}));
    EXPECT_EQ(target.LineStyle(), lsDotted);
    EXPECT_TRUE(target.HoverEffect().Enabled());
    EXPECT_EQ(target.HoverEffect().Color(), 0x00FF00);
}

TEST(KIV_GraphicTypesTest, AssignFromAnotherClassChangesNothing)
{
    TBorder border;
    const TGradient gradient;
    // A TBorder given a TGradient keeps its defaults; the same holds the other way round and for
    // both sets below.
    border.Assign(gradient);
    EXPECT_EQ(border.Color(), 0xDCDCDC);
    EXPECT_TRUE(border.Enabled());

    TGradient target;
    TBorder other;
    target.Assign(other);
    EXPECT_EQ(target.EndColor(), 0xF0CAA6);

    TBorders borders;
    borders.Assign(gradient);
    EXPECT_EQ(borders.Active().Width(), 1);
    TGradients gradients;
    gradients.Assign(borders);
    EXPECT_TRUE(gradients.Down().Enabled());
}

TEST(KIV_GraphicTypesTest, SetsOfLooksCopyEachLook)
{
    TBorders source;
    source.Active().SetColor(1);
    source.Inactive().SetColor(2);
    source.Down().SetColor(3);
    TBorders borders;
    borders.Assign(source);
    EXPECT_EQ(borders.Active().Color(), 1);
    EXPECT_EQ(borders.Inactive().Color(), 2);
    EXPECT_EQ(borders.Down().Color(), 3);

    // Setting one look copies the given border; it stays the set's own object.
    TBorder single;
    MakeDistinct(single);
    borders.SetInactive(single);
    single.SetWidth(9);
    EXPECT_EQ(borders.Inactive().Width(), 4);

    TGradients gradientSource;
    gradientSource.Active().SetHeightPerc(40);
    gradientSource.Inactive().SetStartColor(5);
    gradientSource.Down().SetBorderWidth(2);
    // Down is switched off because the gradients of a set start enabled, so a copied false shows
    // that the flag really carries over.
    gradientSource.Down().SetEnabled(false);
    TGradients gradients;
    gradients.Assign(gradientSource);
    EXPECT_EQ(gradients.Active().HeightPerc(), 40);
    EXPECT_EQ(gradients.Inactive().StartColor(), 5);
    EXPECT_EQ(gradients.Down().BorderWidth(), 2);
    EXPECT_FALSE(gradients.Down().Enabled());
}

TEST(KIV_GraphicTypesTest, ClientRectInsetsEnabledSidesByWidth)
{
    struct Case {
        bool enabled;
        int width;
        TEnabledLines lines;
        QRect expected; // (left, top, right, bottom) with exclusive right and bottom
    };
    const QRect rect(0, 0, 50, 20);
    // QRect(0, 0, 50, 20) has right 49 and bottom 19. Disabled, it stays as it is whatever the
    // width. At width 2 on all sides, left and top become 2, right 49 - 2 = 47 and bottom 19 - 2 =
    // 17. At width 1 with only right and bottom, those two move in to 48 and 18.
    const Case cases[] = {
        {false, 3, TEnabledLines::All(), QRect(QPoint(0, 0), QPoint(49, 19))},
        {true, 3, {elTop}, QRect(QPoint(0, 3), QPoint(49, 19))},
        {true, 2, TEnabledLines::All(), QRect(QPoint(2, 2), QPoint(47, 17))},
        {true, 1, {elRight, elBottom}, QRect(QPoint(0, 0), QPoint(48, 18))},
    };
    for (const Case& c : cases) {
        TBorder border;
        border.SetEnabled(c.enabled);
        border.SetWidth(c.width);
        border.SetEnabledLines(c.lines);
        // The enabled lines in text form label a failing case.
        EXPECT_EQ(border.GetClientRect(rect), c.expected) << c.lines.ToText().toStdString();
    }
}

} // namespace
