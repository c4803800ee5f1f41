// A save or a print asked for while the folders are read: it waits for the whole
// listing, or is dropped with a message when the reading is cancelled.

#include "engine/uReportGenerator.h"

#include "engine/ExportSettings.h"
#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "rtl/Translation.h"
#include "support/AcceptingPrintDialog.h"
#include "support/GlobalProfileGuard.h"
#include "support/SchedulerSteps.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>

#include <gtest/gtest.h>

#include <utility>

#include <atomic>
#include <functional>

namespace {

// Stands in for the report view: it keeps every error text shown, in order, and gives the tests a
// hook into the moment a report is being written.
class TRecordingView : public IReportView {
public:
    QStringList Errors;
    void ShowReport(std::shared_ptr<const rpt::PreparedReport>) override {}
    void ProgressStart() override {}
    void ProgressValue(int) override {}
    void ProgressStop() override {}
    void ShowError(const QString& AMessage) override { Errors.append(AMessage); }
    /// Called when a report begins to be written.
    std::function<void()> OnWriting;
    // Only a non-empty text fires OnWriting, so the hook runs when writing is announced, and a
    // call with empty text is ignored.
    void ShowWriting(const QString& AText) override
    {
        if (!AText.isEmpty() && OnWriting)
            OnWriting();
    }
};

/// Accepts at once and keeps the texts of every page printed.
class TRecordingPrintDialog : public qmtest::TAcceptingPrintDialog {
public:
    QStringList Texts;
    // Collects the text of every object on every page, page by page, so a test can look for each
    // file name and the title among what was printed.
    void Print(const rpt::PreparedReport& AReport, const TPrintJob&) override
    {
        for (const rpt::PreparedPage& page : AReport.pages)
            for (const rpt::PreparedObject& object : page.objects)
                Texts.append(object.text);
    }
};

// Twelve folders of fifteen files make 180 expected file rows; with the root the listing counts 13
// folders.
constexpr int Folders = 12;
constexpr int FilesPerFolder = 15;

/// A tree of folders with files, read by the process's scan through the
/// process's scheduler, held after its fourth folder until the test lets it go.
class ReportWhileReadingTest : public ::testing::Test {
protected:
    qmtest::TGlobalProfileGuard Guard;
    // Read during member initialisation, before the constructor body changes any setting, so the
    // destructor can put back the values found.
    bool RealtimeBefore = Settings().RealtimePreview();
    TLanguageType LanguageBefore = LanguageManager().Language();
    qmtest::TTempTree Disk;
    qmtest::TTempTree Out;
    QStringList FileNames;
    // Handshake with the scan: the scan releases Reached when it holds at the fourth folder, and
    // then blocks on Gate until the test releases it.
    QSemaphore Reached;
    QSemaphore Gate;
    // Atomic because the folder-added callback bumps it from the scan, not from the test's own
    // code path.
    std::atomic<int> FolderCalls{0};
    TRecordingView View;
    TRecordingPrintDialog Dialog;

