#include "controls/ShellFolderModel.h"

#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "rtl/IOUtils.h"

#include <QDir>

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
    std::vector<std::unique_ptr<TNode>> Children;
};

namespace {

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

QString LastName(const QString& APath)
{
    if (APath == QLatin1String("/"))
        return APath;
    return APath.mid(APath.lastIndexOf(u'/') + 1);
}

} // namespace

TShellFolderModel::TShellFolderModel(QObject* AParent) : TShellFolderModel(DefaultRoots(), AParent) {}

TShellFolderModel::TShellFolderModel(const QStringList& ARoots, QObject* AParent)
    : QAbstractItemModel(AParent), FFolderIcon(GetFolderIcon(sisSmall))
{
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
    // listing finds none.
    return !node->Listed || !node->Children.empty();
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

    std::vector<TFolderEntry> entries;
    try {
        const TFileHandle folder = OpenFolder(node->Path);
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
        const QString path = ChildPath(node->Path, entry.Name);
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
        child->Parent = node;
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

    if (children.empty()) {
        // Lets the view drop the expander.
        emit dataChanged(AParent, AParent);
        return;
    }
    beginInsertRows(AParent, 0, int(children.size()) - 1);
    node->Children = std::move(children);
    endInsertRows();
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

QModelIndex TShellFolderModel::FindIndex(const QString& AFolderPath) const
{
    const QString path = WithoutTrailingSlash(AFolderPath);
    const auto isWithin = [&path](const QString& folder) {
        return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
    };
    // The deepest root that holds the path, then down name by name.
    const TNode* best = nullptr;
    for (const auto& root : FRoots) {
        if (isWithin(root->Path) && (!best || root->Path.size() > best->Path.size()))
            best = root.get();
    }
    const TNode* node = best;
    while (node && node->Path != path) {
        const TNode* next = nullptr;
        for (const auto& child : node->Children) {
            if (isWithin(child->Path)) {
                next = child.get();
                break;
            }
        }
        node = next;
    }
    return IndexOf(node);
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
