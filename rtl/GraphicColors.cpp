/*
 * Converts between the program's packed $BBGGRR colour values and QColor, and brightens colours
 * channel by channel. Negative values are read as system colours: their low byte selects a palette
 * role and group, resolved against the application palette. LightenColor passes one amount to
 * AddColorChannels for all three channels, and both rebuild the result through RGBToColor.
 */
#include "rtl/GraphicColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace {

// The system colour numbers the program may store: 0x80000000 + index.
QPalette::ColorRole SystemColorRole(int index, QPalette::ColorGroup& group)
{
    // Set before the switch so that every case except grey text reads the active group.
    group = QPalette::Active;
    switch (index) {
    case 5: // window background
        return QPalette::Base;
    case 8: // window text
    case 18: // button text
        return QPalette::Text;
    case 13: // highlight
        return QPalette::Highlight;
    case 14: // highlighted text
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Mid;
    case 17: // grey text
        group = QPalette::Disabled;
        return QPalette::Text;
    case 20: // button highlight
        return QPalette::Light;
    // Any index without its own case, 15 included, falls through to the button role.
    case 15: // button face
    default:
        return QPalette::Button;
    }
}

} // namespace

QColor ColorToQColor(TColor color)
{
    if (color < 0) {
        QPalette::ColorGroup group;
        // The low byte is the index: 0x80000005 gives 5, which maps to the Base role.
        const QPalette::ColorRole role = SystemColorRole(color & 0xFF, group);
        return QGuiApplication::palette().color(group, role);
    }
    const auto v = uint32_t(color);
    // Red sits in the low byte and the top byte is ignored: 0x00FF8000 gives red 0x00, green 0x80,
    // blue 0xFF.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& color)
{
    return RGBToColor(color.red(), color.green(), color.blue());
}

TColor AddColorChannels(TColor color, uint8_t red, uint8_t green, uint8_t blue)
{
    const auto v = uint32_t(color);
    // The sum is taken in 32 bits and then capped, so 200 + 100 gives 255 and never wraps.
    const auto add = [](uint32_t channel, uint8_t amount) { return std::min<uint32_t>(channel + amount, 255); };
    return RGBToColor(int(add(v & 0xFF, red)), int(add((v >> 8) & 0xFF, green)),
                      int(add((v >> 16) & 0xFF, blue)));
}

TColor LightenColor(TColor color, uint8_t amount)
{
    return AddColorChannels(color, amount, amount, amount);
}
