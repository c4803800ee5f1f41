#include "engine/uSources.h"

#include "engine/uSourcesMetaReaders.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "support/ImageFixtures.h"
#include "support/TempTree.h"
#include "support/TestApart.h"

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qmtest::TTempTree;

QString Q(const QByteArray& raw)
{
    return DecodeFileName(raw);
}

// Counts the posted "reading finished" notices.
class TFinishedCounter : public QObject {
public:
    int Count = 0;
    bool event(QEvent* e) override
    {
        if (e->type() != TPostedMsgEvent::EventType())
            return QObject::event(e);
        ++Count;
        return true;
    }
};

// Stands in for the filter and the report builder: runs their actions at once
// and remembers every dispatched action.
struct TOtherOwners : IReadStateInfo {
    TActionStates& States;
    std::vector<QString> Dispatched;
    explicit TOtherOwners(TActionStates& s) : States(s) {}
    void OnStateChanged() override
    {
        const QString name = States.ActionToExecute();
        if (name.isEmpty())
            return;
        Dispatched.push_back(name);
        TActionState* state = name == actUpdateFilter      ? &States.UpdateFilter()
                              : name == actGenerateReport  ? &States.GenerateReport()
                              : name == actUpdateFileIcons ? &States.UpdateFileIcons()
                                                           : nullptr;
        if (state) {
            state->MarkAsStarted();
            state->MarkAsExecuted();
        }
    }
};

// A planner on its own scheduler, tree, collector and hub, driven by hand.
struct TRig {
    TActionStates States;
    TActionHandler Handler{States};
    TIOReader Errors;
    TSourceInfoRoot Tree{Errors};
    TMessenger Hub;
    QMutex BookingLock;
    TFinishedCounter Finished;
    TOtherOwners Others{States};
    TPlanner Planner{{States, Handler, Tree, Hub, BookingLock}};

    TRig()
    {
        Hub.AddReceiverForPostedMsg(&Finished, msgReadingFinished);
        Handler.AddReceiver(&Others);
    }
    ~TRig() { Handler.RemoveReceiver(&Others); }

    // Ticks until everything planned has run, each scan to its end, then delivers
    // what was posted.
    void Run()
    {
        for (int i = 0; i < 20; ++i) {
            Handler.DispatchTick();
            Planner.WaitForScan();
        }
        QCoreApplication::sendPostedEvents();
    }

    std::vector<QString> FolderKeys() const
    {
        std::vector<QString> keys;
        for (const auto& folder : Tree.List())
            keys.push_back(folder->FifoInfo().FullPath());
        return keys;
    }
};

std::set<QString> ChildKeys(const TFMInfo& folder)
{
    std::set<QString> keys;
    for (const auto& [key, child] : folder.ChildDict()) {
        EXPECT_EQ(key, child->FifoInfo().FullPath());
        keys.insert(key.toString());
    }
    return keys;
}

// Each folder comes before the folders inside it, and everything inside it follows
// it as one block (depth first).
void ExpectDepthFirst(const std::vector<QString>& keys)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        size_t end = i + 1;
        while (end < keys.size() && keys[end].startsWith(keys[i]))
            ++end;
        for (size_t j = end; j < keys.size(); ++j)
            EXPECT_FALSE(keys[j].startsWith(keys[i])) << keys[j].toStdString() << " apart from its parent";
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(keys[j].startsWith(keys[i])) << keys[j].toStdString() << " before its parent";
    }
}

TEST(SourcesTest, BookingAThenAAndBBeforeTheTickListsEveryItemOnceInScanOrder)
{
    TTempTree t;
    for (const char* folder : {"A", "A/x", "A/x/y", "A/z", "B", "B/w"})
        t.MakeFolder(folder);
    t.MakeFile("A/f1", "1");
    t.MakeFile("A/f2", "22");
    t.MakeFile("A/x/f3", "333");
    t.MakeFile("A/x/y/f4", "4444");
    t.MakeFile("B/g1", "55555");
    t.MakeFile("B/w/g2", "666666");
    const QString a = Q(t.Path("A"));
    const QString b = Q(t.Path("B"));

    TRig rig;
    std::atomic<int> opensOfA{0};
    SetFolderOpenFault([&opensOfA, a](const QString& path) {
        if (path == a + "/")
            ++opensOfA;
        return 0;
    });
    rig.Planner.BookAddItems({a});
    rig.Planner.BookAddItems({a, b});
    rig.Run();
    SetFolderOpenFault({});

    // A is booked twice and walked once, where it was first booked.
    EXPECT_EQ(rig.Planner.CurrentFoldersToAdd(), (QStringList{a, b}));
    EXPECT_EQ(opensOfA.load(), 1);
    const std::vector<QString> keys = rig.FolderKeys();
    const std::vector<QString> expected = {a + "/", a + "/x/", a + "/x/y/", a + "/z/", b + "/", b + "/w/"};
    ASSERT_EQ(std::set<QString>(keys.begin(), keys.end()),
              std::set<QString>(expected.begin(), expected.end()));
    ASSERT_EQ(keys.size(), expected.size());
    EXPECT_EQ(keys.front(), a + "/");
    EXPECT_EQ(keys[4], b + "/"); // A's four folders, then B's
    ExpectDepthFirst(keys);

    EXPECT_EQ(ChildKeys(*rig.Tree.FindFolder(a + "/")), (std::set<QString>{a + "/f1", a + "/f2"}));
    EXPECT_EQ(ChildKeys(*rig.Tree.FindFolder(a + "/x/y/")), (std::set<QString>{a + "/x/y/f4"}));
    EXPECT_EQ(ChildKeys(*rig.Tree.FindFolder(b + "/w/")), (std::set<QString>{b + "/w/g2"}));
    EXPECT_TRUE(rig.Tree.FindFolder(a + "/z/")->ChildDict().empty());
    EXPECT_EQ(rig.Tree.ContentInfo().FolderCount(), 6);
    EXPECT_EQ(rig.Tree.ContentInfo().FileCount(), 6);
    EXPECT_EQ(rig.Tree.ContentInfo().Size(), 1 + 2 + 3 + 4 + 5 + 6);

    // A folder's own values come from its listing: direct files and folders only.
    const TFifo& top = rig.Tree.FindFolder(a + "/")->FifoInfo();
    EXPECT_TRUE(top.IsFolder());
    EXPECT_EQ(top.Name(), "A");
    EXPECT_EQ(top.FileCount(), 2);
    EXPECT_EQ(top.FolderCount(), 2);
    EXPECT_EQ(top.Size(), 3);

    EXPECT_EQ(rig.Finished.Count, 1);
    EXPECT_FALSE(rig.States.AddItems().IsRunning());
    EXPECT_TRUE(rig.Errors.IsEmpty());
}

