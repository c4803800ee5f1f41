#include "platform/report/PagePainter.h"

#include "platform/report/ReportMeasure.h"

#include <QColor>
#include <QVarLengthArray>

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

void paintText(QPainter& p, const PreparedObject& o, const Style& s, StyleCache& cache)
{
    if (o.text.isEmpty())
        return;
    const QRectF box = o.rect();
    const QRectF content = textContentRect(box, s.frame, s.frameWidth);
    const QFontMetricsF& fm = cache.measurer().metrics(s.font);
    const bool multiLine = o.text.contains(u'\n') || o.text.contains(u'\r');
    const QStringList lines = multiLine ? splitLines(o.text) : QStringList();
    const qsizetype count = multiLine ? lines.size() : 1;
    auto line = [&](qsizetype i) -> const QString& { return multiLine ? lines[i] : o.text; };
    const double lineHeight = fm.height();
    const double blockHeight = lineHeight * static_cast<double>(count);

    // Measuring every text is costly for huge reports: a left-aligned text whose
    // length times the widest glyph fits needs no measuring. Every other text is
    // laid out as the measurer does (tabs included) and clipped when it is wider
    // than the box.
    const bool aligned = s.align != HAlign::Left;
    bool clip = blockHeight > box.height() + 0.01;
    QVarLengthArray<double, 4> widths(count, 0.0);
    std::vector<std::vector<TabbedPiece>> tabbed; // the pieces of lines with tabs
    for (qsizetype i = 0; i < count; ++i) {
        const QString& text = line(i);
        if (!aligned && static_cast<double>(text.size()) * fm.maxWidth() <= content.width() &&
            boundedByWidestGlyph(text))
            continue;
        if (text.contains(u'\t')) {
            tabbed.resize(size_t(count));
            widths[i] = layoutLine(fm, text, &tabbed[size_t(i)]);
        } else {
            widths[i] = layoutLine(fm, text);
        }
        if (widths[i] > content.width() + 0.01)
            clip = true;
    }

    if (clip) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    cache.select(p, o.style);
    double baseline = content.top() + (content.height() - blockHeight) / 2 + fm.ascent();
    for (qsizetype i = 0; i < count; ++i, baseline += lineHeight) {
        double x = content.left();
        if (s.align == HAlign::Right)
            x = content.right() - widths[i];
        else if (s.align == HAlign::Center)
            x = content.left() + (content.width() - widths[i]) / 2;
        if (!tabbed.empty() && line(i).contains(u'\t')) {
            // The device would put tabs at its own stops: each piece is placed.
            for (const TabbedPiece& piece : tabbed[size_t(i)])
                p.drawText(QPointF(x + piece.x, baseline), piece.text);
        } else {
            p.drawText(QPointF(x, baseline), line(i));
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
    for (const PreparedObject& o : page.objectsBetween(area.top(), area.bottom())) {
        if (o.bottom() <= area.top() || o.right() <= area.left() || o.x >= area.right())
            continue;
        const Style& s = report.style(o);
        if (s.hasFill())
            painter.fillRect(o.rect(), QColor::fromRgba(s.fillColor));
        if (o.kind == ObjectKind::Text)
            paintText(painter, o, s, cache);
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
