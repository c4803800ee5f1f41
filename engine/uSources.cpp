#include "engine/uSources.h"

#include "engine/uProfile.h"
#include "engine/uSourcesFileBuilder.h"
#include "engine/uSourcesMetaReaders.h"

#include "platform/shell/FileSystemType.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "rtl/IOUtils.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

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

// --- Source tree ---

TSourceInfoRoot::TSourceInfoRoot(TIOReader& AErrors) : FErrors(AErrors) {}

TSourceInfoRoot::~TSourceInfoRoot() = default;

TContentInfo TSourceInfoRoot::ContentInfo() const
{
    QMutexLocker lock(&FMonitor);
    return FContentInfo;
}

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

void TSourceInfoRoot::Record(const QString& APath, const QString& AReason)
{
    {
        QMutexLocker lock(&FRecordedLock);
        if (FRecorded.contains(APath))
            return;
        FRecorded.insert(APath);
    }
    FErrors.Add(APath, AReason);
}

void TSourceInfoRoot::RecordErrno(const QString& APath, int AErr, bool AFolder)
{
    Record(APath, ErrnoMessage(AErr, AFolder));
}

std::optional<QString> TSourceInfoRoot::NormalPath(const QString& APath, bool AFolder)
{
    // The expanded path is absolute, so nothing is left to strip: no Linux path
    // carries an extended-length prefix.
    const QString expanded = ExpandFileName(APath);
    if (expanded.isEmpty()) {
        Record(APath, ErrorKindMessage(ekInvalidArgument));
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
        FContentInfo.AddFolder();
    }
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
        FContentInfo.AddFolder();
        for (const auto& [path, file] : folder->ChildDict())
            FContentInfo.AddFile(file->FifoInfo().Size());
    }
    FFoldersRead.fetch_add(1, std::memory_order_relaxed);
    FFilesRead.fetch_add(int(folder->ChildDict().size()), std::memory_order_relaxed);
    return folder;
}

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
    {
        QMutexLocker lock(&FMonitor);
        FContentInfo.AddFile(size);
    }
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
        Record(key, e);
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
        Files.Add(*folder, fresh, std::move(visit.Entries));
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
    options.EntryPaths = true;
    options.Cancel = &ACancel;
    TFolderWalker walker(
        [&walk](const TFolderWalker::TVisit& visit) { return walk.OnFolder(visit); },
        [&walk](const QString& path, int e, const TFileStat* stat) { walk.OnError(path, e, stat); }, options);
    bool finished = true;
    try {
        finished = walker.Walk(rootKey);
    } catch (const EQmError& e) {
        Record(rootKey, e);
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
    if (!TryStartThread(*FUpdater, QThread::HighPriority))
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
