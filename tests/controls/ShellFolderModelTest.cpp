#include "controls/ShellFolderModel.h"

#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

using qmtest::TTempTree;

/// A tree with folders, a file, a dot-folder, a FIFO, links and odd names.
struct TFolderTree {
    // Of these entries, only the folders Zeta, alpha, a*b, the one whose name holds a byte that is
    // not UTF-8, and the link toAlpha are expected under the root. The dot-folder, the file, the
    // FIFO, the link to the file and the dangling link are not.
    TFolderTree()
    {
        tree.MakeFolder("Zeta");
        tree.MakeFolder("alpha");
        tree.MakeFolder("alpha/inner");
        tree.MakeFolder("a*b");
        tree.MakeFolder("x\xFFy");
        tree.MakeFolder(".hidden");
        tree.MakeFolder(".hidden/deep");
        tree.MakeFile("file.txt", "text");
        tree.MakeFifo("pipe");
        tree.MakeSymLink("toAlpha", "alpha");
        tree.MakeSymLink("toFile", "file.txt");
        tree.MakeSymLink("dangling", "nowhere");
        // root is the decoded form of the byte path, the form the model is given and compared
        // with.
        root = DecodeFileName(tree.Root());
    }

    // Decodes the tree's byte path, giving the same form as root and as FolderPath.
    [[nodiscard]] QString Path(QByteArrayView rel) const { return DecodeFileName(tree.Path(rel)); }

    TTempTree tree;
    QString root;
};

QStringList ChildNames(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

// Reads the folder's children if it still can, as a view does when a row is expanded, and returns
// the same index so calls can be nested.
QModelIndex Listed(TShellFolderModel& model, const QModelIndex& index)
{
    if (model.canFetchMore(index))
        model.fetchMore(index);
    return index;
}

/// The folder's children once they are the names, or as they are when waiting for
/// that gives up (the tree follows the disk through the event loop: a wait for a
/// result, not a measure of speed).
QStringList ChildNamesOnceShown(const TShellFolderModel& model, const QString& folder,
                                const QStringList& names)
{
    // The folder is looked up by path on every try, since rows can come and go while waiting.
    const auto shown = [&] { return ChildNames(model, model.FindIndex(folder)); };
    (void)QTest::qWaitFor([&] { return shown() == names; }, 10000);
    return shown();
}

/// The folder's children at the row once they are the names (see above).
QStringList ChildNamesOnceShown(const QPersistentModelIndex& folder, const QStringList& names)
{
    (void)QTest::qWaitFor([&] { return ChildNames(*folder.model(), folder) == names; }, 10000);
    return ChildNames(*folder.model(), folder);
}

/// The row of the name below the parent, listed.
QModelIndex ListedChild(TShellFolderModel& model, const QModelIndex& parent, const QString& name)
{
    // Searches by the shown name rather than the path, so it can pick a row under either root when
    // one folder is shown twice; with no such child it returns an invalid index.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        if (child.data().toString() == name)
            return Listed(model, child);
    }
    return {};
}

void Rename(const TTempTree& tree, QByteArrayView from, QByteArrayView to)
{
    // A failed ASSERT here only returns from this helper, not from the test that calls it.
    ASSERT_EQ(::rename(tree.Path(from).constData(), tree.Path(to).constData()), 0) << from.data();
}

void RemoveFolder(const TTempTree& tree, QByteArrayView rel)
{
    ASSERT_EQ(::rmdir(tree.Path(rel).constData()), 0) << rel.data();
}

void RemoveFile(const TTempTree& tree, QByteArrayView rel)
{
    ASSERT_EQ(::unlink(tree.Path(rel).constData()), 0) << rel.data();
}

TEST(ShellFolderModelTest, DefaultRootsAreHomeAndSlashTakenByteExact)
{
    // HOME is set to a byte path with a trailing slash and a byte that is not UTF-8, then restored
    // before any assertion can leave the test.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/gr\xFCn/");
    const QStringList roots = TShellFolderModel::DefaultRoots();
    qputenv("HOME", oldHome);
    ASSERT_EQ(roots.size(), 2);
    // The home root keeps its exact bytes but loses the trailing slash, and the second root is the
    // filesystem root.
    EXPECT_EQ(EncodeFileName(roots[0]), QByteArray("/home/gr\xFCn"));
    EXPECT_EQ(roots[1], "/");
}

