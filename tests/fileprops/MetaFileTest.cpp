// One image file opened for all metadata readers: paths of any length, exiv2
// reading PNG and JPEG 2000 files without their pixel data, and unsound sample
// tags. The EXIF and IPTC values are the ones the fixtures write; exiftool -n reads
// the same from each fixture file.
#include "fileprops/MetaFile.h"

#include "fileprops/MetaImage.h"
#include "rtl/FileNames.h"
#include "support/BytesRead.h"
#include "support/ImageFixtures.h"
#include "support/TempTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exiv2/exif.hpp>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace imagefixtures;
using qmtest::BytesReadSoFar;

namespace {

QByteArray WithMakeAndCity(const QByteArray& Image)
{
    return WithMetadata(Image, [](Exiv2::ExifData& exif, Exiv2::IptcData& iptc) {
        exif["Exif.Image.Make"] = std::string("Leica");
        iptc["Iptc.Application2.City"] = std::string("Paris");
    });
}

QByteArray Png(int Width, int Height)
{
    return Encode(MakeImage(Width, Height, QImage::Format_RGB32, 72, 72), "PNG");
}

std::string Make(TMetaFile& File)
{
    const auto it = File.Exif().findKey(Exiv2::ExifKey("Exif.Image.Make"));
    return it == File.Exif().end() ? std::string() : it->toString();
}

QByteArray City(TMetaFile& File)
{
    for (const TIimDataset& set : File.IptcDatasets())
        if (set.Record == 2 && set.Number == 90)
            return QByteArray(reinterpret_cast<const char*>(set.Data.data()), qsizetype(set.Data.size()));
    return {};
}

// A little-endian TIFF file built entry by entry: directories and their values
// placed at given offsets, the rest of the file a hole that reads as zeros.
class TTiffWriter {
public:
    struct TEntry {
        uint16_t Tag;
        uint16_t Type;
        uint32_t Count;
        QByteArray Value; // inline when at most 4 bytes, else placed after the directory
    };
    static TEntry Long(uint16_t ATag, uint32_t AValue) { return {ATag, 4, 1, Le32(AValue)}; }
    static TEntry Short(uint16_t ATag, uint16_t AValue) { return {ATag, 3, 1, Le16(AValue)}; }
    static TEntry Ascii(uint16_t ATag, const QByteArray& AText)
    {
        return {ATag, 2, uint32_t(AText.size() + 1), AText + '\0'};
    }
    static TEntry Rational(uint16_t ATag, uint32_t ANumerator)
    {
        return {ATag, 5, 1, Le32(ANumerator) + Le32(1)};
    }

    // A directory at AOffset whose entries (sorted by tag) point to out-of-line
    // values right behind it; the next-directory link is 0.
    void Directory(uint32_t AOffset, const std::vector<TEntry>& AEntries)
    {
        QByteArray dir = Le16(uint16_t(AEntries.size()));
        QByteArray values;
        const uint32_t valuesAt = AOffset + 2 + uint32_t(AEntries.size()) * 12 + 4;
        for (const TEntry& e : AEntries) {
            dir += Le16(e.Tag) + Le16(e.Type) + Le32(e.Count);
            if (e.Value.size() <= 4) {
                dir += e.Value + QByteArray(4 - e.Value.size(), '\0');
            } else {
                dir += Le32(valuesAt + uint32_t(values.size()));
                values += e.Value;
                if (values.size() % 2)
                    values += '\0';
            }
        }
        FParts.push_back({AOffset, dir + Le32(0) + values});
    }

    // "II", 42, the first directory's offset; the file AFileSize bytes long.
    bool Write(const QString& APath, uint32_t AFirstDirectory, qint64 AFileSize) const
    {
        QFile file(APath);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(AFileSize))
            return false;
        if (!file.seek(0) || file.write(QByteArray("II*\0", 4) + Le32(AFirstDirectory)) != 8)
            return false;
        for (const auto& [offset, bytes] : FParts)
            if (!file.seek(offset) || file.write(bytes) != bytes.size())
                return false;
        return true;
    }

    static QByteArray Le16(uint16_t v) { return QByteArray(1, char(v)) + char(v >> 8); }
    static QByteArray Le32(uint32_t v) { return Le16(uint16_t(v)) + Le16(uint16_t(v >> 16)); }

private:
    std::vector<std::pair<uint32_t, QByteArray>> FParts;
};

TEST(MetaFileTest, ReadsAnImageAtAPathLongerThanPathMax)
{
    qmtest::TTempTree tree;
    tree.MakeFolder("deep");
    const QByteArray rel = tree.MakeDeepFolders("deep", 5000) + "/picture.png";
    tree.MakeFileDeep(rel, WithMakeAndCity(Png(37, 23)));
    const QString path = DecodeFileName(tree.Path(rel));
    ASSERT_GT(EncodeFileName(path).size(), 5000);

    TMetaFile file(path, false);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Params().FileType, ifPng);
    EXPECT_EQ(file.Params().Width, 37);
    EXPECT_EQ(Make(file), "Leica");
    EXPECT_EQ(City(file), "Paris");
    TImageInfo info;
    info.LoadFromFile(path);
    EXPECT_EQ(info.Width(), "37");
}

