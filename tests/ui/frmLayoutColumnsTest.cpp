/*
 * Tests the columns page on its own, without the shell. Each PageFixture guards the global
 * profile, gives it four fixed columns and an output type, shows the page and sends
 * msgOutputTypeOrPageChanged so the page adjusts its controls to that type. Tests select rows with
 * real clicks and keys, edit width, alignment, caption and format through the page's controls, and
 * check both the list and the profile's columns. ColumnHeaderTexts builds a report, with a view
 * and print dialog that do nothing, to read its header. The last test puts the page on a stack of
 * pages to check how its list columns are sized.
 */
#include "ui/frmLayoutColumns.h"

#include "RecordingHub.h"

#include "controls/KIVCmdImage.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVPanel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "engine/uActionHandler.h"
#include "engine/uColumns.h"
#include "engine/uDisplay.h"
#include "engine/uPeInfo.h"
#include "engine/uPeInfoDict.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uSerialization.h"
#include "platform/widgets/SystemMetrics.h"
#include "support/GlobalProfileGuard.h"
#include "ui/frmDisplay.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

TColumnInfoList& Columns()
{
    // The page and the checks share this global list, so what a test reads here is what the page
    // edited.
    return Profile().Columns();
}

/// Gives the global profile the columns name (width 30), size (width 40), path
/// (width 30) and extension (width 20) and the output type.
void UseFourColumns(TExportType AType)
{
    Profile().SetExportType(AType);
    // Cleared first so every call leaves exactly these four columns; auto width is turned off so
    // each row shows its fixed width as a number.
    Columns().Clear();
    const std::pair<TFileProperty, int> columns[] = {
        {sokName, 30}, {sokSize, 40}, {sokPath, 30}, {sokExtension, 20}};
    for (const auto& [kind, width] : columns) {
        TColumnInfo& column = Columns().Add(kind);
        column.SetWidth(width);
        column.SetAutoWidth(false);
    }
}

/// The columns page on the profile of UseFourColumns, PDF output.
struct PageFixture {
    // Declared before form, so form is destroyed first and the page is gone before the guard
    // restores the global profile.
    qmtest::TGlobalProfileGuard guard;
    std::unique_ptr<TFormLayoutColumns> form;

    explicit PageFixture(TExportType AType = expPdf)
    {
        UseFourColumns(AType);
        form = std::make_unique<TFormLayoutColumns>();
        form->resize(700, 360);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Sent once the page shows, so it takes the output type set above, for instance hiding
        // width and alignment for CSV.
        Messenger().InformReceivers(msgOutputTypeOrPageChanged);
    }
    [[nodiscard]] QTreeWidget& List() const { return *form->lvDisplayed(); }
    /// Clicks the first row, then Shift-clicks or Ctrl-clicks the others.
    void Select(std::initializer_list<int> ARows, Qt::KeyboardModifier AModifier = Qt::ControlModifier)
    {
        // The first click has no modifier and so replaces any earlier selection; only the later
        // rows use AModifier.
        bool first = true;
        for (const int row : ARows) {
            const QRect rect = List().visualItemRect(List().topLevelItem(row));
            QTest::mouseClick(List().viewport(), Qt::LeftButton, first ? Qt::NoModifier : AModifier,
                              rect.center());
            first = false;
        }
    }
    // Reads the order from the profile, not from the list, so a move is checked where it is
    // stored.
    [[nodiscard]] std::vector<TFileProperty> Kinds() const
    {
        std::vector<TFileProperty> kinds;
        for (const auto& column : Columns())
            kinds.push_back(column->Kind());
        return kinds;
    }
    [[nodiscard]] std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < List().topLevelItemCount(); ++i)
            if (List().topLevelItem(i)->isSelected())
                rows.push_back(i);
        return rows;
    }
    void TypeWidth(const char* AText)
    {
        // Ctrl+A selects the current text so the typed digits replace it instead of being added to
        // it.
        QWidget* edit = form->spedtColumnWidth()->Edit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, AText);
    }
};

