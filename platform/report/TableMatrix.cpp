#include "platform/report/TableMatrix.h"

#include "platform/report/ExportProgress.h"

#include <algorithm>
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

bool placed(const PreparedObject& o, const MatrixOptions& options)
{
    if (o.width <= EdgeTolerance || o.height <= EdgeTolerance)
        return false;
    if (options.suppressPageHeadersFooters &&
        (o.band == BandKind::PageHeader || o.band == BandKind::PageFooter))
        return false;
    return true;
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
            if (!placed(o, options))
                continue;
            ++FPlacedObjects;
            for (const double x : {double(o.x), o.right()})
                if (seenXs.insert(x).second)
                    xs.push_back(x);
        }
    }
    FColumnEdges = mergedEdges(std::move(xs));
}

int MatrixPages::layOutPage(int p, int firstRow, const std::function<void(MatrixRow&&)>& onRow,
                            const std::function<void(const MatrixCell&)>& onCell) const
{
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
        if (!placed(o, FOptions))
            continue;
        any = true;
        if (tops.empty() || tops.back() != o.y)
            tops.push_back(o.y);
        if (bottoms.empty() || bottoms.back() != o.bottom())
            bottoms.push_back(o.bottom());
    }
    if (!any)
        return 0;
    std::vector<double> ys(tops.size() + bottoms.size());
    if (std::is_sorted(tops.begin(), tops.end()) && std::is_sorted(bottoms.begin(), bottoms.end())) {
        std::merge(tops.begin(), tops.end(), bottoms.begin(), bottoms.end(), ys.begin());
    } else {
        std::copy(bottoms.begin(), bottoms.end(), std::copy(tops.begin(), tops.end(), ys.begin()));
    }
    tops = {};
    bottoms = {};
    const std::vector<double> yEdges = mergedEdges(std::move(ys));
    const int localRows = static_cast<int>(yEdges.size()) - 1;

    std::vector<char> starts(localRows, 0);
    for (const PreparedObject& o : page.objects)
        if (placed(o, FOptions))
            starts[edgeIndex(yEdges, o.y)] = 1;

    // Page-local row -> grid row (-1 when left out); keptBefore[i] counts kept
    // rows below i, so spans count only what remains.
    std::vector<int> gridRow(localRows, -1);
    std::vector<int> keptBefore(localRows + 1, 0);
    int rows = 0;
    for (int i = 0; i < localRows; ++i) {
        keptBefore[i + 1] = keptBefore[i];
        if (!FOptions.emptyLines && !starts[i])
            continue;
        MatrixRow row;
        row.page = p;
        row.top = yEdges[i];
        row.height = yEdges[i + 1] - yEdges[i];
        row.firstOfPage = rows == 0;
        gridRow[i] = firstRow + rows;
        onRow(std::move(row));
        ++rows;
        ++keptBefore[i + 1];
    }
    starts = {};

    for (const PreparedObject& object : page.objects) {
        if (!placed(object, FOptions))
            continue;
        const PreparedObject* o = &object;
        const int r0 = edgeIndex(yEdges, o->y);
        const int r1 = edgeIndex(yEdges, o->bottom());
        const int c0 = edgeIndex(FColumnEdges, o->x);
        const int c1 = edgeIndex(FColumnEdges, o->right());
        if (r1 <= r0 || c1 <= c0)
            continue;
        MatrixCell cell;
        cell.row = gridRow[r0];
        cell.column = c0;
        cell.rowSpan = keptBefore[r1] - keptBefore[r0];
        cell.columnSpan = c1 - c0;
        cell.page = p;
        cell.object = o;
        onCell(cell);
    }
    return rows;
}

TableMatrix::TableMatrix(const PreparedReport& report, const MatrixOptions& options)
{
    const MatrixPages pages(report, options);
    FColumnEdges = pages.columnEdges();
    // Every placed object makes at most one cell: the list is made once, at its
    // size, rather than grown (a long report's cells would for a moment be held
    // twice over).
    FCells.reserve(pages.placedObjects());
    for (int p = 0; p < static_cast<int>(report.pages.size()); ++p) {
        pages.layOutPage(
            p, rowCount(), [this](MatrixRow&& row) { FRows.push_back(std::move(row)); },
            [this](const MatrixCell& cell) {
                MatrixRow& row = FRows[cell.row];
                const bool taken = std::any_of(row.cells.begin(), row.cells.end(),
                                               [&](int c) { return FCells[c].column == cell.column; });
                if (taken)
                    return;
                row.cells.push_back(static_cast<int>(FCells.size()));
                FCells.push_back(cell);
            });
        exportProgress(p + 1, static_cast<int>(report.pages.size()), 0, 2);
    }

    for (MatrixRow& row : FRows) {
        std::sort(row.cells.begin(), row.cells.end(),
                  [this](int a, int b) { return FCells[a].column < FCells[b].column; });
    }
}

std::vector<const MatrixCell*> TableMatrix::rowCells(int row) const
{
    std::vector<const MatrixCell*> result;
    for (int c : FRows[row].cells)
        result.push_back(&FCells[c]);
    return result;
}

} // namespace rpt
