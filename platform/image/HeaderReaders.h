#pragma once

// The per-format header readers behind ReadImageParams. Each returns true and fills
// the parameters only when the header is complete and consistent; on false the
// parameters are left for the caller to discard.

#include "platform/image/ImageParams.h"

#include <functional>

namespace imagehdr {

bool ReadJpeg(const TByteSource& Src, TImageParams& P);
bool ReadPng(const TByteSource& Src, TImageParams& P);
bool ReadGif(const TByteSource& Src, TImageParams& P);
bool ReadBmp(const TByteSource& Src, TImageParams& P);
bool ReadIcoCur(const TByteSource& Src, TImageParams& P);
bool ReadTga(const TByteSource& Src, TImageParams& P);
bool HasTgaFooter(const TByteSource& Src);
bool ReadPxm(const TByteSource& Src, TImageParams& P);
bool ReadTiff(const TByteSource& Src, TImageParams& P);
bool ReadJp2(const TByteSource& Src, TImageParams& P);
bool ReadJ2k(const TByteSource& Src, TImageParams& P);
bool ReadWmf(const TByteSource& Src, TImageParams& P);
bool ReadEmf(const TByteSource& Src, TImageParams& P);
bool ReadX3f(const TByteSource& Src, TImageParams& P);

/// The resolution of a TIFF structure's first image (an EXIF block is one): dots per
/// inch, 0 where the structure states none or no physical unit.
bool ReadTiffResolution(const TByteSource& Src, int& DpiX, int& DpiY);

/// Walks the segments of a JPEG from its start marker to its start of scan or end
/// marker (or to the first damage). Visit gets the marker, the offset of the
/// segment's data (behind the length field) and the data's length; it returns false
/// to stop. The result tells whether the walk reached the start of scan (or the end
/// marker) intact.
enum class TJpegWalk { NotJpeg, Damaged, Stopped, Complete };
using TJpegSegmentVisitor = std::function<bool(uint8_t Marker, uint64_t DataOffset, uint32_t DataLength)>;
TJpegWalk WalkJpegSegments(const TByteSource& Src, const TJpegSegmentVisitor& Visit);

/// Whole dots per inch from a physical resolution, 0 for nothing sensible.
int DpiFromDotsPerInch(double Dpi);
int DpiFromDotsPerMetre(double PerMetre);

/// Bits per sample and samples per pixel from a packed pixel size: 24 and 32 bits are
/// 8-bit samples, any other size one sample of that many bits.
void SetPixelDepth(TImageParams& P, int BitsPerPixel);

/// True when Value fits a positive int.
inline bool PositiveInt(int64_t Value)
{
    return Value > 0 && Value <= INT32_MAX;
}

} // namespace imagehdr
