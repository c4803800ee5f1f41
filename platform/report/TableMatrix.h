#pragma once

#include "platform/report/PreparedReport.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The grid the table-like writers (plain text, HTML, Excel XML, RTF, XLS) lay a
// prepared report on.
//
// All objects of all pages are collected (without page headers and footers when
// asked). The distinct left and right edges of all objects, over all pages, give
// the columns; per page, the distinct top and bottom edges give the rows, and the
// pages' rows follow each other. Each object becomes one cell at the row and
// column of its top-left corner, spanning the rows and columns up to its bottom
// and right edges. With emptyLines off, rows in which no object starts (vertical
// gaps, or the lower part of a taller neighbour) are left out; spans then count
// only the rows that remain.

namespace rpt {

struct MatrixOptions {
    /// Leave out the objects of page header and page footer bands.
    bool suppressPageHeadersFooters = false;
    /// Keep rows in which no object starts.
    bool emptyLines = true;
};

/// One object placed in the grid.
struct MatrixCell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;                        ///< >= 1
    int columnSpan = 1;                     ///< >= 1
    int page = 0;                           ///< index of the prepared page
    const PreparedObject* object = nullptr; ///< points into the prepared report
};

/// One grid row.
struct MatrixRow {
    int page = 0;             ///< index of the prepared page it lies on
    double top = 0;           ///< px from the top of its page
    double height = 0;        ///< px
    bool firstOfPage = false; ///< the first row of its page (a page break comes before it, except on page 0)
    std::vector<MatrixCell> cells; ///< the cells starting here, by column (TableMatrix only)
};

/// The grid of a prepared report laid out one page at a time: the columns are
/// known from the start; a page's rows are found when asked for, and the cell of
/// each of its objects from them. It points into the report, which must outlive it.
class MatrixPages {
public:
    MatrixPages(const PreparedReport& report, const MatrixOptions& options = {});

    [[nodiscard]] const std::vector<double>& columnEdges() const { return FColumnEdges; }

    /// The rows of one page: its distinct top and bottom edges and which of the
    /// rows between them are kept.
    struct PageRows {
        int page = 0;
        int firstRow = 0;          ///< the grid row of its first kept row
        int rows = 0;              ///< the kept rows
        std::vector<double> edges; ///< px from the top of the page, ascending
        std::vector<int> kept;     ///< the page-local index of each kept row; empty when all are kept
        /// Per page-local row (and the end): the kept rows above it; empty when all are kept.
        std::vector<int> keptBefore;
        [[nodiscard]] int rowCount() const { return rows; }
        /// The page-local row of the kept row `index`.
        [[nodiscard]] int local(int index) const { return kept.empty() ? index : kept[size_t(index)]; }
        /// The kept rows above the page-local row.
        [[nodiscard]] int keptAbove(int local) const
        {
            return keptBefore.empty() ? local : keptBefore[size_t(local)];
        }
    };
    /// Finds the rows of a page whose first row has the grid row firstRow.
    [[nodiscard]] PageRows pageRows(int page, int firstRow) const;
    /// The kept row `index` of the page (without cells).
    [[nodiscard]] static MatrixRow row(const PageRows& rows, int index);
    /// The cell an object placed in the grid that starts in the page-local row r0
    /// makes, or false when it makes none.
    [[nodiscard]] bool cellAt(const PageRows& rows, const PreparedObject& object, int r0,
                              MatrixCell& cell) const;
    /// Whether an object is placed in the grid.
    [[nodiscard]] bool placed(const PreparedObject& object) const;

private:
    const PreparedReport& FReport;
    MatrixOptions FOptions;
    std::vector<double> FColumnEdges;
};

/// The grid of a prepared report. It points into the report, which must outlive it.
///
/// Cells never overlap at their starting point: when two objects start in the
/// same row and column, the one printed first keeps the cell and the other is
/// left out. Objects with no width or no height are not placed. A writer that
/// needs to know which grid positions a span covers walks the rows in order and
/// keeps, per column, the row up to which an earlier cell covers it.
///
/// A long report has millions of cells, so the grid is not held whole: the rows
/// of each page are found once (their edges), and the rows with their cells are
/// made as they are asked for and kept until the writer lets them go
/// (releaseRowsBefore). Asking for a row before those kept starts over from the
/// top. A matrix is used by one thread at a time.
class TableMatrix {
public:
    TableMatrix(const PreparedReport& report, const MatrixOptions& options = {});
    ~TableMatrix();
    TableMatrix(const TableMatrix&) = delete;
    TableMatrix& operator=(const TableMatrix&) = delete;

    /// The column edges, px from the left of the page: column c runs from
    /// columnEdges()[c] to columnEdges()[c + 1].
    [[nodiscard]] const std::vector<double>& columnEdges() const { return FPages.columnEdges(); }
    [[nodiscard]] int columnCount() const
    {
        return columnEdges().empty() ? 0 : int(columnEdges().size()) - 1;
    }
    [[nodiscard]] double columnWidth(int column) const
    {
        return columnEdges()[column + 1] - columnEdges()[column];
    }

    [[nodiscard]] int rowCount() const { return FRowCount; }
    /// A row with its cells; valid until it is let go.
    [[nodiscard]] const MatrixRow& row(int row) const;
    /// The cells that start in a row, ordered by column; valid until the row is let go.
    [[nodiscard]] const std::vector<MatrixCell>& rowCells(int row) const { return this->row(row).cells; }
    /// The first row of each page that has rows, ascending.
    [[nodiscard]] std::vector<int> firstRowsOfPages() const;
    /// Lets the rows above `row` go: a writer past them no longer needs them.
    void releaseRowsBefore(int row) const;

    /// The height of every row, px.
    [[nodiscard]] std::vector<double> rowHeights() const;
    /// Passes every object placed in the grid as the cell it makes, page by page
    /// in print order, also those that lose their place to an object before them.
    void forEachPlacedObject(const std::function<void(const MatrixCell&)>& visit) const;
    /// Passes every row, with its cells, in order, without keeping them.
    void forEachRow(const std::function<void(int row, const MatrixRow&)>& visit) const;
    /// Passes every cell, row by row, in order.
    void forEachCell(const std::function<void(const MatrixCell&)>& visit) const;

private:
    class RowMaker;

    const PreparedReport& FReport;
    MatrixPages FPages;
    std::vector<MatrixPages::PageRows> FPageRows;
    int FRowCount = 0;
    mutable std::unique_ptr<RowMaker> FMaker; ///< makes the rows after those kept
    mutable std::deque<MatrixRow> FKept;
    mutable int FFirstKept = 0;
    mutable std::vector<MatrixCell> FSpareCells; ///< the list of a row let go, for the next row made
};

} // namespace rpt
