#pragma once

#include "fileprops/uSourceInfo.h"
#include "rtl/FileSystem.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <vector>

// The metadata reader pool of a folder walk: reads the metadata of listed files on
// a pool of threads, ahead of the builder that makes their items in the walk's
// order.
//
// Threads: the walking thread hands over the jobs of each folder at once, in the
// order of its entries (Submit); the workers take the folders in that order and
// claim their jobs one by one; the builder takes the results in the same order
// (TMetaBatch::Take). A job is claimed by exactly one thread through its atomic
// state; that thread writes its result and publishes it by setting the state to
// done (release), and only the builder reads it after seeing done (acquire).
// When the builder reaches a job that no worker has started it reads it itself;
// when a worker is still reading it, the builder reads the next unclaimed job of
// the folder meanwhile and waits only when none is left. The queue of folders is
// shared under the pool's lock. Readers share nothing else: each read opens the
// file and makes its own library objects. exiv2 is used as its documentation
// allows for several threads (an image object per read, the XMP toolkit set up
// once with a lock, see PrepareExiv2); TagLib's file, tag and stream objects are
// likewise one per read and never shared, its frame factory is only read. A worker
// skips the jobs once the cancel flag is set.

/// Starts the thread and tells whether it runs. QThread::start only warns when the
/// system gives no thread, and leaves it neither running nor finished; while the
/// thread start fault is set (SetThreadStartFault) no thread starts.
[[nodiscard]] bool TryStartThread(QThread& AThread, QThread::Priority APriority = QThread::InheritPriority);

/// The metadata read of one listed file.
struct TMetaJob {
    enum TState : int { jsWaiting, jsRunning, jsDone };
    /// The index of the file among its folder's entries.
    size_t Entry = 0;
    QString Path;
    TFileStat Stat;
    std::atomic<int> State{jsWaiting};
    std::unique_ptr<TMetaInfo> Result;
    std::exception_ptr Error;
    /// The read ran out of memory. Kept as a flag, not as the exception: memory
    /// gone, exceptions live in a small reserve, which a few hundred jobs kept
    /// waiting for the builder would use up (the next throw then ends the
    /// program).
    bool OutOfMemory = false;

    /// Whether this thread takes the job (it was waiting).
    bool Claim();
    /// Reads the metadata, keeping what the read raises.
    void Run();
    /// Publishes the result.
    void MarkDone();
};

/// The metadata jobs of one folder, in the order of its entries.
struct TMetaBatch {
    TMetaBatch(size_t ACount, const std::atomic<bool>& ACancel) : Jobs(ACount), Cancel(ACancel) {}

    /// The job's metadata once it is read; raises what the read raised (a fresh
    /// std::bad_alloc when it ran out of memory). Called by the builder only, for
    /// each job in order.
    std::unique_ptr<TMetaInfo> Take(size_t AIndex);

    std::vector<TMetaJob> Jobs;
    const std::atomic<bool>& Cancel;
    /// The next job a worker looks at.
    std::atomic<size_t> Next{0};
};

/// The pool of reader threads of one walk; it joins them when it goes.
class TMetaReaders {
public:
    /// Starts up to ACount threads (fewer when the system gives no more).
    TMetaReaders(int ACount, const std::atomic<bool>& ACancel);
    ~TMetaReaders();
    TMetaReaders(const TMetaReaders&) = delete;
    TMetaReaders& operator=(const TMetaReaders&) = delete;

    [[nodiscard]] bool HasWorkers() const { return !FThreads.empty(); }
    /// Queues a folder's jobs behind those handed over before.
    void Submit(std::shared_ptr<TMetaBatch> ABatch);

private:
    void Run();

    const std::atomic<bool>& FCancel;
    QMutex FLock;
    QWaitCondition FWork;
    std::deque<std::shared_ptr<TMetaBatch>> FQueue;
    bool FClosed = false;
    // Set when the readers go: a worker leaves the rest of its folder's jobs.
    std::atomic<bool> FStopping{false};
    std::vector<std::unique_ptr<QThread>> FThreads;
};
