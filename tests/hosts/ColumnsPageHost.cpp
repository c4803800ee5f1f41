// A test-only host for the columns page and the available-columns dialog, for
// screenshots and hand checks before the output settings host them.
//
//   columnshost [--english] --out PREFIX
//       grabs the page with two columns of different widths selected
//       (PREFIX-pdf.png), with CSV output (PREFIX-csv.png), with text output
//       (PREFIX-txt.png), and the dialog with its groups (PREFIX-dialog.png).
#include "controls/ControlTextTranslation.h"
#include "engine/ProcessObjects.h"
#include "engine/uColumns.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "rtl/FileSystem.h"
#include "rtl/Translation.h"
#include "ui/frmAvailableColumns.h"
#include "ui/frmDisplay.h"
#include "ui/frmLayoutColumns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPixmap>
#include <QTest>

#include <cstdio>

namespace {

// Processes events in slices of at most 10 ms until msecs have passed, so that pending layout and
// paint events can run before a grab.
void Wait(int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Waits 100 ms, grabs only this widget, prints the outcome and returns it, so that main can
// combine the results.
bool Save(QWidget& widget, const QString& file)
{
    Wait(100);
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED to save", qPrintable(file));
    return ok;
}

// ReadControlNames runs for every form. English is set, applied to the form and broadcast only
// when requested; German needs no change.
void ApplyLanguage(QWidget& form, bool english)
{
    ReadControlNames(&form);
    if (english) {
        LanguageManager().SetLanguage(lngEn);
        UpdateControlProperties(&form);
        Messenger().InformReceivers(msgLanguageChanged);
    }
}

// Clears the selection and then selects each listed row; every index must be less than the list's
// top-level item count.
void SelectRows(QTreeWidget& list, std::initializer_list<int> rows)
{
    list.clearSelection();
    for (const int row : rows)
        list.topLevelItem(row)->setSelected(true);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProcessObjects processObjects;
    InitFormLayoutColumns();
    InitFormAvailableColumns();
    // The translation table is loaded even without --english.
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    const QStringList args = QApplication::arguments();
    const bool english = args.contains(QStringLiteral("--english"));
    const int i = args.indexOf(QStringLiteral("--out"));
    // Exits with code 2 when --out is missing or has no value after it.
    if (i < 0 || i + 1 >= args.size())
        return 2;
    const QString out = args[i + 1];

    // The column list is rebuilt as name, size, path and modification date with AutoWidth off.
    // Indices 1 and 2 (size and path) then get the widths 30 and 55.
    TColumnInfoList& columns = Profile().Columns();
    columns.Clear();
    for (const TFileProperty kind : {sokName, sokSize, sokPath, sokModificationDate}) {
        TColumnInfo& column = columns.Add(kind);
        column.SetAutoWidth(false);
    }
    columns[1].SetWidth(30);
    columns[2].SetWidth(55);
    Profile().SetExportType(expPdf);

    TFormLayoutColumns page;
    page.resize(760, 380);
    // The display form is placed in the layout of the page's pnlDisplay.
    auto* display = new TFormDisplay(page.pnlDisplay());
    page.pnlDisplay()->layout()->addWidget(display);
    page.show();
    ApplyLanguage(page, english);
    // For each export type the message is sent first, and then FillColumnList runs before rows are
    // selected.
    Messenger().InformReceivers(msgOutputTypeOrPageChanged);
    page.FillColumnList();
    // Rows 1 and 2 are size and path, the same two properties passed to LoadSettings.
    SelectRows(*page.lvDisplayed(), {1, 2});
    display->LoadSettings(TFileProperties{sokSize, sokPath});
    bool ok = Save(page, out + QStringLiteral("-pdf.png"));

    Profile().SetExportType(expCsv);
    Messenger().InformReceivers(msgOutputTypeOrPageChanged);
    page.FillColumnList();
    SelectRows(*page.lvDisplayed(), {1});
    // Save comes before && ok, so every screenshot is still taken after a failure.
    ok = Save(page, out + QStringLiteral("-csv.png")) && ok;

    Profile().SetExportType(expTxt);
    Messenger().InformReceivers(msgOutputTypeOrPageChanged);
    page.FillColumnList();
    SelectRows(*page.lvDisplayed(), {2});
    ok = Save(page, out + QStringLiteral("-txt.png")) && ok;

    // Built after the three page shots, with the same language handling.
    TFormAvailableColumns dialog;
    ApplyLanguage(dialog, english);
    dialog.show();
    ok = Save(dialog, out + QStringLiteral("-dialog.png")) && ok;
    // Exits with 0 only if all four files were saved, and 1 otherwise.
    return ok ? 0 : 1;
}
