#pragma once

#include "platform/report/ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The one place where report texts are measured. Layout, column widths and the
// page painter all measure here, at 96 dpi with unhinted fonts, so that what the
// preview shows, the PDF holds and the printer prints have the same widths.
//
// Qt sizes fonts in whole pixels at the resolution they are resolved for (10 pt
// at 96 dpi is 13 px, as on the classic desktop). deviceFont() keeps that pixel
// size the same on every device, so measured and painted texts agree.

namespace rpt {

/// Inner gaps of a text box between its edge (or frame line) and its text, px.
inline constexpr double TextGapX = 2.0;
inline constexpr double TextGapY = 1.0;

/// The family the default font is pinned to (installed with the program's fonts;
/// metric twin of the classic office sans-serif).
[[nodiscard]] QString defaultFontFamily();
/// The default font of a text box: the pinned family at 10 pt, regular.
[[nodiscard]] FontSpec defaultFont();
/// The font with an empty family replaced by the default family.
[[nodiscard]] FontSpec resolvedFont(const FontSpec& font);

/// A QFont for painting on a device of the given logical resolution whose painter
/// maps report px to device pixels (painter scale = dpi / 96, times any zoom):
/// point size x 96 / dpi, unhinted, so glyphs land where they were measured, and
/// set without shaping: no ligatures, no kerning.
[[nodiscard]] QFont deviceFont(const FontSpec& font, double deviceDpi);
/// The QFont at report resolution (96 dpi).
[[nodiscard]] inline QFont measureFont(const FontSpec& font)
{
    return deviceFont(font, ReportDpi);
}

/// The size texts of the font are laid out at, pt: the font's whole pixel size at
/// report resolution (10 pt is 13 px, so 9.75 pt). Readers that size fonts in
/// points lay the nominal size out wider than the report does.
[[nodiscard]] double laidOutPointSize(const FontSpec& font);

/// The lines of a text: split at CR LF, LF or a lone CR. An empty text is one
/// empty line.
[[nodiscard]] QStringList splitLines(const QString& text);

/// Distance of the tab stops of a text line, px: a tab moves the rest of the line
/// to the next multiple of it from the line's start, on every device alike.
inline constexpr double TabStopDistance = 80.0;

/// A piece of a text line between tabs and its offset from the line's start, px.
struct TabbedPiece {
    double x = 0;
    QString text;
};

/// Lays out one line (no line breaks) with the metrics of a font at report
/// resolution and gives its advance, px; tabs stop at multiples of
/// TabStopDistance. When `pieces` is given it receives the line's pieces between
/// its tabs with their offsets (empty pieces left out).
double layoutLine(const QFontMetricsF& metrics, const QString& line,
                  std::vector<TabbedPiece>* pieces = nullptr);

/// Characters that every text font holds itself and that lay out as one glyph of
/// their own: printable Latin-1 but the soft hyphen.
[[nodiscard]] bool plainLatin(char16_t c);

/// Advances of text lines in one font as layoutLine gives them, summed from the
/// advance of each character, learned from the metrics when first met. Latin text
/// is set glyph by glyph without shaping (see deviceFont()), so the sums are the
/// same; any other text is laid out by the metrics.
class LineAdvances {
public:
    explicit LineAdvances(const QFontMetricsF& metrics) : FMetrics(metrics) {}
    /// The advance of a line without line breaks, tabs as layoutLine lays them out.
    [[nodiscard]] double line(const QString& text);
    /// The advance of the widest line of a text that may hold line breaks.
    [[nodiscard]] double widestLine(const QString& text);
    /// The advance of a text of printable Latin-1 (no tabs, no line breaks),
    /// summed from the learned advances, into `advance`: true. False, with
    /// nothing measured, for any other text, which has to be laid out.
    [[nodiscard]] bool summed(QStringView text, double& advance);
    [[nodiscard]] const QFontMetricsF& metrics() const { return FMetrics; }
    /// The advance of one Latin-1 character, learned when first met.
    [[nodiscard]] double charAdvance(char16_t c);

private:
    [[nodiscard]] double piece(QStringView text);

    const QFontMetricsF& FMetrics;
    std::vector<double> FChars; ///< by Latin-1 code, NaN until met
};

/// How far the ink of a font's Latin-1 letters reaches above the baseline at
/// report resolution, px: the tallest (a capital with a mark over it: Å, Ê, Ñ).
/// Signs and punctuation (the bar) are not letters.
struct LetterInk {
    double above = 0;
};

/// Measures texts at 96 dpi (a QImage of 3780 dots per metre) with unhinted fonts.
/// Keeps the metrics of each font it has seen; keep one instance for many
/// measurements. Not thread-safe; use one per thread.
class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    /// The metrics of the font at report resolution.
    [[nodiscard]] const QFontMetricsF& metrics(const FontSpec& font);
    /// The line advances of the font at report resolution.
    [[nodiscard]] LineAdvances& advances(const FontSpec& font);
    /// The advance of the widest line of the text (tabs as layoutLine lays them out), px.
    [[nodiscard]] double textWidth(const QString& text, const FontSpec& font);
    /// The height of one line (QFontMetricsF::height), px.
    [[nodiscard]] double textHeight(const FontSpec& font);
    /// The height of all lines of the text, px.
    [[nodiscard]] double textBlockHeight(const QString& text, const FontSpec& font);
    /// The ink of the font's letters (from their outlines; the font's ascent when
    /// it has none).
    [[nodiscard]] LetterInk letterInk(const FontSpec& font);
    /// The width a text box needs to show the text unclipped: the text's width, the
    /// inner gaps on both sides and the left and right frame lines it has.
    [[nodiscard]] double textBoxWidth(const QString& text, const FontSpec& font, FrameLines frame = FrameNone,
                                      double frameWidth = 1.0);

private:
    QImage FDevice;
    QHash<FontSpec, std::shared_ptr<QFontMetricsF>> FCache;
    QHash<FontSpec, std::shared_ptr<LineAdvances>> FAdvances;
    QHash<FontSpec, LetterInk> FLetterInk;
};

/// The inner rectangle of a text box in which its text is laid out: the box less
/// the frame lines it has and the inner gaps.
[[nodiscard]] QRectF textContentRect(const QRectF& box, FrameLines frame, double frameWidth = 1.0);

/// Single measurements with a temporary measurer (convenient, not for loops).
[[nodiscard]] double textWidth(const QString& text, const FontSpec& font);
[[nodiscard]] double textHeight(const FontSpec& font);
[[nodiscard]] double textBoxWidth(const QString& text, const FontSpec& font, FrameLines frame = FrameNone,
                                  double frameWidth = 1.0);

} // namespace rpt
