/*
 * Tests TFilter, which joins a display filter (conditions, level limit and an on/off switch for
 * the conditions) with an exclusion filter of paths, names and extensions. Its FilterInfo
 * rebuilds, from a scanned source tree, a listing of valid folders with their files and counts
 * what was removed. Most tests scan a real temporary tree into a TListing and compare the listing
 * as a set of relative paths. Later tests drive the rebuild through the global scheduler and check
 * the listing against find and grep.
 */
#include "engine/uFilter.h"

#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "rtl/StringsUtils.h"
#include "support/PersistentRoundTrip.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace {

using qmtest::TTempTree;

// Add returns the new item by reference, and it is filled in place.
void AddCondition(TFilterItemList& AList, TFileProperty AProperty, TCompareType ACompare,
                  const QString& AText)
{
    TFilterItem& item = AList.Add();
    item.SetFileProperty(AProperty);
    item.SetCompareType(ACompare);
    item.SetText(AText);
}

} // namespace

TEST(uFilterTest, ANewFilterIsEmptyAndSwitchedOff)
{
    // A default filter is Silent, so it does not reload its exclusions on the options notice, as
    // the test of that notice shows. Its FilterInfo refers back to the filter that owns it.
    const TFilter filter;
    EXPECT_EQ(filter.DisplayFilter().Items().Count(), 0u);
    EXPECT_FALSE(filter.DisplayFilter().LimitLevel());
    EXPECT_EQ(filter.DisplayFilter().Level(), 0);
    EXPECT_FALSE(filter.DisplayFilter().FilterListEnabled());
    EXPECT_TRUE(filter.ExclusionFilter().Paths().isEmpty());
    EXPECT_EQ(filter.ExclusionFilter().FilteredOutCount(), 0);
    EXPECT_TRUE(filter.FilterInfo().ValidItems().empty());
    EXPECT_EQ(filter.FilterInfo().ContentInfo().Count(), 0);
    EXPECT_EQ(&filter.FilterInfo().Filter(), &filter);
    EXPECT_EQ(filter.Listening(), TFilter::TListening::Silent);
    EXPECT_EQ(TFilter(TFilter::TListening::Listening).Listening(), TFilter::TListening::Listening);
}

TEST(uFilterTest, AssignCopiesConditionsAndLimitAndSwitchesTheConditionsOffButKeepsTheExclusions)
{
    TFilter source;
    source.DisplayFilter().SetLimitLevel(true);
    source.DisplayFilter().SetLevel(3);
    source.DisplayFilter().SetFilterListEnabled(true);
    AddCondition(source.DisplayFilter().Items(), sokName, cmpContainsStr, QStringLiteral("a|b"));
    AddCondition(source.DisplayFilter().Items(), sokSize, cmpGreaterThan, QStringLiteral("10"));
    source.ExclusionFilter().SetPaths({QStringLiteral("/tmp")});
    // The empty name entry shows that none of the source's exclusion entries, blank or not, reach
    // the target.
    source.ExclusionFilter().SetNames({QStringLiteral("thumbs"), QString()});
    source.ExclusionFilter().SetExtensions({QStringLiteral("bak")});

    TFilter target;
    // The target's switch starts on, to show that Assign turns it off rather than keeping the
    // target's value.
    target.DisplayFilter().SetFilterListEnabled(true);
    target.ExclusionFilter().SetNames({QStringLiteral("cache")});
    target.Assign(source);
    const TDisplayFilter& display = target.DisplayFilter();
    EXPECT_TRUE(display.LimitLevel());
    EXPECT_EQ(display.Level(), 3);
    EXPECT_FALSE(display.FilterListEnabled());
    ASSERT_EQ(display.Items().Count(), 2u);
    EXPECT_EQ(display.Items().Items(0).FileProperty(), sokName);
    EXPECT_EQ(display.Items().Items(0).CompareType(), cmpContainsStr);
    EXPECT_EQ(display.Items().Items(0).Text(), QStringLiteral("a|b"));
    EXPECT_EQ(display.Items().Items(1).FileProperty(), sokSize);
    EXPECT_EQ(display.Items().Items(1).Text(), QStringLiteral("10"));
    // The exclusion lists are the options' business: the target keeps its own.
    EXPECT_TRUE(target.ExclusionFilter().Paths().isEmpty());
    EXPECT_EQ(target.ExclusionFilter().Names(), QStringList{QStringLiteral("cache")});
    EXPECT_TRUE(target.ExclusionFilter().Extensions().isEmpty());
    EXPECT_TRUE(source.DisplayFilter().FilterListEnabled());

    // The copies are the target's own.
    target.DisplayFilter().Items().Items(0).SetText(QStringLiteral("changed"));
    // Changing and deleting items in the target leaves the source with its text and two items, so
    // Assign made separate copies.
    target.DisplayFilter().Items().Delete(1);
    EXPECT_EQ(source.DisplayFilter().Items().Items(0).Text(), QStringLiteral("a|b"));
    EXPECT_EQ(source.DisplayFilter().Items().Count(), 2u);
}

