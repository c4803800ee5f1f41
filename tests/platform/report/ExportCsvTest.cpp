/*
 * Checks exportCsv and writeCsv against the shared fixture report. Each export goes to a temporary
 * file and is checked in one of two ways: readBack parses it with a given delimiter and reports
 * records, the BOM and line-end counts, or the raw bytes are compared line by line after the three
 * BOM bytes are dropped. Quoting, multi-character separators and names that are not UTF-8 are
 * covered. A failure injected with failNextExportFileBeforeCommit must leave the old file in
 * place, and a device that refuses writes makes writeCsv throw ExportError.
 */
#include "platform/report/ExportCsv.h"

#include "ExportTestSupport.h"
#include "platform/report/ExportFile.h"
#include "support/TempTree.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace rpt;
using namespace exporttest;

namespace {

// Turns each entry of the "records" array in the read-back JSON into a QStringList with strings(),
// keeping their order; a missing key yields an empty vector.
std::vector<QStringList> records(const QJsonObject& read)
{
    std::vector<QStringList> out;
    for (const QJsonValue r : read.value(QStringLiteral("records")).toArray())
        out.push_back(strings(r));
    return out;
}

// An open failure is recorded as a test failure, and the function still returns what readAll
// gives, so later comparisons fail instead of the test stopping here.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

} // namespace

TEST(ExportCsvTest, EveryPrintedRowBecomesOneRecordThatTheCsvModuleReadsBack)
{
    struct Case {
        QString separator;
        QString readerDelimiter;
        bool forced;
        bool styled;
        bool twoPages;
    };
    // Each case pairs the separator handed to the exporter with the delimiter the reader is told
    // to use, so the empty separator is read back with ",".
    const Case cases[] = {
        {";", ";", false, false, false},
        {",", ",", false, true, false},
        {"\t", "\t", true, false, true},
        // An empty separator would run the fields together: "," stands in.
        {"", ",", false, false, false},
        {"", ",", true, false, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator.toStdString() + (c.forced ? " forced" : ""));
        // All cases write to the same path, so each export replaces the file the previous case
        // left.
        const QString path = dir.filePath("list.csv");
        QString error;
        ASSERT_TRUE(exportCsv(fixtureReport({.styled = c.styled, .twoPages = c.twoPages}),
                              {.separator = c.separator, .forcedQuotes = c.forced}, QFile::encodeName(path),
                              &error))
            << error.toStdString();
        const QJsonObject read = readBack("csv", path, {c.readerDelimiter});
        EXPECT_TRUE(read.value("bom").toBool());
        const std::vector<QStringList> got = records(read);
        EXPECT_EQ(got, fixtureRecords(c.twoPages));
        // Every record ends with CR LF; the only other line feed is the one inside
        // the quoted comment "Zeile 1\nZeile 2".
        EXPECT_EQ(read.value("crlf").toInt(), int(got.size()));
        EXPECT_EQ(read.value("lf").toInt(), int(got.size()) + 1);
    }
}

TEST(ExportCsvTest, OnlyTheTitleIsSplitIntoRecordsPerLine)
{
    // A one-box data row with a line break (a file name may hold one) stays one
    // record; the unpaired surrogate of a name that is not UTF-8 becomes U+FFFD.
    PreparedReport report = fixtureReport();
    // boxWithText finds a box by its current text; assigning to .text changes it in the report
    // that is exported below.
    boxWithText(report, QStringLiteral("/data/a;b - Dateien: 2")).text = QStringLiteral("evil\nname.txt");
    boxWithText(report, QString::fromUtf8("ß.txt")).text = NotUtf8Name;
    std::vector<QStringList> expected = fixtureRecords();
    // Record 4 is the row of the changed folder box and record 9 the row of the file box, so only
    // those entries differ from the fixture.
    expected[4] = QStringList{QStringLiteral("evil\nname.txt")};
    expected[9][0] = NotUtf8Shown;

    QTemporaryDir dir;
    const QString path = dir.filePath("list.csv");
    // The error pointer is left out; the call passes without it.
    ASSERT_TRUE(exportCsv(report, {.separator = ";"}, QFile::encodeName(path)));
    EXPECT_EQ(records(readBack("csv", path, {";"})), expected);
}

