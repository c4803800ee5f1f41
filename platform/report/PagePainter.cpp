#include "platform/report/PagePainter.h"

#include "platform/report/ReportMeasure.h"

#include <QColor>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rpt {

namespace {

/// The mark of a text shortened to fit its box.
const QString Ellipsis = QString(QChar(0x2026));

/// The glyphs of plain Latin characters in a painter's font as the painter
/// resolves it for its device, with their advances, learned from the font as they
/// are first met. The painter sets text glyph after glyph at each one's advance
/// (see deviceFont()), so a line placed from these lands glyph for glyph where
/// the painter's own text layout puts it, without that layout's cost for each text.
class LatinGlyphs {
public:
    explicit LatinGlyphs(const QFont& deviceFont)
        : FFont(QRawFont::fromFont(deviceFont)), FMetrics(deviceFont), FAdvances(FMetrics),
          // Lines are decorated by the painter's text drawing.
          FUsable(FFont.isValid() && !deviceFont.underline() && !deviceFont.strikeOut() &&
                  !deviceFont.overline())
    {
    }
    LatinGlyphs(const LatinGlyphs&) = delete;
    LatinGlyphs& operator=(const LatinGlyphs&) = delete;

    [[nodiscard]] const QRawFont& font() const { return FFont; }

    /// Appends the glyphs of `text`, its start at x on the baseline, with their
    /// positions as the painter would place them. False, and nothing appended,
    /// when the text holds anything else than plain Latin the font has glyphs for.
    bool place(QStringView text, double x, double baseline, QList<quint32>& glyphs, QList<QPointF>& positions)
    {
        if (!FUsable)
            return false;
        for (const QChar ch : text) {
            if (!plainLatin(ch.unicode()) || glyph(ch.unicode()) == 0)
                return false;
        }
        // The painter starts a line on a whole 64th of a pixel, dropping the rest.
        double at = std::trunc(x * 64) / 64;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            glyphs.append(glyph(c));
            positions.append(QPointF(at, baseline));
            // Advances are whole 64ths of a pixel: the sums are exact.
            at += FAdvances.charAdvance(c);
        }
        return true;
    }

    /// Appends the glyph of the mark of a shortened line with its start at x on
    /// the baseline, as the painter would place it; false, and nothing appended,
    /// when the font has no glyph of its own for it.
    bool placeMark(double x, double baseline, QList<quint32>& glyphs, QList<QPointF>& positions)
    {
        if (!FUsable)
            return false;
        if (FMark == UnknownGlyph) {
            const QList<quint32> found = FFont.glyphIndexesForString(Ellipsis);
            FMark = found.size() == 1 ? found.front() : 0;
        }
        if (FMark == 0)
            return false;
        glyphs.append(FMark);
        positions.append(QPointF(std::trunc(x * 64) / 64, baseline));
        return true;
    }

private:
    quint32 glyph(char16_t c)
    {
        if (FGlyphs.empty())
            FGlyphs.assign(256, UnknownGlyph);
        quint32& g = FGlyphs[c];
        if (g == UnknownGlyph) {
            const QList<quint32> found = FFont.glyphIndexesForString(QString(QChar(c)));
            g = found.size() == 1 ? found.front() : 0;
        }
        return g;
    }
    static constexpr quint32 UnknownGlyph = UINT32_MAX;
    QRawFont FFont;
    QFontMetricsF FMetrics;
    LineAdvances FAdvances; ///< in FMetrics: the object stays where it is made
    bool FUsable;
    std::vector<quint32> FGlyphs; ///< by Latin-1 code; 0 when the font lacks it
    quint32 FMark = UnknownGlyph; ///< the mark's; 0 when the font lacks it
};

/// Rectangles waiting to be drawn, with the bounds of each run of them, so that
/// the ones an area overlaps are found without visiting all: a table's cells look
/// at the rectangles of their own row only.
class PendingRects {
public:
    void add(const QRectF& r)
    {
        if (FRects.size() % ChunkSize == 0)
            FChunkBounds.push_back(r);
        else
            FChunkBounds.back() = FChunkBounds.back().united(r);
        FRects.push_back(r);
    }
    /// Whether the area overlaps one of the rectangles by more than `eps` (boxes
    /// side by side only touch).
    [[nodiscard]] bool overlaps(const QRectF& area, double eps) const
    {
        const QRectF inner = area.adjusted(eps, eps, -eps, -eps);
        for (size_t chunk = 0; chunk < FChunkBounds.size(); ++chunk) {
            if (!FChunkBounds[chunk].intersects(inner))
                continue;
            const size_t end = std::min(FRects.size(), (chunk + 1) * ChunkSize);
            for (size_t i = chunk * ChunkSize; i < end; ++i) {
                if (FRects[i].intersects(inner))
                    return true;
            }
        }
        return false;
    }
    [[nodiscard]] bool empty() const { return FRects.empty(); }
    [[nodiscard]] std::vector<QRectF>& rects() { return FRects; }
    void clear()
    {
        FRects.clear();
        FChunkBounds.clear();
    }

private:
    static constexpr size_t ChunkSize = 32;
    std::vector<QRectF> FRects;
    std::vector<QRectF> FChunkBounds; ///< of each run of ChunkSize rectangles
};

