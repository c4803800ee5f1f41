#pragma once

#include "rtl/EnumNames.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

// Byte sizes: units on base 1024, separator choices and the size text the report
// prints.

/// Size units; each step is a factor of 1024.
enum TSizeUnit : int { suByte, suKiloByte, suMegaByte, suGigaByte, suTeraByte, suPetaByte };
inline constexpr std::string_view TSizeUnitNames[] = {"suByte",     "suKiloByte", "suMegaByte",
                                                      "suGigaByte", "suTeraByte", "suPetaByte"};
constexpr std::span<const std::string_view> EnumNames(TSizeUnit)
{
    return TSizeUnitNames;
}
static_assert(EnumNamesAreSound<TSizeUnit>());

/// The decimal separator of a size text.
enum TDecSepType : int { dstPoint, dstComma };
inline constexpr std::string_view TDecSepTypeNames[] = {"dstPoint", "dstComma"};
constexpr std::span<const std::string_view> EnumNames(TDecSepType)
{
    return TDecSepTypeNames;
}
static_assert(EnumNamesAreSound<TDecSepType>());

/// The thousands separator of a size text; tstNone writes the digits ungrouped.
enum TThousSepType : int { tstNone, tstPoint, tstComma, tstSpace, tstApostrophe };
inline constexpr std::string_view TThousSepTypeNames[] = {"tstNone", "tstPoint", "tstComma", "tstSpace",
                                                          "tstApostrophe"};
constexpr std::span<const std::string_view> EnumNames(TThousSepType)
{
    return TThousSepTypeNames;
}
static_assert(EnumNamesAreSound<TThousSepType>());

/// "B", "KB" ... "PB" (never translated).
[[nodiscard]] QString GetSizeUnitShortName(TSizeUnit unit);
/// "Byte", "KiloByte" ... "PetaByte" (never translated).
[[nodiscard]] QString GetSizeUnitLongName(TSizeUnit unit);

/// Value times 1024 to the power of the unit's step. A product beyond the 64-bit
/// range gives the largest (or, for a negative value, the smallest) 64-bit value,
/// so a huge size threshold stays huge instead of wrapping round.
[[nodiscard]] int64_t SizeUnitToBytes(TSizeUnit unit, int64_t value);

/// The most decimals a size text shows; a larger count (a profile edited by hand)
/// is taken as this one.
inline constexpr int MaxSizeDecimals = 9;

/// One byte count and its size text.
struct TSizeInfo {
    int64_t FSize = 0;

    [[nodiscard]] static TSizeInfo Create(int64_t size) { return TSizeInfo{size}; }

    /// The count in the unit, rounded to the given decimals (at most MaxSizeDecimals;
    /// halves away from zero,
    /// computed exactly), the integer digits grouped by three when a thousands
    /// separator is chosen, then a blank and the unit's short name. Negative counts
    /// print as 0; counts in suByte never show decimals.
    [[nodiscard]] QString FormatSize(TSizeUnit unit, TDecSepType decSep, int decimals,
                                     TThousSepType thousSep) const;

    /// The count (0 when negative) divided by 1024 once per step (0 to 6 steps).
    [[nodiscard]] long double GetValueInUnit(int steps) const;
    [[nodiscard]] static QChar GetDecimalSeparator(TDecSepType decSep);
    /// "." for tstNone, where it is never used.
    [[nodiscard]] static QChar GetThousandSeparator(TThousSepType thousSep);
    /// "." and as many "0" as decimals (at most MaxSizeDecimals); empty for 0 or fewer.
    [[nodiscard]] static QString GetDecimalsPattern(int decimals);
};
