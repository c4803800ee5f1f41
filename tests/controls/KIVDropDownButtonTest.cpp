/*
 * Checks the drop-down button's item tree (lookup by ID, deep copy), its face and arrow, the popup
 * menu built from the tree, where the menu opens, the keys that open it, autosizing, and the link
 * label that offers the same item menu. Text goes through TFixedTextMeasurer, which records each
 * write. With its 6-pixel character width, every text width below is the character count times 6.
 * ButtonFixture gives the button the sample tree and an Images list with blue at index 0 and red
 * at index 1.
 */
#include "controls/KIVDropDownButton.h"

#include "platform/widgets/ImageList.h"
#include "rtl/AppDpi.h"
#include "rtl/Translation.h"
#include "support/FixedTextMeasurer.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qmtest::TFixedTextMeasurer;

TPmItemData* AddItem(TPmItemDataList& list, int id, const QString& caption, TPMItemKind kind = itkStandard)
{
    // The new item is returned so callers can chain setters such as SetCbText or SetChecked.
    TPmItemData* item = list.Add();
    item->SetID(id);
    item->SetCaption(caption);
    item->SetKind(kind);
    return item;
}

/// group 5 { leaf 7 "Sieben", leaf 5 "Fünf" (face "5") }, leaf 5 "Noch fünf",
/// leaf -1 "Ohne", leaf 9 "Neun" (image 1).
void FillSample(TPmItemDataList& items)
{
    // ID 5 appears three times: on the group, on a leaf inside it and on a later top-level leaf,
    // so the lookup test can see which one wins.
    TPmItemData* group = AddItem(items, 5, "Gruppe");
    AddItem(group->List(), 7, "Sieben");
    AddItem(group->List(), 5, "Fünf")->SetCbText("5");
    AddItem(items, 5, "Noch fünf");
    AddItem(items, -1, "Ohne");
    AddItem(items, 9, "Neun")->SetImageIndex(1);
}

QPixmap Solid(QColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

QAction* ActionWithId(QMenu& menu, int id)
{
    // Separators and submenu actions are skipped, so a group's own entry is never returned; the
    // first matching leaf wins.
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->data().toInt() == id && action->menu() == nullptr)
            return action;
    return nullptr;
}

TEST(KIVDropDownButtonTest, ItemsAreFoundDepthFirstAndGroupsNeverMatch)
{
    TPmItemDataList items;
    FillSample(items);
    struct Case {
        int id;
        const char* caption; // nullptr: none
        const char* text;
    } const cases[] = {
        {5, "Fünf", "5"}, {7, "Sieben", "Sieben"}, {9, "Neun", "Neun"}, {-1, nullptr, ""}, {42, nullptr, ""},
    };
    for (const Case& c : cases) {
        const TPmItemData* found = items.GetItemDataById(c.id);
        if (c.caption == nullptr) {
            EXPECT_EQ(found, nullptr) << c.id;
        } else {
            EXPECT_EQ(found != nullptr ? found->Caption() : QString(), c.caption) << c.id;
        }
        EXPECT_EQ(items.GetText(c.id), c.text) << c.id;
    }
}

TEST(KIVDropDownButtonTest, AssignCopiesTheWholeTree)
{
    TPmItemDataList source;
    FillSample(source);
    // Items(3) is the top-level "Neun" leaf.
    source.Items(3)->SetChecked(true);
    TPmItemDataList copy;
    AddItem(copy, 1, "Alt");
    copy.Assign(source);
    // Four entries remain, so Assign replaced the old "Alt" entry rather than appending to it.
    ASSERT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Items(0)->List().Count(), 2);
    EXPECT_EQ(copy.Items(3)->ImageIndex(), 1);
    EXPECT_TRUE(copy.Items(3)->Checked());
    copy.Items(0)->List().Items(1)->SetCaption("Geändert");
    // Renaming inside the copy leaves the source's nested item unchanged, which shows the nested
    // lists were copied and not shared.
    EXPECT_EQ(source.GetItemDataById(5)->Caption(), "Fünf");
}

/// A button on a window with two image lists: Images red, the caption's green.
struct ButtonFixture {
    QWidget window;
    // This is a raw pointer; the window parent deletes the button.
    TKIVDropDownButton* button;
    TImageList images{16, 16};
    TImageList captionImages{16, 16};