/// Whether the painter paints a PDF.
bool paintsPdf(const QPainter& p)
{
    return p.paintEngine() != nullptr && p.paintEngine()->type() == QPaintEngine::Pdf;
}

/// Fills each rectangle on its own in the colour, without a pen: readers snap a
/// lone rectangle to whole device pixels, which keeps thin lines crisp. In a PDF,
/// when the painter only scales and moves, the rectangles are given in the
/// device's units: each is then held as it is, without a transformation of its
/// own around it.
void fillEach(QPainter& p, const std::vector<QRectF>& rects, QRgb color)
{
    const QPen pen = p.pen();
    const QBrush brush = p.brush();
    const QTransform transform = p.worldTransform();
    const bool mapped = paintsPdf(p) && transform.type() <= QTransform::TxScale;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    if (mapped)
        p.resetTransform();
    for (const QRectF& r : rects)
        p.drawRect(mapped ? transform.mapRect(r) : r);
    if (mapped)
        p.setWorldTransform(transform);
    p.setPen(pen);
    p.setBrush(brush);
}

/// Backgrounds waiting to be drawn, in the order given, each run of one colour
/// with one brush: each change of brush costs a state change in PDF content. They
/// are drawn before the glyphs and frame lines waiting, so they are put off only
/// while they overlap none of those (see PagePainter::paint).
class FillBatch {
public:
    explicit FillBatch(QPainter& p) : FPainter(p), FPdf(paintsPdf(p)) {}
    ~FillBatch() { flush(); }
    FillBatch(const FillBatch&) = delete;
    FillBatch& operator=(const FillBatch&) = delete;

    void add(const QRectF& r, QRgb color)
    {
        if (color != FColor)
            flushRun();
        FColor = color;
        FRun.push_back(r);
    }
    void flush() { flushRun(); }

private:
    void flushRun()
    {
        if (FRun.empty())
            return;
        if (FPdf) {
            fillEach(FPainter, FRun, FColor);
        } else {
            // Other devices have no state to spare: each background as it always was.
            for (const QRectF& r : FRun)
                FPainter.fillRect(r, QColor::fromRgba(FColor));
        }
        FRun.clear();
    }

    QPainter& FPainter;
    bool FPdf;
    std::vector<QRectF> FRun;
    QRgb FColor = 0;
};

/// Joins rectangles that meet end to end: first those on one line (same top and
/// height) touching or overlapping along it, then those in one column (same left
/// and width) along it. The union stays the same. Edges within `eps` of each
/// other count as equal.
void joinTouching(std::vector<QRectF>& rects, double eps)
{
    // Small keys sort faster than the rectangles they stand for.
    struct Keyed {
        double start, size;                   ///< across the run
        double from, to;                      ///< along the run
        size_t index;                         ///< of the rectangle in `source`
        size_t startClass = 0, sizeClass = 0; ///< equal for starts, sizes that count as equal
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rects.size());
    std::vector<QRectF> source;
    source.reserve(rects.size());
    // Numbers the classes of values that follow each other within eps, in the
    // order of (outer class, value); without an outer class all keys are one.
    auto classify = [&](double Keyed::*value, size_t Keyed::*into, size_t Keyed::*outer) {
        auto outerOf = [&](const Keyed& k) { return outer ? k.*outer : 0; };
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            return std::pair(outerOf(a), a.*value) < std::pair(outerOf(b), b.*value);
        });
        size_t group = 0;
        for (size_t i = 0; i < keyed.size(); ++i) {
            if (i > 0 &&
                (outerOf(keyed[i]) != outerOf(keyed[i - 1]) || keyed[i].*value > keyed[i - 1].*value + eps))
                ++group;
            keyed[i].*into = group;
        }
    };
    auto join = [&](bool alongX) {
        source.swap(rects);
        keyed.clear();
        for (size_t i = 0; i < source.size(); ++i) {
            const QRectF& r = source[i];
            if (alongX)
                keyed.push_back({r.top(), r.height(), r.left(), r.right(), i});
            else
                keyed.push_back({r.left(), r.width(), r.top(), r.bottom(), i});
        }
        classify(&Keyed::start, &Keyed::startClass, nullptr);
        classify(&Keyed::size, &Keyed::sizeClass, &Keyed::startClass);
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            return std::tie(a.startClass, a.sizeClass, a.from) < std::tie(b.startClass, b.sizeClass, b.from);
        });
        rects.clear();
        for (size_t i = 0; i < keyed.size(); ++i) {
            const Keyed& k = keyed[i];
            if (i > 0) {
                Keyed& last = keyed[i - 1];
                if (last.startClass == k.startClass && last.sizeClass == k.sizeClass &&
                    k.from <= last.to + eps) {
                    // Carried on in the next one: this one's extent is the run's so far.
                    keyed[i].from = last.from;
                    keyed[i].to = std::max(last.to, k.to);
                    keyed[i].index = last.index;
                    rects.pop_back();
                }
            }
            QRectF r = source[keyed[i].index];
            if (alongX)
                r.setRight(keyed[i].to);
            else
                r.setBottom(keyed[i].to);
            rects.push_back(r);
        }
    };
    join(true);
    join(false);
}

