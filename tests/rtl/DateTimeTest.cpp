/*
 * Tests TDateTime, a day count held in a double with day 0 at 1899-12-30 and the time of day as a
 * fraction. It covers known dates, encoding and decoding to parts, millisecond arithmetic, and
 * conversion to and from POSIX timespec and QDateTime in a pinned zone. Before day 0 the whole
 * part counts days back while the fraction still counts forward from midnight, so ordering cannot
 * use the raw double. Values outside 0001-01-01 to 9999-12-31 are invalid, but no conversion of
 * them may overflow.
 */
#include "rtl/DateTime.h"
#include "support/PinnedLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

// A failed encode is recorded as a test failure, and NoDate is returned so the test keeps running.
TDateTime Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    const std::optional<TDateTime> t = TDateTime::TryEncode(y, mo, d, h, mi, s, ms);
    EXPECT_TRUE(t.has_value()) << y << "-" << mo << "-" << d;
    return t.value_or(TDateTime::NoDate());
}

// Day counts checked with Python's datetime (date - date(1899, 12, 30)).
TEST(DateTimeTest, DayCountsOfKnownDates)
{
    struct Case {
        int y, m, d;
        double days;
        int isoWeekday;
    };
    // For example, 2000-01-01 lies 36526 days after 1899-12-30 and was a Saturday, ISO weekday 6.
    for (const Case c : {Case{1899, 12, 30, 0, 6}, Case{1900, 1, 1, 2, 1}, Case{2000, 1, 1, 36526, 6},
                         Case{2024, 3, 5, 45356, 2}, Case{100, 1, 1, -657434, 5}, Case{1, 1, 1, -693593, 1},
                         Case{9999, 12, 31, 2958465, 5}, Case{1800, 1, 1, -36522, 3}}) {
        const TDateTime t = Make(c.y, c.m, c.d);
        EXPECT_EQ(t.Value(), c.days) << c.y;
        EXPECT_EQ(t.DayOfWeek(), c.isoWeekday) << c.y;
        EXPECT_EQ(t.Decode(), (TDateTimeParts{c.y, c.m, c.d, 0, 0, 0, 0})) << c.y;
    }
}

TEST(DateTimeTest, MissingDateIsOneJanuaryOfTheYear100)
{
    // Only that exact value, midnight of 0100-01-01, counts as no date; one second later already
    // has a date.
    EXPECT_EQ(TDateTime().Value(), NoDateValue);
    EXPECT_FALSE(TDateTime().HasDate());
    EXPECT_TRUE(Make(100, 1, 1, 0, 0, 1).HasDate());
    EXPECT_EQ(TDateTime::NoDate().Decode(), (TDateTimeParts{100, 1, 1, 0, 0, 0, 0}));
}

TEST(DateTimeTest, TimeOfDayBefore1899CountsForwardFromMidnight)
{
    const TDateTime morning = Make(1899, 12, 29, 6);
    const TDateTime evening = Make(1899, 12, 29, 18);
    // Day -1 plus six hours counted forward gives -1.25, and 18:00 gives -1.75, so the later time
    // has the smaller double; the comparisons below still order them by time.
    EXPECT_EQ(morning.Value(), -1.25);
    EXPECT_EQ(evening.Value(), -1.75);
    EXPECT_LT(morning, evening);
    EXPECT_LT(evening, Make(1899, 12, 30));
    EXPECT_LT(Make(1899, 12, 28, 23, 59, 59, 999), morning);
    EXPECT_EQ(TDateTime(-1.75).Decode(), (TDateTimeParts{1899, 12, 29, 18, 0, 0, 0}));
}

TEST(DateTimeTest, PartsRoundTripToTheMillisecond)
{
    for (const TDateTimeParts p :
         {TDateTimeParts{2024, 2, 29, 23, 59, 59, 999}, TDateTimeParts{1, 1, 1, 0, 0, 0, 1},
          TDateTimeParts{1850, 7, 14, 12, 30, 15, 500}, TDateTimeParts{9999, 12, 31, 23, 59, 59, 999}}) {
        const TDateTime t = Make(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MilliSecond);
        EXPECT_EQ(t.Decode(), p) << p.Year;
        // LinearMSecs is a plain millisecond count, so going through it and back must give the
        // identical double.
        EXPECT_EQ(TDateTime::FromLinearMSecs(t.LinearMSecs()).Value(), t.Value()) << p.Year;
    }
}