TEST(ShellFolderModelTest, RootsShowTheirNamesAndAreListedOnlyWhenExpanded)
{
    TFolderTree t;
    TShellFolderModel model({t.root, QStringLiteral("/")});
    // Each root given is one top-level row, in the order given.
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex root = model.index(0, 0);
    // A root shows only its last path component, while the filesystem root shows "/" itself.
    EXPECT_EQ(root.data().toString(), t.root.mid(t.root.lastIndexOf(u'/') + 1));
    EXPECT_EQ(model.index(1, 0).data().toString(), "/");
    EXPECT_EQ(model.FolderPath(model.index(1, 0)), "/");
    EXPECT_FALSE(root.data(Qt::DecorationRole).value<QIcon>().isNull());

    // Nothing is read before the folder is expanded.
    EXPECT_EQ(model.rowCount(root), 0);
    // Before any read, hasChildren already answers true so a view draws an expander, and a single
    // fetch is all canFetchMore allows.
    EXPECT_TRUE(model.hasChildren(root));
    ASSERT_TRUE(model.canFetchMore(root));
    model.fetchMore(root);
    EXPECT_FALSE(model.canFetchMore(root));

    // Folders only, sorted, no dot-folders; the link to a folder is there.
    EXPECT_EQ(ChildNames(model, root),
              QStringList({"a*b", "alpha", "toAlpha", QStringLiteral("x\uFFFDy"), "Zeta"}));
    const QModelIndex alpha = model.FindIndex(t.Path("alpha"));
    ASSERT_TRUE(alpha.isValid());
    EXPECT_EQ(alpha.parent(), root);
    EXPECT_EQ(model.rowCount(alpha), 0);
    model.fetchMore(alpha);
    EXPECT_EQ(ChildNames(model, alpha), QStringList({"inner"}));
    EXPECT_EQ(model.FolderPath(model.index(0, 0, alpha)), t.Path("alpha/inner"));

    // A folder without sub-folders loses its expander once listed.
    const QModelIndex zeta = Listed(model, model.FindIndex(t.Path("Zeta")));
    EXPECT_FALSE(model.hasChildren(zeta));
}

