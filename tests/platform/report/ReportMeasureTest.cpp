/*
 * Tests text measurement for the report layout: the pinned default font, widths built from
 * FreeType advances, line heights, multi-line blocks, text box gaps and frame lines, the
 * whole-pixel sizes fonts are laid out at, and line splitting. Expected widths are computed from
 * the font's own glyph units, so these tests depend on Liberation Sans being installed. A final
 * test checks the cached advance tables of TextMeasurer against real line layout for many texts
 * and fonts.
 */
#include "platform/report/ReportMeasure.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>

using namespace rpt;

namespace {

// Glyph advances and vertical metrics of LiberationSans-Regular.ttf in font units
// (2048 per em), read from its hmtx and hhea tables by a separate script. Qt sizes
// fonts in whole pixels (10 pt at 96 dpi is 13 px, as on the classic desktop) and
// FreeType reports unhinted advances truncated to 1/64 px.
double ftPx(int units)
{
    // Scales font units to 13 px, then truncates to 1/64 px. For example, 1139 units give 1139 x
    // 832 / 2048 = 462.72, which floors to 462, and 462 / 64 = 7.21875 px.
    return std::floor(units * 13.0 * 64.0 / 2048.0) / 64.0;
}

double ftWidth(std::initializer_list<int> glyphUnits)
{
    double w = 0;
    for (int u : glyphUnits)
        w += ftPx(u);
    return w;
}

} // namespace

