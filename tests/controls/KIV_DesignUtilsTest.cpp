/*
 * Draws borders and gradients into real QImages and compares them pixel by pixel. It also drives
 * the text output routines through a fixed-width measurer that records each write instead of
 * painting it. BorderPixels turns a drawn image into rows of '#' and '.', so a whole border shape
 * can be compared as strings. The gradient tests read the colour in the middle column of each row.
 * The TextRoutines fixture installs the measurer for the lifetime of each test, so every TextOut
 * call lands in FMeasure.Writes as a position and a string.
 */
#include "controls/KIV_DesignUtils.h"

#include "support/FixedTextMeasurer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using qmtest::TFixedTextMeasurer;

constexpr TColor Black = 0x000000;

/// Draws the border on a white image and returns it as rows of '#' (drawn) and '.'.
std::vector<std::string> BorderPixels(const TBorder& border, QSize image, QRect rect)
{
    // A white fill followed by an exact white comparison means any other pixel counts as drawn,
    // blended ones included.
    QImage canvas(image, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The painter lives in its own block, so it has ended before the pixels are read.
        QPainter painter(&canvas);
        DrawBorder(painter, rect, border);
    }
    std::vector<std::string> rows;
    for (int y = 0; y < canvas.height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.width(); ++x)
            row += canvas.pixel(x, y) == qRgb(255, 255, 255) ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

// One table row: the border settings to apply and the rows expected from them.
struct BorderCase {
    const char* name;
    bool rounded;
    int percent;
    TEnabledLines lines;
    TLineStyle style;
    std::vector<std::string> expected; // 8 x 6 rectangle
};

TEST(KIV_DesignUtilsTest, BorderPathsPixelByPixel)
{
    const TEnabledLines all = TEnabledLines::All();
    // In the square case without the left side, column 0 is missing from rows 1 to 5 while the top
    // row still reaches it, so the bottom row starts at column 1.
    const BorderCase cases[] = {
        {"square, percent ignored",
         false,
         50,
         all,
         lsSolid,
         {"########", "#......#", "#......#", "#......#", "#......#", "########"}},
        {"rounded at 100",
         true,
         100,
         all,
         lsSolid,
         {"..####..", ".#....#.", "#......#", "#......#", ".#....#.", "..####.."}},
        {"rounded above 100: full sides, no steps",
         true,
         150,
         all,
         lsSolid,
         {"..###...", "........", ".......#", "#.......", "........", "...###.."}},
        {"rounded, right and bottom only",
         true,
         100,
         {elRight, elBottom},
         lsSolid,
         {"........", "........", ".......#", ".......#", "......#.", "...###.."}},
        {"square without the left side",
         false,
         100,
         {elTop, elRight, elBottom},
         lsSolid,
         {"########", ".......#", ".......#", ".......#", ".......#", ".#######"}},
    };
    // Each case builds a fresh TBorder, so no setting from an earlier case carries over, and the
    // case name is printed on a failure.
    for (const BorderCase& c : cases) {
        TBorder border;
        border.SetColor(Black);
        border.SetRounded(c.rounded);
        border.SetLengthInPercent(c.percent);
        border.SetEnabledLines(c.lines);
        border.SetLineStyle(c.style);
        EXPECT_EQ(BorderPixels(border, QSize(8, 6), QRect(0, 0, 8, 6)), c.expected) << c.name;
    }
}

TEST(KIV_DesignUtilsTest, DottedBorderDrawsEveryOtherPixelAlongThePath)
{
    TBorder border;
    border.SetColor(Black);
    border.SetRounded(false);
    border.SetLineStyle(lsDotted);
    // Path: top left to right, right side down, bottom right to left, left side up.
    const std::vector<std::string> expected = {"#.#.#.", ".....#", "#.....", ".#.#.#"};
    EXPECT_EQ(BorderPixels(border, QSize(6, 4), QRect(0, 0, 6, 4)), expected);
}

TEST(KIV_DesignUtilsTest, BorderFollowsTheRectangleOrigin)
{
    TBorder border;
    border.SetColor(Black);
    // A default TBorder is rounded at 100 percent, so this is the 'rounded at 100' shape shifted
    // by the origin (2, 1) inside an 11 x 8 image.
    const std::vector<std::string> expected = {"...........", "....####...", "...#....#..", "..#......#.",
                                               "..#......#.", "...#....#..", "....####...", "..........."};
    EXPECT_EQ(BorderPixels(border, QSize(11, 8), QRect(2, 1, 8, 6)), expected);
}

TEST(KIV_DesignUtilsTest, DisabledBorderOrEmptyRectangleDrawsNothing)
{
    const std::vector<std::string> blank(6, "........");
    TBorder disabled;
    disabled.SetColor(Black);
    disabled.SetEnabled(false);
    EXPECT_EQ(BorderPixels(disabled, QSize(8, 6), QRect(0, 0, 8, 6)), blank);
    TBorder border;
    border.SetColor(Black);
    // Corners given in reverse (left 6, right 1) make a negative width; the next rectangle has
    // width zero. Neither draws a pixel.
    EXPECT_EQ(BorderPixels(border, QSize(8, 6), QRect(QPoint(6, 4), QPoint(1, 1))), blank);
    EXPECT_EQ(BorderPixels(border, QSize(8, 6), QRect(2, 2, 0, 3)), blank);
}

TEST(KIV_DesignUtilsTest, RoundedBorderAt80PercentDrawsCentredSidesWithoutSteps)
{
    TBorder border;
    border.SetColor(Black);
    border.SetLengthInPercent(80);
    // 100 x 40: s(100) = 10, s(40) = 4, so X1 = 12, X2 = 87, Y1 = 6, Y2 = 33.
    const auto rows = BorderPixels(border, QSize(100, 40), QRect(0, 0, 100, 40));
    // The expected image is built side by side in drawing order, and no corner pixel is set.
    std::vector<std::string> expected(40, std::string(100, '.'));
    for (int x = 12; x < 87; ++x)
        expected[0][x] = '#'; // top: from X1 up to X2, end excluded
    for (int y = 6; y < 33; ++y)
        expected[y][99] = '#'; // right: from Y1 down to Y2
    // The bottom runs from 87 down to 13, one pixel to the right of the top (12 to 86), because
    // each side excludes its end, not its start.
    for (int x = 87; x > 12; --x)
        expected[39][x] = '#'; // bottom: from X2 back to X1
    for (int y = 33; y > 6; --y)
        expected[y][0] = '#'; // left: from Y2 up to Y1
    EXPECT_EQ(rows, expected);
}

// Takes the pixel in the middle column as the colour of row y; a later check confirms that a band
// row is uniform across its width.
QRgb RowColor(const QImage& image, int y)
{
    return image.pixel(image.width() / 2, y);
}

TEST(KIV_DesignUtilsTest, GradientBandEndsAtAShareOfTheBottomCoordinate)
{
    TGradient gradient;
    gradient.SetEnabled(true);
    gradient.SetStartColor(0x000000);
    gradient.SetEndColor(0xFFFFFF);
    // For (0, 0, 80, 40) the band ends at 40 x 25 / 100 = 10. That value comes from the
    // rectangle's bottom, not its height; the second drawing below shows the difference.
    gradient.SetHeightPerc(25);

    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        DrawGradient(painter, QRect(0, 0, 80, 40), gradient);
    }
    // Rows 0-9 run from dark to light, rows 10-39 are the end colour, row 40 is untouched.
    EXPECT_LT(qRed(RowColor(image, 0)), 40);
    for (int y = 1; y < 10; ++y)
        EXPECT_GT(qRed(RowColor(image, y)), qRed(RowColor(image, y - 1))) << y;
    // Row 9 is still below 255: the band's last row is not yet the end colour.
    EXPECT_LT(qRed(RowColor(image, 9)), 255);
    for (int y = 10; y < 40; ++y)
        EXPECT_EQ(RowColor(image, y), qRgb(255, 255, 255)) << y;
    // Row 40 lies outside the rectangle and keeps the red fill, so the fill stops at the exclusive
    // bottom.
    EXPECT_EQ(RowColor(image, 40), qRgb(255, 0, 0));
    // Every pixel of a band row matches its middle one, so the gradient varies only from top to
    // bottom.
    for (int x = 0; x < 80; ++x)
        EXPECT_EQ(image.pixel(x, 5), RowColor(image, 5)) << x;

    // (0, 10, 80, 50): the band ends at round(50 x 25 / 100) = round(12.5) = 12, halves
    // to even, so only rows 10 and 11 carry the gradient.
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        DrawGradient(painter, QRect(0, 10, 80, 40), gradient);
    }
    // Row 9 lies above the moved rectangle and stays red.
    EXPECT_EQ(RowColor(image, 9), qRgb(255, 0, 0));
    EXPECT_LT(qRed(RowColor(image, 10)), 255);
    EXPECT_LT(qRed(RowColor(image, 11)), 255);
    for (int y = 12; y < 50; ++y)
        EXPECT_EQ(RowColor(image, y), qRgb(255, 255, 255)) << y;
}