TEST(SourcesTest, EachFoldersSubFoldersComeInNameOrderWhateverTheDiskListsFirst)
{
    TTempTree t;
    // Made in neither the listed order nor its reverse (a file system that lists
    // by age would give one of those).
    for (const char* folder : {"dir20", "Beta", "_under", "dir14", "9", "alpha", "Äpfel", "zeta",
                               "dir14/sub_b", "dir14/sub_c", "dir14/Sub_A", "Alpha", "10", "dir6"})
        t.MakeFolder(folder);
    const QString root = Q(t.Root()) + "/";

    TIOReader errors;
    TSourceInfoRoot tree(errors);
    std::atomic<bool> cancel{false};
    ASSERT_TRUE(tree.AddFolderTree(root, cancel));

    QStringList keys;
    for (const auto& folder : tree.List())
        keys.append(folder->FifoInfo().FullPath().mid(root.size()));
    // Letters compare without case, every other character by its code: digits
    // before letters, "_" and "Ä" after them; names alike without case by code.
    EXPECT_EQ(keys.join(u' ').toStdString(), " 10/ 9/ Alpha/ alpha/ Beta/ dir14/ dir14/Sub_A/ dir14/sub_b/ "
                                             "dir14/sub_c/ dir20/ dir6/ zeta/ _under/ Äpfel/");
}

TEST(SourcesTest, WalkedFoldersKeepTheirOwnValuesAlsoWhenTheyCannotBeOpened)
{
    TTempTree t;
    const char* const folders[] = {"b", "a", "a/y", "a/x", "c"};
    for (const char* folder : folders)
        t.MakeFolder(folder);
    // A day apart each, set after every folder is made.
    for (int i = 0; i < 5; ++i) {
        const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 + i * 86'400, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, t.Path(folders[i]).constData(), times, 0), 0) << folders[i];
    }
    const QString root = Q(t.Root()) + "/";
    SetFolderOpenFault([&root](const QString& path) { return path == root + "a/x/" ? EACCES : 0; });
    TIOReader errors;
    TSourceInfoRoot tree(errors);
    std::atomic<bool> cancel{false};
    tree.AddFolderTree(root, cancel);
    SetFolderOpenFault({});

    ASSERT_EQ(tree.List().size(), 6u);
    EXPECT_EQ(errors.List().size(), 1u);
    // Each as a folder booked on its own reads it.
    TIOReader ownErrors;
    TSourceInfoRoot own(ownErrors);
    for (const auto& folder : tree.List()) {
        const QString& key = folder->FifoInfo().FullPath();
        const TFMInfo* alone = own.AddFolder(key);
        ASSERT_NE(alone, nullptr) << key.toStdString();
        for (const TFileProperty p : {sokModificationDate, sokCreationDate, sokFileAttributes})
            EXPECT_EQ(folder->GetData(p), alone->GetData(p)) << key.toStdString();
    }
}

TEST(SourcesTest, AFileBookedAloneBringsItsFolderWithJustThatFile)
{
    TTempTree t;
    t.MakeFolder("dir");
    t.MakeFolder("dir/sub");
    t.MakeFile("dir/one.txt", "abc");
    t.MakeFile("dir/two.txt", "defgh");
    const QString file = Q(t.Path("dir/one.txt"));

    TRig rig;
    rig.Planner.BookAddItems({file, Q(t.Path("dir/missing.txt"))});
    rig.Run();

    EXPECT_TRUE(rig.Planner.CurrentFoldersToAdd().isEmpty());
    EXPECT_EQ(rig.Planner.CurrentFilesToAdd(), QStringList{file}); // the missing one is dropped
    ASSERT_EQ(rig.Tree.List().size(), 1u);
    const TFMInfo& folder = *rig.Tree.List().front();
    EXPECT_EQ(folder.FifoInfo().FullPath(), Q(t.Path("dir/")));
    EXPECT_EQ(ChildKeys(folder), std::set<QString>{file});
    // The folder shows its own values, read from the disk.
    EXPECT_EQ(folder.FifoInfo().FileCount(), 2);
    EXPECT_EQ(folder.FifoInfo().FolderCount(), 1);
    EXPECT_EQ(folder.FifoInfo().Size(), 8);
    EXPECT_EQ(folder.ChildDict().at(file)->FifoInfo().Size(), 3);
    EXPECT_EQ(rig.Finished.Count, 1);
    EXPECT_TRUE(rig.Errors.IsEmpty());
}

TEST(SourcesTest, WithoutThreadsTheScanRunsOnTheCallingThreadAndEnds)
{
    TTempTree t;
    t.MakeFolder("d");
    t.MakeFolder("d/sub");
    t.MakeFile("d/f1", "1");
    t.MakeFile("d/sub/f2", "22");
    const QString d = Q(t.Path("d")) + "/";

    TRig rig;
    std::vector<bool> onCaller;
    rig.Tree.SetOnFolderAdded([&onCaller, caller = QThread::currentThread()](const QString&) {
        onCaller.push_back(QThread::currentThread() == caller);
    });
    SetThreadStartFault(true);
    rig.Planner.BookAddItems({Q(t.Path("d"))});
    rig.Handler.DispatchTick();
    SetThreadStartFault(false);

    // Ended within the dispatch, with the whole tree and its files.
    EXPECT_FALSE(rig.States.AddItems().IsRunning());
    EXPECT_EQ(onCaller, (std::vector<bool>{true, true}));
    ASSERT_EQ(rig.FolderKeys(), (std::vector<QString>{d, d + "sub/"}));
    EXPECT_EQ(ChildKeys(*rig.Tree.FindFolder(d)), std::set<QString>{d + "f1"});
    EXPECT_EQ(ChildKeys(*rig.Tree.FindFolder(d + "sub/")), std::set<QString>{d + "sub/f2"});
    EXPECT_EQ(rig.Tree.ContentInfo().Size(), 3);
    rig.Run();
    EXPECT_EQ(rig.Finished.Count, 1);
    EXPECT_TRUE(rig.Errors.IsEmpty());
}

