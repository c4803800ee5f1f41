/*
 * Holds the status-line hint table as constant data and answers lookups on it. Each row pairs one
 * or more control objectNames with one German text. A row's position is the index that
 * HintIndexForControl returns and that HintText turns back into translated text. LoadHintTexts
 * registers every text with the language manager so Translate can handle them later. Lookups scan
 * rows in order with exact, case-sensitive comparison, so a name listed in two rows resolves to
 * the earlier one.
 */
#include "ui/uHints.h"

#include "rtl/Translation.h"

#include <array>
#include <span>

namespace {

/// One row of the hint table: the control names that share one German text.
struct THintRow {
    // Views one of the NamesN arrays below; those have static storage, so the span stays valid for
    // the program's life.
    std::span<const char* const> Names;
    // UTF-8 source text, stored untranslated and handed to Translate as it is.
    const char* Text;
};

// One array per row; the number in each name equals that row's position in HintTable, which is the
// index callers get back.
constexpr const char* Names0[] = {"chkRealTimePreview"};
constexpr const char* Names1[] = {"lblFilterCount"};
constexpr const char* Names2[] = {"btnSort"};
constexpr const char* Names3[] = {"dbtnProfile"};
constexpr const char* Names4[] = {"btnPrint"};
constexpr const char* Names5[] = {"btnSave"};
constexpr const char* Names6[] = {"dbtnFolderSelection"};
constexpr const char* Names7[] = {"chkLimitLevel"};
constexpr const char* Names8[] = {"spedtLevel"};
constexpr const char* Names9[] = {"chkFilter"};
constexpr const char* Names10[] = {"lblClearFilter"};
constexpr const char* Names11[] = {"dbtnOutputType"};
constexpr const char* Names12[] = {"lblFormatOutputTypes"};
constexpr const char* Names13[] = {"dbtnPaperSize"};
// Controls that share one text go in one array, here both orientation check boxes.
constexpr const char* Names14[] = {"chkPortrait", "chkLandscape"};
// All four margin spin edits map to row 15 and so to one text.
constexpr const char* Names15[] = {"spedtLeftMargin", "spedtTopMargin", "spedtRightMargin",
                                   "spedtBottomMargin"};
constexpr const char* Names16[] = {"lblPageElementSettings"};
constexpr const char* Names17[] = {"edtColumnCaption"};
constexpr const char* Names18[] = {"dbtnColumnHAlign"};
constexpr const char* Names19[] = {"chkColumnAutoWidth"};
constexpr const char* Names20[] = {"spedtColumnWidth"};
constexpr const char* Names21[] = {"dbtnCopyFormat"};
constexpr const char* Names22[] = {"btnMoveUp", "btnMoveDown"};
constexpr const char* Names23[] = {"cbFontNames"};
constexpr const char* Names24[] = {"cbFontSizes"};
constexpr const char* Names25[] = {"chkBold"};
constexpr const char* Names26[] = {"chkItalic"};
constexpr const char* Names27[] = {"chkUnderline"};
constexpr const char* Names28[] = {"pnlFontColor", "lblFontColor"};
constexpr const char* Names29[] = {"pnlFrameColor", "lblFrameColor"};
constexpr const char* Names30[] = {"pnlBgColor", "lblBgColor"};
// The four frame-line check boxes share row 31.
constexpr const char* Names31[] = {"chkBottomLine", "chkTopLine", "chkLeftLine", "chkRightLine"};
constexpr const char* Names32[] = {"chkShowTrailingPathDelim"};
constexpr const char* Names33[] = {"dbtnSizeUnit", "dbtnDecimalSeparator", "dbtnThousandsSeparator",
                                   "dbtnDigits"};
// Both date-format radio buttons and the format edit share row 34.
constexpr const char* Names34[] = {"rbtnDefaultDateFormat", "rbtnCustomDateFormat", "edtDateFormat"};

// clang-format off
const std::array HintTable = {
    THintRow{Names0, "Aktiviert bzw. deaktiviert die Echtzeitvorschau."},
    THintRow{Names1, "Zeigt die Anzahl der durch Filter ausgeschlossenen Dateien/Ordner ( Ausschlußfilter | Ebenen- und Dateifilter )."},
    THintRow{Names2, "Öffnet ein Dialogfenster mit verschiedenen Einstellmöglichkeiten für die Sortierung."},
    THintRow{Names3, "Ein Profil laden bzw. das aktuelle Profil zur späteren Wiederverwendung speichern."},
    THintRow{Names4, "Öffnet einen Druckerauswahl-Dialog, um den Bericht auszudrucken."},
    THintRow{Names5, "Öffnet einen \"Datei speichern\"-Dialog und exportiert den Bericht in das aktuelle Ausgabeformat."},
    THintRow{Names6, "Eine Verzeichnisauswahl laden bzw. ausgewählte Ordner zur späteren Wiederverwendung speichern."},
    THintRow{Names7, "Unterordner nur bis zur festgelegten Verzeichnistiefe einlesen"},
    THintRow{Names8, "Die maximale Verzeichnistiefe für Unterordner festlegen (0 = keine Unterordner einlesen)."},
    THintRow{Names9, "Den Filter aktivieren bzw. deaktivieren - bei Deaktivierung muss dieser manuell wieder aktiviert werden"},
    THintRow{Names10, "Alle Einträge aus der Filterliste entfernen."},
    THintRow{Names11, "Den Ausgabetyp auswählen, in welchen der Bericht exportiert werden soll."},
    THintRow{Names12, "Öffnet ein Dialogfenster mit Einstellmöglichkeiten für die jeweiligen Ausgabetypen."},
    THintRow{Names13, "Das Papierformat für den Bericht festlegen."},
    THintRow{Names14, "Die Seitenausrichtung (Hochformat oder Querformat) auswählen."},
    THintRow{Names15, "Die Randgrößen für die Seiten des Berichts auswählen."},
    THintRow{Names16, "Öffnet ein Dialogfenster mit verschiedenen Einstellmöglichkeiten für die Seitenelemente."},
    THintRow{Names17, "Die Beschriftung des Spaltenkopfs ändern."},
    THintRow{Names18, "Die horizontale Ausrichtung der ausgewählten Spalten auswählen."},
    THintRow{Names19, "Die Spaltenbreite der ausgewählten Spalten dynamisch an den Inhalt anpassen."},
    THintRow{Names20, "Die Spaltenbreite der ausgewählten Spalten ändern."},
    THintRow{Names21, "Das Format (Schrift, Farben, Rahmen) kopieren bzw. ein kopiertes Format anwenden."},
    THintRow{Names22, "Die Reihenfolge der Spalten durch Verschieben der ausgewählten Spalten nach oben bzw. unten ändern."},
    THintRow{Names23, "Die Schriftart für die ausgewählten Spalten bzw. Seitenelemente einstellen."},
    THintRow{Names24, "Die Schriftgröße der ausgewählten Spalten bzw. Seitenelemente festlegen."},
    THintRow{Names25, "Die Schriftstärke aller ausgewählten Spalten bzw. Seitenelemente auf normal bzw. fett setzen."},
    THintRow{Names26, "Die Schriftlage der ausgewählten Spalten bzw. Seitenelemente auf normal bzw. kursiv setzen."},
    THintRow{Names27, "Den Schriftstil der ausgewählten Spalten bzw. Seitenelemente auf unterstrichen bzw. nicht unterstrichen setzen."},
    THintRow{Names28, "Öffnet einen Farbauswahl-Dialog zum Festlegen der Schriftfarbe für die ausgewählten Spalten bzw. Seitenelemente."},
    THintRow{Names29, "Öffnet einen Farbauswahl-Dialog zum Festlegen der Rahmenfarbe für die ausgewählten Spalten bzw. Seitenelemente."},
    THintRow{Names30, "Öffnet einen Farbauswahl-Dialog zum Festlegen der Hintergrundfarbe der ausgewählten Spalten bzw. Seitenelemente."},
    THintRow{Names31, "Die Rahmenlinien für die ausgewählten Spalten bzw. Seitenelemente festlegen."},
    THintRow{Names32, "Ein abschließendes Trennzeichen (\"/\" oder \"\\\") an den Pfad anhängen."},
    THintRow{Names33, "Das Format für die Ausgabe der Datei- bzw. Ordnergröße festlegen."},
    THintRow{Names34, "Das Format für die Ausgabe von Datum und Uhrzeit festlegen."},
};
// clang-format on

} // namespace