TEST(KIV_DesignUtilsTest, DisabledGradientFillsWithTheEndColourOnly)
{
    TGradient gradient; // disabled by default
    gradient.SetEndColor(0xF0CAA6);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        DrawGradient(painter, QRect(0, 0, 20, 10), gradient);
        DrawGradient(painter, QRect(0, 15, 20, 0), gradient); // empty: nothing
    }
    // The low byte of the stored colour shows up in the red channel and its high byte in blue, as
    // the expected qRgb shows.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(image.pixel(19, 9), qRgb(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(image.pixel(0, 10), qRgb(255, 0, 0));
    // The zero-height rectangle at row 15 left that row red as well.
    EXPECT_EQ(image.pixel(0, 15), qRgb(255, 0, 0));
}

/// Runs a text routine against a recording measurer (6 pixels a character, lines
/// 10 pixels high).
class TextRoutines : public ::testing::Test {
protected:
    // FCanvas is declared before FPainter, so it is built first and the painter opens on a valid
    // 10 x 10 image.
    TextRoutines() : FCanvas(10, 10, QImage::Format_RGB32), FPainter(&FCanvas) {}

    using W = TFixedTextMeasurer::TWrite;
    QImage FCanvas;
    QPainter FPainter;
    TFixedTextMeasurer FMeasure;
    // Declared after FMeasure, so it is constructed after the measurer it refers to and destroyed
    // before it.
    TScopedTextMeasurer FInstalled{FMeasure};
};

