#pragma once

#include "fileprops/MetaAudio.h"
#include "fileprops/MetaDate.h"
#include "fileprops/MetaExif.h"
#include "fileprops/MetaIPTC.h"
#include "fileprops/MetaImage.h"

#include <QBuffer>
#include <QSharedData>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The metadata of one listed file: image parameters, EXIF, IPTC, audio tags and the
// photo date, and the process-wide tables and locks of the readers.

/// The kinds of metadata a file can carry.
enum TMetaDataType { mdtExifDate, mdtExif, mdtImage, mdtAudio, mdtIptc };
inline constexpr std::string_view TMetaDataTypeNames[] = {"mdtExifDate", "mdtExif", "mdtImage", "mdtAudio",
                                                          "mdtIptc"};
constexpr std::span<const std::string_view> EnumNames(TMetaDataType)
{
    return TMetaDataTypeNames;
}
static_assert(EnumNamesAreSound<TMetaDataType>());

/// One caption and value of a display list.
struct TNameValueInfo {
    QString Name;
    QString Value;
};

/// The metadata of one file, read once and kept as texts.
///
/// LoadFromFile runs on the scan thread; the values are read afterwards on the
/// user-interface thread, once the scan has handed the item over. Listed items
/// and their copies share one by its count of references.
class TMetaInfo : public QSharedData {
public:
    TMetaInfo();
    ~TMetaInfo();
    TMetaInfo(const TMetaInfo&) = delete;
    TMetaInfo& operator=(const TMetaInfo&) = delete;

    /// Reads the file's metadata: audio tags for ".flac", ".wma" and ".mp3"; image
    /// parameters, EXIF and IPTC for the image and camera raw extensions (the file is
    /// opened once for all three); nothing for any other name. The photo date is the
    /// EXIF capture date, else the IPTC creation date. Never throws.
    void LoadFromFile(const QString& AFileName);
    [[nodiscard]] bool AreMetaDataAvailable(TMetaDataType AType) const;
    /// Copies every value and flag of the readers and the photo date into AInfo.
    void CopyValuesTo(TMetaInfo& AInfo) const;
    /// mdtExifDate: ATagStr expanded as a date template over the photo date; the
    /// other kinds: the template expanded by that reader.
    [[nodiscard]] QString GetTaggedStr(TMetaDataType AType, const QString& ATagStr) const;
    /// Captions and values for showing an image's or an audio file's metadata.
    [[nodiscard]] std::vector<TNameValueInfo> GetImageNVList() const;
    [[nodiscard]] std::vector<TNameValueInfo> GetAudioNVList() const;
    /// The audio file's first attached picture into AStream.
    void AssignPicture(const QString& AFileName, QBuffer& AStream) const;

    [[nodiscard]] const TDateTimeInfo& PhotoDate() const { return FPhotoDate; }
    [[nodiscard]] const TImageInfo& Image() const { return *FImageInfo; }
    [[nodiscard]] const TExifInfo& Exif() const { return *FExifInfo; }
    [[nodiscard]] const TIptcInfo& Iptc() const { return *FIptcInfo; }
    [[nodiscard]] const TAudioInfo& Audio() const { return *FAudioInfo; }

private:
    void Reset();

    std::unique_ptr<TImageInfo> FImageInfo;
    std::unique_ptr<TExifInfo> FExifInfo;
    std::unique_ptr<TIptcInfo> FIptcInfo;
    std::unique_ptr<TAudioInfo> FAudioInfo;
    TDateTimeInfo FPhotoDate;
};

/// The extensions of the image files whose metadata is read, and of the camera raw
/// files, compared without regard to case against the end of a file name.
[[nodiscard]] const QStringList& ImageFileExtensions();
[[nodiscard]] const QStringList& RawFileExtensions();
/// The extensions of the audio files whose tags are read.
[[nodiscard]] const QStringList& AudioFileExtensions();
/// Whether the name ends with one of the extensions, ignoring case.
[[nodiscard]] bool EndsWithAny(const QString& AFileName, const QStringList& AExtensions);

/// Creates the readers' locks and tables, prepares exiv2 and registers the German
/// texts of the readers and display lists; after the translation manager.
void InitMetaReaders();
void FinalizeMetaReaders();
