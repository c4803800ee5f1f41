#include "engine/uReportNavigator.h"

#include "engine/uFilter.h"
#include "engine/uProfile.h"
#include "engine/uReportUtils.h"
#include "engine/uRowTexts.h"
#include "engine/uSources.h"
#include "platform/report/ReportEngine.h"
#include "rtl/FileNames.h"
#include "support/GlobalProfileGuard.h"
#include "support/PinnedLocale.h"
#include "support/TempTree.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fcntl.h>
#include <map>

namespace {

using qmtest::TTempTree;

QString Q(const QByteArray& raw)
{
    return DecodeFileName(raw);
}

// A small scanned tree (sizes in bytes):
//   top/ a.txt 10, b.txt 300
//   top/empty/
//   top/sub/ y.txt 5000, z.txt 20, bad<0xFF>.txt 7
//   top/sub/deep/ d.txt 1
class ReportNavigatorTest : public ::testing::Test {
protected:
    qmtest::TPinnedLocale Pin{"de_DE.UTF-8", "Europe/Berlin"};
    qmtest::TGlobalProfileGuard Guard;
    TTempTree Tree;
    QString Top;

    rpt::UserDataSource MasterDs;
    rpt::UserDataSource DetailDs;
    TFilterInfo::TItems Listing;

    ReportNavigatorTest()
    {
        Tree.MakeFolder("top");
        Tree.MakeFolder("top/empty");
        Tree.MakeFolder("top/sub");
        Tree.MakeFolder("top/sub/deep");
        Tree.MakeFile("top/a.txt", QByteArray(10, 'a'));
        Tree.MakeFile("top/b.txt", QByteArray(300, 'b'));
        Tree.MakeFile("top/sub/y.txt", QByteArray(5000, 'y'));
        Tree.MakeFile("top/sub/z.txt", QByteArray(20, 'z'));
        Tree.MakeFile("top/sub/bad\xFF.txt", QByteArray(7, 'x'));
        Tree.MakeFile("top/sub/deep/d.txt", QByteArray(1, 'd'));
        Top = Q(Tree.Path("top")) + "/";

        TSizeSettings& size = Profile().OtherSettings().SizeSettings();
        size.SetDecSepType(dstComma);
        size.SetThousSepType(tstPoint);
        Profile().Sort().SetKind(sokSize);
        Profile().Sort().SetDirection(sodDown);
    }

    void Scan()
    {
        const std::atomic<bool> cancel{false};
        ASSERT_TRUE(SourceTree().AddFolderTree(Q(Tree.Path("top")), cancel));
    }

    // The listing as the filter makes it: a copy of each folder (keys below top)
    // holding copies of its files.
    TFilterInfo::TItems Listed(const QStringList& AFolders)
    {
        TFilterInfo::TItems items;
        for (const QString& key : AFolders) {
            const TFMInfo* folder = SourceTree().FindFolder(Top + key);
            EXPECT_NE(folder, nullptr) << key.toStdString();
            if (folder == nullptr)
                continue;
            auto copy = folder->GetCopy();
            for (const auto& [path, file] : folder->ChildDict())
                copy->AddChild(file->GetCopy());
            items.push_back(std::move(copy));
        }
        return items;
    }
    void List(const QStringList& AFolders) { Listing = Listed(AFolders); }

