#pragma once

#include "platform/report/TableMatrix.h"

#include <vector>

// Walks a table matrix row by row for the writers that build real tables (HTML,
// Excel XML, RTF): every row is cut into slots that cover all columns exactly
// once, so spans never collide.
//
// Overlapping objects would make spans collide. The walk keeps every object and
// gives way instead: a cell's column span ends where another cell of its row
// starts, and its row span ends above the first row in which another cell starts
// inside its columns.

namespace rpt {

struct GridSlot {
    enum Kind : uint8_t {
        Cell,    ///< a cell starts here
        Covered, ///< the lower part of a cell that started in a row above
        Empty,   ///< nothing here
    };
    Kind kind = Empty;
    int column = 0;
    int columnSpan = 1; ///< Cell and Covered: the cell's columns; Empty: free columns in a row
    int rowSpan = 1;    ///< Cell: the rows it covers, this one included
    /// Cell: the cell; Covered: the cell that covers the slot.
    const MatrixCell* cell = nullptr;
    /// Covered: this is the last row the covering cell reaches.
    bool lastRowOfCell = false;
};

class GridWalker {
public:
    explicit GridWalker(const TableMatrix& matrix);

    /// The slots of a row, left to right. Rows must be asked for in order,
    /// starting at 0; the result is valid until the next call.
    [[nodiscard]] const std::vector<GridSlot>& rowSlots(int row);

private:
    [[nodiscard]] int clippedRowSpan(int row, int column, int columnSpan, int rowSpan) const;

    const TableMatrix& FMatrix;
    int FNextRow = 0;
    std::vector<GridSlot> FSlots;
    /// Per column: the first row no longer covered by a cell from above, and that cell.
    std::vector<int> FCoveredUntil;
    std::vector<GridSlot> FCoveringCell;
};

} // namespace rpt
