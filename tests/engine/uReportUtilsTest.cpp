/*
 * Tests the report helper's formatting under a profile pinned to a German locale and Berlin time:
 * which output types show icons, indent or use an endless page height, and how sizes, dates,
 * paths, folder summaries, title lines, memo styles and row heights come out. Each test changes
 * the global Profile() and Settings() objects and then hands ChosenReportOutput() to the helper,
 * so the export type and the style switches must be set before the helper is asked. The fixture's
 * pinned locale and profile guard stay alive for the whole of each test. The last test checks the
 * title texts against the program's translation file.
 */
#include "engine/uReportUtils.h"

#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "fileprops/uSourceInfo.h"
#include "rtl/FileNames.h"
#include "rtl/FormatSettings.h"
#include "rtl/Translation.h"
#include "support/GlobalProfileGuard.h"
#include "support/PinnedLocale.h"
#include "support/TempTree.h"

#include <QDateTime>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <atomic>

namespace {

class ReportUtilsTest : public ::testing::Test {
protected:
    // The pinned German locale is why the expected texts read "Ordner", "Dateien" and "10.01.2012
    // 14:30:05".
    qmtest::TPinnedLocale Pin{"de_DE.UTF-8", "Europe/Berlin"};
    qmtest::TGlobalProfileGuard Guard;

    // A reference to the one shared helper; its results follow whatever the profile holds at the
    // moment of the call.
    TReportHelper& Helper = ReportHelper();
    TOtherSettings& Other = Profile().OtherSettings();

    // With these separators 1234567 bytes print as "1.234.567 B" and the folder-summary size 2048
    // as "2.048 B".
    ReportUtilsTest()
    {
        // The German separators, whatever locale the profile was made under.
        Other.SizeSettings().SetDecSepType(dstComma);
        Other.SizeSettings().SetThousSepType(tstPoint);
    }

    // Switches styles for XLS, HTML and XML together; the PDF and RTF rows below give the same
    // answer either way, so those outputs ignore this switch.
    void SetStyles(bool AOn)
    {
        TFRExport& e = Settings().FrExport();
        e.XLSInfo().SetExportStyles(AOn);
        e.HTMLInfo().SetExportStyles(AOn);
        e.XMLInfo().SetExportStyles(AOn);
    }
};

// A look with everything different from the defaults.
TDisplay StyledDisplay()
{
    TDisplay d;
    d.Font().SetName(QStringLiteral("DejaVu Sans"));
    d.Font().SetSize(12);
    d.Font().SetStyle({fsBold});
    d.Font().SetColor(0x0000FF); // $BBGGRR: red
    d.SetFrame({linLeft, linTop});
    // A grey frame reads the same in either byte order, so only the text and background colours
    // show the $BBGGRR swap.
    d.SetFrameColor(0x808080);
    d.SetBgColor(0x123456); // blue 12, green 34, red 56
    return d;
}

} // namespace

TEST_F(ReportUtilsTest, WhatEachOutputTypeShows)
{
    // Each case holds the answers with styles on (Icon, Indent, Endless) and with styles off
    // (IconNoStyles, IndentNoStyles).
    struct Case {
        TExportType Type;
        bool Icon, Indent, Endless; // with styles on, an indentation and a column
        bool IconNoStyles, IndentNoStyles;
    };
    // For example expHtml shows icons and indents only while styles are on, while expPdf and
    // expRtf show both either way.
    const Case cases[] = {
        {expNone, false, true, false, false, true}, {expCsv, false, false, true, false, false},
        {expPdf, true, true, false, true, true},    {expXls, false, false, true, false, false},
        {expTxt, false, false, true, false, false}, {expHtml, true, true, true, false, false},
        {expXml, false, false, true, false, false}, {expRtf, true, true, false, true, true},
    };
    // Indent, styles and the name column are set again at the start or end of each pass, because
    // the checks at its end clear them.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Type));
        Profile().SetExportType(c.Type);
        Profile().SetIndent(12);
        SetStyles(true);
        EXPECT_EQ(Helper.CanShowIcon(ChosenReportOutput()), c.Icon);
        EXPECT_EQ(Helper.CanIndent(ChosenReportOutput()), c.Indent);
        EXPECT_EQ(TReportHelper::IsEndlessPageHeight(c.Type), c.Endless);
        SetStyles(false);
        EXPECT_EQ(Helper.CanShowIcon(ChosenReportOutput()), c.IconNoStyles);
        EXPECT_EQ(Helper.CanIndent(ChosenReportOutput()), c.IndentNoStyles);
        EXPECT_EQ(TReportHelper::IsEndlessPageHeight(c.Type), c.Endless);
        // No indentation without an indent, no icons without a column.
        SetStyles(true);
        // An indent of 0 turns indentation off for every type, expNone included.
        Profile().SetIndent(0);
        EXPECT_FALSE(Helper.CanIndent(ChosenReportOutput()));
        Profile().Columns().Clear();
        EXPECT_FALSE(Helper.CanShowIcon(ChosenReportOutput()));
        // The name column is added back so the next case starts with a column to hold the icon.
        Profile().Columns().Add(sokName);
    }
}

