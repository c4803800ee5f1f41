#pragma once

#include "platform/report/XlsRecords.h"
#include "platform/report/XlsWriter.h"

#include <QByteArray>
#include <QHash>
#include <QRgb>

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The looks of a binary spreadsheet workbook: its colour palette, and the font
// and cell format records built from the styles its cells use. Used by the
// writer's parts only.

namespace rpt::xls {

/// The RGB part of a colour, as the palette keys it.
[[nodiscard]] inline uint32_t rgbOf(QRgb c)
{
    return c & 0xFFFFFF;
}

/// The palette: the colours used take exact entries or replace free ones; when the
/// 56 entries run out, a colour takes the nearest entry.
class Palette {
public:
    /// The standard palette.
    Palette();
    /// Fits the colours, each with how often it is used, into the palette; the
    /// most used first.
    void match(std::vector<std::pair<uint32_t, size_t>> used);
    /// The palette index of a matched colour (alpha ignored); 8 for one not matched.
    [[nodiscard]] uint16_t index(QRgb color) const { return FIndex.value(rgbOf(color), 8); }
    /// The PALETTE record.
    [[nodiscard]] QByteArray record() const;

private:
    [[nodiscard]] uint16_t nearest(uint32_t rgb) const;

    std::array<QRgb, 56> FColors;
    QHash<uint32_t, uint16_t> FIndex;
};

/// The FONT record of a font in the palette colour `color`.
[[nodiscard]] QByteArray fontRecord(const XlsFont& f, uint16_t color);

/// The fields of an XF (cell or style format) record.
struct XfFields {
    uint16_t font = 0;
    uint16_t flags = 0x0001;  ///< locked; a cell format whose parent is the normal style
    uint8_t alignment = 0x20; ///< bottom
    uint8_t used = 0x00;
    uint32_t border1 = 0;
    uint32_t border2 = 0;
    uint16_t fill = uint16_t(SystemForeground | (SystemBackground << 7));
};

[[nodiscard]] QByteArray xfRecord(const XfFields& x);

/// Font and cell formats of the workbook, built from the styles cells use. The
/// first four fonts are the default font; cell formats follow the style formats
/// and the default cell format.
class Formats {
public:
    Formats(const XlsWorkbook& book, const Palette& palette);

    /// The cell format of a style, with line breaks shown when the text has them;
    /// DefaultCellXf for no style or when the formats run out.
    uint16_t cellXf(int style, bool multiLine)
    {
        if (style < 0 || size_t(style) >= FBook.styles.size())
            return DefaultCellXf;
        int& cached = FCache[size_t(style)][multiLine ? 1 : 0];
        if (cached < 0)
            cached = makeXf(FBook.styles[size_t(style)], multiLine);
        return uint16_t(cached);
    }

    /// The FONT records.
    [[nodiscard]] const std::vector<QByteArray>& fonts() const { return FFonts; }
    /// The XF records of the cell formats made for styles.
    [[nodiscard]] const std::vector<QByteArray>& cellXfs() const { return FXfs; }

private:
    uint16_t fontIndex(const XlsFont& f);
    int makeXf(const XlsCellStyle& s, bool multiLine);

    const XlsWorkbook& FBook;
    const Palette& FPalette;
    std::vector<QByteArray> FFonts;
    std::map<QByteArray, uint16_t> FFontIndex;
    std::vector<QByteArray> FXfs;
    std::map<QByteArray, int> FXfIndex;
    std::vector<std::array<int, 2>> FCache;
};

} // namespace rpt::xls
