#include "engine/uSourcesFileBuilder.h"

#include "rtl/Exceptions.h"

#include <algorithm>
#include <iterator>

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

void TSourceInfoRoot::TFileBuilder::Add(TFMInfo& AFolder, bool AFresh, std::vector<TFolderEntry>&& AEntries)
{
    TBatch batch{&AFolder, AFresh, std::move(AEntries), nullptr};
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
            job.Path = entry.Name; // the walk gives each entry's path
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
void TSourceInfoRoot::TFileBuilder::BuildKeepingError(TBatch& batch)
{
    if (FError)
        return;
    try {
        Build(batch);
    } catch (...) {
        FError = std::current_exception();
    }
}

void TSourceInfoRoot::TFileBuilder::Build(TBatch& batch)
{
    size_t nextJob = 0;
    if (batch.Entries.size() <= PartEntries) {
        BuildPart(batch, batch.Entries, 0, nextJob);
        return;
    }
    // The entries of a large folder are moved into parts made on this thread,
    // and each part goes as soon as its items are made: its memory then serves
    // the next items. The folder's one block of entries, made on the walking
    // thread, would stay until the last item, its memory of no use to this one.
    std::vector<std::vector<TFolderEntry>> parts((batch.Entries.size() + PartEntries - 1) / PartEntries);
    for (size_t k = 0; k < parts.size(); ++k) {
        const auto from = batch.Entries.begin() + ptrdiff_t(k * PartEntries);
        const auto to =
            batch.Entries.begin() + ptrdiff_t(std::min((k + 1) * PartEntries, batch.Entries.size()));
        parts[k].assign(std::make_move_iterator(from), std::make_move_iterator(to));
    }
    std::vector<TFolderEntry>().swap(batch.Entries);
    for (size_t k = 0; k < parts.size(); ++k) {
        if (!BuildPart(batch, parts[k], k * PartEntries, nextJob))
            return;
        std::vector<TFolderEntry>().swap(parts[k]);
    }
}

bool TSourceInfoRoot::TFileBuilder::BuildPart(const TBatch& batch, const std::vector<TFolderEntry>& entries,
                                              size_t first, size_t& nextJob)
{
    TMetaBatch* jobs = batch.Jobs.get();
    for (size_t i = 0; i < entries.size(); ++i) {
        const TFolderEntry& entry = entries[i];
        if (entry.Stat.Kind == nkFolder)
            continue;
        if (FCancel.load(std::memory_order_relaxed))
            return false;
        const bool hasJob = jobs && nextJob < jobs->Jobs.size() && jobs->Jobs[nextJob].Entry == first + i;
        // The walk gives each entry's path, in a block of its own that the item
        // keeps (as does the entry's metadata job).
        const QString& path = entry.Name;
        if (entry.Error != 0) {
            FTree.RecordErrno(path, entry.Error, false);
            continue;
        }
        if (batch.Fresh || batch.Folder->ChildDict().count(path) == 0)
            BuildOne(*batch.Folder, path, entry.Stat, hasJob ? jobs : nullptr, nextJob);
        nextJob += hasJob;
    }
    return true;
}

// A file whose item cannot be made is recorded and left out; the walk goes on.
void TSourceInfoRoot::TFileBuilder::BuildOne(TFMInfo& folder, const QString& path, const TFileStat& stat,
                                             TMetaBatch* jobs, size_t job)
{
    QString reason = ErrorKindMessage(ekUnknown);
    try {
        FTree.AddFileItem(folder, path, stat, jobs, job);
        return;
    } catch (const EQmError& e) {
        reason = e.Message();
    } catch (...) {
    }
    FTree.Record(path, reason);
}