TEST(ExportCsvTest, QuotesOnlyWhatNeedsThemUnlessForced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.csv");
    ASSERT_TRUE(
        exportCsv(fixtureReport(), {.separator = ";", .forcedQuotes = false}, QFile::encodeName(path)));
    // mid(3) drops the BOM, and splitting on '\n' leaves the '\r' of each CR LF at the end of
    // every line, which the expectations include.
    const QList<QByteArray> lines = fileBytes(path).mid(3).split('\n');
    EXPECT_EQ(lines[0], "# Liste\r");
    EXPECT_EQ(lines[2], "Name;Gr\xC3\xB6\xC3\x9F"
                        "e;Kommentar\r");
    // The path holds the separator ';', so it is quoted; the two empty fields stay bare when
    // quoting is not forced.
    EXPECT_EQ(lines[3], "\"/data/a;b\";;\r");
    // The inner quotes are doubled. The comment is quoted only because "&amp;" holds a ';', the
    // separator here.
    EXPECT_EQ(lines[5], "\"Zitat \"\"x\"\".txt\";1 KB;\"a <b> &amp; c\"\r");
    // This line stops inside the quoted comment because the split also cut at the line feed within
    // it.
    EXPECT_EQ(lines[6], "\xC3\x9C"
                        "ber{1}.txt;2 KB;\"Zeile 1");

    // With a comma the path needs no quotes any more.
    ASSERT_TRUE(
        exportCsv(fixtureReport(), {.separator = ",", .forcedQuotes = false}, QFile::encodeName(path)));
    EXPECT_EQ(fileBytes(path).mid(3).split('\n')[3], "/data/a;b,,\r");

    ASSERT_TRUE(
        exportCsv(fixtureReport(), {.separator = ";", .forcedQuotes = true}, QFile::encodeName(path)));
    const QList<QByteArray> forced = fileBytes(path).mid(3).split('\n');
    // With forced quotes even the title line and the empty fields are quoted.
    EXPECT_EQ(forced[0], "\"# Liste\"\r");
    EXPECT_EQ(forced[3], "\"/data/a;b\";\"\";\"\"\r");
}

TEST(ExportCsvTest, ASeparatorOfSeveralCharactersIsWrittenWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.csv");
    ASSERT_TRUE(
        exportCsv(fixtureReport(), {.separator = "||", .forcedQuotes = false}, QFile::encodeName(path)));
    const QList<QByteArray> lines = fileBytes(path).mid(3).split('\n');
    // With "||" the comment holds no separator and is left unquoted; the name is still quoted for
    // its double quotes.
    EXPECT_EQ(lines[5], "\"Zitat \"\"x\"\".txt\"||1 KB||a <b> &amp; c\r");
}

TEST(ExportCsvTest, ANameThatIsNotUtf8IsKeptAndAFailedWriteKeepsTheOldFile)
{
    qmtest::TTempTree tree;
    // The byte 0xFF makes the name invalid UTF-8; tree.Path hands it to the exporter as raw bytes.
    const QByteArray name("list\xFF.csv");
    tree.MakeFile(name, "old");
    QString error;
    // Arms a failure for the next export only, just before the new file would replace the old one.
    failNextExportFileBeforeCommit();
    EXPECT_FALSE(exportCsv(fixtureReport(), {}, tree.Path(name), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(tree.Contents(name), "old");
    EXPECT_EQ(tree.Names(), QList<QByteArray>{name});

    // The second export succeeding shows that the injected failure was used up, and that the same
    // raw name is written, not a re-encoded one.
    ASSERT_TRUE(exportCsv(fixtureReport(), {.separator = ";"}, tree.Path(name), &error))
        << error.toStdString();
    EXPECT_EQ(tree.Names(), QList<QByteArray>{name});
    EXPECT_TRUE(tree.Contents(name).startsWith("\xEF\xBB\xBF# Liste\r\n"));
}

TEST(ExportCsvTest, ADeviceThatRefusesDataIsAnError)
{
    QBuffer buffer;
    // A read-only buffer rejects every write.
    buffer.open(QIODevice::ReadOnly);
    // writeCsv reports a refusing device by throwing ExportError, while exportCsv reports failure
    // through its return value.
    EXPECT_THROW(writeCsv(fixtureReport(), {}, buffer), ExportError);
}