// Takes every report output and drops it, so a report can be generated without a window.
class TSilentView : public IReportView {
public:
    void ShowReport(std::shared_ptr<const rpt::PreparedReport>) override {}
    void ProgressStart() override {}
    void ProgressValue(int) override {}
    void ProgressStop() override {}
    void ShowError(const QString&) override {}
};

class TNoPrintDialog : public IPrintDialog {
public:
    // Execute returns false, as a cancelled print dialog would; the other values are fixed.
    bool Execute(int) override { return false; }
    [[nodiscard]] bool Duplex() const override { return false; }
    [[nodiscard]] bool AllPages() const override { return true; }
    [[nodiscard]] int FromPage() const override { return 0; }
    [[nodiscard]] int ToPage() const override { return 0; }
    [[nodiscard]] int Copies() const override { return 1; }
    [[nodiscard]] bool Collate() const override { return true; }
    void Print(const rpt::PreparedReport&, const TPrintJob&) override {}
};

/// The texts of the report's column header, built from the global profile.
QStringList ColumnHeaderTexts()
{
    // Turns the column header on in the profile so the generated definition has a header to read.
    Profile().PeInfoDict().PeInfoColumnHeader().SetChecked(true);
    TSilentView view;
    TNoPrintDialog dialog;
    TReportGenerator generator(&view, &dialog);
    generator.GenerateReport();
    QStringList texts;
    // Without a column header in the definition the returned list is empty.
    if (generator.Definition().columnHeader)
        for (const auto& v : generator.Definition().columnHeader->views)
            texts.append(v.text);
    return texts;
}

} // namespace

TEST(frmLayoutColumnsTest, ListsTheProfileColumnsInOrder)
{
    PageFixture f;
    ASSERT_EQ(f.List().topLevelItemCount(), 4);
    EXPECT_EQ(f.List().topLevelItem(0)->text(0), Columns()[0].Caption());
    // Row 1 is the size column; UseFourColumns sets no alignment, so right-justified is what the
    // size column shows by default.
    EXPECT_EQ(f.List().topLevelItem(1)->text(1), TColumnInfo::GetHAlignAsString(taRightJustify));
    EXPECT_EQ(f.List().topLevelItem(1)->text(2), QStringLiteral("40"));
    EXPECT_EQ(f.List().topLevelItem(2)->text(2), QStringLiteral("30"));
}

TEST(frmLayoutColumnsTest, DifferentWidthsShowZeroAndTypingSetsAllSelected)
{
    PageFixture f;
    // The name column now has auto width while the size column has 40, so the two selected rows
    // differ: the width box shows 0, the checkbox is off and the alignment button shows no text
    // (id -1).
    Columns()[0].SetAutoWidth(true);
    f.form->FillColumnList();
    f.Select({0, 1});
    ASSERT_EQ(f.SelectedRows(), (std::vector<int>{0, 1}));
    EXPECT_EQ(f.form->spedtColumnWidth()->Value(), 0);
    EXPECT_FALSE(f.form->chkColumnAutoWidth()->Checked());
    EXPECT_EQ(f.form->dbtnColumnHAlign()->TextId(), -1);
    // The planned count is taken before typing, to show the edit schedules a new report.
    const int64_t reports = ActionStates().GenerateReport().Planned();

    f.TypeWidth("25");
    EXPECT_EQ(Columns()[0].Width(), 25);
    EXPECT_EQ(Columns()[1].Width(), 25);
    EXPECT_FALSE(Columns()[0].AutoWidth());
    EXPECT_EQ(Columns()[2].Width(), 30) << "an unselected column keeps its width";
    EXPECT_FALSE(f.form->chkColumnAutoWidth()->Checked());
    EXPECT_EQ(f.List().topLevelItem(0)->text(2), QStringLiteral("25"));
    EXPECT_GT(ActionStates().GenerateReport().Planned(), reports);
}

