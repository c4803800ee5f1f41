/*
 * Tests date and time format settings taken from a locale, and the pattern language used to format
 * and read date-time values. TPinnedLocale fixes the process locale and time zone for a test, and
 * FormatSettings() then reflects them. Other tests build settings directly with
 * TFormatSettings::FromLocale. They also cover turning Qt patterns into this pattern language and
 * reading texts back with TryStrToDateTime. The last test round-trips texts in every locale Qt
 * knows.
 */
#include "rtl/FormatSettings.h"
#include "support/PinnedLocale.h"

#include <gtest/gtest.h>

namespace {

// Invalid components give NoDate rather than throwing, so a bad case shows up as a comparison
// failure.
TDateTime Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return TDateTime::TryEncode(y, mo, d, h, mi, s, ms).value_or(TDateTime::NoDate());
}

TEST(FormatSettingsTest, GermanLocale)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    const TFormatSettings& fs = FormatSettings();
    EXPECT_EQ(fs.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(fs.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(fs.DecimalSeparator, u',');
    EXPECT_EQ(fs.ThousandSeparator, u'.');
    EXPECT_EQ(fs.DateSeparator, u'.');
    EXPECT_EQ(DateTimeToStr(Make(2024, 3, 5, 7, 8, 9)), "05.03.2024 07:08:09");
    EXPECT_EQ(DateTimeToStr(Make(2024, 3, 5)), "05.03.2024");
    // Midnight shows the date alone, whatever the milliseconds (photo dates carry 500).
    EXPECT_EQ(DateTimeToStr(Make(2011, 5, 14, 0, 0, 0, 500)), "14.05.2011");
    // One second past midnight is enough to bring the time back.
    EXPECT_EQ(DateTimeToStr(Make(2011, 5, 14, 0, 0, 1, 500)), "14.05.2011 00:00:01");
    EXPECT_EQ(FormatDateTime("dddddd", Make(2024, 3, 5)), QString::fromUtf8("Dienstag, 5. März 2024"));
}

TEST(FormatSettingsTest, EnglishLocale)
{
    qmtest::TPinnedLocale pin("en_US.UTF-8", "America/New_York");
    const TFormatSettings& fs = FormatSettings();
    EXPECT_EQ(fs.ShortDateFormat, "m/d/yyyy");
    EXPECT_EQ(fs.LongTimeFormat, "h:nn:ss ampm");
    EXPECT_EQ(fs.DecimalSeparator, u'.');
    EXPECT_EQ(fs.ThousandSeparator, u',');
    EXPECT_EQ(DateTimeToStr(Make(2024, 3, 5, 7, 8, 9)), "3/5/2024 7:08:09 AM");
    EXPECT_EQ(DateTimeToStr(Make(2024, 3, 5, 13, 8, 9)), "3/5/2024 1:08:09 PM");
    // In the 12-hour form hour 0 shows as 12 AM.
    EXPECT_EQ(DateTimeToStr(Make(2024, 3, 5, 0, 30)), "3/5/2024 12:30:00 AM");
    EXPECT_EQ(DateTimeToStr(Make(1850, 12, 24)), "12/24/1850");
}

TEST(FormatSettingsTest, PatternLetters)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    const TDateTime t = Make(2024, 3, 5, 13, 8, 9, 45);
    struct Case {
        const char* pattern;
        const char* text;
    };
    // "m" after an hour means minutes, otherwise the month: "mm hh mm" gives month 03, hour 13,
    // then minute 08. A '/' prints the locale's date separator, '.' in German. "ddddd", "tt" and
    // "c" give the short date, the long time and both. Quoted text and unknown letters pass
    // through unchanged.
    for (const Case& c :
         {Case{"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 13:08:09.045"}, Case{"d/m/yy", "5.3.24"},
          Case{"dddd, d. mmmm yyyy", "Dienstag, 5. März 2024"}, Case{"hh:mm", "13:08"},
          Case{"HH:MM", "13:08"}, Case{"mm hh mm", "03 13 08"}, Case{"'um' h:nn", "um 13:08"},
          Case{"\"Tag\" d", "Tag 5"}, Case{"h AM/PM", "1 PM"}, Case{"h am/pm", "1 pm"}, Case{"h a/p", "1 p"},
          Case{"hh", "13"}, Case{"s z", "9 45"}, Case{"ddddd", "05.03.2024"},
          Case{"c", "05.03.2024 13:08:09"}, Case{"tt", "13:08:09"}, Case{"x", "x"}}) {
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), t), QString::fromUtf8(c.text)) << c.pattern;
    }
}

TEST(FormatSettingsTest, MissingDateGivesTheEmptyText)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    EXPECT_EQ(DateTimeToStr(TDateTime::NoDate()), "");
    EXPECT_EQ(FormatDateTime("yyyy", TDateTime::NoDate()), "");
    // A value far outside the range of dates formats as empty, as a missing date does.
    EXPECT_EQ(FormatDateTime("yyyy", TDateTime(1e300)), "");
}

