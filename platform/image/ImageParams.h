#pragma once

#include "platform/image/ByteSource.h"

#include <cstdint>
#include <span>
#include <vector>

/// The image formats whose headers the readers understand; ifNone (0) for a file that
/// is not one of them or whose header is unreadable.
enum TImageFileType : int {
    ifNone = 0,
    ifJpeg,
    ifPng,
    ifGif,
    ifBmp,
    ifIco,
    ifCur,
    ifTiff,
    ifTga,
    ifPxm,
    ifJp2,
    ifJ2k,
    ifWmf,
    ifEmf,
    /// A camera raw file; never given by ReadImageParams: set by ReadRawHeaderParams
    /// and by callers that read such files through another library.
    ifRaw,
};

/// What an image file's header tells without decoding the picture. Resolutions are
/// whole dots per inch, 0 when the file states none. BitsPerSample times
/// SamplesPerPixel is the bit depth of one pixel.
struct TImageParams {
    TImageFileType FileType = ifNone;
    int Width = 0;
    int Height = 0;
    int DpiX = 0;
    int DpiY = 0;
    int BitsPerSample = 0;
    int SamplesPerPixel = 0;
};

/// Reads the parameters from a file's bytes. Formats are recognised by their content;
/// a Targa file, which has no signature, is read only when Hint is ifTga (the caller
/// knows it from the file name) or the file ends with the Targa footer. A file of any
/// other kind, or one whose header is cut short or contradicts itself, gives ifNone
/// with every value 0. Never reads beyond the headers, never throws.
[[nodiscard]] TImageParams ReadImageParams(const TByteSource& Source, TImageFileType Hint = ifNone);
[[nodiscard]] TImageParams ReadImageParams(std::span<const uint8_t> Data, TImageFileType Hint = ifNone);

/// The parameters of a camera raw file from the format's own header, for the raw
/// formats that exiv2 does not read: Sigma/Foveon X3F (width and height only; its
/// header states no bit depth and no resolution). FileType is ifRaw, or ifNone for
/// any other file or a damaged header. Never throws.
[[nodiscard]] TImageParams ReadRawHeaderParams(const TByteSource& Source);

/// The TIFF structure of a JPEG's first EXIF segment (behind "Exif\0\0"); empty when
/// the source is no JPEG or has no EXIF segment.
[[nodiscard]] std::vector<uint8_t> JpegExifBlock(const TByteSource& Source);

/// The IPTC-IIM datasets of a JPEG: the data of every IPTC resource (8BIM 0x0404) in
/// its Photoshop segments, joined in file order; empty when there is none.
[[nodiscard]] std::vector<uint8_t> JpegIptcBlock(const TByteSource& Source);

/// One IPTC-IIM dataset: record number, dataset number and its bytes.
struct TIimDataset {
    int Record = 0;
    int Number = 0;
    std::vector<uint8_t> Data;
};

/// The datasets of an IPTC-IIM block in their order, up to the first damage.
[[nodiscard]] std::vector<TIimDataset> ParseIimDatasets(std::span<const uint8_t> Block);
