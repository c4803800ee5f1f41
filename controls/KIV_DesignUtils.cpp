/*
 * Pixel-exact drawing helpers for the controls: borders, gradient backgrounds, and text cut to a
 * rectangle or wrapped inside it. Borders are drawn as one-pixel runs through TPixelPath. Here a
 * rectangle's right and bottom are exclusive, taken as left + width and top + height. Text is both
 * measured and written through the shared TextMeasurer. TextOutWordWrap and CountWrappedLines
 * share a single walk, WrapWalk. Each public drawing call returns at once on an empty rectangle.
 */
#include "controls/KIV_DesignUtils.h"

#include "controls/KIV_TextMeasurer.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace {

int RightOf(const QRect& r)
{
    return r.left() + r.width();
}

int BottomOf(const QRect& r)
{
    return r.top() + r.height();
}

bool Drawable(const QRect& r)
{
    return r.width() > 0 && r.height() > 0;
}

/// Half-to-even rounding of a / b for the percentages.
int RoundDiv(long long a, long long b)
{
    // Under the default rounding mode, RoundDiv(5, 2) is 2 and RoundDiv(7, 2) is 4.
    return int(std::nearbyint(static_cast<long double>(a) / static_cast<long double>(b)));
}

/// A path of move-to and line-to steps drawn as one-pixel runs. A line runs from the
/// current point up to, not including, its end point; a dotted pen draws every
/// other pixel counted along the whole path.
class TPixelPath {
public:
    TPixelPath(QPainter& painter, const QColor& color, bool dotted)
        : FPainter(painter), FColor(color), FDotted(dotted)
    {
    }

    void MoveTo(int x, int y) { FCurrent = QPoint(x, y); }

    void LineTo(int x, int y)
    {
        const int dx = x - FCurrent.x();
        const int dy = y - FCurrent.y();
        const int steps = std::max(std::abs(dx), std::abs(dy));
        // A solid horizontal or vertical line is filled as a single rectangle instead of pixel by
        // pixel.
        if (!FDotted && (dx == 0 || dy == 0) && steps > 0) {
            // An axis-parallel run in one fill.
            const QPoint last(x - (dx > 0) + (dx < 0), y - (dy > 0) + (dy < 0));
            const QPoint from(std::min(FCurrent.x(), last.x()), std::min(FCurrent.y(), last.y()));
            const QPoint to(std::max(FCurrent.x(), last.x()), std::max(FCurrent.y(), last.y()));
            FPainter.fillRect(QRect(from, to), FColor);
        } else {
            // Diagonal or dotted lines plot steps pixels, starting at the current point and
            // stopping before the end point, with each coordinate rounded.
            for (int i = 0; i < steps; ++i) {
                const int px = FCurrent.x() + RoundDiv(static_cast<long long>(dx) * i, steps);
                const int py = FCurrent.y() + RoundDiv(static_cast<long long>(dy) * i, steps);
                // The counter runs on across lines, so the dots keep alternating around corners.
                if (!FDotted || FCounter % 2 == 0)
                    FPainter.fillRect(QRect(px, py, 1, 1), FColor);
                ++FCounter;
            }
        }
        // The current point moves even when nothing was drawn, for example for a zero-length line.
        FCurrent = QPoint(x, y);
    }

    /// Line or move, as the side's switch says.
    void Step(bool draw, int x, int y) { draw ? LineTo(x, y) : MoveTo(x, y); }

private:
    QPainter& FPainter;
    QColor FColor;
    bool FDotted;
    QPoint FCurrent;
    int FCounter = 0;
};

void DrawSquare(TPixelPath& path, int l, int t, int r, int b, const TEnabledLines& lines)
{
    path.MoveTo(l, t);
    // Each side stops one pixel short of its end, so every corner pixel is drawn exactly once by
    // the side that starts there.
    path.Step(lines.Contains(elTop), r - 1, t);
    path.Step(lines.Contains(elRight), r - 1, b - 1);
    path.Step(lines.Contains(elBottom), l, b - 1);
    path.Step(lines.Contains(elLeft), l, t);
}

