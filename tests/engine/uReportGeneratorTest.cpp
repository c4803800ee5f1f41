#include "engine/uReportGenerator.h"

#include "engine/uActionHandler.h"
#include "engine/uExtensionImages.h"
#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "rtl/Exceptions.h"
#include "rtl/Translation.h"
#include "support/GlobalProfileGuard.h"
#include "support/ImageFixtures.h"
#include "support/PinnedLocale.h"
#include "support/SchedulerSteps.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double Px = rpt::PixelsPerMm;

/// A preview that records what it is shown and can act once while a
/// preparation runs (its progress start comes from inside the preparation).
class TFakeView : public IReportView {
public:
    std::vector<std::shared_ptr<const rpt::PreparedReport>> Shown;
    QStringList Errors;
    std::function<void()> DuringPreparation;
    TReportGenerator* Generator = nullptr;
    bool ActedWhilePreparing = false;

    /// Records the reports shown (a null one only lets go of the last).
    void ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport) override
    {
        if (AReport)
            Shown.push_back(std::move(AReport));
    }
    void ProgressStart() override
    {
        if (DuringPreparation) {
            ActedWhilePreparing = Generator && Generator->IsPreparing();
            auto act = std::move(DuringPreparation);
            DuringPreparation = nullptr;
            act();
        }
    }
    void ProgressValue(int) override {}
    void ProgressStop() override {}
    void ShowError(const QString& AMessage) override { Errors.append(AMessage); }
};

/// A print dialog with fixed answers that records each print.
class TFakePrintDialog : public IPrintDialog {
public:
    bool Answer = true;
    bool DuplexOn = false;
    bool All = true;
    int From = 0, To = 0, CopyCount = 1;
    bool CollateOn = true;
    int Executions = 0;
    int PageCountAsked = -1;
    bool ExecutedWhilePreparing = false;
    TReportGenerator* Generator = nullptr;
    struct TPrinted {
        const rpt::PreparedReport* Report;
        bool Complete;
        TPrintJob Job;
    };
    std::vector<TPrinted> Printed;

    bool Execute(int APageCount) override
    {
        ++Executions;
        PageCountAsked = APageCount;
        ExecutedWhilePreparing = ExecutedWhilePreparing || (Generator && Generator->IsPreparing());
        return Answer;
    }
    bool Duplex() const override { return DuplexOn; }
    bool AllPages() const override { return All; }
    int FromPage() const override { return From; }
    int ToPage() const override { return To; }
    int Copies() const override { return CopyCount; }
    bool Collate() const override { return CollateOn; }
    void Print(const rpt::PreparedReport& AReport, const TPrintJob& AJob) override
    {
        Printed.push_back({&AReport, AReport.complete && !AReport.stopped, AJob});
    }
};

// Every output type with the name the read-back helper knows it by.
const struct {
    TExportType Type;
    const char* Kind;
} EveryFormat[] = {{expPdf, "pdf"},   {expCsv, "csv"}, {expXls, "xls"}, {expTxt, "txt"},
                   {expHtml, "html"}, {expXml, "xml"}, {expRtf, "rtf"}};

class ReportGeneratorTest : public ::testing::Test {
protected:
    qmtest::TGlobalProfileGuard Guard;
    TTypeUnit UnitBefore = Options().TypeUnit();
    bool RealtimeBefore = Settings().RealtimePreview();
    TLanguageType LanguageBefore = LanguageManager().Language();
    TFakeView View;
    TFakePrintDialog Dialog;

    ReportGeneratorTest()
    {
        LanguageManager().SetLanguage(lngDe);
        Profile().Columns().Clear();
        Profile().Columns().Add(sokName).SetWidth(60);
        Profile().Columns().Add(sokSize).SetWidth(30);
    }
    ~ReportGeneratorTest() override
    {
        Options().SetTypeUnit(UnitBefore);
        Settings().SetRealtimePreview(RealtimeBefore);
        LanguageManager().SetLanguage(LanguageBefore);
    }

    // Books the folder and lets the scheduler scan it and show its report.
    void ScanAndShow(const QByteArray& AFolder)
    {
        Planner().BookAddItems({QString::fromUtf8(AFolder)});
        for (int i = 0; i < 40 && (View.Shown.empty() || ActionStates().GenerateReport().NeedsUpdate());
             ++i) {
            ActionHandler().DispatchTick();
            Planner().WaitForScan();
            QCoreApplication::sendPostedEvents();
        }
    }

    static void SetMargins(int ALeft, int ATop, int ARight, int ABottom)
    {
        TPageMargins& m = Profile().Page().Margins();
        m.SetLeft(ALeft);
        m.SetTop(ATop);
        m.SetRight(ARight);
        m.SetBottom(ABottom);
    }
};

// ----- page setup

struct TPageCase {
    const char* Name;
    TExportType Type;
    int PaperSize;
    TPrinterOrientation Orientation;
    double WidthMm, HeightMm;
    int PaperCode;
    bool Endless;
    double Left, Top, Right, Bottom;
};

TEST_F(ReportGeneratorTest, PageSizeMarginsAndGrowthFollowTheOutputType)
{
    // Columns 60 + 30 mm; profile margins left 15, top 12, right 5, bottom 8.
    const TPageCase cases[] = {
        // Growing outputs: columns + fixed margins, at least 130 mm.
        {"CSV on A4", expCsv, 9, poPortrait, 130, 297, 256, true, 10, 10, 10, 10},
        {"text", expTxt, 9, poPortrait, 130, 297, 256, true, 0, 0, 1, 1},
        {"HTML", expHtml, 9, poPortrait, 130, 297, 256, true, 5, 5, 5, 5},
        // Automatic width: columns + profile margins (here under 130 mm), fixed height.
        {"PDF automatic", expPdf, 577, poPortrait, 130, 1123 / Px, 256, false, 15, 12, 5, 8},
        {"XLS on A4", expXls, 9, poPortrait, 210, 297, 9, true, 15, 12, 5, 8},
        {"XLS automatic", expXls, 577, poPortrait, 130, 1123 / Px, 256, false, 15, 12, 5, 8},
        {"PDF A4 landscape", expPdf, 9, poLandscape, 297, 210, 9, false, 15, 12, 5, 8},
        {"RTF A3", expRtf, 8, poPortrait, 297, 420, 8, false, 15, 12, 5, 8},
    };
    SetMargins(15, 12, 5, 8);
    for (const TPageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Profile().Page().SetPaperSize(c.PaperSize);
        Profile().Page().SetOrientation(c.Orientation);
        Profile().SetExportType(c.Type);
        const rpt::PageSetup page = ReportPageSetup(Profile(), c.Type);
        if (c.Type != expCsv) // CSV columns take their measured widths
            EXPECT_NEAR(page.widthMm, c.WidthMm, 1e-6);
        else
            EXPECT_GE(page.widthMm, 130.0);
        EXPECT_NEAR(page.heightMm, c.HeightMm, 1e-6);
        EXPECT_EQ(page.paperCode, c.PaperCode);
        EXPECT_EQ(page.endlessHeight, c.Endless);
        EXPECT_EQ(page.landscape, c.Orientation == poLandscape);
        EXPECT_NEAR(page.leftMm, c.Left, 1e-9);
        EXPECT_NEAR(page.topMm, c.Top, 1e-9);
        EXPECT_NEAR(page.rightMm, c.Right, 1e-9);
        EXPECT_NEAR(page.bottomMm, c.Bottom, 1e-9);
    }
}

