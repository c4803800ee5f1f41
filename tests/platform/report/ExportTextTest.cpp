#include "platform/report/ExportText.h"

#include "ExportTestSupport.h"
#include "platform/report/ReportMeasure.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace rpt;
using namespace exporttest;

namespace {

QStringList textLines(const PreparedReport& report, const TextExportOptions& options)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeText(report, options, buffer);
    QByteArray bytes = buffer.data();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

QString at(int column, const QString& text)
{
    return QString(column, u' ') + text;
}

// The default font's average character width, from the xAvgCharWidth of
// LiberationSans-Regular.ttf's OS/2 table (1187 of 2048 units) at 13 px: 7.53 px.
// Columns in the fixture: 300 px -> 40, 400 px -> 53, 520 px -> 69.
constexpr double CharWidth = 1187.0 * 13.0 / 2048.0;

} // namespace

TEST(ExportTextTest, BoxesKeepTheirColumnsAndAlignmentOnTheCharacterGrid)
{
    TextMeasurer m;
    ASSERT_NEAR(m.metrics(defaultFont()).averageCharWidth(), CharWidth, 0.02);

    const QString name = QStringLiteral("Name");
    const QStringList expected = {
        "# Liste",
        "# Ordner: 2 Dateien: 3",
        // Boxes keep their last column free: "Größe" right-aligned in columns
        // 40-51, "Kommentar" centred in 53-67.
        name + QString(43, u' ') + QString::fromUtf8("Größe") + QString(4, u' ') + "Kommentar",
        "/data/a;b",
        "/data/a;b - Dateien: 2",
        "Zitat \"x\".txt" + at(48 - 13, "1 KB") + at(1, "a <b> &amp; c"),
        // The two-line comment makes its row two lines high; the others stay on top.
        QString::fromUtf8("Über{1}.txt") + at(48 - 11, "2 KB") + at(1, "Zeile 1"),
        at(53, "Zeile 2"),
        QString::fromUtf8("/data/Müller"),
        QString::fromUtf8("/data/Müller - Dateien: 1"),
        QString::fromUtf8("ß.txt") + at(49 - 5, "0 B"),
    };
    const QStringList lines = textLines(fixtureReport({.styled = false}), {});
    EXPECT_EQ(lines, expected);

    // Page breaks: a form feed starts the second page's repeated header.
    const QStringList paged = textLines(fixtureReport({.styled = false, .twoPages = true}),
                                        {.frames = true, .emptyLines = false, .pageBreaks = true});
    ASSERT_EQ(paged.size(), expected.size() + 1);
    EXPECT_EQ(paged.filter(QStringLiteral("\f")), QStringList{"\f" + expected[2]});
    EXPECT_EQ(paged[8], "\f" + expected[2]);
    EXPECT_EQ(textLines(fixtureReport({.styled = false, .twoPages = true}), {}).filter("\f"), QStringList());
}

TEST(ExportTextTest, FramesGapsAndATextWiderThanItsBox)
{
    // Two framed boxes side by side (ten characters each), a gap of three line
    // heights, then a right-aligned box of four characters under the first: its
    // text needs seven, so its column widens and the framed box over it too.
    const double lineHeight = textHeight(defaultFont());
    PreparedReport r;
    r.pages.emplace_back();
    PreparedPage& page = r.pages.back();
    Style framed;
    framed.frame = FrameAll;
    Style right;
    right.align = HAlign::Right;
    auto put = [&](double x, double y, double w, double h, const QString& text, const Style& style) {
        PreparedObject o;
        o.x = x;
        o.y = y;
        o.width = w;
        o.height = h;
        o.text = text;
        o.style = r.internStyle(style);
        page.objects.push_back(o);
    };
    put(0, 0, 10 * CharWidth, 18, "ab", framed);
    put(10 * CharWidth, 0, 10 * CharWidth, 18, "cd", framed);
    put(0, 18 + 3 * lineHeight, 4 * CharWidth, 18, "123456", right);
    page.sortObjects();

    EXPECT_EQ(textLines(r, {.frames = true, .emptyLines = false}),
              (QStringList{"+-----------++--------+", "|ab         ||cd      |", "+-----------++--------+",
                           "123456"}));
    EXPECT_EQ(textLines(r, {.frames = false, .emptyLines = false}),
              (QStringList{"ab" + at(11, "cd"), "123456"}));
    EXPECT_EQ(textLines(r, {.frames = false, .emptyLines = true}),
              (QStringList{"ab" + at(11, "cd"), "", "", "", "123456"}));
}

