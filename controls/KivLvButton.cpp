/*
 * Draws list-view button glyphs as filled one-pixel rows or columns. LvButtonGlyph works out the
 * runs from the face size and kind, DrawPixelRuns fills them, and TLvButton's paintEvent lays them
 * over the face its base class paints.
 */
#include "controls/KivLvButton.h"

#include <QPainter>

namespace {

constexpr TColor GlyphColor = 0x7D5F4A;
// Halfway between the glyph and the face: a button that takes no click shows it.
constexpr TColor DisabledGlyphColor = 0xC0B2A7;

void SetGradientColors(TGradient& gradient, TColor start, TColor end)
{
    gradient.SetStartColor(start);
    gradient.SetEndColor(end);
    gradient.SetHeightPerc(90);
}

} // namespace

std::vector<TPixelRun> LvButtonGlyph(TLvButtonKind kind, int width, int height)
{
    std::vector<TPixelRun> runs;
    switch (kind) {
    case lbkMinus:
    case lbkPlus: {
        // For a 16 by 16 face x0 is 4, so the bar covers columns 4 to 11 on rows 7 and 8; the plus
        // adds columns 7 and 8 from row 4 to 11.
        const int x0 = (width - 8) / 2;
        runs.push_back({x0, height / 2 - 1, 8, 1});
        runs.push_back({x0, height / 2, 8, 1});
        if (kind == lbkPlus) {
            const int y0 = (height - 8) / 2;
            runs.push_back({width / 2 - 1, y0, 1, 8});
            runs.push_back({width / 2, y0, 1, 8});
        }
        break;
    }
    case lbkDown:
        // Row k ends at x = W div 2 + 2 - k and runs leftwards over 7 - 2k pixels.
        for (int k = 0; k < 4; ++k)
            runs.push_back({width / 2 + 2 - k - (7 - 2 * k) + 1, height / 2 - 2 + k, 7 - 2 * k, 1});
        break;
    case lbkUp:
        for (int k = 0; k < 4; ++k)
            runs.push_back({width / 2 - 1 - k, height / 2 - 2 + k, 1 + 2 * k, 1});
        break;
    }
    return runs;
}

void DrawPixelRuns(QPainter& painter, const std::vector<TPixelRun>& runs, TColor color)
{
    const QColor fill = ColorToQColor(color);
    for (const TPixelRun& run : runs)
        painter.fillRect(QRect(run.Left, run.Top, run.Width, run.Height), fill);
}

TLvButton::TLvButton(QWidget* parent, TLvButtonKind kind) : TKIVImageButton(parent), FKind(kind)
{
    Border().SetColor(0xDED5CD);
    Border().SetWidth(1);
    SetGradientColors(GradientInactive(), 0xF9F5F2, 0xF6F0ED);
    SetGradientColors(GradientActive(), 0xBBE8FD, 0x8ED9FD);
    SetGradientColors(GradientDown(), 0x8ED9FD, 0xBBE8FD);
}

TLvButton::~TLvButton() = default;

void TLvButton::SetGradients(const TGradients& value)
{
    FGradients.Assign(value);
    GradientInactive().Assign(FGradients.Inactive());
    GradientActive().Assign(FGradients.Active());
    GradientDown().Assign(FGradients.Down());
    // Schedules a repaint so the new gradients show.
    update();
}

void TLvButton::paintEvent(QPaintEvent* event)
{
    // The face is painted first so that the glyph lands on top of it.
    TKIVImageButton::paintEvent(event);
    QPainter painter(this);
    DrawPixelRuns(painter, LvButtonGlyph(FKind, width(), height()),
                  isEnabled() ? GlyphColor : DisabledGlyphColor);
}
