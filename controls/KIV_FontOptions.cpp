/*
 * Keeps a referenced font in step with the main window's font, through ApplyMainFormFont and the
 * two switches.
 */
#include "controls/KIV_FontOptions.h"

#include "rtl/System.h"

void TFontOptions::AdjustFontsToSystemFont()
{
    ApplyMainFormFont(FFont, FUseSystemFontName, FUseSystemFontSize);
}

void TFontOptions::SetUseSystemFontSize(bool value)
{
    FUseSystemFontSize = value;
    // Switching off leaves the font as it was last adjusted.
    if (value)
        AdjustFontsToSystemFont();
}

void TFontOptions::SetUseSystemFontName(bool value)
{
    FUseSystemFontName = value;
    if (value)
        AdjustFontsToSystemFont();
}
