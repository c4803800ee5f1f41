#include "engine/uSources.h"

#include "engine/uProfile.h"

#include "platform/shell/FileSystemType.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "rtl/IOUtils.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>

#include <unistd.h>

namespace {

QString WithSlash(const QString& path)
{
    return path.endsWith(PathDelim) ? path : path + PathDelim;
}

bool IsMissing(int err)
{
    return err == ENOENT || err == ENOTDIR;
}

// The path made absolute against the working folder, with empty and "."
// components dropped and ".." taken back, without a trailing "/" ("/" itself
// stays). An empty path stays empty: it names nothing.
QString ExpandFileName(const QString& APath)
{
    if (APath.isEmpty())
        return APath;
    QString path = APath;
    if (!path.startsWith(PathDelim)) {
        // getcwd with no buffer allocates one of any length.
        char* cwd = getcwd(nullptr, 0);
        if (cwd != nullptr) {
            path = DecodeFileName(QByteArrayView(cwd)) + PathDelim + path;
            free(cwd);
        }
    }
    QStringList parts;
    for (const QString& part : path.split(PathDelim)) {
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return PathDelim + parts.join(PathDelim);
}

std::atomic<bool> gThreadStartFault{false};

// Starts the thread and tells whether it runs. QThread::start only warns when the
// system gives no thread, and leaves it neither running nor finished.
bool TryStart(QThread& thread, QThread::Priority priority = QThread::InheritPriority)
{
    if (gThreadStartFault.load())
        return false;
    thread.start(priority);
    return thread.isRunning() || thread.isFinished();
}

// A folder's size and counts from its own listing: every name that is not a
// folder counts as a file; a link, FIFO or device adds no bytes.
TFolderTotals TotalsOf(const std::vector<TFolderEntry>& entries)
{
    TFolderTotals totals;
    for (const TFolderEntry& entry : entries) {
        if (entry.Stat.Kind == nkFolder) {
            ++totals.FolderCount;
        } else {
            ++totals.FileCount;
            totals.Size += int64_t(entry.Stat.Size);
        }
    }
    return totals;
}

// The path of a name in a folder, in a block of exactly its size, so the item
// keeps it without a copy.
QString JoinPath(const QString& folder, const QString& name)
{
    QString path;
    path.reserve(folder.size() + name.size());
    path.append(folder);
    path.append(name);
    return path;
}

} // namespace

QString StoredItemPath(const QString& APath)
{
    const QString normal = RemoveLongPathPrefix(APath);
    return normal.size() <= MaxNormalPathLength ? normal : APath;
}

int FolderLevelOf(const QString& AFolderKey, const std::function<bool(const QString&)>& isListed,
                  QHash<QString, int>* AKnown)
{
    if (AKnown != nullptr) {
        const auto known = AKnown->constFind(AFolderKey);
        if (known != AKnown->cend())
            return *known;
    }
    // The path, then its listed ancestors up to one whose parent ends the count
    // (level 0) or has a known level (one more).
    std::vector<QString> chain{AFolderKey};
    int lastLevel = 0;
    while (true) {
        QString parent = GetParentPath(chain.back());
        // A root is its own parent: the walk ends there.
        if (parent.size() >= chain.back().size() || !isListed(parent))
            break;
        if (AKnown != nullptr) {
            const auto known = AKnown->constFind(parent);
            if (known != AKnown->cend()) {
                lastLevel = *known + 1;
                break;
            }
        }
        chain.push_back(std::move(parent));
    }
    if (AKnown != nullptr) {
        int level = lastLevel;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            AKnown->insert(*it, level++);
    }
    return lastLevel + int(chain.size()) - 1;
}

void SetThreadStartFault(bool AFail)
{
    gThreadStartFault.store(AFail);
}

// --- Source tree ---

TSourceInfoRoot::TSourceInfoRoot(TIOReader& AErrors) : FErrors(AErrors) {}

TSourceInfoRoot::~TSourceInfoRoot() = default;

TFMInfo* TSourceInfoRoot::FindFolder(const QString& AKey) const
{
    return FDict.value(AKey, nullptr);
}

void TSourceInfoRoot::Clear()
{
    QMutexLocker lock(&FMonitor);
    FDict.clear();
    FLevels.clear();
    FList.clear();
    FContentInfo.Reset();
    FFoldersRead.store(0);
    FFilesRead.store(0);
    QMutexLocker recorded(&FRecordedLock);
    FRecorded.clear();
}

void TSourceInfoRoot::Record(const QString& APath, TErrorKind AKind)
{
    {
        QMutexLocker lock(&FRecordedLock);
        if (FRecorded.contains(APath))
            return;
        FRecorded.insert(APath);
    }
    FErrors.Add(APath, AKind);
}

void TSourceInfoRoot::RecordErrno(const QString& APath, int AErr, bool AFolder)
{
    Record(APath, ErrorKindFromErrno(AErr, AFolder));
}

std::optional<QString> TSourceInfoRoot::NormalPath(const QString& APath, bool AFolder)
{
    // The expanded path is absolute, so nothing is left to strip: no Linux path
    // carries an extended-length prefix.
    const QString expanded = ExpandFileName(APath);
    if (expanded.isEmpty()) {
        Record(APath, ekInvalidArgument);
        return std::nullopt;
    }
    return AFolder ? WithSlash(expanded) : expanded;
}

std::optional<TFileStat> TSourceInfoRoot::BookedStat(const QString& APath, bool AFolder)
{
    // The user ticked the path itself: a link to a folder or file stands for it.
    TFileStat stat;
    const int err = TryStatPath(APath, stat, lpFollow);
    if (err == 0)
        return stat;
    if (!IsMissing(err))
        RecordErrno(APath, err, AFolder);
    return std::nullopt;
}

TFMInfo* TSourceInfoRoot::AppendFolder(const QString& AKey, const TFileStat& AStat,
                                       const TFolderTotals& ATotals)
{
    TFMInfo* folder = nullptr;
    {
        QMutexLocker lock(&FMonitor);
        FList.push_back(std::make_unique<TFMInfo>(AKey, AStat, QString(), ATotals));
        folder = FList.back().get();
        FDict.insert(folder->FifoInfo().FullPath(), folder);
        FLevels.clear(); // a new folder can raise the levels of those below it
    }
    FContentInfo.AddFolder();
    FFoldersRead.fetch_add(1, std::memory_order_relaxed);
    if (FOnFolderAdded)
        FOnFolderAdded(AKey);
    return folder;
}

TFMInfo* TSourceInfoRoot::AddListedFolder(std::unique_ptr<TFMInfo> AFolder)
{
    const QString key = AFolder->FifoInfo().FullPath();
    TFMInfo* folder = AFolder.get();
    {
        QMutexLocker lock(&FMonitor);
        if (FDict.contains(key))
            return nullptr;
        FList.push_back(std::move(AFolder));
        FDict.insert(key, folder);
        FLevels.clear();
    }
    FContentInfo.AddFolder();
    FFoldersRead.fetch_add(1, std::memory_order_relaxed);
    for (const auto& [path, file] : folder->ChildDict()) {
        FContentInfo.AddFile(file->FifoInfo().Size());
        FFilesRead.fetch_add(1, std::memory_order_relaxed);
    }
    return folder;
}

// Reads the metadata of listed files on a pool of threads, ahead of the builder
// that makes their items in the walk's order.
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
// shared under FLock. Readers share nothing else: each read opens the file and
// makes its own library objects. exiv2 is used as its documentation allows for
// several threads (an image object per read, the XMP toolkit set up once with a
// lock, see PrepareExiv2); TagLib's file, tag and stream objects are likewise one
// per read and never shared, its frame factory is only read. A worker skips the
// jobs once the cancel flag is set.
struct TSourceInfoRoot::TMetaJob {
    enum TState : int { jsWaiting, jsRunning, jsDone };
    // The index of the file among its folder's entries.
    size_t Entry = 0;
    QString Path;
    TFileStat Stat;
    std::atomic<int> State{jsWaiting};
    std::unique_ptr<TMetaInfo> Result;
    std::exception_ptr Error;

