#pragma once

#include "controls/KIV_GraphicTypes.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// Canvas routines of the controls. They work on any QPainter, draw in its current
// font and pen colour (the text routines) and measure through the installed text
// measurer (KIV_TextMeasurer.h). Rectangles are QRects; where the descriptions say
// right and bottom they mean the exclusive edges left + width and top + height.
// No routine raises, and an empty or inverted rectangle draws nothing.

/// Draws the border's lines, one pixel wide, in Border.Color: a square path or a
/// rounded one with two-pixel diagonal corner steps and sides shortened to
/// LengthInPercent (centred; no corners below 100). Each line of the path leaves out
/// its end point; a dotted border draws every other pixel of the path. Nothing when
/// the border is disabled.
void DrawBorder(QPainter& painter, const QRect& rect, const TBorder& border);

/// Fills the rectangle with EndColor; when the gradient is enabled, then fills
/// (left, top, right, round(bottom × HeightPerc / 100)) with a vertical gradient from
/// StartColor down to EndColor. The band ends at a share of the bottom coordinate,
/// so on a rectangle not starting at 0 it is shorter than HeightPerc percent of it.
void DrawGradient(QPainter& painter, const QRect& rect, const TGradient& gradient);

/// Writes the text with its top-left corner at the rectangle's top-left corner;
/// right and bottom do not cut it.
void TextOutRect(QPainter& painter, const QRect& rect, const QString& text);

/// Writes the text cut at the end and followed by "..." so that it fits the width
/// ("..." alone when not even that fits). The ellipsis is written even when the
/// whole text would fit.
void TextOutEllipsis(QPainter& painter, const QRect& rect, const QString& text);

/// Writes the text whole when it is narrower than the rectangle (fits = true), else
/// through TextOutEllipsis (fits = false); writes nothing when the smaller of the
/// text's width and 10 exceeds the rectangle's width.
void TextOutTrimmed(QPainter& painter, const QRect& rect, const QString& text, bool& fits);
void TextOutTrimmed(QPainter& painter, const QRect& rect, const QString& text);

/// Writes the text in lines broken at blanks, from the rectangle's top down. A word
/// longer than a line is cut with "..." and the rest of that word dropped; when no
/// room is left for a further line the current line ends with "...". Complete is
/// false when anything was cut, true otherwise, and unchanged when the rectangle is
/// narrower than 10 pixels (nothing is written then).
void TextOutWordWrap(QPainter& painter, const QRect& rect, const QString& text, bool& complete);

/// The number of lines TextOutWordWrap would use, counting a line that would end in
/// "...": the walk starts at 0 whatever the rectangle's top, so its bottom is the
/// height available. 0 for an empty text and for a rectangle narrower than 10 pixels.
/// Measures in the painter's font, or in the font given.
[[nodiscard]] int CountWrappedLines(const QPainter& painter, const QRect& rect, const QString& text);
[[nodiscard]] int CountWrappedLines(const QFont& font, const QRect& rect, const QString& text);
