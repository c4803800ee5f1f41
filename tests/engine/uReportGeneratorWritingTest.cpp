// While a report is saved or printed the window goes on: events run between
// pages, the preview's progress bar shows the writing, and nothing that changes
// the listing starts.

#include "engine/uReportGenerator.h"

#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "platform/report/ExportProgress.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/Translation.h"
#include "support/AcceptingPrintDialog.h"
#include "support/GlobalProfileGuard.h"
#include "support/ProgramTranslations.h"
#include "support/SchedulerSteps.h"
#include "support/TempTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

namespace {

/// Records the progress figures shown while no preparation runs (the writing).
class TWritingView : public IReportView {
public:
    TReportGenerator* Generator = nullptr;
    std::vector<int> WritingFigures;
    QStringList Errors;
    void ShowReport(std::shared_ptr<const rpt::PreparedReport>) override {}
    void ProgressStart() override {}
    void ProgressValue(int APercent) override
    {
        if (Generator && !Generator->IsPreparing())
            WritingFigures.push_back(APercent);
    }
    void ProgressStop() override {}
    void ShowError(const QString& AMessage) override { Errors.append(AMessage); }
};

/// Accepts at once and prints like a printer: sheet by sheet, each one told.
class TSheetPrintDialog : public qmtest::TAcceptingPrintDialog {
public:
    int Printed = 0;
    void Print(const rpt::PreparedReport& AReport, const TPrintJob&) override
    {
        const qint64 sheets = qint64(AReport.pages.size());
        for (qint64 i = 1; i <= sheets; ++i) {
            QThread::msleep(60); // a sheet takes longer than the pause between two event runs
            rpt::exportProgress(i, sheets);
        }
        ++Printed;
    }
};

/// A folder of one-byte files, and a profile that lists their names on A4.
void MakeNamesListing(const qmtest::TTempTree& disk, int files)
{
    for (int f = 0; f < files; ++f)
        disk.MakeFile("file" + QByteArray::number(f) + ".dat", "x");
    Profile().Columns().Clear();
    Profile().Columns().Add(sokName).SetWidth(80);
    Profile().Page().SetPaperSize(9);
}

} // namespace

