/*
 * Exercises the filter panel TKIVFilter the way a user would. FilterFixture builds a panel in a
 * window with a property tree from FillCriteria and counts OnChange calls; Write loads conditions
 * through SetFilterItemList, and Choose clicks a row's link label and triggers an entry of the
 * menu that pops up. Tests then read the rows back through FilterItem or FilterItemList, and check
 * editor visibility, geometry and the change count. Plus and minus act only once the click's
 * events are processed, so tests call processEvents before counting rows. ClickAt sends raw press,
 * double-click and release events with chosen time stamps.
 */
#include "controls/KIVFilter.h"

#include "controls/KIVLabel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KivEdit.h"
#include "controls/KivLvButton.h"
#include "fileprops/uFilePropertyGroups.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Choose finds a menu entry by comparing each action's data with this ID, so the ID must be the
// property or command value the test later asks for.
void AddLeaf(TPmItemDataList& list, int id, const QString& caption)
{
    TPmItemData* item = list.Add();
    item->SetID(id);
    item->SetCaption(caption);
}

/// A property tree like the filter panel's: the general and image groups, one
/// yes/no condition, and the reset leaf.
void FillCriteria(TPmItemDataList& tree)
{
    // Each group node gets a heading caption and one leaf per property in its list, so the tree
    // has three groups followed by two top-level leaves: the yes/no condition and the reset entry
    // with ID sokNone.
    const std::pair<TFileProperty, const TFilePropertyGroups::TList*> groups[] = {
        {sokGeneralData, &FilePropertyGroups().GeneralList()},
        {sokImageData, &FilePropertyGroups().ImageList()},
        {sokExifData, &FilePropertyGroups().ExifList()}};
    for (const auto& [heading, members] : groups) {
        TPmItemData* group = tree.Add();
        group->SetCaption(GetFilePropertyCaption(heading));
        for (const TFileProperty p : *members)
            AddLeaf(group->List(), p, GetFilePropertyShortCaption(p));
    }
    AddLeaf(tree, sokHasExifData, GetFilePropertyShortCaption(sokHasExifData));
    AddLeaf(tree, sokNone, "Zurücksetzen");
}

