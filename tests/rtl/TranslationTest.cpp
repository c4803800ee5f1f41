/*
 * Tests TLanguageManager, which reads German texts and their English equivalents from an XML
 * table, and the process-wide helpers built on it. Each test writes a table into a temporary
 * folder through TableFile or TTempTree and loads it. It then switches language with SetLanguage
 * and checks what Get, GetWithParam and the case helpers return and what Dict holds for each
 * language. German is the key language: a text with no entry, or any text after a table that
 * failed to load, comes back unchanged. Tests that could block, grow without end or free the
 * process objects run in gtest death-test child processes, so the runner itself survives.
 */
#include "rtl/Translation.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A translation table written to a temporary folder.
class TableFile {
public:
    // Writes the content at once. If the file cannot be opened, nothing is written and the path
    // names no file, which Load meets as a missing table. An empty QByteArray gives an empty file,
    // not a missing one.
    explicit TableFile(const QByteArray& content)
    {
        QFile file(Path());
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    // The path lies inside FDir, so it stays valid only while this TableFile lives.
    [[nodiscard]] QString Path() const { return FDir.path() + "/languages.xml"; }

private:
    // QTemporaryDir removes the folder and the table inside it when the TableFile is destroyed.
    QTemporaryDir FDir;
};

// Three items: a plain word, a text with %s1 and %s2 whose English keeps only %s1, and a
// lower-case phrase for the case tests. The third item is where
// MissingOrDamagedTableLeavesEverythingGerman cuts the text to make a document that is not
// well-formed.
const QByteArray SampleTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<Translation>
  <Item><lngDe>Größe</lngDe><lngEn>Size</lngEn></Item>
  <Item><lngDe>Ordner %s1 enthält %s2 Dateien</lngDe><lngEn>Folder %s1</lngEn></Item>
  <Item><lngDe>größe der Datei</lngDe><lngEn>size of the file</lngEn></Item>
</Translation>
)";

// German is the language after Load, and a German text maps to itself. Switching to English and
// back changes each lookup, and unknown keys come back unchanged in both languages.
TEST(TranslationTest, LooksUpInBothLanguagesAndLeavesUnknownTextsAlone)
{
    TableFile table(SampleTable);
    TLanguageManager lm;
    lm.Load(table.Path());
    EXPECT_EQ(lm.FileName(), table.Path());
    EXPECT_EQ(lm.Language(), lngDe);
    EXPECT_EQ(lm.Get("Größe"), "Größe");
    EXPECT_EQ(lm.Get("Unbekannt"), "Unbekannt");
    lm.SetLanguage(lngEn);
    EXPECT_EQ(lm.Get("Größe"), "Size");
    EXPECT_EQ(lm.Get("Unbekannt"), "Unbekannt");
    EXPECT_EQ(lm.Get("größe"), "größe"); // keys compare exactly
    lm.SetLanguage(lngDe);
    EXPECT_EQ(lm.Get("Größe"), "Größe");
}

// Only the lngDe and lngEn children count; the root and item element names are ignored. Spaces are
// kept and entities decoded. An item with no lngDe or an empty one is dropped. An empty lngEn
// still registers the German key. A later duplicate with English text wins ("Doppelt" gives
// "Second"), but a later duplicate with empty English does not erase the earlier one ("Zweimal"
// keeps "Kept").
TEST(TranslationTest, ReadsAnyElementNamesKeepsWhiteSpaceAndSkipsEntriesWithoutGermanText)
{
    TableFile table(R"(<?xml version="1.0" encoding="UTF-8"?>
<Tabelle>
  <Eintrag><lngDe> Name </lngDe><lngEn> Name  </lngEn></Eintrag>
  <X><lngDe>A &amp; B &lt;C&gt;</lngDe><lngEn>A and B</lngEn></X>
  <Item><lngEn>Stray</lngEn></Item>
  <Item><lngDe></lngDe><lngEn>Stray too</lngEn></Item>
  <Item><lngDe>Ohne</lngDe><lngEn></lngEn></Item>
  <Item><lngDe>Doppelt</lngDe><lngEn>First</lngEn></Item>
  <Item><lngDe>Doppelt</lngDe><lngEn>Second</lngEn></Item>
  <Item><lngDe>Zweimal</lngDe><lngEn>Kept</lngEn></Item>
  <Item><lngDe>Zweimal</lngDe><lngEn></lngEn></Item>
</Tabelle>
)");
    TLanguageManager lm;
    lm.Load(table.Path());
    lm.SetLanguage(lngEn);
    EXPECT_EQ(lm.Get(" Name "), " Name  ");
    EXPECT_EQ(lm.Get("A & B <C>"), "A and B");
    EXPECT_EQ(lm.Get(""), "");
    // The stray items would have produced an empty key. Neither dictionary holds one, so Get("")
    // returns "" only by falling through to the unchanged key.
    EXPECT_FALSE(lm.Dict(lngEn).contains(""));
    EXPECT_FALSE(lm.Dict(lngDe).contains(""));
    EXPECT_EQ(lm.Get("Ohne"), "Ohne");
    // "Ohne" is registered in German though it has no English, so the English lookup falls back to
    // the key.
    EXPECT_TRUE(lm.Dict(lngDe).contains("Ohne"));
    EXPECT_EQ(lm.Get("Doppelt"), "Second");
    EXPECT_EQ(lm.Get("Zweimal"), "Kept");
}

