/*
 * Tests TFifo, which reads the file-system values of one path with ReadValues and returns them by
 * column through GetData. Read builds a TFifo that shows sizes and either counts sub-folders or
 * not, then reads it. The cases cover extensions, the root folder, and folder totals. They also
 * cover attribute letters, times, error kinds for bad paths, an object never read, and names whose
 * bytes are not valid text. The last case checks copies, which share values until one side
 * changes. Files come from TTempTree as byte paths.
 */
#include "fileprops/MetaFifo.h"

#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/StringsUtils.h"
#include "support/TempTree.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

QString Q(const QByteArray& bytes)
{
    // Paths stay raw bytes until decoded here, so names that are not valid text can still be
    // passed to TFifo.
    return DecodeFileName(bytes);
}

TFifo Read(const QByteArray& path, TSubDirType subDirs = sdtSubsExcluded)
{
    TFifo fifo(Q(path), fsoSize, subDirs);
    fifo.ReadValues();
    return fifo;
}

TEST(MetaFifoTest, ExtensionTable)
{
    qmtest::TTempTree tree;
    tree.MakeFile("archive.tar.gz");
    tree.MakeFile("README");
    tree.MakeFile(".bashrc");
    tree.MakeFolder("folder.d");
    // Only the last dot counts, and a name that starts with a dot is all extension. A folder shows
    // "Ordner" even when its name contains a dot.
    EXPECT_EQ(Read(tree.Path("archive.tar.gz")).GetData(sokExtension), ".gz");
    EXPECT_EQ(Read(tree.Path("README")).GetData(sokExtension), "");
    EXPECT_EQ(Read(tree.Path(".bashrc")).GetData(sokExtension), ".bashrc");
    EXPECT_EQ(Read(tree.Path("folder.d")).GetData(sokExtension), "Ordner");
}

TEST(MetaFifoTest, RootHasAnEmptyNameAndItselfAsPath)
{
    TFifo root(QStringLiteral("/"), fsoSize, sdtSubsExcluded);
    root.ReadValues();
    // The root has no name part, and its path column holds "/" itself rather than an empty parent.
    EXPECT_EQ(root.GetData(sokName), "");
    EXPECT_EQ(root.GetData(sokPath), "/");
    EXPECT_TRUE(root.IsFolder());
}

TEST(MetaFifoTest, FolderCountsWithAndWithoutSubFolders)
{
    qmtest::TTempTree tree;
    tree.MakeFolder("top");
    tree.MakeFile("top/a", "12345");
    tree.MakeFile("top/b", "123");
    tree.MakeFolder("top/sub");
    tree.MakeFile("top/sub/c", "1234567");
    tree.MakeFolder("top/sub/deeper");

    // Without sub-folders only top's own files count: 5 + 3 = 8 bytes, two files and one folder.
    // With them, c adds 7 bytes for 15, and deeper makes two folders.
    const TFifo own = Read(tree.Path("top"), sdtSubsExcluded);
    EXPECT_EQ(own.FileCount(), 2);
    EXPECT_EQ(own.FolderCount(), 1);
    EXPECT_EQ(own.Size(), 8);
    EXPECT_EQ(own.GetData(sokSize), "8");
    EXPECT_EQ(own.GetData(sokFileCount), "2");

    const TFifo all = Read(tree.Path("top"), sdtSubsIncluded);
    EXPECT_EQ(all.FileCount(), 3);
    EXPECT_EQ(all.FolderCount(), 2);
    EXPECT_EQ(all.Size(), 15);

    // fsoEmptyStr makes the size column an empty text instead of the byte count.
    TFifo hidden(Q(tree.Path("top")), fsoEmptyStr, sdtSubsExcluded);
    hidden.ReadValues();
    EXPECT_EQ(hidden.GetData(sokSize), "");
}