TEST(uFilterTest, AssigningAFilterToItselfKeepsItsConditions)
{
    TFilter filter;
    AddCondition(filter.DisplayFilter().Items(), sokName, cmpIsEmpty, QString());
    filter.DisplayFilter().SetFilterListEnabled(true);
    // Self-assignment keeps the one condition while still switching the conditions off, as any
    // Assign does.
    filter.Assign(filter);
    EXPECT_EQ(filter.DisplayFilter().Items().Count(), 1u);
    EXPECT_FALSE(filter.DisplayFilter().FilterListEnabled());
}

TEST(uFilterTest, DisplayFilterPublishesItsSwitches)
{
    TDisplayFilter display;
    // The conditions themselves are not among the published properties, so only the switches take
    // part in a round trip.
    EXPECT_EQ(qmtest::PropertyNames(display), (QStringList{"LimitLevel", "Level", "FilterListEnabled"}));
    display.SetLimitLevel(true);
    display.SetLevel(4);
    TDisplayFilter loaded;
    qmtest::RoundTrip(display, loaded);
    EXPECT_TRUE(loaded.LimitLevel());
    EXPECT_EQ(loaded.Level(), 4);
}

// ----- Rebuilding the listing

namespace {

// A real tree scanned into a source tree of its own, and a profile (with its
// filter) that rebuilds from it.
struct TListing {
    // Members are built in declaration order, so Errors exists before Tree takes it by reference.
    TTempTree Disk;
    TIOReader Errors;
    TSourceInfoRoot Tree{Errors};
    TProfile Owner;

    // The trailing "/" lets mid(Root().size()) cut each full path down to its part below the root.
    QString Root() const { return QString::fromUtf8(Disk.Root()) + u'/'; }
    TFilter& Filter() { return Owner.Filter(); }
    void Scan()
    {
        // The cancel flag is never set, so the scan runs to the end. Clearing first makes a second
        // Scan replace the tree rather than add to it.
        const std::atomic<bool> cancel{false};
        Tree.Clear();
        ASSERT_TRUE(Tree.AddFolderTree(Root(), cancel));
    }
    // The rebuild reads Owner's row and column settings as well as the filter that Owner holds.
    void Rebuild() { Filter().FilterInfo().Rebuild(Tree, Owner); }
    // The listing as paths below the root: folders with a trailing "/" ("" for
    // the root), files as their path.
    std::set<QString> Paths()
    {
        std::set<QString> paths;
        // Each valid item is a folder whose listed files sit in ChildDict under their full paths.
        // Folder paths end in "/", so the root becomes "" and a subfolder becomes, e.g., "Pics/".
        for (const auto& folder : Filter().FilterInfo().ValidItems()) {
            paths.insert(folder->FifoInfo().FullPath().mid(Root().size()));
            for (const auto& [key, file] : folder->ChildDict())
                paths.insert(key.mid(Root().size()).toString());
        }
        return paths;
    }
    TFMInfo& Folder(const QString& ARelative) const
    {
        // The folder is found by its full path with a trailing "/", so callers pass, e.g.,
        // "Pics/".
        TFMInfo* folder = Tree.FindFolder(Root() + ARelative);
        EXPECT_NE(folder, nullptr) << ARelative.toStdString();
        return *folder;
    }
};

std::set<QString> Set(std::initializer_list<const char*> AItems)
{
    std::set<QString> set;
    for (const char* item : AItems)
        set.insert(QString::fromUtf8(item));
    return set;
}

// Options' exclusion settings, restored when the test ends.
struct TSavedExclusions {
    // The four values are read from the options at construction and written back in the
    // destructor, so a test may overwrite them freely.
    TActiveExcls Active = Options().ActiveExcls();
    QString Paths = Options().ExclPaths();
    QString Names = Options().ExclNames();
    QString Exts = Options().ExclExts();
    ~TSavedExclusions()
    {
        Options().SetActiveExcls(Active);
        Options().SetExclPaths(Paths);
        Options().SetExclNames(Names);
        Options().SetExclExts(Exts);
    }
};

} // namespace

