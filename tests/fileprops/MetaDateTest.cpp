/*
 * Tests the date helpers: TDateTimeInfo's long and short part texts, and month and day names that
 * follow the LanguageManager's current language. It also covers ExpandDateTemplate's colon
 * templates, ParseDateTimeByMask, and the compact yyyymmddThhnnss form written by
 * DateTimeToCompactText. Make and Parts build expected values. EnglishNames and PinnedTimeZone are
 * scope guards that change process-wide state (the language or the TZ variable) and set it back in
 * their destructors, so each must stay inside one test. Every parsed value carries 500
 * milliseconds, and the expectations include them.
 */
#include "fileprops/MetaDate.h"

#include "rtl/Translation.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TDateTime Make(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    // value() is taken without a check, so every fixture date passed here must be a valid one.
    return TDateTime::TryEncode(y, m, d, h, n, s, ms).value();
}

TDateTimeParts Parts(int y, int m, int d, int h, int n, int s, int ms)
{
    return {y, m, d, h, n, s, ms};
}

// Switches the process's translation manager to English with the program's table
// for one test, and back to German afterwards.
class EnglishNames {
public:
    EnglishNames()
    {
        // The table is loaded before the switch, so English names are available as soon as lngEn
        // is active.
        LanguageManager().Load(QStringLiteral(QM_SOURCE_DIR "/resources/languages.xml"));
        LanguageManager().SetLanguage(lngEn);
    }
    // Sets German rather than the language that was active before; the other tests expect German
    // names such as März.
    ~EnglishNames() { LanguageManager().SetLanguage(lngDe); }
};

// Pins the time zone to one with a daylight-saving switch for one test.
class PinnedTimeZone {
public:
    // FHadOld separates an unset TZ from one set to an empty value, so the destructor can unset it
    // instead of leaving an empty TZ behind.
    explicit PinnedTimeZone(const char* zone) : FOld(qgetenv("TZ")), FHadOld(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        ReloadLocalTimeZone();
    }
    ~PinnedTimeZone()
    {
        if (FHadOld)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        ReloadLocalTimeZone();
    }

private:
    QByteArray FOld;
    bool FHadOld;
};

TEST(MetaDateTest, PartsInLongAndShortForm)
{
    // 4 March 2012 is a Sunday.
    const TDateTimeInfo info = TDateTimeInfo::Create(Make(2012, 3, 4, 9, 7, 5, 5));
    const struct {
        TDateTimePartLong part;
        const char* longForm;
        const char* shortForm;
    } cases[] = {
        {dplNameOfMonth, "März", "Mär"},
        {dplNameOfDay, "Sonntag", "So"},
        {dplYear, "2012", "12"},
        {dplMonth, "03", "3"},
        {dplDay, "04", "4"},
        {dplHour, "09", "9"},
        {dplMinute, "07", "7"},
        {dplSecond, "05", "5"},
        {dplMilliSecond, "005", "5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(info.GetLongPart(c.part), QString::fromUtf8(c.longForm)) << c.longForm;
        // Each row checks both forms of one part: short forms drop leading zeros and shorten names
        // to a few letters.
        EXPECT_EQ(info.GetShortPart(TDateTimePartShort(c.part)), QString::fromUtf8(c.shortForm))
            << c.shortForm;
    }
    const TDateTimeInfo late = TDateTimeInfo::Create(Make(1999, 12, 31, 23, 59, 58, 999));
    EXPECT_EQ(late.GetMilliSecond().LongFormat, "999");
    EXPECT_EQ(late.GetHour().ShortFormat, "23");
}

TEST(MetaDateTest, YearForms)
{
    const struct {
        int year;
        const char* longForm;
        const char* shortForm;
    } cases[] = {{2012, "2012", "12"}, {5, "0005", "05"}, {999, "0999", "99"}, {100, "0100", "00"}};
    for (const auto& c : cases) {
        const TDateTimeInfo::TStringInfo year = TDateTimeInfo::Create(Make(c.year, 6, 7)).GetYear();
        EXPECT_EQ(year.LongFormat, c.longForm);
        EXPECT_EQ(year.ShortFormat, c.shortForm);
    }
}

TEST(MetaDateTest, MonthAndWeekdayNamesFollowTheLanguage)
{
    const char* german[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                            "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    const char* english[] = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
    const char* germanDays[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                "Freitag", "Samstag",  "Sonntag"};
    const char* englishDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};
    const char* englishShortDays[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};

    // First checks that the German names are entries of the lngDe dictionary, then that the
    // default output matches them month by month.
    for (const char* name : german)
        EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(QString::fromUtf8(name))) << name;
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(TDateTimeInfo::Create(Make(2012, m, 1)).GetNameOfMonth().LongFormat,
                  QString::fromUtf8(german[m - 1]));
    // 2 January 2012 is a Monday.
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(TDateTimeInfo::Create(Make(2012, 1, 2 + d)).GetNameOfDay().LongFormat,
                  QString::fromUtf8(germanDays[d]));

    // From here to the end of the test English is active; the guard switches back to German when
    // the test body returns.
    EnglishNames english_;
    for (int m = 1; m <= 12; ++m) {
        const TDateTimeInfo::TStringInfo name = TDateTimeInfo::Create(Make(2012, m, 1)).GetNameOfMonth();
        EXPECT_EQ(name.LongFormat, english[m - 1]);
        // Short month names are the first three letters of the English name, while the short day
        // names below have two letters.
        EXPECT_EQ(name.ShortFormat, QString::fromLatin1(english[m - 1]).left(3));
    }
    for (int d = 0; d < 7; ++d) {
        const TDateTimeInfo::TStringInfo name = TDateTimeInfo::Create(Make(2012, 1, 2 + d)).GetNameOfDay();
        EXPECT_EQ(name.LongFormat, englishDays[d]);
        EXPECT_EQ(name.ShortFormat, englishShortDays[d]);
    }
}

