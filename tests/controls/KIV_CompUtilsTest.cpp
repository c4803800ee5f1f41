/*
 * Checks the small control helpers against real widgets and objects. The mouse state of a placed
 * child follows the global cursor position and the enabled state of its parent. Text width goes to
 * whatever measurer is installed, and a popup menu's height comes from its size hint.
 */
#include "controls/KIV_CompUtils.h"

#include "support/FixedTextMeasurer.h"

#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(KIV_CompUtilsTest, MouseStateFollowsTheCursorAndTheEnabledState)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    QWidget control(&window);
    control.setGeometry(20, 10, 50, 30);
    window.show();
    // Waiting for exposure puts the window on screen, so the global cursor positions set below
    // fall on the shown control.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint topLeft = control.mapToGlobal(QPoint(0, 0));
    QCursor::setPos(topLeft);
    EXPECT_TRUE(IsMouseOver(control));
    EXPECT_EQ(GetMouseState(control), msHot);
    QCursor::setPos(topLeft + QPoint(50, 29)); // right edge is exclusive
    EXPECT_FALSE(IsMouseOver(control));
    EXPECT_EQ(GetMouseState(control), msNormal);

    // The cursor is back inside at the bottom-right pixel (49, 29), so msDisabled can only come
    // from the disabled state, which wins over hot.
    QCursor::setPos(topLeft + QPoint(49, 29));
    window.setEnabled(false); // a disabled parent disables the control
    EXPECT_EQ(GetMouseState(control), msDisabled);
}

TEST(KIV_CompUtilsTest, TextWidthGoesThroughTheInstalledMeasurer)
{
    const qmtest::TFixedTextMeasurer measure(7);
    const TScopedTextMeasurer installed(measure);
    // Four characters at the fixed 7 pixels each give 4 x 7 = 28.
    EXPECT_EQ(GetTextWidth(QFont(), "abcd"), 28);
}

TEST(KIV_CompUtilsTest, PopupMenuHeightIsTheMenusOwnHeight)
{
    QMenu menu;
    const int empty = GetPopupMenuHeight(menu);
    menu.addAction("Eins");
    menu.addAction("Zwei");
    EXPECT_GT(GetPopupMenuHeight(menu), empty);
    EXPECT_EQ(GetPopupMenuHeight(menu), menu.sizeHint().height());
}

} // namespace
