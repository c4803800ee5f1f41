#include "platform/report/PagePainter.h"

#include "platform/report/ReportMeasure.h"

#include <QColor>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace rpt {

namespace {

/// Fonts and metrics of the styles met on one page, made once per style.
class StyleCache {
public:
    StyleCache(const PreparedReport& report, double deviceDpi) : FReport(report), FDpi(deviceDpi)
    {
        FFonts.resize(report.styles().size());
    }

    const QFont& font(uint32_t style)
    {
        std::optional<QFont>& f = FFonts[style];
        if (!f)
            f = deviceFont(FReport.styles()[style].font, FDpi);
        return *f;
    }

    TextMeasurer& measurer() { return FMeasurer; }

    /// Sets the style's font and text colour unless the painter has them already:
    /// each change costs a state change in the PDF content.
    void select(QPainter& p, uint32_t style)
    {
        if (style == FSelected)
            return;
        const Style& s = FReport.styles()[style];
        p.setFont(font(style));
        p.setPen(QColor::fromRgba(s.textColor));
        FSelected = style;
    }
    /// The painter's state was restored: select anew next time.
    void forget() { FSelected = UINT32_MAX; }

private:
    uint32_t FSelected = UINT32_MAX;
    const PreparedReport& FReport;
    double FDpi;
    std::vector<std::optional<QFont>> FFonts;
    TextMeasurer FMeasurer;
};

void paintFrame(QPainter& p, const QRectF& r, const Style& s)
{
    if (s.frame == FrameNone || s.frameWidth <= 0)
        return;
    const QColor c = QColor::fromRgba(s.frameColor);
    const double w = std::min({s.frameWidth, r.width(), r.height()});
    if (s.frame & FrameLeft)
        p.fillRect(QRectF(r.left(), r.top(), w, r.height()), c);
    if (s.frame & FrameTop)
        p.fillRect(QRectF(r.left(), r.top(), r.width(), w), c);
    if (s.frame & FrameRight)
        p.fillRect(QRectF(r.right() - w, r.top(), w, r.height()), c);
    if (s.frame & FrameBottom)
        p.fillRect(QRectF(r.left(), r.bottom() - w, r.width(), w), c);
}

/// Whether the text's advance is at most its length times the font's widest
/// glyph: printable Latin-1 without tabs, which every text font holds itself
/// (a glyph from a fallback font, or a tab, can be wider).
bool boundedByWidestGlyph(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0xFF)
            return false;
    }
    return true;
}

/// The mark of a text shortened to fit its box.
const QString Ellipsis = QString(QChar(0x2026));

/// One line as the box shows it: the whole line, or its start followed by the
/// mark. `hidden` is what the mark stands for: the rest of the line and of any
/// lines the box has no room for, each line break read as a space.
struct ShownLine {
    QString text;
    bool shortened = false;
    QString hidden;
    double width = 0; ///< px, the mark included
};

/// The grapheme boundaries of `text` from `from` on, `from` and the end included.
std::vector<qsizetype> boundariesFrom(const QString& text, qsizetype from)
{
    std::vector<qsizetype> at{from};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(from);
    for (qsizetype b = graphemes.toNextBoundary(); b > 0; b = graphemes.toNextBoundary())
        at.push_back(b);
    return at;
}

/// The longest start of `line`, ending between two characters as a reader sees
/// them and not in spaces, that leaves room for the mark in `room` px.
qsizetype fittingStart(const QFontMetricsF& fm, const QString& line, double room)
{
    // Widths grow with the length: the last end whose start fits (the empty one does).
    const std::vector<qsizetype> ends = boundariesFrom(line, 0);
    size_t lo = 0, hi = ends.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (layoutLine(fm, line.left(ends[mid])) <= room)
            lo = mid;
        else
            hi = mid - 1;
    }
    qsizetype end = ends[lo];
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return end;
}