TEST(uFilterTest, ExclusionEntriesArePlainSubstringsInAnyLetterCase)
{
    TListing listing;
    listing.Disk.MakeFolder("Pics");
    listing.Disk.MakeFile("Pics/Thumbs.db");
    listing.Disk.MakeFile("Pics/MyThumbsUp.jpg");
    listing.Disk.MakeFile("Pics/a.TMP");
    listing.Disk.MakeFile("Pics/tmp-notes.txt");
    listing.Disk.MakeFile("Pics/Makefile");
    listing.Disk.MakeFile("Pics/Gr\xc3\xb6\xc3\x9f"
                          "e.txt"); // "Größe.txt"
    listing.Scan();
    const TFMInfo& pics = listing.Folder(QStringLiteral("Pics/"));
    // An extension entry inside the word the folder shows as its extension.
    const QString folderWord = pics.FifoInfo().Extension().mid(1, 3);
    ASSERT_EQ(folderWord.size(), 3);

    // Passes says whether IsValid keeps the item. For example, "THUMBS" lies inside MyThumbsUp.jpg
    // when case is ignored, but "thumbs.db" does not. The extension entry "tmp" matches a.TMP but
    // not tmp-notes.txt, whose extension is txt.
    struct Case {
        const char* Item;
        QStringList Paths, Names, Exts;
        bool Passes;
    } cases[] = {
        {"Pics/Thumbs.db", {}, {"thumbs"}, {}, false},
        {"Pics/MyThumbsUp.jpg", {}, {"THUMBS"}, {}, false},
        {"Pics/MyThumbsUp.jpg", {}, {"thumbs.db"}, {}, true},
        {"Pics/a.TMP", {}, {}, {"tmp"}, false},
        {"Pics/tmp-notes.txt", {}, {}, {"tmp"}, true},
        {"Pics/Makefile", {}, {}, {"m"}, true}, // no extension, no match
        {"Pics/a.TMP", {}, {""}, {""}, true},   // empty entries match nothing
        {"Pics/a.TMP", {""}, {}, {}, true},
        {"Pics/a.TMP", {"pics"}, {}, {}, false}, // the parent folder's path
        {"Pics/", {"pics"}, {}, {}, true},       // a folder's own name is not its path
        {"Pics/", {}, {"PIC"}, {}, false},
        {"Pics/", {}, {}, {folderWord.toUpper()}, false},
        {"Pics/Thumbs.db", {}, {}, {folderWord}, true},
        // Upper-cased whole: "ß" becomes "SS", "ö" "Ö".
        {"Pics/Gr\xc3\xb6\xc3\x9f"
         "e.txt",
         {},
         {"gr\xc3\xb6sse"},
         {},
         false},
        {"Pics/Gr\xc3\xb6\xc3\x9f"
         "e.txt",
         {},
         {"SSE"},
         {},
         false},
        {"Pics/Gr\xc3\xb6\xc3\x9f"
         "e.txt",
         {},
         {"\xc3\x96"},
         {},
         false},
        {"Pics/Makefile", {}, {"\xc3\x96"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Item) + " " + c.Paths.join(u',').toStdString() + "|" +
                     c.Names.join(u',').toStdString() + "|" + c.Exts.join(u',').toStdString());
        // A new exclusion filter for each case makes FilteredOutCount start at zero, so the check
        // below sees only this item.
        TExclusionFilter exclusions;
        exclusions.SetPaths(c.Paths);
        exclusions.SetNames(c.Names);
        exclusions.SetExtensions(c.Exts);
        const QString item = listing.Root() + QString::fromUtf8(c.Item);
        // Folders are found in the tree and files in the Pics folder's ChildDict. at() throws if a
        // file name is missing there.
        const TFMInfo* found =
            item.endsWith(u'/') ? listing.Tree.FindFolder(item) : pics.ChildDict().at(item).get();
        ASSERT_NE(found, nullptr);
        // When IsValid rejects an item, it also adds to FilteredOutCount, which the next check
        // reads.
        EXPECT_EQ(exclusions.IsValid(found->FifoInfo()), c.Passes);
        // A folder counts with its six files.
        EXPECT_EQ(exclusions.FilteredOutCount(), c.Passes ? 0 : found->FifoInfo().IsFolder() ? 7 : 1);
    }
}

