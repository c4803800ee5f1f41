#pragma once

#include <QHashFunctions>
#include <QRgb>
#include <QString>

#include <cstdint>

// Basic values of the band report engine: units, band kinds, alignment, frame
// lines, fonts and the look of one printed object.
//
// Every length of the report layer is in report pixels (px): 96 per inch, so
// 3.77953 per millimetre, held as double. Pages that grow with their content can
// become millions of pixels tall, more than a float counts exactly.

namespace rpt {

/// Report pixels per millimetre (96 dpi).
inline constexpr double PixelsPerMm = 3.77953;
/// The resolution at which report pixels are laid out and measured.
inline constexpr double ReportDpi = 96.0;

[[nodiscard]] constexpr double mmToPx(double mm)
{
    return mm * PixelsPerMm;
}
[[nodiscard]] constexpr double pxToMm(double px)
{
    return px / PixelsPerMm;
}

/// What a band is; every printed object carries the kind of the band it came from,
/// so writers can group rows and leave out page headers and footers.
enum class BandKind : uint8_t {
    Title,        ///< first page only, below the page header
    ColumnHeader, ///< top of every page, below the page header (and the title on page 1)
    PageHeader,   ///< top of every page, optionally not on the first
    PageFooter,   ///< bottom of every page
    MasterData,   ///< one instance per row of the master data source
    DetailData,   ///< one instance per row of the detail data source, for each master row
};

/// Horizontal text alignment inside a text box; text is always centred vertically.
enum class HAlign : uint8_t { Left, Right, Center };

/// Frame lines of a box, as bits.
enum FrameLine : uint8_t {
    FrameNone = 0,
    FrameLeft = 1,
    FrameTop = 2,
    FrameRight = 4,
    FrameBottom = 8,
    FrameAll = FrameLeft | FrameTop | FrameRight | FrameBottom,
};
using FrameLines = uint8_t;

/// A font by family, size in points and style. An empty family means the report's
/// default font (see ReportMeasure.h), which is pinned to an installed family.
struct FontSpec {
    QString family;
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const FontSpec&) const = default;
};

/// A colour value that means "no fill" (fully transparent).
inline constexpr QRgb NoFill = 0x00000000;

/// The look of one printed object. Prepared reports intern these, so a report of
/// a million objects holds only a handful of them.
struct Style {
    FontSpec font;                ///< text boxes
    QRgb textColor = 0xFF000000;  ///< opaque black
    QRgb fillColor = NoFill;      ///< fill of a text box, background of a picture
    FrameLines frame = FrameNone; ///< which sides carry a frame line
    QRgb frameColor = 0xFF000000; ///< one colour for all frame lines
    double frameWidth = 1.0;      ///< px
    HAlign align = HAlign::Left;  ///< text boxes
    bool stretch = false;         ///< pictures: scale the image to the box

    [[nodiscard]] bool hasFill() const { return qAlpha(fillColor) != 0; }
    bool operator==(const Style&) const = default;
};

[[nodiscard]] size_t qHash(const FontSpec& f, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const Style& s, size_t seed = 0) noexcept;

/// A stable English name of a band kind (for diagnostics and tests).
[[nodiscard]] const char* bandKindName(BandKind kind);

} // namespace rpt
