#include "engine/uReportGenerator.h"

#include "engine/ExportSettings.h"
#include "engine/uExtensionImages.h"
#include "engine/uProfile.h"
#include "engine/uReportNavigator.h"
#include "engine/uReportUtils.h"
#include "engine/uRowTexts.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "engine/uWidthCalculator.h"
#include "platform/report/ExportProgress.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/GraphicColors.h"
#include "rtl/IOUtils.h"
#include "rtl/Metrics.h"
#include "rtl/System.h"
#include "rtl/Translation.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <utility>

namespace {

const QString PageCountText = QStringLiteral("Seite %s1 von %s2");
const QString NotCompleteText = QStringLiteral("Der Bericht konnte nicht vollständig erstellt werden.");
const QString NotSavedText =
    QStringLiteral("Das Einlesen der Ordner wurde abgebrochen. Der Bericht wurde nicht gespeichert.");
const QString NotPrintedText =
    QStringLiteral("Das Einlesen der Ordner wurde abgebrochen. Der Bericht wurde nicht gedruckt.");
const QString SavingText = QStringLiteral("Bericht wird gespeichert: %s1");
const QString PrintingText = QStringLiteral("Bericht wird gedruckt");
const QString BuildFailedText = QStringLiteral("Der Bericht konnte nicht erstellt werden.\n%s1");
const QString PrintFailedText = QStringLiteral("Der Bericht konnte nicht gedruckt werden.\n%s1");

const QString FolderLevelField = QStringLiteral("FolderLevel");
const QString PathForIconField = QStringLiteral("PathForIcon");
const QString IsFileField = QStringLiteral("IsFile");
const QString SummaryField = QStringLiteral("Summary");
const QString SummaryMemoName = QStringLiteral("memoSummary");

// A build stopped by a request that came in meanwhile is tried again this often
// before a print or an export gives up.
constexpr int FreshBuildTries = 3;

// How often a running preparation gives back what it has freed, in milliseconds.
// A CSV build of a million rows lets go of the kept texts of every column (some
// 100 MiB) in two seconds; given back only every half second, what waits to be
// given back moved its peak by some 40 MiB from run to run.
constexpr qint64 TrimIntervalMs = 100;

double UserLengthMm(int ALength)
{
    return double(ConvertLength(Options().TypeUnit(), typMillimeter, ALength));
}

QRgb ToRgb(TColor AColor)
{
    if (AColor == clNone)
        return rpt::NoFill;
    return ColorToQColor(AColor).rgba();
}

double NonNegative(double AValue)
{
    return std::max(0.0, AValue);
}

int RowHeight(const TPeInfo& AInfo, const TReportOutput& AOutput)
{
    return ReportHelper().GetRowHeight(AInfo.Display().Font().ToFontSpec(), AOutput);
}

/// Why a save or a print ended with the failure, in the language in use: memory
/// that ran out in the program's words, anything else (a thread that could not
/// start, a writer's failure) in its own.
QString ReasonOf(const std::exception_ptr& AFailure)
{
    try {
        std::rethrow_exception(AFailure);
    } catch (const std::bad_alloc&) {
        return OutOfMemoryReason();
    } catch (const EQmError& e) {
        return Translate(e.Message());
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QString();
    }
}

/// Raises the failure of a save to the file as the engine's error: an engine
/// error as it is, any other naming the file and the reason (ReasonOf).
[[noreturn]] void RaiseSaveFailed(const QString& AFileName, const std::exception_ptr& AFailure)
{
    try {
        std::rethrow_exception(AFailure);
    } catch (const EQmError&) {
        throw;
    } catch (...) {
        throw EQmError(ekUnknown, ExportFailedMessage(AFileName, ReasonOf(AFailure)));
    }
}

} // namespace

QString PrintFailedMessage(const QString& AReason)
{
    return Translate(PrintFailedText, AReason);
}

TDuplexMode DuplexModeFor(bool ADuplex, TPrinterOrientation AOrientation)
{
    if (!ADuplex)
        return dmSimplex;
    return AOrientation == poPortrait ? dmVertical : dmHorizontal;
}

