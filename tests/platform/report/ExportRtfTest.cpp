#include "platform/report/ExportRtf.h"

#include "ExportTestSupport.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace rpt;
using namespace exporttest;

namespace {

QJsonObject exportAndRead(const PreparedReport& report, const RtfExportOptions& options)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.rtf");
    QString error;
    EXPECT_TRUE(exportRtf(report, options, QFile::encodeName(path), &error)) << error.toStdString();
    const QJsonObject read = readBack("rtf", path);
    EXPECT_TRUE(read.value("balanced").toBool());
    EXPECT_TRUE(read.value("startsRtf").toBool());
    EXPECT_TRUE(read.value("ascii").toBool());
    return read;
}

QJsonArray rows(const QJsonObject& read)
{
    return read.value("rows").toArray();
}

QJsonObject row(const QJsonObject& read, int index)
{
    return rows(read).at(index).toObject();
}

/// The texts of the rows without pictures and without gap rows (one empty cell).
std::vector<QStringList> rowTexts(const QJsonObject& read)
{
    std::vector<QStringList> out;
    for (const QJsonValue r : rows(read)) {
        QStringList texts = strings(r.toObject().value("texts"));
        texts.removeAll(QStringLiteral("[picture]"));
        if (texts != QStringList{QString()})
            out.push_back(texts);
    }
    return out;
}

std::vector<int> cellEdges(const QJsonObject& r)
{
    std::vector<int> out;
    for (const QJsonValue c : r.value("cells").toArray())
        out.push_back(c.toObject().value("x").toInt());
    return out;
}

/// The colour table entry of an index, as {r, g, b}.
QJsonArray color(const QJsonObject& read, int index)
{
    return read.value("colors").toArray().at(index).toArray();
}

} // namespace

