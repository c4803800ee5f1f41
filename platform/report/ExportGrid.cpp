/*
 * Lays a table matrix out as a grid, one row at a time, and fits the column widths to the text of
 * its cells. GridWalker turns each row into slots in column order: a cell starting there, columns
 * still covered by a cell spanning down from above, or runs of empty columns. It keeps, per
 * column, the cell covering it, so rows must be asked for in order, and it lets the matrix release
 * rows no live span needs. ColumnFit records the widest text put on each run of columns and widens
 * the last column of any run that falls short.
 */
#include "platform/report/ExportGrid.h"

#include "platform/report/ExportProgress.h"
#include "platform/report/ReportMeasure.h"

#include <algorithm>
#include <stdexcept>

namespace rpt {

// FCoveredUntil holds, per column, the first row no longer covered by a row-spanning cell (0 at
// first: nothing covered); FCoveringCell holds that cell's slot.
GridWalker::GridWalker(const TableMatrix& matrix, bool writing)
    : FMatrix(matrix), FWriting(writing), FCoveredUntil(matrix.columnCount(), 0),
      FCoveringCell(matrix.columnCount())
{
}

int GridWalker::clippedRowSpan(int row, int column, int columnSpan, int rowSpan) const
{
    // A span ends at the matrix's end or at the first later row where a cell starts inside its
    // columns. For example, row 2, columns 1-2, span 3: a cell at row 3, column 2 gives 1; no such
    // cell gives 3.
    const int last = std::min(row + rowSpan, FMatrix.rowCount());
    for (int r = row + 1; r < last; ++r) {
        for (const MatrixCell& cell : FMatrix.rowCells(r)) {
            const int c = cell.column;
            if (c >= column && c < column + columnSpan)
                return r - row;
        }
    }
    return last - row;
}

const std::vector<GridSlot>& GridWalker::rowSlots(int row)
{
    // FCoveredUntil only describes the rows already walked, so skipping or repeating a row would
    // give wrong slots.
    if (row != FNextRow)
        throw std::logic_error("GridWalker: rows must be walked in order");
    ++FNextRow;
    FSlots.clear();
    // The rows are written after the grid was laid out: the second half.
    if (FWriting)
        exportProgress(row + 1, FMatrix.rowCount(), 1, 2);
    else
        exportKeepAlive();

    // The rows above go, but for those whose cells still cover this one.
    int needed = row;
    // Keeps every row from the top of the earliest cell still covering this row. For example, at
    // row 5, a cell that starts at row 3 and covers until row 7 keeps rows 3 onward.
    for (size_t k = 0; k < FCoveredUntil.size(); ++k)
        if (FCoveredUntil[k] > row)
            needed = std::min(needed, FCoveringCell[k].cell->row);
    FMatrix.releaseRowsBefore(needed);

    const int columns = FMatrix.columnCount();
    const std::vector<MatrixCell>& starting = FMatrix.rowCells(row);
    size_t next = 0; // the next cell of this row, by column
    int c = 0;
    while (c < columns) {
        while (next < starting.size() && starting[next].column < c)
            ++next; // starts under a span from the left: cannot happen, spans stop at it
        if (FCoveredUntil[c] > row) {
            GridSlot slot = FCoveringCell[c];
            slot.kind = GridSlot::Covered;
            // The copied slot keeps the covering cell's column and span, so the walk jumps past
            // all the columns it covers.
            slot.lastRowOfCell = FCoveredUntil[c] == row + 1;
            FSlots.push_back(slot);
            c += slot.columnSpan;
            continue;
        }
        const MatrixCell* cell = next < starting.size() ? &starting[next] : nullptr;
        if (cell && cell->column == c) {
            // A cell is cut at the next cell of its row and at any column still covered from
            // above, so slots never overlap. For example, a cell at column 0 spanning 3, with the
            // next cell at column 2, gets a span of 2.
            int end = std::min(c + cell->columnSpan, columns);
            const int nextStart = next + 1 < starting.size() ? starting[next + 1].column : columns;
            end = std::min(end, nextStart);
            for (int k = c + 1; k < end; ++k) {
                if (FCoveredUntil[k] > row) {
                    end = k;
                    break;
                }
            }
            GridSlot slot;
            slot.kind = GridSlot::Cell;
            slot.column = c;
            slot.columnSpan = end - c;
            slot.rowSpan = clippedRowSpan(row, c, slot.columnSpan, std::max(1, cell->rowSpan));
            slot.cell = cell;
            FSlots.push_back(slot);
            // Only cells spanning several rows mark columns as covered.
            if (slot.rowSpan > 1) {
                for (int k = c; k < end; ++k) {
                    FCoveredUntil[k] = row + slot.rowSpan;
                    FCoveringCell[k] = slot;
                }
            }
            ++next;
            c = end;
            continue;
        }
        // Free columns up to the next cell or covered column.
        const int limit = cell ? cell->column : columns;
        // An empty run stops at the next cell's column or at the first covered column.
        int end = c + 1;
        while (end < limit && FCoveredUntil[end] <= row)
            ++end;
        GridSlot slot;
        slot.kind = GridSlot::Empty;
        slot.column = c;
        slot.columnSpan = end - c;
        FSlots.push_back(slot);
        c = end;
    }
    return FSlots;
}

ColumnFit::ColumnFit(const PreparedReport& report, std::vector<double> widths, bool styled, ReaderRoom room)
    : FReport(report), FWidths(std::move(widths)), FStyled(styled), FRoom(room),
      FMeasurer(std::make_unique<TextMeasurer>())
{
}

ColumnFit::~ColumnFit() = default;

const ColumnFit::Look& ColumnFit::look(uint32_t style)
{
    // FLooks grows to the style index, and each Look is filled once, on its first use.
    if (FLooks.size() <= style)
        FLooks.resize(size_t(style) + 1);
    Look& l = FLooks[style];
    if (l.advances == nullptr) {
        const Style& s = FReport.styles().at(style);
        const FontSpec font = FStyled ? s.font : defaultFont();
        l.advances = &FMeasurer->advances(font);
        l.box =
            FMeasurer->textBoxWidth(QString(), font, FStyled ? s.frame : FrameLines(FrameNone), s.frameWidth);
    }
    return l;
}

void ColumnFit::add(int column, int columnSpan, const PreparedObject& object)
{
    const int columns = int(FWidths.size());
    // Pictures, empty texts and cells starting outside the columns add nothing; a span past the
    // right edge is clamped to it.
    if (object.kind != ObjectKind::Text || object.text.isEmpty() || column < 0 || column >= columns)
        return;
    columnSpan = std::clamp(columnSpan, 1, columns - column);
    const Look& l = look(object.style);
    const double text = l.advances->widestLine(object.text);
    double& need = FNeeds[{columnSpan, column}];
    // For example, a widest line of 100 with perTextPx 0.1, box 4 and px 2 needs 116; a run keeps
    // the largest need seen.
    need = std::max(need, text * (1 + FRoom.perTextPx) + l.box + FRoom.px);
}

std::vector<double> ColumnFit::widths() const
{
    std::vector<double> widths = FWidths;
    for (const auto& [run, need] : FNeeds) {
        const auto [span, first] = run;
        double have = 0;
        for (int c = first; c < first + span; ++c)
            have += widths[size_t(c)];
        // For example, columns of 30 and 40 under a need of 100 leave the last column at 70.
        if (need > have)
            widths[size_t(first + span - 1)] += need - have;
    }
    return widths;
}

std::vector<double> fittedColumnWidths(const PreparedReport& report, const TableMatrix& matrix, bool styled,
                                       ReaderRoom room)
{
    std::vector<double> widths;
    for (int c = 0; c < matrix.columnCount(); ++c)
        widths.push_back(matrix.columnWidth(c));
    ColumnFit fit(report, std::move(widths), styled, room);
    GridWalker walker(matrix, false);
    // Only Cell slots are counted, so a spanning cell adds once, on its first row.
    for (int r = 0; r < matrix.rowCount(); ++r)
        for (const GridSlot& slot : walker.rowSlots(r))
            if (slot.kind == GridSlot::Cell)
                fit.add(slot.column, slot.columnSpan, *slot.cell->object);
    return fit.widths();
}

} // namespace rpt
