#pragma once

#include "controls/KIV_CompUtils.h"
#include "rtl/GraphicColors.h"

/// The default colours of the controls' texts. Controls fill a local record with
/// GetDesignColors and read the field they need; nothing changes the values.
struct TDesignColors {
    TColor GreenText;
    TColor RedText;
    TColor InfoText; ///< label kind lkInfo
    TColor OrangeText;
    TColor DescriptionText; ///< label kind lkDescription
    TColor ValueText;       ///< label kind lkValue
    TColor LinkActive;      ///< enabled link label under the mouse
    TColor LinkInactive;    ///< a link label's font colour
    TColor LinkDisabled;
    TColor CaptionHot; ///< command-link caption by mouse state
    TColor CaptionNormal;
    TColor CaptionDisabled;
    TColor DescriptionHot; ///< command-link description by mouse state
    TColor DescriptionNormal;
    TColor DescriptionDisabled;
};

/// Fills the fifteen design colours.
void GetDesignColors(TDesignColors& colors);

/// One colour per mouse state.
struct TStateColors {
    TColor Hot;
    TColor Normal;
    TColor Disabled;
};

/// The colour of the state: Hot for msHot, Normal for msNormal, Disabled for msDisabled.
[[nodiscard]] TColor PickStateColor(const TStateColors& colors, TMouseState state);