TEST_F(ReportUtilsTest, SizesFollowTheProfileAndTextsThatAreNoNumberCountAsZero)
{
    TSizeSettings& s = Other.SizeSettings();
    struct Case {
        TSizeUnit Unit;
        TDecSepType Dec;
        int Digits;
        TThousSepType Thous;
        int64_t Size;
        const char* Text;
    };
    // 1536 bytes are 1.5 KB: one digit with a comma gives "1,5 KB", two digits with a point
    // decimal separator give "1.50 KB".
    const Case cases[] = {
        {suByte, dstComma, 0, tstPoint, 1234567, "1.234.567 B"},
        {suByte, dstComma, 0, tstNone, 1234567, "1234567 B"},
        {suKiloByte, dstComma, 1, tstPoint, 1536, "1,5 KB"},
        {suKiloByte, dstPoint, 2, tstComma, 1536, "1.50 KB"},
        {suMegaByte, dstComma, 0, tstPoint, 3 * 1024 * 1024, "3 MB"},
    };
    // The number and its decimal text must format to the same string.
    for (const Case& c : cases) {
        s.SetSizeUnit(c.Unit);
        s.SetDecSepType(c.Dec);
        s.SetDigits(c.Digits);
        s.SetThousSepType(c.Thous);
        EXPECT_EQ(Helper.GetFormattedSize(c.Size), QString::fromUtf8(c.Text));
        EXPECT_EQ(Helper.GetFormattedSize(QString::number(c.Size)), QString::fromUtf8(c.Text));
    }
    // Byte unit and no digits, so every unreadable text reads "0 B"; "1,5" counts as no number
    // although it would be one under a German decimal comma.
    s.SetSizeUnit(suByte);
    s.SetDigits(0);
    for (const char* bad : {"", "12a", "abc", "1,5"})
        EXPECT_EQ(Helper.GetFormattedSize(QString::fromUtf8(bad)), QStringLiteral("0 B")) << bad;
}

TEST_F(ReportUtilsTest, DatesUseTheProfileFormatAndTheMissingDateIsEmpty)
{
    TDateTimeSettings& d = Other.DateTimeSettings();
    // TryEncode yields an optional; these fields are valid, so it is dereferenced directly.
    const TDateTime date = *TDateTime::TryEncode(2012, 1, 10, 14, 30, 5);
    EXPECT_EQ(Helper.GetFormattedDate(date), QStringLiteral("10.01.2012 14:30:05")); // German system format
    d.SetUseSystemsFormat(false);
    // In this format "mm" is the month and "nn" the minutes, as the expected "2012-01-10 14:30"
    // shows.
    d.SetCustomFormat(QStringLiteral("yyyy-mm-dd hh:nn"));
    EXPECT_EQ(Helper.GetFormattedDate(date), QStringLiteral("2012-01-10 14:30"));
    EXPECT_EQ(Helper.GetFormattedDate(TDateTime::NoDate()), QString());

    // The text form reads the listing's date texts; what it cannot read stays as it is.
    EXPECT_EQ(Helper.GetFormattedDate(QStringLiteral("10.01.2012 14:30:05")),
              QStringLiteral("2012-01-10 14:30"));
    // A date without a time is read as midnight.
    EXPECT_EQ(Helper.GetFormattedDate(QStringLiteral("10.01.2012")), QStringLiteral("2012-01-10 00:00"));
    EXPECT_EQ(Helper.GetFormattedDate(QString()), QString());
    EXPECT_EQ(Helper.GetFormattedDate(QStringLiteral("gestern")), QStringLiteral("gestern"));

    // The system's format follows every change of the system's date and time patterns.
    d.SetUseSystemsFormat(true);
    // The system settings are global, so the original is kept and restored at the end for the
    // checks and tests that follow.
    const TFormatSettings systemBefore = FormatSettings();
    TFormatSettings system = systemBefore;
    // The system form is the short date then the long time: "yyyy-mm-dd" and "hh.nn" give
    // "2012-01-10 14.30".
    system.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    system.LongTimeFormat = QStringLiteral("hh.nn");
    SetFormatSettings(system);
    EXPECT_EQ(Helper.GetFormattedDate(date), QStringLiteral("2012-01-10 14.30"));
    system.LongTimeFormat = QStringLiteral("hh");
    SetFormatSettings(system);
    EXPECT_EQ(Helper.GetFormattedDate(date), QStringLiteral("2012-01-10 14"));
    SetFormatSettings(systemBefore);
    EXPECT_EQ(Helper.GetFormattedDate(date), QStringLiteral("10.01.2012 14:30:05"));
}