TEST(SourcesTest, AnEmptySelectionEmptiesTheListingAndEndsWithTheNotice)
{
    TTempTree t;
    t.MakeFolder("dir");
    t.MakeFile("dir/f");
    TRig rig;
    rig.Planner.BookAddItems({Q(t.Path("dir"))});
    rig.Run();
    ASSERT_EQ(rig.Tree.List().size(), 1u);

    rig.Planner.BookAddItems({});
    rig.Run();
    EXPECT_TRUE(rig.Tree.List().empty());
    EXPECT_EQ(rig.Tree.ContentInfo().Count(), 0);
    EXPECT_EQ(rig.Finished.Count, 2);
}

// A scan of a small tree, held at its first folder until the test lets it go.
struct TPausedScan {
    TTempTree T;
    QSemaphore Reached;
    QSemaphore Gate;
    std::atomic<int> FolderCalls{0};
    TRig Rig; // last: it joins the scan thread before the rest goes

    TPausedScan()
    {
        for (const char* folder : {"r", "r/a", "r/a/b", "r/c", "other"})
            T.MakeFolder(folder);
        T.MakeFile("r/f");
        T.MakeFile("r/a/g");
        T.MakeFile("other/h");
        Rig.Tree.SetOnFolderAdded([this](const QString&) {
            if (FolderCalls.fetch_add(1) == 0) {
                Reached.release();
                Gate.acquire();
            }
        });
        Rig.Planner.BookAddItems({Q(T.Path("r"))});
        Rig.Handler.DispatchTick();
    }
    ~TPausedScan() { Gate.release(); }

    [[nodiscard]] bool Held() { return Reached.tryAcquire(1, 30000); }
    void LetGo()
    {
        Gate.release();
        Rig.Planner.WaitForScan();
    }
};

TEST(SourcesTest, CancelDuringAScanEndsCancelledWithAnEmptyTreeAndNoNotice)
{
    TPausedScan scan;
    TRig& rig = scan.Rig;
    ASSERT_TRUE(scan.Held()) << "the scan never reached its first folder";
    EXPECT_TRUE(rig.States.AddItems().IsRunning());
    EXPECT_EQ(rig.Tree.FoldersRead(), 1); // progress, read while the scan runs

    rig.States.CancelAddItems().MarkAsPlanned(); // the cancel button
    rig.Handler.DispatchTick();
    EXPECT_TRUE(rig.States.Cancel());
    scan.LetGo();
    // The flag was seen at once: no second folder was added.
    EXPECT_EQ(scan.FolderCalls.load(), 1);
    EXPECT_FALSE(rig.States.AddItems().IsRunning());

    rig.Run();
    EXPECT_TRUE(rig.Tree.List().empty());
    EXPECT_EQ(rig.Tree.FoldersRead(), 0);
    EXPECT_TRUE(rig.Planner.CurrentFoldersToAdd().isEmpty());
    EXPECT_NE(std::find(rig.Others.Dispatched.begin(), rig.Others.Dispatched.end(), actUpdateFilter),
              rig.Others.Dispatched.end());
    EXPECT_EQ(rig.Finished.Count, 0);
}

TEST(SourcesTest, BookingDuringAScanClearsItsPartAndScansTheNewSelectionWithOneNotice)
{
    TPausedScan scan;
    TRig& rig = scan.Rig;
    ASSERT_TRUE(scan.Held()) << "the scan never reached its first folder";
    const QString other = Q(scan.T.Path("other"));
    rig.Planner.BookAddItems({other});
    rig.Handler.DispatchTick();
    EXPECT_TRUE(rig.States.Cancel());
    scan.LetGo();
    rig.Run();

    ASSERT_EQ(rig.Tree.List().size(), 1u);
    EXPECT_EQ(rig.Tree.List().front()->FifoInfo().FullPath(), other + "/");
    EXPECT_EQ(ChildKeys(*rig.Tree.List().front()), std::set<QString>{other + "/h"});
    // The partial tree is cleared before the new scan, never after it.
    const std::vector<QString>& order = rig.Others.Dispatched;
    const auto clear = std::find(order.begin(), order.end(), actClearList);
    ASSERT_NE(clear, order.end());
    EXPECT_NE(std::find(clear, order.end(), actAddItems), order.end());
    EXPECT_EQ(std::find(clear + 1, order.end(), actClearList), order.end());
    EXPECT_EQ(rig.Finished.Count, 1);
}

