/*
 * Tests the report preview form with gtest and QTest. The standalone tests cover three things: a
 * progress bar that ignores values outside 0 to 100 while a report is prepared, focus moving to
 * the embedded ReportPreview when the form is shown or clicked, and wheel turns over the form's
 * own area being passed on to the preview. The shell tests build the whole main window with
 * MakeShell and check the form's place in the preview panel and a report made for a booked folder.
 * TPreviewWindow puts the form beside a line edit in one active window, so focus can be taken away
 * and then checked.
 */
#include "ui/frmPreviewFR.h"

#include "RecordingUiServices.h"
#include "ShellFixture.h"
#include "support/GlobalProfileGuard.h"
#include "support/TempTree.h"

#include "engine/uActionHandler.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "platform/widgets/ReportPreview.h"
#include "ui/uFormAccess.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

/// A prepared report of that many A4 pages, without objects.
std::shared_ptr<const rpt::PreparedReport> Pages(int ACount)
{
    // Every page gets the same size, so the page count alone sets how tall the preview's scroll
    // range is. Three pages already scroll inside the 500 by 400 window.
    auto report = std::make_shared<rpt::PreparedReport>();
    for (int i = 0; i < ACount; ++i) {
        rpt::PreparedPage page;
        page.width = 794;
        page.height = 1123;
        report->pages.push_back(page);
    }
    report->complete = true;
    return report;
}

/// The preview form beside a line edit in one active window.
struct TPreviewWindow {
    // Owns the edit, the form and the layout through Qt parenting, so destroying the struct
    // destroys the form too.
    QWidget Window;
    // Only used to pull focus away from the preview before checking that the form takes it back.
    QLineEdit* Edit;
    TFormPreviewFR* Form;

    // Activation is asynchronous, so every test still waits with qWaitForWindowActive before it
    // checks focus.
    TPreviewWindow()
    {
        auto* layout = new QVBoxLayout(&Window);
        Edit = new QLineEdit(&Window);
        layout->addWidget(Edit);
        Form = new TFormPreviewFR(&Window);
        layout->addWidget(Form);
        Window.resize(500, 400);
        Window.show();
        Window.activateWindow();
    }
    [[nodiscard]] rpt::ReportPreview& Preview() const { return Form->Preview(); }
    [[nodiscard]] int ScrollValue() const { return Preview().verticalScrollBar()->value(); }
};

// The bar is hidden until ProgressStart, which resets it to 0. ProgressStop hides it again.
TEST(FormPreviewFRTest, ProgressBarShowsOnlyValuesFromZeroToHundredWhilePreparing)
{
    TFormPreviewFR form;
    QProgressBar& bar = form.ProgressBar();
    EXPECT_FALSE(bar.isVisibleTo(&form));
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_FALSE(bar.isTextVisible());
    EXPECT_EQ(bar.height(), 10);
    form.ProgressStart();
    EXPECT_TRUE(bar.isVisibleTo(&form));
    EXPECT_EQ(bar.value(), 0);
    // Each pair is an input and the value expected on the bar. After 50, both -1 and 101 leave 50
    // shown, while the bounds 100 and 0 are taken.
    for (const auto& [value, shown] : {std::pair{50, 50}, {-1, 50}, {101, 50}, {100, 100}, {0, 0}}) {
        form.ProgressValue(value);
        EXPECT_EQ(bar.value(), shown) << value;
    }
    form.ProgressStop();
    EXPECT_FALSE(bar.isVisibleTo(&form));
}

TEST(FormPreviewFRTest, ShowingAndClickingFocusTheReportPreview)
{
    TPreviewWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.Window));
    // Focus goes to the preview as soon as the window becomes active, without any click.
    EXPECT_TRUE(w.Preview().hasFocus());
    EXPECT_TRUE(IsPreviewFocused() == false); // not the shell's preview window

    w.Edit->setFocus();
    ASSERT_TRUE(w.Edit->hasFocus());
    // Hiding and then showing the form moves focus back to the preview, even though the edit held
    // it.
    w.Form->hide();
    w.Form->show();
    EXPECT_TRUE(w.Preview().hasFocus());

    w.Edit->setFocus();
    // A click on the page area also takes focus back from the edit.
    QTest::mouseClick(w.Preview().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(w.Preview().hasFocus());
}

