/*
 * Builds a text field in three layers. TBasicEdit is a frameless line edit that filters its input
 * and shows a balloon tooltip. TPaneledEdit is a plain panel holding it vertically centred, at a
 * height derived from its font. TBorderedEdit is a bordered frame that insets that panel by two
 * pixels, hands its focus to the inner edit and recolours its border when the edit reports hover
 * or focus. The inner edit's callbacks are rerouted through the frame, with the frame as sender.
 */
#include "controls/KivEdit.h"

#include "rtl/Translation.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QToolTip>

#include <algorithm>

namespace {

// Source texts registered by InitKivEdit. The title is looked up once per edit at construction;
// the messages are looked up each time a balloon is shown.
const QString TitleText = QStringLiteral("Unzulässiges Zeichen");
const QString FileNameText = QStringLiteral("Ein Dateiname darf keines der folgenden Zeichen enthalten: ");
const QString LettersText = QStringLiteral("Sie können hier nur Buchstaben von A-Z eingeben.");

/// The characters a file name may not hold, in the order they are removed.
constexpr char16_t ForbiddenChars[] = {u'<', u'>', u'?', u'"', u':', u'|', u'\\', u'/', u'*'};

/// A name holding one of the nine characters or a control character.
bool HasInvalidFileNameChar(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || std::find(std::begin(ForbiddenChars), std::end(ForbiddenChars),
                                               c.unicode()) != std::end(ForbiddenChars);
    });
}

/// The frame's border inset: the frame's one-pixel border plus one pixel padding.
constexpr int FrameInset = 2;

} // namespace

void InitKivEdit()
{
    LanguageManager().Add({TitleText, FileNameText, LettersText});
}

// ---------------------------------------------------------------------------
// TBasicEdit

TBasicEdit::TBasicEdit(QWidget* parent)
    : QLineEdit(parent), FBalloonTitle(QStringLiteral(" ") + LanguageManager().Get(TitleText))
{
    // The edit draws no frame of its own; the surrounding panel draws the border.
    setFrame(false);
    // Every text change, typed or set in code, runs Change, including the setText calls the
    // filters make.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

TBasicEdit::~TBasicEdit()
{
    OnStateChanged = nullptr;
    OnChange = nullptr;
    OnKeyUp = nullptr;
}

bool TBasicEdit::OnlyNumbers() const
{
    // Any validator counts, so one installed by other code also reads as true.
    return validator() != nullptr;
}

void TBasicEdit::SetOnlyNumbers(bool value)
{
    if (value == OnlyNumbers())
        return;
    // The old validator is detached from the edit before it is deleted. The new one is a child of
    // the edit and is deleted with it.
    const QValidator* old = validator();
    setValidator(value ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this)
                       : nullptr);
    delete old;
}

QString TBasicEdit::FilterMessage(bool fileNames)
{
    // The file-name message ends with the list of forbidden characters, each line closed by CR LF;
    // ShowBalloon turns those into HTML line breaks.
    if (fileNames)
        return QStringLiteral(" ") + LanguageManager().Get(FileNameText) + QStringLiteral("\r\n") +
               QStringLiteral(" \\ / : * ? \" < > |") + QStringLiteral("\r\n");
    return QStringLiteral(" ") + LanguageManager().Get(LettersText);
}

void TBasicEdit::Change()
{
    // OnChange sees the raw text first. The setText inside a filter re-enters Change, so OnChange
    // fires again with the filtered text.
    if (OnChange)
        OnChange(this);
    // Example: typing "a:b" removes the colon; the inner Change finds "ab" clean and shows
    // nothing, then this outer call shows the balloon.
    if (FOnlyFileNames && HasInvalidFileNameChar(text())) {
        RemoveInvalidFileNameChars();
        ShowBalloon(FilterMessage(true));
    } else if (FOnlyLetters && !FilterLetters()) {
        ShowBalloon(FilterMessage(false));
    }
}

void TBasicEdit::RemoveInvalidFileNameChars()
{
    const int caret = cursorPosition();
    const QString old = text();
    QString cleaned = old;
    for (const char16_t c : ForbiddenChars)
        cleaned.remove(QChar(c));
    // The text is set only when something was removed, which avoids a further change round.
    if (cleaned != old)
        setText(cleaned); // runs the change handling once more
    const int removed = int(old.size() - cleaned.size());
    // The caret moves left by the number of removed characters, kept within the text. Example:
    // "a:b|c" with the caret at 5 gives "abc" with the caret at 3.
    setCursorPosition(std::clamp(caret - removed, 0, int(text().size())));
}

