#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The folder tree with a check box at each folder, read lazily from the disk
// through the lossless listing routines of rtl/FileSystem.h (QFileSystemModel lists
// through QFileInfo and loses names that are not valid UTF-8).
//
// A folder the view has opened follows the disk: a watcher tells of folders (and
// links to folders) made, renamed or removed in it, and after a short pause its
// children are read again and merged, so the rows of folders still there keep
// their place in the view, their ticks and what is open below them. Files made or
// removed leave it alone. An open folder replaced by another of the same name is
// watched and read afresh. A folder shown twice (inside the home folder: under
// both roots) follows the disk in each open row. A folder the view closed is read
// again when it opens (which also covers a folder that cannot be watched).
//
// The ticks come from the selection list: one entry per ticked folder, its path
// followed by "/" and "*", in the order they were ticked. Each folder has its own
// tick; ticking a folder does not tick the folders inside it.

/// The selection entry of a folder: its path, "/" and "*" ("/data" -> "/data/*").
[[nodiscard]] QString SelectionEntryOf(const QString& AFolderPath);

/// The path an entry books: the entry without its trailing "*" ("/data/*" ->
/// "/data/"). Only the last character is taken away: "*" is an ordinary character
/// of a folder name on Linux ("/a*b/*" -> "/a*b/").
[[nodiscard]] QString SelectionEntryPath(const QString& AEntry);

/// Decides when the selection is booked: whenever its ordered entries differ from
/// those booked last, so a new selection of as many folders is booked as well.
class TSelectionBooking {
public:
    /// The paths to book for the entries (SelectionEntryPath of each, in order), or
    /// nothing when the entries equal those booked last. The first call always
    /// books. Remembers the entries it books.
    [[nodiscard]] std::optional<QStringList> PathsToBook(const QStringList& AEntries);

private:
    std::optional<QStringList> FLastBooked;
};

class QTimer;
class TFolderWatcher;

class TShellFolderModel : public QAbstractItemModel {
    Q_OBJECT

public:
    /// Extra data of an index: the folder's path (QString, program form).
    static constexpr int PathRole = Qt::UserRole + 1;

    /// The tree of the home folder and "/".
    explicit TShellFolderModel(QObject* AParent = nullptr);
    /// A tree of the given root folders (tests, the gallery).
    TShellFolderModel(const QStringList& ARoots, QObject* AParent = nullptr);
    ~TShellFolderModel() override;

    /// The home folder (from $HOME, byte-exact) and "/".
    [[nodiscard]] static QStringList DefaultRoots();

    // --- QAbstractItemModel
    [[nodiscard]] QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& AChild) const override;
    [[nodiscard]] int rowCount(const QModelIndex& AParent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& AParent = {}) const override;
    [[nodiscard]] bool hasChildren(const QModelIndex& AParent = {}) const override;
    [[nodiscard]] bool canFetchMore(const QModelIndex& AParent) const override;
    void fetchMore(const QModelIndex& AParent) override;
    [[nodiscard]] QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    /// Qt::CheckStateRole ticks or unticks the folder (one SelectionListChanged).
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;

    /// The folder's path (no trailing "/", except for "/" itself).
    [[nodiscard]] QString FolderPath(const QModelIndex& AIndex) const;
    /// The index of a folder that is in the tree already (its parents listed);
    /// invalid otherwise. Nothing is read from the disk.
    [[nodiscard]] QModelIndex FindIndex(const QString& AFolderPath) const;
    /// Whether the folder at the index is a symbolic link (shown, never expanded).
    [[nodiscard]] bool IsLink(const QModelIndex& AIndex) const;
    /// The view closed the folder: it is no longer watched, and is read afresh when
    /// it opens again (connect QTreeView::collapsed here).
    void FolderCollapsed(const QModelIndex& AIndex);
    /// The view opened the folder: one it closed before is read afresh and watched
    /// again (connect QTreeView::expanded here). A folder opened the first time is
    /// read through fetchMore. Not done in fetchMore itself: the view asks for it
    /// while it lays out its rows, and would lose its place when rows go away.
    void FolderExpanded(const QModelIndex& AIndex);

    // --- selection list
    [[nodiscard]] const QStringList& SelectionList() const { return FSelection; }
    /// Replaces the entries (a loaded selection list file). Entries that name no
    /// folder in the tree are kept; a repeated entry is kept once.
    void SetSelectionList(const QStringList& AEntries);
    /// Appends the entries (the command line's folders as "path/*") in one update.
    void LoadFromParams(const QStringList& AEntries);
    /// Unticks every folder.
    void ClearSelection();
    [[nodiscard]] bool IsChecked(const QString& AFolderPath) const;

signals:
    /// Sent once for every change of the selection list.
    void SelectionListChanged(TShellFolderModel* ASender);

private:
    struct TNode;

    [[nodiscard]] TNode* NodeOf(const QModelIndex& AIndex) const;
    [[nodiscard]] QModelIndex IndexOf(const TNode* ANode) const;
    [[nodiscard]] std::vector<std::unique_ptr<TNode>> ReadChildren(TNode& AParent) const;
    void MergeChildren(TNode& ANode, std::vector<std::unique_ptr<TNode>> AFresh);
    [[nodiscard]] static TNode* FindBelow(TNode* AFrom, const QString& APath);
    [[nodiscard]] QList<TNode*> NodesOf(const QString& APath) const;
    void WatchFolder(TNode& ANode);
    void UnwatchFolder(TNode& ANode);
    void UnwatchFolders(TNode& ANode);
    [[nodiscard]] bool FollowsDisk(const TNode& ANode) const;
    void RefreshFolder(TNode& ANode);
    void FolderChanged(const QByteArray& APath);
    void FilesChanged(const QByteArray& APath, const QList<QByteArray>& ANames);
    void RefreshChangedFolders();
    void ApplySelection(QStringList AEntries);
    void NotifyCheckChanges(const TNode& ANode, const QSet<QString>& AOld);

    std::vector<std::unique_ptr<TNode>> FRoots;
    QStringList FSelection;
    QSet<QString> FSelectionSet;
    QIcon FFolderIcon;
    TFolderWatcher* FWatcher = nullptr;
    /// Folders told of changes, read again when the timer fires.
    QSet<QString> FChangedFolders;
    QTimer* FRefreshTimer = nullptr;
};
