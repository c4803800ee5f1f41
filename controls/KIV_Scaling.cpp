/*
 * Scales a design geometry to the screen once and applies it to a widget: its size limits, and its
 * position unless the layout owns it.
 */
#include "controls/KIV_Scaling.h"

#include <QWidget>

TScaleGeometry ScaledGeometry(TScaleGeometry design)
{
    // Scales the copy in place; the caller's design stays untouched.
    ScaleGeometry(design, ScreenPixelsPerInch());
    return design;
}

TScaleGeometry PlaceControl(QWidget& widget, const TScaleGeometry& design)
{
    const TScaleGeometry g = ScaledGeometry(design);
    // A zero or negative limit means none, and the widget's own limit stays.
    if (g.MinWidth > 0)
        widget.setMinimumWidth(g.MinWidth);
    if (g.MaxWidth > 0)
        widget.setMaximumWidth(g.MaxWidth);
    if (g.MinHeight > 0)
        widget.setMinimumHeight(g.MinHeight);
    if (g.MaxHeight > 0)
        widget.setMaximumHeight(g.MaxHeight);
    // For a client-aligned widget, the owner's layout sets position and size.
    if (!g.ClientAligned)
        widget.setGeometry(g.Left, g.Top, g.Width, g.Height);
    return g;
}

QMargins ScaledMargins(const TScaleGeometry& scaled)
{
    return QMargins(scaled.MarginLeft, scaled.MarginTop, scaled.MarginRight, scaled.MarginBottom);
}
