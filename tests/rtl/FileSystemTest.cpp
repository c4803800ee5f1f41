/*
 * Tests the file-system layer on real temporary trees. It covers listing an open folder handle,
 * stating and opening paths without following a final link unless asked, names that are not valid
 * UTF-8, and paths longer than PATH_MAX. It also covers TFolderWalker, which visits each folder
 * before its sub-folders. The walker can run under a cap on open folders, can name entries by full
 * path, reports folders it cannot open without stopping, and can be cancelled. FolderOpenFault
 * injects open failures for chosen folder paths while it is alive.
 */
#include "rtl/FileSystem.h"

#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>

#include <dirent.h>

namespace {

using qmtest::TTempTree;

QString Decoded(const QByteArray& raw)
{
    return DecodeFileName(raw);
}

// ListFolder reports errno-style, with 0 meaning success. Entries are keyed by decoded name, so
// the size check catches two raw names that decoded to the same string.
std::map<QString, TFolderEntry> ListByName(const QString& folder, const TListOptions& options = {})
{
    std::vector<TFolderEntry> entries;
    const TFileHandle handle = OpenFolder(folder);
    EXPECT_EQ(ListFolder(handle, entries, options), 0);
    std::map<QString, TFolderEntry> byName;
    for (TFolderEntry& e : entries)
        byName.emplace(e.Name, std::move(e));
    EXPECT_EQ(byName.size(), entries.size()) << "a name listed twice";
    return byName;
}

QByteArray ReadAll(const QString& path)
{
    TFileHandle handle = OpenFileForReading(path);
    QFile file;
    // Release hands the descriptor to QFile, which closes it through AutoCloseHandle, so the
    // TFileHandle no longer owns it.
    EXPECT_TRUE(file.open(handle.Release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    return file.readAll();
}

// Open descriptors of the process, from /proc.
int OpenDescriptors()
{
    // The count also takes in "." and ".." and the descriptor opendir holds while reading. Only
    // differences between two counts are used.
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr)
            ++count;
        closedir(dir);
    }
    return count;
}

// Installs the fault hook for this object's lifetime. The hook returns an errno to fail an open of
// that path, or 0 to let it through.
struct FolderOpenFault {
    explicit FolderOpenFault(std::function<int(const QString&)> fault)
    {
        SetFolderOpenFault(std::move(fault));
    }
    // Clearing with an empty function keeps the fault from leaking into later tests.
    ~FolderOpenFault() { SetFolderOpenFault({}); }
};

TEST(FileSystemTest, NamesThatDifferOnlyInInvalidBytesAreBothListedAndReopened)
{
    TTempTree tree;
    tree.MakeFile("caf\xe9", "latin-1 acute");
    tree.MakeFile("caf\xe8", "latin-1 grave");
    tree.MakeFile("caf\xc3\xa9", "utf-8");
    const QString root = Decoded(tree.Root());

    const auto byName = ListByName(root);
    // All three names survive the listing, though Qt's decoder would merge the two Latin-1 ones.
    ASSERT_EQ(byName.size(), 3u);
    std::map<QByteArray, QByteArray> contentByRawName;
    for (const auto& [name, entry] : byName) {
        EXPECT_EQ(entry.Stat.Kind, nkFile);
        // Each listed name is encoded back to raw bytes to key the map, and the file is reopened
        // through its decoded path. Matching contents prove the round trip reaches the right file
        // on disk.
        contentByRawName[EncodeFileName(name)] = ReadAll(root + u'/' + name);
    }
    EXPECT_EQ(contentByRawName[QByteArray("caf\xe9")], "latin-1 acute");
    EXPECT_EQ(contentByRawName[QByteArray("caf\xe8")], "latin-1 grave");
    EXPECT_EQ(contentByRawName[QByteArray("caf\xc3\xa9")], "utf-8");
}

TEST(FileSystemTest, LinksAndFifosAreListedAsThemselvesAndNeverFollowedOrOpened)
{
    TTempTree tree;
    tree.MakeFolder("target");
    tree.MakeFile("target/inside", "12345");
    tree.MakeSymLink("link", tree.Path("target"));
    tree.MakeFifo("pipe");
    tree.MakeFile("five", "12345");
    const QString root = Decoded(tree.Root());

    const auto byName = ListByName(root);
    ASSERT_EQ(byName.size(), 4u);
    const TFileStat& link = byName.at(QStringLiteral("link")).Stat;
    EXPECT_EQ(link.Kind, nkSymLink);
    // The link is not followed: Size stays 0, while RawSize carries the length of the target path.
    EXPECT_EQ(link.Size, 0u);
    EXPECT_EQ(link.RawSize, uint64_t(tree.Path("target").size())) << "statx reports the target's length";
    EXPECT_EQ(byName.at(QStringLiteral("pipe")).Stat.Kind, nkFifo);
    EXPECT_EQ(byName.at(QStringLiteral("five")).Stat.Size, 5u);
    EXPECT_EQ(byName.at(QStringLiteral("target")).Stat.Kind, nkFolder);

    // A regular file opens with the size of what was opened.
    uint64_t size = 0;
    // With lpNoFollow the size handed back is that of the opened file: 5 bytes for "12345".
    EXPECT_TRUE(OpenFileForReading(root + QStringLiteral("/five"), lpNoFollow, &size).IsOpen());
    EXPECT_EQ(size, 5u);
    // Opening the FIFO for reading would block without a writer: it is refused.
    try {
        (void)OpenFileForReading(root + QStringLiteral("/pipe"));
        ADD_FAILURE() << "a FIFO was opened";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekUnknown);
    }
    // A trailing "/" does not make the last name followed.
    TFileStat st;
    // By default even "link/" is stated as the link itself. Only lpFollow reaches the folder it
    // points to.
    ASSERT_EQ(TryStatPath(root + QStringLiteral("/link/"), st), 0);
    EXPECT_EQ(st.Kind, nkSymLink);
    ASSERT_EQ(TryStatPath(root + QStringLiteral("/link/"), st, lpFollow), 0);
    EXPECT_EQ(st.Kind, nkFolder);
    // Opening the link as a folder without lpFollow fails with ekFolderNotFound. The same path
    // opens once following is asked for.
    try {
        (void)OpenFolder(root + QStringLiteral("/link"));
        ADD_FAILURE() << "a link was opened as a folder";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekFolderNotFound);
    }
    EXPECT_TRUE(OpenFolder(root + QStringLiteral("/link"), lpFollow).IsOpen());
}