TEST_F(ReportUtilsTest, PathsLoseTheirTrailingDelimiterUnlessTheProfileKeepsIt)
{
    Other.SetShowTrailingPathDelim(false);
    EXPECT_EQ(Helper.FormatPath(QStringLiteral("/data/x/")), QStringLiteral("/data/x"));
    EXPECT_EQ(Helper.FormatPath(QStringLiteral("/data/x.txt")), QStringLiteral("/data/x.txt"));
    EXPECT_EQ(Helper.FormatPath(QStringLiteral("/")),
              QStringLiteral("/")); // the root keeps its only character
    Other.SetShowTrailingPathDelim(true);
    EXPECT_EQ(Helper.FormatPath(QStringLiteral("/data/x/")), QStringLiteral("/data/x/"));
}

TEST_F(ReportUtilsTest, FolderSummaryWithEachSwitch)
{
    // The path ends in "; /", which lets the cases show that only the "/" is ever dropped.
    TFifo folder(QStringLiteral("/data/x; /"), fsoSize, sdtSubsExcluded);
    // The cases show the argument order as size, files, folders: 2048 bytes, 3 files, 2 folders.
    folder.SetFolderValues(2048, 3, 2);
    TFolderSummaryInfo& s = Profile().PeInfoDict().PeInfoFolderSummary();
    struct Case {
        bool Folders, Files, Size, Trailing;
        const char* Text;
    };
    // With the trailing delimiter off, "/data/x; /" becomes "/data/x; " and the " - " separator
    // follows, hence the double space.
    const Case cases[] = {
        {true, true, true, false, "/data/x;  - Ordner: 2; Dateien: 3; Größe: 2.048 B"},
        {true, false, false, false, "/data/x;  - Ordner: 2"},
        {false, true, false, true, "/data/x; / - Dateien: 3"},
        {false, false, true, false, "/data/x;  - Größe: 2.048 B"},
        // Without counts the path alone, and a path ending in "; " keeps it.
        {false, false, false, false, "/data/x; "},
        {false, false, false, true, "/data/x; /"},
    };
    for (const Case& c : cases) {
        s.SetInclFolderCount(c.Folders);
        s.SetInclFileCount(c.Files);
        s.SetInclSize(c.Size);
        Other.SetShowTrailingPathDelim(c.Trailing);
        EXPECT_EQ(Helper.GetFolderSummary(folder), QString::fromUtf8(c.Text));
    }
}

