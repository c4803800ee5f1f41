#pragma once

#include "engine/uActionHandler.h"
#include "engine/uIOInfo.h"
#include "engine/uMessages.h"
#include "engine/uTypes.h"
#include "fileprops/uSourceInfo.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The listing's source: the booked paths, the scan thread that reads them and the
// tree of listed folders and files it fills.

/// The longest path, in characters, that StoredItemPath gives in normal form.
inline constexpr int MaxNormalPathLength = 260;

/// For a path with an extended-length prefix: the normal form when that is at
/// most MaxNormalPathLength characters long, otherwise the path as given; any
/// other path unchanged. No Linux path carries the prefix (IsNtfsDrive is always
/// false), so the scan keeps every path as expanded and never needs this.
[[nodiscard]] QString StoredItemPath(const QString& APath);

/// The folder level of a folder path (trailing "/"): how many of its ancestors,
/// walking up from its parent, are listed (isListed answers for a folder key),
/// counted until the first that is not. "/" has level 0; the walk ends there.
/// AKnown, when given, holds levels found before for the same isListed and
/// receives every level this call finds, so that the walk stops at a known one.
[[nodiscard]] int FolderLevelOf(const QString& AFolderKey,
                                const std::function<bool(const QString&)>& isListed,
                                QHash<QString, int>* AKnown = nullptr);

/// Test seam: while set, the scan thread and the file builder's thread count as
/// not started, as when the system gives no thread, and their work runs on the
/// thread that would have started them. Set it only while no scan runs.
void SetThreadStartFault(bool AFail);

struct TMetaBatch;

/// The source tree: the listed folder items in scan order, each owning its listed
/// file items. Folder keys are normal paths with a trailing "/", file keys normal
/// paths; both compare case-sensitively and losslessly.
///
/// Threads: the scan thread fills the tree alone while "AddItems" runs (during a
/// folder walk a builder thread of its own makes the file items, in the walk's
/// order, and a pool of metadata readers reads ahead the metadata of the files
/// whose names ask for it, see engine/uSourcesFileBuilder.h and
/// engine/uSourcesMetaReaders.h; the walk joins them before it returns); the
/// user-interface thread reads the tree only after the scan has marked its end,
/// and clears it under Monitor(). FoldersRead and
/// FilesRead may be read from any thread at any time. The level questions fill a
/// cache that every added folder empties: ask them from one thread at a time.
class TSourceInfoRoot {
public:
    using TItemList = std::vector<std::unique_ptr<TFMInfo>>;

    explicit TSourceInfoRoot(TIOReader& AErrors);
    ~TSourceInfoRoot();
    TSourceInfoRoot(const TSourceInfoRoot&) = delete;
    TSourceInfoRoot& operator=(const TSourceInfoRoot&) = delete;

    [[nodiscard]] const TItemList& List() const { return FList; }
    /// The counts and size of everything listed, copied under the monitor: the scan
    /// thread adds to them while a report title reads them.
    [[nodiscard]] TContentInfo ContentInfo() const;
    /// The folder item under a folder key, or null.
    [[nodiscard]] TFMInfo* FindFolder(const QString& AKey) const;

    /// Progress for the status bar: folders and files added since the last Clear.
    [[nodiscard]] int FoldersRead() const { return FFoldersRead.load(std::memory_order_relaxed); }
    [[nodiscard]] int FilesRead() const { return FFilesRead.load(std::memory_order_relaxed); }

    /// Frees every item and resets the counts, under the monitor.
    void Clear();
    [[nodiscard]] QMutex& Monitor() { return FMonitor; }

