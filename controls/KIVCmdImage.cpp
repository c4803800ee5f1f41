/*
 * Image controls built on the mouse-event panel. TCmdImage chooses the normal, hot or disabled
 * image index at paint time and draws it centred. Its state hook rebuilds border and gradient
 * through the virtual UpdateStateStyle. TKIVImageButton and TImgCheckBox override that hook to
 * only repaint, and instead copy a stored gradient (and, for the check box, a styler border) into
 * the panel before the base paint runs. A check box's group is computed on each use from its
 * parent's direct children, so no group membership is stored.
 */
#include "controls/KIVCmdImage.h"

#include "controls/KIV_CompUtils.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

void SetGradientColors(TGradient& gradient, TColor start, TColor end, int heightPerc)
{
    gradient.SetStartColor(start);
    gradient.SetEndColor(end);
    gradient.SetHeightPerc(heightPerc);
}

} // namespace

// ---------------------------------------------------------------------------
// TCmdImage

TCmdImage::TCmdImage(QWidget* parent) : TMouseEventPanel(parent)
{
    setMinimumWidth(0);
    resize(32, 32);
    OnActivate = [this](QObject*) { update(); };
    OnDeactivate = [this](QObject*) { update(); };
    OnStateChanged = [this](QObject*) { UpdateStateStyle(); };
}

TCmdImage::~TCmdImage()
{
    // Clears the state hook so no state change during destruction runs the restyle.
    OnStateChanged = nullptr;
}

void TCmdImage::SetSymbols(TImageList* value)
{
    FSymbols = value;
    update();
}

void TCmdImage::SetImageIndex(int value)
{
    FImageIndex = value;
    update();
}

void TCmdImage::SetHotImageIndex(int value)
{
    FHotImageIndex = value;
    update();
}

void TCmdImage::SetDisabledImageIndex(int value)
{
    FDisabledImageIndex = value;
    update();
}

void TCmdImage::UpdateStateStyle()
{
    TGradient& gradient = Gradient();
    // Sets the shared defaults first; each state below then replaces only the border colour and
    // the two gradient colours.
    SetGradientColors(gradient, 0xFFFFFF, 0xF8F8F8, 50);
    gradient.SetEnabled(true);
    TBorder& border = Border();
    border.SetRounded(true);
    border.SetEnabled(true);
    border.SetWidth(2);

    const TControlState& state = CtrlState();
    if (state.Down) {
        border.SetColor(0xB9ACA0);
        SetGradientColors(gradient, 0xEFEFEC, 0xF3F3F2, 50);
    } else if (state.Active) {
        border.SetColor(0xA5988C);
        SetGradientColors(gradient, 0xFFFFFF, 0xF5F0E7, 50);
    } else {
        border.SetColor(0xB9ACA0);
        SetGradientColors(gradient, 0xFFFFFF, 0xF6F5F2, 50);
    }
    // Focus recolours the border unless the control is pressed.
    if (state.Focused && !state.Down)
        border.SetColor(0xD2BEA5);
    update();
}

void TCmdImage::DrawCentred(QPainter& painter, const TImageList* list, int index) const
{
    if (list == nullptr)
        return;
    // Example: a 32 by 32 control and a 16-pixel list give the position 8, 8.
    list->Draw(painter, (width() - list->Width()) / 2, (height() - list->Height()) / 2, index);
}

void TCmdImage::paintEvent(QPaintEvent* event)
{
    TMouseEventPanel::paintEvent(event);
    // Without symbols only the panel's border and gradient are drawn.
    if (FSymbols == nullptr)
        return;
    int index = FImageIndex;
    const TMouseState mouseState = GetMouseState(*this);
    // A hot or disabled index of -1 falls back to ImageIndex.
    if (mouseState == msHot && FHotImageIndex >= 0)
        index = FHotImageIndex;
    else if (mouseState == msDisabled && FDisabledImageIndex >= 0)
        index = FDisabledImageIndex;
    QPainter painter(this);
    DrawCentred(painter, FSymbols, index);
}

// ---------------------------------------------------------------------------
// TKIVImageButton

