#pragma once

#include "rtl/EnumNames.h"

#include <QString>

// Length units of the report settings.

enum TTypeUnit { typNone, typCentimeter, typMillimeter, typInch, typPoint };
inline constexpr std::string_view TTypeUnitNames[] = {"typNone", "typCentimeter", "typMillimeter", "typInch",
                                                      "typPoint"};
constexpr std::span<const std::string_view> EnumNames(TTypeUnit)
{
    return TTypeUnitNames;
}
static_assert(EnumNamesAreSound<TTypeUnit>());

/// Report layout resolution: report pixels per millimetre (96 dpi).
inline constexpr double ReportPixelsPerMillimetre = 3.77953;

/// Millimetres per unit; typNone has none (0).
[[nodiscard]] long double UnitToMillimetres(TTypeUnit unit);

/// The length in the target unit, through millimetres. Equal units return the
/// length unchanged; a conversion from or to typNone between different units is 0.
[[nodiscard]] long double ConvertLength(TTypeUnit from, TTypeUnit to, long double length);

/// The German caption of a unit ("mm" or "Millimeter"), before translation.
[[nodiscard]] QString UnitCaptionGerman(TTypeUnit unit, bool shortCaption);

/// Registers the unit captions with the translation manager.
void InitMetrics();

/// The caption of a unit in the current language.
[[nodiscard]] QString GetUnitCaption(TTypeUnit unit, bool shortCaption);