/// Frame lines waiting to be drawn, all lines of a colour with one brush: each
/// change of brush costs a state change in PDF content, each line its bytes.
/// Opaque lines meeting end to end are drawn as one (the lines of a table's rows
/// and columns mostly do). Lines are flushed before anything is painted over the
/// area they cover with a background or picture, and before the glyphs waiting,
/// so the page looks as if each box's frame were drawn over its background and
/// under its text; backgrounds waiting to be drawn are drawn before them.
class FrameBatch {
public:
    /// Edges within `eps` of each other count as equal (see edgeTolerance()).
    FrameBatch(QPainter& p, FillBatch& fills, double eps) : FPainter(p), FFills(fills), FEps(eps) {}
    ~FrameBatch() { flush(); }
    FrameBatch(const FrameBatch&) = delete;
    FrameBatch& operator=(const FrameBatch&) = delete;

    void add(const QRectF& r, QRgb color)
    {
        if (color != FColor)
            flush();
        FColor = color;
        FLines.add(r);
    }
    /// Draws the waiting lines when the area overlaps one of them.
    void flushIfUnder(const QRectF& area)
    {
        if (FLines.overlaps(area, FEps))
            flush();
    }
    void flush()
    {
        if (FLines.empty())
            return;
        FFills.flush();
        std::vector<QRectF>& lines = FLines.rects();
        // Overlapping see-through lines darken where they meet: only opaque ones join.
        if (qAlpha(FColor) == 255)
            joinTouching(lines, FEps);
        fillEach(FPainter, lines, FColor);
        FLines.clear();
    }

private:
    QPainter& FPainter;
    FillBatch& FFills;
    PendingRects FLines;
    QRgb FColor = 0;
    double FEps;
};

/// Glyphs waiting to be drawn: the lines of the texts that follow each other,
/// in runs of one font and colour, each run drawn with one call a baseline. Each
/// call of the painter's text drawing costs a text object and state changes in
/// PDF content (and its layout of the text); the glyphs and their places are the
/// same. A change of font or colour starts a new run rather than drawing the
/// waiting ones, so the frame lines under them may wait on too and join.
class GlyphBatch {
public:
    /// The frame lines waiting, and the backgrounds before them, are drawn before
    /// the glyphs: a text's marks and descenders may reach into its box's frame
    /// lines, and show over them.
    GlyphBatch(QPainter& p, FrameBatch& frames) : FPainter(p), FFrames(frames) {}
    ~GlyphBatch() { flush(); }
    GlyphBatch(const GlyphBatch&) = delete;
    GlyphBatch& operator=(const GlyphBatch&) = delete;

