#include "platform/shell/FolderWatcher.h"

#include <QSet>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace {

// What changes the names of a folder, and the folder moved away (its removal ends
// the watch). A link is never followed; a path that is no folder is refused.
constexpr uint32_t WatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

} // namespace

TFolderWatcher::TFolderWatcher(QObject* AParent)
    : QObject(AParent), FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    // Without inotify (the system's limit of instances reached) nothing is watched.
    if (FFd < 0)
        return;
    FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadChanges(); });
}

TFolderWatcher::~TFolderWatcher()
{
    if (FFd >= 0)
        ::close(FFd);
}

bool TFolderWatcher::Watch(const QByteArray& APath)
{
    if (FFd < 0 || APath.isEmpty() || APath.contains('\0'))
        return false;
    // Asked again even when the path is watched: the folder there may not be the one
    // watched. One folder gives one watch however it is named; inotify hands back
    // the watch it has.
    const int watch = inotify_add_watch(FFd, APath.constData(), WatchMask);
    if (watch < 0)
        return false;
    TPathWatch& entry = FWatchOf[APath];
    if (entry.Watch != watch) {
        if (entry.Watch >= 0)
            Detach(APath, entry.Watch);
        entry.Watch = watch;
        FPathsOf[watch].append(APath);
    }
    ++entry.Users;
    return true;
}

void TFolderWatcher::Unwatch(const QByteArray& APath)
{
    const auto found = FWatchOf.find(APath);
    if (found == FWatchOf.end() || --found->Users > 0)
        return;
    if (found->Watch >= 0)
        Detach(APath, found->Watch);
    FWatchOf.erase(found);
}

void TFolderWatcher::Detach(const QByteArray& APath, int AWatch)
{
    QList<QByteArray>& paths = FPathsOf[AWatch];
    paths.removeAll(APath);
    if (paths.isEmpty()) {
        FPathsOf.remove(AWatch);
        inotify_rm_watch(FFd, AWatch);
    }
}

void TFolderWatcher::ReadChanges()
{
    // Folders apart from files: the kernel marks the events of a folder's name with
    // IN_ISDIR (a link to a folder is no folder here). An event of the watched
    // folder itself (moved away) has no name and counts as a change of folders.
    QList<int> changed;
    // The watches whose files changed, in the order they were told, and their names.
    QList<int> filesChanged;
    struct TNames {
        QList<QByteArray> Ordered;
        QSet<QByteArray> Seen;
    };
    QHash<int, TNames> fileNamesOf;
    QList<QByteArray> dropped;
    bool overflow = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(FFd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                overflow = true;
            } else if (event->mask & IN_IGNORED) {
                // The folder is gone (or its file system): the kernel dropped the
                // watch. Its paths stay with their users, unwatched, and are told.
                for (const QByteArray& path : FPathsOf.take(event->wd)) {
                    FWatchOf[path].Watch = -1;
                    if (!dropped.contains(path))
                        dropped.append(path);
                }
            } else if ((event->mask & IN_ISDIR) || event->len == 0) {
                if (!changed.contains(event->wd))
                    changed.append(event->wd);
            } else {
                // The name ends at its first NUL (the kernel pads it with NULs).
                const QByteArray name(event->name, qsizetype(qstrnlen(event->name, event->len)));
                if (!fileNamesOf.contains(event->wd))
                    filesChanged.append(event->wd);
                TNames& names = fileNamesOf[event->wd];
                if (!names.Seen.contains(name)) {
                    names.Seen.insert(name);
                    names.Ordered.append(name);
                }
            }
        }
    }
    // Paths first: a receiver may watch or unwatch.
    QList<QByteArray> paths;
    QList<std::pair<QByteArray, QList<QByteArray>>> files;
    if (overflow) {
        paths = FWatchOf.keys();
        std::sort(paths.begin(), paths.end());
    } else {
        for (const int watch : filesChanged) {
            for (const QByteArray& path : FPathsOf.value(watch))
                files.append({path, fileNamesOf.value(watch).Ordered});
        }
        for (const int watch : changed)
            paths += FPathsOf.value(watch);
        for (const QByteArray& path : dropped) {
            if (!paths.contains(path))
                paths.append(path);
        }
    }
    for (const auto& [path, names] : files)
        emit FilesChanged(this, path, names);
    for (const QByteArray& path : paths)
        emit FolderChanged(this, path);
}
