/*
 * Tests the sort settings dialog against the global profile's sort settings. Showing the dialog
 * loads the kind, the direction and the two number options. The drop-down button offers file
 * properties in a two-level menu of groups and leaves. OK writes the values back and plans one
 * filter update, while closing any other way writes and plans nothing. DialogFixture shows the
 * dialog without a modal loop, so clicks and keys can drive it directly. Each test sets the stored
 * values first with SetStored, because the profile is shared between tests and nothing restores
 * it.
 */
#include "ui/frmSortSettings.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KIVCmdButton.h"
#include "controls/KIVDropDownButton.h"
#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "engine/uSort.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The profile's own sort settings. Changes made here persist into later tests.
TSortSettings& Stored()
{
    return Profile().Sort();
}

// Sets all four values, so nothing left by an earlier test decides the outcome.
void SetStored(TFileProperty kind, TSortDirection direction, bool numbers, bool zeros)
{
    Stored().SetKind(kind);
    Stored().SetDirection(direction);
    Stored().SetNumbersByValue(numbers);
    Stored().SetIgnoreLeadingZeros(zeros);
}

/// The dialog shown without a modal loop, on the global profile, with action states
/// whose clock stands still: every plan takes the next stamp, so the stamp counts
/// the plans.
struct DialogFixture {
    // The clock always gives 0, so the planned stamp counts plans. A value of 0 means nothing was
    // planned.
    TActionStates states{[] { return int64_t(0); }};
    std::unique_ptr<TFormSortSettings> dialog;

    DialogFixture()
    {
        dialog = std::make_unique<TFormSortSettings>(nullptr, states);
        Show();
    }

    // Makes the dialog the active window so key clicks and Tab reach it. Called again to reshow it
    // after a hide.
    void Show()
    {
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QApplication::setActiveWindow(dialog.get());
    }

    [[nodiscard]] int64_t Plans() { return states.UpdateFilter().Planned(); }
    [[nodiscard]] TKIVDropDownButton& Sort() const { return *dialog->dbtnSort(); }
};

