#include "fileprops/FileProperties.h"

#include "rtl/Translation.h"

#include <array>

namespace {

constexpr std::array<const char16_t*, 64> Captions = {
    u"",
    u"Name",
    u"Pfad",
    u"Vollständiger Pfad",
    u"Dateityp",
    u"Erstelldatum",
    u"Änderungsdatum",
    u"Dateigröße",
    u"Dateianzahl",
    u"Ordneranzahl",
    u"Dateiattribute",
    u"Allgemein",
    u"Exif-Daten",
    u"IPTC-Daten",
    u"Bild-Daten",
    u"Audio-Daten",
    u"Aufnahmedatum",
    u"Exif-Daten",
    u"IPTC-Daten",
    u"Bild-Daten",
    u"Audio-Daten",
    u"Aufnahmedatum",
    u"Exif-Daten",
    u"IPTC-Daten",
    u"Bild-Daten",
    u"Audio-Daten",
    u"Aufnahmedatum",
    u"Hersteller",
    u"Modell",
    u"Bildbreite (Orig.)",
    u"Bildhöhe (Orig.)",
    u"Horz. Auflösung (Orig.)",
    u"Vert. Auflösung (Orig.)",
    u"Blitz",
    u"Fotograf (Exif)",
    u"Beschreibung",
    u"Kommentar (Exif)",
    u"Bezeichnung",
    u"Fotograf (IPTC)",
    u"Stadt",
    u"Ort",
    u"Bundesland",
    u"Länderkürzel",
    u"Land",
    u"Titel",
    u"Anbieter",
    u"Quelle",
    u"Bildbreite",
    u"Bildhöhe",
    u"Horz. Auflösung",
    u"Vert. Auflösung",
    u"Bittiefe",
    u"Interpret",
    u"Album",
    u"Titel",
    u"Jahr",
    u"Kommentar (Audio)",
    u"Track",
    u"Genre",
    u"Bitrate",
    u"Aktueller Name",
    u"Neuer Name",
    u"Aktueller Pfad",
    u"Neuer Pfad"
};

constexpr std::array<TFilePropertyValueKind, 64> Kinds = {
    pvkNone,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkDateTime,
    pvkDateTime,
    pvkSize,
    pvkInteger,
    pvkInteger,
    pvkText,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkNone,
    pvkDateTime,
    pvkText,
    pvkText,
    pvkInteger,
    pvkInteger,
    pvkInteger,
    pvkInteger,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkText,
    pvkInteger,
    pvkInteger,
    pvkInteger,
    pvkInteger,
    pvkInteger,
    pvkText,
    pvkText,
    pvkText,
    pvkInteger,
    pvkText,
    pvkInteger,
    pvkText,
    pvkInteger,
    pvkText,
    pvkText,
    pvkText,
    pvkText
};

} // namespace

QString FilePropertyCaptionGerman(TFileProperty AProperty)
{
    const auto ordinal = EnumOrdinal(AProperty);
    return ordinal < Captions.size() ? QString::fromUtf16(Captions[ordinal]) : QString();
}

QString GetFilePropertyCaption(TFileProperty AProperty)
{
    const QString caption = FilePropertyCaptionGerman(AProperty);
    return caption.isEmpty() ? caption : Translate(caption);
}

QString GetFilePropertyShortCaption(TFileProperty AProperty)
{
    QString caption = GetFilePropertyCaption(AProperty);
    const qsizetype bracket = caption.lastIndexOf(u'(');
    if (bracket >= 0)
        caption.truncate(bracket);
    return caption.trimmed();
}

QString GetColumnCaption(TFileProperty AProperty)
{
    if (AProperty == sokExtension)
        return Translate(QStringLiteral("Typ"));
    if (AProperty == sokSize)
        return Translate(QStringLiteral("Größe"));
    return GetFilePropertyShortCaption(AProperty);
}

TFilePropertyValueKind GetFilePropertyValueKind(TFileProperty AProperty)
{
    const auto ordinal = EnumOrdinal(AProperty);
    return ordinal < Kinds.size() ? Kinds[ordinal] : pvkNone;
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
    return AProperty >= sokHasExifDate && AProperty <= sokHasNoAudioData;
}

QString FilePropertyToIdent(TFileProperty AProperty)
{
    return EnumToName(AProperty);
}

TFileProperty IdentToFileProperty(QStringView AIdent)
{
    return EnumFromNameOr(AIdent, sokNone, TNameMatch::IgnoreAsciiCase);
}

void InitFileProperties()
{
    for (const char16_t* caption : Captions) {
        if (*caption)
            LanguageManager().Add(QString::fromUtf16(caption));
    }
}
