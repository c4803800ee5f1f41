// The metadata readers and their aggregate on files the tests write: Qt writes the
// pictures, exiv2 or the byte builder adds EXIF and IPTC. The raw facts (EXIF tags,
// IPTC datasets, pixel sizes) were confirmed with exiftool -n on the same fixtures.
#include "fileprops/MetaUtils.h"

#include "rtl/DateTime.h"
#include "support/ImageFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exiv2/value.hpp>

#include <sys/stat.h>

using namespace imagefixtures;

namespace {

class MetaUtilsTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;

    // Writes Data to Name inside the temporary folder, overwriting any earlier file of that name;
    // a failed write is recorded as a test failure, but the path is still returned.
    QString Write(const QString& Name, const QByteArray& Data)
    {
        const QString path = Dir.filePath(Name);
        EXPECT_TRUE(WriteFile(path, Data));
        return path;
    }
};

// Built from the same 37 x 23 picture as the PNG cases, so width and height read 37 and 23.
QByteArray Jpeg(int Width = 37, int Height = 23)
{
    return Encode(MakeImage(Width, Height, QImage::Format_RGB32, 300, 100), "JPEG");
}

// A JPEG with the given EXIF tags (key, text value) written by exiv2.
QByteArray JpegWithExif(std::initializer_list<std::pair<const char*, const char*>> Tags)
{
    // Each value is given as text, and exiv2 converts it to the tag's type.
    return WithMetadata(Jpeg(), [&](Exiv2::ExifData& exif, Exiv2::IptcData&) {
        for (const auto& [key, value] : Tags)
            exif[key] = std::string(value);
    });
}

TDateTime At(int Y, int M, int D, int H = 0, int N = 0, int S = 0, int Ms = 500)
{
    // Milliseconds default to 500, the value the date tests expect on every decoded photo date;
    // the arguments must form a valid date because the result is dereferenced directly.
    return *TDateTime::TryEncode(Y, M, D, H, N, S, Ms);
}

// The start of a Canon CR2 as its first directory lays it out: a TIFF header with
// "CR", version 2.0, then IFD0 with width 64, height 48, BitsPerSample "8 8 8" and
// no SamplesPerPixel, and an EXIF directory whose pixel dimensions are 5184 x 3456.
QByteArray Cr2Start()
{
    TBytes b;
    // Eight bytes of TIFF header pointing to offset 16, then "CR", 2, 0 and four zero bytes, which
    // fill the header out to exactly 16.
    b.Str("II").U16LE(42).U32LE(16).Str("CR").U8(2).U8(0).U32LE(0);
    // Writes one 12-byte directory entry: tag, type, count, then either the value itself or an
    // offset to it.
    const auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        b.U16LE(tag).U16LE(type).U32LE(count).U32LE(value);
    };
    // IFD0 at 16: five entries, ends at 16 + 2 + 5 * 12 + 4 = 82.
    b.U16LE(5);
    entry(0x0100, 3, 1, 64); // ImageWidth
    entry(0x0101, 3, 1, 48); // ImageLength
    entry(0x0102, 3, 3, 82); // BitsPerSample, three values at 82
    entry(0x0103, 3, 1, 6);  // Compression: old-style JPEG
    entry(0x8769, 4, 1, 88); // the EXIF directory at 88
    // A zero next-directory offset ends IFD0; the three 8-bit samples follow at 82 to 87, which
    // puts the EXIF directory at 88.
    b.U32LE(0);
    b.U16LE(8).U16LE(8).U16LE(8);
    // EXIF directory at 88: two entries.
    b.U16LE(2);
    entry(0xA002, 4, 1, 5184); // PixelXDimension
    entry(0xA003, 4, 1, 3456); // PixelYDimension
    // The EXIF directory ends at 88 + 2 + 2 * 12 + 4 = 118, and padding follows it.
    b.U32LE(0);
    b.Fill(32);
    return b.Data;
}

