/*
 * Implements the panel's colour rules and its painting. The colour setters store the colour, copy
 * it into the palette's Window colour and the gradient's end colour, and schedule a repaint.
 * paintEvent first takes the parent's colour again when UseParentColor is on and that colour has
 * changed. It then fills the whole rectangle with the parent's colour, fills the border's client
 * rectangle with the gradient or BgColor, and draws the border last. A rounded border clips all of
 * that painting to RoundedArea.
 */
#include "controls/KIVPanel.h"

#include "controls/KIV_DesignUtils.h"

#include <QPainter>
#include <QRegion>

namespace {

/// The panel's rectangle without the two, one and zero outermost pixels of its three
/// top and three bottom rows: the corner steps of a rounded border.
QRegion RoundedArea(int w, int h)
{
    QRegion area(0, 0, w, h);
    // Row 0 loses two pixels at each end and row 1 loses one; the third row would have a cut of 0,
    // so the loop stops at two rows. On a 10x5 panel, rows 0 and 4 keep x 2..7 and rows 1 and 3
    // keep x 1..8.
    for (int row = 0; row < 2; ++row) {
        const int cut = 2 - row;
        for (const int y : {row, h - 1 - row}) {
            area -= QRegion(0, y, cut, 1);
            area -= QRegion(w - cut, y, cut, 1);
        }
    }
    return area;
}

} // namespace

TGradientPanel::TGradientPanel(QWidget* parent) : QWidget(parent)
{
    FBorder.SetColor(0xEAC4AA);
    FBorder.SetRounded(false);
    FBorder.SetWidth(1);
    FBorder.SetEnabled(true);
    FGradient.SetHeightPerc(25);
    FGradient.SetStartColor(0xFFFFFF);
    FGradient.SetEndColor(0xF0CAA6);
    FGradient.SetEnabled(false);
}

TGradientPanel::~TGradientPanel() = default;

void TGradientPanel::SetGradient(const TGradient& value)
{
    FGradient.Assign(value);
    update();
}

void TGradientPanel::SetBorder(const TBorder& value)
{
    FBorder.Assign(value);
    update();
}

void TGradientPanel::SetBgColor(TColor value)
{
    const TColor old = FBgColor;
    // FColorAssigned is read before it is set, so only the first call keeps UseParentColor.
    // SetUseParentColor(false) only stores the flag and repaints; it does not call back here.
    if (FColorAssigned)
        SetUseParentColor(false);
    FUseDefaultColor = false;
    FColorAssigned = true;
    FBgColor = value;
    SetControlColor(value);
    FGradient.SetEndColor(value);
    // The palette and the gradient's end colour are written even for an equal colour; only the
    // repaint depends on a change.
    if (value != old)
        update();
}

void TGradientPanel::SetUseParentColor(bool value)
{
    const bool changed = value != FUseParentColor;
    FUseParentColor = value;
    // The parent's colour is copied directly rather than through SetBgColor, so FColorAssigned and
    // FUseDefaultColor stay as they are.
    if (value && parentWidget() != nullptr) {
        const TColor parentColor = ParentColor();
        SetControlColor(parentColor);
        FBgColor = parentColor;
        FGradient.SetEndColor(parentColor);
    }
    if (changed)
        update();
}

void TGradientPanel::SetUseDefaultColor(bool value)
{
    FUseDefaultColor = value;
    // SetBgColor clears FUseDefaultColor, so the flag stored just above never survives this call.
    SetBgColor(DefaultBgColor);
}

TColor TGradientPanel::ParentColor() const
{
    const QWidget* parent = parentWidget();
    if (parent == nullptr)
        return FBgColor;
    // qobject_cast yields nullptr for a parent that is not a TGradientPanel, which falls through
    // to the palette colour.
    if (const auto* panel = qobject_cast<const TGradientPanel*>(parent))
        return panel->BgColor();
    return QColorToColor(parent->palette().color(QPalette::Window));
}

void TGradientPanel::SetControlColor(TColor value)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(value));
    setPalette(pal);
}

void TGradientPanel::paintEvent(QPaintEvent*)
{
    // A parent whose colour has changed since the last paint is followed through SetBgColor, with
    // every effect that setter has.
    const TColor parentColor = ParentColor();
    if (FUseParentColor && parentWidget() != nullptr && parentColor != FBgColor)
        SetBgColor(parentColor);

    QPainter painter(this);
    const QRect client = rect();
    // Pixels left unpainted show what the parent painted there (Qt's backing store
    // paints the parent first, as the panel is not opaque).
    if (FBorder.Rounded())
        painter.setClipRegion(RoundedArea(width(), height()));
    // The parent's colour under the whole rectangle shows in the ring between the border and the
    // inner area, for example where border lines are switched off.
    painter.fillRect(client, ColorToQColor(parentColor));
    // The inner area inside the border, as TBorder computes it; the gradient or BgColor fills only
    // this area.
    const QRect inner = FBorder.GetClientRect(client);
    if (FGradient.Enabled())
        DrawGradient(painter, inner, FGradient);
    else if (inner.isValid())
        painter.fillRect(inner, ColorToQColor(FBgColor));
    DrawBorder(painter, client, FBorder);
}
