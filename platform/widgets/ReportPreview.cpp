/*
 * Shows a prepared report as a column of pages centred horizontally, scrolled with the area's
 * scroll bars and painted straight from the report's page data. updateLayout turns the page sizes
 * into FPageTops, which holds each page's top in view pixels plus a final entry for the full
 * height, and into FScrollUnit, the number of view pixels one vertical scroll-bar step stands for.
 * currentPage, goToPage, pageRect and paintEvent all read these two, so updateLayout must run
 * after anything that changes the report or the scale. Page changes reach listeners through
 * announcePage, which emits only when the index differs from the last one sent.
 */
#include "platform/widgets/ReportPreview.h"

#include "platform/report/PagePainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rpt {

namespace {

// Space around and between pages, view pixels.
constexpr double PageGap = 10;
// Scroll bars count in int; stay well inside that range.
constexpr double MaxScrollRange = 1e9;
constexpr int WheelStepPixels = 20;

} // namespace

ReportPreview::ReportPreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, backgroundColor());
    viewport()->setPalette(pal);
    // The background is not filled automatically because paintEvent fills the dirty rectangle
    // itself.
    viewport()->setAutoFillBackground(false);
    // With no report, the layout holds a single entry, PageGap, so FPageTops.back() is always
    // valid.
    updateLayout();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(std::shared_ptr<const PreparedReport> report)
{
    FReport = std::move(report);
    // Resetting to -1 makes the announce below emit page 0 for a new report with pages, even if
    // the previous report also stood at page 0.
    FLastAnnounced = -1;
    updateLayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    announcePage();
}

void ReportPreview::setZoom(double zoom)
{
    if (zoom <= 0 || zoom == FZoom)
        return;
    // The page is read before the layout changes, so the view returns to the top of the same page
    // at the new zoom.
    const int page = currentPage();
    FZoom = zoom;
    updateLayout();
    if (page >= 0)
        goToPage(page);
    viewport()->update();
}

int ReportPreview::pageCount() const
{
    return FReport ? static_cast<int>(FReport->pages.size()) : 0;
}

int ReportPreview::currentPage() const
{
    if (pageCount() == 0)
        return -1;
    // The last page whose top lies at or above the view's top (plus the gap).
    const double y = verticalOffset() + PageGap;
    // The last entry (the total height) is left out of the search. The extra 0.5 absorbs rounding
    // by goToPage: with tops 10, 120 and 230 and an offset of 109.6, y + 0.5 is 120.1, so page 1
    // is found rather than page 0.
    auto it = std::upper_bound(FPageTops.begin(), FPageTops.end() - 1, y + 0.5);
    return std::max(0, static_cast<int>(it - FPageTops.begin()) - 1);
}

void ReportPreview::goToPage(int index)
{
    if (pageCount() == 0)
        return;
    // Clamping keeps priorPage on page 0 and nextPage on the last page rather than moving past
    // them.
    index = std::clamp(index, 0, pageCount() - 1);
    // Subtracting the gap shows the space above the page.
    const double top = FPageTops[index] - PageGap;
    verticalScrollBar()->setValue(static_cast<int>(std::lround(top / FScrollUnit)));
    // setValue announces through scrollContentsBy only when the value changes; this call covers an
    // unchanged value, and announcePage ignores repeats.
    announcePage();
}

QRectF ReportPreview::pageRect(int index) const
{
    const PreparedPage& page = FReport->pages.at(index);
    const double w = page.width * scale();
    const double h = page.height * scale();
    // Pages are centred in a content width of at least the viewport's width: with a viewport of
    // 800, widest 600 and a page of 600, x is 100 before scrolling.
    const double contentWidth = std::max<double>(FWidest + 2 * PageGap, viewport()->width());
    const double x = (contentWidth - w) / 2 - horizontalScrollBar()->value();
    return {x, FPageTops[index] - verticalOffset(), w, h};
}

void ReportPreview::firstPage()
{
    goToPage(0);
}

void ReportPreview::priorPage()
{
    goToPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    goToPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    goToPage(pageCount() - 1);
}

void ReportPreview::scrollByWheel(int angleDelta)
{
    // One notch of 120 units scrolls three 20-pixel steps, 60 pixels; a positive delta scrolls up.
    const double pixels = -angleDelta / 120.0 * 3 * WheelStepPixels;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + static_cast<int>(std::lround(pixels / FScrollUnit)));
}

