#include "controls/ShellFolderModel.h"

#include "platform/shell/FolderWatcher.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "rtl/IOUtils.h"

#include <QDir>
#include <QHash>
#include <QTimer>

#include <algorithm>

// ----- selection entries

QString SelectionEntryOf(const QString& AFolderPath)
{
    QString entry = AFolderPath;
    if (!entry.endsWith(u'/'))
        entry += u'/';
    return entry + u'*';
}

QString SelectionEntryPath(const QString& AEntry)
{
    return AEntry.endsWith(u'*') ? AEntry.chopped(1) : AEntry;
}

std::optional<QStringList> TSelectionBooking::PathsToBook(const QStringList& AEntries)
{
    if (FLastBooked && *FLastBooked == AEntries)
        return std::nullopt;
    FLastBooked = AEntries;
    QStringList paths;
    paths.reserve(AEntries.size());
    for (const QString& entry : AEntries)
        paths << SelectionEntryPath(entry);
    return paths;
}

// ----- the model

struct TShellFolderModel::TNode {
    TNode* Parent = nullptr;
    int Row = 0;
    /// No trailing "/", except for "/" itself.
    QString Path;
    QString Display;
    bool IsLink = false;
    /// Children have been read (or could not be).
    bool Listed = false;
    /// Closed in the view since: read again when it opens.
    bool ReadAgain = false;
    /// The watcher tells of its changes.
    bool Watched = false;
    /// The folder watched (device and inode): another one may take its name.
    uint64_t Device = 0;
    uint64_t Inode = 0;
    std::vector<std::unique_ptr<TNode>> Children;
};

namespace {

/// How long the tree waits after a change before it reads the folder, so that a
/// burst of changes (a folder tree unpacked) is read once.
constexpr int RefreshDelayMs = 200;

QString ChildPath(const QString& AParent, const QString& AName)
{
    return AParent.endsWith(u'/') ? AParent + AName : AParent + u'/' + AName;
}

QString WithoutTrailingSlash(QString APath)
{
    while (APath.size() > 1 && APath.endsWith(u'/'))
        APath.chop(1);
    return APath;
}

/// Whether the path is the folder's or inside it.
bool IsWithin(const QString& APath, const QString& AFolder)
{
    return APath == AFolder || APath.startsWith(AFolder.endsWith(u'/') ? AFolder : AFolder + u'/');
}

QString LastName(const QString& APath)
{
    if (APath == QLatin1String("/"))
        return APath;
    return APath.mid(APath.lastIndexOf(u'/') + 1);
}

} // namespace

TShellFolderModel::TShellFolderModel(QObject* AParent) : TShellFolderModel(DefaultRoots(), AParent) {}

TShellFolderModel::TShellFolderModel(const QStringList& ARoots, QObject* AParent)
    : QAbstractItemModel(AParent), FFolderIcon(GetFolderIcon(sisSmall)), FWatcher(new TFolderWatcher(this)),
      FRefreshTimer(new QTimer(this))
{
    FRefreshTimer->setSingleShot(true);
    FRefreshTimer->setInterval(RefreshDelayMs);
    connect(FRefreshTimer, &QTimer::timeout, this, [this] { RefreshChangedFolders(); });
    connect(FWatcher, &TFolderWatcher::FolderChanged, this,
            [this](TFolderWatcher*, const QByteArray& path) { FolderChanged(path); });
    connect(FWatcher, &TFolderWatcher::FilesChanged, this,
            [this](TFolderWatcher*, const QByteArray& path, const QList<QByteArray>& names) {
                FilesChanged(path, names);
            });
    for (const QString& root : ARoots) {
        auto node = std::make_unique<TNode>();
        node->Row = int(FRoots.size());
        node->Path = WithoutTrailingSlash(root);
        node->Display = DisplayFileName(LastName(node->Path));
        FRoots.push_back(std::move(node));
    }
}

TShellFolderModel::~TShellFolderModel() = default;

