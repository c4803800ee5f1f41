#pragma once

#include <cstdint>

// Rounding of floating-point values to whole numbers. Every helper saturates: a
// value beyond the target type's range gives its smallest or largest value, and
// NaN gives 0, so no conversion overflows.

/// The platform's rounding: to the nearest whole number, halves to the even
/// neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
[[nodiscard]] int64_t Round(double value);
/// `Round` into 32 bits.
[[nodiscard]] int RoundToInt(double value);

/// To the nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
[[nodiscard]] int64_t RoundHalfAwayFromZero(double value);
/// The next whole number toward zero.
[[nodiscard]] int64_t Trunc(double value);
/// The smallest whole number not below the value (rounding up).
[[nodiscard]] int64_t Ceil(double value);
/// The largest whole number not above the value.
[[nodiscard]] int64_t Floor(double value);

/// A 64-bit count narrowed to 32 bits, saturating.
[[nodiscard]] int ClampToInt(int64_t value);
