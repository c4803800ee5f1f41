/*
 * Checks the spreadsheet XML writer by exporting prepared reports into a temporary file, reading
 * each file back through export_read.py as JSON, and comparing the result with what the fixture
 * expects. The anonymous-namespace helpers only walk that JSON: sheet, rows, cells and styles. The
 * first tests compare texts, merges, sizes, styles, page setup and page breaks. The last test
 * opens the file in the office program under each pinned locale and checks the laid-out text.
 */
#include "platform/report/ExportSpreadsheetXml.h"

#include "ExportTestSupport.h"
#include "support/OutsideReaders.h"
#include "support/PinnedLocale.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace rpt;
using namespace exporttest;

namespace {

// Writes into a QTemporaryDir that is deleted when this returns, so the file must be read back
// before then. It also expects no reader errors and exactly one sheet, so the helpers below can
// take sheet 0 without checking.
QJsonObject exportAndRead(const PreparedReport& report, const SpreadsheetXmlExportOptions& options)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xml");
    QString error;
    // QFile::encodeName gives the path as local 8-bit bytes, which the writer takes; a failed
    // export shows the writer's error text.
    EXPECT_TRUE(exportSpreadsheetXml(report, options, QFile::encodeName(path), &error))
        << error.toStdString();
    const QJsonObject read = readBack("xml", path);
    EXPECT_EQ(read.value("errors").toString(), QString());
    EXPECT_EQ(read.value("sheets").toArray().size(), 1);
    return read;
}

QJsonObject sheet(const QJsonObject& read)
{
    return read.value("sheets").toArray().at(0).toObject();
}

QJsonArray rows(const QJsonObject& read)
{
    return sheet(read).value("rows").toArray();
}

QJsonArray cells(const QJsonObject& read, int row)
{
    // The row index is the position in the read-back rows array. With the default options there is
    // no gap row, so row 0 is the title, 1 the header and 2 the first folder.
    return rows(read).at(row).toObject().value("cells").toArray();
}

/// The texts of the cells that hold data, row by row; rows without any left out.
std::vector<QStringList> dataTexts(const QJsonObject& read)
{
    std::vector<QStringList> out;
    for (const QJsonValue row : rows(read)) {
        QStringList texts;
        for (const QJsonValue cell : row.toObject().value("cells").toArray()) {
            const QJsonObject c = cell.toObject();
            // Only cells with a string text count as data. The icon cell reads back with a null
            // text and is skipped. Rows that end up empty are dropped, so gap rows added by the
            // emptyLines option do not change the comparison.
            if (c.value("text").isString()) {
                EXPECT_EQ(c.value("type").toString(), "String");
                texts << c.value("text").toString();
            }
        }
        if (!texts.isEmpty())
            out.push_back(texts);
    }
    return out;
}

/// The fixture's cells without the empty ones, which hold no data.
std::vector<QStringList> nonEmptyFixtureCells(bool twoPages = false)
{
    std::vector<QStringList> out;
    for (QStringList row : fixtureCells(twoPages)) {
        // The fixture's folder row {path, "", ""} becomes {path}. The comparison with dataTexts
        // therefore holds only if the writer gives empty boxes no string text.
        row.removeAll(QString());
        out.push_back(row);
    }
    return out;
}

QJsonObject cellStyle(const QJsonObject& read, const QJsonObject& cell)
{
    // Looks the cell's style id up in the sheet's style map; a cell without a style id finds no
    // entry and gives an empty object.
    return read.value("styles").toObject().value(cell.value("style").toString()).toObject();
}

} // namespace