    ButtonFixture()
    {
        window.setGeometry(0, 0, 400, 300);
        button = new TKIVDropDownButton(&window);
        button->setObjectName("btnChoice");
        button->setGeometry(10, 10, 150, 25);
        images.AddPixmap(Solid(Qt::blue));
        images.AddPixmap(Solid(Qt::red));
        captionImages.AddPixmap(Solid(Qt::green));
        FillSample(button->Items());
        button->SetImages(&images);
    }
};

TEST(KIVDropDownButtonTest, FaceShowsTheChoiceOrTheFixedCaption)
{
    const TFixedTextMeasurer measure(6, 10);
    const TScopedTextMeasurer installed(measure);
    const TScopedPixelsPerInch at120(120); // ScaleValue(8) = 8
    struct Case {
        const char* name;
        bool allowChange;
        TImageList* captionImages;
        int textId;
        const char* face;
        QColor icon; // invalid: no icon
    };
    ButtonFixture f;
    // Only the last case's caption settings lack a list. The unknown ID 42 leaves the face empty
    // even though choices are allowed.
    const Case cases[] = {
        {"choice with icon", true, nullptr, 9, "Neun", Qt::red},
        {"choice without icon", true, nullptr, 7, "Sieben", QColor()},
        {"unknown ID: empty face", true, nullptr, 42, "", QColor()},
        {"fixed caption with its icon", false, &f.captionImages, 9, "Fest", Qt::green},
        {"fixed caption without a list", false, nullptr, 7, "Fest", QColor()},
    };
    for (const Case& c : cases) {
        TCaptionSettings settings;
        settings.SetAllowChange(c.allowChange);
        settings.SetCaption("Fest");
        settings.SetImages(c.captionImages);
        settings.SetImageIndex(0);
        f.button->SetCaptionSettings(settings);
        f.button->SetTextId(c.textId);
        // The writes are cleared before the grab, so back() is this paint's last write, the face
        // text.
        measure.Writes.clear();
        const QImage face = f.button->grab().toImage();
        const QString written = measure.Writes.empty() ? QString() : measure.Writes.back().Text;
        EXPECT_EQ(written, c.face) << c.name;
        EXPECT_EQ(f.button->Text(), f.button->Items().GetText(c.textId)) << c.name;
        // The icon is sampled at its centre (16, 12): x 8 + 8, and y (25 - 16) / 2 = 4, plus 8.
        const QColor atIcon = face.pixelColor(8 + 8, (25 - 16) / 2 + 8);
        if (c.icon.isValid()) {
            EXPECT_EQ(atIcon, c.icon) << c.name;
        } else {
            // Without an expected icon, the pixel only has to differ from red, the Images entry at
            // index 1 that "Neun" uses.
            EXPECT_NE(atIcon, QColor(Qt::red)) << c.name;
        }
    }
}

TEST(KIVDropDownButtonTest, ArrowIsADownwardTriangleLeftOfTheRightEdge)
{
    const TFixedTextMeasurer measure;
    const TScopedTextMeasurer installed(measure);
    ButtonFixture f;
    f.button->SetArrowColor(0x0000FF); // red
    const QImage face = f.button->grab().toImage();
    const int w = 150;
    const int mid = 25 / 2;
    const QColor red(Qt::red);
    // With width 150 and mid 12, the top row runs from x 132 to x 140, nine pixels, and the tip is
    // the single pixel (136, 14).
    EXPECT_EQ(face.pixelColor(w - 18, mid - 2), red); // top line: 9 pixels
    EXPECT_EQ(face.pixelColor(w - 10, mid - 2), red);
    EXPECT_NE(face.pixelColor(w - 9, mid - 2), red);
    EXPECT_NE(face.pixelColor(w - 19, mid - 2), red);
    EXPECT_EQ(face.pixelColor(w - 14, mid + 2), red); // the tip
    EXPECT_NE(face.pixelColor(w - 15, mid + 2), red);
    EXPECT_NE(face.pixelColor(w - 14, mid + 3), red);
}

