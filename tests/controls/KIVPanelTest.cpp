/*
 * Tests how TGradientPanel paints and how it picks its background colour. Each test grabs the
 * parent, which renders the panel as well, reads pixels and converts them to TColor values to
 * compare with expected colours. TPanelOnParent puts a 120x50 panel at (20, 10) on a 200x100
 * parent whose window colour is Gray. The tests cover the UseParentColor rules (following a
 * parent, the first paint, counted colour assignments, no parent), rounded border corners that
 * show the parent's own pixels, and a disabled border that leaves the whole panel to the gradient.
 */
#include "controls/KIVPanel.h"

#include "controls/KIV_DesignUtils.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Differs from the white used in the tests, so taking over the parent's colour shows in the
// pixels.
constexpr TColor Gray = 0xF0F0F0;

// A plain QWidget parent supplies its colour through the Window role of its palette.
void SetWindowColor(QWidget& widget, TColor color)
{
    QPalette pal = widget.palette();
    pal.setColor(QPalette::Window, ColorToQColor(color));
    widget.setPalette(pal);
}

/// The colour of a pixel of the panel, read from its parent's grab.
TColor PixelOf(QWidget& parent, const QWidget& panel, QPoint p)
{
    // The grab includes the panel, so a panel-local point is read at panel.pos() + p in the
    // parent's image.
    const QImage image = parent.grab().toImage();
    return QColorToColor(image.pixelColor(panel.pos() + p));
}

/// A parent of the given window colour with one panel placed on it.
struct TPanelOnParent {
    explicit TPanelOnParent(TColor parentColor = Gray)
    {
        SetWindowColor(parent, parentColor);
        parent.resize(200, 100);
        panel.setGeometry(20, 10, 120, 50);
    }
    QWidget parent;
    TGradientPanel panel{&parent};
};

// Defaults: BgColor 0, following the parent, an enabled unrounded border of width 1, the gradient
// off and no auto-filled background.
TEST(KIVPanelTest, ConstructorValues)
{
    const TGradientPanel panel;
    EXPECT_EQ(panel.BgColor(), 0);
    EXPECT_TRUE(panel.UseParentColor());
    EXPECT_FALSE(panel.UseDefaultColor());
    EXPECT_EQ(panel.Border().Color(), 0xEAC4AA);
    EXPECT_FALSE(panel.Border().Rounded());
    EXPECT_TRUE(panel.Border().Enabled());
    EXPECT_EQ(panel.Border().Width(), 1);
    EXPECT_FALSE(panel.Gradient().Enabled());
    EXPECT_EQ(panel.Gradient().HeightPerc(), 25);
    EXPECT_EQ(panel.Gradient().StartColor(), 0xFFFFFF);
    EXPECT_EQ(panel.Gradient().EndColor(), 0xF0CAA6);
    EXPECT_FALSE(panel.autoFillBackground());
}