TEST(ExportSpreadsheetXmlTest, CellsMergesSizesAndStylesReadBack)
{
    const QJsonObject read = exportAndRead(fixtureReport(), {});
    EXPECT_EQ(dataTexts(read), nonEmptyFixtureCells());

    const QJsonObject s = sheet(read);
    // The column edges come from the fixture boxes at 0, 18 (icon), 300, 400 and 520 px, which
    // gives four columns. The nine rows are the fixture's cells with the title lines merged into
    // one row.
    EXPECT_EQ(s.value("expandedColumns").toInt(), 4);
    EXPECT_EQ(s.value("expandedRows").toInt(), 9);
    // 18, 282, 100 and 120 px at 0.75 pt per px.
    EXPECT_EQ(s.value("columns").toArray(), (QJsonArray{13.5, 211.5, 75, 90}));
    // Title row: 34 px × 0.75 = 25.5 pt. Header row: 18 px × 0.75 = 13.5 pt. The 6 px gap before
    // the header gets no row of its own.
    EXPECT_EQ(rows(read).at(0).toObject().value("height").toDouble(), 25.5);
    EXPECT_EQ(rows(read).at(1).toObject().value("height").toDouble(), 13.5);

    // The two-line title spans the four columns and breaks its lines.
    const QJsonObject title = cells(read, 0).at(0).toObject();
    // "across" counts the columns merged beyond the cell's own, so 3 spans all four columns.
    EXPECT_EQ(title.value("across").toInt(), 3);
    EXPECT_EQ(cellStyle(read, title).value("Alignment").toObject().value("WrapText").toString(), "1");
    EXPECT_EQ(cellStyle(read, title).value("Font").toObject().value("FontName").toString(), "DejaVu Sans");

    // Header: "Name" over icon and name columns; fill, frame, bold and alignment.
    const QJsonArray header = cells(read, 1);
    ASSERT_EQ(header.size(), 3);
    // "col" is a 1-based column index. The "Name" header spans the icon and name columns (across
    // 1), so "Größe" lands in column 3.
    EXPECT_EQ(header.at(0).toObject().value("across").toInt(), 1);
    EXPECT_EQ(header.at(1).toObject().value("col").toInt(), 3);
    const QJsonObject name = cellStyle(read, header.at(0).toObject());
    EXPECT_EQ(name.value("Interior").toObject().value("Color").toString(), "#E0E0E0");
    EXPECT_EQ(name.value("Interior").toObject().value("Pattern").toString(), "Solid");
    EXPECT_EQ(name.value("Font").toObject().value("Bold").toString(), "1");
    EXPECT_EQ(name.value("Font").toObject().value("FontName").toString(), "Liberation Sans");
    EXPECT_EQ(name.value("Font").toObject().value("Size").toString(), "10");
    EXPECT_EQ(
        name.value("Borders").toObject(),
        (QJsonObject{{"Left", "#808080"}, {"Top", "#808080"}, {"Right", "#808080"}, {"Bottom", "#808080"}}));
    EXPECT_EQ(name.value("Alignment").toObject().value("Horizontal").toString(), "Left");
    EXPECT_EQ(name.value("Alignment").toObject().value("Vertical").toString(), "Center");
    EXPECT_EQ(
        cellStyle(read, header.at(1).toObject()).value("Alignment").toObject().value("Horizontal").toString(),
        "Right");
    EXPECT_EQ(
        cellStyle(read, header.at(2).toObject()).value("Alignment").toObject().value("Horizontal").toString(),
        "Center");

    // Folder row: the icon's cell keeps its look but holds no data; the path follows.
    const QJsonArray folder = cells(read, 2);
    ASSERT_EQ(folder.size(), 4);
    EXPECT_TRUE(folder.at(0).toObject().value("text").isNull());
    EXPECT_EQ(folder.at(1).toObject().value("col").toInt(), 2);
    const QJsonObject path = cellStyle(read, folder.at(1).toObject());
    EXPECT_EQ(path.value("Font").toObject().value("Color").toString(), "#000080");
    EXPECT_EQ(path.value("Font").toObject().value("Italic").toString(), "1");
    // The fixture removes the left frame from the name box, so only the folder style's bottom
    // frame remains.
    EXPECT_EQ(path.value("Borders").toObject(), (QJsonObject{{"Bottom", "#FF0000"}}));

    // A4 portrait with 10 mm margins.
    const QJsonObject setup = s.value("setup").toObject();
    EXPECT_EQ(setup.value("orientation").toString(), "Portrait");
    EXPECT_EQ(setup.value("paper").toInt(), 9);
    for (const char* side : {"Left", "Top", "Right", "Bottom"})
        EXPECT_NEAR(setup.value("margins").toObject().value(side).toDouble(), 10 / 25.4, 0.001) << side;
    EXPECT_FALSE(s.value("hasPageBreaks").toBool());
}

TEST(ExportSpreadsheetXmlTest, OptionTable)
{
    // rows is the expected row count. The two-page fixture gives 10 rows of cells, and emptyLines
    // adds one row for the 34–40 px gap under the title: 11. Page 2's header starts at 0, so it
    // adds no gap.
    struct Case {
        bool styles, emptyLines, pageBreaks;
        int rows;
    };
    const Case cases[] = {
        {true, false, false, 10},
        {false, false, true, 10},
        {true, true, true, 11},
        {false, true, false, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("styles %1 empty lines %2 breaks %3")
                         .arg(c.styles)
                         .arg(c.emptyLines)
                         .arg(c.pageBreaks)
                         .toStdString());
        const QJsonObject read = exportAndRead(
            fixtureReport({.styled = c.styles, .twoPages = true}),
            {.exportStyles = c.styles, .emptyLines = c.emptyLines, .exportPageBreaks = c.pageBreaks});
        EXPECT_EQ(dataTexts(read), nonEmptyFixtureCells(true));
        EXPECT_EQ(rows(read).size(), c.rows);
        EXPECT_EQ(sheet(read).value("expandedRows").toInt(), c.rows);
        // With styles off, the style map keeps a single entry and no cell names a style. With
        // styles on, every cell names one.
        EXPECT_EQ(read.value("styles").toObject().keys().size() == 1, !c.styles);
        for (const QJsonValue row : rows(read)) {
            for (const QJsonValue cell : row.toObject().value("cells").toArray())
                EXPECT_EQ(cell.toObject().value("style").toString().isEmpty(), !c.styles);
        }
        // Page 2 starts after title, (gap,) header, folder, summary and two files.
        if (c.pageBreaks)
            EXPECT_EQ(sheet(read).value("pageBreaks").toArray(), QJsonArray{c.emptyLines ? 7 : 6});
        else
            EXPECT_FALSE(sheet(read).value("hasPageBreaks").toBool());
    }
}