    bool Claim()
    {
        int expected = jsWaiting;
        return State.compare_exchange_strong(expected, jsRunning, std::memory_order_acquire);
    }

    void Run()
    {
        try {
            Result = ReadMetaInfoFor(Path, Stat);
        } catch (...) {
            Error = std::current_exception();
        }
    }

    void MarkDone()
    {
        State.store(jsDone, std::memory_order_release);
        State.notify_all();
    }
};

struct TSourceInfoRoot::TMetaBatch {
    TMetaBatch(size_t ACount, const std::atomic<bool>& ACancel) : Jobs(ACount), Cancel(ACancel) {}

    // The job's metadata once it is read; raises what the read raised. Called by
    // the builder only, for each job in order.
    std::unique_ptr<TMetaInfo> Take(size_t AIndex)
    {
        TMetaJob& job = Jobs[AIndex];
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
            int state = job.State.load(std::memory_order_acquire);
            while (state != TMetaJob::jsDone) {
                job.State.wait(state, std::memory_order_acquire);
                state = job.State.load(std::memory_order_acquire);
            }
        }
        if (job.Error)
            std::rethrow_exception(job.Error);
        return std::move(job.Result);
    }

    std::vector<TMetaJob> Jobs;
    const std::atomic<bool>& Cancel;
    // The next job a worker looks at.
    std::atomic<size_t> Next{0};
};