TEST(FileSystemTest, PathsBeyondPathMaxAreStatedOpenedAndWalked)
{
    TTempTree tree;
    tree.MakeFolder("deep");
    const QByteArray deepRel = tree.MakeDeepFolders("deep", 5000);
    tree.MakeFileDeep(deepRel + "/end.txt", "bottom");
    const QString deep = Decoded(tree.Path(deepRel));
    // Ensures the encoded path really is longer than PATH_MAX, so the calls below cannot be
    // passing through a short path.
    ASSERT_GT(EncodeFileName(deep).size(), PATH_MAX);

    TFileStat st;
    ASSERT_EQ(TryStatPath(deep + QStringLiteral("/end.txt"), st), 0);
    EXPECT_EQ(st.Size, 6u);
    EXPECT_EQ(ReadAll(deep + QStringLiteral("/end.txt")), "bottom");
    const auto byName = ListByName(deep);
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName.begin()->first, QStringLiteral("end.txt"));

    // The walk reaches the bottom and names it by its whole path.
    QString foundAt;
    int deepest = 0;
    // The first callback sees each folder and returns true to go on. The second reports a path
    // that failed, with its errno, and must not be called here.
    TFolderWalker walker(
        [&](const TFolderWalker::TVisit& visit) {
            deepest = std::max(deepest, visit.Depth);
            for (const TFolderEntry& e : visit.Entries) {
                if (e.Name == QStringLiteral("end.txt"))
                    foundAt = visit.Path;
            }
            return true;
        },
        [](const QString& path, int err, const TFileStat*) {
            ADD_FAILURE() << path.size() << " errno " << err;
        },
        {});
    EXPECT_TRUE(walker.Walk(Decoded(tree.Root())));
    // A visit's Path ends in '/', so the expected value is the deep folder plus a slash.
    EXPECT_EQ(foundAt, deep + u'/');
    // Depth counts path components below the walk root: a relative path "deep/a/b" has two slashes
    // and lies at depth 3.
    EXPECT_EQ(deepest, deepRel.count('/') + 1);
}