TEST(frmLayoutColumnsTest, AWidthBeyondTheRangeIsClamped)
{
    PageFixture f;
    f.Select({1});
    f.TypeWidth("20000");
    // 20000 is above the box's range and ends as 10000 in the column.
    EXPECT_EQ(Columns()[1].Width(), 10000);
}

TEST(frmLayoutColumnsTest, FooterAndCaptionEditFollowTheSelection)
{
    PageFixture f;
    // With no row selected the footer is hidden; the caption edit shows only while exactly one row
    // is selected.
    EXPECT_FALSE(f.form->pnlFooter()->isVisible()) << "no row selected";
    f.Select({2});
    EXPECT_TRUE(f.form->pnlFooter()->isVisible());
    EXPECT_TRUE(f.form->edtColumnCaption()->isVisible());
    EXPECT_EQ(f.form->edtColumnCaption()->Text(), Columns()[2].Caption());
    f.Select({2, 3});
    EXPECT_TRUE(f.form->pnlFooter()->isVisible());
    EXPECT_FALSE(f.form->edtColumnCaption()->isVisible());
}

TEST(frmLayoutColumnsTest, AutomaticWidthToggleWritesTheSelectedColumns)
{
    PageFixture f;
    f.Select({1, 2});
    TRecordingHub hub;
    QTest::mouseClick(f.form->chkColumnAutoWidth(), Qt::LeftButton);
    EXPECT_TRUE(Columns()[1].AutoWidth());
    EXPECT_TRUE(Columns()[2].AutoWidth());
    EXPECT_FALSE(Columns()[0].AutoWidth());
    EXPECT_TRUE(f.List().topLevelItem(1)->text(2).startsWith(QStringLiteral("Auto (")));
    // One toggle sends each of the three messages exactly once, not once for each selected column.
    EXPECT_EQ(hub.Count(msgRecomputeAutoWidths), 1);
    EXPECT_EQ(hub.Count(msgCheckColumnWidths), 1);
    EXPECT_EQ(hub.Count(msgReportRequested), 1);
}

TEST(frmLayoutColumnsTest, AlignmentChoiceWritesTheSelectedColumns)
{
    PageFixture f;
    f.Select({0, 2});
    TKIVDropDownButton* button = f.form->dbtnColumnHAlign();
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu* menu = button->PopupMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[1]->data().toInt(), int(taCenter)) << "Links, Zentriert, Rechts";
    actions[1]->trigger();
    // The action is triggered first, so the menu still exists when it runs.
    menu->hide();
    EXPECT_EQ(Columns()[0].Alignment(), taCenter);
    EXPECT_EQ(Columns()[2].Alignment(), taCenter);
    // The unselected size column keeps its right alignment.
    EXPECT_EQ(Columns()[1].Alignment(), taRightJustify);
    EXPECT_EQ(f.List().topLevelItem(2)->text(1), TColumnInfo::GetHAlignAsString(taCenter));
}

TEST(frmLayoutColumnsTest, MovingABlockKeepsItTogetherAndSelected)
{
    PageFixture f;
    f.Select({0});
    EXPECT_FALSE(f.form->acMoveUp()->isEnabled()) << "the first row cannot move up";
    EXPECT_FALSE(f.form->btnMoveUp()->isEnabled());

    // Start order is name, size, path, extension. Moving rows 1-2 up gives size, path, name,
    // extension with rows 0-1 selected; two moves down take the block to rows 1-2, then 2-3,
    // giving name, extension, size, path.
    f.Select({1, 2});
    ASSERT_TRUE(f.form->acMoveUp()->isEnabled());
    QTest::mouseClick(f.form->btnMoveUp(), Qt::LeftButton);
    EXPECT_EQ(f.Kinds(), (std::vector<TFileProperty>{sokSize, sokPath, sokName, sokExtension}));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(f.form->acMoveUp()->isEnabled());

    f.form->acMoveDown()->trigger();
    f.form->acMoveDown()->trigger();
    EXPECT_EQ(f.Kinds(), (std::vector<TFileProperty>{sokName, sokExtension, sokSize, sokPath}));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{2, 3}));
    EXPECT_FALSE(f.form->acMoveDown()->isEnabled()) << "the last row is selected";
}

