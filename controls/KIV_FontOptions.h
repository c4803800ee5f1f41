#pragma once

#include <QFont>

/// Lets a control's font follow the main window's font: its size while
/// UseSystemFontSize is on, its name while UseSystemFontName is on. The font is a
/// reference to the control's own font, not owned; the control applies it (setFont)
/// after adjusting. Nothing changes until the main window has registered its font
/// (SetMainFormFontSource of rtl/System.h).
class TFontOptions {
public:
    /// Both switches on; the font is not touched yet.
    explicit TFontOptions(QFont& font) : FFont(font) {}
    TFontOptions(const TFontOptions&) = delete;
    TFontOptions& operator=(const TFontOptions&) = delete;

    /// Copies the main window's font size when UseSystemFontSize, then its font name
    /// when UseSystemFontName.
    void AdjustFontsToSystemFont();

    [[nodiscard]] bool UseSystemFontSize() const { return FUseSystemFontSize; }
    /// Stores the switch; switching on adjusts the font at once.
    void SetUseSystemFontSize(bool value);
    [[nodiscard]] bool UseSystemFontName() const { return FUseSystemFontName; }
    /// Stores the switch; switching on adjusts the font at once.
    void SetUseSystemFontName(bool value);

private:
    QFont& FFont;
    bool FUseSystemFontName = true;
    bool FUseSystemFontSize = true;
};