    ReportWhileReadingTest()
    {
        // German is set so the title text and the cancel messages compared below match word for
        // word.
        LanguageManager().SetLanguage(lngDe);
        for (int i = 0; i < Folders; ++i) {
            const QByteArray folder = "d" + QByteArray::number(i);
            Disk.MakeFolder(folder);
            for (int f = 0; f < FilesPerFolder; ++f) {
                // Names such as "d3_f7.dat"; only the bare name is kept, since that is the text a
                // file row shows.
                const QByteArray name = folder + "_f" + QByteArray::number(f) + ".dat";
                Disk.MakeFile(folder + "/" + name, "x");
                FileNames.append(QString::fromLatin1(name));
            }
        }
        TProfile& profile = Profile();
        // One name column of width 80, so each file row carries just the file name.
        profile.Columns().Clear();
        profile.Columns().Add(sokName).SetWidth(80);
        TPeInfoDict& pe = profile.PeInfoDict();
        // Column header, folder summary, header and footer are switched off, leaving only the
        // title, the folder rows and the file rows to check.
        for (TPageElement e : {peColumnHeader, peFolderSummary, peHeader, peFooter})
            profile.GetPeInfo(e).SetChecked(false);
        pe.PeInfoTitle().SetChecked(true);
        // An empty headline, no date and the summary shown make the title start with the folder
        // and file counts, as CompleteTitle expects.
        pe.PeInfoTitle().SetHeadLine(QString());
        pe.PeInfoTitle().SetShowDate(false);
        pe.PeInfoTitle().SetShowSummary(true);
        pe.PeInfoFolderInfo().SetChecked(true);
        pe.PeInfoFolderInfo().SetShowIcon(false);
        pe.PeInfoFileInfo().SetChecked(true);
        pe.PeInfoFileInfo().SetShowIcon(false);
        profile.Page().SetPaperSize(9);
        // fetch_add returns the count before the increment, so only the fourth folder (value 3)
        // holds the scan; every later folder passes, until a test sets FolderCalls back to 0.
        SourceTree().SetOnFolderAdded([this](const QString&) {
            if (FolderCalls.fetch_add(1) == 3) {
                Reached.release();
                Gate.acquire();
            }
        });
    }
    ~ReportWhileReadingTest() override
    {
        // The gate is released first so a scan still held at its fourth folder can end; without it
        // WaitForScan would block for ever.
        Gate.release();
        Planner().WaitForScan();
        // The callback captures this, so it is removed only after the scan has ended and before
        // the fixture is gone.
        SourceTree().SetOnFolderAdded({});
        ActionHandler().Reset();
        Settings().SetRealtimePreview(RealtimeBefore);
        LanguageManager().SetLanguage(LanguageBefore);
    }

    /// Starts the reading and returns once the scan is held in the middle.
    bool StartReading()
    {
        // Books the whole temporary tree for adding; the dispatched tick then starts the scan.
        Planner().BookAddItems({QString::fromUtf8(Disk.Root())});
        ActionHandler().DispatchTick();
        // Waits up to 30 seconds for the scan to hold; false means it never reached a fourth
        // folder.
        return Reached.tryAcquire(1, 30000);
    }

    /// Lets the scan go on and the scheduler tick until nothing is left to do.
    static void LetTheSchedulerFinish(QSemaphore& AGate)
    {
        // One permit lets the held scan go on; the callback does not block again, since its count
        // is already past 3.
        AGate.release();
        qmtest::TickUntilAtRest();
    }

    QString Target(const char* AExtension) const
    {
        // For example Target("csv") gives the output folder's root followed by "/report.csv".
        return QString::fromUtf8(Out.Root()) + QStringLiteral("/report.") + QLatin1String(AExtension);
    }

    /// The title line a complete listing shows.
    static QString CompleteTitle()
    {
        // With 12 folders of 15 files this gives "# Ordner: 13 Dateien: 180 "; the trailing space
        // keeps a count such as 1800 from passing as 180.
        return QStringLiteral("# Ordner: %1 Dateien: %2 ").arg(Folders + 1).arg(Folders * FilesPerFolder);
    }
};

/// The texts of an exported file as an independent reader sees them, one per line;
/// a CSV file is read with the delimiter given, else with the settings' one.
QStringList ReadBack(const char* AKind, const QString& AFile, const QString& ADelimiter = {})
{
    // A helper script run by python3 reads the exported file with the given kind and prints its
    // texts on standard output.
    QStringList args{QStringLiteral(QM_SOURCE_DIR "/tests/engine/report_readback.py"), QLatin1String(AKind),
                     AFile};
    // Only CSV gets a delimiter argument; an empty ADelimiter falls back to the delimiter in the
    // current export settings.
    if (QLatin1String(AKind) == QLatin1String("csv"))
        args.append(ADelimiter.isEmpty() ? Settings().FrExport().CSVInfo().Delimiter() : ADelimiter);
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), args);
    // EXPECT rather than ASSERT, so a failed run is recorded with its error output and the caller
    // still gets whatever was printed.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Counts every missing file name instead of stopping at the first, and passes the title check when
// any text begins with ATitle.
void ExpectEveryRow(const QStringList& ATexts, const QStringList& AFileNames, const QString& ATitle)
{
    const QSet<QString> texts(ATexts.begin(), ATexts.end());
    int missing = 0;
    for (const QString& name : AFileNames)
        missing += texts.contains(name) ? 0 : 1;
    // On failure the message reports how many files were expected, and the title check shows the
    // first three texts read.
    EXPECT_EQ(missing, 0) << "of " << AFileNames.size() << " files";
    EXPECT_TRUE(std::any_of(ATexts.begin(), ATexts.end(), [&](const QString& t) {
        return t.startsWith(ATitle);
    })) << ATexts.mid(0, 3).join(u'|').toStdString();
}

} // namespace