TEST(FormatSettingsTest, QtPatternsBecomeFourDigitYearPatternsWithoutZoneNames)
{
    struct Case {
        const char* qt;
        char dateSeparator;
        const char* pattern;
    };
    // Qt's "yy" widens to "yyyy", and the zone "t" is dropped along with the space next to it.
    // "AP" becomes "ampm", and a narrow no-break space turns into a plain space. Literal text is
    // double-quoted, and so is a '/' that differs from the target's date separator; with '/' as
    // the separator it stays bare. Qt's doubled '' becomes one apostrophe.
    for (const Case& c :
         {Case{"dd.MM.yy", '.', "dd.mm.yyyy"}, Case{"M/d/yy", '/', "m/d/yyyy"},
          Case{"HH:mm:ss t", '.', "hh:nn:ss"}, Case{"h:mm:ss AP t", '/', "h:nn:ss ampm"},
          Case{"t HH:mm", '.', "hh:nn"}, Case{"h:mm:ss\u202fAP", '/', "h:nn:ss ampm"},
          Case{"H時mm分ss秒 t", '/', "h\"時\"nn\"分\"ss\"秒\""},
          Case{"dddd, d MMMM yyyy 'г'.", '.', "dddd, d mmmm yyyy \"г\"."},
          Case{"'o''clock' h", '/', "\"o'clock\" h"}, Case{"yyyy/MM/dd", '-', "yyyy\"/\"mm\"/\"dd"}}) {
        EXPECT_EQ(DateTimePatternFromQt(QString::fromUtf8(c.qt), QChar(c.dateSeparator), u':'),
                  QString::fromUtf8(c.pattern))
            << c.qt;
    }
    // The quoted forms write their text back.
    TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QLocale::English));
    // The quoted pattern text is written out as is, apostrophe included.
    EXPECT_EQ(FormatDateTime("\"o'clock\" h", Make(2024, 1, 1, 7), fs), "o'clock 7");
}

TEST(FormatSettingsTest, ReadsDateTimeTextsOfTheCurrentSettings)
{
    struct Case {
        const char* locale;
        const char* text;
        TDateTime expected; // NoDate: the text must not read
    };
    // Extra spaces, single-digit day, month and minute, a two-digit year ("24" as 2024) and AM/PM
    // in any case all read. A non-leap 29 February, hour 24, trailing text, a wrong separator and
    // an unknown AM/PM marker are rejected.
    const Case cases[] = {
        {"de_DE", "05.03.2024 07:08:09", Make(2024, 3, 5, 7, 8, 9)},
        {"de_DE", "05.03.2024", Make(2024, 3, 5)},
        {"de_DE", "  5.3.2024   7:08 ", Make(2024, 3, 5, 7, 8)},
        {"de_DE", "05.03.24 23:59:59", Make(2024, 3, 5, 23, 59, 59)},
        {"de_DE", "29.02.2024 00:00:00", Make(2024, 2, 29)},
        {"en_US", "3/5/2024 1:08:09 PM", Make(2024, 3, 5, 13, 8, 9)},
        {"en_US", "3/5/2024 12:30:00 am", Make(2024, 3, 5, 0, 30)},
        {"en_US", "3/5/2024 12:00:00 PM", Make(2024, 3, 5, 12)},
        {"en_US", "12/24/1850", Make(1850, 12, 24)},
        {"de_DE", "", TDateTime::NoDate()},
        {"de_DE", "gestern", TDateTime::NoDate()},
        {"de_DE", "29.02.2023", TDateTime::NoDate()},
        {"de_DE", "05.03.2024 24:00:00", TDateTime::NoDate()},
        {"de_DE", "05.03.2024 07:08:09 x", TDateTime::NoDate()},
        {"de_DE", "05.03.2024x", TDateTime::NoDate()},
        {"de_DE", "05-03-2024", TDateTime::NoDate()},
        {"en_US", "3/5/2024 1:08:09 XM", TDateTime::NoDate()},
    };
    for (const Case& c : cases) {
        const TFormatSettings fs = TFormatSettings::FromLocale(QLocale(QString::fromLatin1(c.locale)));
        const std::optional<TDateTime> read = TryStrToDateTime(QString::fromUtf8(c.text), fs);
        // A NoDate expectation marks a text that must not read.
        if (c.expected.HasDate()) {
            ASSERT_TRUE(read.has_value()) << c.locale << " " << c.text;
            // Comparing linear milliseconds checks the exact instant, not just the date.
            EXPECT_EQ(read->LinearMSecs(), c.expected.LinearMSecs()) << c.locale << " " << c.text;
        } else {
            EXPECT_FALSE(read.has_value()) << c.locale << " " << c.text;
        }
    }
}

TEST(FormatSettingsTest, DateTimeTextsReadBackInEveryLocale)
{
    const TDateTime values[] = {Make(2024, 3, 5),          Make(2024, 3, 5, 0, 30, 1),
                                Make(2024, 12, 31, 12),    Make(1999, 11, 28, 13, 8, 9),
                                Make(5, 1, 1, 23, 59, 59), Make(9999, 12, 31, 1)};
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
        const TFormatSettings fs = TFormatSettings::FromLocale(locale);
        for (const TDateTime value : values) {
            // Both the default form and the explicit short date plus long time must read back to
            // the same milliseconds. The values include year 5, year 9999, noon and a time with
            // seconds past midnight.
            for (const QString& text : {DateTimeToStr(value, fs), FormatDateTime("ddddd tt", value, fs)}) {
                const std::optional<TDateTime> read = TryStrToDateTime(text, fs);
                ASSERT_TRUE(read.has_value()) << locale.name().toStdString() << " " << text.toStdString();
                EXPECT_EQ(read->LinearMSecs(), value.LinearMSecs())
                    << locale.name().toStdString() << " " << text.toStdString();
            }
        }
    }
}

} // namespace