    /// Adds the folder at the path (a symbolic link to a folder is followed) with
    /// its values, size and counts read from the disk; nothing when it is listed
    /// already or no folder is there. Paths that cannot be read are recorded.
    TFMInfo* AddFolder(const QString& APath);
    /// Adds the file at the path under its folder item, adding the folder first
    /// when needed; nothing when it is listed already or no file is there. A
    /// symbolic link is followed: the item shows its target's values and metadata
    /// under the booked path. A path that cannot be read is recorded as it is.
    TFMInfo* AddFile(const QString& APath);
    /// Adds a booked folder and everything below it: each folder before its
    /// sub-folders, depth first, and before its own files; the sub-folders of a
    /// folder in name order (NameOrderBefore), whatever order the file system
    /// lists them in. Symbolic links inside are listed as files of size 0 and
    /// never followed or opened; FIFOs, sockets and devices are listed and never
    /// opened. A folder or name that cannot be read is recorded and the walk goes
    /// on; so is a file whose item cannot be made. Returns false when the cancel
    /// flag stopped it.
    bool AddFolderTree(const QString& ARoot, const std::atomic<bool>& ACancel);

    /// Empties the list, then appends every folder item in order, each marked valid.
    void FillList(std::vector<TFMInfo*>& AList);

    /// Lists a folder item made elsewhere, with the files it holds, as the scan
    /// would list it; nothing (and the item freed) when its key is listed already.
    /// For listings made without a disk (benchmarks); the folder's key is its full
    /// path with a trailing "/", each file's parent path that key.
    TFMInfo* AddListedFolder(std::unique_ptr<TFMInfo> AFolder);

    [[nodiscard]] int GetFolderLevel(const QString& AFolderKey) const;
    /// The highest level among the given folders (the filtered listing); 0 for none.
    [[nodiscard]] int GetMaxFolderLevel(const std::vector<TFMInfo*>& AFolders) const;
    /// The highest level among the folders of the global profile's filtered
    /// listing; 0 for none.
    [[nodiscard]] int GetMaxFolderLevel() const;
    /// True without a level limit; otherwise whether the level of the item's
    /// folder (a file's parent, a folder itself) is at most the limit.
    [[nodiscard]] bool IsValidLevel(const TFMInfo& AItem, std::optional<int> ALevelLimit) const;
    /// The same with the level limit of the global profile's filter.
    [[nodiscard]] bool IsValidLevel(const TFMInfo& AItem) const;

    /// How many threads read the metadata of a folder walk's files: 0 (the
    /// default) one per core, 1 none besides the builder, which then reads each
    /// file's metadata itself. The listing is the same whatever the number. Set it
    /// only while no scan runs.
    void SetMetadataReaders(int ACount) { FMetadataReaders = std::max(ACount, 0); }

    /// Test seam: called on the scanning thread after each folder item is added.
    void SetOnFolderAdded(std::function<void(const QString& AKey)> AHook)
    {
        FOnFolderAdded = std::move(AHook);
    }
    /// Test seam: called on the thread that makes file items, before each is
    /// made; what it raises counts as a failure to read that file.
    void SetOnFileAdding(std::function<void(const QString& APath)> AHook)
    {
        FOnFileAdding = std::move(AHook);
    }

private:
    class TFileBuilder;
    struct TWalk;
    TFMInfo* AppendFolder(const QString& AKey, const TFileStat& AStat, const TFolderTotals& ATotals);
    // With ABatch, its job AJob reads the file's metadata (on a reader thread).
    void AddFileItem(TFMInfo& AFolder, const QString& APath, const TFileStat& AStat,
                     TMetaBatch* ABatch = nullptr, size_t AJob = 0);
    // A booked path in the form the tree keeps: expanded, a folder's with a
    // trailing "/"; nothing (and recorded) for a path that names nothing.
    std::optional<QString> NormalPath(const QString& APath, bool AFolder);
    // The values of a booked path, a symbolic link followed; nothing when the path
    // is missing or cannot be read, the latter recorded.
    std::optional<TFileStat> BookedStat(const QString& APath, bool AFolder);
    // Records a path in the read-error collection with its reason, once per scan
    // (since Clear).
    void Record(const QString& APath, const QString& AReason);
    void Record(const QString& APath, const EQmError& AError) { Record(APath, AError.Message()); }
    void RecordErrno(const QString& APath, int AErr, bool AFolder);