TEST(MetaDateTest, ExpandsTemplates)
{
    const TDateTimeInfo info = TDateTimeInfo::Create(Make(2012, 1, 10, 14, 30, 5));
    const struct {
        const char* dateTemplate;
        const char* expected;
    } cases[] = {
        {"dplDay:.:dplMonth:.:dplYear", "10.01.2012"},
        {"dpsDay:. :dplNameOfMonth: :dplYear", "10. Januar 2012"},
        {"dpsNameOfDay:, :dpsHour:h", "Di, 14h"},
        {"dplHour::dplMinute:\n:dplSecond:", "143005"},
        {"dplYear\r\ndplMonth\ndplsUnknown", "201201"},
        {"dplsUnknown", ""},
        {"Datum", "Datum"},
        {"dplyear", "dplyear"}, // identifiers are case-sensitive
        {"", ""},
    };
    // The cases cover several template rules. Parts may be separated by colons or line breaks, and
    // an empty part from "::" adds nothing. dplsUnknown expands to nothing, while Datum and
    // dplyear stay as written.
    for (const auto& c : cases)
        EXPECT_EQ(ExpandDateTemplate(info, QString::fromUtf8(c.dateTemplate)), QString::fromUtf8(c.expected))
            << c.dateTemplate;
}

TEST(MetaDateTest, ParsesAgainstMasks)
{
    const QString exif = QStringLiteral("YYYY:MM:DD HH:NN:SS");
    const struct {
        const char* text;
        const char* mask;
        TDateTimeParts expected;
    } cases[] = {
        {"2011:05:14 16:30:02", "YYYY:MM:DD HH:NN:SS", Parts(2011, 5, 14, 16, 30, 2, 500)},
        // Positions outside the digit groups are skipped whatever they hold.
        {"2011-05-14T16-30-02", "YYYY:MM:DD HH:NN:SS", Parts(2011, 5, 14, 16, 30, 2, 500)},
        // Unknown time parts written as blanks count as 0.
        {"2011:05:14   :  :  ", "YYYY:MM:DD HH:NN:SS", Parts(2011, 5, 14, 0, 0, 0, 500)},
        {"20120229", "YYYYMMDD", Parts(2012, 2, 29, 0, 0, 0, 500)},
        {"18000101", "yyyymmdd", Parts(1800, 1, 1, 0, 0, 0, 500)},
        {"20120110T143005", "yyyymmddThhnnss", Parts(2012, 1, 10, 14, 30, 5, 500)},
        {"99991231T235959", "yyyymmddThhnnss", Parts(9999, 12, 31, 23, 59, 59, 500)},
    };
    // Mask letters mark digit positions in either case, and only their positions matter; each
    // result carries 500 ms although no text holds milliseconds.
    for (const auto& c : cases) {
        const TDateTime parsed = ParseDateTimeByMask(QString::fromUtf8(c.text), QString::fromUtf8(c.mask));
        ASSERT_TRUE(parsed.HasDate()) << c.text;
        EXPECT_EQ(parsed.Decode(), c.expected) << c.text;
    }
    // The stored day count: 10 January 2012 is day 40918 after 30 December 1899.
    EXPECT_DOUBLE_EQ(ParseCompactDateTime("20120110T143005").Value(),
                     40918 + (14 * 3600 + 30 * 60 + 5.5) / 86400);
    // The QString mask overload must give the same value as Make with 500 ms.
    EXPECT_EQ(ParseDateTimeByMask("2011:05:14 16:30:02", exif), Make(2011, 5, 14, 16, 30, 2, 500));
}