// A TIFF of 6 x 5 RGB pixels, uncompressed, with the tags an image tool adds that
// describe the pixels: FillOrder 1, PageNumber "0 1", WhitePoint and
// PrimaryChromaticities.
QByteArray TiffWithPixelTags()
{
    TBytes b;
    b.Str("II").U16LE(42).U32LE(8);
    const auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        b.U16LE(tag).U16LE(type).U32LE(count).U32LE(value);
    };
    // Thirteen entries: the directory ends at 8 + 2 + 13 * 12 + 4 = 170.
    b.U16LE(13);
    entry(256, 3, 1, 6);          // ImageWidth
    entry(257, 3, 1, 5);          // ImageLength
    entry(258, 3, 3, 170);        // BitsPerSample "8 8 8" at 170
    entry(259, 3, 1, 1);          // Compression: none
    entry(262, 3, 1, 2);          // PhotometricInterpretation: RGB
    entry(266, 3, 1, 1);          // FillOrder
    entry(273, 4, 1, 240);        // StripOffsets
    entry(277, 3, 1, 3);          // SamplesPerPixel
    entry(278, 3, 1, 5);          // RowsPerStrip
    entry(279, 4, 1, 90);         // StripByteCounts
    // Two SHORT values packed little-endian into the four-byte value field: the low half is 0 and
    // the high half is 1.
    entry(297, 3, 2, 0x00010000); // PageNumber "0 1"
    entry(318, 5, 2, 176);        // WhitePoint at 176
    entry(319, 5, 6, 192);        // PrimaryChromaticities at 192
    // After the directory come BitsPerSample at 170, WhitePoint's two rationals at 176 to 191 and
    // the six chromaticity rationals at 192 to 239, so the strip starts at 240.
    b.U32LE(0);
    b.U16LE(8).U16LE(8).U16LE(8);
    for (uint32_t v : {313u, 1000u, 329u, 1000u})
        b.U32LE(v);
    for (uint32_t v : {64u, 100u, 33u, 100u, 30u, 100u, 60u, 100u, 15u, 100u, 6u, 100u})
        b.U32LE(v);
    // 90 pixel bytes: 6 x 5 pixels of three 8-bit samples, matching StripByteCounts.
    b.Fill(90, 0x80);
    return b.Data;
}

TEST_F(MetaUtilsTest, PngWithoutExifOrIptcGivesImageValuesOnly)
{
    TMetaInfo info;
    // An ARGB picture in PNG: four 8-bit samples read as depth 32.
    info.LoadFromFile(Write("plain.png", Encode(MakeImage(37, 23, QImage::Format_ARGB32, 300, 100), "PNG")));
    EXPECT_TRUE(info.AreMetaDataAvailable(mdtImage));
    EXPECT_EQ(info.Image().Width(), "37");
    EXPECT_EQ(info.Image().Height(), "23");
    EXPECT_EQ(info.Image().DpiX(), "300");
    EXPECT_EQ(info.Image().DpiY(), "100");
    EXPECT_EQ(info.Image().BitDepth(), "32");
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtExif));
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtIptc));
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtExifDate));
    // There is no EXIF or IPTC date, so the photo date stays empty.
    EXPECT_FALSE(info.PhotoDate().FDateTime.HasDate());
}

TEST_F(MetaUtilsTest, BitDepthIsBitsPerSampleTimesSamples)
{
    // Traced: RGB32 is written as three 8-bit samples (24), greyscale as one (8) and mono as one
    // 1-bit sample, while ARGB keeps its alpha in TIFF and ICO (32).
    const struct {
        const char* Name;
        QImage::Format Format;
        const char* Writer;
        const char* Depth;
    } cases[] = {
        {"rgb.jpg", QImage::Format_RGB32, "JPEG", "24"},
        {"grey.jpg", QImage::Format_Grayscale8, "JPEG", "8"},
        {"mono.png", QImage::Format_Mono, "PNG", "1"},
        {"rgb.bmp", QImage::Format_RGB32, "BMP", "24"},
        {"rgb.tif", QImage::Format_RGB32, "TIFF", "24"},
        {"rgba.tif", QImage::Format_ARGB32, "TIFF", "32"},
        {"grey.pxm", QImage::Format_Grayscale8, "PGM", "8"},
        {"icon.ico", QImage::Format_ARGB32, "ICO", "32"},
    };
    for (const auto& c : cases) {
        TMetaInfo info;
        info.LoadFromFile(Write(c.Name, Encode(MakeImage(5, 4, c.Format, 96, 96), c.Writer)));
        EXPECT_EQ(info.Image().BitDepth(), c.Depth) << c.Name;
    }
}