TEST(FormPreviewFRTest, KeyboardAndTheFormsWheelHandlerScrollThePreview)
{
    TPreviewWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.Window));
    w.Form->ShowReport(Pages(3));
    EXPECT_EQ(w.Preview().pageCount(), 3);
    ASSERT_EQ(w.ScrollValue(), 0);

    w.Preview().setFocus();
    // PageDown only scrolls when the preview has focus, so focus is set first.
    QTest::keyClick(&w.Preview(), Qt::Key_PageDown);
    const int afterPageDown = w.ScrollValue();
    EXPECT_GT(afterPageDown, 0);

    // A wheel turn down over the form's own area (the progress bar's strip).
    const QPointF at(10, w.Form->height() - 2);
    // A y delta of -120 is one notch downward. Accepting the event first means the later
    // isAccepted check shows what the form left in it after scrolling the preview.
    QWheelEvent wheel(at, w.Form->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.accept();
    QApplication::sendEvent(w.Form, &wheel);
    EXPECT_GT(w.ScrollValue(), afterPageDown);
    EXPECT_FALSE(wheel.isAccepted());

    // Horizontal turns do not scroll.
    const int before = w.ScrollValue();
    // Same position and size of turn, but on the x axis only.
    QWheelEvent sideways(at, w.Form->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Form, &sideways);
    EXPECT_EQ(w.ScrollValue(), before);
}

// Adds nothing to TShellTest. Each test builds the full main window with MakeShell.
class FormPreviewFRShellTest : public qmtest::TShellTest {};

TEST_F(FormPreviewFRShellTest, TheShellsPreviewSitsInThePreviewPanelAndShowsABookedFolder)
{
    const qmtest::TGlobalProfileGuard guard; // empties the tree and the listing afterwards
    qmtest::TTempTree disk;
    disk.MakeFolder("Docs");
    for (int i = 0; i < 5; ++i)
        disk.MakeFile(QByteArray("Docs/note") + QByteArray::number(i) + ".txt", "text");
    // Set before the shell is built, so booking the folder below is expected to drive report
    // generation into this form.
    Settings().SetRealtimePreview(true);
    MakeShell();
    auto* form = qobject_cast<TFormPreviewFR*>(FormPreviewFR.data());
    ASSERT_NE(form, nullptr);
    // The form must sit in the parent that the shell hands out for its name.
    EXPECT_EQ(form->parentWidget(), FormParentFor(QStringLiteral("FormPreviewFR")));
    EXPECT_EQ(form->parentWidget()->objectName(), QStringLiteral("pnlPreview"));

    // The spies are made before the booking, so they count every start and stop that the
    // generation causes.
    QSignalSpy started(&form->Preview(), &rpt::ReportPreview::progressStarted);
    QSignalSpy stopped(&form->Preview(), &rpt::ReportPreview::progressStopped);
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    // Polls for at most 60 rounds. Each round dispatches one tick of the action handler, waits for
    // the planner's scan and delivers posted events. The loop stops once the preview holds a
    // report and the report action neither needs an update nor is running. The asserts after it
    // fail if 60 rounds were not enough.
    for (int i = 0; i < 60 && (!form->Preview().report() || ActionStates().GenerateReport().NeedsUpdate() ||
                               ActionStates().GenerateReport().IsRunning());
         ++i) {
        ActionHandler().DispatchTick();
        Planner().WaitForScan();
        QCoreApplication::sendPostedEvents();
    }
    ASSERT_NE(form->Preview().report(), nullptr);
    EXPECT_GE(form->Preview().pageCount(), 1);
    // The generator's report and the shown report are the same object.
    EXPECT_EQ(form->ReportGenerator().Report(), form->Preview().report());
    EXPECT_GE(started.count(), 1);
    // Every progress start is matched by a stop, and the bar ends hidden.
    EXPECT_EQ(stopped.count(), started.count());
    EXPECT_FALSE(form->ProgressBar().isVisibleTo(form));
}

TEST_F(FormPreviewFRShellTest, WheelOverThePagesFocusesAndScrollsThePreviewButNotOverOtherControls)
{
    MakeShell();
    auto* form = qobject_cast<TFormPreviewFR*>(FormPreviewFR.data());
    ASSERT_NE(form, nullptr);
    // Large enough that the three pages overflow the preview and give a nonzero scroll maximum.
    FormMain->resize(1000, 800);
    FormMain->show();
    FormMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
    form->ShowReport(Pages(3));
    rpt::ReportPreview& preview = form->Preview();
    ASSERT_GT(preview.verticalScrollBar()->maximum(), 0);
    // A focusable control in the folder tree's place.
    auto* tree = new QLineEdit(FormShellTree);
    tree->show();

    // Sends one downward notch at the centre of the given widget, straight to that widget.
    const auto turn = [](QWidget* AOver) {
        const QPointF at(AOver->width() / 2.0, AOver->height() / 2.0);
        QWheelEvent wheel(at, AOver->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(AOver, &wheel);
    };
    tree->setFocus();
    ASSERT_TRUE(tree->hasFocus());
    // A turn over another control must leave its focus and the preview's scroll position
    // untouched.
    turn(tree);
    EXPECT_TRUE(tree->hasFocus());
    EXPECT_FALSE(IsPreviewFocused());
    EXPECT_EQ(preview.verticalScrollBar()->value(), 0);

    // The same turn over the pages moves focus to the preview and scrolls it.
    turn(preview.viewport());
    EXPECT_TRUE(IsPreviewFocused());
    EXPECT_GT(preview.verticalScrollBar()->value(), 0);
}

} // namespace