TEST_F(ReportUtilsTest, TitleLinesEachBeginWithAHashAndTheSummaryCountsWhatTheTreeHolds)
{
    qmtest::TTempTree t;
    t.MakeFolder("top");
    t.MakeFolder("top/sub");
    t.MakeFile("top/a", QByteArray(1000, 'a'));
    t.MakeFile("top/sub/b", QByteArray(1500, 'b'));
    t.MakeFile("top/sub/c", QByteArray(100, 'c'));
    const std::atomic<bool> cancel{false};
    // The scan finds 2 folders and 3 files of 1000 + 1500 + 100 = 2600 bytes, printed as "2.600
    // B".
    ASSERT_TRUE(SourceTree().AddFolderTree(DecodeFileName(t.Path("top")), cancel));

    TTitleInfo& title = Profile().PeInfoDict().PeInfoTitle();
    title.SetHeadLine(QString());
    title.SetShowDate(false);
    title.SetShowSummary(false);
    // With headline, date and summary all off the title is empty.
    EXPECT_EQ(Helper.GetFormattedReportTitle(), QString());

    title.SetShowSummary(true);
    EXPECT_EQ(Helper.GetFormattedReportTitle(), QStringLiteral("# Ordner: 2 Dateien: 3 Größe: 2.600 B"));

    title.SetShowSummary(false);
    title.SetShowDate(true);
    // The printed stamp has whole seconds only, so the lower bound is set one second early; a
    // truncated stamp could otherwise fall below a millisecond-exact start time.
    const TDateTime before = TDateTime::FromQDateTime(QDateTime::currentDateTime()).AddMSecs(-1000);
    const QString dateLine = Helper.GetFormattedReportTitle();
    const TDateTime after = TDateTime::FromQDateTime(QDateTime::currentDateTime());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^# Erstellt am (\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d)$"))
            .match(dateLine);
    ASSERT_TRUE(m.hasMatch()) << dateLine.toStdString();
    const std::optional<TDateTime> stamped = TryStrToDateTime(m.captured(1));
    ASSERT_TRUE(stamped.has_value());
    EXPECT_GE(*stamped, before);
    EXPECT_LE(*stamped, after);

    title.SetHeadLine(QStringLiteral("Fotos"));
    title.SetShowSummary(true);
    // Title lines are joined by "\r\n" in a fixed order: headline, date, then summary.
    const QStringList lines = Helper.GetFormattedReportTitle().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("# Fotos"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("# Erstellt am ")));
    EXPECT_EQ(lines[2], QStringLiteral("# Ordner: 2 Dateien: 3 Größe: 2.600 B"));
}