TEST(ReportMeasureTest, DefaultFontIsThePinnedInstalledFamilyAtTenPoints)
{
    const FontSpec f = defaultFont();
    EXPECT_EQ(f.pointSize, 10.0);
    EXPECT_EQ(QFontInfo(measureFont(f)).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(resolvedFont(FontSpec{}).family, defaultFontFamily());
}

TEST(ReportMeasureTest, WidthsFollowTheFontsAdvances)
{
    TextMeasurer m;
    const FontSpec f = defaultFont();
    // Ten equal digit advances add up exactly, so widths are sums of truncated per-glyph advances,
    // with no rounding of the total.
    EXPECT_DOUBLE_EQ(m.textWidth("0123456789", f), 10 * ftPx(1139));
    EXPECT_DOUBLE_EQ(m.textWidth("W", f), ftPx(1933));
    EXPECT_DOUBLE_EQ(m.textWidth(QString::fromUtf8("Größe 42"), f),
                     ftWidth({1593, 682, 1139, 1251, 1139, 569, 1139, 1139}));
    // An empty family measures like the default family.
    EXPECT_DOUBLE_EQ(m.textWidth("W", FontSpec{}), m.textWidth("W", f));
}

TEST(ReportMeasureTest, LineHeightIsAscentPlusDescent)
{
    EXPECT_DOUBLE_EQ(textHeight(defaultFont()), ftPx(1854) + ftPx(434));
}

TEST(ReportMeasureTest, MultiLineTextsMeasureTheirWidestLineAndAllLines)
{
    TextMeasurer m;
    const FontSpec f = defaultFont();
    // "\r\n" counts as one break here, so the text has three lines; the width is that of its
    // widest line and the height three line heights.
    const QString text = "i\r\nWWW\ni";
    EXPECT_DOUBLE_EQ(m.textWidth(text, f), m.textWidth("WWW", f));
    EXPECT_DOUBLE_EQ(m.textBlockHeight(text, f), 3 * m.textHeight(f));
}

TEST(ReportMeasureTest, BoxWidthAddsGapsAndSideFrameLines)
{
    TextMeasurer m;
    const FontSpec f = defaultFont();
    const double w = m.textWidth("Name", f);
    // Padding adds 4 px of gaps in total. Only side frame lines add width, one unit each by
    // default or their given width: FrameAll adds 2 and a 2.0 left line adds 2. Top and bottom
    // lines add nothing.
    EXPECT_DOUBLE_EQ(m.textBoxWidth("Name", f), w + 4);
    EXPECT_DOUBLE_EQ(m.textBoxWidth("Name", f, FrameTop | FrameBottom), w + 4);
    EXPECT_DOUBLE_EQ(m.textBoxWidth("Name", f, FrameAll), w + 6);
    EXPECT_DOUBLE_EQ(m.textBoxWidth("Name", f, FrameLeft, 2.0), w + 6);
    EXPECT_EQ(textContentRect(QRectF(10, 20, 100, 18), FrameLeft | FrameBottom), QRectF(13, 21, 95, 15));
}

TEST(ReportMeasureTest, BiggerAndBoldFontsAreWider)
{
    TextMeasurer m;
    FontSpec big = defaultFont();
    big.pointSize = 20;
    FontSpec bold = defaultFont();
    bold.bold = true;
    const double normal = m.textWidth("Report", defaultFont());
    // 20 pt is 26.67 px, which Qt rounds to 27 px.
    EXPECT_NEAR(m.textWidth("Report", big) / normal, 27.0 / 13.0, 0.01);
    EXPECT_GT(m.textWidth("Report", bold), normal);
}

TEST(ReportMeasureTest, TextsAreLaidOutAtTheirWholePixelSize)
{
    // Unhinted advances scale with the size a font is laid out at: per point of
    // that size a text is as wide at every size. 12 pt is 16 px exactly.
    TextMeasurer m;
    const QString text = QStringLiteral("26.227.354 B Notiz_294.pdf");
    FontSpec twelve = defaultFont();
    twelve.pointSize = 12;
    const double perPoint = m.textWidth(text, twelve) / 12;
    // Each nominal size becomes whole pixels at 96 dpi and back: 7 pt is 9.33 px, which rounds to
    // 9 px, or 6.75 pt; 8 pt is 10.67 px, which rounds to 11 px, or 8.25 pt.
    const std::pair<double, double> sizes[] = {{7, 6.75},  {8, 8.25},   {9, 9},
                                               {10, 9.75}, {11, 11.25}, {20, 20.25}};
    for (const auto& [nominal, laidOut] : sizes) {
        FontSpec f = defaultFont();
        f.pointSize = nominal;
        EXPECT_DOUBLE_EQ(laidOutPointSize(f), laidOut) << nominal;
        // Width divided by the laid-out size, not the nominal one, is what stays constant within
        // 0.2 %.
        EXPECT_NEAR(m.textWidth(text, f) / laidOut, perPoint, perPoint * 0.002) << nominal;
    }
}

TEST(ReportMeasureTest, SplitsLinesAtEveryKindOfBreak)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    // "\r\n" is one break, and lone "\r" or "\n" are each one. A trailing break and two breaks in
    // a row both yield empty lines, and empty text yields one empty line.
    const Case cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n", {"a", ""}},
        {"a\n\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(ReportMeasureTest, LineAdvancesEqualTheLaidOutLineAlsoWithKerningTabsAndOtherScripts)
{
    FontSpec bold = defaultFont();
    bold.bold = true;
    FontSpec italic = defaultFont();
    italic.italic = true;
    italic.pointSize = 13.5;
    FontSpec serif = defaultFont();
    serif.family = "Liberation Serif";
    // Fixed texts cover kerning pairs, ligatures, tabs, accented and combining characters, soft
    // hyphens, non-breaking spaces, and right-to-left and complex scripts.
    const QStringList fixed = {"",
                               "AVATAR To Wy",
                               "office ffi fl",
                               "13 Dec 2026 04:38:51",
                               "a\tb\t\tc",
                               "Größe: ÀÉÎõü ß",
                               "x\u00ADy",
                               "Ωμέγα 中文 a\u0301",
                               "مرحبا بالعالم",
                               "नमस्ते क्षि",
                               "LT\u00A0Yo",
                               "document-1234.txt"};
    // A fixed seed gives the same 2000 random strings of 1 to 12 characters from the range
    // 0x20..0xFF on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0x20, 0xFF);
    QStringList texts = fixed;
    for (int i = 0; i < 2000; ++i) {
        QString t;
        for (int n = 1 + i % 12; n > 0; --n)
            t += QChar(pick(random));
        texts.append(t);
    }
    for (const FontSpec& font : {defaultFont(), bold, italic, serif}) {
        // A fresh measurer per font starts with empty tables, so the first call of each pair
        // measures cold and the second reads what the first stored.
        TextMeasurer m;
        for (const QString& t : texts) {
            // Twice: the second time from what was learned.
            EXPECT_EQ(m.advances(font).line(t), layoutLine(m.metrics(font), t)) << t.toStdString();
            EXPECT_EQ(m.advances(font).line(t), layoutLine(m.metrics(font), t)) << t.toStdString();
        }
    }
}