TEST(uFilterTest, APathEntryLetsTheFolderPassButNotItsFilesAndSubFolders)
{
    TListing listing;
    listing.Disk.MakeFolder("Temp");
    listing.Disk.MakeFile("Temp/a.txt", "12345");
    listing.Disk.MakeFolder("Temp/Sub");
    listing.Disk.MakeFile("Temp/Sub/b.txt");
    listing.Disk.MakeFile("other.txt", "1");
    listing.Scan();
    // The entry is Temp's full path in other letter case. Items whose parent path contains it are
    // excluded, so Temp itself, whose parent is the root, passes, while a.txt, Sub and Sub's file
    // do not.
    listing.Filter().ExclusionFilter().SetPaths({listing.Root() + QStringLiteral("tEMP")});

    listing.Rebuild();
    EXPECT_EQ(listing.Paths(), Set({"", "other.txt", "Temp/"}));
    const TFilter& filter = listing.Filter();
    EXPECT_EQ(filter.ExclusionFilter().FilteredOutCount(), 3); // a.txt, Sub with its one file
    // A file the exclusions reject is counted as removed too; an excluded folder is not.
    EXPECT_EQ(filter.FilterInfo().ContentInfo().FolderCount(), 0);
    EXPECT_EQ(filter.FilterInfo().ContentInfo().FileCount(), 1);
    // Size 5 is a.txt's five bytes. Sub's file is not among the removed, so an excluded folder's
    // files stay out of these counts.
    EXPECT_EQ(filter.FilterInfo().ContentInfo().Size(), 5);

    // With empty folder rows hidden, Temp has nothing left to list and drops out.
    listing.Owner.PeInfoDict().PeInfoFolderInfo().SetShowEmptyLines(false);
    listing.Rebuild();
    EXPECT_EQ(listing.Paths(), Set({"", "other.txt"}));
    EXPECT_EQ(filter.ExclusionFilter().FilteredOutCount(), 3); // counted afresh, not added up
    EXPECT_EQ(filter.FilterInfo().ContentInfo().FileCount(), 1);
}

TEST(uFilterTest, TheLevelLimitRemovesDeeperFoldersWithTheirFilesAndCountsThem)
{
    TListing listing;
    listing.Disk.MakeFile("r.txt", "1");
    listing.Disk.MakeFolder("A");
    listing.Disk.MakeFile("A/a.txt", "22");
    listing.Disk.MakeFolder("A/B");
    listing.Disk.MakeFile("A/B/b.txt", "333");
    listing.Disk.MakeFile("A/B/b2.txt", "4444");
    listing.Disk.MakeFolder("A/B/C");
    listing.Disk.MakeFile("A/B/C/c.txt", "55555");
    listing.Scan();

    // The root is level 0, A is 1, B is 2 and C is 3. At level 0, A, B and C go with a, b, b2 and
    // c: 3 folders, 4 files and 2+3+4+5 = 14 bytes. At level 1, B and C go with b, b2 and c: 2
    // folders, 3 files and 12 bytes.
    struct Case {
        bool Limit;
        int Level;
        std::set<QString> Paths;
        int RemovedFolders, RemovedFiles;
        int64_t RemovedSize;
    } cases[] = {
        {true, 0, Set({"", "r.txt"}), 3, 4, 14},
        {true, 1, Set({"", "r.txt", "A/", "A/a.txt"}), 2, 3, 12},
        {true, 3,
         Set({"", "r.txt", "A/", "A/a.txt", "A/B/", "A/B/b.txt", "A/B/b2.txt", "A/B/C/", "A/B/C/c.txt"}), 0,
         0, 0},
        {false, 0,
         Set({"", "r.txt", "A/", "A/a.txt", "A/B/", "A/B/b.txt", "A/B/b2.txt", "A/B/C/", "A/B/C/c.txt"}), 0,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.Limit << " level " << c.Level);
        listing.Filter().DisplayFilter().SetLimitLevel(c.Limit);
        listing.Filter().DisplayFilter().SetLevel(c.Level);
        listing.Rebuild();
        EXPECT_EQ(listing.Paths(), c.Paths);
        const TContentInfo& removed = listing.Filter().FilterInfo().ContentInfo();
        EXPECT_EQ(removed.FolderCount(), c.RemovedFolders);
        EXPECT_EQ(removed.FileCount(), c.RemovedFiles);
        EXPECT_EQ(removed.Size(), c.RemovedSize);
        // The level limit does not add to the exclusion count.
        EXPECT_EQ(listing.Filter().ExclusionFilter().FilteredOutCount(), 0);
    }
}

TEST(uFilterTest, TheGlobalProfileAnswersTheLevelQuestionsWithItsOwnLimit)
{
    TListing listing;
    for (const char* folder : {"A", "A/B", "A/B/C"})
        listing.Disk.MakeFolder(folder);
    listing.Disk.MakeFile("A/B/C/c.txt");
    listing.Scan();
    // IsValidLevel and GetMaxFolderLevel follow the global profile's filter, not the listing's own
    // Owner, so the global filter is the one set here.
    TFilter& global = Profile().Filter();
    global.DisplayFilter().SetLimitLevel(true);
    global.DisplayFilter().SetLevel(1);
    global.FilterInfo().Rebuild(listing.Tree, Profile());
    const TFMInfo& c = listing.Folder(QStringLiteral("A/B/C/"));
    const TFMInfo& file = *c.ChildDict().begin()->second;
    EXPECT_FALSE(listing.Tree.IsValidLevel(c));
    EXPECT_FALSE(listing.Tree.IsValidLevel(file));
    EXPECT_TRUE(listing.Tree.IsValidLevel(listing.Folder(QStringLiteral("A/"))));
    EXPECT_EQ(listing.Tree.GetMaxFolderLevel(), 1);

    global.DisplayFilter().SetLimitLevel(false);
    global.DisplayFilter().SetLevel(0);
    // IsValidLevel follows the switch at once, while GetMaxFolderLevel is read only after a
    // Rebuild.
    EXPECT_TRUE(listing.Tree.IsValidLevel(c));
    global.FilterInfo().Rebuild(listing.Tree, Profile());
    EXPECT_EQ(listing.Tree.GetMaxFolderLevel(), 3);

    // An empty tree gives a maximum level of 0.
    listing.Tree.Clear();
    global.FilterInfo().Rebuild(listing.Tree, Profile());
    EXPECT_EQ(listing.Tree.GetMaxFolderLevel(), 0);
}

