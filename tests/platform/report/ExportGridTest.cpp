#include "platform/report/ExportGrid.h"

#include "platform/report/ReportMeasure.h"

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

// A column keeps the layout's width when its texts fit, widens to its widest
// text (the widest line of one with line breaks) in the cell's font with the
// box's gaps and frame lines and the reader's room; a text over two columns adds
// to the second only what both still lack.
TEST(ExportGridTest, ColumnsWidenToTheirWidestTextsInTheCellsFonts)
{
    PreparedReport r;
    r.pages.emplace_back();
    Style framed;
    framed.font.bold = true;
    framed.frame = FrameAll;
    const uint32_t plain = r.internStyle(Style());
    const uint32_t bold = r.internStyle(framed);
    const QString name = QStringLiteral("Jahresbericht 2026.pdf");
    const QString title = QStringLiteral("Liste der Dateien im Ordner /home/anna/Dokumente/Berichte");
    const QString twoLines = QStringLiteral("kurz\r\n123.456.789 B");
    auto object = [&](const QString& text, uint32_t style) {
        PreparedObject o;
        o.text = text;
        o.style = style;
        return o;
    };
    const PreparedObject nameBox = object(name, bold), titleBox = object(title, plain),
                         sizeBox = object(twoLines, plain), shortBox = object(QStringLiteral("x"), plain);
    const ReaderRoom room{3, 0.1};
    const FontSpec boldFont = framed.font;
    const double nameNeed = textWidth(name, boldFont) * 1.1 + 2 * TextGapX + 2 + 3;
    const double sizeNeed = textWidth(QStringLiteral("123.456.789 B"), Style().font) * 1.1 + 2 * TextGapX + 3;
    const double titleNeed = textWidth(title, Style().font) * 1.1 + 2 * TextGapX + 3;
    ASSERT_GT(titleNeed, nameNeed + 30);
    ASSERT_LT(sizeNeed, 200);

    ColumnFit fit(r, {30, 30, 200}, true, room);
    fit.add(2, 1, shortBox);
    fit.add(0, 2, titleBox);
    fit.add(0, 1, nameBox);
    fit.add(2, 1, sizeBox);
    const std::vector<double> widths = fit.widths();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_DOUBLE_EQ(widths[0], nameNeed);
    EXPECT_DOUBLE_EQ(widths[1], titleNeed - nameNeed);
    EXPECT_DOUBLE_EQ(widths[2], 200);

    // Without styles every cell has the default font and no frame lines.
    ColumnFit unstyled(r, {30, 30, 10}, false, room);
    unstyled.add(0, 1, nameBox);
    unstyled.add(2, 1, sizeBox);
    EXPECT_DOUBLE_EQ(unstyled.widths()[0], textWidth(name, defaultFont()) * 1.1 + 2 * TextGapX + 3);
    EXPECT_DOUBLE_EQ(unstyled.widths()[1], 30);
    EXPECT_DOUBLE_EQ(unstyled.widths()[2], sizeNeed);
}
