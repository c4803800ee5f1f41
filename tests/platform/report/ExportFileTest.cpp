/*
 * Checks writeExportFile. It runs a writer callback on a QIODevice and puts the result under the
 * target name only after the callback has finished. On success the error is cleared; on failure
 * the old contents, the folder's names, the link, the mode bits and the raw bytes of the name all
 * stay as they were, and std::bad_alloc passes through to the caller. An injected one-shot failure
 * and real file-system failures are both covered. The helpers exportNumber and validUnicode are
 * checked with small tables of inputs and expected texts.
 */
#include "platform/report/ExportFile.h"

#include "platform/report/ExportProgress.h"

#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rpt;
using qmtest::TTempTree;

namespace {

// Returns "<missing>" when the file cannot be opened, so a missing file never equals any expected
// contents, including empty ones.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT inside the lambda returns only from the lambda, so a short write is recorded as a
// failure while writeExportFile goes on.
std::function<void(QIODevice&)> writing(const QByteArray& bytes)
{
    return [bytes](QIODevice& d) { ASSERT_EQ(d.write(bytes), bytes.size()); };
}

// lstat reports a link's own mode, not its target's. The zeroed stat gives mode 0 when the call
// fails.
mode_t modeOf(const QByteArray& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.constData(), &st), 0) << path.constData();
    return st.st_mode;
}

} // namespace

