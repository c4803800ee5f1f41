#include "rtl/FormatSettings.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace {

constexpr QChar NarrowNoBreakSpace(0x202F);
constexpr QChar NoBreakSpace(0x00A0);

// The first character of a Qt pattern outside quotes that is neither a letter nor
// white space: the separator its fields use.
QChar FirstSeparator(const QString& qtPattern, QChar fallback)
{
    bool quoted = false;
    for (const QChar c : qtPattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace() && c != NarrowNoBreakSpace)
            return c;
    }
    return fallback;
}

// Appends literal text so that no character of it reads as a pattern letter.
void AppendLiteral(QString& out, QStringView text, QChar dateSeparator, QChar timeSeparator)
{
    for (QChar c : text) {
        if (c == NarrowNoBreakSpace || c == NoBreakSpace)
            c = u' ';
        if (c == u'"') {
            out += u"'\"'";
            continue;
        }
        const bool quote = c.isLetter() || c == u'\'' || (c == u'/' && dateSeparator != u'/') ||
                           (c == u':' && timeSeparator != u':');
        if (!quote)
            out += c;
        else if (out.endsWith(u'"') && out.size() >= 2 && !out.endsWith(u"'\"'"))
            out.insert(out.size() - 1, c); // extend the quoted run just written
        else
            out += QString(u'"') + c + u'"';
    }
}

void TrimTrailingSpace(QString& out)
{
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
}

} // namespace

