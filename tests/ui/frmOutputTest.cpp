/*
 * Tests the output settings pager that the shell builds. They check its four pages and which form
 * sits on each, and its scaled tab style. They check the order Ctrl+Tab walks and the activation
 * messages sent on the way. They also check that the set-up link on the output-type page opens the
 * export dialog on the page of the profile's export type. TActivationRecorder listens only while
 * it exists, so the log it keeps covers just the key press made during its lifetime.
 */
#include "ui/frmOutput.h"

#include "ShellFixture.h"

#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "engine/uProfile.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppDpi.h"
#include "support/GlobalProfileGuard.h"
#include "ui/frmExport.h"
#include "ui/frmOutputType.h"
#include "ui/uFormAccess.h"

#include <QTest>

#include <utility>
#include <vector>

namespace {

using qmtest::TShellTest;

/// Records the page activations with where the display editor sat at that moment.
struct TActivationRecorder : IReceiveMessages {
    // Each entry pairs the message ID with FormDisplay's parent widget, read while the message is
    // handled, so the log shows whether the editor was reparented before or after the page was
    // announced.
    std::vector<std::pair<int, QWidget*>> Seen;
    // Registering here and removing in the destructor ties listening to the object's scope; an
    // empty Seen therefore proves that no activation was announced during that scope.
    TActivationRecorder() { Messenger().AddReceiver(this); }
    ~TActivationRecorder() override { Messenger().RemoveReceiver(this); }
    void OnMessage(const TMsgInfo& AMsg) override
    {
        if (AMsg.Msg == msgPageElementsPageActivated || AMsg.Msg == msgColumnsPageActivated)
            Seen.emplace_back(AMsg.Msg, FormDisplay->parentWidget());
    }
};

TFormOutput& Pager()
{
    // The result is dereferenced without a null check, so every caller first runs MakeShell, which
    // creates FormOutput.
    return *qobject_cast<TFormOutput*>(FormOutput.data());
}

TEST_F(TShellTest, OutputPagerHoldsTheFourSettingsPagesWithItsScaledTabs)
{
    MakeShell();
    TFormOutput& output = Pager();
    // Pages in their expected tab order, each with the object name of the form that FormParentFor
    // must report as parented to it.
    const std::pair<TabPagerPage*, const char*> pages[] = {{output.tbsOutPut, "FormOutputType"},
                                                           {output.tbsPageElements, "FormLayoutPageElements"},
                                                           {output.tbsColumns, "FormLayoutColumns"},
                                                           {output.tbsReportSettings, "FormOtherSettings"}};
    ASSERT_EQ(output.pcSettings->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(output.pcSettings->page(i), pages[i].first);
        EXPECT_EQ(FormParentFor(QString::fromLatin1(pages[i].second)), pages[i].first);
    }
    // After start the output-type page is current.
    EXPECT_EQ(output.pcSettings->currentPage(), output.tbsOutPut);
    EXPECT_EQ(FormMain->pnlOutputSettings, output.parentWidget());
    const TabPagerStyle& style = *output.stSettings;
    EXPECT_EQ(output.pcSettings->pagerStyle(), &style);
    // Each tab style metric is its design value passed through ScaleValue, and antialiasing
    // follows whether ClearType is active.
    EXPECT_EQ(style.TabThickness, ScaleValue(32));
    EXPECT_EQ(style.StartMargin, ScaleValue(10));
    EXPECT_EQ(style.LeftMargin, ScaleValue(8));
    EXPECT_EQ(style.RightMargin, ScaleValue(8));
    EXPECT_EQ(style.Antialiased, IsClearTypeActive());
    // Showing the form again scales nothing a second time.
    output.hide();
    // Hiding and showing runs the show handling again; an unchanged TabThickness means the scaling
    // was applied only once.
    output.show();
    EXPECT_EQ(style.TabThickness, ScaleValue(32));
}

TEST_F(TShellTest, CtrlTabWalksTheOutputPagesAndTheEditorMovesBeforeThePageIsAnnounced)
{
    MakeShell();
    TFormOutput& output = Pager();
    QWidget* elementsHost = FormLayoutPageElements->findChild<QWidget*>(QStringLiteral("pnlDisplay"));
    QWidget* columnsHost = FormLayoutColumns->findChild<QWidget*>(QStringLiteral("pnlDisplay"));
    struct TStep {
        TabPagerPage* Page;
        std::vector<std::pair<int, QWidget*>> Seen;
    };
    // Starting on the output-type page, Ctrl+Tab goes elements, columns, report settings and wraps
    // back to output. Only the first two steps announce an activation, each with the editor
    // already inside that page's pnlDisplay.
    const TStep steps[] = {
        {output.tbsPageElements, {{msgPageElementsPageActivated, elementsHost}}},
        {output.tbsColumns, {{msgColumnsPageActivated, columnsHost}}},
        {output.tbsReportSettings, {}},
        {output.tbsOutPut, {}},
    };
    for (const TStep& step : steps) {
        // A fresh recorder per step keeps each step's messages apart.
        TActivationRecorder recorder;
        // The key goes to the current page so the shortcut passes through the pager's own
        // handling.
        QTest::keyClick(output.pcSettings->currentPage(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(output.pcSettings->currentPage(), step.Page) << step.Page->caption().toStdString();
        EXPECT_EQ(recorder.Seen, step.Seen) << step.Page->caption().toStdString();
    }
    // The editor stays where it was on the other pages.
    EXPECT_EQ(FormDisplay->parentWidget(), columnsHost);
}

TEST_F(TShellTest, TheSetUpLinkOpensTheExportSettingsOnThePageOfTheOutputType)
{
    // The guard restores the global profile afterwards, because the test sets the export type on
    // it.
    qmtest::TGlobalProfileGuard guard;
    MakeShell();
    auto* page = qobject_cast<TFormOutputType*>(FormOutputType.data());
    ASSERT_NE(page, nullptr);
    Profile().SetExportType(expHtml);
    QWidget* shownPage = nullptr;
    // The hook records the export dialog's current page at the moment it is shown modally.
    Ui->OnShowModal = [&](QDialog& ADialog) {
        if (auto* formExport = qobject_cast<TFormExport*>(&ADialog))
            shownPage = formExport->pcSettings->currentPage();
    };
    // Return on the focused link label activates it, as the keyboard would.
    page->lblFormatOutputTypes->setFocus();
    QTest::keyClick(page->lblFormatOutputTypes, Qt::Key_Return);
    // Exactly one modal dialog must have been shown.
    ASSERT_EQ(Ui->CallsOf(QStringLiteral("ShowModal")).size(), 1);
    EXPECT_EQ(shownPage, qobject_cast<TFormExport*>(FormExport.data())->tbsHtml);
}

} // namespace