TEST(TranslationTest, MissingOrDamagedTableLeavesEverythingGerman)
{
    // truncated stops just before the third item, so its root and second item are never closed and
    // the document does not parse.
    const QByteArray truncated = SampleTable.left(SampleTable.indexOf("<Item><lngDe>größe"));
    // Each broken content must leave Dict(lngDe) empty: a document that fails to parse adds no
    // entry at all, not even the items before the damage.
    for (const QByteArray& content : {truncated, QByteArray("not xml at all"), QByteArray()}) {
        TableFile table(content);
        TLanguageManager lm;
        lm.Load(table.Path());
        lm.SetLanguage(lngEn);
        EXPECT_EQ(lm.Get("Größe"), "Größe") << content.constData();
        EXPECT_TRUE(lm.Dict(lngDe).isEmpty()) << content.constData();
    }

    // A damaged table read after a good one keeps what the good one gave.
    TableFile good(SampleTable);
    // Loads a good table, then a damaged one, then a missing one. Neither failed load clears what
    // the good one gave.
    TableFile bad(truncated);
    TLanguageManager lm;
    lm.Load(good.Path());
    lm.Load(bad.Path());
    lm.Load(good.Path() + ".missing");
    lm.SetLanguage(lngEn);
    EXPECT_EQ(lm.Get("Größe"), "Size");
}

// Anything but a regular file in the table's place counts as a missing table: a
// FIFO must not stop the start waiting for a writer, a device that never ends must
// not be read without end. Run in a child process with an alarm and a cap on its
// memory, so that a reader that blocks or grows fails the test instead of hanging
// it or filling the machine.
TEST(TranslationTest, ATableThatIsNoRegularFileCountsAsMissing)
{
    // The "threadsafe" style makes gtest re-run the test binary for each child instead of only
    // forking the parent as it stands.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qmtest::TTempTree tree;
    tree.MakeFolder("fifo");
    tree.MakeFifo("fifo/languages.xml");
    tree.MakeFolder("zero");
    tree.MakeSymLink("zero/languages.xml", "/dev/zero");
    tree.MakeFolder("good");
    tree.MakeFile("good/languages.xml", SampleTable);
    struct TCase {
        const char* Folder;
        bool Read;
    };
    // The FIFO and the link to /dev/zero must be treated as missing (Read false); only the regular
    // file is read.
    for (const TCase& c : {TCase{"fifo", false}, TCase{"zero", false}, TCase{"good", true}}) {
        const QString path = QString::fromLocal8Bit(tree.Path(c.Folder)) + "/languages.xml";
        const auto loadInChild = [&path, &c] {
            // If Load waits on the FIFO, SIGALRM ends the child after five seconds. That is no
            // exit with code 0, so EXPECT_EXIT fails.
            alarm(5);
            long pages = 0;
            // Reads the first field of statm, the process size in pages. The cap is that size in
            // bytes plus 256 MiB. For example, 50,000 pages of 4096 bytes is about 195 MiB, so the
            // cap is about 451 MiB.
            std::ifstream("/proc/self/statm") >> pages;
            const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
            TLanguageManager lm;
            lm.Load(path);
            lm.SetLanguage(lngEn);
            const bool read = lm.Get("Größe") == "Size";
            // Exit code 0 needs both signs to agree with c.Read: a table that was read gives
            // "Size" and fills Dict(lngDe), and a skipped one gives neither. _Exit leaves without
            // running destructors or atexit handlers in the child.
            std::_Exit(read == c.Read && lm.Dict(lngDe).isEmpty() != c.Read ? 0 : 1);
        };
        // The empty regex means the child's stderr is not checked; only the exit code decides.
        EXPECT_EXIT(loadInChild(), ::testing::ExitedWithCode(0), "") << c.Folder;
    }
}

