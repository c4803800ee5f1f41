#pragma once

#include <QFont>
#include <QString>

class QMenu;
class QWidget;

/// The look a control takes from the mouse: msHot enabled with the cursor over it,
/// msNormal enabled with the cursor elsewhere, msDisabled.
enum TMouseState { msHot, msNormal, msDisabled };

/// The cursor lies in the widget's rectangle (left and top inclusive, right and
/// bottom exclusive).
[[nodiscard]] bool IsMouseOver(const QWidget& control);

/// msDisabled when the widget is disabled (itself or through a parent), else msHot
/// while IsMouseOver, else msNormal.
[[nodiscard]] TMouseState GetMouseState(const QWidget& control);

/// The width of the text in pixels in that font (through the installed measurer).
[[nodiscard]] int GetTextWidth(const QFont& font, const QString& text);

/// The height of the menu in pixels as it would open.
[[nodiscard]] int GetPopupMenuHeight(const QMenu& menu);