QAction* FindAction(QMenu& menu, int id)
{
    // Searches depth first: an action with a submenu is descended into and never matched itself,
    // separators are skipped, and the first plain action whose data converts to id wins; returns
    // null when nothing matches.
    for (QAction* action : menu.actions()) {
        if (action->menu() != nullptr) {
            if (QAction* inner = FindAction(*action->menu(), id))
                return inner;
        } else if (!action->isSeparator() && action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

/// Opens the link's menu with a click and chooses the item with the ID.
void Choose(TBasicLabel* label, int id)
{
    // The click must open the popup, which is asserted before searching; a failed ASSERT returns
    // only from this helper, so the caller keeps running. trigger runs the action's handler at
    // once, and hide closes the menu so the next Choose starts from a closed popup.
    QTest::mouseClick(label, Qt::LeftButton);
    QMenu* menu = label->PopupMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* action = FindAction(*menu, id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
    menu->hide();
}

std::vector<int> CompareIds(TFilterListItem& row)
{
    // Collects the IDs of the comparisons the row currently offers, in menu order, so a test can
    // compare the whole list in one check.
    std::vector<int> ids;
    for (int i = 0; i < row.CompareDataList().Count(); ++i)
        ids.push_back(row.CompareDataList().Items(i)->ID());
    return ids;
}

/// A condition's four values.
struct Condition {
    TFileProperty Property;
    TCompareType Compare;
    QString Text;
    // Bytes by default; the round-trip test compares the unit only for sokSize conditions, the
    // only ones given another unit.
    TSizeUnit Unit = suByte;

    Condition(TFileProperty p, TCompareType c, QString text, TSizeUnit unit = suByte)
        : Property(p), Compare(c), Text(std::move(text)), Unit(unit)
    {
    }

    // Fills a TFilterItem through its four setters; tests build every list handed to
    // SetFilterItemList this way.
    void To(TFilterItem& item) const
    {
        item.SetFileProperty(Property);
        item.SetCompareType(Compare);
        item.SetText(Text);
        item.SetSizeUnit(Unit);
    }
};

// The window lives in the fixture and is the panel's parent, so the panel goes when the window
// does.
struct FilterFixture {
    QWidget window;
    TKIVFilter* list;
    int changes = 0;

    // The default criterion sokName is set before the tree is filled and Loaded is called; rows
    // created later, after an empty write or after deleting the last row, start on it. OnChange is
    // hooked only after Loaded, so setup raises no counted change, and each call checks that the
    // sender is the panel.
    FilterFixture()
    {
        window.resize(420, 300);
        list = new TKIVFilter(&window);
        list->setObjectName("propFilter");
        list->setGeometry(0, 0, 420, 300);
        list->ItemSettings().SetDefaultTextId(sokName);
        FillCriteria(list->DataList());
        list->Loaded();
        list->OnChange = [this](QObject* sender) {
            EXPECT_EQ(sender, list);
            ++changes;
        };
    }

    // Clicks and popups need an exposed window; tests that only write and read conditions skip
    // this.
    void Show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Builds a fresh list and hands it over in one call; the tests show that this replaces all
    // rows, counts as one change, and that an empty list leaves one default row.
    void Write(std::initializer_list<Condition> items)
    {
        TFilterItemList conditions;
        for (const Condition& item : items)
            item.To(conditions.Add());
        list->SetFilterItemList(conditions);
    }
};

// Comparison IDs expected for text-like properties and for ordered ones (numbers, sizes, dates),
// in menu order; the first entry is the one a newly chosen property selects.
const std::vector<int> TextCompares = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<int> OrderCompares = {1, 2, 9, 10, 11, 12, 13, 14};

struct CompareCase {
    TFileProperty Property;
    std::vector<int> Offered;
};

// The counter is reset for each property, so exactly one OnChange per choice is expected, even
// though choosing also replaces the comparison. The first caption is checked while the ordering
// list is offered, because both lists start with the same entry; the text list has to be chosen
// again for the eighth caption.
TEST(KIVFilterTest, ChosenPropertyOffersTheComparisonsOfItsKind)
{
    const CompareCase cases[] = {
        {sokName, TextCompares},  {sokFileAttributes, TextCompares},    {sokImageWidth, OrderCompares},
        {sokSize, OrderCompares}, {sokModificationDate, OrderCompares}, {sokExifDate, OrderCompares},
    };
    FilterFixture f;
    f.Show();
    TFilterListItem* row = f.list->Items(0);
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(FilePropertyToIdent(c.Property).toStdString());
        f.changes = 0;
        Choose(row->LblCriteria(), c.Property);
        EXPECT_EQ(row->CriteriaTextId(), c.Property);
        EXPECT_EQ(CompareIds(*row), c.Offered);
        EXPECT_EQ(row->CompareTextId(), c.Offered.front());
        EXPECT_FALSE(row->LblCompare()->isHidden());
        EXPECT_EQ(f.changes, 1);
    }
    EXPECT_EQ(row->CompareDataList().Items(0)->Caption(), "Enthält");
    Choose(row->LblCriteria(), sokName);
    EXPECT_EQ(row->CompareDataList().Items(7)->Caption(), "Ist nicht leer");
}

// Text typed into the text field beforehand must not leak into the result. After the yes/no
// property is chosen, the row offers no comparisons, hides every editor and builds cmpUnknown with
// empty text.
TEST(KIVFilterTest, AYesNoConditionHidesComparisonAndEditorsAndBuildsUnknown)
{
    FilterFixture f;
    f.Show();
    TFilterListItem* row = f.list->Items(0);
    QTest::keyClicks(row->Edit()->Edit(), "jpg");
    Choose(row->LblCriteria(), sokHasExifData);
    EXPECT_TRUE(row->LblCompare()->isHidden());
    EXPECT_TRUE(row->CompareDataList().IsEmpty());
    for (QWidget* editor :
         std::initializer_list<QWidget*>{row->Edit(), row->SpinEdit(), row->DButton(), row->DatePicker(),
                                         row->TimePicker(), row->LblUnit()})
        EXPECT_TRUE(editor->isHidden()) << editor->objectName().toStdString();
    const auto built = row->FilterItem();
    EXPECT_EQ(built->FileProperty(), sokHasExifData);
    EXPECT_EQ(built->CompareType(), cmpUnknown);
    EXPECT_EQ(built->Text(), "");
}

// Pixel width shows a fixed unit label and no unit button. Size instead shows the unit button to
// the right of the spin edit and hides the label.
TEST(KIVFilterTest, NumberFieldShowsThePropertysUnitAndSizesTheirUnitButton)
{
    FilterFixture f;
    f.Show();
    TFilterListItem* row = f.list->Items(0);
    Choose(row->LblCriteria(), sokImageWidth);
    Choose(row->LblCompare(), cmpGreaterThan);
    EXPECT_FALSE(row->SpinEdit()->isHidden());
    EXPECT_FALSE(row->LblUnit()->isHidden());
    EXPECT_EQ(row->LblUnit()->Caption(), "Pixel");
    EXPECT_TRUE(row->DButton()->isHidden());

    Choose(row->LblCriteria(), sokSize);
    Choose(row->LblCompare(), cmpGreaterThan);
    EXPECT_FALSE(row->DButton()->isHidden());
    EXPECT_TRUE(row->LblUnit()->isHidden());
    EXPECT_GT(row->DButton()->x(), row->SpinEdit()->x());
    // Five units, bytes to terabytes.
    ASSERT_EQ(row->DButton()->Items().Count(), 5);
    EXPECT_EQ(row->DButton()->Items().Items(0)->Caption(), "B");
    EXPECT_EQ(row->DButton()->Items().Items(4)->Caption(), "TB");
}

struct RoundTripCase {
    const char* Name;
    Condition Item;
    QString BuiltText;                    // the text built back
    // A function rather than a widget pointer, because the row it points into exists only after
    // each Write; null means all three editors must be hidden.
    QWidget* (*Editor)(TFilterListItem&); // the editor shown, or none
};

// Selectors used as RoundTripCase::Editor, each returning one of the row's editors.
QWidget* TextField(TFilterListItem& row)
{
    return row.Edit();
}
QWidget* NumberField(TFilterListItem& row)
{
    return row.SpinEdit();
}
QWidget* DateField(TFilterListItem& row)
{
    return row.DatePicker();
}

// The number field turns unreadable text into 0. The date field turns text it cannot parse into
// its fallback of 1 January 100, written as 01000101T000000. A petabyte size, beyond the five
// units the button offers, still comes back with its unit unchanged.
TEST(KIVFilterTest, ConditionsSurviveRowRoundTrip)
{
    const RoundTripCase cases[] = {
        {"text", Condition(sokName, cmpStartsStr, "IMG|DSC"), "IMG|DSC", &TextField},
        {"size", Condition(sokSize, cmpGreaterThan, "10", suMegaByte), "10", &NumberField},
        {"size beyond the offered units", Condition(sokSize, cmpGreaterThan, "10000000", suPetaByte),
         "10000000", &NumberField},
        {"number not readable", Condition(sokImageHeight, cmpLessThan, "abc"), "0", &NumberField},
        {"date", Condition(sokModificationDate, cmpLessThan, "20110305T143000"), "20110305T143000",
         &DateField},
        {"empty", Condition(sokPath, cmpIsEmpty, ""), "", nullptr},
        {"unreadable date", Condition(sokCreationDate, cmpIsEqual, "2011-03-05"), "01000101T000000",
         &DateField},
    };
    FilterFixture f;
    // One fixture serves all cases, so each Write must replace the previous row; the count
    // assertion catches leftovers.
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.Name);
        f.Write({c.Item});
        ASSERT_EQ(f.list->Count(), 1);
        TFilterListItem& row = *f.list->Items(0);
        // Each editor must be visible exactly when it is the case's editor.
        for (QWidget* editor : std::initializer_list<QWidget*>{row.Edit(), row.SpinEdit(), row.DatePicker()})
            EXPECT_EQ(!editor->isHidden(), c.Editor != nullptr && editor == c.Editor(row))
                << editor->objectName().toStdString();
        const auto built = row.FilterItem();
        EXPECT_EQ(built->FileProperty(), c.Item.Property);
        EXPECT_EQ(built->CompareType(), c.Item.Compare);
        EXPECT_EQ(built->Text(), c.BuiltText);
        if (c.Item.Property == sokSize) {
            EXPECT_EQ(built->SizeUnit(), c.Item.Unit);
        }
    }
}

// Runs without showing the window. The size row shows its number and unit caption. The date row
// splits the compact text into its date and time pickers.
TEST(KIVFilterTest, LoadedConditionsShowTheirValues)
{
    FilterFixture f;
    f.Write({Condition(sokSize, cmpGreaterThan, "10", suMegaByte),
             Condition(sokExifDate, cmpGreaterThanOrEqual, "20110305T143000"),
             Condition(sokCreationDate, cmpIsEqual, "kein Datum")});
    ASSERT_EQ(f.list->Count(), 3);
    TFilterListItem& size = *f.list->Items(0);
    EXPECT_EQ(size.SpinEdit()->Value(), 10);
    EXPECT_EQ(size.DButton()->Text(), "MB");
    TFilterListItem& date = *f.list->Items(1);
    EXPECT_EQ(date.DatePicker()->date(), QDate(2011, 3, 5));
    EXPECT_EQ(date.TimePicker()->time(), QTime(14, 30, 0));
    // The no-date value stays 1 January 100 instead of the field's default minimum.
    TFilterListItem& none = *f.list->Items(2);
    EXPECT_EQ(none.DatePicker()->date(), QDate(100, 1, 1));
    EXPECT_TRUE(none.DatePicker()->displayFormat().contains("yyyy"));
    // The pickers' formats must still show four-digit years and seconds, so the year 100 and exact
    // times stay readable.
    EXPECT_TRUE(none.TimePicker()->displayFormat().contains("ss"));
}

// Date and time each raise one change, two after the reset. The built text joins them as yyyyMMdd,
// T, hhmmss: 5 March 2011 at 14:30:00 gives 20110305T143000.
TEST(KIVFilterTest, EditedDateAndTimeBuildTheCompactText)
{
    FilterFixture f;
    f.Show();
    TFilterListItem* row = f.list->Items(0);
    Choose(row->LblCriteria(), sokModificationDate);
    Choose(row->LblCompare(), cmpLessThan);
    f.changes = 0;
    row->DatePicker()->setDate(QDate(2011, 3, 5));
    row->TimePicker()->setTime(QTime(14, 30, 0));
    EXPECT_EQ(f.changes, 2);
    EXPECT_EQ(row->FilterItem()->Text(), "20110305T143000");
}

TEST(KIVFilterTest, WritingConditionsGivesOneRowEachAndOneChange)
{
    FilterFixture f;
    f.Write({Condition(sokName, cmpContainsStr, "a"), Condition(sokImageWidth, cmpLessThan, "640"),
             Condition(sokExtension, cmpEndsStr, "jpg")});
    // Three conditions, one change.
    EXPECT_EQ(f.changes, 1);
    ASSERT_EQ(f.list->Count(), 3);
    const TFilterItemList& read = f.list->FilterItemList();
    ASSERT_EQ(read.Count(), 3u);
    EXPECT_EQ(read.Items(0).Text(), "a");
    EXPECT_EQ(read.Items(1).FileProperty(), sokImageWidth);
    EXPECT_EQ(read.Items(1).Text(), "640");
    EXPECT_EQ(read.Items(2).CompareType(), cmpEndsStr);
    EXPECT_LT(f.list->Items(0)->y(), f.list->Items(1)->y());
    // Rows are stacked with a 10-pixel gap: the second row's top equals the first row's height
    // plus 10.
    EXPECT_EQ(f.list->Items(1)->y() - f.list->Items(0)->y(), f.list->Items(0)->height() + 10);

    // Writing the list's own conditions back keeps them.
    f.list->SetFilterItemList(f.list->FilterItemList());
    EXPECT_EQ(f.list->FilterItemList().Count(), 3u);

    f.Write({});
    // The self-write and the empty write each added one change on top of the first, giving 3.
    EXPECT_EQ(f.changes, 3);
    ASSERT_EQ(f.list->Count(), 1);
    const auto fresh = f.list->Items(0)->FilterItem();
    EXPECT_EQ(fresh->FileProperty(), sokName);
    EXPECT_EQ(fresh->CompareType(), cmpContainsStr);
    EXPECT_EQ(fresh->Text(), "");
}

// The insert is queued: right after the click the count is still 2, and only processEvents adds
// the empty row at index 1, pushing "b" to index 2. Object names follow positions, so both the new
// row and the shifted row's label carry their new index.
TEST(KIVFilterTest, PlusInsertsAfterItsRowOnceTheClickHasFinished)
{
    FilterFixture f;
    f.Show();
    f.Write({Condition(sokName, cmpContainsStr, "a"), Condition(sokName, cmpContainsStr, "b")});
    f.changes = 0;
    QTest::mouseClick(f.list->Items(0)->BtnAdd(), Qt::LeftButton);
    EXPECT_EQ(f.list->Count(), 2); // queued
    QCoreApplication::processEvents();
    ASSERT_EQ(f.list->Count(), 3);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.list->Items(1)->FilterItem()->Text(), "");
    EXPECT_EQ(f.list->Items(2)->FilterItem()->Text(), "b");
    EXPECT_EQ(f.list->Items(1)->objectName(), "fliCondition1");
    EXPECT_EQ(f.list->Items(2)->LblCriteria()->objectName(), "lblCriteria2");
}

