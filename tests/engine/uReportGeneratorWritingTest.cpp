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
#include <new>
#include <utility>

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

namespace {

/// Where memory runs out, once.
enum TShortOf {
    soNowhere,
    soBuilding, ///< while a report is built (its progress starts inside the preparation)
    soWriting,  ///< while a report is written (the writer tells how far it has come)
};

/// A view at whose call memory runs out where it is told to.
class TShortOfMemoryView : public TWritingView {
public:
    TShortOf ShortOf = soNowhere;
    std::shared_ptr<const rpt::PreparedReport> Showing;
    void ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport) override
    {
        Showing = std::move(AReport);
    }
    void ProgressStart() override
    {
        if (ShortOf == soBuilding && Generator->IsPreparing())
            RunOut();
    }
    void ProgressValue(int) override
    {
        if (ShortOf == soWriting && !Generator->IsPreparing())
            RunOut();
    }

private:
    void RunOut()
    {
        ShortOf = soNowhere;
        throw std::bad_alloc();
    }
};

/// Prints at once, or runs out of memory while printing.
class TShortOfMemoryPrintDialog : public qmtest::TAcceptingPrintDialog {
public:
    bool RunOut = false;
    int Printed = 0;
    void Print(const rpt::PreparedReport&, const TPrintJob&) override
    {
        if (std::exchange(RunOut, false))
            throw std::bad_alloc();
        ++Printed;
    }
};

/// The texts of a failure for want of memory, with their English.
const QStringList OutOfMemoryTexts = {
    QStringLiteral("Die Datei \"%s1\" konnte nicht geschrieben werden.\n%s2"),
    QStringLiteral("Der Bericht konnte nicht gedruckt werden.\n%s1"),
    QStringLiteral("Der Bericht konnte nicht erstellt werden.\n%s1"),
    QStringLiteral("Nicht genügend Arbeitsspeicher."),
};

} // namespace

// Memory that runs out while a save's report is built or written (a writer's
// own allocations, the table the writers share) fails that save with the reason
// in the interface's language; no file is left and the next save is written.
// The PDF's painters run out on threads of their own: the PDF writer's tests
// cover them.
TEST(ReportWritingTest, ASaveThatRunsOutOfMemoryFailsWithThatReasonAndTheNextIsWritten)
{
    qmtest::TGlobalProfileGuard guard;
    const bool realtimeBefore = Settings().RealtimePreview();
    const TLanguageType languageBefore = LanguageManager().Language();
    qmtest::LoadProgramTranslations(OutOfMemoryTexts);
    // Each save builds its report itself.
    Settings().SetRealtimePreview(false);
    qmtest::TTempTree disk;
    MakeNamesListing(disk, 400);

    TShortOfMemoryView view;
    TReportGenerator generator(&view, nullptr);
    view.Generator = &generator;
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    qmtest::TickUntilAtRest();

    const QString german =
        QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.\nNicht genügend Arbeitsspeicher.");
    const QString english = QStringLiteral("The file \"%1\" could not be written.\nNot enough memory.");
    const struct {
        TExportType Type;
        const char* Name;
        TShortOf ShortOf;
        TLanguageType Language;
    } cases[] = {
        {expCsv, "csv", soBuilding, lngDe},   {expPdf, "pdf", soBuilding, lngEn},
        {expXls, "xls", soBuilding, lngDe},   {expTxt, "txt", soBuilding, lngEn},
        {expHtml, "html", soBuilding, lngDe}, {expXml, "xml", soBuilding, lngEn},
        {expRtf, "rtf", soBuilding, lngDe},   {expCsv, "csv", soWriting, lngEn},
        {expXls, "xls", soWriting, lngDe},    {expTxt, "txt", soWriting, lngEn},
        {expHtml, "html", soWriting, lngDe},  {expXml, "xml", soWriting, lngEn},
        {expRtf, "rtf", soWriting, lngDe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << (c.ShortOf == soBuilding ? " building" : " writing"));
        LanguageManager().SetLanguage(c.Language);
        Profile().SetExportType(c.Type);
        qmtest::TTempTree out;
        const QString target = QString::fromUtf8(out.Root()) + QStringLiteral("/report.") + c.Name;
        view.ShortOf = c.ShortOf;
        QString error;
        try {
            generator.ExportReport(target);
        } catch (const EQmError& e) {
            error = Translate(e.Message());
        }
        EXPECT_EQ(view.ShortOf, soNowhere) << "memory did not run out";
        EXPECT_EQ(error.toStdString(), (c.Language == lngDe ? german : english).arg(target).toStdString());
        EXPECT_EQ(out.Names(), QList<QByteArray>());

        ASSERT_NO_THROW(generator.ExportReport(target));
        EXPECT_EQ(out.Names(), QList<QByteArray>{QByteArray("report.") + c.Name});
    }
    EXPECT_TRUE(view.Errors.isEmpty()) << view.Errors.join(u'|').toStdString();
    ActionHandler().Reset();
    Settings().SetRealtimePreview(realtimeBefore);
    LanguageManager().SetLanguage(languageBefore);
}