// A tree with everything that breaks naive walks.
TEST(SourcesTest, AHostileTreeIsReadWholeAndTheUnreadableFolderIsRecorded)
{
    TTempTree t;
    t.MakeFolder("top");
    t.MakeFile("top/a.txt", "hello");
    t.MakeSymLink("top/loop", ".");
    t.MakeSymLink("top/up", "..");
    t.MakeFifo("top/pipe.jpg");
    t.MakeFile("top/n\xff");
    t.MakeFile("top/n\xfe");
    t.MakeFolder("top/locked");
    t.MakeFile("top/locked/inner.txt");
    t.MakeFolder("top/deep");
    const QByteArray deepRel = t.MakeDeepFolders("top/deep", 5100, 16);
    t.MakeFileDeep(deepRel + "/end.txt", "xy");
    const int nested = int(deepRel.count('/') - QByteArray("top/deep").count('/'));
    ASSERT_EQ(nested, 300);

    const QString top = Q(t.Path("top")) + "/";
    const QString locked = top + "locked/";
    SetFolderOpenFault([locked](const QString& path) { return path == locked ? EACCES : 0; });
    TIOReader errors;
    TSourceInfoRoot tree(errors);
    const std::atomic<bool> cancel{false};
    const bool finished = tree.AddFolderTree(Q(t.Path("top")), cancel);
    SetFolderOpenFault({});
    EXPECT_TRUE(finished);

    const std::vector<TExceptionInfo> recorded = errors.List();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].Name(), locked);
    EXPECT_EQ(recorded[0].ExceptionMsg(), QString::fromLocal8Bit(std::strerror(EACCES)));

    // top, locked, deep and the nested ones; links are never entered.
    EXPECT_EQ(tree.ContentInfo().FolderCount(), 3 + nested);
    std::vector<QString> keys;
    for (const auto& folder : tree.List())
        keys.push_back(folder->FifoInfo().FullPath());
    EXPECT_EQ(keys.front(), top);
    ExpectDepthFirst(keys);
    for (const QString& key : keys)
        EXPECT_FALSE(key.contains("/loop/") || key.contains("/up/")) << key.toStdString();

    const TFMInfo& topItem = *tree.FindFolder(top);
    const QString odd1 = Q(t.Path("top/n\xff"));
    const QString odd2 = Q(t.Path("top/n\xfe"));
    EXPECT_NE(odd1, odd2);
    EXPECT_EQ(ChildKeys(topItem),
              (std::set<QString>{top + "a.txt", top + "loop", top + "up", top + "pipe.jpg", odd1, odd2}));
    for (const char* name : {"loop", "up", "pipe.jpg"}) {
        const TFifo& fifo = topItem.ChildDict().at(top + name)->FifoInfo();
        EXPECT_TRUE(fifo.IsFile()) << name;
        EXPECT_EQ(fifo.Size(), 0) << name;
    }
    EXPECT_EQ(topItem.FifoInfo().FileCount(), 6);
    EXPECT_EQ(topItem.FifoInfo().FolderCount(), 2);
    EXPECT_EQ(topItem.FifoInfo().Size(), 5);

    // The unreadable folder is listed with what its parent saw, without contents.
    const TFMInfo* lockedItem = tree.FindFolder(locked);
    ASSERT_NE(lockedItem, nullptr);
    EXPECT_TRUE(lockedItem->FifoInfo().IsFolder());
    EXPECT_TRUE(lockedItem->ChildDict().empty());

    const QString deepest = Q(t.Path(deepRel)) + "/";
    const TFMInfo* deepItem = tree.FindFolder(deepest);
    ASSERT_NE(deepItem, nullptr);
    const TFMInfo& endFile = *deepItem->ChildDict().at(deepest + "end.txt");
    EXPECT_GT(endFile.FifoInfo().FullPath().size(), 5000);
    EXPECT_EQ(endFile.FifoInfo().Size(), 2);
    EXPECT_EQ(tree.GetFolderLevel(deepest), 1 + nested);
    std::vector<TFMInfo*> folders{nullptr};
    tree.FillList(folders);
    ASSERT_EQ(folders.size(), tree.List().size());
    EXPECT_EQ(folders.front(), tree.List().front().get());
    EXPECT_TRUE(std::all_of(folders.begin(), folders.end(), [](const TFMInfo* f) { return f->Valid(); }));
    EXPECT_EQ(tree.GetMaxFolderLevel(folders), 1 + nested);
    EXPECT_EQ(tree.GetMaxFolderLevel({}), 0);
    EXPECT_TRUE(tree.IsValidLevel(endFile, 1 + nested));
    EXPECT_FALSE(tree.IsValidLevel(endFile, nested));
    EXPECT_TRUE(tree.IsValidLevel(endFile, std::nullopt));
    EXPECT_EQ(tree.ContentInfo().FileCount(), 7);
    EXPECT_EQ(tree.ContentInfo().Size(), 7);
}

TEST(SourcesTest, ABookedLinkToAFolderIsFollowedButLinksInsideAreNot)
{
    TTempTree t;
    t.MakeFolder("real");
    t.MakeFile("real/f.txt", "1234");
    t.MakeSymLink("real/again", "../real");
    t.MakeSymLink("link", "real");
    TIOReader errors;
    TSourceInfoRoot tree(errors);
    const std::atomic<bool> cancel{false};
    EXPECT_TRUE(tree.AddFolderTree(Q(t.Path("link")), cancel));

    const QString key = Q(t.Path("link")) + "/";
    ASSERT_EQ(tree.List().size(), 1u);
    const TFMInfo& folder = *tree.List().front();
    EXPECT_EQ(folder.FifoInfo().FullPath(), key);
    EXPECT_TRUE(folder.FifoInfo().IsFolder());
    EXPECT_EQ(ChildKeys(folder), (std::set<QString>{key + "f.txt", key + "again"}));
    EXPECT_TRUE(folder.ChildDict().at(key + "again")->FifoInfo().IsFile());
    EXPECT_TRUE(errors.IsEmpty());
}

TEST(SourcesTest, LinksInsideAWalkAreNeverOpenedButBookedLinksAreListedAsTheirTargets)
{
    TTempTree t;
    t.MakeFolder("album");
    const QByteArray jpeg =
        imagefixtures::Encode(imagefixtures::MakeImage(37, 23, QImage::Format_RGB32, 300, 100), "JPEG");
    t.MakeFile("album/photo.jpg", jpeg);
    t.MakeSymLink("album/link.jpg", "photo.jpg");
    t.MakeSymLink("booked.jpg", "album/photo.jpg");
    t.MakeFolder("elsewhere");
    t.MakeSymLink("elsewhere/folder", "../album");
    const QString album = Q(t.Path("album")) + "/";
    const QString booked = Q(t.Path("booked.jpg"));

    TRig rig;
    rig.Planner.BookAddItems({Q(t.Path("album")), booked});
    rig.Run();
    EXPECT_EQ(rig.Planner.CurrentFilesToAdd(), QStringList{booked});

    const TFMInfo& photo = *rig.Tree.FindFolder(album)->ChildDict().at(album + "photo.jpg");
    const TFMInfo& inside = *rig.Tree.FindFolder(album)->ChildDict().at(album + "link.jpg");
    const TFMInfo& target = *rig.Tree.FindFolder(Q(t.Root()) + "/")->ChildDict().at(booked);
    EXPECT_EQ(photo.GetData(sokImageWidth), "37");
    // A link inside the walk: itself, size 0, no metadata.
    EXPECT_EQ(inside.GetData(sokFileAttributes), "L");
    EXPECT_EQ(inside.GetData(sokSize), "0");
    EXPECT_EQ(inside.GetData(sokHasImageData), "False");
    EXPECT_EQ(inside.GetData(sokImageWidth), "");
    // A booked link: its target's values and metadata under the booked name.
    EXPECT_EQ(target.GetData(sokName), "booked.jpg");
    for (const TFileProperty p :
         {sokSize, sokFileAttributes, sokModificationDate, sokImageWidth, sokImageHeight})
        EXPECT_EQ(target.GetData(p), photo.GetData(p)) << FilePropertyToIdent(p).toStdString();
    EXPECT_EQ(rig.Tree.ContentInfo().Size(), 2 * jpeg.size());
    EXPECT_TRUE(rig.Errors.IsEmpty());
}