TEST_F(ReportGeneratorTest, WideColumnsWidenTheAutomaticPageAndCustomSizesUseTheLengthUnit)
{
    Options().SetTypeUnit(typCentimeter);
    Profile().Columns()[0].SetWidth(12); // 120 mm
    Profile().Columns()[1].SetWidth(5);  // 50 mm
    SetMargins(2, 1, 1, 1);
    Profile().Page().SetPaperSize(577);
    const rpt::PageSetup automatic = ReportPageSetup(Profile(), expPdf);
    EXPECT_NEAR(automatic.widthMm, 120 + 50 + 20 + 10, 1e-6);
    EXPECT_NEAR(automatic.leftMm, 20, 1e-9);

    Profile().Page().SetPaperSize(256);
    Profile().Page().SetPaperWidth(25);
    Profile().Page().SetPaperHeight(40);
    Profile().Page().SetOrientation(poLandscape);
    const rpt::PageSetup custom = ReportPageSetup(Profile(), expPdf);
    EXPECT_EQ(custom.paperCode, 256);
    EXPECT_NEAR(custom.widthMm, 400, 1e-6);
    EXPECT_NEAR(custom.heightMm, 250, 1e-6);
    EXPECT_FALSE(custom.endlessHeight);
}

// ----- duplex

TEST(ReportGeneratorDuplexTest, DuplexFollowsTheOrientation)
{
    EXPECT_EQ(DuplexModeFor(false, poPortrait), dmSimplex);
    EXPECT_EQ(DuplexModeFor(false, poLandscape), dmSimplex);
    EXPECT_EQ(DuplexModeFor(true, poPortrait), dmVertical);
    EXPECT_EQ(DuplexModeFor(true, poLandscape), dmHorizontal);
}

// ----- bands

const rpt::View* FindView(const rpt::Band& ABand, const QString& AName)
{
    for (const rpt::View& v : ABand.views)
        if (v.name == AName)
            return &v;
    return nullptr;
}

TEST_F(ReportGeneratorTest, PdfFooterCarriesThePageCountBesideTheFooterText)
{
    Profile().SetExportType(expPdf);
    TPeInfoDict& pe = Profile().PeInfoDict();
    pe.PeInfoFooter().SetChecked(true);
    pe.PeInfoFooter().SetShowPageCount(true);
    pe.PeInfoFooter().SetFooterText(QStringLiteral("Fuß"));
    pe.PeInfoFooter().Display().SetFrame({linLeft, linTop, linRight, linBottom});
    pe.PeInfoHeader().SetChecked(true);
    TReportGenerator generator(&View, &Dialog);
    generator.GenerateReport();

    const rpt::ReportDefinition& def = generator.Definition();
    ASSERT_TRUE(def.pageFooter && def.pageHeader);
    ASSERT_EQ(def.pageFooter->views.size(), 2u);
    const rpt::View& text = def.pageFooter->views[0];
    const rpt::View& count = def.pageFooter->views[1];
    EXPECT_EQ(text.text, QStringLiteral("Fuß"));
    EXPECT_EQ(count.text, QStringLiteral("Seite [Page#] von [TotalPages#]"));
    EXPECT_TRUE(count.visible);
    EXPECT_EQ(count.placement, rpt::ViewPlacement::RightOfBand);
    EXPECT_EQ(text.placement, rpt::ViewPlacement::Rect);
    EXPECT_NEAR(text.rect.width() + count.rect.width(), def.page.bandWidthPx(), 1e-6);
    // One framed line: no frame line between the two boxes.
    EXPECT_EQ(text.style.frame, rpt::FrameLeft | rpt::FrameTop | rpt::FrameBottom);
    EXPECT_EQ(count.style.frame, rpt::FrameTop | rpt::FrameRight | rpt::FrameBottom);
    EXPECT_EQ(count.style.align, rpt::HAlign::Right);

    // The prepared page shows the resolved count.
    ASSERT_TRUE(generator.Report());
    bool found = false;
    for (const rpt::PreparedObject& o : generator.Report()->pages.at(0).objects)
        found = found || o.text == QStringLiteral("Seite 1 von 1");
    EXPECT_TRUE(found);
}

TEST_F(ReportGeneratorTest, PageHeaderAndFooterPerOutputType)
{
    TPeInfoDict& pe = Profile().PeInfoDict();
    pe.PeInfoFooter().SetChecked(true);
    pe.PeInfoFooter().SetShowPageCount(true);
    pe.PeInfoHeader().SetChecked(true);
    TReportGenerator generator(&View, &Dialog);
    for (TExportType type : {expCsv, expRtf}) {
        Profile().SetExportType(type);
        generator.GenerateReport();
        EXPECT_FALSE(generator.Definition().pageHeader) << type;
        EXPECT_FALSE(generator.Definition().pageFooter) << type;
    }
    for (TExportType type : {expXls, expTxt, expHtml, expXml, expNone}) {
        Profile().SetExportType(type);
        generator.GenerateReport();
        const rpt::ReportDefinition& def = generator.Definition();
        ASSERT_TRUE(def.pageHeader && def.pageFooter) << type;
        const rpt::View& text = def.pageFooter->views.at(0);
        const rpt::View& count = def.pageFooter->views.at(1);
        EXPECT_FALSE(count.visible) << type;
        EXPECT_TRUE(count.text.isEmpty()) << type;
        EXPECT_EQ(text.placement, rpt::ViewPlacement::BandWidth) << type;
        EXPECT_EQ(text.style.align, rpt::HAlign::Center) << type;
    }
}

