#include "platform/report/TableMatrix.h"

#include "platform/report/ExportProgress.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_set>

namespace rpt {

namespace {

// Edges closer than this are one edge: layout arithmetic in doubles leaves
// differences far below a hundredth of a pixel between edges meant to meet.
constexpr double EdgeTolerance = 0.01;

std::vector<double> mergedEdges(std::vector<double> values)
{
    if (!std::is_sorted(values.begin(), values.end()))
        std::sort(values.begin(), values.end());
    std::vector<double> edges;
    for (double v : values) {
        if (edges.empty() || v - edges.back() > EdgeTolerance)
            edges.push_back(v);
    }
    return edges;
}

int edgeIndex(const std::vector<double>& edges, double v)
{
    auto it = std::lower_bound(edges.begin(), edges.end(), v - EdgeTolerance);
    return static_cast<int>(it - edges.begin());
}

/// edgeIndex where the answer is likely `hint` or the one after it, as it is for
/// objects taken in order of their tops: a long page has a million edges.
int edgeIndexNear(const std::vector<double>& edges, double v, int hint)
{
    const double key = v - EdgeTolerance;
    const int n = static_cast<int>(edges.size());
    for (const int i : {hint, hint + 1})
        if (i >= 0 && i <= n && (i == n || edges[size_t(i)] >= key) && (i == 0 || edges[size_t(i) - 1] < key))
            return i;
    return edgeIndex(edges, v);
}

} // namespace

MatrixPages::MatrixPages(const PreparedReport& report, const MatrixOptions& options)
    : FReport(report), FOptions(options)
{
    // A value met again adds no edge: each is taken once, so only the few
    // distinct lefts and rights are sorted, however many rows there are.
    std::vector<double> xs;
    std::unordered_set<double> seenXs;
    for (const PreparedPage& page : report.pages) {
        for (const PreparedObject& o : page.objects) {
            if (!placed(o))
                continue;
            for (const double x : {double(o.x), o.right()})
                if (seenXs.insert(x).second)
                    xs.push_back(x);
        }
    }
    FColumnEdges = mergedEdges(std::move(xs));
}

bool MatrixPages::placed(const PreparedObject& o) const
{
    if (o.width <= EdgeTolerance || o.height <= EdgeTolerance)
        return false;
    if (FOptions.suppressPageHeadersFooters &&
        (o.band == BandKind::PageHeader || o.band == BandKind::PageFooter))
        return false;
    return true;
}

MatrixPages::PageRows MatrixPages::pageRows(int p, int firstRow) const
{
    PageRows result;
    result.page = p;
    result.firstRow = firstRow;
    const PreparedPage& page = FReport.pages[p];
    // The page's objects are sorted by top, and the bottoms mostly follow: the
    // tops and the bottoms (each without a repeat of the value before it) are
    // merged when both are in order, so a long page needs no sort of its edges.
    // The placed objects are gone through again rather than listed: a long page
    // has millions.
    bool any = false;
    std::vector<double> tops;
    std::vector<double> bottoms;
    for (const PreparedObject& o : page.objects) {
        if (!placed(o))
            continue;
        any = true;
        if (tops.empty() || tops.back() != o.y)
            tops.push_back(o.y);
        if (bottoms.empty() || bottoms.back() != o.bottom())
            bottoms.push_back(o.bottom());
    }
    if (!any)
        return result;
    if (std::is_sorted(tops.begin(), tops.end()) && std::is_sorted(bottoms.begin(), bottoms.end())) {
        // Merged as they are taken, without a list of both beside them.
        std::vector<double>& edges = result.edges;
        const auto take = [&edges](double v) {
            if (edges.empty() || v - edges.back() > EdgeTolerance)
                edges.push_back(v);
        };
        size_t t = 0;
        size_t b = 0;
        while (t < tops.size() || b < bottoms.size()) {
            if (b == bottoms.size() || (t < tops.size() && !(bottoms[b] < tops[t])))
                take(tops[t++]);
            else
                take(bottoms[b++]);
        }
    } else {
        std::vector<double> ys(tops.size() + bottoms.size());
        std::copy(bottoms.begin(), bottoms.end(), std::copy(tops.begin(), tops.end(), ys.begin()));
        result.edges = mergedEdges(std::move(ys));
    }
    tops = {};
    bottoms = {};
    result.edges.shrink_to_fit();
    const int localRows = static_cast<int>(result.edges.size()) - 1;
    // A list without gaps keeps every row: nothing need be held to say which.
    result.rows = localRows;
    if (FOptions.emptyLines)
        return result;

    std::vector<char> starts(localRows, 0);
    int r0 = 0;
    for (const PreparedObject& o : page.objects)
        if (placed(o)) {
            r0 = edgeIndexNear(result.edges, o.y, r0);
            starts[r0] = 1;
        }

    result.rows = int(std::count(starts.begin(), starts.end(), 1));
    if (result.rows == localRows)
        return result;
    // keptBefore[i] counts the kept rows above i, so spans count only what remains.
    result.kept.reserve(size_t(result.rows));
    result.keptBefore.assign(size_t(localRows) + 1, 0);
    for (int i = 0; i < localRows; ++i) {
        result.keptBefore[i + 1] = result.keptBefore[i];
        if (!starts[i])
            continue;
        result.kept.push_back(i);
        ++result.keptBefore[i + 1];
    }
    return result;
}

MatrixRow MatrixPages::row(const PageRows& rows, int index)
{
    const int local = rows.local(index);
    MatrixRow row;
    row.page = rows.page;
    row.top = rows.edges[size_t(local)];
    row.height = rows.edges[size_t(local) + 1] - rows.edges[size_t(local)];
    row.firstOfPage = index == 0;
    return row;
}

bool MatrixPages::cellAt(const PageRows& rows, const PreparedObject& o, int r0, MatrixCell& cell) const
{
    const int r1 = edgeIndexNear(rows.edges, o.bottom(), r0 + 1);
    const int c0 = edgeIndex(FColumnEdges, o.x);
    const int c1 = edgeIndex(FColumnEdges, o.right());
    if (r1 <= r0 || c1 <= c0)
        return false;
    cell.row = rows.firstRow + rows.keptAbove(r0);
    cell.column = c0;
    cell.rowSpan = rows.keptAbove(r1) - rows.keptAbove(r0);
    cell.columnSpan = c1 - c0;
    cell.page = rows.page;
    cell.object = &o;
    return true;
}

/// Makes the rows of the grid in order, each with its cells: it goes through each
/// page's objects by the row they start in (the page's own order when that is
/// sorted by top, as the engine leaves it), so a row is done when an object
/// starting below it comes.
class TableMatrix::RowMaker {
public:
    RowMaker(const PreparedReport& report, const MatrixPages& pages,
             const std::vector<MatrixPages::PageRows>& pageRows)
        : FReport(report), FPages(pages), FPageRows(pageRows)
    {
        startPage(0);
    }