TEST(ExportRtfTest, TablesOfExactRowsWithTheReportsLook)
{
    const QJsonObject read = exportAndRead(fixtureReport(), {});
    EXPECT_EQ(read.value("generator").toString(), "Quillmere");
    EXPECT_EQ(strings(read.value("fonts")), (QStringList{"Liberation Sans", "DejaVu Sans"}));
    // A4 portrait, 10 mm margins: 210 x 297 mm and 10 mm in twips (1440 per inch).
    // The bottom margin gives up 2 pt for the paragraphs between and after tables.
    const QJsonObject doc = read.value("doc").toObject();
    EXPECT_EQ(doc.value("paperw").toInt(), 11906);
    EXPECT_EQ(doc.value("paperh").toInt(), 16838);
    EXPECT_EQ(doc.value("margl").toInt(), 567);
    EXPECT_EQ(doc.value("margt").toInt(), 567);
    EXPECT_EQ(doc.value("margb").toInt(), 527);
    EXPECT_FALSE(doc.contains("landscape"));

    EXPECT_EQ(rowTexts(read), fixtureCells());
    // Every printed row and the gap under the title, at 15 twips per px.
    ASSERT_EQ(rows(read).size(), 10);
    EXPECT_EQ(row(read, 0).value("trrh").toInt(), -510);
    EXPECT_EQ(row(read, 1).value("trrh").toInt(), -90);
    EXPECT_EQ(row(read, 2).value("trrh").toInt(), -270);

    // Header: Name over the icon and name columns, then size and comment.
    const QJsonObject header = row(read, 2);
    EXPECT_EQ(cellEdges(header), (std::vector<int>{4500, 6000, 7800}));
    EXPECT_EQ(strings(header.value("aligns")), (QStringList{"ql", "qr", "qc"}));
    const QJsonObject name = header.value("cells").toArray().at(0).toObject();
    EXPECT_EQ(name.value("borders").toString(), "tlbr");
    EXPECT_EQ(name.value("valign").toString(), "c");
    EXPECT_EQ(color(read, name.value("fill").toInt()), (QJsonArray{224, 224, 224}));
    for (const QJsonValue c : name.value("brdrcf").toArray())
        EXPECT_EQ(color(read, c.toInt()), (QJsonArray{128, 128, 128}));
    const QJsonObject nameFormat = header.value("formats").toArray().at(0).toObject();
    EXPECT_TRUE(nameFormat.value("b").toBool());
    EXPECT_EQ(nameFormat.value("fs").toInt(), 20);
    EXPECT_EQ(read.value("fonts").toArray().at(nameFormat.value("f").toInt()).toString(), "Liberation Sans");

    // Title: 12 pt bold in its own font.
    const QJsonObject titleFormat = row(read, 0).value("formats").toArray().at(0).toObject();
    EXPECT_EQ(titleFormat.value("fs").toInt(), 24);
    EXPECT_EQ(read.value("fonts").toArray().at(titleFormat.value("f").toInt()).toString(), "DejaVu Sans");

    // Folder row: the icon as a PNG picture in its own cell, the path in the folder look.
    const QJsonObject folder = row(read, 3);
    EXPECT_EQ(cellEdges(folder), (std::vector<int>{270, 4500, 6000, 7800}));
    EXPECT_EQ(folder.value("texts").toArray().at(0).toString(), "[picture]");
    const QJsonObject path = folder.value("cells").toArray().at(1).toObject();
    EXPECT_EQ(path.value("borders").toString(), "b");
    EXPECT_EQ(color(read, path.value("brdrcf").toArray().at(0).toInt()), (QJsonArray{255, 0, 0}));
    EXPECT_EQ(color(read, path.value("fill").toInt()), (QJsonArray{255, 240, 192}));
    const QJsonObject pathFormat = folder.value("formats").toArray().at(1).toObject();
    EXPECT_TRUE(pathFormat.value("i").toBool());
    EXPECT_EQ(color(read, pathFormat.value("cf").toInt()), (QJsonArray{0, 0, 128}));

    const QJsonArray picts = read.value("picts").toArray();
    ASSERT_EQ(picts.size(), 2);
    for (const QJsonValue p : picts) {
        EXPECT_EQ(p.toObject().value("png").toArray(), (QJsonArray{18, 18}));
        // Inside the cell's inner gaps: 18 - 4 px.
        EXPECT_EQ(p.toObject().value("goalw").toInt(), 14 * 15);
    }
}

