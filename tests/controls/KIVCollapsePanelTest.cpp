/*
 * Checks the collapsible panel: it folds to its header height plus two and unfolds to a remembered
 * height, starts folded when it is too low, responds to clicks, keys and hover on the header, and
 * loads its arrow images. PanelFixture creates the panel as a child of its window, gives it its
 * geometry, then calls Loaded. The collapse and expand handlers are attached only after Loaded, so
 * the counters hold only the calls a test makes. The window owns the panel and deletes it.
 */
#include "controls/KIVCollapsePanel.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

/// An unfolded panel of the given height on a window, loaded as a form loads it.
struct PanelFixture {
    QWidget window;
    TKIVCollapsePanel* panel;
    int collapsed = 0;
    int expanded = 0;

    explicit PanelFixture(int height)
    {
        window.resize(400, 400);
        // This is a raw pointer; the window parent deletes the panel.
        panel = new TKIVCollapsePanel(&window);
        panel->setObjectName("cpOptions");
        panel->setGeometry(10, 10, 200, height);
        panel->Loaded();
        panel->OnCollapsed = [this](QObject* sender) {
            EXPECT_EQ(sender, panel);
            ++collapsed;
        };
        panel->OnExpanded = [this](QObject*) { ++expanded; };
    }
};

TEST(KIVCollapsePanelTest, FoldsToHeaderHeightPlusTwoAndBack)
{
    PanelFixture f(100);
    EXPECT_EQ(f.panel->HeaderHeight(), 40);
    EXPECT_FALSE(f.panel->Header().Collapsed());
    EXPECT_EQ(f.panel->Header().ShownImageIndex(), 2); // up arrow

    f.panel->Collapse();
    // 40 for the header plus 2 gives 42.
    EXPECT_EQ(f.panel->height(), 42);
    EXPECT_TRUE(f.panel->Collapsed());
    EXPECT_EQ(f.collapsed, 1);
    EXPECT_EQ(f.panel->Header().ShownImageIndex(), 0); // down arrow
    f.panel->Collapse();                               // already folded: nothing
    EXPECT_EQ(f.collapsed, 1);

    f.panel->Expand();
    EXPECT_EQ(f.panel->height(), 100);
    EXPECT_EQ(f.expanded, 1);
}

TEST(KIVCollapsePanelTest, UnfoldsToAnEnlargedHeightButNotToAShrunkOne)
{
    PanelFixture enlarged(100);
    enlarged.window.show(); // a hidden widget gets its resize event only when shown
    // The resize happens while the panel is shown, so the panel gets the resize event and
    // remembers 150.
    enlarged.panel->resize(200, 150);
    EXPECT_EQ(enlarged.panel->ExpandedHeight(), 150);
    enlarged.panel->Collapse();
    enlarged.panel->Expand();
    EXPECT_EQ(enlarged.panel->height(), 150);

    PanelFixture shrunk(100);
    shrunk.window.show();
    // Shrinking below the remembered height leaves ExpandedHeight at 100, so the panel unfolds
    // back to 100.
    shrunk.panel->resize(200, 80);
    EXPECT_EQ(shrunk.panel->ExpandedHeight(), 100);
    shrunk.panel->Collapse();
    shrunk.panel->Expand();
    EXPECT_EQ(shrunk.panel->height(), 100);
}

TEST(KIVCollapsePanelTest, ALowPanelStartsFoldedWithTheDownArrowAndNoLine)
{
    PanelFixture f(44); // below 40 + 5
    EXPECT_TRUE(f.panel->Header().Collapsed());
    EXPECT_EQ(f.panel->Header().ShownImageIndex(), 0);
    EXPECT_TRUE(f.panel->Header().Border().EnabledLines().Empty());

    // 45, exactly 40 + 5, starts unfolded, with only the bottom line of the header border on.
    PanelFixture open(45);
    EXPECT_FALSE(open.panel->Header().Collapsed());
    EXPECT_EQ(open.panel->Header().Border().EnabledLines(), TEnabledLines({elBottom}));
}

TEST(KIVCollapsePanelTest, AClickOnTheHeaderTogglesAndTheMouseSetsTheHotLook)
{
    PanelFixture f(100);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    THeaderPanel& header = f.panel->Header();
    // mouseClick with no position hits the header's centre; one click folds the panel.
    QTest::mouseClick(&header, Qt::LeftButton);
    EXPECT_EQ(f.panel->height(), 42);
    EXPECT_EQ(f.collapsed, 1);
    EXPECT_FALSE(header.Hot());

    // An enter event is sent directly, which sets the hot look without moving the real cursor.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&header, &enter);
    EXPECT_TRUE(header.Hot());
    EXPECT_EQ(header.ShownImageIndex(), 1); // highlighted down arrow
    EXPECT_TRUE(header.Gradient().Enabled());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&header, &leave);
    EXPECT_FALSE(header.Hot());
    EXPECT_FALSE(header.Gradient().Enabled());

    header.setFocus();
    // Space on the focused header unfolds the panel again, just as the click folded it.
    QTest::keyClick(&header, Qt::Key_Space);
    EXPECT_EQ(f.panel->height(), 100);
    EXPECT_EQ(f.expanded, 1);
}

TEST(KIVCollapsePanelTest, ArrowsAreLoadedAndTheHeaderFontIsTwoPointsLarger)
{
    TKIVCollapsePanel panel;
    const TImageList& arrows = panel.Header().ImageList();
    ASSERT_EQ(arrows.Count(), 4);
    EXPECT_EQ(arrows.Width(), 20);
    EXPECT_EQ(arrows.Height(), 20);
    // The down arrow (index 0) and the up arrow (index 2) must be different images.
    EXPECT_FALSE(arrows.Pixmap(0).toImage() == arrows.Pixmap(2).toImage()); // down differs from up
    EXPECT_EQ(panel.HeaderFont().pointSizeF(), QApplication::font().pointSizeF() + 2);
    EXPECT_EQ(panel.Caption(), "CollapsePanel");
}

} // namespace
