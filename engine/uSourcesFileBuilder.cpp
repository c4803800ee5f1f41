#include "engine/uSourcesFileBuilder.h"

#include "rtl/Exceptions.h"

namespace {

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

TSourceInfoRoot::TFileBuilder::TFileBuilder(TSourceInfoRoot& ATree, const std::atomic<bool>& ACancel)
    : FTree(ATree), FCancel(ACancel)
{
    FThread.reset(QThread::create([this] { Run(); }));
    FInline = !TryStartThread(*FThread);
    FReaderCount = ATree.FMetadataReaders > 0 ? ATree.FMetadataReaders : QThread::idealThreadCount();
}

TSourceInfoRoot::TFileBuilder::~TFileBuilder()
{
    {
        QMutexLocker lock(&FLock);
        FClosed = true;
        FAbandon = true;
        FChanged.wakeAll();
    }
    FThread->wait();
}

void TSourceInfoRoot::TFileBuilder::Add(TFMInfo& AFolder, const QString& APath, bool AFresh,
                                        std::vector<TFolderEntry>&& AEntries)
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

void TSourceInfoRoot::TFileBuilder::Finish()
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

bool TSourceInfoRoot::TFileBuilder::NeedsReader(const TFolderEntry& AEntry)
{
    return AEntry.Error == 0 && AEntry.Stat.Kind == nkFile && AEntry.Stat.Size > 0 &&
           NameHasMetadataReader(AEntry.Name);
}

// The readers, started with the first file that needs one, so that a tree
// without such files starts no threads; false when a single reader is asked
// for or no thread starts (the builder then reads every file's metadata).
bool TSourceInfoRoot::TFileBuilder::StartReaders()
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

void TSourceInfoRoot::TFileBuilder::Run()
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
void TSourceInfoRoot::TFileBuilder::BuildKeepingError(const TBatch& batch)
{
    if (FError)
        return;
    try {
        Build(batch);
    } catch (...) {
        FError = std::current_exception();
    }
}

void TSourceInfoRoot::TFileBuilder::Build(const TBatch& batch)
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
void TSourceInfoRoot::TFileBuilder::BuildOne(TFMInfo& folder, const QString& path, const TFileStat& stat,
                                             TMetaBatch* jobs, size_t job)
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