TEST(ReportWritingTest, ASaveOrPrintLetsEventsRunShowsItsProgressAndHoldsTheListing)
{
    qmtest::TGlobalProfileGuard guard;
    const bool realtimeBefore = Settings().RealtimePreview();
    const TLanguageType languageBefore = LanguageManager().Language();
    LanguageManager().SetLanguage(lngDe);
    Settings().SetRealtimePreview(true);
    qmtest::TTempTree disk;
    MakeNamesListing(disk, 400);

    TWritingView view;
    TSheetPrintDialog dialog;
    TReportGenerator generator(&view, &dialog);
    view.Generator = &generator;
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    qmtest::TickUntilAtRest();

    qmtest::TTempTree out;
    const struct {
        const char* Name;
        TExportType Type;
        bool Print;
    } cases[] = {{"pdf", expPdf, false}, {"csv", expCsv, false}, {"print", expPdf, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Profile().SetExportType(c.Type);
        qmtest::TickUntilAtRest();
        view.WritingFigures.clear();
        qmtest::TDispatchLog log;
        int writingEventRuns = 0;
        bool heldWhileWriting = true;
        generator.SetProcessEvents([&] {
            QCoreApplication::processEvents();
            if (generator.IsPreparing())
                return;
            ++writingEventRuns;
            heldWhileWriting = heldWhileWriting && ActionHandler().GetRunningAction() != nullptr;
            // A filter change while the report is written: the scheduler holds it back.
            ActionStates().UpdateFilter().MarkAsPlanned();
            ActionHandler().DispatchTick();
        });
        const QString target = QString::fromUtf8(out.Root()) + QStringLiteral("/report.") + c.Name;
        if (c.Print)
            generator.Print();
        else
            ASSERT_NO_THROW(generator.ExportReport(target));
        generator.SetProcessEvents([] { QCoreApplication::processEvents(); });

        EXPECT_GE(writingEventRuns, 1) << "no event ran while the report was written";
        EXPECT_TRUE(heldWhileWriting);
        EXPECT_FALSE(log.Names.contains(actUpdateFilter)) << log.Names.join(u' ').toStdString();
        ASSERT_FALSE(view.WritingFigures.empty());
        EXPECT_TRUE(std::is_sorted(view.WritingFigures.begin(), view.WritingFigures.end()));
        EXPECT_EQ(view.WritingFigures.back(), 100);
        EXPECT_TRUE(c.Print ? dialog.Printed == 1 : QFile::exists(target));
        dialog.Printed = 0;
        // What was held back runs once the writing is done.
        qmtest::TickUntilAtRest();
        EXPECT_TRUE(log.Names.contains(actUpdateFilter));
    }
    EXPECT_TRUE(view.Errors.isEmpty()) << view.Errors.join(u'|').toStdString();
    ActionHandler().Reset();
    Settings().SetRealtimePreview(realtimeBefore);
    LanguageManager().SetLanguage(languageBefore);
}

namespace {

/// Shows each report until the next, as the preview does, and notes at each
/// figure of the writing whether it shows one and whether the report built
/// before the save is held by anybody.
class THoldingView : public TWritingView {
public:
    std::shared_ptr<const rpt::PreparedReport> Showing;
    std::weak_ptr<const rpt::PreparedReport> Watched;
    std::vector<bool> ShownWhileWriting;
    std::vector<bool> HeldWhileWriting;
    void ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport) override
    {
        Showing = std::move(AReport);
    }
    void ProgressValue(int APercent) override
    {
        if (Generator && Generator->IsPreparing())
            return;
        WritingFigures.push_back(APercent);
        ShownWhileWriting.push_back(Showing != nullptr);
        HeldWhileWriting.push_back(!Watched.expired());
    }
};

} // namespace

TEST(ReportWritingTest, ASavedPdfLetsGoOfTheReportBeforeTheFileIsDoneAndThePreviewShowsNoneMeanwhile)
{
    // The save builds anew once the file is written: the report written is of no
    // more use to the builder or the preview, and the PDF no longer needs it for
    // the pass that finishes the file.
    qmtest::TGlobalProfileGuard guard;
    const bool realtimeBefore = Settings().RealtimePreview();
    Settings().SetRealtimePreview(true);
    qmtest::TTempTree disk;
    for (int f = 0; f < 200; ++f)
        disk.MakeFile("file" + QByteArray::number(f) + ".dat", "x");
    Profile().Columns().Clear();
    Profile().Columns().Add(sokName).SetWidth(80);
    Profile().SetExportType(expPdf);

    THoldingView view;
    TReportGenerator generator(&view, nullptr);
    view.Generator = &generator;
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    qmtest::TickUntilAtRest();
    ASSERT_TRUE(view.Showing && view.Showing->complete);
    view.Watched = view.Showing;

    qmtest::TTempTree out;
    const QString target = QString::fromUtf8(out.Root()) + QStringLiteral("/report.pdf");
    ASSERT_NO_THROW(generator.ExportReport(target));

    EXPECT_TRUE(QFile::exists(target));
    ASSERT_FALSE(view.WritingFigures.empty());
    EXPECT_EQ(view.WritingFigures.back(), 100);
    EXPECT_EQ(std::count(view.ShownWhileWriting.begin(), view.ShownWhileWriting.end(), true), 0);
    EXPECT_FALSE(view.HeldWhileWriting.back()) << "the report was held until the PDF was done";
    // The next report is shown.
    EXPECT_TRUE(view.Showing && view.Showing->complete);
    EXPECT_TRUE(view.Watched.expired());
    // A save that fails shows a report afterwards all the same.
    EXPECT_THROW(
        generator.ExportReport(QString::fromUtf8(out.Root()) + QStringLiteral("/missing/report.pdf")),
        EQmError);
    EXPECT_TRUE(view.Showing && view.Showing->complete);
    ActionHandler().Reset();
    Settings().SetRealtimePreview(realtimeBefore);
}