    /// Makes the next row; false when there is none.
    bool next(MatrixRow& row)
    {
        while (FPage < FPageRows.size() && FIndex >= FPageRows[FPage].rowCount())
            startPage(FPage + 1);
        if (FPage >= FPageRows.size())
            return false;
        const MatrixPages::PageRows& rows = FPageRows[FPage];
        std::vector<MatrixCell> cells = std::move(row.cells);
        row = MatrixPages::row(rows, FIndex);
        cells.clear();
        const int local = rows.local(FIndex);
        const std::vector<PreparedObject>& objects = FReport.pages[FPage].objects;
        while (FObject < objects.size()) {
            const PreparedObject& o = objects[FOrder.empty() ? FObject : FOrder[FObject]];
            if (!FPages.placed(o)) {
                ++FObject;
                continue;
            }
            const int r0 = edgeIndexNear(rows.edges, o.y, local);
            if (r0 > local)
                break;
            ++FObject;
            MatrixCell cell;
            if (!FPages.cellAt(rows, o, r0, cell))
                continue;
            const bool taken = std::any_of(cells.begin(), cells.end(),
                                           [&](const MatrixCell& c) { return c.column == cell.column; });
            if (!taken)
                cells.push_back(cell);
        }
        std::sort(cells.begin(), cells.end(),
                  [](const MatrixCell& a, const MatrixCell& b) { return a.column < b.column; });
        row.cells = std::move(cells);
        ++FIndex;
        return true;
    }

private:
    void startPage(size_t p)
    {
        FPage = p;
        FIndex = 0;
        FObject = 0;
        FOrder.clear();
        if (p >= FPageRows.size())
            return;
        // A page not sorted by top is gone through by the row each object starts
        // in, in print order within a row.
        const std::vector<PreparedObject>& objects = FReport.pages[p].objects;
        if (std::is_sorted(objects.begin(), objects.end(),
                           [](const PreparedObject& a, const PreparedObject& b) { return a.y < b.y; }))
            return;
        const std::vector<double>& edges = FPageRows[p].edges;
        FOrder.resize(objects.size());
        std::iota(FOrder.begin(), FOrder.end(), size_t(0));
        std::stable_sort(FOrder.begin(), FOrder.end(), [&](size_t a, size_t b) {
            return edgeIndex(edges, objects[a].y) < edgeIndex(edges, objects[b].y);
        });
    }

