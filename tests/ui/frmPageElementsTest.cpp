/*
 * Tests the page-elements dialog against the global profile. Covered are filling every control on
 * profile load, OK writing back and closing accepted, and which updates OK plans as icon sizes
 * change. Also covered are clamping typed values when a field is left, Escape keeping typed text
 * until the next load, the page chosen by SetActivePage, and the scaled left tabs. DialogFixture
 * writes known values into the profile, creates the dialog and only then sends profile loaded, so
 * the dialog fills its controls from those values. TPlans snapshots three planning counters when
 * constructed; comparing snapshots taken around an action shows what it planned.
 */
#include "ui/frmPageElements.h"

#include "RecordingHub.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KivEdit.h"
#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "platform/widgets/TabPager.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

/// When the three actions were last planned.
struct TPlans {
    // Default member initializers read each counter at the moment a TPlans is constructed.
    int64_t FileIcons = ActionStates().UpdateFileIcons().Planned();
    int64_t Filter = ActionStates().UpdateFilter().Planned();
    int64_t Report = ActionStates().GenerateReport().Planned();
};

/// A profile with known page-element values, loaded into a fresh dialog by 2027.
struct DialogFixture {
    std::unique_ptr<TFormPageElements> dialog;

    DialogFixture()
    {
        // Each value is chosen so the matching control's loaded state can be checked.
        TPeInfoDict& dict = Profile().PeInfoDict();
        dict.PeInfoTitle().SetHeadLine("Fotos 2026");
        dict.PeInfoTitle().SetShowDate(false);
        dict.PeInfoTitle().SetShowSummary(true);
        dict.PeInfoHeader().SetHeaderText("Kopf");
        dict.PeInfoHeader().SetPrintOnFirstPage(false);
        dict.PeInfoFooter().SetFooterText("Fuß");
        dict.PeInfoFooter().SetShowPageCount(true);
        dict.PeInfoFolderInfo().SetShowFileCount(false);
        dict.PeInfoFolderInfo().SetShowEmptyLines(true);
        dict.PeInfoFolderInfo().SetShowIcon(true);
        dict.PeInfoFolderInfo().SetIconSize(60);
        dict.PeInfoFolderSummary().SetInclFolderCount(false);
        dict.PeInfoFolderSummary().SetInclFileCount(true);
        dict.PeInfoFolderSummary().SetInclSize(false);
        dict.PeInfoFileInfo().SetShowIcon(false);
        dict.PeInfoFileInfo().SetIconSize(80);
        Profile().SetIndent(5);
        Profile().SetVerticalPESpace(12);
        // The dialog exists before the message, so it receives the load.
        dialog = std::make_unique<TFormPageElements>();
        Messenger().InformReceivers(msgProfileLoaded);
    }

    void Open()
    {
        // Shown, activated and awaited until active, so clicks and keys reach it; tests call this
        // again to reopen after a close.
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    /// Types into a spin edit's field and leaves it.
    void Type(TKIVSpinEdit* ASpin, const char* AText)
    {
        auto* edit = static_cast<QLineEdit*>(ASpin->Edit());
        // Switches to the tab page holding the spin edit, so its field can take focus.
        dialog->pcSettings->setCurrentPage(qobject_cast<TabPagerPage*>(ASpin->parentWidget()));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, AText);
        // Moving focus to OK leaves the field, which is when the typed value is clamped.
        dialog->btnOk->setFocus();
    }
};

TEST(frmPageElementsTest, LoadsEveryControlFromTheProfile)
{
    DialogFixture f;
    TFormPageElements& d = *f.dialog;
    // The dialog's title is in German, the default language here.
    EXPECT_EQ(d.windowTitle(), "Seitenelemente einrichten");
    EXPECT_EQ(d.edtHeadLine->Text(), "Fotos 2026");
    EXPECT_FALSE(d.chkShowDate->isChecked());
    EXPECT_TRUE(d.chkShowSummary->isChecked());
    EXPECT_EQ(d.edtHeader->Text(), "Kopf");
    EXPECT_FALSE(d.chkPrintOnFirstPage->isChecked());
    EXPECT_EQ(d.edtFooter->Text(), "Fuß");
    EXPECT_TRUE(d.chkShowPageCount->isChecked());
    EXPECT_FALSE(d.chkShowFileCount->isChecked());
    EXPECT_TRUE(d.chkShowEmptyFolderLines->isChecked());
    EXPECT_TRUE(d.chkShowFolderIcon->isChecked());
    EXPECT_EQ(d.spedtFolderIconSize->Value(), 60);
    EXPECT_FALSE(d.chkInclFolderCount->isChecked());
    EXPECT_TRUE(d.chkInclFileCount->isChecked());
    EXPECT_FALSE(d.chkInclSize->isChecked());
    EXPECT_FALSE(d.chkShowFileIcon->isChecked());
    EXPECT_EQ(d.spedtFileIconSize->Value(), 80);
    EXPECT_EQ(d.spedtIndent->Value(), 5);
    EXPECT_EQ(d.spedtVSpace->Value(), 12);
}

