/*
 * Tests TKIVPrintDialog with the recording UiServices fake in place of the real print dialog and
 * error boxes. Each test scripts the answers to ExecPrintDialog in PrintAnswers, changes the shown
 * QPrintDialog through OnExecPrintDialog, and reads the ShowError calls afterwards.
 * SetPrintFunction swaps the real printing for code that throws or that records the options it
 * gets. Covered are the duplex choice kept across showings, range, copies and collation read from
 * the QPrinter, the error texts of failing file prints and of running out of memory, and, through
 * the preview form, how duplex and orientation become the printer's duplex mode.
 */
#include "ui/KIVPrintDialog.h"

#include "RecordingUiServices.h"
#include "support/GlobalProfileGuard.h"
#include "support/TempTree.h"

#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "platform/report/ExportFile.h"
#include "rtl/Translation.h"
#include "ui/frmPreviewFR.h"

#include <QCheckBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <new>

namespace {

using qmtest::TScopedRecordingUiServices;

/// A prepared report of that many A4 pages, without objects.
rpt::PreparedReport Pages(int ACount)
{
    rpt::PreparedReport report;
    for (int i = 0; i < ACount; ++i) {
        rpt::PreparedPage page;
        page.width = 794;
        page.height = 1123;
        report.pages.push_back(page);
    }
    report.complete = true;
    return report;
}

QCheckBox* DuplexBoxIn(QPrintDialog& ADialog)
{
    // This returns null when the dialog has no box of that name; most callers assert on it.
    return ADialog.findChild<QCheckBox*>(QStringLiteral("chkDuplex"));
}

TEST(KIVPrintDialogTest, DuplexTickedInACancelledDialogStaysTickedForTheNextShowing)
{
    TScopedRecordingUiServices ui;
    QWidget parent;
    TKIVPrintDialog dialog(&parent);
    EXPECT_FALSE(dialog.Duplex());
    std::vector<bool> shownChecked;
    ui->OnExecPrintDialog = [&](QPrintDialog& ADialog) {
        QCheckBox* box = DuplexBoxIn(ADialog);
        ASSERT_NE(box, nullptr);
        shownChecked.push_back(box->isChecked());
        box->setChecked(true);
    };
    // The first showing is cancelled and the second accepted; Execute returns these answers in
    // that order.
    ui->PrintAnswers = {false, true};
    EXPECT_FALSE(dialog.Execute(3));
    // Ticking the box counts even though that showing was cancelled.
    EXPECT_TRUE(dialog.Duplex());
    EXPECT_TRUE(dialog.Execute(3));
    // The second showing opens with the box already ticked, because the choice was carried over.
    EXPECT_EQ(shownChecked, (std::vector<bool>{false, true}));
    EXPECT_EQ(ui->CallsOf("ExecPrintDialog").size(), 2);
    EXPECT_TRUE(ui->CallsOf("ShowError").isEmpty());
}

TEST(KIVPrintDialogTest, OffersTheWholeRangeAndTakesRangeCopiesAndCollationFromThePrinter)
{
    TScopedRecordingUiServices ui;
    QWidget parent;
    TKIVPrintDialog dialog(&parent);
    EXPECT_EQ(dialog.Dialog().minPage(), 1);
    EXPECT_EQ(dialog.Dialog().maxPage(), 99999);
    EXPECT_TRUE(dialog.Dialog().testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(dialog.AllPages());
    QPrinter& printer = dialog.Printer();
    // The accessors read range, copies and collation back from the QPrinter, so setting the
    // printer directly changes what they report.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 4);
    printer.setCopyCount(3);
    printer.setCollateCopies(false);
    EXPECT_FALSE(dialog.AllPages());
    EXPECT_EQ(dialog.FromPage(), 2);
    EXPECT_EQ(dialog.ToPage(), 4);
    EXPECT_EQ(dialog.Copies(), 3);
    EXPECT_FALSE(dialog.Collate());
}

TEST(KIVPrintDialogTest, APrintToAFileThatFailsNamesTheFileAndTheSystemsReason)
{
    const rpt::PreparedReport report = Pages(2);
    qmtest::TTempTree disk;
    // The reason in the system's words, in the language they are given in.
    const auto fileMessage = [](const QString& AFile, int AError) {
        return QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\n%2")
            .arg(AFile, qt_error_string(AError));
    };
    using Plan = rpt::SimulatedDiskFailure::Plan;
    const QString printed = QString::fromUtf8(disk.Path("out.pdf"));
    const QString missing = QString::fromUtf8(disk.Path("missing/out.pdf"));
    const QString full = QString::fromUtf8(disk.Path("full.pdf"));
    const QString locked = QString::fromUtf8(disk.Path("locked.pdf"));
    const struct {
        const char* Name;
        QString File;
        int From;
        int To;
        Plan Disk;
        QString Error; ///< empty: printed
    } cases[] = {
        {"printed", printed, 0, 0, {}, {}},
        {"no such folder", missing, 0, 0, {}, fileMessage(missing, ENOENT)},
        {"a full disk", full, 0, 0, {ENOSPC, false, 100}, fileMessage(full, ENOSPC)},
        {"a folder that may not be written", locked, 0, 0, {EACCES, true, 0}, fileMessage(locked, EACCES)},
        {"range beyond the last page",
         QString::fromUtf8(disk.Path("range.pdf")),
         5,
         6,
         {},
         Translate(QString::fromUtf8(txtPrintFailed))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScopedRecordingUiServices ui;
        QWidget parent;
        TKIVPrintDialog dialog(&parent);
        dialog.Printer().setOutputFormat(QPrinter::PdfFormat);
        dialog.Printer().setOutputFileName(c.File);
        TPrintJob job;
        job.FromPage = c.From;
        job.ToPage = c.To;
        {
            // The simulated failure lasts only for this Print call; it ends before the checks and
            // before the next case.
            const rpt::SimulatedDiskFailure failure(c.Disk);
            dialog.Print(report, job);
        }
        const auto errors = ui->CallsOf("ShowError");
        // Each case shows at most one error box, and the successful case shows none.
        ASSERT_EQ(errors.size(), c.Error.isEmpty() ? 0 : 1);
        if (!c.Error.isEmpty()) {
            EXPECT_EQ(errors[0].Text.toStdString(), c.Error.toStdString());
        }
    }
    // Only the successful print leaves a file; the failed ones, the full disk among them, leave
    // nothing in the folder.
    EXPECT_EQ(disk.Names(), QList<QByteArray>{"out.pdf"});
}

// A print that runs out of memory is a failed print with that reason, in the
// interface's language; for a file, the box names the file.
TEST(KIVPrintDialogTest, APrintThatRunsOutOfMemorySaysSo)
{
    const TLanguageType languageBefore = LanguageManager().Language();
    // German is set so the expected texts match; the earlier language is put back at the end.
    LanguageManager().SetLanguage(lngDe);
    const rpt::PreparedReport report = Pages(2);
    qmtest::TTempTree disk;
    const QString file = QString::fromUtf8(disk.Path("out.pdf"));
    const struct {
        const char* Name;
        QString File; ///< empty: a printer
        QString Error;
    } cases[] = {
        {"to a file", file,
         QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\nNicht genügend Arbeitsspeicher.")
             .arg(file)},
        {"to a printer", QString(),
         QStringLiteral("Der Bericht konnte nicht gedruckt werden.\nNicht genügend Arbeitsspeicher.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TScopedRecordingUiServices ui;
        QWidget parent;
        TKIVPrintDialog dialog(&parent);
        // Only the file case writes PDF; with an empty file name and the native format the job
        // goes to a printer.
        if (!c.File.isEmpty())
            dialog.Printer().setOutputFormat(QPrinter::PdfFormat);
        dialog.Printer().setOutputFileName(c.File);
        // The print function throws std::bad_alloc, and Print must report this as an error box and
        // not let the exception out.
        dialog.SetPrintFunction([](QPrinter&, const rpt::PreparedReport&, const rpt::PrintOptions&,
                                   QString*) -> bool { throw std::bad_alloc(); });
        dialog.Print(report, TPrintJob{});
        const auto errors = ui->CallsOf("ShowError");
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].Text.toStdString(), c.Error.toStdString());
    }
    EXPECT_TRUE(disk.Names().isEmpty());
    LanguageManager().SetLanguage(languageBefore);
}

class PrintThroughBuilderTest : public ::testing::Test {
protected:
    qmtest::TGlobalProfileGuard Guard;
    // These members are initialized before the constructor body runs, so they hold the values from
    // before the test; the destructor restores them.
    bool RealtimeBefore = Settings().RealtimePreview();
    TPrinterOrientation OrientationBefore = Profile().Page().Orientation();
    PrintThroughBuilderTest()
    {
        // A filter run planned before (by a test that made the shell) would hold
        // the print back until the scheduler has run it: run it now.
        for (int i = 0; i < 20 && ActionStates().ListingChanging(); ++i) {
            ActionHandler().DispatchTick();
            Planner().WaitForScan();
        }
    }
    ~PrintThroughBuilderTest() override
    {
        Settings().SetRealtimePreview(RealtimeBefore);
        Profile().Page().SetOrientation(OrientationBefore);
    }
};

TEST_F(PrintThroughBuilderTest, DuplexChoiceAndOrientationReachThePrinterAsItsDuplexMode)
{
    Settings().SetRealtimePreview(true);
    const struct {
        bool Duplex;
        TPrinterOrientation Orientation;
        rpt::DuplexMode Expected;
    } cases[] = {
        {false, poPortrait, rpt::DuplexMode::Simplex},
        {false, poLandscape, rpt::DuplexMode::Simplex},
        {true, poPortrait, rpt::DuplexMode::LongEdge},
        {true, poLandscape, rpt::DuplexMode::ShortEdge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Duplex << " " << int(c.Orientation));
        TScopedRecordingUiServices ui;
        TFormPreviewFR form;
        Profile().Page().SetOrientation(c.Orientation);
        std::vector<rpt::PrintOptions> printed;
        form.PrintDialog().SetPrintFunction(
            [&](QPrinter&, const rpt::PreparedReport&, const rpt::PrintOptions& AOptions, QString*) {
                printed.push_back(AOptions);
                return true;
            });
        // The box is used without a null check here, unlike in the earlier tests.
        ui->OnExecPrintDialog = [&](QPrintDialog& ADialog) { DuplexBoxIn(ADialog)->setChecked(c.Duplex); };
        ui->PrintAnswers = {true};
        // The print runs through the preview form's own print dialog, whose print function was
        // replaced above.
        form.ReportGenerator().Print();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].duplex, c.Expected);
        // fromPage 0 is what a whole-report print passes on.
        EXPECT_EQ(printed[0].fromPage, 0);
        EXPECT_TRUE(ui->CallsOf("ShowError").isEmpty());
    }
}

} // namespace