QStringList TShellFolderModel::DefaultRoots()
{
    // $HOME as bytes: QDir::homePath() decodes it lossily.
    const QByteArray home = qgetenv("HOME");
    QString homePath = home.isEmpty() ? QDir::homePath() : DecodeFileName(home);
    homePath = WithoutTrailingSlash(homePath);
    QStringList roots;
    if (!homePath.isEmpty() && homePath != QLatin1String("/"))
        roots << homePath;
    roots << QStringLiteral("/");
    return roots;
}

TShellFolderModel::TNode* TShellFolderModel::NodeOf(const QModelIndex& AIndex) const
{
    return AIndex.isValid() ? static_cast<TNode*>(AIndex.internalPointer()) : nullptr;
}

QModelIndex TShellFolderModel::IndexOf(const TNode* ANode) const
{
    return ANode ? createIndex(ANode->Row, 0, const_cast<TNode*>(ANode)) : QModelIndex();
}

QModelIndex TShellFolderModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
    if (AColumn != 0 || ARow < 0)
        return {};
    const TNode* parent = NodeOf(AParent);
    const auto& list = parent ? parent->Children : FRoots;
    if (size_t(ARow) >= list.size())
        return {};
    return IndexOf(list[size_t(ARow)].get());
}

QModelIndex TShellFolderModel::parent(const QModelIndex& AChild) const
{
    const TNode* node = NodeOf(AChild);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TShellFolderModel::rowCount(const QModelIndex& AParent) const
{
    if (AParent.isValid() && AParent.column() != 0)
        return 0;
    const TNode* parent = NodeOf(AParent);
    return int(parent ? parent->Children.size() : FRoots.size());
}

int TShellFolderModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TShellFolderModel::hasChildren(const QModelIndex& AParent) const
{
    const TNode* node = NodeOf(AParent);
    if (!node)
        return !FRoots.empty();
    if (node->IsLink)
        return false;
    // Until it is listed a folder may hold folders; the expander goes away when
    // listing finds none. A closed folder keeps it: it is read again when opened.
    return !node->Listed || node->ReadAgain || !node->Children.empty();
}

bool TShellFolderModel::canFetchMore(const QModelIndex& AParent) const
{
    const TNode* node = NodeOf(AParent);
    return node && !node->IsLink && !node->Listed;
}

void TShellFolderModel::fetchMore(const QModelIndex& AParent)
{
    TNode* node = NodeOf(AParent);
    if (!node || node->IsLink || node->Listed)
        return;
    node->Listed = true;
    // Watched before it is read: a folder made while it is read is told.
    WatchFolder(*node);
    std::vector<std::unique_ptr<TNode>> children = ReadChildren(*node);
    if (children.empty()) {
        // Lets the view drop the expander.
        emit dataChanged(AParent, AParent);
        return;
    }
    beginInsertRows(AParent, 0, int(children.size()) - 1);
    node->Children = std::move(children);
    endInsertRows();
}

std::vector<std::unique_ptr<TShellFolderModel::TNode>> TShellFolderModel::ReadChildren(TNode& AParent) const
{
    std::vector<TFolderEntry> entries;
    try {
        const TFileHandle folder = OpenFolder(AParent.Path);
        TListOptions options;
        options.ReadStats = false;
        // A failed read keeps the names read so far.
        (void)ListFolder(folder, entries, options);
    } catch (const EQmError&) {
        // An unreadable folder shows no children.
        entries.clear();
    }

    std::vector<std::unique_ptr<TNode>> children;
    for (const TFolderEntry& entry : entries) {
        // Dot-folders are hidden, as desktop folder views hide them.
        if (entry.Name.startsWith(u'.'))
            continue;
        const QString path = ChildPath(AParent.Path, entry.Name);
        TNodeKind kind = entry.Stat.Kind;
        if (kind == nkUnknown) {
            TFileStat st;
            if (TryStatPath(path, st) == 0)
                kind = st.Kind;
        }
        bool isLink = false;
        if (kind == nkSymLink) {
            // A link to a folder is shown but never expanded, so the tree cannot loop.
            TFileStat target;
            if (TryStatPath(path, target, lpFollow) != 0 || !target.IsFolder())
                continue;
            isLink = true;
        } else if (kind != nkFolder) {
            continue;
        }
        auto child = std::make_unique<TNode>();
        child->Parent = &AParent;
        child->Path = path;
        child->Display = DisplayFileName(entry.Name);
        child->IsLink = isLink;
        children.push_back(std::move(child));
    }
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        const int order = QString::compare(a->Display, b->Display, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a->Path < b->Path;
    });
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->Row = int(i);
    return children;
}

