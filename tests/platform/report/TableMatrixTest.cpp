/*
 * Checks how TableMatrix turns the positioned objects of a prepared report into a grid. The left
 * and right edges of the objects that take part become column edges, and their tops and bottoms
 * become row tops on each page. Each object becomes a cell with row and column spans, counted over
 * the rows that remain. Options drop page headers and footers or the empty gap rows. Rows can be
 * released and rebuilt on demand, and objects are ordered by top, with the first-printed of two
 * objects at one origin keeping the cell.
 */
#include "platform/report/TableMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace rpt;

namespace {

// Appends one object to the page without sorting; callers run sortObjects afterwards, except the
// test that checks an unsorted page.
void put(PreparedPage& page, double x, double y, double w, double h, const QString& text, BandKind band,
         int rowId)
{
    PreparedObject o;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    o.text = text;
    o.band = band;
    o.rowId = rowId;
    page.objects.push_back(o);
}

// Two pages laid out as the engine lays out a list: page header, a title with
// space under it, a column header, a folder row with an icon, a file row, and the
// footer at the bottom; page 2 holds a page header and one file row.
PreparedReport twoPageList()
{
    PreparedReport r;
    r.pages.resize(2);
    for (PreparedPage& p : r.pages) {
        p.width = 800;
        p.height = 1000;
    }
    // Page 1 leaves a gap under the title (60 + 30 = 90, up to 100) and one from the file row's
    // bottom at 158 down to the footer at 940; the icon adds the column edge 60 and the footer
    // split adds 600.
    PreparedPage& a = r.pages[0];
    put(a, 40, 40, 700, 20, "Header", BandKind::PageHeader, 0);
    put(a, 40, 60, 700, 30, "# Title", BandKind::Title, 1);
    put(a, 40, 100, 300, 20, "Name", BandKind::ColumnHeader, 2);
    put(a, 340, 100, 400, 20, "Size", BandKind::ColumnHeader, 2);
    put(a, 40, 120, 20, 20, "", BandKind::MasterData, 3);
    put(a, 60, 120, 280, 20, "/data", BandKind::MasterData, 3);
    put(a, 340, 120, 400, 20, "", BandKind::MasterData, 3);
    put(a, 40, 140, 300, 18, "a.txt", BandKind::DetailData, 4);
    put(a, 340, 140, 400, 18, "1 KB", BandKind::DetailData, 4);
    put(a, 40, 940, 560, 20, "Footer", BandKind::PageFooter, 5);
    put(a, 600, 940, 140, 20, "Page 1 of 2", BandKind::PageFooter, 5);
    // Page 2 has no footer, so its last row ends with the file row and no gap row follows it.
    PreparedPage& b = r.pages[1];
    put(b, 40, 40, 700, 20, "Header", BandKind::PageHeader, 6);
    put(b, 40, 60, 300, 18, "b.txt", BandKind::DetailData, 7);
    put(b, 340, 60, 400, 18, "2 KB", BandKind::DetailData, 7);
    for (PreparedPage& p : r.pages)
        p.sortObjects();
    return r;
}

// One cell flattened to plain values, with a defaulted == so whole vectors can be compared by
// EXPECT_EQ.
struct Placed {
    QString text;
    int row, column, rowSpan, columnSpan, page;
    bool operator==(const Placed&) const = default;
};

// Lists cells row by row in rowCells order, the order the expected tables below are written in and
// the order forEachCell must also yield.
std::vector<Placed> placed(const TableMatrix& m)
{
    std::vector<Placed> out;
    for (int r = 0; r < m.rowCount(); ++r) {
        for (const MatrixCell& c : m.rowCells(r))
            out.push_back({c.object->text, c.row, c.column, c.rowSpan, c.columnSpan, c.page});
    }
    return out;
}

} // namespace

