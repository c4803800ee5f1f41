#pragma once

#include "engine/uReportGenerator.h"
#include "platform/widgets/ReportPrinter.h"
#include "rtl/Translation.h"

#include <QObject>
#include <QPrinter>

#include <functional>
#include <memory>

class QCheckBox;
class QPrintDialog;
class QWidget;

/// The German text of the error box shown when a report cannot be printed.
inline constexpr const char* txtPrintFailed =
    "Der Bericht konnte nicht gedruckt werden: Der Drucker lässt sich nicht starten, oder der gewählte "
    "Bereich enthält keine Seite.";

/// The system print dialog (printer, page range, copies, collation) with a
/// "Duplex" check box on an extra options tab. `Duplex` carries the choice in and
/// out: the box is set from it before each showing and it takes the box's state
/// afterwards, whether the dialog was accepted or cancelled. The dialog is shown
/// through UiServices and prints on the printer chosen in it.
///
/// User-interface thread only.
class TKIVPrintDialog : public QObject, public IPrintDialog {
    Q_OBJECT
public:
    /// What prints a prepared report (rpt::printReport unless replaced).
    using TPrintFunction =
        std::function<bool(QPrinter&, const rpt::PreparedReport&, const rpt::PrintOptions&, QString* AError)>;

    /// AParent: the dialog window's parent widget.
    explicit TKIVPrintDialog(QWidget* AParent);
    ~TKIVPrintDialog() override;

    bool Execute(int APageCount) override;
    [[nodiscard]] bool Duplex() const override { return FDuplex; }
    void SetDuplex(bool AValue) { FDuplex = AValue; }
    [[nodiscard]] bool AllPages() const override;
    [[nodiscard]] int FromPage() const override;
    [[nodiscard]] int ToPage() const override;
    [[nodiscard]] int Copies() const override;
    [[nodiscard]] bool Collate() const override;
    /// Prints with the job's range, copies, collation and duplex mode (which
    /// overrides the duplex buttons of the dialog itself); an error box when the
    /// printer cannot start or the range holds no sheet, or, for a print to a file
    /// that cannot be written, the export's box naming the file and the reason.
    /// A print that runs out of memory is such a failure, with that reason.
    void Print(const rpt::PreparedReport& AReport, const TPrintJob& AJob) override;

    [[nodiscard]] QPrinter& Printer() { return FPrinter; }
    [[nodiscard]] QPrintDialog& Dialog() const { return *FDialog; }
    [[nodiscard]] QCheckBox& DuplexBox() const { return *FChkDuplex; }
    /// Test seam: replaces what prints; an empty function restores rpt::printReport.
    void SetPrintFunction(TPrintFunction AFunction);

private:
    /// A new Qt print dialog in the language in use, with the duplex tab.
    void BuildDialog();

    QPrinter FPrinter;
    QWidget* FParent;
    std::unique_ptr<QPrintDialog> FDialog;
    QWidget* FExtendedPanel = nullptr;
    QCheckBox* FChkDuplex = nullptr;
    bool FDuplex = false;
    TLanguageType FDialogLanguage = lngEn; ///< the language of Qt's texts when it was built
    TPrintFunction FPrint;
};

/// The report engine's duplex mode as the printer understands it.
[[nodiscard]] rpt::DuplexMode ToPrinterDuplex(TDuplexMode AMode);
