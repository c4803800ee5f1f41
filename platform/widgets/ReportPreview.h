#pragma once

#include "platform/report/PreparedReport.h"

#include <QAbstractScrollArea>
#include <QColor>

#include <memory>
#include <vector>

namespace rpt {

/// Shows a prepared report: its pages one below the other on a blue-grey
/// background, each framed, scrolled with the scroll bars and the mouse wheel.
///
/// Scrolling is virtual: only the visible strip of each visible page is painted,
/// so pages of millions of pixels (an endless page) cost no more than short ones
/// and no child widget grows beyond Qt's size limit.
///
/// The preview also relays the progress of a preparation: connect the engine's
/// callbacks to startProgress/setProgress/stopProgress and a progress bar to the
/// signals.
class ReportPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    /// Shows the report from its first page; null shows nothing.
    void setReport(std::shared_ptr<const PreparedReport> report);
    [[nodiscard]] const std::shared_ptr<const PreparedReport>& report() const { return FReport; }

    /// Screen pixels per report pixel at 96 dpi (1.0: pages at their natural size).
    [[nodiscard]] double zoom() const { return FZoom; }
    void setZoom(double zoom);

    [[nodiscard]] int pageCount() const;
    /// The page at the top of the view, from 0; -1 without pages.
    [[nodiscard]] int currentPage() const;
    /// Scrolls the page's top to the top of the view.
    void goToPage(int index);

    /// Where a page lies in the scrolled view, in viewport pixels.
    [[nodiscard]] QRectF pageRect(int index) const;

    [[nodiscard]] static QColor backgroundColor() { return QColor(0xD7, 0xE2, 0xEA); }
    [[nodiscard]] static QColor pageFrameColor() { return QColor(0x76, 0x9C, 0xB8); }

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    /// Scrolls vertically as a wheel turn of that many eighths of a degree would
    /// (120 per notch; positive scrolls up), for wheel events caught elsewhere.
    void scrollByWheel(int angleDelta);

    void startProgress();
    /// Relays values from 0 to 100; others are ignored.
    void setProgress(int percent);
    void stopProgress();

signals:
    void progressStarted();
    void progressChanged(int percent);
    void progressStopped();
    void currentPageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    [[nodiscard]] double scale() const;
    [[nodiscard]] double verticalOffset() const;
    void updateLayout();
    void updateScrollBars();
    void announcePage();

    std::shared_ptr<const PreparedReport> FReport;
    double FZoom = 1.0;
    /// Top of each page in scaled view pixels (before scrolling); one more entry
    /// holds the total height.
    std::vector<double> FPageTops;
    double FWidest = 0;
    /// View pixels per scroll-bar step: 1, or more when the view is taller than a
    /// scroll bar's int range holds.
    double FScrollUnit = 1;
    int FLastAnnounced = -1;
};

} // namespace rpt
