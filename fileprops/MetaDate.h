#pragma once

#include "rtl/DateTime.h"
#include "rtl/EnumNames.h"

#include <QString>

#include <span>
#include <string_view>

// Date parts as texts, date templates, date texts read against a character mask,
// and the compact date text in which filter conditions keep their dates.

/// The parts of a date-time, each selecting its long (fixed-width) form.
enum TDateTimePartLong : int {
    dplNameOfMonth,
    dplNameOfDay,
    dplYear,
    dplMonth,
    dplDay,
    dplHour,
    dplMinute,
    dplSecond,
    dplMilliSecond
};
inline constexpr std::string_view TDateTimePartLongNames[] = {
    "dplNameOfMonth", "dplNameOfDay", "dplYear",   "dplMonth",      "dplDay",
    "dplHour",        "dplMinute",    "dplSecond", "dplMilliSecond"};
constexpr std::span<const std::string_view> EnumNames(TDateTimePartLong)
{
    return TDateTimePartLongNames;
}
static_assert(EnumNamesAreSound<TDateTimePartLong>());

/// The same parts, each selecting its short form.
enum TDateTimePartShort : int {
    dpsNameOfMonth,
    dpsNameOfDay,
    dpsYear,
    dpsMonth,
    dpsDay,
    dpsHour,
    dpsMinute,
    dpsSecond,
    dpsMilliSecond
};
inline constexpr std::string_view TDateTimePartShortNames[] = {
    "dpsNameOfMonth", "dpsNameOfDay", "dpsYear",   "dpsMonth",      "dpsDay",
    "dpsHour",        "dpsMinute",    "dpsSecond", "dpsMilliSecond"};
constexpr std::span<const std::string_view> EnumNames(TDateTimePartShort)
{
    return TDateTimePartShortNames;
}
static_assert(EnumNamesAreSound<TDateTimePartShort>());

/// A date-time and its parts as texts. Numeric long forms are zero-padded to a fixed
/// width (year 4, millisecond 3, the others 2 digits), so joined from year to
/// millisecond they sort as text in date order; short forms drop the leading zeros
/// (the year keeps its last two digits). Month and weekday names are translated into
/// the current language at each call; their short forms are the first 3 (month) or
/// 2 (weekday) characters of the translated name.
struct TDateTimeInfo {
    struct TStringInfo {
        QString LongFormat;
        QString ShortFormat;
    };

    TDateTime FDateTime;

    [[nodiscard]] static TDateTimeInfo Create(TDateTime dateTime) { return TDateTimeInfo{dateTime}; }

    [[nodiscard]] TStringInfo GetNameOfMonth() const;
    /// Monday to Sunday.
    [[nodiscard]] TStringInfo GetNameOfDay() const;
    [[nodiscard]] TStringInfo GetYear() const;
    [[nodiscard]] TStringInfo GetMonth() const;
    [[nodiscard]] TStringInfo GetDay() const;
    [[nodiscard]] TStringInfo GetHour() const;
    [[nodiscard]] TStringInfo GetMinute() const;
    [[nodiscard]] TStringInfo GetSecond() const;
    [[nodiscard]] TStringInfo GetMilliSecond() const;

    [[nodiscard]] QString GetLongPart(TDateTimePartLong part) const;
    [[nodiscard]] QString GetShortPart(TDateTimePartShort part) const;
};

/// The template split at every ":" and line break; each piece that names a part
/// exactly (case-sensitive, "dplYear", "dpsDay", ...) becomes that part's long or
/// short form, "dplsUnknown" is dropped, anything else stays as literal text; the
/// pieces are joined without separators.
[[nodiscard]] QString ExpandDateTemplate(const TDateTimeInfo& info, const QString& dateTemplate);

/// Reads a date text whose characters line up with the mask: at the positions of
/// "y", "m", "d", "h", "n" and "s" (any case) the digits of year, month, day, hour,
/// minute and second; every other mask position skips its character. A group that
/// is empty or not all digits counts as 0. The result carries 500 milliseconds; a
/// text of another length than the mask, or one that gives no valid date and time
/// (year 1-9999), gives NoDate. Never throws.
[[nodiscard]] TDateTime ParseDateTimeByMask(const QString& text, const QString& mask);

/// ParseDateTimeByMask with the compact mask "yyyymmddThhnnss".
[[nodiscard]] TDateTime ParseCompactDateTime(const QString& text);

/// Year, month, day, "T", hour, minute, second in their long forms, such as
/// "20120110T143005" (no milliseconds).
[[nodiscard]] QString DateTimeToCompactText(TDateTime dateTime);

/// Registers the German month and weekday names with the translation manager.
void RegisterDateCaptions();