namespace {

/// Notes every text the view is told is being written, and the one it was told
/// last at each figure of the writing.
class TSayingView : public TWritingView {
public:
    QString Writing;
    QStringList Told;
    QStringList SaidAtFigures;
    bool OutstandingAtFigures = true;
    void ShowWriting(const QString& AText) override
    {
        Writing = AText;
        Told.append(AText);
    }
    void ProgressValue(int) override
    {
        if (!Generator || Generator->IsPreparing())
            return;
        SaidAtFigures.append(Writing);
        OutstandingAtFigures = OutstandingAtFigures && Generator->OutputOutstanding();
    }
};

} // namespace

TEST(ReportWritingTest, WhileASaveOrPrintIsDoneTheViewSaysWhatIsWrittenInTheInterfacesLanguage)
{
    qmtest::TGlobalProfileGuard guard;
    const bool realtimeBefore = Settings().RealtimePreview();
    const TLanguageType languageBefore = LanguageManager().Language();
    qmtest::LoadProgramTranslations(
        {QStringLiteral("Bericht wird gespeichert: %s1"), QStringLiteral("Bericht wird gedruckt")});
    Settings().SetRealtimePreview(true);
    qmtest::TTempTree disk;
    MakeNamesListing(disk, 200);

    TSayingView view;
    TSheetPrintDialog dialog;
    TReportGenerator generator(&view, &dialog);
    view.Generator = &generator;
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    qmtest::TickUntilAtRest();

    qmtest::TTempTree out;
    const struct {
        TLanguageType Language;
        TExportType Type;
        QByteArray Name; // empty: a print
        QString Said;
    } cases[] = {
        {lngDe, expPdf, "report.pdf", QStringLiteral("Bericht wird gespeichert: report.pdf")},
        // A name that is not UTF-8 on the disk shows its stray byte as U+FFFD.
        {lngEn, expCsv, "r\xE9sum\xC3\xA9.csv", QStringLiteral("Saving report: r\uFFFDsum\u00E9.csv")},
        {lngDe, expPdf, {}, QStringLiteral("Bericht wird gedruckt")},
        {lngEn, expPdf, {}, QStringLiteral("Printing report")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said.toStdString());
        LanguageManager().SetLanguage(c.Language);
        Profile().SetExportType(c.Type);
        qmtest::TickUntilAtRest();
        view.Told.clear();
        view.SaidAtFigures.clear();
        if (c.Name.isEmpty()) {
            generator.Print();
            EXPECT_EQ(dialog.Printed, 1);
            dialog.Printed = 0;
        } else {
            const QString target = QString::fromUtf8(out.Root()) + u'/' + DecodeFileName(c.Name);
            ASSERT_NO_THROW(generator.ExportReport(target));
            EXPECT_EQ(::access(out.Path(c.Name).constData(), F_OK), 0);
        }
        ASSERT_FALSE(view.SaidAtFigures.isEmpty());
        EXPECT_EQ(view.SaidAtFigures.count(c.Said), view.SaidAtFigures.size());
        EXPECT_EQ(view.Told, QStringList({c.Said, QString()}));
        EXPECT_TRUE(view.OutstandingAtFigures);
        EXPECT_FALSE(generator.OutputOutstanding());
    }
    EXPECT_TRUE(view.Errors.isEmpty()) << view.Errors.join(u'|').toStdString();
    ActionHandler().Reset();
    Settings().SetRealtimePreview(realtimeBefore);
    LanguageManager().SetLanguage(languageBefore);
}
