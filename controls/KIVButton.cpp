/*
 * Paints a gradient button whose look follows its state. The constructor fills the Inactive,
 * Active and Down gradients and a rounded border, and each setter stores its value and requests a
 * repaint. Each paint copies the gradient for the current state into the panel's own gradient
 * before the base panel draws it, then draws the icon and caption on top. Every paint ends with
 * ApplyAutosize, so a new font or caption reaches the width by the next paint at the latest.
 */
#include "controls/KIVButton.h"

#include "controls/KIV_CompUtils.h"
#include "controls/KIV_DesignUtils.h"
#include "controls/KIV_TextMeasurer.h"
#include "platform/widgets/ImageList.h"

#include <QPainter>

#include <algorithm>

namespace {

// All three looks share a 50 percent height and are switched on; only the two colours differ
// between states.
void SetLook(TGradient& gradient, TColor start, TColor end)
{
    gradient.SetStartColor(start);
    gradient.SetEndColor(end);
    gradient.SetHeightPerc(50);
    gradient.SetEnabled(true);
}

} // namespace

TStandardButton::TStandardButton(QWidget* parent) : TMouseEventPanel(parent), FImgInfo(new THoverImages(this))
{
    FFont = font();
    SetLook(FGradients.Inactive(), 0xFFFFFF, 0xF5F0E7);
    SetLook(FGradients.Active(), 0xFFFBF7, 0xF4EADF);
    SetLook(FGradients.Down(), 0xEFEFEC, 0xF3F3F2);
    // Keeps the current width and fixes the height at 26; the width comes from the parent or from
    // Autosize.
    resize(width(), 26);
    setMinimumWidth(16);
    Border().SetRounded(true);
    Border().SetEnabled(true);
    Border().SetWidth(2);
    Border().SetColor(0xD5C0AE);
}

TStandardButton::~TStandardButton() = default;

void TStandardButton::SetCaption(const QString& value)
{
    if (value != FCaption) {
        FCaption = value;
        update();
    }
    // Runs even when the caption is unchanged, so setting the same caption again still refits the
    // width after a font change.
    ApplyAutosize();
}

void TStandardButton::SetGradients(const TGradients& value)
{
    FGradients.Assign(value);
    update();
}

void TStandardButton::SetFont(const QFont& value)
{
    FFont = value;
    update();
}

void TStandardButton::SetFontColor(TColor value)
{
    FFontColor = value;
    update();
}

void TStandardButton::SetAutosize(bool value)
{
    FAutosize = value;
    update();
}

void TStandardButton::SetDisabledFontColor(TColor value)
{
    FDisabledFontColor = value;
    update();
}

void TStandardButton::ApplyAutosize()
{
    if (!FAutosize)
        return;
    const int imagesWidth = FImgInfo->ImagesWidth();
    // Example: a caption 60 wide with images 16 wide gives 60 + 16 + 14 + 5 = 95; an empty caption
    // without images gives 14.
    int w = GetTextWidth(FFont, FCaption) + imagesWidth + 14;
    if (imagesWidth > 0 && !FCaption.isEmpty())
        w += 5;
    // Returning when nothing changed keeps the paint-time call from resizing and firing
    // OnSizeChanged on every paint.
    if (w == width())
        return;
    resize(w, height());
    if (OnSizeChanged)
        OnSizeChanged(this);
}

void TStandardButton::paintEvent(QPaintEvent* event)
{
    const TControlState& state = CtrlState();
    // Disabled is tested first, so a disabled button shows Inactive even while pressed or hovered.
    if (!isEnabled())
        Gradient().Assign(FGradients.Inactive());
    else if (state.Down)
        Gradient().Assign(FGradients.Down());
    else if (state.Active)
        Gradient().Assign(FGradients.Active());
    else
        Gradient().Assign(FGradients.Inactive());
    // The base panel draws gradient and border, so the state's gradient must be copied in before
    // this call.
    TMouseEventPanel::paintEvent(event);

    QPainter painter(this);
    QPixmap icon;
    FImgInfo->UpdateIcon(icon);
    if (!icon.isNull())
        painter.drawPixmap(7, (height() - FImgInfo->Images()->Height()) / 2, icon);

    FFontOptions.AdjustFontsToSystemFont();
    painter.setFont(FFont);
    painter.setPen(ColorToQColor(isEnabled() ? FFontColor : FDisabledFontColor));
    painter.setBackgroundMode(Qt::TransparentMode);
    const TTextMeasurer& measure = TextMeasurer();
    const int imagesWidth = FImgInfo->ImagesWidth();
    // The height of "0" is used rather than the caption's, so captions sit at the same top
    // whatever letters they hold; a height of 26 and a text height of 16 give a top of 5.
    const int top = (height() - measure.Height(FFont, QStringLiteral("0"))) / 2;
    int left = imagesWidth > 0 ? imagesWidth + 12 : 7;
    // A caption wider than the button starts at the left edge rather than before it.
    if (imagesWidth == 0)
        left = std::max(0, (width() - measure.Width(FFont, FCaption) - 1) / 2);
    // The rectangle leaves 5 pixels free at the right and the same gap below as above.
    const QRect r(left, top, width() - 5 - left, height() - top - top);
    if (FAutosize)
        TextOutRect(painter, r, FCaption);
    else
        TextOutTrimmed(painter, r, FCaption);
    painter.end();

    ApplyAutosize();
}
