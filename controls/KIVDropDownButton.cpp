/*
 * Turns a tree of menu items into popup menus for a drop-down button and a link label. Each node
 * owns its list of children. GetItemDataById walks the tree depth-first and finds leaves only, and
 * GetText gives the text a face shows for an ID. BuildPopupMenu copies the tree into a new QMenu
 * whose actions carry the node IDs. Both controls rebuild the menu on each click. Choosing an item
 * stores its ID as TextId and fires OnClick. The button paints a gradient chosen by its state, an
 * optional icon, the text, an arrow and a focus line, and when Autosize is set it resizes itself
 * during paint. It tracks an open menu with FPmVisible.
 */
#include "controls/KIVDropDownButton.h"

#include "controls/KIV_CompUtils.h"
#include "controls/KIV_DesignUtils.h"
#include "controls/KIV_TextMeasurer.h"
#include "platform/widgets/ImageList.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"
#include "rtl/Translation.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>

#include <algorithm>

// ---------------------------------------------------------------------------
// Item tree

TPmItemDataList::TPmItemDataList() = default;
TPmItemDataList::~TPmItemDataList() = default;

TPmItemData* TPmItemDataList::Add()
{
    return Add(std::make_unique<TPmItemData>());
}

// The list keeps ownership; the returned pointer is valid until the node is deleted or the list is
// cleared.
TPmItemData* TPmItemDataList::Add(std::unique_ptr<TPmItemData> item)
{
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

// The index must lie between 0 and Count() - 1.
void TPmItemDataList::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
}

void TPmItemDataList::Clear()
{
    FItems.clear();
}

void TPmItemDataList::Assign(const TPmItemDataList& source)
{
    // Without this check, Clear would destroy the source's nodes before they are copied.
    if (&source == this)
        return;
    Clear();
    for (const auto& node : source.FItems)
        Add()->Assign(*node);
}

TPmItemData* TPmItemDataList::GetItemDataById(int id) const
{
    // Nodes start with ID -1, so an early return keeps unset leaves from matching.
    if (id == -1)
        return nullptr;
    for (const auto& node : FItems) {
        // A group's own ID is never compared; only its subtree is searched.
        if (!node->List().IsEmpty()) {
            if (TPmItemData* found = node->List().GetItemDataById(id))
                return found;
        } else if (node->ID() == id) {
            return node.get();
        }
    }
    return nullptr;
}

QString TPmItemDataList::GetText(int id) const
{
    const TPmItemData* item = GetItemDataById(id);
    if (item == nullptr)
        return {};
    // A leaf with caption "Large" and CbText "L" gives "L"; the same leaf with an empty CbText
    // gives "Large".
    return item->CbText().isEmpty() ? item->Caption() : item->CbText();
}

void TPmItemData::Assign(const TPmItemData& source)
{
    if (&source == this)
        return;
    FID = source.FID;
    FCaption = source.FCaption;
    FImageIndex = source.FImageIndex;
    FCbText = source.FCbText;
    FChecked = source.FChecked;
    FKind = source.FKind;
    FEnabled = source.FEnabled;
    // This recursion through the list's Assign copies the whole subtree.
    FList.Assign(source.FList);
}

void TCaptionSettings::Assign(const TCaptionSettings& source)
{
    FAllowChange = source.FAllowChange;
    FCaption = source.FCaption;
    FImageIndex = source.FImageIndex;
    // Only the pointer is copied; both settings then refer to the same image list.
    FImages = source.FImages;
}

// ---------------------------------------------------------------------------
// Menu