TEST(TableMatrixTest, ObjectEdgesGiveColumnsAndRowsWithSpans)
{
    const PreparedReport r = twoPageList();
    const TableMatrix m(r);
    // 40 and 740 come from the full-width bands, 60 from the icon's right edge, 340 from the
    // column split and 600 from where the footer text meets the page number.
    EXPECT_EQ(m.columnEdges(), (std::vector<double>{40, 60, 340, 600, 740}));
    // Page 1: header, title, gap, column header, folder, file, gap, footer; page 2: header, file.
    ASSERT_EQ(m.rowCount(), 10);
    // Row 2 at 90 is the gap between the title's bottom and the column header; row 6 at 158 is the
    // file row's bottom (140 + 18), which opens a gap down to the footer.
    const std::vector<double> tops = {40, 60, 90, 100, 120, 140, 158, 940, 40, 60};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m.row(i).top, tops[i]) << i;
        EXPECT_EQ(m.row(i).page, i < 8 ? 0 : 1) << i;
        // Row indices run on across pages, so page 2 starts at row 8 and only rows 0 and 8 are
        // first of their page.
        EXPECT_EQ(m.row(i).firstOfPage, i == 0 || i == 8) << i;
    }
    // The gap row reaches from 158 to the footer's top: 940 - 158 = 782.
    EXPECT_EQ(m.row(6).height, 782);
    // Header runs 40..740 over all four columns, Name 40..340 over columns 0 and 1, Footer 40..600
    // over three; the icon and /data take one column each because 60 splits them.
    const std::vector<Placed> expected = {
        {"Header", 0, 0, 1, 4, 0},
        {"# Title", 1, 0, 1, 4, 0},
        {"Name", 3, 0, 1, 2, 0},
        {"Size", 3, 2, 1, 2, 0},
        {"", 4, 0, 1, 1, 0},
        {"/data", 4, 1, 1, 1, 0},
        {"", 4, 2, 1, 2, 0},
        {"a.txt", 5, 0, 1, 2, 0},
        {"1 KB", 5, 2, 1, 2, 0},
        {"Footer", 7, 0, 1, 3, 0},
        {"Page 1 of 2", 7, 3, 1, 1, 0},
        {"Header", 8, 0, 1, 4, 1},
        {"b.txt", 9, 0, 1, 2, 1},
        {"2 KB", 9, 2, 1, 2, 1},
    };
    EXPECT_EQ(placed(m), expected);
}

TEST(TableMatrixTest, WithoutEmptyLinesGapRowsGoAway)
{
    const PreparedReport r = twoPageList();
    // Both gap rows go (90 and 158), so the footer moves from row 7 up to row 5.
    const TableMatrix m(r, {.suppressPageHeadersFooters = false, .emptyLines = false});
    std::vector<double> tops;
    for (int i = 0; i < m.rowCount(); ++i)
        tops.push_back(m.row(i).top);
    EXPECT_EQ(tops, (std::vector<double>{40, 60, 100, 120, 140, 940, 40, 60}));
    EXPECT_EQ(m.rowCells(5).front().object->text, QStringLiteral("Footer"));
    // The cell carries the renumbered row, not the index its row had with gaps kept.
    EXPECT_EQ(m.rowCells(5).front().row, 5);
}

TEST(TableMatrixTest, SuppressedHeadersAndFootersAddNeitherRowsNorColumns)
{
    const PreparedReport r = twoPageList();
    const TableMatrix m(r, {.suppressPageHeadersFooters = true, .emptyLines = false});
    // 600 came only from the footer, so with page bands left out Size, at 340..740, now spans a
    // single column.
    EXPECT_EQ(m.columnEdges(), (std::vector<double>{40, 60, 340, 740}));
    const std::vector<Placed> expected = {
        {"# Title", 0, 0, 1, 3, 0}, {"Name", 1, 0, 1, 2, 0},  {"Size", 1, 2, 1, 1, 0},
        {"", 2, 0, 1, 1, 0},        {"/data", 2, 1, 1, 1, 0}, {"", 2, 2, 1, 1, 0},
        {"a.txt", 3, 0, 1, 2, 0},   {"1 KB", 3, 2, 1, 1, 0},  {"b.txt", 4, 0, 1, 2, 1},
        {"2 KB", 4, 2, 1, 1, 1},
    };
    EXPECT_EQ(placed(m), expected);
    // With the header gone, b.txt's row is the first kept row of page 2 and takes over
    // firstOfPage.
    EXPECT_TRUE(m.row(4).firstOfPage);
}

TEST(TableMatrixTest, RowSpansCountOnlyRowsThatRemain)
{
    PreparedReport r;
    r.pages.resize(1);
    PreparedPage& p = r.pages[0];
    // tall covers 0..20 while short ends at 10, so short's bottom opens a row at 10 that only tall
    // reaches into.
    put(p, 0, 0, 50, 20, "tall", BandKind::MasterData, 1);
    put(p, 50, 0, 50, 10, "short", BandKind::MasterData, 1);
    p.sortObjects();
    const TableMatrix withGaps(r);
    ASSERT_EQ(withGaps.rowCount(), 2);
    // With empty lines kept the row 10..20 stays and tall spans both rows.
    EXPECT_EQ(withGaps.rowCells(0).front().rowSpan, 2);
    const TableMatrix withoutGaps(r, {.emptyLines = false});
    ASSERT_EQ(withoutGaps.rowCount(), 1);
    // Without empty lines the row at 10 has no object starting in it and is dropped, so tall spans
    // the one row left.
    EXPECT_EQ(withoutGaps.rowCells(0).front().rowSpan, 1);

    // An object starting at 10 keeps that row even without empty lines, and tall spans two rows
    // again.
    put(p, 50, 10, 50, 10, "below", BandKind::MasterData, 1);
    p.sortObjects();
    const TableMatrix kept(r, {.emptyLines = false});
    ASSERT_EQ(kept.rowCount(), 2);
    EXPECT_EQ(kept.rowCells(0).front().rowSpan, 2);
    EXPECT_EQ(kept.rowCells(1).front().object->text, QStringLiteral("below"));
}