class TSourceInfoRoot::TMetaReaders {
public:
    TMetaReaders(int ACount, const std::atomic<bool>& ACancel) : FCancel(ACancel)
    {
        for (int i = 0; i < ACount; ++i) {
            std::unique_ptr<QThread> thread(QThread::create([this] { Run(); }));
            if (!TryStart(*thread))
                break; // the builder reads what no worker takes
            FThreads.push_back(std::move(thread));
        }
    }

    ~TMetaReaders()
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

    TMetaReaders(const TMetaReaders&) = delete;
    TMetaReaders& operator=(const TMetaReaders&) = delete;

    [[nodiscard]] bool HasWorkers() const { return !FThreads.empty(); }

    void Submit(std::shared_ptr<TMetaBatch> ABatch)
    {
        const size_t jobs = ABatch->Jobs.size();
        {
            QMutexLocker lock(&FLock);
            FQueue.push_back(std::move(ABatch));
        }
        if (jobs >= FThreads.size()) {
            FWork.wakeAll();
        } else {
            for (size_t i = 0; i < jobs; ++i)
                FWork.wakeOne();
        }
    }

private:
    void Run()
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
                if (!FCancel.load(std::memory_order_relaxed))
                    job.Run();
                job.MarkDone();
            }
            QMutexLocker lock(&FLock);
            if (!FQueue.empty() && FQueue.front() == batch)
                FQueue.pop_front();
        }
    }

    const std::atomic<bool>& FCancel;
    QMutex FLock;
    QWaitCondition FWork;
    std::deque<std::shared_ptr<TMetaBatch>> FQueue;
    bool FClosed = false;
    // Set when the readers go: a worker leaves the rest of its folder's jobs.
    std::atomic<bool> FStopping{false};
    std::vector<std::unique_ptr<QThread>> FThreads;
};

void TSourceInfoRoot::AddFileItem(TFMInfo& AFolder, const QString& APath, const TFileStat& AStat,
                                  TMetaBatch* ABatch, size_t AJob)
{
    if (FOnFileAdding)
        FOnFileAdding(APath);
    // Every file of a folder shares the folder's key as its parent path.
    auto file =
        ABatch ? std::make_unique<TFMInfo>(APath, AStat, AFolder.FifoInfo().FullPath(), ABatch->Take(AJob))
               : std::make_unique<TFMInfo>(APath, AStat, AFolder.FifoInfo().FullPath());
    const int64_t size = file->FifoInfo().Size();
    if (!AFolder.AddChild(std::move(file)))
        return;
    FContentInfo.AddFile(size);
    FFilesRead.fetch_add(1, std::memory_order_relaxed);
}

TFMInfo* TSourceInfoRoot::AddFolder(const QString& APath)
{
    const std::optional<QString> normal = NormalPath(APath, true);
    if (!normal)
        return nullptr;
    const QString& key = *normal;
    if (TFMInfo* folder = FindFolder(key))
        return folder;
    const std::optional<TFileStat> stat = BookedStat(key, true);
    if (!stat || !stat->IsFolder())
        return nullptr;
    std::vector<TFolderEntry> entries;
    try {
        const TFileHandle handle = OpenFolder(key, lpFollow);
        if (const int listErr = ListFolder(handle, entries))
            RaiseErrno(listErr, true);
    } catch (const EQmError& e) {
        // Listed with what its own stat tells; the contents stay unknown.
        Record(key, e.Kind());
        entries.clear();
    }
    return AppendFolder(key, *stat, TotalsOf(entries));
}