TEST(ExportTextTest, SeparatorsBecomeSpacesAndEachCharacterTakesOneColumn)
{
    // One box a row, each five characters wide; the first two hold five
    // characters, so the column widens to six, and a box beside the first shows
    // that a character outside the BMP takes one column.
    PreparedReport r;
    r.pages.emplace_back();
    PreparedPage& page = r.pages.back();
    Style right;
    right.align = HAlign::Right;
    double y = 0;
    auto row = [&](const QString& text, const Style& style = Style()) {
        PreparedObject o;
        o.y = y;
        o.width = 5 * CharWidth;
        o.height = 18;
        o.text = text;
        o.style = r.internStyle(style);
        page.objects.push_back(o);
        y += 18;
        return o;
    };
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    PreparedObject beside = row("xyz" + emoji + "w");
    row("w" + emoji + "xyz", right);
    row(QString::fromUtf16(u"a\u0085b"));
    row(QString::fromUtf16(u"c\u2028d"));
    row(QString::fromUtf16(u"e\u2029f"));
    row(QString::fromUtf16(u"g\uFDD0h"));
    row(QChar(0xFFFE) + QString::fromUtf16(u"i\u009Fj")); // fromUtf16 would take U+FFFE for a BOM
    beside.x = 5 * CharWidth;
    beside.text = "n";
    page.objects.push_back(beside);
    page.sortObjects();

    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    QString error;
    ASSERT_TRUE(exportText(r, {.emptyLines = false}, QFile::encodeName(path), &error)) << error.toStdString();
    // Python decodes strictly and breaks lines at every separator Unicode knows.
    QProcess p;
    p.start("/usr/bin/python3", {"-c",
                                 "import json,sys; t=open(sys.argv[1],encoding='utf-8-sig',errors='strict')"
                                 ".read(); print(json.dumps(t.splitlines()))",
                                 path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QStringList lines;
    for (const QJsonValue v : QJsonDocument::fromJson(p.readAllStandardOutput()).array())
        lines << v.toString();
    EXPECT_EQ(lines, (QStringList{"xyz" + emoji + "w n", "w" + emoji + "xyz", "a b", "c d", "e f",
                                  QString::fromUtf16(u"g\uFFFDh"), QString::fromUtf16(u"\uFFFDi j")}));
}

TEST(ExportTextTest, ColumnsWidenToTheirLongestValueSoNoValueIsCut)
{
    // The layout's columns in characters of 7.53 px: name 151.2 px -> 0-20, size
    // 75.6 px -> 20-30, date 56.7 px -> 30-38. The name column needs 47 for the
    // longest name (46) and the space after it, the size column 13 + 1 for
    // "123,456,789 B", the date column 11 + 1 for "13 Dec 2026" and "Geändert am".
    // The title runs on past the right edge: nothing stands to its right.
    auto row = [](const QString& name, const QString& size, const QString& date) {
        return name.leftJustified(47) + size.rightJustified(13) + ' ' + date.rightJustified(11);
    };
    const QString sizeCaption =
        QString(4, u' ') + QString::fromUtf8("Größe") + QString(4, u' '); // centred in 13
    QStringList expected = {ValueListTitle, row("Name", sizeCaption, QString::fromUtf8("Geändert am"))};
    for (const ValueRow& v : valueRows()) {
        const QStringList nameLines = v.name.split('\n');
        expected << row(nameLines[0], v.size, v.date);
        for (qsizetype i = 1; i < nameLines.size(); ++i)
            expected << nameLines[i];
    }
    EXPECT_EQ(expected[3], "file_90.log" + QString(36 + 2, u' ') + "1.960.703 B " + "13 Dec 2026");

    const auto report = valueListReport();
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    QString error;
    ASSERT_TRUE(exportText(*report, {}, QFile::encodeName(path), &error)) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.takeLast(), QString());
    EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}
