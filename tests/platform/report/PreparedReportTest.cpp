/*
 * Tests PreparedReport's style and image interning, and how PreparedPage sorts its objects and
 * finds them by vertical strip. Interning returns a stable index for each distinct value, so equal
 * entries are stored once. sortObjects also records maxObjectHeight. objectsBetween uses that
 * height to reach back to tall objects that start above a strip.
 */
#include "platform/report/PreparedReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace rpt;

TEST(PreparedReportTest, EqualStylesAndSharedImagesAreStoredOnce)
{
    PreparedReport r;
    Style a;
    a.font.family = "DejaVu Sans";
    // b differs from a only in its frame, so it must get its own index, while a fresh copy of a
    // maps back to index 0.
    Style b = a;
    b.frame = FrameAll;
    EXPECT_EQ(r.internStyle(a), 0u);
    EXPECT_EQ(r.internStyle(b), 1u);
    EXPECT_EQ(r.internStyle(Style(a)), 0u);
    EXPECT_EQ(r.styles().size(), 2u);

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // copy shares icon's pixel data, so it interns to the same index. other has equal pixels but
    // separate data and gets index 1, so sharing, not equal content, decides here. A null image
    // gets -1 and adds no entry.
    const QImage copy = icon;
    QImage other(16, 16, QImage::Format_ARGB32);
    other.fill(Qt::red);
    EXPECT_EQ(r.internImage(icon), 0);
    EXPECT_EQ(r.internImage(copy), 0);
    EXPECT_EQ(r.internImage(other), 1);
    EXPECT_EQ(r.internImage(QImage()), -1);
}

TEST(PreparedReportTest, ObjectsBetweenFindsEveryObjectMeetingTheStrip)
{
    PreparedPage page;
    // Rows of 10 px, and one tall object starting early that reaches far down.
    for (int i = 0; i < 1000; ++i) {
        PreparedObject o;
        o.y = i * 10.0;
        o.height = 10;
        o.width = 5;
        page.objects.push_back(o);
    }
    // The tall object spans 15..515, so it meets the strip 400..430 although its top lies far
    // above the strip. It can only be found if objectsBetween looks back by maxObjectHeight.
    PreparedObject tall;
    tall.y = 15;
    tall.height = 500;
    tall.width = 5;
    tall.text = "tall";
    page.objects.push_back(tall);
    page.sortObjects();
    EXPECT_EQ(page.maxObjectHeight, 500);

    const double top = 400, bottom = 430;
    std::vector<const PreparedObject*> meeting;
    for (const PreparedObject& o : page.objectsBetween(top, bottom)) {
        // objectsBetween may return more than the strip, so the test keeps only real overlaps.
        // With top 400 and bottom 430, rows at y 400, 410 and 420 qualify. The row at 390 ends
        // exactly at 400 and the row at 430 starts at the bottom, so neither counts. With the tall
        // object that makes 4, and the tall one sorts first by its y of 15.
        if (o.bottom() > top && o.y < bottom)
            meeting.push_back(&o);
    }
    ASSERT_EQ(meeting.size(), 4u);
    EXPECT_EQ(meeting[0]->text, QStringLiteral("tall"));
    EXPECT_EQ(meeting[1]->y, 400);
    EXPECT_EQ(meeting[3]->y, 420);
}

TEST(PreparedReportTest, SortObjectsOrdersByTopThenLeftKeepingEqualBoxesInTheirOrder)
{
    // Each case lists (y, x) in placing order: band rows out of order among
    // themselves, a row reaching back above the rows before it, equal places in
    // different rows, the last row out of order, and one list already sorted.
    const std::vector<std::vector<std::pair<double, double>>> cases = {
        {{0, 30}, {0, 10}, {0, 20}, {10, 20}, {10, 0}, {20, 5}, {20, 1}},
        {{0, 0}, {10, 0}, {20, 0}, {5, 0}, {30, 0}, {25, 9}, {25, 1}},
        {{0, 5}, {0, 5}, {10, 5}, {0, 5}, {10, 5}, {10, 0}},
        {{0, 0}, {10, 0}, {20, 9}, {20, 3}},
        {{0, 0}, {0, 1}, {10, 0}},
        {{40, 0}, {30, 0}, {20, 0}, {10, 0}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        PreparedPage page;
        for (size_t i = 0; i < cases[c].size(); ++i) {
            PreparedObject o;
            o.y = cases[c][i].first;
            o.x = cases[c][i].second;
            // Heights 1, 2, 3, and so on tag each object uniquely, and the tallest equals the
            // number of objects. This lets the check at the end compare maxObjectHeight with
            // expected.size().
            o.height = 1 + double(i);
            o.text = QString::number(i);
            page.objects.push_back(o);
        }
        std::vector<PreparedObject> expected = page.objects;
        // std::stable_sort gives the reference order: by y, then by x, and objects with equal y
        // and x keep their placing order. sortObjects must match it exactly, including for
        // duplicates.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const PreparedObject& a, const PreparedObject& b) {
                             return a.y != b.y ? a.y < b.y : a.x < b.x;
                         });
        page.sortObjects();
        ASSERT_EQ(page.objects.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(page.objects[i].text, expected[i].text) << "case " << c << " place " << i;
        EXPECT_EQ(page.maxObjectHeight, double(expected.size()));
    }
}
