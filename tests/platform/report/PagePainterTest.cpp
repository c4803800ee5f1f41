#include "platform/report/PagePainter.h"

#include "ExportTestSupport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rpt;

namespace {

constexpr QRgb Fill = 0xFFFFE080;
constexpr QRgb FrameBlue = 0xFF0000C0;

bool dark(QRgb c)
{
    return qGray(c) < 128;
}

// A page without margins with one band of one text box at (50, 20) in a band
// that starts at the top of the page.
std::shared_ptr<PreparedReport> oneBox(const QString& text, HAlign align, FrameLines frame, QRgb fill,
                                       QRectF rect = QRectF(50, 20, 100, 30))
{
    ReportDefinition def;
    def.page.widthMm = 80;
    def.page.heightMm = 40;
    def.page.leftMm = def.page.topMm = def.page.rightMm = def.page.bottomMm = 0;
    Band title;
    title.kind = BandKind::Title;
    title.height = 60;
    Style s;
    s.fillColor = fill;
    s.frame = frame;
    s.frameColor = FrameBlue;
    s.align = align;
    title.add(View::makeText(rect, text, s));
    def.setBand(title);
    ReportEngine engine;
    return engine.prepare(def);
}

// Leftmost and rightmost columns holding a dark pixel within the rows [top, bottom).
std::pair<int, int> inkColumns(const QImage& img, int top, int bottom)
{
    int left = img.width(), right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (dark(img.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

TEST(PagePainterTest, AFramedFilledBoxIsPaintedAtItsPlace)
{
    const auto r = oneBox("", HAlign::Left, FrameAll, Fill);
    const QImage img = renderPage(*r, 0);
    // Frame lines lie inside the box: columns 50 and 149, rows 20 and 49.
    EXPECT_EQ(img.pixel(50, 35), FrameBlue);
    EXPECT_EQ(img.pixel(149, 35), FrameBlue);
    EXPECT_EQ(img.pixel(100, 20), FrameBlue);
    EXPECT_EQ(img.pixel(100, 49), FrameBlue);
    EXPECT_EQ(img.pixel(51, 21), Fill);
    EXPECT_EQ(img.pixel(148, 48), Fill);
    EXPECT_EQ(img.pixel(49, 35), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(150, 35), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(100, 19), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(100, 50), 0xFFFFFFFFu);

    // Twice the scale: the same box at twice the place.
    const QImage big = renderPage(*r, 0, 2.0);
    EXPECT_EQ(big.pixel(100, 70), FrameBlue);
    EXPECT_EQ(big.pixel(102, 70), Fill);
    EXPECT_EQ(big.pixel(99, 70), 0xFFFFFFFFu);
}

TEST(PagePainterTest, OnlyTheFramedSidesGetLines)
{
    const auto r = oneBox("", HAlign::Left, FrameTop | FrameRight, NoFill);
    const QImage img = renderPage(*r, 0);
    EXPECT_EQ(img.pixel(100, 20), FrameBlue);
    EXPECT_EQ(img.pixel(149, 35), FrameBlue);
    EXPECT_EQ(img.pixel(50, 35), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(100, 49), 0xFFFFFFFFu);
}

TEST(PagePainterTest, TextIsAlignedInsideTheGapsAndCentredVertically)
{
    const QString text = "HHHH";
    const double w = textWidth(text, defaultFont());
    struct Case {
        HAlign align;
        double left;
    };
    // Box 50..150: left at 52, right ends at 148, centred around 100.
    const Case cases[] = {{HAlign::Left, 52}, {HAlign::Right, 148 - w}, {HAlign::Center, 100 - w / 2}};
    for (const Case& c : cases) {
        const QImage img = renderPage(*oneBox(text, c.align, FrameNone, NoFill), 0);
        const auto [left, right] = inkColumns(img, 0, img.height());
        // H's stems sit within about a pixel of the advance box's sides.
        EXPECT_NEAR(left, c.left, 2.0) << int(c.align);
        EXPECT_NEAR(right, c.left + w, 2.5) << int(c.align);
        // Capital H centred in rows 20..50: ink rows balanced around 35.
        int top = img.height(), bottom = -1;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (dark(img.pixel(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        EXPECT_GT(top, 22);
        EXPECT_LT(bottom, 48);
    }
}

TEST(PagePainterTest, TextThatDoesNotFitEndsWithAMarkInsideTheBox)
{
    // Twenty W of 12.27 px in 96 px of room: six (73.6) and the mark (13) fit,
    // seven would not (98.9).
    const auto r = oneBox("WWWWWWWWWWWWWWWWWWWW", HAlign::Left, FrameNone, NoFill);
    const QImage img = renderPage(*r, 0);
    const auto [left, right] = inkColumns(img, 0, img.height());
    EXPECT_GE(left, 50);
    EXPECT_LT(right, 148);
    EXPECT_TRUE(img == renderPage(*oneBox(QString::fromUtf8("WWWWWW…"), HAlign::Left, FrameNone, NoFill), 0));
}

TEST(PagePainterTest, EachLineBreakStartsANewLine)
{
    const auto one = oneBox("H", HAlign::Left, FrameNone, NoFill, QRectF(50, 0, 100, 60));
    const auto two = oneBox("H\r\nH", HAlign::Left, FrameNone, NoFill, QRectF(50, 0, 100, 60));
    auto rows = [](const QImage& img) {
        int n = 0;
        bool inInk = false;
        for (int y = 0; y < img.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < img.width() && !ink; ++x)
                ink = dark(img.pixel(x, y));
            if (ink && !inInk)
                ++n;
            inInk = ink;
        }
        return n;
    };
    EXPECT_EQ(rows(renderPage(*one, 0)), 1);
    EXPECT_EQ(rows(renderPage(*two, 0)), 2);
}

TEST(PagePainterTest, AStripPaintsObjectsThatReachIntoItFromAbove)
{
    PreparedReport r;
    r.pages.resize(1);
    PreparedPage& page = r.pages[0];
    page.width = 100;
    page.height = 10000;
    Style tall;
    tall.fillColor = Fill;
    PreparedObject o;
    o.x = 10;
    o.y = 100;
    o.width = 20;
    o.height = 5000;
    o.style = r.internStyle(tall);
    page.objects.push_back(o);
    Style small;
    small.fillColor = FrameBlue;
    for (int i = 0; i < 50; ++i) {
        PreparedObject s;
        s.x = 50;
        s.y = 200.0 * i;
        s.width = 20;
        s.height = 20;
        s.style = r.internStyle(small);
        page.objects.push_back(s);
    }
    page.sortObjects();

    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(0, -3000);
    paintPage(p, r, page, img.logicalDpiY(), QRectF(0, 3000, 100, 100));
    p.end();
    EXPECT_EQ(img.pixel(15, 50), Fill);      // the tall box from y 100
    EXPECT_EQ(img.pixel(55, 10), FrameBlue); // the small box at y 3000
    EXPECT_EQ(img.pixel(55, 50), 0xFFFFFFFFu);
}

TEST(PagePainterTest, TabsStopAsMeasuredOnEveryDeviceAndTextPastTheBoxEndsWithAMark)
{
    // Box 50..150, text from 52: the tab stops at 52 + 80 on screen, on a
    // 300 dpi device and on a 1200 dpi one alike; two tabs reach past the box, so
    // "a" is followed by the mark, whose ink ends its right bearing before its
    // advance.
    TextMeasurer m;
    const double b = m.textWidth("b", defaultFont());
    const QChar mark(0x2026);
    const double markInkRight =
        m.textWidth(mark, defaultFont()) - m.metrics(defaultFont()).rightBearing(mark);
    struct Case {
        const char* text;
        double inkRight; // report px
    };
    const Case cases[] = {{"a\tb", 132 + b}, {"a\t\tb", 52 + m.textWidth("a", defaultFont()) + markInkRight}};
    for (const Case& c : cases) {
        const auto r = oneBox(c.text, HAlign::Left, FrameNone, NoFill);
        for (const double dpi : {96.0, 300.0, 1200.0}) {
            const double scale = dpi / ReportDpi;
            QImage img(int(std::ceil(r->pages[0].width * scale)), int(std::ceil(60 * scale)),
                       QImage::Format_ARGB32_Premultiplied);
            img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
            img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
            img.fill(Qt::white);
            QPainter p(&img);
            p.scale(scale, scale);
            paintPage(p, *r, r->pages[0], img.logicalDpiY());
            p.end();
            const auto [left, right] = inkColumns(img, 0, img.height());
            EXPECT_NEAR(left / scale, 52, 2) << c.text << " at " << dpi;
            EXPECT_NEAR((right + 1) / scale, c.inkRight, 2) << c.text << " at " << dpi;
        }
    }
}

TEST(PagePainterTest, ATextTooWideForItsBoxEndsWithAMarkWhateverItsAlignment)
{
    // The first three rows of the value list (below its title and column header,
    // from 36 px) look exactly like rows holding the shortened texts worked out
    // by hand.
    for (const double scale : {1.0, 2.0}) {
        const QImage shown = renderPage(*exporttest::valueListReport(), 0, scale);
        const QImage expected =
            renderPage(*exporttest::valueListReport({}, exporttest::shownValueRows()), 0, scale);
        const QRect rows(0, int(36 * scale), shown.width(), int(3 * 18 * scale));
        EXPECT_TRUE(shown.copy(rows) == expected.copy(rows)) << "at scale " << scale;
    }
}