TEST_F(MetaUtilsTest, NoResolutionInTheHeaderReads72)
{
    TImageInfo image;
    // A JPEG header that declares no resolution reads as 72 dpi; a GIF carries no resolution at
    // all and also reads 72.
    image.LoadFromFile(Write("nodpi.jpg", WithJfifDensity(Jpeg(), 0, 1, 1)));
    EXPECT_EQ(image.DpiX(), "72");
    EXPECT_EQ(image.DpiY(), "72");
    // The same TImageInfo is loaded again, and the GIF's values replace the JPEG's.
    image.LoadFromFile(Write("nodpi.gif", Gif20x10()));
    EXPECT_EQ(image.DpiX(), "72");
    EXPECT_EQ(image.Width(), "20");
}

TEST_F(MetaUtilsTest, ExifValuesAreReadAndCleaned)
{
    const QByteArray data = WithMetadata(Jpeg(), [](Exiv2::ExifData& exif, Exiv2::IptcData&) {
        exif["Exif.Image.Make"] = std::string("Caf\xE9 Cameras"); // Windows-1252
        exif["Exif.Image.Model"] = std::string("EOS 5D/Mark\tII");
        exif["Exif.Image.Artist"] = std::string("J\xC3\xBCrgen"); // UTF-8
        exif["Exif.Image.ImageDescription"] = std::string("Harbour: dusk");
        exif["Exif.Image.XResolution"] = Exiv2::URational(3009, 10);
        exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
        exif["Exif.Photo.PixelXDimension"] = uint32_t(4000);
        exif["Exif.Photo.PixelYDimension"] = uint32_t(3000);
        exif["Exif.Photo.UserComment"] = std::string("charset=Ascii Evening light");
        exif["Exif.Photo.DateTimeOriginal"] = std::string("2011:05:14 16:30:02");
    });
    TMetaInfo info;
    info.LoadFromFile(Write("photo.JPG", data));
    const TExifInfo& exif = info.Exif();
    ASSERT_TRUE(exif.HasTagInfo());
    // The Windows-1252 byte is decoded as é, while the Artist bytes are decoded as UTF-8.
    EXPECT_EQ(exif.CameraMake(), "Café Cameras");
    // The slash becomes "-" and the tab "_", the same replacements made in the ID3 texts.
    EXPECT_EQ(exif.CameraModel(), "EOS 5D-Mark_II");
    EXPECT_EQ(exif.Artist(), "Jürgen");
    EXPECT_EQ(exif.ImageDescription(), "Harbour- dusk");
    EXPECT_EQ(exif.XResolution(), "300"); // 300.9 truncated
    EXPECT_EQ(exif.YResolution(), "72");
    EXPECT_EQ(exif.ExifImageWidth(), "4000");
    EXPECT_EQ(exif.ExifImageHeight(), "3000");
    // The charset marker written with the comment is not part of the value read back.
    EXPECT_EQ(exif.UserComment(), "Evening light");
    EXPECT_TRUE(exif.HasDateInfo());
    EXPECT_EQ(info.PhotoDate().FDateTime, At(2011, 5, 14, 16, 30, 2));
    EXPECT_TRUE(info.AreMetaDataAvailable(mdtExifDate));
    // GetTaggedStr splits the template at colons: field names are replaced by their values and
    // other parts stay literal, so "epCameraMake: :epCameraModel" gives make, a space, then model;
    // epNone adds nothing, and dplMonth gives two digits.
    EXPECT_EQ(info.GetTaggedStr(mdtExif, "epCameraMake: :epCameraModel"), "Café Cameras EOS 5D-Mark_II");
    EXPECT_EQ(info.GetTaggedStr(mdtExif, "epNone:x"), "x");
    EXPECT_EQ(info.GetTaggedStr(mdtExifDate, "dplYear:-:dplMonth"), "2011-05");
    // The image parameters come from the JPEG header, not from the EXIF block.
    EXPECT_EQ(info.Image().Width(), "37");
}

