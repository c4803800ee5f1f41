/*
 * Builds a spin edit from a paneled text edit and two arrow buttons laid on a rounded white panel.
 * It keeps the integer value, the edit's text and the button timers in step. Every change of value
 * goes through StoreValue, which clamps when the bounds differ, rewrites the text and fires
 * OnChange. The edit's key and focus events reach eventFilter: key releases read the typed text
 * back, while the arrow keys and button releases step. Holding a button starts its timer, and each
 * tick steps and shortens the interval.
 */
#include "controls/KIVSpinEdit.h"

#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "controls/KivLvButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr TColor ArrowColor = 0x7D5F4A;
constexpr int IdleInterval = 400;
// The floor of the repeat interval in milliseconds; IdleInterval is where each new press starts.
constexpr int ShortestInterval = 100;

void SetGradientColors(TGradient& gradient, TColor start, TColor end)
{
    gradient.SetStartColor(start);
    gradient.SetEndColor(end);
    gradient.SetHeightPerc(90);
}

} // namespace

// ---------------------------------------------------------------------------
// TUpDownButton

TUpDownButton::TUpDownButton(QWidget* parent, TDirKind dirKind) : TKIVImageButton(parent), FDirKind(dirKind)
{
    Border().SetColor(0xF3F2EF);
    Border().SetWidth(1);
    SetGradientColors(GradientInactive(), 0xFFFFFF, 0xFFFFFF);
    SetGradientColors(GradientActive(), 0xBBE8FD, 0x8ED9FD);
    SetGradientColors(GradientDown(), 0x8ED9FD, 0xBBE8FD);
}

void TUpDownButton::paintEvent(QPaintEvent* event)
{
    TKIVImageButton::paintEvent(event);
    QPainter painter(this);
    // The triangle is drawn over the inherited button painting and is sized to the button's
    // current width and height.
    DrawPixelRuns(painter, LvButtonGlyph(FDirKind == dkUp ? lbkUp : lbkDown, width(), height()), ArrowColor);
}

// ---------------------------------------------------------------------------
// TCustomSpinEdit

TCustomSpinEdit::TCustomSpinEdit(QWidget* parent) : TGradientPanel(parent)
{
    // Set off explicitly, because the SetBgColor call below is the first assignment and so leaves
    // UseParentColor on.
    SetUseParentColor(false);
    SetBgColor(0xFFFFFF);
    resize(60, 24);
    setFocusPolicy(Qt::NoFocus);
    Border().SetColor(0xC0C0C0);
    Border().SetRounded(true);
    Border().SetWidth(1);
    Border().SetEnabled(true);

    FPaneledEdit = new TPaneledEdit(this);
    FPaneledEdit->setObjectName(QStringLiteral("PanelEdit"));
    TScaleGeometry panel;
    panel.Left = 3;
    panel.Top = 1;
    // At the constructed size of 60x24, the edit starts 40 pixels wide, leaving room for the
    // buttons at the right.
    panel.Width = width() - 20;
    panel.Height = 22;
    panel.Anchors = akLeft | akTop | akRight | akBottom;
    // The geometry as placed fixes the top margin and the bottom gap that LayOut keeps on every
    // resize. If the geometry is placed as given, the top is 1 and the gap is 24 - 1 - 22 = 1.
    const TScaleGeometry placed = PlaceControl(*FPaneledEdit, panel);
    FPanelTop = placed.Top;
    FPanelBottomGap = height() - placed.Top - placed.Height;
    FEdit = FPaneledEdit->Edit();
    FEdit->setText(QStringLiteral("0"));
    FEdit->SetAutoSelect(false);
    // Lets eventFilter see the edit's keys and focus changes before the edit handles them.
    FEdit->installEventFilter(this);

    const auto makeButton = [this](TDirKind dir) {
        auto* button = new TUpDownButton(this, dir);
        button->setObjectName(dir == dkUp ? QStringLiteral("ButtonUp") : QStringLiteral("ButtonDown"));
        TScaleGeometry g;
        g.Width = 16;
        // At 24 pixels high each button starts 12 high, with the up button at y 2 and the down
        // button at y 12. LayOut corrects both right after.
        g.Height = height() / 2;
        g.Left = width() - 18;
        g.Top = dir == dkUp ? 2 : height() - g.Height;
        PlaceControl(*button, g);
        button->SetTabStop(false);
        // A press only starts the repeat timer; the single step of a click happens on release.
        button->OnLeftMouseBtnDown = [this, dir](QObject*) { ButtonPressed(dir); };
        button->OnLeftMouseBtnUp = [this, dir](QObject*) { ButtonReleased(dir); };
        return button;
    };
    FButtonUp = makeButton(dkUp);
    FButtonDown = makeButton(dkDown);

    FTimerUp = new QTimer(this);
    FTimerDown = new QTimer(this);
    // Both timers start at 400 ms, the interval that UpdateRepeatInterval returns to once neither
    // timer runs.
    for (QTimer* timer : {FTimerUp, FTimerDown})
        timer->setInterval(IdleInterval);
    connect(FTimerUp, &QTimer::timeout, this, &TCustomSpinEdit::TimerUpTick);
    connect(FTimerDown, &QTimer::timeout, this, &TCustomSpinEdit::TimerDownTick);
    LayOut();
}