    /// The colour of the glyphs added from now on: the painter's pen.
    void setColor(QRgb color)
    {
        if (color != FColor)
            seal();
        FColor = color;
    }
    /// Lets the glyphs added from now on start a run of their own.
    void seal() { FSealed = true; }
    /// Adds a line in the painter's font and pen (see LatinGlyphs::place); false
    /// when it has to be drawn as text.
    bool add(LatinGlyphs& glyphs, QStringView text, double x, double baseline)
    {
        const qsizetype start = FGlyphs.size();
        if (!glyphs.place(text, x, baseline, FGlyphs, FPositions))
            return false;
        extendRun(glyphs, start);
        return true;
    }
    /// Adds the mark of a shortened line in the painter's font and pen (see
    /// LatinGlyphs::placeMark); false when it has to be drawn as text.
    bool addMark(LatinGlyphs& glyphs, double x, double baseline)
    {
        const qsizetype start = FGlyphs.size();
        if (!glyphs.placeMark(x, baseline, FGlyphs, FPositions))
            return false;
        extendRun(glyphs, start);
        return true;
    }
    /// Adds a line in the painter's font that is drawn invisibly, for a PDF's text
    /// layer: placed from the origin on the baseline, then mapped by `place`;
    /// false when it has to be drawn as text.
    bool addHidden(LatinGlyphs& glyphs, QStringView text, const QTransform& place)
    {
        const qsizetype start = FGlyphs.size();
        if (!glyphs.place(text, 0, 0, FGlyphs, FPositions))
            return false;
        FRuns.push_back({&glyphs, FColor, start, place});
        FSealed = true;
        return true;
    }
    /// Notes the box of a text whose glyphs may be waiting.
    void addBox(const QRectF& box)
    {
        if (!FGlyphs.isEmpty())
            FBoxes.add(box);
    }
    /// Whether the area overlaps a box whose glyphs are waiting.
    [[nodiscard]] bool under(const QRectF& area, double eps) const { return FBoxes.overlaps(area, eps); }
    /// Draws the waiting backgrounds and frame lines, then the waiting glyphs:
    /// after this, the painter may draw directly.
    void flush()
    {
        FFrames.flush();
        FBoxes.clear();
        if (FGlyphs.isEmpty())
            return;
        const QPen pen = FPainter.pen();
        QRgb color = pen.color().rgba();
        QGlyphRun run;
        for (size_t r = 0; r < FRuns.size(); ++r) {
            const qsizetype end = r + 1 < FRuns.size() ? FRuns[r + 1].start : FGlyphs.size();
            const std::optional<QTransform>& hidden = FRuns[r].hidden;
            if (hidden) {
                FPainter.save();
                FPainter.setWorldTransform(*hidden, true);
                FPainter.setPen(QColor(0, 0, 0, 0));
            } else if (FRuns[r].color != color) {
                color = FRuns[r].color;
                FPainter.setPen(QColor::fromRgba(color));
            }
            run.setRawFont(FRuns[r].font->font());
            // One call a baseline: a run places each glyph from the one before it,
            // and a step to another line would carry its rounding on to every
            // glyph after it.
            for (qsizetype from = FRuns[r].start, to = from; from < end; from = to) {
                while (to < end && FPositions[to].y() == FPositions[from].y())
                    ++to;
                run.setGlyphIndexes(FGlyphs.mid(from, to - from));
                run.setPositions(FPositions.mid(from, to - from));
                FPainter.drawGlyphRun(QPointF(0, 0), run);
            }
            if (hidden)
                FPainter.restore();
        }
        if (color != pen.color().rgba())
            FPainter.setPen(pen);
        FGlyphs.clear();
        FPositions.clear();
        FRuns.clear();
    }

private:
    struct Run {
        LatinGlyphs* font;
        QRgb color;
        qsizetype start;                  ///< of its glyphs in FGlyphs
        std::optional<QTransform> hidden; ///< how glyphs drawn invisibly are mapped
    };
    /// The glyphs from `start` on join the last run unless they have to start one.
    void extendRun(LatinGlyphs& glyphs, qsizetype start)
    {
        if (FSealed || FRuns.empty() || FRuns.back().font != &glyphs || FRuns.back().hidden)
            FRuns.push_back({&glyphs, FColor, start, std::nullopt});
        FSealed = false;
    }
    QPainter& FPainter;
    FrameBatch& FFrames;
    PendingRects FBoxes;
    QRgb FColor = 0;
    bool FSealed = false;
    std::vector<Run> FRuns;
    QList<quint32> FGlyphs;
    QList<QPointF> FPositions;
};

struct FontSpecHash {
    size_t operator()(const FontSpec& f) const noexcept { return qHash(f); }
};

} // namespace

/// What is learned of the report's styles on one device: fonts, measurements and
/// glyphs, kept from page to page.
class PageFonts {
public:
    PageFonts(const PreparedReport& report, double deviceDpi) : FReport(report), FDpi(deviceDpi)
    {
        FFonts.resize(report.styles().size());
        FEllipsisWidths.resize(report.styles().size());
        FLetterInk.resize(report.styles().size());
        FStyleGlyphs.resize(report.styles().size());
    }

    const QFont& font(uint32_t style)
    {
        std::optional<QFont>& f = FFonts[style];
        if (!f)
            f = deviceFont(FReport.styles()[style].font, FDpi);
        return *f;
    }

    TextMeasurer& measurer() { return FMeasurer; }

    /// The advance of the mark in the style's font (its metrics).
    double ellipsisWidth(uint32_t style, const QFontMetricsF& fm)
    {
        std::optional<double>& w = FEllipsisWidths[style];
        if (!w)
            w = fm.horizontalAdvance(Ellipsis);
        return *w;
    }

    /// How far the letters of the style's font reach above and below the baseline.
    const LetterInk& letterInk(uint32_t style)
    {
        std::optional<LetterInk>& ink = FLetterInk[style];
        if (!ink)
            ink = FMeasurer.letterInk(FReport.styles()[style].font);
        return *ink;
    }

