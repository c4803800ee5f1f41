/*
 * Builds the palette, font and extended-format records of the XLS workbook. Palette settles where
 * each used colour sits among the 56 palette entries, and Formats reads its colour indices from
 * that palette. Formats turns each cell style into a font record and a format record. It keeps one
 * copy of each distinct byte string and hands back its index. When a table is full, the default
 * font or the default cell format stands in.
 */
#include "platform/report/XlsFormats.h"

#include "platform/report/ExportFile.h"

#include <algorithm>
#include <cmath>

namespace rpt::xls {

namespace {

// The standard palette, entries 8 to 63.
constexpr std::array<QRgb, 56> DefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, //
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, //
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, //
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, //
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, //
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, //
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

} // namespace

Palette::Palette() : FColors(DefaultPalette) {}

void Palette::match(std::vector<std::pair<uint32_t, size_t>> used)
{
    // The most used colours come first so they win the free entries; ties go by colour value, so
    // the result does not depend on the order the counts came in.
    std::sort(used.begin(), used.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::array<bool, 56> taken{};
    std::vector<uint32_t> rest;
    for (const auto& [rgb, count] : used) {
        // A colour equal to a standard entry keeps that entry's index; find takes the first equal
        // entry.
        const auto it = std::find(DefaultPalette.begin(), DefaultPalette.end(), rgb);
        if (it == DefaultPalette.end()) {
            rest.push_back(rgb);
            continue;
        }
        const auto slot = size_t(it - DefaultPalette.begin());
        taken[slot] = true;
        FIndex.insert(rgb, uint16_t(8 + slot));
    }
    // Unmatched colours replace the standard entries that no used colour holds, from the last one
    // down: the first goes to slot 55, index 63. Once all 56 are held, each further colour takes
    // the nearest entry, which may be a colour placed just before.
    int free = int(FColors.size()) - 1;
    for (uint32_t rgb : rest) {
        while (free >= 0 && taken[size_t(free)])
            --free;
        if (free >= 0) {
            FColors[size_t(free)] = rgb;
            taken[size_t(free)] = true;
            FIndex.insert(rgb, uint16_t(8 + free));
        } else {
            FIndex.insert(rgb, nearest(rgb));
        }
    }
}

QByteArray Palette::record() const
{
    Bytes b;
    // The colour count, then each colour as red, green, blue and a zero byte.
    b.u16(unsigned(FColors.size()));
    for (uint32_t c : FColors)
        b.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c)).u8(0);
    return b.data();
}

uint16_t Palette::nearest(uint32_t rgb) const
{
    size_t best = 0;
    // -1 marks no candidate yet. Distance is squared RGB distance, and the strict < keeps the
    // lowest index among equal distances.
    long bestDistance = -1;
    for (size_t i = 0; i < FColors.size(); ++i) {
        const long dr = qRed(FColors[i]) - qRed(rgb);
        const long dg = qGreen(FColors[i]) - qGreen(rgb);
        const long db = qBlue(FColors[i]) - qBlue(rgb);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint16_t(8 + best);
}

QByteArray fontRecord(const XlsFont& f, uint16_t color)
{
    // Names longer than 31 characters are cut; an empty name writes Arial.
    const QString name = validUnicode((f.name.isEmpty() ? QStringLiteral("Arial") : f.name).left(31));
    Bytes b;
    // Height is in twentieths of a point, held within 20 to 8191: 10 pt gives 200, and 0.5 pt
    // rises to 20.
    b.u16(unsigned(std::clamp<long>(std::lround(f.pointSize * 20), 20, 8191)));
    b.u16((f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0) | (f.strikeOut ? 0x08 : 0));
    b.u16(color);
    b.u16(f.bold ? 700 : 400);
    b.u16(0);                  // no super- or subscript
    b.u8(f.underline ? 1 : 0); // single underline
    b.u8(0).u8(0).u8(0);       // family, character set, reserved
    b.shortString(name);
    return b.data();
}

QByteArray xfRecord(const XfFields& x)
{
    Bytes b;
    b.u16(x.font).u16(0).u16(x.flags).u8(x.alignment).u8(0).u8(0).u8(x.used);
    b.u32(x.border1).u32(x.border2).u16(x.fill);
    return b.data();
}

Formats::Formats(const XlsWorkbook& book, const Palette& palette) : FBook(book), FPalette(palette)
{
    const QByteArray normal = fontRecord(book.defaultFont, AutoColor);
    // Four copies of the default font fill the first places, and the lookup points its bytes at 0,
    // so a style in the default font gets font 0.
    for (int i = 0; i < 4; ++i)
        FFonts.push_back(normal);
    FFontIndex.emplace(normal, 0);
    FCache.assign(book.styles.size(), {-1, -1});
}

uint16_t Formats::fontIndex(const XlsFont& f)
{
    const QByteArray rec = fontRecord(f, FPalette.index(f.color));
    if (const auto it = FFontIndex.find(rec); it != FFontIndex.end())
        return it->second;
    // A full font table gives font 0, the default, rather than failing.
    if (FFonts.size() >= MaxFontCount)
        return 0;
    FFonts.push_back(rec);
    // Index 4 is never used: the fifth record is font 5.
    const auto index = uint16_t(FFonts.size());
    FFontIndex.emplace(rec, index);
    return index;
}

int Formats::makeXf(const XlsCellStyle& s, bool multiLine)
{
    XfFields x;
    x.font = fontIndex(s.font);
    x.used = 0xF8; // font, alignment, borders, fill and protection are this format's own
    // Horizontal alignment goes in the low bits, 0x08 wraps the text, and vertical alignment goes
    // from bit 4.
    x.alignment = uint8_t(int(s.hAlign) | (multiLine ? 0x08 : 0) | (int(s.vAlign) << 4));
    auto side = [&](const XlsBorder& b, uint32_t& style, uint32_t& color) {
        style = b.visible ? 1 : 0; // thin
        color = b.visible ? FPalette.index(b.color) : 0;
    };
    uint32_t ls, lc, rs, rc, ts, tc, bs, bc;
    side(s.left, ls, lc);
    side(s.right, rs, rc);
    side(s.top, ts, tc);
    side(s.bottom, bs, bc);
    // Line styles take four bits each, in the order left, right, top, bottom. The left and right
    // colours take seven bits from bits 16 and 23, and the top and bottom colours fill the low
    // bits of border2.
    x.border1 = ls | (rs << 4) | (ts << 8) | (bs << 12) | (lc << 16) | (rc << 23);
    x.border2 = tc | (bc << 7);
    // A fully transparent fill writes no pattern.
    if (qAlpha(s.fillColor) != 0) {
        x.border2 |= 1u << 26; // solid pattern
        x.fill = uint16_t(FPalette.index(s.fillColor) | (SystemBackground << 7));
    }
    const QByteArray rec = xfRecord(x);
    // Styles that encode to the same bytes share one format.
    if (const auto it = FXfIndex.find(rec); it != FXfIndex.end())
        return it->second;
    // Cell formats are numbered after the first StyleXfCount + 1 places; from MaxXfCount on, the
    // default cell format stands in.
    if (StyleXfCount + 1 + int(FXfs.size()) >= MaxXfCount)
        return DefaultCellXf;
    const int index = StyleXfCount + 1 + int(FXfs.size());
    FXfs.push_back(rec);
    FXfIndex.emplace(rec, index);
    return index;
}

} // namespace rpt::xls
