/*
 * Reads the metadata of listed files on a pool of Qt threads and hands each result to the builder
 * in entry order. The walking thread submits a folder's jobs as one shared TMetaBatch. Workers
 * take the front batch and draw job indexes from its Next counter, while the builder calls Take
 * for each job in turn. A job goes from waiting to running to done once, through Claim and
 * MarkDone, so one thread writes its result and the builder reads it after seeing done.
 */
#include "engine/uSourcesMetaReaders.h"

#include "engine/uSources.h"

#include <new>

namespace {
std::atomic<bool> gThreadStartFault{false};
} // namespace

void SetThreadStartFault(bool AFail)
{
    gThreadStartFault.store(AFail);
}

bool TryStartThread(QThread& AThread, QThread::Priority APriority)
{
    if (gThreadStartFault.load())
        return false;
    AThread.start(APriority);
    // A thread that has already run to its end still counts as started; only one that is neither
    // running nor finished means the system gave none.
    return AThread.isRunning() || AThread.isFinished();
}

// --- Jobs ---

bool TMetaJob::Claim()
{
    int expected = jsWaiting;
    return State.compare_exchange_strong(expected, jsRunning, std::memory_order_acquire);
}

void TMetaJob::Run()
{
    try {
        Result = ReadMetaInfoFor(Path, Stat);
    } catch (const std::bad_alloc&) {
        OutOfMemory = true;
    } catch (...) {
        Error = std::current_exception();
    }
}

void TMetaJob::MarkDone()
{
    State.store(jsDone, std::memory_order_release);
    State.notify_all();
}

std::unique_ptr<TMetaInfo> TMetaBatch::Take(size_t AIndex)
{
    TMetaJob& job = Jobs[AIndex];
    // When the job is claimed here, it is read on the builder's thread; its state stays running,
    // which keeps every worker off it.
    if (job.Claim()) {
        job.Run();
    } else {
        // While a worker reads this job, read the later ones nobody has started,
        // unless the scan is cancelled.
        for (size_t other = AIndex + 1; job.State.load(std::memory_order_acquire) != TMetaJob::jsDone &&
                                        other < Jobs.size() && !Cancel.load(std::memory_order_relaxed);
             ++other) {
            TMetaJob& next = Jobs[other];
            if (next.Claim()) {
                next.Run();
                next.MarkDone();
            }
        }
        // The wait returns once the state differs from the value seen; the loop reloads it until
        // it is done.
        int state = job.State.load(std::memory_order_acquire);
        while (state != TMetaJob::jsDone) {
            job.State.wait(state, std::memory_order_acquire);
            state = job.State.load(std::memory_order_acquire);
        }
    }
    if (job.OutOfMemory)
        throw std::bad_alloc();
    if (job.Error)
        std::rethrow_exception(job.Error);
    return std::move(job.Result);
}

// --- Pool ---

TMetaReaders::TMetaReaders(int ACount, const std::atomic<bool>& ACancel) : FCancel(ACancel)
{
    // Stops at the first start that fails, so the pool may hold fewer threads than asked for, or
    // none at all.
    for (int i = 0; i < ACount; ++i) {
        std::unique_ptr<QThread> thread(QThread::create([this] { Run(); }));
        if (!TryStartThread(*thread))
            break; // the builder reads what no worker takes
        FThreads.push_back(std::move(thread));
    }
}

TMetaReaders::~TMetaReaders()
{
    FStopping.store(true, std::memory_order_relaxed);
    {
        QMutexLocker lock(&FLock);
        FClosed = true;
        FWork.wakeAll();
    }
    for (const std::unique_ptr<QThread>& thread : FThreads)
        thread->wait();
}

void TMetaReaders::Submit(std::shared_ptr<TMetaBatch> ABatch)
{
    const size_t jobs = ABatch->Jobs.size();
    {
        QMutexLocker lock(&FLock);
        FQueue.push_back(std::move(ABatch));
    }
    // For example, 3 jobs on 8 threads wake three workers one by one; 10 jobs wake all 8.
    if (jobs >= FThreads.size()) {
        FWork.wakeAll();
    } else {
        for (size_t i = 0; i < jobs; ++i)
            FWork.wakeOne();
    }
}

void TMetaReaders::Run()
{
    while (true) {
        std::shared_ptr<TMetaBatch> batch;
        {
            QMutexLocker lock(&FLock);
            while (FQueue.empty() && !FClosed)
                FWork.wait(&FLock);
            if (FClosed)
                return;
            batch = FQueue.front();
        }
        while (true) {
            const size_t index = batch->Next.fetch_add(1, std::memory_order_relaxed);
            if (index >= batch->Jobs.size() || FStopping.load(std::memory_order_relaxed))
                break;
            TMetaJob& job = batch->Jobs[index];
            if (!job.Claim())
                continue; // the builder has it
            // Under cancel the job is marked done without being read, with no result or error, so
            // Take never blocks on it.
            if (!FCancel.load(std::memory_order_relaxed))
                job.Run();
            job.MarkDone();
        }
        QMutexLocker lock(&FLock);
        // The batch is popped only while it is still at the front; a worker that finishes after
        // another has popped it leaves the next folder in place.
        if (!FQueue.empty() && FQueue.front() == batch)
            FQueue.pop_front();
    }
}