TFMInfo* TSourceInfoRoot::AddFile(const QString& APath)
{
    const std::optional<QString> normal = NormalPath(APath, false);
    if (!normal)
        return nullptr;
    const QString& path = *normal;
    const std::optional<TFileStat> stat = BookedStat(path, false);
    if (!stat || stat->IsFolder())
        return nullptr;
    TFMInfo* folder = AddFolder(GetParentPath(path));
    if (folder == nullptr)
        return nullptr;
    const auto found = folder->ChildDict().find(path);
    if (found != folder->ChildDict().end())
        return found->second.get();
    AddFileItem(*folder, path, *stat);
    return folder->ChildDict().at(path).get();
}

// Makes the file items of walked folders on a thread of its own while the walk
// reads the next folders, so that reading the disk and building items overlap.
//
// Threads: the walking thread hands over each folder's files (Add) and at the end
// waits for the rest (Finish). Until then only the builder touches the child
// dictionaries, the file counts of ContentInfo and FilesRead; the walking thread
// touches the folder list, the folder dictionary and the folder counts. At most
// MaxQueued entries wait, so memory stays bounded; the builder checks the cancel
// flag before each file. When no thread can be started, the walking thread builds
// each folder's files itself as it hands them over.
class TSourceInfoRoot::TFileBuilder {
public:
    TFileBuilder(TSourceInfoRoot& ATree, const std::atomic<bool>& ACancel) : FTree(ATree), FCancel(ACancel)
    {
        FThread.reset(QThread::create([this] { Run(); }));
        FInline = !TryStart(*FThread);
        FReaderCount = ATree.FMetadataReaders > 0 ? ATree.FMetadataReaders : QThread::idealThreadCount();
    }

    // Without Finish (the walk raised), what still waits is dropped.
    ~TFileBuilder()
    {
        {
            QMutexLocker lock(&FLock);
            FClosed = true;
            FAbandon = true;
            FChanged.wakeAll();
        }
        FThread->wait();
    }

    TFileBuilder(const TFileBuilder&) = delete;
    TFileBuilder& operator=(const TFileBuilder&) = delete;

    /// Hands over a folder's entries (its sub-folders among them, which are skipped).
    void Add(TFMInfo& AFolder, const QString& APath, bool AFresh, std::vector<TFolderEntry>&& AEntries)
    {
        TBatch batch{&AFolder, APath, AFresh, std::move(AEntries), nullptr};
        size_t count = 0;
        FReaderEntries.clear();
        for (size_t i = 0; i < batch.Entries.size(); ++i) {
            const TFolderEntry& entry = batch.Entries[i];
            if (entry.Stat.Kind == nkFolder)
                continue;
            ++count;
            // The metadata of a fresh folder's files is read ahead; a folder listed
            // before (booked twice) may hold some of them already, which only the
            // builder can tell: it reads theirs itself.
            if (AFresh && NeedsReader(entry))
                FReaderEntries.push_back(i);
        }
        if (!FReaderEntries.empty() && StartReaders()) {
            batch.Jobs = std::make_shared<TMetaBatch>(FReaderEntries.size(), FCancel);
            for (size_t k = 0; k < FReaderEntries.size(); ++k) {
                TMetaJob& job = batch.Jobs->Jobs[k];
                const TFolderEntry& entry = batch.Entries[FReaderEntries[k]];
                job.Entry = FReaderEntries[k];
                job.Path = JoinPath(APath, entry.Name);
                job.Stat = entry.Stat;
            }
            FReaders->Submit(batch.Jobs);
        }
        if (count == 0)
            return;
        count = batch.Entries.size(); // what the queue holds
        if (FInline) {
            BuildKeepingError(batch);
            return;
        }
        QMutexLocker lock(&FLock);
        while (!FQueue.empty() && FQueued + count > MaxQueued)
            FChanged.wait(&FLock);
        FQueued += count;
        FQueue.push_back(std::move(batch));
        FChanged.wakeAll();
    }

