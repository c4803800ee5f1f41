#pragma once

#include "rtl/EnumNames.h"

#include <QString>

#include <span>
#include <string_view>

// The field delimiters the CSV export offers, with their German captions and
// characters.

enum TCsvDelimType { cdtUnknown, cdtComma, cdtTab, cdtColon, cdtSemicolon, cdtOther };

inline constexpr std::string_view CsvDelimTypeNames[] = {"cdtUnknown", "cdtComma",     "cdtTab",
                                                         "cdtColon",   "cdtSemicolon", "cdtOther"};
constexpr std::span<const std::string_view> EnumNames(TCsvDelimType)
{
    return CsvDelimTypeNames;
}
static_assert(EnumNamesAreSound<TCsvDelimType>());

/// The German caption (empty for cdtUnknown); pass it through the translation
/// manager when showing it.
[[nodiscard]] QString CsvDelimCaption(TCsvDelimType AType);
/// The delimiter character; empty for cdtUnknown and for cdtOther, whose character
/// the user supplies.
[[nodiscard]] QString CsvDelimChar(TCsvDelimType AType);

/// Registers the captions with the translation manager (see ProcessObjects).
void InitCsv();
