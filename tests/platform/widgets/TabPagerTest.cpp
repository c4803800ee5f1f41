/*
 * Checks TabPager's tab layout for left and top strips and how it follows an owned or shared
 * TabPagerStyle. It also covers mouse clicks, keyboard navigation, the rule that the current page
 * is visible and enabled, and caption colours per tab state. makePager builds and shows each pager
 * first, so tab rectangles come from a laid-out widget. The helpers then drive the tab strip with
 * synthetic mouse events placed in strip coordinates.
 */
#include "platform/widgets/TabPager.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Position = TabPager::TabPosition;

// A shown pager with one page per caption, the given thickness, extent and start margin.
std::unique_ptr<TabPager> makePager(Position position, const QStringList& captions, int thickness = 30,
                                    int extent = 80, int start = 10)
{
    auto pager = std::make_unique<TabPager>();
    pager->setTabPosition(position);
    TabPagerStyle* style = pager->pagerStyle();
    style->TabThickness = thickness;
    style->TabExtent = extent;
    style->StartMargin = start;
    // The fields are set first and notifyChanged() is called once afterwards, as the shared-style
    // test also does after changing a field.
    style->notifyChanged();
    for (const QString& caption : captions)
        pager->addPage(new TabPagerPage(caption));
    pager->resize(500, 400);
    pager->show();
    // Waiting for exposure gives tabRect and the grabs real geometry.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pager.get()));
    return pager;
}

void clickTab(TabPager& pager, int index)
{
    // tabRect is in pager coordinates; subtracting the strip's position turns its centre into a
    // point local to the strip that receives the click.
    const QRect rect = pager.tabRect(index);
    QTest::mouseClick(pager.tabStrip(), Qt::LeftButton, Qt::NoModifier,
                      rect.center() - pager.tabStrip()->pos());
}

void hover(TabPager& pager, int index)
{
    const QPoint pos = pager.tabRect(index).center() - pager.tabStrip()->pos();
    // A mouse move sent straight to the strip marks the tab under it as hot without moving the
    // real cursor.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(pager.tabStrip()->mapToGlobal(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pager.tabStrip(), &move);
}

TEST(TabPagerTest, LeftTabsAreColumnWideAndStackedFromTheStartMarginSkippingHiddenOnes)
{
    // The PDF export page's sizes at 96 dpi: a 120-pixel column of 19-pixel tabs.
    auto pager = makePager(Position::Left, {"Beschreibung", "Seitenanzeige", "Erweitert"}, 120, 19, 5);
    pager->setTabVisible(1, false);

    // Tabs stack from y 5, the start margin. Hidden tab 1 gets an empty rectangle and takes no
    // room, so tab 2 follows tab 0 at 5 + 19 = 24.
    EXPECT_EQ(pager->tabRect(0), QRect(0, 5, 120, 19));
    EXPECT_TRUE(pager->tabRect(1).isEmpty());
    EXPECT_EQ(pager->tabRect(2), QRect(0, 24, 120, 19));
    EXPECT_EQ(pager->tabRowRect(), QRect(0, 0, 120, 400));
    // y 30 lies in tab 2's span of 24..42.
    EXPECT_EQ(pager->tabAt(QPoint(60, 30)), 2);
    // The page lies right of the column.
    EXPECT_GE(pager->page(0)->mapTo(pager.get(), QPoint(0, 0)).x(), 120);
}