    TIOReader& FErrors;
    // The paths recorded since the last Clear; the walk and the file builder
    // both record, so it has a lock of its own.
    QMutex FRecordedLock;
    QSet<QString> FRecorded;
    // Guards the folder list, its dictionary, the level cache and the content
    // counts against a print or export that reads them while the walk adds items.
    mutable QMutex FMonitor;
    TItemList FList;
    QHash<QString, TFMInfo*> FDict;
    TContentInfo FContentInfo;
    std::atomic<int> FFoldersRead{0};
    std::atomic<int> FFilesRead{0};
    std::function<void(const QString&)> FOnFolderAdded;
    std::function<void(const QString&)> FOnFileAdding;
    // Folder levels found so far; emptied whenever the set of folders changes.
    mutable QHash<QString, int> FLevels;
    int FMetadataReaders = 0;
};

class TUpdater;

/// How long the end of the program waits for a cancelled scan to stop.
inline constexpr int ScanStopWaitMsecs = 5000;

/// Takes the booked paths, performs "AddItems", "CancelAddItems" and "ClearList",
/// and owns the scan thread.
///
/// Threads: booking and the actions run on the user-interface thread. One scan
/// thread (TUpdater) per "AddItems" fills the source tree while the scheduler
/// dispatches nothing else; it copies the booked lists under the planner's
/// monitor, watches the shared cancel flag, and ends by marking "AddItems" and
/// posting 2043 through the hub. The planner joins it before it starts the next
/// one. When it is destroyed (the program ends) it raises the cancel flag and
/// waits ScanStopWaitMsecs at most; a scan still stuck then, in a read on a hung
/// network mount, ends the process at once: nothing the scan holds needs saving,
/// and what it uses cannot be freed under it.
class TPlanner : public IReadStateInfo {
public:
    struct TLinks {
        TActionStates& States;
        TActionHandler& Handler;
        TSourceInfoRoot& Tree;
        TMessenger& Hub;
        /// The process-wide booking lock.
        QMutex& BookingLock;
    };

    /// Registers with the scheduler.
    explicit TPlanner(TLinks ALinks);
    /// Unregisters, raises the cancel flag and joins a running scan, or ends the
    /// process when the scan has not ended within ScanStopWaitMsecs.
    ~TPlanner() override;
    TPlanner(const TPlanner&) = delete;
    TPlanner& operator=(const TPlanner&) = delete;

    /// Books paths for the next "AddItems" (the whole selection each time).
    void BookAddItems(const QStringList& ANames);
    void OnStateChanged() override;
    /// Whether the path's drive uses NTFS, asked once per root.
    [[nodiscard]] bool IsNtfsRoot(const QString& APath);

    [[nodiscard]] QStringList CurrentFoldersToAdd() const;
    [[nodiscard]] QStringList CurrentFilesToAdd() const;
    /// Joins the scan thread when one was started; returns at once otherwise.
    void WaitForScan();

private:
    friend class TUpdater;
    void AddItems();
    void CancelAddItems();
    void ClearList();
    void Scan();
    void EndScan();

    TLinks FLinks;
    std::unique_ptr<TUpdater> FUpdater;
    mutable QMutex FMonitor;
    QMutex FNewItemsLock;
    QStringList FCurrentFoldersToAdd;
    QStringList FCurrentFilesToAdd;
    QStringList FNewItems;
    std::map<QString, bool> FRootDict;
};

/// The process-wide booking lock, source tree and planner (see ProcessObjects).
[[nodiscard]] QMutex& SourcesLock();
[[nodiscard]] TSourceInfoRoot& SourceTree();
[[nodiscard]] TPlanner& Planner();
void InitSources();
void FinalizeSources();
