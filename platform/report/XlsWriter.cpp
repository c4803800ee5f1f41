#include "platform/report/XlsWriter.h"

#include "platform/report/ExportFile.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

namespace rpt {

namespace {

constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
constexpr qsizetype MaxRecordData = 8224;
constexpr int MergesPerRecord = 1026;
constexpr uint16_t DefaultCellXf = 15;
constexpr int StyleXfCount = 15;
// Excel refuses more formats or fonts than these; further styles fall back to the
// default format.
constexpr int MaxXfCount = 4000;
constexpr int MaxFontCount = 500;
// A cell keeps its shared text's index in 28 bits; the last value marks a blank
// cell.
constexpr uint32_t NoString = 0x0FFFFFFF;
// The index of shared texts (EXTSST) has at most 1,024 buckets of at most 65,535
// texts each; the texts a workbook may hold stay within both limits.
constexpr size_t MaxExtSstBuckets = 1024;
constexpr uint32_t MaxStrings = uint32_t(std::min<size_t>(NoString, MaxExtSstBuckets * 0xFFFF));
// Column widths count in the width of "0" in the 10 pt default font: 7 px at 96 dpi.
constexpr double DigitWidthPx = 7.0;
constexpr double TwipsPerPx = 15.0;
constexpr int MaxRowHeightTwips = 8190;
constexpr int DefaultRowHeightTwips = 255;
constexpr uint16_t AutoColor = 0x7FFF;
constexpr uint16_t SystemForeground = 64;
constexpr uint16_t SystemBackground = 65;
constexpr uint16_t CodepageUtf16 = 1200;

enum RecordId : uint16_t {
    rBof = 0x0809,
    rCalcMode = 0x000D,
    rEof = 0x000A,
    rCodepage = 0x0042,
    rWindow1 = 0x003D,
    rFont = 0x0031,
    rXf = 0x00E0,
    rStyle = 0x0293,
    rPalette = 0x0092,
    rBoundSheet = 0x0085,
    rSst = 0x00FC,
    rContinue = 0x003C,
    rExtSst = 0x00FF,
    rLeftMargin = 0x0026,
    rRightMargin = 0x0027,
    rTopMargin = 0x0028,
    rBottomMargin = 0x0029,
    rSetup = 0x00A1,
    rColInfo = 0x007D,
    rDimensions = 0x0200,
    rRow = 0x0208,
    rLabelSst = 0x00FD,
    rBlank = 0x0201,
    rWindow2 = 0x023E,
    rMergedCells = 0x00E5,
};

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

// Little-endian record data.
class Bytes {
public:
    Bytes& u8(unsigned v)
    {
        FData.append(char(v));
        return *this;
    }
    Bytes& u16(unsigned v)
    {
        char b[2];
        qToLittleEndian(uint16_t(v), b);
        FData.append(b, 2);
        return *this;
    }
    Bytes& u32(uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        FData.append(b, 4);
        return *this;
    }
    Bytes& f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        FData.append(b, 8);
        return *this;
    }
    // Characters as one byte each when all fit, else as UTF-16; preceded by the
    // flag byte that tells which.
    Bytes& chars(QStringView s, bool withFlag = true)
    {
        const bool wide = needsWide(s);
        if (withFlag)
            u8(wide ? 1 : 0);
        appendChars(s, wide);
        return *this;
    }
    // A string with a one-byte length (font and sheet names).
    Bytes& shortString(QStringView s)
    {
        u8(unsigned(s.size()));
        return chars(s);
    }
    void appendChars(QStringView s, bool wide)
    {
        if (!wide) {
            for (QChar c : s)
                FData.append(char(c.unicode()));
            return;
        }
        for (QChar c : s)
            u16(c.unicode());
    }
    [[nodiscard]] static bool needsWide(QStringView s)
    {
        return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
    }
    [[nodiscard]] const QByteArray& data() const { return FData; }
    [[nodiscard]] qsizetype size() const { return FData.size(); }

private:
    QByteArray FData;
};

class RecordWriter {
public:
    explicit RecordWriter(CompoundFileWriter& out) : FOut(out) {}
    void record(uint16_t id, const QByteArray& data)
    {
        Q_ASSERT(data.size() <= MaxRecordData);
        Bytes header;
        header.u16(id).u16(unsigned(data.size()));
        FOut.write(header.data());
        FOut.write(data);
    }
    void record(uint16_t id, const Bytes& data) { record(id, data.data()); }
    [[nodiscard]] uint64_t position() const { return FOut.position(); }
    void patch(uint64_t at, const QByteArray& bytes) { FOut.patch(at, bytes); }

private:
    CompoundFileWriter& FOut;
};

uint32_t rgbOf(QRgb c)
{
    return c & 0xFFFFFF;
}

// The palette: the colours used take exact entries or replace free ones; when the
// 56 entries run out, a colour takes the nearest entry.
class Palette {
public:
    void match(std::vector<std::pair<uint32_t, size_t>> used)
    {
        std::sort(used.begin(), used.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second > b.second : a.first < b.first;
        });
        std::array<bool, 56> taken{};
        std::vector<uint32_t> rest;
        for (const auto& [rgb, count] : used) {
            const auto it = std::find(DefaultPalette.begin(), DefaultPalette.end(), rgb);
            if (it == DefaultPalette.end()) {
                rest.push_back(rgb);
                continue;
            }
            const auto slot = size_t(it - DefaultPalette.begin());
            taken[slot] = true;
            FIndex.insert(rgb, uint16_t(8 + slot));
        }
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
    [[nodiscard]] uint16_t index(QRgb color) const { return FIndex.value(rgbOf(color), 8); }
    [[nodiscard]] QByteArray record() const
    {
        Bytes b;
        b.u16(unsigned(FColors.size()));
        for (uint32_t c : FColors)
            b.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c)).u8(0);
        return b.data();
    }

