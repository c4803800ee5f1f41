#include "platform/report/PrintLayout.h"

#include "platform/report/ReportEngine.h"
#include "support/ReportFixtures.h"

#include <gtest/gtest.h>

#include <set>

using namespace rpt;

namespace {

using Rows = qmtest::TCountingRows;

std::shared_ptr<PreparedReport> rowsReport(int n, double rowHeight, bool endless)
{
    Rows rows(n);
    ReportDefinition def;
    def.page.heightMm = 100; // 377.953 px, margins 37.7953
    def.page.endlessHeight = endless;
    Band header;
    header.kind = BandKind::ColumnHeader;
    header.height = 20;
    header.add(View::makeText(QRectF(0, 0, 100, 20), "Name"));
    def.setBand(header);
    Band data;
    data.kind = BandKind::MasterData;
    data.height = rowHeight;
    data.dataSource = &rows;
    data.add(View::makeField(QRectF(0, 0, 100, rowHeight), &rows, "Name"));
    def.setBand(data);
    ReportEngine engine;
    return engine.prepare(def);
}

constexpr double Margin = 37.7953;
constexpr double Sheet = 377.953;

} // namespace

TEST(PrintLayoutTest, FixedPagesAreOneSheetEach)
{
    const auto r = rowsReport(40, 20, false);
    const auto sheets = printSheets(*r);
    ASSERT_EQ(sheets.size(), r->pages.size());
    for (size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_EQ(sheets[i].page, int(i));
        EXPECT_EQ(sheets[i].top, 0);
        EXPECT_EQ(sheets[i].bottom, r->pages[i].height);
        EXPECT_EQ(sheets[i].shift, 0);
    }
}

TEST(PrintLayoutTest, EndlessPagesAreCutBetweenBandsOntoSheets)
{
    const auto r = rowsReport(100, 17, true);
    ASSERT_EQ(r->pages.size(), 1u);
    const PreparedPage& page = r->pages[0];
    const auto sheets = printSheets(*r);
    // Content: 20 + 100 x 17 = 1720 px below the top margin. The first sheet holds
    // 340.16 px from the page top, the others 302.36 px each.
    ASSERT_GE(sheets.size(), 6u);
    double start = 0;
    std::set<int> rowsSeen;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const PrintSheet& s = sheets[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(s.sheetHeight, Sheet, 1e-9);
        EXPECT_NEAR(s.top, start, 1e-9);
        EXPECT_NEAR(s.shift, i == 0 ? 0 : Margin - s.top, 1e-9);
        // The strip, moved by its shift, stays inside the sheet's bottom margin.
        if (i + 1 < sheets.size()) {
            EXPECT_LE(s.bottom + s.shift, Sheet - Margin + 1e-9);
        }
        for (const PreparedObject& o : page.objects) {
            // No object is cut: each lies wholly inside or wholly outside the strip.
            const bool inside = o.y >= s.top - 1e-9 && o.bottom() <= s.bottom + 1e-9;
            const bool outside = o.bottom() <= s.top + 1e-9 || o.y >= s.bottom - 1e-9;
            EXPECT_TRUE(inside || outside) << o.y;
            if (inside) {
                EXPECT_TRUE(rowsSeen.insert(o.rowId).second);
            }
        }
        start = s.bottom;
    }
    EXPECT_NEAR(sheets.back().bottom, page.height, 1e-9);
    EXPECT_EQ(rowsSeen.size(), 101u);
    // Full sheets hold whole rows: 17 px rows, so at most 16 px stay empty.
    EXPECT_GT(sheets[1].bottom + sheets[1].shift, Sheet - Margin - 17);
}

TEST(PrintLayoutTest, ABandTallerThanASheetIsCutAtTheSheetsBottom)
{
    const auto r = rowsReport(2, 500, true);
    const auto sheets = printSheets(*r);
    ASSERT_GE(sheets.size(), 3u);
    // Header 37.8..57.8; the first 500 px band does not fit below it: the first
    // sheet ends at the header, the next cuts through the band at its margin.
    EXPECT_NEAR(sheets[0].bottom, Margin + 20, 1e-9);
    EXPECT_NEAR(sheets[1].bottom - sheets[1].top, Sheet - 2 * Margin, 1e-9);
}