TEST(DateTimeTest, RejectsImpossibleParts)
{
    // Years run from 1 to 9999. 1900 is divisible by 100 but not by 400, so it is no leap year,
    // unlike 2000.
    EXPECT_FALSE(TDateTime::TryEncode(2011, 2, 29));
    EXPECT_FALSE(TDateTime::TryEncode(1900, 2, 29)); // no leap year
    EXPECT_TRUE(TDateTime::TryEncode(2000, 2, 29));
    EXPECT_FALSE(TDateTime::TryEncode(0, 1, 1));
    EXPECT_FALSE(TDateTime::TryEncode(10000, 1, 1));
    EXPECT_FALSE(TDateTime::TryEncode(2020, 1, 1, 24));
    EXPECT_FALSE(TDateTime::TryEncode(2020, 1, 1, 0, 60));
    EXPECT_FALSE(TDateTime::TryEncode(2020, 1, 1, 0, 0, 0, 1000));
}

TEST(DateTimeTest, SubMillisecondStepsStillCompareInOrder)
{
    const TDateTime t = Make(2024, 3, 5, 12);
    // A day has 86'400'000 ms, so a step of 1/864'000'000 day is a tenth of a millisecond;
    // comparison must not round it away.
    const TDateTime tick(t.Value() + 1.0 / 864'000'000.0); // 100 microseconds later
    EXPECT_LT(t, tick);
    EXPECT_NE(t, tick);
}

TEST(DateTimeTest, OutOfRangeValuesAreInvalidAndNeverOverflow)
{
    // 3e6 lies past 9999-12-31 (2958465), and -7e5 lies before 0001-01-01 (-693593).
    for (const double v : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), 3e6, -7e5}) {
        const TDateTime t(v);
        EXPECT_FALSE(t.IsValid()) << v;
        EXPECT_FALSE(t.ToQDateTime().isValid()) << v;
        EXPECT_FALSE(t.ToTimespec().has_value()) << v;
        (void)t.Decode();
        (void)t.AddMSecs(INT64_MAX);
        (void)t.AddMSecs(INT64_MIN);
    }
    // Adding INT64_MAX milliseconds stops at the last millisecond of 9999-12-31 instead of
    // wrapping.
    EXPECT_EQ(Make(9999, 12, 31).AddMSecs(INT64_MAX).Decode(),
              (TDateTimeParts{9999, 12, 31, 23, 59, 59, 999}));
}

TEST(DateTimeTest, AddMSecsCrossesMidnightBefore1899)
{
    const TDateTime t = Make(1899, 12, 29, 23, 59, 59, 500);
    // 23:59:59.500 plus 600 ms crosses into 00:00:00.100 on 1899-12-30, day 0, where the day count
    // changes sign.
    EXPECT_EQ(t.AddMSecs(600).Decode(), (TDateTimeParts{1899, 12, 30, 0, 0, 0, 100}));
    EXPECT_EQ(t.AddMSecs(-86'400'000).Decode(), (TDateTimeParts{1899, 12, 28, 23, 59, 59, 500}));
}

// Local times checked with Python's datetime.fromtimestamp and zoneinfo.
TEST(DateTimeTest, PosixTimesInLocalTime)
{
    struct Case {
        const char* zone;
        time_t seconds;
        TDateTimeParts local;
    };
    for (const Case& c : {Case{"Europe/Berlin", 0, {1970, 1, 1, 1, 0, 0, 0}},
                          Case{"Europe/Berlin", 1720000000, {2024, 7, 3, 11, 46, 40, 0}},
                          Case{"Europe/Berlin", 1700000000, {2023, 11, 14, 23, 13, 20, 0}},
                          Case{"America/New_York", 0, {1969, 12, 31, 19, 0, 0, 0}},
                          Case{"America/New_York", 1720000000, {2024, 7, 3, 5, 46, 40, 0}}}) {
        qmtest::TPinnedLocale pin("en_US.UTF-8", c.zone);
        timespec ts{};
        ts.tv_sec = c.seconds;
        // 123'999'999 ns becomes 123 ms, and converting back gives 123'000'000 ns, so the round
        // trip holds to the millisecond.
        ts.tv_nsec = 123'999'999; // cut, not rounded, to 123 ms
        TDateTimeParts expected = c.local;
        expected.MilliSecond = 123;
        const TDateTime t = TDateTime::FromTimespec(ts);
        EXPECT_EQ(t.Decode(), expected) << c.zone << " " << c.seconds;
        const std::optional<timespec> back = t.ToTimespec();
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->tv_sec, c.seconds);
        EXPECT_EQ(back->tv_nsec, 123'000'000);
    }
}

