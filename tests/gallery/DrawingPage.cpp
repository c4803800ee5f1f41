// The drawing routines and style objects: borders, gradients and text.
#include "GalleryPages.h"

#include "controls/KIV_DesignUtils.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace {

/// A tile that paints itself with the given routine.
class TSampleTile : public QWidget {
public:
    // Keeps the paint routine and fixes the tile at 160 x 70, so every sample draws into a
    // rectangle of the same size.
    TSampleTile(std::function<void(QPainter&, const QRect&)> paint, QWidget* parent)
        : QWidget(parent), FPaint(std::move(paint))
    {
        setFixedSize(160, 70);
    }

protected:
    // The tile is cleared to white first, so each routine draws on a plain background; the routine
    // gets the tile's own rect, whose origin is 0,0.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        FPaint(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> FPaint;
};

// Draws an enabled gradient with height percentage 60, then a border that starts with colour
// 0x8C766C and that setUp may change before it is drawn; the gradient comes first, so the border
// lies on top of it.
void WithBorder(QPainter& painter, const QRect& rect, const std::function<void(TBorder&)>& setUp)
{
    TGradient gradient;
    gradient.SetEnabled(true);
    gradient.SetHeightPerc(60);
    DrawGradient(painter, rect, gradient);
    TBorder border;
    border.SetColor(0x8C766C);
    setUp(border);
    DrawBorder(painter, rect, border);
}

void DrawingPage(QWidget& page)
{
    struct Sample {
        const char* name;
        const char* caption;
        std::function<void(QPainter&, const QRect&)> paint;
    };
    const QString longText =
        "Ein langer Text, der in mehreren Zeilen umbrochen wird, bis kein Platz mehr bleibt";
    // Each sample names its tile, and its caption label takes that name plus "Caption"; there are
    // seven, so the grid fills one full row of four and a second row of three.
    const Sample samples[] = {
        {"tileRounded", "rounded, gradient",
         [](QPainter& p, const QRect& r) { WithBorder(p, r, [](TBorder&) {}); }},
        {"tileSquare", "square",
         [](QPainter& p, const QRect& r) { WithBorder(p, r, [](TBorder& b) { b.SetRounded(false); }); }},
        {"tileDotted", "square, dotted",
         [](QPainter& p, const QRect& r) {
             WithBorder(p, r, [](TBorder& b) {
                 b.SetRounded(false);
                 b.SetLineStyle(lsDotted);
             });
         }},
        {"tileShortened", "rounded, 80 %",
         [](QPainter& p, const QRect& r) { WithBorder(p, r, [](TBorder& b) { b.SetLengthInPercent(80); }); }},
        {"tileRightBottom", "right and bottom",
         [](QPainter& p, const QRect& r) {
             WithBorder(p, r, [](TBorder& b) { b.SetEnabledLines({elRight, elBottom}); });
         }},
        {"tileTrimmed", "trimmed / ellipsis",
         [](QPainter& p, const QRect& r) {
             // The text rectangles are inset by 4 pixels on each side, 152 wide in the 160-wide
             // tile, at y 4, 24 and 44; the third is only 20 wide.
             TextOutTrimmed(p, QRect(4, 4, r.width() - 8, 20), "Passt hinein");
             TextOutTrimmed(p, QRect(4, 24, r.width() - 8, 20), "Ein Text, der nicht hineinpasst");
             TextOutEllipsis(p, QRect(4, 44, 20, 20), "Zu schmal");
         }},
        {"tileWrapped", "word wrap",
         [longText](QPainter& p, const QRect& r) {
             // TextOutWordWrap reports through complete whether all of the text fit; the page does
             // not read it.
             bool complete = true;
             TextOutWordWrap(p, r.adjusted(4, 4, -4, -4), longText, complete);
         }},
    };
    auto* grid = new QGridLayout(&page);
    int column = 0;
    for (const Sample& s : samples) {
        auto* caption = new QLabel(s.caption, &page);
        caption->setObjectName(QString(s.name) + "Caption");
        auto* tile = new TSampleTile(s.paint, &page);
        tile->setObjectName(s.name);
        // Four tiles per row, each with its caption in the grid row above it; for example, the
        // sixth sample (column 5) gets caption row 2, tile row 3, grid column 1.
        grid->addWidget(caption, (column / 4) * 2, column % 4);
        grid->addWidget(tile, (column / 4) * 2 + 1, column % 4);
        ++column;
    }
}

const bool registered = RegisterGalleryPage("Drawing", &DrawingPage);

} // namespace
