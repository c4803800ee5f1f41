#include "rtl/DateTime.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>

namespace {

constexpr int64_t MSecsPerDay = 86'400'000;
// Day counts of 0001-01-01 00:00 and 9999-12-31 24:00 (exclusive).
constexpr int64_t MinDay = -693'593;
constexpr int64_t EndDay = 2'958'466;
constexpr int64_t MinMSecs = MinDay * MSecsPerDay;
constexpr int64_t MaxMSecs = EndDay * MSecsPerDay - 1;

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (days-from-civil).
int64_t DaysFromCivil(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t EpochShift = -25569;

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : Days[m - 1];
}

TDateTime EncodeOrNoDate(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return TDateTime::TryEncode(y, mo, d, h, mi, s, ms).value_or(TDateTime::NoDate());
}

// The local UTC offset cache. localtime_r takes a process-wide lock and walks the
// zone's rules on every call; a listing converts three times per item. Each thread
// keeps, per 15-minute bucket of POSIX time, the seconds [Lo, Hi] of the bucket at
// whose ends localtime_r gave the same offset, keyed by the bucket and by the
// time-zone generation that ReloadLocalTimeZone bumps. A second inside that span
// is converted from the offset; any other is asked of localtime_r (one call, as
// without the cache) and widens the span when its offset is the same. So a bucket
// that holds a change (a daylight-saving switch, an old local mean time ending at
// an odd second) is read on either side of its change as localtime_r tells it.
// (No zone changes its offset and back again within a quarter of an hour.)
//
// The offset is the local civil time minus the POSIX time, so in a zone that
// counts leap seconds it changes by one at a leap second; a leap second itself is
// never kept.
constexpr int64_t SecsPerDay = 86'400;
constexpr int64_t BucketSecs = 15 * 60;
// Times the cache serves: the years 1 to 9999 and a little more, where no sum with
// an offset overflows.
constexpr int64_t CachedFromSecs = (MinDay + EpochShift - 2) * SecsPerDay;
constexpr int64_t CachedToSecs = (EndDay + EpochShift + 2) * SecsPerDay;

std::atomic<uint32_t> TimeZoneGeneration{1};

struct TOffsetEntry {
    int64_t Bucket = 0;
    int32_t Offset = 0;
    uint32_t Generation = 0; // 0: empty
    int16_t Lo = 0;          // seconds from the bucket's start
    int16_t Hi = -1;
};
constexpr int OffsetCacheBits = 10;
thread_local std::array<TOffsetEntry, size_t(1) << OffsetCacheBits> OffsetCache{};

TOffsetEntry& OffsetEntry(int64_t bucket)
{
    return OffsetCache[size_t((uint64_t(bucket) * 0x9E3779B97F4A7C15ull) >> (64 - OffsetCacheBits))];
}

int64_t CivilSeconds(const tm& t)
{
    return DaysFromCivil(int64_t(t.tm_year) + 1900, t.tm_mon + 1, t.tm_mday) * SecsPerDay +
           int64_t(t.tm_hour) * 3600 + t.tm_min * 60 + t.tm_sec;
}

// Notes what localtime_r told of one second of a bucket.
void RememberOffset(TOffsetEntry& entry, bool known, int64_t bucket, int16_t second, int64_t offset,
                    uint32_t generation)
{
    if (offset < INT32_MIN || offset > INT32_MAX)
        return;
    if (known && entry.Offset == offset) {
        entry.Lo = std::min(entry.Lo, second);
        entry.Hi = std::max(entry.Hi, second);
        return;
    }
    entry = {bucket, int32_t(offset), generation, second, second};
}

// The local civil time counted in seconds from 1970-01-01 00:00, as the same
// day count EncodeOrNoDate would give for its parts.
TDateTime FromLocalSeconds(int64_t local, int milliSecond)
{
    const int64_t days = FloorDiv(local, SecsPerDay) - EpochShift;
    if (days < MinDay || days >= EndDay)
        return TDateTime::NoDate();
    const int64_t secOfDay = local - (days + EpochShift) * SecsPerDay;
    return TDateTime::FromLinearMSecs(days * MSecsPerDay + secOfDay * 1000 + milliSecond);
}

} // namespace

void ReloadLocalTimeZone()
{
    tzset();
    TimeZoneGeneration.fetch_add(1, std::memory_order_acq_rel);
}

std::optional<TDateTime> TDateTime::TryEncode(int year, int month, int day, int hour, int minute, int second,
                                              int milliSecond)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || milliSecond < 0 ||
        milliSecond > 999)
        return std::nullopt;
    const int64_t days = DaysFromCivil(year, month, day) - EpochShift;
    const int64_t msOfDay = ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + milliSecond;
    return FromLinearMSecs(days * MSecsPerDay + msOfDay);
}

bool TDateTime::IsValid() const
{
    if (!std::isfinite(FValue))
        return false;
    const double linear = Linear();
    return linear >= double(MinDay) && linear < double(EndDay);
}

int64_t TDateTime::LinearMSecs() const
{
    double v = std::isfinite(FValue) ? FValue : NoDateValue;
    // Clamp before converting so that no product overflows.
    v = std::clamp(v, double(MinDay - 1), double(EndDay + 1));
    const double whole = std::trunc(v);
    const auto msOfDay = int64_t(std::llround(std::fabs(v - whole) * double(MSecsPerDay)));
    return std::clamp(int64_t(whole) * MSecsPerDay + msOfDay, MinMSecs, MaxMSecs);
}