    /// The Latin glyphs of the style's font as selected on the painter (one table
    /// for the styles sharing a font).
    LatinGlyphs& glyphs(const QPainter& p, uint32_t style)
    {
        LatinGlyphs*& g = FStyleGlyphs[style];
        if (g == nullptr) {
            std::unique_ptr<LatinGlyphs>& shared = FGlyphs[FReport.styles()[style].font];
            if (!shared)
                shared = std::make_unique<LatinGlyphs>(p.font());
            g = shared.get();
        }
        return *g;
    }

private:
    const PreparedReport& FReport;
    double FDpi;
    std::vector<std::optional<QFont>> FFonts;
    std::vector<std::optional<double>> FEllipsisWidths;
    std::vector<std::optional<LetterInk>> FLetterInk;
    std::vector<LatinGlyphs*> FStyleGlyphs;
    std::unordered_map<FontSpec, std::unique_ptr<LatinGlyphs>, FontSpecHash> FGlyphs;
    TextMeasurer FMeasurer;
};

namespace {

/// The styles met on one page: the report's fonts, the style selected on the
/// painter and the glyphs waiting to be drawn.
class StyleCache {
public:
    StyleCache(const PreparedReport& report, PageFonts& fonts, GlyphBatch& batch)
        : FReport(report), FFonts(fonts), FBatch(batch)
    {
    }

    const QFont& font(uint32_t style) { return FFonts.font(style); }
    TextMeasurer& measurer() { return FFonts.measurer(); }
    double ellipsisWidth(uint32_t style, const QFontMetricsF& fm) { return FFonts.ellipsisWidth(style, fm); }
    const LetterInk& letterInk(uint32_t style) { return FFonts.letterInk(style); }
    GlyphBatch& batch() { return FBatch; }

    /// Sets the style's font and text colour unless the painter has them already:
    /// each change costs a state change in the PDF content. Glyphs added after a
    /// change of colour start a run of their own; styles that differ in anything
    /// else (alignment, frame, background) set text alike.
    void select(QPainter& p, uint32_t style)
    {
        if (style == FSelected)
            return;
        const Style& s = FReport.styles()[style];
        if (FSelected != UINT32_MAX) {
            const Style& selected = FReport.styles()[FSelected];
            if (selected.font == s.font && selected.textColor == s.textColor) {
                FSelected = style;
                return;
            }
        }
        FBatch.setColor(s.textColor);
        p.setFont(font(style));
        p.setPen(QColor::fromRgba(s.textColor));
        FSelected = style;
    }
    /// The painter's state was restored: select anew next time.
    void forget() { FSelected = UINT32_MAX; }
    /// The Latin glyphs of the selected style.
    LatinGlyphs& glyphs(const QPainter& p) { return FFonts.glyphs(p, FSelected); }

private:
    uint32_t FSelected = UINT32_MAX;
    const PreparedReport& FReport;
    PageFonts& FFonts;
    GlyphBatch& FBatch;
};

/// How far apart two edges of a page may lie and still count as one. Objects hold
/// their left edge, width and height in single precision (CompactPx): an edge
/// summed from them is off by up to a few units in the last place of a float at
/// the page's size, about 1e-5 px on a paper page. Sixteen such units: far below
/// anything a device shows.
double edgeTolerance(const PreparedPage& page)
{
    return std::max({page.width, page.maxObjectHeight, 1.0}) * 0x1p-20;
}

void paintFrame(FrameBatch& frames, const QRectF& r, const Style& s)
{
    if (s.frame == FrameNone || s.frameWidth <= 0)
        return;
    const QRgb c = s.frameColor;
    const double w = std::min({s.frameWidth, r.width(), r.height()});
    if (s.frame & FrameLeft)
        frames.add(QRectF(r.left(), r.top(), w, r.height()), c);
    if (s.frame & FrameTop)
        frames.add(QRectF(r.left(), r.top(), r.width(), w), c);
    if (s.frame & FrameRight)
        frames.add(QRectF(r.right() - w, r.top(), w, r.height()), c);
    if (s.frame & FrameBottom)
        frames.add(QRectF(r.left(), r.bottom() - w, r.width(), w), c);
}

/// The resolutions, dpi, at which screens and PDF readers mostly show a page.
constexpr double ReaderDpis[] = {72, 90, 96, 100, 110, 120, 150};

/// A grid of device pixels a page is shown on: report px y falls on pixel row
/// y * scale + offset.
struct PixelGrid {
    double scale = 1;
    double offset = 0;
    /// Whether a text's baseline goes to the pixel edge above it (PDF readers)
    /// rather than to the nearest one (the painter on pixels).
    bool baselineUp = false;
};

using PixelGrids = QVarLengthArray<PixelGrid, std::size(ReaderDpis)>;

/// The grids the painter's page is shown on: on pixels (the preview, an image)
/// the device's own. A PDF has none of its own (nor a printer, which is sent
/// one): a reader shows it from the page's top-left corner at a resolution of
/// its own, so the grids of the common ones. None when the page is turned or
/// slanted.
PixelGrids pixelGrids(const QPainter& p)
{
    PixelGrids grids;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m22() <= 0)
        return grids;
    if (!paintsPdf(p)) {
        grids.append({t.m22(), t.dy(), false});
        return grids;
    }
    const double deviceDpi = p.device()->logicalDpiY();
    for (const double dpi : ReaderDpis)
        grids.append({t.m22() * dpi / deviceDpi, t.dy() * dpi / deviceDpi, true});
    return grids;
}

