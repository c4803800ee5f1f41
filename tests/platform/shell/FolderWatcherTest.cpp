#include "platform/shell/FolderWatcher.h"

#include "support/TempTree.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

using qmtest::TTempTree;

/// The paths the spy has been told of, in order.
QList<QByteArray> Told(const QSignalSpy& spy)
{
    QList<QByteArray> paths;
    for (const QList<QVariant>& args : spy)
        paths << args[1].toByteArray();
    return paths;
}

/// Waits until the spy has been told of the path (changes arrive through the event
/// loop; a wait for a result, not a measure of speed).
[[nodiscard]] bool WaitUntilTold(const QSignalSpy& spy, const QByteArray& path)
{
    return QTest::qWaitFor([&] { return Told(spy).contains(path); }, 10000);
}

/// Makes a folder in the unwatched one, then one in the watched sentinel: only the
/// sentinel is told (the kernel reports changes in the order they happen), so the
/// first change was not.
void ExpectOnlySentinelTold(const TTempTree& t, QSignalSpy& spy, const char* unwatchedChange,
                            const char* sentinelChange, const QByteArray& sentinel)
{
    spy.clear();
    t.MakeFolder(unwatchedChange);
    t.MakeFolder(sentinelChange);
    ASSERT_TRUE(WaitUntilTold(spy, sentinel));
    EXPECT_EQ(Told(spy), QList<QByteArray>({sentinel}));
}

