#include "fileprops/MetaFile.h"

#include "platform/image/HeaderReaders.h"
#include "platform/image/TiffHeader.h"
#include "rtl/Exceptions.h"
#include "rtl/FileSystem.h"

#include <QStringDecoder>

#include <exiv2/basicio.hpp>
#include <exiv2/error.hpp>
#include <exiv2/image.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// exiv2 addresses a TIFF structure with 32-bit offsets and sizes: larger files
// keep their EXIF and IPTC unread.
constexpr uint64_t MaxExiv2FileSize = 0xFFFFFFFFULL;

// What a TIFF-structured file may cost beyond its first 64 KiB, which the header
// readers hold anyway: the directories and the values they point to, each value
// up to ValueReach bytes (a longer one, such as an embedded preview whose own
// EXIF block lies at its start, only its first ValueReach bytes), together at
// most FetchBudget bytes. Pixel data is never read.
constexpr uint64_t HeadBytes = 64 * 1024;
constexpr uint64_t FetchBudget = 768 * 1024;
constexpr uint64_t ValueReach = 64 * 1024;
constexpr uint64_t TailBytes = 256 * 1024;
constexpr int MaxDirectories = 256;
constexpr uint32_t MaxDirectoryEntries = 4096;
constexpr int MaxCiffDepth = 8;

