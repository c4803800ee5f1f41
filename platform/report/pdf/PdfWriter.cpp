#include "platform/report/pdf/PdfWriter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"
#include "platform/report/pdf/PdfJoiner.h"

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
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace rpt {

namespace {

constexpr int PdfResolution = 1200;

/// What a SimulatedPainterFailure plans, and how far the painters have come.
struct PainterSimulation {
    SimulatedPainterFailure::Plan plan;
    int threadsStarted = 0;
    int pagesDrawn = 0;
};
std::mutex gSimulationMutex;
std::optional<PainterSimulation> gSimulation; ///< under gSimulationMutex
std::atomic<bool> gSimulating{false};
std::atomic<bool> gSimulatedOutOfMemory{false};

/// Whether the painter thread about to start may not (simulated).
bool simulatedThreadFailure()
{
    if (!gSimulating)
        return false;
    const std::lock_guard lock(gSimulationMutex);
    if (!gSimulation || gSimulation->plan.threadsBeforeFailure < 0)
        return false;
    return gSimulation->threadsStarted++ >= gSimulation->plan.threadsBeforeFailure;
}

/// A page is drawn: the simulated memory may run out.
void simulatePageDrawn()
{
    if (!gSimulating)
        return;
    const std::lock_guard lock(gSimulationMutex);
    if (gSimulation && gSimulation->plan.pagesBeforeOutOfMemory >= 0 &&
        ++gSimulation->pagesDrawn >= gSimulation->plan.pagesBeforeOutOfMemory)
        gSimulatedOutOfMemory = true;
}

/// The device a part's document is written to; short of memory in a simulation.
class PartDevice : public ExportFileDevice {
public:
    using ExportFileDevice::ExportFileDevice;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (gSimulatedOutOfMemory)
            throw std::bad_alloc();
        return ExportFileDevice::writeData(data, size);
    }
};

QPageSize pageSizeOf(const PreparedPage& page)
{
    return QPageSize(page.sizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

/// Tells the thread that starts the painters and joins their parts how far they
/// have come: the pages drawn, the parts whose painters have ended and whether
/// each part is complete. Stopped (a painter failed, the listener broke off, a
/// painter could not start), the painters end with the page they draw.
class PartQueue {
public:
    explicit PartQueue(size_t parts) : FEnded(parts, NotEnded) {}

    void pageDrawn()
    {
        tell([&] { ++FDrawn; });
    }
    /// The part's painter ends, with the failure that ended it, if any: the
    /// first failure stops every painter. Without one, and unless stopped, the
    /// part's document is complete.
    void painterEnded(size_t part, std::exception_ptr error)
    {
        if (error)
            stop();
        tell([&] {
            ++FEndedCount;
            FEnded[part] = error || stopped() ? Ended : Complete;
            if (error && !FError)
                FError = error;
        });
    }
    [[nodiscard]] bool ended(size_t part)
    {
        const QMutexLocker lock(&FMutex);
        return FEnded[part] != NotEnded;
    }
    [[nodiscard]] bool complete(size_t part)
    {
        const QMutexLocker lock(&FMutex);
        return FEnded[part] == Complete;
    }
    void stop() { FStopped = true; }
    [[nodiscard]] bool stopped() const { return FStopped; }

    /// Waits until a page is drawn or a painter ends, at most a while; the pages
    /// drawn so far and the painters ended.
    std::pair<size_t, size_t> wait(int atMostMs)
    {
        const QMutexLocker lock(&FMutex);
        if (!FNews)
            FChanged.wait(&FMutex, QDeadlineTimer(atMostMs));
        FNews = false;
        return {FDrawn, FEndedCount};
    }
    /// The first failure of a painter; call when every painter has ended.
    [[nodiscard]] std::exception_ptr error()
    {
        const QMutexLocker lock(&FMutex);
        return FError;
    }

private:
    enum State : char { NotEnded, Ended, Complete };

    template <class Change> void tell(Change change)
    {
        const QMutexLocker lock(&FMutex);
        change();
        FNews = true;
        FChanged.wakeOne();
    }

    std::atomic<bool> FStopped{false};
    QMutex FMutex;
    QWaitCondition FChanged;
    size_t FDrawn = 0; ///< under FMutex, as the four below
    size_t FEndedCount = 0;
    std::vector<State> FEnded;
    bool FNews = false;
    std::exception_ptr FError;
};

/// A run of the report's pages drawn into a document of its own.
struct RenderedPart {
    size_t first = 0; ///< the report's index of its first page
    size_t count = 0;
    std::unique_ptr<ScratchFile> file; ///< made by the painter that draws it
};

/// A part's painter, which can be put aside for good when its document cannot be
/// ended.
class PartPainter : public QPainter {
public:
    /// Keeps the painter, never ended and never freed, where it can still be
    /// found: its destructor would end its document once more. Takes no memory.
    static void putAside(std::unique_ptr<PartPainter> painter)
    {
        const std::lock_guard lock(gAsideMutex);
        painter->FNextAside = gAside;
        gAside = painter.release();
    }

private:
    static inline std::mutex gAsideMutex;
    static inline PartPainter* gAside = nullptr; ///< under gAsideMutex
    PartPainter* FNextAside = nullptr;
};

/// Ends the painter's document after a failure while it drew (the device failed,
/// memory ran out), never out of a destructor: ending the engine writes the rest
/// of the document and allocates again, and an exception out of QPainter's
/// destructor ends the program. When ending fails as well (or was what failed),
/// the painter is in no state to end again, and it is put aside.
void endAfterFailure(std::unique_ptr<PartPainter>& painter, bool endingFailed) noexcept
{
    if (!endingFailed && painter->isActive()) {
        try {
            painter->end();
            return;
        } catch (...) {
        }
    }
    if (painter->isActive())
        PartPainter::putAside(std::move(painter));
}

/// Ends a part whose device failed, with the device's reason (`otherwise` when it
/// has none); a want of memory goes on as std::bad_alloc, for the caller to word.
[[noreturn]] void throwFailure(const PartDevice& out, const char* otherwise = "")
{
    if (out.outOfMemory())
        throw std::bad_alloc();
    throw ExportError(out.failed() ? out.errorString().toStdString() : otherwise);
}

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
    PartDevice out(part.file->fd());
    {
        const auto writer = std::make_unique<QPdfWriter>(&out);
        auto painter = std::make_unique<PartPainter>();
        bool ending = false;
        try {
            writer->setResolution(PdfResolution);
            writer->setTitle(validUnicode(title));
            writer->setCreator(validUnicode(creator));
            writer->setPageMargins(QMarginsF(0, 0, 0, 0));
            if (part.count > 0)
                writer->setPageSize(pageSizeOf(report.pages[part.first]));
            if (!painter->begin(writer.get()))
                throwFailure(out, "cannot start the PDF");
            const double scale = PdfResolution / ReportDpi;
            PagePainter pages(report, writer->logicalDpiY());
            for (size_t i = part.first; i < part.first + part.count && !queue.stopped(); ++i) {
                if (i > part.first) {
                    writer->setPageSize(pageSizeOf(report.pages[i]));
                    writer->newPage();
                }
                painter->save();
                painter->scale(scale, scale);
                pages.paint(*painter, report.pages[i]);
                painter->restore();
                if (out.failed())
                    throwFailure(out);
                simulatePageDrawn();
                queue.pageDrawn();
            }
            ending = true;
            painter->end();
        } catch (...) {
            endAfterFailure(painter, ending);
            throw;
        }
    }
    if (!out.flush())
        throwFailure(out);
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

/// Starts a painter thread; what stops it from starting fails the write with the
/// system's reason.
std::jthread startPainter(std::function<void()> work)
{
    try {
        if (simulatedThreadFailure())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::jthread(std::move(work));
    } catch (const std::system_error& e) {
        throw ExportError("cannot start a painter: " + qt_error_string(e.code().value()).toStdString());
    }
}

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
            const QString& creator, std::vector<RenderedPart>& parts, PartJoiner& joiner, int pageTenths,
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
                threads[started] = startPainter([&, part = started] {
                    std::exception_ptr error;
                    try {
                        renderPart(report, target, queue, parts[part], options.title, creator);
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
                toListener(listenerThrew,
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
            while (joiner.joined() < parts.size() && queue.complete(joiner.joined()))
                joiner.joinNext();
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

SimulatedPainterFailure::SimulatedPainterFailure(const Plan& plan)
{
    const std::lock_guard lock(gSimulationMutex);
    gSimulation = PainterSimulation{plan, 0, 0};
    gSimulatedOutOfMemory = plan.pagesBeforeOutOfMemory == 0;
    gSimulating = true;
}

SimulatedPainterFailure::~SimulatedPainterFailure()
{
    const std::lock_guard lock(gSimulationMutex);
    gSimulation.reset();
    gSimulatedOutOfMemory = false;
    gSimulating = false;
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
