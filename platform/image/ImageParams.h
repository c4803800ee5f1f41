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

/// The smallest JPEG that carries the EXIF and IPTC of a JPEG file: its start marker,
/// its first EXIF segment, its Photoshop (IPTC) segments and a start-of-scan marker.
/// Empty when the source is no JPEG.
[[nodiscard]] std::vector<uint8_t> JpegMetadataSegments(const TByteSource& Source);