TEST_F(TextRoutines, TrimmedWritesWholeOnlyWhenNarrowerThanTheRectangle)
{
    struct Case {
        QRect rect;
        QString text;
        bool fits;
        std::vector<W> writes;
    };
    // At 6 pixels a character, 'ab...' is 5 x 6 = 30 on 30 and 'abcdefg...' is 10 x 6 = 60 on 60.
    // On 8 pixels even '...' (18) is too wide, so nothing is written.
    const Case cases[] = {
        {QRect(3, 4, 8, 10), "ab", false, {}},                            // 12 wide on 8: nothing
        {QRect(3, 4, 8, 10), "a", true, {{QPoint(3, 4), "a"}}},           // 6 wide: whole
        {QRect(0, 0, 30, 10), "abcde", false, {{QPoint(0, 0), "ab..."}}}, // exactly as wide
        {QRect(0, 0, 60, 10), "abcdefghijkl", false, {{QPoint(0, 0), "abcdefg..."}}},
        {QRect(0, 0, 60, 10), "abcd", true, {{QPoint(0, 0), "abcd"}}},
        {QRect(0, 0, 0, 10), "", false, {}}, // empty rectangle
    };
    for (const Case& c : cases) {
        FMeasure.Writes.clear();
        // fits starts as the opposite of the expected value, so the check passes only if
        // TextOutTrimmed writes it.
        bool fits = !c.fits;
        TextOutTrimmed(FPainter, c.rect, c.text, fits);
        EXPECT_EQ(fits, c.fits) << c.text.toStdString();
        EXPECT_EQ(FMeasure.Writes, c.writes) << c.text.toStdString();
    }
}

TEST_F(TextRoutines, EllipsisIsWrittenEvenWhenTheTextFitsAndAloneWhenNothingElseFits)
{
    TextOutEllipsis(FPainter, QRect(0, 0, 60, 10), "abc");
    // 17 pixels leave no room for any text before the ellipsis, so '...' is written alone even
    // though it is wider.
    TextOutEllipsis(FPainter, QRect(5, 5, 17, 10), "abc"); // "..." is 18 wide
    TextOutRect(FPainter, QRect(7, 8, 1, 1), "right and bottom do not cut");
    const std::vector<W> expected = {
        {QPoint(0, 0), "abc..."}, {QPoint(5, 5), "..."}, {QPoint(7, 8), "right and bottom do not cut"}};
    EXPECT_EQ(FMeasure.Writes, expected);
}

