/*
 * Exports prepared reports through exportXls, reads the written .xls back as JSON through a Python
 * reader and checks cells, merged ranges, formats, sizes and page setup against what the layout
 * implies. Objects become cells on a grid of their edges, styles interned in the report become
 * cell formats, and the report's page setup becomes the sheet's print settings. The export options
 * decide whether page bands, empty gap rows, merges, grid lines and styles appear. One check opens
 * the file in an installed office suite and skips itself where it is missing; another has the
 * suite lay the file out as PDF for each reader locale.
 */
#include "platform/report/XlsExport.h"

#include "ExportTestSupport.h"
#include "XlsReadBack.h"
#include "support/OutsideReaders.h"
#include "support/PinnedLocale.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rpt;
using namespace xlstest;

namespace {

// Source literals are UTF-8, so umlauts reach QString intact.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}
// A missing key gives an empty object, an empty string or 0, so a wrong path fails the comparison
// instead of crashing.
QJsonObject obj(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toObject();
}
QString str(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}
int num(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toInt();
}

// The object stores what internStyle returns, not the Style itself.
void put(PreparedReport& r, int page, double x, double y, double w, double h, const QString& text,
         BandKind band, const Style& style = Style())
{
    PreparedObject o;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    o.text = text;
    o.band = band;
    o.style = r.internStyle(style);
    r.pages[size_t(page)].objects.push_back(o);
}

// A named 14 pt bold font, read back as 14 × 20 = 280 twips, on a coloured fill.
Style titleStyle()
{
    Style s;
    s.font = {QStringLiteral("Liberation Serif"), 14, true};
    s.fillColor = qRgb(0xDD, 0xEE, 0xFF);
    return s;
}

// Leaves the font family at its default, which reads back as Arial, and frames all four sides in
// one colour.
Style headerStyle()
{
    Style s;
    s.font.bold = true; // default family
    s.fillColor = qRgb(0xC0, 0xC0, 0xC0);
    s.frame = FrameAll;
    s.frameColor = qRgb(0x33, 0x66, 0x99);
    return s;
}

// Frames only the bottom, so the read-back top border must stay at style 0.
Style folderStyle()
{
    Style s;
    s.font.italic = true;
    s.textColor = qRgb(0x80, 0x10, 0x20);
    s.fillColor = qRgb(0xFA, 0xF0, 0xE6);
    s.frame = FrameBottom;
    return s;
}

Style sizeStyle()
{
    Style s;
    s.align = HAlign::Right;
    return s;
}

// Two pages as the engine lays out a list: page header, a two-line title, the
// column header, folders spanning both columns and their files, the footer.
// Without header and footer the grid has columns [40, 340) and [340, 740) and
// the rows title, header, folder, file, file | folder, file (the 10 px gap under
// the title is a row only with empty lines kept).
PreparedReport listReport()
{
    PreparedReport r;
    r.pages.resize(2);
    for (PreparedPage& p : r.pages) {
        p.width = 1123;
        p.height = 794;
    }
    // Read back below as A4 landscape (paper 9) with margins of 15 left, 10 top, 20 right and 12.5
    // bottom mm, each divided by 25.4 into inches.
    r.pageSetup = {297, 210, true, 9, 15, 10, 20, 12.5, false};
    put(r, 0, 40, 40, 700, 20, S("Kopfzeile"), BandKind::PageHeader);
    // The \r\n must come out as a single \n in the cell, and the 40 px height gives row 0 its 600
    // twips.
    put(r, 0, 40, 60, 700, 40, S("Verzeichnisliste\r\nStand: heute"), BandKind::Title, titleStyle());
    put(r, 0, 40, 110, 300, 20, S("Name"), BandKind::ColumnHeader, headerStyle());
    put(r, 0, 340, 110, 400, 20, S("Größe"), BandKind::ColumnHeader, headerStyle());
    // Quotes, semicolons, angle brackets, ampersands and braces here and in the next line must
    // come back verbatim, with no escaping in the cell.
    put(r, 0, 40, 130, 700, 20, S("/daten/Ä; \"x\""), BandKind::MasterData, folderStyle());
    put(r, 0, 40, 150, 300, 18, S("a<b&c{d}.txt"), BandKind::DetailData);
    put(r, 0, 340, 150, 400, 18, S("1 KB"), BandKind::DetailData, sizeStyle());
    put(r, 0, 40, 168, 300, 18, S("zwei\nZeilen.txt"), BandKind::DetailData);
    put(r, 0, 340, 168, 400, 18, S("2 KB"), BandKind::DetailData, sizeStyle());
    put(r, 0, 40, 740, 700, 20, S("Seite 1"), BandKind::PageFooter);
    put(r, 1, 40, 40, 700, 20, S("Kopfzeile"), BandKind::PageHeader);
    put(r, 1, 40, 60, 700, 20, S("/daten/Ö"), BandKind::MasterData, folderStyle());
    put(r, 1, 40, 80, 300, 18, S("c.txt"), BandKind::DetailData);
    put(r, 1, 340, 80, 400, 18, S("3 KB"), BandKind::DetailData, sizeStyle());
    put(r, 1, 40, 740, 700, 20, S("Seite 2"), BandKind::PageFooter);
    for (PreparedPage& p : r.pages)
        p.sortObjects();
    r.complete = true;
    return r;
}

class XlsExportTest : public ::testing::Test {
protected:
    // Writes liste.xls into the per-test temporary directory and returns what the reader saw; a
    // failed export prints its error text, and the read is still attempted.
    QJsonObject exportAndRead(const XlsExportOptions& options, const PreparedReport& report = listReport())
    {
        const QString path = FDir.filePath(QStringLiteral("liste.xls"));
        QString error;
        EXPECT_TRUE(exportXls(report, QFile::encodeName(path), options, &error)) << error.toStdString();
        return readBack(path);
    }
    QTemporaryDir FDir;
};

TEST_F(XlsExportTest, AReportBecomesCellsMergesAndStyles)
{
    // Default options leave out page headers and footers and the 10 px gap row, so the sheet has
    // the seven rows named above listReport.
    const QJsonObject book = exportAndRead(XlsExportOptions());
    const QJsonObject sh = sheet(book, 0);
    struct Expected {
        int row, col;
        const char* text;
    };
    for (const Expected& e : {Expected{0, 0, "Verzeichnisliste\nStand: heute"},
                              {1, 0, "Name"},
                              {1, 1, "Größe"},
                              {2, 0, "/daten/Ä; \"x\""},
                              {3, 0, "a<b&c{d}.txt"},
                              {3, 1, "1 KB"},
                              {4, 0, "zwei\nZeilen.txt"},
                              {4, 1, "2 KB"},
                              {5, 0, "/daten/Ö"},
                              {6, 0, "c.txt"},
                              {6, 1, "3 KB"}})
        EXPECT_EQ(text(sh, e.row, e.col), S(e.text)) << e.row << "," << e.col;
    EXPECT_EQ(num(sh, "nrows"), 7);
    EXPECT_EQ(num(sh, "textCells"), 11); // no page header or footer
    // Ranges read back as first row, row past the end, first column, column past the end: the
    // title and both folders each cover columns 0 and 1 of one row.
    EXPECT_EQ(sh.value(QStringLiteral("merged")).toArray(),
              (QJsonArray{QJsonArray{0, 1, 0, 2}, QJsonArray{2, 3, 0, 2}, QJsonArray{5, 6, 0, 2}}));
    EXPECT_TRUE(sh.value(QStringLiteral("gridLines")).toBool());

    // Sizes: 15 twips per px; widths in 1/256 of a 7 px digit (300 px -> 10971.4).
    EXPECT_EQ(num(obj(sh, "rowHeights"), "0"), 600);
    EXPECT_EQ(num(obj(sh, "rowHeights"), "3"), 270);
    EXPECT_EQ(obj(sh, "colWidths"), (QJsonObject{{"0", 10971}, {"1", 14629}}));

    // Page setup of the report: A4 landscape, margins in inches.
    EXPECT_TRUE(sh.value(QStringLiteral("landscape")).toBool());
    EXPECT_EQ(num(sh, "paper"), 9);
    EXPECT_DOUBLE_EQ(obj(sh, "margins").value(QStringLiteral("left")).toDouble(), 15 / 25.4);
    EXPECT_DOUBLE_EQ(obj(sh, "margins").value(QStringLiteral("bottom")).toDouble(), 12.5 / 25.4);

    // vAlign 1 and wrapped come from the title's format; the wrap goes with the line break in its
    // text.
    const QJsonObject title = format(book, cell(sh, 0, 0));
    EXPECT_EQ(str(obj(title, "font"), "name"), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(num(obj(title, "font"), "height"), 280);
    EXPECT_TRUE(obj(title, "font").value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(str(title, "fillColor"), QStringLiteral("DDEEFF"));
    EXPECT_EQ(num(title, "vAlign"), 1);
    EXPECT_TRUE(title.value(QStringLiteral("wrapped")).toBool());

    const QJsonObject header = format(book, cell(sh, 1, 1));
    EXPECT_EQ(str(obj(header, "font"), "name"), QStringLiteral("Arial"));
    EXPECT_EQ(str(header, "fillColor"), QStringLiteral("C0C0C0"));
    for (const char* side : {"left", "top", "right", "bottom"}) {
        EXPECT_EQ(num(obj(obj(header, "borders"), side), "style"), 1) << side;
        EXPECT_EQ(str(obj(obj(header, "borders"), side), "color"), QStringLiteral("336699")) << side;
    }

    // Row 5 is the folder of page 2, /daten/Ö, in the same style as the folder in row 2.
    const QJsonObject folder = format(book, cell(sh, 5, 0));
    EXPECT_TRUE(obj(folder, "font").value(QStringLiteral("italic")).toBool());
    EXPECT_EQ(str(obj(folder, "font"), "color"), QStringLiteral("801020"));
    EXPECT_EQ(str(folder, "fillColor"), QStringLiteral("FAF0E6"));
    EXPECT_EQ(num(obj(obj(folder, "borders"), "bottom"), "style"), 1);
    EXPECT_EQ(num(obj(obj(folder, "borders"), "top"), "style"), 0);
    EXPECT_EQ(num(cell(sh, 5, 1), "xf"), num(cell(sh, 5, 0), "xf")); // the range shows the fill throughout

    // Right alignment reads back as 3 and the unstyled name cell as 1; an unstyled cell has no
    // fill pattern.
    EXPECT_EQ(num(format(book, cell(sh, 3, 1)), "hAlign"), 3);
    EXPECT_EQ(num(format(book, cell(sh, 3, 0)), "hAlign"), 1);
    EXPECT_EQ(num(format(book, cell(sh, 3, 0)), "fillPattern"), 0);
}

TEST_F(XlsExportTest, OfObjectsAtOnePlaceTheFirstPrintedKeepsTheCell)
{
    // Objects in print order, not reading order. Columns [40, 340) and [340, 740),
    // rows at 40, 60, 80 and 100.
    PreparedReport r;
    r.pages.resize(1);
    r.pages[0].width = 800;
    r.pages[0].height = 200;
    // B is printed before A though A lies left of it; each still lands by position.
    put(r, 0, 340, 40, 400, 20, S("B"), BandKind::DetailData);
    put(r, 0, 40, 40, 300, 20, S("A"), BandKind::DetailData);
    put(r, 0, 40, 60, 300, 20, QString(), BandKind::DetailData);
    r.pages[0].objects.back().kind = ObjectKind::Picture; // takes the place, makes no cell
    // Same origin as the picture, so it is dropped and row 1 column 0 stays empty.
    put(r, 0, 40, 60, 300, 20, S("under the picture"), BandKind::DetailData);
    put(r, 0, 340, 60, 400, 40, S("C"), BandKind::DetailData, folderStyle()); // two rows
    // Starts where C starts, so it is dropped.
    put(r, 0, 340, 60, 400, 20, S("under C"), BandKind::DetailData);
    put(r, 0, 40, 80, 300, 20, S("D"), BandKind::DetailData);
    put(r, 0, 40, 100, 300, 20, S("E"), BandKind::DetailData);
    put(r, 0, 40, 100, 700, 20, S("under E"), BandKind::DetailData); // its merge goes with it
    r.complete = true;

    const QJsonObject book = exportAndRead(XlsExportOptions(), r);
    const QJsonObject sh = sheet(book, 0);
    // Five text cells: A, B, C, D and E; the picture and the three objects under others make none.
    EXPECT_EQ(num(sh, "textCells"), 5);
    EXPECT_EQ(text(sh, 0, 0), S("A"));
    EXPECT_EQ(text(sh, 0, 1), S("B"));
    EXPECT_TRUE(cell(sh, 1, 0).isEmpty());
    EXPECT_EQ(text(sh, 1, 1), S("C"));
    EXPECT_EQ(text(sh, 2, 0), S("D"));
    EXPECT_EQ(text(sh, 3, 0), S("E"));
    // C covers 60..100, the rows at 60 and 80, so its range runs rows 1 up to 3 and column 1 up to
    // 2; under E's wider range is gone with under E.
    EXPECT_EQ(sh.value(QStringLiteral("merged")).toArray(), (QJsonArray{QJsonArray{1, 3, 1, 2}}));
    EXPECT_EQ(num(cell(sh, 2, 1), "type"), Blank); // covered by C, in C's format
    EXPECT_EQ(num(cell(sh, 2, 1), "xf"), num(cell(sh, 1, 1), "xf"));
}

TEST_F(XlsExportTest, AnEndlessPageKeepsItsPaperCode)
{
    // The report builder makes every spreadsheet page one endless page; the sheet
    // is still printed on the paper of the report.
    PreparedReport r = listReport();
    // With endlessHeight set, paper code 11 and landscape still reach the sheet.
    r.pageSetup.endlessHeight = true;
    r.pageSetup.paperCode = 11; // A5
    const QJsonObject sh = sheet(exportAndRead(XlsExportOptions(), r), 0);
    EXPECT_EQ(num(sh, "paper"), 11);
    EXPECT_TRUE(sh.value(QStringLiteral("landscape")).toBool());
}

TEST_F(XlsExportTest, WithoutStylesEveryCellHasTheDefaultFormat)
{
    XlsExportOptions options;
    options.exportStyles = false;
    const QJsonObject book = exportAndRead(options);
    // 16 formats exist and each of the 11 cells uses 15, the default cell format; merges do not
    // depend on styles and stay at 3.
    EXPECT_EQ(num(book, "xfCount"), 16);
    const QJsonArray cells = sheet(book, 0).value(QStringLiteral("cells")).toArray();
    EXPECT_EQ(cells.size(), 11);
    for (const QJsonValue c : cells)
        EXPECT_EQ(num(c.toObject(), "xf"), 15);
    EXPECT_EQ(sheet(book, 0).value(QStringLiteral("merged")).toArray().size(), 3);
}

TEST_F(XlsExportTest, OptionsChangeRowsMergesAndBands)
{
    struct Case {
        bool suppress, emptyLines, merge;
        int rows, merges, textCells;
    };
    // Worked out from the layout in listReport(): page header and footer add two
    // rows per page and one merge each; the gap under the title is one empty row.
    for (const Case& c : {Case{false, false, true, 11, 7, 15}, Case{true, true, true, 8, 3, 11},
                          Case{true, false, false, 7, 0, 11}}) {
        XlsExportOptions options;
        options.suppressPageHeadersFooters = c.suppress;
        options.emptyLines = c.emptyLines;
        options.mergeCells = c.merge;
        // Grid lines follow the merge flag only so that both settings are tried across the cases.
        options.gridLines = c.merge;
        const QJsonObject sh = sheet(exportAndRead(options), 0);
        EXPECT_EQ(num(sh, "nrows"), c.rows);
        EXPECT_EQ(sh.value(QStringLiteral("merged")).toArray().size(), c.merges);
        EXPECT_EQ(num(sh, "textCells"), c.textCells);
        EXPECT_EQ(sh.value(QStringLiteral("gridLines")).toBool(), c.merge);
        // With page bands kept the first cell is page 1's header and the last row holds page 2's
        // footer.
        if (!c.suppress) {
            EXPECT_EQ(text(sh, 0, 0), S("Kopfzeile"));
            EXPECT_EQ(text(sh, c.rows - 1, 0), S("Seite 2"));
        }
    }
}

// LibreOffice is not among the build dependencies: the check runs where it is
// installed and is skipped elsewhere.
TEST_F(XlsExportTest, LibreOfficeShowsCellsMergesStylesAndPage)
{
    // Runs only where the office binary exists at this path.
    if (!QFile::exists(QStringLiteral("/usr/bin/soffice")))
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString path = FDir.filePath(QStringLiteral("liste.xls"));
    ASSERT_TRUE(exportXls(listReport(), QFile::encodeName(path), XlsExportOptions()));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QM_SOURCE_DIR "/tests/platform/report/xls_libreoffice.py"), path});
    // Waits up to 600,000 ms for the script before judging its exit code.
    p.waitForFinished(600000);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject sh = sheet(QJsonDocument::fromJson(p.readAllStandardOutput()).object(), 0);

