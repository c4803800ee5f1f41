#pragma once

#include "rtl/AppDpi.h"

#include <QMargins>

class QWidget;

// The widget half of screen scaling. Sizes are designed at 120 dpi. A form or
// composite places each control it builds from its design geometry through
// PlaceControl, once, when it builds itself (the parts a composite places
// included). Nothing else is scaled: paint-time constants, paddings, border widths
// and point sizes stay as designed, except where a control itself calls ScaleValue.
// There is no second pass over finished forms; Qt applies the device-pixel ratio on
// top.

/// The design geometry scaled to the screen's logical resolution
/// (ScreenPixelsPerInch, which tests may override).
[[nodiscard]] TScaleGeometry ScaledGeometry(TScaleGeometry design);

/// Places the widget from its design geometry scaled once to the screen: the
/// non-zero size constraints become its minimum and maximum width and height; then
/// its position and size are set unless it is client-aligned (its owner's layout
/// sizes it). A control anchored on all four sides keeps its design size and
/// position, which its owner stretches. Returns the scaled geometry: its margins are
/// the room the owner keeps around the widget when it lays it out (ScaledMargins).
TScaleGeometry PlaceControl(QWidget& widget, const TScaleGeometry& design);

/// The margins of a scaled geometry as QMargins.
[[nodiscard]] QMargins ScaledMargins(const TScaleGeometry& scaled);
