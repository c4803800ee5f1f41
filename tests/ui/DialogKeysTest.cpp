// Return and Escape in the program's dialogs: Return presses the dialog's OK button
// wherever the focus rests, unless the focused control takes the key itself; Escape
// cancels. Each dialog is shown by the program's own routine.
#include "ShellFixture.h"

#include "controls/KIVDropDownButton.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KivEdit.h"
#include "engine/uProfile.h"
#include "platform/widgets/TabPager.h"
#include "ui/frmExceptionInfo.h"
#include "ui/frmOptions.h"
#include "ui/frmPageElements.h"
#include "ui/uFormAccess.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace {

// One case of the suite. Name becomes the test's name through the instantiation's generator, so
// each Name must be unique and usable as an identifier. Show opens the dialog through the program,
// which ends in the fake's ShowModal and so in Run's hook.
struct TDialogCase {
    const char* Name;
    std::function<void()> Show;
    /// The control that has the focus when the key comes; the dialog's own choice
    /// when empty.
    const char* Focus;
};

// gtest prints a failing parameter through this overload; only the name is written, not the
// std::function.
void PrintTo(const TDialogCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

// When the form is not a QDialog nothing is shown, Run leaves Shown false and both parameterized
// tests fail at ASSERT_TRUE(outcome.Shown).
void ShowReadErrors()
{
    if (auto* dialog = qobject_cast<QDialog*>(FormExceptionInfo.data()))
        UiServices().ShowModal(*dialog);
}

/// What the key left behind.
struct TOutcome {
    // The defaults describe "no key reached a shown dialog": Result -1 is neither Accepted nor
    // Rejected, so it fails either expectation.
    bool Shown = false;
    bool StillVisible = true;
    int Result = -1;
    bool PopupOpen = false;
};

class DialogKeys : public qmtest::TShellTest {
protected:
    void SetUp() override
    {
        TShellTest::SetUp();
        MakeShellIn(lngDe);
    }

    /// Shows the dialog through the program's routine, puts the focus on the named
    /// control, lets AAct press keys on the focused control and reports the outcome.
    TOutcome Run(const TDialogCase& ACase, const std::function<void(QDialog&)>& AAct)
    {
        TOutcome outcome;
        // The fake's ShowModal calls this hook and returns without an event loop, so the whole
        // exchange happens inside ACase.Show(). The references to outcome and ACase stay valid
        // because the hook is cleared before Run returns.
        Ui->OnShowModal = [&](QDialog& ADialog) {
            // This clears a result left by an earlier showing of the same dialog, so that only the
            // key can set Accepted or Rejected.
            ADialog.setResult(-1);
            ADialog.show();
            // A failed ASSERT leaves only the lambda; Shown then stays false and the caller's
            // check reports it.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&ADialog));
            QApplication::setActiveWindow(&ADialog);
            if (ACase.Focus != nullptr && *ACase.Focus != '\0') {
                auto* target = ADialog.findChild<QWidget*>(QString::fromLatin1(ACase.Focus));
                ASSERT_NE(target, nullptr) << ACase.Focus;
                // The focus goes to the editor inside the spin edit, because that is the widget
                // the keys are sent to.
                if (auto* spin = qobject_cast<TCustomSpinEdit*>(target))
                    target = spin->Edit();
                target->setFocus(Qt::TabFocusReason);
            }
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            // This makes sure the key reaches a control of this dialog and not a window the shell
            // left focused.
            ASSERT_TRUE(ADialog.isAncestorOf(QApplication::focusWidget()));
            outcome.Shown = true;
            AAct(ADialog);
            // The state is read before any popup is closed and before hide(), because hide() would
            // make StillVisible false anyway.
            outcome.StillVisible = ADialog.isVisible();
            outcome.Result = ADialog.result();
            outcome.PopupOpen = QApplication::activePopupWidget() != nullptr;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            // hide() does not call done(), so the recorded Result is what the key set. ShowModal's
            // own return value comes from the fake's queue and does not depend on the key.
            ADialog.hide();
        };
        ACase.Show();
        Ui->OnShowModal = nullptr;
        return outcome;
    }

    // The key goes to whatever has the focus at that moment, so after a key moves the focus the
    // next call follows it.
    static void Key(Qt::Key AKey)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, AKey);
    }
};

class EveryDialog : public DialogKeys, public ::testing::WithParamInterface<TDialogCase> {};

TEST_P(EveryDialog, ReturnPressesOk)
{
    const TOutcome outcome = Run(GetParam(), [](QDialog&) { Key(Qt::Key_Return); });
    ASSERT_TRUE(outcome.Shown);
    EXPECT_FALSE(outcome.StillVisible);
    EXPECT_EQ(outcome.Result, QDialog::Accepted);
    // In the cases resting on a closed drop-down list, Return must press OK and must not open the
    // list.
    EXPECT_FALSE(outcome.PopupOpen) << "Return opened a list";
}

