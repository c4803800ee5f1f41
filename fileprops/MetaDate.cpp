/*
 * Formats a date's parts as long and short texts, with month and day names in the current
 * language, and expands date templates of part names joined by ":". It also reads and writes the
 * compact "yyyymmddThhnnss" form used by filter conditions. TDateTimeInfo decodes its stored date
 * for each part; GetPart maps both part enumerations onto those getters, and ExpandDateTemplate
 * looks each template piece up in them. RegisterDateCaptions gives the translation manager the
 * German names that Name later translates.
 */
#include "fileprops/MetaDate.h"

#include "rtl/Translation.h"

#include <algorithm>
#include <array>

namespace {

// German source texts; the translation manager turns them into the current language.
constexpr std::array<const char*, 12> MonthNames = {"Januar",    "Februar", "März",     "April",
                                                    "Mai",       "Juni",    "Juli",     "August",
                                                    "September", "Oktober", "November", "Dezember"};
constexpr std::array<const char*, 7> DayNames = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                                 "Freitag", "Samstag",  "Sonntag"};

// "%.<width>d": at least `width` digits, filled with leading zeros.
QString ZeroPadded(int value, int width)
{
    // Wider values stay whole: ZeroPadded(7, 2) gives "07", ZeroPadded(2012, 2) gives "2012".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

TDateTimeInfo::TStringInfo Numeric(int value, int width)
{
    // Example: month 3 gives "03" long and "3" short.
    return {ZeroPadded(value, width), QString::number(value)};
}

TDateTimeInfo::TStringInfo Name(const char* german, qsizetype shortLength)
{
    const QString name = Translate(QString::fromUtf8(german));
    // The short form is cut from the translated name, so its letters follow the current language;
    // untranslated, "Januar" gives "Jan" and "Dienstag" gives "Di".
    return {name, name.left(shortLength)};
}

enum TMaskField { mfYear, mfMonth, mfDay, mfHour, mfMinute, mfSecond, mfNone };

TMaskField MaskField(QChar maskChar)
{
    // Mask letters count in any case; "n" marks minutes because "m" is taken by the month.
    switch (maskChar.toLower().unicode()) {
    case 'y':
        return mfYear;
    case 'm':
        return mfMonth;
    case 'd':
        return mfDay;
    case 'h':
        return mfHour;
    case 'n':
        return mfMinute;
    case 's':
        return mfSecond;
    default:
        return mfNone;
    }
}

} // namespace

TDateTimeInfo::TStringInfo TDateTimeInfo::GetNameOfMonth() const
{
    // Month runs 1 to 12, so subtracting 1 indexes the twelve names.
    return Name(MonthNames[FDateTime.Decode().Month - 1], 3);
}

TDateTimeInfo::TStringInfo TDateTimeInfo::GetNameOfDay() const
{
    // A DayOfWeek of 1 gives the first entry, "Montag".
    return Name(DayNames[FDateTime.DayOfWeek() - 1], 2);
}

TDateTimeInfo::TStringInfo TDateTimeInfo::GetYear() const
{
    const QString longYear = ZeroPadded(FDateTime.Decode().Year, 4);
    // Example: year 5 gives "0005" and "05".
    return {longYear, longYear.right(2)};
}

TDateTimeInfo::TStringInfo TDateTimeInfo::GetMonth() const
{
    return Numeric(FDateTime.Decode().Month, 2);
}

TDateTimeInfo::TStringInfo TDateTimeInfo::GetDay() const
{
    return Numeric(FDateTime.Decode().Day, 2);
}

TDateTimeInfo::TStringInfo TDateTimeInfo::GetHour() const
{
    return Numeric(FDateTime.Decode().Hour, 2);
}

TDateTimeInfo::TStringInfo TDateTimeInfo::GetMinute() const
{
    return Numeric(FDateTime.Decode().Minute, 2);
}

TDateTimeInfo::TStringInfo TDateTimeInfo::GetSecond() const
{
    return Numeric(FDateTime.Decode().Second, 2);
}

TDateTimeInfo::TStringInfo TDateTimeInfo::GetMilliSecond() const
{
    return Numeric(FDateTime.Decode().MilliSecond, 3);
}