TEST(TabPagerTest, TopTabsRunAlongTheRowAndFollowASharedStyle)
{
    auto pager = makePager(Position::Top, {"Ausgabe", "Seitenelemente", "Spalten"}, 32, 80, 10);
    TabPagerStyle shared;
    shared.TabThickness = 29;
    shared.TabExtent = 90;
    shared.StartMargin = 4;
    pager->setPagerStyle(&shared);

    // With the shared style, tab 0 starts at its margin 4 and tab 2 at 4 + 2 x 90 = 184; the row
    // spans the pager's full width of 500.
    EXPECT_EQ(pager->tabRect(0), QRect(4, 0, 90, 29));
    EXPECT_EQ(pager->tabRect(2), QRect(184, 0, 90, 29));
    EXPECT_EQ(pager->tabRowRect(), QRect(0, 0, 500, 29));
    EXPECT_GE(pager->page(0)->mapTo(pager.get(), QPoint(0, 0)).y(), 29);

    shared.TabThickness = 40;
    // The style lives outside the pager, yet its notifyChanged() still carries the new thickness
    // into the pager's layout.
    shared.notifyChanged();
    EXPECT_EQ(pager->tabRowRect().height(), 40);
}

TEST(TabPagerTest, ImageOnlyTabFitsItsImageBetweenTheMargins)
{
    // An extent of 0 lets each tab's width follow its content, here image width plus both margins.
    auto pager = makePager(Position::Top, {"Menü"}, 29, 0, 0);
    auto* logo = new TabPagerPage;
    QPixmap image(117, 30);
    image.fill(Qt::darkGreen);
    logo->setImage(image);
    pager->addPage(logo);
    const TabPagerStyle* style = pager->pagerStyle();

    EXPECT_EQ(pager->tabRect(1).width(), style->LeftMargin + 117 + style->RightMargin);
    // QRect::right() is inclusive, so adding 1 gives the first column after tab 0: the tabs sit
    // without a gap.
    EXPECT_EQ(pager->tabRect(1).left(), pager->tabRect(0).right() + 1);
}

TEST(TabPagerTest, ClickOnTheCurrentTabReportsTheClickButNoChange)
{
    auto pager = makePager(Position::Top, {"Menü", "Aktionen", "Gesperrt"});
    pager->setTabEnabled(2, false);
    QSignalSpy clicked(pager.get(), &TabPager::tabClicked);
    QSignalSpy changed(pager.get(), &TabPager::currentChanged);
    // -2 matches no index, so a handler that never ran would show up here.
    int currentWhenClicked = -2;
    QObject::connect(pager.get(), &TabPager::tabClicked, [&] { currentWhenClicked = pager->currentIndex(); });

    clickTab(*pager, 0);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);
    // Clicking the tab that is already current emits tabClicked with its index but no
    // currentChanged.
    EXPECT_EQ(changed.count(), 0);

    clickTab(*pager, 1);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(currentWhenClicked, 0); // the click is reported before the page changes
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);

    clickTab(*pager, 2); // disabled: nothing
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(pager->currentIndex(), 1);
}

TEST(TabPagerTest, CtrlTabSkipsHiddenAndDisabledPagesFromInsideAPage)
{
    auto pager = makePager(Position::Top, {"A", "B", "C", "D", "E"});
    auto* edit = new QLineEdit(pager->page(0));
    pager->setTabVisible(1, false);
    pager->setTabEnabled(3, false);
    edit->setFocus();

    // Ctrl+Tab works from a child of the page; it skips hidden 1 to reach 2, then skips disabled 3
    // to reach 4.
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pager->currentIndex(), 2);
    QTest::keyClick(pager->page(2), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pager->currentIndex(), 4);
    QTest::keyClick(pager->page(4), Qt::Key_Tab, Qt::ControlModifier); // round the end
    EXPECT_EQ(pager->currentIndex(), 0);
    // Ctrl+Shift+Backtab from 0 wraps round to 4, then skips disabled 3 to land on 2.
    QTest::keyClick(pager->page(0), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pager->currentIndex(), 4);
    QTest::keyClick(pager->page(4), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pager->currentIndex(), 2);
}

