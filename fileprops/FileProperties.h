#pragma once

#include "rtl/EnumNames.h"
#include "rtl/Translation.h"
#include "rtl/TypedSet.h"

#include <QString>

#include <string_view>

// Everything that can be listed, filtered, sorted or printed about a file or folder,
// with its captions, value kind and unit.

enum TFileProperty {
    sokNone,
    sokName,
    sokPath,
    sokFullPath,
    sokExtension,
    sokCreationDate,
    sokModificationDate,
    sokSize,
    sokFileCount,
    sokFolderCount,
    sokFileAttributes,
    sokGeneralData,
    sokExifData,
    sokIptcData,
    sokImageData,
    sokAudioData,
    sokHasExifDate,
    sokHasExifData,
    sokHasIptcData,
    sokHasImageData,
    sokHasAudioData,
    sokHasNoExifDate,
    sokHasNoExifData,
    sokHasNoIptcData,
    sokHasNoImageData,
    sokHasNoAudioData,
    sokExifDate,
    sokExifCameraMake,
    sokExifCameraModel,
    sokExifImageWidth,
    sokExifImageHeight,
    sokExifXResolution,
    sokExifYResolution,
    sokExifFlashFired,
    sokExifArtist,
    sokExifImageDescription,
    sokExifUserComment,
    sokIptcObjectName,
    sokIptcAuthor,
    sokIptcCity,
    sokIptcSublocation,
    sokIptcProvince,
    sokIptcCountryCode,
    sokIptcCountryName,
    sokIptcHeadline,
    sokIptcProvider,
    sokIptcSource,
    sokImageWidth,
    sokImageHeight,
    sokImageDpiX,
    sokImageDpiY,
    sokImageBitDepth,
    sokAudioArtist,
    sokAudioAlbum,
    sokAudioTitle,
    sokAudioYear,
    sokAudioComment,
    sokAudioTrack,
    sokAudioGenre,
    sokAudioBitrate,
    sokCurrentName,
    sokNewName,
    sokCurrentPath,
    sokNewPath
};

inline constexpr std::string_view TFilePropertyNames[] = {
    "sokNone",
    "sokName",
    "sokPath",
    "sokFullPath",
    "sokExtension",
    "sokCreationDate",
    "sokModificationDate",
    "sokSize",
    "sokFileCount",
    "sokFolderCount",
    "sokFileAttributes",
    "sokGeneralData",
    "sokExifData",
    "sokIptcData",
    "sokImageData",
    "sokAudioData",
    "sokHasExifDate",
    "sokHasExifData",
    "sokHasIptcData",
    "sokHasImageData",
    "sokHasAudioData",
    "sokHasNoExifDate",
    "sokHasNoExifData",
    "sokHasNoIptcData",
    "sokHasNoImageData",
    "sokHasNoAudioData",
    "sokExifDate",
    "sokExifCameraMake",
    "sokExifCameraModel",
    "sokExifImageWidth",
    "sokExifImageHeight",
    "sokExifXResolution",
    "sokExifYResolution",
    "sokExifFlashFired",
    "sokExifArtist",
    "sokExifImageDescription",
    "sokExifUserComment",
    "sokIptcObjectName",
    "sokIptcAuthor",
    "sokIptcCity",
    "sokIptcSublocation",
    "sokIptcProvince",
    "sokIptcCountryCode",
    "sokIptcCountryName",
    "sokIptcHeadline",
    "sokIptcProvider",
    "sokIptcSource",
    "sokImageWidth",
    "sokImageHeight",
    "sokImageDpiX",
    "sokImageDpiY",
    "sokImageBitDepth",
    "sokAudioArtist",
    "sokAudioAlbum",
    "sokAudioTitle",
    "sokAudioYear",
    "sokAudioComment",
    "sokAudioTrack",
    "sokAudioGenre",
    "sokAudioBitrate",
    "sokCurrentName",
    "sokNewName",
    "sokCurrentPath",
    "sokNewPath"
};
constexpr std::span<const std::string_view> EnumNames(TFileProperty) { return TFilePropertyNames; }
static_assert(std::size(TFilePropertyNames) == 64);
static_assert(EnumNamesAreSound<TFileProperty>());

using TFileProperties = TSet<TFileProperty>;

/// How values of a property compare, align and size their columns.
enum TFilePropertyValueKind { pvkNone, pvkText, pvkInteger, pvkSize, pvkDateTime };

inline constexpr std::string_view TFilePropertyValueKindNames[] = {"pvkNone", "pvkText", "pvkInteger", "pvkSize",
                                                                   "pvkDateTime"};
constexpr std::span<const std::string_view> EnumNames(TFilePropertyValueKind)
{
    return TFilePropertyValueKindNames;
}

/// The German caption, untranslated ("Bildbreite (Orig.)"); empty for sokNone.
[[nodiscard]] QString FilePropertyCaptionGerman(TFileProperty AProperty);
/// The caption in the current language.
[[nodiscard]] QString GetFilePropertyCaption(TFileProperty AProperty);
/// The caption cut before its last "(" and trimmed ("Bildbreite").
[[nodiscard]] QString GetFilePropertyShortCaption(TFileProperty AProperty);
/// The default caption of a report column: "Typ" for the extension, "Größe" for the
/// size, else the short caption; translated.
[[nodiscard]] QString GetColumnCaption(TFileProperty AProperty);
/// The default column caption in the given language, whichever language is current.
[[nodiscard]] QString GetColumnCaptionIn(TFileProperty AProperty, TLanguageType ALanguage);
[[nodiscard]] TFilePropertyValueKind GetFilePropertyValueKind(TFileProperty AProperty);
/// "Pixel", "DPI", "Bit" or "kbit/s" for the numeric image and audio values; not translated.
[[nodiscard]] QString GetFilePropertyUnit(TFileProperty AProperty);
/// The yes/no conditions sokHasExifDate to sokHasNoAudioData.
[[nodiscard]] bool IsConditionProperty(TFileProperty AProperty);
/// The member identifier ("sokExifDate"), also the field name of report columns.
[[nodiscard]] QString FilePropertyToIdent(TFileProperty AProperty);
/// The member with that identifier, ignoring ASCII case; sokNone when none has it.
[[nodiscard]] TFileProperty IdentToFileProperty(QStringView AIdent);

/// Registers the captions with the translation manager.
void InitFileProperties();
