/*
 * Checks the automatic column widths: the widest text of the header, folder rows and file rows,
 * each measured in its own font, rounded up to whole millimetres, plus indentation, icons and the
 * extra room of styled HTML. The expected widths come from helpers that measure through the report
 * library's own box or lay lines out directly, and round by counting millimetres. The fixture
 * saves the global profile and the HTML style switch before each test and puts them back
 * afterwards, and recomputes the global calculator over an empty listing. Tests fill the profile's
 * columns and row kinds, build folders in memory, then read widths back from the calculator and
 * from the columns.
 */
#include "engine/uWidthCalculator.h"

#include "engine/uColumns.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "engine/uReportUtils.h"
#include "engine/uRowTexts.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "platform/report/ReportMeasure.h"
#include "rtl/Metrics.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Report pixels per millimetre; every width in these tests is in report pixels.
constexpr double Mm = ReportPixelsPerMillimetre;

// A width rounded up to whole millimetres by counting them (independent of the
// rounding under test).
double WholeMm(double APx)
{
    // Counts millimetres from zero until they cover the width, so zero and negative widths give 0.
    // For 7.56 px, n stops at 3, because 2 mm fall just short of 7.56.
    int n = 0;
    while (n * Mm < APx)
        ++n;
    return n * Mm;
}

// Widths by hand: the text box the report prints, in whole millimetres.
double BoxMm(const QString& AText, const rpt::FontSpec& AFont, rpt::FrameLines AFrame)
{
    // Takes the report library's box width for the text and rounds it by counting.
    return WholeMm(rpt::textBoxWidth(AText, AFont, AFrame));
}

// The same box the plain way: every line laid out whole by the font's metrics at
// 96 dpi (by the font engine, nothing summed or remembered).
double PlainBoxMm(const QString& AText, const rpt::FontSpec& AFont, rpt::FrameLines AFrame)
{
    // A 1×1 image is only the paint device the metrics are taken from; its dots per metre set the
    // resolution the text is laid out at.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(3780);
    device.setDotsPerMeterY(3780);
    const QFontMetricsF metrics(rpt::measureFont(AFont), &device);
    double px = 0;
    for (const QString& line : rpt::splitLines(AText))
        px = std::max(px, rpt::layoutLine(metrics, line));
    // Adds the text gap on both sides and one pixel for each side line present: 2 for both sides,
    // 1 for the right line alone, 0 with no frame.
    px += 2 * rpt::TextGapX + ((AFrame & rpt::FrameLeft) ? 1 : 0) + ((AFrame & rpt::FrameRight) ? 1 : 0);
    return WholeMm(px);
}

rpt::FontSpec Font(const QString& AFamily, double APoints, bool ABold = false)
{
    rpt::FontSpec f;
    f.family = AFamily;
    f.pointSize = APoints;
    f.bold = ABold;
    return f;
}

void SetFont(TDisplay& ADisplay, const rpt::FontSpec& AFont)
{
    ADisplay.Font().SetName(AFont.family);
    // The point size is cut to a whole number; every font these tests use has a whole size.
    ADisplay.Font().SetSize(int(AFont.pointSize));
    TFontStyles styles;
    if (AFont.bold)
        styles.Include(fsBold);
    ADisplay.Font().SetStyle(styles);
}

// A listed folder with files of the given names and sizes (no disk).
struct TFileSpec {
    QString Name;
    uint64_t Size = 0;
};