    /// Waits until every folder handed over is built; raises what the builder raised.
    void Finish()
    {
        {
            QMutexLocker lock(&FLock);
            FClosed = true;
            FChanged.wakeAll();
        }
        FThread->wait();
        FReaders.reset();
        if (FError)
            std::rethrow_exception(FError);
    }

private:
    struct TBatch {
        TFMInfo* Folder;
        QString Path;
        bool Fresh;
        std::vector<TFolderEntry> Entries;
        // The metadata jobs of the entries that need a reader, in entry order;
        // null when none was given out (the builder reads, if anything).
        std::shared_ptr<TMetaBatch> Jobs;
    };
    static constexpr size_t MaxQueued = 32768;

    // Whether the metadata of the entry is read at all: a regular file whose name
    // asks for a reader and which holds any bytes (an empty file gives no values).
    static bool NeedsReader(const TFolderEntry& AEntry)
    {
        return AEntry.Error == 0 && AEntry.Stat.Kind == nkFile && AEntry.Stat.Size > 0 &&
               NameHasMetadataReader(AEntry.Name);
    }

    // The readers, started with the first file that needs one, so that a tree
    // without such files starts no threads; false when a single reader is asked
    // for or no thread starts (the builder then reads every file's metadata).
    bool StartReaders()
    {
        if (!FReaders && !FInline && FReaderCount > 1 && !FReadersFailed) {
            FReaders = std::make_unique<TMetaReaders>(FReaderCount, FCancel);
            if (!FReaders->HasWorkers()) {
                FReaders.reset();
                FReadersFailed = true;
            }
        }
        return FReaders != nullptr;
    }

    void Run()
    {
        while (true) {
            TBatch batch;
            {
                QMutexLocker lock(&FLock);
                while (FQueue.empty() && !FClosed)
                    FChanged.wait(&FLock);
                if (FQueue.empty() || FAbandon)
                    return;
                batch = std::move(FQueue.front());
                FQueue.pop_front();
                FQueued -= batch.Entries.size();
                FChanged.wakeAll();
            }
            BuildKeepingError(batch);
        }
    }

    // What fails beyond one file (no memory to record it) drops the rest; Finish
    // raises it.
    void BuildKeepingError(const TBatch& batch)
    {
        if (FError)
            return;
        try {
            Build(batch);
        } catch (...) {
            FError = std::current_exception();
        }
    }

    void Build(const TBatch& batch)
    {
        TMetaBatch* jobs = batch.Jobs.get();
        size_t nextJob = 0;
        for (size_t i = 0; i < batch.Entries.size(); ++i) {
            const TFolderEntry& entry = batch.Entries[i];
            if (entry.Stat.Kind == nkFolder)
                continue;
            if (FCancel.load(std::memory_order_relaxed))
                return;
            const bool hasJob = jobs && nextJob < jobs->Jobs.size() && jobs->Jobs[nextJob].Entry == i;
            // A job's path is the item's path: one string for both.
            QString path = hasJob ? jobs->Jobs[nextJob].Path : JoinPath(batch.Path, entry.Name);
            if (entry.Error != 0) {
                FTree.RecordErrno(path, entry.Error, false);
                continue;
            }
            if (batch.Fresh || batch.Folder->ChildDict().count(path) == 0)
                BuildOne(*batch.Folder, path, entry.Stat, hasJob ? jobs : nullptr, nextJob);
            nextJob += hasJob;
        }
    }

    // A file whose item cannot be made is recorded and left out; the walk goes on.
    void BuildOne(TFMInfo& folder, const QString& path, const TFileStat& stat, TMetaBatch* jobs, size_t job)
    {
        TErrorKind kind = ekUnknown;
        try {
            FTree.AddFileItem(folder, path, stat, jobs, job);
            return;
        } catch (const EQmError& e) {
            kind = e.Kind();
        } catch (...) {
        }
        FTree.Record(path, kind);
    }