private:
    [[nodiscard]] uint16_t nearest(uint32_t rgb) const
    {
        size_t best = 0;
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

    std::array<QRgb, 56> FColors = DefaultPalette;
    QHash<uint32_t, uint16_t> FIndex;
};

QByteArray fontRecord(const XlsFont& f, uint16_t color)
{
    const QString name = validUnicode((f.name.isEmpty() ? QStringLiteral("Arial") : f.name).left(31));
    Bytes b;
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

struct XfFields {
    uint16_t font = 0;
    uint16_t flags = 0x0001;  // locked; a cell format whose parent is the normal style
    uint8_t alignment = 0x20; // bottom
    uint8_t used = 0x00;
    uint32_t border1 = 0;
    uint32_t border2 = 0;
    uint16_t fill = uint16_t(SystemForeground | (SystemBackground << 7));
};

QByteArray xfRecord(const XfFields& x)
{
    Bytes b;
    b.u16(x.font).u16(0).u16(x.flags).u8(x.alignment).u8(0).u8(0).u8(x.used);
    b.u32(x.border1).u32(x.border2).u16(x.fill);
    return b.data();
}

// Font and cell formats of the workbook, built from the styles cells use.
class Formats {
public:
    Formats(const XlsWorkbook& book, const Palette& palette) : FBook(book), FPalette(palette)
    {
        const QByteArray normal = fontRecord(book.defaultFont, AutoColor);
        for (int i = 0; i < 4; ++i)
            FFonts.push_back(normal);
        FFontIndex.emplace(normal, 0);
        FCache.assign(book.styles.size(), {-1, -1});
    }

    // The cell format of a style, with line breaks shown when the text has them.
    uint16_t cellXf(int style, bool multiLine)
    {
        if (style < 0 || size_t(style) >= FBook.styles.size())
            return DefaultCellXf;
        int& cached = FCache[size_t(style)][multiLine ? 1 : 0];
        if (cached < 0)
            cached = makeXf(FBook.styles[size_t(style)], multiLine);
        return uint16_t(cached);
    }

    [[nodiscard]] const std::vector<QByteArray>& fonts() const { return FFonts; }
    [[nodiscard]] const std::vector<QByteArray>& cellXfs() const { return FXfs; }

private:
    uint16_t fontIndex(const XlsFont& f)
    {
        const QByteArray rec = fontRecord(f, FPalette.index(f.color));
        if (const auto it = FFontIndex.find(rec); it != FFontIndex.end())
            return it->second;
        if (FFonts.size() >= MaxFontCount)
            return 0;
        FFonts.push_back(rec);
        // Index 4 is never used: the fifth record is font 5.
        const auto index = uint16_t(FFonts.size());
        FFontIndex.emplace(rec, index);
        return index;
    }

    int makeXf(const XlsCellStyle& s, bool multiLine)
    {
        XfFields x;
        x.font = fontIndex(s.font);
        x.used = 0xF8; // font, alignment, borders, fill and protection are this format's own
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
        x.border1 = ls | (rs << 4) | (ts << 8) | (bs << 12) | (lc << 16) | (rc << 23);
        x.border2 = tc | (bc << 7);
        if (qAlpha(s.fillColor) != 0) {
            x.border2 |= 1u << 26; // solid pattern
            x.fill = uint16_t(FPalette.index(s.fillColor) | (SystemBackground << 7));
        }
        const QByteArray rec = xfRecord(x);
        if (const auto it = FXfIndex.find(rec); it != FXfIndex.end())
            return it->second;
        if (StyleXfCount + 1 + int(FXfs.size()) >= MaxXfCount)
            return DefaultCellXf;
        const int index = StyleXfCount + 1 + int(FXfs.size());
        FXfs.push_back(rec);
        FXfIndex.emplace(rec, index);
        return index;
    }

    const XlsWorkbook& FBook;
    const Palette& FPalette;
    std::vector<QByteArray> FFonts;
    std::map<QByteArray, uint16_t> FFontIndex;
    std::vector<QByteArray> FXfs;
    std::map<QByteArray, int> FXfIndex;
    std::vector<std::array<int, 2>> FCache;
};

// The texts of the cells, each once, in order of first use. The table of
// indices (open addressing, at most half full) holds 8 bytes a slot; the texts
// share their characters with the cells'.
class SharedStrings {
public:
    uint32_t add(const QString& s)
    {
        ++FTotal;
        if (2 * (FStrings.size() + 1) > FSlots.size())
            grow();
        const size_t mask = FSlots.size() - 1;
        const size_t hash = qHash(s);
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot slot = FSlots[i];
            if (slot.index == EmptySlot) {
                const auto index = uint32_t(FStrings.size());
                if (index >= MaxStrings)
                    throw FileWriteError("too many texts for a workbook");
                FSlots[i] = {index, uint32_t(hash)};
                FStrings.push_back(s);
                return index;
            }
            if (slot.hash == uint32_t(hash) && FStrings[slot.index] == s)
                return slot.index;
        }
    }

    // SST and EXTSST. A string's length and flags never split; its characters may,
    // and the continuing record then begins with a new flag byte. Each record is
    // written as soon as it is full.
    void write(RecordWriter& out) const
    {
        const size_t n = FStrings.size();
        const size_t perBucket = xlsTextsPerIndexBucket(n);
        Bytes ext;
        ext.u16(unsigned(perBucket));
        Bytes current;
        current.u32(FTotal).u32(uint32_t(n));
        uint16_t id = rSst;
        auto flush = [&]() {
            out.record(id, current);
            current = Bytes();
            id = rContinue;
        };
        for (size_t i = 0; i < n; ++i) {
            const QString& s = FStrings[i];
            const bool wide = Bytes::needsWide(s);
            const qsizetype charBytes = wide ? 2 : 1;
            if (MaxRecordData - current.size() < 3 + charBytes)
                flush();
            if (i % perBucket == 0) // where the string starts: in the stream and in its record
                ext.u32(uint32_t(out.position() + 4 + uint64_t(current.size())))
                    .u16(unsigned(4 + current.size()))
                    .u16(0);
            current.u16(unsigned(s.size())).u8(wide ? 1 : 0);
            qsizetype done = 0;
            while (done < s.size()) {
                const qsizetype room = (MaxRecordData - current.size()) / charBytes;
                if (room <= 0) {
                    flush();
                    current.u8(wide ? 1 : 0);
                    continue;
                }
                const qsizetype take = std::min(room, s.size() - done);
                current.appendChars(QStringView(s).mid(done, take), wide);
                done += take;
            }
        }
        flush();
        out.record(rExtSst, ext);
    }

private:
    static constexpr uint32_t EmptySlot = 0xFFFFFFFF;
    /// A text's index and the low bits of its hash, so that a slot of another
    /// text is passed over without reading that text.
    struct Slot {
        uint32_t index = EmptySlot;
        uint32_t hash = 0;
    };

    // Doubles the table; each slot's hash moves with it, so no text is read again.
    void grow()
    {
        std::vector<Slot> table(std::max<size_t>(1024, 2 * FSlots.size()), Slot{});
        const size_t mask = table.size() - 1;
        for (const Slot& slot : FSlots) {
            if (slot.index == EmptySlot)
                continue;
            size_t i = slot.hash & mask;
            while (table[i].index != EmptySlot)
                i = (i + 1) & mask;
            table[i] = slot;
        }
        FSlots = std::move(table);
    }

    std::deque<QString> FStrings; // grows without moving what it holds
    std::vector<Slot> FSlots;
    uint32_t FTotal = 0;
};

