/*
 * Tests TFRExport, the export settings: the CSV delimiter that each language picks, how stored
 * values become the option structs the writers take, and the first bytes each format writes from a
 * small prepared report. They also cover errors from failed or cut-off writes, sheet names in the
 * interface language, and a save/load round trip of every settings table. Local helpers build
 * prepared reports for the exports to read. The file-size test runs a second test in a process of
 * its own and checks that process's result and the files it left.
 */
#include "engine/ExportSettings.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/XlsReadBack.h"
#include "rtl/Exceptions.h"
#include "rtl/Translation.h"
#include "support/PersistentRoundTrip.h"
#include "support/ProgramTranslations.h"
#include "support/TempTree.h"
#include "support/TestApart.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

/// Puts a text box 100 px wide and 18 px high on the page.
void AddText(rpt::PreparedPage& page, double x, double y, const QString& text, uint32_t style, int32_t row)
{
    // Every box is 100 by 18 px, so boxes at x 40, 140 and 240 sit side by side, and rows stepped
    // 20 px apart never overlap.
    rpt::PreparedObject o;
    o.x = x;
    o.y = y;
    o.width = 100;
    o.height = 18;
    o.text = text;
    o.style = style;
    o.rowId = row;
    page.objects.push_back(o);
}

/// One page with a title box and one row of two boxes.
rpt::PreparedReport TinyReport()
{
    rpt::PreparedReport r;
    r.complete = true;
    r.pages.emplace_back();
    rpt::PreparedPage& page = r.pages.back();
    // A page of 210 by 297 mm, converted to the pixel units the page uses.
    page.width = rpt::mmToPx(210);
    page.height = rpt::mmToPx(297);
    // All boxes share the one default style; internStyle returns the index they refer to.
    const uint32_t style = r.internStyle(rpt::Style{});
    const auto add = [&](double x, double y, const char* text, int32_t row) {
        AddText(page, x, y, QString::fromUtf8(text), style, row);
    };
    // Row 0 holds only the title and row 1 holds two boxes side by side, which is why the CSV
    // output below expects a line "Bericht" and then "a.txt;12 KB".
    add(40, 40, "Bericht", 0);
    add(40, 60, "a.txt", 1);
    add(140, 60, "12 KB", 1);
    // Called once the page is filled; every report in these tests is sorted this way before it is
    // exported.
    page.sortObjects();
    return r;
}

/// Pages of rows of three boxes, every text of its own: a report whose every
/// output is far larger than the tiny one's.
rpt::PreparedReport ManyRowsReport(int APages)
{
    rpt::PreparedReport r;
    r.complete = true;
    const uint32_t style = r.internStyle(rpt::Style{});
    // The row counter runs on across pages, so no two rows in the whole report share a text or a
    // rowId.
    int32_t row = 0;
    for (int p = 0; p < APages; ++p) {
        r.pages.emplace_back();
        rpt::PreparedPage& page = r.pages.back();
        page.width = rpt::mmToPx(210);
        page.height = rpt::mmToPx(297);
        // Each row takes 20 px: an 18 px box and a 2 px gap. Rows stop once the next box would
        // reach the 40 px bottom margin.
        for (int y = 40; y + 18 < page.height - 40; y += 20, ++row) {
            AddText(page, 40, y, QStringLiteral("Ordner %1").arg(row), style, row);
            AddText(page, 140, y, QStringLiteral("Datei-%1.txt").arg(row * 7919), style, row);
            AddText(page, 240, y, QStringLiteral("%1 KB").arg(row * 31), style, row);
        }
        page.sortObjects();
    }
    return r;
}

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as empty, so a missing output fails every prefix or
    // content check instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The CSV delimiter type and the separator passed to the writer both follow the language given to
