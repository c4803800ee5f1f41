#pragma once

#include "controls/KIVPanel.h"
#include "controls/KIV_FontOptions.h"
#include "controls/KIV_GraphicTypes.h"
#include "controls/KivEncText.h"
#include "rtl/GraphicColors.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

/// The colours a link label uses instead of the design colours while Enabled.
class TCustomLinkColors {
public:
    void Assign(const TCustomLinkColors& source);

    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    [[nodiscard]] TColor Disabled() const { return FDisabled; }
    void SetDisabled(TColor value) { FDisabled = value; }
    [[nodiscard]] TColor Active() const { return FActive; }
    void SetActive(TColor value) { FActive = value; }
    [[nodiscard]] TColor Inactive() const { return FInactive; }
    void SetInactive(TColor value) { FInactive = value; }

private:
    bool FEnabled = false;
    TColor FDisabled = 0x808080;
    TColor FActive = 0;
    TColor FInactive = 0;
};

/// The self-painted text control of the forms: a kind that sets the text colour,
/// link behaviour (hand cursor, underline and state colours), alignment with
/// paddings, trimming with "..." or word wrapping, automatic width and an
/// automatic tool tip for cut text. With ParentColor it paints no background, so
/// its parent's painting shows through.
class TCustomKIVLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    enum TLabelKind { lkInfo, lkDescription, lkValue, lkLink, lkCustom };

    explicit TCustomKIVLabel(QWidget* parent = nullptr);
    ~TCustomKIVLabel() override;

    [[nodiscard]] QString Caption() const { return FCaption; }
    /// Stores and repaints only when the text differs.
    void SetCaption(const QString& value);

    /// The caption split at its line breaks.
    [[nodiscard]] const QStringList& Lines();
    /// The lines joined without separator, without the blanks at the start and end.
    void SetLines(const QStringList& value);

    [[nodiscard]] THAlignment HorzAlignment() const { return FHAlignment; }
    void SetHorzAlignment(THAlignment value);
    [[nodiscard]] TVAlignment VertAlignment() const { return FVAlignment; }
    void SetVertAlignment(TVAlignment value);
    [[nodiscard]] int HorzTextPadding() const { return FHTextPadding; }
    void SetHorzTextPadding(int value);
    [[nodiscard]] int VertTextPadding() const { return FVTextPadding; }
    void SetVertTextPadding(int value);
    [[nodiscard]] bool Trim() const { return FTrim; }
    void SetTrim(bool value);
    [[nodiscard]] bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);

    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    /// Stores the value; when true, widens or narrows the label to its text (see
    /// ApplyAutoSize). Also applied at every paint. Without a parent nothing changes.
    void SetAutoSize(bool value);

    [[nodiscard]] TLabelKind Kind() const { return FKind; }
    /// Stores the kind and sets the font colour of the kind (lkCustom keeps it).
    void SetKind(TLabelKind value);

    [[nodiscard]] TFontOptions& FontOptions() { return FFontOptions; }
    [[nodiscard]] TCustomLinkColors& CustomLinkColors() { return FCustomLinkColors; }

    /// The linked enciphered text: when set, the label shows its text instead of
    /// Caption. A destroyed component clears the link.
    [[nodiscard]] TKivEncText* EncText() const { return FEncText; }
    void SetEncText(TKivEncText* value);

    [[nodiscard]] bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool value) { FAutoHint = value; }

    /// Width of Caption in the label's font + 2 × HorzTextPadding + 1.
    [[nodiscard]] int GetCaptionWidth() const;

    /// The label's font (the platform's Font); FontOptions adjusts it at every paint.
    [[nodiscard]] QFont& Font() { return FFont; }
    void SetFont(const QFont& value);
    [[nodiscard]] TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);

    /// With ParentColor the label paints no background; setting Color switches it off.
    [[nodiscard]] bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor value);

    /// Anchors (TAnchor bits of rtl/AppDpi.h); a label anchored left and right keeps
    /// its width under AutoSize.
    [[nodiscard]] int Anchors() const { return FAnchors; }
    void SetAnchors(int value) { FAnchors = value; }

    /// Tab stop on: Qt::StrongFocus; off: Qt::NoFocus.
    [[nodiscard]] bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value);

    /// The tool tip (the platform's Hint).
    [[nodiscard]] QString Hint() const { return toolTip(); }
    void SetHint(const QString& value) { setToolTip(value); }

    /// Fires OnClick. A left press and release inside the label click it; so do
    /// Space, Enter and Alt+Down while it has the focus and handles clicks.
    virtual void Click();

    TNotifyEvent OnClick;

protected:
    /// Whether the keyboard clicks the label: true while OnClick is assigned.
    [[nodiscard]] virtual bool HandlesClick() const { return bool(OnClick); }
    /// True while Click runs for a key rather than the mouse.
    [[nodiscard]] bool ClickByKey() const { return FClickByKey; }

    /// Underline and hand cursor for an enabled link under the mouse, else neither;
    /// a focused link is underlined too, so the keyboard user sees where it is.
    void UpdateLinkLook();

    /// The colour of the text for the current kind and state.
    [[nodiscard]] TColor TextColor() const;

    /// The auto-size rule for a text width: the width of the text + 2 × padding + 1,
    /// at most up to the parent's right edge.
    void ApplyAutoSize(int textWidth);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList FLines;
    QFont FFont;
    TFontOptions FFontOptions;
    TCustomLinkColors FCustomLinkColors;
    QString FCaption;
    THAlignment FHAlignment = haLeft;
    int FHTextPadding = 5;
    TVAlignment FVAlignment = vaCenter;
    int FVTextPadding = 5;
    bool FAutoSize = true;
    bool FTrim = true;
    bool FWordWrap = false;
    TLabelKind FKind = lkInfo;
    QPointer<TKivEncText> FEncText;
    bool FAutoHint = true;
    TColor FFontColor = 0;
    bool FParentColor = true;
    TColor FColor = 0xFFFFFF;
    int FAnchors = 0x3; // akLeft | akTop
    bool FMouseInside = false;
    bool FLeftDown = false;
    bool FClickByKey = false;
};

/// The label that forms place.
class TKIVLabel : public TCustomKIVLabel {
    Q_OBJECT

public:
    using TCustomKIVLabel::TCustomKIVLabel;
};