    const PreparedReport& FReport;
    const MatrixPages& FPages;
    const std::vector<MatrixPages::PageRows>& FPageRows;
    size_t FPage = 0;
    int FIndex = 0;     ///< the next kept row of the page
    size_t FObject = 0; ///< the next object of the page, in FOrder when that is not empty
    std::vector<size_t> FOrder;
};

TableMatrix::TableMatrix(const PreparedReport& report, const MatrixOptions& options)
    : FReport(report), FPages(report, options)
{
    FPageRows.reserve(report.pages.size());
    for (int p = 0; p < static_cast<int>(report.pages.size()); ++p) {
        FPageRows.push_back(FPages.pageRows(p, FRowCount));
        FRowCount += FPageRows.back().rowCount();
        exportProgress(p + 1, static_cast<int>(report.pages.size()), 0, 2);
    }
}

TableMatrix::~TableMatrix() = default;

const MatrixRow& TableMatrix::row(int r) const
{
    if (r < 0 || r >= FRowCount)
        throw std::out_of_range("TableMatrix: no such row");
    if (r < FFirstKept) {
        FKept.clear();
        FFirstKept = 0;
        FMaker.reset();
    }
    if (!FMaker) {
        FMaker = std::make_unique<RowMaker>(FReport, FPages, FPageRows);
    }
    while (FFirstKept + static_cast<int>(FKept.size()) <= r) {
        FKept.emplace_back().cells = std::move(FSpareCells);
        FMaker->next(FKept.back());
    }
    return FKept[size_t(r - FFirstKept)];
}

std::vector<int> TableMatrix::firstRowsOfPages() const
{
    std::vector<int> rows;
    for (const MatrixPages::PageRows& page : FPageRows)
        if (page.rowCount() > 0)
            rows.push_back(page.firstRow);
    return rows;
}

std::vector<double> TableMatrix::rowHeights() const
{
    std::vector<double> heights;
    heights.reserve(size_t(FRowCount));
    for (const MatrixPages::PageRows& page : FPageRows)
        for (int i = 0; i < page.rowCount(); ++i)
            heights.push_back(MatrixPages::row(page, i).height);
    return heights;
}

void TableMatrix::forEachPlacedObject(const std::function<void(const MatrixCell&)>& visit) const
{
    for (const MatrixPages::PageRows& rows : FPageRows) {
        int r0 = 0;
        for (const PreparedObject& o : FReport.pages[size_t(rows.page)].objects) {
            if (!FPages.placed(o))
                continue;
            r0 = edgeIndexNear(rows.edges, o.y, r0);
            MatrixCell cell;
            if (FPages.cellAt(rows, o, r0, cell))
                visit(cell);
        }
        exportKeepAlive();
    }
}

void TableMatrix::releaseRowsBefore(int r) const
{
    while (!FKept.empty() && FFirstKept < r) {
        // Its list of cells is kept for a row to come, so making a row rarely allocates.
        if (FSpareCells.capacity() < FKept.front().cells.capacity())
            FSpareCells = std::move(FKept.front().cells);
        FKept.pop_front();
        ++FFirstKept;
    }
}

void TableMatrix::forEachRow(const std::function<void(int, const MatrixRow&)>& visit) const
{
    RowMaker maker(FReport, FPages, FPageRows);
    MatrixRow row;
    for (int r = 0; r < FRowCount && maker.next(row); ++r) {
        exportKeepAlive();
        visit(r, row);
    }
}

void TableMatrix::forEachCell(const std::function<void(const MatrixCell&)>& visit) const
{
    forEachRow([&](int, const MatrixRow& row) {
        for (const MatrixCell& cell : row.cells)
            visit(cell);
    });
}

} // namespace rpt