bool TBasicEdit::FilterLetters()
{
    const QString current = text();
    QString kept;
    kept.reserve(current.size());
    bool complete = true;
    for (QChar c : current) {
        char16_t u = c.unicode();
        // Lower-case ASCII letters become upper case silently. Example: "ab" becomes "AB" with
        // complete true, so no balloon; "ab1" becomes "AB" with complete false, so the balloon
        // shows.
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - u'a' + u'A');
        if (u >= u'A' && u <= u'Z')
            kept.append(QChar(u));
        else
            complete = false;
    }
    if (kept != current)
        setText(kept);
    return complete;
}

void TBasicEdit::ShowBalloon(const QString& message)
{
    FBalloonDescription = message;
    QString html = QStringLiteral("<b>") + FBalloonTitle.toHtmlEscaped() + QStringLiteral("</b><br>") +
                   message.toHtmlEscaped();
    // The replacement runs after escaping, since escaping leaves CR LF as it is.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    // The balloon is anchored at the top centre of the edit and disappears after 4000 ms.
    QToolTip::showText(mapToGlobal(QPoint(width() / 2, 0)), html, this, QRect(), 4000);
}

void TBasicEdit::SignalState(bool active)
{
    if (OnStateChanged)
        OnStateChanged(this, active);
}

void TBasicEdit::enterEvent(QEnterEvent* event)
{
    QLineEdit::enterEvent(event);
    SignalState(true);
}

void TBasicEdit::leaveEvent(QEvent* event)
{
    QLineEdit::leaveEvent(event);
    // A focused edit stays active after the mouse leaves, until focus goes.
    if (!hasFocus())
        SignalState(false);
}

void TBasicEdit::focusInEvent(QFocusEvent* event)
{
    const int caret = cursorPosition();
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    // The base handler may select all on focus-in; when auto-select is off, restoring the caret
    // cancels that selection. A selection that existed before is kept.
    if (!FAutoSelect && !hadSelection && hasSelectedText())
        setCursorPosition(caret);
    SignalState(true);
}

void TBasicEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    SignalState(false);
}

void TBasicEdit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    // Releases caused by auto-repeat are not reported, so a held key gives one OnKeyUp.
    if (OnKeyUp && !event->isAutoRepeat())
        OnKeyUp(this, event->key(), event->modifiers());
}

// ---------------------------------------------------------------------------
// TPaneledEdit

TPaneledEdit::TPaneledEdit(QWidget* parent) : TGradientPanel(parent)
{
    // A plain white panel: no gradient, no border, no inset, and an I-beam cursor over its
    // margins.
    Gradient().SetEnabled(false);
    SetUseParentColor(false);
    SetBgColor(0xFFFFFF);
    Border().SetEnabled(false);
    Border().SetRounded(false);
    Border().SetWidth(0);
    setCursor(Qt::IBeamCursor);
    FEdit = new TBasicEdit(this);
    FEdit->setObjectName(QStringLiteral("Edit"));
    FEdit->move(0, 0);
    AdjustHeightToFont();
}

TPaneledEdit::~TPaneledEdit() = default;

void TPaneledEdit::AdjustHeightToFont()
{
    const QFont font = FEdit->font();
    const QFontMetrics metrics(font);
    // Example: ascent 14, descent 4 and pixel size 15 give a leading of 3, so the height is 14 +
    // max(3, 4) = 18.
    const int internalLeading = metrics.ascent() + metrics.descent() - QFontInfo(font).pixelSize();
    FEdit->resize(FEdit->width(), metrics.ascent() + std::max(internalLeading, metrics.descent()));
    CentreEdit();
}

void TPaneledEdit::CentreEdit()
{
    // An odd leftover pixel goes above the edit. Example: panel 20, edit 17, d 3, top 1 + 1 = 2.
    const int d = height() - FEdit->height();
    FEdit->setGeometry(0, d / 2 + d % 2, width(), FEdit->height());
}

void TPaneledEdit::FocusAtEnd()
{
    FEdit->setFocus(Qt::MouseFocusReason);
    // end(false) puts the caret after the last character without selecting anything.
    FEdit->end(false);
}