    // Prints the report through the report engine: one line per printed row,
    // "F " for folder rows and "  " for file rows, then the cells joined by "|".
    QStringList Print(const QStringList& AMasterFields, const QStringList& ADetailFields, bool AMasterVisible)
    {
        rpt::ReportDefinition def;
        def.page.endlessHeight = true;
        const auto band = [](rpt::BandKind kind, rpt::DataSource* ds, const QStringList& fields) {
            rpt::Band b;
            b.kind = kind;
            b.height = 20;
            b.dataSource = ds;
            b.printIfDetailEmpty = true;
            for (int i = 0; i < fields.size(); ++i)
                b.add(rpt::View::makeField(QRectF(i * 200, 0, 200, 20), ds, fields[i]));
            return b;
        };
        rpt::Band& master = def.setBand(band(rpt::BandKind::MasterData, &MasterDs, AMasterFields));
        master.visible = AMasterVisible;
        def.setBand(band(rpt::BandKind::DetailData, &DetailDs, ADetailFields));

        rpt::ReportEngine engine;
        const std::shared_ptr<rpt::PreparedReport> report = engine.prepare(def);
        EXPECT_TRUE(report && report->complete);
        std::map<int32_t, QStringList> cells;
        std::map<int32_t, rpt::BandKind> kinds;
        for (const rpt::PreparedPage& page : report->pages)
            for (const rpt::PreparedObject& o : page.objects) {
                cells[o.rowId] << o.text;
                kinds[o.rowId] = o.band;
            }
        QStringList rows;
        for (const auto& [id, texts] : cells)
            rows << (kinds[id] == rpt::BandKind::MasterData ? QStringLiteral("F ") : QStringLiteral("  ")) +
                        texts.join(u'|');
        return rows;
    }
};

} // namespace

TEST_F(ReportNavigatorTest, TheReportWalksEveryFolderAndItsFilesInSortOrder)
{
    Scan();
    List({"", "empty/", "sub/", "sub/deep/"});
    TMasterNavigator master(MasterDs, Listing);
    TDetailsNavigator details(DetailDs, master);

    const QStringList files = {
        "  b.txt|300 B|1",   "  a.txt|10 B|1", // top, by size downwards
        "  y.txt|5.000 B|2", "  z.txt|20 B|2", "  bad\uFFFD.txt|7 B|2", "  d.txt|1 B|3",
    };
    // Folder rows carry the file count after the name; the empty folder has none.
    const QStringList withFolders = {"F top (2)|0", files[0], files[1], "F empty (0)|1", "F sub (3)|1",
                                     files[2],      files[3], files[4], "F deep (1)|2",  files[5]};
    EXPECT_EQ(Print({"sokName", "FolderLevel"}, {"sokName", "sokSize", "FolderLevel"}, true), withFolders);
    // Invisible folder rows still walk, so every file row still prints.
    EXPECT_EQ(Print({"sokName", "FolderLevel"}, {"sokName", "sokSize", "FolderLevel"}, false), files);

    // Sorted anew for every build: upwards by name now.
    Profile().Sort().SetKind(sokName);
    Profile().Sort().SetDirection(sodUp);
    EXPECT_EQ(Print({"sokName"}, {"sokName"}, false),
              (QStringList{"  a.txt", "  b.txt", "  bad\uFFFD.txt", "  y.txt", "  z.txt", "  d.txt"}));
}

TEST_F(ReportNavigatorTest, KeptTextsPrintBesideTheirOwnRowsAndOtherValuesAreFormatted)
{
    Scan();
    List({"", "empty/", "sub/", "sub/deep/"});
    TMasterNavigator master(MasterDs, Listing);
    TDetailsNavigator details(DetailDs, master);

    // Names kept for the files of top and sub (marked), and for top's folder row;
    // sizes, the empty folder and deep are not kept.
    TRowTexts texts(Listing);
    for (const size_t folder : {size_t(0), size_t(2)}) {
        TRowTexts::TTextColumn names;
        for (const TFMInfo* file : texts.SortedFiles(folder))
            names.Append(QString("kept " + DisplayFileName(file->FifoInfo().Name())));
        texts.KeepFileTexts(folder, sokName, std::move(names));
    }
    texts.KeepFolderText(0, sokName, "kept top");
    master.UseTexts(&texts);
    const QStringList printed = Print({"sokName"}, {"sokName", "sokSize"}, true);
    EXPECT_EQ(printed, (QStringList{"F kept top", "  kept b.txt|300 B", "  kept a.txt|10 B", "F empty (0)",
                                    "F sub (3)", "  kept y.txt|5.000 B", "  kept z.txt|20 B",
                                    "  kept bad\uFFFD.txt|7 B", "F deep (1)", "  d.txt|1 B"}));

    // File texts are handed over once: walked again, the files are formatted.
    EXPECT_EQ(Print({"sokName"}, {"sokName"}, false),
              (QStringList{"  b.txt", "  a.txt", "  y.txt", "  z.txt", "  bad\uFFFD.txt", "  d.txt"}));
    // Texts kept over another listing are not used.
    const TFilterInfo::TItems other = Listed({"", "empty/", "sub/", "sub/deep/"});
    master.UpdateList(other);
    EXPECT_EQ(Print({"sokName"}, {}, true),
              (QStringList{"F top (2)", "F empty (0)", "F sub (3)", "F deep (1)"}));
}