TEST(SourcesTest, AFileThatFailsIsRecordedAndTheWalkGoesOnAndNothingLeavesTheScanThread)
{
    TTempTree t;
    for (const char* folder : {"w", "w/sub", "solo"})
        t.MakeFolder(folder);
    for (const char* file : {"w/a.txt", "w/b.txt", "w/c.txt", "w/sub/d.txt", "w/sub/e.txt", "solo/x.txt"})
        t.MakeFile(file, "1");
    const QString w = Q(t.Path("w")) + "/";
    const QString solo = Q(t.Path("solo/x.txt"));

    for (const bool threads : {true, false}) {
        TRig rig;
        rig.Tree.SetOnFileAdding([&](const QString& path) {
            if (path == w + "b.txt")
                throw std::runtime_error("b");
            if (path == w + "sub/d.txt" || path == solo)
                throw 7; // not derived from std::exception
        });
        SetThreadStartFault(!threads);
        rig.Planner.BookAddItems({Q(t.Path("w")), solo});
        rig.Run();
        SetThreadStartFault(false);

        EXPECT_EQ(ChildKeys(*rig.Tree.FindFolder(w)), (std::set<QString>{w + "a.txt", w + "c.txt"}))
            << threads;
        EXPECT_EQ(ChildKeys(*rig.Tree.FindFolder(w + "sub/")), std::set<QString>{w + "sub/e.txt"}) << threads;
        const std::vector<TExceptionInfo> recorded = rig.Errors.List();
        std::multiset<QString> names;
        for (const TExceptionInfo& e : recorded) {
            names.insert(e.Name());
            EXPECT_EQ(e.ExceptionMsg(), "Unbekannter Fehler");
        }
        EXPECT_EQ(names, (std::multiset<QString>{w + "b.txt", w + "sub/d.txt"})) << threads;
        // A booked file that cannot be read ends the scan like a finished one, its
        // folder already listed.
        const TFMInfo* soloFolder = rig.Tree.FindFolder(Q(t.Path("solo")) + "/");
        ASSERT_NE(soloFolder, nullptr);
        EXPECT_TRUE(soloFolder->ChildDict().empty());
        EXPECT_FALSE(rig.States.AddItems().IsRunning());
        EXPECT_EQ(rig.Finished.Count, 1) << threads;
    }
}

// Small media files written byte by byte: an MP3 of silent frames with an ID3v1
// tag, a FLAC stream with only its stream information, a JPEG with EXIF and IPTC.
QByteArray Mp3WithId3v1(const QByteArray& ATitle)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    QByteArray tag = "TAG" + ATitle.leftJustified(30, '\0', true) +
                     QByteArray("Ann Arbor").leftJustified(30, '\0') + QByteArray(30, '\0') + "1999" +
                     QByteArray(30, '\0') + char(17);
    return frame.repeated(12) + tag;
}

QByteArray BareFlac()
{
    QByteArray info(34, '\0');
    info[0] = 0x10;
    info[2] = 0x10;
    const quint64 packed = (quint64(44100) << 44) | (quint64(1) << 41) | (quint64(15) << 36) | quint64(44100);
    for (int i = 0; i < 8; ++i)
        info[10 + i] = char(packed >> (56 - 8 * i));
    return QByteArray("fLaC") + char(0x80) + char(0) + char(0) + char(34) + info + QByteArray(8000, '\x33');
}

QByteArray PhotoWithCity(const QByteArray& ACity)
{
    using namespace imagefixtures;
    return WithMetadata(Encode(MakeImage(24, 16, QImage::Format_RGB32, 300, 300), "JPEG"),
                        [&](Exiv2::ExifData& exif, Exiv2::IptcData& iptc) {
                            exif["Exif.Image.Make"] = std::string("Leica");
                            exif["Exif.Photo.DateTimeOriginal"] = std::string("2011:05:14 16:30:02");
                            iptc["Iptc.Application2.City"] = ACity.toStdString();
                        });
}

// Everything the listing shows, in its order: each folder with all its values,
// then its files by path with all theirs; then the read errors in their order.
std::vector<QString> Snapshot(const TSourceInfoRoot& tree, const TIOReader& errors)
{
    const auto values = [](const TFMInfo& item) {
        QStringList texts;
        for (int kind = sokNone; kind <= sokNewPath; ++kind)
            texts << item.GetData(TFileProperty(kind));
        return texts.join(u'|');
    };
    std::vector<QString> out;
    for (const auto& folder : tree.List()) {
        out.push_back(values(*folder));
        std::map<QString, const TFMInfo*> files;
        for (const auto& [key, child] : folder->ChildDict())
            files.emplace(key.toString(), child.get());
        for (const auto& [key, file] : files)
            out.push_back(values(*file));
    }
    for (const TExceptionInfo& e : errors.List())
        out.push_back(e.Name() + " " + e.ExceptionMsg());
    return out;
}

// Walks the root with one metadata reader, then with eight, the file at AFailing
// failing; AInspect looks at each tree. Returns the two snapshots.
template <class Inspect>
std::array<std::vector<QString>, 2> WalkWithOneAndEightReaders(const QString& ARoot, const QString& AFailing,
                                                               Inspect&& AInspect)
{
    std::array<std::vector<QString>, 2> listings;
    int index = 0;
    for (const int readers : {1, 8}) {
        TIOReader errors;
        TSourceInfoRoot tree(errors);
        tree.SetMetadataReaders(readers);
        tree.SetOnFileAdding([&](const QString& path) {
            if (path == AFailing)
                throw std::runtime_error("unreadable");
        });
        const std::atomic<bool> cancel{false};
        EXPECT_TRUE(tree.AddFolderTree(ARoot, cancel)) << readers;
        AInspect(readers, tree);
        listings[index++] = Snapshot(tree, errors);
    }
    return listings;
}