/// A radio button takes clicks on its circle and its text only.
void ClickIndicator(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Searches depth-first through submenus and skips separators. A group entry that opens a submenu
// is never returned itself.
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

/// Opens the property menu with Space, opens the group's submenu with the arrow key
/// and chooses the leaf with Enter.
void ChooseByKey(TKIVDropDownButton& button, int group, int id)
{
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    QMenu* menu = button.PopupMenu();
    ASSERT_TRUE(menu->isVisible());
    // The group is picked by its position in the top menu. Making it active lets Right open its
    // submenu.
    QAction* groupAction = menu->actions().at(group);
    menu->setActiveAction(groupAction);
    QTest::keyClick(menu, Qt::Key_Right);
    QMenu* submenu = groupAction->menu();
    ASSERT_TRUE(submenu->isVisible());
    QAction* leaf = FindAction(*submenu, id);
    ASSERT_NE(leaf, nullptr) << id;
    submenu->setActiveAction(leaf);
    QTest::keyClick(submenu, Qt::Key_Return);
    // Choosing a leaf closes the whole menu, not just the submenu.
    EXPECT_FALSE(menu->isVisible());
}

TEST(frmSortSettingsTest, ShowingGivesTheProfilesValues)
{
    SetStored(sokExtension, sodDown, true, true);
    DialogFixture f;
    EXPECT_EQ(f.dialog->objectName(), "FormSortSettings");
    EXPECT_EQ(f.dialog->windowTitle(), "Sortierung");
    // The button text is the group caption and the leaf caption joined by " - ".
    EXPECT_EQ(f.Sort().Text(), "Allgemein - Dateityp");
    EXPECT_TRUE(f.dialog->rbtnDown()->isChecked());
    EXPECT_FALSE(f.dialog->rbtnUp()->isChecked());
    EXPECT_TRUE(f.dialog->chkNumbersByValue()->isChecked());
    EXPECT_TRUE(f.dialog->chkIgnoreLdZeros()->isChecked());
    EXPECT_EQ(f.dialog->FileProperty(), sokExtension);
    // Equal minimum and maximum sizes fix the dialog's size.
    EXPECT_EQ(f.dialog->minimumSize(), f.dialog->maximumSize());
}

TEST(frmSortSettingsTest, TheTreeOffersTheFiveGroupsTheFirstWithoutPaths)
{
    SetStored(sokName, sodUp, false, false);
    DialogFixture f;
    const TPmItemDataList& tree = f.Sort().Items();
    // Five groups, each with ID -1 and a non-empty list of leaves. The General group holds the six
    // IDs below, in this order.
    ASSERT_EQ(tree.Count(), 5);
    const QStringList groups{"Allgemein", "Bild-Daten", "Exif-Daten", "IPTC-Daten", "Audio-Daten"};
    for (int i = 0; i < tree.Count(); ++i) {
        EXPECT_EQ(tree.Items(i)->Caption(), groups[i]);
        EXPECT_EQ(tree.Items(i)->ID(), -1);
        EXPECT_FALSE(tree.Items(i)->List().IsEmpty());
    }
    const TPmItemDataList& general = tree.Items(0)->List();
    std::vector<int> ids;
    for (int i = 0; i < general.Count(); ++i)
        ids.push_back(general.Items(i)->ID());
    EXPECT_EQ(ids, (std::vector<int>{sokName, sokExtension, sokCreationDate, sokModificationDate, sokSize,
                                     sokFileAttributes}));
    EXPECT_EQ(general.Items(0)->Caption(), "Name");
    // GetText finds a leaf by its ID in any group and joins its group and caption.
    EXPECT_EQ(tree.GetText(sokImageWidth), "Bild - Bildbreite");
    // Each showing rebuilds the tree rather than adding to it.
    f.dialog->hide();
    f.Show();
    EXPECT_EQ(f.Sort().Items().Count(), 5);
}

TEST(frmSortSettingsTest, DescendingAndOkStoresAndPlansTheFilterOnce)
{
    SetStored(sokName, sodUp, false, false);
    DialogFixture f;
    ClickIndicator(f.dialog->rbtnDown());
    QTest::mouseClick(f.dialog->chkNumbersByValue(), Qt::LeftButton);
    QTest::mouseClick(f.dialog->btnOk(), Qt::LeftButton);
    EXPECT_EQ(Stored().Direction(), sodDown);
    EXPECT_TRUE(Stored().NumbersByValue());
    EXPECT_FALSE(Stored().IgnoreLeadingZeros());
    EXPECT_EQ(Stored().Kind(), sokName);
    // OK stores the changed direction and number option, keeps kind and zeros, plans once and
    // accepts.
    EXPECT_EQ(f.Plans(), 1);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
}

TEST(frmSortSettingsTest, AKindOutsideTheListsShowsNoTextAndOkKeepsIt)
{
    SetStored(sokPath, sodUp, false, false);
    DialogFixture f;
    // A kind that is in no group shows an empty text, yet OK keeps it rather than resetting it.
    EXPECT_EQ(f.Sort().Text(), "");
    QTest::mouseClick(f.dialog->btnOk(), Qt::LeftButton);
    EXPECT_EQ(Stored().Kind(), sokPath);
    EXPECT_EQ(f.Plans(), 1);
}

TEST(frmSortSettingsTest, ClosingWithoutOkChangesNothingAndTheNextShowingReloads)
{
    SetStored(sokName, sodUp, false, false);
    DialogFixture f;
    // Group 2 is chosen by its position in the menu. The choice only changes the dialog, not the
    // profile.
    ChooseByKey(f.Sort(), 2, sokExifCameraModel);
    EXPECT_EQ(f.dialog->FileProperty(), sokExifCameraModel);
    ClickIndicator(f.dialog->rbtnDown());
    // Escape closes without storing, so the profile and the plan count stay untouched.
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(Stored().Kind(), sokName);
    EXPECT_EQ(Stored().Direction(), sodUp);
    EXPECT_EQ(f.Plans(), 0);

    // Showing again reloads from the profile, which drops the earlier choice and direction.
    f.Show();
    EXPECT_EQ(f.Sort().Text(), "Allgemein - Name");
    EXPECT_EQ(f.dialog->FileProperty(), sokName);
    EXPECT_TRUE(f.dialog->rbtnUp()->isChecked());
}

TEST(frmSortSettingsTest, TheKeyboardChoosesEverythingAndEnterOnOkApplies)
{
    SetStored(sokName, sodUp, false, false);
    DialogFixture f;
    // Focus starts on the sort button. Tab order is then up, numbers, zeros and OK.
    EXPECT_EQ(QApplication::focusWidget(), &f.Sort());
    ChooseByKey(f.Sort(), 0, sokSize);
    EXPECT_EQ(f.Sort().Text(), "Allgemein - Dateigröße");
    QTest::keyClick(&f.Sort(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.dialog->rbtnUp());
    // Down on the checked radio button moves the check to rbtnDown.
    QTest::keyClick(f.dialog->rbtnUp(), Qt::Key_Down);
    EXPECT_TRUE(f.dialog->rbtnDown()->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.dialog->chkNumbersByValue());
    QTest::keyClick(f.dialog->chkNumbersByValue(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.dialog->chkIgnoreLdZeros());
    QTest::keyClick(f.dialog->chkIgnoreLdZeros(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.dialog->btnOk());
    // Return on the focused OK applies everything and plans once.
    QTest::keyClick(f.dialog->btnOk(), Qt::Key_Return);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(Stored().Kind(), sokSize);
    EXPECT_EQ(Stored().Direction(), sodDown);
    EXPECT_TRUE(Stored().NumbersByValue());
    EXPECT_TRUE(Stored().IgnoreLeadingZeros());
    EXPECT_EQ(f.Plans(), 1);
}

TEST(frmSortSettingsTest, EveryTextCarryingPartHasAPathOfItsOwn)
{
    DialogFixture f;
    // No control of the dialog is reported by the control path check.
    EXPECT_EQ(ControlPathProblems(TControlRoots{f.dialog.get()}), QStringList());
}

} // namespace
