#pragma once

#include "controls/KIVPanel.h"

#include <functional>

/// What the mouse, the keyboard focus and the enabled state make of a clickable
/// control. Down: a left or right button went down on it and is still held.
struct TControlState {
    bool Active = false; ///< the cursor is over the client area
    bool Focused = false;
    bool Enabled = true;
    bool Down = false;
};

/// The base of the clickable controls: a gradient panel that keeps a TControlState,
/// calls OnStateChanged after every refresh of it and offers simple events for the
/// buttons and activation. Every event is called only when assigned, with the
/// control as sender.
///
/// A left press and the left release inside the control fire Click (OnClick) before
/// the release's own events. A left release outside still fires OnLeftMouseBtnUp; a
/// right release fires OnRightClick only inside. Enter released while focused fires
/// OnClick when assigned, else OnLeftMouseBtnUp, when its press came to the control
/// too: the release of an Enter pressed elsewhere (one that closed a dialog and gave
/// the focus back here) clicks nothing. Auto-repeated releases are ignored. The
/// press itself goes on to the parents. A press takes the focus; losing the focus
/// clears Down and a held Enter.
class TMouseEventPanel : public TGradientPanel {
    Q_OBJECT

public:
    using TKeyEvent = std::function<void(QObject* sender, int key, Qt::KeyboardModifiers shift)>;

    explicit TMouseEventPanel(QWidget* parent = nullptr);
    ~TMouseEventPanel() override;

    /// Refreshes the state after the stored values have been set.
    virtual void Loaded();

    /// Fires OnClick, then refreshes the state.
    virtual void Click();

    [[nodiscard]] const TControlState& CtrlState() const { return FCtrlState; }
    [[nodiscard]] bool LeftMouseDown() const { return FLeftMouseDown; }
    /// Enter (or Return) went down on the focused control and is still held.
    [[nodiscard]] bool EnterDown() const { return FEnterDown; }

    /// Tab stop on: Qt::StrongFocus; off: Qt::NoFocus.
    [[nodiscard]] bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value);

    TNotifyEvent OnClick;
    TNotifyEvent OnActivate;   ///< the mouse entered, or a button was released
    TNotifyEvent OnDeactivate; ///< the mouse left, or a button went down
    TNotifyEvent OnActivated;  ///< a button went down
    TNotifyEvent OnLeftMouseBtnDown;
    TNotifyEvent OnLeftMouseBtnUp;
    TNotifyEvent OnRightClick;
    TKeyEvent OnKeyUp;

protected:
    /// Reads the state anew (Active = IsMouseOver), calls OnStateChanged, repaints.
    void UpdateCtrlState();

    /// The subclass's hook, called after every refresh of the state.
    TNotifyEvent OnStateChanged;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Fire(const TNotifyEvent& event);

    TControlState FCtrlState;
    bool FLeftMouseDown = false;
    bool FRightMouseDown = false;
    bool FEnterDown = false;
};
