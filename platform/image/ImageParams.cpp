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

TImageParams ReadImageParams(std::span<const uint8_t> Data, TImageFileType Hint)
{
    return ReadImageParams(TMemorySource(Data), Hint);
}

std::vector<uint8_t> JpegMetadataSegments(const TByteSource& Source)
{
    std::vector<uint8_t> out;
    try {
        static const uint8_t soi[] = {0xFF, 0xD8};
        out.assign(std::begin(soi), std::end(soi));
        bool haveExif = false;
        const TJpegWalk walk =
            WalkJpegSegments(Source, [&](uint8_t marker, uint64_t offset, uint32_t length) {
                char id[14] = {};
                const size_t idLength = std::min<size_t>(length, sizeof id);
                if (!Source.ReadAt(offset, id, idLength))
                    return false;
                const bool exif = marker == 0xE1 && idLength >= 6 && std::memcmp(id, "Exif\0\0", 6) == 0;
                const bool photoshop =
                    marker == 0xED && idLength >= 14 && std::memcmp(id, "Photoshop 3.0\0", 14) == 0;
                if ((exif && !haveExif) || photoshop) {
                    haveExif = haveExif || exif;
                    const size_t at = out.size();
                    out.resize(at + 4 + length);
                    out[at] = 0xFF;
                    out[at + 1] = marker;
                    out[at + 2] = uint8_t((length + 2) >> 8);
                    out[at + 3] = uint8_t(length + 2);
                    if (!Source.ReadAt(offset, out.data() + at + 4, length)) {
                        out.resize(at);
                        return false;
                    }
                }
                return true;
            });
        if (walk == TJpegWalk::NotJpeg)
            return {};
        out.push_back(0xFF);
        out.push_back(0xD9);
    } catch (const std::exception&) {
        return {};
    }
    return out;
}