rpt::PageSetup ReportPageSetup(const TProfile& AProfile, TExportType AExportType)
{
    const TPageInfo& info = AProfile.Page();
    rpt::PageSetup page;

    // Margins: the profile's where the output type has a page setup, else fixed.
    double left = 0, top = 0, right = 0, bottom = 0;
    if (ExportCapabilities(AExportType).Contains(ecPageSetup)) {
        left = UserLengthMm(info.Margins().Left());
        top = UserLengthMm(info.Margins().Top());
        right = UserLengthMm(info.Margins().Right());
        bottom = UserLengthMm(info.Margins().Bottom());
    } else if (AExportType == expCsv) {
        left = top = right = bottom = 10;
    } else if (AExportType == expTxt) {
        right = bottom = 1;
    } else if (AExportType == expHtml) {
        left = top = right = bottom = 5;
    }

    // The portrait sheet in millimetres: a table code by its size, the custom
    // size in the user's unit, any other code from the report pixels it holds.
    double widthMm, heightMm;
    if (const auto size = PaperSizeMm(info.PaperSize())) {
        widthMm = size->Width;
        heightMm = size->Height;
    } else if (info.PaperSize() == CustomPaperSize) {
        widthMm = UserLengthMm(info.PaperWidth());
        heightMm = UserLengthMm(info.PaperHeight());
    } else {
        widthMm = rpt::pxToMm(info.PaperWidth());
        heightMm = rpt::pxToMm(info.PaperHeight());
    }
    page.landscape = info.Orientation() == poLandscape;
    if (page.landscape)
        std::swap(widthMm, heightMm);
    page.widthMm = widthMm;
    page.heightMm = heightMm;

    const bool growing = AExportType == expCsv || AExportType == expTxt || AExportType == expHtml;
    if (info.PaperSize() == AutomaticPaperSize || growing) {
        page.paperCode = CustomPaperSize;
        page.endlessHeight = growing;
        const double width = AProfile.Columns().GetColumnsWidthAsMMExt(AExportType) + left + right;
        page.widthMm = width <= 130 ? 130 : width;
    } else {
        page.paperCode = info.PaperSize();
        page.endlessHeight = TReportHelper::IsEndlessPageHeight(AExportType);
    }
    page.leftMm = left;
    page.topMm = top;
    page.rightMm = right;
    page.bottomMm = bottom;
    return page;
}

// ----- TReportGenerator

/// Marks the builder busy for the length of one operation.
class TReportGenerator::TBusyGuard {
public:
    explicit TBusyGuard(TReportGenerator& AOwner) : FOwner(AOwner) { ++FOwner.FBusy; }
    ~TBusyGuard() { --FOwner.FBusy; }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    TReportGenerator& FOwner;
};

/// Counts a print or an export as being done, from its first build to its last.
class TReportGenerator::TOutputGuard {
public:
    explicit TOutputGuard(TReportGenerator& AOwner) : FOwner(AOwner) { ++FOwner.FOutputs; }
    ~TOutputGuard() { --FOwner.FOutputs; }
    TOutputGuard(const TOutputGuard&) = delete;
    TOutputGuard& operator=(const TOutputGuard&) = delete;

private:
    TReportGenerator& FOwner;
};

/// While a save or a print is done: the view says what is written, until it is
/// done.
class TReportGenerator::TSaying {
public:
    TSaying(IReportView* AView, const QString& AText) : FView(AView)
    {
        if (FView)
            FView->ShowWriting(AText);
    }
    ~TSaying()
    {
        if (FView)
            FView->ShowWriting(QString());
    }
    TSaying(const TSaying&) = delete;
    TSaying& operator=(const TSaying&) = delete;

private:
    IReportView* FView;
};

/// While a report is written or printed: the scheduler holds back every action
/// (nothing changes the listing meanwhile), the view's progress bar shows the
/// writing, and pending events run between pages, as during a preparation.
/// Requests that come in meanwhile wait: the builder is busy.
class TReportGenerator::TWriting {
public:
    explicit TWriting(TReportGenerator& AOwner)
        : FReading(ActionHandler()), FView(AOwner.FView), FProgress([&AOwner](int APercent) {
              if (APercent >= 0 && AOwner.FView)
                  AOwner.FView->ProgressValue(APercent);
              if (AOwner.FProcessEvents)
                  AOwner.FProcessEvents();
          })
    {
        if (FView)
            FView->ProgressStart();
    }
    ~TWriting()
    {
        if (FView)
            FView->ProgressStop();
    }
    TWriting(const TWriting&) = delete;
    TWriting& operator=(const TWriting&) = delete;

private:
    TListingReadGuard FReading;
    IReportView* FView;
    rpt::ExportProgress FProgress;
};

