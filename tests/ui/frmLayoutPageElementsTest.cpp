/*
 * Tests the page that lists the report's page elements with a tick box for each. The fixture sets
 * the global profile to the given output type and ticks every element. It then builds the page and
 * swaps its ShowDialog and LoadDisplay hooks for recorders, so no real dialog or display editor is
 * involved. Tests drive the page through Messenger() notices, mouse and key input, and then check
 * row captions, ticks, the profile's Checked flags, report requests and the recorded hook calls.
 * Profile(), Messenger(), ActionStates() and LanguageManager() are global, so each fixture resets
 * the ticks first and the translation test restores the language manager it replaces.
 */
#include "ui/frmLayoutPageElements.h"

#include "RecordingHub.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KIVLabel.h"
#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "platform/widgets/TabPager.h"
#include "rtl/Translation.h"
#include "ui/frmPageElements.h"

#include <QFile>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

/// Sets every element's tick to the default (on) and the output type.
void PrepareProfile(TExportType AType)
{
    Profile().SetExportType(AType);
    // Walks every ordinal of TPageElement, including the header and footer that only some output
    // types list, so an element unticked by an earlier test does not carry into the next one.
    for (std::size_t ordinal = 0; ordinal < EnumCount<TPageElement>(); ++ordinal)
        Profile().GetPeInfo(static_cast<TPageElement>(ordinal)).SetChecked(true);
}

/// The page on the global profile, shown, with the dialog and display calls recorded.
struct PageFixture {
    std::unique_ptr<TFormLayoutPageElements> page;
    std::vector<TPageElement> opened;
    std::vector<TPageElements> displayed;

