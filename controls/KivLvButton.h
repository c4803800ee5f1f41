#pragma once

#include "controls/KIVCmdImage.h"

#include <vector>

/// The glyph of a list-view button.
enum TLvButtonKind { lbkUp, lbkDown, lbkPlus, lbkMinus };

/// A small image button that draws an up or down triangle, a plus or a minus in
/// $7D5F4A ($C0B2A7 while disabled), pixel by pixel, centred on its face. Made in
/// code only.
class TLvButton : public TKIVImageButton {
    Q_OBJECT

public:
    TLvButton(QWidget* parent, TLvButtonKind kind);
    ~TLvButton() override;

    [[nodiscard]] TLvButtonKind Kind() const { return FKind; }

    /// The three state gradients; setting them copies them into the image
    /// button's GradientInactive, GradientActive and GradientDown too.
    [[nodiscard]] const TGradients& Gradients() const { return FGradients; }
    void SetGradients(const TGradients& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TLvButtonKind FKind;
    TGradients FGradients;
};

/// The pixel runs of a glyph on a face of the given size: each run is one row,
/// from x = Left over Width pixels. Shared by the list-view button and the spin
/// edit's arrow buttons.
struct TPixelRun {
    int Left;
    int Top;
    int Width;
    int Height;
};
[[nodiscard]] std::vector<TPixelRun> LvButtonGlyph(TLvButtonKind kind, int width, int height);

/// Fills the runs in the colour.
void DrawPixelRuns(QPainter& painter, const std::vector<TPixelRun>& runs, TColor color);
