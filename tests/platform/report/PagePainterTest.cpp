#include "platform/report/PagePainter.h"

#include "ExportTestSupport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportMeasure.h"
#include "platform/report/pdf/PdfWriter.h"
#include "support/ReportFixtures.h"

#include <QFile>
#include <QPageSize>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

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

/// A text box placed by hand on a page of 80 x 40 mm.
struct Placed {
    QRectF box;
    QString text;
    Style style;
};

PreparedReport placedReport(const std::vector<Placed>& boxes)
{
    PreparedReport r;
    r.pages.resize(1);
    PreparedPage& page = r.pages[0];
    page.width = mmToPx(80);
    page.height = mmToPx(40);
    for (const Placed& b : boxes) {
        PreparedObject o;
        o.x = b.box.x();
        o.y = b.box.y();
        o.width = b.box.width();
        o.height = b.box.height();
        o.text = b.text;
        o.style = r.internStyle(b.style);
        page.objects.push_back(o);
    }
    page.sortObjects();
    return r;
}

/// Each box's text as the painter's own text drawing puts it: one call for the
/// whole line, from the left of the box's gaps, centred vertically as measured.
void drawTextsByThePainter(QPainter& p, const std::vector<Placed>& boxes, double deviceDpi)
{
    TextMeasurer m;
    for (const Placed& b : boxes) {
        const QRectF content = textContentRect(b.box, b.style.frame, b.style.frameWidth);
        const QFontMetricsF& fm = m.metrics(b.style.font);
        p.setFont(deviceFont(b.style.font, deviceDpi));
        p.setPen(QColor::fromRgba(b.style.textColor));
        p.drawText(
            QPointF(content.left(), content.top() + (content.height() - fm.height()) / 2 + fm.ascent()),
            b.text);
    }
}

/// A page of 80 x 40 mm painted on a PDF device at the PDF writer's resolution.
void paintPdf(const QString& path, const std::function<void(QPainter&, double deviceDpi)>& paint)
{
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QSizeF(80, 40), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    p.scale(1200 / ReportDpi, 1200 / ReportDpi);
    paint(p, writer.logicalDpiY());
}