TEST(KIVDropDownButtonTest, MenuHoldsTitleSeparatorsSubmenuAndRadioItems)
{
    // A caption whose English translation is "-".
    QTemporaryDir dir;
    QFile table(dir.filePath("languages.xml"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // The table maps the German caption "Trennstrich" to "-" in English. The language is switched
    // to English before the menu is built, so this item becomes a separator too.
    table.write("<Translation><Item><lngDe>Trennstrich</lngDe><lngEn>-</lngEn></Item></Translation>");
    table.close();
    LanguageManager().Load(table.fileName());
    LanguageManager().SetLanguage(lngEn);

    TPmItemDataList items;
    AddItem(items, 1, "Eins");
    AddItem(items, -1, "-");
    AddItem(items, 2, "Trennstrich");
    TPmItemData* group = AddItem(items, -1, "Mehr");
    AddItem(group->List(), 11, "R1", itkRadio);
    AddItem(group->List(), 12, "R2", itkRadio)->SetChecked(true);
    AddItem(items, 13, "Haken", itkCheckbox)->SetChecked(true);
    AddItem(items, 14, "Aus")->SetEnabled(false);

    QList<int> handled;
    const std::unique_ptr<QMenu> menu =
        BuildPopupMenu(items, "Titel", nullptr, [&](QAction* a) { handled << a->data().toInt(); });
    // German is restored after the build, so later tests do not run in English.
    LanguageManager().SetLanguage(lngDe);

    const QList<QAction*> top = menu->actions();
    // There are seven actions: title, "Eins", two separators, the "Mehr" submenu, "Haken" and
    // "Aus".
    ASSERT_EQ(top.size(), 7);
    EXPECT_EQ(top[0]->text(), "Titel");
    EXPECT_TRUE(top[0]->font().bold());
    EXPECT_FALSE(top[0]->isEnabled());
    EXPECT_TRUE(top[2]->isSeparator());
    EXPECT_TRUE(top[3]->isSeparator()); // translated to "-"
    ASSERT_NE(top[4]->menu(), nullptr);
    EXPECT_EQ(top[4]->text(), "Mehr");
    EXPECT_TRUE(top[5]->isChecked());
    EXPECT_FALSE(top[6]->isEnabled());

    const QList<QAction*> radios = top[4]->menu()->actions();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_FALSE(radios[0]->isChecked());
    EXPECT_TRUE(radios[1]->isChecked());
    ASSERT_NE(radios[0]->actionGroup(), nullptr);
    EXPECT_EQ(radios[0]->actionGroup(), radios[1]->actionGroup());
    EXPECT_TRUE(radios[0]->actionGroup()->isExclusive());

    // Only the radio's trigger reaches the handler, so handled ends with just 11.
    top[0]->trigger();
    top[4]->trigger(); // the submenu's own item has no handler
    radios[0]->trigger();
    EXPECT_EQ(handled, QList<int>{11});
    // The exclusive action group moves the tick from R2 to R1 inside the menu.
    EXPECT_TRUE(radios[0]->isChecked());
    EXPECT_FALSE(radios[1]->isChecked());
    // The tree keeps its own ticks.
    EXPECT_FALSE(group->List().Items(0)->Checked());
    EXPECT_TRUE(group->List().Items(1)->Checked());
}

TEST(KIVDropDownButtonTest, AnEmptyTreeGivesTheTitleOnly)
{
    TPmItemDataList items;
    // An empty tree with a title gives one action, the title; an empty title gives none.
    EXPECT_EQ(BuildPopupMenu(items, "Titel", nullptr, {})->actions().size(), 1);
    EXPECT_TRUE(BuildPopupMenu(items, "", nullptr, {})->actions().isEmpty());
}

TEST(KIVDropDownButtonTest, ChoosingAnItemSetsTextIdAndFiresOnClickOnce)
{
    ButtonFixture f;
    int before = 0;
    QList<int> clicked;
    f.button->OnBeforePopup = [&](QObject*) { ++before; };
    f.button->OnClick = [&](QObject* sender, int id) {
        EXPECT_EQ(sender, f.button);
        clicked << id;
    };
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    QTest::mouseClick(f.button, Qt::LeftButton);
    // One click opens the menu and fires OnBeforePopup once.
    EXPECT_EQ(before, 1);
    QMenu* menu = f.button->PopupMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* nine = ActionWithId(*menu, 9);
    ASSERT_NE(nine, nullptr);
    nine->trigger();
    EXPECT_EQ(f.button->TextId(), 9);
    EXPECT_EQ(clicked, QList<int>{9});
    // PmVisible is already false right after the trigger; the menu widget is hidden explicitly
    // afterwards.
    EXPECT_FALSE(f.button->PmVisible());
    menu->hide();
}

TEST(KIVDropDownButtonTest, MenuOpensBelowOrAtHalfHeightWhenItDoesNotFit)
{
    ButtonFixture f;
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    const QPoint below = f.button->mapToGlobal(QPoint(0, 25));
    const QPoint half = f.button->mapToGlobal(QPoint(0, 12));
    // room is the space from the button's bottom edge to the bottom of the screen's available
    // area. A menu exactly that high opens below the button; one pixel more makes it open at half
    // height, 25 / 2 = 12.
    const int room = f.button->screen()->availableGeometry().bottom() - below.y();
    EXPECT_EQ(f.button->GetPopupPoint(room), below);
    EXPECT_EQ(f.button->GetPopupPoint(room + 1), half);

    for (const auto& [height, expected] : {std::pair{room, below}, std::pair{room + 1, half}}) {
        // PopupMenuHeight is replaced so the real click uses the chosen height instead of the
        // menu's own. The init-capture copies the value because C++17 lambdas cannot capture
        // structured bindings.
        f.button->PopupMenuHeight = [height = height](const QMenu&) { return height; };
        QTest::mouseClick(f.button, Qt::LeftButton);
        ASSERT_TRUE(f.button->PopupMenu()->isVisible());
        EXPECT_EQ(f.button->PopupMenu()->pos(), expected);
        f.button->PopupMenu()->hide();
    }
}

TEST(KIVDropDownButtonTest, HidingTheMenuLetsTheNextClickOpenItAgain)
{
    ButtonFixture f;
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    QTest::mouseClick(f.button, Qt::LeftButton);
    QMenu* first = f.button->PopupMenu();
    ASSERT_TRUE(first->isVisible());
    EXPECT_TRUE(f.button->PmVisible());

    // Escape hides the menu and clears PmVisible, and the next click opens the menu again.
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(f.button->PmVisible());

    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_TRUE(f.button->PopupMenu()->isVisible());
    f.button->PopupMenu()->hide();
}

TEST(KIVDropDownButtonTest, KeysOpenTheMenu)
{
    ButtonFixture f;
    QWidget before(&f.window);
    before.setFocusPolicy(Qt::StrongFocus);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Space, Qt::NoModifier}, std::pair{Qt::Key_Return, Qt::NoModifier},
          std::pair{Qt::Key_Down, Qt::AltModifier}}) {
        // Focus is put back on the button before each key, because the menu took it when it
        // opened.
        f.button->setFocus();
        QTest::keyClick(f.button, key, modifiers);
        ASSERT_TRUE(f.button->PopupMenu()->isVisible()) << key;
        QTest::keyClick(f.button->PopupMenu(), Qt::Key_Escape);
        EXPECT_FALSE(f.button->PopupMenu()->isVisible()) << key;
    }
}

