// Header readers of the Windows metafiles. A metafile has no pixels of its own: its
// size is given as the picture's physical extent, turned into pixels at 96 dots per
// inch, the resolution at which such a picture is drawn by default, and it is drawn
// in 24-bit colour.
#include "platform/image/HeaderReaders.h"

#include <cmath>
#include <cstdlib>

namespace imagehdr {

namespace {

constexpr int DrawingDpi = 96;

bool SetDrawingSize(TImageParams& P, double WidthInches, double HeightInches)
{
    const double width = std::round(WidthInches * DrawingDpi);
    const double height = std::round(HeightInches * DrawingDpi);
    if (!(width >= 1 && width <= INT32_MAX && height >= 1 && height <= INT32_MAX))
        return false;
    P.Width = int(width);
    P.Height = int(height);
    P.DpiX = P.DpiY = DrawingDpi;
    SetPixelDepth(P, 24);
    return true;
}

} // namespace

bool ReadWmf(const TByteSource& Src, TImageParams& P)
{
    // The placeable header: key, handle, bounding box in logical units, logical units
    // per inch, reserved, checksum; then the standard metafile header.
    uint32_t key = 0;
    uint16_t box[4], unitsPerInch = 0, type = 0, headerWords = 0, version = 0;
    if (!Src.U32(0, false, key) || key != 0x9AC6CDD7u)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!Src.U16(6 + 2 * i, false, box[i]))
            return false;
    if (!Src.U16(14, false, unitsPerInch) || !Src.U16(22, false, type) || !Src.U16(24, false, headerWords) ||
        !Src.U16(26, false, version))
        return false;
    if (unitsPerInch == 0 || (type != 1 && type != 2) || headerWords != 9 ||
        (version != 0x0100 && version != 0x0300))
        return false;
    const int width = std::abs(int(int16_t(box[2])) - int(int16_t(box[0])));
    const int height = std::abs(int(int16_t(box[3])) - int(int16_t(box[1])));
    return SetDrawingSize(P, double(width) / unitsPerInch, double(height) / unitsPerInch);
}

bool ReadEmf(const TByteSource& Src, TImageParams& P)
{
    // ENHMETAHEADER: type 1, its size, the bounds in device pixels, the frame in
    // hundredths of a millimetre, the signature " EMF".
    uint32_t type = 0, size = 0, signature = 0, frame[4];
    if (!Src.U32(0, false, type) || type != 1 || !Src.U32(4, false, size) || size < 88 ||
        !Src.U32(40, false, signature) || signature != 0x464D4520u || Src.Size() < 88)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!Src.U32(24 + 4 * i, false, frame[i]))
            return false;
    const int64_t width = int64_t(int32_t(frame[2])) - int32_t(frame[0]);
    const int64_t height = int64_t(int32_t(frame[3])) - int32_t(frame[1]);
    if (width <= 0 || height <= 0)
        return false;
    return SetDrawingSize(P, width / 2540.0, height / 2540.0);
}

} // namespace imagehdr