/// Draws one line from its start x on the baseline, tabs at the measured stops.
void drawLine(QPainter& p, const QFontMetricsF& fm, double x, double baseline, const QString& line)
{
    if (!line.contains(u'\t')) {
        p.drawText(QPointF(x, baseline), line);
        return;
    }
    // The device would put tabs at its own stops: each piece is placed.
    std::vector<TabbedPiece> pieces;
    layoutLine(fm, line, &pieces);
    for (const TabbedPiece& piece : pieces)
        p.drawText(QPointF(x + piece.x, baseline), piece.text);
}

/// Text in a PDF's text layer squeezed narrower than this, against its height,
/// loses spaces and doubled letters to readers: they judge gaps by the height.
constexpr double MinSqueeze = 0.5;

/// A shortened line on a device that keeps a text layer (PDF). The mark is drawn
/// as an outline, so the layer does not hold it, and what it stands for goes
/// into the layer invisibly, squeezed into the mark's room: copying or searching
/// finds the whole value. When that would squeeze it too much, the end of the
/// shown start is drawn as an outline as well and its room joins the mark's;
/// when even that is too little, the layer's text is also made lower, its top on
/// the line's top, so readers still see its spaces and letters.
void drawShortenedForTextLayer(QPainter& p, const QFontMetricsF& fm, double x, double baseline,
                               const ShownLine& line, double ellipsisWidth, QRgb color)
{
    const QString& shown = line.text;
    QString hidden = line.hidden;
    hidden.replace(u'\t', u' ');
    const double shownWidth = line.width - ellipsisWidth;
    // Candidates for where the outline starts: after the last tab of the shown
    // start, the latest whose squeeze is bearable.
    const std::vector<qsizetype> splits = boundariesFrom(shown, shown.lastIndexOf(u'\t') + 1);
    auto squeeze = [&](qsizetype k) {
        const double room = shownWidth - layoutLine(fm, shown.left(k)) + ellipsisWidth;
        const double need = fm.horizontalAdvance(shown.mid(k) + hidden);
        return need <= 0 ? 1.0 : std::min(1.0, room / need);
    };
    size_t lo = 0, hi = splits.size() - 1; // the last split squeezing bearably, else the first
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (squeeze(splits[mid]) >= MinSqueeze)
            lo = mid;
        else
            hi = mid - 1;
    }
    const qsizetype split = splits[lo];

    drawLine(p, fm, x, baseline, shown.left(split));
    const double splitX = x + layoutLine(fm, shown.left(split));
    QPainterPath outline;
    if (split < shown.size())
        outline.addText(QPointF(splitX, baseline), p.font(), shown.mid(split));
    outline.addText(QPointF(x + shownWidth, baseline), p.font(), Ellipsis);
    p.fillPath(outline, QColor::fromRgba(color));

    const QString layer = shown.mid(split) + hidden;
    if (layer.isEmpty())
        return;
    p.save();
    const double wide = squeeze(split);
    const double high = std::min(1.0, wide / MinSqueeze);
    p.translate(splitX, baseline - fm.ascent() * (1 - high));
    p.scale(wide, high);
    p.setPen(QColor(0, 0, 0, 0));
    p.drawText(QPointF(0, 0), layer);
    p.restore();
}

