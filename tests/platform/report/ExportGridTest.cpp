#include "platform/report/ExportGrid.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rpt;

namespace {

struct Box {
    double x, y, w, h;
    const char* text;
};

PreparedReport boxes(const std::vector<Box>& list)
{
    PreparedReport r;
    r.pages.emplace_back();
    for (const Box& b : list) {
        PreparedObject o;
        o.x = b.x;
        o.y = b.y;
        o.width = b.w;
        o.height = b.h;
        o.text = QString::fromLatin1(b.text);
        r.pages[0].objects.push_back(o);
    }
    r.pages[0].sortObjects();
    return r;
}

struct Seen {
    GridSlot::Kind kind;
    int column, columnSpan, rowSpan;
    QString text;
    bool last;
    bool operator==(const Seen&) const = default;
};

} // namespace

TEST(ExportGridTest, SlotsCoverEveryColumnOnceAndSpansGiveWay)
{
    // A covers two rows beside B and C; D reaches into E's columns; F would cover
    // the row in which G starts below it.
    const PreparedReport r = boxes({
        {0, 0, 100, 40, "A"},
        {100, 0, 100, 20, "B"},
        {100, 20, 100, 20, "C"},
        {0, 40, 150, 20, "D"},
        {100, 40, 100, 20, "E"},
        {0, 60, 100, 40, "F"},
        {0, 80, 100, 20, "G"},
    });
    const TableMatrix m(r);
    ASSERT_EQ(m.columnEdges(), (std::vector<double>{0, 100, 150, 200}));
    ASSERT_EQ(m.rowCount(), 5);
    GridWalker walker(m);
    std::vector<std::vector<Seen>> seen;
    for (int row = 0; row < m.rowCount(); ++row) {
        std::vector<Seen> line;
        for (const GridSlot& s : walker.rowSlots(row)) {
            const int rowSpan = s.kind == GridSlot::Cell ? s.rowSpan : 0;
            line.push_back({s.kind, s.column, s.columnSpan, rowSpan,
                            s.cell ? s.cell->object->text : QString(),
                            s.kind == GridSlot::Covered && s.lastRowOfCell});
        }
        seen.push_back(line);
    }
    using K = GridSlot::Kind;
    const std::vector<std::vector<Seen>> expected = {
        {{K::Cell, 0, 1, 2, "A", false}, {K::Cell, 1, 2, 1, "B", false}},
        {{K::Covered, 0, 1, 0, "A", true}, {K::Cell, 1, 2, 1, "C", false}},
        {{K::Cell, 0, 1, 1, "D", false}, {K::Cell, 1, 2, 1, "E", false}},
        {{K::Cell, 0, 1, 1, "F", false}, {K::Empty, 1, 2, 0, "", false}},
        {{K::Cell, 0, 1, 1, "G", false}, {K::Empty, 1, 2, 0, "", false}},
    };
    EXPECT_EQ(seen, expected);
}