TEST_F(TextRoutines, WordWrapBreaksAtBlanks)
{
    bool complete = false;
    // A 60-pixel line holds 10 characters. 'aaa bbb' is 7 (42 pixels), and adding ' ccc' would
    // make 11 (66), so the break falls at the blank. The next line is 10 pixels lower.
    TextOutWordWrap(FPainter, QRect(0, 0, 60, 100), "aaa bbb ccc ddd", complete);
    EXPECT_TRUE(complete);
    const std::vector<W> expected = {{QPoint(0, 0), "aaa bbb"}, {QPoint(0, 10), "ccc ddd"}};
    EXPECT_EQ(FMeasure.Writes, expected);
    EXPECT_EQ(CountWrappedLines(FPainter, QRect(0, 0, 60, 100), "aaa bbb ccc ddd"), 2);
}

TEST_F(TextRoutines, WordWrapCutsAWordLongerThanALineAndDropsItsRest)
{
    bool complete = true;
    // 'abcdefghijklmn' is 84 pixels, longer than any line, so it becomes 'abcdefg...' (60). Its
    // remaining letters are not carried over, and 'xy' starts the second line.
    TextOutWordWrap(FPainter, QRect(0, 0, 60, 100), "abcdefghijklmn xy", complete);
    EXPECT_FALSE(complete);
    const std::vector<W> expected = {{QPoint(0, 0), "abcdefg..."}, {QPoint(0, 10), "xy"}};
    EXPECT_EQ(FMeasure.Writes, expected);
}

TEST_F(TextRoutines, WordWrapEndsWithAnEllipsisWhenNoFurtherLineFits)
{
    // One line of room (15 < twice the line height): one long word.
    bool complete = true;
    TextOutWordWrap(FPainter, QRect(2, 3, 60, 15), "abcdefghijklmnop", complete);
    EXPECT_FALSE(complete);
    std::vector<W> expected = {{QPoint(2, 3), "abcdefg..."}};
    EXPECT_EQ(FMeasure.Writes, expected);

    // Two lines of room for three lines of words: the second line ends in "...".
    FMeasure.Writes.clear();
    complete = true;
    // Height 25 holds lines at 0 and 10 but not a third at 20, since that one would end at 30. The
    // second line therefore ends in '...' and complete is cleared.
    TextOutWordWrap(FPainter, QRect(0, 0, 60, 25), "aaa bbb ccc ddd eee fff", complete);
    EXPECT_FALSE(complete);
    expected = {{QPoint(0, 0), "aaa bbb"}, {QPoint(0, 10), "ccc ddd..."}};
    EXPECT_EQ(FMeasure.Writes, expected);
}

TEST_F(TextRoutines, WordWrapOnANarrowRectangleWritesNothingAndLeavesCompleteAlone)
{
    bool complete = false;
    // complete starts false, so the check catches a routine that sets it. The single 6-pixel 'a'
    // still gets no write on 9 pixels.
    TextOutWordWrap(FPainter, QRect(0, 0, 9, 100), "a", complete);
    EXPECT_FALSE(complete);
    EXPECT_TRUE(FMeasure.Writes.empty());
}

TEST_F(TextRoutines, CountWrappedLines)
{
    struct Case {
        QRect rect;
        QString text;
        int lines;
    };
    const Case cases[] = {
        {QRect(0, 0, 60, 100), "", 0},
        {QRect(0, 0, 60, 100), "abc", 1},
        {QRect(0, 0, 9, 100), "abc", 0},
        {QRect(0, 0, 60, 25), "aaa bbb ccc ddd eee fff", 2}, // the cut line counts
        {QRect(0, 0, 60, 15), "abcdefghijklmnop", 1},
        {QRect(0, 0, 60, 100), "abcdefghijklmn xy", 2},
        // The walk starts at 0 whatever the top: the bottom (65) is the room.
        {QRect(0, 50, 60, 15), "aaa bbb ccc ddd eee fff", 3},
    };
    // Counting uses the QFont overload, and the check after the loop confirms that it recorded no
    // writes at all.
    for (const Case& c : cases)
        EXPECT_EQ(CountWrappedLines(QFont(), c.rect, c.text), c.lines) << c.text.toStdString();
    EXPECT_TRUE(FMeasure.Writes.empty());
}

} // namespace