TKIVImageButton::TKIVImageButton(QWidget* parent) : TKIVCmdImage(parent)
{
    SetTabStop(false);
    TBorder& border = Border();
    border.SetColor(0xDCD2B4);
    border.SetRounded(true);
    border.SetEnabled(true);
    border.SetWidth(2);
    TGradient& gradient = Gradient();
    SetGradientColors(gradient, 0xFFFFFF, 0xF6F5F2, 33);
    gradient.SetEnabled(true);
    // All three start as copies of this gradient, so every state looks the same until a setter is
    // called.
    FGradientActive.Assign(gradient);
    FGradientInactive.Assign(gradient);
    FGradientDown.Assign(gradient);
    // This call reaches this class's override, which only repaints, so the base's state look never
    // replaces the border set above.
    UpdateStateStyle();
}

TKIVImageButton::~TKIVImageButton() = default;

void TKIVImageButton::SetGradientActive(const TGradient& value)
{
    FGradientActive.Assign(value);
    update();
}

void TKIVImageButton::SetGradientInactive(const TGradient& value)
{
    FGradientInactive.Assign(value);
    update();
}

void TKIVImageButton::SetGradientDown(const TGradient& value)
{
    FGradientDown.Assign(value);
    update();
}

void TKIVImageButton::UpdateStateStyle()
{
    update();
}

void TKIVImageButton::paintEvent(QPaintEvent* event)
{
    const TControlState& state = CtrlState();
    // Disabled is tested first, so a disabled button shows the inactive gradient even when
    // pressed.
    if (!isEnabled())
        Gradient().Assign(FGradientInactive);
    else if (state.Down)
        Gradient().Assign(FGradientDown);
    else if (state.Active)
        Gradient().Assign(FGradientActive);
    else
        Gradient().Assign(FGradientInactive);
    TKIVCmdImage::paintEvent(event);
}

// ---------------------------------------------------------------------------
// TKIVCheckBoxStyler

namespace {

struct TStylerLook {
    TColor Start;
    TColor End;
    TColor Border;
};

void SetLook(TGradient& gradient, TBorder& border, const TStylerLook& look)
{
    // Every styler look uses a 90 percent gradient height.
    SetGradientColors(gradient, look.Start, look.End, 90);
    border.SetColor(look.Border);
}

} // namespace

TKIVCheckBoxStyler::TKIVCheckBoxStyler(QObject* parent) : QObject(parent)
{
    // Each look is given as gradient start, gradient end, then border colour.
    SetLook(FUncheckedGradients.Inactive(), FUncheckedBorders.Inactive(), {0xFFFFFF, 0xFCFAF8, 0xE4DCD3});
    SetLook(FUncheckedGradients.Active(), FUncheckedBorders.Active(), {0xF4EEDD, 0xF4F2ED, 0xE1D0A2});
    SetLook(FUncheckedGradients.Down(), FUncheckedBorders.Down(), {0xF4EAD0, 0xF4F1E8, 0xE5CD8D});
    SetLook(FCheckedGradients.Inactive(), FCheckedBorders.Inactive(), {0xF4E7C4, 0xF4EFE3, 0xE4DCD3});
    SetLook(FCheckedGradients.Active(), FCheckedBorders.Active(), {0xF3E4BD, 0xF2ECDE, 0xE1D0A2});
    SetLook(FCheckedGradients.Down(), FCheckedBorders.Down(), {0xF2E2B8, 0xEFEADB, 0xE5CD8D});
}

TKIVCheckBoxStyler::~TKIVCheckBoxStyler() = default;

void TKIVCheckBoxStyler::Assign(const TKIVCheckBoxStyler& source)
{
    FCheckedGradients.Assign(source.FCheckedGradients);
    FCheckedBorders.Assign(source.FCheckedBorders);
    FUncheckedGradients.Assign(source.FUncheckedGradients);
    FUncheckedBorders.Assign(source.FUncheckedBorders);
}

// ---------------------------------------------------------------------------
// TImgCheckBox

TImgCheckBox::TImgCheckBox(QWidget* parent) : TCmdImage(parent)
{
    SetTabStop(false);
    UpdateStateStyle();
}