// What localtime_r says, a leap second kept inside its minute.
TDateTimeParts LocalTimeParts(time_t seconds)
{
    // tm_sec is 60 during a leap second in zones that count them; clamping to 59 keeps that second
    // inside its minute, as TDateTime does.
    tm local{};
    EXPECT_NE(localtime_r(&seconds, &local), nullptr);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            std::min(local.tm_sec, 59),
            0};
}

// Converts whole seconds, with zero nanoseconds.
TDateTimeParts FromSeconds(time_t seconds)
{
    timespec ts{};
    ts.tv_sec = seconds;
    return TDateTime::FromTimespec(ts).Decode();
}

// Offset changes, checked with Python's datetime.fromtimestamp and zoneinfo: the
// last second before each change and the first after it.
TEST(DateTimeTest, PosixTimesAcrossOffsetChanges)
{
    struct Case {
        const char* zone;
        time_t seconds;
        TDateTimeParts before;
        TDateTimeParts after;
    };
    // In Berlin the spring change skips 02:00 to 02:59, and the autumn change repeats that hour,
    // so the clock steps back from 02:59:59 to 02:00:00. In 1893 the offset grows by 6 min 32 s,
    // so 23:59:59 is followed by 00:06:32.
    const Case cases[] = {
        {"Europe/Berlin", 1301187600, {2011, 3, 27, 1, 59, 59, 0}, {2011, 3, 27, 3, 0, 0, 0}},
        {"Europe/Berlin", 1319936400, {2011, 10, 30, 2, 59, 59, 0}, {2011, 10, 30, 2, 0, 0, 0}},
        // +05:30 to +05:45.
        {"Asia/Kathmandu", 504901800, {1985, 12, 31, 23, 59, 59, 0}, {1986, 1, 1, 0, 15, 0, 0}},
        // Local mean time (+00:53:28) to +01:00, in the middle of a quarter hour.
        {"Europe/Berlin", -2422054408, {1893, 3, 31, 23, 59, 59, 0}, {1893, 4, 1, 0, 6, 32, 0}},
        // A zone that counts leap seconds (checked with date): the leap second
        // 23:59:60 stays inside its minute.
        {"right/UTC", 1483228827, {2016, 12, 31, 23, 59, 59, 0}, {2017, 1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        qmtest::TPinnedLocale pin("de_DE.UTF-8", c.zone);
        EXPECT_EQ(FromSeconds(c.seconds - 1), c.before) << c.zone << " " << c.seconds;
        EXPECT_EQ(FromSeconds(c.seconds), c.after) << c.zone << " " << c.seconds;
    }
    // Every second of the hour around each change, twice (the second time from the
    // kept offsets), in each zone in turn: the same as localtime_r, also after the
    // zone has changed under offsets kept for the one before.
    for (const char* zone : {"Europe/Berlin", "Asia/Kathmandu", "right/UTC", "America/New_York"}) {
        qmtest::TPinnedLocale pin("de_DE.UTF-8", zone);
        // Each zone runs over the times of all cases, not only its own, 3601 seconds around each.
        // ASSERT_EQ stops at the first mismatch instead of reporting thousands.
        for (int pass = 0; pass < 2; ++pass)
            for (const Case& c : cases)
                for (time_t t = c.seconds - 1800; t <= c.seconds + 1800; ++t)
                    ASSERT_EQ(FromSeconds(t), LocalTimeParts(t)) << zone << " " << t;
    }
}

TEST(DateTimeTest, QDateTimeKeepsTheLocalCivilTime)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    // 10:00 UTC is 12:00 in Berlin summer time (+02:00); the decoded parts are local civil time.
    const QDateTime utc(QDate(2024, 7, 1), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(TDateTime::FromQDateTime(utc).Decode(), (TDateTimeParts{2024, 7, 1, 12, 0, 0, 0}));

    const TDateTime t = Make(1850, 3, 4, 5, 6, 7, 8);
    // The QDateTime carries the same date and clock time as the parts, and converting it back
    // gives the identical value.
    const QDateTime q = t.ToQDateTime();
    EXPECT_EQ(q.date(), QDate(1850, 3, 4));
    EXPECT_EQ(q.time(), QTime(5, 6, 7, 8));
    EXPECT_EQ(TDateTime::FromQDateTime(q).Value(), t.Value());

    // NoDate maps to an invalid QDateTime, and an invalid QDateTime maps back to no date.
    EXPECT_FALSE(TDateTime::NoDate().ToQDateTime().isValid());
    EXPECT_FALSE(TDateTime::FromQDateTime(QDateTime()).HasDate());
}

} // namespace