// the constructor: a semicolon for German, a comma for English.
TEST(ExportSettingsTest, CsvDefaultFollowsTheLanguage)
{
    const TFRExport german(lngDe);
    EXPECT_EQ(german.CSVInfo().DelimType(), cdtSemicolon);
    EXPECT_EQ(german.CSVInfo().Delimiter(), QStringLiteral(";"));
    EXPECT_EQ(german.CsvOptions().separator, QStringLiteral(";"));
    const TFRExport english(lngEn);
    EXPECT_EQ(english.CSVInfo().DelimType(), cdtComma);
    EXPECT_EQ(english.CSVInfo().Delimiter(), QStringLiteral(","));
    EXPECT_EQ(english.CSVInfo().GetPropertyText(u"Delimiter"), QStringLiteral(","));
}

// The stored delimiter is used only for cdtOther. For every other type the separator comes from
// the type itself, so the "x", "|" and empty stored values are ignored.
TEST(ExportSettingsTest, DelimiterOfEachType)
{
    const struct {
        TCsvDelimType Type;
        const char* Stored;
        const char* Separator;
    } cases[] = {
        {cdtTab, "x", "\t"}, {cdtOther, "|", "|"},     {cdtComma, "|", ","},
        {cdtColon, "", ":"}, {cdtSemicolon, "x", ";"},
    };
    for (const auto& c : cases) {
        TFRExport settings(lngDe);
        settings.CSVInfo().SetDelimType(c.Type);
        settings.CSVInfo().SetDelimiter(QString::fromUtf8(c.Stored));
        EXPECT_EQ(settings.CsvOptions().separator, QString::fromUtf8(c.Separator))
            << EnumToName(c.Type).toStdString();
    }
}

// The values a freshly built settings object holds for each format before anything is set.
TEST(ExportSettingsTest, Defaults)
{
    const TFRExport s(lngEn);
    EXPECT_FALSE(s.CSVInfo().ForcedQuotes());
    EXPECT_TRUE(s.XLSInfo().ExportStyles());
    EXPECT_FALSE(s.XLSInfo().PageBreaks());
    EXPECT_TRUE(s.XLSInfo().GridLines());
    const TPdfInfo::TDescription& d = s.PdfInfo().Description();
    EXPECT_TRUE(d.Title().isEmpty() && d.Subject().isEmpty() && d.Creator().isEmpty() &&
                d.Keywords().isEmpty() && d.Producer().isEmpty());
    const TPdfInfo::TDisplay& v = s.PdfInfo().Display();
    EXPECT_FALSE(v.HideWindowUI() || v.HideToolbar() || v.FitWindow() || v.HideMenubar() || v.CenterWindow());
    EXPECT_TRUE(s.PdfInfo().OtherSettings().Compressed());
    EXPECT_FALSE(s.HTMLInfo().Centered());
    EXPECT_TRUE(s.HTMLInfo().ExportStyles());
    EXPECT_TRUE(s.XMLInfo().ExportStyles());
    EXPECT_FALSE(s.RTFInfo().SuppressHeadersFooters());
    EXPECT_FALSE(s.RTFInfo().ExportPageBreaks());
    EXPECT_TRUE(s.RTFInfo().Creator().isEmpty());
    EXPECT_TRUE(s.ExcelInstalled());
}

// ShowStyle is false for none, CSV and text and always true for PDF and RTF. For XLS, HTML and XML
// it follows each table's ExportStyles flag, which starts true. Only PDF gets a page-and-total
// footer count.
TEST(ExportSettingsTest, ShowStyleAndFooterPageCount)
{
    TFRExport s(lngDe);
    const struct {
        TExportType Type;
        bool Style;
    } defaults[] = {{expNone, false}, {expCsv, false}, {expPdf, true}, {expXls, true},
                    {expTxt, false},  {expHtml, true}, {expXml, true}, {expRtf, true}};
    for (const auto& c : defaults) {
        EXPECT_EQ(s.ShowStyle(c.Type), c.Style) << EnumToName(c.Type).toStdString();
        // GetFooterPageCountType is static, so it depends on the type alone and not on any stored
        // setting.
        EXPECT_EQ(TFRExport::GetFooterPageCountType(c.Type), c.Type == expPdf ? fpcPageAndTotal : fpcNone);
    }
    s.XLSInfo().SetExportStyles(false);
    s.HTMLInfo().SetExportStyles(false);
    s.XMLInfo().SetExportStyles(false);
    EXPECT_FALSE(s.ShowStyle(expXls));
    EXPECT_FALSE(s.ShowStyle(expHtml));
    EXPECT_FALSE(s.ShowStyle(expXml));
    EXPECT_TRUE(s.ShowStyle(expPdf));
    EXPECT_TRUE(s.ShowStyle(expRtf));
}