// A mixed tree read with the builder alone and with eight metadata readers: the
// same folders in the same order, the same files with the same values, metadata
// included, and the same read errors.
TEST(SourcesTest, EightMetadataReadersListTheSameAsOne)
{
    TTempTree t;
    for (const char* folder : {"m", "m/a", "m/a/deep", "m/b"})
        t.MakeFolder(folder);
    int n = 0;
    for (const char* folder : {"m", "m/a", "m/a/deep", "m/b"}) {
        const QByteArray base = QByteArray(folder) + "/";
        for (int i = 0; i < 6; ++i, ++n) {
            const QByteArray id = QByteArray::number(n);
            t.MakeFile(base + "photo" + id + ".jpg", PhotoWithCity("City " + id));
            t.MakeFile(base + "song" + id + ".mp3", Mp3WithId3v1("Song " + id));
            t.MakeFile(base + "song" + id + ".flac", BareFlac());
            t.MakeFile(base + "note" + id + ".txt", "plain " + id);
            t.MakeFile(base + "renamed" + id + ".jpg", "not a picture " + id);
            t.MakeFile(base + "renamed" + id + ".mp3", QByteArray(3000 + n, char(n)));
            t.MakeFile(base + "empty" + id + ".png", "");
        }
        t.MakeSymLink(base + "link.jpg", "photo0.jpg");
        t.MakeFifo(base + "pipe.mp3");
    }
    const QString root = Q(t.Path("m"));
    const QString failing = root + "/a/song9.mp3";

    const auto listings = WalkWithOneAndEightReaders(root, failing, [](int, const TSourceInfoRoot&) {});
    EXPECT_EQ(listings[0], listings[1]);
    // The listing holds what the readers found: a spot check of each kind.
    const std::vector<QString>& listing = listings[1];
    const auto has = [&](const QString& text) {
        return std::any_of(listing.begin(), listing.end(),
                           [&](const QString& line) { return line.contains(text); });
    };
    EXPECT_TRUE(has("|City 13|"));
    EXPECT_TRUE(has("|Song 20|"));
    EXPECT_TRUE(has(failing + " Unbekannter Fehler"));
    EXPECT_EQ(listing.size(), size_t(4 + 4 * (6 * 7 + 2) - 1 + 1));
}

// A folder of thousands of files, pictures spread among them and one file that
// fails late in the folder: every file listed once under its own path with its
// own metadata, with one reader and with eight alike.
TEST(SourcesTest, AFolderOfThousandsOfFilesListsEachOnceWithItsOwnMetadata)
{
    constexpr int Files = 10'000;
    TTempTree t;
    t.MakeFolder("big");
    t.MakeFolder("big/sub");
    t.MakeFile("big/sub/inner.txt", "x");
    std::set<QString> names;
    for (int i = 0; i < Files; ++i) {
        const QByteArray id = QByteArray::number(i);
        const QByteArray name = i % 1499 == 7 ? "photo" + id + ".jpg" : "file" + id + ".txt";
        t.MakeFile("big/" + name, i % 1499 == 7 ? PhotoWithCity("City " + id) : QByteArray());
        names.insert(QString::fromLatin1(name));
    }
    const QString root = Q(t.Path("big")) + u'/';
    const QString failing = root + "file9002.txt";

    const auto listings =
        WalkWithOneAndEightReaders(root, failing, [&](int readers, const TSourceInfoRoot& tree) {
            ASSERT_EQ(tree.List().size(), 2u);
            std::set<QString> listed;
            for (const auto& [key, file] : tree.FindFolder(root)->ChildDict()) {
                EXPECT_EQ(key, root + file->GetData(sokName));
                listed.insert(file->GetData(sokName));
            }
            std::set<QString> expected = names;
            expected.erase("file9002.txt");
            EXPECT_EQ(listed, expected) << readers;
        });
    EXPECT_EQ(listings[0], listings[1]);
    for (int i = 7; i < Files; i += 1499) {
        const QString id = QString::number(i);
        const QString name = "|photo" + id + ".jpg|";
        const auto line = std::find_if(listings[1].begin(), listings[1].end(),
                                       [&](const QString& text) { return text.contains(name); });
        ASSERT_NE(line, listings[1].end()) << i;
        EXPECT_TRUE(line->contains("|City " + id + "|")) << line->toStdString();
    }
    EXPECT_TRUE(listings[1].back().startsWith(failing + " ")) << listings[1].back().toStdString();
}

// Cancel while eight readers work on a folder of pictures: the walk stops, the
// readers stop with it, and what is listed is a part of the folder.
TEST(SourcesTest, CancelDuringAMediaScanStopsTheReaders)
{
    TTempTree t;
    t.MakeFolder("p");
    const QByteArray photo = PhotoWithCity("Oslo");
    constexpr int Photos = 400;
    for (int i = 0; i < Photos; ++i)
        t.MakeFile("p/img" + QByteArray::number(i) + ".jpg", photo);
    TIOReader errors;
    TSourceInfoRoot tree(errors);
    tree.SetMetadataReaders(8);
    std::atomic<bool> cancel{false};
    std::atomic<int> made{0};
    tree.SetOnFileAdding([&](const QString&) {
        if (++made == 20)
            cancel.store(true);
    });
    EXPECT_FALSE(tree.AddFolderTree(Q(t.Path("p")), cancel));
    EXPECT_EQ(tree.FilesRead(), 20); // the one being made when the flag rose is the last
    EXPECT_TRUE(errors.List().empty());
}