TEST_F(ReportGeneratorTest, RowBandsNameTheirFieldsAndTheColumnHeaderNeedsAFolder)
{
    Profile().SetExportType(expPdf);
    TPeInfoDict& pe = Profile().PeInfoDict();
    pe.PeInfoColumnHeader().SetChecked(true);
    pe.PeInfoFolderInfo().SetChecked(true);
    pe.PeInfoFolderInfo().SetShowIcon(true);
    pe.PeInfoFolderSummary().SetChecked(true);
    pe.PeInfoFileInfo().SetShowIcon(false);
    TReportGenerator generator(&View, &Dialog);
    generator.GenerateReport();
    const rpt::ReportDefinition& def = generator.Definition();

    // Nothing listed: no column header.
    ASSERT_TRUE(def.columnHeader);
    EXPECT_FALSE(def.columnHeader->visible);
    ASSERT_EQ(def.columnHeader->views.size(), 2u);
    EXPECT_NEAR(def.columnHeader->views[1].rect.x(), 60 * Px, 1e-6);

    // Folder rows: the name column shows the full path (no path column), icons.
    EXPECT_EQ(generator.MasterFields(),
              QStringList({"FolderLevel", "PathForIcon", "IsFile", "sokFullPath", "sokSize", "Summary"}));
    EXPECT_EQ(generator.DetailFields(), QStringList({"FolderLevel", "sokName", "sokSize"}));
    const rpt::Band& master = *def.masterData;
    EXPECT_TRUE(master.printIfDetailEmpty);
    const double folderHeight = master.views.at(0).rect.height();
    ASSERT_EQ(master.views.size(), 4u);
    EXPECT_EQ(master.views[0].kind, rpt::ViewKind::Picture);
    EXPECT_EQ(master.views[1].name, QStringLiteral("memoMaster1"));
    EXPECT_NEAR(master.views[1].rect.x(), folderHeight, 1e-9);
    EXPECT_NEAR(master.views[1].rect.width(), 60 * Px - folderHeight, 1e-6);
    EXPECT_NEAR(master.views[2].rect.x(), 60 * Px, 1e-6);
    const rpt::View* summary = FindView(master, QStringLiteral("memoSummary"));
    ASSERT_TRUE(summary);
    EXPECT_NEAR(summary->rect.y(), folderHeight, 1e-9);
    EXPECT_NEAR(summary->rect.width(), 90 * Px, 1e-6);
    EXPECT_NEAR(master.height, folderHeight + summary->rect.height(), 1e-9);
    const rpt::Band& detail = *def.detailData;
    EXPECT_FALSE(detail.printIfDetailEmpty);
    EXPECT_EQ(detail.views.at(0).name, QStringLiteral("memoDetails1"));
    EXPECT_NEAR(detail.views.at(0).rect.x(), 0, 1e-9);

    // Folder rows off, summary on: the band shows only the summary line.
    pe.PeInfoFolderInfo().SetChecked(false);
    generator.GenerateReport();
    const rpt::Band& summaryOnly = *generator.Definition().masterData;
    EXPECT_TRUE(summaryOnly.visible);
    ASSERT_EQ(summaryOnly.views.size(), 1u);
    EXPECT_EQ(summaryOnly.views[0].name, QStringLiteral("memoSummary"));
    EXPECT_NEAR(summaryOnly.views[0].rect.y(), 0, 1e-9);
    EXPECT_NEAR(summaryOnly.views[0].rect.height(), summaryOnly.height, 1e-9);
    EXPECT_EQ(generator.MasterFields(), QStringList({"Summary"}));
}

// ----- indentation and icons

/// A row with a fixed folder level.
class TLevelSource : public rpt::DataSource {
public:
    int Level = 0;
    bool IsFile = false;
    void first() override {}
    void next() override {}
    bool eof() override { return false; }
    QVariant value(const QString& AField) override
    {
        if (AField == QStringLiteral("FolderLevel"))
            return Level;
        if (AField == QStringLiteral("IsFile"))
            return IsFile;
        return QString();
    }
};

/// The band as the engine hands it to the hooks, standing on the source's row.
struct TRow {
    rpt::Band Band;
    rpt::BandInstance Instance;
    TRow(const rpt::Band& ABand, rpt::DataSource& ASource) : Band(ABand)
    {
        Band.dataSource = &ASource;
        for (rpt::View& v : Band.views)
            v.dataSource = v.dataSource ? &ASource : nullptr;
        Instance.band = &Band;
        for (const rpt::View& v : Band.views)
            Instance.views.push_back({&v, v.rect.x(), v.rect.width(), {}});
    }
};

TEST_F(ReportGeneratorTest, IndentMovesIconAndFirstColumnButKeepsItsRightEdge)
{
    Profile().SetExportType(expPdf);
    Profile().SetIndent(20);
    TPeInfoDict& pe = Profile().PeInfoDict();
    pe.PeInfoFolderInfo().SetChecked(true);
    pe.PeInfoFolderSummary().SetChecked(false);
    TReportGenerator generator(&View, &Dialog);
    rpt::PrintHooks hooks = generator.MakePrintHooks(ChosenReportOutput());
    const double firstRight = 60 * Px;
    TLevelSource row;
    row.Level = 4;

    for (bool icons : {true, false}) {
        SCOPED_TRACE(icons ? "icons" : "no icons");
        pe.PeInfoFolderInfo().SetShowIcon(icons);
        generator.GenerateReport();
        TRow r(*generator.Definition().masterData, row);
        hooks.beforePrintBand(r.Instance);
        const double iconWidth = icons ? r.Band.height : 0;
        if (icons) {
            EXPECT_NEAR(r.Instance.views[0].x, 80, 1e-9);
            EXPECT_NEAR(r.Instance.views[0].width, iconWidth, 1e-9);
        }
        const rpt::ViewInstance& first = r.Instance.views[icons ? 1 : 0];
        EXPECT_NEAR(first.x, 80 + iconWidth, 1e-9);
        EXPECT_NEAR(first.x + first.width, firstRight, 1e-6);
        // The second column stays where it was.
        const rpt::ViewInstance& second = r.Instance.views[icons ? 2 : 1];
        EXPECT_NEAR(second.x, firstRight, 1e-6);
    }

    // Deeper than the first column is wide: the width stops at 0.
    row.Level = 40;
    TRow deep(*generator.Definition().masterData, row);
    hooks.beforePrintBand(deep.Instance);
    EXPECT_EQ(deep.Instance.views[0].width, 0.0);

    // Outputs that do not indent leave the row alone.
    Profile().SetExportType(expCsv);
    row.Level = 4;
    generator.GenerateReport();
    TRow csv(*generator.Definition().masterData, row);
    generator.MakePrintHooks(ChosenReportOutput()).beforePrintBand(csv.Instance);
    EXPECT_EQ(csv.Instance.views[0].x, 0.0);
}

