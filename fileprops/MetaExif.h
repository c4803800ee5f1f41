#pragma once

#include "fileprops/MetaBase.h"
#include "fileprops/MetaDate.h"
#include "rtl/EnumNames.h"

#include <QMutex>
#include <QString>

#include <string_view>

class TMetaFile;

/// The EXIF values a tag template can name.
enum TExifPart {
    epNone,
    epCameraMake,
    epCameraModel,
    epExifImageWidth,
    epExifImageHeight,
    epXResolution,
    epYResolution,
    epFlashFired,
    epArtist,
    epImageDescription,
    epUserComment
};
inline constexpr std::string_view TExifPartNames[] = {
    "epNone",        "epCameraMake",  "epCameraModel", "epExifImageWidth", "epExifImageHeight",
    "epXResolution", "epYResolution", "epFlashFired",  "epArtist",         "epImageDescription",
    "epUserComment"};
constexpr std::span<const std::string_view> EnumNames(TExifPart)
{
    return TExifPartNames;
}
static_assert(EnumNamesAreSound<TExifPart>());

/// The EXIF data of an image file: camera, the image size and resolution the camera
/// recorded, flash, artist, description, user comment and capture date. Texts are
/// read as UTF-8 when valid, else as Windows-1252, with the characters a file name
/// must not hold replaced (EnsureValidChars).
class TExifInfo : public TImagePartsInfo<TExifPart, epNone> {
public:
    TExifInfo() { Reset(); }

    bool GetTagValue(const QString& ATagName, QString& AValue) const override;
    void Reset() override;

    void LoadFromMetaFile(TMetaFile& AFile) override;
    void CopyValuesTo(TExifInfo& AInfo) const;

    [[nodiscard]] const QString& CameraMake() const { return FCameraMake; }
    [[nodiscard]] const QString& CameraModel() const { return FCameraModel; }
    [[nodiscard]] const QString& ExifImageWidth() const { return FExifImageWidth; }
    [[nodiscard]] const QString& ExifImageHeight() const { return FExifImageHeight; }
    /// Whole dots per inch, truncated toward zero.
    [[nodiscard]] const QString& XResolution() const { return FXResolution; }
    [[nodiscard]] const QString& YResolution() const { return FYResolution; }
    /// Bit 0 of the EXIF flash value: the flash fired.
    [[nodiscard]] bool FlashFired() const { return FFlashFired; }
    /// "Blitz verwendet" or "Blitz nicht verwendet", translated.
    [[nodiscard]] QString FlashFiredAsString() const;
    [[nodiscard]] const QString& Artist() const { return FArtist; }
    [[nodiscard]] const QString& ImageDescription() const { return FImageDescription; }
    [[nodiscard]] const QString& UserComment() const { return FUserComment; }
    /// The capture date (DateTimeOriginal); NoDate unless HasDateInfo.
    [[nodiscard]] const TDateTimeInfo& DateInfo() const { return FDateInfo; }
    [[nodiscard]] bool HasDateInfo() const { return FHasDateInfo; }
    void SetHasDateInfo(bool AValue) { FHasDateInfo = AValue; }

private:
    QString FCameraMake;
    QString FCameraModel;
    QString FExifImageWidth;
    QString FExifImageHeight;
    QString FXResolution;
    QString FYResolution;
    bool FFlashFired = false;
    TDateTimeInfo FDateInfo;
    bool FHasDateInfo = false;
    QString FUserComment;
    QString FArtist;
    QString FImageDescription;
};

/// A process-wide lock for this kind of reader, for code that must keep such reads
/// to one at a time. The readers themselves do not take it: the header readers
/// share nothing and exiv2 is safe with an image object per read, so the scan's
/// metadata readers read pictures side by side.
[[nodiscard]] QMutex& ExifReaderLock();
