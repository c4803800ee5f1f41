#pragma once

#include <QDateTime>

#include <compare>
#include <cstdint>
#include <ctime>
#include <optional>

/// The date-time that stands for a missing or unreadable date: 0100-01-01 00:00.
inline constexpr double NoDateValue = -657434.0;

/// The parts of a date-time in the proleptic Gregorian calendar.
struct TDateTimeParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int MilliSecond = 0;

    bool operator==(const TDateTimeParts&) const = default;
};

/// A local date and time (no time zone), stored as the day count since
/// 1899-12-30 00:00: the whole part counts days, the fraction is the time of day.
/// Before 1899-12-30 the whole part is negative while the fraction still counts
/// forward from midnight (-1.25 is 1899-12-29 06:00, -1.75 is 18:00 of that day), so
/// comparisons go by the point in time, not by the raw number.
///
/// Parts are exact to the millisecond; the valid range is 0001-01-01 to 9999-12-31.
/// A default-made value is the missing date `NoDateValue`, which every text form
/// shows as the empty text.
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double value) : FValue(value) {}

    [[nodiscard]] static constexpr TDateTime NoDate() { return TDateTime(NoDateValue); }

    /// The date-time of the given parts; nothing when a part is out of its range
    /// (year 1-9999, month 1-12, day 1-length of the month, hour 0-23, minute and
    /// second 0-59, millisecond 0-999).
    [[nodiscard]] static std::optional<TDateTime> TryEncode(int year, int month, int day, int hour = 0,
                                                            int minute = 0, int second = 0,
                                                            int milliSecond = 0);

    /// The stored day count (the form the files keep).
    [[nodiscard]] constexpr double Value() const { return FValue; }
    /// True unless this is the missing date.
    [[nodiscard]] constexpr bool HasDate() const { return FValue != NoDateValue; }
    /// True for a finite value inside 0001-01-01 00:00 .. 9999-12-31 23:59:59.999.
    [[nodiscard]] bool IsValid() const;

    /// Milliseconds since 1899-12-30 00:00 on a continuous time line (negative
    /// before); the value rounded to the nearest millisecond. Values outside the
    /// valid range are first clamped to it; a non-finite value counts as missing.
    [[nodiscard]] int64_t LinearMSecs() const;
    [[nodiscard]] static TDateTime FromLinearMSecs(int64_t msecs);
    /// The day count on a continuous time line (equal to `Value()` from 1899-12-30 on).
    [[nodiscard]] double Linear() const;

    /// Parts of the value, rounded to the millisecond (see `LinearMSecs`).
    [[nodiscard]] TDateTimeParts Decode() const;
    /// 1 = Monday .. 7 = Sunday.
    [[nodiscard]] int DayOfWeek() const;
    /// True when hour, minute, second and millisecond are all zero.
    [[nodiscard]] bool IsMidnight() const;

    [[nodiscard]] TDateTime AddMSecs(int64_t msecs) const;

    /// The same civil date and time as a local `QDateTime`; an invalid `QDateTime`
    /// for the missing date or an invalid value.
    [[nodiscard]] QDateTime ToQDateTime() const;
    /// The local civil date and time of `dt` (converted to local time first unless
    /// it is local already); the missing date for an invalid `dt` or one outside
    /// the years 1-9999.
    [[nodiscard]] static TDateTime FromQDateTime(const QDateTime& dt);

    /// The POSIX time of this local date-time (the C library's local-time rules
    /// decide an hour that occurs twice or not at all); nothing for the missing
    /// date, an invalid value or a time the C library cannot represent.
    [[nodiscard]] std::optional<timespec> ToTimespec() const;
    /// The local date-time of a POSIX time, cut to whole milliseconds (toward the
    /// past); the missing date when it lies outside the years 1-9999. Equal to what
    /// localtime_r gives; the local UTC offsets it has met are kept per thread (see
    /// `ReloadLocalTimeZone`).
    [[nodiscard]] static TDateTime FromTimespec(const timespec& ts);

    friend std::partial_ordering operator<=>(TDateTime a, TDateTime b) { return a.Linear() <=> b.Linear(); }
    friend bool operator==(TDateTime a, TDateTime b) { return a.Linear() == b.Linear(); }

private:
    double FValue = NoDateValue;
};

/// Reads the TZ variable again (tzset) and drops every thread's cached local UTC
/// offsets. Whoever changes TZ while the program runs calls it afterwards.
void ReloadLocalTimeZone();
