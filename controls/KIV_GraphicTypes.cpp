/*
 * Implements copying between style objects and the inner rectangle of a border. Each Assign copies
 * only when a dynamic_cast finds a source of its own class, so mismatched sources are ignored
 * silently. The three-look containers delegate to the per-look Assign, so all type checks happen
 * at the leaf level. GetClientRect works in widget-local coordinates whose origin is (0, 0).
 */
#include "controls/KIV_GraphicTypes.h"

void THoverEffect::Assign(const TStylePersistent& source)
{
    if (const auto* other = dynamic_cast<const THoverEffect*>(&source)) {
        FEnabled = other->FEnabled;
        FColor = other->FColor;
    }
}

void TBorder::Assign(const TStylePersistent& source)
{
    const auto* other = dynamic_cast<const TBorder*>(&source);
    // Self-assignment is skipped here and in TGradient; a foreign class is skipped in every
    // Assign.
    if (other == nullptr || other == this)
        return;
    FColor = other->FColor;
    FRounded = other->FRounded;
    FEnabled = other->FEnabled;
    FWidth = other->FWidth;
    FLengthInPercent = other->FLengthInPercent;
    FEnabledLines = other->FEnabledLines;
    FLineStyle = other->FLineStyle;
    // The hover effect is the only nested object, copied through its own Assign.
    FHoverEffect.Assign(other->FHoverEffect);
}

QRect TBorder::GetClientRect(const QRect& rect) const
{
    if (!FEnabled)
        return rect;
    // Exclusive right and bottom edges, as the drawing routines count them.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    // The left and top insets start at 0, not at rect.left() or rect.top(), which is why the
    // rectangle must start at the origin.
    const int left = FEnabledLines.Contains(elLeft) ? FWidth : 0;
    const int top = FEnabledLines.Contains(elTop) ? FWidth : 0;
    const int innerRight = FEnabledLines.Contains(elRight) ? right - FWidth : right;
    const int innerBottom = FEnabledLines.Contains(elBottom) ? bottom - FWidth : bottom;
    // A QRect built from two points takes an inclusive corner, hence the -1. Example: rect 100×30,
    // Width 2, all sides enabled: left 2, top 2, innerRight 98, innerBottom 28, giving
    // (2,2)-(97,27), which is 96×26.
    return QRect(QPoint(left, top), QPoint(innerRight - 1, innerBottom - 1));
}

void TBorders::Assign(const TStylePersistent& source)
{
    if (const auto* other = dynamic_cast<const TBorders*>(&source)) {
        // Each look is copied separately, so the three borders never share state.
        FActive.Assign(other->FActive);
        FInactive.Assign(other->FInactive);
        FDown.Assign(other->FDown);
    }
}

void TGradient::Assign(const TStylePersistent& source)
{
    const auto* other = dynamic_cast<const TGradient*>(&source);
    if (other == nullptr || other == this)
        return;
    FHeightPerc = other->FHeightPerc;
    FEnabled = other->FEnabled;
    FEndColor = other->FEndColor;
    FStartColor = other->FStartColor;
    FBorderWidth = other->FBorderWidth;
}

void TGradients::Assign(const TStylePersistent& source)
{
    if (const auto* other = dynamic_cast<const TGradients*>(&source)) {
        FActive.Assign(other->FActive);
        FInactive.Assign(other->FInactive);
        FDown.Assign(other->FDown);
    }
}
