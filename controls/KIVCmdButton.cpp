/*
 * Paints command links: a caption, an optional word-wrapped description below it, and an icon. The
 * texts are placed by a running line top, FTopPos, which each paint resets to FStartTopPos and
 * each WriteText call moves down. The constructor's hooks only repaint on activate and deactivate,
 * because the text colour is chosen at paint time. On a state change they restyle border and
 * gradient through the virtual UpdateStateStyle. TKIVSingleCmdButton overrides UpdateStateStyle
 * and GetTextColors to get a permanently framed look and fixed caption colours, while sharing the
 * painting.
 */
#include "controls/KIVCmdButton.h"

#include "controls/KIV_CompUtils.h"
#include "controls/KIV_DesignUtils.h"
#include "controls/KIV_TextMeasurer.h"
#include "platform/widgets/ImageList.h"
#include "rtl/System.h"

#include <QPainter>

#include <algorithm>

namespace {

/// The font of the command links' texts: the button's own, with the main window's
/// name and size once the main window exists.
QFont MainFormFont(const QWidget& button)
{
    QFont font = button.font();
    ApplyMainFormFont(font, true, true);
    return font;
}

} // namespace

TCmdButton::TCmdButton(QWidget* parent)
    : TMouseEventPanel(parent), FCaption(QStringLiteral("Button1")),
      FDescription(QStringLiteral("Beschreibungstext mit zwei Zeilen")), FHoverInfo(new THoverImages(this))
{
    // Hover changes only repaint, since the mouse state picks the text colours during paint; a
    // state change also rebuilds border and gradient.
    OnActivate = [this](QObject*) { update(); };
    OnDeactivate = [this](QObject*) { update(); };
    OnStateChanged = [this](QObject*) { UpdateStateStyle(); };
}

TCmdButton::~TCmdButton() = default;

void TCmdButton::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TCmdButton::SetDescription(const QString& value)
{
    if (value == FDescription)
        return;
    FDescription = value;
    update();
}

void TCmdButton::Loaded()
{
    TMouseEventPanel::Loaded();
    // Restyles once after loading so the look matches the state the control holds then.
    UpdateStateStyle();
}

TStateColors TCmdButton::GetTextColors() const
{
    TDesignColors design{};
    GetDesignColors(design);
    // The order is hot, normal, disabled, as PickStateColor receives it.
    return {design.CaptionHot, design.CaptionNormal, design.CaptionDisabled};
}

void TCmdButton::UpdateStateStyle()
{
    // Height percent and rounding are set on every call; when neither pressed nor hovered, border
    // and gradient are both switched off and the button is flat.
    Gradient().SetHeightPerc(33);
    Border().SetRounded(true);
    const TControlState& state = CtrlState();
    if (state.Down) {
        Border().SetEnabled(true);
        Border().SetColor(0xC8C8C8);
        Gradient().SetEnabled(true);
        Gradient().SetStartColor(0xEFEFEC);
        Gradient().SetEndColor(0xF3F3F2);
    } else if (state.Active) {
        Border().SetEnabled(true);
        Border().SetColor(0xC8C8C8);
        Gradient().SetEnabled(true);
        Gradient().SetStartColor(0xFFFFFF);
        Gradient().SetEndColor(0xF8F8F8);
    } else {
        Border().SetEnabled(false);
        Gradient().SetEnabled(false);
    }
    // An idle focused button gets its border switched back on in the focus colour, giving a border
    // without a gradient; a pressed one keeps the pressed border.
    if (state.Focused && !state.Down) {
        Border().SetEnabled(true);
        Border().SetColor(0xFFF5CC);
    }
    update();
}

void TCmdButton::paintEvent(QPaintEvent* event)
{
    TMouseEventPanel::paintEvent(event);
    // Reset on every paint and handed to each text routine, so it reflects only this paint's
    // texts.
    FFullyDisplayed = true;
    FTopPos = FStartTopPos;

    QPainter painter(this);
    // A pressed button shows its caption in the normal colour.
    const TMouseState state = CtrlState().Down ? msNormal : GetMouseState(*this);

    QFont captionFont = MainFormFont(*this);
    // The caption is 2 points larger only when a description follows it.
    if (!FCaptionOnly)
        captionFont.setPointSizeF(captionFont.pointSizeF() + 2);
    painter.setFont(captionFont);
    painter.setPen(ColorToQColor(PickStateColor(GetTextColors(), state)));
    WriteText(painter, FCaption, false);

    if (!FCaptionOnly) {
        // Adds a 2-pixel gap: WriteText has already moved FTopPos down one line below the caption.
        FTopPos += 2;
        TDesignColors design{};
        GetDesignColors(design);
        const TStateColors descriptionColors{design.DescriptionHot, design.DescriptionNormal,
                                             design.DescriptionDisabled};
        painter.setFont(MainFormFont(*this));
        painter.setPen(ColorToQColor(PickStateColor(descriptionColors, state)));
        WriteText(painter, FDescription, true);
    }

    QPixmap icon;
    FHoverInfo->UpdateIcon(icon);
    // Caption-only buttons centre the icon vertically at x 7; otherwise it sits at y 10 and x
    // FStartTopPos - 1, which is 7 with the default start of 8.
    if (!icon.isNull()) {
        const int iconHeight = FHoverInfo->Images()->Height();
        if (FCaptionOnly)
            painter.drawPixmap(7, (height() - iconHeight) / 2, icon);
        else
            painter.drawPixmap(FStartTopPos - 1, 10, icon);
    }
}

