// Header readers of the raster formats with a simple fixed header: JPEG, PNG, GIF,
// BMP, ICO/CUR, Targa and the portable any-maps (PBM, PGM, PPM).
#include "platform/image/HeaderReaders.h"

#include <cstdlib>
#include <cstring>

namespace imagehdr {

namespace {

// Bytes between two JPEG segments that are not a marker; some writers leave a few.
constexpr int MaxStrayJpegBytes = 4096;
// Chunks looked at before the picture data of a PNG.
constexpr int MaxPngChunks = 100000;
// A portable any-map header with comments may be long, but not longer than this.
constexpr uint64_t MaxPxmHeader = 64 * 1024;

bool IsJpegSof(uint8_t Marker)
{
    // SOF0-SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

bool ValidBitsPerPixel(uint16_t Bits)
{
    return Bits == 1 || Bits == 2 || Bits == 4 || Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32;
}

// A BITMAPINFOHEADER or BITMAPCOREHEADER (or one of their longer relatives) at
// Offset: size, width, height, planes, bit count and, where present, pixels per metre.
bool ReadDibHeader(const TByteSource& Src, uint64_t Offset, bool IconHeight, TImageParams& P)
{
    uint32_t size = 0;
    if (!Src.U32(Offset, false, size) || (size != 12 && (size < 16 || size > 124)))
        return false;
    if (Offset + size > Src.Size())
        return false;
    int64_t width = 0, height = 0;
    uint16_t planes = 0, bits = 0;
    uint32_t ppmX = 0, ppmY = 0;
    if (size == 12) {
        uint16_t w = 0, h = 0;
        if (!Src.U16(Offset + 4, false, w) || !Src.U16(Offset + 6, false, h) ||
            !Src.U16(Offset + 8, false, planes) || !Src.U16(Offset + 10, false, bits))
            return false;
        width = w;
        height = h;
    } else {
        uint32_t w = 0, h = 0;
        if (!Src.U32(Offset + 4, false, w) || !Src.U32(Offset + 8, false, h) ||
            !Src.U16(Offset + 12, false, planes) || !Src.U16(Offset + 14, false, bits))
            return false;
        width = int32_t(w);
        height = int32_t(h);
        if (size >= 40 && (!Src.U32(Offset + 24, false, ppmX) || !Src.U32(Offset + 28, false, ppmY)))
            return false;
    }
    // A negative height marks rows stored top down.
    height = std::llabs(height);
    if (IconHeight)
        height /= 2; // the icon's picture and its mask, one above the other
    if (planes != 1 || !ValidBitsPerPixel(bits) || !PositiveInt(width) || !PositiveInt(height))
        return false;
    P.Width = int(width);
    P.Height = int(height);
    SetPixelDepth(P, bits);
    P.DpiX = DpiFromDotsPerMetre(int32_t(ppmX));
    P.DpiY = DpiFromDotsPerMetre(int32_t(ppmY));
    return true;
}

bool IsPxmSpace(uint8_t C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f';
}

// The next decimal number of a portable any-map header at Pos: white space and
// comments before it, at least one white-space character or comment between tokens.
bool NextPxmNumber(const TByteSource& Src, uint64_t& Pos, int& Value)
{
    uint8_t c = 0;
    bool separated = false;
    for (;;) {
        if (Pos >= MaxPxmHeader || !Src.U8(Pos, c))
            return false;
        if (IsPxmSpace(c)) {
            separated = true;
            ++Pos;
        } else if (c == '#') {
            separated = true;
            while (c != '\n' && c != '\r') {
                if (++Pos >= MaxPxmHeader || !Src.U8(Pos, c))
                    return false;
            }
        } else {
            break;
        }
    }
    if (!separated || c < '0' || c > '9')
        return false;
    int64_t value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX || !Src.U8(++Pos, c))
            return false; // too large, or no white space after the number
    }
    Value = int(value);
    return true;
}

} // namespace

TJpegWalk WalkJpegSegments(const TByteSource& Src, const TJpegSegmentVisitor& Visit)
{
    uint8_t start[3];
    if (!Src.ReadAt(0, start, 3) || start[0] != 0xFF || start[1] != 0xD8 || start[2] != 0xFF)
        return TJpegWalk::NotJpeg;
    uint64_t pos = 2;
    for (;;) {
        uint8_t b = 0;
        for (int stray = 0; Src.U8(pos, b) && b != 0xFF; ++stray, ++pos) {
            if (stray == MaxStrayJpegBytes)
                return TJpegWalk::Damaged;
        }
        if (b != 0xFF)
            return TJpegWalk::Damaged;
        uint8_t marker = 0xFF;
        while (marker == 0xFF) {
            if (!Src.U8(++pos, marker))
                return TJpegWalk::Damaged;
        }
        ++pos;
        if (marker == 0xD9 || marker == 0xDA)
            return TJpegWalk::Complete; // end of image or start of scan
        if (marker == 0x00)
            return TJpegWalk::Damaged;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        uint16_t length = 0;
        if (!Src.U16(pos, true, length) || length < 2 || pos + length > Src.Size())
            return TJpegWalk::Damaged;
        if (!Visit(marker, pos + 2, length - 2u))
            return TJpegWalk::Stopped;
        pos += length;
    }
}