TEST_F(ReportGeneratorTest, SummaryLineIsIndentedToTheColumnsRightEdge)
{
    Profile().SetExportType(expPdf);
    Profile().SetIndent(10);
    TPeInfoDict& pe = Profile().PeInfoDict();
    pe.PeInfoFolderInfo().SetChecked(true);
    pe.PeInfoFolderInfo().SetShowIcon(false);
    pe.PeInfoFolderSummary().SetChecked(true);
    TReportGenerator generator(&View, &Dialog);
    generator.GenerateReport();
    TLevelSource row;
    row.Level = 3;
    TRow r(*generator.Definition().masterData, row);
    generator.MakePrintHooks(ChosenReportOutput()).beforePrintBand(r.Instance);
    const rpt::ViewInstance& summary = r.Instance.views.back();
    ASSERT_EQ(summary.view->name, QStringLiteral("memoSummary"));
    EXPECT_NEAR(summary.x, 30, 1e-9);
    EXPECT_NEAR(summary.x + summary.width, 90 * Px, 1e-6);
}

TEST_F(ReportGeneratorTest, RowIconsAreOneSharedSquarePerIconSideAndBackground)
{
    Profile().SetExportType(expPdf);
    TPeInfoDict& pe = Profile().PeInfoDict();
    pe.PeInfoFolderInfo().SetChecked(true);
    pe.PeInfoFolderInfo().SetShowIcon(true);
    pe.PeInfoFolderInfo().Display().SetBgColor(0x00FF00); // green
    ExtImages().UpdateFolderBitmap();
    TReportGenerator generator(&View, &Dialog);
    generator.GenerateReport();
    rpt::PrintHooks hooks = generator.MakePrintHooks(ChosenReportOutput());
    TLevelSource row;
    TRow a(*generator.Definition().masterData, row);
    TRow b(*generator.Definition().masterData, row);
    ASSERT_EQ(a.Instance.views[0].view->kind, rpt::ViewKind::Picture);
    hooks.beforePrintView(a.Instance, a.Instance.views[0]);
    hooks.beforePrintView(b.Instance, b.Instance.views[0]);
    const QImage& image = a.Instance.views[0].image;
    const int side = int(std::lround(a.Band.height));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(side, side));
    EXPECT_EQ(image.cacheKey(), b.Instance.views[0].image.cacheKey());
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::green));
}

// ----- printing, exporting and requests that come in meanwhile

TEST_F(ReportGeneratorTest, CancelledPrintDialogPrintsNothingAndDoesNotRebuild)
{
    TReportGenerator generator(&View, &Dialog);
    Dialog.Generator = &generator;
    generator.GenerateReport();
    ASSERT_EQ(View.Shown.size(), 1u);
    Dialog.Answer = false;
    Messenger().InformReceivers(msgPrint);
    EXPECT_EQ(Dialog.Executions, 1);
    EXPECT_TRUE(Dialog.Printed.empty());
    EXPECT_EQ(View.Shown.size(), 1u);
}

TEST_F(ReportGeneratorTest, PrintTakesRangeCopiesCollationAndDuplexThenRebuilds)
{
    Profile().Page().SetOrientation(poLandscape);
    TReportGenerator generator(&View, &Dialog);
    generator.GenerateReport();
    Dialog.DuplexOn = true;
    Dialog.All = false;
    Dialog.From = 2;
    Dialog.To = 3;
    Dialog.CopyCount = 4;
    Dialog.CollateOn = false;
    generator.Print();
    ASSERT_EQ(Dialog.Printed.size(), 1u);
    const TPrintJob& job = Dialog.Printed[0].Job;
    EXPECT_EQ(job.Duplex, dmHorizontal);
    EXPECT_EQ(job.FromPage, 2);
    EXPECT_EQ(job.ToPage, 3);
    EXPECT_EQ(job.Copies, 4);
    EXPECT_FALSE(job.Collate);
    EXPECT_EQ(Dialog.PageCountAsked, 1);
    EXPECT_EQ(View.Shown.size(), 2u); // built again after printing
}

TEST_F(ReportGeneratorTest, PrintRequestDuringPreparationWaitsAndPrintsACompleteReport)
{
    TReportGenerator generator(&View, &Dialog);
    View.Generator = Dialog.Generator = &generator;
    View.DuringPreparation = [] { Messenger().InformReceivers(msgPrint); };
    generator.GenerateReport();
    EXPECT_TRUE(View.ActedWhilePreparing);
    EXPECT_EQ(Dialog.Executions, 1);
    EXPECT_FALSE(Dialog.ExecutedWhilePreparing);
    ASSERT_EQ(Dialog.Printed.size(), 1u);
    EXPECT_TRUE(Dialog.Printed[0].Complete);
    // The interrupted build was not shown; the fresh one and the one after
    // printing were.
    EXPECT_EQ(View.Shown.size(), 2u);
    for (const auto& shown : View.Shown)
        EXPECT_TRUE(shown->complete);
}

TEST_F(ReportGeneratorTest, StopRequestDuringPreparationHidesItsReport)
{
    TReportGenerator generator(&View, &Dialog);
    View.Generator = &generator;
    View.DuringPreparation = [] { Messenger().InformReceivers(msgReportRequested); };
    generator.GenerateReport();
    EXPECT_TRUE(View.ActedWhilePreparing);
    EXPECT_TRUE(View.Shown.empty());
    EXPECT_FALSE(generator.Report());
    // A 2042 while idle does nothing.
    Messenger().InformReceivers(msgReportRequested);
    generator.GenerateReport();
    EXPECT_EQ(View.Shown.size(), 1u);
}

