#pragma once

#include "engine/uUser.h"

#include <QList>
#include <QRect>
#include <QSize>

// Stored window places brought back onto the screens. Every window that restores a
// place from the settings goes through HoldToScreens, so that no stored value, however
// damaged or out of date (a screen since removed), opens a window out of sight or
// larger than the screen.

/// The free areas of the screens (without panels and docks), the primary screen first.
[[nodiscard]] QList<QRect> ScreenAreas();

/// The bounds a window opens with: ADefault with the stored values on top (a width or
/// height of 0 or less counts as none), then held to the screen it overlaps most:
/// no larger than that screen but not below AMinimum, and moved wholly onto it (its
/// top-left corner onto it when the minimum is larger). Bounds on no screen are
/// centred on the primary one. Any stored int works, the extremes too. Without
/// screens, ADefault.
[[nodiscard]] QRect HoldToScreens(const TWindowPlace& APlace, const QRect& ADefault, const QSize& AMinimum,
                                  const QList<QRect>& AScreens);