TEST_F(MetaUtilsTest, AMissingCameraValueMakesTheTemplateIncomplete)
{
    TExifInfo exif;
    exif.LoadFromFile(Write("make.jpg", JpegWithExif({{"Exif.Image.Make", "Nikon"}})));
    ASSERT_TRUE(exif.HasTagInfo());
    // One missing field turns the whole result into the incomplete marker, while epNone never
    // counts as missing.
    EXPECT_EQ(exif.GetTaggedStr("epCameraMake: :epCameraModel"), "###IncompleteMetaData###");
    EXPECT_EQ(exif.GetTaggedStr("epCameraMake:epNone"), "Nikon");
    // Tags the file lacks stay empty rather than reading 0.
    EXPECT_EQ(exif.XResolution(), "");
}

TEST_F(MetaUtilsTest, FlashFiredIsBitZeroOfTheFlashValue)
{
    // Only bit 0 decides: 16 (binary 10000) and 24 (11000) are nonzero but not fired, while 9 and
    // 25 have bit 0 set.
    const struct {
        uint16_t Value;
        bool Fired;
    } cases[] = {{0, false}, {1, true},   {5, true},   {7, true},
                 {9, true},  {16, false}, {24, false}, {25, true}};
    for (const auto& c : cases) {
        const QByteArray data = WithMetadata(
            Jpeg(), [&](Exiv2::ExifData& exif, Exiv2::IptcData&) { exif["Exif.Photo.Flash"] = c.Value; });
        TExifInfo exif;
        exif.LoadFromFile(Write("flash.jpg", data));
        EXPECT_EQ(exif.FlashFired(), c.Fired) << c.Value;
        // The texts are the fixed German labels the reader returns.
        EXPECT_EQ(exif.FlashFiredAsString(), c.Fired ? "Blitz verwendet" : "Blitz nicht verwendet");
    }
}

TEST_F(MetaUtilsTest, ZeroExifDateFallsBackToTheIptcDate)
{
    const QByteArray data = WithMetadata(Jpeg(), [](Exiv2::ExifData& exif, Exiv2::IptcData& iptc) {
        exif["Exif.Image.Make"] = std::string("Pentax");
        exif["Exif.Photo.DateTimeOriginal"] = std::string("0000:00:00 00:00:00");
        iptc["Iptc.Application2.DateCreated"] = std::string("2010-02-03");
        iptc["Iptc.Application2.TimeCreated"] = std::string("08:15:02+01:00");
    });
    TMetaInfo info;
    info.LoadFromFile(Write("zero.jpeg", data));
    EXPECT_TRUE(info.AreMetaDataAvailable(mdtExif));
    // An all-zero EXIF date is no date, so HasDateInfo is false and the photo date comes from
    // IPTC.
    EXPECT_FALSE(info.Exif().HasDateInfo());
    EXPECT_TRUE(info.Iptc().HasDateInfo());
    EXPECT_EQ(info.Iptc().Value(iptDateCreated), "20100203");
    // Values keep the stored IPTC form: the date without dashes and the time with its zone offset.
    EXPECT_EQ(info.Iptc().Value(iptTimeCreated), "081502+0100");
    // The photo date takes the clock time as written; the +01:00 offset is not applied.
    EXPECT_EQ(info.PhotoDate().FDateTime, At(2010, 2, 3, 8, 15, 2));
}