TEST(ExportSettingsTest, WriterOptionsFromTheSettings)
{
    TFRExport s(lngDe);
    // Defaults: an empty PDF creator becomes the program's name.
    EXPECT_EQ(s.PdfOptions().creator, QStringLiteral("Quillmere"));
    EXPECT_TRUE(s.PdfOptions().compressed);
    EXPECT_EQ(s.HtmlOptions().documentBegin, rpt::htmlDocumentBegin());

    // Description is taken by reference, so each setter below changes the stored settings that
    // PdfOptions reads next.
    TPdfInfo::TDescription& d = s.PdfInfo().Description();
    d.SetTitle(QStringLiteral("T"));
    d.SetSubject(QStringLiteral("S"));
    d.SetCreator(QStringLiteral("Ich"));
    d.SetKeywords(QStringLiteral("K"));
    d.SetProducer(QStringLiteral("P"));
    s.PdfInfo().Display().SetFitWindow(true);
    s.PdfInfo().Display().SetHideToolbar(true);
    s.PdfInfo().Display().SetHideWindowUI(true);
    s.PdfInfo().OtherSettings().SetCompressed(false);
    s.CSVInfo().SetForcedQuotes(true);
    s.XLSInfo().SetExportStyles(false);
    s.XLSInfo().SetPageBreaks(true);
    s.XLSInfo().SetGridLines(false);
    s.HTMLInfo().SetCentered(true);
    s.HTMLInfo().SetExportStyles(false);
    s.XMLInfo().SetExportStyles(false);
    s.RTFInfo().SetCreator(QStringLiteral("Quillmere"));
    s.RTFInfo().SetExportPageBreaks(false);

    // PdfOptions copies the description text and display flags one by one. A non-empty creator is
    // passed through unchanged.
    const rpt::PdfOptions pdf = s.PdfOptions();
    EXPECT_EQ(pdf.title, QStringLiteral("T"));
    EXPECT_EQ(pdf.subject, QStringLiteral("S"));
    EXPECT_EQ(pdf.creator, QStringLiteral("Ich"));
    EXPECT_EQ(pdf.keywords, QStringLiteral("K"));
    EXPECT_EQ(pdf.producer, QStringLiteral("P"));
    EXPECT_TRUE(pdf.fitWindow);
    // CenterWindow and HideMenubar were never set, so they keep their false defaults.
    EXPECT_FALSE(pdf.centerWindow);
    EXPECT_FALSE(pdf.hideMenubar);
    EXPECT_TRUE(pdf.hideToolbar);
    EXPECT_TRUE(pdf.hideWindowUI);
    EXPECT_FALSE(pdf.compressed);

    EXPECT_TRUE(s.CsvOptions().forcedQuotes);

    // XLS: only the styles are the user's; the sheet always has grid lines and
    // never page breaks, whatever is stored.
    const rpt::XlsExportOptions xls = s.XlsOptions();
    EXPECT_FALSE(xls.exportStyles);
    EXPECT_TRUE(xls.gridLines);
    // No setting was touched for these three, yet the headers and footers are suppressed, cells
    // are merged and empty lines are dropped.
    EXPECT_TRUE(xls.suppressPageHeadersFooters);
    EXPECT_TRUE(xls.mergeCells);
    EXPECT_FALSE(xls.emptyLines);

    // TextOptions is static, so no stored setting reaches the text export: frames are on, empty
    // lines and page breaks are off.
    const rpt::TextExportOptions txt = TFRExport::TextOptions();
    EXPECT_TRUE(txt.frames);
    EXPECT_FALSE(txt.emptyLines);
    EXPECT_FALSE(txt.pageBreaks);

    const rpt::HtmlExportOptions html = s.HtmlOptions();
    EXPECT_TRUE(html.centered);
    EXPECT_FALSE(html.exportStyles);
    // Unlike XLS and XML, HTML keeps empty lines.
    EXPECT_TRUE(html.emptyLines);

    const rpt::SpreadsheetXmlExportOptions xml = s.SpreadsheetXmlOptions();
    EXPECT_FALSE(xml.exportStyles);
    EXPECT_FALSE(xml.emptyLines);
    EXPECT_FALSE(xml.exportPageBreaks);

    const rpt::RtfExportOptions rtf = s.RtfOptions();
    EXPECT_EQ(rtf.creator, QStringLiteral("Quillmere"));
    // The writer's page-break option stays true after SetExportPageBreaks(false): it does not
    // follow the stored flag.
    EXPECT_TRUE(rtf.exportPageBreaks);
}

