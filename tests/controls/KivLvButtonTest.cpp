/*
 * Checks how TLvButton paints and what it starts with. On a 16 by 16 face each kind must draw its
 * glyph on an exact set of pixels in the glyph colour. A disabled button must draw the same pixels
 * lighter than that colour but darker than the face. It also checks the border and gradient values
 * set by the constructor, and that SetGradients feeds the inactive, active and down gradients. The
 * helpers build expected pixel sets from runs of rows or columns and compare them as sets, so the
 * order of the pixels does not matter.
 */
#include "controls/KivLvButton.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using TPixels = std::set<std::pair<int, int>>; // (x, y)

/// The pixels of the glyph colour $7D5F4A on the button's face.
TPixels GlyphPixels(TLvButton& button)
{
    // Only exact matches of the colour count, so pixels blended with the face are left out of the
    // set.
    const QImage image = button.grab().toImage();
    const QColor glyph = ColorToQColor(0x7D5F4A);
    TPixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == glyph)
                pixels.insert({x, y});
    return pixels;
}

/// Rows given as (y, first x, last x).
TPixels Rows(std::initializer_list<std::tuple<int, int, int>> rows)
{
    TPixels pixels;
    for (const auto& [y, from, to] : rows)
        for (int x = from; x <= to; ++x)
            pixels.insert({x, y});
    return pixels;
}

// Like Rows, but each triple is (x, first y, last y).
TPixels Columns(std::initializer_list<std::tuple<int, int, int>> columns)
{
    TPixels pixels;
    for (const auto& [x, from, to] : columns)
        for (int y = from; y <= to; ++y)
            pixels.insert({x, y});
    return pixels;
}

TPixels Join(TPixels a, const TPixels& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

TEST(KivLvButtonTest, GlyphsOnA16By16Face)
{
    // The minus is two rows from x 4 to 11 at y 7 and 8, 16 pixels. The plus adds the columns x 7
    // and 8 over the same span, so both bars share a 2 by 2 centre and the plus has 28 pixels.
    const TPixels minus = Rows({{7, 4, 11}, {8, 4, 11}});
    const struct {
        TLvButtonKind kind;
        TPixels expected;
    } cases[] = {
        {lbkMinus, minus},
        {lbkPlus, Join(minus, Columns({{7, 4, 11}, {8, 4, 11}}))},
        // Triangles centred on x = 7, four rows from y = 6.
        {lbkUp, Rows({{6, 7, 7}, {7, 6, 8}, {8, 5, 9}, {9, 4, 10}})},
        {lbkDown, Rows({{6, 4, 10}, {7, 5, 9}, {8, 6, 8}, {9, 7, 7}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        TLvButton button(nullptr, c.kind);
        button.resize(16, 16);
        EXPECT_EQ(GlyphPixels(button), c.expected);
    }
}

// A disabled button draws its glyph lighter, on the same pixels: still seen, but
// plainly not the glyph of a button that takes a click.
TEST(KivLvButtonTest, ADisabledButtonDrawsItsGlyphLighter)
{
    TLvButton button(nullptr, lbkPlus);
    button.resize(16, 16);
    const TPixels glyph = GlyphPixels(button);
    ASSERT_FALSE(glyph.empty());
    button.setEnabled(false);
    // No pixel keeps the enabled glyph colour, so the lighter shade is checked pixel by pixel on
    // the set taken while the button was enabled.
    EXPECT_TRUE(GlyphPixels(button).empty());
    const QImage image = button.grab().toImage();
    const int face = qGray(image.pixel(2, 2)); // inside the border
    const int enabled = qGray(ColorToQColor(0x7D5F4A).rgb());
    for (const auto& [x, y] : glyph) {
        const int shown = qGray(image.pixel(x, y));
        // Each former glyph pixel must lie strictly between the enabled glyph and the face, more
        // than 40 grey levels from each.
        EXPECT_GT(shown, enabled + 40) << x << "," << y;
        EXPECT_LT(shown, face - 40) << x << "," << y;
    }
}

TEST(KivLvButtonTest, ConstructorValues)
{
    TLvButton button(nullptr, lbkPlus);
    EXPECT_EQ(button.Kind(), lbkPlus);
    EXPECT_EQ(button.Border().Color(), 0xDED5CD);
    EXPECT_EQ(button.Border().Width(), 1);
    EXPECT_EQ(button.GradientInactive().StartColor(), 0xF9F5F2);
    EXPECT_EQ(button.GradientInactive().EndColor(), 0xF6F0ED);
    EXPECT_EQ(button.GradientActive().StartColor(), 0xBBE8FD);
    EXPECT_EQ(button.GradientDown().EndColor(), 0xBBE8FD);
    EXPECT_EQ(button.GradientDown().HeightPerc(), 90);
}

TEST(KivLvButtonTest, GradientsSetterFeedsTheStateGradients)
{
    TLvButton button(nullptr, lbkUp);
    TGradients gradients;
    gradients.Inactive().SetStartColor(0x111111);
    gradients.Active().SetStartColor(0x222222);
    gradients.Down().SetStartColor(0x333333);
    button.SetGradients(gradients);
    EXPECT_EQ(button.Gradients().Active().StartColor(), 0x222222);
    EXPECT_EQ(button.GradientInactive().StartColor(), 0x111111);
    EXPECT_EQ(button.GradientActive().StartColor(), 0x222222);
    EXPECT_EQ(button.GradientDown().StartColor(), 0x333333);
}

} // namespace