TEST_F(MetaUtilsTest, IptcTakesApplicationDatasetsOnlyAndTheLastOfAKind)
{
    // Record 1 is the envelope and is ignored; of the two 2:80 authors the last one wins, 2:25 is
    // not among the known parts, and 2:55 holds only seven digits.
    const QByteArray iim = IimDataset(1, 90, "\x1B%G") + IimDataset(2, 80, "First Author") +
                           IimDataset(2, 25, "keyword") + IimDataset(2, 80, "Last Author") +
                           IimDataset(2, 90, "K\xC3\xB6ln") + IimDataset(2, 5, "Dom/Rhein") +
                           IimDataset(2, 101, "Deutschland") + IimDataset(2, 55, "2012013");
    TMetaInfo info;
    info.LoadFromFile(Write("iptc.jpg", WithApp13(Jpeg(), PhotoshopIptcPayload(iim))));
    const TIptcInfo& iptc = info.Iptc();
    ASSERT_TRUE(iptc.HasTagInfo());
    EXPECT_EQ(iptc.Author(), "Last Author");
    EXPECT_EQ(iptc.City(), "Köln"); // not the envelope's 1:90
    EXPECT_EQ(iptc.ObjectName(), "Dom-Rhein");
    EXPECT_EQ(iptc.CountryName(), "Deutschland");
    EXPECT_EQ(iptc.Headline(), "");
    EXPECT_FALSE(iptc.HasDateInfo()); // seven digits are no date
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtExifDate));
    EXPECT_EQ(info.GetTaggedStr(mdtIptc, "iptCity:, :iptCountryName"), "Köln, Deutschland");
    EXPECT_EQ(info.GetTaggedStr(mdtIptc, "iptCity:iptHeadline"), "###IncompleteMetaData###");
}

TEST_F(MetaUtilsTest, IptcOutsideJpegIsReadThroughExiv2)
{
    const QByteArray png = Encode(MakeImage(6, 6, QImage::Format_RGB32, 72, 72), "PNG");
    const QByteArray data = WithMetadata(png, [](Exiv2::ExifData&, Exiv2::IptcData& iptc) {
        iptc["Iptc.Application2.City"] = std::string("Paris");
    });
    TIptcInfo iptc;
    // A PNG has no JPEG APP13 segment, so the IPTC data exiv2 embedded is found through exiv2.
    iptc.LoadFromFile(Write("city.png", data));
    EXPECT_TRUE(iptc.HasTagInfo());
    EXPECT_EQ(iptc.City(), "Paris");
}

TEST_F(MetaUtilsTest, InATiffOnlyExifGpsAndCameraTagsCountAsExif)
{
    // Tags an image tool writes that only describe the pixels: no EXIF data.
    const QByteArray pixelsOnly = TiffWithPixelTags();
    TMetaInfo info;
    info.LoadFromFile(Write("tool.tif", pixelsOnly));
    EXPECT_TRUE(info.AreMetaDataAvailable(mdtImage));
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtExif));
    QStringList names;
    for (const TNameValueInfo& pair : info.GetImageNVList())
        names << pair.Name;
    // The flash line appears in the display list only when the file has EXIF data.
    EXPECT_FALSE(names.contains("Blitz:"));

    // Any one camera tag, or a tag of the EXIF or GPS directory, is EXIF data.
    for (const char* key : {"Exif.Image.Make", "Exif.Image.Model", "Exif.Image.DateTime", "Exif.Image.Artist",
                            "Exif.Image.ImageDescription", "Exif.Image.Software", "Exif.Image.Copyright",
                            "Exif.Photo.UserComment", "Exif.GPSInfo.GPSMapDatum"}) {
        // Every key gets the same date-like text; only the tag's presence matters.
        const QByteArray data = WithMetadata(pixelsOnly, [&](Exiv2::ExifData& exif, Exiv2::IptcData&) {
            exif[key] = std::string("2011:05:14 10:00:00");
        });
        info.LoadFromFile(Write("camera.tif", data));
        EXPECT_TRUE(info.AreMetaDataAvailable(mdtExif)) << key;
    }
}

