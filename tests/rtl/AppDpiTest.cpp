/*
 * Checks scaling from a design resolution to the screen's. The expected numbers match a factor of
 * ppi / 120 with halves rounded to even, so nothing changes at 120 ppi. ScaleGeometry applies that
 * factor to a TScaleGeometry record, and its constraints, client alignment and anchors decide what
 * is scaled and what moves. TScopedPixelsPerInch overrides the screen resolution for as long as it
 * lives.
 */
#include "rtl/AppDpi.h"

#include <gtest/gtest.h>

namespace {

TEST(AppDpiTest, ScaleValueRoundsHalvesToEven)
{
    struct Case {
        double ppi;
        int value;
        int expected;
    };
    // At 180 ppi the factor is 1.5: 1 gives 1.5 and rounds to 2, 3 gives 4.5 and rounds to 4, 5
    // gives 7.5 and rounds to 8. At 96 ppi the factor 0.8 shrinks, so 10 becomes 8 and -5 becomes
    // -4.
    for (const Case c : {Case{120, 37, 37}, Case{180, 1, 2}, Case{180, 3, 4}, Case{180, 5, 8},
                         Case{96, 5, 4}, Case{96, 10, 8}, Case{144, 263, 316}, Case{96, -5, -4}}) {
        EXPECT_EQ(ScaleValueAt(c.value, c.ppi), c.expected) << c.ppi << " " << c.value;
    }
}

TEST(AppDpiTest, PanelWithConstraintsScalesSizeAndConstraints)
{
    TScaleGeometry panel;
    panel.Left = 10;
    panel.Width = 263;
    panel.Height = 40;
    panel.ScaleConstraints = true;
    panel.MinWidth = 250;
    panel.MaxWidth = 500;
    // At 144 ppi the factor is 1.2. Width 263 gives 315.6, rounded to 316, Left 10 becomes 12, and
    // with ScaleConstraints set the limits 250 and 500 become 300 and 600.
    ScaleGeometry(panel, 144);
    EXPECT_EQ(panel.Width, 316);
    EXPECT_EQ(panel.MinWidth, 300);
    EXPECT_EQ(panel.MaxWidth, 600);
    EXPECT_EQ(panel.MinHeight, 0); // none stays none
    EXPECT_EQ(panel.Left, 12);
}

TEST(AppDpiTest, ConstraintsLimitTheScaledSize)
{
    TScaleGeometry g;
    g.Width = 400;
    g.MaxWidth = 420; // constraints of an ordinary control are not scaled
    ScaleGeometry(g, 144);
    // 400 scaled to 480 is cut to the unscaled maximum 420.
    EXPECT_EQ(g.Width, 420);
}

TEST(AppDpiTest, ClientAlignedAndFullyAnchoredControlsKeepTheirGeometry)
{
    for (const bool clientAligned : {true, false}) {
        TScaleGeometry g;
        g.Left = 5;
        g.Width = 263;
        g.Height = 30;
        g.MarginLeft = 3;
        g.ClientAligned = clientAligned;
        g.Anchors = clientAligned ? (akLeft | akTop) : (akLeft | akTop | akRight | akBottom);
        ScaleGeometry(g, 144);
        EXPECT_EQ(g.Width, 263);
        EXPECT_EQ(g.Left, 5);
        EXPECT_EQ(g.MarginLeft, 3);
    }
}

TEST(AppDpiTest, ControlAnchoredRightKeepsItsRightEdge)
{
    TScaleGeometry g;
    g.Left = 500;
    g.Width = 100;
    g.Top = 20;
    g.Height = 20;
    g.Anchors = akRight | akTop;
    // Factor 1.25: the right edge at 500 + 100 = 600 stays, so Left becomes 600 - 125 = 475.
    ScaleGeometry(g, 150);
    EXPECT_EQ(g.Width, 125);
    EXPECT_EQ(g.Left, 475);
    EXPECT_EQ(g.Top, 25);
}

} // namespace

TEST(AppDpiTest, OverrideDecidesTheScreenResolutionUntilRestored)
{
    const double screen = ScreenPixelsPerInch();
    {
        TScopedPixelsPerInch at144(144);
        EXPECT_EQ(ScreenPixelsPerInch(), 144);
        EXPECT_EQ(ScaleValue(10), 12);
        {
            TScopedPixelsPerInch at120(120);
            EXPECT_EQ(ScaleValue(37), 37);
        }
        EXPECT_EQ(ScreenPixelsPerInch(), 144);
    }
    EXPECT_EQ(ScreenPixelsPerInch(), screen);
}