// 8 bytes a cell: row within the part, column, cell format, shared text.
struct OutCell {
    uint64_t row : 16 = 0;
    uint64_t column : 8 = 0;
    uint64_t xf : 12 = DefaultCellXf;
    uint64_t sst : 28 = NoString; // NoString: a blank cell
};
static_assert(sizeof(OutCell) == 8 && MaxRows <= 1 << 16 && MaxColumns <= 1 << 8 && MaxXfCount <= 1 << 12);

// One sheet of the file: a source sheet's block of at most 65,536 rows.
struct SheetPart {
    const XlsSheet* sheet = nullptr;
    QString name;
    std::vector<XlsRange> merges;
    std::vector<OutCell> fillers;    // covered cells of merges, sorted by row and column
    QHash<qint64, uint16_t> anchors; // the first cell of each merge -> its cell format
    std::vector<int> rowHeights;     // twips by row within the part; 0: the default height
    // The rows and columns its cells and fillers take (lastRow -1: none).
    int firstRow = MaxRows, lastRow = -1, firstColumn = MaxColumns, lastColumn = -1;
    uint64_t boundSheetAt = 0;

    void count(const OutCell& c)
    {
        firstRow = std::min<int>(firstRow, c.row);
        lastRow = std::max<int>(lastRow, c.row);
        firstColumn = std::min<int>(firstColumn, c.column);
        lastColumn = std::max<int>(lastColumn, c.column);
    }
};