void TCmdButton::WriteText(QPainter& painter, const QString& text, bool wrapped)
{
    const TTextMeasurer& measure = TextMeasurer();
    // Text moves right of the images only when a list exists and the index is valid; otherwise it
    // starts at x 8.
    const bool withImage = FHoverInfo->Images() != nullptr && FHoverInfo->IsValidImageIndex();
    const int x = withImage ? FHoverInfo->ImagesWidth() + 12 : 8;
    // Over a gradient the text background stays transparent; with the gradient off, the text cell
    // is filled with BgColor.
    if (Gradient().Enabled()) {
        painter.setBackgroundMode(Qt::TransparentMode);
    } else {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(ColorToQColor(BgColor()));
    }
    // Rectangles as left, top, right, bottom with exclusive right and bottom edges.
    int left = x, top = FTopPos, right = width() - 5, bottom = height();
    if (wrapped) {
        TextOutWordWrap(painter, QRect(left, top, right - left, bottom - top), text, FFullyDisplayed);
    } else {
        if (FCaptionOnly) {
            // A caption wider than the button starts at the left edge rather than
            // before it, so it is trimmed instead of cut off at both sides.
            left = withImage ? x : std::max(0, (width() - measure.Width(painter.font(), text) - 1) / 2);
            top = (height() - measure.Height(painter.font(), text)) / 2;
            // With no image list the right edge mirrors the left margin. Example: width 100 and
            // caption width 40 give left (100 - 40 - 1) / 2 = 29 and right 71.
            right = FHoverInfo->Images() != nullptr ? width() : width() - left;
        }
        TextOutTrimmed(painter, QRect(left, top, right - left, bottom - top), text, FFullyDisplayed);
    }
    // Moves down by one line height, even when the wrapped text took several lines.
    FTopPos += measure.Height(painter.font(), QStringLiteral("0"));
}

TKIVCmdButton::TKIVCmdButton(QWidget* parent) : TCmdButton(parent)
{
    // Keeps command links out of the Tab order.
    SetTabStop(false);
}

TKIVSingleCmdButton::TKIVSingleCmdButton(QWidget* parent) : TCmdButton(parent)
{
    // Starts the text near the top and shows no description; the constructor then fixes the height
    // at 29.
    FStartTopPos = 1;
    FCaptionOnly = true;
    resize(width(), 29);
    setMinimumWidth(10);
    // Applies the framed look at once instead of waiting for the first state change.
    UpdateStateStyle();
}

TStateColors TKIVSingleCmdButton::GetTextColors() const
{
    // Fixed caption colours replace the design colours, in the order hot, normal, disabled.
    return {0x3C2314, 0x321E11, 0x808080};
}

void TKIVSingleCmdButton::UpdateStateStyle()
{
    Gradient().SetStartColor(0xFFFFFF);
    Gradient().SetEndColor(0xF8F8F8);
    Gradient().SetHeightPerc(50);
    Gradient().SetEnabled(true);
    Border().SetRounded(true);
    Border().SetEnabled(true);
    Border().SetWidth(2);
    const TControlState& state = CtrlState();
    // The border colour is reset on every call, so a focus colour from an earlier call does not
    // stay after focus is lost.
    Border().SetColor(0xD5C0AE);
    if (state.Down) {
        Gradient().SetStartColor(0xEFEFEC);
        Gradient().SetEndColor(0xF3F3F2);
    } else if (state.Active) {
        Gradient().SetStartColor(0xFFFBF7);
        Gradient().SetEndColor(0xF4EADF);
    } else {
        Gradient().SetStartColor(0xFFFFFF);
        Gradient().SetEndColor(0xF5F0E7);
    }
    if (state.Focused && !state.Down)
        Border().SetColor(0xCBA98D);
    // Tested last, so a disabled button overrides the pressed, hovered and focused colours.
    if (!state.Enabled) {
        Border().SetColor(0xD5C0AE);
        Gradient().SetStartColor(0xFFFFFF);
        Gradient().SetEndColor(0xF6F5F2);
    }
    update();
}