TEST_F(ReportNavigatorTest, AShorterListingTakenBeforeTheNextBuildIsWhatPrints)
{
    Scan();
    List({"", "empty/", "sub/", "sub/deep/"});
    TMasterNavigator master(MasterDs, Listing);
    TDetailsNavigator details(DetailDs, master);
    EXPECT_EQ(MasterDs.recordCount(), 4);

    // Folders down to level 1 only, and no empty ones, as a filtered listing holds them.
    const TFilterInfo::TItems shorter = Listed({"", "sub/"});
    master.UpdateList(shorter);
    EXPECT_EQ(MasterDs.recordCount(), 2);
    EXPECT_EQ(Print({"sokName", "FolderLevel"}, {"sokName", "FolderLevel"}, true),
              (QStringList{"F top (2)|0", "  b.txt|1", "  a.txt|1", "F sub (3)|1", "  y.txt|2", "  z.txt|2",
                           "  bad\uFFFD.txt|2"}));
}

TEST_F(ReportNavigatorTest, FolderRowValuesAndTheEndOfTheRows)
{
    Scan();
    List({"", "sub/"});
    TMasterNavigator master(MasterDs, Listing);
    const QString parent = Q(Tree.Root());
    TOtherSettings& other = Profile().OtherSettings();
    TFolderInfo& folderRows = Profile().PeInfoDict().PeInfoFolderInfo();

    MasterDs.first();
    ASSERT_FALSE(MasterDs.eof());
    EXPECT_EQ(MasterDs.value("FolderLevel"), QVariant(0));
    EXPECT_EQ(MasterDs.value("IsFile"), QVariant(false));
    EXPECT_EQ(MasterDs.value("PathForIcon"), QVariant(Top));
    EXPECT_EQ(MasterDs.value("Summary"), QVariant(ReportHelper().GetFolderSummary(Listing[0]->FifoInfo())));

    struct Case {
        bool Trailing, Count;
        QString Name, Path, FullPath;
    };
    const Case cases[] = {
        {false, true, "top (2)", parent, Q(Tree.Path("top")) + " (2)"},
        {true, true, "top (2)", parent + "/", Top + " (2)"},
        {false, false, "top", parent, Q(Tree.Path("top"))},
        {true, false, "top", parent + "/", Top},
    };
    for (const Case& c : cases) {
        other.SetShowTrailingPathDelim(c.Trailing);
        folderRows.SetShowFileCount(c.Count);
        EXPECT_EQ(MasterDs.value("sokName"), QVariant(c.Name));
        EXPECT_EQ(MasterDs.value("sokPath"), QVariant(c.Path)); // never a count
        EXPECT_EQ(MasterDs.value("sokFullPath"), QVariant(c.FullPath));
    }
    // A folder's extension is the folder word; its file count is a plain number.
    EXPECT_EQ(MasterDs.value("sokExtension"), QVariant(QStringLiteral("Ordner")));
    EXPECT_EQ(MasterDs.value("sokFileCount"), QVariant(QStringLiteral("2")));

    MasterDs.next();
    EXPECT_EQ(MasterDs.value("FolderLevel"), QVariant(1));
    MasterDs.next();
    EXPECT_TRUE(MasterDs.eof());
    EXPECT_EQ(master.ChildDict(), nullptr);
    EXPECT_EQ(MasterDs.value("sokName"), QVariant(QString()));
    EXPECT_EQ(MasterDs.value("FolderLevel"), QVariant(QString()));
    MasterDs.prior();
    EXPECT_FALSE(MasterDs.eof());
    EXPECT_EQ(MasterDs.value("sokName"), QVariant(QStringLiteral("sub")));
}