// A tree whose every level holds a side folder and a file, walked with only a few
// descriptors open: the walk must close levels and reopen them on the way back.
TEST(FileSystemTest, WalkWithFewOpenDescriptorsVisitsEveryFolderOnce)
{
    TTempTree tree;
    QByteArray path = "t";
    tree.MakeFolder(path);
    // Side folders made before and after "n", so that whatever order the file
    // system lists them in, one comes after the deep branch.
    for (int level = 0; level < 12; ++level) {
        tree.MakeFolder(path + "/side1");
        tree.MakeFolder(path + "/n");
        tree.MakeFolder(path + "/side2");
        tree.MakeFile(path + "/side2/f");
        path += "/n";
    }
    const QString root = Decoded(tree.Path("t"));

    // Walks with the given cap on open folders. When a counter is passed, it records the peak
    // number of open descriptors seen during visits.
    const auto walk = [&root](size_t maxOpen, int* maxDescriptors) {
        std::vector<QString> order;
        TFolderWalker::TOptions options;
        options.MaxOpenFolders = maxOpen;
        TFolderWalker walker(
            [&](const TFolderWalker::TVisit& visit) {
                order.push_back(visit.Path.mid(root.size()));
                if (maxDescriptors != nullptr) {
                    *maxDescriptors = std::max(*maxDescriptors, OpenDescriptors());
                    // The callback may take the entries: the walk goes on as before.
                    [[maybe_unused]] const std::vector<TFolderEntry> taken = std::move(visit.Entries);
                }
                return true;
            },
            [](const QString& p, int err, const TFileStat*) {
                ADD_FAILURE() << p.toStdString() << " errno " << err;
            },
            options);
        EXPECT_TRUE(walker.Walk(root));
        return order;
    };

    const int before = OpenDescriptors();
    int most = 0;
    // With a cap of 2 the walk must close folders and reopen them later. It still has to give the
    // same order as the practically unlimited cap of 1000.
    const std::vector<QString> tight = walk(2, &most);
    const std::vector<QString> wide = walk(1000, nullptr);
    EXPECT_EQ(tight, wide);
    ASSERT_EQ(tight.size(), 37u); // the root, 12 levels of "n" and 24 side folders
    EXPECT_EQ(tight.front(), QStringLiteral("/"));
    // Each folder comes before the folders inside it.
    for (size_t i = 1; i < tight.size(); ++i) {
        // Searching from index -2 skips the trailing slash. For "/n/side1/" it finds the '/' at
        // index 2, giving the parent "/n/".
        const QString parent = tight[i].left(tight[i].lastIndexOf(u'/', -2) + 1);
        const auto at = std::find(tight.begin(), tight.end(), parent);
        EXPECT_TRUE(at != tight.end() && at < tight.begin() + qsizetype(i)) << tight[i].toStdString();
    }
    // The root and two levels below it.
    EXPECT_LE(most - before, 1 + 2);
}

// Asked for entry paths, the walk names each entry by the folder's path and its
// name (any bytes, sub-folders too) and still walks the sub-folders by name.
TEST(FileSystemTest, WalkWithEntryPathsNamesEachEntryByItsPath)
{
    TTempTree tree;
    tree.MakeFolder("t");
    tree.MakeFile("t/plain.txt");
    tree.MakeFile("t/caf\xe9");
    tree.MakeFolder("t/B");
    tree.MakeFile("t/B/\xc3\xa9t\xc3\xa9.jpg");
    tree.MakeFolder("t/a");
    tree.MakeFolder("t/a/\xff");
    tree.MakeFile("t/a/\xff/x");
    const QString root = Decoded(tree.Path("t"));

    // Each visited folder with the Names its entries carry, in listing order.
    using TVisits = std::vector<std::pair<QString, std::vector<QString>>>;
    const auto walk = [&root](bool entryPaths) {
        TVisits visits;
        TFolderWalker::TOptions options;
        // Sub-folders are walked by name even when EntryPaths makes the entries carry full paths.
        options.SubFoldersByName = true;
        options.EntryPaths = entryPaths;
        TFolderWalker walker(
            [&](const TFolderWalker::TVisit& visit) {
                std::vector<QString> names;
                for (const TFolderEntry& e : visit.Entries)
                    names.push_back(e.Name);
                visits.emplace_back(visit.Path, names);
                return true;
            },
            [](const QString& p, int err, const TFileStat*) {
                ADD_FAILURE() << p.toStdString() << " errno " << err;
            },
            options);
        EXPECT_TRUE(walker.Walk(root));
        return visits;
    };

    const TVisits plain = walk(false);
    const TVisits paths = walk(true);
    const QString top = root + u'/';
    // "a" comes before "B" although 'B' has the lower code, because letters compare without case.
    // The whole of "a" is walked before "B".
    const std::vector<QString> expectedOrder{top, top + QStringLiteral("a/"), top + Decoded("a/\xff/"),
                                             top + QStringLiteral("B/")};
    ASSERT_EQ(paths.size(), expectedOrder.size());
    ASSERT_EQ(plain.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(paths[i].first, expectedOrder[i]);
        EXPECT_EQ(plain[i].first, expectedOrder[i]);
        ASSERT_EQ(paths[i].second.size(), plain[i].second.size());
        for (size_t k = 0; k < paths[i].second.size(); ++k) {
            // Each entry path is the folder's visit path followed by the plain name.
            EXPECT_EQ(paths[i].second[k], expectedOrder[i] + plain[i].second[k]);
            // The path reaches the entry on the disk.
            TFileStat st;
            EXPECT_EQ(TryStatPath(paths[i].second[k], st), 0) << paths[i].second[k].toStdString();
        }
    }
    // The root holds plain.txt, caf\xe9, B and a, so four entries.
    EXPECT_EQ(paths[0].second.size(), 4u);
}