std::unique_ptr<TFMInfo> MakeFolder(const QString& AKey, const std::vector<TFileSpec>& AFiles)
{
    TFileStat stat;
    stat.Kind = nkFolder;
    TFolderTotals totals;
    totals.FileCount = int64_t(AFiles.size());
    // The parent is the key without its last segment: "/w/Alpha/" loses its slash to give
    // "/w/Alpha", then is cut after the last '/' to give "/w/".
    QString parent = AKey.chopped(1);
    parent.truncate(parent.lastIndexOf(u'/') + 1);
    auto folder = std::make_unique<TFMInfo>(AKey, stat, parent, totals);
    for (const TFileSpec& file : AFiles) {
        TFileStat fileStat;
        fileStat.Kind = nkFile;
        fileStat.Size = file.Size;
        fileStat.ModifyTime = {1'300'000'000, 0}; // March 2011 in every time zone
        // Each file is keyed by the folder key plus its name and names the folder as its parent,
        // as files found on disk would.
        folder->AddChild(std::make_unique<TFMInfo>(AKey + file.Name, fileStat, AKey));
    }
    return folder;
}

// Keeps the global profile and the HTML style switch for one test.
class WidthCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile is global, so a copy is kept and assigned back in TearDown. Every test then
        // starts from no columns, PDF output and no indentation.
        FSaved.Assign(Profile());
        FHtmlStyles = Settings().FrExport().HTMLInfo().ExportStyles();
        Profile().Columns().Clear();
        Profile().SetExportType(expPdf);
        Profile().SetIndent(0);
    }
    void TearDown() override
    {
        Profile().Assign(FSaved);
        Settings().FrExport().HTMLInfo().SetExportStyles(FHtmlStyles);
        // Recomputes over an empty listing so the global calculator does not carry this test's
        // widths into the next one.
        WidthCalculator().Calculate({}, 0, ChosenReportOutput());
    }

    // The casts depend on GetPeInfo giving these row kinds as TFolderInfo and TFileInfo.
    static TFolderInfo& FolderRows() { return static_cast<TFolderInfo&>(Profile().GetPeInfo(peFolderInfo)); }
    static TFileInfo& FileRows() { return static_cast<TFileInfo&>(Profile().GetPeInfo(peFileInfo)); }
    static TPeInfo& Header() { return Profile().GetPeInfo(peColumnHeader); }

    static TColumnInfo& AddColumn(TFileProperty AKind, bool AAuto)
    {
        TColumnInfo& column = Profile().Columns().Add(AKind);
        column.SetAutoWidth(AAuto);
        return column;
    }

    static double Calculate(const TFilterInfo::TItems& AFolders, int ALevel, TFileProperty AKind)
    {
        // Calculates every automatic width at once; widths of other properties stay readable
        // through WidthCalculator() until the next Calculate.
        WidthCalculator().Calculate(AFolders, ALevel, ChosenReportOutput());
        return WidthCalculator().GetWidth(AKind);
    }

    TProfile FSaved;
    bool FHtmlStyles = true;
};

// The frame of a default look seen across: left and right lines.
constexpr rpt::FrameLines Sides = rpt::FrameLeft | rpt::FrameRight;

} // namespace

TEST(RoundUpToMillimetresTest, RoundsUpToWholeMillimetres)
{
    struct Case {
        double Px;
        int Mms;
    };
    // Zero and negative widths stay zero, and any positive amount, even 0.001 px, takes a whole
    // millimetre.
    const Case cases[] = {{0, 0},    {-5, 0},      {0.001, 1}, {3.77953, 1},
                          {3.78, 2}, {7.55906, 2}, {7.56, 3},  {100, 27}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundUpToMillimetres(c.Px), c.Mms * Mm) << c.Px;
    // Every exact multiple stays itself; a hair more is one millimetre more.
    for (int n = 1; n <= 500; ++n) {
        ASSERT_EQ(RoundUpToMillimetres(n * Mm), n * Mm) << n;
        ASSERT_EQ(RoundUpToMillimetres(n * Mm + 1e-9), (n + 1) * Mm) << n;
    }
}