TEST_F(ReportGeneratorTest, BuildAndExportRequestsDuringPreparationRunAfterIt)
{
    qmtest::TTempTree disk;
    const QString target = QString::fromUtf8(disk.Root()) + QStringLiteral("/out.csv");
    Profile().SetExportType(expCsv);
    TReportGenerator generator(&View, &Dialog);
    View.Generator = &generator;
    int builds = 0;
    View.DuringPreparation = [&] {
        generator.GenerateReport();
        generator.ExportReport(target);
        ++builds;
    };
    generator.GenerateReport();
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(View.Errors.isEmpty());
    EXPECT_FALSE(View.Shown.empty());
    for (const auto& shown : View.Shown)
        EXPECT_TRUE(shown->complete);
}

TEST_F(ReportGeneratorTest, StaleOrStoppedReportIsBuiltBeforePrinting)
{
    TReportGenerator generator(&View, &Dialog);
    generator.GenerateReport();
    ASSERT_EQ(View.Shown.size(), 1u);
    ActionStates().GenerateReport().MarkAsPlanned(); // a newer request
    generator.Print();
    // Built first, printed that build, built again.
    ASSERT_EQ(Dialog.Printed.size(), 1u);
    ASSERT_EQ(View.Shown.size(), 3u);
    EXPECT_EQ(Dialog.Printed[0].Report, View.Shown[1].get());
    ActionStates().GenerateReport().MarkAsStarted();
    ActionStates().GenerateReport().MarkAsExecuted();
}

TEST_F(ReportGeneratorTest, SchedulerBuildsOnlyWithTheRealtimePreview)
{
    TReportGenerator generator(&View, &Dialog);
    TActionStates& states = ActionStates();
    for (bool realtime : {false, true}) {
        SCOPED_TRACE(realtime);
        Settings().SetRealtimePreview(realtime);
        states.GenerateReport().MarkAsPlanned();
        for (int i = 0; i < 4; ++i)
            ActionHandler().DispatchTick();
        EXPECT_FALSE(states.GenerateReport().NeedsUpdate());
        EXPECT_FALSE(states.GenerateReport().IsRunning());
        EXPECT_EQ(View.Shown.size(), realtime ? 1u : 0u);
    }
}

TEST_F(ReportGeneratorTest, ExportWithoutRealtimePreviewBuildsAndReportsAFailedWrite)
{
    qmtest::TTempTree disk;
    Settings().SetRealtimePreview(false);
    Profile().SetExportType(expTxt);
    TReportGenerator generator(&View, &Dialog);
    const QString good = QString::fromUtf8(disk.Root()) + QStringLiteral("/list.txt");
    generator.ExportReport(good);
    EXPECT_TRUE(QFile::exists(good));
    EXPECT_THROW(generator.ExportReport(QString::fromUtf8(disk.Root()) + QStringLiteral("/missing/list.txt")),
                 EQmError);
}

/// A preview that shows each report only until the next, as the real one does,
/// and notes at the start of each preparation whether the watched report is gone.
class TShowingView : public TFakeView {
public:
    std::shared_ptr<const rpt::PreparedReport> Showing;
    std::weak_ptr<const rpt::PreparedReport> Watched;
    std::vector<bool> GoneAtStart;

    void ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport) override
    {
        Showing = std::move(AReport);
    }
    void ProgressStart() override
    {
        GoneAtStart.push_back(Watched.expired());
        TFakeView::ProgressStart();
    }
};

TEST_F(ReportGeneratorTest, NoBuildKeepsTheReportShownBesideTheNextOne)
{
    // The report shown, printed or exported is used by nobody once the next build
    // starts: neither the builder nor the preview holds it beside the new one.
    qmtest::TTempTree disk;
    Profile().SetExportType(expTxt);
    // At each start of progress: the first build, the writing (which uses the
    // watched report) where there is one, the next build.
    const struct {
        std::function<void(TReportGenerator&, TShowingView&)> Use;
        std::vector<bool> GoneAtStart;
    } uses[] = {
        {[](TReportGenerator& AGenerator, TShowingView&) { AGenerator.GenerateReport(); }, {true, true}},
        {[](TReportGenerator& AGenerator, TShowingView&) { AGenerator.Print(); }, {true, false, true}},
        {[&disk](TReportGenerator& AGenerator, TShowingView& AView) {
             // A new report asked for while the file is written (the next start
             // of progress is the writing's): one is built after it.
             AView.DuringPreparation = [] { ActionStates().GenerateReport().MarkAsPlanned(); };
             AGenerator.ExportReport(QString::fromUtf8(disk.Root()) + QStringLiteral("/list.txt"));
         },
         {true, false, true}}};
    for (const auto& use : uses) {
        TShowingView view;
        TReportGenerator generator(&view, &Dialog);
        generator.GenerateReport();
        view.Watched = view.Showing;
        use.Use(generator, view);
        EXPECT_EQ(view.GoneAtStart, use.GoneAtStart);
        EXPECT_TRUE(view.Showing); // and the new report is shown
    }
    EXPECT_EQ(Dialog.Printed.size(), 1u);
}

TEST_F(ReportGeneratorTest, ASavedReportOfWhatIsChosenStaysShownWithoutASecondBuild)
{
    qmtest::TTempTree disk;
    const struct {
        const char* Name;
        TExportType Shown;
        TExportType Saved; ///< chosen just before the save, as the output page does
        bool AskedWhileWritten;
        bool IconsReadAfter;     ///< the row icons are read again before the scheduler's turn
        size_t ShownInAll;       ///< reports shown, the first one included
        bool WrittenShownAtLast; ///< or a report built after the file was written
    } cases[] = {
        {"the type shown", expTxt, expTxt, false, false, 2, true},
        {"another type", expTxt, expCsv, false, false, 3, true},
        // The PDF writer lets go of the report before the file is done.
        {"PDF", expPdf, expPdf, false, false, 2, false},
        {"a new report asked for while the file is written", expCsv, expCsv, true, false, 2, false},
        // The scheduler builds anew for icons read after the save's build.
        {"the row icons read again after the save", expTxt, expCsv, false, true, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Settings().SetRealtimePreview(true);
        Profile().SetExportType(c.Shown);
        TFakeView view;
        TReportGenerator generator(&view, &Dialog);
        generator.GenerateReport();
        ASSERT_EQ(view.Shown.size(), 1u);
        Profile().SetExportType(c.Saved);
        if (c.Saved != c.Shown)
            ActionStates().GenerateReport().MarkAsPlanned();
        // The next progress is the writing's: the shown report is current, or the
        // save's own build starts it.
        if (c.AskedWhileWritten)
            view.DuringPreparation = [] { ActionStates().GenerateReport().MarkAsPlanned(); };
        generator.ExportReport(QString::fromUtf8(disk.Root()) + QStringLiteral("/list.") +
                               QString::number(c.Saved));
        if (c.IconsReadAfter)
            ActionStates().UpdateFileIcons().MarkAsPlanned();
        // The scheduler runs what was planned.
        for (int i = 0; i < 4; ++i)
            ActionHandler().DispatchTick();
        EXPECT_FALSE(ActionStates().GenerateReport().NeedsUpdate());
        EXPECT_FALSE(ActionStates().UpdateFileIcons().NeedsUpdate());
        // Shown: the first report, the save's own build when the type changed, then
        // the report written again or one built after it, and what the scheduler builds.
        const size_t written = c.Saved != c.Shown ? 1 : 0;
        ASSERT_EQ(view.Shown.size(), c.ShownInAll);
        const auto& after = view.Shown.back();
        EXPECT_EQ(after == view.Shown[written], c.WrittenShownAtLast);
        EXPECT_EQ(generator.Report(), after);
        EXPECT_TRUE(after->complete);
        EXPECT_TRUE(view.Errors.isEmpty()) << view.Errors.join(u'|').toStdString();
    }
}

} // namespace