void TShellFolderModel::MergeChildren(TNode& ANode, std::vector<std::unique_ptr<TNode>> AFresh)
{
    // Both lists are in the same order, so the children that stay are in the fresh
    // list in the order they have: remove the ones gone, then insert the new ones
    // between them, each run of rows at once.
    auto& children = ANode.Children;
    const QModelIndex parent = IndexOf(&ANode);
    QHash<QString, bool> freshIsLink;
    for (const auto& child : AFresh)
        freshIsLink.insert(child->Path, child->IsLink);
    const auto stays = [&freshIsLink](const TNode& child) {
        const auto found = freshIsLink.constFind(child.Path);
        return found != freshIsLink.cend() && found.value() == child.IsLink;
    };
    const auto renumber = [&children](size_t from) {
        for (size_t i = from; i < children.size(); ++i)
            children[i]->Row = int(i);
    };

    for (size_t end = children.size(); end > 0;) {
        if (stays(*children[end - 1])) {
            --end;
            continue;
        }
        size_t first = end - 1;
        while (first > 0 && !stays(*children[first - 1]))
            --first;
        beginRemoveRows(parent, int(first), int(end) - 1);
        for (size_t i = first; i < end; ++i)
            UnwatchFolders(*children[i]);
        children.erase(children.begin() + qsizetype(first), children.begin() + qsizetype(end));
        renumber(first);
        endRemoveRows();
        end = first;
    }

    size_t row = 0;
    for (size_t next = 0; next < AFresh.size();) {
        const auto isKept = [&](size_t fresh) {
            return row < children.size() && children[row]->Path == AFresh[fresh]->Path;
        };
        if (isKept(next)) {
            ++row;
            ++next;
            continue;
        }
        size_t last = next;
        while (last + 1 < AFresh.size() && !isKept(last + 1))
            ++last;
        const size_t count = last - next + 1;
        beginInsertRows(parent, int(row), int(row + count) - 1);
        children.insert(children.begin() + qsizetype(row),
                        std::make_move_iterator(AFresh.begin() + qsizetype(next)),
                        std::make_move_iterator(AFresh.begin() + qsizetype(last) + 1));
        renumber(row);
        endInsertRows();
        row += count;
        next = last + 1;
    }

    if (children.empty())
        // Lets the view drop the expander.
        emit dataChanged(parent, parent);

    // An open folder that stays by name may be another folder now (its watch went
    // with the old one, or was dropped with it): it is watched and read afresh.
    for (const auto& child : children) {
        if (child->Listed && !child->ReadAgain && !FollowsDisk(*child))
            RefreshFolder(*child);
    }
}

void TShellFolderModel::WatchFolder(TNode& ANode)
{
    // A folder that cannot be watched is read again when it is opened again.
    if (ANode.Watched)
        return;
    ANode.Watched = FWatcher->Watch(EncodeFileName(ANode.Path));
    TFileStat st;
    const bool found = ANode.Watched && TryStatPath(ANode.Path, st) == 0;
    ANode.Device = found ? st.Device : 0;
    ANode.Inode = found ? st.Inode : 0;
}

