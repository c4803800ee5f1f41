/*
 * Checks how the size and date-time settings choose their values from separator characters, the
 * language and the system locale, and how the settings objects are copied and saved by property
 * name. Separator lookups map known characters directly and fall back by language for the rest.
 * New objects read the locale pinned for the test. Assign copies values into the target's own
 * nested objects, and the published property lists and their order are fixed.
 */
#include "engine/uOtherSettings.h"

#include "support/PersistentRoundTrip.h"
#include "support/PinnedLocale.h"

#include <gtest/gtest.h>

TEST(uOtherSettingsTest, DecimalSeparatorTypeWithTheLanguageFallback)
{
    const struct {
        char16_t Separator;
        TLanguageType Language;
        TDecSepType Expected;
    } cases[] = {
        {u',', lngEn, dstComma},      {u'.', lngDe, dstPoint},  {u'\u066B', lngDe, dstComma},
        {u'\u066B', lngEn, dstPoint}, {u'\0', lngDe, dstComma},
    };
    // A character that is neither comma nor point falls back by language: German gives dstComma
    // and English dstPoint, so U+066B under lngDe gives dstComma.
    for (const auto& c : cases)
        EXPECT_EQ(DecSepTypeOf(QChar(c.Separator), c.Language), c.Expected) << int(c.Separator);
}

TEST(uOtherSettingsTest, ThousandsSeparatorTypeWithTheLanguageFallback)
{
    const struct {
        char16_t Separator;
        TLanguageType Language;
        TThousSepType Expected;
    } cases[] = {
        {u'.', lngEn, tstPoint},       {u',', lngDe, tstComma},      {u' ', lngDe, tstSpace},
        {u'\'', lngEn, tstApostrophe}, {u'\0', lngDe, tstNone},      {u'\u00A0', lngDe, tstPoint},
        {u'\u00A0', lngEn, tstComma},  {u'\u202F', lngDe, tstPoint}, {u'\u2019', lngEn, tstComma},
    };
    // Space, apostrophe and NUL map directly, NUL to tstNone; other characters, U+2019 among them,
    // fall back to tstPoint under German and tstComma under English.
    for (const auto& c : cases)
        EXPECT_EQ(ThousSepTypeOf(QChar(c.Separator), c.Language), c.Expected) << int(c.Separator);
}

TEST(uOtherSettingsTest, NewSizeSettingsFollowTheLocale)
{
    {
        // The settings read the locale when they are built, so each object is built inside the
        // block whose locale it should follow.
        qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
        const TSizeSettings size;
        EXPECT_EQ(size.DecSepType(), dstComma);
        EXPECT_EQ(size.ThousSepType(), tstPoint);
        EXPECT_EQ(size.SizeUnit(), suByte);
        EXPECT_EQ(size.Digits(), 0);
    }
    {
        qmtest::TPinnedLocale pin("en_US.UTF-8", "America/New_York");
        const TSizeSettings size;
        EXPECT_EQ(size.DecSepType(), dstPoint);
        EXPECT_EQ(size.ThousSepType(), tstComma);
    }
}

TEST(uOtherSettingsTest, CustomFormatReadsAsTheLocalePatternWhileTheSystemsFormatIsOn)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    TDateTimeSettings dates;
    EXPECT_TRUE(dates.UseSystemsFormat());
    // While UseSystemsFormat is on, the getter returns the locale pattern, and the stored custom
    // value stays hidden until the flag is switched off.
    EXPECT_EQ(dates.CustomFormat(), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    dates.SetCustomFormat(QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(dates.CustomFormat(), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    dates.SetUseSystemsFormat(false);
    EXPECT_EQ(dates.CustomFormat(), QStringLiteral("yyyy-mm-dd"));

    TDateTimeSettings copy;
    copy.Assign(dates);
    EXPECT_FALSE(copy.UseSystemsFormat());
    EXPECT_EQ(copy.CustomFormat(), QStringLiteral("yyyy-mm-dd"));

    TDateTimeSettings fresh;
    fresh.SetUseSystemsFormat(false);
    // No custom format was ever stored here, so switching the flag off shows an empty string.
    EXPECT_TRUE(fresh.CustomFormat().isEmpty());
}

TEST(uOtherSettingsTest, AssignCopiesEveryValueIntoOwnObjects)
{
    TOtherSettings source;
    source.SetShowTrailingPathDelim(true);
    source.SizeSettings().SetSizeUnit(suMegaByte);
    source.SizeSettings().SetDecSepType(dstComma);
    source.SizeSettings().SetThousSepType(tstApostrophe);
    source.SizeSettings().SetDigits(2);
    source.DateTimeSettings().SetUseSystemsFormat(false);
    source.DateTimeSettings().SetCustomFormat(QStringLiteral("hh:nn"));

    TOtherSettings target;
    EXPECT_FALSE(target.ShowTrailingPathDelim());
    target.Assign(source);
    EXPECT_TRUE(target.ShowTrailingPathDelim());
    EXPECT_EQ(target.SizeSettings().SizeUnit(), suMegaByte);
    EXPECT_EQ(target.SizeSettings().DecSepType(), dstComma);
    EXPECT_EQ(target.SizeSettings().ThousSepType(), tstApostrophe);
    EXPECT_EQ(target.SizeSettings().Digits(), 2);
    EXPECT_EQ(target.DateTimeSettings().CustomFormat(), QStringLiteral("hh:nn"));

    // Changing the target's nested object leaves the source's at 2, so Assign copies the values
    // and does not share the nested objects.
    target.SizeSettings().SetDigits(5);
    EXPECT_EQ(source.SizeSettings().Digits(), 2);
}

TEST(uOtherSettingsTest, PublishedPropertiesRoundTripByName)
{
    TSizeSettings size;
    size.SetSizeUnit(suGigaByte);
    size.SetThousSepType(tstNone);
    size.SetDigits(3);
    EXPECT_EQ(qmtest::PropertyNames(size), (QStringList{"SizeUnit", "DecSepType", "ThousSepType", "Digits"}));
    // Enum values are written as the text of their identifier.
    EXPECT_EQ(size.GetPropertyText(u"SizeUnit"), QStringLiteral("suGigaByte"));
    TSizeSettings loaded;
    qmtest::RoundTrip(size, loaded);
    EXPECT_EQ(loaded.SizeUnit(), suGigaByte);
    EXPECT_EQ(loaded.ThousSepType(), tstNone);
    EXPECT_EQ(loaded.Digits(), 3);

    TDateTimeSettings dates;
    EXPECT_EQ(qmtest::PropertyNames(dates), (QStringList{"UseSystemsFormat", "CustomFormat"}));
    const TOtherSettings other;
    EXPECT_EQ(qmtest::PropertyNames(other), (QStringList{"ShowTrailingPathDelim"}));
}
