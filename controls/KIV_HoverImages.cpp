/*
 * Chooses which image of a list a button shows, from three indexes and the owner's current mouse
 * state. Each setter ignores an unchanged value; otherwise it calls Changed, which fires OnChange
 * and then schedules a repaint of the owner. Paint code calls UpdateIcon or CurrentIndex.
 * IsValidImageIndex tells whether the current state has its own image.
 */
#include "controls/KIV_HoverImages.h"

#include "controls/KIV_CompUtils.h"
#include "platform/widgets/ImageList.h"

#include <QWidget>

// The owner is both the QObject parent, so this object dies with it, and a QPointer, which turns
// null if the owner goes first.
TCustomHoverImages::TCustomHoverImages(QWidget* owner) : QObject(owner), FOwner(owner) {}

void TCustomHoverImages::SetImages(TImageList* value)
{
    // An equal value returns early, so neither OnChange nor a repaint follows.
    if (value == FImages)
        return;
    FImages = value;
    Changed();
}

void TCustomHoverImages::SetActiveIndex(int value)
{
    if (value == FActiveIndex)
        return;
    FActiveIndex = value;
    Changed();
}

void TCustomHoverImages::SetInactiveIndex(int value)
{
    if (value == FInactiveIndex)
        return;
    FInactiveIndex = value;
    Changed();
}

void TCustomHoverImages::SetDisabledIndex(int value)
{
    if (value == FDisabledIndex)
        return;
    FDisabledIndex = value;
    Changed();
}

int TCustomHoverImages::ImagesWidth() const
{
    return FImages != nullptr ? FImages->Width() : 0;
}

int TCustomHoverImages::CurrentIndex() const
{
    // Without an owner there is no mouse state, so the normal image is used.
    if (FOwner == nullptr)
        return FInactiveIndex;
    switch (GetMouseState(*FOwner)) {
    case msHot:
        // Falls back to the normal image: hot with ActiveIndex -1 and InactiveIndex 2 gives 2.
        return FActiveIndex >= 0 ? FActiveIndex : FInactiveIndex;
    case msDisabled:
        return FDisabledIndex >= 0 ? FDisabledIndex : FInactiveIndex;
    case msNormal:
        break;
    }
    return FInactiveIndex;
}

void TCustomHoverImages::UpdateIcon(QPixmap& icon) const
{
    if (FImages != nullptr)
        icon = FImages->Pixmap(CurrentIndex());
}

bool TCustomHoverImages::IsValidImageIndex() const
{
    // Unlike CurrentIndex there is no fallback: hot with ActiveIndex -1 gives false even when
    // InactiveIndex is 2.
    if (FOwner == nullptr)
        return FInactiveIndex >= 0;
    switch (GetMouseState(*FOwner)) {
    case msHot:
        return FActiveIndex >= 0;
    case msDisabled:
        return FDisabledIndex >= 0;
    case msNormal:
        break;
    }
    return FInactiveIndex >= 0;
}

void TCustomHoverImages::Changed()
{
    // OnChange runs first, then the owner is asked to repaint.
    if (OnChange)
        OnChange(this);
    if (FOwner != nullptr)
        FOwner->update();
}
