/*
 * Small widget queries for the controls: whether the cursor lies over a widget, the mouse state
 * that follows from that, text width through the shared measurer, and a menu's size-hint height.
 */
#include "controls/KIV_CompUtils.h"

#include "controls/KIV_TextMeasurer.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

bool IsMouseOver(const QWidget& control)
{
    // Reads the global cursor position and maps it into the widget, so the answer does not depend
    // on the widget having received mouse events.
    return control.rect().contains(control.mapFromGlobal(QCursor::pos()));
}

TMouseState GetMouseState(const QWidget& control)
{
    if (!control.isEnabled())
        return msDisabled;
    return IsMouseOver(control) ? msHot : msNormal;
}

int GetTextWidth(const QFont& font, const QString& text)
{
    return TextMeasurer().Width(font, text);
}

int GetPopupMenuHeight(const QMenu& menu)
{
    return menu.sizeHint().height();
}
