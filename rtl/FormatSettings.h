#pragma once

#include "rtl/DateTime.h"

#include <QChar>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

/// The date, time and number conventions that every text of the program follows,
/// taken once from the system locale.
///
/// Date and time patterns use the platform's pattern letters, case-insensitive:
/// d dd (day), ddd dddd (short and long weekday name), ddddd dddddd (short and long
/// date pattern), m mm (month; minutes right after an hour), mmm mmmm (month
/// names), yy yyyy (year), h hh (hour, 12-hour clock when an am/pm marker
/// follows), n nn (minute), s ss (second), z zzz (millisecond), t tt (short and
/// long time pattern), c (short date, then the long time unless it is midnight),
/// am/pm a/p ampm (markers), "/" and ":" (date and time separator), text in single
/// or double quotes as it is; every other character stands for itself.
struct TFormatSettings {
    QString ShortDateFormat; ///< always with a four-digit year ("dd.mm.yyyy")
    QString LongDateFormat;
    QString ShortTimeFormat; ///< never with a time-zone name
    QString LongTimeFormat;  ///< never with a time-zone name ("hh:nn:ss")
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    std::array<QString, 12> ShortMonthNames; ///< January first
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; ///< Monday first
    std::array<QString, 7> LongDayNames;

    /// The conventions of a locale, its patterns turned into the pattern letters
    /// above: every year with four digits, time-zone names left out.
    [[nodiscard]] static TFormatSettings FromLocale(const QLocale& locale);
    /// `FromLocale` of `QLocale::system()`.
    [[nodiscard]] static TFormatSettings FromSystem();
};

/// The process's format settings, taken from the system locale on first use.
/// Replaced only at start or in tests, while no other thread formats.
[[nodiscard]] const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

/// The date-time formatted with a pattern (see `TFormatSettings`); the empty text
/// for the missing date and for an invalid value.
[[nodiscard]] QString FormatDateTime(const QString& pattern, TDateTime value,
                                     const TFormatSettings& settings = FormatSettings());

/// The default date-time text: the short date, then a blank and the long time
/// unless the time is midnight; the empty text for the missing date.
[[nodiscard]] QString DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());

/// A date-time pattern of Qt's pattern letters turned into the pattern letters
/// above (four-digit years, no time-zone names).
[[nodiscard]] QString DateTimePatternFromQt(const QString& qtPattern, QChar dateSeparator,
                                            QChar timeSeparator);

/// Reads a date-time text in the form the default date-time text and the listing's
/// date-time text are written: the short date, then optionally white space and the
/// time in the long (or the short) time format. A date alone is that day at
/// midnight. Month and weekday names match without regard to case, am/pm markers
/// likewise; a year written with one or two digits falls into the hundred years
/// that start 50 years before the current one (in 2026: 1976 to 2075). Blanks
/// around the text are ignored.
/// Nothing when the text does not follow the formats or names no valid date and
/// time; never throws.
[[nodiscard]] std::optional<TDateTime> TryStrToDateTime(const QString& text,
                                                        const TFormatSettings& settings = FormatSettings());
