/*
 * Holds, in one process-wide instance, the fixed ordered lists of file property kinds for each
 * group, and maps a sort key to its caption. InitFilePropertyGroups must run before
 * FilePropertyGroups, which asserts that the instance exists. FinalizeFilePropertyGroups destroys
 * it, and any reference obtained earlier then dangles.
 */
#include "fileprops/uFilePropertyGroups.h"

#include "rtl/Translation.h"

#include <cassert>
#include <memory>

// The sort list is the general list without sokPath and sokFullPath; the initialisers follow the
// members' declaration order.
TFilePropertyGroups::TFilePropertyGroups()
    : FExifList{sokExifDate,        sokExifCameraMake,  sokExifCameraModel, sokExifArtist,
                sokExifImageDescription, sokExifUserComment, sokExifImageWidth, sokExifImageHeight,
                sokExifXResolution, sokExifYResolution, sokExifFlashFired},
      FImageList{sokImageWidth, sokImageHeight, sokImageDpiX, sokImageDpiY, sokImageBitDepth},
      FAudioList{sokAudioArtist,  sokAudioAlbum, sokAudioTitle, sokAudioYear,
                 sokAudioComment, sokAudioTrack, sokAudioGenre, sokAudioBitrate},
      FIptcList{sokIptcObjectName,  sokIptcAuthor,      sokIptcCity,     sokIptcSublocation, sokIptcProvince,
                sokIptcCountryCode, sokIptcCountryName, sokIptcHeadline, sokIptcProvider,    sokIptcSource},
      FGeneralList{sokName,             sokPath, sokFullPath,      sokExtension, sokCreationDate,
                   sokModificationDate, sokSize, sokFileAttributes},
      FSortGeneralList{sokName, sokExtension, sokCreationDate, sokModificationDate, sokSize, sokFileAttributes}
{
}

QString TFilePropertyGroups::GetCurrentSortCaption(TFileProperty AMainKind, TFileProperty ASubKind,
                                                   const QString& current) const
{
    switch (AMainKind) {
    case sokName:
    case sokPath:
    case sokExtension:
    case sokCreationDate:
    case sokModificationDate:
    case sokSize:
        return GetFilePropertyCaption(AMainKind);
    case sokExifData:
    case sokIptcData:
    case sokImageData:
    case sokAudioData:
        // Under a group heading the chosen field names the key: main kind sokAudioData with sub
        // kind sokAudioArtist shows the artist caption.
        return GetFilePropertyCaption(ASubKind);
    default:
        return current;
    }
}

namespace {
std::unique_ptr<TFilePropertyGroups> gGroups;
}

const TFilePropertyGroups& FilePropertyGroups()
{
    assert(gGroups);
    return *gGroups;
}

void InitFilePropertyGroups()
{
    // Calling this again replaces the instance and invalidates references handed out before.
    gGroups = std::make_unique<TFilePropertyGroups>();
    // Hands these two texts to the language manager each time the groups are set up.
    LanguageManager().Add({QStringLiteral("Größe"), QStringLiteral("Typ")});
}

void FinalizeFilePropertyGroups()
{
    gGroups.reset();
}