void TShellFolderModel::UnwatchFolder(TNode& ANode)
{
    if (ANode.Watched) {
        FWatcher->Unwatch(EncodeFileName(ANode.Path));
        ANode.Watched = false;
    }
}

void TShellFolderModel::UnwatchFolders(TNode& ANode)
{
    UnwatchFolder(ANode);
    for (const auto& child : ANode.Children)
        UnwatchFolders(*child);
}

bool TShellFolderModel::FollowsDisk(const TNode& ANode) const
{
    if (!ANode.Watched || !FWatcher->IsWatching(EncodeFileName(ANode.Path)))
        return false;
    TFileStat st;
    return TryStatPath(ANode.Path, st) == 0 && st.Device == ANode.Device && st.Inode == ANode.Inode;
}

void TShellFolderModel::RefreshFolder(TNode& ANode)
{
    if (!FollowsDisk(ANode)) {
        UnwatchFolder(ANode);
        WatchFolder(ANode);
    }
    MergeChildren(ANode, ReadChildren(ANode));
}

void TShellFolderModel::FolderChanged(const QByteArray& APath)
{
    FChangedFolders.insert(DecodeFileName(APath));
    // Not restarted by later changes: a folder that keeps changing is still read.
    if (!FRefreshTimer->isActive())
        FRefreshTimer->start();
}

void TShellFolderModel::FilesChanged(const QByteArray& APath, const QList<QByteArray>& ANames)
{
    // Files written into a folder do not change the tree, and reading a folder of
    // many files again on each change would stall the window. Only a symbolic link
    // to a folder shows among the folders: a name that is one now, or is shown as
    // one, has the folder read again.
    const QList<TNode*> nodes = NodesOf(DecodeFileName(APath));
    for (const QByteArray& name : ANames) {
        const QString decoded = DecodeFileName(name);
        for (const TNode* node : nodes) {
            if (!node->Listed || node->ReadAgain)
                continue;
            const QString path = ChildPath(node->Path, decoded);
            const bool shown =
                std::any_of(node->Children.cbegin(), node->Children.cend(),
                            [&path](const auto& child) { return child->IsLink && child->Path == path; });
            TFileStat link, target;
            if (shown || (TryStatPath(path, link) == 0 && link.Kind == nkSymLink &&
                          TryStatPath(path, target, lpFollow) == 0 && target.IsFolder())) {
                FolderChanged(APath);
                return;
            }
        }
    }
}

void TShellFolderModel::RefreshChangedFolders()
{
    QStringList paths(FChangedFolders.cbegin(), FChangedFolders.cend());
    FChangedFolders.clear();
    // Parents first, so a folder gone with its parent is not read.
    std::sort(paths.begin(), paths.end());
    for (const QString& path : paths) {
        // Every row of the folder (the home folder shows under two roots).
        for (TNode* node : NodesOf(path)) {
            // A folder closed since is read when it opens again.
            if (node->Listed && !node->ReadAgain)
                RefreshFolder(*node);
        }
    }
}

QVariant TShellFolderModel::data(const QModelIndex& AIndex, int ARole) const
{
    const TNode* node = NodeOf(AIndex);
    if (!node)
        return {};
    switch (ARole) {
    case Qt::DisplayRole:
        return node->Display;
    case Qt::DecorationRole:
        return FFolderIcon;
    case Qt::CheckStateRole:
        return FSelectionSet.contains(SelectionEntryOf(node->Path)) ? Qt::Checked : Qt::Unchecked;
    case PathRole:
        return node->Path;
    default:
        return {};
    }
}

Qt::ItemFlags TShellFolderModel::flags(const QModelIndex& AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

bool TShellFolderModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    const TNode* node = NodeOf(AIndex);
    if (!node || ARole != Qt::CheckStateRole)
        return false;
    const bool tick = AValue.toInt() != Qt::Unchecked;
    const QString entry = SelectionEntryOf(node->Path);
    if (tick == FSelectionSet.contains(entry))
        return true;
    QStringList entries = FSelection;
    if (tick)
        entries << entry;
    else
        entries.removeAll(entry);
    ApplySelection(std::move(entries));
    return true;
}