bool ReadJpeg(const TByteSource& Src, TImageParams& P)
{
    bool haveSof = false;
    int jfifX = 0, jfifY = 0, exifX = 0, exifY = 0;
    bool haveJfif = false, haveExif = false;
    const TJpegWalk walk = WalkJpegSegments(Src, [&](uint8_t marker, uint64_t offset, uint32_t length) {
        if (IsJpegSof(marker) && !haveSof) {
            uint8_t b[6];
            if (length < 6 || !Src.ReadAt(offset, b, 6))
                return false;
            P.BitsPerSample = b[0];
            P.Height = b[1] << 8 | b[2];
            P.Width = b[3] << 8 | b[4];
            P.SamplesPerPixel = b[5];
            haveSof = true;
        } else if (marker == 0xE0 && !haveJfif && length >= 12) {
            uint8_t b[12];
            if (!Src.ReadAt(offset, b, 12))
                return false;
            if (std::memcmp(b, "JFIF\0", 5) == 0) {
                haveJfif = true;
                const int x = b[8] << 8 | b[9];
                const int y = b[10] << 8 | b[11];
                // Units: 1 dots per inch, 2 dots per centimetre, 0 an aspect ratio only.
                const double scale = b[7] == 1 ? 1.0 : b[7] == 2 ? 2.54 : 0.0;
                jfifX = DpiFromDotsPerInch(x * scale);
                jfifY = DpiFromDotsPerInch(y * scale);
            }
        } else if (marker == 0xE1 && !haveExif && length > 6) {
            char id[6];
            if (!Src.ReadAt(offset, id, 6))
                return false;
            if (std::memcmp(id, "Exif\0\0", 6) == 0) {
                haveExif = true;
                if (!ReadTiffResolution(TSubSource(Src, offset + 6, length - 6), exifX, exifY))
                    exifX = exifY = 0;
            }
        }
        return true;
    });
    // Every header segment must be there: a cut one might hide the resolution.
    if (walk != TJpegWalk::Complete || !haveSof || P.BitsPerSample < 1 || P.BitsPerSample > 16 ||
        P.SamplesPerPixel < 1)
        return false;
    // The JFIF density when it states a physical one, else the EXIF resolution.
    const bool jfifPhysical = jfifX > 0 && jfifY > 0;
    P.DpiX = jfifPhysical ? jfifX : exifX;
    P.DpiY = jfifPhysical ? jfifY : exifY;
    return true;
}

bool ReadPng(const TByteSource& Src, TImageParams& P)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t head[33];
    if (!Src.ReadAt(0, head, sizeof head) || std::memcmp(head, signature, 8) != 0 ||
        std::memcmp(head + 8, "\0\0\0\x0DIHDR", 8) != 0)
        return false;
    const auto be32 = [](const uint8_t* b) { return uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]; };
    const uint32_t width = be32(head + 16);
    const uint32_t height = be32(head + 20);
    const uint8_t depth = head[24];
    const uint8_t colourType = head[25];
    int samples = 0;
    bool depthOk = false;
    switch (colourType) {
    case 0:
        samples = 1;
        depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 2:
        samples = 3;
        depthOk = depth == 8 || depth == 16;
        break;
    case 3:
        samples = 1;
        depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 4:
        samples = 2;
        depthOk = depth == 8 || depth == 16;
        break;
    case 6:
        samples = 4;
        depthOk = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    if (!depthOk || !PositiveInt(width) || !PositiveInt(height))
        return false;
    P.Width = int(width);
    P.Height = int(height);
    P.BitsPerSample = depth;
    P.SamplesPerPixel = samples;
    // The physical size must come before the picture data.
    // The physical size comes before the picture data, if at all; the chunks up to
    // the picture data must be there, or a cut file might hide it.
    uint64_t pos = sizeof head;
    for (int i = 0; i < MaxPngChunks; ++i) {
        uint8_t chunk[17];
        if (!Src.ReadAt(pos, chunk, 8))
            return false;
        const uint32_t length = be32(chunk);
        if (length > 0x7FFFFFFFu)
            return false;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0)
            return true;
        if (std::memcmp(chunk + 4, "pHYs", 4) == 0 && length == 9) {
            if (!Src.ReadAt(pos + 8, chunk + 8, 9))
                return false;
            if (chunk[16] == 1) { // per metre
                P.DpiX = DpiFromDotsPerMetre(be32(chunk + 8));
                P.DpiY = DpiFromDotsPerMetre(be32(chunk + 12));
            }
            return true;
        }
        pos += 12 + uint64_t(length);
    }
    return false;
}