// A file as exiv2's TIFF, camera raw and CIFF parsers need it: one buffer of the
// file's size, which they address by the offsets the file holds. The buffer is
// reserved address space whose pages stay untouched zero pages (no memory, no
// reading) until bytes are read into them; only the header, the directories and
// the values that the structure's walk finds are read, through positioned reads.
// So the parsers see every directory and value, and zeros in place of the pixel
// data they never decode. A format without a known structure gets its first
// HeadBytes and its last TailBytes.
class TSparseFileImage {
public:
    explicit TSparseFileImage(const TFileSource& ASource) : FSource(ASource), FSize(ASource.Size())
    {
        void* map = ::mmap(nullptr, size_t(FSize), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (map == MAP_FAILED)
            return;
        FData = static_cast<uint8_t*>(map);
        FFetched.assign(size_t((FSize + PageBytes - 1) / PageBytes), false);
        const std::span<const uint8_t> head = FSource.Prefix(HeadBytes);
        std::memcpy(FData, head.data(), head.size());
        MarkFetched(0, head.size());
        Walk();
    }
    ~TSparseFileImage()
    {
        if (FData)
            ::munmap(FData, size_t(FSize));
    }
    TSparseFileImage(const TSparseFileImage&) = delete;
    TSparseFileImage& operator=(const TSparseFileImage&) = delete;

    // Null when no address space could be reserved.
    [[nodiscard]] uint8_t* Data() const { return FData; }
    [[nodiscard]] bool ReadFailed() const { return FReadFailed; }

private:
    static constexpr uint64_t PageBytes = 4096;

    void MarkFetched(uint64_t AOffset, uint64_t ALength)
    {
        if (ALength == 0)
            return;
        for (uint64_t page = AOffset / PageBytes; page <= (AOffset + ALength - 1) / PageBytes; ++page)
            if (page * PageBytes + PageBytes <= AOffset + ALength || AOffset + ALength == FSize)
                FFetched[size_t(page)] = true;
    }

    // Reads the whole pages that hold [AOffset, AOffset + ALength), clipped to the
    // file, as far as the budget allows; false when not all of it could be read.
    bool Fetch(uint64_t AOffset, uint64_t ALength)
    {
        if (AOffset >= FSize || ALength == 0)
            return false;
        const uint64_t end = std::min(FSize, AOffset + std::min(ALength, FSize - AOffset));
        uint64_t page = AOffset / PageBytes;
        const uint64_t lastPage = (end - 1) / PageBytes;
        bool complete = end - AOffset == ALength;
        while (page <= lastPage) {
            if (FFetched[size_t(page)]) {
                ++page;
                continue;
            }
            uint64_t runEnd = page;
            while (runEnd + 1 <= lastPage && !FFetched[size_t(runEnd + 1)])
                ++runEnd;
            const uint64_t from = page * PageBytes;
            const uint64_t to = std::min(FSize, (runEnd + 1) * PageBytes);
            if (to - from > FBudget)
                return false;
            FBudget -= to - from;
            if (!FSource.ReadAt(from, FData + from, size_t(to - from))) {
                FReadFailed = true;
                return false;
            }
            for (uint64_t p = page; p <= runEnd; ++p)
                FFetched[size_t(p)] = true;
            page = runEnd + 1;
        }
        return complete;
    }

    [[nodiscard]] bool Has(uint64_t AOffset, uint64_t ALength) const
    {
        return AOffset <= FSize && ALength <= FSize - AOffset;
    }
    [[nodiscard]] uint32_t U16(uint64_t AOffset) const
    {
        const uint8_t* p = FData + AOffset;
        return FBigEndian ? uint32_t(p[0] << 8 | p[1]) : uint32_t(p[1] << 8 | p[0]);
    }
    [[nodiscard]] uint32_t U32(uint64_t AOffset) const
    {
        const uint8_t* p = FData + AOffset;
        return FBigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                          : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }

    void Walk()
    {
        if (FSize >= 92 && std::memcmp(FData, "FUJIFILMCCD-RAW", 15) == 0) {
            // The TIFF structure inside the embedded JPEG's EXIF segment.
            FBigEndian = true;
            WalkTiff(uint64_t(U32(84)) + 12);
        } else if (FSize >= 14 && std::memcmp(FData + 6, "HEAPCCDR", 8) == 0 && SetByteOrder(FData)) {
            const uint32_t headerLength = U32(2);
            WalkCiff(headerLength, FSize, 0);
        } else if (FSize >= 8 && SetByteOrder(FData)) {
            WalkTiff(0);
        } else if (FSize > TailBytes) {
            Fetch(FSize - TailBytes, TailBytes);
        }
    }

    bool SetByteOrder(const uint8_t* AMark) { return imagehdr::TiffByteOrder(AMark, FBigEndian); }

    static bool IsDirectoryPointer(uint32_t ATag, uint32_t AType)
    {
        // EXIF, GPS and interoperability directories, sub-images, and any value
        // typed as a directory.
        return ATag == 0x8769 || ATag == 0x8825 || ATag == 0xA005 || ATag == 0x014A || AType == 13;
    }

    // A TIFF structure whose header lies at ABase: every directory reachable from
    // the first one, with its out-of-line values.
    void WalkTiff(uint64_t ABase)
    {
        if (!Fetch(ABase, 8) || !SetByteOrder(FData + ABase))
            return;
        std::vector<uint64_t> pending{U32(ABase + 4)};
        std::set<uint64_t> seen;
        while (!pending.empty() && int(seen.size()) < MaxDirectories) {
            const uint64_t at = ABase + pending.back();
            pending.pop_back();
            if (pending.size() > size_t(MaxDirectories) || !seen.insert(at).second || !Fetch(at, 2))
                continue;
            const uint32_t count = U16(at);
            if (count == 0 || count > MaxDirectoryEntries || !Fetch(at + 2, uint64_t(count) * 12 + 4))
                continue;
            for (uint32_t i = 0; i < count; ++i) {
                const uint64_t entry = at + 2 + uint64_t(i) * 12;
                const uint32_t tag = U16(entry);
                const uint32_t type = U16(entry + 2);
                const uint64_t bytes = uint64_t(U32(entry + 4)) * imagehdr::TiffTypeSize(type);
                uint64_t value = entry + 8;
                if (bytes > 4) {
                    value = ABase + U32(entry + 8);
                    if (!Has(value, 1))
                        continue;
                    Fetch(value, std::min(bytes, ValueReach));
                }
                if (IsDirectoryPointer(tag, type) && (type == 4 || type == 13)) {
                    for (uint64_t n = 0; n < bytes / 4 && n < 64 && Has(value + n * 4, 4); ++n)
                        if (FFetched[size_t((value + n * 4) / PageBytes)])
                            pending.push_back(U32(value + n * 4));
                }
            }
            if (const uint32_t next = U32(at + 2 + uint64_t(count) * 12))
                pending.push_back(next);
        }
    }

    // A CIFF heap over [AStart, AEnd): its records' values, up to ValueReach
    // each (larger ones are picture data), and its sub-heaps.
    void WalkCiff(uint64_t AStart, uint64_t AEnd, int ADepth)
    {
        if (ADepth > MaxCiffDepth || AEnd > FSize || AStart + 4 > AEnd || !Fetch(AEnd - 4, 4))
            return;
        const uint64_t table = AStart + U32(AEnd - 4);
        if (table + 2 > AEnd || !Fetch(table, 2))
            return;
        const uint32_t count = U16(table);
        if (count > MaxDirectoryEntries || table + 2 + uint64_t(count) * 10 > AEnd ||
            !Fetch(table + 2, uint64_t(count) * 10))
            return;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t entry = table + 2 + uint64_t(i) * 10;
            const uint32_t tag = U16(entry);
            if ((tag & 0xC000) != 0)
                continue; // the value lies in the record itself
            const uint64_t size = U32(entry + 2);
            const uint64_t offset = AStart + U32(entry + 6);
            if (offset > AEnd || size > AEnd - offset)
                continue;
            const uint32_t kind = tag & 0x3800;
            if (kind == 0x2800 || kind == 0x3000)
                WalkCiff(offset, offset + size, ADepth + 1);
            else if (size <= ValueReach)
                Fetch(offset, size);
        }
    }

