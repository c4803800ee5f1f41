#pragma once

#include "engine/ExportTypes.h"
#include "engine/PageInfo.h"
#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uReportUtils.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

// The report builder: turns the filtered listing and the global profile into a
// report definition, prepares it, shows it in the preview, prints it and exports
// it. The user interface supplies the preview and the print dialog through the two
// small interfaces below.

class TMasterNavigator;
class TDetailsNavigator;
class TFRExport;
class TProfile;

/// How the printer prints on both sides of the sheet.
enum TDuplexMode {
    dmSimplex,    ///< one side only
    dmVertical,   ///< both sides, turned over the long edge
    dmHorizontal, ///< both sides, turned over the short edge
};

/// The duplex mode of a print: simplex when duplex is off, long edge for a
/// portrait page, short edge for a landscape page.
[[nodiscard]] TDuplexMode DuplexModeFor(bool ADuplex, TPrinterOrientation AOrientation);

/// What to print, as the print dialog chose it.
struct TPrintJob {
    int FromPage = 0; ///< 0: from the first page
    int ToPage = 0;   ///< 0: to the last page
    int Copies = 1;
    bool Collate = true;
    TDuplexMode Duplex = dmSimplex;
};

/// The print dialog with its duplex choice; the user interface implements it and
/// prints the report on the printer chosen in it.
class IPrintDialog {
public:
    virtual ~IPrintDialog() = default;
    /// Shows the dialog for a report of that many pages; false when cancelled.
    virtual bool Execute(int APageCount) = 0;
    [[nodiscard]] virtual bool Duplex() const = 0;
    /// True when the whole report is to be printed; else FromPage to ToPage.
    [[nodiscard]] virtual bool AllPages() const = 0;
    [[nodiscard]] virtual int FromPage() const = 0;
    [[nodiscard]] virtual int ToPage() const = 0;
    [[nodiscard]] virtual int Copies() const = 0;
    [[nodiscard]] virtual bool Collate() const = 0;
    /// Prints the report on the chosen printer, without a dialog of its own.
    virtual void Print(const rpt::PreparedReport& AReport, const TPrintJob& AJob) = 0;
};

/// The preview: shows prepared reports and the progress of a preparation, a
/// print or an export.
class IReportView {
public:
    virtual ~IReportView() = default;
    /// Shows the report; null shows none, and the view keeps no reference to the last one.
    virtual void ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport) = 0;
    virtual void ProgressStart() = 0;
    virtual void ProgressValue(int APercent) = 0;
    virtual void ProgressStop() = 0;
    /// The German message of a failure its caller could not be told: of a print
    /// or an export that was asked for while a report was being prepared or the
    /// listing read, and that failed or was dropped later; of a print that
    /// failed (with its reason); of a build for the preview that ran out of
    /// memory. A message with a reason comes translated already.
    virtual void ShowError(const QString& AMessage) = 0;
    /// What is being written, in the interface's language ("saving the report:
    /// the file's name", "printing the report") for as long as a report is saved
    /// (from the build for its output type on) or printed; an empty text once it
    /// is done.
    virtual void ShowWriting(const QString& AText) { (void)AText; }
};

/// The page of the report for the profile's page and the output type: size in
/// millimetres after orientation, margins, paper code and growth. Whether a page
/// of a standard size grows in height follows the output type.
[[nodiscard]] rpt::PageSetup ReportPageSetup(const TProfile& AProfile, TExportType AExportType);

/// Builds, shows, prints and exports the report of the global profile.
///
/// A preparation lets pending events run, so requests can arrive while one runs.
/// None of them runs inside it: a build, print or export asked for meanwhile stops
/// the preparation (whose report is then not shown) and runs after it has
/// returned. Printing and exporting never use a report that was stopped or that a
/// newer "GenerateReport" request has made stale: they build first.
///
/// A print or an export asked for while an action that changes the listing runs
/// or is planned (a folder reading, a filter run) waits for the listing: it runs
/// when the scheduler next dispatches "GenerateReport", which follows every such
/// change. When the reading ends cancelled instead ("CancelAddItems" or
/// "ClearList" is dispatched), what waits is dropped and the view says so.
/// An export is built and written for the output type and the export settings it
/// was asked for with, handed down as values: whatever the user chooses while it
/// waits or is written stays chosen, and the preview and a print follow it.
///
/// Threads: the user-interface thread only.
class TReportGenerator : public IReceiveMessages, public IReadStateInfo {
public:
    /// Registers with the scheduler and the message hub. The view and the dialog
    /// are not owned; either may be null (nothing is shown or printed then).
    TReportGenerator(IReportView* AView, IPrintDialog* APrintDialog);
    ~TReportGenerator() override;
    TReportGenerator(const TReportGenerator&) = delete;
    TReportGenerator& operator=(const TReportGenerator&) = delete;

    /// 2037 prints; 2042 stops a running preparation; 2040 (language changed) stops it
    /// and asks for a new report. Other numbers are ignored.
    void OnMessage(const TMsgInfo& AMsg) override;
    /// Runs "GenerateReport" when the scheduler dispatches it; builds only while
    /// the real-time preview is on and the report shown was not built, for what
    /// the user has chosen, since the action was planned and the row icons read,
    /// and marks the action executed either way.
    void OnStateChanged() override;