/// The page painted on an image, `scale` pixels a report px.
QImage paintImage(double scale, const std::function<void(QPainter&, double deviceDpi)>& paint)
{
    QImage img(int(std::ceil(mmToPx(80) * scale)), int(std::ceil(mmToPx(40) * scale)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    paint(p, img.logicalDpiY());
    return img;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The words an independent reader finds in a PDF with their boxes (pt).
std::vector<std::pair<QString, QRectF>> pdfWords(const QString& pdf)
{
    std::vector<std::pair<QString, QRectF>> words;
    static const QRegularExpression word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    auto it = word.globalMatch(run("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"}));
    while (it.hasNext()) {
        const auto m = it.next();
        words.emplace_back(m.captured(5),
                           QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    return words;
}

/// How often each operator occurs in the content of the first page of a PDF, as
/// an independent reader parses it.
std::map<std::string, int> pageOperators(const QString& pdf)
{
    struct Counter : QPDFObjectHandle::ParserCallbacks {
        std::map<std::string, int> counts;
        void handleObject(QPDFObjectHandle object) override
        {
            if (object.isOperator())
                ++counts[object.getOperatorValue()];
        }
        void handleEOF() override {}
    } counter;
    QPDF doc;
    doc.processFile(QFile::encodeName(pdf).constData());
    QPDFPageDocumentHelper(doc).getAllPages().at(0).parseContents(&counter);
    return counter.counts;
}

/// The first page of a PDF rendered by an independent reader.
QImage pdfPage(const QString& pdf, int dpi)
{
    run("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, pdf});
    return QImage(pdf + ".png").convertToFormat(QImage::Format_RGB32);
}

/// A rectangle painted, with its brush's colour.
struct PaintedRect {
    QRectF rect;
    QRgb color;
};

/// A paint engine that keeps the rectangles painted with it and nothing else.
class RectRecorderEngine : public QPaintEngine {
public:
    explicit RectRecorderEngine(std::vector<PaintedRect>& rects) : QPaintEngine(AllFeatures), FRects(rects) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyBrush)
            FColor = state.brush().color().rgba();
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            FRects.push_back({rects[i], FColor});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return User; }

private:
    std::vector<PaintedRect>& FRects;
    QRgb FColor = 0;
};

/// A device at the report's resolution that keeps the rectangles painted on it.
class RectRecorder : public QPaintDevice {
public:
    std::vector<PaintedRect> rects;

    QPaintEngine* paintEngine() const override { return FEngine.get(); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return int(ReportDpi);
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    std::unique_ptr<RectRecorderEngine> FEngine = std::make_unique<RectRecorderEngine>(rects);
};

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

TEST(PagePainterTest, APictureIsDrawnOverItsBackgroundAndALaterBackgroundOverIt)
{
    // A picture of 20 x 20 red pixels at its own size in a filled box of 40 x 30 at
    // (10, 10), then a filled box without frame over its right half.
    PreparedReport r;
    r.pages.resize(1);
    PreparedPage& page = r.pages[0];
    page.width = 100;
    page.height = 60;
    QImage red(20, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    Style picture;
    picture.fillColor = Fill;
    PreparedObject o;
    o.kind = ObjectKind::Picture;
    o.x = 10;
    o.y = 10;
    o.width = 40;
    o.height = 30;
    o.image = r.internImage(red);
    o.style = r.internStyle(picture);
    page.objects.push_back(o);
    Style over;
    over.fillColor = FrameBlue;
    PreparedObject cover;
    cover.x = 25;
    cover.y = 10;
    cover.width = 25;
    cover.height = 30;
    cover.style = r.internStyle(over);
    page.objects.push_back(cover);
    page.sortObjects();

    const QImage img = renderPage(r, 0);
    EXPECT_EQ(img.pixel(15, 15), QColor(Qt::red).rgba());
    EXPECT_EQ(img.pixel(15, 35), Fill);
    EXPECT_EQ(img.pixel(27, 15), FrameBlue);
    EXPECT_EQ(img.pixel(45, 35), FrameBlue);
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

TEST(PagePainterTest, FramesOfATableAreAllDrawnAndABoxPaintedLaterCoversThem)
{
    // Four framed boxes side by side in two rows (columns 10..49 and 50..89, rows
    // 10..29 and 30..49), then a filled box without frame over columns 80..109,
    // rows 15..24.
    ReportDefinition def;
    def.page.widthMm = 40;
    def.page.heightMm = 20;
    def.page.leftMm = def.page.topMm = def.page.rightMm = def.page.bottomMm = 0;
    Band title;
    title.kind = BandKind::Title;
    title.height = 60;
    Style framed;
    framed.frame = FrameAll;
    framed.frameColor = FrameBlue;
    for (const QRectF& box :
         {QRectF(10, 10, 40, 20), QRectF(50, 10, 40, 20), QRectF(10, 30, 40, 20), QRectF(50, 30, 40, 20)})
        title.add(View::makeText(box, QString(), framed));
    Style filled;
    filled.fillColor = Fill;
    title.add(View::makeText(QRectF(80, 15, 30, 10), QString(), filled));
    def.setBand(title);
    ReportEngine engine;
    const QImage img = renderPage(*engine.prepare(def), 0);

    const QRgb white = 0xFFFFFFFF;
    for (const int x : {10, 49, 50, 89})
        EXPECT_EQ(img.pixel(x, 40), FrameBlue) << x;
    for (const int y : {10, 29, 30, 49})
        EXPECT_EQ(img.pixel(30, y), FrameBlue) << y;
    for (const int y : {11, 28, 31, 48})
        EXPECT_EQ(img.pixel(9, y), white) << y;
    for (const auto& [x, y] : {std::pair{30, 20}, {70, 40}, {95, 40}, {30, 55}})
        EXPECT_EQ(img.pixel(x, y), white) << x << "," << y;
    // The later box hides the line under it; the line goes on below it.
    EXPECT_EQ(img.pixel(89, 20), Fill);
    EXPECT_EQ(img.pixel(70, 10), FrameBlue);
    EXPECT_EQ(img.pixel(89, 26), FrameBlue);
}

TEST(PagePainterTest, FrameLinesOfATableAreJoinedIntoOneLinePerRowAndColumnSide)
{
    // Three columns of filled, framed cells in eight rows, inside the page's
    // margins: the cells' edges are sums no single-precision float holds exactly.
    // The cells are empty, or hold texts whose font or colour changes from column
    // to column: the lines under the texts wait for them all the same.
    constexpr int Columns = 3, Rows = 8;
    constexpr double Width = 33.3, Height = 17.3;
    Style cell;
    cell.frame = FrameAll;
    cell.frameColor = FrameBlue;
    cell.fillColor = Fill;
    Style otherFont = cell;
    otherFont.font.family = QStringLiteral("DejaVu Sans");
    Style bold = cell;
    bold.font.bold = true;
    Style red = cell;
    red.textColor = qRgb(255, 0, 0);
    const struct {
        const char* name;
        QString text;
        Style middle;
    } cases[] = {
        {"empty", QString(), cell},
        {"another font in the middle", QStringLiteral("7"), otherFont},
        {"bold in the middle", QStringLiteral("7"), bold},
        {"red in the middle", QStringLiteral("7"), red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::TCountingRows rows(Rows, [&](const QString&, int) { return c.text; });
        ReportDefinition def;
        Band band;
        band.kind = BandKind::MasterData;
        band.height = Height;
        band.dataSource = &rows;
        for (int col = 0; col < Columns; ++col)
            band.add(View::makeField(QRectF(col * Width, 0, Width, Height), &rows, "Name",
                                     col == 1 ? c.middle : cell));
        def.setBand(band);
        ReportEngine engine;
        const auto report = engine.prepare(def);
        ASSERT_EQ(report->pages.size(), 1u);

        RectRecorder device;
        {
            QPainter p(&device);
            paintPage(p, *report, report->pages[0], ReportDpi);
        }
        const double left = mmToPx(def.page.leftMm), top = mmToPx(def.page.topMm);
        const QRectF table(left, top, Columns * Width, Rows * Height);
        // Lines meeting end to end or side by side are one: a line across the
        // whole table above, below and between each two rows (the lines of the two
        // rows side by side), and one down the whole table at each column's sides.
        // Each box has a line of 1 px on each side, so the lines' thicknesses add
        // up to two a row and two a column.
        int fills = 0, across = 0, down = 0;
        double acrossThickness = 0, downThickness = 0;
        for (const auto& [r, color] : device.rects) {
            if (color == Fill) {
                ++fills;
                continue;
            }
            ASSERT_EQ(color, FrameBlue);
            if (r.width() > table.width() - 1e-3) {
                ++across;
                acrossThickness += r.height();
                EXPECT_NEAR(r.left(), table.left(), 1e-3);
                EXPECT_NEAR(r.right(), table.right(), 1e-3);
            } else {
                ++down;
                downThickness += r.width();
                EXPECT_NEAR(r.top(), table.top(), 1e-3);
                EXPECT_NEAR(r.bottom(), table.bottom(), 1e-3);
            }
        }
        EXPECT_EQ(fills, Columns * Rows);
        EXPECT_EQ(across, Rows + 1);
        EXPECT_EQ(down, Columns + 1);
        EXPECT_NEAR(acrossThickness, 2 * Rows, 1e-3);
        EXPECT_NEAR(downThickness, 2 * Columns, 1e-3);
    }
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

TEST(PagePainterTest, OnAPdfDeviceAShortenedLineShowsItsLettersAsTextAndTheTextLayerHoldsItWhole)
{
    // Values far wider than their boxes (plain Latin, and with letters from
    // beyond Latin-1) and a date a little too wide in a right-aligned box, each
    // shortened with the mark. On a PDF device the page draws no path at all: the
    // shown letters and the mark are text, which an independent reader finds at
    // the full height of the line inside each box, reading as the value's start
    // and the mark. Its text layer holds each value whole as well, letter for
    // letter (spaces, doubled letters), in reading order and in the order drawn,
    // and nothing of that shows: the page looks like one whose boxes hold the
    // shown start and the mark as their texts.
    Style right;
    right.align = HAlign::Right;
    const std::vector<Placed> boxes = {
        {QRectF(10, 10, 150, 20),
         QString::fromUtf8("Protokoll der Sitzung vom 13. Dezember 2026, Teil 2 mit allen Anlagen (Fotos, "
                           "Pläne und Kostenvoranschläge) und den Anmerkungen von Frau Müller zur "
                           "Schifffahrt auf dem Rhein, zweite Fassung.pdf"),
         Style()},
        {QRectF(10, 40, 150, 20),
         QString::fromUtf8("Kostenübersicht € 1.250,00 – Rolllläden, Fenster und Türen für das Haus am See, "
                           "Angebot vom 3. März 2026 mit allen Nebenkosten, Lieferung und Montage.xlsx"),
         Style()},
        {QRectF(10, 70, 100, 20), QStringLiteral("13 Dec 2026 10:22:40 UTC"), right},
    };
    const QString mark(QChar(0x2026));
    QTemporaryDir dir;
    const QString painted = dir.filePath("painted.pdf");
    const PreparedReport report = placedReport(boxes);
    paintPdf(painted, [&](QPainter& p, double dpi) { paintPage(p, report, report.pages[0], dpi); });

    const std::map<std::string, int> operators = pageOperators(painted);
    auto times = [&](const char* op) { return operators.count(op) ? operators.at(op) : 0; };
    for (const char* path : {"m", "l", "c", "v", "y", "h", "re", "f", "f*", "F", "S", "s", "B", "b", "n"})
        EXPECT_EQ(times(path), 0) << path;
    EXPECT_GT(times("Tj") + times("TJ"), 0);

    // The words of a line's height in each box, in the order of the line.
    const double pt = 72.0 / ReportDpi;
    const auto words = pdfWords(painted);
    double lineHeight = 0;
    for (const auto& [text, r] : words)
        lineHeight = std::max(lineHeight, r.height());
    std::vector<Placed> shown = boxes;
    for (Placed& b : shown) {
        const QRectF box(b.box.topLeft() * pt, b.box.size() * pt);
        std::vector<std::pair<double, QString>> inBox;
        for (const auto& [text, r] : words) {
            if (r.height() > 0.8 * lineHeight && box.contains(r.center())) {
                EXPECT_TRUE(box.adjusted(-0.1, -1, 0.1, 1).contains(r)) << text.toStdString();
                inBox.emplace_back(r.left(), text);
            }
        }
        std::sort(inBox.begin(), inBox.end());
        QStringList line;
        for (const auto& [x, text] : inBox)
            line << text;
        const QString start = line.join(u' ');
        SCOPED_TRACE(b.text.toStdString() + " shows " + start.toStdString());
        ASSERT_TRUE(start.endsWith(mark));
        ASSERT_GE(start.size(), 10);
        ASSERT_TRUE(b.text.startsWith(start.chopped(1)));
        b.text = start;
    }

    const QString reading = run("pdftotext", {"-enc", "UTF-8", painted, "-"});
    const QStringList drawn = run("pdftotext", {"-raw", "-enc", "UTF-8", painted, "-"}).split(u'\n');
    for (const Placed& b : boxes) {
        EXPECT_TRUE(reading.contains(b.text)) << b.text.toStdString() << "\n" << reading.toStdString();
        EXPECT_TRUE(drawn.contains(b.text)) << b.text.toStdString() << "\n"
                                            << drawn.join(u'\n').toStdString();
    }

    const QString expected = dir.filePath("expected.pdf");
    const PreparedReport shownReport = placedReport(shown);
    paintPdf(expected,
             [&](QPainter& p, double dpi) { paintPage(p, shownReport, shownReport.pages[0], dpi); });
    for (const int dpi : {72, 150}) {
        const QImage page = pdfPage(painted, dpi);
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(page == pdfPage(expected, dpi)) << "at " << dpi << " dpi";
    }
}

TEST(PagePainterTest, LatinLinesLandGlyphForGlyphWhereThePaintersTextDrawingPutsThem)
{
    // Lines with pairs a font kerns, accented letters, digits and a tab, at places off
    // the pixel grid, in styles that follow each other and repeat; every line fits
    // its box. The page painter places their glyphs itself: on a PDF device and
    // on an image they land where the painter's own text drawing puts them.
    Style plain;
    Style bold;
    bold.font.bold = true;
    Style blue;
    blue.textColor = qRgb(0, 0, 160);
    Style dejaVu;
    dejaVu.font.family = QStringLiteral("DejaVu Sans");
    dejaVu.font.pointSize = 9;
    const std::vector<Placed> boxes = {
        {QRectF(10.3, 5.17, 280, 20), QStringLiteral("AVATAR To Wa Yo LT \"fluffy\""), plain},
        {QRectF(20.77, 30.41, 280, 20), QString::fromUtf8("Größe 1.960.703 B, Ärger ÿ ©"), blue},
        {QRectF(5.5, 55.9, 280, 20), QStringLiteral("Cell 12345-6 Tr.Vj. AW"), plain},
        {QRectF(7.123, 80.01, 280, 20), QStringLiteral("Bold WAVE 0.5 %"), bold},
        {QRectF(12.01, 105.5, 280, 20), QString::fromUtf8("DejaVu: AV ff ñ To"), dejaVu},
        {QRectF(3.7, 120.33, 280, 20), QStringLiteral("end of page: yes"), plain},
    };
    const PreparedReport report = placedReport(boxes);

    QTemporaryDir dir;
    const QString painted = dir.filePath("painted.pdf");
    const QString reference = dir.filePath("reference.pdf");
    paintPdf(painted, [&](QPainter& p, double dpi) { paintPage(p, report, report.pages[0], dpi); });
    paintPdf(reference, [&](QPainter& p, double dpi) { drawTextsByThePainter(p, boxes, dpi); });
    const auto words = pdfWords(painted);
    const auto expected = pdfWords(reference);
    ASSERT_EQ(words.size(), expected.size());
    ASSERT_GT(words.size(), 25u);
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].first, expected[i].first);
        // A 64th of a report px is 0.0117 pt.
        const QRectF& a = words[i].second;
        const QRectF& b = expected[i].second;
        EXPECT_NEAR(a.left(), b.left(), 1e-3) << words[i].first.toStdString();
        EXPECT_NEAR(a.right(), b.right(), 1e-3) << words[i].first.toStdString();
        EXPECT_NEAR(a.top(), b.top(), 1e-3) << words[i].first.toStdString();
    }
    const QImage page = pdfPage(painted, 300);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page == pdfPage(reference, 300));

    for (const double scale : {1.0, 3.0}) {
        const QImage img =
            paintImage(scale, [&](QPainter& p, double dpi) { paintPage(p, report, report.pages[0], dpi); });
        EXPECT_TRUE(img ==
                    paintImage(scale, [&](QPainter& p, double dpi) { drawTextsByThePainter(p, boxes, dpi); }))
            << "at scale " << scale;
    }
}

TEST(PagePainterTest, TextsKeepTheirColoursAndABoxPaintedLaterCoversTheTextsUnderIt)
{
    // Red, blue and red lines one under the other, then a filled box without text
    // over the first line: on a PDF device and on an image, the fill hides the
    // first line and each other line keeps its colour.
    Style red;
    red.textColor = qRgb(255, 0, 0);
    Style blue;
    blue.textColor = qRgb(0, 0, 255);
    Style cover;
    cover.fillColor = Fill;
    const std::vector<Placed> boxes = {
        {QRectF(10, 10, 200, 20), QStringLiteral("HHHH HHHH"), red},
        {QRectF(10, 10, 200, 20), QString(), cover},
        {QRectF(10, 40, 200, 20), QStringLiteral("HHHH HHHH"), blue},
        {QRectF(10, 70, 200, 20), QStringLiteral("HHHH HHHH"), red},
    };
    const PreparedReport report = placedReport(boxes);
    // Pixels in a band of rows (report px) that are clearly red, clearly blue.
    auto inks = [](const QImage& img, double scale, double top) {
        int reds = 0, blues = 0;
        for (int y = int(top * scale); y < int((top + 20) * scale); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                reds += c.red() > 200 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
                blues += c.blue() > 200 && c.red() < 100 && c.green() < 100 ? 1 : 0;
            }
        }
        return std::pair{reds, blues};
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath("covered.pdf");
    paintPdf(pdf, [&](QPainter& p, double dpi) { paintPage(p, report, report.pages[0], dpi); });
    const std::pair<QImage, double> pages[] = {
        {pdfPage(pdf, 192), 2.0},
        {renderPage(report, 0, 2.0), 2.0},
    };
    for (const auto& [img, scale] : pages) {
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(inks(img, scale, 10), std::pair(0, 0));
        EXPECT_EQ(img.pixelColor(int(50 * scale), int(20 * scale)), QColor::fromRgba(Fill));
        const auto [blueRowReds, blueRowBlues] = inks(img, scale, 40);
        EXPECT_EQ(blueRowReds, 0);
        EXPECT_GT(blueRowBlues, 100);
        const auto [redRowReds, redRowBlues] = inks(img, scale, 70);
        EXPECT_GT(redRowReds, 100);
        EXPECT_EQ(redRowBlues, 0);
    }
}

TEST(PagePainterTest, ALineMayRunIntoTheGapsAndOnlyOneReachingPastTheFrameLinesIsShortened)
{
    // Dates in a framed column of 40 mm (151.18 px) in DejaVu Sans at 10 pt (the
    // desktop's interface font, which a column's format starts with: digits
    // 8.266 px, space 4.125, ":" 4.375, "D" 10, "e" 7.984, "c" 7.141, "M" 11.203,
    // "a" 7.953, "y" 7.688, "U" 9.5, "T" 7.938, "C" 9.063, "…" 13). Inside the gaps
    // are 145.18 px, between the frame lines 149.18: a line left- or right-aligned
    // may take 147.18, a centred one 149.18. "13 Dec 2026 10:22:40" (145.44) and
    // "28 May 2026 20:08:08" (147.16) stand whole; "13 Dec 2026 10:22:40 UTC"
    // (176.06) keeps "13 Dec 2026 10:22:" (128.91, + 13 fits in 145.18; with "4"
    // 137.17 + 13 would not). Painted on a PDF device and on images, the page looks
    // like one whose texts are drawn by the painter's own text drawing.
    Style date;
    date.font.family = QStringLiteral("DejaVu Sans");
    date.frame = FrameAll;
    date.frameColor = FrameBlue;
    struct Row {
        HAlign align;
        QString value;
        QString shown;
    };
    const QString mark = QString(QChar(0x2026));
    const QString wide = QStringLiteral("13 Dec 2026 10:22:40 UTC");
    const Row rows[] = {
        {HAlign::Left, QStringLiteral("13 Dec 2026 10:22:40"), QStringLiteral("13 Dec 2026 10:22:40")},
        {HAlign::Right, QStringLiteral("13 Dec 2026 10:22:40"), QStringLiteral("13 Dec 2026 10:22:40")},
        {HAlign::Center, QStringLiteral("13 Dec 2026 10:22:40"), QStringLiteral("13 Dec 2026 10:22:40")},
        {HAlign::Left, QStringLiteral("28 May 2026 20:08:08"), QStringLiteral("28 May 2026 20:08:08")},
        {HAlign::Right, QStringLiteral("28 May 2026 20:08:08"), QStringLiteral("28 May 2026 20:08:08")},
        {HAlign::Left, wide, QStringLiteral("13 Dec 2026 10:22:") + mark},
        {HAlign::Right, wide, QStringLiteral("13 Dec 2026 10:22:") + mark},
    };
    std::vector<Placed> boxes, empty;
    for (size_t i = 0; i < std::size(rows); ++i) {
        Style s = date;
        s.align = rows[i].align;
        const QRectF box(10, 5 + 20 * double(i), mmToPx(40), 20);
        boxes.push_back({box, rows[i].value, s});
        empty.push_back({box, QString(), s});
    }
    const PreparedReport report = placedReport(boxes);
    const PreparedReport frames = placedReport(empty);
    auto expected = [&](QPainter& p, double dpi) {
        paintPage(p, frames, frames.pages[0], dpi);
        TextMeasurer m;
        // Centred between the gaps (16 px), the line of 15.125 px keeps the font's
        // tallest letters (Â, Ê, Å: 12.06 px) below the gap above.
        const QFontMetricsF& fm = m.metrics(date.font);
        p.setFont(deviceFont(date.font, dpi));
        p.setPen(Qt::black);
        for (size_t i = 0; i < std::size(rows); ++i) {
            const QRectF content = textContentRect(boxes[i].box, date.frame);
            const double w = m.textWidth(rows[i].shown, date.font);
            const double x = rows[i].align == HAlign::Left    ? content.left()
                             : rows[i].align == HAlign::Right ? content.right() - w
                                                              : content.center().x() - w / 2;
            p.drawText(QPointF(x, content.top() + (content.height() - fm.height()) / 2 + fm.ascent()),
                       rows[i].shown);
        }
    };
    auto painted = [&](QPainter& p, double dpi) { paintPage(p, report, report.pages[0], dpi); };

    for (const double scale : {1.0, 2.0})
        EXPECT_TRUE(paintImage(scale, painted) == paintImage(scale, expected)) << "at scale " << scale;

    // On the PDF device too, rendered by an independent reader: each row is
    // compared on its own.
    QTemporaryDir dir;
    paintPdf(dir.filePath("painted.pdf"), painted);
    paintPdf(dir.filePath("expected.pdf"), expected);
    const QImage shown = pdfPage(dir.filePath("painted.pdf"), 192);
    const QImage wanted = pdfPage(dir.filePath("expected.pdf"), 192);
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(shown.size(), wanted.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        // The text between the frame lines, 2 px (device) inside them.
        const QRect inside(2 * 11 + 2, 2 * int(6 + 20 * i) + 2, 2 * int(mmToPx(40) - 2) - 4, 2 * 16 - 4);
        int differing = 0, ink = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const int a = qGray(shown.pixel(x, y)), b = qGray(wanted.pixel(x, y));
                ink += b < 128 ? 1 : 0;
                differing += std::abs(a - b) > 96 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 500) << rows[i].value.toStdString();
        EXPECT_EQ(differing, 0) << rows[i].value.toStdString() << ": " << differing << " of " << ink;
    }
}

TEST(PagePainterTest, MarksOverCapitalsStandClearOfTheFrameLineAboveAndDescendersGiveWayAtEveryZoom)
{
    // A listing in the desktop's font (DejaVu Sans at 10 pt) as a profile draws it:
    // rows 16 px high (the font's line of 15.125 px, rounded up) under a column
    // header, each box framed all round in 1 px lines (the only width a profile
    // draws), the header filled and framed in a darker grey, so that two lines
    // part it from the first row. The same listing, once with marks over capitals
    // and once without, is painted on images (the preview at its zooms, the page
    // at a fraction of a pixel as scrolling leaves it) and written as PDF and
    // rendered back by an independent reader, at the resolutions a screen or a
    // viewer shows it, on pages whose top margins put the rows at other fractions
    // of a pixel. Under the frame lines above each box, the header included,
    // nothing of a mark lies on a line and the marks show where the plain letters
    // leave the fill; the dots of Ä, Ö, Ü leave a clear pixel row under the lines
    // from 96 dpi on. Capitals stand above the line below; the descenders of g
    // and p cross it and show over it.
    Style row;
    row.font.family = QStringLiteral("DejaVu Sans");
    row.frame = FrameAll;
    row.frameColor = 0xFF8C8C8C;
    row.fillColor = 0xFFFFFFFF;
    Style heading = row;
    heading.frameColor = 0xFF808080;
    heading.fillColor = 0xFFF2E0C1;
    TextMeasurer m;
    const double height = std::ceil(m.textHeight(row.font));
    ASSERT_EQ(height, 16);
    struct Text {
        QString marked, plain;
    };
    const Text header{QString::fromUtf8("Änderungsdatum"), QStringLiteral("Anderungsdatum")};
    const Text texts[] = {
        {QString::fromUtf8("Ärger Öl Übersicht"), QStringLiteral("Arger Ol Ubersicht")},
        {QString::fromUtf8("Éclair Åsa Ñandu"), QStringLiteral("Eclair Asa Nandu")},
        {QString::fromUtf8("Äpfel Öfen Übermaß"), QString::fromUtf8("Apfel Ofen Ubermaß")},
    };
    constexpr int Rows = 6;
    auto listing = [&](double topMm, bool marked) {
        auto pick = [marked](const Text& t) { return marked ? t.marked : t.plain; };
        qmtest::TCountingRows rows(Rows, [&](const QString&, int i) { return pick(texts[i % 3]); });
        ReportDefinition def;
        def.page.widthMm = 80;
        def.page.heightMm = 60;
        def.page.topMm = topMm;
        Band columnHeader;
        columnHeader.kind = BandKind::ColumnHeader;
        columnHeader.height = height;
        columnHeader.add(View::makeText(QRectF(0, 0, 200, height), pick(header), heading));
        def.setBand(columnHeader);
        Band data;
        data.kind = BandKind::MasterData;
        data.height = height;
        data.dataSource = &rows;
        data.add(View::makeField(QRectF(0, 0, 200, height), &rows, "Name", row));
        def.setBand(data);
        ReportEngine engine;
        return engine.prepare(def);
    };
    // The columns of the letters of a text (report px from its start).
    auto columns = [&](const QString& text, qsizetype at) {
        return std::pair(m.textWidth(text.left(at), row.font), m.textWidth(text.left(at + 1), row.font));
    };
    // The page painted as the preview paints it, its top a fraction of a pixel down.
    constexpr double Scrolled = 0.375;
    auto preview = [](const PreparedReport& report, double scale) {
        const PreparedPage& page = report.pages[0];
        QImage img(int(std::ceil(page.width * scale)), int(std::ceil(page.height * scale)) + 1,
                   QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.translate(0, Scrolled);
        p.scale(scale, scale);
        paintPage(p, report, page, img.logicalDpiY());
        return img;
    };

    QTemporaryDir dir;
    for (const double topMm : {10.0, 10.1, 10.2}) {
        const auto withMarks = listing(topMm, true);
        const auto without = listing(topMm, false);
        const std::vector<PreparedObject>& boxes = without->pages[0].objects;
        ASSERT_EQ(boxes.size(), size_t(Rows + 1));
        const QString pdfWith = dir.filePath("marks.pdf");
        const QString pdfWithout = dir.filePath("plain.pdf");
        writePdf(*withMarks, QFile::encodeName(pdfWith), {});
        writePdf(*without, QFile::encodeName(pdfWithout), {});
        for (const int dpi : {72, 90, 96, 100, 110, 120, 150}) {
            const double scale = dpi / ReportDpi;
            const struct {
                const char* name;
                QImage shown, bare;
                double top; ///< device pixel of the page's top
            } devices[] = {
                {"preview", preview(*withMarks, scale), preview(*without, scale), Scrolled},
                {"PDF", pdfPage(pdfWith, dpi), pdfPage(pdfWithout, dpi), 0},
            };
            for (const auto& device : devices) {
                const QImage& shown = device.shown;
                const QImage& bare = device.bare;
                ASSERT_EQ(shown.size(), bare.size());
                // Frame lines are the pixels darker than any fill.
                auto onLine = [&](int x, int y) { return qGray(bare.pixel(x, y)) <= 200; };
                for (size_t i = 0; i < boxes.size(); ++i) {
                    const PreparedObject& box = boxes[i];
                    const Text& text = i == 0 ? header : texts[(i - 1) % 3];
                    // The rows of the frame lines met going down from `from` (report
                    // px) to 4 px further, where a stretch of the box holds no text;
                    // none where the preview leaves out a line thinner than a pixel.
                    const int blank = int((box.right() - 20) * scale);
                    auto lineRows = [&](double from, int& top, int& end) {
                        int y = int(std::floor(from * scale + device.top));
                        const int last = int(std::floor((from + 4) * scale + device.top));
                        while (y < last && !onLine(blank, y))
                            ++y;
                        top = y;
                        while (y < last && onLine(blank, y))
                            ++y;
                        end = y;
                    };
                    int linesTop, linesEnd, belowTop, belowEnd;
                    lineRows(box.y - 2.5, linesTop, linesEnd);
                    lineRows(box.bottom() - 2.5, belowTop, belowEnd);
                    for (qsizetype at = 0; at < text.plain.size(); ++at) {
                        const QChar plain = text.plain[at];
                        const bool mark = text.marked[at] != plain;
                        const bool dots = QString::fromUtf8("ÄÖÜ").contains(text.marked[at]);
                        const bool flatBottom = QStringLiteral("AEN").contains(plain);
                        const bool descender = plain == u'g' || plain == u'p';
                        const auto [left, right] = columns(text.plain, at);
                        const int x0 = int(std::ceil((box.x + 3 + left) * scale));
                        const int x1 = int(std::floor((box.x + 3 + right) * scale));
                        // Whether a pixel of the letter's columns in the rows [from, to) is so.
                        auto any = [&](int from, int to, const std::function<bool(int, int)>& is) {
                            for (int y = from; y < to; ++y) {
                                for (int x = x0; x < x1; ++x) {
                                    if (is(x, y))
                                        return true;
                                }
                            }
                            return false;
                        };
                        auto marked = [&](int x, int y) { return shown.pixel(x, y) != bare.pixel(x, y); };
                        auto fill = [&](int x, int y) { return bare.pixel(x, y) == bare.pixel(blank, y); };
                        SCOPED_TRACE(testing::Message()
                                     << device.name << " at " << dpi << " dpi, top margin " << topMm
                                     << " mm, box " << i << ", letter " << at << ": lines above " << linesTop
                                     << " to " << linesEnd << ", below " << belowTop << " to " << belowEnd);
                        if (mark && linesTop < linesEnd) {
                            int markTop = linesTop;
                            while (markTop < belowTop && !any(markTop, markTop + 1, marked))
                                ++markTop;
                            EXPECT_GE(markTop, linesEnd + (dots && dpi >= 96 ? 1 : 0));
                            // The marks show where the plain letter leaves the box's fill.
                            EXPECT_TRUE(any(linesEnd, belowTop, [&](int x, int y) {
                                return fill(x, y) && qGray(shown.pixel(x, y)) < 160;
                            }));
                        }
                        // Below, the listing without marks, which the next row's marks
                        // may meet from below.
                        if (flatBottom && belowTop < belowEnd) {
                            EXPECT_TRUE(!any(belowTop, belowEnd, [&](int x, int y) { return !fill(x, y); }));
                        }
                        if (descender && belowTop < belowEnd) {
                            EXPECT_TRUE(any(belowTop, belowEnd,
                                            [&](int x, int y) { return qGray(bare.pixel(x, y)) < 96; }));
                        }
                    }
                }
            }
        }
    }
}