QString TShellFolderModel::FolderPath(const QModelIndex& AIndex) const
{
    const TNode* node = NodeOf(AIndex);
    return node ? node->Path : QString();
}

bool TShellFolderModel::IsLink(const QModelIndex& AIndex) const
{
    const TNode* node = NodeOf(AIndex);
    return node && node->IsLink;
}

void TShellFolderModel::FolderCollapsed(const QModelIndex& AIndex)
{
    TNode* node = NodeOf(AIndex);
    if (!node || !node->Listed)
        return;
    node->ReadAgain = true;
    UnwatchFolder(*node);
}

void TShellFolderModel::FolderExpanded(const QModelIndex& AIndex)
{
    TNode* node = NodeOf(AIndex);
    if (!node || !node->ReadAgain)
        return;
    node->ReadAgain = false;
    // Watched before it is read, as in fetchMore.
    WatchFolder(*node);
    MergeChildren(*node, ReadChildren(*node));
}

QModelIndex TShellFolderModel::FindIndex(const QString& AFolderPath) const
{
    const QString path = WithoutTrailingSlash(AFolderPath);
    // The deepest root that holds the path.
    TNode* best = nullptr;
    for (const auto& root : FRoots) {
        if (IsWithin(path, root->Path) && (!best || root->Path.size() > best->Path.size()))
            best = root.get();
    }
    return IndexOf(FindBelow(best, path));
}

TShellFolderModel::TNode* TShellFolderModel::FindBelow(TNode* AFrom, const QString& APath)
{
    // Down name by name from a folder that holds the path.
    TNode* node = AFrom;
    while (node && node->Path != APath) {
        TNode* next = nullptr;
        for (const auto& child : node->Children) {
            if (IsWithin(APath, child->Path)) {
                next = child.get();
                break;
            }
        }
        node = next;
    }
    return node;
}

QList<TShellFolderModel::TNode*> TShellFolderModel::NodesOf(const QString& APath) const
{
    QList<TNode*> nodes;
    for (const auto& root : FRoots) {
        if (TNode* node = IsWithin(APath, root->Path) ? FindBelow(root.get(), APath) : nullptr)
            nodes << node;
    }
    return nodes;
}

bool TShellFolderModel::IsChecked(const QString& AFolderPath) const
{
    return FSelectionSet.contains(SelectionEntryOf(AFolderPath));
}

void TShellFolderModel::SetSelectionList(const QStringList& AEntries)
{
    ApplySelection(AEntries);
}

void TShellFolderModel::LoadFromParams(const QStringList& AEntries)
{
    ApplySelection(FSelection + AEntries);
}

void TShellFolderModel::ClearSelection()
{
    ApplySelection({});
}

void TShellFolderModel::ApplySelection(QStringList AEntries)
{
    // Each folder has one tick: a repeated entry is kept once, where it came first.
    QSet<QString> set;
    QStringList entries;
    for (QString& entry : AEntries) {
        if (!set.contains(entry)) {
            set.insert(entry);
            entries << std::move(entry);
        }
    }
    if (entries == FSelection)
        return;
    const QSet<QString> old = std::exchange(FSelectionSet, std::move(set));
    FSelection = std::move(entries);
    for (const auto& root : FRoots)
        NotifyCheckChanges(*root, old);
    emit SelectionListChanged(this);
}

void TShellFolderModel::NotifyCheckChanges(const TNode& ANode, const QSet<QString>& AOld)
{
    const QString entry = SelectionEntryOf(ANode.Path);
    if (AOld.contains(entry) != FSelectionSet.contains(entry)) {
        const QModelIndex index = IndexOf(&ANode);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    for (const auto& child : ANode.Children)
        NotifyCheckChanges(*child, AOld);
}
