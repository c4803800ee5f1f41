/*
 * Supplies the fixed text colours of the controls and picks one of three colours by mouse state.
 */
#include "controls/KIV_DesignDefaults.h"

void GetDesignColors(TDesignColors& colors)
{
    // Designated initializers in declaration order write every field, so nothing from the caller's
    // record survives.
    colors = TDesignColors{
        .GreenText = 0x0F6C05,
        .RedText = 0x2B34A4,
        .InfoText = 0x1A1A1A,
        .OrangeText = 0x0D5A99,
        .DescriptionText = 0x8C766C,
        .ValueText = 0x573931,
        .LinkActive = 0xDD6F00,
        .LinkInactive = 0xA65300,
        .LinkDisabled = 0x808080,
        .CaptionHot = 0xE54A07,
        .CaptionNormal = 0x551C15,
        .CaptionDisabled = 0x808080,
        .DescriptionHot = 0xF56825,
        .DescriptionNormal = 0x7D625B,
        .DescriptionDisabled = 0x808080,
    };
}

TColor PickStateColor(const TStateColors& colors, TMouseState state)
{
    switch (state) {
    case msHot:
        return colors.Hot;
    case msDisabled:
        return colors.Disabled;
    case msNormal:
        break;
    }
    // msNormal, and any value outside the three enumerators, fall through to Normal.
    return colors.Normal;
}