bool ReadGif(const TByteSource& Src, TImageParams& P)
{
    uint8_t head[13];
    if (!Src.ReadAt(0, head, sizeof head) ||
        (std::memcmp(head, "GIF87a", 6) != 0 && std::memcmp(head, "GIF89a", 6) != 0))
        return false;
    // The logical screen; its packed field gives the colour table's size in bits.
    P.Width = head[6] | head[7] << 8;
    P.Height = head[8] | head[9] << 8;
    P.BitsPerSample = (head[10] & 0x07) + 1;
    P.SamplesPerPixel = 1;
    return true;
}

bool ReadBmp(const TByteSource& Src, TImageParams& P)
{
    uint8_t magic[2];
    return Src.ReadAt(0, magic, 2) && magic[0] == 'B' && magic[1] == 'M' && ReadDibHeader(Src, 14, false, P);
}

bool ReadIcoCur(const TByteSource& Src, TImageParams& P)
{
    uint16_t reserved = 1, type = 0, count = 0;
    if (!Src.U16(0, false, reserved) || !Src.U16(2, false, type) || !Src.U16(4, false, count) ||
        reserved != 0 || (type != 1 && type != 2) || count == 0 || 6 + uint64_t(count) * 16 > Src.Size())
        return false;
    P.FileType = type == 1 ? ifIco : ifCur;
    // The first picture of the directory; its own header tells its size and depth.
    uint32_t length = 0, offset = 0;
    if (!Src.U32(6 + 8, false, length) || !Src.U32(6 + 12, false, offset) ||
        offset < 6 + uint64_t(count) * 16)
        return false;
    const TSubSource picture(Src, offset, length);
    TImageParams inner;
    if (ReadPng(picture, inner)) {
        P.Width = inner.Width;
        P.Height = inner.Height;
        P.BitsPerSample = inner.BitsPerSample;
        P.SamplesPerPixel = inner.SamplesPerPixel;
        return true;
    }
    if (!ReadDibHeader(picture, 0, true, inner))
        return false;
    P.Width = inner.Width;
    P.Height = inner.Height;
    P.BitsPerSample = inner.BitsPerSample;
    P.SamplesPerPixel = inner.SamplesPerPixel;
    return true;
}

bool HasTgaFooter(const TByteSource& Src)
{
    char footer[18];
    const uint64_t size = Src.Size();
    return size >= 18 + 26 && Src.ReadAt(size - 18, footer, 18) &&
           std::memcmp(footer, "TRUEVISION-XFILE.\0", 18) == 0;
}

bool ReadTga(const TByteSource& Src, TImageParams& P)
{
    uint8_t h[18];
    if (!Src.ReadAt(0, h, sizeof h))
        return false;
    const uint8_t idLength = h[0], mapType = h[1], imageType = h[2];
    const uint16_t mapLength = h[5] | h[6] << 8;
    const uint8_t mapEntryBits = h[7];
    const int width = h[12] | h[13] << 8;
    const int height = h[14] | h[15] << 8;
    const uint8_t depth = h[16];
    const uint8_t descriptor = h[17];
    const int kind = imageType & ~8; // 1 colour-mapped, 2 true colour, 3 grey; +8 run-length coded
    if (imageType > 11 || kind < 1 || kind > 3 || mapType > 1 || (kind == 1 && mapType != 1) ||
        (descriptor & 0xC0) != 0)
        return false;
    if (mapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32)
        return false;
    const bool depthOk = kind == 1   ? depth == 8 || depth == 16
                         : kind == 2 ? depth == 15 || depth == 16 || depth == 24 || depth == 32
                                     : depth == 8 || depth == 16;
    const uint64_t mapBytes = mapType == 1 ? uint64_t(mapLength) * ((mapEntryBits + 7) / 8) : 0;
    if (!depthOk || width == 0 || height == 0 || 18 + idLength + mapBytes > Src.Size())
        return false;
    P.Width = width;
    P.Height = height;
    SetPixelDepth(P, depth);
    return true;
}

bool ReadPxm(const TByteSource& Src, TImageParams& P)
{
    uint8_t magic[2];
    if (!Src.ReadAt(0, magic, 2) || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6')
        return false;
    const int kind = magic[1] - '0'; // 1, 4 bitmap; 2, 5 grey map; 3, 6 pixel map (plain, raw)
    uint64_t pos = 2;
    int width = 0, height = 0, maxValue = 1;
    if (!NextPxmNumber(Src, pos, width) || !NextPxmNumber(Src, pos, height))
        return false;
    const bool bitmap = kind == 1 || kind == 4;
    if (!bitmap && (!NextPxmNumber(Src, pos, maxValue) || maxValue < 1 || maxValue > 65535))
        return false;
    // Exactly one white-space character ends the header.
    uint8_t end = 0;
    if (width <= 0 || height <= 0 || !Src.U8(pos, end) || !IsPxmSpace(end))
        return false;
    int bits = 0;
    while ((1 << bits) <= maxValue)
        ++bits;
    P.Width = width;
    P.Height = height;
    P.BitsPerSample = bits;
    P.SamplesPerPixel = kind == 3 || kind == 6 ? 3 : 1;
    return true;
}

} // namespace imagehdr
