// One image file opened for all metadata readers: paths of any length, exiv2
// reading PNG and JPEG 2000 files without their pixel data, and unsound sample
// tags. The EXIF and IPTC values are the ones the fixtures write; exiftool -n reads
// the same from each fixture file.
#include "fileprops/MetaFile.h"

#include "fileprops/MetaImage.h"
#include "rtl/FileNames.h"
#include "support/ImageFixtures.h"
#include "support/TempTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exiv2/exif.hpp>

#include <limits>
#include <optional>
#include <string>

using namespace imagefixtures;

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

// The bytes this process has taken in through read system calls so far (rchar of
// /proc/self/io); nothing where the kernel does not count them.
std::optional<uint64_t> BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toULongLong();
    return std::nullopt;
}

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
// boxes it needs and skips the rest. A TIFF structure is still read whole.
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

} // namespace
