#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class QSocketNotifier;

/// Tells when names are made, removed or renamed in watched folders, through the
/// kernel's inotify. Paths are the bytes on the disk, so a folder whose name is not
/// valid UTF-8 is watched like any other (QFileSystemWatcher takes a QString and
/// would pass such a path lossily).
///
/// Two paths may name one folder (the home folder as a root and below "/"): each is
/// watched until it is unwatched itself, and each is told of the folder's changes.
///
/// Threads: the thread that created it; signals come from its event loop.
class TFolderWatcher : public QObject {
    Q_OBJECT

public:
    explicit TFolderWatcher(QObject* AParent = nullptr);
    ~TFolderWatcher() override;

    /// Starts watching the folder at the path (a symbolic link is not followed).
    /// False when it cannot be watched: no folder there, no access, the system's
    /// limit of watches reached, a path longer than the kernel takes.
    bool Watch(const QByteArray& APath);
    /// Stops watching the path; nothing when it is not watched.
    void Unwatch(const QByteArray& APath);
    [[nodiscard]] bool IsWatching(const QByteArray& APath) const { return FWatchOf.contains(APath); }

signals:
    /// A name in the folder was made, removed or renamed; once for each batch of
    /// changes read together. Also sent for every watched path when the kernel
    /// dropped changes.
    void FolderChanged(TFolderWatcher* ASender, const QByteArray& APath);

private:
    void ReadChanges();
    void Forget(int AWatch);

    int FFd = -1;
    QSocketNotifier* FNotifier = nullptr;
    QHash<QByteArray, int> FWatchOf;
    QHash<int, QList<QByteArray>> FPathsOf;
};