TEST_F(WidthCalculatorTest, MeasuresCaptionFolderAndFileTextsInTheirFonts)
{
    const rpt::FontSpec headerFont = Font("Liberation Sans", 14, true);
    const rpt::FontSpec folderFont = Font("DejaVu Sans", 11);
    const rpt::FontSpec columnFont = Font("Liberation Serif", 9);
    SetFont(Header().Display(), headerFont);
    SetFont(FolderRows().Display(), folderFont);
    FolderRows().SetShowFileCount(true);
    AddColumn(sokExtension, false);
    TColumnInfo& name = AddColumn(sokName, true);
    SetFont(name.Display(), columnFont);

    TFilterInfo::TItems folders;
    folders.push_back(MakeFolder("/w/Alpha/", {{"b.txt"}, {"a much longer file name.txt"}}));
    folders.push_back(MakeFolder("/w/Beta/", {}));

    // No path column: the name column of a folder row shows the full path, printed
    // without its trailing delimiter, followed by the file count.
    const double header = BoxMm(name.Caption(), headerFont, Sides);
    // Two files give the count "(2)" after the path.
    const double folder = BoxMm("/w/Alpha (2)", folderFont, Sides);
    const double file = BoxMm("a much longer file name.txt", columnFont, Sides);

    struct Case {
        bool Header, Folders, Files;
        double Expected;
    };
    // A row kind adds its texts only when checked; with nothing checked the width is 0.
    const Case cases[] = {
        {true, true, true, std::max({header, folder, file})},
        {true, false, false, header},
        {false, true, false, folder},
        {false, false, true, file},
        {false, false, false, 0},
    };
    for (const Case& c : cases) {
        Header().SetChecked(c.Header);
        FolderRows().SetChecked(c.Folders);
        FileRows().SetChecked(c.Files);
        // Indentation is 0, so the folder level given here adds nothing.
        const double width = Calculate(folders, 1, sokName);
        EXPECT_DOUBLE_EQ(width, c.Expected) << c.Header << c.Folders << c.Files;
        // The result is a whole number of millimetres.
        EXPECT_DOUBLE_EQ(width / Mm, std::round(width / Mm));
        // The fixed column gets no width of its own; the automatic one is laid out with it.
        EXPECT_EQ(WidthCalculator().GetWidth(sokExtension), 0.0);
        // The name column is the second column added, and the calculated width is written into it.
        EXPECT_DOUBLE_EQ(Profile().Columns()[1].WidthAsExtended(), c.Expected);
    }
}

TEST_F(WidthCalculatorTest, MeasuresFormattedSizesAndDates)
{
    Header().SetChecked(false);
    FolderRows().SetChecked(false);
    Profile().OtherSettings().SizeSettings().SetSizeUnit(suKiloByte);
    // With kilobytes and no digits, the 10240-byte file gives "10 KB", the widest size text in the
    // listing.
    Profile().OtherSettings().SizeSettings().SetDigits(0);
    Profile().OtherSettings().DateTimeSettings().SetUseSystemsFormat(false);
    Profile().OtherSettings().DateTimeSettings().SetCustomFormat("yyyy");
    AddColumn(sokExtension, false);
    // The size and date columns both keep the default display, so one font spec serves for
    // measuring both.
    const rpt::FontSpec font = AddColumn(sokSize, true).Display().Font().ToFontSpec();
    AddColumn(sokModificationDate, true);

    TFilterInfo::TItems folders;
    folders.push_back(MakeFolder("/w/", {{"a", 2048}, {"b", 10240}}));
    EXPECT_DOUBLE_EQ(Calculate(folders, 0, sokSize), BoxMm("10 KB", font, Sides));
    // The custom format prints only the four-digit year of the fixed modify time.
    EXPECT_DOUBLE_EQ(WidthCalculator().GetWidth(sokModificationDate), BoxMm("2011", font, Sides));
}

