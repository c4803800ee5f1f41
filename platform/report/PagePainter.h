#pragma once

#include "platform/report/PreparedReport.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <memory>

// The one page painter of the preview, the printer and the PDF writer.

namespace rpt {

class PageFonts;

/// Paints the objects of a page that meet `exposed` (page px; an empty rectangle
/// means the whole page). Only those objects are visited, so painting a strip of
/// an endless page costs the same as painting a short page.
///
/// The painter's coordinates must be report px with the page's top-left corner at
/// the origin: callers scale by deviceDpi / 96 (times any zoom) and translate.
/// deviceDpi is the device's logical resolution (QPaintDevice::logicalDpiY); the
/// painter sizes fonts from it (see deviceFont()) so texts land where they were
/// measured. The page's background is not painted.
///
/// Text boxes: fill, then the frame lines (drawn inside the box), then over them
/// the text lines centred vertically and aligned left, right or centred inside
/// the inner gaps with tabs at the measurer's stops (layoutLine). Where centred
/// lines would bring the tallest letters (capitals with marks: Ä, É, Å) into the
/// gap above or further (a box about as high as the font's line), they move down
/// until those start below the gap and a clear pixel row below the frame line
/// above the box (where a report px takes a pixel or more; else on the row after
/// the line's) on the pixels the page is shown on: the device's own, or on a PDF
/// those a reader shows it on at the common screen resolutions (72 to 150 dpi).
/// They move as far as the letters of the last line stand on the frame line
/// below; descenders then cross it, shown over it.
/// A line a little wider than the room between the gaps runs
/// into the gap it grows towards (both when centred). A line that would reach
/// past the frame line or the box's edge, or the last line there is room for
/// when lines are left out, shows its start and "…" inside the gaps, whatever
/// the alignment, so a cut value never reads as another one. On a PDF device
/// the whole line also goes invisibly into the text layer, in small letters over
/// the shown one: copied or searched, the value is whole.
/// Pictures: background, image (stretched or at its own size from the top-left
/// corner, clipped), frame lines.
void paintPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page, double deviceDpi,
               const QRectF& exposed = {});

/// Paints pages of one report on one device as paintPage() does, keeping what it
/// learns of the report's fonts (glyphs, advances) from page to page:
/// for painting many pages in a row. The painter must be on the same device for
/// every page.
class PagePainter {
public:
    PagePainter(const PreparedReport& report, double deviceDpi);
    ~PagePainter();
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    void paint(QPainter& painter, const PreparedPage& page, const QRectF& exposed = {});

private:
    const PreparedReport& FReport;
    std::unique_ptr<PageFonts> FFonts;
};

/// The page drawn on white into an image, `scale` device pixels per report px.
[[nodiscard]] QImage renderPage(const PreparedReport& report, int pageIndex, double scale = 1.0);

} // namespace rpt