// ----- from a booked folder to files in every format

namespace {

// An MP3 of silent frames with an ID3v1 title.
QByteArray SilentMp3(const QByteArray& ATitle)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    const QByteArray tag = "TAG" + ATitle.leftJustified(30, '\0', true) + QByteArray(90, '\0') + "2001" +
                           QByteArray(30, '\0') + char(12);
    return frame.repeated(8) + tag;
}

// The lines of a tool's output, sorted, one text (readable in a failure).
std::string Lines(const QByteArray& AOutput)
{
    QStringList lines = QString::fromUtf8(AOutput).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines.join(u'\n').toStdString();
}

QByteArray RunTool(const QString& AProgram, const QStringList& AArgs)
{
    QProcess process;
    process.start(AProgram, AArgs);
    EXPECT_TRUE(process.waitForFinished(60000)) << AProgram.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

} // namespace

TEST_F(ReportGeneratorTest, BookedFolderIsExportedInEveryFormatAndReadsBackTheSame)
{
    qmtest::TTempTree disk;
    disk.MakeFolder("Pictures");
    disk.MakeFile(
        "Pictures/photo.jpg",
        imagefixtures::Encode(imagefixtures::MakeImage(40, 30, QImage::Format_RGB32, 96, 96), "JPG"));
    disk.MakeFile(
        "Pictures/plan.png",
        imagefixtures::Encode(imagefixtures::MakeImage(20, 10, QImage::Format_ARGB32, 72, 72), "PNG"));
    disk.MakeFolder("Music");
    disk.MakeFile("Music/song.mp3", SilentMp3("Song"));
    disk.MakeFile("odd\xFFname.txt", "odd");
    disk.MakeFolder("Many");
    for (int i = 0; i < 70; ++i) // enough rows for a second PDF page
        disk.MakeFile(QByteArray("Many/file") + QByteArray::number(i) + ".dat", "x");
    const std::string expected = Lines(
        RunTool(QStringLiteral("find"), {QString::fromUtf8(disk.Root()), "-type", "f", "-printf", "%f\\n"}));
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 73);

    TProfile& profile = Profile();
    profile.Columns().Clear();
    profile.Columns().Add(sokName).SetWidth(80);
    TPeInfoDict& pe = profile.PeInfoDict();
    for (TPageElement e : {peTitle, peColumnHeader, peFolderInfo, peFolderSummary, peHeader})
        profile.GetPeInfo(e).SetChecked(false);
    pe.PeInfoFileInfo().SetChecked(true);
    pe.PeInfoFileInfo().SetShowIcon(false);
    pe.PeInfoFooter().SetChecked(true);
    pe.PeInfoFooter().SetShowPageCount(true);
    pe.PeInfoFooter().SetFooterText(QString());
    profile.Page().SetPaperSize(9);
    profile.SetExportType(expPdf);

    TReportGenerator generator(&View, &Dialog);
    ScanAndShow(disk.Root());
    ASSERT_FALSE(View.Shown.empty());
    EXPECT_TRUE(View.Shown.back()->complete);
    EXPECT_GE(View.Shown.back()->pages.size(), 2u);

    qmtest::TTempTree out;
    for (const auto& f : EveryFormat) {
        SCOPED_TRACE(f.Kind);
        // As a settings change does: stop, then ask for a new report.
        profile.SetExportType(f.Type);
        Messenger().InformReceivers(msgReportRequested);
        ActionStates().GenerateReport().MarkAsPlanned();
        const QString file =
            QString::fromUtf8(out.Root()) + QStringLiteral("/report.") + QLatin1String(f.Kind);
        ASSERT_NO_THROW(generator.ExportReport(file));
        QStringList args{QStringLiteral(QM_SOURCE_DIR "/tests/engine/report_readback.py"),
                         QLatin1String(f.Kind), file};
        if (f.Type == expCsv)
            args.append(Settings().FrExport().CSVInfo().Delimiter());
        EXPECT_EQ(Lines(RunTool(QStringLiteral("/usr/bin/python3"), args)), expected);
    }
    for (int i = 0; i < 4; ++i)
        ActionHandler().DispatchTick();
}

// ----- from a scanned tree of awkward names, sizes and dates to every output

namespace {

// Whole bytes as the German locale groups them: "5.000.000.000 B".
QString GermanBytes(int64_t ASize)
{
    const std::string digits = std::to_string(ASize);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += '.';
        grouped += digits[i];
    }
    return QString::fromStdString(grouped) + QStringLiteral(" B");
}

// A time as the German short date and long time show it, by the C library in
// the local time zone: "22.10.2006 14:03:07".
QString GermanDateTime(time_t ASeconds)
{
    tm local{};
    localtime_r(&ASeconds, &local);
    char text[32];
    strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return QString::fromLatin1(text);
}

// The creation text of a path, from its birth time as statx reads it; empty
// where the file system keeps none.
QString CreationText(const QByteArray& APath)
{
    struct statx sx {};
    EXPECT_EQ(statx(AT_FDCWD, APath.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx), 0);
    return (sx.stx_mask & STATX_BTIME) != 0 ? GermanDateTime(time_t(sx.stx_btime.tv_sec)) : QString();
}

} // namespace

