// TIFF: the first image file directory (IFD) of a classic TIFF structure. The same
// structure carries the EXIF block of a JPEG, whose resolution the JPEG reader asks for.
#include "platform/image/TiffHeader.h"
#include "platform/image/HeaderReaders.h"

#include <cstring>

namespace imagehdr {

namespace {

enum : uint16_t {
    TagImageWidth = 256,
    TagImageLength = 257,
    TagBitsPerSample = 258,
    TagSamplesPerPixel = 277,
    TagXResolution = 282,
    TagYResolution = 283,
    TagResolutionUnit = 296,
};

struct TIfd0 {
    double Width = 0;
    double Height = 0;
    double BitsPerSample = 1;   // TIFF's default
    double SamplesPerPixel = 1; // TIFF's default
    double XResolution = 0;
    double YResolution = 0;
    double ResolutionUnit = 2; // inches, TIFF's default
};

// The first value of an IFD entry as a number; false for an unknown type, an empty
// entry or a value out of the source's range.
bool FirstValue(const TByteSource& Src, bool Be, uint64_t Entry, double& Value)
{
    uint16_t type = 0;
    uint32_t count = 0;
    if (!Src.U16(Entry + 2, Be, type) || !Src.U32(Entry + 4, Be, count) || count == 0)
        return false;
    const uint32_t size = TiffTypeSize(type);
    if (size == 0)
        return false;
    uint64_t at = Entry + 8;
    if (uint64_t(count) * uint64_t(size) > 4) {
        uint32_t offset = 0;
        if (!Src.U32(Entry + 8, Be, offset))
            return false;
        at = offset;
    }
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0, u32b = 0;
    uint64_t u64 = 0;
    switch (type) {
    case 1:
    case 2:
    case 7:
        if (!Src.U8(at, u8))
            return false;
        Value = u8;
        return true;
    case 6:
        if (!Src.U8(at, u8))
            return false;
        Value = int8_t(u8);
        return true;
    case 3:
    case 8:
        if (!Src.U16(at, Be, u16))
            return false;
        Value = type == 3 ? double(u16) : double(int16_t(u16));
        return true;
    case 4:
    case 9:
    case 13:
        if (!Src.U32(at, Be, u32))
            return false;
        Value = type == 9 ? double(int32_t(u32)) : double(u32);
        return true;
    case 5:
    case 10:
        if (!Src.U32(at, Be, u32) || !Src.U32(at + 4, Be, u32b) || u32b == 0)
            return false;
        Value = type == 10 ? double(int32_t(u32)) / double(int32_t(u32b)) : double(u32) / double(u32b);
        return true;
    case 11: {
        if (!Src.U32(at, Be, u32))
            return false;
        float f;
        std::memcpy(&f, &u32, sizeof f);
        Value = f;
        return true;
    }
    case 12: {
        if (!Src.U64(at, Be, u64))
            return false;
        double d;
        std::memcpy(&d, &u64, sizeof d);
        Value = d;
        return true;
    }
    default:
        return false;
    }
}

// Reads the tags of the first IFD that the readers need. False when the source is
// not a classic TIFF structure or its first IFD or one of those tags is cut short.
bool ReadIfd0(const TByteSource& Src, TIfd0& Ifd)
{
    uint8_t order[2];
    if (!Src.ReadAt(0, order, 2))
        return false;
    bool be = false;
    if (!TiffByteOrder(order, be))
        return false;
    uint16_t magic = 0;
    uint32_t ifd = 0;
    uint16_t count = 0;
    if (!Src.U16(2, be, magic) || magic != 42 || !Src.U32(4, be, ifd) || ifd < 8 || !Src.U16(ifd, be, count))
        return false;
    // The whole directory must be there: a cut one might lack the tags that follow.
    if (count == 0 || uint64_t(ifd) + 2 + uint64_t(count) * 12 > Src.Size())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = uint64_t(ifd) + 2 + uint64_t(i) * 12;
        uint16_t tag = 0;
        if (!Src.U16(entry, be, tag))
            return false;
        double* target = nullptr;
        switch (tag) {
        case TagImageWidth:
            target = &Ifd.Width;
            break;
        case TagImageLength:
            target = &Ifd.Height;
            break;
        case TagBitsPerSample:
            target = &Ifd.BitsPerSample;
            break;
        case TagSamplesPerPixel:
            target = &Ifd.SamplesPerPixel;
            break;
        case TagXResolution:
            target = &Ifd.XResolution;
            break;
        case TagYResolution:
            target = &Ifd.YResolution;
            break;
        case TagResolutionUnit:
            target = &Ifd.ResolutionUnit;
            break;
        default:
            break;
        }
        // A value that cannot be read means a cut or damaged file, not a default.
        if (target && !FirstValue(Src, be, entry, *target))
            return false;
    }
    return true;
}

int ResolutionToDpi(double Resolution, double Unit)
{
    if (Unit == 2)
        return DpiFromDotsPerInch(Resolution);
    if (Unit == 3)
        return DpiFromDotsPerInch(Resolution * 2.54);
    return 0; // no physical unit
}

} // namespace

bool ReadTiffResolution(const TByteSource& Src, int& DpiX, int& DpiY)
{
    TIfd0 ifd;
    if (!ReadIfd0(Src, ifd))
        return false;
    DpiX = ResolutionToDpi(ifd.XResolution, ifd.ResolutionUnit);
    DpiY = ResolutionToDpi(ifd.YResolution, ifd.ResolutionUnit);
    return true;
}

bool ReadTiff(const TByteSource& Src, TImageParams& P)
{
    TIfd0 ifd;
    if (!ReadIfd0(Src, ifd))
        return false;
    // Written so that a NaN (a float or double tag) fails every range.
    const auto inRange = [](double v, double high) { return v >= 1 && v <= high; };
    if (!inRange(ifd.Width, INT32_MAX) || !inRange(ifd.Height, INT32_MAX) ||
        !inRange(ifd.BitsPerSample, 64) || !inRange(ifd.SamplesPerPixel, 255))
        return false;
    P.Width = int(ifd.Width);
    P.Height = int(ifd.Height);
    P.BitsPerSample = int(ifd.BitsPerSample);
    P.SamplesPerPixel = int(ifd.SamplesPerPixel);
    P.DpiX = ResolutionToDpi(ifd.XResolution, ifd.ResolutionUnit);
    P.DpiY = ResolutionToDpi(ifd.YResolution, ifd.ResolutionUnit);
    return true;
}

} // namespace imagehdr