TEST(ExportFileTest, ReplacesTheFileOnlyWhenEverythingWasWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    // The error starts as "stale" so the check after the call shows that success clears it.
    QString error = "stale";
    ASSERT_TRUE(writeExportFile(
        QFile::encodeName(path),
        [](QIODevice& d) {
            // The stream is flushed before the writer returns, so its bytes reach the device while
            // the callback is still running.
            ExportStream out(d);
            out << QString::fromUtf8("Größe ") << "ok" << '\n';
            out.flush();
        },
        &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(contents(path), "Gr\xC3\xB6\xC3\x9F"
                              "e ok\n");

    // A writer that fails half-way: the old file stays, no temporary file is left.
    EXPECT_FALSE(writeExportFile(
        QFile::encodeName(path),
        [](QIODevice& d) {
            d.write("half");
            throw ExportError("disk full");
        },
        &error));
    // The error text is the message of the ExportError the writer threw.
    EXPECT_EQ(error, QStringLiteral("disk full"));
    EXPECT_EQ(contents(path), "Gr\xC3\xB6\xC3\x9F"
                              "e ok\n");
    // QDir::Hidden is included so a dot-named temporary file left behind would show up in the
    // list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});

    // A folder that does not exist.
    EXPECT_FALSE(writeExportFile(
        QFile::encodeName(dir.filePath("missing/out.txt")), [](QIODevice&) {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(ExportFileTest, NothingNewHasANameInTheFolderUntilTheFileIsComplete)
{
    // So a program that ends half-way (killed, or out of power) leaves nothing.
    TTempTree tree;
    tree.MakeFile("list.txt", "old");
    // Probes whether the folder's file system supports O_TMPFILE, that is, files created without a
    // name; the test is skipped where it does not.
    const int probe = ::open(tree.Root().constData(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "the file system keeps no unnamed files";
    ::close(probe);
    QList<QByteArray> whileWriting;
    ASSERT_TRUE(writeExportFile(tree.Path("list.txt"), [&](QIODevice& d) {
        ASSERT_EQ(d.write("new"), 3);
        // The names are taken from inside the writer, while the new data is open but not yet
        // committed.
        whileWriting = tree.Names();
    }));
    EXPECT_EQ(whileWriting, QList<QByteArray>{"list.txt"});
    EXPECT_EQ(tree.Names(), QList<QByteArray>{"list.txt"});
    EXPECT_EQ(tree.Contents("list.txt"), "new");
}

TEST(ExportFileTest, TheNameReachesTheDiskByteForByte)
{
    TTempTree tree;
    const QByteArray name("list\xFF\xFE.txt"); // not UTF-8
    QString error;
    ASSERT_TRUE(writeExportFile(tree.Path(name), writing("new"), &error)) << error.toStdString();
    EXPECT_EQ(tree.Names(), QList<QByteArray>{name});
    EXPECT_EQ(tree.Contents(name), "new");
}

TEST(ExportFileTest, ALinkStaysAndTheFileItNamesIsReplaced)
{
    TTempTree tree;
    tree.MakeFolder("real");
    tree.MakeFile("real/list\xFF.txt", "old");
    tree.MakeSymLink("link.txt", "real/list\xFF.txt");
    QString error;
    ASSERT_TRUE(writeExportFile(tree.Path("link.txt"), writing("new"), &error)) << error.toStdString();
    // The link itself is still a link: the write followed it to the target instead of replacing
    // it.
    EXPECT_TRUE(S_ISLNK(modeOf(tree.Path("link.txt"))));
    // Only the target remains in "real", so no temporary file was left beside it.
    EXPECT_EQ(tree.Names("real"), QList<QByteArray>{"list\xFF.txt"});
    EXPECT_EQ(tree.Contents("real/list\xFF.txt"), "new");
}

TEST(ExportFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode)
{
    TTempTree tree;
    // With umask 002 a new file is expected as 0664, that is 0666 with the other-write bit
    // cleared.
    const mode_t previous = ::umask(002);
    const bool written = writeExportFile(tree.Path("new.txt"), writing("x"));
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(tree.Path("new.txt")) & 07777, 0664u);

    tree.MakeFile("kept.txt", "old");
    // 0604 is a mode the umask above would not produce, so finding it after the write shows that
    // it was taken from the replaced file.
    ASSERT_EQ(::chmod(tree.Path("kept.txt").constData(), 0604), 0);
    ASSERT_TRUE(writeExportFile(tree.Path("kept.txt"), writing("new")));
    EXPECT_EQ(modeOf(tree.Path("kept.txt")) & 07777, 0604u);
    EXPECT_EQ(tree.Contents("kept.txt"), "new");
}

TEST(ExportFileTest, FailuresLeaveTheFolderAsItWas)
{
    TTempTree tree;
    tree.MakeFile("list\xFF.txt", "old");
    tree.MakeFolder("folder.txt");
    tree.MakeFile("locked.txt", "old");
    // Mode 0444 makes the existing file read-only.
    ASSERT_EQ(::chmod(tree.Path("locked.txt").constData(), 0444), 0);
    tree.MakeFolder("deep");
    // Nests folders under "deep" until the path passes PATH_MAX, giving a target path that is too
    // long.
    const QByteArray deep = tree.MakeDeepFolders("deep", PATH_MAX);
    // Every failing case below must leave exactly this list of names.
    const QList<QByteArray> before = tree.Names();

    const struct {
        const char* what;
        QByteArray target;
        bool failBeforeRename;
    } cases[] = {
        {"failure just before the rename", "list\xFF.txt", true},
        {"the target is a folder", "folder.txt", false},
        {"the existing file may not be written", "locked.txt", false},
        {"the folder is missing", "missing/x.txt", false},
        {"the path is longer than the system allows", deep + "/x.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The read-only case is skipped when running as root, since the write would succeed there.
        if (c.target == "locked.txt" && ::geteuid() == 0)
            continue; // the superuser may write any file
        if (c.failBeforeRename)
            failNextExportFileBeforeCommit();
        QString error;
        EXPECT_FALSE(writeExportFile(tree.Path(c.target), writing("new"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(tree.Names(), before);
    }
    EXPECT_EQ(tree.Contents("list\xFF.txt"), "old");
    EXPECT_EQ(tree.Contents("locked.txt"), "old");
    // The folder named folder.txt is still empty, so nothing was created inside it.
    EXPECT_EQ(tree.Names("folder.txt"), QList<QByteArray>());
    // The injected failure was used up: the next write goes through.
    EXPECT_TRUE(writeExportFile(tree.Path("list\xFF.txt"), writing("new")));
    EXPECT_EQ(tree.Contents("list\xFF.txt"), "new");
}

// Running out of memory is no reason of the file's: it goes on to the caller,
// which words it in the interface's language, and the folder stays as it was.
TEST(ExportFileTest, MemoryThatRunsOutGoesOnToTheCallerAndLeavesTheFolderAsItWas)
{
    TTempTree tree;
    tree.MakeFile("out.txt", "old");
    const struct {
        const char* what;
        std::function<void(QIODevice&)> write;
    } cases[] = {
        {"in the writer",
         [](QIODevice& d) {
             d.write("half");
             throw std::bad_alloc();
         }},
        // The listener runs as bytes go out, inside the library that writes;
        // the writer goes on past the failed write, as that library does.
        {"in the listener, as bytes go out",
         [](QIODevice& d) {
             // The progress object lives only inside this lambda; its listener throws when the
             // write reports bytes, and d.write then returns as usual.
             const ExportProgress progress([](int) { throw std::bad_alloc(); }, 0);
             d.write("half");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // The (void) discards the result. The exception must leave writeExportFile as
        // std::bad_alloc, not be turned into a false result with an error text.
        EXPECT_THROW((void)writeExportFile(tree.Path("out.txt"), c.write, &error), std::bad_alloc);
        EXPECT_EQ(tree.Names(), QList<QByteArray>{"out.txt"});
        EXPECT_EQ(tree.Contents("out.txt"), "old");
    }
    // After both thrown cases, a normal write still replaces the file.
    EXPECT_TRUE(writeExportFile(tree.Path("out.txt"), writing("new")));
    EXPECT_EQ(tree.Contents("out.txt"), "new");
}

TEST(ExportFileTest, NumbersUseAPointAndNoTrailingZeros)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {13.5, 2, "13.5"}, {12.0, 2, "12"}, {0.333333, 3, "0.333"}, {-0.001, 2, "0"}, {1e6, 2, "1000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportNumber(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
}

TEST(ExportFileTest, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const struct {
        const char16_t* text;
        const char16_t* valid;
    } cases[] = {
        {u"", u""},
        {u"plain.txt", u"plain.txt"},
        {u"caf\xDCE9.txt", u"caf\xFFFD.txt"},           // a name byte that is not UTF-8
        {u"\xD83D\xDE00", u"\xD83D\xDE00"},             // a pair stays
        {u"a\xD83D", u"a\xFFFD"},                       // high surrogate at the end
        {u"\xD83Dx", u"\xFFFDx"},                       // high surrogate before a letter
        {u"\xDE00\xD83D", u"\xFFFD\xFFFD"},             // the halves the wrong way round
        {u"\xD83D\xD83D\xDE00", u"\xFFFD\xD83D\xDE00"}, // a lone half before a pair
    };
    for (const auto& c : cases) {
        // fromUtf16 keeps lone surrogates as they are, so validUnicode receives the broken
        // sequences unchanged.
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(validUnicode(text), QString::fromUtf16(c.valid)) << text.toStdString();
    }
}
