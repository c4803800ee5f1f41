#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/pdf/PdfPartQueue.h"
#include "platform/report/pdf/PdfParts.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <thread>

// How the PDF writer draws one part of a report into a document of its own, on a
// painter thread of its own.

namespace rpt::pdf {

/// Draws the part's pages into its own document, a scratch file beside the
/// target made here, each page in its own size; a part without pages (a report
/// without pages) still makes a document. Ends with the page it draws when the
/// queue is stopped, and fails as soon as its document cannot be written (with
/// the device's reason; std::bad_alloc when memory ran out). A painter whose
/// document cannot be ended is put aside for good, never ended again.
/// Call it as the first document a thread draws (a thread of its own,
/// startPainter): Qt keeps its font engines per thread, and an engine that has
/// drawn into a document draws into the next one with other widths. So drawn,
/// the part's document depends on its pages alone.
void renderPart(const PreparedReport& report, const QByteArray& target, PartQueue& queue, RenderedPart& part,
                const QString& title, const QString& creator);

/// Starts a painter thread running `work`; what stops it from starting (also a
/// SimulatedPainterFailure) fails the write with the system's reason.
[[nodiscard]] std::jthread startPainter(std::function<void()> work);

} // namespace rpt::pdf