TEST(uFilterTest, ConditionsThatRemoveEveryFileOfAFolderFollowTheEmptyFolderRule)
{
    TListing listing;
    listing.Disk.MakeFolder("F");
    listing.Disk.MakeFile("F/x.txt", "123");
    listing.Disk.MakeFile("F/y.txt", "4567");
    listing.Disk.MakeFile("keep.txt");
    listing.Scan();
    // Only keep.txt contains "keep", so x.txt and y.txt go: 2 files and 3+4 = 7 bytes in every
    // case. F is emptied but never counted as a removed folder.
    AddCondition(listing.Filter().DisplayFilter().Items(), sokName, cmpContainsStr, QStringLiteral("keep"));
    listing.Filter().DisplayFilter().SetFilterListEnabled(true);

    struct Case {
        bool Checked, ShowEmpty;
        std::set<QString> Paths;
    } cases[] = {
        {true, true, Set({"", "keep.txt", "F/"})},
        {true, false, Set({"", "keep.txt"})},
        {false, true, Set({"", "keep.txt"})}, // an unchecked folder row never shows empty folders
        {false, false, Set({"", "keep.txt"})},
    };
    TFolderInfo& folderRows = listing.Owner.PeInfoDict().PeInfoFolderInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.Checked << " empty rows " << c.ShowEmpty);
        // F stays only when folder rows are both checked and set to show empty lines.
        folderRows.SetChecked(c.Checked);
        folderRows.SetShowEmptyLines(c.ShowEmpty);
        listing.Rebuild();
        EXPECT_EQ(listing.Paths(), c.Paths);
        const TContentInfo& removed = listing.Filter().FilterInfo().ContentInfo();
        EXPECT_EQ(removed.FolderCount(), 0);
        EXPECT_EQ(removed.FileCount(), 2);
        EXPECT_EQ(removed.Size(), 7);
    }

    // Switched off, the conditions remove nothing.
    listing.Filter().DisplayFilter().SetFilterListEnabled(false);
    listing.Rebuild();
    EXPECT_EQ(listing.Paths(), Set({"", "keep.txt", "F/", "F/x.txt", "F/y.txt"}));
    // Count() of 0 shows that nothing at all was counted as removed.
    EXPECT_EQ(listing.Filter().FilterInfo().ContentInfo().Count(), 0);
}

TEST(uFilterTest, AFileRowWithoutContentIsDroppedUncountedWhenEmptyFileRowsAreHidden)
{
    TListing listing;
    listing.Disk.MakeFile("notes.txt", "abc");
    listing.Scan();
    TColumnInfoList& columns = listing.Owner.Columns();
    columns.Clear();
    // With only this column, a text file's row has no content.
    columns.Add(sokExifDate); // empty for a text file
    TFileInfo& fileRows = listing.Owner.PeInfoDict().PeInfoFileInfo();

    struct Case {
        bool Checked, ShowEmpty;
        std::set<QString> Paths;
    } cases[] = {
        {true, true, Set({"", "notes.txt"})},
        {true, false, Set({""})},
        {false, true, Set({""})},
    };
    // The row is kept only when file rows are checked and show empty lines. When it is dropped,
    // the removed counts stay at zero.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.Checked << " empty rows " << c.ShowEmpty);
        fileRows.SetChecked(c.Checked);
        fileRows.SetShowEmptyLines(c.ShowEmpty);
        listing.Rebuild();
        EXPECT_EQ(listing.Paths(), c.Paths);
        EXPECT_EQ(listing.Filter().FilterInfo().ContentInfo().Count(), 0);
    }

    // One column with a text is enough, wherever it stands.
    columns.Add(sokName);
    listing.Rebuild();
    EXPECT_EQ(listing.Paths(), Set({"", "notes.txt"}));
}

