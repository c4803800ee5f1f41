#include "platform/report/PagePainter.h"

#include "platform/report/ReportMeasure.h"

#include <QColor>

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

private:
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

void paintText(QPainter& p, const PreparedObject& o, const Style& s, StyleCache& cache)
{
    if (o.text.isEmpty())
        return;
    const QRectF box = o.rect();
    const QRectF content = textContentRect(box, s.frame, s.frameWidth);
    const FontSpec& spec = s.font;
    const QFontMetricsF& fm = cache.measurer().metrics(spec);
    const QStringList lines = splitLines(o.text);
    const double lineHeight = fm.height();
    const double blockHeight = lineHeight * static_cast<double>(lines.size());

    // Measuring every text is costly for huge reports: a text whose length times
    // the widest glyph fits needs no measuring when it is left-aligned.
    const bool aligned = s.align != HAlign::Left;
    bool clip = blockHeight > box.height() + 0.01;
    std::vector<double> widths(lines.size(), 0.0);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!aligned && static_cast<double>(line.size()) * fm.maxWidth() <= content.width())
            continue;
        widths[i] = fm.horizontalAdvance(line);
        if (widths[i] > content.width() + 0.01)
            clip = true;
    }

    if (clip) {
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    p.setFont(cache.font(o.style));
    p.setPen(QColor::fromRgba(s.textColor));
    double baseline = content.top() + (content.height() - blockHeight) / 2 + fm.ascent();
    for (qsizetype i = 0; i < lines.size(); ++i, baseline += lineHeight) {
        double x = content.left();
        if (s.align == HAlign::Right)
            x = content.right() - widths[i];
        else if (s.align == HAlign::Center)
            x = content.left() + (content.width() - widths[i]) / 2;
        p.drawText(QPointF(x, baseline), lines[i]);
    }
    if (clip)
        p.restore();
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