// Registers the texts in row order, each converted from UTF-8 because several contain umlauts.
void LoadHintTexts()
{
    for (const THintRow& row : HintTable)
        LanguageManager().Add(QString::fromUtf8(row.Text));
}

std::optional<int> HintIndexForControl(const QString& AControlName)
{
    // Returns the first row holding the name: "spedtTopMargin" is the second name of row 15 and
    // yields 15. The comparison is exact, so "btnsave" finds nothing and gives nullopt.
    for (int i = 0; i < int(HintTable.size()); ++i) {
        for (const char* name : HintTable[i].Names) {
            if (AControlName == QLatin1String(name))
                return i;
        }
    }
    return std::nullopt;
}

QStringList HintControlNames()
{
    // Flattened in table order, so row 14's two names follow row 13's one; a name listed twice
    // would appear twice.
    QStringList result;
    for (const THintRow& row : HintTable)
        for (const char* name : row.Names)
            result.append(QLatin1String(name));
    return result;
}

QString HintText(std::optional<int> AIndex)
{
    // An index that is negative or past the last row gives the empty string, the same as no index,
    // instead of reading outside the table.
    if (!AIndex || *AIndex < 0 || *AIndex >= int(HintTable.size()))
        return {};
    // Translated on every call, so a language switch shows in the next hint without reloading the
    // table.
    return Translate(QString::fromUtf8(HintTable[*AIndex].Text));
}
