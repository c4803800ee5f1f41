/*
 * Wraps Qt's print dialog around a QPrinter member, adds a Duplex check box on an extra options
 * tab, and prints prepared reports on that printer. BuildDialog creates the dialog again whenever
 * Qt's text language differs from the one it was built in. Execute sets the box from FDuplex, runs
 * the dialog through UiServices and copies the box's state back. The range, copy and collation
 * getters read the QPrinter that the dialog filled in. Print turns a job into rpt::PrintOptions,
 * runs the replaced print function or rpt::printReport, and picks an error box by whether a reason
 * came back and whether the printer writes to a file.
 */
#include "ui/KIVPrintDialog.h"

#include "engine/ExportSettings.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QPrintDialog>
#include <QVBoxLayout>

#include <new>

namespace {

// These are the bounds of the page range the dialog accepts; Execute ignores the real page count,
// so any page up to LastPage can be typed.
constexpr int FirstPage = 1;
constexpr int LastPage = 99999;

} // namespace

// Vertical maps to long edge and horizontal to short edge; simplex and any value the switch does
// not list fall through to Simplex.
rpt::DuplexMode ToPrinterDuplex(TDuplexMode AMode)
{
    switch (AMode) {
    case dmVertical:
        return rpt::DuplexMode::LongEdge;
    case dmHorizontal:
        return rpt::DuplexMode::ShortEdge;
    case dmSimplex:
        break;
    }
    return rpt::DuplexMode::Simplex;
}

TKIVPrintDialog::TKIVPrintDialog(QWidget* AParent) : QObject(AParent), FParent(AParent)
{
    // Registers the failure text so that Translate in Print can find it in the current language.
    LanguageManager().Add({QString::fromUtf8(txtPrintFailed)});
    BuildDialog();
}

void TKIVPrintDialog::BuildDialog()
{
    // Qt's print dialog takes its texts when it is built and never again.
    FDialogLanguage = QtTextLanguage();
    // This destroys the old dialog and the options tab it owns, so the old FExtendedPanel and
    // FChkDuplex pointers stay invalid until they are reassigned below.
    FDialog.reset();
    FDialog = std::make_unique<QPrintDialog>(&FPrinter, FParent);
    FDialog->setObjectName(QStringLiteral("dlgPrint"));
    FDialog->setMinMax(FirstPage, LastPage);
    FDialog->setOption(QAbstractPrintDialog::PrintPageRange, true);

    FExtendedPanel = new QWidget();
    FExtendedPanel->setObjectName(QStringLiteral("ExtendedPanel"));
    FExtendedPanel->setWindowTitle(QStringLiteral("Duplex"));
    auto* layout = new QVBoxLayout(FExtendedPanel);
    layout->setContentsMargins(6, 6, 6, 6);
    FChkDuplex = new QCheckBox(QStringLiteral("Duplex"), FExtendedPanel);
    FChkDuplex->setObjectName(QStringLiteral("chkDuplex"));
    // The rebuilt box starts from the stored choice, so a language switch between showings keeps
    // the duplex setting.
    FChkDuplex->setChecked(FDuplex);
    layout->addWidget(FChkDuplex);
    layout->addStretch(1);
    // The dialog takes the tab over and frees it with itself.
    FDialog->setOptionTabs({FExtendedPanel});
}

TKIVPrintDialog::~TKIVPrintDialog() = default;

bool TKIVPrintDialog::Execute(int APageCount)
{
    (void)APageCount; // the range may name any page; the printer keeps the sheets that exist
    if (FDialogLanguage != QtTextLanguage())
        BuildDialog();
    FChkDuplex->setChecked(FDuplex);
    const bool accepted = UiServices().ExecPrintDialog(*FDialog);
    // The box's state is taken even when the dialog was cancelled.
    FDuplex = FChkDuplex->isChecked();
    return accepted;
}

bool TKIVPrintDialog::AllPages() const
{
    // Every print range other than PageRange counts as all pages, including a selection or the
    // current page.
    return FPrinter.printRange() != QPrinter::PageRange;
}

int TKIVPrintDialog::FromPage() const
{
    return FPrinter.fromPage();
}

int TKIVPrintDialog::ToPage() const
{
    return FPrinter.toPage();
}

int TKIVPrintDialog::Copies() const
{
    return FPrinter.copyCount();
}

bool TKIVPrintDialog::Collate() const
{
    return FPrinter.collateCopies();
}

void TKIVPrintDialog::SetPrintFunction(TPrintFunction AFunction)
{
    FPrint = std::move(AFunction);
}

void TKIVPrintDialog::Print(const rpt::PreparedReport& AReport, const TPrintJob& AJob)
{
    rpt::PrintOptions options;
    options.fromPage = AJob.FromPage;
    options.toPage = AJob.ToPage;
    options.copies = AJob.Copies;
    options.collate = AJob.Collate;
    options.duplex = ToPrinterDuplex(AJob.Duplex);
    QString reason;
    bool printed = false;
    try {
        // An empty FPrint means no test function is set, so the engine's printReport prints.
        printed = FPrint ? FPrint(FPrinter, AReport, options, &reason)
                         : rpt::printReport(FPrinter, AReport, options, &reason);
    } catch (const std::bad_alloc&) {
        // The printer's file, if any, is gone already; the reason is ours to word.
        reason = OutOfMemoryReason();
    }
    if (printed)
        return;
    // An empty reason gives the generic text. A reason with no output file gives the print
    // message. Otherwise the export message names the file.
    if (reason.isEmpty())
        UiServices().ShowError(FParent, Translate(QString::fromUtf8(txtPrintFailed)));
    else if (FPrinter.outputFileName().isEmpty())
        UiServices().ShowError(FParent, PrintFailedMessage(reason));
    else
        UiServices().ShowError(FParent, ExportFailedMessage(FPrinter.outputFileName(), reason));
}
