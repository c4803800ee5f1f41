/*
 * Implements the self-painted label. Setters store a value and schedule a repaint, and paintEvent
 * does the real work. It picks the shown text (the linked enciphered text or the caption),
 * re-applies the automatic width, places the text by alignment and padding, then draws it wrapped,
 * trimmed or plain. Link behaviour rests on FMouseInside and the focus: the enter, leave, focus
 * and enable events refresh underline and cursor through UpdateLinkLook, and TextColor picks the
 * state colour at paint time. A left press and release inside the label, or a click key, end in
 * Click.
 */
#include "controls/KIVLabel.h"

#include "controls/KIV_DesignDefaults.h"
#include "controls/KIV_DesignUtils.h"
#include "controls/KIV_TextMeasurer.h"
#include "controls/KivEncText.h"
#include "rtl/AppDpi.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace {

/// Without the characters up to the blank at the start and the end (CR and LF
/// included).
QString TrimBlanks(const QString& text)
{
    // Any code unit up to U+0020 counts as blank, so tabs, CR, LF and other control characters are
    // stripped; "\r\n ab c\t" gives "ab c", and an all-blank text gives an empty string.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

// Copies all four fields, the Enabled switch included.
void TCustomLinkColors::Assign(const TCustomLinkColors& source)
{
    FEnabled = source.FEnabled;
    FDisabled = source.FDisabled;
    FActive = source.FActive;
    FInactive = source.FInactive;
}

TCustomKIVLabel::TCustomKIVLabel(QWidget* parent)
    : QWidget(parent), FFont(QWidget::font()), FFontOptions(FFont), FCaption("--------")
{
    // The label starts with no keyboard focus until SetTabStop changes it; its background colour
    // starts as the palette's window colour but is painted only once ParentColor is off.
    resize(65, 17);
    setFocusPolicy(Qt::NoFocus);
    FColor = QColorToColor(palette().color(QPalette::Window));
}

TCustomKIVLabel::~TCustomKIVLabel() = default;

void TCustomKIVLabel::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

const QStringList& TCustomKIVLabel::Lines()
{
    // Rebuilt from the caption on every call, split at CRLF, LF or CR; a trailing break leaves an
    // empty last piece that is dropped, so "a\r\nb\r\n" gives two lines.
    FLines = FCaption.split(QRegularExpression("\r\n|\n|\r"));
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
    return FLines;
}

void TCustomKIVLabel::SetLines(const QStringList& value)
{
    // Each line gets a CRLF, the outer blanks are trimmed, then every CRLF is removed, so {" a",
    // "b "} gives "ab"; unlike SetCaption this repaints even for an equal text.
    QString text;
    for (const QString& line : value)
        text += line + "\r\n";
    FCaption = TrimBlanks(text).remove("\r\n");
    update();
}

void TCustomKIVLabel::SetHorzAlignment(THAlignment value)
{
    FHAlignment = value;
    update();
}

void TCustomKIVLabel::SetVertAlignment(TVAlignment value)
{
    FVAlignment = value;
    update();
}

void TCustomKIVLabel::SetHorzTextPadding(int value)
{
    FHTextPadding = value;
    update();
}

void TCustomKIVLabel::SetVertTextPadding(int value)
{
    FVTextPadding = value;
    update();
}

void TCustomKIVLabel::SetTrim(bool value)
{
    FTrim = value;
    update();
}

void TCustomKIVLabel::SetWordWrap(bool value)
{
    FWordWrap = value;
    update();
}

void TCustomKIVLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    // Measures the caption, not an enciphered text; paintEvent re-applies the width with the text
    // actually shown. Turning AutoSize off keeps the current width.
    if (value)
        ApplyAutoSize(TextMeasurer().Width(FFont, FCaption));
}

