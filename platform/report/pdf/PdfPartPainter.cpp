#include "platform/report/pdf/PdfPartPainter.h"

#include "platform/report/PagePainter.h"
#include "platform/report/pdf/PdfWriter.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

namespace rpt {

namespace {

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

} // namespace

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

namespace pdf {

namespace {

constexpr int PdfResolution = 1200;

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

} // namespace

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

} // namespace pdf

} // namespace rpt
