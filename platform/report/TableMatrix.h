#pragma once

#include "platform/report/PreparedReport.h"

#include <functional>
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
    std::vector<int> cells;   ///< indices into TableMatrix::cells() of the cells starting here, by column
};

/// The grid of a prepared report laid out one page at a time, for a writer that
/// takes the cells as they come rather than holding the whole grid (TableMatrix
/// keeps it). The columns are known from the start; a page's rows and cells are
/// made when the page is laid out. It points into the report, which must outlive it.
class MatrixPages {
public:
    MatrixPages(const PreparedReport& report, const MatrixOptions& options = {});

    [[nodiscard]] const std::vector<double>& columnEdges() const { return FColumnEdges; }
    /// The objects of all pages that are placed in the grid (at least the cells).
    [[nodiscard]] size_t placedObjects() const { return FPlacedObjects; }

    /// Lays out a page whose first row has the grid row firstRow: passes its rows
    /// in order (without cells) to onRow, then every placed object that makes a
    /// cell, in print order, to onCell. Two objects may start at the same row and
    /// column: both are passed, and the one passed first keeps the cell. Returns
    /// the number of rows of the page.
    int layOutPage(int page, int firstRow, const std::function<void(MatrixRow&&)>& onRow,
                   const std::function<void(const MatrixCell&)>& onCell) const;

private:
    const PreparedReport& FReport;
    MatrixOptions FOptions;
    std::vector<double> FColumnEdges;
    size_t FPlacedObjects = 0;
};

/// The grid of a prepared report. It points into the report, which must outlive it.
///
/// Cells never overlap at their starting point: when two objects start in the
/// same row and column, the one printed first keeps the cell and the other is
/// left out. Objects with no width or no height are not placed. A writer that
/// needs to know which grid positions a span covers walks the rows in order and
/// keeps, per column, the row up to which an earlier cell covers it.
class TableMatrix {
public:
    TableMatrix(const PreparedReport& report, const MatrixOptions& options = {});

    /// The column edges, px from the left of the page: column c runs from
    /// columnEdges()[c] to columnEdges()[c + 1].
    [[nodiscard]] const std::vector<double>& columnEdges() const { return FColumnEdges; }
    [[nodiscard]] int columnCount() const { return FColumnEdges.empty() ? 0 : int(FColumnEdges.size()) - 1; }
    [[nodiscard]] double columnWidth(int column) const
    {
        return FColumnEdges[column + 1] - FColumnEdges[column];
    }

    [[nodiscard]] const std::vector<MatrixRow>& rows() const { return FRows; }
    [[nodiscard]] int rowCount() const { return int(FRows.size()); }

    [[nodiscard]] const std::vector<MatrixCell>& cells() const { return FCells; }
    /// The cells that start in a row, ordered by column.
    [[nodiscard]] std::vector<const MatrixCell*> rowCells(int row) const;

private:
    std::vector<double> FColumnEdges;
    std::vector<MatrixRow> FRows;
    std::vector<MatrixCell> FCells;
};

} // namespace rpt