TEST_P(EveryDialog, EscapeCancels)
{
    const TOutcome outcome = Run(GetParam(), [](QDialog&) { Key(Qt::Key_Escape); });
    ASSERT_TRUE(outcome.Shown);
    EXPECT_FALSE(outcome.StillVisible);
    EXPECT_EQ(outcome.Result, QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, EveryDialog,
    ::testing::Values(
        TDialogCase{"SortSettingsOnItsClosedList", [] { ShowSortSettings(); }, nullptr},
        TDialogCase{"SortSettingsOnADirection", [] { ShowSortSettings(); }, "rbtnDown"},
        TDialogCase{"AvailableColumnsOnTheList", [] { ShowAvailableColumns(); }, "lvAvailable"},
        TDialogCase{"OptionsOnTheLanguage", [] { ShowOptionsDialog(0); }, "cbLngTypes"},
        TDialogCase{"OptionsOnTheClosedUnitList", [] { ShowOptionsDialog(1); }, "dbtnTypeUnits"},
        TDialogCase{"OptionsOnACheckBox", [] { ShowOptionsDialog(2); }, "chkExclNames"},
        TDialogCase{"ExportPdfOnAField", [] { ShowExportSettings(expPdf); }, "edtTitle"},
        TDialogCase{"ExportCsvOnTheClosedDelimiterList", [] { ShowExportSettings(expCsv); }, "dbtnDelim"},
        TDialogCase{"PageElementsOnAField", [] { ShowPageElements(peTitle); }, "edtHeadLine"},
        TDialogCase{"PageElementsOnANumber", [] { ShowPageElements(peFolderInfo); }, "spedtFolderIconSize"},
        TDialogCase{"UpdateNoticeAsItOpens",
                    [] { ShowUpdateInfo(QStringLiteral("2.0.0"), {QStringLiteral("Neu")}); }, nullptr},
        TDialogCase{"UpdateNoticeOnItsText",
                    [] { ShowUpdateInfo(QStringLiteral("2.0.0"), {QStringLiteral("Neu")}); }, "memoChanges"},
        TDialogCase{"ReadErrorsOnTheList", &ShowReadErrors, "lvInfo"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(DialogKeys, ReturnTakesTheNumberBeingTyped)
{
    const int before = Profile().VerticalPESpace();
    // The typed value differs from the stored one (stored 37 types 38, anything else types 37), so
    // the last check passes only if the typed text was committed.
    const int typed = before == 37 ? 38 : 37;
    const TOutcome outcome = Run({"", [] { ShowPageElements(peNone); }, nullptr}, [typed](QDialog& ADialog) {
        auto* dialog = qobject_cast<TFormPageElements*>(&ADialog);
        ASSERT_NE(dialog, nullptr);
        // The spin edit sits on another page of the pager, so that page is shown first for it to
        // take the focus.
        dialog->pcSettings->setCurrentPage(dialog->tbsVSpace);
        auto* spin = dialog->spedtVSpace;
        spin->Edit()->setFocus(Qt::TabFocusReason);
        // Selecting the old text first makes the typed digits replace it instead of being added to
        // it.
        spin->Edit()->selectAll();
        QTest::keyClicks(spin->Edit(), QString::number(typed));
        Key(Qt::Key_Return);
    });
    EXPECT_FALSE(outcome.StillVisible);
    EXPECT_EQ(outcome.Result, QDialog::Accepted);
    // The profile holds the typed number only if Return took the text still in the editor before
    // the dialog was accepted.
    EXPECT_EQ(Profile().VerticalPESpace(), typed);
}

TEST_F(DialogKeys, ReturnInAMultiLineFieldStartsANewLine)
{
    QString typed;
    const TOutcome outcome = Run({"", [] { ShowOptionsDialog(2); }, "memoNames"}, [&typed](QDialog& ADialog) {
        auto* memo = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        ASSERT_NE(memo, nullptr);
        memo->clear();
        QTest::keyClicks(memo, QStringLiteral("a"));
        Key(Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("b"));
        typed = memo->toPlainText();
        (void)ADialog;
    });
    // Return in the memo must leave the dialog open; Result is not checked here.
    EXPECT_TRUE(outcome.StillVisible);
    EXPECT_EQ(typed, QStringLiteral("a\nb"));
}

TEST_F(DialogKeys, ReturnInAnOpenListChoosesAnEntryAndKeepsTheDialog)
{
    bool opened = false;
    const TOutcome outcome = Run({"", [] { ShowOptionsDialog(1); }, "dbtnTypeUnits"}, [&opened](QDialog&) {
        auto* list = qobject_cast<TKIVDropDownButton*>(QApplication::focusWidget());
        ASSERT_NE(list, nullptr);
        // The current entry is remembered so that a different one can be chosen and the change
        // seen.
        const int before = list->TextId();
        QTest::keyClick(list, Qt::Key_Space);
        QMenu* menu = list->PopupMenu();
        ASSERT_NE(menu, nullptr);
        opened = menu->isVisible();
        ASSERT_TRUE(opened);
        QAction* other = nullptr;
        // The first action whose id differs from the current one is chosen; the nullptr check
        // keeps that first match.
        for (QAction* action : menu->actions())
            if (action->data().toInt() != before && other == nullptr)
                other = action;
        ASSERT_NE(other, nullptr);
        menu->setActiveAction(other);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(list->TextId(), other->data().toInt());
    });
    // opened is checked again here because a failed ASSERT inside the lambda returns only from the
    // lambda.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(outcome.StillVisible);
}

// With the focus on the Cancel button, Return presses that button and not the default OK.
TEST_F(DialogKeys, ReturnOnTheFocusedCancelButtonCancels)
{
    const TOutcome outcome =
        Run({"", [] { ShowOptionsDialog(0); }, "btnAbort"}, [](QDialog&) { Key(Qt::Key_Return); });
    EXPECT_FALSE(outcome.StillVisible);
    EXPECT_EQ(outcome.Result, QDialog::Rejected);
}

} // namespace