TEST(frmLayoutColumnsTest, CsvHidesAlignmentAndWidthAndShowsAutomaticWidths)
{
    PageFixture f(expCsv);
    f.Select({1});
    EXPECT_FALSE(f.form->pnlHAlign()->isVisible());
    EXPECT_FALSE(f.form->pnlWidth()->isVisible());
    EXPECT_FALSE(f.form->dbtnCopyFormat()->isVisible());
    // For CSV every row shows an automatic width, whether or not it was set, as the test name
    // says.
    for (int i = 0; i < f.List().topLevelItemCount(); ++i)
        EXPECT_TRUE(f.List().topLevelItem(i)->text(2).startsWith(QStringLiteral("Auto ("))) << i;
}

TEST(frmLayoutColumnsTest, TextOutputPutsTheAlignmentBoxDirectlyLeftOfTheWidthBox)
{
    PageFixture f(expTxt);
    f.Select({1});
    ASSERT_TRUE(f.form->pnlHAlign()->isVisible());
    ASSERT_TRUE(f.form->pnlWidth()->isVisible());
    // The right edge of the alignment box is one pixel left of the width box, so no gap lies
    // between them.
    EXPECT_EQ(f.form->pnlHAlign()->geometry().right(), f.form->pnlWidth()->x() - 1);
    EXPECT_FALSE(f.form->dbtnCopyFormat()->isVisible());
}

TEST(frmLayoutColumnsTest, TheDisplayPanelHoldsTheWholeDisplayEditor)
{
    PageFixture f;
    // Built with the list beside it: the panel is the editor's minimum width.
    EXPECT_EQ(f.form->pnlDisplay()->width(), ScaleValue(DisplayEditorMinWidth));
    // The display panel ends at the form's right edge.
    EXPECT_EQ(f.form->pnlDisplay()->geometry().right(), f.form->width() - 1);
}

TEST(frmLayoutColumnsTest, ApplyingAFormatIsDisabledUntilOneWasCopied)
{
    PageFixture f;
    f.Select({0});
    TKIVDropDownButton* button = f.form->dbtnCopyFormat();
    // Calls the popup hook directly, so the items' enabled states are updated without opening the
    // menu; item 1 is the apply item.
    const auto applyEnabled = [button] {
        button->OnBeforePopup(button);
        return button->Items().Items(1)->Enabled();
    };
    // The format store is shared, and an earlier test may already have copied a format, so the
    // disabled state is checked only when none is held.
    if (!DisplayFormatter().HasFormat()) {
        EXPECT_FALSE(applyEnabled());
    }
    Columns()[0].Display().SetBgColor(0x123456);
    // Item 0 copies the format of the selected column 0, with its new background colour.
    button->OnClick(button, 0);
    EXPECT_TRUE(DisplayFormatter().HasFormat());
    EXPECT_TRUE(applyEnabled());
    f.Select({2, 3});
    // Item 1 applies the copied format to both selected columns.
    button->OnClick(button, 1);
    EXPECT_EQ(Columns()[2].Display().BgColor(), TColor(0x123456));
    EXPECT_EQ(Columns()[3].Display().BgColor(), TColor(0x123456));
}

TEST(frmLayoutColumnsTest, ATypedCaptionReachesTheColumnAndSurvivesSaveAndLoad)
{
    PageFixture f;
    f.Select({0});
    QWidget* edit = f.form->edtColumnCaption()->Edit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "Dateiname");
    EXPECT_EQ(Columns()[0].Caption(), QStringLiteral("Dateiname"));
    EXPECT_EQ(f.List().topLevelItem(0)->text(0), QStringLiteral("Dateiname"));
    EXPECT_TRUE(ColumnHeaderTexts().contains(QStringLiteral("Dateiname")))
        << ColumnHeaderTexts().join(u'|').toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("p.qmrx"));
    // The profile is saved, the caption cleared, then loaded again; the caption and the list row
    // must both be back.
    Serializer().Save(file);
    Columns()[0].SetCaption(QString());
    Serializer().Load(file);
    EXPECT_EQ(Columns()[0].Caption(), QStringLiteral("Dateiname"));
    EXPECT_EQ(f.List().topLevelItem(0)->text(0), QStringLiteral("Dateiname")) << "refilled on 2027";
}

