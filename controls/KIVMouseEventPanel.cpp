/*
 * Turns the gradient panel into a clickable control. Mouse, key, focus and enable events update
 * the left, right and Enter flags and then call UpdateCtrlState. That call rebuilds the
 * TControlState from the flags and the widget, calls OnStateChanged and repaints. Subclasses read
 * the state in OnStateChanged rather than tracking the events themselves.
 */
#include "controls/KIVMouseEventPanel.h"

#include "controls/KIV_CompUtils.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

TMouseEventPanel::TMouseEventPanel(QWidget* parent) : TGradientPanel(parent)
{
    // Defaults: a white, borderless panel without gradient that takes the focus by Tab or click.
    resize(185, 87);
    setMinimumWidth(80);
    SetTabStop(true);
    SetUseParentColor(false);
    Border().SetEnabled(false);
    Gradient().SetEnabled(false);
    SetBgColor(0xFFFFFF);
}

TMouseEventPanel::~TMouseEventPanel() = default;

void TMouseEventPanel::Loaded()
{
    UpdateCtrlState();
}

void TMouseEventPanel::Click()
{
    Fire(OnClick);
    UpdateCtrlState();
}

void TMouseEventPanel::SetTabStop(bool value)
{
    setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

void TMouseEventPanel::Fire(const TNotifyEvent& event)
{
    if (event)
        event(this);
}

void TMouseEventPanel::UpdateCtrlState()
{
    // Active is read from the cursor position each time, not tracked from enter and leave.
    FCtrlState.Active = IsMouseOver(*this);
    FCtrlState.Focused = hasFocus();
    FCtrlState.Enabled = isEnabled();
    FCtrlState.Down = FLeftMouseDown || FRightMouseDown;
    Fire(OnStateChanged);
    update();
}

void TMouseEventPanel::enterEvent(QEnterEvent* event)
{
    TGradientPanel::enterEvent(event);
    UpdateCtrlState();
    Fire(OnActivate);
}

void TMouseEventPanel::leaveEvent(QEvent* event)
{
    TGradientPanel::leaveEvent(event);
    UpdateCtrlState();
    Fire(OnDeactivate);
}

void TMouseEventPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // OnDeactivate and OnActivated fire and the focus is taken before the button flags are set.
    Fire(OnDeactivate);
    Fire(OnActivated);
    setFocus(Qt::MouseFocusReason);
    FLeftMouseDown = event->button() == Qt::LeftButton;
    // A middle press sets neither flag, so Down stays false.
    FRightMouseDown = event->button() == Qt::RightButton;
    UpdateCtrlState();
    if (event->button() == Qt::LeftButton)
        Fire(OnLeftMouseBtnDown);
}

void TMouseEventPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Qt's implicit grab delivers the release here wherever the cursor is; its
    // position tells whether it is over the control.
    const bool inside = rect().contains(event->position().toPoint());
    const bool wasLeft = FLeftMouseDown;
    const bool wasRight = FRightMouseDown;
    // Click runs while FLeftMouseDown is still set, so its refresh still reports Down; the refresh
    // after the flags are cleared reports the release.
    if (wasLeft && event->button() == Qt::LeftButton && inside)
        Click();
    Fire(OnActivate);
    FLeftMouseDown = false;
    FRightMouseDown = false;
    UpdateCtrlState();
    // A left release fires OnLeftMouseBtnUp inside or outside; a right release fires OnRightClick
    // only inside.
    if (wasLeft)
        Fire(OnLeftMouseBtnUp);
    else if (wasRight && inside)
        Fire(OnRightClick);
}

void TMouseEventPanel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() && hasFocus())
        FEnterDown = true;
    TGradientPanel::keyPressEvent(event);
}

void TMouseEventPanel::keyReleaseEvent(QKeyEvent* event)
{
    // X11 sends a release for every auto-repeat.
    if (event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The flag is read before it is cleared, so only a release whose press came here counts.
    const bool enterDown = FEnterDown;
    if (enter)
        FEnterDown = false;
    if (hasFocus() && enter && enterDown) {
        event->accept();
        if (OnClick)
            OnClick(this);
        else if (OnLeftMouseBtnUp)
            OnLeftMouseBtnUp(this);
    } else {
        event->ignore();
    }
    // OnKeyUp gets every release that is not an auto-repeat, handled or not.
    if (OnKeyUp)
        OnKeyUp(this, key, event->modifiers());
}

void TMouseEventPanel::focusInEvent(QFocusEvent* event)
{
    TGradientPanel::focusInEvent(event);
    UpdateCtrlState();
}

void TMouseEventPanel::focusOutEvent(QFocusEvent* event)
{
    TGradientPanel::focusOutEvent(event);
    // Losing the focus mid-press cancels the press, so the later release clicks nothing.
    FLeftMouseDown = false;
    FRightMouseDown = false;
    FEnterDown = false;
    UpdateCtrlState();
}

void TMouseEventPanel::changeEvent(QEvent* event)
{
    TGradientPanel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateCtrlState();
}