TCustomSpinEdit::~TCustomSpinEdit()
{
    // From here on StoreValue fires no OnChange and eventFilter passes everything on, while the
    // children are torn down. The buttons' callbacks, which capture this, are cleared.
    FDestroying = true;
    FEdit->removeEventFilter(this);
    FButtonUp->OnLeftMouseBtnDown = nullptr;
    FButtonUp->OnLeftMouseBtnUp = nullptr;
    FButtonDown->OnLeftMouseBtnDown = nullptr;
    FButtonDown->OnLeftMouseBtnUp = nullptr;
}

void TCustomSpinEdit::SetMinValue(int value)
{
    FMinValue = value;
    // StoreValue rather than SetValue: the value is unchanged, so SetValue would return before
    // clamping.
    if (Bounded() && (FValue < FMinValue || FValue > FMaxValue))
        StoreValue(FValue);
}

void TCustomSpinEdit::SetMaxValue(int value)
{
    FMaxValue = value;
    if (Bounded() && (FValue < FMinValue || FValue > FMaxValue))
        StoreValue(FValue);
}

bool TCustomSpinEdit::EditorEnabled() const
{
    return !FEdit->isReadOnly();
}

void TCustomSpinEdit::SetEditorEnabled(bool value)
{
    FEdit->setReadOnly(!value);
}

void TCustomSpinEdit::SetValue(int value)
{
    // The comparison happens before clamping. With MaxValue 100 and Value 100, a request of 150
    // still reaches StoreValue and fires OnChange.
    if (value == FValue)
        return;
    StoreValue(value);
}

void TCustomSpinEdit::StoreValue(int value)
{
    if (Bounded()) {
        if (value < FMinValue)
            value = FMinValue;
        else if (value > FMaxValue)
            value = FMaxValue;
    }
    const int old = FValue;
    FValue = value;
    // While the user edits, the text is the bare number, without Prefix or Suffix.
    if (FEdit->hasFocus()) {
        const QString bare = QString::number(FValue);
        // An equal text is not written, so the caret stays where the user typed.
        if (FEdit->text() != bare)
            FEdit->setText(bare);
        // The caret moves to the end only when the value did not grow, for example after a clamp
        // from 150 down to 100.
        if (FValue <= old)
            FEdit->end(false);
    } else {
        ShowText();
    }
    // Fires after every store, even when clamping leaves the value as it was.
    if (!FDestroying && OnChange)
        OnChange(this);
}

void TCustomSpinEdit::ShowText()
{
    FEdit->setText(FPrefix + QString::number(FValue) + FSuffix);
    // Shown from its start, as a written text is: a narrow field cuts the suffix
    // rather than the number.
    if (!FEdit->hasFocus())
        FEdit->home(false);
}

void TCustomSpinEdit::SetPrefix(const QString& value)
{
    FPrefix = value;
    ShowText();
}

void TCustomSpinEdit::SetSuffix(const QString& value)
{
    FSuffix = value;
    ShowText();
}

bool TCustomSpinEdit::TabStop() const
{
    return (FEdit->focusPolicy() & Qt::TabFocus) != 0;
}