TEST(TableMatrixTest, NearlyEqualEdgesMeetAndEmptyOrDoubleObjectsAreLeftOut)
{
    PreparedReport r;
    r.pages.resize(1);
    PreparedPage& p = r.pages[0];
    // a's right edge 40.0000001 and b's top 0.000001 lie close enough to 40 and 0 to meet those
    // edges instead of making a sliver column or row.
    put(p, 10, 0, 30.0000001, 10, "a", BandKind::DetailData, 1);
    put(p, 40, 0.000001, 20, 10, "b", BandKind::DetailData, 1);
    // Same place as a, so it is dropped, as is the zero-width object; only a and b remain, over
    // the columns 10..40 and 40..60.
    put(p, 10, 0, 30, 10, "a again", BandKind::DetailData, 1);
    put(p, 60, 0, 0, 10, "no width", BandKind::DetailData, 1);
    p.sortObjects();
    const TableMatrix m(r);
    EXPECT_EQ(m.columnCount(), 2);
    ASSERT_EQ(m.rowCount(), 1);
    const std::vector<Placed> expected = {{"a", 0, 0, 1, 1, 0}, {"b", 0, 1, 1, 1, 0}};
    EXPECT_EQ(placed(m), expected);
}

TEST(TableMatrixTest, AnEmptyReportHasNoGrid)
{
    PreparedReport r;
    r.pages.resize(1);
    // A page with no objects yields no edges, so neither columns nor rows.
    const TableMatrix m(r);
    EXPECT_EQ(m.columnCount(), 0);
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(TableMatrixTest, RowsAreMadeAgainAfterTheyWereLetGoAndEveryPassSeesTheSameCells)
{
    const PreparedReport r = twoPageList();
    const TableMatrix m(r);
    const std::vector<Placed> first = placed(m);
    // Releasing every row must not lose the grid: reading row 0 or the last row afterwards
    // rebuilds what it needs.
    m.releaseRowsBefore(m.rowCount());
    EXPECT_EQ(m.row(0).top, 40);
    EXPECT_EQ(m.rowCells(9).front().object->text, QStringLiteral("b.txt"));
    m.releaseRowsBefore(9);
    // Asking for a row that was let go starts over from the top.
    EXPECT_EQ(m.rowCells(1).front().object->text, QStringLiteral("# Title"));
    // A full pass after the restart reads the same cells as before any release.
    EXPECT_EQ(placed(m), first);

    std::vector<Placed> passed;
    // forEachCell visits cells in the same order and with the same spans as walking rowCells row
    // by row.
    m.forEachCell([&](const MatrixCell& c) {
        passed.push_back({c.object->text, c.row, c.column, c.rowSpan, c.columnSpan, c.page});
    });
    EXPECT_EQ(passed, first);
    EXPECT_EQ(m.firstRowsOfPages(), (std::vector<int>{0, 8}));
}

TEST(TableMatrixTest, APageNotSortedByTopGivesTheCellsOfItsSortedForm)
{
    const PreparedReport sorted = twoPageList();
    PreparedReport shuffled = twoPageList();
    // Reversing print order keeps the geometry, so the grid must not depend on the order objects
    // arrive in.
    for (PreparedPage& page : shuffled.pages)
        std::reverse(page.objects.begin(), page.objects.end());
    const TableMatrix a(sorted);
    const TableMatrix b(shuffled);
    ASSERT_EQ(b.rowCount(), a.rowCount());
    EXPECT_EQ(placed(b), placed(a));

    // Of two objects starting at one place, the one printed first keeps it.
    PreparedReport r;
    r.pages.resize(1);
    // No sortObjects call here: below comes first in the list though it lies lower, and first and
    // second share one origin, so the matrix orders by top itself and keeps the earlier of the
    // two.
    put(r.pages[0], 0, 20, 50, 20, "below", BandKind::DetailData, 2);
    put(r.pages[0], 0, 0, 50, 20, "first", BandKind::DetailData, 1);
    put(r.pages[0], 0, 0, 50, 20, "second", BandKind::DetailData, 1);
    const TableMatrix m(r);
    const std::vector<Placed> expected = {{"first", 0, 0, 1, 1, 0}, {"below", 1, 0, 1, 1, 0}};
    EXPECT_EQ(placed(m), expected);
}