TEST_F(MetaUtilsTest, OnlyImageAndRawNamesAreRead)
{
    const QByteArray jpeg = JpegWithExif({{"Exif.Image.Make", "Leica"}});
    // A file whose name is not an image or raw name yields nothing, even though its content is a
    // JPEG, and audio names do not make it audio either.
    for (const char* name : {"photo.txt", "photo.jpg.bak", "photo.MP3", "photo.wma", "photo.flac"}) {
        TMetaInfo info;
        info.LoadFromFile(Write(name, jpeg));
        EXPECT_FALSE(info.AreMetaDataAvailable(mdtImage)) << name;
        EXPECT_FALSE(info.AreMetaDataAvailable(mdtExif)) << name;
        EXPECT_FALSE(info.AreMetaDataAvailable(mdtAudio)) << name;
    }
    // The name alone qualifies, in any case.
    for (const char* name : {".Jpg", "x.JPEG", "x.jpeg"}) {
        TMetaInfo info;
        info.LoadFromFile(Write(name, jpeg));
        EXPECT_TRUE(info.AreMetaDataAvailable(mdtExif)) << name;
    }
}

TEST_F(MetaUtilsTest, CameraRawFilesAreReadThroughExiv2)
{
    // A TIFF structure named like a DNG: exiv2 finds its primary image.
    const QByteArray tiff = Encode(MakeImage(37, 23, QImage::Format_RGB32, 300, 100), "TIFF");
    TMetaInfo info;
    info.LoadFromFile(Write("shot.DNG", tiff));
    ASSERT_TRUE(info.AreMetaDataAvailable(mdtImage));
    EXPECT_EQ(info.Image().Width(), "37");
    EXPECT_EQ(info.Image().Height(), "23");
    EXPECT_EQ(info.Image().BitDepth(), "24");
    EXPECT_EQ(info.Image().DpiX(), "300");
    EXPECT_EQ(info.Image().DpiY(), "100");
    // Nothing but the description of its pixels: no EXIF data.
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtExif));
    // A Canon CR2: the EXIF pixel dimensions; three samples of 8 bits without a
    // SamplesPerPixel tag are 24 bits.
    info.LoadFromFile(Write("shot.cr2", Cr2Start()));
    ASSERT_TRUE(info.AreMetaDataAvailable(mdtImage));
    // The EXIF pixel dimensions take precedence over IFD0's 64 x 48.
    EXPECT_EQ(info.Image().Width(), "5184");
    EXPECT_EQ(info.Image().Height(), "3456");
    EXPECT_EQ(info.Image().BitDepth(), "24");
    // X3F, which exiv2 does not know: width and height from its own header, no bit
    // depth, no resolution (72 dpi), no EXIF.
    info.LoadFromFile(Write("shot.X3F", X3fStart(0x00020003, 2640, 1760)));
    ASSERT_TRUE(info.AreMetaDataAvailable(mdtImage));
    EXPECT_EQ(info.Image().Width(), "2640");
    EXPECT_EQ(info.Image().Height(), "1760");
    EXPECT_EQ(info.Image().BitDepth(), "");
    EXPECT_EQ(info.Image().DpiX(), "72");
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtExif));
    // A raw name whose content neither exiv2 nor a header reader knows gives nothing.
    info.LoadFromFile(Write("shot.x3f", QByteArray("FOVb garbage that is no picture")));
    // Lower-case x3f is still a raw name, but its content matches no reader.
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtImage));
}

TEST_F(MetaUtilsTest, FifosFoldersAndMissingFilesGiveNothingAndNeverBlock)
{
    const QString fifo = Dir.filePath("pipe.jpg");
    // Opening a FIFO for reading blocks until a writer appears, so the test would hang if a reader
    // opened it; the folder and the missing file must likewise give nothing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.png"));
    for (const QString& path : {fifo, Dir.filePath("folder.png"), Dir.filePath("missing.jpg")}) {
        TMetaInfo info;
        info.LoadFromFile(path);
        EXPECT_FALSE(info.AreMetaDataAvailable(mdtImage)) << path.toStdString();
    }
}