/// The highest baseline of a box's first line at which, on the grid, letters
/// reaching `above` over it start below the pixels of the frame line above the
/// box (`width` px high, ending at `lineBottom`: the box's own, or a neighbour's
/// at its edge) with a clear pixel row between them; where a report px is less
/// than a pixel, at least on the row after the line's. Readers fill a line's
/// rectangle to whole pixels, a row at least, and put a baseline on a pixel edge
/// (see PixelGrid); a letter's top pixel row is the one its outline starts in.
double clearBaseline(const PixelGrid& g, double lineBottom, double width, double above)
{
    // An edge this near a pixel's edge may fall on either side of it.
    constexpr double Slack = 1.0 / 64;
    const double top = (lineBottom - width) * g.scale + g.offset;
    const double bottom = lineBottom * g.scale + g.offset;
    const double lastLineRow = std::max(std::floor(top + 0.5 + Slack), std::floor(bottom + 0.5 + Slack) - 1);
    const double firstLetterRow = lastLineRow + (g.scale >= 0.999 ? 2 : 1);
    const double baselineEdge = std::ceil(firstLetterRow + above * g.scale + Slack);
    const double baseline = g.baselineUp ? baselineEdge + Slack : baselineEdge - 0.5 + Slack;
    // Glyphs are put on a whole 64th of a px, the rest dropped.
    return std::ceil((baseline - g.offset) / g.scale * 64) / 64;
}

/// The baseline of the first of `count` lines of a text box: the lines centred
/// between the inner gaps (`content`) of a box whose frame lines are `frameWidth`
/// px. In a box about as high as the font's line, centred lines reach past the
/// gaps, and the marks over capitals (Ä, É, Å) into the gap above or the frame
/// line over it: the lines then move down until the tallest letters of the
/// first line start below the gap and, on each pixel grid the page is shown on,
/// a clear pixel row below the line above the box (see clearBaseline). They
/// move as far as the letters of the last line stand on the frame line below,
/// or the box's edge; a grid that would take them further is left out. Their
/// descenders then cross that line, drawn under them (see PagePainter::paint),
/// and reach past the box.
double firstBaseline(const QPainter& p, const QRectF& content, double frameWidth, const QFontMetricsF& fm,
                     const LetterInk& ink, qsizetype count)
{
    const double lineHeight = fm.height();
    const double centred = content.top() + (content.height() - lineHeight * double(count)) / 2 + fm.ascent();
    double clear = content.top() + ink.above;
    if (centred >= clear)
        return centred;
    const double lowest = content.bottom() + TextGapY - lineHeight * double(count - 1);
    for (const PixelGrid& g : pixelGrids(p)) {
        const double onGrid = clearBaseline(g, content.top() - TextGapY, frameWidth, ink.above);
        if (onGrid <= lowest)
            clear = std::max(clear, onGrid);
    }
    return std::max(centred, std::min(clear, lowest));
}

/// Whether the text's advance is at most its length times the font's widest
/// glyph: plain Latin-1 or the soft hyphen, which every text font holds itself
/// (a glyph from a fallback font, or a tab, can be wider).
bool boundedByWidestGlyph(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return plainLatin(c.unicode()) || c.unicode() == 0xAD; });
}

/// One line as the box shows it: the whole line, or its start followed by the
/// mark. `hidden` is what the mark stands for: the rest of the line and of any
/// lines the box has no room for, each line break read as a space.
struct ShownLine {
    QString text;
    bool shortened = false;
    QString hidden;
    double width = 0; ///< px, the mark included
};

