#pragma once

#include "controls/KIVPanel.h"
#include "controls/KivHints.h"

#include <QLineEdit>

#include <functional>

// The single-line text field of the forms: a frameless edit, centred vertically on
// a white panel, inside a frame with a rounded one-pixel border that changes colour
// while the field is hovered or focused. The edit can keep only what file names
// may hold, only the letters A to Z or only digits, and names a rejected character
// in a balloon.

/// Registers the field's German texts with the translation manager; the main
/// routine calls it before the translation table is loaded.
void InitKivEdit();

/// The field became active (true: hovered or focused) or inactive.
using TStateChangedEvent = std::function<void(QObject* sender, bool active)>;
/// A key was released: the key code and the modifiers held.
using TKeyUpEvent = std::function<void(QObject* sender, int key, Qt::KeyboardModifiers shift)>;

/// The inner edit: a frameless line edit with the input filters. The filters act on
/// every change of the text, typed, pasted or set in code; a correction changes the
/// text again and so runs the filters once more.
class TBasicEdit : public QLineEdit, public IControlPart {
    Q_OBJECT

public:
    explicit TBasicEdit(QWidget* parent = nullptr);
    ~TBasicEdit() override;

    /// Removes the characters < > ? " : | \ / * from the text.
    [[nodiscard]] bool OnlyFileNames() const { return FOnlyFileNames; }
    void SetOnlyFileNames(bool value) { FOnlyFileNames = value; }
    /// Keeps only the letters A to Z, in upper case.
    [[nodiscard]] bool OnlyLetters() const { return FOnlyLetters; }
    void SetOnlyLetters(bool value) { FOnlyLetters = value; }
    /// Accepts only the digits 0 to 9.
    [[nodiscard]] bool OnlyNumbers() const;
    void SetOnlyNumbers(bool value);
    /// Selects the whole text when the field is entered with the keyboard (the
    /// default); off, the caret stays where the focus handling puts it.
    [[nodiscard]] bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }

    /// The balloon's title, taken once when the edit is created.
    [[nodiscard]] QString BalloonTitle() const { return FBalloonTitle; }
    /// The message the balloon showed last; empty while it has not been shown.
    [[nodiscard]] QString BalloonDescription() const { return FBalloonDescription; }
    /// The message of the file-name filter (true) or of the letter filter (false).
    [[nodiscard]] static QString FilterMessage(bool fileNames);

    TStateChangedEvent OnStateChanged;
    TNotifyEvent OnChange;
    TKeyUpEvent OnKeyUp;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Change();
    void RemoveInvalidFileNameChars();
    bool FilterLetters();
    void ShowBalloon(const QString& message);
    void SignalState(bool active);

    QString FBalloonTitle;
    QString FBalloonDescription;
    bool FOnlyFileNames = false;
    bool FOnlyLetters = false;
    bool FAutoSelect = true;
};

/// The white panel holding the inner edit, which it centres vertically and keeps
/// as wide as itself. A click on the panel puts the caret after the last character.
class TPaneledEdit : public TGradientPanel, public IControlPart {
    Q_OBJECT

public:
    explicit TPaneledEdit(QWidget* parent = nullptr);
    ~TPaneledEdit() override;

    [[nodiscard]] TBasicEdit* Edit() const { return FEdit; }

    /// Sets the inner edit's height from its font (ascent + the larger of internal
    /// leading and descent), then centres it.
    void AdjustHeightToFont();
    /// Centres the inner edit vertically (the odd pixel above) at the panel's width.
    void CentreEdit();
    /// Focuses the inner edit with the caret after the last character.
    void FocusAtEnd();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TBasicEdit* FEdit;
};

/// The frame around the white panel: its rounded border takes the active colour
/// while the field is hovered or focused. The properties pass through to the inner
/// edit; OnChange and OnKeyUp are the inner edit's, with the frame as sender.
class TBorderedEdit : public TGradientPanel {
    Q_OBJECT
    Q_PROPERTY(QString TextHint READ TextHint WRITE SetTextHint)

public:
    explicit TBorderedEdit(QWidget* parent = nullptr);
    ~TBorderedEdit() override;

    [[nodiscard]] TPaneledEdit* PanelEdit() const { return FPanelEdit; }
    [[nodiscard]] TBasicEdit* Edit() const { return FPanelEdit->Edit(); }

    [[nodiscard]] bool OnlyFileNames() const { return Edit()->OnlyFileNames(); }
    void SetOnlyFileNames(bool value) { Edit()->SetOnlyFileNames(value); }
    [[nodiscard]] bool OnlyNumbers() const { return Edit()->OnlyNumbers(); }
    void SetOnlyNumbers(bool value) { Edit()->SetOnlyNumbers(value); }
    [[nodiscard]] bool OnlyLetters() const { return Edit()->OnlyLetters(); }
    void SetOnlyLetters(bool value) { Edit()->SetOnlyLetters(value); }

    /// The border's current colour.
    [[nodiscard]] TColor BorderColor() const { return Border().Color(); }
    /// Sets the border and the inactive colour; the active colour is $EBC59E again.
    void SetBorderColor(TColor value);

    [[nodiscard]] QString Text() const { return Edit()->text(); }
    /// Writes the text only when it differs, so an equal text fires no OnChange;
    /// without the focus the field shows it from its start.
    void SetText(const QString& value);
    [[nodiscard]] QString TextHint() const { return Edit()->placeholderText(); }
    void SetTextHint(const QString& value) { Edit()->setPlaceholderText(value); }
    [[nodiscard]] Qt::Alignment Alignment() const { return Edit()->alignment(); }
    void SetAlignment(Qt::Alignment value) { Edit()->setAlignment(value); }
    [[nodiscard]] bool ReadOnly() const { return Edit()->isReadOnly(); }
    void SetReadOnly(bool value) { Edit()->setReadOnly(value); }
    /// The inner edit's colour; setting it colours the frame's background too (the
    /// white panel keeps its white).
    [[nodiscard]] TColor Color() const;
    void SetColor(TColor value);

    void SelectAll() { Edit()->selectAll(); }
    void Clear() { Edit()->clear(); }
    /// Focuses the inner edit.
    void SetFocus() { Edit()->setFocus(Qt::OtherFocusReason); }

    TNotifyEvent OnChange;
    TKeyUpEvent OnKeyUp;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void StateChanged(bool active);

    TPaneledEdit* FPanelEdit;
    TColor FInactiveBorderColor = 0xDED5CD;
    TColor FActiveBorderColor = 0xEBC59E;
};

/// The text field the forms place.
class TKIVEdit : public TBorderedEdit {
    Q_OBJECT

public:
    using TBorderedEdit::TBorderedEdit;
};