TEST(frmLayoutColumnsTest, ACaptionOfBlanksChangesNothing)
{
    PageFixture f;
    f.Select({1});
    const QString before = Columns()[1].Caption();
    QWidget* edit = f.form->edtColumnCaption()->Edit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "   ");
    EXPECT_EQ(Columns()[1].Caption(), before);
    // Blanks alone store no user caption, so the column keeps the caption it showed.
    EXPECT_TRUE(Columns()[1].UserCaption().isEmpty());
}

TEST(frmLayoutColumnsTest, KeyboardSelectsRowsAndEnterOnTheMoveButtonMoves)
{
    PageFixture f;
    f.Select({1});
    f.List().setFocus();
    // Shift+Down extends the selection from row 1 to row 2.
    QTest::keyClick(&f.List(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(f.SelectedRows(), (std::vector<int>{1, 2}));
    f.form->btnMoveDown()->setFocus();
    ASSERT_TRUE(f.form->btnMoveDown()->hasFocus());
    // Return on the focused button moves the block down, as a click would: rows 1-2 become 2-3.
    QTest::keyClick(f.form->btnMoveDown(), Qt::Key_Return);
    EXPECT_EQ(f.Kinds(), (std::vector<TFileProperty>{sokName, sokExtension, sokSize, sokPath}));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{2, 3}));
}

TEST(frmLayoutColumnsTest, TheListColumnsAreMeasuredWhenThePageIsShown)
{
    // As in the output settings: the page waits hidden on a stack of pages while the
    // window takes its size, and is resized again while another page shows.
    qmtest::TGlobalProfileGuard guard;
    UseFourColumns(expPdf);
    QWidget window;
    // The page is added to a stack behind another page, so it stays hidden while the window gets
    // its size.
    auto* stack = new QStackedWidget(&window);
    (new QVBoxLayout(&window))->addWidget(stack);
    auto* other = new QWidget;
    stack->addWidget(other);
    auto* form = new TFormLayoutColumns;
    stack->addWidget(form);
    stack->setCurrentWidget(other);
    window.resize(1500, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QTreeWidget& list = *form->lvDisplayed();
    const auto expectShares = [&list](const char* AWhen) {
        // The list's width left after the scroll bar is shared 50/25/25 and truncated: 1000 gives
        // 500, 250 and 250, and 999 gives 499, 249 and 249.
        const int available = list.viewport()->width() - GetScrollBarWidth();
        EXPECT_EQ(list.columnWidth(0), int(available * 0.5)) << AWhen;
        EXPECT_EQ(list.columnWidth(1), int(available * 0.25)) << AWhen;
        EXPECT_EQ(list.columnWidth(2), int(available * 0.25)) << AWhen;
    };
    stack->setCurrentWidget(form);
    QCoreApplication::processEvents();
    // Over 1000 wide shows the list was measured at the shown window's width, not at an earlier
    // size.
    EXPECT_GT(list.width(), 1000);
    expectShares("first shown");

    stack->setCurrentWidget(other);
    // The window shrinks while the page is hidden, so the shares must be measured again when the
    // page shows.
    window.resize(1200, 500);
    QCoreApplication::processEvents();
    stack->setCurrentWidget(form);
    QCoreApplication::processEvents();
    // Under 1000 wide shows the list took the smaller window before the shares were checked again.
    EXPECT_LT(list.width(), 1000);
    expectShares("shown again after a resize");
}
