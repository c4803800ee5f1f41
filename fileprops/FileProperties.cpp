/*
 * Maps each file property to its German caption and value kind through one table indexed by the
 * enum's ordinal, and derives the translated, shortened and column captions from that caption. The
 * current language goes through Translate, while a chosen language is looked up in its dictionary
 * and falls back to the German text. Units and the yes/no condition range come from the enum
 * itself. InitFileProperties hands every non-empty German caption to the translation manager.
 */
#include "fileprops/FileProperties.h"

#include "rtl/Translation.h"

#include <array>

namespace {

// One row per member, in declaration order: the German caption and the value kind.
struct TPropertyRow {
    // Empty only for sokNone; callers test this to skip translation and registration.
    const char16_t* Caption;
    TFilePropertyValueKind Kind;
};

// Rows are found by the enum ordinal, so a new property needs its row at the same place; the
// sixty-four rows match the sixty-four enum names.
constexpr std::array<TPropertyRow, 64> Rows = {{
    {u"", pvkNone},
    {u"Name", pvkText},
    {u"Pfad", pvkText},
    {u"Vollständiger Pfad", pvkText},
    {u"Dateityp", pvkText},
    {u"Erstelldatum", pvkDateTime},
    {u"Änderungsdatum", pvkDateTime},
    {u"Dateigröße", pvkSize},
    {u"Dateianzahl", pvkInteger},
    {u"Ordneranzahl", pvkInteger},
    {u"Dateiattribute", pvkText},
    {u"Allgemein", pvkNone},
    {u"Exif-Daten", pvkNone},
    {u"IPTC-Daten", pvkNone},
    {u"Bild-Daten", pvkNone},
    {u"Audio-Daten", pvkNone},
    {u"Aufnahmedatum", pvkNone},
    {u"Exif-Daten", pvkNone},
    {u"IPTC-Daten", pvkNone},
    {u"Bild-Daten", pvkNone},
    {u"Audio-Daten", pvkNone},
    {u"Aufnahmedatum", pvkNone},
    {u"Exif-Daten", pvkNone},
    {u"IPTC-Daten", pvkNone},
    {u"Bild-Daten", pvkNone},
    {u"Audio-Daten", pvkNone},
    {u"Aufnahmedatum", pvkDateTime},
    {u"Hersteller", pvkText},
    {u"Modell", pvkText},
    {u"Bildbreite (Orig.)", pvkInteger},
    {u"Bildhöhe (Orig.)", pvkInteger},
    {u"Horz. Auflösung (Orig.)", pvkInteger},
    {u"Vert. Auflösung (Orig.)", pvkInteger},
    {u"Blitz", pvkText},
    {u"Fotograf (Exif)", pvkText},
    {u"Beschreibung", pvkText},
    {u"Kommentar (Exif)", pvkText},
    {u"Bezeichnung", pvkText},
    {u"Fotograf (IPTC)", pvkText},
    {u"Stadt", pvkText},
    {u"Ort", pvkText},
    {u"Bundesland", pvkText},
    {u"Länderkürzel", pvkText},
    {u"Land", pvkText},
    {u"Titel", pvkText},
    {u"Anbieter", pvkText},
    {u"Quelle", pvkText},
    {u"Bildbreite", pvkInteger},
    {u"Bildhöhe", pvkInteger},
    {u"Horz. Auflösung", pvkInteger},
    {u"Vert. Auflösung", pvkInteger},
    {u"Bittiefe", pvkInteger},
    {u"Interpret", pvkText},
    {u"Album", pvkText},
    {u"Titel", pvkText},
    {u"Jahr", pvkInteger},
    {u"Kommentar (Audio)", pvkText},
    {u"Track", pvkInteger},
    {u"Genre", pvkText},
    {u"Bitrate", pvkInteger},
    {u"Aktueller Name", pvkText},
    {u"Neuer Name", pvkText},
    {u"Aktueller Pfad", pvkText},
    {u"Neuer Pfad", pvkText},
}};

} // namespace

QString FilePropertyCaptionGerman(TFileProperty AProperty)
{
    const auto ordinal = EnumOrdinal(AProperty);
    // An ordinal beyond the table gives an empty caption instead of reading past the array.
    return ordinal < Rows.size() ? QString::fromUtf16(Rows[ordinal].Caption) : QString();
}