TImgCheckBox::~TImgCheckBox() = default;

QList<TImgCheckBox*> TImgCheckBox::Group() const
{
    // Without a parent the group is this box alone.
    if (parentWidget() == nullptr)
        return {const_cast<TImgCheckBox*>(this)};
    // Only direct children count, so boxes inside a nested panel form their own group.
    return parentWidget()->findChildren<TImgCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
}

void TImgCheckBox::UncheckGroup()
{
    for (TImgCheckBox* box : Group()) {
        // Writes the field directly instead of calling SetChecked, so nothing recurses; this box
        // is unchecked too and its caller sets it afterwards.
        box->FChecked = false;
        box->update();
    }
}

void TImgCheckBox::SetChecked(bool value)
{
    // Example: with A checked, B.SetChecked(true) unchecks A and B, then the test below finds B
    // unchecked and checks it.
    if (FGrouped && value && value != FChecked)
        UncheckGroup();
    if (value != FChecked) {
        FChecked = value;
        update();
    }
}

void TImgCheckBox::SetGrouped(bool value)
{
    FGrouped = value;
    if (value) {
        const QList<TImgCheckBox*> group = Group();
        const bool anyChecked =
            std::any_of(group.begin(), group.end(), [](const TImgCheckBox* box) { return box->FChecked; });
        // The group includes this box whenever it has a parent, so it is non-empty here; the first
        // child is checked, not necessarily this box.
        if (!anyChecked && !group.isEmpty()) {
            group.first()->FChecked = true;
            group.first()->update();
        }
    }
    update();
}

void TImgCheckBox::SetStyler(TKIVCheckBoxStyler* value)
{
    FStyler = value;
    update();
}

void TImgCheckBox::SetSymbolsUnchecked(TImageList* value)
{
    FSymbolsUnchecked = value;
    update();
}

void TImgCheckBox::Toggle()
{
    if (FGrouped) {
        if (!FChecked) {
            UncheckGroup();
            FChecked = true;
        }
    } else {
        // Ungrouped boxes simply flip, so a checked box can be unchecked by a click.
        FChecked = !FChecked;
    }
    update();
}

void TImgCheckBox::Click()
{
    Toggle();
    // Toggling before the base click lets OnClick handlers read the new state.
    TCmdImage::Click();
}

void TImgCheckBox::UpdateStateStyle()
{
    update();
}

void TImgCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    // The mouse-event panel answers Enter with the click event; the box toggles
    // first, as for a click with the mouse.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Auto-repeated releases are skipped, so holding Enter toggles only once.
    if (enter && !event->isAutoRepeat() && hasFocus() && EnterDown())
        Toggle();
    TCmdImage::keyReleaseEvent(event);
}

void TImgCheckBox::paintEvent(QPaintEvent* event)
{
    if (FStyler != nullptr) {
        // The checked state picks the set of looks; the mouse state below then picks the look
        // within it.
        const TGradients& gradients = FChecked ? FStyler->CheckedGradients() : FStyler->UncheckedGradients();
        const TBorders& borders = FChecked ? FStyler->CheckedBorders() : FStyler->UncheckedBorders();
        const TControlState& state = CtrlState();
        if (!isEnabled()) {
            Gradient().Assign(gradients.Inactive());
            Border().Assign(borders.Inactive());
        } else if (state.Down) {
            Gradient().Assign(gradients.Down());
            Border().Assign(borders.Down());
        } else if (state.Active) {
            Gradient().Assign(gradients.Active());
            Border().Assign(borders.Active());
        } else {
            Gradient().Assign(gradients.Inactive());
            Border().Assign(borders.Inactive());
        }
    }
    TCmdImage::paintEvent(event);
    // The checked list, or Symbols when there is no unchecked list, is drawn over the base paint
    // at ImageIndex, without the hot or disabled index.
    const TImageList* list = FChecked || FSymbolsUnchecked == nullptr ? Symbols() : FSymbolsUnchecked.data();
    QPainter painter(this);
    DrawCentred(painter, list, ImageIndex());
}