TEST(ExportSettingsTest, ExportWritesEachFormat)
{
    // The directory and every file written into it are removed when the test ends.
    QTemporaryDir dir;
    TFRExport s(lngDe);
    // The creator is set so that the RTF generator group can be checked below, and HTML styles are
    // turned off so that no style block may appear.
    s.RTFInfo().SetCreator(QStringLiteral("Quillmere"));
    s.HTMLInfo().SetExportStyles(false);
    const rpt::PreparedReport report = TinyReport();
    const struct {
        TExportType Type;
        const char* File;
        // Only a prefix is compared, except for CSV, whose expected bytes are the whole file.
        QByteArray Begin;
    } cases[] = {
        {expCsv, "r.csv",
         QByteArray("\xEF\xBB\xBF"
                    "Bericht\r\na.txt;12 KB\r\n")},
        {expPdf, "r.pdf", QByteArray("%PDF-")},
        {expXls, "r.xls", QByteArray("\xD0\xCF\x11\xE0", 4)},
        {expTxt, "r.txt", QByteArray("\xEF\xBB\xBF")},
        {expHtml, "r.html", rpt::htmlDocumentBegin().join(QStringLiteral("\r\n")).toUtf8() + "\r\n"},
        {expXml, "r.xml", QByteArray("<?xml")},
        {expRtf, "r.rtf", QByteArray("{\\rtf1")},
    };
    for (const auto& c : cases) {
        const QString fileName = dir.filePath(QString::fromLatin1(c.File));
        // Every type writes a file of its own into the same settings object, so one format's
        // output cannot hide another's.
        s.ExportReport(report, fileName, c.Type);
        const QByteArray content = ReadAll(fileName);
        EXPECT_TRUE(content.startsWith(c.Begin)) << c.File << ": " << content.left(80).toStdString();
        if (c.Type == expHtml) {
            EXPECT_FALSE(content.contains("<style")) << "styles are off";
        }
        if (c.Type == expRtf) {
            EXPECT_TRUE(content.contains("{\\*\\generator Quillmere;}"));
        }
    }
}

