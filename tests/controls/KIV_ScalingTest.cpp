/*
 * Checks how PlaceControl applies a design geometry to a widget at the resolution set by
 * TScopedPixelsPerInch. At 120 nothing changes; at 144, positions, sizes, margins and constraints
 * grow by 144 / 120 = 1.2, while a TBorder width and a font's point size stay as they are.
 * TTestComposite places itself and two parts from design values in its constructor.
 */
#include "controls/KIV_Scaling.h"

#include "controls/KIV_GraphicTypes.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Fills the four coordinates and the anchors of a design geometry; the anchors default to left and
// top.
TScaleGeometry Design(int left, int top, int width, int height, int anchors = akLeft | akTop)
{
    TScaleGeometry g;
    g.Left = left;
    g.Top = top;
    g.Width = width;
    g.Height = height;
    g.Anchors = anchors;
    return g;
}

/// A small composite as the controls build themselves: a caption part and an edit
/// part placed from their design geometry, a border and a point size of its own.
class TTestComposite : public QWidget {
public:
    TTestComposite()
    {
        setObjectName("cmpTest");
        PlaceControl(*this, Design(0, 0, 300, 60));
        FCaption = new QLabel("Breite:", this);
        FCaption->setObjectName("lblWidth");
        TScaleGeometry caption = Design(10, 20, 100, 30);
        caption.MarginLeft = caption.MarginTop = caption.MarginRight = caption.MarginBottom = 5;
        // PlaceControl's result feeds ScaledMargins, so the stored margins are the scaled ones: 5
        // becomes 6 at 144.
        CaptionMargins = ScaledMargins(PlaceControl(*FCaption, caption));
        FEdit = new QWidget(this);
        FEdit->setObjectName("edtWidth");
        // Its right edge is 180 + 100 = 280 in the 300-wide design. Scaled to 120 wide but held at
        // that edge, its left becomes 280 - 120 = 160.
        PlaceControl(*FEdit, Design(180, 20, 100, 30, akTop | akRight));
        QFont f = font();
        f.setPointSize(9);
        setFont(f);
    }

    QLabel* FCaption;
    QWidget* FEdit;
    QMargins CaptionMargins;
    TBorder Border;
};

TEST(KIV_ScalingTest, CompositeAt144ScalesItsPartsButNotBorderOrPointSize)
{
    TScopedPixelsPerInch at144(144);
    TTestComposite composite;
    EXPECT_EQ(composite.size(), QSize(360, 72));
    EXPECT_EQ(composite.FCaption->geometry(), QRect(12, 24, 120, 36));
    EXPECT_EQ(composite.CaptionMargins, QMargins(6, 6, 6, 6));
    // Anchored right only: it keeps its right edge (280) and grows to the left.
    EXPECT_EQ(composite.FEdit->geometry(), QRect(160, 24, 120, 36));
    EXPECT_EQ(composite.Border.Width(), 1);
    EXPECT_EQ(composite.font().pointSize(), 9);
}

TEST(KIV_ScalingTest, At120NothingChanges)
{
    TScopedPixelsPerInch at120(120);
    TTestComposite composite;
    EXPECT_EQ(composite.FCaption->geometry(), QRect(10, 20, 100, 30));
    EXPECT_EQ(composite.CaptionMargins, QMargins(5, 5, 5, 5));
    EXPECT_EQ(composite.FEdit->geometry(), QRect(180, 20, 100, 30));
}

TEST(KIV_ScalingTest, ConstraintsBecomeMinimumAndMaximumSizes)
{
    TScopedPixelsPerInch at144(144);
    QWidget panel;
    TScaleGeometry g = Design(10, 0, 263, 40);
    g.ScaleConstraints = true;
    g.MinWidth = 250;
    g.MaxWidth = 500;
    PlaceControl(panel, g);
    // 263 x 1.2 = 315.6 rounds to 316. The constraints 250 and 500 become 300 and 600, and the
    // unset minimum height stays 0.
    EXPECT_EQ(panel.width(), 316);
    EXPECT_EQ(panel.minimumWidth(), 300);
    EXPECT_EQ(panel.maximumWidth(), 600);
    EXPECT_EQ(panel.minimumHeight(), 0);
}

TEST(KIV_ScalingTest, ClientAlignedControlIsLeftToItsOwnersLayout)
{
    TScopedPixelsPerInch at144(144);
    QWidget owner;
    QWidget part(&owner);
    part.setGeometry(1, 2, 3, 4);
    TScaleGeometry g = Design(10, 10, 100, 100);
    g.ClientAligned = true;
    PlaceControl(part, g);
    // A client-aligned part keeps the geometry it had before; PlaceControl neither moves nor
    // resizes it.
    EXPECT_EQ(part.geometry(), QRect(1, 2, 3, 4));
}

} // namespace
