#include "platform/report/ReportMeasure.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rpt {

namespace {

// 3780 dots per metre is 96.01 dpi; Qt rounds the image's logical resolution to 96.
constexpr int ReportDotsPerMetre = 3780;

} // namespace

QString defaultFontFamily()
{
    return QStringLiteral("Liberation Sans");
}

FontSpec defaultFont()
{
    FontSpec f;
    f.family = defaultFontFamily();
    f.pointSize = 10.0;
    return f;
}

FontSpec resolvedFont(const FontSpec& font)
{
    if (!font.family.isEmpty())
        return font;
    FontSpec f = font;
    f.family = defaultFontFamily();
    return f;
}

QFont deviceFont(const FontSpec& font, double deviceDpi)
{
    const FontSpec s = resolvedFont(font);
    QFont f(s.family);
    f.setPointSizeF(s.pointSize * ReportDpi / deviceDpi);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setStrikeOut(s.strikeOut);
    // Hinting snaps advances to whole device pixels, which differ per resolution;
    // unhinted glyphs scale linearly, so one measurement holds for every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Report text is set without shaping, glyph after glyph at each one's own
    // advance: no ligatures and no kerning (Qt kerns only while shaping). Latin
    // text needs neither; without ligatures no glyph stands for "fi" or "fl", so a
    // PDF's text reads letter for letter, and a Latin line's width is the sum of
    // its characters' advances, which the measurer and the painter keep by
    // character instead of laying out every text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

double laidOutPointSize(const FontSpec& font)
{
    // Qt rounds the pixel size a point size comes to at the font's resolution.
    return std::round(font.pointSize * ReportDpi / 72.0) * 72.0 / ReportDpi;
}

QStringList splitLines(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return {text};
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

double layoutLine(const QFontMetricsF& metrics, const QString& line, std::vector<TabbedPiece>* pieces)
{
    qsizetype tab = line.indexOf(u'\t');
    if (tab < 0) {
        if (pieces != nullptr && !line.isEmpty())
            pieces->push_back({0, line});
        return metrics.horizontalAdvance(line);
    }
    double x = 0;
    qsizetype start = 0;
    for (;;) {
        const QString piece = line.mid(start, tab < 0 ? -1 : tab - start);
        if (!piece.isEmpty()) {
            if (pieces != nullptr)
                pieces->push_back({x, piece});
            x += metrics.horizontalAdvance(piece);
        }
        if (tab < 0)
            return x;
        // The next stop strictly after x, as a tab at a stop moves on to the next.
        x = (std::floor(x / TabStopDistance) + 1) * TabStopDistance;
        start = tab + 1;
        tab = line.indexOf(u'\t', start);
    }
}

namespace {

constexpr double Unknown = std::numeric_limits<double>::quiet_NaN();

} // namespace

bool plainLatin(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF && c != 0xAD);
}

double LineAdvances::charAdvance(char16_t c)
{
    if (FChars.empty())
        FChars.assign(256, Unknown);
    double& a = FChars[c];
    if (std::isnan(a))
        a = FMetrics.horizontalAdvance(QString(QChar(c)));
    return a;
}

bool LineAdvances::summed(QStringView text, double& advance)
{
    const qsizetype n = text.size();
    const char16_t* chars = text.utf16();
    if (!std::all_of(chars, chars + n, plainLatin))
        return false;
    if (FChars.empty())
        FChars.assign(256, Unknown);
    // Learned advances are read straight from the table; only a character not met
    // before goes to the metrics.
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double a = FChars[chars[i]];
        sum += std::isnan(a) ? charAdvance(chars[i]) : a;
    }
    advance = sum;
    return true;
}

double LineAdvances::piece(QStringView text)
{
    double sum = 0;
    if (summed(text, sum))
        return sum;
    return FMetrics.horizontalAdvance(text.toString());
}

double LineAdvances::widestLine(const QString& text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return line(text);
    double widest = 0;
    for (const QString& l : splitLines(text))
        widest = std::max(widest, line(l));
    return widest;
}

double LineAdvances::line(const QString& text)
{
    qsizetype tab = text.indexOf(u'\t');
    if (tab < 0)
        return piece(text);
    double x = 0;
    qsizetype start = 0;
    for (;;) {
        const QStringView part = QStringView(text).mid(start, tab < 0 ? -1 : tab - start);
        if (!part.isEmpty())
            x += piece(part);
        if (tab < 0)
            return x;
        x = (std::floor(x / TabStopDistance) + 1) * TabStopDistance;
        start = tab + 1;
        tab = text.indexOf(u'\t', start);
    }
}