void TCustomSpinEdit::SetTabStop(bool value)
{
    setFocusPolicy(Qt::NoFocus);
    FEdit->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomSpinEdit::Reset()
{
    // Writes the field directly, so the bounds and OnChange are bypassed.
    FValue = FMinValue;
    if (FEdit->hasFocus())
        FEdit->setText(QString::number(FValue));
    else
        ShowText();
}

void TCustomSpinEdit::ReadText(bool final)
{
    const QString text = FEdit->text();
    // Emptying the field while typing leaves the value alone. A final read of an empty text fails
    // to parse and yields MinValue.
    if (text.isEmpty() && !final)
        return;
    // A number beyond the integer range is clamped like one beyond the bounds.
    bool ok = false;
    // Parsed as long long, so "99999999999" becomes INT_MAX and not a parse failure. Text such as
    // "abc" sets ok to false and gives MinValue.
    const long long wide = text.toLongLong(&ok, 10);
    const int number = ok ? int(std::clamp<long long>(wide, INT_MIN, INT_MAX)) : FMinValue;
    // A number below the minimum may still be the start of a valid one.
    if (!final && Bounded() && number < FMinValue)
        return;
    // number differs from wide only when the integer range clipped the parsed number.
    if (ok && number != wide) {
        // Rewrites the text even when the value already sits on the limit.
        StoreValue(number);
        return;
    }
    SetValue(number);
}

void TCustomSpinEdit::Step(long long delta)
{
    // Reads the typed text as final first, so the step starts from what is shown.
    if (FEdit->hasFocus())
        ReadText(true);
    // The sum is formed in long long, so INT_MAX + 1 clamps to INT_MAX instead of overflowing.
    SetValue(int(std::clamp<long long>(FValue + delta, INT_MIN, INT_MAX)));
}

void TCustomSpinEdit::StepUp()
{
    Step(FIncrement);
}

void TCustomSpinEdit::StepDown()
{
    // Negated in long long because -INT_MIN does not fit in an int.
    Step(-static_cast<long long>(FIncrement));
}

void TCustomSpinEdit::ButtonPressed(TDirKind dir)
{
    (dir == dkUp ? FTimerUp : FTimerDown)->start();
}

void TCustomSpinEdit::ButtonReleased(TDirKind dir)
{
    // A release always steps once. The timer is stopped after the step, and the interval is reset
    // once neither timer runs.
    if (dir == dkUp)
        StepUp();
    else
        StepDown();
    (dir == dkUp ? FTimerUp : FTimerDown)->stop();
    UpdateRepeatInterval();
}

void TCustomSpinEdit::TimerUpTick()
{
    StepUp();
    UpdateRepeatInterval();
}

void TCustomSpinEdit::TimerDownTick()
{
    StepDown();
    UpdateRepeatInterval();
}

void TCustomSpinEdit::UpdateRepeatInterval()
{
    // While holding, each tick multiplies the interval by 0.7: 400, 280, 196, 137, and then 96 is
    // raised to the floor of 100.
    if (FTimerUp->isActive() || FTimerDown->isActive())
        FTimerInterval = std::max(ShortestInterval, int(std::lrint(FTimerInterval * 0.7)));
    else
        FTimerInterval = IdleInterval;
    // A running timer starts anew with the new interval.
    FTimerUp->setInterval(FTimerInterval);
    FTimerDown->setInterval(FTimerInterval);
}

bool TCustomSpinEdit::EditKeyPress(QKeyEvent* event)
{
    // Returning true swallows the key press, so the edit never sees it; false lets the edit handle
    // it.
    const int key = event->key();
    // The arrows step when released; their presses must not reach the parents.
    if (key == Qt::Key_Up || key == Qt::Key_Down)
        return true;
    // Backspace edits only when the editor is enabled.
    if (key == Qt::Key_Backspace)
        return !EditorEnabled();
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // no character: caret keys, Delete, shortcuts, Tab, Enter
    if (!EditorEnabled())
        return true;
    const QChar c = text.at(0);
    // Only digits pass to the edit; any other printable character is swallowed below.
    if (c >= u'0' && c <= u'9')
        return false;
    // A minus typed at the very start negates the value instead of inserting a sign. Value 5
    // becomes -5 with the caret after the sign, and -5 becomes 5 with the caret at 0.
    if (c == u'-' && FEdit->cursorPosition() == 0) {
        SetValue(-FValue);
        FEdit->setCursorPosition(FValue <= 0 ? 1 : 0);
    }
    return true;
}

void TCustomSpinEdit::EditKeyUp(QKeyEvent* event)
{
    // Steps and reads happen on release, which pairs with EditKeyPress swallowing the arrow
    // presses.
    switch (event->key()) {
    case Qt::Key_Up:
        StepUp();
        break;
    case Qt::Key_Down:
        StepDown();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ReadText(true);
        break;
    default:
        ReadText(false);
        break;
    }
}

bool TCustomSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other watched objects, and every event during destruction, go straight to the base
    // class.
    if (watched != FEdit || FDestroying)
        return TGradientPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return EditKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // X11 sends a release for every auto-repeat; only the last one counts. A
        // release after the focus has left (the Tab that left) reads nothing: the
        // text then holds prefix and suffix.
        if (!key->isAutoRepeat() && FEdit->hasFocus())
            EditKeyUp(key);
        break;
    }
    // On entry the field drops Prefix and Suffix and shows the bare number.
    case QEvent::FocusIn:
        FEdit->setText(QString::number(FValue));
        break;
    // On leaving, the typed text is taken as final, even below MinValue, and the decorated text is
    // shown again.
    case QEvent::FocusOut:
        ReadText(true);
        ShowText();
        break;
    default:
        break;
    }
    // For every event but KeyPress the base result is returned, so the edit still receives the
    // event.
    return TGradientPanel::eventFilter(watched, event);
}

void TCustomSpinEdit::LayOut()
{
    const int w = width();
    const int h = height();
    // The up button is resized first because the down button's y uses its new height. At 60x24
    // both buttons become 16x10 at x 42; the down button sits at y 24 - 10 - 2 = 12, and the edit
    // becomes 60 - 16 - 4 = 40 wide.
    FButtonUp->setGeometry(w - FButtonUp->width() - 2, FButtonUp->y(), FButtonUp->width(), h / 2 - 2);
    FButtonDown->setGeometry(w - FButtonDown->width() - 2, h - FButtonUp->height() - 2, FButtonDown->width(),
                             h / 2 - 2);
    FPaneledEdit->setGeometry(FPaneledEdit->x(), FPanelTop, w - FButtonUp->width() - 4,
                              h - FPanelTop - FPanelBottomGap);
}

void TCustomSpinEdit::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the children are refitted to the new size.
    TGradientPanel::resizeEvent(event);
    LayOut();
}