TEST(uFilterTest, AConditionTextThatDoesNotReadFailsEveryFileWhichIsRemovedAndCounted)
{
    TListing listing;
    listing.Disk.MakeFile("a.txt", "12");
    listing.Disk.MakeFile("b.txt", "345");
    listing.Scan();
    // "ten" does not read as a number, so both files fail the condition and are counted: 2 files
    // and 2+3 = 5 bytes.
    AddCondition(listing.Filter().DisplayFilter().Items(), sokSize, cmpGreaterThan, QStringLiteral("ten"));
    listing.Filter().DisplayFilter().SetFilterListEnabled(true);
    listing.Rebuild();
    EXPECT_EQ(listing.Paths(), Set({""}));
    EXPECT_EQ(listing.Filter().FilterInfo().ContentInfo().FileCount(), 2);
    EXPECT_EQ(listing.Filter().FilterInfo().ContentInfo().Size(), 5);
}

TEST(uFilterTest, AfterAProfileAssignTheConditionsAreOff)
{
    TListing listing;
    listing.Disk.MakeFile("a.txt");
    listing.Scan();
    TProfile loaded;
    AddCondition(loaded.Filter().DisplayFilter().Items(), sokName, cmpIsEmpty, QString());
    loaded.Filter().DisplayFilter().SetFilterListEnabled(true);
    // The profile's Assign brings the condition along but switches it off, like TFilter::Assign.
    // Once it is switched on again, cmpIsEmpty on the name removes a.txt, whose name is not empty.
    listing.Owner.Assign(loaded);
    listing.Rebuild();
    EXPECT_EQ(listing.Paths(), Set({"", "a.txt"}));
    listing.Filter().DisplayFilter().SetFilterListEnabled(true);
    listing.Rebuild();
    EXPECT_EQ(listing.Paths(), Set({""}));
}

TEST(uFilterTest, TheListingHoldsCopiesThatOutliveTheSourceTree)
{
    TListing listing;
    listing.Disk.MakeFolder("P");
    listing.Disk.MakeFile("P/a.txt", "xyz");
    listing.Scan();
    listing.Rebuild();
    const TFilterInfo::TItems& items = listing.Filter().FilterInfo().ValidItems();
    // items[0] is the root and items[1] is P.
    ASSERT_EQ(items.size(), 2u);
    // The listing holds its own copies, so clearing the tree leaves them readable, with P's path,
    // its one file and that file's size of "3" for "xyz".
    EXPECT_NE(items[1].get(), &listing.Folder(QStringLiteral("P/")));
    listing.Tree.Clear();
    EXPECT_EQ(items[1]->FifoInfo().FullPath(), listing.Root() + QStringLiteral("P/"));
    ASSERT_EQ(items[1]->ChildDict().size(), 1u);
    EXPECT_EQ(items[1]->ChildDict().begin()->second->GetData(sokSize), QStringLiteral("3"));
    EXPECT_TRUE(items[1]->Valid());
}

TEST(uFilterTest, ExclusionListsLoadFromTheOptionsOnTheirNotice)
{
    const TSavedExclusions saved;
    // Paths are left out of the active set, so the listening filter's path list stays empty even
    // though a path is stored.
    Options().SetActiveExcls(TActiveExcls{aexNames, aexExts});
    Options().SetExclPaths(EncodeBase64(QStringLiteral("/tmp")));
    // The stored text is Base64 of newline-separated entries. The blank line between thumbs and
    // cache becomes an empty entry, and the final newline adds none.
    Options().SetExclNames(EncodeBase64(QStringLiteral("thumbs\r\n\r\ncache\n")));
    Options().SetExclExts(EncodeBase64(QStringLiteral("tmp")));
    TFilter silent;
    silent.ExclusionFilter().SetNames({QStringLiteral("old")});
    {
        // Only a filter built as Listening reloads on the notice. The silent one keeps "old". This
        // one goes out of scope at the closing brace.
        TFilter listening(TFilter::TListening::Listening);
        Messenger().InformReceivers(msgExclusionOptionsChanged);
        EXPECT_TRUE(listening.ExclusionFilter().Paths().isEmpty()); // not switched on
        EXPECT_EQ(listening.ExclusionFilter().Names(),
                  (QStringList{QStringLiteral("thumbs"), QString(), QStringLiteral("cache")}));
        EXPECT_EQ(listening.ExclusionFilter().Extensions(), QStringList{QStringLiteral("tmp")});
    }
    EXPECT_EQ(silent.ExclusionFilter().Names(), QStringList{QStringLiteral("old")});
    // Gone listeners hear nothing more.
    Messenger().InformReceivers(msgExclusionOptionsChanged);

    // A damaged text gives what it decodes.
    Options().SetExclNames(EncodeBase64(QStringLiteral("thumbs\ncache")).left(11) + QStringLiteral("*%"));
    silent.ExclusionFilter().LoadFromOptions();
    ASSERT_FALSE(silent.ExclusionFilter().Names().isEmpty());
    EXPECT_EQ(silent.ExclusionFilter().Names().first(), QStringLiteral("thumbs"));
}

