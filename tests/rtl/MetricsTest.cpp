/*
 * Checks length conversion between units, where typNone gives 0 unless both ends are typNone, and
 * the unit captions: the fixed German ones and those that follow the loaded language.
 */
#include "rtl/Metrics.h"

#include <gtest/gtest.h>

namespace {

TEST(MetricsTest, ConvertLengthTable)
{
    struct Case {
        TTypeUnit from, to;
        long double length, expected;
    };
    const Case cases[] = {
        {typInch, typMillimeter, 1, 25.4L},
        {typCentimeter, typMillimeter, 2.5L, 25},
        {typMillimeter, typInch, 25.4L, 1},
        {typPoint, typInch, 72, 72 * 0.3527777L / 25.4L}, // about 0.9999998, not 1
        {typCentimeter, typNone, 3, 0},
        {typNone, typMillimeter, 3, 0},
        {typNone, typNone, 7.5L, 7.5L},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(double(ConvertLength(c.from, c.to, c.length)), double(c.expected), 1e-12)
            << c.from << "->" << c.to;
    EXPECT_LT(double(ConvertLength(typPoint, typInch, 72)), 0.9999999);
}

TEST(MetricsTest, UnitCaptions)
{
    EXPECT_EQ(UnitCaptionGerman(typInch, true), QStringLiteral("\""));
    EXPECT_EQ(UnitCaptionGerman(typPoint, true), QStringLiteral("Pkt."));
    EXPECT_EQ(UnitCaptionGerman(typCentimeter, false), QStringLiteral("Zentimeter"));
    EXPECT_TRUE(UnitCaptionGerman(typNone, false).isEmpty());
}

} // namespace

#include "rtl/Translation.h"

namespace {

TEST(MetricsTest, CaptionsFollowTheLanguage)
{
    // The current language is saved first and set back at the end, so later tests run in the
    // language they started with.
    const TLanguageType before = LanguageManager().Language();
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    LanguageManager().SetLanguage(lngEn);
    EXPECT_EQ(GetUnitCaption(typInch, false), QStringLiteral("Inches"));
    LanguageManager().SetLanguage(lngDe);
    EXPECT_EQ(GetUnitCaption(typInch, false), QStringLiteral("Zoll"));
    LanguageManager().SetLanguage(before);
}

} // namespace