void TPaneledEdit::changeEvent(QEvent* event)
{
    TGradientPanel::changeEvent(event);
    // After a font change, the edit's height is recomputed and the edit re-centred.
    if (event->type() == QEvent::FontChange)
        AdjustHeightToFont();
}

void TPaneledEdit::resizeEvent(QResizeEvent* event)
{
    TGradientPanel::resizeEvent(event);
    CentreEdit();
}

void TPaneledEdit::mouseReleaseEvent(QMouseEvent* event)
{
    TGradientPanel::mouseReleaseEvent(event);
    // A click released on the panel around the edit focuses the edit with the caret at the end; a
    // release outside the panel does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        FocusAtEnd();
}

// ---------------------------------------------------------------------------
// TBorderedEdit

TBorderedEdit::TBorderedEdit(QWidget* parent) : TGradientPanel(parent)
{
    // With the two-pixel inset on each side, the inner panel starts as 117×20 at (2, 2).
    resize(121, 24);
    Gradient().SetEnabled(false);
    SetUseParentColor(false);
    SetBgColor(0xFFFFFF);
    Border().SetEnabled(true);
    Border().SetWidth(1);
    Border().SetRounded(true);
    Border().SetColor(0xDED5CD);
    setCursor(Qt::IBeamCursor);
    FPanelEdit = new TPaneledEdit(this);
    FPanelEdit->setObjectName(QStringLiteral("PanelEdit"));
    FPanelEdit->setGeometry(rect().adjusted(FrameInset, FrameInset, -FrameInset, -FrameInset));
    // The frame itself takes no focus; the inner edit does. The policy is set before
    // the proxy, since Qt hands a policy set later on to the proxy as well.
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(Edit());
    // These lambdas capture the frame and resend the edit's events with the frame as sender.
    Edit()->OnStateChanged = [this](QObject*, bool active) { StateChanged(active); };
    Edit()->OnChange = [this](QObject*) {
        if (OnChange)
            OnChange(this);
    };
    Edit()->OnKeyUp = [this](QObject*, int key, Qt::KeyboardModifiers shift) {
        if (OnKeyUp)
            OnKeyUp(this, key, shift);
    };
}

TBorderedEdit::~TBorderedEdit()
{
    // The inner edit is a child that QWidget destroys only after this body runs, so its handlers,
    // which capture this frame, are cleared first.
    Edit()->OnStateChanged = nullptr;
    Edit()->OnChange = nullptr;
    Edit()->OnKeyUp = nullptr;
}

void TBorderedEdit::SetBorderColor(TColor value)
{
    Border().SetColor(value);
    FInactiveBorderColor = value;
    // Every call also resets the hover and focus colour to the same fixed value.
    FActiveBorderColor = 0xEBC59E;
    update();
}

void TBorderedEdit::SetText(const QString& value)
{
    // An equal text returns early and leaves the caret where it is.
    if (value == Edit()->text())
        return;
    Edit()->setText(value);
    // A field without the focus shows a text it is given from its start.
    if (!Edit()->hasFocus())
        Edit()->home(false);
}

TColor TBorderedEdit::Color() const
{
    // The colour is read from the inner edit's base colour, which SetColor keeps equal to the
    // panel background.
    return QColorToColor(Edit()->palette().color(QPalette::Base));
}

void TBorderedEdit::SetColor(TColor value)
{
    QPalette pal = Edit()->palette();
    pal.setColor(QPalette::Base, ColorToQColor(value));
    Edit()->setPalette(pal);
    // The panel background is set too, so the inset ring around the edit matches the field.
    SetBgColor(value);
    update();
}

void TBorderedEdit::StateChanged(bool active)
{
    // The border changes only its colour; width and rounding stay.
    Border().SetColor(active ? FActiveBorderColor : FInactiveBorderColor);
    update();
}

void TBorderedEdit::resizeEvent(QResizeEvent* event)
{
    TGradientPanel::resizeEvent(event);
    // Keeps the two-pixel inset on every resize.
    FPanelEdit->setGeometry(rect().adjusted(FrameInset, FrameInset, -FrameInset, -FrameInset));
}

void TBorderedEdit::mouseReleaseEvent(QMouseEvent* event)
{
    TGradientPanel::mouseReleaseEvent(event);
    // A click on the frame's inset ring focuses the edit at its end.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        FPanelEdit->FocusAtEnd();
}
