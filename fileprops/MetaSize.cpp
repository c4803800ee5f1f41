/*
 * Names the size units and converts a count in a unit to bytes, saturating on overflow. It also
 * prints a byte count in a unit with exact integer arithmetic: the integer part is a shift, and
 * the decimals come from long division of the remainder. Rounding then carries back through the
 * decimal digits. The unit enum's value serves as the index into the name arrays and as the power
 * of 1024.
 */
#include "fileprops/MetaSize.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Indexed by the unit's value, so the order must match TSizeUnit.
constexpr std::array<const char*, 6> ShortNames = {"B", "KB", "MB", "GB", "TB", "PB"};
constexpr std::array<const char*, 6> LongNames = {"Byte",     "KiloByte", "MegaByte",
                                                  "GigaByte", "TeraByte", "PetaByte"};

bool IsValidUnit(TSizeUnit unit)
{
    // Guards against int values cast to TSizeUnit that lie outside the enum.
    return unit >= suByte && unit <= suPetaByte;
}

// Steps of 1024 as a binary shift: 1024^k = 2^(10k).
int UnitShift(TSizeUnit unit)
{
    // An invalid unit gives shift 0, which is treated as bytes.
    return IsValidUnit(unit) ? 10 * int(unit) : 0;
}

QString GroupDigits(const QString& digits, QChar separator)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before each position whose count of remaining digits is a multiple of
        // three: "1234567" becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

QString GetSizeUnitShortName(TSizeUnit unit)
{
    return IsValidUnit(unit) ? QString::fromLatin1(ShortNames[unit]) : QString();
}

QString GetSizeUnitLongName(TSizeUnit unit)
{
    return IsValidUnit(unit) ? QString::fromLatin1(LongNames[unit]) : QString();
}

int64_t SizeUnitToBytes(TSizeUnit unit, int64_t value)
{
    // For example, suMegaByte has shift 20 and factor 1048576, so 5 gives 5242880.
    const int64_t factor = int64_t(1) << UnitShift(unit);
    int64_t bytes = 0;
    if (__builtin_mul_overflow(value, factor, &bytes))
        return value < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return bytes;
}

QString TSizeInfo::FormatSize(TSizeUnit unit, TDecSepType decSep, int decimals, TThousSepType thousSep) const
{
    // The value is count / 2^shift, a binary fraction with a finite decimal
    // expansion, so digit-by-digit long division gives every digit exactly and
    // decides halves without any floating-point error.
    const int shift = UnitShift(unit);
    // A negative count prints as 0.
    const uint64_t count = FSize > 0 ? uint64_t(FSize) : 0;
    // For suByte the shift is 0, so the mask and the remainder are 0 and no rounding happens.
    const uint64_t mask = (uint64_t(1) << shift) - 1;
    uint64_t integer = count >> shift;
    uint64_t remainder = count & mask; // < 2^50, so remainder * 10 never overflows

    const int fractionDigits = unit == suByte ? 0 : std::clamp(decimals, 0, MaxSizeDecimals);
    QString fraction(fractionDigits, QLatin1Char('0'));
    // The loop stops once the remainder is exact; the digits left are already '0'. For example,
    // 1536 bytes in KB gives integer 1 and remainder 512, then 5120 >> 10 = 5 with remainder 0, so
    // two decimals print "1.50 KB".
    for (int i = 0; i < fractionDigits && remainder != 0; ++i) {
        remainder *= 10;
        fraction[i] = QLatin1Char(char('0' + (remainder >> shift)));
        remainder &= mask;
    }

    // Halves away from zero; the value is never negative.
    if (shift > 0 && remainder >= (uint64_t(1) << (shift - 1))) {
        int i = fractionDigits - 1;
        while (i >= 0 && fraction[i] == QLatin1Char('9'))
            fraction[i--] = QLatin1Char('0');
        if (i >= 0)
            fraction[i] = QLatin1Char(char(fraction[i].toLatin1() + 1));
        else
            ++integer; // below 2^54 here, far from overflow
    }

    QString text = QString::number(integer);
    // Only the integer digits are grouped.
    if (thousSep != tstNone)
        text = GroupDigits(text, GetThousandSeparator(thousSep));
    if (fractionDigits > 0)
        text += GetDecimalSeparator(decSep) + fraction;
    return text + QLatin1Char(' ') + GetSizeUnitShortName(unit);
}

long double TSizeInfo::GetValueInUnit(int steps) const
{
    long double value = FSize > 0 ? (long double)FSize : 0.0L;
    // Zero or negative steps divide nothing, and steps above 6 count as 6.
    for (int i = 0; i < std::min(steps, 6); ++i)
        value /= 1024.0L;
    return value;
}

QChar TSizeInfo::GetDecimalSeparator(TDecSepType decSep)
{
    // Any value other than dstComma gives the point.
    return decSep == dstComma ? QLatin1Char(',') : QLatin1Char('.');
}

QChar TSizeInfo::GetThousandSeparator(TThousSepType thousSep)
{
    switch (thousSep) {
    case tstComma:
        return QLatin1Char(',');
    case tstSpace:
        return QLatin1Char(' ');
    case tstApostrophe:
        return QLatin1Char('\'');
    case tstNone:
    case tstPoint:
        break;
    }
    // tstPoint, tstNone and out-of-range values all fall through to the point.
    return QLatin1Char('.');
}

QString TSizeInfo::GetDecimalsPattern(int decimals)
{
    // For example, 3 gives ".000" and 12 gives nine zeros.
    return decimals > 0 ? QLatin1Char('.') + QString(std::min(decimals, MaxSizeDecimals), QLatin1Char('0'))
                        : QString();
}