// Memory that runs out while a print's report is built or printed, or while the
// preview's report is built, is told in the interface's language; the program
// goes on and the next print or preview is made.
TEST(ReportWritingTest, APrintOrPreviewThatRunsOutOfMemoryIsToldAndTheNextIsMade)
{
    qmtest::TGlobalProfileGuard guard;
    const bool realtimeBefore = Settings().RealtimePreview();
    const TLanguageType languageBefore = LanguageManager().Language();
    qmtest::LoadProgramTranslations(OutOfMemoryTexts);
    Settings().SetRealtimePreview(false);
    qmtest::TTempTree disk;
    MakeNamesListing(disk, 400);
    Profile().SetExportType(expPdf);

    TShortOfMemoryView view;
    TShortOfMemoryPrintDialog dialog;
    TReportGenerator generator(&view, &dialog);
    view.Generator = &generator;
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    qmtest::TickUntilAtRest();

    const struct {
        const char* Name;
        bool Print;
        TShortOf ShortOf;
        bool RunOutWhilePrinting;
        TLanguageType Language;
        QString Told;
    } cases[] = {
        {"print, building", true, soBuilding, false, lngDe,
         QStringLiteral("Der Bericht konnte nicht gedruckt werden.\nNicht genügend Arbeitsspeicher.")},
        {"print, printing", true, soNowhere, true, lngEn,
         QStringLiteral("The report could not be printed.\nNot enough memory.")},
        {"preview", false, soBuilding, false, lngDe,
         QStringLiteral("Der Bericht konnte nicht erstellt werden.\nNicht genügend Arbeitsspeicher.")},
        {"preview", false, soBuilding, false, lngEn,
         QStringLiteral("The report could not be built.\nNot enough memory.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LanguageManager().SetLanguage(c.Language);
        view.Errors.clear();
        view.ShortOf = c.ShortOf;
        dialog.RunOut = c.RunOutWhilePrinting;
        dialog.Printed = 0;
        const auto make = [&] {
            if (c.Print)
                generator.Print();
            else
                generator.GenerateReport();
        };
        make();
        EXPECT_EQ(view.ShortOf, soNowhere) << "memory did not run out";
        EXPECT_FALSE(dialog.RunOut) << "memory did not run out";
        EXPECT_EQ(view.Errors, QStringList{c.Told});
        EXPECT_EQ(dialog.Printed, 0);
        if (!c.Print) {
            EXPECT_FALSE(view.Showing);
        }

        view.Errors.clear();
        make();
        EXPECT_TRUE(view.Errors.isEmpty()) << view.Errors.join(u'|').toStdString();
        EXPECT_EQ(dialog.Printed, c.Print ? 1 : 0);
        EXPECT_TRUE(view.Showing && view.Showing->complete);
    }
    ActionHandler().Reset();
    Settings().SetRealtimePreview(realtimeBefore);
    LanguageManager().SetLanguage(languageBefore);
}