// Add registers a text in the German dictionary only in the cases marked true. Digits, punctuation
// and the lone "ß" or "é" are not registered. "ü", "x" and the mixed "12 MB" are.
TEST(TranslationTest, RegistersOnlyTextsWithALetter)
{
    struct Case {
        QString text;
        bool registered;
    };
    const Case cases[] = {
        {"", false},  {"...", false},  {"-", false}, {"2048", false}, {"ß", false},
        {"é", false}, {"Größe", true}, {"ü", true},  {"x", true},     {"12 MB", true},
    };
    TLanguageManager lm;
    for (const Case& c : cases) {
        lm.Add(c.text);
        EXPECT_EQ(lm.Dict(lngDe).contains(c.text), c.registered) << c.text.toStdString();
    }
    // The list overload takes duplicates without complaint and maps each German text to itself. It
    // never fills the English dictionary.
    lm.Add({"Größe", "Größe", "Breite"});
    EXPECT_EQ(lm.Dict(lngDe).value("Breite"), "Breite");
    EXPECT_TRUE(lm.Dict(lngEn).isEmpty());
}

// Each %sN is replaced by the Nth argument in a single left-to-right pass. Only the first
// occurrence of a number is filled, and a number with no argument stays as it is. A trailing "%"
// is kept, and a null QString argument inserts nothing.
TEST(TranslationTest, SubstitutesParametersInOnePass)
{
    TLanguageManager lm;
    const QString a = "a", b = "b", c = "c", d = "d";
    EXPECT_EQ(lm.GetWithParam("Ordner %s1 enthält %s2 Dateien", a, QString("3")),
              "Ordner a enthält 3 Dateien");
    EXPECT_EQ(lm.GetWithParam("%s1 und %s1", a), "a und %s1");
    // Placeholders may appear in any order: %s4 takes the fourth argument "d" wherever it stands.
    EXPECT_EQ(lm.GetWithParam("%s4%s3%s2%s1", a, b, c, d), "dcba");
    EXPECT_EQ(lm.GetWithParam("%s1 %s3", a), "a %s3");
    EXPECT_EQ(lm.GetWithParam("ohne Platzhalter", a), "ohne Platzhalter");
    EXPECT_EQ(lm.GetWithParam("%s1%", a), "a%");
    EXPECT_EQ(lm.GetWithParam("%s1", QString()), "");
    // Parameters are never searched for placeholders themselves: a folder called
    // "%s2" stays as it is.
    EXPECT_EQ(lm.GetWithParam("%s1 / %s2", QString("%s2"), b), "%s2 / b");
    // Each inserted value is copied verbatim, never scanned again, so "%s1" inserted for %s1 does
    // not feed itself.
    EXPECT_EQ(lm.GetWithParam("%s1 / %s2", QString("%s1"), QString("%s1")), "%s1 / %s1");

    TableFile table(SampleTable);
    lm.Load(table.Path());
    lm.SetLanguage(lngEn);
    // The text is translated first, then filled. The English text holds only %s1, so the second
    // argument has nowhere to go.
    EXPECT_EQ(lm.GetWithParam("Ordner %s1 enthält %s2 Dateien", a, QString("3")), "Folder a");
}

// The case change acts on the translated text. "größe der Datei" gives "Größe der Datei" in German
// and "Size of the file" in English. Umlauts change case, while a leading "é" is left as it is.
TEST(TranslationTest, ChangesTheCaseOfTheFirstCharacterAfterTranslating)
{
    TableFile table(SampleTable);
    TLanguageManager lm;
    lm.Load(table.Path());
    EXPECT_EQ(lm.GetAsUpCase("größe der Datei"), "Größe der Datei");
    EXPECT_EQ(lm.GetAsLowCase("Größe"), "größe");
    EXPECT_EQ(lm.GetAsUpCase("über"), "Über");
    EXPECT_EQ(lm.GetAsLowCase("Äpfel"), "äpfel");
    EXPECT_EQ(lm.GetAsUpCase(""), "");
    EXPECT_EQ(lm.GetAsUpCase("éclair"), "éclair");
    lm.SetLanguage(lngEn);
    EXPECT_EQ(lm.GetAsUpCase("größe der Datei"), "Size of the file");
    EXPECT_EQ(lm.GetAsLowCase("Größe"), "size");
}