void paintText(QPainter& p, const PreparedObject& o, const Style& s, StyleCache& cache, bool textLayer)
{
    if (o.text.isEmpty())
        return;
    const QRectF box = o.rect();
    const QRectF content = textContentRect(box, s.frame, s.frameWidth);
    const QFontMetricsF& fm = cache.measurer().metrics(s.font);
    const bool multiLine = o.text.contains(u'\n') || o.text.contains(u'\r');
    const QStringList lines = multiLine ? splitLines(o.text) : QStringList{o.text};
    const double lineHeight = fm.height();

    // The lines the box has room for, at least one; when some are left out, the
    // last one shown ends with the mark.
    qsizetype count = lines.size();
    if (double(count) * lineHeight > box.height() + 0.01)
        count = std::max<qsizetype>(1, qsizetype(std::floor((box.height() + 0.01) / lineHeight)));
    const bool linesLeftOut = count < lines.size();
    const double blockHeight = lineHeight * double(count);

    // Measuring every text is costly for huge reports: a left-aligned text whose
    // length times the widest glyph fits needs no measuring. Every other line is
    // laid out as the measurer does (tabs included) and shortened with the mark
    // when it is wider than the box.
    const bool aligned = s.align != HAlign::Left;
    const double ellipsisWidth = fm.horizontalAdvance(Ellipsis);
    bool clip = blockHeight > box.height() + 0.01 || ellipsisWidth > content.width() + 0.01;
    QVarLengthArray<ShownLine, 4> shown(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& text = lines[i];
        ShownLine& line = shown[i];
        line.text = text;
        const bool last = linesLeftOut && i == count - 1;
        if (!last && !aligned && double(text.size()) * fm.maxWidth() <= content.width() &&
            boundedByWidestGlyph(text))
            continue;
        line.width = layoutLine(fm, text);
        if (!last && line.width <= content.width() + 0.01)
            continue;
        const qsizetype end = line.width + ellipsisWidth <= content.width() + 0.01
                                  ? text.size()
                                  : fittingStart(fm, text, content.width() + 0.01 - ellipsisWidth);
        line.text = text.left(end);
        line.hidden = text.mid(end);
        if (last)
            line.hidden += QLatin1Char(' ') + lines.mid(count).join(u' ');
        line.shortened = true;
        line.width = layoutLine(fm, line.text) + ellipsisWidth;
    }

    if (clip) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    cache.select(p, o.style);
    double baseline = content.top() + (content.height() - blockHeight) / 2 + fm.ascent();
    for (qsizetype i = 0; i < count; ++i, baseline += lineHeight) {
        const ShownLine& line = shown[i];
        double x = content.left();
        if (s.align == HAlign::Right)
            x = content.right() - line.width;
        else if (s.align == HAlign::Center)
            x = content.left() + (content.width() - line.width) / 2;
        if (line.shortened && textLayer) {
            drawShortenedForTextLayer(p, fm, x, baseline, line, ellipsisWidth, s.textColor);
        } else {
            drawLine(p, fm, x, baseline, line.text);
            if (line.shortened)
                p.drawText(QPointF(x + line.width - ellipsisWidth, baseline), Ellipsis);
        }
    }
    if (clip) {
        p.restore();
        cache.forget();
    }
}

void paintPicture(QPainter& p, const PreparedReport& report, const PreparedObject& o, const Style& s)
{
    const QImage image = report.image(o);
    if (image.isNull())
        return;
    const QRectF box = o.rect();
    if (s.stretch) {
        p.drawImage(box, image);
        return;
    }
    const bool fits = image.width() <= box.width() && image.height() <= box.height();
    if (!fits) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    p.drawImage(box.topLeft(), image);
    if (!fits)
        p.restore();
}

} // namespace

void paintPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page, double deviceDpi,
               const QRectF& exposed)
{
    const QRectF area = exposed.isEmpty() ? QRectF(0, 0, page.width, page.height) : exposed;
    StyleCache cache(report, deviceDpi);
    const bool textLayer =
        painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Pdf;
    for (const PreparedObject& o : page.objectsBetween(area.top(), area.bottom())) {
        if (o.bottom() <= area.top() || o.right() <= area.left() || o.x >= area.right())
            continue;
        const Style& s = report.style(o);
        if (s.hasFill())
            painter.fillRect(o.rect(), QColor::fromRgba(s.fillColor));
        if (o.kind == ObjectKind::Text)
            paintText(painter, o, s, cache, textLayer);
        else
            paintPicture(painter, report, o, s);
        paintFrame(painter, o.rect(), s);
    }
}

QImage renderPage(const PreparedReport& report, int pageIndex, double scale)
{
    const PreparedPage& page = report.pages.at(pageIndex);
    QImage image(static_cast<int>(std::ceil(page.width * scale)),
                 static_cast<int>(std::ceil(page.height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    paintPage(painter, report, page, image.logicalDpiY());
    return image;
}

} // namespace rpt