TEST(ShellFolderModelTest, NameThatIsNotUtf8IsShownWithReplacementAndKeptByteForByte)
{
    TFolderTree t;
    TShellFolderModel model({t.root});
    Listed(model, model.index(0, 0));
    // FindIndex takes the decoded path, the same string FolderPath returns, and finds the row
    // although its shown name has a replacement character.
    const QModelIndex odd = model.FindIndex(t.Path("x\xFFy"));
    ASSERT_TRUE(odd.isValid());
    EXPECT_EQ(odd.data().toString(), QStringLiteral("x\uFFFDy"));
    EXPECT_EQ(EncodeFileName(model.FolderPath(odd)), t.tree.Path("x\xFFy"));

    ASSERT_TRUE(model.setData(odd, Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(model.SelectionList().size(), 1);
    EXPECT_EQ(EncodeFileName(model.SelectionList()[0]), t.tree.Path("x\xFFy") + "/*");
}

TEST(ShellFolderModelTest, LinkToFolderNeverExpands)
{
    TFolderTree t;
    TShellFolderModel model({t.root});
    Listed(model, model.index(0, 0));
    const QModelIndex link = model.FindIndex(t.Path("toAlpha"));
    ASSERT_TRUE(link.isValid());
    EXPECT_TRUE(model.IsLink(link));
    // The link is a listed row but offers nothing to fetch, and fetching anyway adds no rows; the
    // folder it points to is not a link.
    EXPECT_FALSE(model.hasChildren(link));
    EXPECT_FALSE(model.canFetchMore(link));
    model.fetchMore(link);
    EXPECT_EQ(model.rowCount(link), 0);
    EXPECT_FALSE(model.IsLink(model.FindIndex(t.Path("alpha"))));
}

TEST(ShellFolderModelTest, UnreadableFolderShowsNoChildren)
{
    TFolderTree t;
    TShellFolderModel model({t.root});
    Listed(model, model.index(0, 0));
    // The hook sees the folder path with a trailing slash; it returns an errno value to fail that
    // read, or 0 to let it go on.
    const QString locked = t.Path("alpha") + u'/';
    SetFolderOpenFault([locked](const QString& path) { return path == locked ? EACCES : 0; });
    const QModelIndex alpha = Listed(model, model.FindIndex(t.Path("alpha")));
    // The hook is reset right after the read so later reads go through; the failed read still
    // counts as done, leaving nothing to fetch.
    SetFolderOpenFault({});
    EXPECT_EQ(model.rowCount(alpha), 0);
    EXPECT_FALSE(model.hasChildren(alpha));
    EXPECT_FALSE(model.canFetchMore(alpha));
}

TEST(ShellFolderModelTest, TickingChangesTheListOnceAndTicksOnlyThatFolder)
{
    TFolderTree t;
    TShellFolderModel model({t.root});
    const QModelIndex root = Listed(model, model.index(0, 0));
    const QModelIndex alpha = Listed(model, model.FindIndex(t.Path("alpha")));
    const QModelIndex inner = model.index(0, 0, alpha);
    QSignalSpy changes(&model, &TShellFolderModel::SelectionListChanged);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);

    // Ticking sets only this row: its child and its parent stay unticked, and dataChanged is sent
    // once, for alpha alone.
    ASSERT_TRUE(model.setData(alpha, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(model.SelectionList(), QStringList({t.Path("alpha") + "/*"}));
    EXPECT_EQ(alpha.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(inner.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(root.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_EQ(data.size(), 1);
    EXPECT_EQ(data[0][0].value<QModelIndex>(), alpha);

    // Ticked again: no change. Then a second folder, then alpha unticked.
    model.setData(alpha, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(changes.size(), 1);
    model.setData(model.FindIndex(t.Path("a*b")), Qt::Checked, Qt::CheckStateRole);
    model.setData(alpha, Qt::Unchecked, Qt::CheckStateRole);
    // Three changes in all: the first tick, a*b ticked and alpha unticked, while the repeated tick
    // added none.
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(model.SelectionList(), QStringList({t.Path("a*b") + "/*"}));
    EXPECT_TRUE(model.IsChecked(t.Path("a*b")));
    EXPECT_FALSE(model.IsChecked(t.Path("alpha")));
}

TEST(ShellFolderModelTest, EntriesSetBeforeLoadingShowTickedAndAreKept)
{
    TFolderTree t;
    TShellFolderModel model({t.root});
    QSignalSpy changes(&model, &TShellFolderModel::SelectionListChanged);
    const QStringList entries{t.Path("alpha/inner") + "/*", t.Path(".hidden/deep") + "/*",
                              "/no/such/folder/*"};
    // Entries may name folders not yet read, folders inside dot-folders and folders that do not
    // exist; all are kept as given, in one change.
    model.LoadFromParams(entries);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(model.SelectionList(), entries);

    Listed(model, model.index(0, 0));
    const QModelIndex alpha = Listed(model, model.FindIndex(t.Path("alpha")));
    // Once inner is listed, its row shows the tick from the entry loaded earlier.
    EXPECT_EQ(model.index(0, 0, alpha).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // Appending in one update; an entry already there is kept once.
    model.LoadFromParams({t.Path("Zeta") + "/*", entries[0]});
    // Zeta is appended after the existing entries and the duplicate is dropped, all in one change.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(model.SelectionList(), entries + QStringList({t.Path("Zeta") + "/*"}));

    // Replacing and clearing: one signal each, none when nothing changes.
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    // Replacing keeps only alpha; each shown row whose tick changes gets one dataChanged, and
    // entries for folders without a row send none.
    model.SetSelectionList({t.Path("alpha") + "/*"});
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(data.size(), 3); // alpha ticked, inner and Zeta unticked
    model.SetSelectionList({t.Path("alpha") + "/*"});
    EXPECT_EQ(changes.size(), 3);
    // Clearing is one more change and unticks alpha's row as well.
    model.ClearSelection();
    EXPECT_EQ(changes.size(), 4);
    EXPECT_TRUE(model.SelectionList().isEmpty());
    EXPECT_EQ(alpha.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST(ShellFolderModelTest, EntryPathLosesOnlyTheTrailingStar)
{
    const struct {
        const char* entry;
        const char* path;
    } cases[] = {
        {"/data/*", "/data/"}, {"/a*b/*", "/a*b/"}, {"/*", "/"}, {"/x/**", "/x/*"}, {"/plain/", "/plain/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionEntryPath(QString::fromUtf8(c.entry)), QString::fromUtf8(c.path)) << c.entry;
    EXPECT_EQ(SelectionEntryOf("/data"), "/data/*");
    EXPECT_EQ(SelectionEntryOf("/"), "/*");
}

TEST(ShellFolderModelTest, BookingFollowsEveryChangeOfTheOrderedEntries)
{
    TSelectionBooking booking;
    const QStringList a{"/a/*"}, b{"/b/*"}, ab{"/a/*", "/b/*"}, ba{"/b/*", "/a/*"};
    const struct {
        QStringList entries;
        std::optional<QStringList> booked;
    } steps[] = {
        {{}, QStringList()},     // the first report always books
        {a, QStringList{"/a/"}}, // ticked
        {a, std::nullopt},       // unchanged
        {b, QStringList{"/b/"}}, // as many entries, other folders
        {ab, QStringList{"/a/", "/b/"}},
        {ba, QStringList{"/b/", "/a/"}}, // same folders, other order
        {{}, QStringList()},             // cleared
        {{}, std::nullopt},
    };
    // PathsToBook returns the entries' paths without the star whenever the ordered list differs
    // from the last one reported, and nullopt when it is the same; the first report books even an
    // empty list.
    for (const auto& step : steps)
        EXPECT_EQ(booking.PathsToBook(step.entries), step.booked) << step.entries.join(u',').toStdString();
}

TEST(ShellFolderModelTest, OpenFoldersFollowFoldersMadeRenamedAndRemovedOnTheDisk)
{
    TFolderTree t;
    TShellFolderModel model({t.root});
    Listed(model, model.index(0, 0));
    Listed(model, model.FindIndex(t.Path("alpha")));
    Listed(model, model.FindIndex(t.Path("x\xFFy")));
    const QPersistentModelIndex zeta = model.FindIndex(t.Path("Zeta"));
    const QPersistentModelIndex alpha = model.FindIndex(t.Path("alpha"));
    const QPersistentModelIndex inner = model.FindIndex(t.Path("alpha/inner"));
    // Zeta and alpha are ticked so the test can later check that rows keep their ticks while the
    // disk changes, and that a tick leaves along with its row.
    model.setData(zeta, Qt::Checked, Qt::CheckStateRole);
    model.setData(alpha, Qt::Checked, Qt::CheckStateRole);
    // Rows must change in place, because a reset would invalidate the persistent indexes kept
    // above.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    const QString odd = QStringLiteral("x\uFFFDy");
    const struct {
        const char* name;
        std::function<void(const TTempTree&)> change;
        const char* folder;
        QStringList names;
    } steps[] = {
        {"made",
         [](const TTempTree& tree) { tree.MakeFolder("beta"); },
         "",
         {"a*b", "alpha", "beta", "toAlpha", odd, "Zeta"}},
        {"made, name not UTF-8",
         [](const TTempTree& tree) { tree.MakeFolder("n\xFEw"); },
         "",
         {"a*b", "alpha", "beta", QStringLiteral("n\uFFFDw"), "toAlpha", odd, "Zeta"}},
        {"renamed",
         [](const TTempTree& tree) { Rename(tree, "beta", "Gamma"); },
         "",
         {"a*b", "alpha", "Gamma", QStringLiteral("n\uFFFDw"), "toAlpha", odd, "Zeta"}},
        {"removed",
         [](const TTempTree& tree) { RemoveFolder(tree, "Gamma"); },
         "",
         {"a*b", "alpha", QStringLiteral("n\uFFFDw"), "toAlpha", odd, "Zeta"}},
        {"link to a folder made",
         [](const TTempTree& tree) { tree.MakeSymLink("toZeta", "Zeta"); },
         "",
         {"a*b", "alpha", QStringLiteral("n\uFFFDw"), "toAlpha", "toZeta", odd, "Zeta"}},
        {"link to a folder removed",
         [](const TTempTree& tree) { RemoveFile(tree, "toZeta"); },
         "",
         {"a*b", "alpha", QStringLiteral("n\uFFFDw"), "toAlpha", odd, "Zeta"}},
        {"made in a ticked folder",
         [](const TTempTree& tree) { tree.MakeFolder("alpha/new"); },
         "alpha",
         {"inner", "new"}},
        {"moved out to a closed folder",
         [](const TTempTree& tree) { Rename(tree, "alpha/new", "Zeta/new"); },
         "alpha",
         {"inner"}},
        {"moved in from a closed folder",
         [](const TTempTree& tree) { Rename(tree, "Zeta/new", "alpha/new"); },
         "alpha",
         {"inner", "new"}},
        {"made in a folder whose name is not UTF-8",
         [](const TTempTree& tree) { tree.MakeFolder("x\xFFy/s\xFEt"); },
         "x\xFFy",
         {QStringLiteral("s\uFFFDt")}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(t.tree);
        // An empty folder in a step stands for the root of the tree.
        const QString folder = *step.folder ? t.Path(step.folder) : t.root;
        EXPECT_EQ(ChildNamesOnceShown(model, folder, step.names), step.names);
    }

    // Rows kept their identity and ticks; the new folders are not ticked.
    EXPECT_EQ(resets.size(), 0);
    EXPECT_TRUE(zeta.isValid() && inner.isValid());
    EXPECT_EQ(model.FolderPath(zeta), t.Path("Zeta"));
    EXPECT_EQ(zeta.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(inner.parent(), QModelIndex(alpha));
    EXPECT_EQ(model.FindIndex(t.Path("alpha/new")).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    const QModelIndex sub = model.FindIndex(t.Path("x\xFFy/s\xFEt"));
    EXPECT_EQ(EncodeFileName(model.FolderPath(sub)), t.tree.Path("x\xFFy/s\xFEt"));
    // The folder made inside the folder with the odd name has not been read yet, so it can still
    // be fetched, and its path keeps both odd bytes.
    EXPECT_TRUE(model.canFetchMore(sub));

    // A ticked folder renamed away leaves with its tick; the entry stays listed. The
    // link to it dangles now and goes as well.
    Rename(t.tree, "alpha", "beta");
    const QStringList renamed{"a*b", "beta", QStringLiteral("n\uFFFDw"), odd, "Zeta"};
    EXPECT_EQ(ChildNamesOnceShown(model, t.root, renamed), renamed);
    // The persistent indexes to the folder and its child become invalid, and beta is a new row
    // that comes without a tick.
    EXPECT_FALSE(alpha.isValid());
    EXPECT_FALSE(inner.isValid());
    EXPECT_EQ(model.FindIndex(t.Path("beta")).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.SelectionList(), QStringList({t.Path("Zeta") + "/*", t.Path("alpha") + "/*"}));
}

TEST(ShellFolderModelTest, FilesMadeOrRemovedInAnOpenFolderDoNotHaveItReadAgain)
{
    // A folder of many files would stall the window each time it is read.
    TFolderTree t;
    TShellFolderModel model({t.root});
    const QModelIndex root = Listed(model, model.index(0, 0));
    Listed(model, model.FindIndex(t.Path("alpha")));
    const QStringList names = ChildNames(model, root);
    // The hook only counts reads of the root, where the files change, and lets each read succeed.
    int reads = 0;
    const QString rootPath = t.root + u'/';
    SetFolderOpenFault([&reads, rootPath](const QString& path) {
        reads += path == rootPath;
        return 0;
    });

    // Only files, a FIFO and links to files change at the root; none of these is shown, so the
    // root's rows must stay the same.
    t.tree.MakeFile("new.txt", "text");
    t.tree.MakeFile("n\xFEw.txt");
    RemoveFile(t.tree, "file.txt");
    Rename(t.tree, "new.txt", "renamed.txt");
    RemoveFile(t.tree, "toFile");
    t.tree.MakeSymLink("toText", "renamed.txt");
    t.tree.MakeFifo("pipe2");
    // Changes are told in the order they happen, and a folder told of a change is
    // read a moment later: once the folder made in "alpha" shows, the changes above
    // have been told.
    t.tree.MakeFolder("alpha/sentinel");
    const QStringList sentinel{"inner", "sentinel"};
    EXPECT_EQ(ChildNamesOnceShown(model, t.Path("alpha"), sentinel), sentinel);
    SetFolderOpenFault({});
    // The root was not read while these changes were told, and its rows are still the ones from
    // before.
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(ChildNames(model, root), names);
}

TEST(ShellFolderModelTest, OpenFolderReplacedOnTheDiskFollowsTheNewFolder)
{
    // A watch follows the folder, not its name: the row of a folder replaced under
    // its name shows and follows the folder there now.
    const struct {
        const char* name;
        std::function<void(const TTempTree&)> replace;
    } cases[] = {
        {"renamed away, made again",
         [](const TTempTree& tree) {
             Rename(tree, "alpha/inner", "alpha/old");
             tree.MakeFolder("alpha/inner");
         }},
        {"removed, made again",
         [](const TTempTree& tree) {
             RemoveFolder(tree, "alpha/inner/deep");
             RemoveFolder(tree, "alpha/inner");
             tree.MakeFolder("alpha/inner");
             tree.MakeFolder("alpha/old");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFolderTree t;
        // The child deep shows which folder the row lists: the folder renamed away keeps deep,
        // while the new one only has what is made in it.
        t.tree.MakeFolder("alpha/inner/deep");
        TShellFolderModel model({t.root});
        Listed(model, model.index(0, 0));
        Listed(model, model.FindIndex(t.Path("alpha")));
        const QPersistentModelIndex inner = Listed(model, model.FindIndex(t.Path("alpha/inner")));
        model.setData(inner, Qt::Checked, Qt::CheckStateRole);
        ASSERT_EQ(ChildNames(model, inner), QStringList({"deep"}));

        // "old" shows when the parent has been read again.
        c.replace(t.tree);
        t.tree.MakeFolder("alpha/inner/new");
        const QStringList both{"inner", "old"};
        ASSERT_EQ(ChildNamesOnceShown(model, t.Path("alpha"), both), both);
        // The same persistent row now lists the new folder rather than the old one, and it keeps
        // its tick.
        EXPECT_EQ(ChildNamesOnceShown(inner, {"new"}), QStringList({"new"}));
        EXPECT_EQ(inner.data(Qt::CheckStateRole).toInt(), Qt::Checked);

        // And it is watched.
        t.tree.MakeFolder("alpha/inner/sub");
        EXPECT_EQ(ChildNamesOnceShown(inner, {"new", "sub"}), QStringList({"new", "sub"}));
    }
}

TEST(ShellFolderModelTest, FolderShownUnderTwoRootsFollowsTheDiskInEachOpenRow)
{
    // "alpha" stands for the home folder: a root, and inside the other root.
    TFolderTree t;
    // alpha is the first root and the tree's root the second, so alpha's inner folder can be shown
    // in two rows at once.
    TShellFolderModel model({t.Path("alpha"), t.root});
    const QModelIndex home = model.index(0, 0), top = Listed(model, model.index(1, 0));
    // The inner row under the second root is reached by name, through alpha.
    const QPersistentModelIndex innerBelowTop = ListedChild(model, ListedChild(model, top, "alpha"), "inner");
    ASSERT_TRUE(innerBelowTop.isValid());

    // Open only below the other root.
    t.tree.MakeFolder("alpha/inner/a");
    EXPECT_EQ(ChildNamesOnceShown(innerBelowTop, {"a"}), QStringList({"a"}));

    // Open under both, closed under one: the other still follows.
    const QPersistentModelIndex innerBelowHome = ListedChild(model, Listed(model, home), "inner");
    ASSERT_EQ(ChildNames(model, innerBelowHome), QStringList({"a"}));
    // Closing one of the two rows must not stop the watch that the other open row still needs.
    model.FolderCollapsed(innerBelowTop);
    t.tree.MakeFolder("alpha/inner/b");
    EXPECT_EQ(ChildNamesOnceShown(innerBelowHome, {"a", "b"}), QStringList({"a", "b"}));
}

TEST(ShellFolderModelTest, FolderClosedInTheViewIsReadAfreshWhenOpenedAgain)
{
    // No event loop runs here: what changes comes from reading the folder again.
    TFolderTree t;
    TShellFolderModel model({t.root});
    Listed(model, model.index(0, 0));
    t.tree.MakeFolder("alpha/inner/deep");
    const QModelIndex alpha = Listed(model, model.FindIndex(t.Path("alpha")));
    const QPersistentModelIndex inner = Listed(model, model.index(0, 0, alpha));
    model.setData(inner, Qt::Checked, Qt::CheckStateRole);

    t.tree.MakeFolder("alpha/Aa");
    t.tree.MakeFolder("alpha/zz");
    // Without an event loop, the folders just made are not shown yet.
    EXPECT_EQ(ChildNames(model, alpha), QStringList({"inner"}));
    model.FolderCollapsed(alpha);
    model.FolderExpanded(alpha);
    // Reopening reads alpha again, and the new folders are sorted around inner without regard to
    // case.
    EXPECT_EQ(ChildNames(model, alpha), QStringList({"Aa", "inner", "zz"}));
    // The folder inside kept its row, tick and listing.
    EXPECT_EQ(inner.row(), 1);
    EXPECT_EQ(inner.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(ChildNames(model, inner), QStringList({"deep"}));

    RemoveFolder(t.tree, "alpha/Aa");
    RemoveFolder(t.tree, "alpha/zz");
    model.FolderCollapsed(alpha);
    model.FolderExpanded(alpha);
    EXPECT_EQ(ChildNames(model, alpha), QStringList({"inner"}));
    // After the second read, inner moves back to row 0 because the folders around it are gone, and
    // it is still the same persistent row.
    EXPECT_EQ(inner.row(), 0);
}

TEST(ShellFolderModelTest, FolderMadeWhileAFolderOpensShowsInIt)
{
    // The folder is watched before it is read: what is made while it is read is
    // told. The read is made to miss the folder made: it is made as the read
    // starts, and that read finds nothing (it fails); the reads after it succeed.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "opened again" : "opened the first time");
        TFolderTree t;
        TShellFolderModel model({t.root});
        Listed(model, model.index(0, 0));
        const QPersistentModelIndex zeta = model.FindIndex(t.Path("Zeta"));
        if (again) {
            Listed(model, zeta);
            model.FolderCollapsed(zeta);
        }
        const QString read = t.Path("Zeta") + u'/';
        bool made = false;
        // Captured by reference, made also lets the test check afterwards that the hook ran while
        // the folder was being opened.
        SetFolderOpenFault([&](const QString& path) {
            if (path != read || made)
                return 0;
            made = true;
            t.tree.MakeFolder("Zeta/new");
            return EIO;
        });
        if (again)
            model.FolderExpanded(zeta);
        else
            Listed(model, zeta);
        EXPECT_TRUE(made);
        // Since that read failed, "new" can only come from the watch that was set before the read.
        EXPECT_EQ(ChildNamesOnceShown(zeta, {"new"}), QStringList({"new"}));
        SetFolderOpenFault({});
    }
}

// ----- in a tree view, as the folder tree shows it

struct TTreeOnModel {
    // The model is declared before the view, so the view is destroyed first and never outlives its
    // model; the first root is made current so that key presses act on it.
    explicit TTreeOnModel(const QString& root) : model(QStringList{root})
    {
        view.setModel(&model);
        view.setRootIsDecorated(true);
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.resize(400, 300);
        view.show();
        view.setFocus();
        view.setCurrentIndex(model.index(0, 0));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    TShellFolderModel model;
    QTreeView view;
};

/// Clicks where the view draws the row's arrow; whether that opened or closed it.
bool ClickArrow(QTreeView& view, const QModelIndex& index)
{
    // The arrow is drawn in the indentation left of the row's rect, so clicking half an
    // indentation to the left hits its middle.
    const bool wasOpen = view.isExpanded(index);
    const QRect row = view.visualRect(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - view.indentation() / 2, row.center().y()));
    return view.isExpanded(index) != wasOpen;
}

TEST(ShellFolderModelTest, FolderOpenedWithoutSubFoldersGetsItsArrowBackWhenOneIsMadeInIt)
{
    TFolderTree t;
    TTreeOnModel tv(t.root);
    // The view's expanded and collapsed signals are wired to the model here, by the test.
    QObject::connect(&tv.view, &QTreeView::collapsed, &tv.model, &TShellFolderModel::FolderCollapsed);
    QObject::connect(&tv.view, &QTreeView::expanded, &tv.model, &TShellFolderModel::FolderExpanded);
    tv.view.expand(tv.model.index(0, 0));
    const QPersistentModelIndex zeta = tv.model.FindIndex(t.Path("Zeta"));

    // Opened with a click on its arrow, it shows nothing inside and loses the arrow.
    ASSERT_TRUE(ClickArrow(tv.view, zeta));
    EXPECT_FALSE(tv.model.hasChildren(zeta));
    // With the arrow gone, a click where it was no longer toggles the row.
    EXPECT_FALSE(ClickArrow(tv.view, zeta));

    // A folder made in it shows below it, and the arrow is back: it closes it.
    t.tree.MakeFolder("Zeta/new");
    ASSERT_EQ(ChildNamesOnceShown(zeta, {"new"}), QStringList({"new"}));
    // The row stays open in the view and its new child is laid out, so that child has a valid
    // rect.
    EXPECT_TRUE(tv.view.isExpanded(zeta));
    EXPECT_TRUE(tv.view.visualRect(tv.model.index(0, 0, zeta)).isValid());
    EXPECT_TRUE(ClickArrow(tv.view, zeta));
    // Closed again, the child is no longer laid out.
    EXPECT_FALSE(tv.view.visualRect(tv.model.index(0, 0, zeta)).isValid());
}

TEST(ShellFolderModelTest, FolderShownButNotOpenedHasItsArrowWhenAFolderIsMadeInIt)
{
    // Only open folders are watched: a folder shown in an open one keeps its arrow
    // until it is opened, so a folder made in it shows when it opens.
    TFolderTree t;
    TTreeOnModel tv(t.root);
    QObject::connect(&tv.view, &QTreeView::collapsed, &tv.model, &TShellFolderModel::FolderCollapsed);
    QObject::connect(&tv.view, &QTreeView::expanded, &tv.model, &TShellFolderModel::FolderExpanded);
    tv.view.expand(tv.model.index(0, 0));
    const QPersistentModelIndex zeta = tv.model.FindIndex(t.Path("Zeta"));

    t.tree.MakeFolder("Zeta/new");
    // The unopened folder is not watched, yet it still offers children, so the view can open it
    // and read the new folder at that moment.
    EXPECT_TRUE(tv.model.hasChildren(zeta));
    ASSERT_TRUE(ClickArrow(tv.view, zeta));
    EXPECT_EQ(ChildNames(tv.model, zeta), QStringList({"new"}));
    EXPECT_TRUE(tv.view.visualRect(tv.model.index(0, 0, zeta)).isValid());
}

TEST(ShellFolderModelTest, ViewExpandsWithArrowsAndTicksWithSpaceAndClicks)
{
    TFolderTree t;
    TTreeOnModel tv(t.root);
    const QModelIndex root = tv.model.index(0, 0);

    // No signals are wired here: Right opens the root, the view fetches it, and its five folders
    // are listed.
    QTest::keyClick(&tv.view, Qt::Key_Right);
    EXPECT_TRUE(tv.view.isExpanded(root));
    EXPECT_EQ(tv.model.rowCount(root), 5);
    QTest::keyClick(&tv.view, Qt::Key_Down);
    // Two steps down from the root reach its second child, alpha, which comes after a*b.
    QTest::keyClick(&tv.view, Qt::Key_Down);
    ASSERT_EQ(tv.model.FolderPath(tv.view.currentIndex()), t.Path("alpha"));

    QSignalSpy changes(&tv.model, &TShellFolderModel::SelectionListChanged);
    // Space ticks and then unticks the current row, one change each.
    QTest::keyClick(&tv.view, Qt::Key_Space);
    EXPECT_EQ(tv.model.SelectionList(), QStringList({t.Path("alpha") + "/*"}));
    QTest::keyClick(&tv.view, Qt::Key_Space);
    EXPECT_TRUE(tv.model.SelectionList().isEmpty());
    EXPECT_EQ(changes.size(), 2);

    // A click on the check box of "a*b".
    const QModelIndex star = tv.model.FindIndex(t.Path("a*b"));
    const QRect row = tv.view.visualRect(star);
    const QStyle* style = tv.view.style();
    // The check box starts a focus-frame margin plus one pixel inside the row's left edge, so
    // clicking half the indicator width further in hits its middle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tv.view) + 1;
    const QPoint box(row.left() + margin + style->pixelMetric(QStyle::PM_IndicatorWidth) / 2,
                     row.center().y());
    QTest::mouseClick(tv.view.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(tv.model.SelectionList(), QStringList({t.Path("a*b") + "/*"}));

    // Left collapses.
    tv.view.setCurrentIndex(root);
    // Left closes the expanded root again.
    QTest::keyClick(&tv.view, Qt::Key_Left);
    EXPECT_FALSE(tv.view.isExpanded(root));
}

} // namespace