    TSourceInfoRoot& FTree;
    const std::atomic<bool>& FCancel;
    QMutex FLock;
    QWaitCondition FChanged;
    std::deque<TBatch> FQueue;
    size_t FQueued = 0;
    bool FClosed = false;
    bool FAbandon = false;
    // No builder thread: Add builds at once.
    bool FInline = false;
    // Written by whoever builds, read after building has ended.
    std::exception_ptr FError;
    std::unique_ptr<QThread> FThread;
    // Null with a single reader and until a file needs one: the builder then reads
    // the metadata itself. Made and reset by the walking thread; the builder
    // reaches it only through the batches.
    std::unique_ptr<TMetaReaders> FReaders;
    int FReaderCount = 1;
    bool FReadersFailed = false;
    // The entries of the folder being handed over that need a reader (walking thread).
    std::vector<size_t> FReaderEntries;
};

// The state of one walk.
struct TSourceInfoRoot::TWalk {
    TSourceInfoRoot& Tree;
    const std::atomic<bool>& Cancel;
    TFileBuilder& Files;
    const QString& RootKey;
    const TFileStat& RootStat;

    // The folder's values: those its parent's listing read, the root's as booked.
    TFileStat StatOf(const QString& key, const TFileStat* listed) const
    {
        if (listed != nullptr)
            return *listed;
        if (key == RootKey)
            return RootStat;
        // The listing could not stat it, yet it opened: ask once more.
        TFileStat stat;
        if (const int err = TryStatPath(key, stat, lpNoFollow)) {
            Tree.RecordErrno(key, err, true);
            stat = TFileStat{};
        }
        stat.Kind = nkFolder;
        return stat;
    }

    bool OnFolder(const TFolderWalker::TVisit& visit)
    {
        TFMInfo* folder = Tree.FindFolder(visit.Path);
        const bool fresh = folder == nullptr;
        if (fresh) {
            folder = Tree.AppendFolder(visit.Path, StatOf(visit.Path, visit.Stat), TotalsOf(visit.Entries));
            folder->ReserveChilds(size_t(folder->FifoInfo().FileCount()));
        }
        if (Cancel.load(std::memory_order_relaxed))
            return false;
        Files.Add(*folder, visit.Path, fresh, std::move(visit.Entries));
        return true;
    }

    // A sub-folder that cannot be opened or listed is still listed with the values
    // its parent's listing read, and recorded.
    void OnError(const QString& path, int err, const TFileStat* stat)
    {
        Tree.RecordErrno(path, err, true);
        if (Tree.FindFolder(path) == nullptr)
            Tree.AppendFolder(path, StatOf(path, stat), {});
    }
};

bool TSourceInfoRoot::AddFolderTree(const QString& ARoot, const std::atomic<bool>& ACancel)
{
    const std::optional<QString> normal = NormalPath(ARoot, true);
    if (!normal)
        return true;
    const QString& rootKey = *normal;
    const std::optional<TFileStat> stat = BookedStat(rootKey, true);
    if (!stat || !stat->IsFolder())
        return true;
    const TFileStat& rootStat = *stat;

    TFileBuilder files(*this, ACancel);
    TWalk walk{*this, ACancel, files, rootKey, rootStat};
    TFolderWalker::TOptions options;
    options.RootPolicy = lpFollow;
    options.SubFoldersByName = true;
    options.Cancel = &ACancel;
    TFolderWalker walker(
        [&walk](const TFolderWalker::TVisit& visit) { return walk.OnFolder(visit); },
        [&walk](const QString& path, int e, const TFileStat* stat) { walk.OnError(path, e, stat); }, options);
    bool finished = true;
    try {
        finished = walker.Walk(rootKey);
    } catch (const EQmError& e) {
        Record(rootKey, e.Kind());
        if (FindFolder(rootKey) == nullptr)
            AppendFolder(rootKey, rootStat, {});
    }
    files.Finish();
    return finished && !ACancel.load();
}

void TSourceInfoRoot::FillList(std::vector<TFMInfo*>& AList)
{
    AList.clear();
    AList.reserve(FList.size());
    for (const std::unique_ptr<TFMInfo>& folder : FList) {
        folder->SetValid(true);
        AList.push_back(folder.get());
    }
}

int TSourceInfoRoot::GetFolderLevel(const QString& AFolderKey) const
{
    // A print or an export started during a scan asks while the walk lists folders.
    QMutexLocker lock(&FMonitor);
    return FolderLevelOf(
        AFolderKey, [this](const QString& key) { return FDict.contains(key); }, &FLevels);
}