namespace {

std::unique_ptr<QMenu> NewMenu()
{
    auto menu = std::make_unique<QMenu>();
    // The press that closes the menu (a click on its button included) is not
    // delivered again to the widget under the cursor.
    menu->setAttribute(Qt::WA_NoMouseReplay);
    return menu;
}

/// The image at the index, when the list has one there.
void SetActionIcon(QAction& action, const TImageList* images, int index)
{
    if (images == nullptr)
        return;
    const QPixmap pixmap = images->Pixmap(index);
    if (!pixmap.isNull())
        action.setIcon(QIcon(pixmap));
}

// Adds the nodes one level at a time, recursing into groups. A single exclusive group holds the
// radio items of the whole tree, including those in submenus. A triggered checkable action does
// not write its state back to the node's Checked.
void AddNodes(QMenu& menu, const TPmItemDataList& items, const TImageList* images, QActionGroup& radios,
              const std::function<void(QAction*)>& handler)
{
    for (int i = 0; i < items.Count(); ++i) {
        const TPmItemData& node = *items.Items(i);
        // The caption is translated before the separator test, so a caption that translates to "-"
        // becomes a separator.
        const QString caption = Translate(node.Caption());
        if (!node.List().IsEmpty()) {
            QMenu* sub = menu.addMenu(caption);
            sub->setAttribute(Qt::WA_NoMouseReplay);
            QAction* action = sub->menuAction();
            action->setData(node.ID());
            action->setEnabled(node.Enabled());
            // A submenu gets an icon only when its node is a standard item; submenus get no
            // handler.
            if (node.Kind() == itkStandard)
                SetActionIcon(*action, images, node.ImageIndex());
            AddNodes(*sub, node.List(), images, radios, handler);
            continue;
        }
        if (caption == QLatin1String("-")) {
            menu.addSeparator()->setData(node.ID());
            continue;
        }
        QAction* action = menu.addAction(caption);
        action->setData(node.ID());
        action->setEnabled(node.Enabled());
        switch (node.Kind()) {
        case itkStandard:
            SetActionIcon(*action, images, node.ImageIndex());
            break;
        case itkCheckbox:
            action->setCheckable(true);
            action->setChecked(node.Checked());
            break;
        case itkRadio:
            action->setCheckable(true);
            action->setChecked(node.Checked());
            radios.addAction(action);
            break;
        }
        if (handler)
            QObject::connect(action, &QAction::triggered, action, [handler, action] { handler(action); });
    }
}

// The drop-down arrow's first column, counted back from the right edge.
constexpr int ArrowLeft = 18;

} // namespace

std::unique_ptr<QMenu> BuildPopupMenu(const TPmItemDataList& items, const QString& title,
                                      const TImageList* images, const std::function<void(QAction*)>& handler)
{
    std::unique_ptr<QMenu> menu = NewMenu();
    if (!title.isEmpty()) {
        QAction* head = menu->addAction(Translate(title));
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        head->setEnabled(false);
    }
    // The group is a child of the menu and is freed with it.
    auto* radios = new QActionGroup(menu.get());
    radios->setExclusive(true);
    AddNodes(*menu, items, images, *radios, handler);
    return menu;
}

// ---------------------------------------------------------------------------
// Drop-down button

TBasicButton::TBasicButton(QWidget* parent) : TMouseEventPanel(parent), FPopupMenu(NewMenu())
{
    setMinimumWidth(20);
    // Reachable by Tab, so the menu opens from the keyboard too.
    SetTabStop(true);
    resize(100, 25);
    Border().SetColor(0xEAE6DB);
    Border().SetRounded(true);
    Border().SetEnabled(true);
    Border().SetWidth(1);
    Gradient().SetStartColor(0xF8F5F1);
    Gradient().SetEndColor(0xF5F1EB);
    Gradient().SetHeightPerc(90);
    Gradient().SetEnabled(true);
    // The three state gradients start as copies of the base gradient and are then tinted;
    // paintEvent copies one of them into Gradient() before each paint.
    FGradientInactive.Assign(Gradient());
    FGradientActive.Assign(Gradient());
    FGradientActive.SetStartColor(0xF8F1E9);
    FGradientActive.SetEndColor(0xF2E7D9);
    FGradientDown.Assign(Gradient());
    FGradientDown.SetStartColor(0xFBF5F0);
    FGradientDown.SetEndColor(0xF7F0E8);
    PopupMenuHeight = [](const QMenu& menu) { return GetPopupMenuHeight(menu); };
    OnActivate = [this](QObject*) { update(); };
    OnDeactivate = [this](QObject*) { update(); };
    OnStateChanged = [this](QObject*) { update(); };
}

TBasicButton::~TBasicButton() = default;

void TBasicButton::SetCaptionSettings(const TCaptionSettings& value)
{
    FCaptionSettings.Assign(value);
    update();
}

void TBasicButton::SetImages(TImageList* value)
{
    FImages = value;
    update();
}

void TBasicButton::SetTextId(int value)
{
    if (value == FTextId)
        return;
    FTextId = value;
    update();
}

void TBasicButton::SetArrowColor(TColor value)
{
    FArrowColor = value;
    update();
}

void TBasicButton::SetFontColor(TColor value)
{
    FFontColor = value;
    update();
}

// Example: with the button's bottom at screen y 900 and the available area ending at 1000, there
// are 100 pixels of room, so a menu 150 high opens from the middle line instead.
QPoint TBasicButton::GetPopupPoint(int menuHeight) const
{
    QPoint p = mapToGlobal(QPoint(0, height()));
    const QScreen* s = screen();
    if (s != nullptr && menuHeight > s->availableGeometry().bottom() - p.y())
        p = mapToGlobal(QPoint(0, height() / 2));
    return p;
}

