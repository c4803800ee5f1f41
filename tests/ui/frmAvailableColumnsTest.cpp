/*
 * Tests the dialog that lists every catalogue column in groups and, on OK, applies its ticks to
 * the global profile's columns. DialogFixture guards the profile, sets it to the size column
 * (width 33) followed by the name column, and shows the dialog. It also finds a row by kind, reads
 * back the column kinds, ticks rows and clicks OK. The tests cover the grouping and initial ticks,
 * new ticks being appended after the kept columns with their values intact, an empty result, a
 * rejected dialog, and which actions and messages OK triggers depending on the file-row flags.
 */
#include "ui/frmAvailableColumns.h"

#include "RecordingHub.h"

#include "controls/KIVCmdButton.h"
#include "engine/uActionHandler.h"
#include "engine/uColumns.h"
#include "engine/uPeInfo.h"
#include "engine/uPeInfoDict.h"
#include "engine/uProfile.h"
#include "support/GlobalProfileGuard.h"
#include "ui/frmLayoutColumns.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

/// The dialog on a profile showing the size and the name, in that order.
struct DialogFixture {
    // Declared before the dialog, so it is constructed first and destroyed last, after the dialog
    // is gone.
    qmtest::TGlobalProfileGuard guard;
    TFormAvailableColumns dialog;

    DialogFixture()
    {
        Profile().Columns().Clear();
        Profile().Columns().Add(sokSize).SetWidth(33);
        Profile().Columns().Add(sokName);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Top-level items are groups, so only their children are searched; children that are not
    // TFPListItem are skipped, and a kind that is not listed gives null.
    [[nodiscard]] TFPListItem* Row(TFileProperty AKind) const
    {
        QTreeWidget& list = *dialog.lvAvailable();
        for (int g = 0; g < list.topLevelItemCount(); ++g)
            for (int i = 0; i < list.topLevelItem(g)->childCount(); ++i)
                if (auto* row = dynamic_cast<TFPListItem*>(list.topLevelItem(g)->child(i)))
                    if (row->FileProperty() == AKind)
                        return row;
        return nullptr;
    }
    [[nodiscard]] std::vector<TFileProperty> Kinds() const
    {
        std::vector<TFileProperty> kinds;
        for (const auto& column : Profile().Columns())
            kinds.push_back(column->Kind());
        return kinds;
    }
    void Tick(TFileProperty AKind, bool AOn)
    {
        TFPListItem* row = Row(AKind);
        // A missing row fails the test with the kind printed.
        ASSERT_NE(row, nullptr) << AKind;
        row->setCheckState(0, AOn ? Qt::Checked : Qt::Unchecked);
    }
    void ClickOk() { QTest::mouseClick(dialog.btnOk(), Qt::LeftButton); }
};

} // namespace

TEST(frmAvailableColumnsTest, ShowsTheCatalogueInGroupsWithTheProfileTicked)
{
    DialogFixture f;
    QTreeWidget& list = *f.dialog.lvAvailable();
    // Five groups that together hold as many rows as the catalogue has entries.
    EXPECT_EQ(list.topLevelItemCount(), 5);
    int rows = 0;
    for (int g = 0; g < list.topLevelItemCount(); ++g)
        rows += list.topLevelItem(g)->childCount();
    EXPECT_EQ(rows, ColumnCatalogue().Count());
    ASSERT_NE(f.Row(sokSize), nullptr);
    EXPECT_EQ(f.Row(sokSize)->checkState(0), Qt::Checked);
    EXPECT_EQ(f.Row(sokName)->checkState(0), Qt::Checked);
    EXPECT_EQ(f.Row(sokPath)->checkState(0), Qt::Unchecked);
}

TEST(frmAvailableColumnsTest, ANewTickIsAppendedAndKeptColumnsKeepTheirValues)
{
    DialogFixture f;
    f.Tick(sokPath, true);
    f.ClickOk();
    EXPECT_EQ(f.Kinds(), (std::vector<TFileProperty>{sokSize, sokName, sokPath}));
    // The size column still has width 33, so the kept column was not rebuilt with default values.
    EXPECT_EQ(Profile().Columns()[0].Width(), 33);
    EXPECT_FALSE(f.dialog.isVisible());
}

TEST(frmAvailableColumnsTest, UntickingEverythingLeavesNoColumns)
{
    DialogFixture f;
    f.Tick(sokSize, false);
    f.Tick(sokName, false);
    f.ClickOk();
    EXPECT_TRUE(Profile().Columns().IsEmpty());
}

TEST(frmAvailableColumnsTest, UnconfirmedTicksAreGoneOnTheNextOpening)
{
    DialogFixture f;
    f.Tick(sokPath, true);
    f.Tick(sokSize, false);
    // Rejecting leaves the profile unchanged, and showing the dialog again reloads the ticks from
    // the profile.
    f.dialog.reject();
    EXPECT_EQ(f.Kinds(), (std::vector<TFileProperty>{sokSize, sokName}));
    f.dialog.show();
    EXPECT_EQ(f.Row(sokPath)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.Row(sokSize)->checkState(0), Qt::Checked);
}

TEST(frmAvailableColumnsTest, OkRunsTheFilterOrRecomputesWidthsByTheFileRowFlags)
{
    struct Case {
        bool Checked;
        bool ShowEmpty;
        bool Filter;
    };
    // Each case builds a fresh fixture. Checked file rows without empty lines should plan the
    // filter; checked with empty lines, or unchecked, should send msgRecomputeAutoWidths instead.
    // Every case sends one columns-changed message and one report request, and plans a report.
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        DialogFixture f;
        TFileInfo& fileRows = Profile().PeInfoDict().PeInfoFileInfo();
        fileRows.SetChecked(c.Checked);
        fileRows.SetShowEmptyLines(c.ShowEmpty);
        // Planned stamps are read before the click, so a larger stamp afterwards means the action
        // was planned again.
        const int64_t filters = ActionStates().UpdateFilter().Planned();
        const int64_t reports = ActionStates().GenerateReport().Planned();
        TRecordingHub hub;
        f.ClickOk();
        EXPECT_EQ(ActionStates().UpdateFilter().Planned() > filters, c.Filter) << c.Checked << c.ShowEmpty;
        EXPECT_EQ(hub.Count(msgRecomputeAutoWidths) > 0, !c.Filter) << c.Checked << c.ShowEmpty;
        EXPECT_EQ(hub.Count(msgDisplayedColumnsChanged), 1);
        EXPECT_EQ(hub.Count(msgReportRequested), 1);
        EXPECT_GT(ActionStates().GenerateReport().Planned(), reports);
    }
}