int TSourceInfoRoot::GetMaxFolderLevel(const std::vector<TFMInfo*>& AFolders) const
{
    int level = 0;
    for (const TFMInfo* folder : AFolders)
        level = std::max(level, GetFolderLevel(folder->FifoInfo().FullPath()));
    return level;
}

int TSourceInfoRoot::GetMaxFolderLevel() const
{
    int level = 0;
    for (const std::unique_ptr<TFMInfo>& folder : Profile().Filter().FilterInfo().ValidItems())
        level = std::max(level, GetFolderLevel(folder->FifoInfo().FullPath()));
    return level;
}

bool TSourceInfoRoot::IsValidLevel(const TFMInfo& AItem) const
{
    const TDisplayFilter& display = Profile().Filter().DisplayFilter();
    return IsValidLevel(AItem, display.LimitLevel() ? std::optional<int>(display.Level()) : std::nullopt);
}

bool TSourceInfoRoot::IsValidLevel(const TFMInfo& AItem, std::optional<int> ALevelLimit) const
{
    if (!ALevelLimit)
        return true;
    // A file's parent path is its folder's key: all files of a folder share one
    // cached level.
    const TFifo& fifo = AItem.FifoInfo();
    return GetFolderLevel(fifo.IsFolder() ? fifo.FullPath() : fifo.Path()) <= *ALevelLimit;
}

// --- Scan thread ---

/// The scan thread of one "AddItems": runs the planner's scan and ends.
class TUpdater : public QThread {
public:
    explicit TUpdater(TPlanner& APlanner) : FPlanner(APlanner) {}

protected:
    void run() override { FPlanner.Scan(); }

private:
    TPlanner& FPlanner;
};

// --- Planner ---

TPlanner::TPlanner(TLinks ALinks) : FLinks(ALinks)
{
    FLinks.Handler.AddReceiver(this);
}

