#include "ui/frmStatusBar.h"

#include "RecordingHub.h"

#include "controls/KIVButton.h"
#include "controls/KIVCmdImage.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "engine/uActionHandler.h"
#include "engine/uIOInfo.h"
#include "engine/uMessages.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "rtl/GraphicColors.h"
#include "rtl/Translation.h"
#include "support/TempTree.h"
#include "ui/RecordingUiServices.h"
#include "ui/uHintDisplay.h"

#include <QEnterEvent>
#include <QImage>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

/// Runs the global scheduler by hand until nothing runs and only a report is left
/// to do (no report builder takes part in these tests, so that one stays).
void TickUntilIdle()
{
    TActionStates& s = ActionStates();
    for (int i = 0; i < 50; ++i) {
        Planner().WaitForScan();
        ActionHandler().DispatchTick();
        const bool pending = s.CancelAddItems().NeedsUpdate() || s.ClearList().NeedsUpdate() ||
                             s.UpdateFilter().NeedsUpdate() || s.AddItems().NeedsUpdate() ||
                             s.UpdateFileIcons().NeedsUpdate();
        if (ActionHandler().GetRunningAction() == nullptr && !pending)
            return;
    }
    FAIL() << "the scheduler did not come to rest";
}

struct TFixture {
    TFixture()
    {
        TickUntilIdle();
        bar = std::make_unique<TFormStatusBar>();
        bar->resize(900, bar->height());
        QApplication::processEvents();
    }
    ~TFixture()
    {
        Planner().BookAddItems({});
        TickUntilIdle();
        Settings().SetRealtimePreview(true);
        EXPECT_TRUE(IOReader().IsEmpty()) << "a scan left read errors behind";
    }
    template <typename T> T* Child(const char* name) const
    {
        T* child = bar->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    qmtest::TScopedRecordingUiServices ui;
    std::unique_ptr<TFormStatusBar> bar;
};

TEST(frmStatusBarTest, CancelButtonShowsWhileTheScanIsDispatchedAndItsClickPlansTheCancel)
{
    // The tree outlives the fixture, whose end waits for the scan: a scan that
    // found its folder gone would leave a read error for later tests.
    qmtest::TTempTree tree;
    TFixture f;
    tree.MakeFolder("r");
    tree.MakeFile("r/a.txt", "a");
    auto* cancel = f.Child<TKIVButton>("btnCancel");
    EXPECT_TRUE(cancel->isHidden());

    Planner().BookAddItems({QString::fromUtf8(tree.Path("r"))});
    ActionHandler().DispatchTick();
    ASSERT_EQ(ActionStates().ActionToExecute(), actAddItems);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_EQ(cancel->Caption(), QStringLiteral("Vorgang abbrechen"));

    // The scan ends; the next tick dispatches its follow-up or idles: the button goes.
    Planner().WaitForScan();
    ActionHandler().DispatchTick();
    EXPECT_NE(ActionStates().ActionToExecute(), actAddItems);
    EXPECT_TRUE(cancel->isHidden());

    // Shown again for the next scan; a click plans the cancel.
    Planner().BookAddItems({QString::fromUtf8(tree.Path("r"))});
    TickUntilIdle();
    Planner().BookAddItems({QString::fromUtf8(tree.Path("r"))});
    ActionHandler().DispatchTick();
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_FALSE(ActionStates().CancelAddItems().NeedsUpdate());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(ActionStates().CancelAddItems().NeedsUpdate());
}

TEST(frmStatusBarTest, EnterOnTheFocusedCancelButtonPlansTheCancel)
{
    // The tree outlives the fixture, whose end waits for the scan: a scan that
    // found its folder gone would leave a read error for later tests.
    qmtest::TTempTree tree;
    TFixture f;
    tree.MakeFolder("r");
    f.bar->activateWindow();
    Planner().BookAddItems({QString::fromUtf8(tree.Path("r"))});
    ActionHandler().DispatchTick();
    auto* cancel = f.Child<TKIVButton>("btnCancel");
    ASSERT_TRUE(cancel->isVisible());
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_TRUE(ActionStates().CancelAddItems().NeedsUpdate());
    // The cancel empties the booked paths.
    TickUntilIdle();
    EXPECT_TRUE(Planner().CurrentFoldersToAdd().isEmpty());
    EXPECT_TRUE(SourceTree().List().empty());
}

TEST(frmStatusBarTest, WidthWarningFollowsTheLastNoticeAndSitsLeftOfTheCounts)
{
    TFixture f;
    auto* warnings = f.Child<TKIVPanel>("pnlWarnings");
    auto* filter = f.Child<TKIVPanel>("pnlFilter");
    EXPECT_TRUE(warnings->isHidden());

    Messenger().InformReceivers(msgColumnsWiderThanPage, 1);
    ASSERT_TRUE(warnings->isVisible());
    const QRect shown = warnings->geometry();
    EXPECT_EQ(shown.right() + 1, filter->x()) << "directly left of the counts";
    Messenger().InformReceivers(msgColumnsWiderThanPage, 1);
    EXPECT_EQ(warnings->geometry(), shown);

    Messenger().InformReceivers(msgColumnsFitPage);
    EXPECT_TRUE(warnings->isHidden());
    Messenger().InformReceivers(msgColumnsWiderThanPage, 1);
    EXPECT_TRUE(warnings->isVisible());
    EXPECT_EQ(warnings->geometry(), shown);
}

TEST(frmStatusBarTest, WarningSignAndLinkShowTheSameWarning)
{
    TFixture f;
    Messenger().InformReceivers(msgColumnsWiderThanPage, 1);
    auto* link = f.Child<TKIVLabel>("lblWarnings");
    EXPECT_EQ(link->Caption(), QStringLiteral("1 Hinweis"));
    QTest::mouseClick(f.Child<TKIVCmdImage>("imgWarning"), Qt::LeftButton);
    QTest::mouseClick(link, Qt::LeftButton);
    const QList<qmtest::TUiCall> calls = f.ui->Calls;
    ASSERT_EQ(calls.size(), 2);
    for (const qmtest::TUiCall& call : calls) {
        EXPECT_EQ(call.Kind, QStringLiteral("ShowWarning"));
        EXPECT_TRUE(call.Text.startsWith(QStringLiteral("Die zur Verfügung stehende Seitenbreite")));
    }
    EXPECT_TRUE(f.Child<TKIVPanel>("pnlWarnings")->isVisible()) << "nothing else changes";
}

/// The contrast ratio of two colours as the rules for readable web text define it.
double ContrastRatio(QRgb AFirst, QRgb ASecond)
{
    const auto luminance = [](QRgb AColor) {
        const auto linear = [](int AChannel) {
            const double s = AChannel / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(AColor)) + 0.7152 * linear(qGreen(AColor)) +
               0.0722 * linear(qBlue(AColor));
    };
    const double a = luminance(AFirst);
    const double b = luminance(ASecond);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

/// How well a label's text stands out from the bar: the highest contrast of a pixel
/// of the label's area against the bar colour at the area's corner.
double LabelContrast(QWidget& AHost, const TKIVLabel& ALabel)
{
    const QImage image = AHost.grab().toImage();
    const QRect area(ALabel.mapTo(&AHost, QPoint(0, 0)), ALabel.size());
    const QRgb bar = image.pixel(area.topLeft());
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, ContrastRatio(image.pixel(x, y), bar));
    return best;
}

struct TBarColourCase {
    const char* Name;
    TColor Bar;
};

void PrintTo(const TBarColourCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

// A status bar on a host of the case's colour, shown.
class StatusBarText : public ::testing::TestWithParam<TBarColourCase> {
protected:
    void SetUp() override
    {
        TickUntilIdle();
        QPalette palette = Host.palette();
        palette.setColor(QPalette::Window, ColorToQColor(GetParam().Bar));
        Host.setPalette(palette);
        Host.setAutoFillBackground(true);
        Host.resize(900, 40);
        Bar = new TFormStatusBar(&Host);
        Bar->setGeometry(0, 0, 900, Bar->height());
        Host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }

    // The label by name, after checking that the bar shows the host's colour at
    // its corner: the colour the contrast is measured against.
    TKIVLabel* ShownLabel(const char* AName)
    {
        auto* label = Bar->findChild<TKIVLabel*>(QString::fromLatin1(AName));
        if (label == nullptr || !label->isVisible())
            return nullptr;
        const QImage shown = Host.grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(label->mapTo(&Host, QPoint(0, 0)))), ColorToQColor(GetParam().Bar));
        return label;
    }

