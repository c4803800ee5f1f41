#include "platform/report/ExportProgress.h"

#include <algorithm>
#include <utility>

namespace rpt {

namespace {
// Writes run on the thread that asked for them; a writer on another thread (a
// test, a benchmark) is heard by nobody.
thread_local ExportProgress* gListener = nullptr;
} // namespace

ExportProgress::ExportProgress(Hook hook, int intervalMs)
    : FHook(std::move(hook)), FIntervalMs(std::max(intervalMs, 0)), FOuter(gListener)
{
    FClock.start();
    FNextCall = FIntervalMs;
    gListener = this;
}

ExportProgress::~ExportProgress()
{
    gListener = FOuter;
}

void ExportProgress::tell(int percent)
{
    FPercent = std::max(FPercent, percent);
    // The end is always told: the bar shows it full.
    const bool end = FPercent == 100 && FTold < 100;
    if (!end && FClock.elapsed() < FNextCall)
        return;
    FNextCall = FClock.elapsed() + FIntervalMs;
    const int figure = FPercent > FTold ? FPercent : -1;
    FTold = FPercent;
    if (!FHook)
        return;
    // What the hook does is no part of the write: a file it writes (settings saved
    // from an event it lets run) must not call it back, nor end this write.
    struct Detached {
        ExportProgress* listener = std::exchange(gListener, nullptr);
        ~Detached() { gListener = listener; }
    } detached;
    FHook(figure);
}

void exportProgress(qint64 done, qint64 total, int part, int parts)
{
    if (!gListener || total <= 0 || parts <= 0)
        return;
    const double fraction = (part + double(std::clamp(done, qint64(0), total)) / double(total)) / parts;
    gListener->tell(int(std::clamp(fraction, 0.0, 1.0) * 100));
}

void exportKeepAlive()
{
    if (gListener)
        gListener->tell(-1);
}

} // namespace rpt