void TCustomKIVLabel::ApplyAutoSize(int textWidth)
{
    const QWidget* parent = parentWidget();
    // Without a parent there is no right edge to limit the width, so nothing changes.
    if (!FAutoSize || parent == nullptr)
        return;
    // Example: text width 40 and padding 5 give w = 51; with the parent 200 wide and x = 20,
    // available = 179.
    const int w = textWidth + 2 * FHTextPadding + 1;
    const int available = parent->width() - x() - 1;
    // A label anchored on both sides keeps the width its anchors give it.
    if ((FAnchors & akLeft) && (FAnchors & akRight))
        return;
    // A label that already reaches the parent's right edge is neither widened nor narrowed.
    if (w == width() || available <= width())
        return;
    const int right = x() + width();
    // Right-aligned labels keep their right edge: with x = 20 and width 65, right = 85, and the
    // new width 51 moves x to 34; other alignments keep x.
    const int newWidth = std::min(available, w);
    if (FHAlignment == haRight)
        setGeometry(right - newWidth, y(), newWidth, height());
    else
        resize(newWidth, height());
}

void TCustomKIVLabel::SetKind(TLabelKind value)
{
    FKind = value;
    TDesignColors colors;
    GetDesignColors(colors);
    // The design colours are read anew each time; for lkLink the colour stored here is the one
    // TextColor falls back to for an inactive link without custom colours.
    switch (value) {
    case lkInfo:
        FFontColor = colors.InfoText;
        break;
    case lkDescription:
        FFontColor = colors.DescriptionText;
        break;
    case lkValue:
        FFontColor = colors.ValueText;
        break;
    case lkLink:
        FFontColor = FCustomLinkColors.Enabled() ? FCustomLinkColors.Inactive() : colors.LinkInactive;
        break;
    case lkCustom:
        break;
    }
    // Switching away from lkLink removes the underline and the hand cursor.
    UpdateLinkLook();
    update();
}

void TCustomKIVLabel::SetEncText(TKivEncText* value)
{
    FEncText = value;
    update();
}

int TCustomKIVLabel::GetCaptionWidth() const
{
    // Uses the caption even while an enciphered text is shown.
    return TextMeasurer().Width(FFont, FCaption) + 2 * FHTextPadding + 1;
}

void TCustomKIVLabel::SetFont(const QFont& value)
{
    FFont = value;
    update();
}

void TCustomKIVLabel::SetFontColor(TColor value)
{
    FFontColor = value;
    update();
}

void TCustomKIVLabel::SetParentColor(bool value)
{
    FParentColor = value;
    update();
}

void TCustomKIVLabel::SetColor(TColor value)
{
    FColor = value;
    // An explicit colour turns ParentColor off so that the colour gets painted.
    FParentColor = false;
    update();
}