    qmtest::TScopedRecordingUiServices Ui;
    QWidget Host;
    TFormStatusBar* Bar = nullptr;
};

TEST_P(StatusBarText, FilterCountsReadOnTheBar)
{
    TKIVLabel* counts = ShownLabel("lblFilterCount");
    ASSERT_NE(counts, nullptr);
    ASSERT_TRUE(counts->Caption().startsWith(QStringLiteral("Filter: ")));
    EXPECT_GE(LabelContrast(Host, *counts), 4.5);
}

TEST_P(StatusBarText, LinkReadsOnTheBarAtRestAndUnderTheMouse)
{
    Messenger().InformReceivers(msgColumnsWiderThanPage, 1);
    TKIVLabel* link = ShownLabel("lblWarnings");
    ASSERT_NE(link, nullptr);

    EXPECT_GE(LabelContrast(Host, *link), 4.5) << "at rest";
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_GE(LabelContrast(Host, *link), 4.5) << "under the mouse";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    Messenger().InformReceivers(msgColumnsFitPage);
}

// What the engine is doing, once the description has faded in: the reading with its
// counts and the saving of a report.
TEST_P(StatusBarText, ProgressAndWritingReadOnTheBar)
{
    THintDisplay& display = Bar->HintDisplay();
    const struct {
        const char* Name;
        std::function<void(bool)> Show; // true: starts, false: ends
        const char* Starts;
    } ways[] = {
        {"reading",
         [this](bool AOn) {
             ActionStates().SetActionToExecute(AOn ? actAddItems : QString());
             Bar->OnStateChanged();
         },
         "Daten werden eingelesen - Inhalt: "},
        {"saving",
         [this](bool AOn) {
             Bar->SetWritingText(AOn ? QStringLiteral("Bericht wird gespeichert: bericht.pdf") : QString());
         },
         "Bericht wird gespeichert: bericht.pdf"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        way.Show(true);
        for (int tick = 0; tick < 20; ++tick) { // longer than the fade
            display.TimerTextTimer();
            display.TimerFadeTimer();
        }
        TKIVLabel* descr = ShownLabel("lblDescr");
        ASSERT_NE(descr, nullptr);
        EXPECT_TRUE(descr->Caption().startsWith(QString::fromUtf8(way.Starts)))
            << descr->Caption().toStdString();
        EXPECT_GE(LabelContrast(Host, *descr), 4.5);
        way.Show(false);
    }
}

// The main window's page colour shows through the bar; the panels' own colour is light.
INSTANTIATE_TEST_SUITE_P(Bars, StatusBarText,
                         ::testing::Values(TBarColourCase{"MainWindowPage", 0x544B3D},
                                           TBarColourCase{"LightPanel", 0xFAF1EB}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(frmStatusBarTest, CountsShowTheFilteredOutAndTheRemovedNumbers)
{
    TFixture f;
    auto* counts = f.Child<TKIVLabel>("lblFilterCount");
    // The global filter before any rebuild.
    EXPECT_EQ(counts->Caption(), QStringLiteral("Filter: 0 / 0"));
    f.bar->SetFilterCountsSource([] { return TFilterCounts{12, 40}; });
    Messenger().InformReceivers(msgFilterCountsChanged);
    EXPECT_EQ(counts->Caption(), QStringLiteral("Filter: 12 / 40"));
    f.bar->SetFilterCountsSource([] { return TFilterCounts{3, 7}; });
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(counts->Caption(), QStringLiteral("Filter: 3 / 7"));
}

TEST(frmStatusBarTest, SettingsLoadedSetsTheSwitchWithoutWritingOrRequesting)
{
    TFixture f;
    TRecordingHub hub;
    auto* sw = f.Child<TKIVImgCheckBox>("chkRealTimePreview");
    ASSERT_TRUE(sw->Checked());
    const int64_t planned = ActionStates().GenerateReport().Planned();
    Settings().SetRealtimePreview(false);
    Messenger().InformReceivers(msgSettingsLoaded);
    EXPECT_FALSE(sw->Checked());
    EXPECT_FALSE(Settings().RealtimePreview());
    EXPECT_EQ(hub.Msgs, std::vector<int>{msgSettingsLoaded});
    EXPECT_EQ(ActionStates().GenerateReport().Planned(), planned);
}

TEST(frmStatusBarTest, SwitchingOnRequestsAReportAndSwitchingOffDoesNot)
{
    TFixture f;
    TRecordingHub hub;
    auto* sw = f.Child<TKIVImgCheckBox>("chkRealTimePreview");
    ASSERT_TRUE(sw->Checked());
    const int64_t planned = ActionStates().GenerateReport().Planned();

    QTest::mouseClick(sw, Qt::LeftButton);
    EXPECT_FALSE(sw->Checked());
    EXPECT_FALSE(Settings().RealtimePreview());
    EXPECT_TRUE(hub.Msgs.empty());
    EXPECT_EQ(ActionStates().GenerateReport().Planned(), planned);

    // Enter on the focused switch toggles it back on.
    f.bar->activateWindow();
    sw->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sw, Qt::Key_Return);
    EXPECT_TRUE(sw->Checked());
    EXPECT_TRUE(Settings().RealtimePreview());
    EXPECT_EQ(hub.Msgs, std::vector<int>{msgReportRequested});
    EXPECT_GT(ActionStates().GenerateReport().Planned(), planned);
}

TEST(frmStatusBarTest, HintTextReachesTheStatusLine)
{
    TFixture f;
    auto* descr = f.Child<TKIVLabel>("lblDescr");
    f.bar->SetHintText(QStringLiteral("Ein Hinweis"));
    f.bar->HintDisplay().TimerTextTimer();
    EXPECT_EQ(descr->Caption(), QStringLiteral("Ein Hinweis"));
    EXPECT_EQ(descr->y(), 1);
    EXPECT_EQ(descr->height(), f.Child<TKIVPanel>("pnlStatus")->height() - 2);
}

TEST(frmStatusBarTest, RegistersItsTextsAndLeavesTheScheduler)
{
    {
        TFixture f;
        for (const char* text : {"Filter", "1 Hinweis"})
            EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(QString::fromUtf8(text))) << text;
        EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(TFormStatusBar::WarningText()));
    }
    // Destroyed: a dispatch and a notice reach nothing that is gone.
    TickUntilIdle();
    Messenger().InformReceivers(msgColumnsWiderThanPage, 1);
}

} // namespace
