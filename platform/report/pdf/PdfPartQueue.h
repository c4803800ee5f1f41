#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

// What the PDF writer's painter threads tell the thread that starts them and
// joins their parts.

namespace rpt::pdf {

/// Tells the thread that starts the painters and joins their parts how far they
/// have come: the pages drawn, the parts whose painters have ended and whether
/// each part is complete. Stopped (a painter failed, the listener broke off, a
/// painter could not start), the painters end with the page they draw. Every
/// member may be called from any thread.
class PartQueue {
public:
    explicit PartQueue(size_t parts);

    /// A painter drew a page.
    void pageDrawn();
    /// The part's painter ends, with the failure that ended it, if any: the
    /// first failure stops every painter. Without one, and unless stopped, the
    /// part's document is complete.
    void painterEnded(size_t part, std::exception_ptr error);
    /// The part's painter has ended.
    [[nodiscard]] bool ended(size_t part);
    /// The part's painter has ended with its document complete.
    [[nodiscard]] bool complete(size_t part);
    void stop() { FStopped = true; }
    [[nodiscard]] bool stopped() const { return FStopped; }

    /// Waits until a page is drawn or a painter ends, at most a while; the pages
    /// drawn so far and the painters ended.
    std::pair<size_t, size_t> wait(int atMostMs);
    /// The first failure of a painter; call when every painter has ended.
    [[nodiscard]] std::exception_ptr error();

private:
    enum State : char { NotEnded, Ended, Complete };

    template <class Change> void tell(Change change);

    std::atomic<bool> FStopped{false};
    QMutex FMutex;
    QWaitCondition FChanged;
    size_t FDrawn = 0; ///< under FMutex, as the four below
    size_t FEndedCount = 0;
    std::vector<State> FEnded;
    bool FNews = false;
    std::exception_ptr FError;
};

} // namespace rpt::pdf