    /// Builds the report anew and shows it; one that runs out of memory is not
    /// shown, and the view says why.
    void GenerateReport();
    /// Prints the report through the print dialog, then builds again; waits
    /// while the builder is busy or the listing changes (see the class). A print
    /// that fails (memory that runs out while the report is built or printed)
    /// goes to the view's ShowError with its reason.
    void Print();
    /// Exports the report to the file in the profile's output type and with the
    /// export settings as they are now, then shows the report for what is chosen
    /// then: the one written when it was built for that and nothing was asked for
    /// since (a PDF's writer lets go of it: never), else a new one. A failed save (a
    /// write the system refuses, memory that runs out while the report is built or
    /// written, a thread that cannot start) raises EQmError naming the file and the
    /// reason. Asked for while the builder is busy (from inside a preparation or the
    /// print dialog) or while the listing changes, the export runs later (see the
    /// class), and a failure goes to the view's ShowError.
    void ExportReport(const QString& AFileName);
    /// Forgets the definition of the last build.
    void Clear();
    /// Whether a print or an export waits or is being done (built, written,
    /// printed): a close waits for it.
    [[nodiscard]] bool OutputOutstanding() const;

    /// The definition of the last build (empty after Clear).
    [[nodiscard]] const rpt::ReportDefinition& Definition() const { return FDefinition; }
    /// The last prepared report, or null.
    [[nodiscard]] std::shared_ptr<const rpt::PreparedReport> Report() const { return FReport; }
    /// The field lists of the folder-row and file-row data sources.
    [[nodiscard]] const QStringList& MasterFields() const { return FMasterDs.fields; }
    [[nodiscard]] const QStringList& DetailFields() const { return FDetailDs.fields; }
    [[nodiscard]] bool IsPreparing() const { return FEngine.isPreparing(); }
    /// Asks a running preparation to stop; its report is not shown.
    void StopPreparation();
    /// What lets pending events run during a preparation, a print or an export
    /// (processEvents by default).
    void SetProcessEvents(std::function<void()> AHook) { FProcessEvents = std::move(AHook); }
    /// The hooks that indent rows (as the output allows) and draw row icons while
    /// the engine prints.
    [[nodiscard]] rpt::PrintHooks MakePrintHooks(const TReportOutput& AOutput);

private:
    /// An export as it was asked for: the file, the output type and the export
    /// settings of that moment.
    struct TExportRequest {
        QString FileName;
        TExportType Type = expNone;
        std::shared_ptr<const TFRExport> Settings;
    };
    struct TPending {
        bool Build = false;
        bool Print = false;
        QList<TExportRequest> Exports;
    };
    class TBusyGuard;
    class TOutputGuard;
    class TSaying;
    class TWriting;

    /// Builds the report for the output and shows it.
    void Build(const TReportOutput& AOutput);
    /// The same for the preview alone: a build that runs out of memory shows no
    /// report and, when ATellFailure, the view says why; the program goes on.
    void BuildShown(const TReportOutput& AOutput, bool ATellFailure);
    /// Whether the last report is complete, current and built for the output.
    [[nodiscard]] bool IsFresh(const TReportOutput& AOutput) const;
    /// Whether the report shown is complete, current and built for what the user
    /// has chosen, after the row icons were last read: the scheduler builds none.
    [[nodiscard]] bool ShownIsCurrent() const;
    /// Builds until the report is complete and current (a few tries); false when
    /// every try was stopped.
    bool MakeFresh(const TReportOutput& AOutput);
    /// The report a save or a print writes: built for the output (also when the
    /// real-time preview is off) until it is complete and current; false when every
    /// try was stopped.
    bool BuildToWrite(const TReportOutput& AOutput);
    void DoPrint();
    /// The view says that the print ended with the failure, and why.
    void ShowPrintFailure(const std::exception_ptr& AFailure);
    void DoExport(const TExportRequest& ARequest);
    void RunPending();
    /// Drops the prints and exports that wait, telling the view.
    void DropWaiting();
    void Queue(const std::function<void(TPending&)>& AAdd);

    [[nodiscard]] rpt::ReportDefinition MakeDefinition(const TReportOutput& AOutput);
    void IndentRow(rpt::BandInstance& ABand, TExportType AExportType);
    void DrawRowIcon(rpt::ViewInstance& AView);

    IReportView* FView;
    IPrintDialog* FPrintDialog;
    rpt::ReportEngine FEngine;
    rpt::UserDataSource FMasterDs;
    rpt::UserDataSource FDetailDs;
    std::unique_ptr<TMasterNavigator> FMasterNavigator;
    std::unique_ptr<TDetailsNavigator> FDetailsNavigator;
    rpt::ReportDefinition FDefinition;
    std::shared_ptr<const rpt::PreparedReport> FReport;
    std::function<void()> FProcessEvents;
    TPending FPending;
    /// Row-icon squares by source image, side and background.
    std::map<std::tuple<qint64, int, QRgb>, QImage> FIconSquares;
    int64_t FPlannedAtBuild = 0;
    /// When the row icons had last been read at the last build.
    int64_t FIconsAtBuild = 0;
    /// Since the running preparation last gave back freed memory.
    QElapsedTimer FSinceTrim;
    int FBusy = 0;
    /// What the last build was for: the output type and whether it shows styles.
    TExportType FBuiltType = expNone;
    bool FBuiltStyles = false;
    /// Prints and exports being done.
    int FOutputs = 0;
    bool FAborted = false;
    bool FSchedulerBuild = false;
};

/// The message of a print that failed, with the reason, in the language in use.
[[nodiscard]] QString PrintFailedMessage(const QString& AReason);

/// Registers the builder's texts with the translation manager.
void InitReportGenerator();