namespace {

LetterInk measureLetterInk(const FontSpec& font, const QFontMetricsF& metrics)
{
    // The outlines at the whole pixel size the font is laid out at: a raw font
    // sized in points would take the screen's resolution.
    QRawFont raw = QRawFont::fromFont(measureFont(font));
    if (!raw.isValid())
        return {metrics.ascent()};
    raw.setPixelSize(laidOutPointSize(font) * ReportDpi / 72.0);
    LetterInk ink;
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        if (!plainLatin(c) || !QChar(c).isLetter())
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString(QChar(c)));
        if (glyphs.size() != 1 || glyphs.front() == 0)
            continue;
        const QRectF r = raw.pathForGlyph(glyphs.front()).boundingRect();
        ink.above = std::max(ink.above, -r.top());
    }
    if (ink.above <= 0)
        return {metrics.ascent()};
    return ink;
}

} // namespace

TextMeasurer::TextMeasurer() : FDevice(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    FDevice.setDotsPerMeterX(ReportDotsPerMetre);
    FDevice.setDotsPerMeterY(ReportDotsPerMetre);
}

TextMeasurer::~TextMeasurer() = default;

const QFontMetricsF& TextMeasurer::metrics(const FontSpec& font)
{
    auto it = FCache.constFind(font);
    if (it != FCache.constEnd())
        return *it.value();
    auto fm = std::make_shared<QFontMetricsF>(measureFont(font), &FDevice);
    FCache.insert(font, fm);
    return *fm;
}

LineAdvances& TextMeasurer::advances(const FontSpec& font)
{
    auto it = FAdvances.constFind(font);
    if (it != FAdvances.constEnd())
        return *it.value();
    auto a = std::make_shared<LineAdvances>(metrics(font));
    FAdvances.insert(font, a);
    return *a;
}

double TextMeasurer::textWidth(const QString& text, const FontSpec& font)
{
    return advances(font).widestLine(text);
}

double TextMeasurer::textHeight(const FontSpec& font)
{
    return metrics(font).height();
}

double TextMeasurer::textBlockHeight(const QString& text, const FontSpec& font)
{
    return static_cast<double>(splitLines(text).size()) * textHeight(font);
}

LetterInk TextMeasurer::letterInk(const FontSpec& font)
{
    auto it = FLetterInk.constFind(font);
    if (it != FLetterInk.constEnd())
        return it.value();
    // Outlines are loaded glyph by glyph, some milliseconds a font: each font is
    // measured once for all measurers (a page painter makes one for each paint).
    static QMutex lock;
    static QHash<FontSpec, LetterInk> measured;
    LetterInk ink;
    {
        const QMutexLocker locker(&lock);
        auto known = measured.constFind(font);
        ink = known != measured.constEnd()
                  ? known.value()
                  : measured.insert(font, measureLetterInk(font, metrics(font))).value();
    }
    FLetterInk.insert(font, ink);
    return ink;
}

double TextMeasurer::textBoxWidth(const QString& text, const FontSpec& font, FrameLines frame,
                                  double frameWidth)
{
    double w = textWidth(text, font) + 2 * TextGapX;
    if (frame & FrameLeft)
        w += frameWidth;
    if (frame & FrameRight)
        w += frameWidth;
    return w;
}

QRectF textContentRect(const QRectF& box, FrameLines frame, double frameWidth)
{
    const double left = TextGapX + ((frame & FrameLeft) ? frameWidth : 0);
    const double right = TextGapX + ((frame & FrameRight) ? frameWidth : 0);
    const double top = TextGapY + ((frame & FrameTop) ? frameWidth : 0);
    const double bottom = TextGapY + ((frame & FrameBottom) ? frameWidth : 0);
    return box.adjusted(left, top, -right, -bottom);
}

double textWidth(const QString& text, const FontSpec& font)
{
    TextMeasurer m;
    return m.textWidth(text, font);
}

double textHeight(const FontSpec& font)
{
    TextMeasurer m;
    return m.textHeight(font);
}

double textBoxWidth(const QString& text, const FontSpec& font, FrameLines frame, double frameWidth)
{
    TextMeasurer m;
    return m.textBoxWidth(text, font, frame, frameWidth);
}

} // namespace rpt
