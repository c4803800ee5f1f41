#pragma once

#include "controls/KIVCmdImage.h"
#include "controls/KIVPanel.h"
#include "controls/KivHints.h"

class QTimer;
class TBasicEdit;
class TPaneledEdit;

/// The direction of a spin edit's arrow button.
enum TDirKind { dkUp, dkDown };

/// One arrow button of a spin edit: an image button that draws a solid triangle.
class TUpDownButton : public TKIVImageButton, public IControlPart {
    Q_OBJECT

public:
    TUpDownButton(QWidget* parent, TDirKind dirKind);

    [[nodiscard]] TDirKind DirKind() const { return FDirKind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDirKind FDirKind;
};

/// An integer field with two arrow buttons at its right edge. The number is typed,
/// stepped with the Up and Down keys or with the buttons, which repeat while held
/// and speed up. Without the focus the field shows Prefix + number + Suffix, with
/// it the bare number. Equal bounds mean no bounds at all.
///
/// Typed text is read back at every key release, but a number below MinValue is
/// taken only when the field is left, on Enter, or before a step: until then it may
/// still be the start of a valid number. A number above MaxValue is clamped at once.
class TCustomSpinEdit : public TGradientPanel {
    Q_OBJECT

public:
    explicit TCustomSpinEdit(QWidget* parent = nullptr);
    ~TCustomSpinEdit() override;

    [[nodiscard]] int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    [[nodiscard]] int MinValue() const { return FMinValue; }
    /// Clamps a value that now lies outside the bounds.
    void SetMinValue(int value);
    [[nodiscard]] int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    /// Off, nothing can be typed, but the arrow keys and buttons still step.
    [[nodiscard]] bool EditorEnabled() const;
    void SetEditorEnabled(bool value);
    [[nodiscard]] int Value() const { return FValue; }
    /// Clamps into the bounds (when they differ), stores, rewrites the text and
    /// fires OnChange; a request equal to the value changes nothing. A request
    /// beyond a bound while the value sits on it still fires OnChange.
    void SetValue(int value);
    [[nodiscard]] QString Prefix() const { return FPrefix; }
    void SetPrefix(const QString& value);
    [[nodiscard]] QString Suffix() const { return FSuffix; }
    void SetSuffix(const QString& value);
    /// The inner edit is the tab stop; the spin edit itself never is.
    [[nodiscard]] bool TabStop() const;
    void SetTabStop(bool value);

    /// Value := MinValue without clamping and without OnChange.
    void Reset();

    [[nodiscard]] TPaneledEdit* PanelEdit() const { return FPaneledEdit; }
    [[nodiscard]] TBasicEdit* Edit() const { return FEdit; }
    [[nodiscard]] TUpDownButton* ButtonUp() const { return FButtonUp; }
    [[nodiscard]] TUpDownButton* ButtonDown() const { return FButtonDown; }
    [[nodiscard]] QTimer* TimerUp() const { return FTimerUp; }
    [[nodiscard]] QTimer* TimerDown() const { return FTimerDown; }
    /// The current repeat interval in milliseconds.
    [[nodiscard]] int TimerInterval() const { return FTimerInterval; }

    TNotifyEvent OnChange;

public slots:
    /// One step up (down), then a faster repeat: the timers' tick handlers.
    void TimerUpTick();
    void TimerDownTick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void StepUp();
    void StepDown();
    void ButtonPressed(TDirKind dir);
    void ButtonReleased(TDirKind dir);
    void Step(long long delta);
    void StoreValue(int value);
    void LayOut();
    void UpdateRepeatInterval();
    /// Sets Value from the typed text (MinValue when it is no number); below the
    /// minimum only when final is true.
    void ReadText(bool final);
    bool EditKeyPress(QKeyEvent* event);
    void EditKeyUp(QKeyEvent* event);
    void ShowText();
    [[nodiscard]] bool Bounded() const { return FMinValue != FMaxValue; }

    QTimer* FTimerUp;
    QTimer* FTimerDown;
    TPaneledEdit* FPaneledEdit;
    TBasicEdit* FEdit;
    TUpDownButton* FButtonUp;
    TUpDownButton* FButtonDown;
    int FMinValue = 0;
    int FIncrement = 1;
    int FMaxValue = 0;
    int FTimerInterval = 400;
    QString FPrefix;
    QString FSuffix;
    int FValue = 0;
    int FPanelTop = 1;
    int FPanelBottomGap = 1;
    bool FDestroying = false;
};

/// The spin edit the forms place.
class TKIVSpinEdit : public TCustomSpinEdit {
    Q_OBJECT

public:
    using TCustomSpinEdit::TCustomSpinEdit;
};
