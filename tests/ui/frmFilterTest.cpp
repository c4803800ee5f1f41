/*
 * Checks the filter panel, whose rows each hold a criterion, a comparison and a value, and which
 * mirrors the global profile's display filter. `FormFixture` empties the stored filter under the
 * profile's monitor lock, lets a test add conditions, then builds and shows the form with its own
 * action states and sends the language and profile-loaded notices. Tests drive the rows through
 * the link menus (`Choose`) and key presses. They then compare the controls, the stored filter and
 * the number of planned `UpdateFilter` runs. Covered are the enable switch rules, clearing,
 * language switches, text paths and how the level heading gives up its margin.
 */
#include "ui/frmFilter.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KIVCmdImage.h"
#include "controls/KIVFilter.h"
#include "controls/KIVLabel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KivEdit.h"
#include "controls/KivLvButton.h"
#include "engine/uActionHandler.h"
#include "engine/uFilter.h"
#include "engine/uProfile.h"
#include "rtl/Translation.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMutexLocker>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Searches depth-first through submenus, skipping separators, and returns the first action whose
// data equals the ID, or `nullptr`.
QAction* FindAction(QMenu& menu, int id)
{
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
    // Clicking the label opens its menu; `PopupMenu` hands the menu back so an item can be
    // triggered.
    QTest::mouseClick(label, Qt::LeftButton);
    QMenu* menu = label->PopupMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* action = FindAction(*menu, id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
    menu->hide();
}

// The global display filter that the form reads and writes.
TDisplayFilter& Stored()
{
    return Profile().Filter().DisplayFilter();
}

/// The filter panel on the global profile, emptied first, with its own action
/// states that record every plan of "UpdateFilter"; started as the program does:
/// language set, then the profile loaded.
struct FormFixture {
    TActionStates states;
    std::unique_ptr<TFormFilter> form;

    explicit FormFixture(std::function<void(TDisplayFilter&)> prepare = {})
    {
        {
            // The stored filter is changed only under the profile's monitor; the inner block
            // releases it before the form is created.
            QMutexLocker lock(&Profile().Monitor());
            Stored().Items().Clear();
            Stored().SetFilterListEnabled(false);
            Stored().SetLimitLevel(false);
            Stored().SetLevel(0);
            // `prepare` runs under the same lock, after the reset, so its conditions are what the
            // form loads.
            if (prepare)
                prepare(Stored());
        }
        // The form gets the fixture's own action states, so `Planned` counts only the plans this
        // form makes.
        form = std::make_unique<TFormFilter>(nullptr, states);
        form->resize(420, 520);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        Messenger().InformReceivers(msgLanguageChanged);
        // The profile-loaded notice is what makes the form build its rows from the stored filter.
        Messenger().InformReceivers(msgProfileLoaded);
    }

    [[nodiscard]] int64_t Planned() { return states.UpdateFilter().Planned(); }
    [[nodiscard]] TFilterListItem* Row(int i) const { return form->propFilter()->Items(i); }
};

TEST(frmFilterTest, AFreshProfileShowsOneNameRowAndTheSwitchOff)
{
    FormFixture f;
    ASSERT_EQ(f.form->propFilter()->Count(), 1);
    TFilterListItem* row = f.Row(0);
    EXPECT_EQ(row->CriteriaTextId(), sokName);
    EXPECT_EQ(row->CompareTextId(), cmpContainsStr);
    // The captions are German, the language active when the form is created.
    EXPECT_EQ(row->LblCriteria()->Text(), "Allgemein - Name");
    EXPECT_EQ(row->LblCompare()->Text(), "Enthält");
    EXPECT_FALSE(row->Edit()->isHidden());
    EXPECT_EQ(row->Edit()->Text(), "");
    EXPECT_FALSE(f.form->chkFilter()->Checked());
    EXPECT_EQ(f.form->objectName(), "FormFilter");
    // The level spin edit is limited to 255.
    EXPECT_EQ(f.form->spedtLevel()->MaxValue(), 255);
}

TEST(frmFilterTest, TheTreeOffersTheGroupsTheConditionsAndReset)
{
    FormFixture f;
    TPmItemDataList& tree = f.form->propFilter()->DataList();
    // Ten top entries: groups at 0 to 4, a "-" separator at 5, entries with IDs at 6 and 7, and
    // the reset entry `sokNone` at 9.
    ASSERT_EQ(tree.Count(), 10);
    EXPECT_EQ(tree.Items(0)->Caption(), "Allgemein");
    EXPECT_EQ(tree.Items(0)->List().Items(0)->ID(), sokName);
    EXPECT_EQ(tree.Items(1)->Caption(), "Bild-Daten");
    EXPECT_EQ(tree.Items(2)->Caption(), "Exif-Daten");
    EXPECT_EQ(tree.Items(2)->List().Items(3)->CbText(), "Exif-Daten - Fotograf");
    EXPECT_EQ(tree.Items(5)->Caption(), "-");
    EXPECT_EQ(tree.Items(6)->ID(), -2);
    EXPECT_EQ(tree.Items(6)->List().Items(1)->CbText(), "Enthält Exif-Daten");
    EXPECT_EQ(tree.Items(7)->List().Items(0)->ID(), sokHasNoExifDate);
    EXPECT_EQ(tree.Items(9)->ID(), sokNone);
    EXPECT_EQ(tree.Items(9)->CbText(), "Wählen...");
    EXPECT_EQ(tree.GetText(sokHasNoAudioData), "Enthält nicht Audio-Daten");
}

TEST(frmFilterTest, TypingTicksTheSwitchWritesAndPlansAtEachKey)
{
    FormFixture f;
    QWidget* edit = f.Row(0)->Edit()->Edit();
    for (const char* typed : {"a", "ab"}) {
        SCOPED_TRACE(typed);
        const int64_t before = f.Planned();
        // Types only the last character: for "ab", `strlen` is 2 and index 1 is 'b', so the edit
        // goes from "a" to "ab".
        QTest::keyClick(edit, typed[std::strlen(typed) - 1]);
        EXPECT_TRUE(f.form->chkFilter()->Checked());
        EXPECT_TRUE(Stored().FilterListEnabled());
        ASSERT_EQ(Stored().Items().Count(), 1u);
        EXPECT_EQ(Stored().Items().Items(0).Text(), typed);
        EXPECT_EQ(Stored().Items().Items(0).FileProperty(), sokName);
        // Each key stroke plans a filter update, not only the first one.
        EXPECT_GT(f.Planned(), before);
    }
}

TEST(frmFilterTest, IsEmptyAloneLeavesTheSwitchOffAGreaterThanZeroTicksIt)
{
    FormFixture f;
    TFilterListItem* row = f.Row(0);
    // Is-empty alone leaves no value to filter by, so the condition is stored but the switch stays
    // off.
    Choose(row->LblCompare(), cmpIsEmpty);
    EXPECT_FALSE(f.form->chkFilter()->Checked());
    EXPECT_EQ(Stored().Items().Items(0).CompareType(), cmpIsEmpty);
    EXPECT_FALSE(Stored().FilterListEnabled());

    Choose(row->LblCriteria(), sokImageWidth);
    Choose(row->LblCompare(), cmpGreaterThan);
    // Greater-than on a number shows the spin edit at 0, whose text "0" counts as a value and
    // ticks the switch.
    EXPECT_EQ(row->SpinEdit()->Value(), 0);
    EXPECT_TRUE(f.form->chkFilter()->Checked());
    EXPECT_TRUE(Stored().FilterListEnabled());
    EXPECT_EQ(Stored().Items().Items(0).Text(), "0");
}

TEST(frmFilterTest, AfterTheUserSwitchesOffEditsChangeNothingUntilSwitchedOn)
{
    FormFixture f;
    // The level box and its value are stored on their own, apart from the filter switch.
    QTest::mouseClick(f.form->chkLimitLevel(), Qt::LeftButton);
    EXPECT_TRUE(Stored().LimitLevel());
    f.form->spedtLevel()->Edit()->setFocus();
    QTest::keyClicks(f.form->spedtLevel()->Edit(), "3");
    EXPECT_EQ(Stored().Level(), 3);

    QWidget* edit = f.Row(0)->Edit()->Edit();
    QTest::keyClick(edit, 'x');
    ASSERT_TRUE(f.form->chkFilter()->Checked());
    // A user's click switches the filter off and marks it as switched off by hand.
    QTest::mouseClick(f.form->chkFilter(), Qt::LeftButton);
    EXPECT_FALSE(f.form->chkFilter()->Checked());
    EXPECT_FALSE(Stored().FilterListEnabled());

    const int64_t before = f.Planned();
    QTest::keyClick(edit, 'y');
    EXPECT_FALSE(f.form->chkFilter()->Checked());
    EXPECT_EQ(Stored().Items().Items(0).Text(), "x");
    // While switched off by hand, typing changes only the edit: the stored text stays "x" and
    // nothing is planned.
    EXPECT_EQ(f.Planned(), before);

    QTest::mouseClick(f.form->chkFilter(), Qt::LeftButton);
    EXPECT_TRUE(f.form->chkFilter()->Checked());
    EXPECT_TRUE(Stored().FilterListEnabled());
    // Switching on again writes the edit's current "xy", which was typed while the filter was off.
    EXPECT_EQ(Stored().Items().Items(0).Text(), "xy");
    EXPECT_TRUE(Stored().LimitLevel());
    // The level settings made at the start survive both switch clicks.
    EXPECT_EQ(Stored().Level(), 3);
    EXPECT_GT(f.Planned(), before);

    // Switched on again, edits follow the conditions once more.
    QTest::keyClick(edit, 'z');
    EXPECT_EQ(Stored().Items().Items(0).Text(), "xyz");
}

TEST(frmFilterTest, ClearLeavesOneDefaultRowAndWritesADisabledEmptyCondition)
{
    FormFixture f([](TDisplayFilter& filter) {
        TFilterItem& size = filter.Items().Add();
        size.SetFileProperty(sokSize);
        size.SetCompareType(cmpGreaterThan);
        size.SetText("10");
        // With megabytes as the unit, the stored "10" shows as 10 in the spin edit.
        size.SetSizeUnit(suMegaByte);
        TFilterItem& name = filter.Items().Add();
        name.SetFileProperty(sokExtension);
        name.SetCompareType(cmpEndsStr);
        name.SetText("jpg");
    });
    ASSERT_EQ(f.form->propFilter()->Count(), 2);
    EXPECT_TRUE(f.form->chkFilter()->Checked());
    EXPECT_TRUE(Stored().FilterListEnabled()); // follows the loaded conditions
    EXPECT_EQ(f.Row(0)->SpinEdit()->Value(), 10);

    const int64_t before = f.Planned();
    // Clearing leaves one default name row, writes it as an empty, disabled condition and plans an
    // update.
    QTest::mouseClick(f.form->lblClearFilter(), Qt::LeftButton);
    ASSERT_EQ(f.form->propFilter()->Count(), 1);
    EXPECT_FALSE(f.form->chkFilter()->Checked());
    EXPECT_FALSE(Stored().FilterListEnabled());
    ASSERT_EQ(Stored().Items().Count(), 1u);
    EXPECT_EQ(Stored().Items().Items(0).FileProperty(), sokName);
    EXPECT_EQ(Stored().Items().Items(0).CompareType(), cmpContainsStr);
    EXPECT_EQ(Stored().Items().Items(0).Text(), "");
    EXPECT_GT(f.Planned(), before);

    // Not a user's switch-off: typing ticks it again.
    QTest::keyClick(f.Row(0)->Edit()->Edit(), 'q');
    EXPECT_TRUE(f.form->chkFilter()->Checked());
}

TEST(frmFilterTest, ALanguageSwitchKeepsEveryRowsChoice)
{
    FormFixture f([](TDisplayFilter& filter) {
        TFilterItem& width = filter.Items().Add();
        width.SetFileProperty(sokImageWidth);
        width.SetCompareType(cmpGreaterThan);
        width.SetText("640");
        TFilterItem& name = filter.Items().Add();
        name.SetFileProperty(sokName);
        name.SetCompareType(cmpEndsStr);
        name.SetText("x");
    });
    // As the program starts: the walk over the controls records their texts when the
    // table is read and translates them when the language is set; then 2040.
    LanguageManager().SetControlTextHooks(ControlTextHooks());
    SetControlRootsProvider([&f] { return TControlRoots{f.form.get()}; });
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    const auto switchTo = [](TLanguageType language) {
        LanguageManager().SetLanguage(language);
        Messenger().InformReceivers(msgLanguageChanged);
    };
    switchTo(lngEn);
    EXPECT_EQ(f.Row(0)->CriteriaTextId(), sokImageWidth);
    EXPECT_EQ(f.Row(0)->CompareTextId(), cmpGreaterThan);
    EXPECT_EQ(f.Row(0)->LblCriteria()->Text(), "Image data - Image width");
    EXPECT_EQ(f.Row(0)->LblCompare()->Text(), "Is greater than");
    // The value 640 survives the switch even though the row's labels are re-captioned.
    EXPECT_EQ(f.Row(0)->SpinEdit()->Value(), 640);
    EXPECT_EQ(f.Row(1)->LblCompare()->Text(), "Ends with");
    EXPECT_EQ(f.Row(1)->Edit()->Text(), "x");
    EXPECT_EQ(f.form->lblClearFilter()->Caption(), "Clear");
    EXPECT_EQ(f.form->chkLimitLevel()->text(), "max. level:");
    EXPECT_EQ(f.form->propFilter()->DataList().GetText(sokNone), "Select...");
    // The header's parts follow the new caption widths.
    EXPECT_EQ(f.form->lblFilterDescr()->width(), f.form->lblFilterDescr()->GetCaptionWidth());
    // After re-captioning, the header's parts are laid out again in order from left to right.
    EXPECT_LT(f.form->chkFilter()->x(), f.form->lblClearFilter()->x());

    switchTo(lngDe);
    EXPECT_EQ(f.Row(1)->LblCompare()->Text(), "Endet mit");
    EXPECT_EQ(f.form->lblClearFilter()->Caption(), "Leeren");
    EXPECT_EQ(f.Row(0)->CompareTextId(), cmpGreaterThan);
    // Cleared so later tests do not walk a form that has already been freed.
    LanguageManager().SetControlTextHooks({});
    SetControlRootsProvider({});
}

TEST(frmFilterTest, EveryTextCarryingPartHasAPathOfItsOwn)
{
    FormFixture f;
    // The add button makes a second row; pending events are processed before the rows are counted.
    QTest::mouseClick(f.Row(0)->BtnAdd(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.form->propFilter()->Count(), 2);
    EXPECT_EQ(ControlPathProblems(TControlRoots{f.form.get()}), QStringList());
}

TEST(frmFilterTest, TheLevelHeadingGivesUpItsMarginBeforeItIsCut)
{
    FormFixture f;
    auto* heading = f.form->findChild<TKIVLabel*>(QStringLiteral("lblLevelDescr"));
    ASSERT_NE(heading, nullptr);
    // Measured with the heading's own font, so the widths below follow the real text.
    const int textWidth = QFontMetrics(heading->Font()).horizontalAdvance(heading->Caption());
    // Wide enough: the designed margin of 13.
    f.form->resize(textWidth + 60, 520);
    // With 60 pixels to spare, the designed margin of 13 is kept in full.
    EXPECT_EQ(heading->HorzTextPadding(), 13);
    // Five pixels short of the designed margin: the text still ends inside the panel.
    f.form->resize(textWidth + 13 - 5, 520);
    EXPECT_LT(heading->HorzTextPadding(), 13);
    EXPECT_LE(heading->HorzTextPadding() + textWidth, f.form->width() - 1);
    // Narrower than the text: the least margin, the rest is cut.
    f.form->resize(textWidth - 20, 520);
    // Once even the text no longer fits, the margin stops at its least value of 2.
    EXPECT_EQ(heading->HorzTextPadding(), 2);
}

} // namespace