TEST(ExportSpreadsheetXmlTest, CharactersXmlCannotHoldAreLeftOutAndUnpairedSurrogatesShown)
{
    PreparedReport r = fixtureReport({.styled = false});
    r.pageSetup.landscape = true;
    // The test expects no paper number in the setup for this code, while the landscape flag still
    // comes through.
    r.pageSetup.paperCode = 256;
    // \x01, \x0B and \xFFFE are left out. The lone \xD800 becomes U+FFFD, and the surrogate pair
    // of the emoji stays, as legal shows.
    const QString bad = QString::fromUtf16(u"a\x01"
                                           "b\x0B"
                                           "c\xFFFE"
                                           "d\xD800"
                                           "e\U0001F600");
    const QString legal = QString::fromUtf16(u"abcd\xFFFD"
                                             "e\U0001F600");
    r.pages[0].objects[0].text = bad;
    // The box "ß.txt" is the last file, read back as row 8. Rows: title, header, folder, summary,
    // two files, folder, summary, file.
    boxWithText(r, QString::fromUtf8("ß.txt")).text = NotUtf8Name;
    EXPECT_EQ(xmlLegalText(bad), legal);
    const QJsonObject read = exportAndRead(r, {.exportStyles = false});
    EXPECT_EQ(cells(read, 0).at(0).toObject().value("text").toString(), legal);
    EXPECT_EQ(cells(read, 8).at(0).toObject().value("text").toString(), NotUtf8Shown);
    EXPECT_EQ(sheet(read).value("setup").toObject().value("orientation").toString(), "Landscape");
    EXPECT_TRUE(sheet(read).value("setup").toObject().value("paper").isNull());
}

TEST(ExportSpreadsheetXmlTest, AReportWithoutObjectsIsAnEmptySheet)
{
    const QJsonObject read = exportAndRead(PreparedReport{}, {});
    EXPECT_TRUE(rows(read).isEmpty());
}

TEST(ExportSpreadsheetXmlTest, TextsLongerThanACellHoldsAreCutAtAWholeCharacter)
{
    // Spreadsheet programs hold 32,767 UTF-16 units in a cell; a line break counts once.
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    struct Case {
        QString text;
        QString expected;
    };
    // Case 1: 32766 + 2 emoji units would be 32768, and the pair cannot be split, so the emoji and
    // all after it go. Case 2: CRLF becomes "\n" and counts once, so "a\n" plus 32765 x is 32767
    // units. Case 3: 32765 + 2 = 32767 fits exactly.
    const Case cases[] = {
        {QString(32766, u'x') + emoji + QString(7000, u'z'), QString(32766, u'x')},
        {QStringLiteral("a\r\n") + QString(39997, u'x'), QStringLiteral("a\n") + QString(32765, u'x')},
        {QString(32765, u'x') + emoji + QString(7000, u'z'), QString(32765, u'x') + emoji},
    };
    for (const Case& c : cases) {
        PreparedReport r = fixtureReport({.styled = false});
        r.pages[0].objects[0].text = c.text;
        const QJsonObject read = exportAndRead(r, {.exportStyles = false});
        const QString text = cells(read, 0).at(0).toObject().value("text").toString();
        // The length is compared first, so a failure reports two numbers before the two long
        // texts.
        EXPECT_EQ(text.size(), c.expected.size());
        EXPECT_EQ(text, c.expected);
    }
}

// The default columns are narrower than these values; Calc shows each of them
// whole.
TEST(ExportSpreadsheetXmlInCalcTest, EveryValueOfTheDefaultColumnsStandsWhole)
{
    for (const ReaderCase& reader : ReaderCases) {
        SCOPED_TRACE(std::string(reader.locale) + " " + reader.family);
        // The locale is pinned before wideListedFiles is called, because the sizes and dates are
        // formatted in the locale in force at that time. They must match the locale the office
        // program reads the file in.
        const qmtest::TPinnedLocale pin(reader.locale, "Europe/Berlin");
        const std::vector<ListedFile> files = wideListedFiles();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.xml"));
        // Default export options; no error pointer is passed, so a failure only shows as a false
        // result.
        ASSERT_TRUE(exportSpreadsheetXml(*defaultColumnsReport(files, QString::fromUtf8(reader.family)), {},
                                         QFile::encodeName(path)));
        // The office program converts the XML file to PDF in the reader's locale. The PDF's
        // laid-out text is then searched for each name, date and size.
        const QString pdf = qmtest::OpenInOfficeAsPdf(path, dir.path(), QString::fromUtf8(reader.locale));
        expectEveryValueWhole(qmtest::PdfLayoutText(pdf), files);
    }
}
