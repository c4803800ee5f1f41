#pragma once

#include "engine/uSources.h"
#include "engine/uSourcesMetaReaders.h"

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

// The file builder of a folder walk: makes the file items of walked folders on a
// thread of its own while the walk reads the next folders, so that reading the
// disk and building items overlap.
//
// Threads: the walking thread hands over each folder's files (Add) and at the end
// waits for the rest (Finish). Until then only the builder touches the child
// dictionaries, the file counts of ContentInfo and FilesRead; the walking thread
// touches the folder list, the folder dictionary and the folder counts. At most
// MaxQueued entries wait, so memory stays bounded; the builder checks the cancel
// flag before each file. When no thread can be started, the walking thread builds
// each folder's files itself as it hands them over. The metadata of the files
// whose names ask for it is read ahead by a pool of readers (TMetaReaders) that
// the walking thread starts with the first such file and hands the jobs to; the
// builder reaches the pool only through the jobs of each folder.
class TSourceInfoRoot::TFileBuilder {
public:
    TFileBuilder(TSourceInfoRoot& ATree, const std::atomic<bool>& ACancel);
    /// Without Finish (the walk raised), what still waits is dropped.
    ~TFileBuilder();
    TFileBuilder(const TFileBuilder&) = delete;
    TFileBuilder& operator=(const TFileBuilder&) = delete;

    /// Hands over a folder's entries (its sub-folders among them, which are
    /// skipped), each named by its path (TFolderWalker::TOptions::EntryPaths).
    void Add(TFMInfo& AFolder, bool AFresh, std::vector<TFolderEntry>&& AEntries);
    /// Waits until every folder handed over is built; raises what the builder raised.
    void Finish();

private:
    struct TBatch {
        TFMInfo* Folder;
        bool Fresh;
        std::vector<TFolderEntry> Entries;
        // The metadata jobs of the entries that need a reader, in entry order;
        // null when none was given out (the builder reads, if anything).
        std::shared_ptr<TMetaBatch> Jobs;
    };
    static constexpr size_t MaxQueued = 32768;
    // The entries of a larger folder are built in parts of this many.
    static constexpr size_t PartEntries = 4096;

    // Whether the metadata of the entry is read at all: a regular file whose name
    // asks for a reader and which holds any bytes (an empty file gives no values).
    static bool NeedsReader(const TFolderEntry& AEntry);
    bool StartReaders();
    void Run();
    void BuildKeepingError(TBatch& batch);
    void Build(TBatch& batch);
    // Builds the files among the entries, the first of them the folder's entry
    // number first; false when the cancel flag stopped it.
    bool BuildPart(const TBatch& batch, const std::vector<TFolderEntry>& entries, size_t first,
                   size_t& nextJob);
    void BuildOne(TFMInfo& folder, const QString& path, const TFileStat& stat, TMetaBatch* jobs, size_t job);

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