TEST(MetaDateTest, RejectsMalformedDateTexts)
{
    const struct {
        const char* text;
        const char* mask;
    } cases[] = {
        {"20120110T14305", "yyyymmddThhnnss"}, // a digit missing
        {"", "yyyymmddThhnnss"},
        {"20110229", "YYYYMMDD"}, // 2011 is no leap year
        {"20120230", "YYYYMMDD"},
        {"20121301", "YYYYMMDD"},
        {"0000:00:00 00:00:00", "YYYY:MM:DD HH:NN:SS"}, // an EXIF date written with zeros only
        {"    :  :     :  :  ", "YYYY:MM:DD HH:NN:SS"},
        {"2011:05:14 24:00:00", "YYYY:MM:DD HH:NN:SS"},
        {"2011:05:14 16:60:00", "YYYY:MM:DD HH:NN:SS"},
        {"2011:05:14 16:30:60", "YYYY:MM:DD HH:NN:SS"},
        {"2011:O5:14 16:30:02", "YYYY:MM:DD HH:NN:SS"}, // a letter O for a zero makes the month 0
        {"2011:-5:14 16:30:02", "YYYY:MM:DD HH:NN:SS"},
        {"99999999999999999999:01:01", "yyyyyyyyyyyyyyyyyyyy:mm:dd"},
        {"2011:05:14", "YYYY:MM:DD HH:NN:SS"},
    };
    // Each case must give a value without a date. The causes are a wrong digit count, an
    // impossible calendar day or month, or an hour of 24 or a minute or second of 60. Text of only
    // zeros or blanks, a twenty-digit year, or text shorter than the mask also fail.
    for (const auto& c : cases)
        EXPECT_FALSE(ParseDateTimeByMask(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)).HasDate())
            << c.text;
    // A sixteen-digit year group holding 2011 behind leading zeros is accepted, so a wide year
    // group is not rejected for its width alone.
    EXPECT_TRUE(ParseDateTimeByMask("0000000000002011:05:14", "yyyyyyyyyyyyyyyy:mm:dd").HasDate());
}

TEST(MetaDateTest, CompactTextRoundTrip)
{
    // Writing truncates milliseconds rather than rounding: 14:30:05.999 is written as 143005.
    EXPECT_EQ(DateTimeToCompactText(Make(2012, 1, 10, 14, 30, 5, 999)), "20120110T143005");
    // A value without a date is written as 1 January of year 100 at midnight, not as an empty
    // text.
    EXPECT_EQ(DateTimeToCompactText(TDateTime::NoDate()), "01000101T000000");
    for (const char* text : {"20120110T143005", "18991229T060000", "00010101T000000", "99991231T235959"}) {
        const TDateTime parsed = ParseCompactDateTime(QString::fromLatin1(text));
        EXPECT_EQ(DateTimeToCompactText(parsed), text);
        // Parsing sets 500 ms and writing drops them again, so every text here survives the round
        // trip unchanged.
        EXPECT_EQ(parsed.Decode().MilliSecond, 500) << text;
    }
}

TEST(MetaDateTest, LocalTimeZoneDoesNotShiftParsedDates)
{
    // 02:30 on 27 March 2011 does not exist on Berlin clocks; the date text still
    // means that civil time.
    PinnedTimeZone berlin("Europe/Berlin");
    // Both Decode and the compact text must give 02:30, so neither parsing nor writing may pass
    // through Berlin local time.
    const TDateTime parsed = ParseDateTimeByMask("2011:03:27 02:30:00", "YYYY:MM:DD HH:NN:SS");
    EXPECT_EQ(parsed.Decode(), Parts(2011, 3, 27, 2, 30, 0, 500));
    EXPECT_EQ(DateTimeToCompactText(parsed), "20110327T023000");
}

} // namespace