TEST(ExportRtfTest, PageBreaksLandscapeAndTheCreator)
{
    struct Case {
        bool pageBreaks;
        QString creator;
        int pages;
    };
    const Case cases[] = {
        {true, "Quillmere", 2},
        {false, QString::fromUtf8("Ärger {mit} \\ Klammern"), 1},
        {true, QString(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creator.toStdString());
        PreparedReport r = fixtureReport({.twoPages = true});
        r.pageSetup.widthMm = 297;
        r.pageSetup.heightMm = 210;
        r.pageSetup.landscape = true;
        const QJsonObject read = exportAndRead(r, {.creator = c.creator, .exportPageBreaks = c.pageBreaks});
        EXPECT_EQ(rowTexts(read), fixtureCells(true));
        EXPECT_EQ(read.value("pages").toInt(), c.pages);
        if (c.pageBreaks) {
            // The break comes before the second page's header row.
            int firstOnPage2 = -1;
            for (int i = 0; i < rows(read).size() && firstOnPage2 < 0; ++i) {
                if (row(read, i).value("page").toInt() == 2)
                    firstOnPage2 = i;
            }
            ASSERT_GE(firstOnPage2, 0);
            EXPECT_EQ(strings(row(read, firstOnPage2).value("texts")),
                      (QStringList{"Name", QString::fromUtf8("Größe"), "Kommentar"}));
        }
        if (c.creator.isEmpty())
            EXPECT_TRUE(read.value("generator").isNull());
        else
            EXPECT_EQ(read.value("generator").toString(), c.creator);
        const QJsonObject doc = read.value("doc").toObject();
        EXPECT_EQ(doc.value("paperw").toInt(), 16838);
        EXPECT_EQ(doc.value("paperh").toInt(), 11906);
        EXPECT_TRUE(doc.value("landscape").toBool());
    }
}

TEST(ExportRtfTest, ACellOverTwoRowsIsMergedVertically)
{
    PreparedReport r;
    r.pages.emplace_back();
    Style framed;
    framed.frame = FrameAll;
    const uint32_t plain = r.internStyle(Style{});
    auto put = [&](double x, double y, double w, double h, const char* text, uint32_t style) {
        PreparedObject o;
        o.x = mmToPx(10) + x;
        o.y = mmToPx(10) + y;
        o.width = w;
        o.height = h;
        o.text = QString::fromLatin1(text);
        o.style = style;
        r.pages[0].objects.push_back(o);
    };
    put(0, 0, 100, 40, "tall", r.internStyle(framed));
    put(100, 0, 100, 20, "one", plain);
    put(100, 20, 100, 20, "two", plain);
    r.pages[0].sortObjects();
    const QJsonObject read = exportAndRead(r, {});
    ASSERT_EQ(rows(read).size(), 2);
    const QJsonObject top = row(read, 0).value("cells").toArray().at(0).toObject();
    const QJsonObject below = row(read, 1).value("cells").toArray().at(0).toObject();
    EXPECT_EQ(top.value("vmerge").toString(), "clvmgf");
    EXPECT_EQ(below.value("vmerge").toString(), "clvmrg");
    EXPECT_EQ(top.value("borders").toString(), "tlr");
    EXPECT_EQ(below.value("borders").toString(), "lbr");
    EXPECT_EQ(top.value("x").toInt(), below.value("x").toInt());
    EXPECT_EQ(strings(row(read, 0).value("texts")), (QStringList{"tall", "one"}));
    EXPECT_EQ(strings(row(read, 1).value("texts")), (QStringList{"", "two"}));
}

TEST(ExportRtfTest, AFontNameCannotBreakTheFontTableAndUnpairedSurrogatesAreShown)
{
    PreparedReport report = fixtureReport();
    PreparedObject& title = boxWithText(report, QString::fromUtf8("# Liste\r\n# Ordner: 2 Dateien: 3"));
    Style look = report.style(title);
    look.font.family = QStringLiteral("A;B{C}\\D\nE");
    title.style = report.internStyle(look);
    boxWithText(report, QString::fromUtf8("ß.txt")).text = NotUtf8Name;

    const QJsonObject read = exportAndRead(report, {});
    EXPECT_EQ(strings(read.value("fonts")), (QStringList{"Liberation Sans", "ABCDE"}));
    const QJsonObject titleFormat = row(read, 0).value("formats").toArray().at(0).toObject();
    EXPECT_EQ(titleFormat.value("f").toInt(), 1);
    std::vector<QStringList> expected = fixtureCells();
    expected.back()[0] = NotUtf8Shown;
    EXPECT_EQ(rowTexts(read), expected);
}

TEST(ExportRtfTest, UnrtfReadsEveryText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.rtf");
    ASSERT_TRUE(exportRtf(fixtureReport({.twoPages = true}), {}, QFile::encodeName(path)));
    const QJsonObject read = readBack("unrtf", path);
    ASSERT_EQ(read.value("status").toInt(), 0);
    const QString text = read.value("text").toString();
    for (const QStringList& row : fixtureCells(true)) {
        for (const QString& cell : row)
            EXPECT_TRUE(text.contains(cell)) << cell.toStdString();
    }
}

TEST(ExportRtfTest, AReportWithoutObjectsIsAnEmptyDocument)
{
    PreparedReport empty;
    empty.pages.resize(2);
    const QJsonObject read = exportAndRead(empty, {});
    EXPECT_TRUE(rows(read).isEmpty());
    EXPECT_EQ(read.value("generator").toString(), "Quillmere");
}
