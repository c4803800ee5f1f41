#include "platform/report/XlsWriter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/XlsFormats.h"
#include "platform/report/XlsRecords.h"
#include "platform/report/XlsSharedStrings.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {

using namespace xls;

constexpr int MaxRows = 65536;
constexpr int MaxColumns = 256;
constexpr int MergesPerRecord = 1026;
// Column widths count in the width of "0" in the 10 pt default font: 7 px at 96 dpi.
constexpr double DigitWidthPx = 7.0;
constexpr double TwipsPerPx = 15.0;
constexpr int MaxRowHeightTwips = 8190;
constexpr int DefaultRowHeightTwips = 255;
constexpr uint16_t CodepageUtf16 = 1200;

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
    size_t firstText = 0;  ///< where its cells begin in the builder's list of first uses
    uint32_t firstNew = 0; ///< the shared-text index of the first text new in it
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
                cells->forEach([&](int row, int, const QString&, int style) { survey(row, style); },
                               XlsCellSource::Pass::ReadAhead);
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
        entry.firstText = FFirstUses.size();
        entry.firstNew = uint32_t(FStrings.size());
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
        uint32_t nextNew = entry.firstNew;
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
            if (text.isEmpty()) {
                out.sst = NoString;
            } else if (firstPass) {
                // The cell's own string lasts while the workbook is written: the
                // table points to it when it holds the text as written.
                const bool asGiven =
                    text.constData() == cellText.constData() && text.size() == cellText.size();
                bool added = false;
                out.sst = FStrings.add(text, asGiven ? &cellText : nullptr, &added);
                FFirstUses.push_back(added);
            } else {
                // The cells come in the same order in every pass: a text new in
                // the first pass takes the next index, any other is looked up.
                if (nextText >= FFirstUses.size())
                    throw FileWriteError("the cells changed while the workbook was written");
                const uint32_t index = FFirstUses[nextText++] ? nextNew++ : FStrings.find(text);
                if (index >= FStrings.size())
                    throw FileWriteError("the cells changed while the workbook was written");
                out.sst = index;
            }
            fn(size_t(row / MaxRows), out);
        };
        if (entry.source) {
            entry.source->forEach(
                [&](int row, int column, const QString& text, int style) {
                    if (inSheet(row, column))
                        place(row, column, text, style);
                },
                firstPass ? XlsCellSource::Pass::ReadAhead : XlsCellSource::Pass::Write);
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
    /// Per cell with a text, in the order written: its text was new there.
    std::vector<bool> FFirstUses;
    std::vector<int> FLastCellRows; ///< by sheet: the last row its cells take (0 for none)
    std::vector<SheetPart> FParts;
    std::vector<SheetEntry> FSheets;
    QSet<QString> FNames;
};

} // namespace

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
