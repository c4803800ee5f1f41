#pragma once

#include "engine/ExportTypes.h"
#include "platform/report/ReportTypes.h"
#include "rtl/EnumNames.h"
#include "rtl/GraphicColors.h"
#include "rtl/TypedSet.h"
#include "rtl/XML.h"

#include <QString>

#include <span>
#include <string_view>

// The look of one column or page element: font, frame lines, frame colour and
// background colour; and the one copied look the settings pages paste onto others.

/// A style of a font.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
inline constexpr std::string_view TFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
constexpr std::span<const std::string_view> EnumNames(TFontStyle)
{
    return TFontStyleNames;
}
static_assert(EnumNamesAreSound<TFontStyle>());
using TFontStyles = TSet<TFontStyle>;

/// The colour a font has unless one is chosen: the window-text system colour.
inline constexpr TColor DefaultFontColor = -16777208;

/// The font sizes the display editor offers run from 8 to 72 points.
inline constexpr int FontSizeMin = 8;
inline constexpr int FontSizeMax = 72;

/// A font as profiles store it: family name, whole points, styles and colour. It
/// keeps the stored family even where the system substitutes another one when
/// drawing. Published: Name, Size, Style, Color.
class TFont : public TPersistent {
public:
    /// The desktop's user-interface font family at 10 points, no style, the
    /// default font colour.
    TFont();

    [[nodiscard]] const QString& Name() const { return FName; }
    void SetName(const QString& AValue) { FName = AValue; }
    [[nodiscard]] int Size() const { return FSize; }
    void SetSize(int AValue) { FSize = AValue; }
    [[nodiscard]] TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles AValue) { FStyle = AValue; }
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { FColor = AValue; }

    /// The font for the report layer (family, size and styles; the colour goes
    /// into the report style separately).
    [[nodiscard]] rpt::FontSpec ToFontSpec() const;

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

    bool operator==(const TFont& other) const
    {
        return FName == other.FName && FSize == other.FSize && FStyle == other.FStyle &&
               FColor == other.FColor;
    }

private:
    QString FName;
    int FSize = 10;
    TFontStyles FStyle;
    TColor FColor = DefaultFontColor;
};

/// The look of a column or page element. Published: Font (an owned object edited
/// in place; storing it is the owner's business), Frame, FrameColor, BgColor.
class TDisplay : public TPersistent {
public:
    /// The default font, all four frame lines, frame colour $808080, white background.
    TDisplay();

    [[nodiscard]] const TFont& Font() const { return FFont; }
    [[nodiscard]] TFont& Font() { return FFont; }
    /// Copies the font's properties into the owned font.
    void SetFont(const TFont& AValue) { FFont = AValue; }
    [[nodiscard]] TFrame Frame() const { return FFrame; }
    void SetFrame(TFrame AValue) { FFrame = AValue; }
    [[nodiscard]] TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor AValue) { FFrameColor = AValue; }
    [[nodiscard]] TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor AValue) { FBgColor = AValue; }

    /// Copies the font, then Frame, FrameColor and BgColor.
    void Assign(const TDisplay& ASource);

    /// The names of the font's styles in the current language in the order bold,
    /// italic, underline, strike-out, separated by ", "; "Normal" for none.
    [[nodiscard]] QString FontStyleNames() const;

    /// The properties stored as text (Frame, FrameColor, BgColor); the font is a
    /// child object.
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

    bool operator==(const TDisplay& other) const
    {
        return FFont == other.FFont && FFrame == other.FFrame && FBgColor == other.FBgColor &&
               FFrameColor == other.FFrameColor;
    }

private:
    TFont FFont;
    TFrame FFrame;
    TColor FBgColor;
    TColor FFrameColor;
};

/// Holds one copied look, for pasting onto other columns.
class TDisplayFormatter {
public:
    /// Copies the display and remembers that a look is held.
    void SetFormat(const TDisplay& ADisplay);
    /// Assigns the held look to the display, whether one was copied or not.
    void CopyFormatTo(TDisplay& ADisplay) const;
    [[nodiscard]] bool HasFormat() const { return FHasFormat; }
    [[nodiscard]] const TDisplay& Display() const { return FDisplay; }

private:
    TDisplay FDisplay;
    bool FHasFormat = false;
};

/// The process-wide display formatter (see ProcessObjects).
[[nodiscard]] TDisplayFormatter& DisplayFormatter();

/// Registers the unit's texts and creates the display formatter.
void InitDisplay();
void FinalizeDisplay();
