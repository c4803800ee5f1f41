/*
 * Checks exportHtml by exporting a report to a temporary .htm file and reading it back with
 * readBack("html"). The JSON it returns gives the file's lines, its tables with column widths,
 * attributes, rows and cells, and a css map keyed by ".class". The helpers below pull rows, cells,
 * cell texts and a cell's style rules out of that JSON. The tests cover the fixed opening lines,
 * style classes and sizes, the option combinations, the font family chosen for each class, an
 * empty report, and pages printed by a browser to PDF, which must show every value whole.
 */
#include "platform/report/ExportHtml.h"
#include "platform/report/ReportMeasure.h"

#include "ExportTestSupport.h"
#include "support/OutsideReaders.h"
#include "support/PinnedLocale.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

using namespace rpt;
using namespace exporttest;

namespace {

// Each call exports into its own temporary folder, removed on return after the file has been read.
// Every caller relies on this helper also checking that there are no reader errors and exactly one
// table.
QJsonObject exportAndRead(const PreparedReport& report, const HtmlExportOptions& options)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.htm");
    QString error;
    EXPECT_TRUE(exportHtml(report, options, QFile::encodeName(path), &error)) << error.toStdString();
    const QJsonObject read = readBack("html", path);
    EXPECT_EQ(read.value("errors").toString(), QString());
    EXPECT_EQ(read.value("tables").toArray().size(), 1);
    return read;
}

QJsonArray rows(const QJsonObject& read)
{
    // Takes the rows of the first table; missing keys give an empty array, so a malformed read
    // yields no rows.
    return read.value("tables").toArray().at(0).toObject().value("rows").toArray();
}

QJsonArray cells(const QJsonObject& read, int row)
{
    return rows(read).at(row).toObject().value("cells").toArray();
}

/// The texts of the rows, without picture cells and without gap rows (one empty
/// cell over the whole width).
std::vector<QStringList> rowTexts(const QJsonObject& read)
{
    std::vector<QStringList> out;
    for (const QJsonValue row : rows(read)) {
        QStringList texts;
        for (const QJsonValue cell : row.toObject().value("cells").toArray()) {
            // Cells that hold an image are skipped, so icon cells add no empty text.
            if (cell.toObject().value("imgs").toArray().isEmpty())
                texts << cell.toObject().value("text").toString();
        }
        // A row left with a single empty text is a gap row and is dropped; a row whose only other
        // cells are pictures is dropped too.
        if (texts != QStringList{QString()})
            out.push_back(texts);
    }
    return out;
}

QJsonObject css(const QJsonObject& read, const QJsonObject& cell)
{
    // Only the first class name is used and looked up as ".name". A cell without a class looks up
    // ".", which gives an empty object.
    const QString cls = cell.value("class").toString().split(' ').value(0);
    return read.value("css").toObject().value("." + cls).toObject();
}

} // namespace

TEST(ExportHtmlTest, BeginsWithTheFourLinesAndHoldsEveryTextEscaped)
{
    // Both with and without styles the rows must carry the same texts.
    for (bool styles : {true, false}) {
        SCOPED_TRACE(styles);
        const QJsonObject read = exportAndRead(fixtureReport({.styled = styles}), {.exportStyles = styles});
        const QStringList lines = strings(read.value("lines"));
        EXPECT_EQ(
            lines.mid(0, 4),
            (QStringList{"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", "<html><head>",
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
                         "<meta name=Generator content=\"Quillmere https://www.quillmere.de\">"}));
        EXPECT_EQ(rowTexts(read), fixtureCells());
    }
}

