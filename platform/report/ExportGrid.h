#pragma once

#include "platform/report/TableMatrix.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

// Walks a table matrix row by row for the writers that build real tables (HTML,
// Excel XML, RTF): every row is cut into slots that cover all columns exactly
// once, so spans never collide. Fits the columns of the writers whose readers lay
// the texts out themselves (XLS, Excel XML, HTML) to the texts they hold.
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
    /// `writing`: the rows walked are written, and the walk tells how far the
    /// writing has come; a walk that only looks at the rows keeps the listener
    /// running without a figure.
    explicit GridWalker(const TableMatrix& matrix, bool writing = true);

    /// The slots of a row, left to right. Rows must be asked for in order,
    /// starting at 0; the result is valid until the next call.
    [[nodiscard]] const std::vector<GridSlot>& rowSlots(int row);

private:
    [[nodiscard]] int clippedRowSpan(int row, int column, int columnSpan, int rowSpan) const;

    const TableMatrix& FMatrix;
    bool FWriting;
    int FNextRow = 0;
    std::vector<GridSlot> FSlots;
    /// Per column: the first row no longer covered by a cell from above, and that cell.
    std::vector<int> FCoveredUntil;
    std::vector<GridSlot> FCoveringCell;
};

class TextMeasurer;
class LineAdvances;

/// The room a reader takes in a cell beside a text box's own width: its cell
/// padding beyond the box's inner gaps, and its rounding of glyph positions and
/// widths, which grows with the text.
struct ReaderRoom {
    double px = 0;        ///< beside every text
    double perTextPx = 0; ///< for each px of text
};

/// LibreOffice Calc lays a text out a few hundredths wider than the report
/// measures it (a name of 650 px needs 2 to 3% more in its PDF).
inline constexpr ReaderRoom SpreadsheetRoom{4, 0.04};

/// The column widths for a reader that lays a table's texts out itself in the
/// fonts the cells name (a spreadsheet program, a browser) and cuts what does not
/// fit: each column keeps the layout's width and widens to the widest text
/// standing in it, measured as the report measures in the cell's font, with the
/// box's inner gaps and frame lines and the room the reader takes beside them.
/// A text spanning columns widens the last of them by what they lack, the
/// narrower spans first, so a merged title only widens when the columns beneath
/// it together are too narrow.
class ColumnFit {
public:
    /// `widths`: the layout's column widths, px. `styled`: the cells have their
    /// looks; otherwise every cell has the default font and no frame lines.
    /// `room`: what the reader takes beside the box.
    ColumnFit(const PreparedReport& report, std::vector<double> widths, bool styled, ReaderRoom room);
    ~ColumnFit();
    ColumnFit(const ColumnFit&) = delete;
    ColumnFit& operator=(const ColumnFit&) = delete;

    /// Notes the text of an object placed at `column`, spanning `columnSpan` columns.
    void add(int column, int columnSpan, const PreparedObject& object);
    /// The fitted widths, px.
    [[nodiscard]] std::vector<double> widths() const;

private:
    /// The line advances and the box's own room (inner gaps and frame lines) of a look.
    struct Look {
        LineAdvances* advances = nullptr;
        double box = 0;
    };
    [[nodiscard]] const Look& look(uint32_t style);

    const PreparedReport& FReport;
    std::vector<double> FWidths;
    bool FStyled;
    ReaderRoom FRoom;
    std::unique_ptr<TextMeasurer> FMeasurer;
    std::vector<Look> FLooks;                     ///< by report style, made on first use
    std::map<std::pair<int, int>, double> FNeeds; ///< (span, first column) -> px
};

/// The matrix's column widths fitted to every cell's text, as ColumnFit fits them.
[[nodiscard]] std::vector<double> fittedColumnWidths(const PreparedReport& report, const TableMatrix& matrix,
                                                     bool styled, ReaderRoom room);

} // namespace rpt
