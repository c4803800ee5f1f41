#include "platform/report/PreparedReport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace rpt;

TEST(PreparedReportTest, EqualStylesAndSharedImagesAreStoredOnce)
{
    PreparedReport r;
    Style a;
    a.font.family = "DejaVu Sans";
    Style b = a;
    b.frame = FrameAll;
    EXPECT_EQ(r.internStyle(a), 0u);
    EXPECT_EQ(r.internStyle(b), 1u);
    EXPECT_EQ(r.internStyle(Style(a)), 0u);
    EXPECT_EQ(r.styles().size(), 2u);

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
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
        if (o.bottom() > top && o.y < bottom)
            meeting.push_back(&o);
    }
    ASSERT_EQ(meeting.size(), 4u);
    EXPECT_EQ(meeting[0]->text, QStringLiteral("tall"));
    EXPECT_EQ(meeting[1]->y, 400);
    EXPECT_EQ(meeting[3]->y, 420);
}
