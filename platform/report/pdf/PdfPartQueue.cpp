/*
 * Painter threads report through tell, which changes the counts under the mutex, marks news and
 * wakes the waiting thread; wait hands those counts back, without sleeping when news is already
 * pending.
 */
#include "platform/report/pdf/PdfPartQueue.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace rpt::pdf {

PartQueue::PartQueue(size_t parts) : FEnded(parts, NotEnded) {}

template <class Change> void PartQueue::tell(Change change)
{
    const QMutexLocker lock(&FMutex);
    change();
    FNews = true;
    FChanged.wakeOne();
}

void PartQueue::pageDrawn()
{
    tell([&] { ++FDrawn; });
}

void PartQueue::painterEnded(size_t part, std::exception_ptr error)
{
    // Stopping before the change is recorded makes stopped() true inside it, so a failing part is
    // never marked Complete.
    if (error)
        stop();
    tell([&] {
        ++FEndedCount;
        FEnded[part] = error || stopped() ? Ended : Complete;
        if (error && !FError)
            FError = error;
    });
}

bool PartQueue::ended(size_t part)
{
    const QMutexLocker lock(&FMutex);
    return FEnded[part] != NotEnded;
}

bool PartQueue::complete(size_t part)
{
    const QMutexLocker lock(&FMutex);
    return FEnded[part] == Complete;
}

std::pair<size_t, size_t> PartQueue::wait(int atMostMs)
{
    const QMutexLocker lock(&FMutex);
    // A change told since the last wait returns at once; otherwise sleeps at most atMostMs.
    if (!FNews)
        FChanged.wait(&FMutex, QDeadlineTimer(atMostMs));
    FNews = false;
    return {FDrawn, FEndedCount};
}

std::exception_ptr PartQueue::error()
{
    const QMutexLocker lock(&FMutex);
    return FError;
}

} // namespace rpt::pdf