TEST(KIVPanelTest, PaintedColours)
{
    struct Case {
        const char* name;
        std::function<void(TGradientPanel&)> setUp;
        TColor centre;
        TColor corner; // pixel (0, 0)
        bool useParentColorAfter;
    };
    // The centre (60, 25) lies in the middle of the 120x50 panel, and (0, 0) lies on the border
    // when it is enabled. In the first case the panel still follows its parent, so the white is
    // replaced by Gray at the first paint and following is off afterwards. UseDefaultColor is
    // expected to read false after the grab even in the default-colour case.
    const Case cases[] = {
        {"stored colour gives way to the parent's at the first paint",
         [](TGradientPanel& p) { p.SetBgColor(0xFFFFFF); }, Gray, 0xEAC4AA, false},
        {"own colour when not following the parent",
         [](TGradientPanel& p) {
             p.SetUseParentColor(false);
             p.SetBgColor(0x3366CC);
         },
         0x3366CC, 0xEAC4AA, false},
        {"default colour",
         [](TGradientPanel& p) {
             p.SetUseParentColor(false);
             p.SetUseDefaultColor(true);
         },
         TGradientPanel::DefaultBgColor, 0xEAC4AA, false},
        {"disabled border fills the whole client area",
         [](TGradientPanel& p) {
             p.SetUseParentColor(false);
             p.SetBgColor(0x3366CC);
             // With no border, the corner pixel is plain background.
             p.Border().SetEnabled(false);
         },
         0x3366CC, 0x3366CC, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPanelOnParent fixture;
        c.setUp(fixture.panel);
        const QImage image = fixture.parent.grab().toImage();
        const QPoint origin = fixture.panel.pos();
        EXPECT_EQ(QColorToColor(image.pixelColor(origin + QPoint(60, 25))), c.centre);
        EXPECT_EQ(QColorToColor(image.pixelColor(origin)), c.corner);
        EXPECT_EQ(fixture.panel.UseParentColor(), c.useParentColorAfter);
        EXPECT_FALSE(fixture.panel.UseDefaultColor());
    }
}

// The colour taken at the first paint is stored in BgColor; a later change of the parent's colour
// leaves the panel Gray.
TEST(KIVPanelTest, FollowedParentColourIsNotFollowedAfterTheFirstPaint)
{
    TPanelOnParent fixture;
    fixture.panel.SetBgColor(0xFFFFFF);
    EXPECT_EQ(PixelOf(fixture.parent, fixture.panel, {60, 25}), Gray);
    SetWindowColor(fixture.parent, 0x00AA00);
    EXPECT_EQ(PixelOf(fixture.parent, fixture.panel, {60, 25}), Gray);
    EXPECT_EQ(fixture.panel.BgColor(), Gray);
}

// Without any paint, the first SetBgColor keeps following on but sets the gradient end colour; the
// second turns following off and writes the palette's Window colour.
TEST(KIVPanelTest, OnlyTheSecondColourAssignmentSwitchesUseParentColorOff)
{
    TGradientPanel panel;
    panel.SetBgColor(0x112233);
    EXPECT_TRUE(panel.UseParentColor());
    EXPECT_EQ(panel.Gradient().EndColor(), 0x112233);
    panel.SetBgColor(0x445566);
    EXPECT_FALSE(panel.UseParentColor());
    EXPECT_EQ(panel.BgColor(), 0x445566);
    EXPECT_EQ(QColorToColor(panel.palette().color(QPalette::Window)), 0x445566);
}

// Turning following on copies the parent's colour at once: BgColor for a TGradientPanel parent,
// the Window colour for a plain one. This copy is not counted as an assignment, so the next
// SetBgColor still leaves following on.
TEST(KIVPanelTest, SwitchingUseParentColorOnTakesTheParentsColourWithoutCountingAsAssignment)
{
    QWidget plain;
    SetWindowColor(plain, Gray);
    TGradientPanel outer(&plain);
    outer.SetUseParentColor(false);
    outer.SetBgColor(0x204060);
    TGradientPanel inner(&outer);
    inner.SetUseParentColor(false);
    // Off then on triggers the copy.
    inner.SetUseParentColor(true);
    EXPECT_EQ(inner.BgColor(), 0x204060); // a gradient parent's BgColor
    EXPECT_EQ(inner.Gradient().EndColor(), 0x204060);
    inner.SetBgColor(0x111111); // still the first assignment
    EXPECT_TRUE(inner.UseParentColor());

    outer.SetUseParentColor(true);
    EXPECT_EQ(outer.BgColor(), Gray); // a plain parent's window colour
}

// With no parent, following keeps the panel's own colour both when switched on and through a
// paint; the border is off, so (15, 10) of the 30x20 panel is background.
TEST(KIVPanelTest, UseParentColorWithoutParentChangesNothing)
{
    TGradientPanel panel;
    panel.Border().SetEnabled(false);
    panel.SetUseParentColor(false);
    panel.SetBgColor(0x123456);
    panel.SetUseParentColor(true);
    EXPECT_EQ(panel.BgColor(), 0x123456);
    panel.resize(30, 20);
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(QColorToColor(image.pixelColor(15, 10)), 0x123456);
    EXPECT_EQ(panel.BgColor(), 0x123456);
}

// Grabs the parent twice, once with the panel shown and once hidden. The pixels outside the
// rounded border at each corner must match the parent's own painting, while the border steps are
// in the border colour.
TEST(KIVPanelTest, RoundedCornersShowWhatTheParentPainted)
{
    struct Case {
        const char* name;
        bool gradient; // the parent paints a vertical gradient behind the panel
        std::function<std::unique_ptr<QWidget>()> makeParent;
    };
    const Case cases[] = {
        {"gradient panel parent", true,
         [] {
             auto parent = std::make_unique<TGradientPanel>();
             parent->SetUseParentColor(false);
             parent->SetBgColor(0x0000FF);
             parent->Border().SetEnabled(false);
             parent->Gradient().SetEnabled(true);
             // A full-height gradient makes the parent's top and bottom rows differ, which the
             // check below relies on.
             parent->Gradient().SetHeightPerc(100);
             return std::unique_ptr<QWidget>(std::move(parent));
         }},
        {"plain parent", false,
         [] {
             auto parent = std::make_unique<QWidget>();
             SetWindowColor(*parent, 0x4080C0);
             return parent;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parent = c.makeParent();
        parent->resize(120, 60);
        // Owned by its Qt parent, which the unique_ptr deletes at the end of the iteration.
        auto* panel = new TGradientPanel(parent.get());
        panel->setGeometry(10, 5, 40, 30);
        panel->SetUseParentColor(false);
        panel->SetBgColor(0x00FF00);
        panel->Border().SetRounded(true);
        panel->Border().SetColor(0x000080);
        panel->show();
        const QImage with = parent->grab().toImage();
        panel->hide();
        const QImage without = parent->grab().toImage();

        // Panel edges in parent coordinates: left 10, top 5, right 10 + 40 = 50, bottom 5 + 30 =
        // 35, with r and b exclusive.
        const int l = 10, t = 5, r = 50, b = 35;
        // Three pixels per corner: the corner itself and its neighbours along both edges.
        const QPoint behind[] = {{l, t},     {l + 1, t},     {l, t + 1},     {r - 1, t},
                                 {r - 2, t}, {r - 1, t + 1}, {l, b - 1},     {l + 1, b - 1},
                                 {l, b - 2}, {r - 1, b - 1}, {r - 2, b - 1}, {r - 1, b - 2}};
        if (c.gradient) { // rows differ there, so a misplaced row would show
            EXPECT_NE(without.pixelColor(l, t), without.pixelColor(l, b - 1));
        }
        for (const QPoint p : behind) {
            SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
            EXPECT_EQ(with.pixelColor(p), without.pixelColor(p));
        }
        // The corner steps and the line ends next to them are the border's own.
        const QPoint border[] = {{l + 2, t},     {l + 1, t + 1}, {l, t + 2},     {r - 3, t},
                                 {r - 1, t + 2}, {l + 2, b - 1}, {r - 3, b - 1}, {r - 2, b - 2}};
        for (const QPoint p : border) {
            SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
            EXPECT_EQ(QColorToColor(with.pixelColor(p)), 0x000080);
        }
        // (30, 20) is in the middle of the panel, which is filled green.
        EXPECT_EQ(QColorToColor(with.pixelColor(l + 20, t + 15)), 0x00FF00);
    }
}

// With the border off and the gradient on, the panel's pixels must equal DrawGradient drawn over a
// rectangle the size of the panel.
TEST(KIVPanelTest, DisabledBorderLeavesTheWholePanelToTheGradient)
{
    TPanelOnParent fixture;
    TGradientPanel& panel = fixture.panel;
    panel.SetUseParentColor(false);
    panel.SetBgColor(0x3366CC);
    panel.Border().SetEnabled(false);
    panel.Gradient().SetEnabled(true);
    panel.Gradient().SetStartColor(0x00FF00);
    panel.Gradient().SetHeightPerc(60);

    // Both images are compared as Format_RGB32, since QImage equality also checks the format.
    QImage expected(panel.size(), QImage::Format_RGB32);
    {
        QPainter painter(&expected);
        DrawGradient(painter, expected.rect(), panel.Gradient());
    }
    // Crops the parent's grab to the panel's rectangle in parent coordinates.
    const QImage image = fixture.parent.grab().toImage().copy(panel.geometry());
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected);
}

} // namespace