/// The width a line aligned in a text box's inner gaps (`content`) can take
/// before it reaches the frame line or the box's edge: the gap on the side it
/// grows towards is added, both gaps for a centred line.
double lineRoom(const QRectF& content, HAlign align)
{
    return content.width() + (align == HAlign::Center ? 2 : 1) * TextGapX;
}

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
qsizetype fittingStart(LineAdvances& advances, const QString& line, double room)
{
    qsizetype end = 0;
    if (std::all_of(line.begin(), line.end(), [](QChar c) { return plainLatin(c.unicode()); })) {
        // Each plain Latin character is one as a reader sees it, and a line of them
        // is as wide as the sum of their advances: the start grows by one at a
        // time, no further than it has to for a long line.
        double width = 0;
        while (end < line.size() && (width += advances.charAdvance(line.at(end).unicode())) <= room)
            ++end;
    } else {
        // Widths grow with the length: the last end whose start fits (the empty one does).
        const std::vector<qsizetype> ends = boundariesFrom(line, 0);
        size_t lo = 0, hi = ends.size() - 1;
        while (lo < hi) {
            const size_t mid = (lo + hi + 1) / 2;
            if (advances.line(line.left(ends[mid])) <= room)
                lo = mid;
            else
                hi = mid - 1;
        }
        end = ends[lo];
    }
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return end;
}

/// Draws a piece of a line (no tabs) from x on the baseline in the selected style:
/// plain Latin joins the waiting glyphs, anything else is drawn as text.
void drawPiece(QPainter& p, StyleCache& cache, double x, double baseline, const QString& text)
{
    GlyphBatch& batch = cache.batch();
    if (batch.add(cache.glyphs(p), text, x, baseline))
        return;
    batch.flush();
    p.drawText(QPointF(x, baseline), text);
}

/// Draws one line from its start x on the baseline, tabs at the measured stops.
void drawLine(QPainter& p, StyleCache& cache, const QFontMetricsF& fm, double x, double baseline,
              const QString& line)
{
    if (!line.contains(u'\t')) {
        drawPiece(p, cache, x, baseline, line);
        return;
    }
    // The device would put tabs at its own stops: each piece is placed.
    std::vector<TabbedPiece> pieces;
    layoutLine(fm, line, &pieces);
    for (const TabbedPiece& piece : pieces)
        drawPiece(p, cache, x + piece.x, baseline, piece.text);
}

/// Text in a PDF's text layer squeezed narrower than this, against its height,
/// loses spaces and doubled letters to readers: they judge gaps by the height
/// (read in the order drawn, a space needs 0.15 of it).
constexpr double MinSqueeze = 0.6;

/// The height, against its line's, of the text a shortened line puts into a
/// PDF's text layer: low enough to lie inside the line, below its top, and for
/// readers never to take it for a part of the line (they join words whose
/// heights differ by less than 60 %).
constexpr double LayerTextHeight = 0.25;

/// A shortened line on a device that keeps a text layer (PDF). The start and the
/// mark are drawn as on any device, as text; the whole line, with what the mark
/// stands for, also goes into the layer invisibly, in small letters over the
/// shown line: copied or searched, the value is whole. Too long for small letters
/// of their own width, they are squeezed, and made lower as well so that readers
/// still see their spaces and letters. They stand half the line's height above
/// its baseline, below its top: readers that lay the page out keep the line's
/// texts on one line (they gather texts whose baselines lie less than half their
/// height apart) and give the small letters one of their own after it, and
/// readers that follow the order drawn start a line with them.
void drawShortenedForTextLayer(QPainter& p, StyleCache& cache, LineAdvances& advances, double x,
                               double baseline, double lineHeight, const ShownLine& line,
                               double ellipsisWidth)
{
    const QFontMetricsF& fm = advances.metrics();
    drawLine(p, cache, fm, x, baseline, line.text);
    GlyphBatch& batch = cache.batch();
    LatinGlyphs& glyphs = cache.glyphs(p);
    const double markX = x + line.width - ellipsisWidth;
    if (!batch.addMark(glyphs, markX, baseline))
        drawPiece(p, cache, markX, baseline, Ellipsis);

    QString whole = line.text + line.hidden;
    whole.replace(u'\t', u' ');
    const double need = advances.line(whole);
    if (need <= 0)
        return;
    const double wide = std::min(LayerTextHeight, line.width / need);
    const double high = std::min(LayerTextHeight, wide / MinSqueeze);
    QTransform place;
    place.translate(x, baseline - lineHeight / 2);
    place.scale(wide, high);
    if (batch.addHidden(glyphs, whole, place))
        return;
    // Drawn after the glyphs waiting: the layer keeps the order of the lines.
    batch.flush();
    p.save();
    p.setWorldTransform(place, true);
    p.setPen(QColor(0, 0, 0, 0));
    p.drawText(QPointF(0, 0), whole);
    p.restore();
}

