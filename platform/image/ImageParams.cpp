#include "platform/image/ImageParams.h"

#include "platform/image/HeaderReaders.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>

namespace imagehdr {

int DpiFromDotsPerInch(double Dpi)
{
    // Beyond a million dots per inch no header means what it says.
    if (!std::isfinite(Dpi) || Dpi < 0.5 || Dpi > 1e6)
        return 0;
    return int(std::lround(Dpi));
}

int DpiFromDotsPerMetre(double PerMetre)
{
    return DpiFromDotsPerInch(PerMetre * 0.0254);
}

void SetPixelDepth(TImageParams& P, int BitsPerPixel)
{
    if (BitsPerPixel == 24 || BitsPerPixel == 32) {
        P.BitsPerSample = 8;
        P.SamplesPerPixel = BitsPerPixel / 8;
    } else {
        P.BitsPerSample = BitsPerPixel;
        P.SamplesPerPixel = 1;
    }
}

} // namespace imagehdr

namespace {

using namespace imagehdr;

struct TFormatReader {
    TImageFileType Type;
    bool (*Read)(const TByteSource&, TImageParams&);
};

// Formats with a signature, in the order they are tried. Weak signatures (the icon
// directory) come after strong ones; a reader that rejects a file lets the next try.
constexpr TFormatReader SignedFormats[] = {
    {ifJpeg, &ReadJpeg}, {ifPng, &ReadPng}, {ifGif, &ReadGif},    {ifTiff, &ReadTiff},
    {ifJp2, &ReadJp2},   {ifJ2k, &ReadJ2k}, {ifBmp, &ReadBmp},    {ifWmf, &ReadWmf},
    {ifEmf, &ReadEmf},   {ifPxm, &ReadPxm}, {ifIco, &ReadIcoCur},
};

bool TryRead(const TFormatReader& Reader, const TByteSource& Source, TImageParams& Result)
{
    TImageParams p;
    p.FileType = Reader.Type;
    if (!Reader.Read(Source, p) || p.Width <= 0 || p.Height <= 0)
        return false;
    Result = p;
    return true;
}

} // namespace

TImageParams ReadImageParams(const TByteSource& Source, TImageFileType Hint)
{
    TImageParams result;
    try {
        const TFormatReader tga{ifTga, &ReadTga};
        // A Targa header has no signature: trust the name first, then the footer.
        if (Hint == ifTga && TryRead(tga, Source, result))
            return result;
        for (const TFormatReader& reader : SignedFormats)
            if (TryRead(reader, Source, result))
                return result;
        if (Hint != ifTga && HasTgaFooter(Source) && TryRead(tga, Source, result))
            return result;
    } catch (const std::exception&) {
        // Only an allocation can throw here; the file then counts as unreadable.
    }
    return {};
}

TImageParams ReadRawHeaderParams(const TByteSource& Source)
{
    TImageParams result;
    try {
        TryRead({ifRaw, &ReadX3f}, Source, result);
    } catch (const std::exception&) {
        // as in ReadImageParams: the file counts as unreadable
    }
    return result;
}

TImageParams ReadImageParams(std::span<const uint8_t> Data, TImageFileType Hint)
{
    return ReadImageParams(TMemorySource(Data), Hint);
}

std::vector<uint8_t> JpegExifBlock(const TByteSource& Source)
{
    std::vector<uint8_t> out;
    try {
        WalkJpegSegments(Source, [&](uint8_t marker, uint64_t offset, uint32_t length) {
            char id[6];
            if (marker != 0xE1 || length <= 6 || !Source.ReadAt(offset, id, 6) ||
                std::memcmp(id, "Exif\0\0", 6) != 0)
                return true;
            out.resize(length - 6);
            if (!Source.ReadAt(offset + 6, out.data(), out.size()))
                out.clear();
            return false; // the first one only
        });
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

std::vector<uint8_t> JpegIptcBlock(const TByteSource& Source)
{
    // The Photoshop segments' payloads, joined: one resource may run on into the next
    // segment.
    static const char photoshop[] = "Photoshop 3.0";
    constexpr size_t idLength = sizeof photoshop; // with its terminating zero
    std::vector<uint8_t> resources;
    std::vector<uint8_t> out;
    try {
        WalkJpegSegments(Source, [&](uint8_t marker, uint64_t offset, uint32_t length) {
            char id[idLength];
            if (marker != 0xED || length < idLength || !Source.ReadAt(offset, id, idLength) ||
                std::memcmp(id, photoshop, idLength) != 0)
                return true;
            const size_t at = resources.size();
            resources.resize(at + length - idLength);
            if (!Source.ReadAt(offset + idLength, resources.data() + at, length - idLength)) {
                resources.resize(at);
                return false;
            }
            return true;
        });
        // Image resource blocks: "8BIM", id, a Pascal name padded to an even length,
        // the data size and the data, padded to an even length.
        size_t pos = 0;
        const auto be = [&](size_t at, int n) {
            uint32_t v = 0;
            for (int i = 0; i < n; ++i)
                v = v << 8 | resources[at + size_t(i)];
            return v;
        };
        while (pos + 7 <= resources.size() && std::memcmp(resources.data() + pos, "8BIM", 4) == 0) {
            const uint32_t id = be(pos + 4, 2);
            const size_t nameLength = (size_t(resources[pos + 6]) + 2) & ~size_t(1);
            const size_t sizeAt = pos + 6 + nameLength;
            if (sizeAt + 4 > resources.size())
                break;
            const size_t size = be(sizeAt, 4);
            const size_t dataAt = sizeAt + 4;
            if (size > resources.size() - dataAt)
                break;
            if (id == 0x0404)
                out.insert(out.end(), resources.begin() + ptrdiff_t(dataAt),
                           resources.begin() + ptrdiff_t(dataAt + size));
            pos = dataAt + size + (size & 1);
        }
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

std::vector<TIimDataset> ParseIimDatasets(std::span<const uint8_t> Block)
{
    std::vector<TIimDataset> out;
    size_t pos = 0;
    // Each dataset: tag marker 0x1C, record, dataset number, length, data. A length
    // with its top bit set gives the number of bytes of an extended length.
    while (pos + 5 <= Block.size() && Block[pos] == 0x1C) {
        TIimDataset d;
        d.Record = Block[pos + 1];
        d.Number = Block[pos + 2];
        size_t length = size_t(Block[pos + 3]) << 8 | Block[pos + 4];
        pos += 5;
        if (length & 0x8000) {
            const size_t bytes = length & 0x7FFF;
            if (bytes == 0 || bytes > 4 || pos + bytes > Block.size())
                break;
            length = 0;
            for (size_t i = 0; i < bytes; ++i)
                length = length << 8 | Block[pos + i];
            pos += bytes;
        }
        if (length > Block.size() - pos)
            break;
        d.Data.assign(Block.begin() + ptrdiff_t(pos), Block.begin() + ptrdiff_t(pos + length));
        out.push_back(std::move(d));
        pos += length;
    }
    return out;
}