TReportGenerator::TReportGenerator(IReportView* AView, IPrintDialog* APrintDialog)
    : FView(AView), FPrintDialog(APrintDialog), FProcessEvents([] { QCoreApplication::processEvents(); })
{
    FEngine.onProgressStart = [this] {
        if (FView)
            FView->ProgressStart();
    };
    FEngine.onProgress = [this](int APercent) {
        if (FView)
            FView->ProgressValue(APercent);
    };
    FEngine.onProgressStop = [this] {
        if (FView)
            FView->ProgressStop();
    };
    FEngine.onProcessEvents = [this] {
        // What a build lets go of as it goes (each folder's texts once its rows are
        // printed) goes back to the system every so often: the objects of a report
        // on one long page lie in a block of their own that cannot take it up.
        if (FSinceTrim.hasExpired(TrimIntervalMs)) {
            ReturnFreedMemory();
            FSinceTrim.start();
        }
        if (FProcessEvents)
            FProcessEvents();
        // The scheduler raises its cancel flag when newer work makes the
        // report being built stale.
        if (FSchedulerBuild && ActionStates().Cancel())
            StopPreparation();
    };
    FMasterNavigator =
        std::make_unique<TMasterNavigator>(FMasterDs, Profile().Filter().FilterInfo().ValidItems());
    FDetailsNavigator = std::make_unique<TDetailsNavigator>(FDetailDs, *FMasterNavigator);
    ActionHandler().AddReceiver(this);
    Messenger().AddReceiver(this);
}

TReportGenerator::~TReportGenerator()
{
    ActionHandler().RemoveReceiver(this);
    Messenger().RemoveReceiver(this);
    FDetailsNavigator.reset();
    FMasterNavigator.reset();
    Clear();
}

void TReportGenerator::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg == msgPrint) {
        Print();
    } else if (AMsg.Msg == msgReportRequested) {
        StopPreparation();
    } else if (AMsg.Msg == msgLanguageChanged) {
        // Captions, the title and the summaries are translated when the report is
        // built: a report of the old language is stale like any other.
        StopPreparation();
        ActionStates().GenerateReport().MarkAsPlanned();
    }
}

void TReportGenerator::OnStateChanged()
{
    TActionStates& states = ActionStates();
    const QString& action = states.ActionToExecute();
    // A reading ends cancelled with one of these two: the listing that a print
    // or an export waits for will not come. A list cleared for a new booking is
    // read again at once: what waits for it goes on waiting.
    const bool readAgain = states.AddItems().NeedsUpdate();
    if (action == states.CancelAddItems().Description() ||
        (action == states.ClearList().Description() && !readAgain)) {
        DropWaiting();
        return;
    }
    if (action != states.GenerateReport().Description())
        return;
    states.GenerateReport().MarkAsStarted();
    if (FBusy == 0)
        FAborted = false;
    if (Settings().RealtimePreview() && FBusy > 0) {
        GenerateReport(); // queued behind what runs
    } else if (Settings().RealtimePreview() && !ShownIsCurrent()) {
        // Only this build stops on the scheduler's cancel flag; a print or an
        // export that waited for the listing runs after it on its own builds.
        TBusyGuard busy(*this);
        FSchedulerBuild = true;
        try {
            BuildShown(ChosenReportOutput(), true);
        } catch (...) {
            FSchedulerBuild = false;
            throw;
        }
        FSchedulerBuild = false;
    }
    RunPending();
    states.GenerateReport().MarkAsExecuted();
}

void TReportGenerator::StopPreparation()
{
    if (!FEngine.isPreparing())
        return;
    FAborted = true;
    FEngine.requestStop();
}

void TReportGenerator::Queue(const std::function<void(TPending&)>& AAdd)
{
    AAdd(FPending);
    StopPreparation();
}

void TReportGenerator::GenerateReport()
{
    if (FBusy > 0) {
        Queue([](TPending& APending) { APending.Build = true; });
        return;
    }
    {
        TBusyGuard busy(*this);
        BuildShown(ChosenReportOutput(), true);
    }
    RunPending();
}

void TReportGenerator::Print()
{
    if (FBusy > 0 || ActionStates().ListingChanging()) {
        Queue([](TPending& APending) { APending.Print = true; });
        return;
    }
    {
        TBusyGuard busy(*this);
        DoPrint();
    }
    RunPending();
}

void TReportGenerator::ExportReport(const QString& AFileName)
{
    auto settings = std::make_shared<TFRExport>(lngDe);
    settings->Assign(Settings().FrExport());
    TExportRequest request{AFileName, Profile().ExportType(), std::move(settings)};
    if (FBusy > 0 || ActionStates().ListingChanging()) {
        Queue([&request](TPending& APending) { APending.Exports.append(std::move(request)); });
        return;
    }
    try {
        TBusyGuard busy(*this);
        DoExport(request);
    } catch (...) {
        RunPending();
        throw;
    }
    RunPending();
}