TEST_F(WidthCalculatorTest, FirstColumnHoldsIndentationAndIcons)
{
    Profile().SetIndent(12);
    Header().SetChecked(false);
    FolderRows().SetShowFileCount(false);
    const rpt::FontSpec folderFont = Font("DejaVu Sans", 12);
    const rpt::FontSpec columnFont = Font("Liberation Sans", 11);
    SetFont(FolderRows().Display(), folderFont);
    // No path column: folder rows show the full path in the name column.
    TColumnInfo& name = AddColumn(sokName, true);
    SetFont(name.Display(), columnFont);

    const QString longFile = "a rather long file name for the first column.txt";
    const QString longFolder = "/a folder path that is longer than every file in it";
    TFilterInfo::TItems fileWins;
    // One listing is won by a file row and the other by a folder row, so each case shows which row
    // kind sets the width.
    fileWins.push_back(MakeFolder("/w/", {{longFile}}));
    TFilterInfo::TItems folderWins;
    folderWins.push_back(MakeFolder(longFolder + "/", {{"x"}}));

    // Deepest folder level 3: folders move 3 × 12 to the right, files 4 × 12.
    EXPECT_DOUBLE_EQ(Calculate(fileWins, 3, sokName), BoxMm(longFile, columnFont, Sides) + 48);
    EXPECT_DOUBLE_EQ(Calculate(folderWins, 3, sokName), BoxMm(longFolder, folderFont, Sides) + 36);

    // With icons the text box loses its left line and the icon, a square as high
    // as the row, stands before it.
    FolderRows().SetShowIcon(true);
    FileRows().SetShowIcon(true);
    // The icon square is the row height, the text height rounded up to a whole pixel.
    const double folderRow = std::ceil(rpt::textHeight(folderFont));
    const double fileRow = std::ceil(rpt::textHeight(columnFont));
    EXPECT_DOUBLE_EQ(Calculate(fileWins, 3, sokName),
                     BoxMm(longFile, columnFont, rpt::FrameRight) + 48 + fileRow);
    EXPECT_DOUBLE_EQ(Calculate(folderWins, 3, sokName),
                     BoxMm(longFolder, folderFont, rpt::FrameRight) + 36 + folderRow);

    // Unchecked rows take no room at all.
    FolderRows().SetChecked(false);
    FileRows().SetChecked(false);
    // Unchecked rows measure nothing, so the indentation and icons add nothing either.
    EXPECT_EQ(Calculate(folderWins, 3, sokName), 0.0);
}

TEST_F(WidthCalculatorTest, HtmlWithStylesAndIconsAddsTenToLaterColumns)
{
    Profile().SetExportType(expHtml);
    Header().SetChecked(false);
    FolderRows().SetShowFileCount(false);
    FolderRows().SetShowIcon(true);
    const rpt::FontSpec folderFont = FolderRows().Display().Font().ToFontSpec();
    AddColumn(sokExtension, false);
    // The full-path column comes after the fixed extension column, so it gets the extra 10 px for
    // HTML with styles and folder icons.
    const rpt::FontSpec columnFont = AddColumn(sokFullPath, true).Display().Font().ToFontSpec();

    TFilterInfo::TItems folders;
    folders.push_back(MakeFolder("/w/short/", {{"a file name longer than its folder.txt"}}));
    const double file = BoxMm("/w/short/a file name longer than its folder.txt", columnFont, Sides);
    EXPECT_DOUBLE_EQ(Calculate(folders, 0, sokFullPath), file + 10);
    FileRows().SetChecked(false);
    // With file rows unchecked, the folder row's path without its trailing slash is the widest
    // text, plus the same 10.
    EXPECT_DOUBLE_EQ(Calculate(folders, 0, sokFullPath), BoxMm("/w/short", folderFont, Sides) + 10);

    // Without styles: no icons, no room, the default font and no frame lines.
    FileRows().SetChecked(true);
    Settings().FrExport().HTMLInfo().SetExportStyles(false);
    // Without styles only the text in the default font counts, with no frame lines.
    EXPECT_DOUBLE_EQ(
        Calculate(folders, 0, sokFullPath),
        BoxMm("/w/short/a file name longer than its folder.txt", rpt::defaultFont(), rpt::FrameNone));
}