QString DateTimePatternFromQt(const QString& qtPattern, QChar dateSeparator, QChar timeSeparator)
{
    QString out;
    const qsizetype n = qtPattern.size();
    qsizetype i = 0;
    bool dropLeadingSpace = false;
    while (i < n) {
        const QChar c = qtPattern[i];
        if (dropLeadingSpace && (c.isSpace() || c == NarrowNoBreakSpace)) {
            ++i;
            continue;
        }
        dropLeadingSpace = false;
        if (c == u'\'') {
            // Quoted text; two quotes stand for one.
            QString literal;
            ++i;
            if (i < n && qtPattern[i] == u'\'') {
                literal = QStringLiteral("'");
                ++i;
            } else {
                while (i < n) {
                    if (qtPattern[i] == u'\'') {
                        if (i + 1 < n && qtPattern[i + 1] == u'\'') {
                            literal += u'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    literal += qtPattern[i++];
                }
            }
            AppendLiteral(out, literal, dateSeparator, timeSeparator);
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && qtPattern[i + run] == c)
            ++run;
        switch (c.unicode()) {
        case u'd':
            out += QString(std::min<qsizetype>(run, 4), u'd');
            break;
        case u'M':
        case u'L':
            out += QString(std::min<qsizetype>(run, 4), u'm');
            break;
        case u'y':
            out += QStringLiteral("yyyy");
            break;
        case u'h':
        case u'H':
            out += QString(std::min<qsizetype>(run, 2), u'h');
            break;
        case u'm':
            out += QString(std::min<qsizetype>(run, 2), u'n');
            break;
        case u's':
            out += QString(std::min<qsizetype>(run, 2), u's');
            break;
        case u'z':
            out += run == 1 ? QStringLiteral("z") : QStringLiteral("zzz");
            break;
        case u'a':
        case u'A':
            // "AP", "ap", "A" or "a": the locale's marker.
            out += QStringLiteral("ampm");
            run = (i + 1 < n && (qtPattern[i + 1] == u'p' || qtPattern[i + 1] == u'P')) ? 2 : 1;
            break;
        case u't':
            // A time-zone name: left out together with the blank before it.
            TrimTrailingSpace(out);
            dropLeadingSpace = out.isEmpty();
            break;
        default:
            AppendLiteral(out, QStringView(qtPattern).mid(i, run), dateSeparator, timeSeparator);
            break;
        }
        i += run;
    }
    TrimTrailingSpace(out);
    return out;
}

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale)
{
    TFormatSettings s;
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    s.DateSeparator = FirstSeparator(shortDate, u'/');
    s.TimeSeparator = FirstSeparator(longTime, u':');
    s.ShortDateFormat = DateTimePatternFromQt(shortDate, s.DateSeparator, s.TimeSeparator);
    s.LongDateFormat =
        DateTimePatternFromQt(locale.dateFormat(QLocale::LongFormat), s.DateSeparator, s.TimeSeparator);
    s.ShortTimeFormat =
        DateTimePatternFromQt(locale.timeFormat(QLocale::ShortFormat), s.DateSeparator, s.TimeSeparator);
    s.LongTimeFormat = DateTimePatternFromQt(longTime, s.DateSeparator, s.TimeSeparator);
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    s.DecimalSeparator = decimal.isEmpty() ? QChar(u'.') : decimal.front();
    s.ThousandSeparator = group.isEmpty() ? QChar(u',') : group.front();
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames[std::size_t(m - 1)] = locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames[std::size_t(m - 1)] = locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 1; d <= 7; ++d) {
        s.ShortDayNames[std::size_t(d - 1)] = locale.dayName(d, QLocale::ShortFormat);
        s.LongDayNames[std::size_t(d - 1)] = locale.dayName(d, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings TFormatSettings::FromSystem()
{
    return FromLocale(QLocale::system());
}

namespace {

TFormatSettings& GlobalSettings()
{
    static TFormatSettings settings = TFormatSettings::FromSystem();
    return settings;
}

qsizetype MarkerLength(QStringView at)
{
    if (at.startsWith(u"am/pm", Qt::CaseInsensitive))
        return 5;
    if (at.startsWith(u"a/p", Qt::CaseInsensitive))
        return 3;
    if (at.startsWith(u"ampm", Qt::CaseInsensitive))
        return 4;
    return 0;
}

// Whether an am/pm marker follows before the next hour field.
bool TwelveHourClockFrom(QStringView rest)
{
    bool quoted = false;
    for (qsizetype p = 0; p < rest.size(); ++p) {
        const QChar c = rest[p];
        if (c == u'\'' || c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'a' || c == u'A'))
            return MarkerLength(rest.mid(p)) > 0;
        else if (!quoted && (c == u'h' || c == u'H'))
            return false;
    }
    return false;
}

// One token of a pattern of TFormatSettings letters.
struct TPatternToken {
    // The letter in upper case ("N" for an "m" right after an hour); any other
    // character as it is.
    char16_t Kind = 0;
    // A field letter with its repeats, an am/pm marker, the text between quotes, or
    // the one other character.
    QStringView Text;
    // The pattern after the token.
    QStringView Rest;
};

// Splits a pattern into the tokens that the writer and the reader both walk.
class TPatternTokens {
public:
    explicit TPatternTokens(QStringView format) : FFormat(format) {}

    // The next token; false at the end of the pattern.
    bool Next(TPatternToken& token)
    {
        const qsizetype n = FFormat.size();
        if (FPos >= n)
            return false;
        const qsizetype start = FPos;
        const QChar starter = FFormat[FPos++];
        char16_t kind = starter.unicode();
        if (kind >= u'a' && kind <= u'z')
            kind = char16_t(kind - u'a' + u'A');
        if (kind >= u'A' && kind <= u'Z') {
            if (kind == u'M' && FLastLetter == u'H')
                kind = u'N';
            FLastLetter = kind;
        }
        qsizetype textStart = start;
        qsizetype textEnd = 0;
        switch (kind) {
        case u'Y':
        case u'M':
        case u'D':
        case u'H':
        case u'N':
        case u'S':
        case u'Z':
        case u'T':
        case u'C':
            // Repeats of the very same character.
            while (FPos < n && FFormat[FPos] == starter)
                ++FPos;
            textEnd = FPos;
            break;
        case u'A':
            FPos = start + std::max<qsizetype>(MarkerLength(FFormat.mid(start)), 1);
            textEnd = FPos;
            break;
        case u'\'':
        case u'"':
            textStart = FPos;
            while (FPos < n && FFormat[FPos] != starter)
                ++FPos;
            textEnd = FPos;
            if (FPos < n)
                ++FPos;
            break;
        default:
            textEnd = FPos;
            break;
        }
        token.Kind = kind;
        token.Text = FFormat.mid(textStart, textEnd - textStart);
        token.Rest = FFormat.mid(FPos);
        return true;
    }

private:
    QStringView FFormat;
    qsizetype FPos = 0;
    char16_t FLastLetter = u' ';
};

// Writes a date-time by the pattern letters of TFormatSettings; nested patterns
// (ddddd, tt, c) expand one level deep, as the platform's formatter does.
class TDateTimeWriter {
public:
    TDateTimeWriter(TDateTime value, const TFormatSettings& settings)
        : FParts(value.Decode()), FDayOfWeek(value.DayOfWeek()), FSettings(settings)
    {
        // Room for the usual date and time at once: a report formats a date for
        // every file, and growing the text piece by piece cost more than the rest.
        FOut.reserve(32);
    }

    void Append(QStringView format)
    {
        if (FLevel >= 2)
            return;
        ++FLevel;
        TPatternTokens tokens(format);
        TPatternToken token;
        while (tokens.Next(token)) {
            const int c = int(token.Text.size());
            switch (token.Kind) {
            case u'Y':
                AppendNumber(c <= 2 ? FParts.Year % 100 : FParts.Year, c <= 2 ? 2 : 4);
                break;
            case u'M':
                if (c <= 2)
                    AppendNumber(FParts.Month, c);
                else
                    FOut += (c == 3 ? FSettings.ShortMonthNames
                                    : FSettings.LongMonthNames)[std::size_t(FParts.Month - 1)];
                break;
            case u'D':
                if (c <= 2)
                    AppendNumber(FParts.Day, c);
                else if (c <= 4)
                    FOut += (c == 3 ? FSettings.ShortDayNames
                                    : FSettings.LongDayNames)[std::size_t(FDayOfWeek - 1)];
                else
                    Append(c == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat);
                break;
            case u'H': {
                int hour = FParts.Hour;
                if (TwelveHourClockFrom(token.Rest)) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                AppendNumber(hour, std::min(c, 2));
                break;
            }
            case u'N':
                AppendNumber(FParts.Minute, c == 1 ? 1 : 2);
                break;
            case u'S':
                AppendNumber(FParts.Second, c == 1 ? 1 : 2);
                break;
            case u'Z':
                AppendNumber(FParts.MilliSecond, c == 1 ? 1 : 3);
                break;
            case u'T':
                Append(c == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat);
                break;
            case u'C':
                Append(FSettings.ShortDateFormat);
                // Midnight shows the date alone, whatever the milliseconds: photo
                // dates carry 500 of them.
                if (FParts.Hour != 0 || FParts.Minute != 0 || FParts.Second != 0) {
                    FOut += u' ';
                    Append(FSettings.LongTimeFormat);
                }
                break;
            case u'A':
                AppendMarker(token.Text);
                break;
            case u'/':
                FOut += FSettings.DateSeparator;
                break;
            case u':':
                FOut += FSettings.TimeSeparator;
                break;
            default: // quoted text and every other character
                FOut += token.Text;
                break;
            }
        }
        --FLevel;
    }

    [[nodiscard]] QString Result() const { return FOut; }

private:
    // The number in decimal, with zeros before it (and its sign) up to the digits:
    // written in place, without a text for the number and another for the padding.
    void AppendNumber(int value, int digits)
    {
        char16_t reversed[12];
        int n = 0;
        unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
        do {
            reversed[n++] = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            reversed[n++] = u'-';
        for (int pad = digits - n; pad > 0; --pad)
            FOut += u'0';
        while (n > 0)
            FOut += QChar(reversed[--n]);
    }

    // Writes an am/pm marker token; a lone "a" is written as it is.
    void AppendMarker(QStringView marker)
    {
        const bool pm = FParts.Hour >= 12;
        switch (marker.size()) {
        case 5: // written in the case of the pattern
            FOut += pm ? marker.mid(3, 2) : marker.mid(0, 2);
            break;
        case 3:
            FOut += pm ? marker[2] : marker[0];
            break;
        case 4:
            FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            break;
        default:
            FOut += marker;
            break;
        }
    }

    TDateTimeParts FParts;
    int FDayOfWeek;
    const TFormatSettings& FSettings;
    QString FOut;
    int FLevel = 0;
};

} // namespace

const TFormatSettings& FormatSettings()
{
    return GlobalSettings();
}

void SetFormatSettings(const TFormatSettings& settings)
{
    GlobalSettings() = settings;
}

QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings)
{
    if (!value.HasDate() || !value.IsValid())
        return {};
    TDateTimeWriter writer(value, settings);
    writer.Append(pattern);
    return writer.Result();
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

namespace {

// Reads a text by the pattern letters of TFormatSettings: the reverse of
// TDateTimeWriter, letter for letter, so that whatever the writer produces reads
// back. Blanks in a pattern match any run of white space, none included.
class TDateTimeReader {
public:
    TDateTimeReader(QStringView text, const TFormatSettings& settings) : FText(text), FSettings(settings) {}

    // Matches the pattern from the current position on; false as soon as the text
    // departs from it (the position is then left somewhere inside).
    bool Match(QStringView format)
    {
        if (FLevel >= 2)
            return true; // the writer writes nothing this deep
        ++FLevel;
        const bool ok = MatchLevel(format);
        --FLevel;
        return ok;
    }

    [[nodiscard]] bool AtEnd() const { return FPos == FText.size(); }
    [[nodiscard]] qsizetype Position() const { return FPos; }

    // Back to `pos`, forgetting the time read after it.
    void RewindTime(qsizetype pos)
    {
        FPos = pos;
        FHour = FMinute = FSecond = FMilliSecond = 0;
        FMarker = TMarker::None;
        FTwelveHour = false;
    }

    // At least one white-space character, then any more.
    bool SkipBlanks()
    {
        const qsizetype start = FPos;
        SkipSpace();
        return FPos > start;
    }

    [[nodiscard]] std::optional<TDateTime> Result() const
    {
        int year = FYear;
        if (FYearDigits <= 2) {
            const int base = QDate::currentDate().year() - 50;
            year += base / 100 * 100;
            if (year < base)
                year += 100;
        }
        int hour = FHour;
        if (FTwelveHour && FMarker == TMarker::Pm && hour < 12)
            hour += 12;
        else if (FTwelveHour && FMarker == TMarker::Am && hour == 12)
            hour = 0;
        return TDateTime::TryEncode(year, FMonth, FDay, hour, FMinute, FSecond, FMilliSecond);
    }

private:
    enum class TMarker { None, Am, Pm };

    bool MatchLevel(QStringView format)
    {
        TPatternTokens tokens(format);
        TPatternToken token;
        while (tokens.Next(token)) {
            const int c = int(token.Text.size());
            bool ok = true;
            switch (token.Kind) {
            case u'Y':
                ok = ReadNumber(4, FYear, &FYearDigits);
                break;
            case u'M':
                if (c <= 2) {
                    ok = ReadNumber(2, FMonth);
                } else {
                    const int month = ReadName(FSettings.LongMonthNames, FSettings.ShortMonthNames);
                    ok = month >= 0;
                    FMonth = month + 1;
                }
                break;
            case u'D':
                if (c <= 2)
                    ok = ReadNumber(2, FDay);
                else if (c <= 4)
                    ok = ReadName(FSettings.LongDayNames, FSettings.ShortDayNames) >= 0;
                else
                    ok = Match(c == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat);
                break;
            case u'H':
                ok = ReadNumber(2, FHour);
                FTwelveHour = TwelveHourClockFrom(token.Rest);
                break;
            case u'N':
                ok = ReadNumber(2, FMinute);
                break;
            case u'S':
                ok = ReadNumber(2, FSecond);
                break;
            case u'Z':
                ok = ReadNumber(3, FMilliSecond);
                break;
            case u'T':
                ok = Match(c == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat);
                break;
            case u'C': {
                ok = Match(FSettings.ShortDateFormat);
                const qsizetype afterDate = FPos;
                if (ok && !(SkipBlanks() && Match(FSettings.LongTimeFormat)))
                    RewindTime(afterDate); // midnight: the writer left the time out
                break;
            }
            case u'A':
                ok = ReadMarker(token.Text);
                break;
            case u'/':
                ok = Expect(FSettings.DateSeparator);
                break;
            case u':':
                ok = Expect(FSettings.TimeSeparator);
                break;
            default: // quoted text and every other character
                ok = std::all_of(token.Text.begin(), token.Text.end(), [this](QChar t) { return Expect(t); });
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    void SkipSpace()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    bool Expect(QChar c)
    {
        if (c.isSpace()) {
            SkipSpace();
            return true;
        }
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    // One to `maxDigits` ASCII digits.
    bool ReadNumber(int maxDigits, int& value, int* digits = nullptr)
    {
        int read = 0;
        int result = 0;
        while (read < maxDigits && FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
            result = result * 10 + (FText[FPos].unicode() - u'0');
            ++FPos;
            ++read;
        }
        if (read == 0)
            return false;
        value = result;
        if (digits)
            *digits = read;
        return true;
    }

    // The index of the longest name of either list that the text continues with,
    // letters compared without regard to case; -1 when none matches.
    template <std::size_t N>
    int ReadName(const std::array<QString, N>& longNames, const std::array<QString, N>& shortNames)
    {
        const QStringView rest = FText.mid(FPos);
        int best = -1;
        qsizetype bestLength = 0;
        for (const auto* names : {&longNames, &shortNames}) {
            for (std::size_t k = 0; k < N; ++k) {
                const QString& name = (*names)[k];
                if (name.size() > bestLength && rest.startsWith(name, Qt::CaseInsensitive)) {
                    best = int(k);
                    bestLength = name.size();
                }
            }
        }
        FPos += bestLength;
        return best;
    }

    // Whether the text continues with `marker` (letters in any case); moves past it.
    bool ReadText(QStringView marker)
    {
        if (!FText.mid(FPos).startsWith(marker, Qt::CaseInsensitive))
            return false;
        FPos += marker.size();
        return true;
    }

    // Reads the text an am/pm marker token stands for.
    bool ReadMarker(QStringView marker)
    {
        QStringView am;
        QStringView pm;
        switch (marker.size()) {
        case 5:
            am = marker.mid(0, 2);
            pm = marker.mid(3, 2);
            break;
        case 3:
            am = marker.mid(0, 1);
            pm = marker.mid(2, 1);
            break;
        case 4:
            am = FSettings.TimeAMString;
            pm = FSettings.TimePMString;
            break;
        default:
            return Expect(marker[0]);
        }
        // The longer first, in case one marker begins with the other.
        const bool pmFirst = pm.size() > am.size();
        for (const bool isPm : {pmFirst, !pmFirst}) {
            if (ReadText(isPm ? pm : am)) {
                FMarker = isPm ? TMarker::Pm : TMarker::Am;
                return true;
            }
        }
        return false;
    }

    QStringView FText;
    const TFormatSettings& FSettings;
    qsizetype FPos = 0;
    int FLevel = 0;
    int FYear = 0;
    int FYearDigits = 4;
    int FMonth = 0;
    int FDay = 0;
    int FHour = 0;
    int FMinute = 0;
    int FSecond = 0;
    int FMilliSecond = 0;
    TMarker FMarker = TMarker::None;
    bool FTwelveHour = false;
};

} // namespace

std::optional<TDateTime> TryStrToDateTime(const QString& text, const TFormatSettings& settings)
{
    const QString trimmed = text.trimmed();
    TDateTimeReader reader(trimmed, settings);
    if (trimmed.isEmpty() || !reader.Match(settings.ShortDateFormat))
        return std::nullopt;
    if (!reader.AtEnd()) {
        const qsizetype afterDate = reader.Position();
        bool ok = reader.SkipBlanks() && reader.Match(settings.LongTimeFormat) && reader.AtEnd();
        if (!ok) {
            reader.RewindTime(afterDate);
            ok = reader.SkipBlanks() && reader.Match(settings.ShortTimeFormat) && reader.AtEnd();
        }
        if (!ok)
            return std::nullopt;
    }
    return reader.Result();
}