void paintText(QPainter& p, const PreparedObject& o, const Style& s, StyleCache& cache, bool textLayer)
{
    if (o.text.isEmpty())
        return;
    const QRectF box = o.rect();
    const QRectF content = textContentRect(box, s.frame, s.frameWidth);
    LineAdvances& advances = cache.measurer().advances(s.font);
    const QFontMetricsF& fm = advances.metrics();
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

    // Only a line that would reach past the frame line or the box's edge, and be
    // clipped there, is shortened; the start and the mark then keep the gaps.
    const double room = lineRoom(content, s.align);
    // Measuring every text is costly for huge reports: a left-aligned text whose
    // length times the widest glyph fits needs no measuring. Every other line is
    // laid out as the measurer does (tabs included) and shortened with the mark
    // when it has not room enough.
    const bool aligned = s.align != HAlign::Left;
    const double ellipsisWidth = cache.ellipsisWidth(o.style, fm);
    bool clip = blockHeight > box.height() + 0.01 || ellipsisWidth > content.width() + 0.01;
    QVarLengthArray<ShownLine, 4> shown(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& text = lines[i];
        ShownLine& line = shown[i];
        line.text = text;
        const bool last = linesLeftOut && i == count - 1;
        if (!last && !aligned && double(text.size()) * fm.maxWidth() <= room && boundedByWidestGlyph(text))
            continue;
        line.width = advances.line(text);
        if (!last && line.width <= room + 0.01)
            continue;
        const qsizetype end = line.width + ellipsisWidth <= content.width() + 0.01
                                  ? text.size()
                                  : fittingStart(advances, text, content.width() + 0.01 - ellipsisWidth);
        line.text = text.left(end);
        line.hidden = text.mid(end);
        if (last)
            line.hidden += QLatin1Char(' ') + lines.mid(count).join(u' ');
        line.shortened = true;
        line.width = advances.line(line.text) + ellipsisWidth;
    }

    if (clip) {
        cache.batch().flush();
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
    }
    cache.select(p, o.style);
    double baseline = firstBaseline(p, content, s.frameWidth, fm, cache.letterInk(o.style), count);
    for (qsizetype i = 0; i < count; ++i, baseline += lineHeight) {
        const ShownLine& line = shown[i];
        double x = content.left();
        if (s.align == HAlign::Right)
            x = content.right() - line.width;
        else if (s.align == HAlign::Center)
            x = content.left() + (content.width() - line.width) / 2;
        if (line.shortened && textLayer) {
            drawShortenedForTextLayer(p, cache, advances, x, baseline, lineHeight, line, ellipsisWidth);
        } else {
            drawLine(p, cache, fm, x, baseline, line.text);
            if (line.shortened)
                drawPiece(p, cache, x + line.width - ellipsisWidth, baseline, Ellipsis);
        }
    }
    // A font that lacks a bold or slanted face is made so by the PDF device, which
    // then draws each text's glyphs twice or slanted: bold and italic texts are
    // drawn each in a run of its own.
    if (clip)
        cache.batch().flush();
    else if (s.font.bold || s.font.italic)
        cache.batch().seal();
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

PagePainter::PagePainter(const PreparedReport& report, double deviceDpi)
    : FReport(report), FFonts(std::make_unique<PageFonts>(report, deviceDpi))
{
}

PagePainter::~PagePainter() = default;

void PagePainter::paint(QPainter& painter, const PreparedPage& page, const QRectF& exposed)
{
    const PreparedReport& report = FReport;
    const QRectF area = exposed.isEmpty() ? QRectF(0, 0, page.width, page.height) : exposed;
    const double eps = edgeTolerance(page);
    // Declared in the order they are drawn in, so they are finished in reverse.
    FillBatch fills(painter);
    FrameBatch frames(painter, fills, eps);
    GlyphBatch glyphs(painter, frames);
    StyleCache cache(report, *FFonts, glyphs);
    const bool textLayer = paintsPdf(painter);
    for (const PreparedObject& o : page.objectsBetween(area.top(), area.bottom())) {
        if (o.bottom() <= area.top() || o.right() <= area.left() || o.x >= area.right())
            continue;
        const Style& s = report.style(o);
        const QRectF box = o.rect();
        // What waits under this box's background or picture is drawn first: the
        // glyphs (a text stays inside its box) with the backgrounds and frame
        // lines before them, and the frame lines. A background waits too, drawn
        // before the lines and glyphs that come after it.
        const bool picture = o.kind != ObjectKind::Text;
        if (picture || (s.hasFill() && glyphs.under(box, eps)))
            glyphs.flush();
        if (picture || s.hasFill())
            frames.flushIfUnder(box);
        if (s.hasFill())
            fills.add(box, s.fillColor);
        if (picture) {
            // The image is drawn at once: over its background, under its frame.
            fills.flush();
            paintPicture(painter, report, o, s);
            paintFrame(frames, box, s);
        } else {
            // The frame under the text: marks over capitals and descenders that
            // reach into a frame line show over it.
            paintFrame(frames, box, s);
            paintText(painter, o, s, cache, textLayer);
            glyphs.addBox(box);
        }
    }
}

void paintPage(QPainter& painter, const PreparedReport& report, const PreparedPage& page, double deviceDpi,
               const QRectF& exposed)
{
    PagePainter(report, deviceDpi).paint(painter, page, exposed);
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
