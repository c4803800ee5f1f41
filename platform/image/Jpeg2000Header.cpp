// JPEG 2000: the JP2 file format (its header box) and the bare codestream (its SIZ
// marker segment).
#include "platform/image/HeaderReaders.h"

#include <cmath>
#include <cstring>

namespace imagehdr {

namespace {

// Boxes looked at on one level before giving up.
constexpr int MaxBoxes = 1000;

constexpr uint32_t BoxType(const char (&Name)[5])
{
    return uint32_t(uint8_t(Name[0])) << 24 | uint32_t(uint8_t(Name[1])) << 16 |
           uint32_t(uint8_t(Name[2])) << 8 | uint32_t(uint8_t(Name[3]));
}

struct TBox {
    uint32_t Type = 0;
    uint64_t Content = 0; // offset of the content
    uint64_t End = 0;     // offset behind the box
};

// Calls Visit for each box in [Begin, End) until it returns false. Stops at the first
// box whose length does not fit.
template <typename TVisit> void ForEachBox(const TByteSource& Src, uint64_t Begin, uint64_t End, TVisit Visit)
{
    uint64_t pos = Begin;
    for (int i = 0; i < MaxBoxes && pos + 8 <= End; ++i) {
        uint32_t length = 0;
        TBox box;
        if (!Src.U32(pos, true, length) || !Src.U32(pos + 4, true, box.Type))
            return;
        uint64_t total = length;
        box.Content = pos + 8;
        if (length == 1) { // the length follows as 64 bits
            if (!Src.U64(pos + 8, true, total) || total < 16)
                return;
            box.Content = pos + 16;
        } else if (length == 0) { // up to the end
            total = End - pos;
        } else if (length < 8) {
            return;
        }
        if (total > End - pos)
            return;
        box.End = pos + total;
        if (!Visit(box))
            return;
        pos = box.End;
    }
}

// A resolution box ('resc' or 'resd'): vertical and horizontal numerator,
// denominator and decimal exponent, in grid points per metre.
bool ReadResolutionBox(const TByteSource& Src, const TBox& Box, int& DpiX, int& DpiY)
{
    uint8_t b[10];
    if (Box.End - Box.Content < 10 || !Src.ReadAt(Box.Content, b, 10))
        return false;
    const int vn = b[0] << 8 | b[1], vd = b[2] << 8 | b[3];
    const int hn = b[4] << 8 | b[5], hd = b[6] << 8 | b[7];
    const int ve = int8_t(b[8]), he = int8_t(b[9]);
    if (vd == 0 || hd == 0)
        return false;
    DpiX = DpiFromDotsPerMetre(double(hn) / hd * std::pow(10.0, he));
    DpiY = DpiFromDotsPerMetre(double(vn) / vd * std::pow(10.0, ve));
    return DpiX > 0 && DpiY > 0;
}

} // namespace

bool ReadJp2(const TByteSource& Src, TImageParams& P)
{
    static const uint8_t signature[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    uint8_t head[12];
    if (!Src.ReadAt(0, head, sizeof head) || std::memcmp(head, signature, sizeof head) != 0)
        return false;
    bool haveHeader = false;
    int bitsField = 0, captureX = 0, captureY = 0, displayX = 0, displayY = 0;
    ForEachBox(Src, 12, Src.Size(), [&](const TBox& top) {
        if (top.Type != BoxType("jp2h"))
            return true;
        ForEachBox(Src, top.Content, top.End, [&](const TBox& box) {
            if (box.Type == BoxType("ihdr") && !haveHeader) {
                uint8_t b[14];
                if (box.End - box.Content < 14 || !Src.ReadAt(box.Content, b, 14))
                    return false;
                const uint32_t height = uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
                const uint32_t width = uint32_t(b[4]) << 24 | b[5] << 16 | b[6] << 8 | b[7];
                const int components = b[8] << 8 | b[9];
                if (!PositiveInt(width) || !PositiveInt(height) || components == 0)
                    return false;
                P.Width = int(width);
                P.Height = int(height);
                P.SamplesPerPixel = components;
                bitsField = b[10];
                haveHeader = true;
            } else if (box.Type == BoxType("bpcc") && haveHeader && bitsField == 0xFF) {
                // Components of differing depths: the first one's.
                uint8_t first = 0;
                if (box.End > box.Content && Src.U8(box.Content, first))
                    bitsField = first;
            } else if (box.Type == BoxType("res ")) {
                ForEachBox(Src, box.Content, box.End, [&](const TBox& res) {
                    if (res.Type == BoxType("resc"))
                        ReadResolutionBox(Src, res, captureX, captureY);
                    else if (res.Type == BoxType("resd"))
                        ReadResolutionBox(Src, res, displayX, displayY);
                    return true;
                });
            }
            return true;
        });
        return false; // one header box only
    });
    if (!haveHeader || bitsField == 0xFF)
        return false;
    P.BitsPerSample = (bitsField & 0x7F) + 1;
    // The default display resolution when given, else the capture resolution.
    P.DpiX = displayX > 0 ? displayX : captureX;
    P.DpiY = displayX > 0 ? displayY : captureY;
    return true;
}

bool ReadJ2k(const TByteSource& Src, TImageParams& P)
{
    // SOC, then the SIZ marker segment.
    uint8_t b[45];
    if (!Src.ReadAt(0, b, sizeof b) || b[0] != 0xFF || b[1] != 0x4F || b[2] != 0xFF || b[3] != 0x51)
        return false;
    const auto be32 = [&](int at) {
        return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
    };
    const int segmentLength = b[4] << 8 | b[5];
    const uint32_t xSize = be32(8), ySize = be32(12), xOffset = be32(16), yOffset = be32(20);
    const int components = b[40] << 8 | b[41];
    if (components == 0 || segmentLength != 38 + 3 * components || xSize <= xOffset || ySize <= yOffset)
        return false;
    const uint32_t width = xSize - xOffset, height = ySize - yOffset;
    if (!PositiveInt(width) || !PositiveInt(height))
        return false;
    P.Width = int(width);
    P.Height = int(height);
    P.SamplesPerPixel = components;
    P.BitsPerSample = (b[42] & 0x7F) + 1;
    return true;
}

} // namespace imagehdr
