#include "ui/uStyler.h"

#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "rtl/AppDpi.h"
#include "rtl/GraphicColors.h"
#include "rtl/System.h"

#include <QWidget>

namespace {

// Base colours of the default pager scheme ($BBGGRR).
constexpr TColor TextT = 0xFCFCFC;
constexpr TColor BackgroundB = 0x544B3D;
constexpr TColor SelectedS = 0x544B3D;
constexpr TColor BorderR = 0x453B2E;

QColor Plain(TColor color)
{
    return ColorToQColor(color);
}

QColor Lightened(TColor color, uint8_t amount)
{
    return ColorToQColor(LightenColor(color, amount));
}

void SetFill(TabPagerGradient& fill, const QColor& color, const QColor& colorTo, const QColor& mirror,
             const QColor& mirrorTo)
{
    fill.Color = color;
    fill.ColorTo = colorTo;
    fill.ColorMirror = mirror;
    fill.ColorMirrorTo = mirrorTo;
}

void RecolourDefault(TabPagerStyle& style)
{
    const QColor none; // no border drawn

    style.TabBackground = Plain(BackgroundB);
    style.TabBackgroundTo = Plain(BackgroundB);
    style.BorderColor = Plain(BorderR);
    style.BorderColorDisabled = none;
    style.BorderColorDown = none;
    style.BorderColorHot = Plain(BorderR);
    style.BorderColorSelected = Plain(BorderR);
    style.BorderColorSelectedHot = Plain(BorderR);

    const QColor normal = Lightened(BackgroundB, 30);
    SetFill(style.TabNormal, normal, normal, normal, normal);

    style.TextColor = Plain(TextT);
    style.TextColorHot = Plain(TextT);
    style.TextColorSelected = Plain(TextT);
    style.TextColorDisabled = Lightened(TextT, 50);

    SetFill(style.TabSelected, Lightened(SelectedS, 35), Lightened(SelectedS, 15), Lightened(SelectedS, 15),
            Lightened(SelectedS, 35));
    SetFill(style.TabDisabled, Plain(0xFFFFFF), Plain(0xC0C0C0), Plain(0xFFFFFF), Plain(0xC0C0C0));
    SetFill(style.TabHot, Lightened(BackgroundB, 20), Lightened(BackgroundB, 0), Lightened(BackgroundB, 0),
            Lightened(BackgroundB, 20));

    // The mirror half of a normal tab keeps its kind: all four of its colours are equal.
    style.TabNormal.Gradient = TabGradientKind::Vertical;
    style.TabDisabled.Gradient = TabGradientKind::Vertical;
    style.TabDisabled.GradientMirror = TabGradientKind::Vertical;
    style.TabSelected.GradientMirror = TabGradientKind::Vertical;
    style.TabSelected.Gradient = TabGradientKind::Vertical;
    style.TabHot.Gradient = TabGradientKind::Radial;
    style.TabHot.GradientMirror = TabGradientKind::Radial;

    style.ShadowColor = Lightened(BackgroundB, 30);
    style.HighlightColor = Lightened(BackgroundB, 10);
    style.HighlightColorSelected = Lightened(BackgroundB, 30);
    style.HighlightColorSelectedHot = Lightened(BackgroundB, 50);
    style.HighlightColorDown = Lightened(BackgroundB, 30);
    style.HighlightColorHot = Lightened(BackgroundB, 50);

    style.PageBorderColor = Plain(BorderR);
    SetFill(style.Page, Plain(SelectedS), Plain(SelectedS), Plain(SelectedS), Plain(SelectedS));
    style.Page.Gradient = TabGradientKind::Vertical;
    style.Page.GradientMirror = TabGradientKind::Vertical;

    style.notifyChanged();
}

// The standard dialog look ($BBGGRR) and its design heights (120 dpi).
constexpr TColor DialogFrameColor = 0x6A5542;
constexpr int DialogFramePadding = 2;
constexpr int HeadBandHeightLarge = 53; // screens of at least 120 dpi
constexpr int HeadBandHeightSmall = 60; // smaller screens, scaled down from here
constexpr int BottomLineHeight = 4;
constexpr int ButtonRowHeight = 49;

int HeadBandHeight()
{
    const int large = ScaleValue(HeadBandHeightLarge);
    return large >= HeadBandHeightLarge ? large : ScaleValue(HeadBandHeightSmall);
}

void SetGradient(TGradientPanel& panel, int heightPercent, TColor endColor, TColor startColor)
{
    panel.Gradient().SetEnabled(true);
    panel.Gradient().SetHeightPerc(heightPercent);
    panel.Gradient().SetEndColor(endColor);
    panel.Gradient().SetStartColor(startColor);
}

// The head band's parent, the dialog window, shows a frame of the band's colour
// round its aligned panels.
void StyleDialogFrame(QWidget& dialog)
{
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, ColorToQColor(DialogFrameColor));
    dialog.setPalette(palette);
    dialog.setAutoFillBackground(true);
    dialog.setContentsMargins(DialogFramePadding, DialogFramePadding, DialogFramePadding, DialogFramePadding);
}

