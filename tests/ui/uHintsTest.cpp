/*
 * Checks the hint lookup in two steps: HintIndexForControl maps a control name to an optional row,
 * and HintText turns a row into its text in the current language. A name without a row, or a row
 * beyond the table such as 99, gives an empty text. The tests that read texts call LoadHintTexts
 * first, and the English test switches the language through the translation table before reading.
 */
#include "ui/uHints.h"

#include "rtl/Translation.h"

#include <gtest/gtest.h>

namespace {

const QString SortHint =
    QString::fromUtf8("Öffnet ein Dialogfenster mit verschiedenen Einstellmöglichkeiten für die Sortierung.");

TEST(uHintsTest, NamesFindTheirTexts)
{
    LoadHintTexts();
    struct Case {
        const char* name;
        QString expected;
    };
    const Case cases[] = {
        {"btnSort", SortHint},
        {"chkPortrait", QString::fromUtf8("Die Seitenausrichtung (Hochformat oder Querformat) auswählen.")},
        {"spedtBottomMargin", QString::fromUtf8("Die Randgrößen für die Seiten des Berichts auswählen.")},
        {"btnSave", QString::fromUtf8("Öffnet einen \"Datei speichern\"-Dialog und exportiert den Bericht in "
                                      "das aktuelle Ausgabeformat.")},
        {"btnsort", {}}, // names compare case-sensitively
        {"btnOK", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name with no row, such as btnOK or the empty name, yields an empty optional, and
        // HintText answers that with an empty string, so one comparison covers both the found and
        // the missing cases.
        EXPECT_EQ(HintText(HintIndexForControl(c.name)), c.expected);
    }
    EXPECT_FALSE(HintIndexForControl("btnOK").has_value());
    EXPECT_EQ(HintText(99), QString());
}

TEST(uHintsTest, NamesOfOneRowShareTheText)
{
    EXPECT_EQ(HintIndexForControl("chkLandscape"), HintIndexForControl("chkPortrait"));
    EXPECT_EQ(HintIndexForControl("lblBgColor"), HintIndexForControl("pnlBgColor"));
    EXPECT_NE(HintIndexForControl("lblBgColor"), HintIndexForControl("lblFontColor"));
}

TEST(uHintsTest, EnglishComesFromTheTranslationTable)
{
    LoadHintTexts();
    // The translation table is read from the source tree before the switch, so the English texts
    // come from the same file the program ships.
    LanguageManager().Load(QStringLiteral(QM_SOURCE_DIR "/resources/languages.xml"));
    LanguageManager().SetLanguage(lngEn);
    EXPECT_EQ(HintText(HintIndexForControl("btnSort")), "Opens a dialog with various settings for sorting.");
    EXPECT_EQ(HintText(HintIndexForControl("chkLandscape")),
              "Choose the page orientation (portrait or landscape).");
    // Every hint has its English text.
    for (int row = 0; !HintText(row).isEmpty(); ++row) {
        // The loop walks rows from 0 and stops at the first row whose text is empty, so it visits
        // every filled row of the table.
        const QString english = HintText(row);
        EXPECT_NE(LanguageManager().Dict(lngDe).value(english), english) << english.toStdString();
    }
    // Switches back to German so that later tests in the same process read the German hint texts
    // again.
    LanguageManager().SetLanguage(lngDe);
}

} // namespace
