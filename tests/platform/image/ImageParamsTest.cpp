// The header readers: values checked against exiftool -n on the same fixtures (or by
// hand from the bytes, for the formats exiftool does not read), cut and damaged files.
#include "platform/image/ImageParams.h"

#include "support/ImageFixtures.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace imagefixtures;

namespace {

std::span<const uint8_t> Bytes(const QByteArray& Data)
{
    return {reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size())};
}

struct TCase {
    std::string Name;
    QByteArray Data;
    TImageFileType Hint;
    TImageParams Expected;
};

void PrintTo(const TCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

bool Same(const TImageParams& A, const TImageParams& B)
{
    return A.FileType == B.FileType && A.Width == B.Width && A.Height == B.Height && A.DpiX == B.DpiX &&
           A.DpiY == B.DpiY && A.BitsPerSample == B.BitsPerSample && A.SamplesPerPixel == B.SamplesPerPixel;
}

std::string Describe(const TImageParams& P)
{
    return "type " + std::to_string(P.FileType) + " " + std::to_string(P.Width) + "x" +
           std::to_string(P.Height) + " dpi " + std::to_string(P.DpiX) + "/" + std::to_string(P.DpiY) +
           " bits " + std::to_string(P.BitsPerSample) + "x" + std::to_string(P.SamplesPerPixel);
}

QByteArray Qt(QImage::Format Format, const char* Writer)
{
    return Encode(MakeImage(37, 23, Format, 300, 100), Writer);
}

// Every fixture with the values exiftool -n reports for it (width, height, density
// and unit, bits and samples or colour type), or, where exiftool reads no such
// values, the values worked out by hand from the bytes the fixture writes.
std::vector<TCase> Cases()
{
    using F = QImage::Format;
    const QByteArray jpeg = Qt(F::Format_RGB32, "JPEG");
    return {
        {"png_rgb", Qt(F::Format_RGB32, "PNG"), ifNone, {ifPng, 37, 23, 300, 100, 8, 3}},
        {"png_rgba", Qt(F::Format_ARGB32, "PNG"), ifNone, {ifPng, 37, 23, 300, 100, 8, 4}},
        {"png_grey", Qt(F::Format_Grayscale8, "PNG"), ifNone, {ifPng, 37, 23, 300, 100, 8, 1}},
        {"png_mono", Qt(F::Format_Mono, "PNG"), ifNone, {ifPng, 37, 23, 300, 100, 1, 1}},
        {"png_16bit", Qt(F::Format_RGBX64, "PNG"), ifNone, {ifPng, 37, 23, 300, 100, 16, 3}},
        {"jpeg_rgb", jpeg, ifNone, {ifJpeg, 37, 23, 300, 100, 8, 3}},
        {"jpeg_grey", Qt(F::Format_Grayscale8, "JPEG"), ifNone, {ifJpeg, 37, 23, 300, 100, 8, 1}},
        // 118 and 40 dots per centimetre are 299.72 and 101.6 per inch.
        {"jpeg_dpcm", WithJfifDensity(jpeg, 2, 118, 40), ifNone, {ifJpeg, 37, 23, 300, 102, 8, 3}},
        // JFIF gives an aspect ratio only: the EXIF resolution counts.
        {"jpeg_exif_dpi",
         WithApp1(WithJfifDensity(jpeg, 0, 1, 1), ExifResolution240x180()),
         ifNone,
         {ifJpeg, 37, 23, 240, 180, 8, 3}},
        {"jpeg_no_dpi", WithJfifDensity(jpeg, 0, 1, 1), ifNone, {ifJpeg, 37, 23, 0, 0, 8, 3}},
        {"bmp_rgb", Qt(F::Format_RGB32, "BMP"), ifNone, {ifBmp, 37, 23, 300, 100, 8, 3}},
        {"bmp_mono", Qt(F::Format_Mono, "BMP"), ifNone, {ifBmp, 37, 23, 300, 100, 1, 1}},
        {"ppm", Qt(F::Format_RGB32, "PPM"), ifNone, {ifPxm, 37, 23, 0, 0, 8, 3}},
        {"pgm", Qt(F::Format_Grayscale8, "PGM"), ifNone, {ifPxm, 37, 23, 0, 0, 8, 1}},
        {"pbm", Qt(F::Format_Mono, "PBM"), ifNone, {ifPxm, 37, 23, 0, 0, 1, 1}},
        {"tiff_rgb", Qt(F::Format_RGB32, "TIFF"), ifNone, {ifTiff, 37, 23, 300, 100, 8, 3}},
        {"tiff_rgba", Qt(F::Format_ARGB32, "TIFF"), ifNone, {ifTiff, 37, 23, 300, 100, 8, 4}},
        {"tiff_mono", Qt(F::Format_Mono, "TIFF"), ifNone, {ifTiff, 37, 23, 300, 100, 1, 1}},
        // Qt writes 32-bit icons: directory entry and embedded header say 32 bits.
        {"ico", Qt(F::Format_ARGB32, "ICO"), ifNone, {ifIco, 37, 23, 0, 0, 8, 4}},
        {"gif", Gif20x10(), ifNone, {ifGif, 20, 10, 0, 0, 3, 1}},
        {"tga_by_name", Tga7x5Rgb24(), ifTga, {ifTga, 7, 5, 0, 0, 8, 3}},
        {"tga_by_footer", Tga6x4Rgba32WithFooter(), ifNone, {ifTga, 6, 4, 0, 0, 8, 4}},
        // exiftool: bits per component field 7 (8 bits), display resolution 11811
        // and 5906 per metre, that is 300 and 150 per inch.
        {"jp2", Jp2Rgb80x50(), ifNone, {ifJp2, 80, 50, 300, 150, 8, 3}},
        // The image area is the reference grid less its offset: 100 - 10 by 60 - 5.
        {"j2k", J2kGrey90x55(), ifNone, {ifJ2k, 90, 55, 0, 0, 12, 1}},
        // Metafiles: 2 x 1 inches drawn at 96 dots per inch.
        {"wmf", WmfTwoByOneInch(), ifNone, {ifWmf, 192, 96, 96, 96, 8, 3}},
        {"emf", EmfTwoByOneInch(), ifNone, {ifEmf, 192, 96, 96, 96, 8, 3}},
    };
}

class ImageParamsFormatTest : public ::testing::TestWithParam<TCase> {};

TEST_P(ImageParamsFormatTest, ReadsTheHeaderValues)
{
    const TCase& c = GetParam();
    ASSERT_FALSE(c.Data.isEmpty());
    const TImageParams p = ReadImageParams(Bytes(c.Data), c.Hint);
    EXPECT_TRUE(Same(p, c.Expected)) << Describe(p) << " expected " << Describe(c.Expected);
}

// A file cut anywhere before its headers end gives nothing; cut later, it gives the
// whole file's values: never a value made up from half a header.
TEST_P(ImageParamsFormatTest, ACutFileGivesNothingOrTheWholeValues)
{
    const TCase& c = GetParam();
    const TImageParams whole = ReadImageParams(Bytes(c.Data), c.Hint);
    bool seenWhole = false;
    for (qsizetype n = 0; n < c.Data.size(); ++n) {
        const TImageParams p = ReadImageParams(Bytes(c.Data.left(n)), c.Hint);
        if (p.FileType == ifNone) {
            EXPECT_FALSE(seenWhole) << "prefix " << n << " lost the values again";
            EXPECT_EQ(p.Width, 0);
            continue;
        }
        seenWhole = true;
        ASSERT_TRUE(Same(p, whole)) << "prefix " << n << ": " << Describe(p);
    }
    EXPECT_EQ(ReadImageParams(Bytes(c.Data.left(8)), c.Hint).FileType, ifNone);
}

// Damaged copies (random bytes overwritten) never crash or hang the readers and give
// either nothing or sane values.
TEST_P(ImageParamsFormatTest, DamagedCopiesGiveNothingOrSaneValues)
{
    const TCase& c = GetParam();
    std::mt19937 random(std::hash<std::string>{}(c.Name));
    for (int round = 0; round < 300; ++round) {
        QByteArray data = c.Data;
        const int hits = 1 + int(random() % 4);
        for (int i = 0; i < hits; ++i) {
            // Mostly in the header, where the readers look.
            const qsizetype at = qsizetype(random() % std::min<qsizetype>(data.size(), 128));
            data[at] = char(random());
        }
        const TImageParams p = ReadImageParams(Bytes(data), c.Hint);
        if (p.FileType != ifNone) {
            EXPECT_GT(p.Width, 0);
            EXPECT_GT(p.Height, 0);
            EXPECT_GE(p.DpiX, 0);
            EXPECT_GT(p.BitsPerSample, 0);
            EXPECT_GT(p.SamplesPerPixel, 0);
        } else {
            EXPECT_EQ(p.Width, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageParamsFormatTest, ::testing::ValuesIn(Cases()),
                         [](const auto& Info) { return Info.param.Name; });

TEST(ImageParamsTest, GarbageAndEmptyInputGiveNothing)
{
    std::mt19937 random(7);
    for (int size : {0, 1, 17, 18, 100, 4096}) {
        QByteArray data(size, '\0');
        for (char& ch : data)
            ch = char(random());
        for (TImageFileType hint : {ifNone, ifTga})
            EXPECT_EQ(ReadImageParams(Bytes(data), hint).FileType, ifNone) << size;
    }
    EXPECT_EQ(ReadImageParams(Bytes(QByteArray("plain text, not a picture\n"))).FileType, ifNone);
}

// Sample tags of a floating-point type: a sound value is read (10 x 7, 8 bits, 3
// samples, as exiftool -n reads the float and the double file); NaN, infinities and
// values out of range make the header unreadable.
TEST(ImageParamsTest, FloatingPointSampleTagsMustBeInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (uint16_t type : {uint16_t(11), uint16_t(12)}) {
        const TImageParams sound = ReadImageParams(Bytes(TiffWithFloatSampleTags(type, 8, 3)));
        EXPECT_TRUE(Same(sound, {ifTiff, 10, 7, 0, 0, 8, 3})) << type << ": " << Describe(sound);
        for (const auto& [bits, samples] : {std::pair{nan, 1.0},
                                            {8.0, nan},
                                            {inf, 1.0},
                                            {8.0, -inf},
                                            {65.0, 1.0},
                                            {0.5, 1.0},
                                            {8.0, 256.0}}) {
            const TImageParams p = ReadImageParams(Bytes(TiffWithFloatSampleTags(type, bits, samples)));
            EXPECT_EQ(p.FileType, ifNone) << type << " " << bits << " " << samples << ": " << Describe(p);
        }
    }
}

// X3F: exiftool -n reads 2640 x 1760, version 2.3, rotation 90 from the fixture.
TEST(ImageParamsTest, X3fGivesWidthAndHeightFromItsHeader)
{
    const QByteArray x3f = X3fStart(0x00020003, 2640, 1760);
    const TImageParams p = ReadRawHeaderParams(TMemorySource(Bytes(x3f)));
    EXPECT_TRUE(Same(p, {ifRaw, 2640, 1760, 0, 0, 0, 0})) << Describe(p);
    // Not one of the picture formats.
    EXPECT_EQ(ReadImageParams(Bytes(x3f)).FileType, ifNone);
    // A header cut inside the size fields, a size of 0 or beyond an int, a version
    // before 2.0, another signature, and the other picture formats give nothing.
    QByteArray otherSignature = x3f;
    otherSignature[3] = 'a';
    for (const QByteArray& data : {x3f.left(35), X3fStart(0x00020003, 0, 1760), X3fStart(0x00020003, 2640, 0),
                                   X3fStart(0x00020003, 0x80000000u, 1760), X3fStart(0x00010000, 2640, 1760),
                                   otherSignature, Qt(QImage::Format_RGB32, "TIFF"), QByteArray()})
        EXPECT_EQ(ReadRawHeaderParams(TMemorySource(Bytes(data))).FileType, ifNone) << data.size();
}

TEST(ImageParamsTest, TargaWithoutFooterNeedsItsName)
{
    EXPECT_EQ(ReadImageParams(Bytes(Tga7x5Rgb24())).FileType, ifNone);
    // A PNG named like a Targa file is still read as what it is.
    const QByteArray png = Encode(MakeImage(4, 3, QImage::Format_RGB32, 96, 96), "PNG");
    EXPECT_EQ(ReadImageParams(Bytes(png), ifTga).FileType, ifPng);
}

TEST(ImageParamsTest, ReadsAnOpenFileWithoutMovingItsOffset)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const QByteArray data = Encode(MakeImage(37, 23, QImage::Format_RGB32, 300, 100), "TIFF");
    file.write(data);
    file.flush();
    const int fd = ::open(file.fileName().toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::lseek(fd, 5, SEEK_SET), 5);
    const TFileSource source(fd);
    EXPECT_EQ(source.Size(), uint64_t(data.size()));
    EXPECT_TRUE(Same(ReadImageParams(source), ReadImageParams(Bytes(data))));
    EXPECT_EQ(ReadImageParams(source).Width, 37);
    const auto prefix = source.Prefix(1u << 20);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(prefix.data()), qsizetype(prefix.size())), data);
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 5);
    ::close(fd);
}