TEST_F(ReportNavigatorTest, FileRowValuesNeverGetACount)
{
    Scan();
    List({"sub/"});
    TMasterNavigator master(MasterDs, Listing);
    TDetailsNavigator details(DetailDs, master);
    TOtherSettings& other = Profile().OtherSettings();
    Profile().Sort().SetKind(sokName);
    Profile().Sort().SetDirection(sodUp);

    MasterDs.first();
    DetailDs.first();
    EXPECT_EQ(DetailDs.recordCount(), 3);
    // bad<FF>.txt comes first: "b" before "y" and "z".
    const QByteArray raw = Tree.Path("top/sub/bad\xFF.txt");
    const QString display = QStringLiteral("bad\uFFFD.txt");
    EXPECT_EQ(DetailDs.value("FolderLevel"), QVariant(2));
    EXPECT_EQ(DetailDs.value("IsFile"), QVariant(true));
    // The exact path for the icon lookup, the display form in every cell.
    EXPECT_EQ(DetailDs.value("PathForIcon").toString(), Q(raw));
    EXPECT_EQ(EncodeFileName(DetailDs.value("PathForIcon").toString()), raw);
    EXPECT_EQ(DetailDs.value("sokName"), QVariant(display));
    for (const bool trailing : {false, true}) {
        other.SetShowTrailingPathDelim(trailing);
        EXPECT_EQ(DetailDs.value("sokFullPath"), QVariant(Top + "sub/" + display));
        EXPECT_EQ(DetailDs.value("sokPath"), QVariant(Top + (trailing ? "sub/" : "sub")));
    }
    EXPECT_EQ(DetailDs.value("sokSize"), QVariant(QStringLiteral("7 B")));
    EXPECT_EQ(DetailDs.value("sokExifDate"), QVariant(QString()));
    for (const char* name : {"y.txt", "z.txt"}) {
        DetailDs.next();
        EXPECT_EQ(DetailDs.value("sokName"), QVariant(QString::fromUtf8(name)));
    }
    DetailDs.next();
    EXPECT_TRUE(DetailDs.eof());
}

TEST_F(ReportNavigatorTest, AnEmptyFolderHasNoFileRowsAndTheNextShowsOnlyItsOwn)
{
    Scan();
    List({"empty/", "sub/deep/"});
    TMasterNavigator master(MasterDs, Listing);
    TDetailsNavigator details(DetailDs, master);

    MasterDs.first();
    DetailDs.first();
    EXPECT_TRUE(DetailDs.eof());
    EXPECT_EQ(DetailDs.recordCount(), 0);
    MasterDs.next();
    DetailDs.first();
    ASSERT_FALSE(DetailDs.eof());
    EXPECT_EQ(DetailDs.value("sokName"), QVariant(QStringLiteral("d.txt")));
    DetailDs.next();
    EXPECT_TRUE(DetailDs.eof());
    // After the last folder there are no files to walk.
    MasterDs.next();
    DetailDs.first();
    EXPECT_TRUE(DetailDs.eof());
}