void TCustomKIVLabel::SetTabStop(bool value)
{
    setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

void TCustomKIVLabel::Click()
{
    if (OnClick)
        OnClick(this);
}

void TCustomKIVLabel::UpdateLinkLook()
{
    if (FKind != lkLink) {
        // Repaints only when the underline really changes, since non-link labels pass here on
        // every enter and leave too.
        if (FFont.underline()) {
            FFont.setUnderline(false);
            update();
        }
        unsetCursor();
        return;
    }
    // The hand cursor follows only the mouse, while the underline also marks a focused link; a
    // disabled link gets neither.
    const bool hot = isEnabled() && FMouseInside;
    FFont.setUnderline(isEnabled() && (FMouseInside || hasFocus()));
    if (hot)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

TColor TCustomKIVLabel::TextColor() const
{
    // Non-link kinds always use the stored font colour.
    if (FKind != lkLink)
        return FFontColor;
    TDesignColors colors;
    GetDesignColors(colors);
    const bool custom = FCustomLinkColors.Enabled();
    // The disabled state wins over hover; without custom colours an inactive link uses FFontColor.
    if (!isEnabled())
        return custom ? FCustomLinkColors.Disabled() : colors.LinkDisabled;
    if (FMouseInside)
        return custom ? FCustomLinkColors.Active() : colors.LinkActive;
    return custom ? FCustomLinkColors.Inactive() : FFontColor;
}

void TCustomKIVLabel::paintEvent(QPaintEvent*)
{
    QString text;
    // While a text is linked the caption is emptied, so Caption reads empty.
    if (FEncText) {
        FCaption.clear();
        text = FEncText->Text();
    } else {
        text = FCaption;
    }

    FFontOptions.AdjustFontsToSystemFont();
    QPainter painter(this);
    painter.setFont(FFont);
    painter.setPen(ColorToQColor(TextColor()));

    const TTextMeasurer& measurer = TextMeasurer();
    // The line height is measured on "0", so it does not vary with the text.
    const int h = measurer.Height(FFont, QStringLiteral("0"));
    const int w = measurer.Width(FFont, text);

    // The automatic width follows the text shown, so a label showing an
    // enciphered text is sized to that text rather than to its empty caption.
    ApplyAutoSize(w);

    int y = 0;
    switch (FVAlignment) {
    case vaTop:
        y = FVTextPadding;
        break;
    case vaCenter:
        // Example: height 40 and h = 14 give y = 13.
        y = (height() - h) / 2;
        break;
    case vaBottom:
        y = height() - FVTextPadding - h;
        break;
    }
    int x = 0;
    switch (FHAlignment) {
    case haLeft:
        x = FHTextPadding;
        break;
    case haCenter:
        x = (width() - w) / 2;
        break;
    case haRight:
        // For an auto-sized label the width is w + 2 × padding + 1, so x comes out equal to the
        // padding, as with haLeft.
        x = width() - w - FHTextPadding - 1;
        break;
    }

    // With ParentColor nothing is filled, so the parent's painting stays visible behind the text.
    if (!FParentColor)
        painter.fillRect(rect(), ColorToQColor(FColor));

    QRect t(QPoint(x, y), QPoint(width() - FHTextPadding - 1, height() - FVTextPadding - 1));
    if (FWordWrap) {
        // Wrapped text grows downward, so centred or bottom text is lifted by its extra lines: n =
        // 3 lines of h = 14 lift a centred text by 14 pixels and a bottom one by 29.
        if (FVAlignment != vaTop) {
            const int n = CountWrappedLines(painter, t, text);
            if (FVAlignment == vaCenter)
                t.setTop(y - ((n - 1) * h) / 2);
            else
                t.setTop(y - (n - 1) * h - 1);
        }
        bool complete = true;
        TextOutWordWrap(painter, t, text, complete);
    } else {
        if (FTrim)
            TextOutTrimmed(painter, t, text);
        else
            TextOutRect(painter, t, text);
        // The tool tip gets the full text only when the text is at least as wide as the rectangle;
        // otherwise it is cleared, which also clears a Hint set before.
        if (FAutoHint)
            setToolTip(t.width() <= w ? text : QString());
    }
}

void TCustomKIVLabel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    FMouseInside = true;
    UpdateLinkLook();
}

void TCustomKIVLabel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    FMouseInside = false;
    UpdateLinkLook();
}

void TCustomKIVLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Enabling or disabling changes the link colour, underline and cursor.
    if (event->type() == QEvent::EnabledChange) {
        UpdateLinkLook();
        update();
    }
}

void TCustomKIVLabel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    UpdateLinkLook();
}

void TCustomKIVLabel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    UpdateLinkLook();
}

void TCustomKIVLabel::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms a click; accepting it keeps the press from the parent.
    FLeftDown = event->button() == Qt::LeftButton;
    event->accept();
}

void TCustomKIVLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The armed state is cleared before Click runs, and a release outside the label clicks
    // nothing.
    const bool wasDown = FLeftDown;
    FLeftDown = false;
    event->accept();
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

void TCustomKIVLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool clickKey = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                          (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    // Without a click handler, or for an auto-repeat, the key goes on to QWidget.
    if (clickKey && HandlesClick() && !event->isAutoRepeat()) {
        event->accept();
        // ClickByKey is true only for the duration of Click, so an override can tell a key from
        // the mouse.
        FClickByKey = true;
        Click();
        FClickByKey = false;
        return;
    }
    QWidget::keyPressEvent(event);
}
