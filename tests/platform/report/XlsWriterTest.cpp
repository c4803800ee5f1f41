/*
 * Builds XlsWorkbook values by hand, writes them with writeXlsFile or writeXlsWorkbook and reads
 * the files back through the Python reader of XlsReadBack.h, so only the writer's own decisions
 * are checked. Covered are text encoding and length limits, the shared-text table and the size of
 * its index buckets, cell formats with palette colours, merged ranges, page setup and sizes, and
 * sheet names. It also covers the split of long sheets at the row limit, the order a cell source
 * must keep, and how write failures reach the caller and leave an existing file alone.
 */
#include "platform/report/XlsWriter.h"

#include "XlsReadBack.h"
#include "platform/report/ExportFile.h"
#include "support/TempTree.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace rpt;
using namespace xlstest;

namespace {

const QString S(const char* s)
{
    return QString::fromUtf8(s);
}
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

class XlsWriterTest : public ::testing::Test {
protected:
    // Writes book.xls into the test's temporary directory and returns its path; a failure prints
    // the writer's message and the path is returned all the same.
    QString write(const XlsWorkbook& book)
    {
        const QString path = FDir.filePath(QStringLiteral("book.xls"));
        QString error;
        EXPECT_TRUE(writeXlsFile(book, QFile::encodeName(path), &error)) << error.toStdString();
        return path;
    }
    QTemporaryDir FDir;
};

TEST_F(XlsWriterTest, TextsReadBackExactly)
{
    QString longLatin, longWide;
    // 32767 characters is the longest text a cell keeps, as the 40000-character case shows; ä sits
    // at every hundredth position from 7 on.
    for (int i = 0; i < 32767; ++i)
        longLatin += i % 100 == 7 ? QChar(0xE4) : QChar('a' + i % 26); // ä among letters
    for (int i = 0; i < 20000; ++i)
        longWide += i % 3 == 0 ? QChar(0x20AC) : QChar('A' + i % 26); // € forces two bytes per character

    struct Case {
        QString in;
        QString expected;
    };
    // Every kind of line break comes back as \n, unpaired surrogates come back as U+FFFD, 40000
    // y's are cut to 32767, and the last case repeats the first to go through one shared entry.
    const std::vector<Case> cases = {
        {S("Größe: Äpfel, Öl, Übermaß"), S("Größe: Äpfel, Öl, Übermaß")},
        {S("Preis 5 € – 日本語 Ω"), S("Preis 5 € – 日本語 Ω")},
        {S("Zeile 1\r\nZeile 2\rZeile 3\nZeile 4"), S("Zeile 1\nZeile 2\nZeile 3\nZeile 4")},
        {S("a;b\"c<d&e{f"), S("a;b\"c<d&e{f")},
        // A name byte that is not UTF-8 (an unpaired surrogate) and a lone high surrogate.
        {QString::fromUtf16(u"caf\xDCE9.txt"), QString::fromUtf16(u"caf\xFFFD.txt")},
        {QString::fromUtf16(u"x\xD83D"), QString::fromUtf16(u"x\xFFFD")},
        {longLatin, longLatin},
        {longWide, longWide},
        {QString(40000, QLatin1Char('y')), QString(32767, QLatin1Char('y'))},
        {S("Größe: Äpfel, Öl, Übermaß"), S("Größe: Äpfel, Öl, Übermaß")}, // shared string used twice
    };
    XlsSheet sheet;
    sheet.name = QStringLiteral("Liste");
    for (size_t i = 0; i < cases.size(); ++i)
        sheet.cells.push_back({int(i), 1, cases[i].in});
    // Enough short strings that record boundaries fall between and inside strings.
    for (int i = 0; i < 3000; ++i)
        sheet.cells.push_back({100 + i, 0, QStringLiteral("Datei %1.txt").arg(i)});
    sheet.cells.push_back({50, 0, QString()});               // empty and unstyled: no cell
    sheet.cells.push_back({0, 1, QStringLiteral("second")}); // same place: the first one wins

    // Codepage 1200 marks the workbook's texts as UTF-16.
    const QJsonObject book = readBack(write(XlsWorkbook{{}, {}, {sheet}}));
    EXPECT_EQ(num(book, "codepage"), 1200);
    const QJsonObject sh = xlstest::sheet(book, 0);
    EXPECT_EQ(str(sh, "name"), QStringLiteral("Liste"));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(text(sh, int(i), 1), cases[i].expected) << "case " << i;
    // Samples rows 100, 399, ..., 3090 and the last one, spread over record boundaries.
    for (int i = 0; i < 3000; i += 299)
        EXPECT_EQ(text(sh, 100 + i, 0), QStringLiteral("Datei %1.txt").arg(i));
    EXPECT_EQ(text(sh, 2999 + 100, 0), QStringLiteral("Datei 2999.txt"));
    EXPECT_TRUE(cell(sh, 50, 0).isEmpty());
    // Every case plus the 3000 short texts; the duplicate at 0,1 and the empty cell at 50 add
    // nothing.
    EXPECT_EQ(num(sh, "textCells"), int(cases.size()) + 3000);
}

XlsCellStyle titleStyle()
{
    XlsCellStyle s;
    // 12 pt reads back as 240 twips and bold as weight 700; colours are given as ARGB with full
    // alpha and read back as RRGGBB.
    s.font = {QStringLiteral("Liberation Sans"), 12, true, false, false, false, 0xFFFF0000};
    s.fillColor = 0xFFFFFFCC;
    s.left = s.top = s.right = s.bottom = {true, 0xFF000000};
    s.hAlign = XlsHAlign::Center;
    s.vAlign = XlsVAlign::Center;
    return s;
}

XlsCellStyle folderStyle()
{
    XlsCellStyle s;
    // Reads back as not bold but italic, struck out and single underlined; 9 pt is 180 twips.
    s.font = {QStringLiteral("DejaVu Serif"), 9, false, true, true, true, 0xFF123456};
    s.fillColor = 0xFFABCDEF; // not in the standard palette
    s.left = s.bottom = {true, 0xFF00FF00};
    s.hAlign = XlsHAlign::Right;
    s.vAlign = XlsVAlign::Center;
    return s;
}

TEST_F(XlsWriterTest, StylesBecomeFontsFillsBordersAndAlignment)
{
    XlsWorkbook wb;
    wb.styles = {titleStyle(), folderStyle()};
    XlsSheet sheet;
    // The empty text at 2,1 has a style, so it becomes a blank cell; the unstyled 3,0 takes the
    // default format.
    sheet.cells = {{0, 0, S("Titel\r\nZeile 2"), 0},
                   {2, 0, S("Ordner"), 1},
                   {2, 1, QString(), 1},
                   {3, 0, S("Datei"), -1}};
    // Ranges are given inclusive as first row, first column, last row, last column: 0,0 to 1,3
    // reads back as rows 0 up to 2 and columns 0 up to 4.
    sheet.merges = {{0, 0, 1, 3}, {3, 0, 3, 2}};
    wb.sheets = {sheet};
    const QJsonObject book = readBack(write(wb));
    const QJsonObject sh = xlstest::sheet(book, 0);

    const QJsonArray merged = sh.value(QStringLiteral("merged")).toArray();
    EXPECT_EQ(merged, (QJsonArray{QJsonArray{0, 2, 0, 4}, QJsonArray{3, 4, 0, 3}}));

    const QJsonObject title = format(book, cell(sh, 0, 0));
    const QJsonObject titleFont = obj(title, "font");
    EXPECT_EQ(str(titleFont, "name"), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(num(titleFont, "height"), 240);
    EXPECT_TRUE(titleFont.value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(num(titleFont, "weight"), 700);
    EXPECT_EQ(str(titleFont, "color"), QStringLiteral("FF0000"));
    EXPECT_EQ(num(title, "fillPattern"), 1);
    EXPECT_EQ(str(title, "fillColor"), QStringLiteral("FFFFCC"));
    // Centre reads back as 2, right as 3.
    EXPECT_EQ(num(title, "hAlign"), 2);
    EXPECT_EQ(num(title, "vAlign"), 1);
    EXPECT_TRUE(title.value(QStringLiteral("wrapped")).toBool()); // it has a line break
    for (const QString side : {"left", "top", "right", "bottom"}) {
        const QJsonObject b = obj(obj(title, "borders"), side.toLatin1().constData());
        EXPECT_EQ(num(b, "style"), 1) << side.toStdString();
        EXPECT_EQ(str(b, "color"), QStringLiteral("000000")) << side.toStdString();
    }
    // Covered cells of a styled range carry its format, so fill and frame reach over it.
    for (const auto& [r, c] : {std::pair{0, 3}, std::pair{1, 0}, std::pair{1, 3}}) {
        EXPECT_EQ(num(cell(sh, r, c), "type"), Blank);
        EXPECT_EQ(num(cell(sh, r, c), "xf"), num(cell(sh, 0, 0), "xf"));
    }

    const QJsonObject folder = format(book, cell(sh, 2, 0));
    const QJsonObject folderFont = obj(folder, "font");
    EXPECT_EQ(str(folderFont, "name"), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(num(folderFont, "height"), 180);
    EXPECT_FALSE(folderFont.value(QStringLiteral("bold")).toBool());
    EXPECT_TRUE(folderFont.value(QStringLiteral("italic")).toBool());
    EXPECT_TRUE(folderFont.value(QStringLiteral("struckOut")).toBool());
    EXPECT_EQ(num(folderFont, "underline"), 1);
    EXPECT_EQ(str(folderFont, "color"), QStringLiteral("123456"));
    EXPECT_EQ(str(folder, "fillColor"), QStringLiteral("ABCDEF"));
    EXPECT_EQ(num(folder, "hAlign"), 3);
    EXPECT_FALSE(folder.value(QStringLiteral("wrapped")).toBool());
    EXPECT_EQ(num(obj(obj(folder, "borders"), "left"), "style"), 1);
    EXPECT_EQ(str(obj(obj(folder, "borders"), "left"), "color"), QStringLiteral("00FF00"));
    EXPECT_EQ(num(obj(obj(folder, "borders"), "top"), "style"), 0);
    // A styled cell without text still shows its look.
    EXPECT_EQ(num(cell(sh, 2, 1), "type"), Blank);
    EXPECT_EQ(num(cell(sh, 2, 1), "xf"), num(cell(sh, 2, 0), "xf"));
    // Unstyled: the default format, and its range gets no filler cells.
    EXPECT_EQ(num(cell(sh, 3, 0), "xf"), 15);
    EXPECT_TRUE(cell(sh, 3, 1).isEmpty());
}

TEST_F(XlsWriterTest, WithoutStylesOnlyTheDefaultFormatsExist)
{
    XlsSheet sheet;
    // The cell at column 300 lies past the last column and is left out, which leaves three cells.
    sheet.cells = {{0, 0, S("Titel")}, {1, 0, S("Ordner")}, {1, 1, S("Größe")}, {0, 300, S("beyond")}};
    // The second range overlaps the first and is dropped; the third is cut at the
    // last column, where the cell beyond it is left out.
    sheet.merges = {{1, 1, 1, 3}, {0, 2, 1, 2}, {0, 250, 0, 300}};
    const QJsonObject book = readBack(write(XlsWorkbook{{}, {}, {sheet}}));
    EXPECT_EQ(num(book, "xfCount"), 16); // 15 style formats and the default cell format
    const QJsonObject sh = xlstest::sheet(book, 0);
    EXPECT_EQ(sh.value(QStringLiteral("merged")).toArray(),
              (QJsonArray{QJsonArray{1, 2, 1, 4}, QJsonArray{0, 1, 250, 256}}));
    ASSERT_EQ(sh.value(QStringLiteral("cells")).toArray().size(), 3);
    for (const QJsonValue v : sh.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject f = format(book, v.toObject());
        // Every remaining cell uses the default format 15: Arial at 200 twips, no fill and no
        // borders.
        EXPECT_EQ(num(v.toObject(), "xf"), 15);
        EXPECT_EQ(str(obj(f, "font"), "name"), QStringLiteral("Arial"));
        EXPECT_EQ(num(obj(f, "font"), "height"), 200);
        EXPECT_EQ(num(f, "fillPattern"), 0);
        EXPECT_EQ(num(obj(obj(f, "borders"), "left"), "style"), 0);
    }
}

TEST_F(XlsWriterTest, ColoursBeyondThePaletteTakeTheNearestEntry)
{
    // Black text takes its standard entry; 55 shades used twice take the other
    // entries; 14 shades used once lie between them and must take a neighbour two
    // red steps away. None of the shades is a standard colour.
    auto shade = [](int red) { return qRgb(red, 7, 201); };
    XlsWorkbook wb;
    XlsSheet sheet;
    std::vector<int> reds;
    // Reds 1, 5, ..., 217, each in two styles: 110 styles whose shades are used twice.
    for (int i = 0; i < 55; ++i)
        reds.insert(reds.end(), {4 * i + 1, 4 * i + 1});
    // Reds 3, 7, ..., 55, each used once and each midway between two twice-used shades, e.g. 3
    // between 1 and 5.
    for (int i = 0; i < 14; ++i)
        reds.push_back(4 * i + 3);
    for (size_t i = 0; i < reds.size(); ++i) {
        XlsCellStyle s;
        s.fillColor = shade(reds[i]);
        wb.styles.push_back(s);
        // Cell i uses style i, so row i shows shade reds[i].
        sheet.cells.push_back({int(i), 0, QStringLiteral("c%1").arg(i), int(i)});
    }
    wb.sheets = {sheet};
    const QJsonObject book = readBack(write(wb));
    const QJsonObject sh = xlstest::sheet(book, 0);
    for (size_t i = 0; i < reds.size(); ++i) {
        const QColor seen(QLatin1Char('#') + str(format(book, cell(sh, int(i), 0)), "fillColor"));
        EXPECT_EQ(seen.green(), 7);
        EXPECT_EQ(seen.blue(), 201);
        // Rows 0..109 hold the twice-used shades and must read back exactly; the rest land two red
        // steps off.
        EXPECT_EQ(std::abs(seen.red() - reds[i]), i < 110 ? 0 : 2) << i;
    }
}

TEST_F(XlsWriterTest, PageSetupGridLinesRowHeightsAndColumnWidths)
{
    struct Case {
        XlsPageSetup setup;
        bool gridLines;
    };
    for (const Case& c :
         {Case{{true, 8, 25.4, 12.7, 50.8, 5.08}, true}, Case{{false, 0, 10, 10, 10, 10}, false}}) {
        XlsSheet sheet;
        sheet.cells = {{0, 0, S("a")}, {3, 2, S("b")}};
        sheet.pageSetup = c.setup;
        sheet.gridLines = c.gridLines;
        // Zero heights and widths leave the default, so only rows 0 and 3 and columns 0 and 2 read
        // back.
        sheet.rowHeights = {20, 0, 0, 30.5};
        sheet.columnWidths = {70, 0, 35};
        const QJsonObject sh = xlstest::sheet(readBack(write(XlsWorkbook{{}, {}, {sheet}})), 0);
        EXPECT_EQ(sh.value(QStringLiteral("landscape")).toBool(), c.setup.landscape);
        EXPECT_TRUE(sh.value(QStringLiteral("setupValid")).toBool());
        EXPECT_EQ(num(sh, "paper"), c.setup.paperIndex);
        const QJsonObject m = obj(sh, "margins");
        EXPECT_DOUBLE_EQ(m.value(QStringLiteral("left")).toDouble(), c.setup.leftMm / 25.4);
        EXPECT_DOUBLE_EQ(m.value(QStringLiteral("top")).toDouble(), c.setup.topMm / 25.4);
        EXPECT_DOUBLE_EQ(m.value(QStringLiteral("right")).toDouble(), c.setup.rightMm / 25.4);
        EXPECT_DOUBLE_EQ(m.value(QStringLiteral("bottom")).toDouble(), c.setup.bottomMm / 25.4);
        EXPECT_EQ(sh.value(QStringLiteral("gridLines")).toBool(), c.gridLines);
        // 15 twips per px; widths in 1/256 of the 7 px digit.
        EXPECT_EQ(obj(sh, "rowHeights"), (QJsonObject{{"0", 300}, {"3", 458}}));
        // 70 / 7 × 256 = 2560; 35 px gives 1280.
        EXPECT_EQ(obj(sh, "colWidths"), (QJsonObject{{"0", 2560}, {"2", 1280}}));
        // Dimensions are half-open: rows 0 up to 4 and columns 0 up to 3 for the cells at 0,0 and
        // 3,2.
        EXPECT_EQ(sh.value(QStringLiteral("dimensions")).toArray(), (QJsonArray{0, 4, 0, 3}));
    }
}

TEST_F(XlsWriterTest, SheetNamesAreMadeValidAndUnique)
{
    XlsWorkbook wb;
    wb.sheets.resize(4);
    // ':' and '/' become '_', so this name turns into Bericht_ 1_2.
    wb.sheets[0].name = S("Bericht: 1/2");
    // Equals the first name apart from case and gets ' (2)', so names clash regardless of case.
    wb.sheets[1].name = S("bericht_ 1_2");
    wb.sheets[3].name = QString(40, QLatin1Char('L'));
    const QJsonObject book = readBack(write(wb));
    EXPECT_EQ(str(xlstest::sheet(book, 0), "name"), S("Bericht_ 1_2"));
    EXPECT_EQ(str(xlstest::sheet(book, 1), "name"), S("bericht_ 1_2 (2)"));
    // Sheet 2 has no name and gets Sheet plus its one-based position; the 40 L's are cut to 31.
    EXPECT_EQ(str(xlstest::sheet(book, 2), "name"), S("Sheet3"));
    EXPECT_EQ(str(xlstest::sheet(book, 3), "name"), QString(31, QLatin1Char('L')));
}

TEST_F(XlsWriterTest, AnEmptyWorkbookIsASmallValidFile)
{
    const QString path = write(XlsWorkbook());
    const QJsonObject book = readBack(path);
    // Even with no sheets one sheet is written, and the compound file holds the Workbook stream
    // alone.
    EXPECT_EQ(book.value(QStringLiteral("sheets")).toArray().size(), 1);
    EXPECT_EQ(book.value(QStringLiteral("oleStreams")).toArray(), QJsonArray{QStringLiteral("Workbook")});
    EXPECT_EQ(num(book, "streamSize"), 4096); // padded to the cutoff: no mini stream
}

TEST_F(XlsWriterTest, RowsPastTheSheetLimitContinueOnAFurtherSheet)
{
    // 70000 rows exceed the 65536 a sheet holds, so 4464 go onto a second sheet named with ' (2)'.
    const int rows = 70000;
    XlsSheet sheet;
    sheet.name = QStringLiteral("Liste");
    sheet.cells.reserve(size_t(rows) * 3);
    auto textAt = [](int r, int c) { return QStringLiteral("Zeile %1 Spalte %2 – Größe").arg(r).arg(c); };
    for (int r = 0; r < rows; ++r) {
        sheet.cells.push_back({r, 0, textAt(r, 0)});
        sheet.cells.push_back({r, 1, textAt(r, 1)});
        sheet.cells.push_back({r, 3, textAt(r, 3)});
        if (r < 3000)
            sheet.merges.push_back({r, 1, r, 2}); // three MERGEDCELLS records
    }
    sheet.merges.push_back({65535, 3, 65537, 4}); // crosses the sheet boundary: clipped
    sheet.rowHeights.assign(rows, 18);

    const QString path = write(XlsWorkbook{{}, {}, {sheet}});
    EXPECT_GT(QFile(path).size(), 7 * 1024 * 1024);
    // Sample 2 lists only the first and last two rows of each sheet, keeping the JSON of a file
    // over 7 MB small.
    const QJsonObject book = readBack(path, 2);
    ASSERT_EQ(book.value(QStringLiteral("sheets")).toArray().size(), 2);
    const QJsonObject first = xlstest::sheet(book, 0), second = xlstest::sheet(book, 1);
    EXPECT_EQ(str(first, "name"), QStringLiteral("Liste"));
    EXPECT_EQ(str(second, "name"), QStringLiteral("Liste (2)"));
    EXPECT_EQ(num(first, "nrows"), 65536);
    EXPECT_EQ(num(second, "nrows"), rows - 65536);
    EXPECT_EQ(num(first, "textCells"), 65536 * 3);
    EXPECT_EQ(num(second, "textCells"), (rows - 65536) * 3);
    EXPECT_EQ(text(first, 0, 0), textAt(0, 0));
    EXPECT_EQ(text(first, 65535, 3), textAt(65535, 3));
    EXPECT_EQ(text(second, 0, 0), textAt(65536, 0));
    EXPECT_EQ(text(second, rows - 65536 - 1, 1), textAt(rows - 1, 1));

    // 3000 single-row ranges and the clipped one make 3001, split into records of 1026, 1026 and
    // 949.
    EXPECT_EQ(first.value(QStringLiteral("mergedPerRecord")).toArray(), (QJsonArray{1026, 1026, 949}));
    // The range from row 65535 to 65537 keeps only row 65535 on the first sheet, read back as
    // 65535 up to 65536 with columns 3 up to 5; none of it reaches the second sheet.
    EXPECT_EQ(first.value(QStringLiteral("merged")).toArray().last(), (QJsonArray{65535, 65536, 3, 5}));
    EXPECT_TRUE(second.value(QStringLiteral("merged")).toArray().isEmpty());
    // Row heights continue: row 0 of the second sheet is input row 65536, 18 × 15 = 270 twips.
    EXPECT_EQ(num(obj(second, "rowHeights"), "0"), 270);
}

TEST_F(XlsWriterTest, ATextMetAgainIsSharedOnce)
{
    // Far more texts than the table of shared texts starts with, each met three
    // times, the cells given in no order: every cell reads back its own text, and
    // the workbook holds each text once.
    const int distinct = 5000;
    XlsSheet sheet;
    // Three columns, each given from row 4999 down to 0.
    for (int k = 0; k < 3; ++k)
        for (int i = distinct - 1; i >= 0; --i)
            sheet.cells.push_back({i, k, QStringLiteral("Text %1").arg(i * 7919 % distinct)});
    const QJsonObject book = readBack(write(XlsWorkbook{{}, {}, {sheet}}));
    EXPECT_EQ(num(book, "sharedStrings"), distinct);
    const QJsonObject sh = xlstest::sheet(book, 0);
    ASSERT_EQ(num(sh, "textCells"), 3 * distinct);
    for (const QJsonValue v : sh.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject c = v.toObject();
        EXPECT_EQ(str(c, "text"), QStringLiteral("Text %1").arg(num(c, "row") * 7919 % distinct));
    }
}

TEST_F(XlsWriterTest, TextsMetAgainOnALaterSheetReadBackOnEach)
{
    // Texts new on the second sheet among texts of the first, one of them changed
    // on the way into the workbook (its line break).
    XlsSheet first;
    // b\r\nc is stored as b\nc, yet the second sheet's copy must reach the same entry: a, b\nc, d
    // and e make 4 shared texts.
    first.cells = {{0, 0, S("a")}, {0, 1, S("b\r\nc")}, {1, 0, S("a")}};
    XlsSheet second;
    second.cells = {{0, 0, S("b\r\nc")}, {0, 1, S("d")}, {1, 0, S("a")}, {1, 1, S("d")}, {2, 0, S("e")}};
    const QJsonObject book = readBack(write(XlsWorkbook{{}, {}, {first, second}}));
    EXPECT_EQ(num(book, "sharedStrings"), 4);
    const QJsonObject a = xlstest::sheet(book, 0);
    const QJsonObject b = xlstest::sheet(book, 1);
    EXPECT_EQ(xlstest::text(a, 0, 1), S("b\nc"));
    EXPECT_EQ(xlstest::text(a, 1, 0), S("a"));
    EXPECT_EQ(xlstest::text(b, 0, 0), S("b\nc"));
    EXPECT_EQ(xlstest::text(b, 0, 1), S("d"));
    EXPECT_EQ(xlstest::text(b, 1, 0), S("a"));
    EXPECT_EQ(xlstest::text(b, 1, 1), S("d"));
    EXPECT_EQ(xlstest::text(b, 2, 0), S("e"));
}

TEST(XlsWriterIndexTest, TheIndexOfSharedTextsFitsItsRecordForAsManyTextsAsAWorkbookTakes)
{
    // A bucket counts its texts in 16 bits, and the index record holds at most
    // 1,024 buckets; past 128 buckets of 65,535 texts, more buckets are needed.
    const size_t fullBuckets = 128 * 0xFFFF;
    // For 20,000,000 texts even 65,535 per bucket needs 306 buckets, still within 1,024; 1024 ×
    // 65,535 fills all 1,024 exactly.
    for (const size_t texts : {size_t(0), size_t(1), size_t(1024), size_t(1025), fullBuckets, fullBuckets + 1,
                               size_t(20'000'000), size_t(1024) * 0xFFFF}) {
        const size_t perBucket = xlsTextsPerIndexBucket(texts);
        EXPECT_GE(perBucket, 8u) << texts;
        EXPECT_LE(perBucket, 0xFFFFu) << texts;
        EXPECT_LE((texts + perBucket - 1) / perBucket, 1024u) << texts;
    }
    // 1024 texts take 8 per bucket, while 1025 already take 9, which makes 114 buckets.
    EXPECT_EQ(xlsTextsPerIndexBucket(1024), 8u);
    EXPECT_EQ(xlsTextsPerIndexBucket(1025), 9u);
}

// Cells handed over where they are kept, in the order given.
class ListedCells : public XlsCellSource {
public:
    explicit ListedCells(std::vector<XlsCell> ACells) : FCells(std::move(ACells)) {}
    // Ignores the pass, so every pass the writer makes sees the same cells in the same order, an
    // unordered one included.
    void forEach(const Visit& visit, Pass) const override
    {
        for (const XlsCell& c : FCells)
            visit(c.row, c.column, c.text, c.style);
    }

private:
    std::vector<XlsCell> FCells;
};

TEST_F(XlsWriterTest, CellsHandedOverOutOfOrderFailTheWriteInsteadOfGoingMissing)
{
    // One empty sheet whose cells come from the source handed to writeXlsWorkbook.
    const XlsWorkbook book{{}, {}, {XlsSheet{}}};
    const struct {
        const char* Name;
        std::vector<XlsCell> Cells;
    } cases[] = {
        {"an earlier row in the same block", {{40, 0, "forty"}, {3, 0, "three"}}},
        {"an earlier column in the same row", {{5, 2, "right"}, {5, 1, "left"}}},
        {"an earlier part of a long sheet", {{70'000, 0, "late"}, {10, 0, "early"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const ListedCells cells(c.Cells);
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        // A cell that follows a later one must make the write throw FileWriteError rather than be
        // skipped.
        EXPECT_THROW(writeXlsWorkbook(book, {&cells}, buffer), FileWriteError);
    }
    // The same cells in order are written whole.
    const ListedCells ordered({{3, 0, "three"}, {5, 1, "left"}, {5, 2, "right"}, {40, 0, "forty"}});
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    // The write goes to memory; the bytes are copied to a file because the reader takes a path.
    writeXlsWorkbook(book, {&ordered}, buffer);
    QFile file(FDir.filePath(QStringLiteral("ordered.xls")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buffer.data());
    file.close();
    const QJsonObject sh = xlstest::sheet(readBack(file.fileName()), 0);
    EXPECT_EQ(num(sh, "textCells"), 4);
}

TEST_F(XlsWriterTest, FailuresReachTheCaller)
{
    QString error;
    // The directory missing does not exist, so the call returns false with a message and leaves no
    // file.
    EXPECT_FALSE(writeXlsFile(XlsWorkbook(),
                              QFile::encodeName(FDir.filePath(QStringLiteral("missing/book.xls"))), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(FDir.filePath(QStringLiteral("missing/book.xls"))));

    QBuffer readOnly;
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    // A buffer opened read-only refuses writes, which comes out of writeXlsWorkbook as
    // FileWriteError.
    EXPECT_THROW(writeXlsWorkbook(XlsWorkbook(), readOnly), FileWriteError);
}

TEST(XlsWriterFileTest, ANameThatIsNotUtf8IsKeptAndAFailedWriteKeepsTheOldFile)
{
    qmtest::TTempTree tree;
    // A file name with a byte that is not UTF-8, kept as raw bytes throughout.
    const QByteArray name("list\xFF.xls");
    tree.MakeFile(name, "old");
    QString error;
    // Makes the next export fail before it replaces the target: the old contents stay and no other
    // file is left beside it.
    failNextExportFileBeforeCommit();
    EXPECT_FALSE(writeXlsFile(XlsWorkbook(), tree.Path(name), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tree.Contents(name), "old");
    EXPECT_EQ(tree.Names(), QList<QByteArray>{name});

    // A successful write replaces the file under the same name, again with nothing left beside it.
    ASSERT_TRUE(writeXlsFile(XlsWorkbook(), tree.Path(name), &error)) << error.toStdString();
    EXPECT_EQ(tree.Names(), QList<QByteArray>{name});
    // The signature every compound document starts with.
    EXPECT_TRUE(tree.Contents(name).startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

} // namespace
