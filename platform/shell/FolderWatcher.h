#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QSocketNotifier;

/// Tells when names are made, removed or renamed in watched folders, through the
/// kernel's inotify: folders apart from the other names (files, links, ...), so a
/// user that shows folders only need not look again at a folder of many files on
/// every file written into it. Paths are the bytes on the disk, so a folder whose
/// name is not valid UTF-8 is watched like any other (QFileSystemWatcher takes a
/// QString and would pass such a path lossily).
///
/// Two paths may name one folder (the home folder as a root and below "/"): each is
/// watched until it is unwatched itself, and each is told of the folder's changes.
/// One path may be watched by several users (the same folder shown twice): it is
/// watched until each has unwatched it.
///
/// A watch follows the folder, not its name: when the folder is removed or moved
/// away, its paths are told once more, so that their users can look at what is at
/// the path now and watch it again.
///
/// Threads: the thread that created it; signals come from its event loop.
class TFolderWatcher : public QObject {
    Q_OBJECT

public:
    explicit TFolderWatcher(QObject* AParent = nullptr);
    ~TFolderWatcher() override;

    /// Starts watching the folder at the path (a symbolic link is not followed), for
    /// one more user. A path watched already then follows the folder there now. False
    /// when it cannot be watched: no folder there, no access, the system's limit of
    /// watches reached, a path longer than the kernel takes.
    bool Watch(const QByteArray& APath);
    /// Stops watching the path for one user; the last one ends the watch. Nothing
    /// when it is not watched.
    void Unwatch(const QByteArray& APath);
    /// Whether the path is watched and its folder has not been removed since.
    [[nodiscard]] bool IsWatching(const QByteArray& APath) const { return FWatchOf.value(APath).Watch >= 0; }

signals:
    /// A folder in the folder was made, removed or renamed (moved in or out
    /// included); once for each batch of changes read together. Also sent when the
    /// watched folder was removed or moved away, and for every watched path when the
    /// kernel dropped changes.
    void FolderChanged(TFolderWatcher* ASender, const QByteArray& APath);
    /// Names that are no folders (files, symbolic links, ...) were made, removed or
    /// renamed in the folder: each such name once, for each batch of changes read
    /// together. Not sent when the kernel dropped changes (FolderChanged then tells
    /// every watched path).
    void FilesChanged(TFolderWatcher* ASender, const QByteArray& APath, const QList<QByteArray>& ANames);

private:
    void ReadChanges();
    void Detach(const QByteArray& APath, int AWatch);

    struct TPathWatch {
        /// -1 once the kernel dropped the watch (the folder is gone).
        int Watch = -1;
        int Users = 0;
    };

    int FFd = -1;
    QSocketNotifier* FNotifier = nullptr;
    QHash<QByteArray, TPathWatch> FWatchOf;
    QHash<int, QList<QByteArray>> FPathsOf;
};