TEST(TabPagerTest, ArrowsOnTheFocusedStripMoveAlongItsDirectionOnly)
{
    struct Case {
        Position position;
        Qt::Key forward, back, across;
    };
    for (const Case& c : {Case{Position::Top, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down},
                          Case{Position::Left, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right}}) {
        SCOPED_TRACE(static_cast<int>(c.position));
        auto pager = makePager(c.position, {"A", "B", "C"});
        pager->setTabEnabled(1, false);
        pager->tabStrip()->setFocus();

        QTest::keyClick(pager->tabStrip(), c.forward);
        // Tab 1 is disabled, so the forward key jumps from 0 to 2 and the back key from 2 to 0.
        EXPECT_EQ(pager->currentIndex(), 2);
        QTest::keyClick(pager->tabStrip(), c.forward); // no wrap at the end
        EXPECT_EQ(pager->currentIndex(), 2);
        QTest::keyClick(pager->tabStrip(), c.across);
        EXPECT_EQ(pager->currentIndex(), 2);
        QTest::keyClick(pager->tabStrip(), c.back);
        EXPECT_EQ(pager->currentIndex(), 0);
    }
}

TEST(TabPagerTest, CurrentPageStaysAVisibleEnabledOne)
{
    auto pager = makePager(Position::Top, {"A", "B", "C"});
    QSignalSpy changed(pager.get(), &TabPager::currentChanged);

    // Out-of-range indices are ignored, leaving the first page current and emitting no signal.
    for (int index : {-1, 3, 99})
        pager->setCurrentIndex(index);
    EXPECT_EQ(pager->currentIndex(), 0);

    pager->setTabEnabled(2, false);
    pager->setCurrentIndex(2);
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_EQ(changed.count(), 0);

    pager->setTabVisible(0, false);
    // Hiding the current page moves to the next visible, enabled one and shows its widget.
    EXPECT_EQ(pager->currentIndex(), 1);
    EXPECT_TRUE(pager->page(1)->isVisible());
    pager->setTabEnabled(1, false); // none left
    // With 0 hidden and 1 and 2 disabled, no page qualifies, so the index becomes -1.
    EXPECT_EQ(pager->currentIndex(), -1);
    pager->setTabEnabled(2, true);
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_TRUE(pager->page(2)->isVisible());

    // Deleting a page widget removes its tab; the two that remain are hidden 0 and disabled 1, so
    // none becomes current.
    delete pager->page(2);
    EXPECT_EQ(pager->count(), 2);
    EXPECT_EQ(pager->currentIndex(), -1);
}

TEST(TabPagerTest, EachStatePaintsItsCaptionInItsTextColour)
{
    auto pager = makePager(Position::Top, {"MMMM", "MMMM", "MMMM", "MMMM"}, 30, 100, 0);
    TabPagerStyle* style = pager->pagerStyle();
    style->TabFont = QFont("DejaVu Sans", 14, QFont::Bold);
    // With antialiasing off, glyph pixels keep the exact text colour, so counting pixels of one
    // colour is reliable.
    style->Antialiased = false;
    const QColor normal(0xFF, 0, 0), hot(0, 0xFF, 0), selected(0, 0, 0xFF), disabled(0xFF, 0, 0xFF);
    style->TextColor = normal;
    style->TextColorHot = hot;
    style->TextColorSelected = selected;
    style->TextColorDisabled = disabled;
    style->notifyChanged();
    pager->setTabEnabled(2, false);
    hover(*pager, 3);

    const QImage image = pager->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Tab 0 is current and so selected, tab 2 is disabled, tab 3 is hovered and so hot, and tab 1
    // is normal.
    const QColor expected[] = {selected, normal, disabled, hot};
    for (int tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(tab);
        const QRect rect = pager->tabRect(tab);
        std::map<QRgb, int> counts;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                ++counts[image.pixel(x, y)];
        }
        // Each tab must hold more than 20 pixels of its own colour and none of any other state's
        // colour.
        EXPECT_GT(counts[expected[tab].rgb()], 20);
        for (const QColor& other : expected) {
            if (other != expected[tab]) {
                EXPECT_EQ(counts[other.rgb()], 0);
            }
        }
    }
}

} // namespace