void ReportPreview::startProgress()
{
    emit progressStarted();
}

void ReportPreview::setProgress(int percent)
{
    // Values outside 0 to 100 are dropped without a signal.
    if (percent >= 0 && percent <= 100)
        emit progressChanged(percent);
}

void ReportPreview::stopProgress()
{
    emit progressStopped();
}

double ReportPreview::scale() const
{
    // Page sizes are in ReportDpi units; zoom 1 maps them onto the viewport's logical DPI.
    return FZoom * viewport()->logicalDpiY() / ReportDpi;
}

double ReportPreview::verticalOffset() const
{
    // Turns scroll-bar steps back into view pixels.
    return verticalScrollBar()->value() * FScrollUnit;
}

void ReportPreview::updateLayout()
{
    FPageTops.clear();
    FWidest = 0;
    double y = PageGap;
    for (int i = 0; i < pageCount(); ++i) {
        const PreparedPage& page = FReport->pages[i];
        FPageTops.push_back(y);
        y += page.height * scale() + PageGap;
        FWidest = std::max(FWidest, page.width * scale());
    }
    FPageTops.push_back(y);
    // The unit grows so the range stays within MaxScrollRange: a total of 2.5e9 pixels gives a
    // unit of 3.
    FScrollUnit = std::max(1.0, std::ceil(y / MaxScrollRange));
    updateScrollBars();
}

void ReportPreview::updateScrollBars()
{
    const double total = FPageTops.empty() ? 0 : FPageTops.back();
    const int viewHeight = viewport()->height();
    QScrollBar* v = verticalScrollBar();
    // Vertical range and steps are in scroll units, each step at least 1; the horizontal bar below
    // counts in plain pixels.
    v->setRange(0, std::max(0, static_cast<int>(std::ceil((total - viewHeight) / FScrollUnit))));
    v->setPageStep(std::max(1, static_cast<int>(viewHeight / FScrollUnit)));
    v->setSingleStep(std::max(1, static_cast<int>(WheelStepPixels / FScrollUnit)));
    QScrollBar* h = horizontalScrollBar();
    const double width = FWidest + 2 * PageGap;
    h->setRange(0, std::max(0, static_cast<int>(std::ceil(width - viewport()->width()))));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(WheelStepPixels);
}

void ReportPreview::announcePage()
{
    const int page = currentPage();
    if (page != FLastAnnounced) {
        FLastAnnounced = page;
        emit currentPageChanged(page);
    }
}

void ReportPreview::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    p.fillRect(dirty, backgroundColor());
    if (pageCount() == 0)
        return;
    const double s = scale();
    const double top = verticalOffset();
    // Pages meeting the dirty strip, found by their tops.
    auto first = std::upper_bound(FPageTops.begin(), FPageTops.end() - 1, top + dirty.top());
    int index = std::max(0, static_cast<int>(first - FPageTops.begin()) - 1);
    for (; index < pageCount(); ++index) {
        const QRectF r = pageRect(index);
        if (r.top() > dirty.bottom() + 1)
            break;
        if (r.bottom() < dirty.top())
            continue;
        const QRectF visible = r.intersected(QRectF(dirty));
        if (visible.isEmpty())
            continue;
        p.fillRect(visible, Qt::white);
        // save and restore keep the pen, clip and transform of one page from reaching the next.
        p.save();
        p.setPen(pageFrameColor());
        p.setBrush(Qt::NoBrush);
        // The frame lies one pixel outside the page's top and left edges.
        p.drawRect(r.adjusted(-1, -1, 0, 0));
        p.setClipRect(visible);
        p.translate(r.topLeft());
        p.scale(s, s);
        // The exposed strip in page px.
        const QRectF exposed((visible.left() - r.left()) / s, (visible.top() - r.top()) / s,
                             visible.width() / s, visible.height() / s);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintPage(p, *FReport, FReport->pages[index], viewport()->logicalDpiY(), exposed);
        p.restore();
    }
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Page tops do not depend on the viewport's size, so only the scroll ranges are redone;
    // horizontal centring is worked out at paint time.
    updateScrollBars();
}

void ReportPreview::scrollContentsBy(int, int)
{
    // The whole viewport is repainted instead of shifted, since pageRect reads the scroll values
    // directly.
    viewport()->update();
    announcePage();
}

} // namespace rpt