void StyleHeadBand(TKIVPanel& panel)
{
    panel.setFixedHeight(HeadBandHeight());
    panel.Border().SetColor(0x9E8065);
    panel.SetBgColor(DialogFrameColor);
    SetGradient(panel, 85, 0xAC9279, 0x6F5946);
}

void StyleCenter(TKIVPanel& panel)
{
    panel.SetBgColor(0xFBFAF8);
    panel.Gradient().SetEnabled(false);
}

void StyleBottomLine(TKIVPanel& panel)
{
    panel.SetBgColor(0xA68353);
    panel.setFixedHeight(ScaleValue(BottomLineHeight));
    panel.Gradient().SetEnabled(false);
}

void StyleButtonRow(TKIVPanel& panel)
{
    panel.setFixedHeight(ScaleValue(ButtonRowHeight));
    panel.Border().SetEnabled(false);
    panel.SetBgColor(0xF3EEE7);
    SetGradient(panel, 35, 0xF4EBE1, 0xFCFAF8);
}

void StylePanel(TKIVPanel& panel)
{
    const QString name = panel.objectName();
    if (name == QLatin1String("pnlDialogTop")) {
        if (QWidget* dialog = panel.parentWidget())
            StyleDialogFrame(*dialog);
        StyleHeadBand(panel);
    }
    if (name == QLatin1String("pnlDialogCenter"))
        StyleCenter(panel);
    if (name == QLatin1String("pnlDialogBottomLine"))
        StyleBottomLine(panel);
    if (name == QLatin1String("pnlDialogBottom"))
        StyleButtonRow(panel);
    panel.update();
}

// The title: one point larger than the main window's font, bold and light. Its size
// no longer follows the main window's, or the next paint would take the +1 back.
void StyleTitle(TKIVLabel& label)
{
    if (label.objectName() != QLatin1String("lblDialogStatus"))
        return;
    label.SetFontColor(0xECECEC);
    QFont font = label.Font();
    ApplyMainFormFont(font, false, true);
    // Without a main window a font set in pixels has no point size: take the
    // points of its pixels at the design resolution.
    const double points =
        font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / DesignPixelsPerInch;
    font.setPointSizeF(points + 1);
    font.setBold(true);
    label.SetFont(font);
    label.FontOptions().SetUseSystemFontSize(false);
}

// The widget, then each widget below it; other objects are skipped with their children.
void StyleTree(QObject& object)
{
    if (!object.isWidgetType())
        return;
    if (auto* panel = qobject_cast<TKIVPanel*>(&object))
        StylePanel(*panel);
    if (auto* label = qobject_cast<TKIVLabel*>(&object))
        StyleTitle(*label);
    const QObjectList children = object.children();
    for (QObject* child : children)
        StyleTree(*child);
}

} // namespace

void TStyler::SetColorStyle(TColorStyle value)
{
    FColorStyle = value;
    if (FMainPagerStyler == nullptr)
        return;
    switch (FColorStyle) {
    case csDefault:
        RecolourDefault(*FMainPagerStyler);
        break;
    }
}

void TStyler::UpdateDialogs(const QList<QWidget*>& forms) const
{
    for (QWidget* form : forms) {
        if (form != nullptr)
            StyleTree(*form);
    }
}