    const QJsonObject title = cell(sh, 0, 0);
    EXPECT_EQ(str(title, "text"), S("Verzeichnisliste\nStand: heute"));
    EXPECT_EQ(num(title, "colSpan"), 2);
    EXPECT_EQ(str(title, "background"), QStringLiteral("#ddeeff"));
    EXPECT_EQ(str(title, "weight"), QStringLiteral("bold"));
    // The second folder must span both columns in the suite as well.
    EXPECT_EQ(num(cell(sh, 5, 0), "colSpan"), 2);
    EXPECT_EQ(str(cell(sh, 5, 0), "text"), S("/daten/Ö"));
    EXPECT_EQ(str(cell(sh, 3, 0), "text"), S("a<b&c{d}.txt"));
    EXPECT_EQ(str(cell(sh, 6, 1), "text"), S("3 KB"));
    // Row 7 would be a footer row; with page bands left out there is none.
    EXPECT_TRUE(cell(sh, 7, 0).isEmpty());

    const QJsonObject page = obj(sh, "page");
    // Page values carry a two-character unit after the number, which chopped(2) strips before
    // conversion.
    auto inches = [&](const char* key) { return str(page, key).chopped(2).toDouble(); };
    EXPECT_EQ(str(page, "print-orientation"), QStringLiteral("landscape"));
    EXPECT_NEAR(inches("page-width"), 297 / 25.4, 0.001);
    EXPECT_NEAR(inches("margin-left"), 15 / 25.4, 0.001);
    EXPECT_NEAR(inches("margin-top"), 10 / 25.4, 0.001);
    EXPECT_NEAR(inches("margin-right"), 20 / 25.4, 0.001);
    EXPECT_NEAR(inches("margin-bottom"), 12.5 / 25.4, 0.001);
}