TPlanner::~TPlanner()
{
    FLinks.Handler.RemoveReceiver(this);
    if (!FUpdater || !FUpdater->isRunning())
        return;
    FLinks.States.SetCancel(true);
    if (FUpdater->wait(QDeadlineTimer(ScanStopWaitMsecs)))
        return;
    // The scan is stuck in the file system and would run on into the objects
    // freed after this one: end the program here.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

void TPlanner::BookAddItems(const QStringList& ANames)
{
    const QStringList names = ANames;
    QMutexLocker booking(&FLinks.BookingLock);
    QMutexLocker items(&FNewItemsLock);
    for (const QString& name : names)
        FNewItems.append(IsNtfsRoot(name) ? AddLongPathPrefix(name) : name);
    FLinks.States.AddItems().MarkAsPlanned();
}

bool TPlanner::IsNtfsRoot(const QString& APath)
{
    // Every expanded Linux path has the one root "/".
    const QString root = ExpandFileName(APath).left(1).toLower();
    const auto found = FRootDict.find(root);
    if (found != FRootDict.end())
        return found->second;
    bool ntfs = false;
    try {
        ntfs = IsNtfsDrive(APath);
    } catch (const std::exception&) {
        ntfs = false;
    }
    FRootDict.emplace(root, ntfs);
    return ntfs;
}

QStringList TPlanner::CurrentFoldersToAdd() const
{
    QMutexLocker lock(&FMonitor);
    return FCurrentFoldersToAdd;
}

QStringList TPlanner::CurrentFilesToAdd() const
{
    QMutexLocker lock(&FMonitor);
    return FCurrentFilesToAdd;
}

void TPlanner::WaitForScan()
{
    if (FUpdater)
        FUpdater->wait();
}

void TPlanner::OnStateChanged()
{
    const QString& action = FLinks.States.ActionToExecute();
    if (action == actCancelAddItems)
        CancelAddItems();
    else if (action == actAddItems)
        AddItems();
    else if (action == actClearList)
        ClearList();
}

void TPlanner::CancelAddItems()
{
    TActionStates& states = FLinks.States;
    states.CancelAddItems().MarkAsStarted();
    {
        QMutexLocker items(&FNewItemsLock);
        QMutexLocker lists(&FMonitor);
        FCurrentFoldersToAdd.clear();
        FCurrentFilesToAdd.clear();
        FNewItems.clear();
    }
    states.ClearList().MarkAsPlanned();
    states.UpdateFilter().MarkAsPlanned();
    states.CancelAddItems().MarkAsExecuted();
}

void TPlanner::AddItems()
{
    FLinks.States.AddItems().MarkAsStarted();
    QStringList booked;
    {
        QMutexLocker items(&FNewItemsLock);
        booked.swap(FNewItems);
    }
    // Bookings add up ([A], then [A, B] gives A, A, B): each path is walked once,
    // where it was first booked.
    booked.removeDuplicates();
    QStringList folders;
    QStringList files;
    for (const QString& path : booked) {
        TFileStat stat;
        const int err = TryStatPath(path, stat, lpFollow);
        if (err == 0)
            (stat.IsFolder() ? folders : files).append(path);
        else if (!IsMissing(err))
            files.append(path); // the scan records it, under the path as booked
    }
    // The previous scan has marked its end; let its thread finish before the tree
    // it filled goes.
    WaitForScan();
    {
        QMutexLocker lists(&FMonitor);
        FCurrentFoldersToAdd = folders;
        FCurrentFilesToAdd = files;
    }
    FLinks.Tree.Clear();
    FUpdater = std::make_unique<TUpdater>(*this);
    // Without a thread the scan runs here and marks its end all the same, so
    // "AddItems" never stays running.
    if (!TryStart(*FUpdater, QThread::HighPriority))
        Scan();
}

void TPlanner::ClearList()
{
    TActionStates& states = FLinks.States;
    states.ClearList().MarkAsStarted();
    WaitForScan();
    FLinks.Tree.Clear();
    states.UpdateFilter().MarkAsPlanned();
    states.ClearList().MarkAsExecuted();
}

void TPlanner::Scan()
{
    const std::atomic<bool>& cancel = FLinks.States.CancelFlag();
    try {
        QStringList folders;
        {
            QMutexLocker lock(&FMonitor);
            folders = FCurrentFoldersToAdd;
        }
        for (const QString& folder : folders) {
            if (cancel.load())
                break;
            FLinks.Tree.AddFolderTree(folder, cancel);
        }
        QStringList files;
        {
            QMutexLocker lock(&FMonitor);
            files = FCurrentFilesToAdd;
        }
        for (const QString& file : files) {
            if (cancel.load())
                break;
            FLinks.Tree.AddFile(file);
        }
    } catch (...) {
        // Anything unforeseen (memory, a booked file that cannot be read) ends the
        // scan with what was read so far; nothing leaves the thread.
    }
    EndScan();
}

void TPlanner::EndScan()
{
    TActionStates& states = FLinks.States;
    if (states.Cancel()) {
        // Planned before the end is marked, so that no new scan can be dispatched
        // before the clearing: it would clear the new scan's listing.
        states.ClearList().MarkAsPlanned();
        states.AddItems().MarkAsCanceled();
        return;
    }
    states.UpdateFilter().MarkAsPlanned();
    const bool bookedMeanwhile = states.AddItems().NeedsUpdate();
    states.AddItems().MarkAsExecuted();
    if (!bookedMeanwhile)
        FLinks.Hub.InformReceiversUsingPost(msgReadingFinished);
}

// --- Process-wide objects ---

namespace {
std::unique_ptr<QMutex> gSourcesLock;
std::unique_ptr<TSourceInfoRoot> gSourceTree;
std::unique_ptr<TPlanner> gPlanner;
} // namespace

QMutex& SourcesLock()
{
    assert(gSourcesLock);
    return *gSourcesLock;
}

TSourceInfoRoot& SourceTree()
{
    assert(gSourceTree);
    return *gSourceTree;
}

TPlanner& Planner()
{
    assert(gPlanner);
    return *gPlanner;
}

void InitSources()
{
    gSourcesLock = std::make_unique<QMutex>();
    gSourceTree = std::make_unique<TSourceInfoRoot>(IOReader());
    gPlanner = std::make_unique<TPlanner>(
        TPlanner::TLinks{ActionStates(), ActionHandler(), *gSourceTree, Messenger(), *gSourcesLock});
}

void FinalizeSources()
{
    // The planner goes first: it stops and joins a running scan, which fills the tree.
    gPlanner.reset();
    gSourceTree.reset();
    gSourcesLock.reset();
}