TEST(MetaFifoTest, AttributeLetters)
{
    qmtest::TTempTree tree;
    tree.MakeFile(".hidden", "x");
    // Mode 0444 removes write permission, which shows as R; the leading dot of the name gives H.
    ASSERT_EQ(chmod(tree.Path(".hidden").constData(), 0444), 0);
    tree.MakeFile("plain", "x");
    tree.MakeFolder("folder");
    tree.MakeSymLink("link", "folder");
    const QByteArray sparse = tree.Path("sparse");
    const int fd = open(sparse.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate to 64 MiB writes no data, so the file is sparse and shows P instead of N.
    ASSERT_EQ(ftruncate(fd, 64 * 1024 * 1024), 0);
    close(fd);

    EXPECT_EQ(Read(tree.Path(".hidden")).FileAttributesAsString(), "RH");
    EXPECT_EQ(Read(tree.Path("plain")).FileAttributesAsString(), "N");
    EXPECT_EQ(Read(tree.Path("folder")).FileAttributesAsString(), "D");
    EXPECT_EQ(Read(tree.Path("sparse")).FileAttributesAsString(), "P");

    // The symbolic link is read as itself: it shows only L, and has no size and no count from the
    // folder it points to.
    const TFifo link = Read(tree.Path("link"));
    EXPECT_EQ(link.FileAttributesAsString(), "L");
    EXPECT_TRUE(link.IsFile()); // never followed into the folder
    EXPECT_EQ(link.Size(), 0);
    EXPECT_EQ(link.FileCount(), 0);
}

TEST(MetaFifoTest, ModificationDateShowsTheWriteTimeNotTheAccessTime)
{
    qmtest::TTempTree tree;
    tree.MakeFile("f", "x");
    // Access on 2001-02-03 04:05:06, modification on 2010-06-07 08:09:10 (local).
    const QDateTime access(QDate(2001, 2, 3), QTime(4, 5, 6));
    const QDateTime modify(QDate(2010, 6, 7), QTime(8, 9, 10));
    // utimes takes the access time first and the modification time second; two different dates
    // show which accessor and which column use each.
    const timeval times[2] = {{access.toSecsSinceEpoch(), 0}, {modify.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(utimes(tree.Path("f").constData(), times), 0);
    const TFifo fifo = Read(tree.Path("f"));
    EXPECT_EQ(fifo.LastWriteTime().ToQDateTime(), modify);
    EXPECT_EQ(fifo.LastAccessTime().ToQDateTime(), access);
    EXPECT_EQ(fifo.GetData(sokModificationDate), DateTimeToText(TDateTime::FromQDateTime(modify)));
}

TEST(MetaFifoTest, MissingAndInvalidPathsRaiseTheirKinds)
{
    qmtest::TTempTree tree;
    try {
        Read(tree.Path("nothing/here"));
        FAIL() << "no error";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekFolderNotFound);
    }
    try {
        // A single name of 300 bytes must raise ekPathTooLong, not a not-found kind.
        Read(tree.Path(QByteArray(300, 'n')));
        FAIL() << "no error";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekPathTooLong);
    }
    TFifo empty(QString(), fsoSize, sdtSubsExcluded);
    // An empty path raises EQmError, whatever its kind.
    EXPECT_THROW(empty.ReadValues(), EQmError);
}

TEST(MetaFifoTest, UnreadFifoShowsEmptyTextsAndNoDates)
{
    // A default TFifo that was never read gives empty texts, no dates and N as its attributes.
    const TFifo fifo;
    EXPECT_EQ(fifo.GetData(sokName), "");
    EXPECT_EQ(fifo.GetData(sokFullPath), "");
    EXPECT_FALSE(fifo.CreationTime().HasDate());
    EXPECT_FALSE(fifo.LastWriteTime().HasDate());
    EXPECT_EQ(fifo.GetData(sokCreationDate), "");
    EXPECT_EQ(fifo.FileAttributesAsString(), "N");
    EXPECT_EQ(fifo.GetData(sokExifCameraMake), "");
}

TEST(MetaFifoTest, NameWithInvalidBytesIsReadAndShown)
{
    qmtest::TTempTree tree;
    tree.MakeFile("bad\xff.txt", "abc");
    const TFifo fifo = Read(tree.Path("bad\xff.txt"));
    EXPECT_EQ(fifo.Size(), 3);
    // EncodeFileName gives back the exact bytes, 0xff included, from the decoded name, so the size
    // of 3 comes from the real file.
    EXPECT_EQ(EncodeFileName(fifo.Name()), QByteArray("bad\xff.txt"));
}

// Shared values are copied when one side changes: the other keeps what it had.
TEST(MetaFifoTest, ACopyKeepsItsValuesWhenTheOriginalChanges)
{
    TFifo original(QStringLiteral("/data/photos/"), fsoSize, sdtSubsIncluded);
    original.SetFolderValues(10, 2, 1);
    TFifo copy;
    copy.Assign(original);
    // After Assign both objects hold the same full path string, at the same address, until one of
    // them changes its values.
    EXPECT_EQ(&copy.FullPath(), &original.FullPath());
    original.SetFolderValues(20, 3, 4);
    original.SharePath(QStringLiteral("/data/"));
    EXPECT_EQ(copy.Size(), 10);
    EXPECT_EQ(copy.FileCount(), 2);
    EXPECT_EQ(copy.FolderCount(), 1);
    // The copy's path stays empty because SharePath changed only the original.
    EXPECT_EQ(copy.Path(), QString());
    EXPECT_EQ(copy.FullPath(), QStringLiteral("/data/photos/"));
    EXPECT_EQ(original.Size(), 20);
    EXPECT_EQ(original.FileCount(), 3);
    EXPECT_EQ(original.FolderCount(), 4);
    EXPECT_EQ(original.Path(), QStringLiteral("/data/"));
    // GetCopy returns a separate object that keeps the size 20 when the original changes again.
    const std::unique_ptr<TFifo> second = original.GetCopy();
    original.SetFolderValues(30, 0, 0);
    EXPECT_EQ(second->Size(), 20);
}

} // namespace