namespace {

TDateTimeInfo::TStringInfo GetPart(const TDateTimeInfo& info, int part)
{
    switch (part) {
    case dplNameOfMonth:
        return info.GetNameOfMonth();
    case dplNameOfDay:
        return info.GetNameOfDay();
    case dplYear:
        return info.GetYear();
    case dplMonth:
        return info.GetMonth();
    case dplDay:
        return info.GetDay();
    case dplHour:
        return info.GetHour();
    case dplMinute:
        return info.GetMinute();
    case dplSecond:
        return info.GetSecond();
    case dplMilliSecond:
        return info.GetMilliSecond();
    default:
        // A value outside the parts gives two empty texts.
        return {};
    }
}

} // namespace

QString TDateTimeInfo::GetLongPart(TDateTimePartLong part) const
{
    return GetPart(*this, part).LongFormat;
}

QString TDateTimeInfo::GetShortPart(TDateTimePartShort part) const
{
    // Both enumerations list the parts in the same order.
    return GetPart(*this, part).ShortFormat;
}

QString ExpandDateTemplate(const TDateTimeInfo& info, const QString& dateTemplate)
{
    static const QString Unknown = QStringLiteral("dplsUnknown");
    QString result;
    qsizetype start = 0;
    // Every piece, including the one after the last separator; empty pieces add
    // nothing, so separators at the ends or in a row need no special case.
    for (qsizetype i = 0; i <= dateTemplate.size(); ++i) {
        if (i < dateTemplate.size()) {
            const QChar c = dateTemplate[i];
            if (c != QLatin1Char(':') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
        }
        // Example: "dplYear:-:dplMonth" for January 2012 gives "2012-01"; a piece that names
        // neither part enumeration is copied as it stands.
        const QStringView piece = QStringView(dateTemplate).mid(start, i - start);
        start = i + 1;
        // The long enumeration is tried first, so a name found in both is read as a long part.
        if (const auto longPart = EnumFromName<TDateTimePartLong>(piece))
            result += info.GetLongPart(*longPart);
        else if (const auto shortPart = EnumFromName<TDateTimePartShort>(piece))
            result += info.GetShortPart(*shortPart);
        else if (piece != Unknown)
            result += piece;
    }
    return result;
}

TDateTime ParseDateTimeByMask(const QString& text, const QString& mask)
{
    // Each text character pairs with the mask character at the same position, so the lengths must
    // match; positions without a field letter, such as the "T", are not checked.
    if (text.size() != mask.size())
        return TDateTime::NoDate();

    std::array<QString, mfNone> groups;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const TMaskField field = MaskField(mask[i]);
        if (field != mfNone)
            groups[field] += text[i];
    }

    // A group that is empty or holds anything but ASCII digits counts as 0; a value
    // is capped far above every valid range, so long groups cannot overflow.
    std::array<int, mfNone> values{};
    for (int f = 0; f < mfNone; ++f) {
        int value = 0;
        for (const QChar c : groups[f]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                value = 0;
                break;
            }
            value = std::min(value * 10 + (c.unicode() - '0'), 1'000'000);
        }
        values[f] = value;
    }

    // When TryEncode gives no value the result is NoDate, which callers test with HasDate.
    return TDateTime::TryEncode(values[mfYear], values[mfMonth], values[mfDay], values[mfHour],
                                values[mfMinute], values[mfSecond], 500)
        .value_or(TDateTime::NoDate());
}

TDateTime ParseCompactDateTime(const QString& text)
{
    return ParseDateTimeByMask(text, QStringLiteral("yyyymmddThhnnss"));
}

QString DateTimeToCompactText(TDateTime dateTime)
{
    const TDateTimeInfo info = TDateTimeInfo::Create(dateTime);
    // The year is padded to four digits and the others to two, so the result has the fifteen
    // characters ParseCompactDateTime expects; milliseconds are dropped.
    return info.GetLongPart(dplYear) + info.GetLongPart(dplMonth) + info.GetLongPart(dplDay) +
           QLatin1Char('T') + info.GetLongPart(dplHour) + info.GetLongPart(dplMinute) +
           info.GetLongPart(dplSecond);
}

void RegisterDateCaptions()
{
    // Registered in German, the same texts Name passes to Translate.
    for (const char* name : MonthNames)
        LanguageManager().Add(QString::fromUtf8(name));
    for (const char* name : DayNames)
        LanguageManager().Add(QString::fromUtf8(name));
}