QString GetFilePropertyCaption(TFileProperty AProperty)
{
    const QString caption = FilePropertyCaptionGerman(AProperty);
    // An empty caption stays empty, so sokNone never reaches Translate.
    return caption.isEmpty() ? caption : Translate(caption);
}

namespace {

QString ShortCaptionOf(QString caption)
{
    // Example: "Bildbreite (Orig.)" has its last "(" at index 11; truncating gives "Bildbreite "
    // and trimming gives "Bildbreite". A caption without "(" is only trimmed.
    const qsizetype bracket = caption.lastIndexOf(u'(');
    if (bracket >= 0)
        caption.truncate(bracket);
    return caption.trimmed();
}

/// The German text in the language: what the table gives for it, else the text
/// itself (as the translation manager answers for an unknown or empty entry).
QString TextIn(TLanguageType ALanguage, const QString& AGerman)
{
    // value() gives an empty string for a missing key, so a missing or empty entry falls back to
    // the German text.
    const QString text = LanguageManager().Dict(ALanguage).value(AGerman);
    return text.isEmpty() ? AGerman : text;
}

} // namespace

QString GetFilePropertyShortCaption(TFileProperty AProperty)
{
    return ShortCaptionOf(GetFilePropertyCaption(AProperty));
}

QString GetColumnCaption(TFileProperty AProperty)
{
    // Extension and size take shorter column captions than their property captions "Dateityp" and
    // "Dateigröße".
    if (AProperty == sokExtension)
        return Translate(QStringLiteral("Typ"));
    if (AProperty == sokSize)
        return Translate(QStringLiteral("Größe"));
    return GetFilePropertyShortCaption(AProperty);
}

QString GetColumnCaptionIn(TFileProperty AProperty, TLanguageType ALanguage)
{
    if (AProperty == sokExtension)
        return TextIn(ALanguage, QStringLiteral("Typ"));
    if (AProperty == sokSize)
        return TextIn(ALanguage, QStringLiteral("Größe"));
    const QString caption = FilePropertyCaptionGerman(AProperty);
    // The caption is translated first and shortened after, so the bracket is cut from the
    // translated text, as in GetFilePropertyShortCaption.
    return caption.isEmpty() ? caption : ShortCaptionOf(TextIn(ALanguage, caption));
}

TFilePropertyValueKind GetFilePropertyValueKind(TFileProperty AProperty)
{
    const auto ordinal = EnumOrdinal(AProperty);
    // An ordinal beyond the table counts as pvkNone.
    return ordinal < Rows.size() ? Rows[ordinal].Kind : pvkNone;
}

QString GetFilePropertyUnit(TFileProperty AProperty)
{
    switch (AProperty) {
    case sokExifImageWidth:
    case sokExifImageHeight:
    case sokImageWidth:
    case sokImageHeight:
        return QStringLiteral("Pixel");
    case sokExifXResolution:
    case sokExifYResolution:
    case sokImageDpiX:
    case sokImageDpiY:
        return QStringLiteral("DPI");
    case sokImageBitDepth:
        return QStringLiteral("Bit");
    case sokAudioBitrate:
        return QStringLiteral("kbit/s");
    default:
        return QString();
    }
}

bool IsConditionProperty(TFileProperty AProperty)
{
    // Depends on enum order: the ten conditions from sokHasExifDate to sokHasNoAudioData are
    // declared one after another.
    return AProperty >= sokHasExifDate && AProperty <= sokHasNoAudioData;
}

QString FilePropertyToIdent(TFileProperty AProperty)
{
    return EnumToName(AProperty);
}

TFileProperty IdentToFileProperty(QStringView AIdent)
{
    // Unknown identifiers give sokNone; case is ignored, so "SOKNAME" gives sokName.
    return EnumFromNameOr(AIdent, sokNone, TNameMatch::IgnoreAsciiCase);
}

void InitFileProperties()
{
    for (const TPropertyRow& row : Rows) {
        // Skips sokNone's empty caption; captions that occur in several rows, such as "Titel", are
        // passed once per row.
        if (*row.Caption)
            LanguageManager().Add(QString::fromUtf16(row.Caption));
    }
}