TEST(SourcesTest, ABookedPathThatCannotBeReadIsRecordedUnderItsOwnPath)
{
    TTempTree t;
    t.MakeFolder("dir");
    t.MakeSymLink("loop", "loop");
    const QString longName = Q(t.Path("dir/")) + QString(300, u'n') + ".txt";
    const QString throughLoop = Q(t.Path("loop/top.txt"));

    TRig rig;
    rig.Planner.BookAddItems({longName, throughLoop, longName});
    rig.Run();

    const std::vector<TExceptionInfo> recorded = rig.Errors.List();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].Name(), longName);
    EXPECT_EQ(recorded[0].ExceptionMsg(), "Der angegebene Pfad ist zu lang");
    EXPECT_EQ(recorded[1].Name(), throughLoop);
    EXPECT_EQ(recorded[1].ExceptionMsg(), QString::fromLocal8Bit(std::strerror(ELOOP)));
    EXPECT_TRUE(rig.Tree.List().empty());
    EXPECT_EQ(rig.Finished.Count, 1);
}

// Runs a callable with the file-system rights of an ordinary user on this thread
// (and the threads it starts); as root, by dropping the file-system user id, which
// also drops the rights that pass over permissions.
template <typename TCall> void AsOrdinaryUser(TCall call)
{
    const bool root = geteuid() == 0;
    if (root)
        setfsuid(65534);
    call();
    if (root)
        setfsuid(0);
}

TEST(SourcesTest, AFolderThatCanBeListedButNotEnteredRecordsEachPathInsideOnce)
{
    TTempTree t;
    for (const char* folder : {"top", "top/shut", "top/shut/sub"})
        t.MakeFolder(folder);
    t.MakeFile("top/shut/f.txt", "1");
    ASSERT_EQ(chmod(t.Root().constData(), 0755), 0);
    ASSERT_EQ(chmod(t.Path("top").constData(), 0755), 0);
    ASSERT_EQ(chmod(t.Path("top/shut").constData(), 0444), 0); // read, no search
    const QString shut = Q(t.Path("top/shut")) + "/";

    TIOReader errors;
    TSourceInfoRoot tree(errors);
    const std::atomic<bool> cancel{false};
    bool reachable = false;
    size_t afterSecondScan = 0;
    AsOrdinaryUser([&] {
        TFileStat stat;
        reachable = TryStatPath(Q(t.Path("top")), stat) == 0;
        if (!reachable)
            return;
        tree.AddFolderTree(Q(t.Path("top")), cancel);
        // Every path once per scan: a new scan records them again.
        TIOReader again;
        TSourceInfoRoot second(again);
        second.AddFolderTree(Q(t.Path("top")), cancel);
        second.Clear();
        second.AddFolderTree(Q(t.Path("top")), cancel);
        afterSecondScan = again.List().size();
    });
    chmod(t.Path("top/shut").constData(), 0755);
    if (!reachable)
        GTEST_SKIP() << "the temporary folder is closed to other users";

    std::multiset<QString> names;
    for (const TExceptionInfo& e : errors.List()) {
        names.insert(e.Name());
        EXPECT_EQ(e.ExceptionMsg(), QString::fromLocal8Bit(std::strerror(EACCES))) << e.Name().toStdString();
    }
    EXPECT_EQ(names, (std::multiset<QString>{shut + "sub/", shut + "f.txt"}));
    EXPECT_EQ(afterSecondScan, 4u);
    // The folder and its sub-folder are listed, the file is not.
    ASSERT_NE(tree.FindFolder(shut), nullptr);
    EXPECT_NE(tree.FindFolder(shut + "sub/"), nullptr);
    EXPECT_TRUE(tree.FindFolder(shut)->ChildDict().empty());
}

TEST(SourcesTest, FolderLevelCountsListedAncestorsUpToTheRoot)
{
    struct Case {
        std::set<QString> Listed;
        QString Folder;
        int Level;
    };
    const std::set<QString> dataX = {"/data/x/", "/data/x/a/", "/data/x/a/b/"};
    const std::set<QString> root = {"/", "/data/", "/data/x/", "/data/x/a/"};
    const Case cases[] = {
        {dataX, "/data/x/", 0},        {dataX, "/data/x/a/", 1}, {dataX, "/data/x/a/b/", 2},
        {dataX, "/data/", 0},          {root, "/", 0},           {root, "/data/", 1},
        {root, "/data/x/", 2},         {root, "/data/x/a/", 3},  {{}, "/", 0},
        {{"/data/"}, "/data/x/a/", 0}, // a gap ends the count
    };
    for (const Case& c : cases) {
        const int level =
            FolderLevelOf(c.Folder, [&c](const QString& key) { return c.Listed.count(key) != 0; });
        EXPECT_EQ(level, c.Level) << c.Folder.toStdString();
    }
    // With levels kept per listing, asked top-down and bottom-up.
    for (const bool reverse : {false, true}) {
        std::map<std::set<QString>, QHash<QString, int>> known;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[reverse ? std::size(cases) - 1 - i : i];
            const auto isListed = [&c](const QString& key) { return c.Listed.count(key) != 0; };
            EXPECT_EQ(FolderLevelOf(c.Folder, isListed, &known[c.Listed]), c.Level)
                << c.Folder.toStdString() << (reverse ? " bottom-up" : " top-down");
        }
    }
}

TEST(SourcesTest, FolderLevelsFollowFoldersAddedAfterTheyWereAsked)
{
    TTempTree t;
    for (const char* folder : {"top", "top/a", "top/a/b"})
        t.MakeFolder(folder);
    t.MakeFile("top/a/b/f");
    const QString top = Q(t.Path("top")) + "/";
    TIOReader errors;
    TSourceInfoRoot tree(errors);
    const std::atomic<bool> cancel{false};
    ASSERT_TRUE(tree.AddFolderTree(Q(t.Path("top/a")), cancel));
    const TFMInfo& file = *tree.FindFolder(top + "a/b/")->ChildDict().at(top + "a/b/f");
    EXPECT_EQ(tree.GetFolderLevel(top + "a/b/"), 1);
    EXPECT_TRUE(tree.IsValidLevel(file, 1));

    ASSERT_NE(tree.AddFolder(Q(t.Path("top"))), nullptr);
    EXPECT_EQ(tree.GetFolderLevel(top + "a/b/"), 2);
    EXPECT_FALSE(tree.IsValidLevel(file, 1));
    EXPECT_TRUE(tree.IsValidLevel(*tree.FindFolder(top + "a/"), 1));

    tree.Clear();
    EXPECT_EQ(tree.GetFolderLevel(top + "a/b/"), 0);
}