TEST_F(MetaUtilsTest, CutAndGarbageFilesOfEveryFormatReadAsEmpty)
{
    const QImage image = MakeImage(37, 23, QImage::Format_RGB32, 300, 100);
    const QByteArray exifJpeg = WithMetadata(Jpeg(), [](Exiv2::ExifData& exif, Exiv2::IptcData& iptc) {
        exif["Exif.Image.Make"] = std::string("Olympus");
        iptc["Iptc.Application2.City"] = std::string("Rome");
    });
    const QList<std::pair<QString, QByteArray>> files = {
        {"a.jpg", exifJpeg},
        {"a.png", Encode(image, "PNG")},
        {"a.bmp", Encode(image, "BMP")},
        {"a.tif", Encode(image, "TIFF")},
        {"a.pxm", Encode(image, "PPM")},
        {"a.ico", Encode(image, "ICO")},
        {"a.gif", Gif20x10()},
        {"a.tga", Tga7x5Rgb24()},
        {"a.jp2", Jp2Rgb80x50()},
        {"a.j2k", J2kGrey90x55()},
        {"a.wmf", WmfTwoByOneInch()},
        {"a.emf", EmfTwoByOneInch()},
        {"a.nef", Encode(image, "TIFF")},
    };
    for (const auto& [name, data] : files) {
        TMetaInfo whole;
        whole.LoadFromFile(Write(name, data));
        ASSERT_TRUE(whole.AreMetaDataAvailable(mdtImage)) << name.toStdString();
        // Shorter than the shortest header among them (13 bytes of GIF and PPM).
        for (const qsizetype cut : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(12)}) {
            TMetaInfo info;
            info.LoadFromFile(Write(name, data.left(cut)));
            EXPECT_FALSE(info.AreMetaDataAvailable(mdtImage)) << name.toStdString() << " cut at " << cut;
            EXPECT_FALSE(info.AreMetaDataAvailable(mdtExif));
            EXPECT_FALSE(info.AreMetaDataAvailable(mdtIptc));
        }
        // Cut anywhere else, or damaged, the file may keep its header but nothing
        // crashes.
        for (qsizetype cut = 13; cut < data.size(); cut += 1 + data.size() / 97) {
            // Steps of 1 + size / 97 bytes keep the cuts per file below about a hundred; nothing
            // is asserted here, so only a crash fails.
            TMetaInfo info;
            info.LoadFromFile(Write(name, data.left(cut)));
            QByteArray damaged = data;
            // Inverting every bit of the byte at the cut damages the file in one place while
            // keeping its length.
            damaged[cut] = char(~damaged[cut]);
            info.LoadFromFile(Write(name, damaged));
        }
        QByteArray garbage(512, '\0');
        // A fixed pattern of i * 7919 mod 251, with values 0 to 250, so the garbage is the same on
        // every run.
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char(i * 7919 % 251);
        TMetaInfo info;
        info.LoadFromFile(Write(name, garbage));
        EXPECT_FALSE(info.AreMetaDataAvailable(mdtImage)) << name.toStdString();
    }
}