void TReportGenerator::RunPending()
{
    while (FBusy == 0) {
        TBusyGuard busy(*this);
        if (FPending.Build) {
            FPending.Build = false;
            BuildShown(ChosenReportOutput(), true);
        } else if (ActionStates().ListingChanging()) {
            break; // prints and exports wait for the listing
        } else if (FPending.Print) {
            FPending.Print = false;
            DoPrint();
        } else if (!FPending.Exports.isEmpty()) {
            const TExportRequest request = FPending.Exports.takeFirst();
            try {
                DoExport(request);
            } catch (const EQmError& e) {
                if (FView)
                    FView->ShowError(e.Message());
            }
        } else {
            break;
        }
    }
}

void TReportGenerator::DropWaiting()
{
    const bool print = std::exchange(FPending.Print, false);
    const bool save = !FPending.Exports.isEmpty();
    FPending.Exports.clear();
    if (!FView)
        return;
    if (save)
        FView->ShowError(NotSavedText);
    if (print)
        FView->ShowError(NotPrintedText);
}

bool TReportGenerator::OutputOutstanding() const
{
    return FOutputs > 0 || FPending.Print || !FPending.Exports.isEmpty();
}

void TReportGenerator::Clear()
{
    FDefinition = rpt::ReportDefinition();
    FIconSquares.clear();
}

bool TReportGenerator::IsFresh(const TReportOutput& AOutput) const
{
    return FReport && FReport->complete && !FReport->stopped &&
           ActionStates().GenerateReport().Planned() <= FPlannedAtBuild && FBuiltType == AOutput.Type &&
           FBuiltStyles == AOutput.ShowsStyles();
}

bool TReportGenerator::ShownIsCurrent() const
{
    // A save asked for at once after a change builds its report for what the user
    // has chosen before the scheduler gets to it: that report is not built a
    // second time. Row icons read anew since a build are not in its report.
    return IsFresh(ChosenReportOutput()) && ActionStates().UpdateFileIcons().Executed() <= FIconsAtBuild;
}

bool TReportGenerator::MakeFresh(const TReportOutput& AOutput)
{
    for (int i = 0; i < FreshBuildTries && !IsFresh(AOutput); ++i)
        Build(AOutput);
    return IsFresh(AOutput);
}

void TReportGenerator::Build(const TReportOutput& AOutput)
{
    // The preparation lets events run while the navigators read the listing and
    // the source tree: the scheduler holds back every action meanwhile.
    const TListingReadGuard reading(ActionHandler());
    FAborted = false;
    // The last report is of no more use here: neither the builder nor the preview
    // keeps it while the widths are measured and the next one is prepared (two
    // reports of a large listing do not fit beside it), and when nobody else holds
    // it its memory goes back to the system.
    if (FReport && FView)
        FView->ShowReport(nullptr);
    const bool lastHolder = FReport.use_count() == 1;
    FReport.reset();
    if (lastHolder)
        ReturnFreedMemory();
    Clear();
    const TFilterInfo::TItems& folders = Profile().Filter().FilterInfo().ValidItems();
    // The texts the width calculator formats for this build are printed as they
    // are, each value formatted once; they are let go when the build ends.
    TRowTexts texts(folders);
    struct TTextsInUse {
        TMasterNavigator& Navigator;
        ~TTextsInUse()
        {
            WidthCalculator().KeepTextsIn(nullptr);
            Navigator.UseTexts(nullptr);
        }
    } textsInUse{*FMasterNavigator};
    WidthCalculator().KeepTextsIn(&texts);
    WidthCalculator().Calculate(folders, SourceTree().GetMaxFolderLevel(), AOutput);
    WidthCalculator().KeepTextsIn(nullptr);
    Messenger().InformReceivers(msgAutoWidthsRecomputed);
    FMasterNavigator->UpdateList(folders);
    FMasterNavigator->UseTexts(&texts);
    FBuiltType = AOutput.Type;
    FBuiltStyles = AOutput.ShowsStyles();
    FDefinition = MakeDefinition(AOutput);
    // The file rows of the listing: an output that grows as one long page makes
    // room for them (and the folder rows) at once.
    size_t files = 0;
    for (const auto& folder : folders)
        files += folder->ChildDict().size();
    FDefinition.expectedDetailRows = int(std::min<size_t>(files, INT_MAX));
    FPlannedAtBuild = ActionStates().GenerateReport().Planned();
    FIconsAtBuild = ActionStates().UpdateFileIcons().Executed();
    FSinceTrim.start();
    std::shared_ptr<rpt::PreparedReport> report = FEngine.prepare(FDefinition, MakePrintHooks(AOutput));
    // A stopped or superseded preparation is neither shown nor kept.
    if (FAborted)
        report.reset();
    FReport = report;
    if (FReport && FView)
        FView->ShowReport(FReport);
}