TEST(XlsExportPaperTest, PaperCodesOutsideThePrinterCodesBecomeZeroWhateverThePageHeight)
{
    struct Case {
        int code;
        bool endless;
        int expected;
    };
    // Code, endless flag, expected index: 8 and 66 pass through, 256 becomes 0, an endless page
    // keeps 9 and 11, and 0 stays 0; only xlsWorkbook runs, with no file written.
    for (const Case& c : {Case{8, false, 8}, Case{66, false, 66}, Case{256, false, 0}, Case{9, true, 9},
                          Case{11, true, 11}, Case{0, true, 0}}) {
        PreparedReport r = listReport();
        r.pageSetup.paperCode = c.code;
        r.pageSetup.endlessHeight = c.endless;
        EXPECT_EQ(xlsWorkbook(r, XlsExportOptions()).sheets.at(0).pageSetup.paperIndex, c.expected) << c.code;
    }
}

} // namespace

// The default columns are narrower than these values; Calc shows each of them
// whole instead of cutting a size or a date at the left into another value.
TEST(XlsExportInCalcTest, EveryValueOfTheDefaultColumnsStandsWhole)
{
    // Each reader case pins its locale and a fixed time zone, exports the wide default-column list
    // in its font family, has the office suite lay the file out as PDF and checks every listed
    // value in the laid-out text.
    for (const exporttest::ReaderCase& reader : exporttest::ReaderCases) {
        SCOPED_TRACE(std::string(reader.locale) + " " + reader.family);
        const qmtest::TPinnedLocale pin(reader.locale, "Europe/Berlin");
        const std::vector<exporttest::ListedFile> files = exporttest::wideListedFiles();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.xls"));
        ASSERT_TRUE(exportXls(*exporttest::defaultColumnsReport(files, QString::fromUtf8(reader.family)),
                              QFile::encodeName(path), XlsExportOptions()));
        const QString pdf = qmtest::OpenInOfficeAsPdf(path, dir.path(), QString::fromUtf8(reader.locale));
        exporttest::expectEveryValueWhole(qmtest::PdfLayoutText(pdf), files);
    }
}