TEST_F(ReportUtilsTest, StylesPerOutputType)
{
    const TDisplay d = StyledDisplay();
    const rpt::Style untouched;

    // PDF takes every part of the display: font, colours, frame and alignment.
    Profile().SetExportType(expPdf);
    rpt::View memo = rpt::View::makeText({}, QString());
    Helper.FormatMemo(memo, d, taRightJustify, ChosenReportOutput());
    EXPECT_EQ(memo.style.font.family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(memo.style.font.pointSize, 12.0);
    EXPECT_TRUE(memo.style.font.bold);
    EXPECT_FALSE(memo.style.font.italic);
    // The profile colour 0x0000FF is $BBGGRR, so it arrives as pure red.
    EXPECT_EQ(memo.style.textColor, qRgb(0xFF, 0, 0));
    EXPECT_EQ(memo.style.fillColor, qRgb(0x56, 0x34, 0x12));
    EXPECT_EQ(memo.style.frame, rpt::FrameLeft | rpt::FrameTop);
    EXPECT_EQ(memo.style.frameColor, qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(memo.style.align, rpt::HAlign::Right);

    // CSV shows no styles, but every box gets four light-grey lines.
    Profile().SetExportType(expCsv);
    memo = rpt::View::makeText({}, QString());
    // Even without styles the alignment still follows the argument.
    Helper.FormatMemo(memo, d, taCenter, ChosenReportOutput());
    EXPECT_EQ(memo.style.font, untouched.font);
    EXPECT_EQ(memo.style.fillColor, rpt::NoFill);
    EXPECT_EQ(memo.style.frame, rpt::FrameAll);
    EXPECT_EQ(memo.style.frameColor, qRgb(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(memo.style.align, rpt::HAlign::Center);

    // HTML follows its styles switch; without styles only the alignment is set.
    Profile().SetExportType(expHtml);
    SetStyles(false);
    // A fresh memo, so the check sees only what this call sets and nothing left from the CSV run.
    memo = rpt::View::makeText({}, QString());
    Helper.FormatMemo(memo, d, taLeftJustify, ChosenReportOutput());
    rpt::Style expected = untouched;
    expected.align = rpt::HAlign::Left;
    EXPECT_EQ(memo.style, expected);
    SetStyles(true);
    // The same memo is formatted again, now with styles on.
    Helper.FormatMemo(memo, d, taLeftJustify, ChosenReportOutput());
    EXPECT_EQ(memo.style.fillColor, qRgb(0x56, 0x34, 0x12));

    // A "none" background leaves the box unfilled.
    TDisplay noBackground = StyledDisplay();
    // clNone must clear the fill that the previous call set on this memo.
    noBackground.SetBgColor(clNone);
    Helper.FormatMemo(memo, noBackground, taLeftJustify, ChosenReportOutput());
    EXPECT_FALSE(memo.style.hasFill());
}

TEST_F(ReportUtilsTest, MemoWithIconFormsOneFramedCell)
{
    Profile().SetExportType(expPdf);
    TDisplay d = StyledDisplay();
    // With all four lines asked for, the picture keeps left, top and bottom and the memo keeps
    // top, right and bottom, so together they draw one closed box with no line between icon and
    // text.
    d.SetFrame(TFrame::All());
    rpt::View memo = rpt::View::makeText({}, QString());
    rpt::View picture = rpt::View::makePicture({});
    Helper.FormatMemoWithIcon(memo, picture, taLeftJustify, d, ChosenReportOutput());
    EXPECT_EQ(memo.style.frame, rpt::FrameTop | rpt::FrameRight | rpt::FrameBottom);
    EXPECT_EQ(picture.style.frame, rpt::FrameLeft | rpt::FrameTop | rpt::FrameBottom);
    EXPECT_EQ(picture.style.frameColor, qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(memo.style.fillColor, qRgb(0x56, 0x34, 0x12));
}

// Expected heights from the fonts' own tables: (ascender + descender) / units per
// em x pixel size (13 px at 10 pt, 16 px at 12 pt), rounded up. Liberation Sans:
// (1854 + 434) / 2048; DejaVu Sans: (1901 + 483) / 2048.
TEST_F(ReportUtilsTest, RowHeightsForKnownFonts)
{
    rpt::FontSpec liberation12 = rpt::defaultFont();
    liberation12.pointSize = 12;
    rpt::FontSpec dejavu10;
    dejavu10.family = QStringLiteral("DejaVu Sans");
    dejavu10.pointSize = 10;
    rpt::FontSpec dejavu12 = dejavu10;
    dejavu12.pointSize = 12;

    // The default 10 pt Liberation Sans is 13 px: 13 x (1854 + 434) / 2048 = 14.52, rounded up to
    // 15.
    EXPECT_EQ(Helper.GetDefaultTextHeight(), 15); // 14.52
    Profile().SetExportType(expPdf);
    EXPECT_EQ(Helper.GetRowHeight(rpt::defaultFont(), ChosenReportOutput()), 15);
    EXPECT_EQ(Helper.GetRowHeight(liberation12, ChosenReportOutput()), 18); // 17.875
    EXPECT_EQ(Helper.GetRowHeight(dejavu10, ChosenReportOutput()), 16);     // 15.13
    EXPECT_EQ(Helper.GetRowHeight(dejavu12, ChosenReportOutput()), 19);     // 18.625

    // Without styles every row has the default height.
    for (const TExportType type : {expHtml, expCsv, expTxt}) {
        Profile().SetExportType(type);
        SetStyles(false);
        EXPECT_EQ(Helper.GetRowHeight(dejavu12, ChosenReportOutput()), 15) << int(type);
    }
    // HTML with styles on follows the font again: DejaVu Sans at 12 pt is 16 x 2384 / 2048 =
    // 18.625, rounded up to 19.
    SetStyles(true);
    Profile().SetExportType(expHtml);
    EXPECT_EQ(Helper.GetRowHeight(dejavu12, ChosenReportOutput()), 19);
}

TEST_F(ReportUtilsTest, TextsAreRegisteredWithEnglishEntries)
{
    pugi::xml_document program;
    // The translation file pairs each German text (lngDe) with its English one (lngEn); the map is
    // keyed by the German text.
    ASSERT_TRUE(program.load_file(QM_SOURCE_DIR "/resources/languages.xml"));
    QHash<QString, QString> english;
    for (const pugi::xml_node item : program.child("Translation").children("Item"))
        english.insert(QString::fromUtf8(item.child_value("lngDe")),
                       QString::fromUtf8(item.child_value("lngEn")));
    const struct {
        const char* German;
        const char* English;
    } cases[] = {{"Erstellt am %s1", "Created on %s1"},
                 {"Ordner: %s1 Dateien: %s2 Größe: %s3", "Folders: %s1 Files: %s2 Size: %s3"},
                 {"Ordner", "Folder"},
                 {"Dateien", "Files"},
                 {"Größe", "Size"}};
    for (const auto& c : cases) {
        const QString german = QString::fromUtf8(c.German);
        // Each German text must also be a key of the program's German dictionary, not only present
        // in the file.
        EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(german)) << c.German;
        EXPECT_EQ(english.value(german), QString::fromUtf8(c.English));
    }
}