// ----- the scheduler while a print or an export prepares its report

namespace {

/// Lets events run until the condition holds; false when it did not within a minute.
bool WaitUntil(const std::function<bool()>& ACondition)
{
    return QTest::qWaitFor(ACondition, 60000);
}

/// The process's scheduler on its own timer for the test's length; at the end, once
/// at rest, it is left as the tests that tick by hand expect it.
class TTimedScheduler {
public:
    TTimedScheduler() : FTimer(ActionHandler().findChild<QTimer*>()) { ActionHandler().StartTimer(); }
    ~TTimedScheduler()
    {
        EXPECT_TRUE(WaitUntil(qmtest::SchedulerAtRest));
        Planner().WaitForScan();
        ActionHandler().Reset();
    }
    TTimedScheduler(const TTimedScheduler&) = delete;
    TTimedScheduler& operator=(const TTimedScheduler&) = delete;

    /// Lets events run until the timer has ticked that many times more.
    void LetTick(int ACount)
    {
        int ticks = 0;
        const QMetaObject::Connection counting =
            QObject::connect(FTimer, &QTimer::timeout, [&ticks] { ++ticks; });
        EXPECT_TRUE(WaitUntil([&] { return ticks >= ACount; }));
        QObject::disconnect(counting);
    }

private:
    QTimer* FTimer;
};

// Folders below the root, two levels deep, each with files named after it.
QStringList MakeNestedFolders(const qmtest::TTempTree& ATree, const QByteArray& APrefix, int AFolders,
                              int AFiles)
{
    QStringList names;
    for (int i = 0; i < AFolders; ++i) {
        const QByteArray top = APrefix + QByteArray::number(i);
        const QByteArray sub = top + "/" + top + "s";
        ATree.MakeFolder(top);
        ATree.MakeFolder(sub);
        for (int f = 0; f < AFiles; ++f) {
            const QByteArray name = top + "_f" + QByteArray::number(f) + ".dat";
            ATree.MakeFile(sub + "/" + name, "x");
            names.append(QString::fromLatin1(name));
        }
    }
    return names;
}

} // namespace