TEST(FileSystemTest, FolderThatCannotBeOpenedIsReportedAndTheWalkGoesOn)
{
    TTempTree tree;
    tree.MakeFolder("a");
    tree.MakeFolder("a/locked");
    tree.MakeFile("a/locked/hidden");
    tree.MakeFolder("b");
    tree.MakeFile("b/seen");
    const QString root = Decoded(tree.Root()) + u'/';
    const QString locked = root + QStringLiteral("a/locked/");
    // The hook compares against the slash-ended form in which the walker names folders.
    FolderOpenFault fault([&locked](const QString& path) { return path == locked ? EACCES : 0; });

    std::vector<QString> visited;
    std::vector<std::pair<QString, int>> errors;
    TFolderWalker walker(
        [&](const TFolderWalker::TVisit& visit) {
            visited.push_back(visit.Path);
            return true;
        },
        [&](const QString& path, int err, const TFileStat*) { errors.emplace_back(path, err); }, {});
    // The walk still succeeds: the locked folder is reported once with EACCES and its contents are
    // never visited.
    EXPECT_TRUE(walker.Walk(root));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, locked);
    EXPECT_EQ(errors[0].second, EACCES);
    // Sorted so the check does not depend on the order of visits.
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited,
              (std::vector<QString>{root, root + QStringLiteral("a/"), root + QStringLiteral("b/")}));

    // The root itself: the walk raises.
    FolderOpenFault rootFault([&root](const QString& path) { return path == root ? EACCES : 0; });
    try {
        walker.Walk(root);
        ADD_FAILURE() << "no exception";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekUnknown);
    }
}

TEST(FileSystemTest, NameOrderFoldsOnlyAsciiLettersAndNeverTies)
{
    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    // Only A-Z fold: "ä" follows "Ä" by its code, and "_" follows the letters.
    const Case cases[] = {
        {"dir14", "dir6", true},   {"B", "a", false},       {"ab", "ABC", true}, {"ABC", "ab", false},
        {"Z", "_", true},          {"a", "Ä", true},        {"äb", "Äc", false}, {"Alpha", "alpha", true},
        {"alpha", "Alpha", false}, {"same", "same", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOrderBefore(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.before)
            << c.a << " " << c.b;
}

TEST(FileSystemTest, CancelStopsWalkAndListing)
{
    TTempTree tree;
    for (const char* name : {"a", "b", "c"}) {
        tree.MakeFolder(name);
        tree.MakeFolder(QByteArray(name) + "/x");
    }
    // The callback sets the flag on the first visit. The walk then returns false without visiting
    // a second folder, even though six folders exist.
    std::atomic<bool> cancel{false};
    int visits = 0;
    TFolderWalker::TOptions options;
    options.Cancel = &cancel;
    TFolderWalker walker(
        [&](const TFolderWalker::TVisit&) {
            ++visits;
            cancel = true;
            return true;
        },
        {}, options);
    EXPECT_FALSE(walker.Walk(Decoded(tree.Root())));
    EXPECT_EQ(visits, 1);

    std::vector<TFolderEntry> entries;
    const TFileHandle handle = OpenFolder(Decoded(tree.Root()));
    // The flag is already set, so the listing stops at once with ECANCELED.
    EXPECT_EQ(ListFolder(handle, entries, {true, &cancel}), ECANCELED);
}

TEST(FileSystemTest, ListingWithoutStatsStillKnowsFolders)
{
    TTempTree tree;
    tree.MakeFolder("sub");
    tree.MakeFile("file", "abc");
    tree.MakeSymLink("link", "sub");
    // The first option is off, so no stats are gathered. The kinds of folder, file and link must
    // still come back from the listing itself.
    const auto byName = ListByName(Decoded(tree.Root()), {false, nullptr});
    EXPECT_EQ(byName.at(QStringLiteral("sub")).Stat.Kind, nkFolder);
    EXPECT_EQ(byName.at(QStringLiteral("file")).Stat.Kind, nkFile);
    EXPECT_EQ(byName.at(QStringLiteral("link")).Stat.Kind, nkSymLink);
}

TEST(FileSystemTest, BadPathArgumentsRaiseInvalidArgument)
{
    // Both an empty path and a path with an embedded NUL are rejected up front: the stat returns
    // EINVAL and the folder open throws ekInvalidArgument.
    for (const QString& path : {QString(), QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")}) {
        TFileStat st;
        EXPECT_EQ(TryStatPath(path, st), EINVAL);
        try {
            (void)OpenFolder(path);
            ADD_FAILURE() << "no exception";
        } catch (const EQmError& e) {
            EXPECT_EQ(e.Kind(), ekInvalidArgument);
        }
    }
}

} // namespace
