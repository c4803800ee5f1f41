/*
 * Checks that a language switch at run time reaches both the exported files and the preview.
 * TShownReports keeps the text of every object of the last report shown, and ReadAll reads a
 * written file as UTF-8. The test turns the realtime preview on, loads a German translation of the
 * title summary and exports in German. It then switches to English, sends the change notice and
 * exports again. Finally it switches back and lets the scheduler tick until the preview is rebuilt
 * in German.
 */
#include "engine/uReportGenerator.h"

#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "engine/uUser.h"
#include "rtl/Translation.h"
#include "support/GlobalProfileGuard.h"
#include "support/ProgramTranslations.h"
#include "support/TempTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// Keeps the texts of the report last shown.
class TShownReports : public IReportView {
public:
    // Newline-joined texts of every object on every page of the last non-null report.
    QString LastTexts;
    void ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport) override
    {
        if (!AReport)
            return; // the last report let go of before the next build
        // Cleared only when a real report arrives, so a null report keeps the previous texts.
        LastTexts.clear();
        for (const auto& page : AReport->pages)
            for (const auto& object : page.objects)
                LastTexts += object.text + QLatin1Char('\n');
    }
    void ProgressStart() override {}
    void ProgressValue(int) override {}
    void ProgressStop() override {}
    void ShowError(const QString&) override {}
};

QString ReadAll(const QString& AFileName)
{
    QFile file(AFileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The options dialog switches the language and sends the notice; a save at once,
// and the preview at the scheduler's next report, speak the new language.
TEST(ReportGeneratorLanguageTest, ASwitchOfLanguageMakesTheNextSaveAndPreviewSpeakIt)
{
    qmtest::TGlobalProfileGuard guard;
    // Saved so both can be put back after the generator's block ends.
    const TLanguageType languageBefore = LanguageManager().Language();
    const bool realtimeBefore = Settings().RealtimePreview();
    Settings().SetRealtimePreview(true);
    // Supplies the German "Ordner:" text that the checks below look for.
    qmtest::LoadProgramTranslations({QStringLiteral("Ordner: %s1 Dateien: %s2 Größe: %s3")});
    Profile().PeInfoDict().PeInfoTitle().SetChecked(true);
    Profile().PeInfoDict().PeInfoTitle().SetShowSummary(true);
    Profile().SetExportType(expCsv);

    qmtest::TTempTree out;
    const QString root = QString::fromUtf8(out.Root());
    TShownReports view;
    {
        // Scoped so the generator is gone before the language and the realtime setting are
        // restored.
        TReportGenerator generator(&view, nullptr);
        LanguageManager().SetLanguage(lngDe);
        generator.GenerateReport();
        generator.ExportReport(root + QStringLiteral("/de.csv"));
        EXPECT_TRUE(ReadAll(root + QStringLiteral("/de.csv")).contains(QStringLiteral("Ordner:")));

        LanguageManager().SetLanguage(lngEn);
        Messenger().InformReceivers(msgLanguageChanged);
        // No GenerateReport call comes between the notice and this export, so the export must pick
        // up the new language on its own.
        generator.ExportReport(root + QStringLiteral("/en.csv"));
        const QString english = ReadAll(root + QStringLiteral("/en.csv"));
        EXPECT_TRUE(english.contains(QStringLiteral("Folders:"))) << english.toStdString();
        EXPECT_FALSE(english.contains(QStringLiteral("Ordner:"))) << english.toStdString();

        // The preview follows the switch back without any other change.
        LanguageManager().SetLanguage(lngDe);
        Messenger().InformReceivers(msgLanguageChanged);
        // Right after the notice the preview still shows the English report; the rebuild waits for
        // the scheduler.
        EXPECT_TRUE(view.LastTexts.contains(QStringLiteral("Folders:")));
        // Four ticks let the scheduler run the planned report; afterwards nothing is left pending.
        for (int i = 0; i < 4; ++i)
            ActionHandler().DispatchTick();
        EXPECT_TRUE(view.LastTexts.contains(QStringLiteral("Ordner:"))) << view.LastTexts.toStdString();
        EXPECT_FALSE(ActionStates().GenerateReport().NeedsUpdate());
    }
    LanguageManager().SetLanguage(languageBefore);
    Settings().SetRealtimePreview(realtimeBefore);
}