TEST(KIVDropDownButtonTest, AutosizeAddsThirtyFourOrFiftyFiveWithACaptionImageList)
{
    const TFixedTextMeasurer measure(6, 10);
    const TScopedTextMeasurer installed(measure);
    ButtonFixture f;
    int changed = 0;
    f.button->OnSizeChanged = [&](QObject*) { ++changed; };
    TCaptionSettings settings;
    settings.SetAllowChange(false);
    settings.SetCaption("Auswahl"); // 42 pixels
    f.button->SetCaptionSettings(settings);
    f.button->SetAutosize(true);
    f.button->grab();
    // "Auswahl" is 7 × 6 = 42 pixels; autosize gives 42 + 34 = 76 on the grab that paints it.
    EXPECT_EQ(f.button->width(), 42 + 34);
    EXPECT_EQ(changed, 1);
    // OnSizeChanged fires only when the width changes, so a second paint at 76 adds nothing.
    f.button->grab(); // unchanged width: no further event
    EXPECT_EQ(changed, 1);

    settings.SetImages(&f.captionImages);
    f.button->SetCaptionSettings(settings);
    f.button->grab();
    // With a caption image list, the extra width becomes 55, so the width is 97 and the size event
    // fires a second time.
    EXPECT_EQ(f.button->width(), 42 + 55);
    EXPECT_EQ(changed, 2);
}