// ----- The road from the scan to the filtered listing

namespace {

// Stands in for the report builder on the program's scheduler, and counts the
// filter's notices.
struct TReportStandIn : IReadStateInfo, IReceiveMessages {
    // Reports counts report runs started by the scheduler, and CountNotices counts
    // msgFilterCountsChanged messages.
    int Reports = 0;
    int CountNotices = 0;
    TReportStandIn()
    {
        // It registers with both the action handler and the messenger here and unregisters in the
        // destructor, so neither keeps a pointer to it after the test.
        ActionHandler().AddReceiver(this);
        Messenger().AddReceiver(this);
    }
    ~TReportStandIn() override
    {
        Messenger().RemoveReceiver(this);
        ActionHandler().RemoveReceiver(this);
    }
    void OnStateChanged() override
    {
        // It reacts only when the report is the action being dispatched. Marking it started and
        // then executed lets the scheduler see the report as done.
        if (ActionStates().ActionToExecute() != actGenerateReport)
            return;
        ActionStates().GenerateReport().MarkAsStarted();
        ++Reports;
        ActionStates().GenerateReport().MarkAsExecuted();
    }
    void OnMessage(const TMsgInfo& AMsg) override
    {
        if (AMsg.Msg == msgFilterCountsChanged)
            ++CountNotices;
    }
};

void RunScheduler()
{
    // Each tick is followed by WaitForScan so a background scan finishes before the next tick.
    // Twenty rounds give the chain from scan to filter to report room to run. Events posted to the
    // Qt loop are then delivered.
    for (int i = 0; i < 20; ++i) {
        ActionHandler().DispatchTick();
        Planner().WaitForScan();
    }
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(uFilterTest, AScannedTreeIsFilteredThroughTheSchedulerAndTheReportFollows)
{
    TTempTree disk;
    disk.MakeFolder("Docs");
    disk.MakeFile("Docs/Thumbs.db");
    disk.MakeFile("Docs/letter.odt", "hello");
    disk.MakeFolder("Docs/Deep");
    disk.MakeFile("Docs/Deep/x.txt");
    const QString root = QString::fromUtf8(disk.Root()) + u'/';
    TFilter& filter = Profile().Filter();
    filter.ExclusionFilter().SetNames({QStringLiteral("thumbs")});
    filter.DisplayFilter().SetLimitLevel(true);
    filter.DisplayFilter().SetLevel(1);

    TReportStandIn report;
    // Booking the root starts the chain: the scan, the filter update, then the report, all on the
    // global profile's filter set above.
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    RunScheduler();

    EXPECT_FALSE(ActionStates().UpdateFilter().NeedsUpdate());
    EXPECT_FALSE(ActionStates().UpdateFilter().IsRunning());
    // The report has run at least as often as the filter update, so it followed the last update.
    EXPECT_GE(ActionStates().GenerateReport().Executed(), ActionStates().UpdateFilter().Executed());
    EXPECT_EQ(report.Reports, 1);
    EXPECT_EQ(report.CountNotices, 1);
    std::set<QString> paths;
    for (const auto& folder : filter.FilterInfo().ValidItems()) {
        paths.insert(folder->FifoInfo().FullPath().mid(root.size()));
        for (const auto& [key, file] : folder->ChildDict())
            paths.insert(key.mid(root.size()).toString());
    }
    EXPECT_EQ(paths, Set({"", "Docs/", "Docs/letter.odt"}));
    // Thumbs.db is the one exclusion. Deep lies beyond level 1 and is removed with x.txt. The
    // rejected Thumbs.db also counts as removed, which gives 1 folder and 2 files.
    EXPECT_EQ(filter.ExclusionFilter().FilteredOutCount(), 1);
    EXPECT_EQ(filter.FilterInfo().ContentInfo().FolderCount(), 1);
    EXPECT_EQ(filter.FilterInfo().ContentInfo().FileCount(), 2);

    // Clearing the list leads to an empty listing the same way.
    ActionStates().ClearList().MarkAsPlanned();
    RunScheduler();
    EXPECT_TRUE(filter.FilterInfo().ValidItems().empty());
    EXPECT_EQ(report.CountNotices, 2);

    // The global filter's names and level limit are put back for later tests.
    filter.ExclusionFilter().SetNames({});
    filter.DisplayFilter().SetLimitLevel(false);
    filter.DisplayFilter().SetLevel(0);
}

// ----- Against an independent reference

namespace {

// The lines a shell pipeline prints, run in the folder.
std::set<QString> ShellLines(const QString& AFolder, const QString& AScript)
{
    // The script runs through /bin/sh -c inside the folder, with a 30-second wait. Its non-empty
    // output lines are returned as a set, so order and duplicates do not matter.
    QProcess shell;
    shell.setWorkingDirectory(AFolder);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), AScript});
    EXPECT_TRUE(shell.waitForFinished(30'000));
    std::set<QString> lines;
    for (const QString& line :
         QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        lines.insert(line);
    return lines;
}

int ShellCount(const QString& AFolder, const QString& AScript)
{
    // wc -l prints one line with the count. If there is no output, the result is -1, which no real
    // count equals.
    const std::set<QString> lines = ShellLines(AFolder, AScript + QStringLiteral(" | wc -l"));
    EXPECT_EQ(lines.size(), 1u);
    return lines.empty() ? -1 : lines.begin()->trimmed().toInt();
}

} // namespace

TEST(uFilterTest, TheFilteredListingEqualsAFindAndGrepReference)
{
    TListing listing;
    TTempTree& disk = listing.Disk;
    // Four levels below the root; "cache" folders hold files only.
    for (const char* folder : {"A", "A/B", "A/B/C", "A/B/C/D", "E", "E/F", "A/cache", "A/B/C/cache", "E/F/G"})
        disk.MakeFolder(folder);
    for (const char* file : {"Thumbs.db", "top.txt", "A/MyThumbsUp.jpg", "A/a.TMP", "A/b.tmp.txt",
                             "A/tmpfile.txt", "A/B/Thumbs.db", "A/B/keep.doc", "A/B/C/deep.txt",
                             "A/B/C/x.TMP", "A/B/C/D/deeper.txt", "A/cache/c1.bin", "A/cache/c2.bin",
                             "A/B/C/cache/c3.bin", "E/F/photo.JPG", "E/F/G/g.txt", "E/F/G/Thumbs.db"})
        disk.MakeFile(file, "data");
    listing.Scan();
    TFilter& filter = listing.Filter();
    filter.ExclusionFilter().SetNames({QStringLiteral("thumbs"), QStringLiteral("cache")});
    filter.ExclusionFilter().SetExtensions({QStringLiteral("tmp")});
    filter.DisplayFilter().SetLimitLevel(true);
    filter.DisplayFilter().SetLevel(2);
    listing.Rebuild();

    const QString root = listing.Root();
    // grep -i matches anywhere in the "./"-prefixed path, so files inside a cache folder drop out
    // with it, like an excluded folder with its files. '\.tmp$' matches only a final extension, so
    // b.tmp.txt is kept, as the filter's extension check keeps it.
    const QString excluded = QStringLiteral(" | grep -i -e thumbs -e cache -e '\\.tmp$'");
    const QString kept = QStringLiteral(" | grep -vi -e thumbs -e cache -e '\\.tmp$'");
    // Level 2 keeps folders at depth 1 and 2 below the root. Their files lie at most at depth 3,
    // which gives the two maxdepth values. mid(2) strips the leading "./".
    const QString folders = QStringLiteral("find . -mindepth 1 -maxdepth 2 -type d") + kept;
    const QString files = QStringLiteral("find . -maxdepth 3 -type f") + kept;
    std::set<QString> reference;
    reference.insert(QString());
    for (const QString& line : ShellLines(root, folders))
        reference.insert(line.mid(2) + u'/');
    for (const QString& line : ShellLines(root, files))
        reference.insert(line.mid(2));
    EXPECT_EQ(listing.Paths(), reference);

    size_t listedFiles = 0;
    for (const auto& folder : filter.FilterInfo().ValidItems())
        listedFiles += folder->ChildDict().size();
    EXPECT_EQ(int(filter.FilterInfo().ValidItems().size()), 1 + ShellCount(root, folders));
    EXPECT_EQ(int(listedFiles), ShellCount(root, files));

    // The exclusions count each excluded file and each excluded folder with its
    // files; the level limit removes the deeper folders with all their files, and
    // the files the exclusions reject within the limit are counted there too.
    const int excludedFiles =
        ShellCount(root, QStringLiteral("find . -maxdepth 3 -type f | grep -v cache") + excluded);
    const int cacheItems = ShellCount(root, QStringLiteral("find . -path '*cache*'"));
    EXPECT_EQ(filter.ExclusionFilter().FilteredOutCount(), excludedFiles + cacheItems);
    const TContentInfo& removed = filter.FilterInfo().ContentInfo();
    // Removed folders are those from depth 3 down, outside cache. Removed files are those from
    // depth 4 down, plus the files the exclusions rejected within the limit.
    EXPECT_EQ(removed.FolderCount(),
              ShellCount(root, QStringLiteral("find . -mindepth 3 -type d | grep -v cache")));
    EXPECT_EQ(removed.FileCount(),
              ShellCount(root, QStringLiteral("find . -mindepth 4 -type f | grep -v cache")) + excludedFiles);
}