// A workbook's sheets are named as a spreadsheet program of the interface's
// language names them: the XLS sheets, the ones that take the rows past the
// format's limit too, and the Excel XML worksheet.
TEST(ExportSettingsTest, SheetsAreNamedInTheInterfacesLanguage)
{
    rpt::PreparedReport report;
    report.complete = true;
    rpt::PreparedPage& page = report.pages.emplace_back();
    page.width = rpt::mmToPx(210);
    const uint32_t style = report.internStyle(rpt::Style{});
    // Ten rows more than the first sheet holds: rows 0 to 65535 go to the first sheet, so the
    // second sheet's row 9 must hold the text 65545, which is Rows - 1.
    constexpr int Rows = 65536 + 10;
    for (int r = 0; r < Rows; ++r)
        AddText(page, 40, 40 + 18.0 * r, QString::number(r), style, r);
    // Tall enough for every row: a 40 px top offset, 18 px per row and 40 px below the last row.
    page.height = 80 + 18.0 * Rows;
    page.sortObjects();

    QTemporaryDir dir;
    // The interface language is global state; it is saved here and set back once both cases have
    // run.
    const TLanguageType before = LanguageManager().Language();
    // Makes the program's translation of the sheet name available, so the German case has a German
    // name to use.
    qmtest::LoadProgramTranslations({QStringLiteral("Tabelle%s1")});
    const struct {
        TLanguageType Language;
        const char* First;
        const char* Second;
    } cases[] = {{lngDe, "Tabelle1", "Tabelle1 (2)"}, {lngEn, "Sheet1", "Sheet1 (2)"}};
    for (const auto& c : cases) {
        // Both the global interface language and the language of the settings object are switched
        // for each case.
        LanguageManager().SetLanguage(c.Language);
        const QString xls = dir.filePath(QStringLiteral("r.xls"));
        TFRExport(c.Language).ExportReport(report, xls, expXls);
        const QJsonObject book = xlstest::readBack(xls, 1);
        EXPECT_EQ(xlstest::sheet(book, 0).value(QStringLiteral("name")).toString(),
                  QString::fromUtf8(c.First));
        EXPECT_EQ(xlstest::sheet(book, 1).value(QStringLiteral("name")).toString(),
                  QString::fromUtf8(c.Second));
        EXPECT_EQ(xlstest::text(xlstest::sheet(book, 1), 9, 0), QString::number(Rows - 1));

        const QString xml = dir.filePath(QStringLiteral("r.xml"));
        TFRExport(c.Language).ExportReport(report, xml, expXml);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(QFile::encodeName(xml).constData()));
        // Only the first worksheet's name is checked in the XML output.
        EXPECT_STREQ(doc.child("Workbook").child("Worksheet").attribute("ss:Name").value(), c.First);
    }
    LanguageManager().SetLanguage(before);
}

TEST(ExportSettingsTest, PdfShowsTheProgramAsCreatorAndNoAuthor)
{
    // The check relies on an outside tool that reads a PDF's info dictionary. Without that tool
    // there is nothing to compare, so the test is skipped.
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("default.pdf"));
    TFRExport(lngDe).ExportReport(TinyReport(), fileName, expPdf);
    QProcess process;
    process.start(pdfinfo, {fileName});
    // waitForFinished waits for Qt's default of 30 seconds.
    ASSERT_TRUE(process.waitForFinished());
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    // MultilineOption lets ^ and $ match at each line of the tool's output instead of only at its
    // ends.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("^Creator:\\s+Quillmere$"), QRegularExpression::MultilineOption)))
        << info.toStdString();
    // With the default settings the file must carry no Author entry at all.
    EXPECT_FALSE(info.contains(QStringLiteral("Author:"))) << info.toStdString();
}

TEST(ExportSettingsTest, NoneWritesNothing)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("none.txt"));
    // expNone returns without creating the target file.
    TFRExport(lngDe).ExportReport(TinyReport(), fileName, expNone);
    EXPECT_FALSE(QFile::exists(fileName));
}