TEST_F(WidthCalculatorTest, CsvSizesEveryColumnWithoutIndentationOrIcons)
{
    // CSV ignores the indentation and icons set below, and sizes the fixed columns too.
    Profile().SetExportType(expCsv);
    Profile().SetIndent(12);
    FolderRows().SetShowIcon(true);
    FolderRows().SetShowFileCount(false);
    FileRows().SetShowIcon(true);
    Header().SetChecked(false);
    TColumnInfo& name = AddColumn(sokName, false);
    name.SetWidth(10);
    AddColumn(sokPath, false).SetWidth(10);

    TFilterInfo::TItems folders;
    folders.push_back(MakeFolder("/w/some folder/", {{"one file with a long name.txt"}}));
    // CSV prints in the default font with all four frame lines.
    const rpt::FontSpec font = rpt::defaultFont();
    EXPECT_DOUBLE_EQ(Calculate(folders, 3, sokName),
                     BoxMm("one file with a long name.txt", font, rpt::FrameAll));
    EXPECT_DOUBLE_EQ(WidthCalculator().GetWidth(sokPath), BoxMm("/w/some folder", font, rpt::FrameAll));
    // The fixed width of 10 is replaced by the calculated one.
    EXPECT_DOUBLE_EQ(name.WidthAsExtended(), WidthCalculator().GetWidth(sokName));
}

TEST_F(WidthCalculatorTest, PropertyInTwoColumnsHasOneWidthThatFitsBoth)
{
    Header().SetChecked(false);
    FolderRows().SetChecked(false);
    AddColumn(sokExtension, false);
    // Both columns show the name; the width comes from the larger font and is written into both
    // columns.
    TColumnInfo& small = AddColumn(sokName, true);
    TColumnInfo& large = AddColumn(sokName, true);
    SetFont(small.Display(), Font("Liberation Sans", 8));
    SetFont(large.Display(), Font("Liberation Sans", 20));

    TFilterInfo::TItems folders;
    folders.push_back(MakeFolder("/w/", {{"name.txt"}}));
    const double expected = BoxMm("name.txt", Font("Liberation Sans", 20), Sides);
    EXPECT_DOUBLE_EQ(Calculate(folders, 0, sokName), expected);
    EXPECT_DOUBLE_EQ(small.WidthAsExtended(), expected);
    EXPECT_DOUBLE_EQ(large.WidthAsExtended(), expected);

    // The same while a build keeps the texts, which hold the names once.
    TRowTexts texts(folders);
    WidthCalculator().KeepTextsIn(&texts);
    EXPECT_DOUBLE_EQ(Calculate(folders, 0, sokName), expected);
    WidthCalculator().KeepTextsIn(nullptr);
    // TakeFileRows(0) takes the kept rows of the first folder; only the automatic name column's
    // text was stored.
    const TRowTexts::TFileRows rows = texts.TakeFileRows(0);
    ASSERT_EQ(rows.Files.size(), 1u);
    QString name;
    EXPECT_TRUE(rows.Text(0, sokName, name));
    EXPECT_EQ(name, "name.txt");
    EXPECT_EQ(rows.Texts.size(), 1u); // the extension column has a fixed width
}

TEST_F(WidthCalculatorTest, RecomputesOverTheFilteredListingOnRequestAndAnnouncesIt)
{
    // Reads the name width at the moment the recompute is announced.
    struct Recorder : IReceiveMessages {
        double WidthSeen = -1;
        Recorder() { Messenger().AddReceiver(this); }
        ~Recorder() override { Messenger().RemoveReceiver(this); }
        void OnMessage(const TMsgInfo& AMsg) override
        {
            if (AMsg.Msg == msgAutoWidthsRecomputed)
                WidthSeen = WidthCalculator().GetWidth(sokName);
        }
    } recorder;

    Profile().SetIndent(10);
    Header().SetChecked(false);
    FolderRows().SetChecked(false);
    const rpt::FontSpec font = AddColumn(sokName, true).Display().Font().ToFontSpec();
    // Folder levels 0, 1 and 2; the deepest folder's files stand at level 3.
    ASSERT_TRUE(SourceTree().List().empty());
    SourceTree().AddListedFolder(MakeFolder("/r/", {{"top.txt"}}));
    SourceTree().AddListedFolder(MakeFolder("/r/a/", {{"mid.txt"}}));
    SourceTree().AddListedFolder(MakeFolder("/r/a/b/", {{"the widest file of the listing.txt"}}));
    Profile().Filter().FilterInfo().Rebuild();
    ASSERT_EQ(Profile().Filter().FilterInfo().ValidItems().size(), 3u);

    // The request recomputes over the filter's valid items. Clearing and rebuilding afterwards do
    // not recompute, as the level 2 still read after them shows.
    Messenger().InformReceivers(msgRecomputeAutoWidths);
    // Empties the global source tree again, which was found empty at the start.
    SourceTree().Clear();
    Profile().Filter().FilterInfo().Rebuild();
    EXPECT_EQ(WidthCalculator().MaxFolderLevel(), 2);
    EXPECT_DOUBLE_EQ(recorder.WidthSeen, BoxMm("the widest file of the listing.txt", font, Sides) + 30);
}