// The first hook runs after a table has been read and the second on each SetLanguage call. Two
// calls give updates == 2.
TEST(TranslationTest, RunsTheControlWalkerAfterReadingATableAndOnEachLanguageChange)
{
    int reads = 0, updates = 0;
    TLanguageManager lm;
    lm.SetControlTextHooks({[&] { ++reads; }, [&] { ++updates; }});
    // A load that finds no file does not run the read hook.
    lm.Load(QStringLiteral("/nonexistent/languages.xml"));
    EXPECT_EQ(reads, 0);
    TableFile table(SampleTable);
    lm.Load(table.Path());
    EXPECT_EQ(reads, 1);
    lm.SetLanguage(lngEn);
    lm.SetLanguage(lngDe);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(lm.PropArray(), (QStringList{"Caption", "Hint", "Description", "TextHint"}));
}

// A German language name, whatever the region, gives lngDe, matched even in upper case. Any other
// name gives lngEn, including the English word "German", because the match is on the name in its
// own language.
TEST(TranslationTest, DefaultLanguageFollowsTheLanguageNameInItsOwnLanguage)
{
    struct Case {
        QLocale locale;
        TLanguageType expected;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), lngDe},
        {QLocale(QLocale::German, QLocale::Austria), lngDe},
        {QLocale(QLocale::German, QLocale::Switzerland), lngDe},
        {QLocale(QLocale::English, QLocale::UnitedStates), lngEn},
        {QLocale(QLocale::French, QLocale::France), lngEn},
    };
    for (const Case& c : cases) {
        const QString name = c.locale.nativeLanguageName();
        EXPECT_EQ(TLanguageManager::LanguageTypeOfLanguageName(name), c.expected) << name.toStdString();
    }
    EXPECT_EQ(TLanguageManager::LanguageTypeOfLanguageName("SCHWEIZERDEUTSCH"), lngDe);
    EXPECT_EQ(TLanguageManager::LanguageTypeOfLanguageName("German"), lngEn);
    // GetLanguageTypeName returns the enumerator's own identifier as text.
    EXPECT_EQ(TLanguageManager::GetLanguageTypeName(lngDe), "lngDe");
    EXPECT_EQ(TLanguageManager::GetLanguageTypeName(lngEn), "lngEn");
}

// The program's table must lie beside the test binary. Translate fills parameters through the
// process-wide manager.
TEST(TranslationTest, ProgramFolderHoldsTheTranslationTable)
{
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "languages.xml"));
    EXPECT_EQ(Translate("%s1 und %s2", "a", QString("b")), "a und b");
}

// A window destroyed after the process objects still asks for its texts: it gets
// them in German. Run in a child process, which may free the objects of its own.
TEST(TranslationTest, WithoutTheProcessObjectsTextsStayGerman)
{
    // English is set in the parent so the child must show that FinalizeTranslation drops back to
    // German rather than keeping the parent's choice.
    LanguageManager().SetLanguage(lngEn);
    EXPECT_EXIT(
        {
            FinalizeTranslation();
            const bool german = Translate("Blitz verwendet") == "Blitz verwendet" &&
                                Translate("Ordner %s1", "x") == "Ordner x" &&
                                LanguageManager().Language() == lngDe;
            std::_Exit(german ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The process-wide manager outlives this test, so German is restored for the tests after it.
    LanguageManager().SetLanguage(lngDe);
}

// Every text a unit registers at start has an English entry in the program's table.
TEST(TranslationTest, EveryRegisteredTextHasAnEnglishEntry)
{
    // QM_SOURCE_DIR is supplied at build time and points the test at the table in the source tree,
    // not at a copy.
    const QString path = QStringLiteral(QM_SOURCE_DIR "/resources/languages.xml");
    pugi::xml_document doc;
    // Load skips a damaged table without a word, so well-formedness is checked first to fail with
    // a clear reason instead of a list of every text.
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path).constData()))
        << "the translation table is not well-formed";
    EXPECT_STREQ(doc.document_element().name(), "Translation");

    TLanguageManager table;
    table.Load(path);
    QStringList missing;
    // The process-wide German dictionary holds whatever the program's units registered with Add at
    // start. Each entry needs a non-empty English text in the table, and the sort keeps the
    // failure output stable.
    for (const QString& german : LanguageManager().Dict(lngDe).keys()) {
        if (table.Dict(lngEn).value(german).isEmpty())
            missing << german;
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "no English entry in resources/languages.xml for:\n  "
                                   << missing.join("\n  ").toStdString();
}

} // namespace