TEST(ExportHtmlTest, StylesGiveClassesSizesAndInlineIcons)
{
    const QJsonObject read = exportAndRead(fixtureReport(), {});
    const QJsonObject table = read.value("tables").toArray().at(0).toObject();
    // Columns: the icon (18 px), the rest of the name column, size, comment.
    EXPECT_EQ(strings(table.value("cols")), (QStringList{"18", "282", "100", "120"}));
    // With default options the table has no align attribute.
    EXPECT_FALSE(table.value("attrs").toObject().contains("align"));
    // Title, the gap under it, header, folder, summary, file, file, folder, summary, file.
    ASSERT_EQ(rows(read).size(), 10);
    EXPECT_EQ(rows(read).at(0).toObject().value("style").toString(), "height:34px");
    EXPECT_EQ(rows(read).at(1).toObject().value("style").toString(), "height:6px");
    // The title and the gap row span all four columns.
    EXPECT_EQ(cells(read, 0).at(0).toObject().value("colspan").toInt(), 4);
    EXPECT_EQ(cells(read, 1).at(0).toObject().value("colspan").toInt(), 4);

    const QJsonArray header = cells(read, 2);
    ASSERT_EQ(header.size(), 3);
    // The header's name cell spans the icon and name columns, so the header row has three cells
    // instead of four.
    EXPECT_EQ(header.at(0).toObject().value("colspan").toInt(), 2);
    const QJsonObject name = css(read, header.at(0).toObject());
    EXPECT_EQ(name.value("background-color").toString(), "#e0e0e0");
    EXPECT_EQ(name.value("font-weight").toString(), "bold");
    EXPECT_EQ(name.value("font-family").toString(), "\"Liberation Sans\", sans-serif");
    EXPECT_EQ(name.value("font-size").toString(), "10pt");
    for (const char* side : {"border-left", "border-top", "border-right", "border-bottom"})
        EXPECT_EQ(name.value(side).toString(), "1px solid #808080") << side;
    EXPECT_EQ(name.value("text-align").toString(), "left");
    EXPECT_EQ(css(read, header.at(1).toObject()).value("text-align").toString(), "right");
    EXPECT_EQ(css(read, header.at(2).toObject()).value("text-align").toString(), "center");

    const QJsonObject title = css(read, cells(read, 0).at(0).toObject());
    EXPECT_EQ(title.value("font-family").toString(), "\"DejaVu Sans\", sans-serif");
    EXPECT_EQ(title.value("font-size").toString(), "12pt");
    EXPECT_FALSE(title.contains("background-color"));

    // Folder row: the icon as an inline PNG, then the path in the folder look.
    const QJsonArray folder = cells(read, 3);
    // The folder row fills all four columns, starting with the icon cell.
    ASSERT_EQ(folder.size(), 4);
    const QJsonObject icon = folder.at(0).toObject().value("imgs").toArray().at(0).toObject();
    EXPECT_EQ(icon.value("png").toArray(), (QJsonArray{18, 18}));
    // The image's width attribute matches the 18 px icon column.
    EXPECT_EQ(icon.value("width").toString(), "18");
    const QJsonObject path = css(read, folder.at(1).toObject());
    EXPECT_EQ(path.value("color").toString(), "#000080");
    EXPECT_EQ(path.value("font-style").toString(), "italic");
    EXPECT_EQ(path.value("background-color").toString(), "#fff0c0");
    EXPECT_EQ(path.value("border-bottom").toString(), "1px solid #ff0000");
    // The path cell has only a bottom border, unlike the framed header cell.
    EXPECT_FALSE(path.contains("border-left"));
}

TEST(ExportHtmlTest, OptionTable)
{
    struct Case {
        bool styles, centered, emptyLines;
        int rows, firstRowColumns;
    };
    // Without empty lines there is one row fewer (10 becomes 9). Without styles the first row
    // spans three columns instead of four, since there is no icon column.
    const Case cases[] = {
        {true, false, true, 10, 4},
        {true, true, false, 9, 4},
        {false, true, true, 10, 3},
        {false, false, false, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("styles %1 centred %2 empty lines %3")
                         .arg(c.styles)
                         .arg(c.centered)
                         .arg(c.emptyLines)
                         .toStdString());
        const QJsonObject read =
            exportAndRead(fixtureReport({.styled = c.styles}),
                          {.centered = c.centered, .exportStyles = c.styles, .emptyLines = c.emptyLines});
        const QJsonObject attrs = read.value("tables").toArray().at(0).toObject().value("attrs").toObject();
        // The align attribute is "center" only when centring is on; a missing attribute reads as
        // an empty string.
        EXPECT_EQ(attrs.value("align").toString(), c.centered ? "center" : "");
        EXPECT_EQ(rows(read).size(), c.rows);
        EXPECT_EQ(cells(read, 0).at(0).toObject().value("colspan").toInt(), c.firstRowColumns);
        EXPECT_EQ(rowTexts(read), fixtureCells());
        // The css map is empty exactly when styles are off.
        EXPECT_EQ(read.value("css").toObject().isEmpty(), !c.styles);
        // Without styles no row has an inline style and no cell has a class.
        if (!c.styles) {
            for (const QJsonValue row : rows(read)) {
                EXPECT_EQ(row.toObject().value("style").toString(), QString());
                for (const QJsonValue cell : row.toObject().value("cells").toArray())
                    EXPECT_EQ(cell.toObject().value("class").toString(), QString());
            }
        }
    }
}

namespace {

/// The family fontconfig's own matcher gives for the name on this machine: which
/// one it is depends on the fonts installed (Helvetica is "Nimbus Sans" where the
/// URW fonts are, "Liberation Sans" where they are not).
QString matchedFamily(const QString& family)
{
    QProcess fcMatch;
    // "-f %{family[0]}" prints only the first family name of fontconfig's best match.
    fcMatch.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"), family});
    // A timeout or a failing exit is recorded as a non-fatal failure, and the empty result makes
    // that case's comparison fail as well.
    if (!fcMatch.waitForFinished(30000) || fcMatch.exitCode() != 0) {
        ADD_FAILURE() << "fc-match " << family.toStdString() << " failed";
        return {};
    }
    return QString::fromUtf8(fcMatch.readAllStandardOutput()).trimmed();
}

} // namespace