TEST(ExportSettingsTest, FailedWriteRaisesAnErrorNamingTheFileAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const TFRExport s(lngDe);
    // The same failure is checked for three formats written through different writers.
    for (const TExportType type : {expCsv, expPdf, expHtml}) {
        const QString fileName = dir.filePath(EnumToName(type) + QStringLiteral(".out"));
        {
            QFile old(fileName);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // Arms a one-shot failure for the next export file, just before it would replace the
        // target. The error must be of kind ekUnknown, name the file, and leave "old" in place.
        rpt::failNextExportFileBeforeCommit();
        try {
            s.ExportReport(TinyReport(), fileName, type);
            // Reached only if ExportReport did not throw.
            ADD_FAILURE() << "no error for " << EnumToName(type).toStdString();
        } catch (const EQmError& e) {
            EXPECT_EQ(e.Kind(), ekUnknown);
            EXPECT_TRUE(e.Message().contains(fileName)) << e.what();
        }
        EXPECT_EQ(ReadAll(fileName), QByteArray("old"));
    }
    // A folder that does not exist: nothing is written either.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
    EXPECT_THROW(s.ExportReport(TinyReport(), missing, expPdf), EQmError);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(ExportSettingsTest, AFailingDiskIsNamedInTheMessageAndLeavesOnlyTheOldFile)
{
    const TFRExport s(lngDe);
    // The system's reason comes in the language of Qt's own texts, German once a
    // test has made the interface German.
    const auto message = [](const QString& fileName, const char* cause) {
        // The expected text is compared byte for byte: the German sentence naming the file, a
        // newline, then Qt's translation of the system's reason.
        return QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n%2")
            .arg(fileName, QCoreApplication::translate("QIODevice", cause));
    };
    using Plan = rpt::SimulatedDiskFailure::Plan;
    for (const TExportType type : {expCsv, expPdf, expXls, expTxt, expHtml, expXml, expRtf}) {
        SCOPED_TRACE(EnumToName(type).toStdString());
        // What a successful export writes: the file (size), and for some types a
        // scratch file before it (total - size).
        qint64 total = 0;
        qint64 size = 0;
        {
            qmtest::TTempTree tree;
            // A default Plan is used here only to count bytes. total is everything the export
            // wrote and size is what ended up in the target, so total - size is the scratch file
            // written first.
            const rpt::SimulatedDiskFailure counting(Plan{});
            s.ExportReport(TinyReport(), QFile::decodeName(tree.Path("r")), type);
            total = counting.bytesWritten();
            size = QFileInfo(QFile::decodeName(tree.Path("r"))).size();
            // Size must exceed one byte so that size / 2 is a real cut point inside the file.
            ASSERT_GT(size, 1);
        }

        struct Way {
            std::string what;
            // during runs the export while the failure is in force, and puts things back
            // afterwards.
            std::function<void(const std::function<void()>&)> during;
            const char* cause;
        };
        // The returned function keeps a SimulatedDiskFailure alive exactly while exportNow runs;
        // it is destroyed as the function returns.
        const auto simulated = [](Plan plan) {
            return [plan](const std::function<void()>& exportNow) {
                const rpt::SimulatedDiskFailure failure(plan);
                exportNow();
            };
        };
        // An offset of 0 fails the first write. total - size / 2 lands half-way into the target
        // because the scratch bytes come first: with total 1000 and size 600 the write fails after
        // 700 bytes, 300 of them in the target.
        std::vector<Way> ways = {
            {"a full disk", simulated({ENOSPC, false, 0}), "No space left on device"},
            {"a disk that fills half-way through the file", simulated({ENOSPC, false, total - size / 2}),
             "No space left on device"},
            {"a folder that may not be written", simulated({EACCES, true, 0}), "Permission denied"},
            {"a read-only file system", simulated({EROFS, true, 0}), "Read-only file system"},
            // The system's own limit on a file's size: it cuts a write short and
            // refuses the rest.
            {"the file-size limit half-way",
             [size](const std::function<void()>& exportNow) {
                 // SIGXFSZ is ignored so that a write past the limit returns an error instead of
                 // ending the test process. The old handler comes back afterwards.
                 struct sigaction ignore {
                 }, old{};
                 ignore.sa_handler = SIG_IGN;
                 ::sigaction(SIGXFSZ, &ignore, &old);
                 rlimit before{};
                 ::getrlimit(RLIMIT_FSIZE, &before);
                 rlimit half = before;
                 // The soft limit is set to half of the target's size, and the saved limit is
                 // restored right after the export.
                 half.rlim_cur = rlim_t(size / 2);
                 ::setrlimit(RLIMIT_FSIZE, &half);
                 exportNow();
                 ::setrlimit(RLIMIT_FSIZE, &before);
                 ::sigaction(SIGXFSZ, &old, nullptr);
             },
             "File too large"},
        };
        // Only types that write a scratch file get this case. With total 1000 and size 600 the
        // failure comes after 200 bytes, half of the 400 scratch bytes.
        if (total > size)
            ways.push_back({"a disk that fills half-way through the scratch file",
                            simulated({ENOSPC, false, (total - size) / 2}), "No space left on device"});

        for (const Way& way : ways) {
            SCOPED_TRACE(way.what);
            qmtest::TTempTree tree;
            // A target already holds "old", so each failure must leave it as it was.
            tree.MakeFile("list\xFF.out", "old");
            const QString fileName = QFile::decodeName(tree.Path("list\xFF.out"));
            QString error;
            // The exception is caught inside during, so the limits and handlers are restored
            // before the result is checked.
            way.during([&] {
                try {
                    s.ExportReport(TinyReport(), fileName, type);
                } catch (const EQmError& e) {
                    error = e.Message();
                }
            });
            // If the export did not throw, error stays empty and cannot match the expected
            // message.
            EXPECT_EQ(error.toStdString(), message(fileName, way.cause).toStdString());
            // Only the old file may remain: no temporary or scratch file is left behind.
            EXPECT_EQ(tree.Names(), QList<QByteArray>{"list\xFF.out"});
            EXPECT_EQ(tree.Contents("list\xFF.out"), "old");
        }
    }
}

namespace {

/// The file-size limit a save runs into, in bytes: below the size of every
/// output of ManyRowsReport(FileSizeLimitPages).
constexpr qint64 FileSizeLimit = 64 * 1024;
constexpr int FileSizeLimitPages = 40;
// Every type that writes a file; expNone is left out because it writes nothing.
const TExportType EveryType[] = {expCsv, expPdf, expXls, expTxt, expHtml, expXml, expRtf};

} // namespace

// The process's file-size limit, set from outside as `ulimit -f` sets it: each
// save runs into it, fails with the system's reason (the program ignores the
// signal that would end it) and leaves nothing behind; lifted, the same saves
// are written by the same process.
TEST(ExportSettingsTest, ASavePastTheFileSizeLimitFailsWithItsReasonAndLeavesNothing)
{
    // The named test runs in a child process, given this folder and the file-size limit. A clean
    // exit with code 0 means every expectation in the child held.
    qmtest::TTempTree folder;
    const qmtest::TApartRun run =
        qmtest::RunTestApart(QStringLiteral("ExportSettingsTest.SavesPastTheFileSizeLimitInThisProcess"),
                             QString::fromUtf8(folder.Root()), FileSizeLimit);
    EXPECT_FALSE(run.Crashed) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    // The saves once the limit was lifted, and nothing else.
    QByteArrayList written;
    for (const TExportType type : EveryType)
        written.append("report." + EnumToName(type).toUtf8());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(folder.Names().join(' ').toStdString(), written.join(' ').toStdString());
}

// Run by ASavePastTheFileSizeLimitFailsWithItsReasonAndLeavesNothing, in a
// process of its own with a file-size limit of FileSizeLimit bytes.
TEST(ExportSettingsTest, SavesPastTheFileSizeLimitInThisProcess)
{
    // The value is empty when the test runs in the normal test process, so it is skipped there.
    const QString folder = qmtest::ApartValue();
    if (folder.isEmpty())
        GTEST_SKIP() << "run apart by ASavePastTheFileSizeLimitFailsWithItsReasonAndLeavesNothing";
    const TFRExport s(lngDe);
    const rpt::PreparedReport report = ManyRowsReport(FileSizeLimitPages);
    // Builds the same "report." names the parent test expects to find.
    const auto fileOf = [&folder](TExportType AType) { return folder + "/report." + EnumToName(AType); };
    for (const TExportType type : EveryType) {
        SCOPED_TRACE(EnumToName(type).toStdString());
        QString error;
        try {
            s.ExportReport(report, fileOf(type), type);
        } catch (const EQmError& e) {
            error = e.Message();
        }
        // Each save must fail with Qt's "File too large" text in the German message.
        EXPECT_EQ(error.toStdString(),
                  QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n%2")
                      .arg(fileOf(type), QCoreApplication::translate("QIODevice", "File too large"))
                      .toStdString());
        // No target, no temporary or scratch file.
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
    }
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Confirms that the limit in force is the one the parent passed in, then raises the soft limit
    // to the hard maximum, which needs no privilege.
    ASSERT_EQ(limit.rlim_cur, rlim_t(FileSizeLimit));
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (const TExportType type : EveryType) {
        SCOPED_TRACE(EnumToName(type).toStdString());
        EXPECT_NO_THROW(s.ExportReport(report, fileOf(type), type));
        // Every output now exceeds the old limit, which shows that the first round really ran into
        // it.
        EXPECT_GT(QFileInfo(fileOf(type)).size(), FileSizeLimit);
    }
}

TEST(ExportSettingsTest, RoundTripOfEveryTable)
{
    // The source holds a non-default value in every table. The target is German, so even its
    // defaults, such as the CSV delimiter, differ from the source.
    TFRExport source(lngEn);
    source.CSVInfo().SetDelimType(cdtOther);
    source.CSVInfo().SetDelimiter(QStringLiteral("|"));
    source.CSVInfo().SetForcedQuotes(true);
    source.XLSInfo().SetExportStyles(false);
    source.XLSInfo().SetPageBreaks(true);
    source.XLSInfo().SetGridLines(false);
    source.PdfInfo().Description().SetTitle(QStringLiteral("Titel <&>"));
    source.PdfInfo().Description().SetProducer(QStringLiteral("Quillmere"));
    source.PdfInfo().Description().SetKeywords(QStringLiteral("a, b"));
    source.PdfInfo().Display().SetCenterWindow(true);
    source.PdfInfo().Display().SetHideMenubar(true);
    source.PdfInfo().OtherSettings().SetCompressed(false);
    source.HTMLInfo().SetCentered(true);
    source.XMLInfo().SetExportStyles(false);
    source.RTFInfo().SetSuppressHeadersFooters(true);
    source.RTFInfo().SetCreator(QStringLiteral("Quillmere"));

    TFRExport target(lngDe);
    // The main tables and the PDF sub-tables are joined into one list on each side and paired by
    // index, so both lists must have the same length.
    std::vector<TPublishedObject> from = source.PublishedObjects();
    std::vector<TPublishedObject> to = target.PublishedObjects();
    std::vector<TPublishedObject> pdfFrom = source.PdfInfo().PublishedObjects();
    std::vector<TPublishedObject> pdfTo = target.PdfInfo().PublishedObjects();
    from.insert(from.end(), pdfFrom.begin(), pdfFrom.end());
    to.insert(to.end(), pdfTo.begin(), pdfTo.end());
    ASSERT_EQ(from.size(), to.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        // RoundTrip saves from the source and loads into the target; then the text of every
        // published property must match.
        qmtest::RoundTrip(*from[i].Object, *to[i].Object);
        for (const TPropertyInfo& p : from[i].Object->PublishedProperties())
            EXPECT_EQ(to[i].Object->GetPropertyText(p.Name), from[i].Object->GetPropertyText(p.Name))
                << from[i].Name.toStdString() << "." << p.Name.toStdString();
    }
    EXPECT_EQ(target.CSVInfo().DelimType(), cdtOther);
    EXPECT_EQ(target.CsvOptions().separator, QStringLiteral("|"));
    // The DelimType property is stored as the enum's name.
    EXPECT_EQ(source.CSVInfo().GetPropertyText(u"DelimType"), QStringLiteral("cdtOther"));
    // Text containing markup characters comes back unchanged.
    EXPECT_EQ(target.PdfInfo().Description().Title(), QStringLiteral("Titel <&>"));
    EXPECT_TRUE(target.XLSInfo().PageBreaks());
    EXPECT_FALSE(target.PdfInfo().OtherSettings().Compressed());
    EXPECT_EQ(target.RTFInfo().Creator(), QStringLiteral("Quillmere"));
    // The Display properties must be published in this order.
    EXPECT_EQ(qmtest::PropertyNames(target.PdfInfo().Display()),
              (QStringList{"HideWindowUI", "HideToolbar", "FitWindow", "HideMenubar", "CenterWindow"}));
    QStringList objectNames;
    for (const TPublishedObject& o : target.PublishedObjects())
        objectNames << o.Name;
    // The top-level tables must be published in this order, with these names.
    EXPECT_EQ(objectNames, (QStringList{"CSV", "XLS", "PDF", "HTML", "XML", "RTF"}));
}
