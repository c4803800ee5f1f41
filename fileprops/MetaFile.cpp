#include "fileprops/MetaFile.h"

#include "platform/image/HeaderReaders.h"
#include "rtl/FileNames.h"

#include <QStringDecoder>

#include <exiv2/error.hpp>
#include <exiv2/image.hpp>
#include <exiv2/iptc.hpp>
#include <exiv2/xmp_exiv2.hpp>

#include <cmath>
#include <exception>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files larger than this are not loaded for exiv2; their EXIF and IPTC stay unread.
constexpr uint64_t MaxExiv2FileSize = uint64_t(1) << 30;

bool EndsWithTga(const QString& AFileName)
{
    return AFileName.endsWith(QLatin1String(".tga"), Qt::CaseInsensitive);
}

// The tags of a TIFF structure's first directory that describe how its pixels are
// stored; a TIFF file that holds only these has no EXIF data of its own.
bool IsImageStructureTag(const Exiv2::Exifdatum& AData)
{
    if (AData.groupName() != "Image")
        return false;
    switch (AData.tag()) {
    case 0x00FE:
    case 0x0100:
    case 0x0101:
    case 0x0102:
    case 0x0103:
    case 0x0106:
    case 0x0111:
    case 0x0112:
    case 0x0115:
    case 0x0116:
    case 0x0117:
    case 0x011A:
    case 0x011B:
    case 0x011C:
    case 0x0128:
    case 0x0131:
    case 0x013D:
    case 0x0140:
    case 0x0142:
    case 0x0143:
    case 0x0144:
    case 0x0145:
    case 0x0152:
    case 0x0153:
    case 0x0155:
    case 0x0156:
    case 0x014A:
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
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::LogMsg::setHandler(nullptr);
    // The XMP toolkit must be set up once before threads may parse XMP packets.
    Exiv2::XmpParser::initialize();
}

TMetaFile::TMetaFile(const QString& AFileName, bool ARaw) : FRaw(ARaw), FTgaName(EndsWithTga(AFileName))
{
    const QByteArray name = EncodeFileName(AFileName);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    FFd = fd;
    FSource = std::make_unique<TFileSource>(fd);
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
    // In a TIFF structure every tag is an EXIF tag to exiv2: only more than the
    // description of the pixels counts as EXIF data.
    for (const Exiv2::Exifdatum& datum : FExif)
        if (!IsImageStructureTag(datum))
            return true;
    return false;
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
        if (size == 0 || size > MaxExiv2FileSize)
            return;
        const std::span<const uint8_t> data = FSource->Prefix(size);
        if (data.size() != size)
            return;
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data.data(), long(size));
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
    const auto bits = ExifNumber(FExif, "Exif." + group + ".BitsPerSample");
    if (bits && *bits >= 1 && *bits <= 64) {
        const auto samples = ExifNumber(FExif, "Exif." + group + ".SamplesPerPixel");
        FParams.BitsPerSample = int(*bits);
        FParams.SamplesPerPixel = samples && *samples >= 1 && *samples <= 255 ? int(*samples) : 1;
    }
    const double unit = value("ResolutionUnit").value_or(2);
    const double scale = unit == 2 ? 1.0 : unit == 3 ? 2.54 : 0.0;
    FParams.DpiX = imagehdr::DpiFromDotsPerInch(value("XResolution").value_or(0) * scale);
    FParams.DpiY = imagehdr::DpiFromDotsPerInch(value("YResolution").value_or(0) * scale);
}