void TBasicButton::Click()
{
    TMouseEventPanel::Click();
    // A set flag means this click is the one that closed the open menu, so no new menu opens.
    if (FPmVisible) {
        FPmVisible = false;
        return;
    }
    if (OnBeforePopup)
        OnBeforePopup(this);
    // Rebuilding on each opening picks up changes made to Items or by OnBeforePopup; assigning the
    // new menu frees the previous one.
    FPopupMenu = BuildPopupMenu(FItems, FTitle, FImages, [this](QAction* action) { MenuItemClick(action); });
    // Qt does not give the button the click that closes its menu; the flag is
    // cleared when the menu hides, so the next click opens it again.
    connect(FPopupMenu.get(), &QMenu::aboutToHide, this, [this] { FPmVisible = false; });
    const QPoint p = GetPopupPoint(PopupMenuHeight(*FPopupMenu));
    FPmVisible = true;
    FPopupMenu->popup(p);
}

void TBasicButton::MenuItemClick(QAction* action)
{
    const int id = action->data().toInt();
    SetTextId(id);
    FPmVisible = false;
    if (OnClick)
        OnClick(this, id);
}

// With AllowChange set, the text of the selected item (empty when no leaf has that ID); otherwise
// the fixed caption.
QString TBasicButton::ShownText() const
{
    return FCaptionSettings.AllowChange() ? FItems.GetText(FTextId) : FCaptionSettings.Caption();
}

// In both branches an index with no pixmap gives nullptr, so the face leaves no space for an icon.
// In the fixed-caption branch the id is ignored.
const TImageList* TBasicButton::GetShownIcon(int id, int& index) const
{
    index = -1;
    if (FCaptionSettings.AllowChange()) {
        if (FImages == nullptr || id == -1)
            return nullptr;
        const TPmItemData* item = FItems.GetItemDataById(id);
        if (item == nullptr)
            return nullptr;
        index = item->ImageIndex();
        return FImages->Pixmap(index).isNull() ? nullptr : FImages;
    }
    const TImageList* images = FCaptionSettings.Images();
    if (images == nullptr)
        return nullptr;
    index = FCaptionSettings.ImageIndex();
    return images->Pixmap(index).isNull() ? nullptr : images;
}

QFont TBasicButton::FaceFont() const
{
    QFont font = QWidget::font();
    ApplyMainFormFont(font, true, true);
    return font;
}

// At scale 1: 8 with no icons, or 8 + 16 + 4 = 28 with 16-pixel icons.
int TBasicButton::FaceTextLeft(const TImageList* icons)
{
    int x = ScaleValue(8);
    if (icons != nullptr)
        x += icons->Width() + ScaleValue(4);
    return x;
}

int TBasicButton::ItemsFaceWidth() const
{
    const QFont font = FaceFont();
    // The text is written whole when it is narrower than the room between its left
    // end and the arrow's area (paintEvent); it also keeps the left padding as a gap
    // before the arrow itself, which is not scaled.
    const int room = std::max(ScaleValue(20) + 1, ScaleValue(8) + ArrowLeft);
    // Example at scale 1: a 16-pixel icon and text 50 pixels wide need 28 + 50 + 26 = 104.
    const auto widthFor = [&font, room](const TImageList* icons, const QString& text) {
        return FaceTextLeft(icons) + TextMeasurer().Width(font, text) + room;
    };
    int iconIndex = -1;
    if (!FCaptionSettings.AllowChange())
        return widthFor(GetShownIcon(FTextId, iconIndex), FCaptionSettings.Caption());
    // The result is never narrower than the width of an empty face with no icon.
    int widest = widthFor(nullptr, QString());
    const std::function<void(const TPmItemDataList&)> walk = [&](const TPmItemDataList& items) {
        for (int i = 0; i < items.Count(); ++i) {
            const TPmItemData* item = items.Items(i);
            if (!item->List().IsEmpty()) {
                walk(item->List());
                continue;
            }
            // Choosing the leaf selects its ID, and the face shows that ID's text.
            const TImageList* icons = GetShownIcon(item->ID(), iconIndex);
            widest = std::max(widest, widthFor(icons, FItems.GetText(item->ID())));
        }
    };
    walk(FItems);
    return widest;
}

void TBasicButton::DrawArrow(QPainter& painter) const
{
    const QColor color = ColorToQColor(FArrowColor);
    const int w = width();
    // Example: at 100 by 25, top is 10; the rows start at x 82, 83, 84, 85 and 86, and the
    // one-pixel tip is at (86, 14).
    const int top = height() / 2 - 2;
    // Five lines of 9, 7, 5, 3 and 1 pixels: a downward triangle whose tip lies
    // at (w - 14, h / 2 + 2).
    for (int k = 0; k < 5; ++k)
        painter.fillRect(QRect(w - ArrowLeft + k, top + k, 9 - 2 * k, 1), color);
}

