#include "platform/shell/FolderWatcher.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// What changes the names of a folder. A link is never followed; a path that is no
// folder is refused.
constexpr uint32_t WatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW;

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
    if (FWatchOf.contains(APath))
        return true;
    // One folder gives one watch however it is named; inotify hands back the
    // watch it has.
    const int watch = inotify_add_watch(FFd, APath.constData(), WatchMask);
    if (watch < 0)
        return false;
    FWatchOf.insert(APath, watch);
    FPathsOf[watch].append(APath);
    return true;
}

void TFolderWatcher::Unwatch(const QByteArray& APath)
{
    const auto found = FWatchOf.constFind(APath);
    if (found == FWatchOf.cend())
        return;
    const int watch = found.value();
    FWatchOf.erase(found);
    QList<QByteArray>& paths = FPathsOf[watch];
    paths.removeAll(APath);
    if (paths.isEmpty()) {
        FPathsOf.remove(watch);
        inotify_rm_watch(FFd, watch);
    }
}

void TFolderWatcher::Forget(int AWatch)
{
    for (const QByteArray& path : FPathsOf.take(AWatch))
        FWatchOf.remove(path);
}

void TFolderWatcher::ReadChanges()
{
    QList<int> changed;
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
            if (event->mask & IN_Q_OVERFLOW)
                overflow = true;
            else if (event->mask & IN_IGNORED)
                // The folder is gone (or its file system): the kernel dropped the watch.
                Forget(event->wd);
            else if (!changed.contains(event->wd))
                changed.append(event->wd);
        }
    }
    // Paths first: a receiver may watch or unwatch.
    QList<QByteArray> paths;
    if (overflow) {
        paths = FWatchOf.keys();
        std::sort(paths.begin(), paths.end());
    } else {
        for (const int watch : changed)
            paths += FPathsOf.value(watch);
    }
    for (const QByteArray& path : paths)
        emit FolderChanged(this, path);
}