    explicit PageFixture(TExportType AType)
    {
        PrepareProfile(AType);
        page = std::make_unique<TFormLayoutPageElements>();
        // Each call is recorded with the element it asked for, so the link test can check which
        // element a click opened.
        page->ShowDialog = [this](TPageElement AElement) { opened.push_back(AElement); };
        // Each entry is one selection set sent to the display editor, in the order the page sent
        // them.
        page->LoadDisplay = [this](const TPageElements& AElements) { displayed.push_back(AElements); };
        page->resize(700, 400);
        // The constructor shows the page; wait until it is on the screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // Returns the column-0 text of each row, top to bottom, for comparing whole lists at once.
    [[nodiscard]] std::vector<QString> Captions() const
    {
        std::vector<QString> result;
        for (int i = 0; i < page->ItemCount(); ++i)
            result.push_back(page->Item(i)->text(0));
        return result;
    }

    // Returns nullptr when the element has no row, as for the header under CSV, so callers must
    // only ask for elements the current output type lists.
    [[nodiscard]] TPEListItem* RowOf(TPageElement AElement) const
    {
        for (int i = 0; i < page->ItemCount(); ++i)
            if (page->Item(i)->PageElement() == AElement)
                return page->Item(i);
        return nullptr;
    }

    /// Clicks the check box of the row, where the list's style draws it.
    void ClickCheckBox(TPEListItem* AItem) const
    {
        QTreeWidget* list = page->lvPageElements;
        // Fills a view-item option the way the list's delegate would, so that subElementRect gives
        // the tick box's rectangle under the running style rather than a guessed offset from the
        // row's left edge.
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(AItem);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = AItem->text(0);
        option.checkState = AItem->checkState(0);
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        // A click in the centre of that rectangle toggles the tick exactly as a user's click
        // would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    }
};

// The German captions of the five elements that CSV and RTF list, in element order.
const std::vector<QString> FiveRows = {"Titel", "Spaltenkopf", "Zeilen mit Ordnerinformationen",
                                       "Ordnerdetails (Zusammenfassung)", "Zeilen mit Dateiinformationen"};

TEST(frmLayoutPageElementsTest, CsvListsFiveElementsInElementOrder)
{
    PageFixture f(expCsv);
    EXPECT_EQ(f.Captions(), FiveRows);
    EXPECT_EQ(f.page->objectName(), "FormLayoutPageElements");
    EXPECT_EQ(f.page->Item(0)->PageElement(), peTitle);
    EXPECT_EQ(f.page->Item(4)->PageElement(), peFileInfo);
}

TEST(frmLayoutPageElementsTest, SwitchingToPdfAppendsHeaderAndFooterWithTheirTicks)
{
    // Starts with RTF and a selected first row to check that rebuilding the list for PDF keeps
    // that selection.
    PageFixture f(expRtf);
    f.page->Item(0)->setSelected(true);
    Profile().SetExportType(expPdf);
    // The footer is unticked before the notice, so its new row must take its tick from the
    // profile.
    Profile().GetPeInfo(peFooter).SetChecked(false);
    Messenger().InformReceivers(msgOutputTypeOrPageChanged);
    std::vector<QString> seven = FiveRows;
    seven.push_back("Kopfzeile");
    seven.push_back("Fußzeile");
    EXPECT_EQ(f.Captions(), seven);
    EXPECT_EQ(f.RowOf(peHeader)->checkState(0), Qt::Checked);
    EXPECT_EQ(f.RowOf(peFooter)->checkState(0), Qt::Unchecked);
    // Rows that stay keep their selection.
    EXPECT_TRUE(f.page->Item(0)->isSelected());

    // Going back to CSV must remove the header and footer rows again.
    Profile().SetExportType(expCsv);
    Messenger().InformReceivers(msgOutputTypeOrPageChanged);
    EXPECT_EQ(f.Captions(), FiveRows);
}

TEST(frmLayoutPageElementsTest, ProfileLoadSetsTheTicksWithoutRequestingAReport)
{
    PageFixture f(expPdf);
    TRecordingHub recorder;
    // The count of planned report runs is taken first, so that any request made later would show
    // up as a change.
    const int64_t before = ActionStates().GenerateReport().Planned();
    Profile().GetPeInfo(peColumnHeader).SetChecked(false);
    Messenger().InformReceivers(msgProfileLoaded);
    EXPECT_EQ(f.RowOf(peColumnHeader)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.RowOf(peTitle)->checkState(0), Qt::Checked);
    // Filling the list anew requests nothing either.
    Messenger().InformReceivers(msgLanguageChanged);
    f.page->hide();
    f.page->show();
    EXPECT_EQ(ActionStates().GenerateReport().Planned(), before);
    EXPECT_EQ(recorder.Count(msgReportRequested), 0);
    // The profile kept what it had.
    EXPECT_FALSE(Profile().GetPeInfo(peColumnHeader).Checked());
}

TEST(frmLayoutPageElementsTest, UntickingTitleByClickClearsCheckedAndRequestsAReport)
{
    PageFixture f(expCsv);
    TRecordingHub recorder;
    const int64_t before = ActionStates().GenerateReport().Planned();
    // A click must change the row, the profile entry and nothing else, and request exactly one
    // report.
    f.ClickCheckBox(f.RowOf(peTitle));
    EXPECT_EQ(f.RowOf(peTitle)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(Profile().GetPeInfo(peTitle).Checked());
    EXPECT_TRUE(Profile().GetPeInfo(peColumnHeader).Checked());
    EXPECT_EQ(recorder.Count(msgReportRequested), 1);
    EXPECT_GT(ActionStates().GenerateReport().Planned(), before);
}

TEST(frmLayoutPageElementsTest, SpaceTicksTheCurrentRowAgain)
{
    PageFixture f(expCsv);
    // The tick is cleared through the profile and a load notice so that Space has something to
    // turn back on.
    Profile().GetPeInfo(peFileInfo).SetChecked(false);
    Messenger().InformReceivers(msgProfileLoaded);
    QTreeWidget* list = f.page->lvPageElements;
    list->setFocus();
    list->setCurrentItem(f.RowOf(peFileInfo));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(Profile().GetPeInfo(peFileInfo).Checked());
}

TEST(frmLayoutPageElementsTest, TheHeaderTranslatesThroughItsColumnKey)
{
    PageFixture f(expCsv);
    QTreeWidget* list = f.page->lvPageElements;
    EXPECT_EQ(list->headerItem()->text(0), "Sichtbare Seitenelemente");
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

    // Writes a one-entry table that maps the German header text to English.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile table(dir.filePath("languages.xml"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Translation><Item><lngDe>Sichtbare "
                "Seitenelemente</lngDe><lngEn>Visible page elements</lngEn></Item></Translation>\n");
    table.close();

    // The global manager is replaced for this test and restored at its end.
    const TLanguageManager saved = LanguageManager();
    LanguageManager() = TLanguageManager();
    LanguageManager().SetControlTextHooks(ControlTextHooks());
    QWidget* root = f.page.get();
    // With the page as the only root, ReadControlNames keys the header under the form's object
    // name, the list name and the column.
    SetControlRootsProvider([root] { return TControlRoots{root}; });
    ReadControlNames();
    EXPECT_EQ(LanguageManager().CtrlDict().value("FormLayoutPageElements.lvPageElements.Columns0"),
              "Sichtbare Seitenelemente");
    LanguageManager().Load(table.fileName());
    LanguageManager().SetLanguage(lngEn);
    EXPECT_EQ(list->headerItem()->text(0), "Visible page elements");
    LanguageManager().SetLanguage(lngDe);
    EXPECT_EQ(list->headerItem()->text(0), "Sichtbare Seitenelemente");
    SetControlRootsProvider({});
    LanguageManager() = saved;
}

TEST(frmLayoutPageElementsTest, TheLinkOpensTheDialogOnTheFirstSelectedElementsPage)
{
    PageFixture f(expPdf);
    TFormPageElements dialog;
    // Also turns the dialog to the element's page, so the case's expected page can be checked.
    f.page->ShowDialog = [&](TPageElement AElement) {
        f.opened.push_back(AElement);
        dialog.SetActivePage(AElement);
    };
    struct Case {
        std::vector<TPageElement> selected;
        TPageElement opened;
        TabPagerPage* page;
    };
    // The column header shares the title's page; with nothing selected peNone opens the title
    // page; with two rows selected the upper one, folder summary, wins.
    const std::vector<Case> cases = {
        {{peColumnHeader}, peColumnHeader, dialog.tbsTitle},
        {{peFooter}, peFooter, dialog.tbsFooter},
        {{}, peNone, dialog.tbsTitle},
        {{peFileInfo, peFolderSummary}, peFolderSummary, dialog.tbsFolderSummary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.opened));
        // Each case starts on the vertical space page, so a turn to the expected page is visible.
        dialog.pcSettings->setCurrentPage(dialog.tbsVSpace);
        f.page->lvPageElements->clearSelection();
        for (TPageElement element : c.selected)
            f.RowOf(element)->setSelected(true);
        QTest::mouseClick(f.page->lblPageElementSettings, Qt::LeftButton);
        ASSERT_FALSE(f.opened.empty());
        EXPECT_EQ(f.opened.back(), c.opened);
        EXPECT_EQ(dialog.pcSettings->currentIndex(), dialog.pcSettings->indexOf(c.page));
    }
}

TEST(frmLayoutPageElementsTest, SelectingRowsLoadsTheirElementsIntoTheDisplayEditor)
{
    PageFixture f(expCsv);
    // Drops the load made while the page was built, so only this test's clicks count.
    f.displayed.clear();
    QTreeWidget* list = f.page->lvPageElements;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(f.RowOf(peFileInfo)).center());
    ASSERT_FALSE(f.displayed.empty());
    EXPECT_EQ(f.displayed.back(), TPageElements({peFileInfo}));
    // Shift+Up extends the selection to the row above, and the editor then gets both elements in
    // list order.
    QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(f.displayed.back(), TPageElements({peFolderSummary, peFileInfo}));
    // The page's activation loads the selection again.
    f.displayed.clear();
    Messenger().InformReceivers(msgPageElementsPageActivated);
    ASSERT_EQ(f.displayed.size(), 1u);
    EXPECT_EQ(f.displayed.back(), TPageElements({peFolderSummary, peFileInfo}));
}

} // namespace