TEST_F(MetaUtilsTest, CopyValuesToCarriesEveryValueAndFlag)
{
    const QByteArray data = WithMetadata(Jpeg(), [](Exiv2::ExifData& exif, Exiv2::IptcData& iptc) {
        exif["Exif.Image.Model"] = std::string("X100");
        exif["Exif.Photo.Flash"] = uint16_t(9);
        exif["Exif.Photo.DateTimeOriginal"] = std::string("2020:01:02 03:04:05");
        iptc["Iptc.Application2.Headline"] = std::string("News");
    });
    TMetaInfo source, copy;
    source.LoadFromFile(Write("copy.jpg", data));
    copy.LoadFromFile(Write("other.png", Encode(MakeImage(3, 3, QImage::Format_RGB32, 72, 72), "PNG")));
    // The copy had loaded a 3 x 3 PNG; after copying, every flag and value matches the source, so
    // the width reads 37.
    source.CopyValuesTo(copy);
    for (TMetaDataType type : {mdtExifDate, mdtExif, mdtImage, mdtAudio, mdtIptc})
        EXPECT_EQ(copy.AreMetaDataAvailable(type), source.AreMetaDataAvailable(type)) << type;
    EXPECT_EQ(copy.Exif().CameraModel(), "X100");
    // Flash value 9 has bit 0 set.
    EXPECT_TRUE(copy.Exif().FlashFired());
    EXPECT_EQ(copy.Iptc().Headline(), "News");
    EXPECT_EQ(copy.Image().Width(), "37");
    EXPECT_EQ(copy.PhotoDate().FDateTime, At(2020, 1, 2, 3, 4, 5));
}

TEST_F(MetaUtilsTest, ImageDisplayListShowsWhatTheFileHas)
{
    const QByteArray data = WithMetadata(Jpeg(), [](Exiv2::ExifData& exif, Exiv2::IptcData&) {
        exif["Exif.Image.Model"] = std::string("GR");
        exif["Exif.Image.XResolution"] = Exiv2::URational(350, 1);
        exif["Exif.Image.YResolution"] = Exiv2::URational(350, 1);
    });
    TMetaInfo info;
    info.LoadFromFile(Write("list.jpg", data));
    QStringList lines;
    for (const TNameValueInfo& pair : info.GetImageNVList())
        lines << pair.Name + " " + pair.Value;
    // Entries come in this order and only when the file has the value: the resolution line shows
    // the EXIF 350 rather than the header's 300/100, and the flash line appears because the file
    // has EXIF.
    EXPECT_EQ(lines, QStringList({"Modell: GR", "Breite/Höhe: 37x23", "Bittiefe: 24 bit", "Dpi H/V: 350/350",
                                  "Blitz: nicht verwendet"}));
    info.LoadFromFile(Write("list.png", Encode(MakeImage(5, 4, QImage::Format_RGB32, 96, 96), "PNG")));
    lines.clear();
    for (const TNameValueInfo& pair : info.GetImageNVList())
        lines << pair.Name + " " + pair.Value;
    // A PNG without EXIF lists no model and no flash line.
    EXPECT_EQ(lines, QStringList({"Breite/Höhe: 5x4", "Bittiefe: 24 bit", "Dpi H/V: 96/96"}));
    // The audio list has seven entries even for a picture.
    EXPECT_EQ(info.GetAudioNVList().size(), 7u);
}

TEST(MetaReaderTablesTest, ExtensionListsAndEnumNames)
{
    // The lists hold 15 image and 25 raw extensions, so changing either list changes these counts.
    EXPECT_EQ(ImageFileExtensions().size(), 15);
    EXPECT_EQ(RawFileExtensions().size(), 25);
    EXPECT_EQ(IptcRecordParts().value(80), iptAuthor);
    // Dataset 25 has no record part.
    EXPECT_FALSE(IptcRecordParts().contains(25));
    // Name lookup ignores case and returns the passed default for an unknown name, while
    // GetEnumName gives the identifier in its own case.
    EXPECT_EQ(TExifInfo::GetEnumValue("EPCAMERAMODEL", epNone), epCameraModel);
    EXPECT_EQ(TImageInfo::GetEnumValue("ipbitdepth", ipNone), ipBitDepth);
    EXPECT_EQ(TIptcInfo::GetEnumValue("nothing", iptCity), iptCity);
    EXPECT_TRUE(TIptcInfo::IsEnumName("IPTSOURCE"));
    EXPECT_EQ(TIptcInfo::GetEnumName(iptCountryCode), "iptCountryCode");
}

} // namespace