TEST(frmPageElementsTest, OkWritesEveryControlIntoTheProfile)
{
    DialogFixture f;
    TFormPageElements& d = *f.dialog;
    f.Open();
    d.edtHeadLine->SetText("Neu");
    d.chkShowDate->setChecked(true);
    // An empty header and a footer with markup characters are stored exactly as typed.
    d.edtHeader->SetText("");
    d.chkPrintOnFirstPage->setChecked(true);
    d.edtFooter->SetText("Seite <>&\"");
    d.chkShowPageCount->setChecked(false);
    d.chkShowFileCount->setChecked(true);
    d.chkShowEmptyFolderLines->setChecked(false);
    d.chkInclSize->setChecked(true);
    d.chkShowFileIcon->setChecked(true);
    d.spedtIndent->SetValue(7);
    d.spedtVSpace->SetValue(0);
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
    const TPeInfoDict& dict = Profile().PeInfoDict();
    EXPECT_EQ(dict.PeInfoTitle().HeadLine(), "Neu");
    EXPECT_TRUE(dict.PeInfoTitle().ShowDate());
    EXPECT_EQ(dict.PeInfoHeader().HeaderText(), "");
    EXPECT_TRUE(dict.PeInfoHeader().PrintOnFirstPage());
    EXPECT_EQ(dict.PeInfoFooter().FooterText(), "Seite <>&\"");
    EXPECT_FALSE(dict.PeInfoFooter().ShowPageCount());
    EXPECT_TRUE(dict.PeInfoFolderInfo().ShowFileCount());
    EXPECT_FALSE(dict.PeInfoFolderInfo().ShowEmptyLines());
    EXPECT_TRUE(dict.PeInfoFolderSummary().InclSize());
    // A box left untouched keeps its loaded false.
    EXPECT_FALSE(dict.PeInfoFolderSummary().InclFolderCount());
    EXPECT_TRUE(dict.PeInfoFileInfo().ShowIcon());
    EXPECT_EQ(Profile().Indent(), 7);
    EXPECT_EQ(Profile().VerticalPESpace(), 0);
    // OK closes the dialog with Accepted.
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(frmPageElementsTest, OkPlansTheUpdatesTheChangedIconSizesNeed)
{
    struct Case {
        const char* name;
        int fileIconSize;
        int folderIconSize;
        bool fileIcons;
        int formatChanged;
    };
    // Starting from 80 for files and 60 for folders, a changed file icon size plans
    // UpdateFileIcons and a changed folder icon size sends one msgDisplayFormatChanged. Filter and
    // report are planned every time, with exactly one report requested.
    const std::vector<Case> cases = {
        {"file icon size only", 90, 60, true, 0},
        {"folder icon size only", 80, 40, false, 1},
        {"both", 20, 100, true, 1},
        {"nothing", 80, 60, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case resets the profile to the 80 and 60 sizes.
        DialogFixture f;
        f.Open();
        f.dialog->spedtFileIconSize->SetValue(c.fileIconSize);
        f.dialog->spedtFolderIconSize->SetValue(c.folderIconSize);
        // Created after the sizes are set, so it counts only OK's messages.
        TRecordingHub recorder;
        const TPlans before;
        QTest::mouseClick(f.dialog->btnOk, Qt::LeftButton);
        const TPlans after;
        EXPECT_EQ(after.FileIcons > before.FileIcons, c.fileIcons);
        EXPECT_EQ(recorder.Count(msgDisplayFormatChanged), c.formatChanged);
        EXPECT_GT(after.Filter, before.Filter);
        EXPECT_GT(after.Report, before.Report);
        EXPECT_EQ(recorder.Count(msgReportRequested), 1);
        EXPECT_EQ(Profile().PeInfoDict().PeInfoFileInfo().IconSize(), c.fileIconSize);
        EXPECT_EQ(Profile().PeInfoDict().PeInfoFolderInfo().IconSize(), c.folderIconSize);

        // A second OK compares with the sizes the first one confirmed.
        const TPlans again;
        TRecordingHub second;
        f.Open();
        QTest::mouseClick(f.dialog->btnOk, Qt::LeftButton);
        EXPECT_EQ(ActionStates().UpdateFileIcons().Planned(), again.FileIcons);
        EXPECT_GT(ActionStates().UpdateFilter().Planned(), again.Filter);
        EXPECT_EQ(second.Count(msgDisplayFormatChanged), 0);
    }
}

TEST(frmPageElementsTest, TypedValuesBeyondTheBoundsAreClampedWhenTheFieldIsLeft)
{
    DialogFixture f;
    f.Open();
    struct Case {
        TKIVSpinEdit* spin;
        const char* typed;
        int value;
    };
    // The bounds are file icon at most 100, folder icon at least 20, indent at most 50 and spacing
    // at most 100; the last case keeps an in-range value.
    const std::vector<Case> cases = {
        {f.dialog->spedtFileIconSize, "150", 100}, {f.dialog->spedtFolderIconSize, "5", 20},
        {f.dialog->spedtIndent, "70", 50},         {f.dialog->spedtVSpace, "130", 100},
        {f.dialog->spedtFileIconSize, "45", 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        f.Type(c.spin, c.typed);
        EXPECT_EQ(c.spin->Value(), c.value);
    }
}

TEST(frmPageElementsTest, ClosingWithoutOkKeepsTheTypedTextAndWritesNothing)
{
    DialogFixture f;
    f.Open();
    QWidget* edit = static_cast<QWidget*>(f.dialog->edtHeadLine->Edit());
    edit->setFocus();
    // End puts the cursor after the existing headline, so the text is appended.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, " neu");
    const TPlans before;
    // Escape closes without writing the headline or planning filter or report.
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(Profile().PeInfoDict().PeInfoTitle().HeadLine(), "Fotos 2026");
    EXPECT_EQ(ActionStates().UpdateFilter().Planned(), before.Filter);
    EXPECT_EQ(ActionStates().GenerateReport().Planned(), before.Report);
    f.Open();
    // The controls are not reloaded on reopening, so the typed text is still there.
    EXPECT_EQ(f.dialog->edtHeadLine->Text(), "Fotos 2026 neu");
    // The next profile load replaces it.
    Messenger().InformReceivers(msgProfileLoaded);
    EXPECT_EQ(f.dialog->edtHeadLine->Text(), "Fotos 2026");
}

TEST(frmPageElementsTest, SetActivePageShowsTheElementsTab)
{
    DialogFixture f;
    TFormPageElements& d = *f.dialog;
    // peNone and peColumnHeader have no page of their own and fall to the title page.
    const std::vector<std::pair<TPageElement, TabPagerPage*>> cases = {
        {peNone, d.tbsTitle},
        {peTitle, d.tbsTitle},
        {peColumnHeader, d.tbsTitle},
        {peFolderInfo, d.tbsFolderInfo},
        {peFolderSummary, d.tbsFolderSummary},
        {peFileInfo, d.tbsFileInfo},
        {peHeader, d.tbsHeader},
        {peFooter, d.tbsFooter},
    };
    for (const auto& [element, page] : cases) {
        SCOPED_TRACE(static_cast<int>(element));
        // A different page is made current first, so each case proves that SetActivePage switched.
        d.pcSettings->setCurrentPage(d.tbsVSpace);
        d.SetActivePage(element);
        EXPECT_EQ(d.pcSettings->currentIndex(), d.pcSettings->indexOf(page));
    }
}

TEST(frmPageElementsTest, TheLeftTabsAreDesignedAt120DpiAndScaledOnce)
{
    // Offscreen reports 96 dpi: 290 × 30 become 232 × 24.
    DialogFixture f;
    f.Open();
    // A second show must not scale the tabs again.
    f.dialog->hide();
    f.Open();
    TabPager& pager = *f.dialog->pcSettings;
    EXPECT_EQ(pager.tabPosition(), TabPager::TabPosition::Left);
    // The left pager holds seven pages.
    ASSERT_EQ(pager.count(), 7);
    for (int i = 0; i < pager.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pager.tabRect(i).size(), QSize(232, 24));
    }
    EXPECT_EQ(pager.page(3)->caption(), "Zeile mit Ordnerinformationen");
    EXPECT_EQ(pager.page(6)->caption(), "Sonstiges");
}

} // namespace
