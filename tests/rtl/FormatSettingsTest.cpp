#include "rtl/FormatSettings.h"
#include "support/PinnedLocale.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(FormatDateTime("yyyy", TDateTime(1e300)), "");
}

TEST(FormatSettingsTest, QtPatternsBecomeFourDigitYearPatternsWithoutZoneNames)
{
    struct Case {
        const char* qt;
        char dateSeparator;
        const char* pattern;
    };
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
    EXPECT_EQ(FormatDateTime("\"o'clock\" h", Make(2024, 1, 1, 7), fs), "o'clock 7");
}

} // namespace
