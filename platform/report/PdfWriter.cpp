#include "platform/report/PdfWriter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PdfJoiner.h"
#include "platform/report/ReportError.h"

#include <QDeadlineTimer>
#include <QMarginsF>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace rpt {

namespace {

constexpr int PdfResolution = 1200;

/// A part's document as the rendering library writes it: an unnamed file beside
/// the target, gone when closed.
class ScratchFile {
public:
    explicit ScratchFile(const QByteArray& target) : FFd(openScratchFileBeside(target))
    {
        if (FFd < 0)
            throw ExportError(qt_error_string(errno).toStdString());
    }
    ~ScratchFile() { ::close(FFd); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    [[nodiscard]] int fd() const { return FFd; }

    /// The whole file.
    [[nodiscard]] QByteArray readAll() const
    {
        QByteArray bytes;
        const off_t size = ::lseek(FFd, 0, SEEK_END);
        if (size < 0)
            throw ExportError(qt_error_string(errno).toStdString());
        bytes.resize(qsizetype(size));
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::pread(FFd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                throw ExportError(n < 0 ? qt_error_string(errno).toStdString()
                                        : "the rendered PDF is cut short");
            }
            done += n;
        }
        return bytes;
    }

private:
    int FFd;
};

QPageSize pageSizeOf(const PreparedPage& page)
{
    return QPageSize(page.sizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

/// Hands out the report's parts to the painters drawing them side by side, each
/// part once, in the report's order, and tells the thread waiting for them how
/// many pages are drawn. Stopped (a painter failed, the listener broke off), it
/// hands out no more and the painters end with the page they draw.
class PartQueue {
public:
    PartQueue(size_t parts, int painters) : FParts(parts), FPainters(painters), FFinished(parts, false) {}

    /// The next part to draw, or none.
    std::optional<size_t> take()
    {
        if (stopped())
            return std::nullopt;
        const size_t part = FNext++;
        return part < FParts ? std::optional(part) : std::nullopt;
    }
    void pageDrawn()
    {
        tell([&] { ++FDrawn; });
    }
    /// The part's document is complete.
    void partDone(size_t part)
    {
        tell([&] { FFinished[part] = true; });
    }
    [[nodiscard]] bool finished(size_t part)
    {
        const QMutexLocker lock(&FMutex);
        return FFinished[part];
    }
    /// A painter is done, with the failure that ended it, if any: the first
    /// failure stops every painter.
    void painterDone(std::exception_ptr error)
    {
        if (error)
            stop();
        tell([&] {
            ++FDone;
            if (error && !FError)
                FError = error;
        });
    }
    void stop() { FStopped = true; }
    [[nodiscard]] bool stopped() const { return FStopped; }

    /// Waits until a page is drawn or a painter is done, at most a while; the
    /// pages drawn so far, and whether every painter is done.
    std::pair<size_t, bool> wait(int atMostMs)
    {
        const QMutexLocker lock(&FMutex);
        if (!FNews)
            FChanged.wait(&FMutex, QDeadlineTimer(atMostMs));
        FNews = false;
        return {FDrawn, FDone == FPainters};
    }
    /// The first failure of a painter; call when every painter is done.
    [[nodiscard]] std::exception_ptr error()
    {
        const QMutexLocker lock(&FMutex);
        return FError;
    }

private:
    template <class Change> void tell(Change change)
    {
        const QMutexLocker lock(&FMutex);
        change();
        FNews = true;
        FChanged.wakeOne();
    }

    const size_t FParts;
    const int FPainters;
    std::atomic<size_t> FNext{0};
    std::atomic<bool> FStopped{false};
    QMutex FMutex;
    QWaitCondition FChanged;
    size_t FDrawn = 0; ///< under FMutex, as the four below
    int FDone = 0;
    std::vector<bool> FFinished;
    bool FNews = false;
    std::exception_ptr FError;
};

/// A run of the report's pages drawn into a document of its own.
struct RenderedPart {
    size_t first = 0; ///< the report's index of its first page
    size_t count = 0;
    std::unique_ptr<ScratchFile> file; ///< made by the painter that draws it
};

/// Draws the part's pages into its own document beside the target, each page in
/// its own size; a part without pages (a report without pages) still makes a
/// document. Ends with the page it draws when the queue is stopped, and fails
/// as soon as its document cannot be written.
void renderPart(const PreparedReport& report, const QByteArray& target, PartQueue& queue, RenderedPart& part,
                const QString& title, const QString& creator)
{
    part.file = std::make_unique<ScratchFile>(target);
    // The rendering library does not look at the results of its writes: the
    // device keeps the first failure, which is checked after each page.
    ExportFileDevice out(part.file->fd());
    {
        QPdfWriter writer(&out);
        writer.setResolution(PdfResolution);
        writer.setTitle(validUnicode(title));
        writer.setCreator(validUnicode(creator));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (part.count > 0)
            writer.setPageSize(pageSizeOf(report.pages[part.first]));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ExportError(out.failed() ? out.errorString().toStdString() : "cannot start the PDF");
        const double scale = PdfResolution / ReportDpi;
        PagePainter pages(report, writer.logicalDpiY());
        for (size_t i = part.first; i < part.first + part.count; ++i) {
            if (queue.stopped())
                return;
            if (i > part.first) {
                writer.setPageSize(pageSizeOf(report.pages[i]));
                writer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            pages.paint(painter, report.pages[i]);
            painter.restore();
            if (out.failed())
                throw ExportError(out.errorString().toStdString());
            queue.pageDrawn();
        }
        painter.end();
    }
    if (!out.flush())
        throw ExportError(out.errorString().toStdString());
}

/// Tells the listener through `call`; what it throws is kept in `thrown` (when
/// given) before it goes on, so a caller can tell a break-off from a failure.
template <class Call> void toListener(std::exception_ptr* thrown, Call call)
{
    try {
        call();
    } catch (...) {
        if (thrown)
            *thrown = std::current_exception();
        throw;
    }
}

/// The report's pages in parts of pdfPagesPerPart pages (a report without pages
/// is one part without pages: it still makes a document).
std::vector<RenderedPart> partsOf(size_t pages)
{
    const size_t size = pdfPagesPerPart(pages);
    std::vector<RenderedPart> parts(std::max<size_t>(1, (pages + size - 1) / size));
    for (size_t k = 0; k < parts.size(); ++k) {
        parts[k].first = k * size;
        parts[k].count = std::min(size, pages - std::min(pages, parts[k].first));
    }
    return parts;
}

// The sizes of the report's pages, all the joining of the parts needs of it.
std::vector<QSizeF> pageSizesMm(const PreparedReport& report)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(report.pages.size());
    for (const PreparedPage& page : report.pages)
        sizes.push_back(page.sizeMm());
    return sizes;
}

/// Joins the painters' parts into the document in the report's order, each as
/// soon as it and those before it are drawn, and lets go of its scratch file.
class PartJoiner {
public:
    PartJoiner(std::vector<RenderedPart>& parts, std::vector<QSizeF> sizesMm, QIODevice& device,
               const PdfOptions& options, std::exception_ptr* listenerThrew)
        : FParts(parts), FSizesMm(std::move(sizesMm)), FJoiner(device, options), FListenerThrew(listenerThrew)
    {
    }

    /// Joins the next part.
    void joinNext()
    {
        RenderedPart& part = FParts[FNext++];
        const auto first = FSizesMm.begin() + qsizetype(std::min(part.first, FSizesMm.size()));
        const std::vector<QSizeF> sizes(
            first, first + qsizetype(std::min(part.count, size_t(FSizesMm.end() - first))));
        FJoiner.addPart(part.file->readAll(), sizes);
        part.file.reset();
        toListener(FListenerThrew, exportKeepAlive);
    }
    /// The parts joined so far.
    [[nodiscard]] size_t joined() const { return FNext; }
    /// Joins the parts still to join and ends the document.
    void finish()
    {
        while (FNext < FParts.size())
            joinNext();
        FJoiner.finish();
    }

private:
    std::vector<RenderedPart>& FParts;
    const std::vector<QSizeF> FSizesMm;
    PdfJoiner FJoiner;
    std::exception_ptr* FListenerThrew;
    size_t FNext = 0;
};

/// Draws the report's pages with several painters side by side, each part (runs
/// of pdfPagesPerPart pages, in the report's order) into a document of its own
/// beside the target, while this thread tells how far they have come (so a
/// listener may stop the write) and hands the parts drawn to the joiner, in
/// order, while the others are drawn. Each part's document depends on its pages alone,
/// so the parts, and the file joined from them, are the same whichever painter
/// draws them and however many there are. Threads: each painter owns its writer,
/// painter and the parts it takes; they share only the queue and read the report;
/// the listener is told on the calling thread alone.
void render(const PreparedReport& report, const QByteArray& target, const PdfOptions& options,
            const QString& creator, std::vector<RenderedPart>& parts, PartJoiner& joiner, int pageTenths,
            std::exception_ptr* listenerThrew)
{
    const size_t total = report.pages.size();
    const int cores = options.painters > 0 ? options.painters : std::max(1, QThread::idealThreadCount());
    const int painters = int(std::min(parts.size(), size_t(cores)));
    PartQueue queue(parts.size(), painters);
    {
        std::vector<std::jthread> threads;
        threads.reserve(painters);
        for (int k = 0; k < painters; ++k) {
            threads.emplace_back([&] {
                std::exception_ptr error;
                try {
                    while (const std::optional<size_t> part = queue.take()) {
                        renderPart(report, target, queue, parts[*part], options.title, creator);
                        if (!queue.stopped())
                            queue.partDone(*part);
                    }
                } catch (...) {
                    error = std::current_exception();
                }
                queue.painterDone(error);
            });
        }
        try {
            for (size_t told = 0;;) {
                const auto [drawn, done] = queue.wait(20);
                // Each page drawn is a step, as if drawn here. The pages are most of
                // the work; the pass that finishes the file ends it.
                for (; told < drawn; ++told)
                    toListener(listenerThrew,
                               [&] { exportProgress(qint64(told + 1) * pageTenths, qint64(total) * 10); });
                if (done)
                    break;
                // The parts drawn are joined while the others are drawn.
                while (joiner.joined() < parts.size() && queue.finished(joiner.joined()))
                    joiner.joinNext();
            }
        } catch (...) {
            // The threads end with the page they draw.
            queue.stop();
            throw;
        }
    }
    if (const std::exception_ptr error = queue.error())
        std::rethrow_exception(error);
}

} // namespace

size_t pdfPagesPerPart(size_t pages)
{
    // Eight parts keep the cores of most machines busy on a report of a few dozen
    // pages. Each part costs a copy of the subsets of its fonts (some 10 KB each
    // with a listing's glyphs) and the work of ending its document, so a part has
    // at least a few pages; a long report has parts of at most
    // PdfMostPagesPerPart pages, so the join holds little at once and overlaps
    // the drawing.
    constexpr size_t Parts = 8, FewestPages = 8;
    return std::clamp((pages + Parts - 1) / Parts, FewestPages, PdfMostPagesPerPart);
}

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
    std::vector<RenderedPart> parts = partsOf(report->pages.size());
    PartJoiner joiner(parts, pageSizesMm(*report), device, written, listenerThrew);
    render(*report, target, options, written.creator, parts, joiner, pageTenths, listenerThrew);
    // The parts still to join need no more of the report.
    report.reset();
    joiner.finish();
    toListener(listenerThrew, [] { exportProgress(1, 1); });
}

} // namespace rpt
