#pragma once

#include <QColor>

#include <cstdint>

/// A colour as the program stores it: 32 bits, red in bits 0-7, green 8-15, blue
/// 16-23 (written $BBGGRR). Negative values name system colours.
using TColor = int32_t;

/// The colour value "none" (no colour chosen).
inline constexpr TColor clNone = 0x1FFFFFFF;

[[nodiscard]] constexpr TColor RGBToColor(int r, int g, int b)
{
    return TColor(uint32_t(r & 0xFF) | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF) << 16);
}

/// The colour as a QColor; system colours (negative) map to the palette's nearest
/// role, unknown ones to black.
[[nodiscard]] QColor ColorToQColor(TColor color);
[[nodiscard]] TColor QColorToColor(const QColor& color);

/// Each channel plus its amount, at most 255; the top byte of the result is 0.
[[nodiscard]] TColor AddColorChannels(TColor color, uint8_t red, uint8_t green, uint8_t blue);
[[nodiscard]] TColor LightenColor(TColor color, uint8_t amount);
