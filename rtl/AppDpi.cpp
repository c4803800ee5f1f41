/*
 * Scales pixel values designed at 120 ppi to the screen's logical resolution, or to a process-wide
 * override that ScreenPixelsPerInch checks before asking the primary screen. ScaleValue and
 * ScaleGeometry both go through ScaleValueAt, so every scaled value is rounded the same way.
 * TScopedPixelsPerInch saves the override and restores it around a scope.
 */
#include "rtl/AppDpi.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

// For example, 3 at 100 ppi gives 2.5, which rounds to 2, and 5 at 132 ppi gives 5.5, which rounds
// to 6.
int ScaleValueAt(int value, double pixelsPerInch)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return int(std::nearbyint(static_cast<long double>(pixelsPerInch) / 120.0L * value));
}

namespace {

double PixelsPerInchOverride = 0;

} // namespace

void SetPixelsPerInchOverride(double pixelsPerInch)
{
    // Zero, a negative value or NaN all fail the comparison and clear the override.
    PixelsPerInchOverride = pixelsPerInch > 0 ? pixelsPerInch : 0;
}

// The previous value is captured before it is replaced, so nested scopes restore in reverse order.
TScopedPixelsPerInch::TScopedPixelsPerInch(double pixelsPerInch) : FPrevious(PixelsPerInchOverride)
{
    SetPixelsPerInchOverride(pixelsPerInch);
}

TScopedPixelsPerInch::~TScopedPixelsPerInch()
{
    SetPixelsPerInchOverride(FPrevious);
}

double ScreenPixelsPerInch()
{
    if (PixelsPerInchOverride > 0)
        return PixelsPerInchOverride;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : DesignPixelsPerInch;
}

int ScaleValue(int value)
{
    return ScaleValueAt(value, ScreenPixelsPerInch());
}

namespace {

int Constrained(int size, int minimum, int maximum)
{
    // The maximum wins over the minimum. With size 50, minimum 60 and maximum 40 the result is 40;
    // a maximum of 0 means none.
    if (maximum != 0 && maximum < size)
        return maximum;
    return std::max(size, minimum);
}

} // namespace

void ScaleGeometry(TScaleGeometry& g, double ppi)
{
    const auto scale = [ppi](int v) { return ScaleValueAt(v, ppi); };
    // The constraints are scaled first so that the clamps below use scaled limits.
    if (g.ScaleConstraints) {
        g.MaxWidth = scale(g.MaxWidth);
        g.MinWidth = scale(g.MinWidth);
        g.MaxHeight = scale(g.MaxHeight);
        g.MinHeight = scale(g.MinHeight);
    }
    const int all = akLeft | akTop | akRight | akBottom;
    if (g.ClientAligned || (g.Anchors & all) == all)
        return;
    if (!((g.Anchors & akLeft) && (g.Anchors & akRight))) {
        const int width = Constrained(scale(g.Width), g.MinWidth, g.MaxWidth);
        // Without a left anchor, Left moves so that the right edge stays put. Left 100 and Width
        // 50 at 144 ppi give width 60 and Left 90, so the right edge stays at 150.
        g.Left = (g.Anchors & akLeft) ? scale(g.Left) : g.Left + g.Width - width;
        g.Width = width;
    }
    if (!((g.Anchors & akTop) && (g.Anchors & akBottom))) {
        const int height = Constrained(scale(g.Height), g.MinHeight, g.MaxHeight);
        g.Top = (g.Anchors & akTop) ? scale(g.Top) : g.Top + g.Height - height;
        g.Height = height;
    }
    g.MarginLeft = scale(g.MarginLeft);
    g.MarginTop = scale(g.MarginTop);
    g.MarginRight = scale(g.MarginRight);
    g.MarginBottom = scale(g.MarginBottom);
}