TEST_F(ReportWhileReadingTest, SaveAndPrintAskedForWhileTheFoldersAreReadHoldEveryRow)
{
    const struct {
        TExportType Type;
        const char* Kind;
        bool Realtime;
    } cases[] = {{expCsv, "csv", true}, {expPdf, "pdf", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        Profile().SetExportType(c.Type);
        Settings().SetRealtimePreview(c.Realtime);
        TReportGenerator generator(&View, &Dialog);
        // Save and print are asked for while the scan is held, so both must wait rather than write
        // a partial listing.
        ASSERT_TRUE(StartReading()) << "the scan never reached its fourth folder";

        const QString target = Target(c.Kind);
        ASSERT_NO_THROW(generator.ExportReport(target));
        generator.Print();
        // Nothing is written while the folders are read; a close waits for them.
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(Dialog.Executions, 0);
        EXPECT_TRUE(generator.OutputOutstanding());

        // Once the scan ends and the scheduler is at rest, the waiting save and print must have
        // run over all 180 files.
        LetTheSchedulerFinish(Gate);
        ASSERT_TRUE(QFile::exists(target));
        ExpectEveryRow(ReadBack(c.Kind, target), FileNames, CompleteTitle());
        EXPECT_EQ(Dialog.Executions, 1);
        EXPECT_FALSE(generator.OutputOutstanding());
        ExpectEveryRow(Dialog.Texts, FileNames, CompleteTitle());
        EXPECT_TRUE(View.Errors.isEmpty()) << View.Errors.join(u'|').toStdString();

        // The dialog is replaced by a fresh one, so the next case's printed texts and count start
        // empty.
        Dialog = TRecordingPrintDialog();
        // Set back to zero so the next case's scan is again held at its fourth folder.
        FolderCalls = 0;
    }
}

TEST_F(ReportWhileReadingTest, AWaitingSaveWritesTheOutputTypeAndSettingsItWasAskedFor)
{
    TFRExport& settings = Settings().FrExport();
    // Title and delimiter type are kept here and written back after the loop.
    const QString titleBefore = settings.PdfInfo().Description().Title();
    const TCsvDelimType delimiterBefore = settings.CSVInfo().DelimType();
    const struct {
        const char* Kind;
        TExportType Asked;
        std::function<void()> AskedSettings;
        TExportType Later;
        std::function<void()> LaterSettings;
        std::function<void(const QString&)> Check;
    } cases[] = {
        {"pdf", expPdf, [&] { settings.PdfInfo().Description().SetTitle(QStringLiteral("Beim Speichern")); },
         expCsv, [&] { settings.PdfInfo().Description().SetTitle(QStringLiteral("Danach")); },
         [this](const QString& AFile) {
             QFile file(AFile);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             EXPECT_EQ(file.read(5), "%PDF-");
             file.close();
             ExpectEveryRow(ReadBack("pdf", AFile), FileNames, CompleteTitle());
             QProcess info;
             info.start(QStringLiteral("pdfinfo"), {AFile});
             ASSERT_TRUE(info.waitForFinished(30000));
             // pdfinfo must report exactly the title set when the save was asked for, ending at
             // the line break, so "Danach" would fail here.
             EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                             .contains(QRegularExpression(QStringLiteral("Title: +Beim Speichern\\n"))));
         }},
        {"csv", expCsv, [&] { settings.CSVInfo().SetDelimType(cdtTab); }, expXls,
         [&] { settings.CSVInfo().SetDelimType(cdtSemicolon); },
         [this](const QString& AFile) {
             QFile file(AFile);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             EXPECT_EQ(file.read(3), "\xEF\xBB\xBF");
             file.close();
             // The tab is given explicitly, because the settings now hold the semicolon chosen
             // later.
             ExpectEveryRow(ReadBack("csv", AFile, QStringLiteral("\t")), FileNames, CompleteTitle());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        Profile().SetExportType(c.Asked);
        c.AskedSettings();
        TReportGenerator generator(&View, &Dialog);
        ASSERT_TRUE(StartReading()) << "the scan never reached its fourth folder";

        const QString target = Target(c.Kind);
        ASSERT_NO_THROW(generator.ExportReport(target));
        // Another output type and other settings chosen while the save waits.
        Profile().SetExportType(c.Later);
        c.LaterSettings();
        // The later values are kept to prove below that writing the waiting save did not overwrite
        // them.
        const QString laterTitle = settings.PdfInfo().Description().Title();
        const QString laterDelimiter = settings.CSVInfo().Delimiter();
        // A save asked for while the waiting one is written asks for what the user
        // has chosen, not for what stands in for the waiting one.
        const QString later = Target(c.Kind) + QStringLiteral(".later");
        bool laterAsked = false;
        // Fires once, on the first announced writing, and asks for a second save while the waiting
        // one is being written; that save must follow the later type and settings.
        View.OnWriting = [&] {
            if (!std::exchange(laterAsked, true))
                generator.ExportReport(later);
        };
        ActionStates().GenerateReport().MarkAsPlanned();
        LetTheSchedulerFinish(Gate);
        View.OnWriting = {};

        ASSERT_TRUE(QFile::exists(target));
        c.Check(target);
        QFile laterFile(later);
        ASSERT_TRUE(laterFile.open(QIODevice::ReadOnly));
        // The expected start of the second file follows c.Later: CSV is checked for its byte-order
        // mark and XLS for a compound-file signature.
        const QByteArray laterStart = c.Later == expCsv
                                          ? QByteArray("\xEF\xBB\xBF")         // CSV's byte-order mark
                                          : QByteArray("\xD0\xCF\x11\xE0", 4); // a compound file
        EXPECT_EQ(laterFile.read(laterStart.size()), laterStart);
        EXPECT_TRUE(View.Errors.isEmpty()) << View.Errors.join(u'|').toStdString();
        // What was chosen later stays chosen.
        EXPECT_EQ(Profile().ExportType(), c.Later);
        EXPECT_EQ(settings.PdfInfo().Description().Title(), laterTitle);
        EXPECT_EQ(settings.CSVInfo().Delimiter(), laterDelimiter);
        // Reset so the next case's scan is held again at its fourth folder.
        FolderCalls = 0;
    }
    settings.PdfInfo().Description().SetTitle(titleBefore);
    settings.CSVInfo().SetDelimType(delimiterBefore);
}

TEST_F(ReportWhileReadingTest, WhatTheUserChoosesWhileAWaitingSaveIsWrittenStaysChosen)
{
    TXLSInfo& xls = Settings().FrExport().XLSInfo();
    const bool stylesBefore = xls.ExportStyles();
    // The scope guard puts the XLS styles back even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { xls.SetExportStyles(stylesBefore); });
    Profile().SetExportType(expCsv);
    TReportGenerator generator(&View, &Dialog);
    ASSERT_TRUE(StartReading()) << "the scan never reached its fourth folder";

    const QString target = Target("csv");
    ASSERT_NO_THROW(generator.ExportReport(target));
    Profile().SetExportType(expXls);
    // While the save is written the user switches the XLS styles and picks CSV,
    // the very type the save was asked for.
    bool changed = false;
    // Runs on the first announced writing only: it flips the XLS styles and picks CSV again, the
    // same type the waiting save was asked for.
    View.OnWriting = [&] {
        if (std::exchange(changed, true))
            return;
        xls.SetExportStyles(!stylesBefore);
        Profile().SetExportType(expCsv);
    };
    LetTheSchedulerFinish(Gate);
    View.OnWriting = {};

    // changed being true proves writing was announced, that is, the waiting save was in fact
    // written.
    ASSERT_TRUE(changed) << "the save was never written";
    // Both of the user's changes made during the write must survive the save's completion.
    EXPECT_EQ(Profile().ExportType(), expCsv);
    EXPECT_EQ(xls.ExportStyles(), !stylesBefore);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(3), "\xEF\xBB\xBF"); // CSV's byte-order mark
    file.close();
    ExpectEveryRow(ReadBack("csv", target), FileNames, CompleteTitle());
    EXPECT_TRUE(View.Errors.isEmpty()) << View.Errors.join(u'|').toStdString();
}

TEST_F(ReportWhileReadingTest, CancelledReadingDropsTheWaitingSaveAndPrintWithAMessage)
{
    Profile().SetExportType(expPdf);
    TReportGenerator generator(&View, &Dialog);
    ASSERT_TRUE(StartReading()) << "the scan never reached its fourth folder";

    const QString target = Target("pdf");
    ASSERT_NO_THROW(generator.ExportReport(target));
    generator.Print();
    // The cancel is planned while the scan is still held, so the reading ends as cancelled once
    // the gate opens.
    ActionStates().CancelAddItems().MarkAsPlanned(); // the status bar's cancel button
    LetTheSchedulerFinish(Gate);
    EXPECT_FALSE(generator.OutputOutstanding());

    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(Dialog.Executions, 0);
    // One message for each dropped request, in the order they were asked for: the save's message
    // ends in "gespeichert", the print's in "gedruckt".
    EXPECT_EQ(
        View.Errors,
        QStringList({QStringLiteral("Das Einlesen der Ordner wurde abgebrochen. Der Bericht wurde nicht "
                                    "gespeichert."),
                     QStringLiteral("Das Einlesen der Ordner wurde abgebrochen. Der Bericht wurde nicht "
                                    "gedruckt.")}));

    // Asked for again once the listing is at rest, a save writes at once.
    View.Errors.clear();
    // With the listing at rest no scheduler tick is needed; the file exists right after the call
    // returns.
    ASSERT_NO_THROW(generator.ExportReport(target));
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(ReportWhileReadingTest, ASaveWaitsThroughAReadingStartedAnewByANewBooking)
{
    Profile().SetExportType(expCsv);
    TReportGenerator generator(&View, &Dialog);
    ASSERT_TRUE(StartReading()) << "the scan never reached its fourth folder";

    const QString target = Target("csv");
    ASSERT_NO_THROW(generator.ExportReport(target));
    // A folder ticked meanwhile: the reading stops and starts again on the new
    // selection, through a cleared list.
    Planner().BookAddItems({QString::fromUtf8(Disk.Root())});
    ActionHandler().DispatchTick();
    ASSERT_TRUE(ActionStates().Cancel());
    qmtest::TDispatchLog log;
    LetTheSchedulerFinish(Gate);

    // A clear-list action among the logged names shows the restart went through a cleared list;
    // the waiting save must survive it without an error and still list all 180 files.
    EXPECT_TRUE(log.Names.contains(actClearList)) << log.Names.join(u' ').toStdString();
    EXPECT_TRUE(View.Errors.isEmpty()) << View.Errors.join(u'|').toStdString();
    ASSERT_TRUE(QFile::exists(target));
    ExpectEveryRow(ReadBack("csv", target), FileNames, CompleteTitle());
}

// No fixture here, so the disk tree is local and the handler, source tree and filter are reset by
// hand at the end.
TEST(SourceTreeCountsTest, CountsAreReadWholeWhileTheScanAddsToThem)
{
    qmtest::TTempTree disk;
    for (int i = 0; i < 30; ++i) {
        const QByteArray folder = "d" + QByteArray::number(i);
        disk.MakeFolder(folder);
        for (int f = 0; f < 20; ++f)
            disk.MakeFile(folder + "/f" + QByteArray::number(f), "xy");
    }
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    ActionHandler().DispatchTick();
    // Read as a report title reads them, while the scan thread adds to them.
    int lastFiles = 0;
    bool sizeFollowsFiles = true;
    // Polls the counts for as long as the add is running; a snapshot torn between a file count and
    // its size would break the two-to-one ratio.
    while (ActionStates().AddItems().IsRunning()) {
        const TContentInfo counts = SourceTree().ContentInfo();
        // Sticky flag: one torn snapshot keeps it false for the rest of the loop.
        sizeFollowsFiles = sizeFollowsFiles && counts.Size() == 2 * counts.FileCount();
        // The file count never goes down between snapshots.
        EXPECT_GE(counts.FileCount(), lastFiles);
        lastFiles = counts.FileCount();
    }
    Planner().WaitForScan();
    EXPECT_TRUE(sizeFollowsFiles);
    // 31 folders are the 30 made plus the root; 600 files are 30 folders of 20 each.
    EXPECT_EQ(SourceTree().ContentInfo().FolderCount(), 31);
    EXPECT_EQ(SourceTree().ContentInfo().FileCount(), 600);
    for (int i = 0; i < 6; ++i)
        ActionHandler().DispatchTick();
    ActionHandler().Reset();
    SourceTree().Clear();
    Profile().Filter().FilterInfo().Rebuild();
}
