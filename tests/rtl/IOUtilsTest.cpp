/*
 * Tests the path helpers on plain strings, then existence, sizes, counts and icons against real
 * temporary trees. Sorts and Counted build their trees with TTempTree and turn the root into a
 * QString with DecodeFileName, and every path a test forms starts from that root. Failures are
 * checked by the EQmError kind they raise. SetFolderOpenFault makes opening one folder path fail
 * with a given errno, and each test that sets it clears it with an empty function afterwards.
 */
#include "rtl/IOUtils.h"

#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "support/TempTree.h"

#include <QImage>

#include <gtest/gtest.h>

#include <utility>

#include <cerrno>
#include <functional>

namespace {

using qmtest::TTempTree;

// A name made from raw bytes that are not valid UTF-8, so every helper must carry such characters
// through unchanged.
const QString Esc = DecodeFileName("caf\xe9");

TEST(IOUtilsTest, ParentPathAndLastPart)
{
    struct Case {
        QString path, parent, last;
    };
    // The parent always ends in one slash: a trailing slash is ignored when picking the last part,
    // the root is its own parent with an empty last part, and a bare name gets itself plus a slash
    // as its parent.
    const Case cases[] = {
        {"/a/b", "/a/", "b"},
        {"/a/b/", "/a/", "b"},
        {"/a", "/", "a"},
        {"/", "/", ""},
        {"name", "name/", "name"},
        {"a/b", "a/", "b"},
        {"/data/" + Esc + "/x.txt", "/data/" + Esc + "/", "x.txt"},
        {"/data/" + Esc, "/data/", Esc},
        // Colons, question marks and backslashes are ordinary characters.
        {"/a:b/c?d\\e", "/a:b/", "c?d\\e"},
        // The path keeps its extended-length prefix.
        {"\\\\?\\/a/b", "\\\\?\\/a/", "b"},
        {"\\\\?\\UNC\\server/share/x", "\\\\?\\UNC\\server/share/", "x"},
    };
    for (const Case& c : cases) {
        // The path is streamed with each failure so the failing row can be told apart.
        EXPECT_EQ(GetParentPath(c.path), c.parent) << c.path.toStdString();
        EXPECT_EQ(GetLastPathPart(c.path), c.last) << c.path.toStdString();
    }
}

TEST(IOUtilsTest, IncludeTrailingPathDelimiterEndsInExactlyOne)
{
    // Any run of trailing slashes collapses to one, and an empty path becomes the root.
    const std::pair<QString, QString> cases[] = {
        {"/a/b", "/a/b/"}, {"/a/b/", "/a/b/"}, {"/a/b//", "/a/b/"}, {"/", "/"},
        {"//", "/"},       {"", "/"},          {"a", "a/"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(IncludeTrailingPathDelimiter(path), expected) << path.toStdString();
}

TEST(IOUtilsTest, FileExtension)
{
    struct Case {
        QString name, extension;
    };
    // Only the last dot of the last part counts: a name that starts with its only dot is all
    // extension, a dot in a folder part is ignored, and the case is kept.
    const Case cases[] = {
        {"archive.tar.gz", ".gz"}, {"README", ""}, {".bashrc", ".bashrc"}, {"name.", "."}, {"a.b/c", ""},
        {Esc + ".JPG", ".JPG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileExtension(c.name), c.extension) << c.name.toStdString();
}

TEST(IOUtilsTest, ValidFileNamesFollowLinux)
{
    // Only a slash or a NUL character makes a name invalid; the characters that Windows forbids
    // are accepted.
    EXPECT_TRUE(IsValidFileName(QStringLiteral("with blanks and.dot")));
    EXPECT_TRUE(IsValidFileName(QStringLiteral("a?b:c*d\"e<f>g|h\\i")));
    EXPECT_TRUE(IsValidFileName(Esc));
    EXPECT_FALSE(IsValidFileName(QStringLiteral("a/b")));
    EXPECT_FALSE(IsValidFileName(QStringLiteral("a") + QChar(u'\0')));
}

TEST(IOUtilsTest, LongPathPrefixesOfWindowsPaths)
{
    struct Case {
        QString path, prefixed;
        TPathPrefixKind kind;
    };
    // Each row is checked four ways: adding the prefix, classifying the prefixed form, removing
    // the prefix back to the input, and rebuilding from the kind. A path starting with two
    // backslashes becomes a UNC form only when it looks like a share; otherwise it is local and
    // keeps its backslashes after the prefix.
    const Case cases[] = {
        {"\\\\server\\share\\x", "\\\\?\\UNC\\server\\share\\x", ppkNetwork},
        {"C:\\x", "\\\\?\\C:\\x", ppkLocal},
        // Not a share: an invalid path character follows, or the path holds one.
        {"\\\\<x", "\\\\?\\\\\\<x", ppkLocal},
        {"\\\\server\\a|b", "\\\\?\\\\\\server\\a|b", ppkLocal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddLongPathPrefix(c.path), c.prefixed) << c.path.toStdString();
        EXPECT_EQ(GetPathPrefixKind(c.prefixed), c.kind) << c.path.toStdString();
        EXPECT_EQ(RemoveLongPathPrefix(c.prefixed), c.path) << c.path.toStdString();
        EXPECT_EQ(AddPrefixOfType(c.path, c.kind), c.prefixed) << c.path.toStdString();
    }
    // A POSIX path has no prefix kind, and removing or adding with ppkNone leaves it as it is.
    EXPECT_EQ(GetPathPrefixKind(QStringLiteral("/home/x")), ppkNone);
    EXPECT_EQ(RemoveLongPathPrefix(QStringLiteral("/home/x")), QStringLiteral("/home/x"));
    EXPECT_EQ(AddPrefixOfType(QStringLiteral("/home/x"), ppkNone), QStringLiteral("/home/x"));
}

// A tree of every sort of name, for the existence tests and sizes.
struct Sorts {
    TTempTree tree;
    QString root;
    Sorts()
    {
        tree.MakeFile("file", "12345");
        tree.MakeFolder("folder");
        tree.MakeSymLink("link", "folder");
        tree.MakeSymLink("dangling", "nowhere");
        tree.MakeFifo("pipe");
        // The root ends in a slash so entry names can be appended directly.
        root = DecodeFileName(tree.Root()) + u'/';
    }
};

TEST(IOUtilsTest, ExistenceAndFileSizeNeverFollowLinks)
{
    Sorts s;
    struct Case {
        const char* name;
        bool exists, folder, file;
        int64_t size;
    };
    // Links are judged by themselves: the link to a folder is a file with size 0, as are the
    // dangling link and the FIFO; only the regular file reports a size. A path below a file simply
    // does not exist.
    const Case cases[] = {
        {"file", true, false, true, 5},         {"folder", true, true, false, 0},
        {"link", true, false, true, 0},         {"dangling", true, false, true, 0},
        {"pipe", true, false, true, 0},         {"missing", false, false, false, 0},
        {"file/below", false, false, false, 0},
    };
    for (const Case& c : cases) {
        const QString path = s.root + QString::fromLatin1(c.name);
        EXPECT_EQ(PathExists(path), c.exists) << c.name;
        EXPECT_EQ(FolderExists(path), c.folder) << c.name;
        EXPECT_EQ(FileExists(path), c.file) << c.name;
        EXPECT_EQ(GetFileSizeByPath(path), c.size) << c.name;
    }
}

TEST(IOUtilsTest, ExistenceTestsRaiseWhenThePathCannotBeTested)
{
    Sorts s;
    // Returns the kind of the EQmError the call raised, or -1 when nothing was thrown, so a
    // missing exception fails every comparison with a real kind.
    const auto kindOf = [](const std::function<void()>& test) {
        try {
            test();
        } catch (const EQmError& e) {
            return e.Kind();
        }
        return TErrorKind(-1);
    };
    const QString tooLongName = s.root + QString(300, u'x');
    // An empty path and an embedded NUL are argument errors, an overlong name is a path-too-long
    // error, and FolderExists and FileExists behave alike.
    EXPECT_EQ(kindOf([] { (void)FolderExists(QString()); }), ekInvalidArgument);
    EXPECT_EQ(kindOf([] { (void)FileExists(QStringLiteral("a") + QChar(u'\0')); }), ekInvalidArgument);
    EXPECT_EQ(kindOf([&] { (void)FolderExists(tooLongName); }), ekPathTooLong);
    EXPECT_EQ(kindOf([&] { (void)FileExists(tooLongName); }), ekPathTooLong);
    // PathExists and the size never raise.
    EXPECT_FALSE(PathExists(QString()));
    EXPECT_FALSE(PathExists(tooLongName));
    EXPECT_EQ(GetFileSizeByPath(tooLongName), 0);
}

// root: f1 (10 bytes), link -> s1, pipe, s1/{f2 (20), t1/, t2/, t3/{f3 (30)}}, s2/
struct Counted {
    TTempTree tree;
    QString root;
    Counted()
    {
        tree.MakeFile("f1", QByteArray(10, 'x'));
        tree.MakeFolder("s1");
        tree.MakeFile("s1/f2", QByteArray(20, 'x'));
        tree.MakeFolder("s1/t1");
        tree.MakeFolder("s1/t2");
        tree.MakeFolder("s1/t3");
        tree.MakeFile("s1/t3/f3", QByteArray(30, 'x'));
        tree.MakeFolder("s2");
        tree.MakeSymLink("link", "s1");
        tree.MakeFifo("pipe");
        root = DecodeFileName(tree.Root());
    }
};

TEST(IOUtilsTest, FolderSizeAndCountsWithAndWithoutSubFolders)
{
    Counted c;
    // Without subfolders: folders s1 and s2, files f1, link and pipe, and 10 bytes from f1 alone.
    // With them: t1 to t3 add three folders, f2 and f3 add two files and 50 bytes, for 5, 5 and
    // 60. The link to s1 is not followed, or s1 would be counted twice.
    EXPECT_EQ(CountFolders(c.root, sdtSubsExcluded), 2);
    EXPECT_EQ(CountFolders(c.root, sdtSubsIncluded), 5);
    EXPECT_EQ(CountFiles(c.root, sdtSubsExcluded), 3); // f1, link, pipe
    EXPECT_EQ(CountFiles(c.root, sdtSubsIncluded), 5);
    EXPECT_EQ(GetFolderSize(c.root, sdtSubsExcluded), 10);
    EXPECT_EQ(GetFolderSize(c.root, sdtSubsIncluded), 60);
    // GetFolderTotals gives all three figures at once, and a trailing slash on the root does not
    // change them.
    const TFolderTotals totals = GetFolderTotals(c.root + u'/', sdtSubsIncluded);
    EXPECT_EQ(totals.Size, 60);
    EXPECT_EQ(totals.FileCount, 5);
    EXPECT_EQ(totals.FolderCount, 5);
}

TEST(IOUtilsTest, SubFolderThatCannotBeOpenedIsCountedWithoutItsContents)
{
    Counted c;
    const QString locked = c.root + QStringLiteral("/s1/");
    // The fault matches the path with a trailing slash, the form the walk uses for subfolders,
    // even though the root is passed without one.
    SetFolderOpenFault([&locked](const QString& path) { return path == locked ? EACCES : 0; });
    const TFolderTotals totals = GetFolderTotals(c.root, sdtSubsIncluded);
    // Cleared right away so later tests open folders normally.
    SetFolderOpenFault({});
    // s1 itself still counts, but nothing inside it: folders s1 and s2 make 2, files f1, link and
    // pipe make 3, and the size is f1's 10 bytes.
    EXPECT_EQ(totals.FolderCount, 2);
    EXPECT_EQ(totals.FileCount, 3);
    EXPECT_EQ(totals.Size, 10);
}

TEST(IOUtilsTest, FolderListingRaisesForAFolderItCannotRead)
{
    Counted c;
    const auto kindOf = [](const QString& path) {
        try {
            (void)CountFiles(path, sdtSubsIncluded);
        } catch (const EQmError& e) {
            return e.Kind();
        }
        return TErrorKind(-1);
    };
    // A missing path, a regular file and a link to a folder all give folder-not-found, since the
    // link is not followed; an empty path is an invalid argument.
    EXPECT_EQ(kindOf(c.root + QStringLiteral("/missing")), ekFolderNotFound);
    EXPECT_EQ(kindOf(c.root + QStringLiteral("/f1")), ekFolderNotFound);
    EXPECT_EQ(kindOf(c.root + QStringLiteral("/link")), ekFolderNotFound);
    EXPECT_EQ(kindOf(QString()), ekInvalidArgument);
    const QString root = c.root + u'/';
    // An access error on the root itself is raised as ekUnknown, while the same error on a
    // subfolder was skipped.
    SetFolderOpenFault([&root](const QString& path) { return path == root ? EACCES : 0; });
    EXPECT_EQ(kindOf(c.root), ekUnknown);
    SetFolderOpenFault({});
}

TEST(IOUtilsTest, CountsReachBeyondPathMax)
{
    TTempTree tree;
    tree.MakeFolder("d");
    const QByteArray deep = tree.MakeDeepFolders("d", 5000);
    tree.MakeFileDeep(deep + "/end", "1234");
    // The number of slashes in the path that MakeDeepFolders returns is the count of folders
    // created below d, and the walk must find every one of them.
    const int levels = int(deep.count('/'));
    const QString root = DecodeFileName(tree.Path("d"));
    EXPECT_EQ(CountFolders(root, sdtSubsIncluded), levels);
    EXPECT_EQ(CountFiles(root, sdtSubsIncluded), 1);
    EXPECT_EQ(GetFolderSize(root, sdtSubsIncluded), 4);
    EXPECT_TRUE(FolderExists(DecodeFileName(tree.Path(deep))));
    EXPECT_EQ(GetFileSizeByPath(DecodeFileName(tree.Path(deep + "/end"))), 4);
}

TEST(IOUtilsTest, FileTypeAndFolderIconsComeFromTheTheme)
{
    TTempTree tree;
    tree.MakeFile("report.pdf", "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n");
    // A JPEG whose name is not valid UTF-8: the type is still read through our codec.
    tree.MakeFile("photo\xff.jpg", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01", 13));
    // The same picture without an extension: only its first bytes tell the type.
    tree.MakeFile("snapshot\xff", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01", 13));
    tree.MakeFolder("folder");
    const QString root = DecodeFileName(tree.Root()) + u'/';

    // For each size the icon is square with ShellIconSide's edge; the PDF, JPEG and folder
    // pictures must differ, the folder matches GetFolderIcon, and the file without an extension
    // must get the JPEG picture.
    for (const TShellIconSize size : {sisSmall, sisLarge, sisExtraLarge}) {
        const int side = ShellIconSide(size);
        const QPixmap pdf = GetFileIcon(root + QStringLiteral("report.pdf"), size);
        // The name is decoded from the same bytes the file was created with, so the lookup reaches
        // the real file.
        const QPixmap jpeg = GetFileIcon(root + DecodeFileName("photo\xff.jpg"), size);
        const QPixmap folder = GetFileIcon(root + QStringLiteral("folder"), size);
        ASSERT_FALSE(pdf.isNull()) << side;
        ASSERT_FALSE(jpeg.isNull()) << side;
        ASSERT_FALSE(folder.isNull()) << side;
        EXPECT_EQ(pdf.size(), QSize(side, side));
        EXPECT_EQ(jpeg.size(), QSize(side, side));
        EXPECT_EQ(folder.size(), QSize(side, side));
        // Three different pictures: the types were told apart.
        EXPECT_NE(pdf.toImage(), jpeg.toImage()) << side;
        EXPECT_NE(pdf.toImage(), folder.toImage()) << side;
        EXPECT_EQ(GetFolderIcon(size).toImage(), folder.toImage()) << side;
        EXPECT_EQ(GetFileIcon(root + DecodeFileName("snapshot\xff"), size).toImage(), jpeg.toImage()) << side;
    }
    EXPECT_EQ(ShellIconSide(sisSmall), 16);
    EXPECT_EQ(ShellIconSide(sisLarge), 32);
    EXPECT_EQ(ShellIconSide(sisExtraLarge), 48);
}

} // namespace
