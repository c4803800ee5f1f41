#include "platform/report/pdf/PdfWriter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/ReportError.h"
#include "platform/report/pdf/PdfListener.h"
#include "platform/report/pdf/PdfPartPainter.h"
#include "platform/report/pdf/PdfPartQueue.h"
#include "platform/report/pdf/PdfPartSequence.h"
#include "platform/report/pdf/PdfParts.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace rpt {

namespace {

using pdf::PartQueue;
using pdf::PartSequence;
using pdf::RenderedPart;

/// Draws the report's parts side by side, each part (a run of pages, in the
/// report's order) into a document of its own beside the target, while this
/// thread tells how far they have come (so a listener may stop the write) and
/// hands the parts drawn to the joiner, in order, while the others are drawn.
/// Each part has a thread of its own, and at most `painters` run at once: Qt keeps
/// its font engines per thread, and an engine that has drawn into a document
/// draws into the next one with other widths (a colour emoji font's widths are
/// lost), so each part is drawn as the first document of its thread. A part's
/// document then depends on its pages alone, and the file joined from the parts
/// is the same however many painters there are. Threads: each painter owns its
/// writer, painter and part; they share only the queue and read the report; the
/// listener is told on the calling thread alone.
void render(const PreparedReport& report, const QByteArray& target, const PdfOptions& options,
            const QString& creator, std::vector<RenderedPart>& parts, PartSequence& sequence, int pageTenths,
            std::exception_ptr* listenerThrew)
{
    const size_t total = report.pages.size();
    const size_t painters =
        size_t(options.painters > 0 ? options.painters : std::max(1, QThread::idealThreadCount()));
    PartQueue queue(parts.size());
    std::vector<std::jthread> threads(parts.size());
    try {
        size_t started = 0, released = 0, told = 0, ended = 0;
        for (;;) {
            for (; started < parts.size() && started - ended < painters && !queue.stopped(); ++started) {
                threads[started] = pdf::startPainter([&, part = started] {
                    std::exception_ptr error;
                    try {
                        pdf::renderPart(report, target, queue, parts[part], options.title, creator);
                    } catch (...) {
                        error = std::current_exception();
                    }
                    queue.painterEnded(part, error);
                });
            }
            const auto [drawn, nowEnded] = queue.wait(20);
            ended = nowEnded;
            // Each page drawn is a step, as if drawn here. The pages are most of
            // the work; the pass that finishes the file ends it.
            for (; told < drawn; ++told)
                pdf::toListener(listenerThrew,
                                [&] { exportProgress(qint64(told + 1) * pageTenths, qint64(total) * 10); });
            // The threads that have ended give back their stacks.
            for (size_t k = released; k < started; ++k) {
                if (threads[k].joinable() && queue.ended(k))
                    threads[k].join();
            }
            while (released < started && !threads[released].joinable())
                ++released;
            if (ended == started && (started == parts.size() || queue.stopped()))
                break;
            // The parts drawn are joined while the others are drawn.
            while (sequence.joined() < parts.size() && queue.complete(sequence.joined()))
                sequence.joinNext();
        }
    } catch (...) {
        // The threads end with the page they draw.
        queue.stop();
        throw;
    }
    if (const std::exception_ptr error = queue.error())
        std::rethrow_exception(error);
}

} // namespace

QString defaultPdfCreator()
{
    return QStringLiteral("Quillmere");
}

void writePdf(const PreparedReport& report, const QByteArray& path, const PdfOptions& options)
{
    // Held by the caller throughout: this pointer only lends it.
    writePdf(std::shared_ptr<const PreparedReport>(std::shared_ptr<void>(), &report), path, options);
}

void writePdf(std::shared_ptr<const PreparedReport> report, const QByteArray& path, const PdfOptions& options)
{
    QString error;
    const bool written = writeExportFile(
        path, [&](QIODevice& device) { writePdfDocument(std::move(report), path, options, device); }, &error);
    if (!written)
        throw ReportError(path, error);
}

void writePdfDocument(std::shared_ptr<const PreparedReport> report, const QByteArray& target,
                      const PdfOptions& options, QIODevice& device, int pageTenths,
                      std::exception_ptr* listenerThrew)
{
    PdfOptions written = options;
    if (written.creator.isEmpty())
        written.creator = defaultPdfCreator();
    std::vector<RenderedPart> parts = pdf::partsOf(report->pages.size());
    PartSequence sequence(parts, pdf::pageSizesMm(*report), device, written, listenerThrew);
    render(*report, target, options, written.creator, parts, sequence, pageTenths, listenerThrew);
    // The parts still to join need no more of the report.
    report.reset();
    sequence.finish();
    pdf::toListener(listenerThrew, [] { exportProgress(1, 1); });
}

} // namespace rpt