    const TFileSource& FSource;
    uint64_t FSize;
    uint8_t* FData = nullptr;
    std::vector<bool> FFetched;
    uint64_t FBudget = FetchBudget;
    bool FBigEndian = false;
    bool FReadFailed = false;
};

// The open file as exiv2 reads it: read-only, at its own position, so that exiv2
// reads the chunks and boxes of a PNG or JPEG 2000 file it asks for and skips the
// pixel data. Reads within the first 64 KiB come from the bytes the header readers
// already hold; later ones are preads. Formats that exiv2 parses as a TIFF or
// CIFF structure ask for all of the file at once (mmap): they get a sparse image
// of it (TSparseFileImage) that holds only what their parsers read; the file is
// never mapped, so a file cut short meanwhile fails a read instead of faulting.
// Position and end of file behave as with exiv2's memory source (MemIo).
class TExiv2FileIo final : public Exiv2::BasicIo {
public:
    TExiv2FileIo(const TFileSource& ASource, int AFd)
        : FSource(ASource), FFd(AFd), FSize(long(ASource.Size()))
    {
    }

    int open() override
    {
        FPos = 0;
        FEof = false;
        return 0;
    }
    int close() override { return 0; }
    [[nodiscard]] bool isopen() const override { return true; }

    long write(const Exiv2::byte*, long) override { return 0; }
    long write(Exiv2::BasicIo&) override { return 0; }
    int putb(Exiv2::byte) override { return EOF; }
    void transfer(Exiv2::BasicIo&) override
    {
        throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "transfer");
    }

    Exiv2::DataBuf read(long ACount) override
    {
        // Never more than the file holds, whatever a damaged length asks for.
        Exiv2::DataBuf buf(std::clamp(ACount, 0L, std::max(FSize - FPos, 0L)));
        buf.size_ = read(buf.pData_, buf.size_);
        if (ACount > buf.size_)
            FEof = true;
        return buf;
    }

    long read(Exiv2::byte* ABuf, long ACount) override
    {
        if (ACount <= 0)
            return 0;
        const long avail = std::max(FSize - FPos, 0L);
        const long allow = std::min(ACount, avail);
        long got = 0;
        if (uint64_t(FPos + allow) <= HeadBytes && FSource.ReadAt(uint64_t(FPos), ABuf, size_t(allow)))
            got = allow;
        while (got < allow) {
            const ssize_t n = ::pread(FFd, ABuf + got, size_t(allow - got), off_t(FPos + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                FError = true; // a read error, or the file shrank
                break;
            }
            got += long(n);
        }
        FPos += got;
        if (ACount > got)
            FEof = true;
        return got;
    }

    int getb() override
    {
        Exiv2::byte b = 0;
        return read(&b, 1) == 1 ? int(b) : EOF;
    }

    int seek(long AOffset, Position APos) override
    {
        const long base = APos == beg ? 0 : APos == cur ? FPos : FSize;
        long target = 0;
        if (__builtin_add_overflow(base, AOffset, &target) || target < 0)
            return 1;
        if (target > FSize) {
            FEof = true;
            return 1;
        }
        FPos = target;
        FEof = false;
        return 0;
    }

    Exiv2::byte* mmap(bool AWriteable) override
    {
        if (AWriteable || uint64_t(FSize) > MaxExiv2FileSize)
            throw Exiv2::Error(Exiv2::kerFunctionNotSupported, "mmap");
        if (!FImage)
            FImage = std::make_unique<TSparseFileImage>(FSource);
        if (!FImage->Data() || FImage->ReadFailed()) {
            FError = true;
            throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
        }
        return FImage->Data();
    }
    int munmap() override { return 0; } // the image stays until the source goes

    [[nodiscard]] long tell() const override { return FPos; }
    [[nodiscard]] size_t size() const override { return size_t(FSize); }
    [[nodiscard]] int error() const override { return FError ? 1 : 0; }
    [[nodiscard]] bool eof() const override { return FEof; }
    [[nodiscard]] std::string path() const override { return "file descriptor " + std::to_string(FFd); }

private:
    const TFileSource& FSource;
    int FFd;
    long FSize;
    long FPos = 0;
    bool FEof = false;
    bool FError = false;
    std::unique_ptr<TSparseFileImage> FImage;
};