// PNG and JPEG 2000 files whose pixel data is 20 MB: exiv2 reads the chunks and
// boxes it needs and skips the rest. A small TIFF file gives the same values.
TEST(MetaFileTest, ReadsPngAndJpeg2000MetadataWithoutThePixelData)
{
    constexpr int PixelBytes = 20 << 20;
    const struct {
        const char* name;
        QByteArray data;
        int width;
        bool skipsPixels;
    } cases[] = {
        {"big.png",
         WithPngChunkBeforeEnd(WithMakeAndCity(Png(37, 23)), "IDAT", QByteArray(PixelBytes, '\x55')), 37,
         true},
        {"big.jp2", WithJp2CodestreamGrown(WithMakeAndCity(Jp2Rgb80x50()), PixelBytes), 80, true},
        {"small.tif", WithMakeAndCity(Encode(MakeImage(37, 23, QImage::Format_RGB32, 72, 72), "TIFF")), 37,
         false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(WriteFile(path, c.data)) << c.name;
        const std::optional<uint64_t> before = BytesReadSoFar();
        {
            TMetaFile file(path, false);
            EXPECT_EQ(file.Params().Width, c.width) << c.name;
            EXPECT_TRUE(file.HasExif()) << c.name;
            EXPECT_EQ(Make(file), "Leica") << c.name;
            EXPECT_EQ(City(file), "Paris") << c.name;
        }
        const std::optional<uint64_t> after = BytesReadSoFar();
        if (c.skipsPixels && before && after) {
            EXPECT_LT(*after - *before, uint64_t(1) << 20) << c.name;
        }
    }
}

// BitsPerSample and SamplesPerPixel stored as floating-point numbers that are no
// sound sample sizes: no image values, and no bit depth from an overflowing product.
TEST(MetaFileTest, UnsoundSampleTagsGiveNoImageValues)
{
    QTemporaryDir dir;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const uint16_t type : {uint16_t(11), uint16_t(12)}) {
        const QString path = dir.filePath(QStringLiteral("nan%1.tif").arg(type));
        ASSERT_TRUE(WriteFile(path, TiffWithFloatSampleTags(type, nan, nan)));
        TMetaFile file(path, false);
        EXPECT_EQ(file.Params().FileType, ifNone) << type;
        TImageInfo info;
        info.LoadFromFile(path);
        EXPECT_FALSE(info.HasTagInfo()) << type;
        EXPECT_EQ(info.BitDepth(), "") << type;
    }
}

// An uncompressed 8000 x 8000 RGB TIFF of 192 MB with its directories behind the
// pixels, and a camera raw file of 1 GiB whose full-size image is described in a
// sub-image directory: only the directories and their values are read, well
// under 1 MiB, and they give the width, the bit depth and the EXIF values.
TEST(MetaFileTest, LargeTiffStructuresAreReadWithoutTheirPixels)
{
    using W = TTiffWriter;
    QTemporaryDir dir;
    const QString tiffPath = dir.filePath("huge.tif");
    const uint32_t pixels = 8000u * 8000u * 3u;
    const uint32_t tiffDir = 8 + pixels;
    {
        W tiff;
        tiff.Directory(tiffDir, {W::Long(0x0100, 8000), W::Long(0x0101, 8000),
                                 W::TEntry{0x0102, 3, 3, W::Le16(8) + W::Le16(8) + W::Le16(8)},
                                 W::Short(0x0103, 1), W::Short(0x0106, 2), W::Ascii(0x010F, "Leica"),
                                 W::Long(0x0111, 8), W::Short(0x0115, 3), W::Long(0x0116, 8000),
                                 W::Long(0x0117, pixels), W::Rational(0x011A, 300), W::Rational(0x011B, 300),
                                 W::Short(0x0128, 2), W::Long(0x8769, tiffDir + 4096)});
        tiff.Directory(tiffDir + 4096, {W::Ascii(0x9003, "2011:05:14 16:30:02")});
        ASSERT_TRUE(tiff.Write(tiffPath, tiffDir, qint64(tiffDir) + 8192));
    }
    const QString rawPath = dir.filePath("huge.dng");
    const uint32_t rawDir = (1u << 30) - 16384;
    {
        W raw;
        raw.Directory(rawDir, {W::Long(0x00FE, 1), W::Long(0x0100, 160), W::Long(0x0101, 120),
                               W::Ascii(0x010F, "Pentax"), W::Ascii(0x0110, "K-1"),
                               W::Long(0x014A, rawDir + 4096), W::Long(0x8769, rawDir + 8192)});
        raw.Directory(rawDir + 4096, {W::Long(0x00FE, 0), W::Long(0x0100, 7360), W::Long(0x0101, 4912),
                                      W::Short(0x0102, 14), W::Short(0x0103, 1), W::Long(0x0111, 8),
                                      W::Short(0x0115, 1), W::Long(0x0117, 7360u * 4912u * 2u)});
        raw.Directory(rawDir + 8192, {W::Ascii(0x9003, "2016:02:17 09:15:00")});
        ASSERT_TRUE(raw.Write(rawPath, rawDir, qint64(1) << 30));
    }

    const struct {
        QString path;
        bool raw;
        int width;
        int bits;
        std::string make;
    } cases[] = {{tiffPath, false, 8000, 8, "Leica"}, {rawPath, true, 7360, 14, "Pentax"}};
    for (const auto& c : cases) {
        const std::optional<uint64_t> before = BytesReadSoFar();
        TMetaFile file(c.path, c.raw);
        EXPECT_EQ(file.Params().Width, c.width) << c.make;
        EXPECT_EQ(file.Params().BitsPerSample, c.bits) << c.make;
        EXPECT_TRUE(file.HasExif()) << c.make;
        EXPECT_EQ(Make(file), c.make);
        const auto date = file.Exif().findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
        EXPECT_NE(date, file.Exif().end()) << c.make;
        const std::optional<uint64_t> after = BytesReadSoFar();
        if (before && after) {
            EXPECT_LT(*after - *before, uint64_t(1) << 20) << c.make;
        }
    }
}

} // namespace