TEST(SourcesTest, FolderLevelsCanBeReadWhileAWalkAddsFolders)
{
    // An export started during a scan reads levels on its own thread while the
    // walk lists folders: every answer is a level the tree could have had.
    TTempTree t;
    t.MakeFolder("top");
    for (int i = 0; i < 3000; ++i)
        t.MakeFolder("top/d" + QByteArray::number(i));
    const QString top = Q(t.Path("top")) + "/";
    TIOReader errors;
    TSourceInfoRoot tree(errors);
    tree.SetMetadataReaders(1);
    std::atomic<bool> done{false};
    std::thread walk([&] {
        const std::atomic<bool> cancel{false};
        EXPECT_TRUE(tree.AddFolderTree(Q(t.Path("top")), cancel));
        done = true;
    });
    int asked = 0;
    while (!done) {
        const int level = tree.GetFolderLevel(top + "d" + QString::number(asked % 3000) + "/");
        EXPECT_TRUE(level == 0 || level == 1) << level;
        ++asked;
    }
    walk.join();
    EXPECT_EQ(tree.GetFolderLevel(top + "d2999/"), 1);
}

TEST(SourcesTest, ItemsKeepTheNormalPathUpTo260Characters)
{
    const QString prefix = QStringLiteral("\\\\?\\");
    const QString normal260 = "/" + QString(258, u'a') + "/";
    const QString normal261 = "/" + QString(259, u'a') + "/";
    ASSERT_EQ(normal260.size(), 260);
    EXPECT_EQ(StoredItemPath(prefix + normal260), normal260);
    EXPECT_EQ(StoredItemPath(prefix + normal261), prefix + normal261);
    EXPECT_EQ(StoredItemPath(normal261), normal261);
}

TEST(SourcesDeathTest, EndingTheProgramWhileTheScanHangsInAReadDoesNotWaitForIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QSemaphore inRead;
            QSemaphore answer; // never released: the read of a hung network mount
            auto t = std::make_unique<TTempTree>();
            const QString root = Q(t->Root());
            SetFolderOpenFault([&](const QString& path) {
                if (path == root + "/") {
                    inRead.release();
                    answer.tryAcquire(1, 60000);
                }
                return 0;
            });
            auto rig = std::make_unique<TRig>();
            rig->Planner.BookAddItems({root});
            rig->Handler.DispatchTick();
            if (!inRead.tryAcquire(1, 60000))
                std::exit(2);
            t.reset();    // leaves nothing on the disk
            rig.reset();  // the planner cancels, waits a while and ends the program
            std::exit(3); // only after the read has ended by itself
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

/// Reads of a file's metadata made while the address space is full.
constexpr size_t ReadsWithoutMemory = 3000;

/// Takes every byte of address space the process may still map, under a limit
/// set a little above what it maps now, and gives it back when it goes. Meanwhile
/// every allocation fails.
class TFullAddressSpace {
public:
    TFullAddressSpace()
    {
        FBlocks.reserve(1 << 20);
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        FBefore = limit;
        limit.rlim_cur = rlim_t(MappedBytes() + 64 * 1024 * 1024);
        ::setrlimit(RLIMIT_AS, &limit);
        for (size_t size = 1 << 20; size >= 16; size /= 4)
            while (void* block = std::malloc(size))
                FBlocks.push_back(block);
    }
    ~TFullAddressSpace()
    {
        for (void* block : FBlocks)
            std::free(block);
        ::setrlimit(RLIMIT_AS, &FBefore);
    }
    TFullAddressSpace(const TFullAddressSpace&) = delete;
    TFullAddressSpace& operator=(const TFullAddressSpace&) = delete;

private:
    static qint64 MappedBytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        return 0;
    }

    rlimit FBefore{};
    std::vector<void*> FBlocks;
};

} // namespace

// Memory gone, the C++ runtime makes the exceptions of the reads that run out of
// it in a small reserve of its own: the jobs that wait for the builder must not
// hold them, or a few hundred such reads ended the program, as a scan of /usr
// within a tight address space did. The builder learns of each.
TEST(SourcesMemoryTest, MetadataReadsThatRunOutOfMemoryEndNothingAndAreEachTold)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own allocator ends a process whose address space is full";
#endif
    const qmtest::TApartRun run = qmtest::RunTestApart(
        QStringLiteral("SourcesMemoryTest.ReadsMetadataWithoutMemoryInThisProcess"), QStringLiteral("apart"));
    EXPECT_FALSE(run.Crashed) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
}

// Run by MetadataReadsThatRunOutOfMemoryEndNothingAndAreEachTold in a process
// of its own: it fills the process's address space.
TEST(SourcesMemoryTest, ReadsMetadataWithoutMemoryInThisProcess)
{
    if (qmtest::ApartValue().isEmpty())
        GTEST_SKIP() << "run apart by MetadataReadsThatRunOutOfMemoryEndNothingAndAreEachTold";
    TTempTree tree;
    tree.MakeFile("photo.bmp",
                  imagefixtures::Encode(imagefixtures::MakeImage(8, 8, QImage::Format_RGB32, 96, 96), "BMP"));
    TFileStat stat;
    ASSERT_EQ(TryStatPath(Q(tree.Path("photo.bmp")), stat), 0);
    const std::atomic<bool> cancel{false};
    TMetaBatch batch(ReadsWithoutMemory, cancel);
    for (TMetaJob& job : batch.Jobs) {
        job.Path = Q(tree.Path("photo.bmp"));
        job.Stat = stat;
    }
    {
        const TFullAddressSpace full;
        for (TMetaJob& job : batch.Jobs) {
            ASSERT_TRUE(job.Claim());
            job.Run();
            job.MarkDone();
        }
    }
    size_t told = 0;
    for (size_t i = 0; i < batch.Jobs.size(); ++i) {
        try {
            (void)batch.Take(i);
        } catch (const std::bad_alloc&) {
            ++told;
        }
    }
    EXPECT_EQ(told, ReadsWithoutMemory);
}