// A sheet of the workbook and the sheet parts it is written as.
struct SheetEntry {
    const XlsSheet* sheet = nullptr;
    const XlsCellSource* source = nullptr;
    size_t firstPart = 0;
    size_t parts = 0;
    size_t firstText = 0; ///< where its cells' shared-text indices begin in the builder's list
};

QString validSheetName(const QString& name, int number)
{
    QString n = validUnicode(name);
    for (QChar& c : n)
        if (QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    n = n.trimmed();
    while (n.startsWith(QLatin1Char('\'')))
        n.remove(0, 1);
    while (n.endsWith(QLatin1Char('\'')))
        n.chop(1);
    return n.isEmpty() ? QStringLiteral("Sheet%1").arg(number) : n;
}

QString uniqueName(const QString& base, int first, QSet<QString>& taken)
{
    for (int k = first;; ++k) {
        const QString suffix = k == 1 ? QString() : QStringLiteral(" (%1)").arg(k);
        QString candidate = base.left(31 - suffix.size()).trimmed() + suffix;
        if (!taken.contains(candidate.toCaseFolded())) {
            taken.insert(candidate.toCaseFolded());
            return candidate;
        }
    }
}

bool byPosition(const OutCell& a, const OutCell& b)
{
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

class WorkbookBuilder {
public:
    WorkbookBuilder(const XlsWorkbook& book, const std::vector<const XlsCellSource*>& sources)
        : FBook(book), FSources(sources), FFormats(book, FPalette)
    {
        surveyCells();
    }

    void build()
    {
        static const XlsSheet emptySheet;
        if (FBook.sheets.empty()) {
            addSheet(emptySheet, nullptr, 1, 0);
            return;
        }
        for (size_t i = 0; i < FBook.sheets.size(); ++i)
            addSheet(FBook.sheets[i], source(i), int(i) + 1, FLastCellRows[i]);
    }

    // The cells are read from their sheets again as they are written: none is
    // held here.
    void write(RecordWriter& out)
    {
        writeGlobals(out);
        for (const SheetEntry& entry : FSheets)
            SheetWriter(*this, out, entry).write();
    }

private:
    [[nodiscard]] const XlsCellSource* source(size_t sheet) const
    {
        return sheet < FSources.size() ? FSources[sheet] : nullptr;
    }

    // One walk over every sheet's cells before anything is built: how often each
    // style is used, which picks the palette, and the last row of each sheet.
    void surveyCells()
    {
        std::vector<size_t> uses(FBook.styles.size(), 0);
        FLastCellRows.assign(FBook.sheets.size(), 0);
        for (size_t i = 0; i < FBook.sheets.size(); ++i) {
            const auto survey = [&](int row, int style) {
                FLastCellRows[i] = std::max(FLastCellRows[i], row);
                if (style >= 0 && size_t(style) < uses.size())
                    ++uses[size_t(style)];
            };
            if (const XlsCellSource* cells = source(i))
                cells->forEach([&](int row, int, const QString&, int style) { survey(row, style); });
            else
                for (const XlsCell& cell : FBook.sheets[i].cells)
                    survey(cell.row, cell.style);
        }
        QHash<uint32_t, size_t> counts;
        for (size_t i = 0; i < uses.size(); ++i) {
            if (uses[i] == 0)
                continue;
            const XlsCellStyle& s = FBook.styles[i];
            counts[rgbOf(s.font.color)] += uses[i];
            if (qAlpha(s.fillColor) != 0)
                counts[rgbOf(s.fillColor)] += uses[i];
            for (const XlsBorder* b : {&s.left, &s.top, &s.right, &s.bottom})
                if (b->visible)
                    counts[rgbOf(b->color)] += uses[i];
        }
        std::vector<std::pair<uint32_t, size_t>> used(counts.keyValueBegin(), counts.keyValueEnd());
        FPalette.match(std::move(used));
    }

    void addSheet(const XlsSheet& sheet, const XlsCellSource* source, int number, int lastCellRow)
    {
        int lastRow = lastCellRow;
        for (size_t r = 0; r < sheet.rowHeights.size(); ++r)
            if (sheet.rowHeights[r] > 0)
                lastRow = std::max(lastRow, int(r));
        SheetEntry entry;
        entry.sheet = &sheet;
        entry.source = source;
        entry.firstPart = FParts.size();
        entry.firstText = FCellTexts.size();
        entry.parts = size_t(lastRow / MaxRows) + 1;
        const QString base = validSheetName(sheet.name, number);
        for (int p = 0; p <= lastRow / MaxRows; ++p) {
            SheetPart part;
            part.sheet = &sheet;
            part.name = uniqueName(base, p + 1, FNames);
            FParts.push_back(std::move(part));
        }
        SheetPart* parts = FParts.data() + entry.firstPart;

        for (size_t r = 0; r < sheet.rowHeights.size(); ++r)
            if (sheet.rowHeights[r] > 0) {
                std::vector<int>& heights = parts[r / MaxRows].rowHeights;
                if (heights.empty())
                    heights.resize(size_t(MaxRows), 0);
                heights[r % MaxRows] =
                    std::clamp<int>(int(std::lround(sheet.rowHeights[r] * TwipsPerPx)), 2, MaxRowHeightTwips);
            }
        for (int p = 0; p <= lastRow / MaxRows; ++p)
            addMerges(parts[p], sheet, p);

        // The shared texts and cell formats, in the order the cells are written;
        // the format of each merge's first cell.
        forEachOutCell(entry, true, [&](size_t p, const OutCell& c) {
            SheetPart& part = parts[p];
            part.count(c);
            if (!part.anchors.isEmpty())
                if (const auto it = part.anchors.find(qint64(c.row) * MaxColumns + c.column);
                    it != part.anchors.end())
                    it.value() = uint16_t(c.xf);
        });
        for (int p = 0; p <= lastRow / MaxRows; ++p)
            addFillers(parts[p]);
        FSheets.push_back(entry);
    }

    // The cells of a sheet as written, in order by row and column, each with the
    // index of its part. The first pass adds the shared texts, later ones look
    // them up.
    template <class Fn> void forEachOutCell(const SheetEntry& entry, bool firstPass, Fn fn)
    {
        const auto inSheet = [](int row, int column) {
            return row >= 0 && column >= 0 && column < MaxColumns;
        };
        int previousRow = -1, previousColumn = -1;
        size_t nextText = entry.firstText;
        const auto place = [&](int row, int column, const QString& cellText, int style) {
            if (row < previousRow || (row == previousRow && column < previousColumn))
                throw FileWriteError("the cells of a sheet are not in order");
            if (row == previousRow && column == previousColumn)
                return;
            previousRow = row;
            previousColumn = column;
            const QString text = spreadsheetCellText(cellText);
            const bool styled = style >= 0 && size_t(style) < FBook.styles.size();
            if (text.isEmpty() && !styled)
                return;
            OutCell out;
            out.row = unsigned(row % MaxRows);
            out.column = unsigned(column);
            out.xf = FFormats.cellXf(style, text.contains(QLatin1Char('\n')));
            if (text.isEmpty())
                out.sst = NoString;
            else if (firstPass)
                FCellTexts.push_back(out.sst = FStrings.add(text));
            else if (nextText < FCellTexts.size()) // the cells come in the same order in every pass
                out.sst = FCellTexts[nextText++];
            else
                throw FileWriteError("the cells changed while the workbook was written");
            fn(size_t(row / MaxRows), out);
        };
        if (entry.source) {
            entry.source->forEach([&](int row, int column, const QString& text, int style) {
                if (inSheet(row, column))
                    place(row, column, text, style);
            });
            return;
        }
        const XlsSheet& sheet = *entry.sheet;
        const auto byPlace = [](const XlsCell* a, const XlsCell* b) {
            return a->row != b->row ? a->row < b->row : a->column < b->column;
        };
        // Cells usually come in reading order already: then they are taken as
        // they are, without a sorted list of them beside.
        if (std::is_sorted(sheet.cells.begin(), sheet.cells.end(),
                           [&](const XlsCell& a, const XlsCell& b) { return byPlace(&a, &b); })) {
            for (const XlsCell& c : sheet.cells)
                if (inSheet(c.row, c.column))
                    place(c.row, c.column, c.text, c.style);
            return;
        }
        std::vector<const XlsCell*> sorted;
        sorted.reserve(sheet.cells.size());
        for (const XlsCell& c : sheet.cells)
            if (inSheet(c.row, c.column))
                sorted.push_back(&c);
        std::stable_sort(sorted.begin(), sorted.end(), byPlace);
        for (const XlsCell* c : sorted)
            place(c->row, c->column, c->text, c->style);
    }

    // Merges starting in this part, clipped to it; one overlapping an earlier one
    // is dropped. Their first cells are noted to take their formats.
    void addMerges(SheetPart& part, const XlsSheet& sheet, int p)
    {
        QSet<qint64> covered;
        for (XlsRange m : sheet.merges) {
            if (m.firstRow < 0 || m.firstColumn < 0 || m.firstRow / MaxRows != p ||
                m.firstColumn >= MaxColumns)
                continue;
            m.firstRow %= MaxRows;
            m.lastRow = std::min(m.lastRow - p * MaxRows, MaxRows - 1);
            m.lastColumn = std::min(m.lastColumn, MaxColumns - 1);
            if (m.lastRow < m.firstRow || m.lastColumn < m.firstColumn ||
                (m.lastRow == m.firstRow && m.lastColumn == m.firstColumn))
                continue;
            bool overlaps = false;
            for (int r = m.firstRow; r <= m.lastRow && !overlaps; ++r)
                for (int c = m.firstColumn; c <= m.lastColumn && !overlaps; ++c)
                    overlaps = covered.contains(qint64(r) * MaxColumns + c);
            if (overlaps)
                continue;
            for (int r = m.firstRow; r <= m.lastRow; ++r)
                for (int c = m.firstColumn; c <= m.lastColumn; ++c)
                    covered.insert(qint64(r) * MaxColumns + c);
            part.anchors.insert(qint64(m.firstRow) * MaxColumns + m.firstColumn, DefaultCellXf);
            part.merges.push_back(m);
        }
    }

    // The covered cells of the merges repeat the first cell's format, so fills
    // and borders reach over the whole range; a cell of its own wins over them.
    void addFillers(SheetPart& part)
    {
        for (const XlsRange& m : part.merges) {
            const uint16_t xf =
                part.anchors.value(qint64(m.firstRow) * MaxColumns + m.firstColumn, DefaultCellXf);
            if (xf == DefaultCellXf)
                continue;
            for (int r = m.firstRow; r <= m.lastRow; ++r)
                for (int c = m.firstColumn; c <= m.lastColumn; ++c)
                    if (r != m.firstRow || c != m.firstColumn)
                        part.fillers.push_back({unsigned(r), unsigned(c), xf, NoString});
        }
        part.anchors = {};
        std::sort(part.fillers.begin(), part.fillers.end(), byPosition);
        for (const OutCell& f : part.fillers)
            part.count(f);
    }

    static Bytes bof(uint16_t type)
    {
        Bytes b;
        b.u16(0x0600).u16(type).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x0006);
        return b;
    }

    void writeGlobals(RecordWriter& out)
    {
        out.record(rBof, bof(0x0005));
        out.record(rCodepage, Bytes().u16(CodepageUtf16));
        out.record(rWindow1, Bytes()
                                 .u16(360)
                                 .u16(270)
                                 .u16(14940)
                                 .u16(9150)
                                 .u16(0x0038) // scroll bars and sheet tabs shown
                                 .u16(0)      // active sheet
                                 .u16(0)      // first visible tab
                                 .u16(1)      // selected sheets
                                 .u16(600));  // tab bar width
        for (const QByteArray& f : FFormats.fonts())
            out.record(rFont, f);

        XfFields style;
        style.flags = 0xFFF5; // locked, a style format without parent
        out.record(rXf, xfRecord(style));
        style.used = 0xF4;
        for (int i = 1; i < StyleXfCount; ++i)
            out.record(rXf, xfRecord(style));
        out.record(rXf, xfRecord(XfFields()));
        for (const QByteArray& xf : FFormats.cellXfs())
            out.record(rXf, xf);
        out.record(rStyle, Bytes().u16(0x8000).u8(0).u8(0xFF)); // the built-in normal style
        out.record(rPalette, FPalette.record());

        for (SheetPart& part : FParts) {
            part.boundSheetAt = out.position() + 4;
            out.record(rBoundSheet, Bytes().u32(0).u8(0).u8(0).shortString(part.name));
        }
        FStrings.write(out);
        out.record(rEof, Bytes());
    }

    // A sheet part's records up to its rows.
    static void writeSheetStart(RecordWriter& out, const SheetPart& part)
    {
        const XlsSheet& sheet = *part.sheet;
        const XlsPageSetup& ps = sheet.pageSetup;
        out.record(rBof, bof(0x0010));
        // Excel writes calculation settings first; LibreOffice skips the record after
        // a sheet's BOF, so that must not be one that matters.
        out.record(rCalcMode, Bytes().u16(1)); // automatic
        out.record(rLeftMargin, Bytes().f64(ps.leftMm / 25.4));
        out.record(rRightMargin, Bytes().f64(ps.rightMm / 25.4));
        out.record(rTopMargin, Bytes().f64(ps.topMm / 25.4));
        out.record(rBottomMargin, Bytes().f64(ps.bottomMm / 25.4));
        out.record(rSetup, Bytes()
                               .u16(unsigned(std::clamp(ps.paperIndex, 0, 0xFFFF)))
                               .u16(100) // scale
                               .u16(1)   // first page number
                               .u16(1)   // fit to one page wide
                               .u16(1)   // and one page tall
                               .u16(ps.landscape ? 0 : 0x02)
                               .u16(600) // resolution
                               .u16(600)
                               .f64(0) // header margin: there is no page header
                               .f64(0)
                               .u16(1)); // copies

        for (size_t c = 0; c < sheet.columnWidths.size() && c < size_t(MaxColumns);) {
            const auto width = [&](size_t i) {
                return sheet.columnWidths[i] > 0
                           ? std::clamp<long>(std::lround(sheet.columnWidths[i] * 256 / DigitWidthPx), 1,
                                              65535)
                           : 0;
            };
            size_t last = c;
            while (last + 1 < sheet.columnWidths.size() && last + 1 < size_t(MaxColumns) &&
                   width(last + 1) == width(c))
                ++last;
            if (width(c) > 0)
                out.record(rColInfo, Bytes()
                                         .u16(unsigned(c))
                                         .u16(unsigned(last))
                                         .u16(unsigned(width(c)))
                                         .u16(DefaultCellXf)
                                         .u16(0)
                                         .u16(0));
            c = last + 1;
        }

        Bytes dim;
        if (part.lastRow < 0) {
            dim.u32(0).u32(0).u16(0).u16(0).u16(0);
        } else {
            dim.u32(uint32_t(part.firstRow)).u32(uint32_t(part.lastRow + 1));
            dim.u16(unsigned(part.firstColumn)).u16(unsigned(part.lastColumn + 1)).u16(0);
        }
        out.record(rDimensions, dim);
    }

    // What follows the rows.
    static void writeSheetEnd(RecordWriter& out, const SheetPart& part, bool firstSheet)
    {
        const XlsSheet& sheet = *part.sheet;
        out.record(rWindow2, Bytes()
                                 .u16((sheet.gridLines ? 0x0002 : 0) | 0x0004 | 0x0010 | 0x0020 | 0x0080 |
                                      (firstSheet ? 0x0600 : 0))
                                 .u16(0)
                                 .u16(0)
                                 .u16(SystemForeground) // grid line colour: automatic
                                 .u16(0)
                                 .u16(0)
                                 .u16(0)
                                 .u32(0));
        for (size_t i = 0; i < part.merges.size(); i += MergesPerRecord) {
            const size_t n = std::min<size_t>(MergesPerRecord, part.merges.size() - i);
            Bytes b;
            b.u16(unsigned(n));
            for (size_t k = i; k < i + n; ++k) {
                const XlsRange& m = part.merges[k];
                b.u16(unsigned(m.firstRow)).u16(unsigned(m.lastRow));
                b.u16(unsigned(m.firstColumn)).u16(unsigned(m.lastColumn));
            }
            out.record(rMergedCells, b);
        }
        out.record(rEof, Bytes());
    }

    // Writes a sheet's parts, their cells as they come from the sheet. Rows go in
    // blocks of 32: the ROW records of a block, then its cells.
    class SheetWriter {
    public:
        SheetWriter(WorkbookBuilder& builder, RecordWriter& out, const SheetEntry& entry)
            : FBuilder(builder), FOut(out), FEntry(entry)
        {
        }

        void write()
        {
            nextPart();
            FBuilder.forEachOutCell(FEntry, false, [this](size_t p, const OutCell& c) {
                if (p >= FEntry.parts)
                    throw FileWriteError("the cells changed while the workbook was written");
                while (FPart != p)
                    nextPart();
                while (FFiller < part().fillers.size() && byPosition(part().fillers[FFiller], c))
                    add(part().fillers[FFiller++]);
                if (FFiller < part().fillers.size() && !byPosition(c, part().fillers[FFiller]))
                    ++FFiller; // the cell's own format wins
                add(c);
            });
            while (FStarted)
                nextPart();
        }

    private:
        [[nodiscard]] SheetPart& part() { return FBuilder.FParts[FEntry.firstPart + FPart]; }

        // Ends the present part, if any, and begins the next one.
        void nextPart()
        {
            if (FStarted) {
                while (FFiller < part().fillers.size())
                    add(part().fillers[FFiller++]);
                flushBlocks(MaxRows / 32);
                const size_t index = FEntry.firstPart + FPart;
                writeSheetEnd(FOut, part(), index == 0);
                ++FPart;
            }
            FStarted = FPart < FEntry.parts;
            if (!FStarted)
                return;
            Bytes pos;
            pos.u32(uint32_t(FOut.position()));
            FOut.patch(part().boundSheetAt, pos.data());
            writeSheetStart(FOut, part());
            FFiller = 0;
            FBlock = -1;
            FDone = -1;
        }

        void add(const OutCell& c)
        {
            const int block = int(c.row) / 32;
            if (block != FBlock) {
                flushBlocks(block);
                FBlock = block;
            }
            FCells.push_back(c);
        }

        // Writes the blocks before `block`: the one holding cells, and those
        // with rows of their own height only.
        void flushBlocks(int block)
        {
            for (int b = FDone + 1; b < block; ++b)
                writeBlock(b);
            FDone = std::max(FDone, block - 1);
        }

        void writeBlock(int block)
        {
            const std::vector<int>& heights = part().rowHeights;
            const bool withCells = block == FBlock && !FCells.empty();
            auto cell = FCells.cbegin();
            for (int row = block * 32; row < block * 32 + 32; ++row) {
                const int height = size_t(row) < heights.size() ? heights[size_t(row)] : 0;
                int firstCol = 0, lastCol = -1;
                if (withCells && cell != FCells.cend() && int(cell->row) == row) {
                    firstCol = int(cell->column);
                    while (cell != FCells.cend() && int(cell->row) == row)
                        lastCol = int((cell++)->column);
                }
                if (lastCol < 0 && height <= 0)
                    continue;
                const bool custom = height > 0;
                Bytes b;
                b.u16(unsigned(row)).u16(unsigned(firstCol)).u16(unsigned(lastCol + 1));
                b.u16(custom ? unsigned(height) : unsigned(DefaultRowHeightTwips | 0x8000));
                b.u16(0).u16(0);
                b.u32((custom ? 0x40 : 0) | 0x100 | (uint32_t(DefaultCellXf) << 16));
                FOut.record(rRow, b);
            }
            if (!withCells)
                return;
            for (const OutCell& c : FCells) {
                Bytes b;
                b.u16(unsigned(c.row)).u16(unsigned(c.column)).u16(unsigned(c.xf));
                if (c.sst == NoString) {
                    FOut.record(rBlank, b);
                } else {
                    b.u32(uint32_t(c.sst));
                    FOut.record(rLabelSst, b);
                }
            }
            FCells.clear();
        }

        WorkbookBuilder& FBuilder;
        RecordWriter& FOut;
        const SheetEntry& FEntry;
        size_t FPart = 0;
        bool FStarted = false;
        size_t FFiller = 0;
        int FBlock = -1;             // the block of the cells held
        int FDone = -1;              // the last block written or passed
        std::vector<OutCell> FCells; // of the block FBlock
    };

    const XlsWorkbook& FBook;
    const std::vector<const XlsCellSource*>& FSources;
    Palette FPalette;
    Formats FFormats;
    SharedStrings FStrings;
    /// The shared-text index of every written text cell, in the order the first
    /// pass met them: the writing pass reads them in turn instead of looking each
    /// text up again.
    std::vector<uint32_t> FCellTexts;
    std::vector<int> FLastCellRows; ///< by sheet: the last row its cells take (0 for none)
    std::vector<SheetPart> FParts;
    std::vector<SheetEntry> FSheets;
    QSet<QString> FNames;
};

} // namespace

size_t xlsTextsPerIndexBucket(size_t texts)
{
    const size_t perBucket = std::max<size_t>(8, (texts + 127) / 128);
    return perBucket <= 0xFFFF ? perBucket : (texts + MaxExtSstBuckets - 1) / MaxExtSstBuckets;
}

void writeXlsWorkbook(const XlsWorkbook& book, const std::vector<const XlsCellSource*>& cells,
                      QIODevice& device)
{
    WorkbookBuilder builder(book, cells);
    builder.build();
    CompoundFileWriter file(device, QStringLiteral("Workbook"));
    RecordWriter out(file);
    builder.write(out);
    file.finish();
}

void writeXlsWorkbook(const XlsWorkbook& book, QIODevice& device)
{
    writeXlsWorkbook(book, {}, device);
}

bool writeXlsFile(const XlsWorkbook& book, const std::vector<const XlsCellSource*>& cells,
                  const QByteArray& path, QString* errorText)
{
    return writeExportFile(
        path, [&](QIODevice& device) { writeXlsWorkbook(book, cells, device); }, errorText);
}

bool writeXlsFile(const XlsWorkbook& book, const QByteArray& path, QString* errorText)
{
    return writeXlsFile(book, {}, path, errorText);
}

} // namespace rpt