// A browser knows no family "Sans Serif" and would fall back to its serif font:
// each class names the installed family the report measured with (as the
// machine's fonts match the name), then the generic family.
TEST(ExportHtmlTest, ClassesNameTheFamilyTheReportMeasuredWithThenItsGenericFamily)
{
    // An empty family is expected as defaultFontFamily(). Alias names are expected as whatever
    // fc-match resolves them to here, and concrete families as themselves; each is followed by its
    // generic family.
    const struct {
        QString family;
        QString installed;
        const char* generic;
    } cases[] = {
        {QString(), defaultFontFamily(), "sans-serif"},
        {QStringLiteral("Sans Serif"), matchedFamily(QStringLiteral("Sans Serif")), "sans-serif"},
        {QStringLiteral("Helvetica"), matchedFamily(QStringLiteral("Helvetica")), "sans-serif"},
        {QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Serif"), "serif"},
        {QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Serif"), "serif"},
        {QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Mono"), "monospace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        PreparedReport r;
        r.pages.emplace_back();
        PreparedObject o;
        // A single object with a size gives a table with one cell, whose class carries the family.
        o.width = 100;
        o.height = 18;
        o.text = QStringLiteral("a");
        Style s;
        s.font.family = c.family;
        o.style = r.internStyle(s);
        r.pages[0].objects.push_back(o);
        const QJsonObject read = exportAndRead(r, {});
        // The expected value is the quoted installed family, a comma and a space, then the generic
        // family.
        EXPECT_EQ(css(read, cells(read, 0).at(0).toObject()).value("font-family").toString(),
                  u'"' + c.installed + QLatin1String("\", ") + QLatin1String(c.generic));
    }
}

TEST(ExportHtmlTest, AReportWithoutObjectsIsAnEmptyTable)
{
    // A page without objects still yields the single table that exportAndRead checks for, only
    // with no rows.
    PreparedReport empty;
    empty.pages.emplace_back();
    const QJsonObject read = exportAndRead(empty, {});
    EXPECT_TRUE(rows(read).isEmpty());
}

// The default columns are narrower than these values; Chromium prints each of
// them whole.
TEST(ExportHtmlInChromiumTest, EveryValueOfTheDefaultColumnsStandsWhole)
{
    for (const ReaderCase& reader : ReaderCases) {
        SCOPED_TRACE(std::string(reader.locale) + " " + reader.family);
        // The pin lives for one loop pass, so each reader case is exported and printed under its
        // own locale and time zone.
        const qmtest::TPinnedLocale pin(reader.locale, "Europe/Berlin");
        const std::vector<ListedFile> files = wideListedFiles();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.htm"));
        // defaultColumnsReport builds the report from the listed files and the case's family; its
        // result is dereferenced for exportHtml.
        ASSERT_TRUE(exportHtml(*defaultColumnsReport(files, QString::fromUtf8(reader.family)), {},
                               QFile::encodeName(path)));
        // The browser prints the page to a PDF in the case's language, and expectEveryValueWhole
        // checks the PDF's layout text against the files.
        const QString pdf = qmtest::PrintWithChromium(path, dir.path(), QString::fromUtf8(reader.language));
        expectEveryValueWhole(qmtest::PdfLayoutText(pdf), files);
    }
}

// A name that makes the table wider than a sheet of A4: the printed page takes the
// table's width, so the columns right of it are not cut off at the sheet's edge.
TEST(ExportHtmlInChromiumTest, ATableWiderThanASheetPrintsEveryColumn)
{
    const qmtest::TPinnedLocale pin("en_US.UTF-8", "Europe/Berlin");
    std::vector<ListedFile> files = wideListedFiles();
    // The name is long enough to make the table wider than an A4 sheet, which the check below must
    // survive.
    files[0].name = QStringLiteral("Ein sehr langer Dateiname mit vielen Woertern der weit ueber jede Spalte "
                                   "hinausreicht und trotzdem ganz gelesen werden muss Version 17 "
                                   "final_korrigiert.docx");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("breit.htm"));
    ASSERT_TRUE(exportHtml(*defaultColumnsReport(files), {}, QFile::encodeName(path)));
    const QString pdf = qmtest::PrintWithChromium(path, dir.path(), QStringLiteral("en-US"));
    expectEveryValueWhole(qmtest::PdfLayoutText(pdf), files);
}