bool EndsWithTga(const QString& AFileName)
{
    return AFileName.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive);
}

// In a TIFF structure exiv2 takes every tag for EXIF data. What counts as EXIF:
// the EXIF directory (with its interoperability directory) and the GPS directory,
// and the camera tags of the first directory: make, model, date, artist,
// description, software and copyright. The other tags of the first directory
// describe the pixels, whatever the tool that wrote them.
bool CountsAsExif(const Exiv2::Exifdatum& AData)
{
    const std::string group = AData.groupName();
    if (group == "Photo" || group == "GPSInfo" || group == "Iop")
        return true;
    if (group != "Image")
        return false;
    switch (AData.tag()) {
    case 0x010E: // ImageDescription
    case 0x010F: // Make
    case 0x0110: // Model
    case 0x0131: // Software
    case 0x0132: // DateTime
    case 0x013B: // Artist
    case 0x8298: // Copyright
        return true;
    default:
        return false;
    }
}

} // namespace

QString DecodeMetaText(std::string_view ABytes, bool AForceUtf8)
{
    const size_t zero = ABytes.find('\0');
    if (zero != std::string_view::npos)
        ABytes = ABytes.substr(0, zero);
    const QByteArrayView bytes(ABytes.data(), qsizetype(ABytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (AForceUtf8 || !utf8.hasError())
        return text;
    // Windows-1252: Latin-1 but for 0x80 to 0x9F; its five unused codes stay as they are.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return text;
}

void PrepareExiv2()
{
    // exiv2 is safe in several threads as long as each works on image objects of
    // its own (the metadata readers make one per file) and the XMP toolkit is set
    // up once beforehand with a lock, which serialises the registration of the
    // namespaces that XMP packets bring along. The log is switched off here, once.
    static std::mutex xmpLock;
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::LogMsg::setHandler(nullptr);
    Exiv2::XmpParser::initialize(
        [](void* AData, bool ALock) {
            auto* lock = static_cast<std::mutex*>(AData);
            if (ALock)
                lock->lock();
            else
                lock->unlock();
        },
        &xmpLock);
}

TMetaFile::TMetaFile(const QString& AFileName, bool ARaw) : FRaw(ARaw), FTgaName(EndsWithTga(AFileName))
{
    try {
        // A link to a picture is read as the picture it names.
        uint64_t size = 0;
        TFileHandle file = OpenFileForReading(AFileName, lpFollow, &size);
        FSource = std::make_unique<TFileSource>(file.Fd(), size);
        FFd = file.Release();
    } catch (const EQmError&) {
        // missing, unreadable or not a regular file: nothing to read
    }
}

TMetaFile::~TMetaFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

const TImageParams& TMetaFile::Params()
{
    if (!FParamsRead) {
        FParamsRead = true;
        if (!IsOpen())
            return FParams;
        if (FRaw)
            ReadMetadata(); // fills the parameters from exiv2
        else
            FParams = ReadImageParams(*FSource, FTgaName ? ifTga : ifNone);
    }
    return FParams;
}

bool TMetaFile::HasExif()
{
    ReadMetadata();
    if (!FTiffStructure)
        return !FExif.empty();
    return std::any_of(FExif.begin(), FExif.end(), CountsAsExif);
}

const Exiv2::ExifData& TMetaFile::Exif()
{
    ReadMetadata();
    return FExif;
}

const std::vector<TIimDataset>& TMetaFile::IptcDatasets()
{
    ReadMetadata();
    return FIptc;
}

void TMetaFile::ReadMetadata()
{
    if (FMetadataRead || !IsOpen())
        return;
    FMetadataRead = true;
    if (FRaw) {
        ReadWithExiv2();
        // A raw format that exiv2 does not know may tell its size in its own header.
        if (FParams.FileType == ifNone)
            FParams = ReadRawHeaderParams(*FSource);
        return;
    }
    switch (Params().FileType) {
    case ifJpeg:
        try {
            const std::vector<uint8_t> exif = JpegExifBlock(*FSource);
            if (!exif.empty() && Exiv2::ExifParser::decode(FExif, exif.data(), uint32_t(exif.size())) ==
                                     Exiv2::invalidByteOrder)
                FExif.clear();
            const std::vector<uint8_t> iim = JpegIptcBlock(*FSource);
            FIptc = ParseIimDatasets(iim);
        } catch (...) {
            FExif.clear();
            FIptc.clear();
        }
        break;
    case ifPng:
    case ifTiff:
    case ifJp2:
        FTiffStructure = Params().FileType == ifTiff;
        ReadWithExiv2();
        break;
    default:
        break; // the other formats carry no EXIF or IPTC
    }
}

void TMetaFile::ReadWithExiv2()
{
    try {
        const uint64_t size = FSource->Size();
        if (size == 0 || size > uint64_t(std::numeric_limits<long>::max()))
            return;
        // exiv2 0.27 takes its sources as std::auto_ptr, which owns it from here.
        Exiv2::BasicIo::AutoPtr io(new TExiv2FileIo(*FSource, FFd));
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (!image.get())
            return;
        image->readMetadata();
        FExif = image->exifData();
        const Exiv2::IptcData& iptc = image->iptcData();
        if (!iptc.empty()) {
            const Exiv2::DataBuf iim = Exiv2::IptcParser::encode(iptc);
            FIptc = ParseIimDatasets({iim.pData_, size_t(iim.size_)});
        }
        if (FRaw) {
            FTiffStructure = true;
            FParams = {};
            const long width = image->pixelWidth(), height = image->pixelHeight();
            if (width > 0 && width <= INT32_MAX && height > 0 && height <= INT32_MAX) {
                FParams.FileType = ifRaw;
                FParams.Width = int(width);
                FParams.Height = int(height);
                RawDepthAndResolution();
            }
        }
    } catch (...) {
        FExif.clear();
        FIptc.clear();
        if (FRaw)
            FParams = {};
    }
}

namespace {

// The first value of an EXIF tag as a number; nothing when absent or not a number.
std::optional<double> ExifNumber(const Exiv2::ExifData& AExif, const std::string& AKey)
{
    const auto it = AExif.findKey(Exiv2::ExifKey(AKey));
    if (it == AExif.end() || it->count() == 0)
        return std::nullopt;
    const double value = it->toFloat(0);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

void TMetaFile::RawDepthAndResolution()
{
    // The primary image is the first of these directories marked as a full-size
    // image (NewSubfileType 0), the first one when none is: as exiv2 finds it.
    std::string group = "Image";
    for (const char* candidate : {"Image", "SubImage1", "SubImage2", "SubImage3", "SubImage4", "SubImage5",
                                  "SubImage6", "SubImage7", "SubImage8", "SubImage9"}) {
        const auto type = ExifNumber(FExif, std::string("Exif.") + candidate + ".NewSubfileType");
        if (type && *type == 0) {
            group = candidate;
            break;
        }
    }
    const auto value = [&](const char* tag) {
        auto v = ExifNumber(FExif, "Exif." + group + "." + tag);
        return v ? v : ExifNumber(FExif, std::string("Exif.Image.") + tag);
    };
    SetRawDepth(group);
    const double unit = value("ResolutionUnit").value_or(2);
    const double scale = unit == 2 ? 1.0 : unit == 3 ? 2.54 : 0.0;
    FParams.DpiX = imagehdr::DpiFromDotsPerInch(value("XResolution").value_or(0) * scale);
    FParams.DpiY = imagehdr::DpiFromDotsPerInch(value("YResolution").value_or(0) * scale);
}

void TMetaFile::SetRawDepth(const std::string& AGroup)
{
    // BitsPerSample holds one value per sample; without a SamplesPerPixel tag (as in
    // the first directory of a Canon CR2) the number of its values is the number of
    // samples. The depth is the sum over the samples: "8 8 8" is 24 bits.
    const auto it = FExif.findKey(Exiv2::ExifKey("Exif." + AGroup + ".BitsPerSample"));
    if (it == FExif.end() || it->count() == 0)
        return;
    const long count = it->count();
    const auto samplesTag = ExifNumber(FExif, "Exif." + AGroup + ".SamplesPerPixel");
    const long samples = samplesTag && *samplesTag >= 1 && *samplesTag <= 255 ? long(*samplesTag) : count;
    if (samples > 255)
        return;
    // A list shorter than the samples repeats its last value.
    int64_t depth = 0;
    bool uniform = true;
    const double first = it->toFloat(0);
    for (long i = 0; i < samples; ++i) {
        const double bits = it->toFloat(std::min(i, count - 1));
        if (!(bits >= 1 && bits <= 64) || bits != std::floor(bits))
            return;
        uniform = uniform && bits == first;
        depth += int64_t(bits);
    }
    FParams.BitsPerSample = uniform ? int(first) : int(depth);
    FParams.SamplesPerPixel = uniform ? int(samples) : 1;
}