// Under a German locale every modification-date cell reads as `date` prints the
// file's time in Berlin, and a text file has no photo date.
TEST_F(ReportNavigatorTest, ModificationDatesMatchTheSystemDateTool)
{
    const struct {
        const char* Name;
        time_t Time; // seconds since the epoch, UTC
    } stamps[] = {
        {"winter.txt", 1610699445},   // 2021-01-15 08:30:45 UTC
        {"summer.txt", 1688508907},   // 2023-07-04 22:15:07 UTC: the next day in Berlin
        {"spring.txt", 1679792400},   // 2023-03-26 01:00:00 UTC: the hour summer time starts
        {"midnight.txt", 1704063600}, // 2024-01-01 00:00:00 in Berlin
    };
    for (const auto& s : stamps) {
        const QByteArray rel = QByteArray("top/sub/deep/") + s.Name;
        Tree.MakeFile(rel, "x");
        const timespec times[2] = {{s.Time, 0}, {s.Time, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Tree.Path(rel).constData(), times, 0), 0);
    }
    Scan();
    List({"", "sub/deep/"});
    TMasterNavigator master(MasterDs, Listing);
    TDetailsNavigator details(DetailDs, master);
    Profile().Sort().SetKind(sokName);
    Profile().Sort().SetDirection(sodUp);

    const QStringList rows =
        Print({"sokFullPath"}, {"sokFullPath", "sokModificationDate", "sokExifDate"}, false);
    ASSERT_EQ(rows.size(), 2 + 5);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TZ", "Europe/Berlin");
    env.insert("LC_ALL", "de_DE.UTF-8");
    for (const QString& row : rows) {
        const QStringList cells = row.mid(2).split(u'|');
        ASSERT_EQ(cells.size(), 3) << row.toStdString();
        QProcess date;
        date.setProcessEnvironment(env);
        date.start("/bin/sh", {"-c", "date -d @$(stat -c %Y \"$1\") '+%d.%m.%Y %H:%M:%S'", "sh", cells[0]});
        ASSERT_TRUE(date.waitForFinished(30000));
        ASSERT_EQ(date.exitCode(), 0) << date.readAllStandardError().toStdString();
        EXPECT_EQ(cells[1], QString::fromUtf8(date.readAllStandardOutput().trimmed())) << row.toStdString();
        EXPECT_EQ(cells[2], QString()) << row.toStdString();
    }
    // The two stamps that the listing's own text would write differently.
    EXPECT_TRUE(rows.contains("  " + Top + "sub/deep/summer.txt|05.07.2023 00:15:07|"));
    EXPECT_TRUE(rows.contains("  " + Top + "sub/deep/midnight.txt|01.01.2024 00:00:00|"));
}

// The filter's own listing, limited to level 1: the deepest folder and its file
// are gone from the rows and from the title's counts.
TEST_F(ReportNavigatorTest, TheFilteredListingPrintsDownToTheLevelLimitAndTheTitleCountsWhatItShows)
{
    Scan();
    TFilter& filter = Profile().Filter();
    filter.DisplayFilter().SetLimitLevel(true);
    filter.DisplayFilter().SetLevel(1);
    filter.FilterInfo().Rebuild();
    TMasterNavigator master(MasterDs, filter.FilterInfo().ValidItems());
    TDetailsNavigator details(DetailDs, master);

    // Folders in the tree's order; the files of each by size downwards.
    const std::map<QString, QStringList> rowsOf = {
        {"", {"F top (2)|0", "  b.txt|1", "  a.txt|1"}},
        {"empty/", {"F empty (0)|1"}},
        {"sub/", {"F sub (3)|1", "  y.txt|2", "  z.txt|2", "  bad\uFFFD.txt|2"}},
    };
    QStringList expected;
    for (const auto& folder : SourceTree().List()) {
        const auto it = rowsOf.find(folder->FifoInfo().FullPath().mid(Top.size()));
        if (it != rowsOf.end())
            expected << it->second;
    }
    ASSERT_EQ(expected.size(), 8);
    EXPECT_EQ(Print({"sokName", "FolderLevel"}, {"sokName", "FolderLevel"}, true), expected);

    TTitleInfo& title = Profile().PeInfoDict().PeInfoTitle();
    title.SetHeadLine(QString());
    title.SetShowDate(false);
    title.SetShowSummary(true);
    // 10 + 300 + 5000 + 20 + 7 bytes; the tree itself holds 4 folders, 6 files.
    EXPECT_EQ(ReportHelper().GetFormattedReportTitle(),
              QStringLiteral("# Ordner: 3 Dateien: 5 Größe: 5.337 B"));
}