void DrawRounded(TPixelPath& path, int l, int t, int r, int b, const TBorder& border)
{
    const int percent = border.LengthInPercent();
    const auto shortening = [percent](int n) {
        // Below 100 percent each side is shortened equally at both ends. A 20-pixel side at 50
        // percent loses (20 - 10) / 2 = 5 pixels at each end.
        return percent >= 100 ? 0 : (n - RoundDiv(static_cast<long long>(n) * percent, 100)) / 2;
    };
    const int x1 = l + 2 + shortening(r - l);
    const int x2 = r - 3 - shortening(r - l);
    const int y1 = t + 2 + shortening(b - t);
    const int y2 = b - 3 - shortening(b - t);
    const TEnabledLines lines = border.EnabledLines();
    const bool left = lines.Contains(elLeft), top = lines.Contains(elTop);
    const bool right = lines.Contains(elRight), bottom = lines.Contains(elBottom);
    // Diagonal corners are drawn only at 100 percent, and only between two enabled sides.
    const bool corners = percent == 100;

    path.MoveTo(x1, t);
    if (top)
        path.LineTo(x2, t);
    // At 100 percent the top row runs from l + 2 to r - 3. The corner then adds (r - 3, t) and (r
    // - 2, t + 1), which are exactly the pixels RoundedArea keeps.
    if (corners && top && right) {
        path.LineTo(r - 2, t + 1);
        path.LineTo(r - 1, t + 2);
    } else {
        path.MoveTo(r - 1, y1);
    }
    if (right)
        path.LineTo(r - 1, y2);
    if (corners && right && bottom) {
        path.LineTo(r - 2, b - 2);
        path.LineTo(r - 3, b - 1);
    } else {
        path.MoveTo(x2, b - 1);
    }
    if (bottom)
        path.LineTo(x1, b - 1);
    if (corners && bottom && left) {
        path.LineTo(l + 1, b - 2);
        path.LineTo(l, b - 3);
    } else {
        path.MoveTo(l, y2);
    }
    if (left)
        path.LineTo(l, y1);
    if (corners && left && top) {
        path.LineTo(l + 1, t + 1);
        path.LineTo(l + 2, t);
    }
}

/// The walk that TextOutWordWrap writes and CountWrappedLines counts. Writes only
/// when a painter is given; returns the number of lines.
int WrapWalk(QPainter* painter, const QFont& font, const QRect& rect, int startTop, const QString& text,
             bool& complete)
{
    const TTextMeasurer& measure = TextMeasurer();
    const int available = rect.width();
    const int bottom = BottomOf(rect);
    // A line is written whole only while two "0" heights still fit above the bottom; otherwise it
    // ends in an ellipsis.
    const int lineRoom = 2 * measure.Height(font, QStringLiteral("0"));
    const auto lineRect = [&rect, bottom](int top) {
        return QRect(QPoint(rect.left(), top), QPoint(RightOf(rect) - 1, std::max(top, bottom - 1)));
    };
    complete = true;
    QString rest = text;
    QString line;
    QString lastFit;
    int top = startTop;
    int count = 0;
    // i counts characters from 1 like the description; i = 0 restarts the line.
    for (qsizetype i = 1; i <= rest.size(); ++i) {
        const QChar c = rest.at(i - 1);
        line += c;
        // lastFit holds the text before the latest blank, which is the break point for a line that
        // grows too wide.
        if (c == u' ')
            lastFit = rest.left(i - 1);
        // The line has reached the width: it is broken at the last blank, or cut when it has no
        // blank.
        if (measure.Width(font, line) >= available) {
            ++count;
            // No room is left for another line, so this line is written with "..." and the walk
            // reports itself incomplete.
            if (lineRoom + top >= bottom) {
                if (painter)
                    TextOutEllipsis(*painter, lineRect(top), line);
                complete = false;
                return count;
            }
            // Breaks at the last blank: the text before the blank is written, and the blank itself
            // is dropped from the rest.
            if (!lastFit.isEmpty()) {
                if (painter)
                    measure.Write(*painter, QPoint(rect.left(), top), lastFit);
                rest.remove(0, lastFit.size() + 1);
            } else {
                // A single word wider than the line is trimmed, and the rest skips to just past
                // the next blank, so the remainder of that word is lost and the walk counts as
                // incomplete.
                if (painter)
                    TextOutTrimmed(*painter, lineRect(top), line);
                rest.remove(0, line.size());
                const qsizetype blank = rest.indexOf(u' ');
                rest = blank < 0 ? QString() : rest.mid(blank + 1);
                complete = false;
            }
            line.clear();
            lastFit.clear();
            // The loop's ++i turns this 0 into 1, so the scan restarts at the new rest.
            i = 0;
            // The next line starts lower by the height of the remaining text in this font.
            top += measure.Height(font, rest);
        }
        // Checked after each character: as soon as all the remaining text fits, it is written as
        // the final line. A short text therefore returns 1 on the first character.
        if (measure.Width(font, rest) < available) {
            if (painter && !rest.isEmpty())
                measure.Write(*painter, QPoint(rect.left(), top), rest);
            return count + 1;
        }
    }
    // An empty text never enters the loop and ends here with zero lines.
    return count;
}

} // namespace