TEST_F(WidthCalculatorTest, WidestTextIsFoundWhateverItsNeighboursScriptOrKerning)
{
    Header().SetChecked(false);
    FolderRows().SetChecked(false);
    QStringList narrowThenWide;
    // Sixty narrow names, then one wide name of the same length, so neither character counts nor
    // an early stop can find the widest.
    for (int i = 0; i < 60; ++i)
        narrowThenWide << QStringLiteral("iiii%1.txt").arg(i % 10);
    narrowThenWide << "WWWW0.txt"; // as long as the ones before
    const struct {
        const char* Name;
        QStringList Texts; // one file per folder, walked in this order
    } cases[] = {
        {"equal widths", {"abcd", "dcba", "bdca", "abcd"}},
        {"a wider text after many narrower ones", narrowThenWide},
        {"the same text twice, then a wider one", {"x", "WWWWW", "WWWWW", "WWWWWW", "x"}},
        {"kerning pairs", {"AVAVAVAVAVAV", "AAAAAAVVVVVV", "To Wa Ty Yo LT", "LTAVWAYATeVo"}},
        {"non-Latin text, repeated apart",
         {"日本語のファイル名", "Ελληνικά αρχεία", "ملف عربي", "日本語のファイル名", "Ελληνικά αρχεία"}},
        {"combining accents beside their precomposed twins", {"cafe\u0301 e\u0301te\u0301", "café été"}},
        {"tabs, line breaks and Latin-1",
         {"abc\tdef", "one\nand a longer second line", "Größe Ärger Übel ßß", "ffi fl fi"}},
    };
    const struct {
        TExportType Type;
        rpt::FontSpec Font;
        rpt::FrameLines Frame;
    } outputs[] = {{expCsv, rpt::defaultFont(), rpt::FrameAll},
                   {expPdf, Font("DejaVu Serif", 13, true), Sides},
                   {expPdf, Font("Liberation Sans", 7), Sides}};
    for (const auto& output : outputs) {
        Profile().Columns().Clear();
        TColumnInfo& name = AddColumn(sokName, true);
        SetFont(name.Display(), output.Font);
        Profile().SetExportType(output.Type);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            TFilterInfo::TItems folders;
            for (int i = 0; i < c.Texts.size(); ++i)
                folders.push_back(MakeFolder(QStringLiteral("/w/%1/").arg(i), {{c.Texts[i]}}));
            // The expected width measures each file's displayed text line by line through
            // PlainBoxMm, apart from the calculator's own measuring.
            double expected = 0;
            for (const auto& folder : folders)
                for (const auto& [key, file] : folder->ChildDict())
                    expected = std::max(expected, PlainBoxMm(ReportHelper().GetItemText(*file, sokName),
                                                             output.Font, output.Frame));
            EXPECT_DOUBLE_EQ(Calculate(folders, 0, sokName), expected) << output.Type;
            // The same while a build keeps the texts.
            TRowTexts texts(folders);
            WidthCalculator().KeepTextsIn(&texts);
            EXPECT_DOUBLE_EQ(Calculate(folders, 0, sokName), expected) << output.Type;
            WidthCalculator().KeepTextsIn(nullptr);
        }
    }
}