TEST_F(ReportGeneratorTest, EveryOutputOfAScannedTreeHoldsEachNameSizeAndDateWholeInListingOrder)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    tzset();
    qmtest::TTempTree disk;
    // The listing's rows in its order: each folder, its files by name, then its
    // sub-folders by name whatever their case, each before its own sub-folders.
    // Folders are made in another order.
    const struct {
        QByteArray Path; // below the root; "" is the root, a folder ends in "/"
        int64_t Size;
        time_t Modified;
    } rows[] = {
        {"", 0, 1'233'446'400},
        {"a_empty.txt", 0, 1'161'518'587},
        {"b_Größe und Ärger_Übel.txt", 1, 946'684'799},
        {"c_bad\xFF"
         "byte.dat",
         999, 1'262'304'000},
        {"d_file_fluff_affirm.log", 12'345, 1'600'000'000},
        {"e_carriage\rreturn.txt", 1'960'703, 1'700'000'000},
        {"f_line\nfeed.txt", 123'456'789, 1'000'000'000},
        {"g_" + QByteArray("a long name of two hundred fifty characters ").repeated(6).left(244) + ".txt",
         5'000'000'000, 1'500'000'000},
        {"Sub_a/", 0, 1'111'111'111},
        {"Sub_a/h_flat_file.txt", 4'096, 1'222'222'222},
        {"Sub_b/", 0, 1'333'333'333},
        {"Sub_b/i_fine_fig.txt", 1'000'000'000, 1'444'444'444},
        {"Sub_b/inner/", 0, 1'555'555'555},
        {"Sub_b/inner/j_fifty.txt", 50, 1'666'666'666},
        {"sub_c/", 0, 1'888'888'888},
        {"sub_c/k_coffee.txt", 65'536, 1'777'777'777},
        {"sub_d/", 0, 1'999'999'999},
        {"sub_d/l_fluid.txt", 2'147'483'648, 1'050'000'000},
        {"sub_e/", 0, 1'150'000'000},
        {"sub_e/m_affix.txt", 999'999, 1'250'000'000},
    };
    for (const char* folder : {"sub_c", "Sub_a", "sub_e", "Sub_b", "sub_d", "Sub_b/inner"})
        disk.MakeFolder(folder);
    for (const auto& row : rows) {
        if (row.Path.isEmpty() || row.Path.endsWith('/'))
            continue;
        disk.MakeFile(row.Path);
        ASSERT_EQ(truncate(disk.Path(row.Path).constData(), off_t(row.Size)), 0) << row.Path.toStdString();
    }
    for (const auto& row : rows) {
        const timespec times[2] = {{row.Modified, 0}, {row.Modified, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, disk.Path(row.Path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    // Name, creation date, size and modification date of each row, from the tree
    // itself, and whether each cannot fit its box with the default widths: a name
    // with a line break or of 100 characters in 110 mm, 9 digits with their
    // separators and unit in 20 mm, at 10 pt.
    struct TRow {
        QString Values[4];
        bool Shorten[4] = {};
    };
    std::vector<TRow> expected;
    for (const auto& row : rows) {
        TRow r;
        int64_t size = row.Size;
        if (row.Path.isEmpty() || row.Path.endsWith('/')) {
            const QByteArray path = row.Path.chopped(row.Path.isEmpty() ? 0 : 1);
            int files = 0;
            for (const auto& other : rows) {
                const bool file = !other.Path.isEmpty() && !other.Path.endsWith('/');
                if (file && other.Path.left(std::max<qsizetype>(other.Path.lastIndexOf('/'), 0)) == path) {
                    ++files;
                    size += other.Size;
                }
            }
            r.Values[0] = QString::fromUtf8(path.isEmpty() ? disk.Root() : disk.Path(path)) +
                          QStringLiteral(" (%1)").arg(files);
        } else {
            r.Values[0] = QString::fromUtf8(row.Path.mid(row.Path.lastIndexOf('/') + 1));
        }
        r.Values[1] = CreationText(disk.Path(row.Path));
        r.Values[2] = GermanBytes(size);
        r.Values[3] = GermanDateTime(row.Modified);
        r.Shorten[0] =
            r.Values[0].contains(u'\r') || r.Values[0].contains(u'\n') || r.Values[0].size() >= 100;
        r.Shorten[2] = size >= 100'000'000;
        expected.push_back(r);
    }

    Profile().Assign(TProfile());
    TReportGenerator generator(&View, &Dialog);
    ScanAndShow(disk.Root());
    ASSERT_FALSE(View.Shown.empty());

    qmtest::TTempTree out;
    for (const bool automatic : {false, true}) {
        const char* run = automatic ? "with every column automatic" : "of the default profile";
        SCOPED_TRACE(run);
        // First the default profile as it is; then with the modification date
        // added and each column as wide as its widest text.
        if (automatic) {
            Profile().Columns().Add(sokModificationDate);
            for (int i = 0; i < Profile().Columns().Count(); ++i)
                Profile().Columns()[i].SetAutoWidth(true);
        }
        QJsonArray rowsJson;
        for (const TRow& r : expected) {
            QJsonArray values, shorten;
            for (int i = 0; i < (automatic ? 4 : 3); ++i) {
                values.append(r.Values[i]);
                shorten.append(r.Shorten[i]);
            }
            rowsJson.append(QJsonObject{{"values", values}, {"shorten", shorten}});
        }
        QJsonObject json{{"rows", rowsJson}};
        if (!automatic) {
            // The default page: the column boxes from the 10 mm margin on, and the
            // box of each value above (name, creation date, size).
            json.insert("edges_mm", QJsonArray{10, 120, 140, 180, 200});
            json.insert("boxes", QJsonArray{0, 2, 3});
        }
        const QByteArray rowsFile = out.Path("rows.json");
        {
            QFile f(QString::fromUtf8(rowsFile));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(json).toJson());
        }
        for (const auto& f : EveryFormat) {
            // With automatic widths the 250-character name makes the first column
            // wider than the paper, which keeps its width, so the other columns lie
            // beyond it; the run with the default widths reads the PDF.
            if (automatic && f.Type == expPdf)
                continue;
            Profile().SetExportType(f.Type);
            Messenger().InformReceivers(msgReportRequested);
            ActionStates().GenerateReport().MarkAsPlanned();
            const QString file =
                QString::fromUtf8(out.Root()) + QStringLiteral("/report.") + QLatin1String(f.Kind);
            ASSERT_NO_THROW(generator.ExportReport(file));
            QStringList args{QStringLiteral(QM_SOURCE_DIR "/tests/engine/report_readback.py"),
                             QStringLiteral("--expect"), QString::fromUtf8(rowsFile), QLatin1String(f.Kind),
                             file};
            if (f.Type == expCsv)
                args.append(Settings().FrExport().CSVInfo().Delimiter());
            const QString faults = QString::fromUtf8(RunTool(QStringLiteral("/usr/bin/python3"), args));
            EXPECT_TRUE(faults.isEmpty()) << "report." << f.Kind << " " << run << ":\n"
                                          << faults.toStdString();
        }
    }
    for (int i = 0; i < 4; ++i)
        ActionHandler().DispatchTick();
}

TEST_F(ReportGeneratorTest, ListingChangesPlannedWhilePrintOrExportPreparesRunAfterIt)
{
    const QString Done = QStringLiteral("(done)");
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "print, built after printing" : "export, built before exporting");
        qmtest::TTempTree first;
        qmtest::TTempTree second;
        const QStringList firstNames = MakeNestedFolders(first, "a", 8, 40);
        const QStringList secondNames = MakeNestedFolders(second, "b", 60, 3);
        const QString firstRoot = QString::fromUtf8(first.Root());
        Profile().SetExportType(expPdf);
        Profile().SetIndent(20);
        Profile().PeInfoDict().PeInfoFolderInfo().SetChecked(true);
        Profile().PeInfoDict().PeInfoFolderInfo().SetShowIcon(false);
        Settings().SetRealtimePreview(print);

        TReportGenerator generator(&View, &Dialog);
        qmtest::TDispatchLog log;
        {
            TTimedScheduler scheduler;
            Planner().BookAddItems({firstRoot});
            ASSERT_TRUE(WaitUntil(qmtest::SchedulerAtRest));
            ASSERT_FALSE(Profile().Filter().FilterInfo().ValidItems().empty());

            // In the middle of a folder's file rows, once the engine lets events
            // run: a filter change and a second booked folder, then a few ticks.
            generator.GenerateReport();
            auto* fileRows =
                dynamic_cast<rpt::UserDataSource*>(generator.Definition().detailData->dataSource);
            ASSERT_NE(fileRows, nullptr);
            bool armed = true;
            int rowsRead = 0;
            fileRows->onNext = [&armed, &rowsRead, next = fileRows->onNext] {
                next();
                if (armed && ++rowsRead == 5)
                    QThread::msleep(60); // past the engine's pause between two event runs
            };
            generator.SetProcessEvents([&] {
                QCoreApplication::processEvents();
                if (!armed)
                    return;
                armed = false;
                log.Names.clear();
                ActionStates().UpdateFilter().MarkAsPlanned();
                Planner().BookAddItems({firstRoot, QString::fromUtf8(second.Root())});
                scheduler.LetTick(2);
            });
            qmtest::TTempTree out;
            const QString target = QString::fromUtf8(out.Root()) + QStringLiteral("/list.pdf");
            if (print)
                generator.Print();
            else
                ASSERT_NO_THROW(generator.ExportReport(target));
            log.Names.append(Done);
            ASSERT_FALSE(armed);

            // Once the print or export has returned, the filter and the scan run.
            ASSERT_TRUE(WaitUntil(
                [&] { return qmtest::SchedulerAtRest() && log.Names.count(actUpdateFilter) >= 2; }));
            EXPECT_EQ(log.Names.mid(0, 3), QStringList({Done, actUpdateFilter, actAddItems}));
            const auto& listed = Profile().Filter().FilterInfo().ValidItems();
            EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&second](const auto& AFolder) {
                return AFolder->FifoInfo().FullPath().startsWith(QString::fromUtf8(second.Root()));
            }));

            if (print) {
                ASSERT_EQ(Dialog.Printed.size(), 1u);
                EXPECT_TRUE(Dialog.Printed[0].Complete);
                Dialog.Printed.clear();
            } else {
                const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {target, "-"}));
                for (const QString& name : firstNames)
                    EXPECT_TRUE(text.contains(name)) << name.toStdString();
                EXPECT_FALSE(text.contains(secondNames.front()));
            }
        }
    }
}