void DrawBorder(QPainter& painter, const QRect& rect, const TBorder& border)
{
    if (!border.Enabled() || !Drawable(rect))
        return;
    // A dotted style makes the path draw every other pixel along the whole outline.
    TPixelPath path(painter, ColorToQColor(border.Color()), border.LineStyle() == lsDotted);
    const int l = rect.left(), t = rect.top(), r = RightOf(rect), b = BottomOf(rect);
    if (border.Rounded())
        DrawRounded(path, l, t, r, b, border);
    else
        DrawSquare(path, l, t, r, b, border.EnabledLines());
}

void DrawGradient(QPainter& painter, const QRect& rect, const TGradient& gradient)
{
    if (!Drawable(rect))
        return;
    const QColor endColor = ColorToQColor(gradient.EndColor());
    // The whole rectangle gets the end colour first, so the area below the band shows it, and so
    // does every pixel when the gradient is off.
    painter.fillRect(rect, endColor);
    if (!gradient.Enabled())
        return;
    // The band's bottom is a percentage of the rectangle's bottom coordinate. For a rectangle at
    // top 0 and 40 high, 25 percent gives 10, so rows 0..9 get the gradient.
    const int bandBottom = RoundDiv(static_cast<long long>(BottomOf(rect)) * gradient.HeightPerc(), 100);
    if (bandBottom <= rect.top())
        return;
    const QRect band(QPoint(rect.left(), rect.top()), QPoint(RightOf(rect) - 1, bandBottom - 1));
    // A vertical gradient running from the start colour at the band's top to the end colour at its
    // bottom.
    QLinearGradient fill(0, band.top(), 0, bandBottom);
    fill.setColorAt(0, ColorToQColor(gradient.StartColor()));
    fill.setColorAt(1, endColor);
    painter.fillRect(band, fill);
}

void TextOutRect(QPainter& painter, const QRect& rect, const QString& text)
{
    if (Drawable(rect))
        TextMeasurer().Write(painter, rect.topLeft(), text);
}

void TextOutEllipsis(QPainter& painter, const QRect& rect, const QString& text)
{
    if (!Drawable(rect))
        return;
    const TTextMeasurer& measure = TextMeasurer();
    const QFont& font = painter.font();
    const QString ellipsis = QStringLiteral("...");
    const int available = rect.width();
    // A rectangle narrower than "..." still gets the dots written.
    if (available < measure.Width(font, ellipsis)) {
        measure.Write(painter, rect.topLeft(), ellipsis);
        return;
    }
    QString cut = text;
    // Characters are chopped one at a time until text plus "..." fits; the dots are appended even
    // to a text that fits, and can end up standing alone.
    while (!cut.isEmpty() && measure.Width(font, cut + ellipsis) > available)
        cut.chop(1);
    measure.Write(painter, rect.topLeft(), cut + ellipsis);
}

void TextOutTrimmed(QPainter& painter, const QRect& rect, const QString& text, bool& fits)
{
    fits = false;
    if (!Drawable(rect))
        return;
    const int available = rect.width();
    const int width = TextMeasurer().Width(painter.font(), text);
    // Nothing is written only when the rectangle is narrower than both the text and 10 pixels. At
    // 8 pixels a 30-pixel text is skipped, but a 6-pixel text is written.
    if (std::min(width, 10) > available)
        return;
    // Only a text strictly narrower than the rectangle counts as fitting; an equal width goes to
    // the ellipsis.
    fits = width < available;
    if (fits)
        TextMeasurer().Write(painter, rect.topLeft(), text);
    else
        TextOutEllipsis(painter, rect, text);
}

void TextOutTrimmed(QPainter& painter, const QRect& rect, const QString& text)
{
    bool fits = false;
    TextOutTrimmed(painter, rect, text, fits);
}

void TextOutWordWrap(QPainter& painter, const QRect& rect, const QString& text, bool& complete)
{
    // Rectangles narrower than 10 pixels write nothing and leave complete as the caller passed it.
    if (!Drawable(rect) || rect.width() < 10)
        return;
    WrapWalk(&painter, painter.font(), rect, rect.top(), text, complete);
}

int CountWrappedLines(const QFont& font, const QRect& rect, const QString& text)
{
    if (!Drawable(rect) || rect.width() < 10)
        return 0;
    bool complete = true;
    // Counts with no painter and from a top of 0, against the rectangle's own bottom.
    return WrapWalk(nullptr, font, rect, 0, text, complete);
}

int CountWrappedLines(const QPainter& painter, const QRect& rect, const QString& text)
{
    return CountWrappedLines(painter.font(), rect, text);
}