QByteArray ToQByteArray(const std::vector<uint8_t>& V)
{
    return QByteArray(reinterpret_cast<const char*>(V.data()), qsizetype(V.size()));
}

TEST(ImageParamsTest, FindsTheExifAndIptcBlocksOfAJpeg)
{
    const QByteArray exif = ExifResolution240x180();
    const QByteArray iim = IimDataset(1, 90, "\x1B%G") + IimDataset(2, 5, "Name");
    const QByteArray plain = Encode(MakeImage(8, 8, QImage::Format_RGB32, 72, 72), "JPEG");
    const QByteArray jpeg = WithApp13(WithApp1(plain, exif), PhotoshopIptcPayload(iim));
    const TMemorySource source(Bytes(jpeg));
    EXPECT_EQ(ToQByteArray(JpegExifBlock(source)).toHex(), exif.mid(6).toHex());
    EXPECT_EQ(ToQByteArray(JpegIptcBlock(source)).toHex(), iim.toHex());
    EXPECT_TRUE(JpegExifBlock(TMemorySource(Bytes(plain))).empty());
    EXPECT_TRUE(JpegIptcBlock(TMemorySource(Bytes(plain))).empty());
    EXPECT_TRUE(JpegIptcBlock(TMemorySource(Bytes(Gif20x10()))).empty());
}

TEST(ImageParamsTest, ParsesIimDatasetsUpToTheFirstDamage)
{
    const QByteArray big(70000, 'x');
    const QByteArray block = IimDataset(1, 90, "\x1B%G") + IimDataset(2, 80, big, true) +
                             IimDataset(2, 5, "") + QByteArray("\x1C\x02\x50\x00\x09cut", 8);
    const auto datasets = ParseIimDatasets(Bytes(block));
    ASSERT_EQ(datasets.size(), 3u);
    EXPECT_EQ(datasets[0].Record, 1);
    EXPECT_EQ(datasets[0].Number, 90);
    EXPECT_EQ(ToQByteArray(datasets[0].Data), QByteArray("\x1B%G"));
    EXPECT_EQ(datasets[1].Number, 80);
    EXPECT_EQ(datasets[1].Data.size(), size_t(big.size()));
    EXPECT_EQ(datasets[2].Number, 5);
    EXPECT_TRUE(datasets[2].Data.empty());
}

} // namespace