TDateTime TDateTime::FromLinearMSecs(int64_t msecs)
{
    msecs = std::clamp(msecs, MinMSecs, MaxMSecs);
    const int64_t days = FloorDiv(msecs, MSecsPerDay);
    const double fraction = double(msecs - days * MSecsPerDay) / double(MSecsPerDay);
    return TDateTime(days >= 0 ? double(days) + fraction : double(days) - fraction);
}

double TDateTime::Linear() const
{
    if (FValue >= 0 || !std::isfinite(FValue))
        return FValue;
    // -1.25 (06:00 of day -1) lies at -0.75 on the time line. Exact: both terms lie
    // within a factor of two of each other.
    return 2 * std::trunc(FValue) - FValue;
}

TDateTimeParts TDateTime::Decode() const
{
    const int64_t ms = LinearMSecs();
    const int64_t days = FloorDiv(ms, MSecsPerDay);
    int64_t msOfDay = ms - days * MSecsPerDay;
    TDateTimeParts parts;
    CivilFromDays(days + EpochShift, parts.Year, parts.Month, parts.Day);
    parts.MilliSecond = int(msOfDay % 1000);
    msOfDay /= 1000;
    parts.Second = int(msOfDay % 60);
    msOfDay /= 60;
    parts.Minute = int(msOfDay % 60);
    parts.Hour = int(msOfDay / 60);
    return parts;
}

int TDateTime::DayOfWeek() const
{
    // 1899-12-30 was a Saturday.
    const int64_t days = FloorDiv(LinearMSecs(), MSecsPerDay);
    return int(((days % 7) + 7 + 5) % 7) + 1;
}

bool TDateTime::IsMidnight() const
{
    const int64_t ms = LinearMSecs();
    return ms == FloorDiv(ms, MSecsPerDay) * MSecsPerDay;
}

TDateTime TDateTime::AddMSecs(int64_t msecs) const
{
    const int64_t base = LinearMSecs();
    // Saturate instead of overflowing; the result is clamped to the valid range.
    const int64_t sum = msecs > 0 && base > INT64_MAX - msecs   ? INT64_MAX
                        : msecs < 0 && base < INT64_MIN - msecs ? INT64_MIN
                                                                : base + msecs;
    return FromLinearMSecs(sum);
}

QDateTime TDateTime::ToQDateTime() const
{
    if (!HasDate() || !IsValid())
        return {};
    const TDateTimeParts p = Decode();
    return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.MilliSecond),
                     Qt::LocalTime);
}

TDateTime TDateTime::FromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return NoDate();
    const QDateTime local = dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return EncodeOrNoDate(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

std::optional<timespec> TDateTime::ToTimespec() const
{
    if (!HasDate() || !IsValid())
        return std::nullopt;
    const TDateTimeParts p = Decode();
    tm local{};
    local.tm_year = p.Year - 1900;
    local.tm_mon = p.Month - 1;
    local.tm_mday = p.Day;
    local.tm_hour = p.Hour;
    local.tm_min = p.Minute;
    local.tm_sec = p.Second;
    local.tm_isdst = -1;
    errno = 0;
    const time_t seconds = mktime(&local);
    // -1 is also a valid result (one second before 1970); errno tells them apart.
    if (seconds == time_t(-1) && errno != 0)
        return std::nullopt;
    timespec ts{};
    ts.tv_sec = seconds;
    ts.tv_nsec = long(p.MilliSecond) * 1'000'000;
    return ts;
}

TDateTime TDateTime::FromTimespec(const timespec& ts)
{
    // A negative or oversized nanosecond field is folded into the seconds.
    int64_t nanos = ts.tv_nsec;
    const int64_t carry = FloorDiv(nanos, 1'000'000'000);
    nanos -= carry * 1'000'000'000;
    int64_t seconds = 0;
    if (__builtin_add_overflow(int64_t(ts.tv_sec), carry, &seconds))
        return NoDate();
    const int milliSecond = int(nanos / 1'000'000);
    const bool cached = seconds >= CachedFromSecs && seconds <= CachedToSecs;
    const int64_t bucket = cached ? FloorDiv(seconds, BucketSecs) : 0;
    const auto second = cached ? int16_t(seconds - bucket * BucketSecs) : int16_t(0);
    TOffsetEntry* entry = cached ? &OffsetEntry(bucket) : nullptr;
    // Read before localtime_r: a zone changed meanwhile leaves an entry of the old
    // generation, which is never used.
    const uint32_t generation = TimeZoneGeneration.load(std::memory_order_acquire);
    const bool known = entry && entry->Generation == generation && entry->Bucket == bucket;
    if (known && second >= entry->Lo && second <= entry->Hi)
        return FromLocalSeconds(seconds + entry->Offset, milliSecond);

    const time_t whole = time_t(seconds);
    tm local{};
    if (!localtime_r(&whole, &local))
        return NoDate();
    if (local.tm_sec < 60) {
        const int64_t offset = CivilSeconds(local) - seconds;
        if (entry)
            RememberOffset(*entry, known, bucket, second, offset, generation);
        return FromLocalSeconds(seconds + offset, milliSecond);
    }
    if (local.tm_year > 9999 - 1900 || local.tm_year < 1 - 1900)
        return NoDate();
    // A leap second (tm_sec 60) stays inside its minute.
    return EncodeOrNoDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          std::min(local.tm_sec, 59), milliSecond);
}
