#include "controls/FolderSelectionList.h"

#include "platform/report/ExportFile.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "support/TempTree.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

using qmtest::TTempTree;

QString Decoded(QByteArrayView bytes)
{
    return DecodeFileName(bytes);
}

// Encodes text as UTF-16 without a mark; each case puts its own mark bytes in front.
QByteArray Utf16(QStringConverter::Encoding encoding, const char16_t* text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return encoder(QString::fromUtf16(text));
}

TEST(FolderSelectionListTest, RoundTripsKeepEveryNameAndWriteRawBytesWithCrLf)
{
    const struct {
        const char* label;
        QByteArray entry; // file-system bytes
    } cases[] = {
        {"umlaut", "/data/Gr\xC3\xBC\xC3\x9F"
                   "e/*"},
        {"not UTF-8", "/data/x\xFFy/*"},
        {"star in a name", "/data/a*b/*"},
        {"root", "/*"},
        {"trailing space", "/data/end /*"},
    };
    TTempTree tree;
    QStringList entries;
    QByteArray expected;
    // The expected file is each entry's raw bytes followed by CRLF, in the order given.
    for (const auto& c : cases) {
        entries << Decoded(c.entry);
        expected += c.entry + "\r\n";
    }
    const QString file = Decoded(tree.Path("list.fsl"));
    // An empty result means no entry was left out.
    EXPECT_TRUE(WriteFolderSelectionList(file, entries).isEmpty());
    EXPECT_EQ(tree.Contents("list.fsl"), expected); // raw 0xFF, CRLF, no BOM
    const QStringList read = ReadFolderSelectionList(file);
    ASSERT_EQ(read.size(), entries.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(EncodeFileName(read[i]), cases[i].entry) << cases[i].label;
}

TEST(FolderSelectionListTest, NothingTickedWritesAnEmptyFileThatReadsAsNoEntries)
{
    TTempTree tree;
    tree.MakeFile("list.fsl", "/old/*\r\n");
    const QString file = Decoded(tree.Path("list.fsl"));
    EXPECT_TRUE(WriteFolderSelectionList(file, {}).isEmpty());
    EXPECT_EQ(tree.Contents("list.fsl"), QByteArray());
    EXPECT_TRUE(ReadFolderSelectionList(file).isEmpty());
}

TEST(FolderSelectionListTest, EntryWithLineBreakIsLeftOutAndReturned)
{
    TTempTree tree;
    const QString file = Decoded(tree.Path("list.fsl"));
    const QStringList leftOut =
        WriteFolderSelectionList(file, {"/a/*", "/line\nbreak/*", "/cr\rname/*", "/not/an/entry/", "/b/*"});
    EXPECT_EQ(leftOut, QStringList({"/line\nbreak/*", "/cr\rname/*"}));
    EXPECT_EQ(tree.Contents("list.fsl"), QByteArray("/a/*\r\n/b/*\r\n"));
}

TEST(FolderSelectionListTest, ByteOrderMarksDecideTheEncodingAndBlankLinesAreSkipped)
{
    const QString expectedUmlaut = QStringLiteral("/gr\u00FCn/*");
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"no mark, CRLF", QByteArray("\r\n/gr\xC3\xBCn/*\r\n\r\n/b/*\r\n")},
        {"no mark, LF and CR", QByteArray("/gr\xC3\xBCn/*\n\n/b/*\r")},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF/gr\xC3\xBCn/*\r\n/b/*")},
        {"UTF-16 LE mark", "\xFF\xFE" + Utf16(QStringConverter::Utf16LE, u"/gr\u00FCn/*\r\n\r\n/b/*")},
        {"UTF-16 BE mark", "\xFE\xFF" + Utf16(QStringConverter::Utf16BE, u"/gr\u00FCn/*\n/b/*")},
    };
    TTempTree tree;
    int number = 0;
    for (const auto& c : cases) {
        // Each case gets its own file, list1.fsl to list5.fsl.
        const QByteArray rel = "list" + QByteArray::number(++number) + ".fsl";
        tree.MakeFile(rel, c.bytes);
        EXPECT_EQ(ReadFolderSelectionList(Decoded(tree.Path(rel))), QStringList({expectedUmlaut, "/b/*"}))
            << c.label;
    }
}

TEST(FolderSelectionListTest, FileThatCannotBeReadRaisesAnErrorNamingIt)
{
    TTempTree tree;
    // A FIFO, a folder and a missing name each have to fail, not hang or return an empty list.
    tree.MakeFifo("x.fsl");
    tree.MakeFolder("folder.fsl");
    tree.MakeFolder("\xFF.fsl");
    for (const char* rel : {"x.fsl", "folder.fsl", "missing.fsl"}) {
        try {
            (void)ReadFolderSelectionList(Decoded(tree.Path(rel)));
            ADD_FAILURE() << rel << " was read";
        } catch (const EQmError& e) {
            // The message must hold the path in its display form, as given by DisplayFileName.
            EXPECT_TRUE(e.Message().contains(DisplayFileName(Decoded(tree.Path(rel))))) << e.what();
        }
    }
    // A name that is not UTF-8 is named in its display form.
    try {
        (void)ReadFolderSelectionList(Decoded(tree.Path("\xFF.fsl")));
        ADD_FAILURE() << "a folder was read";
    } catch (const EQmError& e) {
        // The byte that is not UTF-8 must appear as U+FFFD in the message.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/\uFFFD.fsl"))) << e.what();
    }
}

TEST(FolderSelectionListTest, FailedWriteKeepsTheOldFileAndRaisesAnError)
{
    TTempTree tree;
    tree.MakeFile("list.fsl", "/old/*\r\n");
    const QString file = Decoded(tree.Path("list.fsl"));
    // Makes the next export file fail before it commits, which exercises the failure path of the
    // write.
    rpt::failNextExportFileBeforeCommit();
    EXPECT_THROW((void)WriteFolderSelectionList(file, {"/new/*"}), EQmError);
    EXPECT_EQ(tree.Contents("list.fsl"), QByteArray("/old/*\r\n"));
    // The write must leave no temporary file behind: only the original name remains in the folder.
    EXPECT_EQ(tree.Names(), QList<QByteArray>({"list.fsl"}));

    // A folder that cannot hold the file: the error names it.
    try {
        (void)WriteFolderSelectionList(Decoded(tree.Path("no/such/list.fsl")), {"/new/*"});
        ADD_FAILURE() << "written into a missing folder";
    } catch (const EQmError& e) {
        EXPECT_TRUE(e.Message().contains(Decoded(tree.Path("no/such/list.fsl")))) << e.what();
    }
}

} // namespace