void TReportGenerator::BuildShown(const TReportOutput& AOutput, bool ATellFailure)
{
    try {
        Build(AOutput);
    } catch (const std::bad_alloc&) {
        // The build let go of what it had made on the way out; the program goes on
        // without a report shown.
        if (ATellFailure && FView)
            FView->ShowError(Translate(BuildFailedText, OutOfMemoryReason()));
    }
}

bool TReportGenerator::BuildToWrite(const TReportOutput& AOutput)
{
    // Without the real-time preview no build follows the listing: one is made here.
    if (!Settings().RealtimePreview())
        Build(AOutput);
    return MakeFresh(AOutput);
}

void TReportGenerator::DoPrint()
{
    if (!FPrintDialog)
        return;
    const TOutputGuard outputGuard(*this);
    // Printed as the preview shows it.
    const TReportOutput output = ChosenReportOutput();
    bool fresh = false;
    try {
        fresh = BuildToWrite(output);
    } catch (...) {
        // A build that failed (memory that ran out) is told, not tried again at once.
        ShowPrintFailure(std::current_exception());
        return;
    }
    if (!fresh) {
        // Stopped by a change of the listing planned meanwhile: wait for it.
        if (ActionStates().ListingChanging())
            FPending.Print = true;
        else if (FView)
            FView->ShowError(NotCompleteText);
        return;
    }
    std::exception_ptr failure;
    {
        // Held only while it is printed: the build below does not keep it beside the new one.
        const std::shared_ptr<const rpt::PreparedReport> report = FReport;
        if (!FPrintDialog->Execute(int(report->pages.size())))
            return;
        TPrintJob job;
        if (!FPrintDialog->AllPages()) {
            job.FromPage = FPrintDialog->FromPage();
            job.ToPage = FPrintDialog->ToPage();
        }
        job.Copies = FPrintDialog->Copies();
        job.Collate = FPrintDialog->Collate();
        job.Duplex = DuplexModeFor(FPrintDialog->Duplex(), Profile().Page().Orientation());
        try {
            const TSaying saying(FView, Translate(PrintingText));
            const TWriting writing(*this);
            FPrintDialog->Print(*report, job);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    BuildShown(ChosenReportOutput(), !failure);
    if (failure)
        ShowPrintFailure(failure);
}

void TReportGenerator::ShowPrintFailure(const std::exception_ptr& AFailure)
{
    if (FView)
        FView->ShowError(PrintFailedMessage(ReasonOf(AFailure)));
}

void TReportGenerator::DoExport(const TExportRequest& ARequest)
{
    const TOutputGuard outputGuard(*this);
    std::exception_ptr failure;
    // The report written, kept beside the writer when it holds it to the end anyway.
    std::shared_ptr<const rpt::PreparedReport> written;
    {
        // Said from the start: a report for an output type other than the shown one
        // is built first, which may take longer than the writing.
        const TSaying saying(FView,
                             Translate(SavingText, DisplayFileName(GetLastPathPart(ARequest.FileName))));
        // Built and written for the type and settings it was asked with; what the
        // user chooses meanwhile is left as it is.
        const TReportOutput output{ARequest.Type, *ARequest.Settings};
        bool fresh = false;
        try {
            fresh = BuildToWrite(output);
        } catch (...) {
            // A build that failed (memory that ran out) fails the save; it is not
            // tried again at once.
            RaiseSaveFailed(ARequest.FileName, std::current_exception());
        }
        if (!fresh) {
            // Stopped by a change of the listing planned meanwhile: wait for it.
            if (!ActionStates().ListingChanging())
                throw EQmError(ekUnknown, NotCompleteText);
            FPending.Exports.prepend(ARequest);
            return;
        }
        try {
            // The writer takes the report over, so that a writer that is done with it
            // before the file is (the PDF's) frees it for the rest of the writing; the
            // preview shows none meanwhile. Every other writer reads it until the file
            // is done: the builder keeps it too, which costs no memory, so that it can
            // stand for the preview afterwards.
            std::shared_ptr<const rpt::PreparedReport> report = std::move(FReport);
            if (ARequest.Type != expPdf)
                written = report;
            if (FView)
                FView->ShowReport(nullptr);
            const TWriting writing(*this);
            ARequest.Settings->ExportReport(std::move(report), ARequest.FileName, ARequest.Type);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The report of the current output type and settings: the one written when it
    // was built for them and nothing was asked for since, else a new one; after a
    // failed save, the save's failure is what is told.
    FReport = std::move(written);
    if (IsFresh(ChosenReportOutput())) {
        // What the writer let go of goes back to the system, as a build gives back
        // the report it replaces.
        ReturnFreedMemory();
        if (FView)
            FView->ShowReport(FReport);
    } else {
        BuildShown(ChosenReportOutput(), !failure);
    }
    if (failure)
        RaiseSaveFailed(ARequest.FileName, failure);
}

// ----- the definition

rpt::ReportDefinition TReportGenerator::MakeDefinition(const TReportOutput& AOutput)
{
    const TProfile& profile = Profile();
    const TPeInfoDict& pe = profile.PeInfoDict();
    const TColumnInfoList& columns = profile.Columns();
    const TExportType exportType = AOutput.Type;
    TReportHelper& helper = ReportHelper();
    const int vSpace = profile.VerticalPESpace();

    rpt::ReportDefinition def;
    def.page = ReportPageSetup(profile, exportType);
    const double pageWidth = def.page.bandWidthPx();
    double totalWidth = 0;
    for (const auto& column : columns)
        totalWidth += column->WidthAsExtended(exportType);

    // Report title.
    {
        const TTitleInfo& info = pe.PeInfoTitle();
        rpt::Band band;
        band.kind = rpt::BandKind::Title;
        band.name = QStringLiteral("ReportTitle1");
        band.height = RowHeight(info, AOutput) * info.GetRowCount() + vSpace;
        band.visible = info.Checked();
        rpt::View memo = rpt::View::makeText(QRectF(0, 0, pageWidth, NonNegative(band.height - vSpace)),
                                             helper.GetFormattedReportTitle());
        memo.placement = rpt::ViewPlacement::BandWidth;
        helper.FormatMemo(memo, info.Display(), taLeftJustify, AOutput);
        band.add(std::move(memo));
        def.setBand(std::move(band));
    }

    // Column header.
    {
        const TColumnHeaderInfo& info = pe.PeInfoColumnHeader();
        rpt::Band band;
        band.kind = rpt::BandKind::ColumnHeader;
        band.name = QStringLiteral("ColumnHeader1");
        band.height = RowHeight(info, AOutput);
        band.visible = info.Checked() && !profile.Filter().FilterInfo().ValidItems().empty();
        double left = 0;
        for (const auto& column : columns) {
            const double width = column->WidthAsExtended(exportType);
            rpt::View memo = rpt::View::makeText(QRectF(left, 0, width, band.height), column->Caption());
            helper.FormatMemo(memo, info.Display(), column->Alignment(), AOutput);
            band.add(std::move(memo));
            left += width;
        }
        def.setBand(std::move(band));
    }

    // One row band (folder or file rows): the icon picture, when shown, and one
    // text box per column.
    const auto addRowViews = [&](rpt::Band& ABand, rpt::UserDataSource& ADs, bool AIcons, QRgb AIconBg,
                                 bool AStretch, const QString& AMemoPrefix,
                                 const std::function<QString(const TColumnInfo&)>& AField,
                                 const std::function<const TDisplay&(const TColumnInfo&)>& ADisplay) {
        const double h = ABand.height;
        rpt::View picture = rpt::View::makePicture(QRectF(0, 0, h, h));
        picture.dataSource = &ADs;
        picture.field = PathForIconField;
        double left = AIcons ? h : 0;
        bool pictureAdded = false;
        for (int i = 0; i < columns.Count(); ++i) {
            const TColumnInfo& column = columns[i];
            const QString field = AField(column);
            ADs.fields.append(field);
            double width = column.WidthAsExtended(exportType);
            if (i == 0 && AIcons)
                width = NonNegative(width - h);
            rpt::View memo = rpt::View::makeField(QRectF(left, 0, width, h), &ADs, field);
            memo.name = AMemoPrefix + QString::number(i + 1);
            if (i == 0 && AIcons) {
                helper.FormatMemoWithIcon(memo, picture, column.Alignment(), ADisplay(column), AOutput);
                picture.style.fillColor = AIconBg;
                picture.style.stretch = AStretch;
                ABand.add(picture);
                pictureAdded = true;
            } else {
                helper.FormatMemo(memo, ADisplay(column), column.Alignment(), AOutput);
            }
            ABand.add(std::move(memo));
            left += width;
        }
        if (AIcons && !pictureAdded) {
            picture.style.fillColor = AIconBg;
            picture.style.stretch = AStretch;
            ABand.add(picture);
        }
    };

    // Folder rows, with the folder summary.
    {
        const TFolderInfo& info = pe.PeInfoFolderInfo();
        rpt::Band band;
        band.kind = rpt::BandKind::MasterData;
        band.name = QStringLiteral("MasterData1");
        band.height = RowHeight(info, AOutput);
        band.printIfDetailEmpty = true;
        band.visible = info.Checked();
        band.dataSource = &FMasterDs;
        FMasterDs.fields.clear();
        const double folderHeight = band.height;
        if (info.Checked()) {
            FMasterDs.fields.append(FolderLevelField);
            const bool icons = info.ShowIcon() && helper.CanShowIcon(AOutput);
            if (icons)
                FMasterDs.fields.append({PathForIconField, IsFileField});
            const TFileProperty pathKind = columns.GetFolderInfoPathKind();
            addRowViews(
                band, FMasterDs, icons, ToRgb(info.Display().BgColor()), true, QStringLiteral("memoMaster"),
                [pathKind](const TColumnInfo& AColumn) {
                    if (pathKind == sokName && AColumn.Kind() == sokName)
                        return FilePropertyToIdent(sokFullPath);
                    return FilePropertyToIdent(AColumn.Kind());
                },
                [&info](const TColumnInfo&) -> const TDisplay& { return info.Display(); });
        }
        const TFolderSummaryInfo& summary = pe.PeInfoFolderSummary();
        if (summary.Checked()) {
            band.visible = true;
            const double top = info.Checked() ? folderHeight : 0;
            band.height = RowHeight(summary, AOutput) + top;
            FMasterDs.fields.append(SummaryField);
            rpt::View memo =
                rpt::View::makeField(QRectF(0, top, totalWidth, band.height - top), &FMasterDs, SummaryField);
            memo.name = SummaryMemoName;
            helper.FormatMemo(memo, summary.Display(), taLeftJustify, AOutput);
            band.add(std::move(memo));
        }
        def.setBand(std::move(band));
    }

    // File rows.
    {
        const TFileInfo& info = pe.PeInfoFileInfo();
        rpt::Band band;
        band.kind = rpt::BandKind::DetailData;
        band.name = QStringLiteral("DetailData1");
        band.height = columns.GetMaxFontHeight(helper.GetDefaultTextHeight(), AOutput.ShowsStyles());
        band.visible = info.Checked();
        band.dataSource = &FDetailDs;
        FDetailDs.fields.clear();
        FDetailDs.fields.append(FolderLevelField);
        const bool icons = info.ShowIcon() && helper.CanShowIcon(AOutput);
        if (icons)
            FDetailDs.fields.append({PathForIconField, IsFileField});
        const TColor iconBg = columns.IsEmpty() ? info.Display().BgColor() : columns[0].Display().BgColor();
        addRowViews(
            band, FDetailDs, icons, ToRgb(iconBg), false, QStringLiteral("memoDetails"),
            [](const TColumnInfo& AColumn) { return FilePropertyToIdent(AColumn.Kind()); },
            [](const TColumnInfo& AColumn) -> const TDisplay& { return AColumn.Display(); });
        def.setBand(std::move(band));
    }

    const TPageElements offered = PageElementsForExport(exportType);

    // Page header.
    const THeaderInfo& header = pe.PeInfoHeader();
    if (header.Checked() && offered.Contains(peHeader)) {
        rpt::Band band;
        band.kind = rpt::BandKind::PageHeader;
        band.name = QStringLiteral("Header1");
        band.height = RowHeight(header, AOutput) + vSpace;
        band.printOnFirstPage = header.PrintOnFirstPage();
        rpt::View memo = rpt::View::makeText(QRectF(0, 0, pageWidth, NonNegative(band.height - vSpace)),
                                             header.HeaderText());
        memo.placement = rpt::ViewPlacement::BandWidth;
        helper.FormatMemo(memo, header.Display(), taCenter, AOutput);
        band.add(std::move(memo));
        def.setBand(std::move(band));
    }

    // Page footer: the footer text and, for PDF, the page count beside it.
    const TFooterInfo& footer = pe.PeInfoFooter();
    if (footer.Checked() && offered.Contains(peFooter)) {
        rpt::Band band;
        band.kind = rpt::BandKind::PageFooter;
        band.name = QStringLiteral("Footer1");
        band.height = RowHeight(footer, AOutput) + vSpace;
        const double h = NonNegative(band.height - vSpace);
        rpt::View text = rpt::View::makeText(QRectF(0, vSpace, 0.8 * pageWidth, h), footer.FooterText());
        helper.FormatMemo(text, footer.Display(), taLeftJustify, AOutput);
        const TFooterPageCountType countType = TFRExport::GetFooterPageCountType(exportType);
        rpt::View count = rpt::View::makeText(QRectF(pageWidth, vSpace, 0.2 * pageWidth, h), QString());
        if (countType == fpcPageAndTotal)
            count.text = Translate(PageCountText, QStringLiteral("[Page#]"), QStringLiteral("[TotalPages#]"));
        count.placement = rpt::ViewPlacement::RightOfBand;
        count.visible = footer.ShowPageCount() && countType != fpcNone;
        helper.FormatMemo(count, footer.Display(), taRightJustify, AOutput);
        if (!count.visible) {
            text.placement = rpt::ViewPlacement::BandWidth;
            helper.FormatMemo(text, footer.Display(), taCenter, AOutput);
        } else {
            text.style.frame = rpt::FrameLines(text.style.frame & ~rpt::FrameRight);
            count.style.frame = rpt::FrameLines(count.style.frame & ~rpt::FrameLeft);
        }
        band.add(std::move(text));
        band.add(std::move(count));
        def.setBand(std::move(band));
    }
    return def;
}

// ----- while the engine prints

rpt::PrintHooks TReportGenerator::MakePrintHooks(const TReportOutput& AOutput)
{
    rpt::PrintHooks hooks;
    hooks.beforePrintBand = [this, AOutput](rpt::BandInstance& ABand) {
        const rpt::BandKind kind = ABand.band->kind;
        if ((kind == rpt::BandKind::MasterData || kind == rpt::BandKind::DetailData) &&
            ReportHelper().CanIndent(AOutput))
            IndentRow(ABand, AOutput.Type);
    };
    hooks.beforePrintView = [this](rpt::BandInstance&, rpt::ViewInstance& AView) {
        if (AView.view->kind == rpt::ViewKind::Picture)
            DrawRowIcon(AView);
    };
    return hooks;
}

void TReportGenerator::IndentRow(rpt::BandInstance& ABand, TExportType AExportType)
{
    const auto firstText =
        std::find_if(ABand.views.begin(), ABand.views.end(), [](const rpt::ViewInstance& v) {
            return v.view->kind == rpt::ViewKind::Text && v.view->name != SummaryMemoName;
        });
    const bool hasSummary =
        std::any_of(ABand.views.begin(), ABand.views.end(),
                    [](const rpt::ViewInstance& v) { return v.view->name == SummaryMemoName; });
    if (firstText == ABand.views.end() && !hasSummary)
        return;
    rpt::DataSource* ds = ABand.dataSource();
    if (!ds)
        return;
    const TColumnInfoList& columns = Profile().Columns();
    const double offset = ds->value(FolderLevelField).toInt() * Profile().Indent();
    if (firstText != ABand.views.end() && !columns.IsEmpty()) {
        double x = offset;
        const double firstColumnWidth = columns[0].WidthAsExtended(AExportType);
        for (auto it = ABand.views.begin(); it != ABand.views.end(); ++it) {
            it->x = x;
            if (it == firstText) {
                it->width = NonNegative(firstColumnWidth - x);
                break;
            }
            x += it->width;
        }
    }
    double totalWidth = 0;
    for (const auto& column : columns)
        totalWidth += column->WidthAsExtended(AExportType);
    for (rpt::ViewInstance& view : ABand.views) {
        if (view.view->name == SummaryMemoName) {
            view.x = offset;
            view.width = NonNegative(totalWidth - offset);
        }
    }
}

void TReportGenerator::DrawRowIcon(rpt::ViewInstance& AView)
{
    rpt::DataSource* ds = AView.view->dataSource;
    if (!ds)
        return;
    TExtImages& images = ExtImages();
    QImage icon;
    if (ds->value(IsFileField).toBool()) {
        const int index = images.GetFileImageIndex(ds->value(PathForIconField).toString());
        if (index >= 0 && index < images.List().Count())
            icon = images.List().Image(index);
    } else {
        icon = images.FolderBmp();
    }
    const int side = int(std::lround(AView.width));
    if (side < 1)
        return;
    const QRgb bg = AView.view->style.fillColor;
    const auto key = std::make_tuple(icon.cacheKey(), side, bg);
    auto found = FIconSquares.find(key);
    if (found == FIconSquares.end()) {
        QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
        square.fill(QColor::fromRgba(bg));
        if (!icon.isNull()) {
            QPainter painter(&square);
            const int offset = (side - icon.width()) / 2;
            painter.drawImage(offset, offset, icon);
        }
        found = FIconSquares.emplace(key, std::move(square)).first;
    }
    AView.image = found->second;
}

void InitReportGenerator()
{
    LanguageManager().Add({PageCountText, NotCompleteText, NotSavedText, NotPrintedText, SavingText,
                           PrintingText, BuildFailedText, PrintFailedText});
}