TEST(KIVDropDownButtonTest, ItemsFaceWidthShowsEveryChoiceWholeBeforeTheArrow)
{
    const TFixedTextMeasurer measure(6, 10);
    const TScopedTextMeasurer installed(measure);
    const TScopedPixelsPerInch at120(120);
    ButtonFixture f;
    // Faces of the sample: 7 "Sieben" (36 pixels), 5 "5", -1 nothing, 9 "Neun" (24)
    // after its 16-pixel icon. Text from 8, or from 8 + 16 + 4 after an icon; the
    // arrow starts 18 pixels before the right edge and the text keeps 8 from it.
    const int neun = 28 + 24 + 8 + 18;
    EXPECT_EQ(f.button->ItemsFaceWidth(), neun);
    // Whole, and ending at least 8 pixels before the arrow.
    const auto expectWhole = [&f, &measure](int AId) {
        f.button->SetTextId(AId);
        measure.Writes.clear();
        f.button->grab();
        ASSERT_FALSE(measure.Writes.empty()) << AId;
        const auto& write = measure.Writes.back();
        EXPECT_EQ(write.Text, f.button->Items().GetText(AId)) << AId;
        // The text's right end, x + 6 per character, must not pass width − 26, the arrow's 18 plus
        // the 8-pixel gap.
        EXPECT_LE(write.TopLeft.x() + 6 * write.Text.size(), f.button->width() - 18 - 8) << AId;
    };
    f.button->resize(neun, 25);
    for (const int id : {7, 5, 9})
        expectWhole(id);

    // "Leerzeichen" is 11 × 6 = 66 pixels, and 8 + 66 + 8 + 18 = 100 is more than 78, so this item
    // becomes the widest.
    AddItem(f.button->Items(), 11, "Leerzeichen"); // 66 pixels
    EXPECT_EQ(f.button->ItemsFaceWidth(), 8 + 66 + 8 + 18);
    f.button->resize(f.button->ItemsFaceWidth(), 25);
    expectWhole(11);

    TCaptionSettings fixed;
    fixed.SetAllowChange(false);
    fixed.SetCaption("Fest");
    f.button->SetCaptionSettings(fixed);
    // With a fixed caption, only "Fest" (24 pixels) counts: 8 + 24 + 8 + 18 = 58.
    EXPECT_EQ(f.button->ItemsFaceWidth(), 8 + 24 + 8 + 18) << "only the fixed caption shows";
}

TEST(KIVDropDownButtonTest, LinkLabelShowsTheChosenItemsText)
{
    const TFixedTextMeasurer measure;
    const TScopedTextMeasurer installed(measure);
    QWidget window;
    window.resize(300, 100);
    auto* label = new TBasicLabel(&window);
    label->setObjectName("lblCompare");
    AddItem(label->Items(), 3, "Größer als")->SetCbText("größer");
    AddItem(label->Items(), 4, "Kleiner als");
    QList<int> clicked;
    label->OnClick = [&](QObject*, int id) { clicked << id; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The label starts as the link kind, and a click opens its PopupMenu.
    EXPECT_EQ(label->Kind(), TCustomKIVLabel::lkLink);

    QTest::mouseClick(label, Qt::LeftButton);
    QMenu* menu = label->PopupMenu();
    ASSERT_TRUE(menu->isVisible());
    ActionWithId(*menu, 3)->trigger();
    menu->hide();
    label->grab();
    // Choosing ID 3 sets the caption to that item's face "größer", not to its menu caption.
    EXPECT_EQ(label->Caption(), "größer");
    EXPECT_EQ(label->TextId(), 3);
    EXPECT_EQ(clicked, QList<int>{3});

    label->setFocus();
    QTest::keyClick(label, Qt::Key_Space);
    ASSERT_TRUE(label->PopupMenu()->isVisible());
    // Opened by Space, the label's menu appears at its bottom-left corner.
    EXPECT_EQ(label->PopupMenu()->pos(), label->mapToGlobal(QPoint(0, label->height())));
    label->PopupMenu()->hide();
}

} // namespace
