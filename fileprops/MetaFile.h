#pragma once

#include "platform/image/ImageParams.h"

#include <QString>

#include <exiv2/exif.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One image file, opened once for the image, EXIF and IPTC readers, and what the
// readers take from it: the header parameters, exiv2's EXIF data and the IPTC-IIM
// datasets. Each part is read on first use.

/// An image file opened for reading its metadata.
///
/// The file is opened once, by OpenFileForReading: only a regular file is opened
/// (checked on the name before and on the descriptor after the open, without
/// blocking), so a FIFO or device named like a picture is never opened and never
/// stalls the scan, and a path of any length works. The header readers read the
/// open file. exiv2 decodes the EXIF block of a JPEG from memory; PNG and JPEG 2000
/// files it reads from the open file, only the chunks and boxes it looks into;
/// TIFF and camera raw files get a sparse image of the file in which only the
/// header, the directories and their values are read (under 1 MiB, however large
/// the file), as exiv2's TIFF parser needs one buffer. The file is read with
/// pread, not mapped, so a file cut short while it is read only fails the read.
/// Not thread-safe; one object per read.
class TMetaFile {
public:
    /// Opens the file. Raw marks a camera raw file, read through exiv2; a raw format
    /// that exiv2 does not know gives what its own header tells (ReadRawHeaderParams).
    TMetaFile(const QString& AFileName, bool ARaw);
    ~TMetaFile();
    TMetaFile(const TMetaFile&) = delete;
    TMetaFile& operator=(const TMetaFile&) = delete;

    /// The file is open and a regular file.
    [[nodiscard]] bool IsOpen() const { return FFd >= 0; }

    /// The header parameters; FileType ifNone for a file that is not an image of a
    /// known format (or not open).
    [[nodiscard]] const TImageParams& Params();

    /// True when the file carries EXIF data; the data itself.
    [[nodiscard]] bool HasExif();
    [[nodiscard]] const Exiv2::ExifData& Exif();

    /// The file's IPTC-IIM datasets in file order.
    [[nodiscard]] const std::vector<TIimDataset>& IptcDatasets();

private:
    void ReadMetadata();
    void ReadWithExiv2();
    void RawDepthAndResolution();
    void SetRawDepth(const std::string& AGroup);

    int FFd = -1;
    bool FRaw = false;
    bool FTgaName = false;
    std::unique_ptr<TFileSource> FSource;
    bool FParamsRead = false;
    TImageParams FParams;
    bool FMetadataRead = false;
    bool FTiffStructure = false;
    Exiv2::ExifData FExif;
    std::vector<TIimDataset> FIptc;
};

/// Metadata bytes as text: up to the first zero byte, as UTF-8 when they are valid
/// UTF-8, else as Windows-1252 (ForceUtf8: as UTF-8 in any case).
[[nodiscard]] QString DecodeMetaText(std::string_view ABytes, bool AForceUtf8 = false);

/// Sets exiv2 up for reading from several threads and silences its log. Called once
/// at start, before any read.
void PrepareExiv2();
