/*
 * Drives a shown ReportPreview and checks what it paints by grabbing its viewport. The cases are a
 * framed page on the background at zoom 1 and 2, virtual scrolling through a page too tall for any
 * widget, page navigation with wheel scrolling, and the filtering of progress values. Reports come
 * either from pagesWithBox, which prepares real pages through ReportEngine, or are built by hand
 * as PreparedPage objects.
 */
#include "platform/widgets/ReportPreview.h"

#include "platform/report/ReportEngine.h"
#include "support/ReportFixtures.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace rpt;

namespace {

// Pixel values the probes compare verbatim; they differ from white and from each other, so each
// probe tells fill, frame and empty page apart.
constexpr QRgb Fill = 0xFFFFE080;
constexpr QRgb FrameBlue = 0xFF0000C0;

using Rows = qmtest::TCountingRows;

// A4 pages without margins whose title holds a framed, filled box at (50, 20).
std::shared_ptr<PreparedReport> pagesWithBox(int rows)
{
    // The data band keeps a pointer to this local source, so the report must be prepared before
    // the function returns and the source is destroyed.
    Rows source(rows);
    ReportDefinition def;
    // Zero margins map the box's page coordinates straight onto pixel offsets from the page
    // rectangle.
    def.page.leftMm = def.page.topMm = def.page.rightMm = def.page.bottomMm = 0;
    Band title;
    title.kind = BandKind::Title;
    title.height = 60;
    Style s;
    s.fillColor = Fill;
    s.frame = FrameAll;
    s.frameColor = FrameBlue;
    title.add(View::makeText(QRectF(50, 20, 100, 30), "", s));
    def.setBand(title);
    Band data;
    data.kind = BandKind::MasterData;
    data.height = 20;
    data.dataSource = &source;
    data.add(View::makeField(QRectF(0, 0, 100, 20), &source, "Name"));
    def.setBand(data);
    ReportEngine engine;
    return engine.prepare(def);
}

struct Preview {
    ReportPreview widget;
    Preview()
    {
        widget.resize(900, 600);
        widget.show();
    }
    QImage shot()
    {
        // Repainting synchronously before grabbing makes the image show the state set just before
        // the call. Converting to RGB32 makes pixel() return opaque values that compare directly
        // with 0xFFFFFFFF.
        widget.viewport()->repaint();
        return widget.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST(ReportPreviewTest, PagesSitFramedOnTheBackgroundWithTheirObjects)
{
    Preview v;
    v.widget.setReport(pagesWithBox(10));
    const QImage img = v.shot();
    const QRect page = v.widget.pageRect(0).toRect();
    EXPECT_NEAR(v.widget.pageRect(0).width(), 793.7, 0.01); // 210 mm at 96 dpi, zoom 1
    EXPECT_EQ(img.pixel(2, 2), ReportPreview::backgroundColor().rgb());
    EXPECT_EQ(img.pixel(page.left() - 1, page.top() + 300), ReportPreview::pageFrameColor().rgb());
    EXPECT_EQ(img.pixel(page.left() + 400, page.top() + 300), 0xFFFFFFFFu);
    // The box spans x 50..150 and y 20..50, so y 35 is mid-height, x 50 hits its left frame, x 60
    // its fill and x 49 the page just outside.
    EXPECT_EQ(img.pixel(page.left() + 50, page.top() + 35), FrameBlue);
    EXPECT_EQ(img.pixel(page.left() + 60, page.top() + 35), Fill);
    EXPECT_EQ(img.pixel(page.left() + 49, page.top() + 35), 0xFFFFFFFFu);

    v.widget.setZoom(2.0);
    v.widget.firstPage();
    const QImage big = v.shot();
    const QRect zoomed = v.widget.pageRect(0).toRect();
    EXPECT_NEAR(v.widget.pageRect(0).width(), 1587.4, 0.01);
    // At zoom 2 the box spans x 100..300 and y 40..100: x 100 is frame, 120 is fill, 97 is
    // outside, and y 70 is mid-height.
    EXPECT_EQ(big.pixel(zoomed.left() + 100, zoomed.top() + 70), FrameBlue);
    EXPECT_EQ(big.pixel(zoomed.left() + 120, zoomed.top() + 70), Fill);
    EXPECT_EQ(big.pixel(zoomed.left() + 97, zoomed.top() + 70), 0xFFFFFFFFu);
}

TEST(ReportPreviewTest, ScrollsVirtuallyThroughAPageTallerThanAnyWidget)
{
    // One endless page of 3e9 px, beyond both QWidget's size limit and the int
    // range of a scroll bar, with a marker box near its end.
    auto report = std::make_shared<PreparedReport>();
    report->pages.resize(1);
    PreparedPage& page = report->pages[0];
    page.width = 600;
    page.height = 3e9;
    Style s;
    s.fillColor = Fill;
    PreparedObject marker;
    marker.x = 100;
    marker.y = 3e9 - 300;
    marker.width = 200;
    marker.height = 100;
    marker.style = report->internStyle(s);
    page.objects.push_back(marker);
    page.sortObjects();

    Preview v;
    v.widget.setReport(report);
    // Multiplying by isVisible() subtracts the horizontal bar only when it shows, so the viewport
    // must match the widget and never grow toward the page's height.
    EXPECT_EQ(v.widget.viewport()->height(),
              v.widget.height() -
                  v.widget.horizontalScrollBar()->height() * v.widget.horizontalScrollBar()->isVisible());
    QScrollBar* bar = v.widget.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const QRectF r = v.widget.pageRect(0);
    const QImage img = v.shot();
    // The page's bottom is in view and the marker is painted where it belongs.
    ASSERT_LT(r.bottom(), img.height());
    // The marker spans x 100..300 and y 3e9-300..3e9-200, so the probe at (200, 3e9-250) hits its
    // middle.
    const QPointF at = r.topLeft() + QPointF(200, 3e9 - 250);
    EXPECT_EQ(img.pixel(at.toPoint()), Fill);
}

TEST(ReportPreviewTest, NavigatesPagesAndScrollsWithTheWheel)
{
    Preview v;
    v.widget.setReport(pagesWithBox(150)); // 3 pages
    ASSERT_EQ(v.widget.pageCount(), 3);
    QSignalSpy pages(&v.widget, &ReportPreview::currentPageChanged);
    EXPECT_EQ(v.widget.currentPage(), 0);
    v.widget.nextPage();
    EXPECT_EQ(v.widget.currentPage(), 1);
    v.widget.lastPage();
    EXPECT_EQ(v.widget.currentPage(), 2);
    v.widget.priorPage();
    EXPECT_EQ(v.widget.currentPage(), 1);
    // One signal each for the next, last and prior page; starting on page 0 emits none.
    EXPECT_EQ(pages.count(), 3);

    v.widget.firstPage();
    QScrollBar* bar = v.widget.verticalScrollBar();
    const int before = bar->value();
    // A negative vertical delta of one notch scrolls down and raises the bar's value;
    // scrollByWheel(120) then moves the other way.
    QWheelEvent wheel(QPointF(100, 100), v.widget.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.widget.viewport(), &wheel);
    EXPECT_GT(bar->value(), before);
    const int afterWheel = bar->value();
    v.widget.scrollByWheel(120);
    EXPECT_LT(bar->value(), afterWheel);
}

TEST(ReportPreviewTest, RelaysOnlyProgressValuesFromZeroToOneHundred)
{
    ReportPreview preview;
    QSignalSpy values(&preview, &ReportPreview::progressChanged);
    QSignalSpy started(&preview, &ReportPreview::progressStarted);
    QSignalSpy stopped(&preview, &ReportPreview::progressStopped);
    preview.startProgress();
    for (int p : {-1, 0, 50, 100, 101})
        preview.setProgress(p);
    preview.stopProgress();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(stopped.count(), 1);
    // -1 and 101 are dropped, which leaves 0, 50 and 100.
    ASSERT_EQ(values.count(), 3);
    EXPECT_EQ(values[0][0].toInt(), 0);
    EXPECT_EQ(values[2][0].toInt(), 100);
}
