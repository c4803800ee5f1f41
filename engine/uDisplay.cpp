/*
 * Implements the stored look of report elements: fonts and displays that profiles read and write
 * as named properties, plus one process-wide formatter that holds a copied look. TFont takes its
 * family from the system font, and ToFontSpec converts it for the report layer. TDisplay::Assign
 * copies the whole look, and FontStyleNames turns the style set into translated text. InitDisplay
 * must run before DisplayFormatter is used, because the formatter exists only between InitDisplay
 * and FinalizeDisplay.
 */
#include "engine/uDisplay.h"

#include "rtl/System.h"
#include "rtl/Translation.h"

#include <QFont>

#include <memory>

namespace {

// DisplayFormatter dereferences this without a check, so it must only be called after InitDisplay
// and before FinalizeDisplay.
std::unique_ptr<TDisplayFormatter> gDisplayFormatter;

struct TStyleName {
    TFontStyle Style;
    const char* Name;
};

// The order of these entries fixes the order FontStyleNames writes the styles in; the names are
// among the texts InitDisplay registers for translation.
constexpr TStyleName StyleNames[] = {
    {fsBold, "Fett"},
    {fsItalic, "Kursiv"},
    {fsUnderline, "Unterstrichen"},
    {fsStrikeOut, "Durchgestrichen"},
};

} // namespace

TFont::TFont()
{
    QFont font;
    // Only the family is taken from the system font; size, style and colour keep their member
    // defaults.
    SetSystemFont(font);
    FName = font.family();
}

rpt::FontSpec TFont::ToFontSpec() const
{
    rpt::FontSpec fontSpec;
    fontSpec.family = FName;
    fontSpec.pointSize = FSize;
    // Each style maps to its own flag; the colour is not part of the spec.
    fontSpec.bold = FStyle.Contains(fsBold);
    fontSpec.italic = FStyle.Contains(fsItalic);
    fontSpec.underline = FStyle.Contains(fsUnderline);
    fontSpec.strikeOut = FStyle.Contains(fsStrikeOut);
    return fontSpec;
}

const TPropertyTable& TFont::PublishedProperties() const
{
    // Built once on first call and shared by every TFont; the member pointers make each entry read
    // and write whichever font it is applied to.
    static const TPropertyTable table{
        Published<TFont>(QStringLiteral("Name"), &TFont::Name, &TFont::SetName, StringCodec()),
        Published<TFont>(QStringLiteral("Size"), &TFont::Size, &TFont::SetSize, IntCodec()),
        Published<TFont>(QStringLiteral("Style"), &TFont::Style, &TFont::SetStyle, SetCodec<TFontStyle>()),
        Published<TFont>(QStringLiteral("Color"), &TFont::Color, &TFont::SetColor, IntCodec()),
    };
    return table;
}

TDisplay::TDisplay() : FFrame(TFrame::All()), FBgColor(0xFFFFFF), FFrameColor(0x808080) {}

void TDisplay::Assign(const TDisplay& ASource)
{
    // The font is copied whole, colour included.
    FFont = ASource.FFont;
    FFrame = ASource.FFrame;
    FFrameColor = ASource.FFrameColor;
    FBgColor = ASource.FBgColor;
}

QString TDisplay::FontStyleNames() const
{
    QString result;
    // Example: bold and underline give the translation of "Fett", then ", ", then the translation
    // of "Unterstrichen".
    for (const TStyleName& entry : StyleNames) {
        if (!FFont.Style().Contains(entry.Style))
            continue;
        if (!result.isEmpty())
            result += QStringLiteral(", ");
        result += Translate(QString::fromUtf8(entry.Name));
    }
    // An empty result means no style is set.
    return result.isEmpty() ? Translate(QStringLiteral("Normal")) : result;
}

const TPropertyTable& TDisplay::PublishedProperties() const
{
    // The font is not in this table.
    static const TPropertyTable table{
        Published<TDisplay>(QStringLiteral("Frame"), &TDisplay::Frame, &TDisplay::SetFrame,
                            SetCodec<TLine>()),
        Published<TDisplay>(QStringLiteral("FrameColor"), &TDisplay::FrameColor, &TDisplay::SetFrameColor,
                            IntCodec()),
        Published<TDisplay>(QStringLiteral("BgColor"), &TDisplay::BgColor, &TDisplay::SetBgColor, IntCodec()),
    };
    return table;
}

void TDisplayFormatter::SetFormat(const TDisplay& ADisplay)
{
    FDisplay.Assign(ADisplay);
    // Nothing here resets this flag, so once a look is copied HasFormat stays true.
    FHasFormat = true;
}

void TDisplayFormatter::CopyFormatTo(TDisplay& ADisplay) const
{
    // FHasFormat is not checked: before any SetFormat this pastes a default-constructed look.
    ADisplay.Assign(FDisplay);
}

TDisplayFormatter& DisplayFormatter()
{
    return *gDisplayFormatter;
}

void InitDisplay()
{
    // The texts are registered before the formatter is created.
    LanguageManager().Add({QStringLiteral("Format kopieren"), QStringLiteral("Kopiertes Format anwenden"),
                           QStringLiteral("Normal"), QStringLiteral("Fett"), QStringLiteral("Kursiv"),
                           QStringLiteral("Unterstrichen"), QStringLiteral("Durchgestrichen"),
                           QStringLiteral("Rahmenlinie rechts"), QStringLiteral("Rahmenlinie links"),
                           QStringLiteral("Rahmenlinie oben"), QStringLiteral("Rahmenlinie unten")});
    gDisplayFormatter = std::make_unique<TDisplayFormatter>();
}

void FinalizeDisplay()
{
    gDisplayFormatter.reset();
}