TEST(FolderWatcherTest, TellsOfNamesMadeRemovedAndRenamedInTheFolder)
{
    const struct {
        const char* name;
        const char* watched;
        std::function<void(const TTempTree&)> change;
    } cases[] = {
        {"folder made", "w", [](const TTempTree& t) { t.MakeFolder("w/new"); }},
        {"folder removed", "w",
         [](const TTempTree& t) { ASSERT_EQ(::rmdir(t.Path("w/old").constData()), 0); }},
        {"folder renamed", "w",
         [](const TTempTree& t) {
             ASSERT_EQ(::rename(t.Path("w/old").constData(), t.Path("w/renamed").constData()), 0);
         }},
        {"folder moved in", "w",
         [](const TTempTree& t) {
             ASSERT_EQ(::rename(t.Path("outside").constData(), t.Path("w/inside").constData()), 0);
         }},
        {"folder moved out", "w",
         [](const TTempTree& t) {
             ASSERT_EQ(::rename(t.Path("w/old").constData(), t.Path("outside/old").constData()), 0);
         }},
        {"folder made, name not UTF-8", "x\xFFy", [](const TTempTree& t) { t.MakeFolder("x\xFFy/n\xFE"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempTree t;
        for (const char* folder : {"w", "w/old", "outside", "x\xFFy"})
            t.MakeFolder(folder);
        TFolderWatcher watcher;
        QSignalSpy spy(&watcher, &TFolderWatcher::FolderChanged);
        const QByteArray watched = t.Path(c.watched);
        ASSERT_TRUE(watcher.Watch(watched));
        EXPECT_TRUE(watcher.IsWatching(watched));
        c.change(t);
        ASSERT_TRUE(WaitUntilTold(spy, watched));
        EXPECT_EQ(spy[0][0].value<TFolderWatcher*>(), &watcher);
    }
}

/// The names the spy of FilesChanged has been told of for the path, in order.
QList<QByteArray> FileNamesTold(const QSignalSpy& spy, const QByteArray& path)
{
    QList<QByteArray> names;
    for (const QList<QVariant>& args : spy) {
        if (args[1].toByteArray() == path)
            names += args[2].value<QList<QByteArray>>();
    }
    return names;
}

TEST(FolderWatcherTest, TellsOfFilesByNameAndNotAsAChangeOfFolders)
{
    // A folder of many files written into must not be read again for each file.
    const struct {
        const char* name;
        std::function<void(const TTempTree&)> change;
        QList<QByteArray> names;
    } cases[] = {
        {"file made", [](const TTempTree& t) { t.MakeFile("w/new.txt", "text"); }, {"new.txt"}},
        {"file made, name not UTF-8", [](const TTempTree& t) { t.MakeFile("w/n\xFE.txt"); }, {"n\xFE.txt"}},
        {"file removed",
         [](const TTempTree& t) { ASSERT_EQ(::unlink(t.Path("w/old.txt").constData()), 0); },
         {"old.txt"}},
        {"file renamed",
         [](const TTempTree& t) {
             ASSERT_EQ(::rename(t.Path("w/old.txt").constData(), t.Path("w/renamed.txt").constData()), 0);
         },
         {"old.txt", "renamed.txt"}},
        {"file moved in",
         [](const TTempTree& t) {
             ASSERT_EQ(::rename(t.Path("outside.txt").constData(), t.Path("w/inside.txt").constData()), 0);
         },
         {"inside.txt"}},
        {"link to a folder made",
         [](const TTempTree& t) { t.MakeSymLink("w/link", "../sentinel"); },
         {"link"}},
        {"pipe made", [](const TTempTree& t) { t.MakeFifo("w/pipe"); }, {"pipe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempTree t;
        t.MakeFolder("w");
        t.MakeFolder("sentinel");
        t.MakeFile("w/old.txt");
        t.MakeFile("outside.txt");
        const QByteArray watched = t.Path("w"), sentinel = t.Path("sentinel");
        TFolderWatcher watcher;
        QSignalSpy folders(&watcher, &TFolderWatcher::FolderChanged);
        QSignalSpy files(&watcher, &TFolderWatcher::FilesChanged);
        ASSERT_TRUE(watcher.Watch(watched));
        ASSERT_TRUE(watcher.Watch(sentinel));

        // The kernel reports changes in the order they happen: once the sentinel is
        // told, the change before it has been told as well.
        c.change(t);
        t.MakeFolder("sentinel/x");
        ASSERT_TRUE(WaitUntilTold(folders, sentinel));
        EXPECT_EQ(Told(folders), QList<QByteArray>({sentinel}));
        EXPECT_EQ(FileNamesTold(files, watched), c.names);
        EXPECT_TRUE(FileNamesTold(files, sentinel).isEmpty());
        ASSERT_FALSE(files.isEmpty());
        EXPECT_EQ(files[0][0].value<TFolderWatcher*>(), &watcher);
    }
}

TEST(FolderWatcherTest, WhatIsNoFolderIsNotWatched)
{
    TTempTree t;
    t.MakeFolder("dir");
    t.MakeFile("file");
    t.MakeSymLink("link", "dir");
    TFolderWatcher watcher;
    for (const char* rel : {"missing", "file", "link"}) {
        EXPECT_FALSE(watcher.Watch(t.Path(rel))) << rel;
        EXPECT_FALSE(watcher.IsWatching(t.Path(rel))) << rel;
    }
}

TEST(FolderWatcherTest, TwoPathsOfOneFolderAreEachWatchedUntilUnwatched)
{
    TTempTree t;
    t.MakeFolder("dir");
    t.MakeFolder("sentinel");
    const QByteArray path = t.Path("dir"), other = t.Path("./dir"), sentinel = t.Path("sentinel");
    TFolderWatcher watcher;
    QSignalSpy spy(&watcher, &TFolderWatcher::FolderChanged);
    ASSERT_TRUE(watcher.Watch(path));
    ASSERT_TRUE(watcher.Watch(other));

    // Both are told; the one left watched is still told.
    t.MakeFolder("dir/a");
    ASSERT_TRUE(WaitUntilTold(spy, path));
    ASSERT_TRUE(WaitUntilTold(spy, other));
    watcher.Unwatch(other);
    EXPECT_FALSE(watcher.IsWatching(other));
    spy.clear();
    t.MakeFolder("dir/b");
    ASSERT_TRUE(WaitUntilTold(spy, path));
    EXPECT_FALSE(Told(spy).contains(other));

    // Unwatched both: nothing more is told of the folder.
    watcher.Unwatch(path);
    ASSERT_TRUE(watcher.Watch(sentinel));
    ExpectOnlySentinelTold(t, spy, "dir/c", "sentinel/x", sentinel);
}

TEST(FolderWatcherTest, PathWatchedTwiceIsWatchedUntilUnwatchedTwice)
{
    // Two rows of the folder tree may show one path (the home folder as a root and
    // below "/"): closing one must not stop the other's watch.
    TTempTree t;
    t.MakeFolder("dir");
    t.MakeFolder("sentinel");
    const QByteArray path = t.Path("dir"), sentinel = t.Path("sentinel");
    TFolderWatcher watcher;
    QSignalSpy spy(&watcher, &TFolderWatcher::FolderChanged);
    ASSERT_TRUE(watcher.Watch(path));
    ASSERT_TRUE(watcher.Watch(path));
    ASSERT_TRUE(watcher.Watch(sentinel));

    watcher.Unwatch(path);
    EXPECT_TRUE(watcher.IsWatching(path));
    t.MakeFolder("dir/a");
    ASSERT_TRUE(WaitUntilTold(spy, path));

    // Unwatched as often as watched: nothing more is told of the folder.
    watcher.Unwatch(path);
    EXPECT_FALSE(watcher.IsWatching(path));
    ExpectOnlySentinelTold(t, spy, "dir/b", "sentinel/x", sentinel);
}

TEST(FolderWatcherTest, FolderRemovedOrMovedAwayIsTold)
{
    // A watch follows the folder, not its name: the path is told so that whoever
    // shows it can look again at what is there now.
    const struct {
        const char* name;
        std::function<void(const TTempTree&)> change;
    } cases[] = {
        {"removed", [](const TTempTree& t) { ASSERT_EQ(::rmdir(t.Path("dir").constData()), 0); }},
        {"moved away",
         [](const TTempTree& t) {
             ASSERT_EQ(::rename(t.Path("dir").constData(), t.Path("dir.old").constData()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTempTree t;
        t.MakeFolder("dir");
        const QByteArray path = t.Path("dir");
        TFolderWatcher watcher;
        QSignalSpy spy(&watcher, &TFolderWatcher::FolderChanged);
        ASSERT_TRUE(watcher.Watch(path));
        c.change(t);
        ASSERT_TRUE(WaitUntilTold(spy, path));

        // Watched again, the path follows the folder made there now.
        t.MakeFolder("dir");
        ASSERT_TRUE(watcher.Watch(path));
        EXPECT_TRUE(watcher.IsWatching(path));
        spy.clear();
        t.MakeFolder("dir/new");
        ASSERT_TRUE(WaitUntilTold(spy, path));
    }
}

TEST(FolderWatcherTest, FolderRemovedAndMadeAgainIsWatchedAfresh)
{
    TTempTree t;
    t.MakeFolder("dir");
    t.MakeFolder("sentinel");
    const QByteArray path = t.Path("dir"), sentinel = t.Path("sentinel");
    TFolderWatcher watcher;
    QSignalSpy spy(&watcher, &TFolderWatcher::FolderChanged);
    ASSERT_TRUE(watcher.Watch(path));
    ASSERT_TRUE(watcher.Watch(sentinel));

    ASSERT_EQ(::rmdir(path.constData()), 0);
    t.MakeFolder("sentinel/x");
    ASSERT_TRUE(WaitUntilTold(spy, sentinel));
    EXPECT_FALSE(watcher.IsWatching(path));

    t.MakeFolder("dir");
    ASSERT_TRUE(watcher.Watch(path));
    spy.clear();
    t.MakeFolder("dir/new");
    ASSERT_TRUE(WaitUntilTold(spy, path));
}

} // namespace
