#include "engine/uIOInfo.h"

#include "rtl/Translation.h"
#include "support/TempTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

using qmtest::TTempTree;

QString Q(const QByteArray& path)
{
    return QString::fromUtf8(path);
}

// Each existence test with a path that can be tested and one that cannot: only the
// second is recorded, with the message of its kind.
TEST(IOInfoTest, RecordsOnlyPathsWhoseTestRaisesWithTheMessageOfTheKind)
{
    TTempTree tree;
    tree.MakeFolder("dir");
    tree.MakeFile("file");
    tree.MakeSymLink("loop", "loop");
    const QString longName = Q(tree.Path(QByteArray(NAME_MAX + 1, 'n')));

    struct Case {
        QString Path;
        bool Folder;
        bool Answer;
        QString Message; // empty: nothing recorded
    };
    const Case cases[] = {
        {Q(tree.Path("dir")), true, true, {}},
        {Q(tree.Path("file")), true, true, {}},       // tested: no folder there
        {Q(tree.Path("missing")), false, true, {}},   // tested: nothing there
        {Q(tree.Path("file/below")), true, true, {}}, // a file on the way is no folder
        {QString(), true, false, "Ungültige Zeichen im Pfad"},
        {QStringLiteral("/tmp/a") + QChar(u'\0') + "b", false, false, "Ungültige Zeichen im Pfad"},
        {longName, false, false, "Der angegebene Pfad ist zu lang"},
        // A link loop on the way: a kind the table does not name, given with the
        // system's text.
        {Q(tree.Path("loop/x")), true, false, QString::fromLocal8Bit(std::strerror(ELOOP))},
        {Q(tree.Path("loop/x")), false, false, QString::fromLocal8Bit(std::strerror(ELOOP))},
    };
    for (const Case& c : cases) {
        TIOReader reader;
        const bool answer =
            c.Folder ? reader.IsValidFolderPathParam(c.Path) : reader.IsValidFilePathParam(c.Path);
        EXPECT_EQ(answer, c.Answer) << c.Path.toStdString();
        const std::vector<TExceptionInfo> list = reader.List();
        if (c.Message.isEmpty()) {
            EXPECT_TRUE(list.empty()) << c.Path.toStdString();
            continue;
        }
        ASSERT_EQ(list.size(), 1u) << c.Path.toStdString();
        EXPECT_EQ(list[0].Name(), c.Path);
        EXPECT_EQ(list[0].ExceptionMsg(), c.Message);
    }
}

TEST(IOInfoTest, EntriesOfSeveralScansAddUpOldestFirstUntilCleared)
{
    TIOReader reader;
    EXPECT_FALSE(reader.IsValidFolderPathParam(QString()));
    reader.AddErrno("/first/unreadable/", EACCES, true);
    // A second scan before anyone confirmed the list.
    reader.AddErrno("/second/gone", ENOENT, false);
    const std::vector<TExceptionInfo> list = reader.List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Name(), "");
    EXPECT_EQ(list[1].Name(), "/first/unreadable/");
    EXPECT_EQ(list[1].ExceptionMsg(), QString::fromLocal8Bit(std::strerror(EACCES)));
    EXPECT_EQ(list[2].Name(), "/second/gone");
    EXPECT_EQ(list[2].ExceptionMsg(), "Die angegebene Datei wurde nicht gefunden");
    reader.Clear();
    EXPECT_TRUE(reader.IsEmpty());
}

TEST(IOInfoTest, MessageIsTranslatedWhenReadAndTheNameNever)
{
    // A table that translates one message and, as a trap, the path.
    QTemporaryDir dir;
    const QString table = dir.path() + "/languages.xml";
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Translation>"
                   "<Item><lngDe>Unbekannter Fehler</lngDe><lngEn>Unknown error</lngEn></Item>"
                   "<Item><lngDe>/data/Ordner</lngDe><lngEn>/data/Folder</lngEn></Item>"
                   "</Translation>");
    }
    TIOReader reader;
    reader.Add("/data/Ordner", ekUnknown);
    reader.Add("/data/Ordner", ekPathTooLong);

    LanguageManager().Load(table);
    LanguageManager().SetLanguage(lngEn);
    const std::vector<TExceptionInfo> list = reader.List();
    const QString unknown = list[0].ExceptionMsg();
    const QString tooLong = list[1].ExceptionMsg();
    LanguageManager().SetLanguage(lngDe);

    EXPECT_EQ(unknown, "Unknown error");
    EXPECT_EQ(tooLong, "Der angegebene Pfad ist zu lang"); // no English entry
    EXPECT_EQ(list[0].Name(), "/data/Ordner");
    EXPECT_EQ(list[0].GermanMsg(), "Unbekannter Fehler");
    EXPECT_EQ(list[0].ExceptionMsg(), "Unbekannter Fehler");
}

} // namespace