/// Whether the plus button of every row is enabled (true), of none (false), or of some.
std::optional<bool> PlusEnabled(const TFilterListView& list)
{
    int enabled = 0;
    for (int i = 0; i < list.Count(); ++i)
        enabled += list.Items(i)->BtnAdd()->isEnabled() ? 1 : 0;
    // With no rows both counts are 0 and true is returned.
    if (enabled == list.Count())
        return true;
    if (enabled == 0)
        return false;
    return std::nullopt;
}

// At FilterItemsMax rows every plus button is disabled. Neither a click nor a direct AddItem adds
// a row or a change, and row 1 still holds "1". After one row is deleted, plus works again until
// the maximum is reached once more.
TEST(KIVFilterTest, NoRowIsAddedBeyondTheMostAProfileHolds)
{
    FilterFixture f;
    f.Show();
    EXPECT_EQ(PlusEnabled(*f.list), true);
    TFilterItemList conditions;
    for (int i = 0; i < FilterItemsMax; ++i)
        Condition(sokName, cmpContainsStr, QString::number(i)).To(conditions.Add());
    f.list->SetFilterItemList(conditions);
    ASSERT_EQ(f.list->Count(), FilterItemsMax);
    // The plus buttons say so.
    EXPECT_EQ(PlusEnabled(*f.list), false);
    f.changes = 0;
    QTest::mouseClick(f.list->Items(0)->BtnAdd(), Qt::LeftButton);
    QCoreApplication::processEvents();
    f.list->AddItem();
    EXPECT_EQ(f.list->Count(), FilterItemsMax);
    EXPECT_EQ(f.changes, 0);
    EXPECT_EQ(f.list->Items(1)->FilterItem()->Text(), "1");

    // One row fewer, and plus adds one again.
    QTest::mouseClick(f.list->Items(0)->BtnDel(), Qt::LeftButton);
    // Deleting is queued like inserting and needs the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(f.list->Count(), FilterItemsMax - 1);
    EXPECT_EQ(PlusEnabled(*f.list), true);
    QTest::mouseClick(f.list->Items(0)->BtnAdd(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.list->Count(), FilterItemsMax);
    EXPECT_EQ(f.list->Items(1)->FilterItem()->Text(), "");
    EXPECT_EQ(PlusEnabled(*f.list), false) << "the row the plus added is the last one a profile holds";

    // Fewer conditions loaded: every plus takes a click again.
    f.Write({Condition(sokName, cmpContainsStr, "a"), Condition(sokName, cmpContainsStr, "b")});
    EXPECT_EQ(PlusEnabled(*f.list), true);
}

// Deleting the last row leaves a fresh row with the default sokName and empty text, with a single
// change.
TEST(KIVFilterTest, DeletingTheOnlyRowLeavesAFreshDefaultRow)
{
    FilterFixture f;
    f.Show();
    f.Write({Condition(sokPath, cmpContainsStr, "tmp")});
    TFilterListItem* old = f.list->Items(0);
    f.changes = 0;
    QTest::mouseClick(old->BtnDel(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.list->Count(), 1);
    EXPECT_EQ(f.changes, 1);
    const auto fresh = f.list->Items(0)->FilterItem();
    EXPECT_EQ(fresh->FileProperty(), sokName);
    EXPECT_EQ(fresh->Text(), "");
}

// A remaining row without a property (sokNone) is replaced by a default row. A remaining row with
// a property stays the same object and keeps its text.
TEST(KIVFilterTest, TheRemainingRowIsResetOnlyWhenItHasNoProperty)
{
    FilterFixture f;
    f.Show();
    f.Write({Condition(sokNone, cmpUnknown, ""), Condition(sokPath, cmpContainsStr, "tmp")});
    QTest::mouseClick(f.list->Items(1)->BtnDel(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.list->Count(), 1);
    EXPECT_EQ(f.list->Items(0)->CriteriaTextId(), sokName); // reset to a default row

    f.Write({Condition(sokExtension, cmpContainsStr, "png"), Condition(sokPath, cmpContainsStr, "tmp")});
    TFilterListItem* kept = f.list->Items(0);
    QTest::mouseClick(f.list->Items(1)->BtnDel(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.list->Count(), 1);
    EXPECT_EQ(f.list->Items(0), kept);
    EXPECT_EQ(kept->FilterItem()->Text(), "png");
}

TEST(KIVFilterTest, ADoubleClickOnMinusDeletesOneRow)
{
    FilterFixture f;
    f.Show();
    f.Write({Condition(sokName, cmpContainsStr, "a"), Condition(sokName, cmpContainsStr, "b"),
             Condition(sokName, cmpContainsStr, "c")});
    // QPointer becomes null once the button is deleted, so it shows whether the queued deletion
    // has run.
    QPointer<TLvButton> minus = f.list->Items(1)->BtnDel();
    QTest::mouseClick(minus, Qt::LeftButton);
    ASSERT_FALSE(minus.isNull()); // the deletion waits until the click has finished
    QTest::mouseClick(minus, Qt::LeftButton);
    // Reset after both clicks but before processing, so only changes from the queued work are
    // counted: one row, "b", goes.
    f.changes = 0;
    QCoreApplication::processEvents();
    EXPECT_TRUE(minus.isNull());
    ASSERT_EQ(f.list->Count(), 2);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.list->Items(0)->FilterItem()->Text(), "a");
    EXPECT_EQ(f.list->Items(1)->FilterItem()->Text(), "c");
}

/// A left-button click on whatever widget of the window lies under the point, with
/// the time stamps the system would give it; the second click of a double click
/// brings a double-click event after its press.
void ClickAt(QWidget& window, const QPoint& at, quint64 time, bool doubleClick)
{
    // childAt returns the deepest widget under the point, so after a row is removed the click
    // reaches whatever has moved there.
    QWidget* target = window.childAt(at);
    ASSERT_NE(target, nullptr);
    const QPoint local = target->mapFrom(&window, at);
    const QPoint global = window.mapToGlobal(at);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        // Explicit time stamps control whether two clicks fall within the double-click interval,
        // independent of real time.
        event.setTimestamp(time);
        QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    if (doubleClick)
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    ++time;
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // Runs any deletion the click queued before the caller checks the rows.
    QCoreApplication::processEvents();
}

QStringList RowTexts(TFilterListView& list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts << list.Items(i)->FilterItem()->Text();
    return texts;
}

// The first click removes "b", and row "c"'s minus moves under the pointer. The second click, half
// an interval later, comes with a double-click event and removes nothing. A third click past the
// interval removes "c". With an interval of 400, the clicks fall at 100000, 100200 and 100410.
TEST(KIVFilterTest, TheSecondClickOfADoubleClickOnMinusRemovesNoFurtherRow)
{
    FilterFixture f;
    f.Show();
    f.Write({Condition(sokName, cmpContainsStr, "a"), Condition(sokName, cmpContainsStr, "b"),
             Condition(sokName, cmpContainsStr, "c"), Condition(sokName, cmpContainsStr, "d")});
    TLvButton* minus = f.list->Items(1)->BtnDel();
    const QPoint at = minus->mapTo(&f.window, minus->rect().center());
    const quint64 interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // Any start time works; only the differences between stamps matter.
    const quint64 first = 100000;

    ClickAt(f.window, at, first, false);
    ASSERT_EQ(RowTexts(*f.list), (QStringList{"a", "c", "d"}));
    ASSERT_EQ(f.window.childAt(at), f.list->Items(1)->BtnDel())
        << "the next row's minus moved under the pointer";

    ClickAt(f.window, at, first + interval / 2, true);
    EXPECT_EQ(RowTexts(*f.list), (QStringList{"a", "c", "d"}));

    // A click after the interval is a click of its own.
    ClickAt(f.window, at, first + interval + 10, false);
    EXPECT_EQ(RowTexts(*f.list), (QStringList{"a", "d"}));
}

// Six rows overflow the 300-pixel panel, so the scroll range exceeds 150. Inserting after row 3
// while scrolled to 150 keeps the value and puts the empty row at index 4.
TEST(KIVFilterTest, InsertingWhileScrolledKeepsTheScrollValue)
{
    FilterFixture f;
    f.Show();
    f.Write({Condition(sokName, cmpContainsStr, "1"), Condition(sokName, cmpContainsStr, "2"),
             Condition(sokName, cmpContainsStr, "3"), Condition(sokName, cmpContainsStr, "4"),
             Condition(sokName, cmpContainsStr, "5"), Condition(sokName, cmpContainsStr, "6")});
    QScrollBar* bar = f.list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 150);
    bar->setValue(150);
    QTest::mouseClick(f.list->Items(3)->BtnAdd(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.list->Count(), 7);
    EXPECT_EQ(bar->value(), 150);
    EXPECT_EQ(f.list->Items(4)->FilterItem()->Text(), "");
    // The rows stay stacked from the content's top.
    EXPECT_EQ(f.list->Items(0)->y(), 0);
}

// The tree is cleared and rebuilt before UpdateLanguage. Each row must keep its property,
// comparison and text, while the comparison label shows its caption looked up again.
TEST(KIVFilterTest, LanguageUpdateKeepsTheChoicesAndTranslatesComparisons)
{
    FilterFixture f;
    f.Write({Condition(sokImageWidth, cmpGreaterThan, "640"), Condition(sokName, cmpEndsStr, "x")});
    f.list->DataList().Clear();
    FillCriteria(f.list->DataList());
    f.list->UpdateLanguage();
    EXPECT_EQ(f.list->Items(0)->CriteriaTextId(), sokImageWidth);
    EXPECT_EQ(f.list->Items(0)->CompareTextId(), cmpGreaterThan);
    EXPECT_EQ(f.list->Items(1)->CompareTextId(), cmpEndsStr);
    EXPECT_EQ(f.list->Items(1)->LblCompare()->Text(), "Endet mit");
    EXPECT_EQ(f.list->Items(0)->FilterItem()->Text(), "640");
}

// Gives every field a distinct value, including one gradient of each button set, and checks that
// Assign copies each of them. The last two checks pin defaults of a new object.
TEST(KIVFilterTest, ItemSettingsAssignCopiesEverything)
{
    TItemSettings source;
    source.SetInnerBorder(1);
    source.SetOuterBorder(2);
    source.SetBgColor1(3);
    source.SetBgColor2(4);
    source.SetBgColor3(5);
    source.SetDefaultTextId(6);
    source.BtnGradients().Active().SetStartColor(7);
    source.DBtnGradients().Down().SetEndColor(8);
    TItemSettings target;
    target.Assign(source);
    EXPECT_EQ(target.InnerBorder(), 1);
    EXPECT_EQ(target.OuterBorder(), 2);
    EXPECT_EQ(target.BgColor1(), 3);
    EXPECT_EQ(target.BgColor2(), 4);
    EXPECT_EQ(target.BgColor3(), 5);
    EXPECT_EQ(target.DefaultTextId(), 6);
    EXPECT_EQ(target.BtnGradients().Active().StartColor(), 7);
    EXPECT_EQ(target.DBtnGradients().Down().EndColor(), 8);
    const TItemSettings fresh;
    EXPECT_EQ(fresh.InnerBorder(), 0xE2D7CB);
    EXPECT_EQ(fresh.BgColor3(), 0xF4F3F2);
}

} // namespace