// Example: a 16-pixel image and text 60 pixels wide give 16 + 5 + 60 + 34 = 115. The 5-pixel gap
// is added only when there is both an image width and text. The width comes from CaptionSettings'
// Images in every case.
void TBasicButton::UpdateAutoSize(const QFont& font, const QString& text)
{
    const TImageList* images = FCaptionSettings.Images();
    const int iw = images != nullptr ? images->Width() : 0;
    const int gap = iw > 0 && !text.isEmpty() ? 5 : 0;
    const int w = iw + gap + TextMeasurer().Width(font, text) + 34;
    // Resizing triggers another paint; that paint finds the width equal and stops.
    if (w != width()) {
        resize(w, height());
        if (OnSizeChanged)
            OnSizeChanged(this);
    }
}

void TBasicButton::paintEvent(QPaintEvent* event)
{
    const TControlState& state = CtrlState();
    // When the button is disabled or neither down nor active, the open-menu flag is cleared, so
    // the next click opens a menu.
    if (!isEnabled()) {
        Gradient().Assign(FGradientInactive);
        FPmVisible = false;
    } else if (state.Down) {
        Gradient().Assign(FGradientDown);
    } else if (state.Active) {
        Gradient().Assign(FGradientActive);
    } else {
        Gradient().Assign(FGradientInactive);
        FPmVisible = false;
    }
    TMouseEventPanel::paintEvent(event);

    QPainter painter(this);
    const QFont font = FaceFont();
    painter.setFont(font);
    painter.setPen(ColorToQColor(FFontColor));

    int iconIndex = -1;
    const TImageList* icons = GetShownIcon(FTextId, iconIndex);
    if (icons != nullptr)
        icons->Draw(painter, ScaleValue(8), (height() - icons->Height()) / 2, iconIndex);
    const int x = FaceTextLeft(icons);
    const QString text = ShownText();
    // Centres a line whose height is that of the text "0".
    const int y = (height() - TextMeasurer().Height(font, QStringLiteral("0"))) / 2;
    // The right edge leaves ScaleValue(20) pixels for the arrow.
    const QRect t(QPoint(x, y), QPoint(width() - ScaleValue(20) - 1, height() - y - 1));
    // With Autosize the text is drawn whole, since the width will grow to fit it.
    if (FAutosize)
        TextOutRect(painter, t, text);
    else
        TextOutTrimmed(painter, t, text);
    DrawArrow(painter);

    if (hasFocus()) {
        // The keyboard focus: a dotted line inside the border.
        TBorder focus;
        focus.SetRounded(false);
        focus.SetLineStyle(lsDotted);
        focus.SetColor(0x8C766C);
        DrawBorder(painter, rect().adjusted(3, 3, -3, -3), focus);
    }

    // The size is checked after painting, using the font and text just drawn.
    if (FAutosize)
        UpdateAutoSize(font, text);
}

void TBasicButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool openKey = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                         (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    // Auto-repeats of the open keys are accepted as well, so they do not reach the base class;
    // only the first press clicks.
    if (openKey) {
        event->accept();
        if (!event->isAutoRepeat())
            Click();
        return;
    }
    TMouseEventPanel::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Link label with the item tree

TBasicLabel::TBasicLabel(QWidget* parent) : TCustomKIVLabel(parent), FPopupMenu(NewMenu())
{
    setMinimumWidth(20);
    resize(width(), 25);
    SetKind(lkLink);
    // Reachable by Tab, so the menu opens from the keyboard too.
    SetTabStop(true);
}

TBasicLabel::~TBasicLabel() = default;

void TBasicLabel::SetCaptionSettings(const TCaptionSettings& value)
{
    FCaptionSettings.Assign(value);
    // SetTextId repaints, so the new settings show at once.
    SetTextId(FTextId);
}

void TBasicLabel::SetTextId(int value)
{
    FTextId = value;
    update();
}

// Unlike the button, each click opens a menu.
void TBasicLabel::Click()
{
    TCustomKIVLabel::Click();
    if (OnBeforePopup)
        OnBeforePopup(this);
    // No image list is passed, so the label's menu has no icons.
    FPopupMenu = BuildPopupMenu(FItems, FTitle, nullptr, [this](QAction* action) { MenuItemClick(action); });
    const QPoint p = ClickByKey() ? mapToGlobal(QPoint(0, height())) : QCursor::pos();
    FPopupMenu->popup(p);
}

void TBasicLabel::MenuItemClick(QAction* action)
{
    const int id = action->data().toInt();
    SetTextId(id);
    UpdateLinkLook();
    update();
    if (OnClick)
        OnClick(this, id);
}

QString TBasicLabel::ShownText() const
{
    return FCaptionSettings.AllowChange() ? FItems.GetText(FTextId) : FCaptionSettings.Caption();
}

void TBasicLabel::paintEvent(QPaintEvent* event)
{
    // The caption is reset from ShownText at each paint, so it follows TextId and CaptionSettings.
    SetCaption(ShownText());
    TCustomKIVLabel::paintEvent(event);
}
