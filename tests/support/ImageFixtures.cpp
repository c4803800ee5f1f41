/*
 * Builds small test images in memory, either as encoded QImages or as hand-assembled bytes for
 * formats Qt writes poorly or not at all, and edits existing files by splicing bytes into them.
 * TBytes is the shared builder: each append returns the builder, so one chained expression lays
 * out a header field by field in the byte order its format needs. The With... helpers take a whole
 * file by value, change the copy and return it. The JPEG, PNG and JP2 helpers expect the layouts
 * the encoders and builders here produce. The PNG and JP2 helpers report a test failure and return
 * an empty array when that layout is absent.
 */
#include "support/ImageFixtures.h"

#include <QBuffer>
#include <QColor>
#include <QFile>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include <exiv2/image.hpp>

#include <gtest/gtest.h>

namespace imagefixtures {

// The fill is done in ARGB32 and then converted, so every target format starts from the same
// colour. Resolution is stored as dots per metre, so 96 dpi gives 96 / 0.0254 = 3779.5, rounded to
// 3780.
QImage MakeImage(int Width, int Height, QImage::Format Format, int DpiX, int DpiY)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 90, 255));
    image = image.convertToFormat(Format);
    image.setDotsPerMeterX(qRound(DpiX / 0.0254));
    image.setDotsPerMeterY(qRound(DpiY / 0.0254));
    return image;
}

// Encodes through a QBuffer that appends to data; the result of save is not checked, so callers
// must test the bytes they get.
QByteArray Encode(const QImage& Image, const char* Format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, Format);
    return data;
}

// A negative Length copies up to the terminating NUL; an explicit Length can leave NULs out, as
// "Exif" with 4, or take one in, as "Photoshop 3.0" with 14.
TBytes& TBytes::Str(const char* Text, int Length)
{
    Data.append(Text, Length < 0 ? int(std::strlen(Text)) : Length);
    return *this;
}

TBytes& TBytes::U8(uint8_t V)
{
    Data.append(char(V));
    return *this;
}

// Low byte first, so 0x1234 gives 0x34 then 0x12; U32LE builds on this low half first, so
// 0x11223344 gives 44 33 22 11.
TBytes& TBytes::U16LE(uint16_t V)
{
    return U8(V & 0xFF).U8(V >> 8);
}

TBytes& TBytes::U32LE(uint32_t V)
{
    return U16LE(V & 0xFFFF).U16LE(V >> 16);
}

// High byte first, so 0x1234 gives 0x12 then 0x34; U32BE puts the high half first in the same way.
TBytes& TBytes::U16BE(uint16_t V)
{
    return U8(V >> 8).U8(V & 0xFF);
}

TBytes& TBytes::U32BE(uint32_t V)
{
    return U16BE(V >> 16).U16BE(V & 0xFFFF);
}

TBytes& TBytes::Fill(int Count, uint8_t V)
{
    Data.append(Count, char(V));
    return *this;
}

QByteArray Gif20x10()
{
    TBytes b;
    // After the signature and the 20 by 10 screen come the flags byte and two zero bytes, then 8 *
    // 3 = 24 colour table bytes, all 0x80.
    b.Str("GIF89a").U16LE(20).U16LE(10).U8(0xF2).U8(0).U8(0).Fill(8 * 3, 0x80);
    // One image covering the screen, LZW minimum code size 2, an empty data block.
    b.U8(0x2C).U16LE(0).U16LE(0).U16LE(20).U16LE(10).U8(0);
    b.U8(2).U8(2).U8(0x4C).U8(0x01).U8(0);
    b.U8(0x3B);
    return b.Data;
}

QByteArray Tga7x5Rgb24()
{
    TBytes b;
    // The 18-byte header is three single bytes, a five-byte zeroed field, origin, width 7, height
    // 5, 24 bits per pixel and the descriptor; then 7 * 5 * 3 = 105 pixel bytes, three per pixel.
    b.U8(0).U8(0).U8(2).Fill(5).U16LE(0).U16LE(0).U16LE(7).U16LE(5).U8(24).U8(0x20);
    b.Fill(7 * 5 * 3, 0x7F);
    return b.Data;
}

QByteArray Tga6x4Rgba32WithFooter()
{
    TBytes b;
    // Each row is a single packet of five bytes, a count byte and four colour bytes. The 26-byte
    // footer is two zero offsets plus the 17-character signature and its NUL.
    b.U8(0).U8(0).U8(10).Fill(5).U16LE(0).U16LE(0).U16LE(6).U16LE(4).U8(32).U8(0x28);
    for (int row = 0; row < 4; ++row)
        b.U8(0x80 | 5).U8(10).U8(20).U8(30).U8(255); // a run of six pixels
    b.U32LE(0).U32LE(0).Str("TRUEVISION-XFILE.", 18);
    return b.Data;
}

QByteArray WmfTwoByOneInch()
{
    TBytes b;
    // The eleventh word is the XOR of the ten before it, accumulated as they are written.
    const uint16_t words[] = {0xCDD7, 0x9AC6, 0, 0, 0, 2880, 1440, 1440, 0, 0};
    uint16_t checksum = 0;
    for (uint16_t w : words) {
        b.U16LE(w);
        checksum ^= w;
    }
    b.U16LE(checksum);
    // Standard header: disk metafile, 9 words, version 3, 12 words in all, no objects,
    // largest record 3 words, no parameters; then the end record.
    b.U16LE(1).U16LE(9).U16LE(0x0300).U32LE(12).U16LE(0).U32LE(3).U16LE(0);
    b.U32LE(3).U16LE(0);
    return b.Data;
}

QByteArray EmfTwoByOneInch()
{
    TBytes b;
    b.U32LE(1).U32LE(88);
    b.U32LE(0).U32LE(0).U32LE(191).U32LE(95);    // bounds, device pixels
    // 5080 by 2540 hundredths of a millimetre is 50.8 by 25.4 mm, two inches by one.
    b.U32LE(0).U32LE(0).U32LE(5080).U32LE(2540); // frame, 1/100 mm
    // The total size 88 + 20 = 108 covers this 88-byte header and the 20-byte end record, which is
    // why the record count is 2.
    b.U32LE(0x464D4520).U32LE(0x10000).U32LE(88 + 20).U32LE(2);
    b.U16LE(1).U16LE(0).U32LE(0).U32LE(0).U32LE(0);
    b.U32LE(1920).U32LE(1080).U32LE(508).U32LE(286); // reference device
    // EMR_EOF: type 14, size 20, no palette entries, offset 16, size last 20.
    b.U32LE(14).U32LE(20).U32LE(0).U32LE(16).U32LE(20);
    return b.Data;
}

QByteArray Jp2Rgb80x50()
{
    TBytes b;
    b.U32BE(12).Str("jP  ").U32BE(0x0D0A870A);
    b.U32BE(20).Str("ftyp").Str("jp2 ").U32BE(0).Str("jp2 ");
    // Each box length includes its own 8-byte header: ihdr 22, colr 15, resd 18 and res 26, so
    // jp2h is 8 + 22 + 15 + 26 = 71 bytes.
    const uint32_t ihdr = 8 + 14, colr = 8 + 7, resd = 8 + 10, res = 8 + resd;
    b.U32BE(8 + ihdr + colr + res).Str("jp2h");
    // ihdr gives height before width, 50 then 80; the SIZ header further down gives width first.
    b.U32BE(ihdr).Str("ihdr").U32BE(50).U32BE(80).U16BE(3).U8(7).U8(7).U8(0).U8(0);
    b.U32BE(colr).Str("colr").U8(1).U8(0).U8(0).U32BE(16);
    b.U32BE(res).Str("res ").U32BE(resd).Str("resd");
    b.U16BE(5906).U16BE(1).U16BE(11811).U16BE(1).U8(0).U8(0);
    // A codestream box holding a bare SIZ header, enough for a parameter read.
    TBytes cs;
    cs.U16BE(0xFF4F).U16BE(0xFF51).U16BE(38 + 9).U16BE(0);
    cs.U32BE(80).U32BE(50).U32BE(0).U32BE(0).U32BE(80).U32BE(50).U32BE(0).U32BE(0).U16BE(3);
    for (int i = 0; i < 3; ++i)
        cs.U8(7).U8(1).U8(1);
    cs.U16BE(0xFFD9);
    // The codestream is 53 bytes, so the jp2c box is 61 bytes long and the whole file is 164.
    b.U32BE(8 + cs.Data.size()).Str("jp2c");
    b.Data.append(cs.Data);
    return b.Data;
}

QByteArray J2kGrey90x55()
{
    TBytes b;
    b.U16BE(0xFF4F).U16BE(0xFF51).U16BE(38 + 3).U16BE(0);
    // The image area runs from offset 10,5 to 100,60, which yields the 90 by 55 grid, with a
    // single component.
    b.U32BE(100).U32BE(60).U32BE(10).U32BE(5).U32BE(100).U32BE(60).U32BE(0).U32BE(0).U16BE(1);
    b.U8(11).U8(1).U8(1);
    b.U16BE(0xFFD9);
    return b.Data;
}

QByteArray X3fStart(uint32_t Version, uint32_t Columns, uint32_t Rows)
{
    TBytes b;
    b.Str("FOVb").U32LE(Version);
    b.Str("0123456789ABCDEF"); // the file's unique identifier
    b.U32LE(0);                // mark bits
    b.U32LE(Columns).U32LE(Rows).U32LE(90);
    // From version 2.1 on: the white balance label, 32 extended data types and their
    // 32 values.
    b.Str("Auto").Fill(28).Fill(32).Fill(32 * 4);
    // Where the directory and the image data would follow.
    b.Fill(64);
    return b.Data;
}

QByteArray TiffWithFloatSampleTags(uint16_t Type, double BitsPerSample, double SamplesPerPixel)
{
    // Any Type other than 12 is written as a 32-bit float held inside the entry itself.
    const bool isDouble = Type == 12;
    TBytes b;
    b.Str("II").U16LE(42).U32LE(8);
    b.U16LE(4);
    // Width 10 and height 7 as two-byte values, each followed by two zero bytes to fill the
    // four-byte value field.
    b.U16LE(256).U16LE(3).U32LE(1).U16LE(10).U16LE(0);
    b.U16LE(257).U16LE(3).U32LE(1).U16LE(7).U16LE(0);
    // Doubles lie behind the directory (which ends at 8 + 2 + 4 * 12 + 4 = 62);
    // floats fit the entries themselves.
    uint32_t offset = 62;
    std::vector<uint64_t> outside;
    for (const auto& [tag, value] :
         {std::pair<uint16_t, double>{258, BitsPerSample}, {277, SamplesPerPixel}}) {
        b.U16LE(tag).U16LE(Type).U32LE(1);
        if (isDouble) {
            uint64_t raw = 0;
            std::memcpy(&raw, &value, sizeof raw);
            outside.push_back(raw);
            // With doubles the two entries point at 62 and 70, matching the order in which their
            // values are appended after the directory.
            b.U32LE(offset);
            offset += 8;
        } else {
            const float single = float(value);
            uint32_t raw = 0;
            std::memcpy(&raw, &single, sizeof raw);
            b.U32LE(raw);
        }
    }
    b.U32LE(0);
    for (const uint64_t raw : outside)
        b.U32LE(uint32_t(raw)).U32LE(uint32_t(raw >> 32));
    return b.Data;
}

QByteArray ExifResolution240x180()
{
    TBytes b;
    b.Str("Exif", 4).U16BE(0);
    b.Str("II").U16LE(42).U32LE(8);
    b.U16LE(3);
    // Offsets count from the TIFF header that follows the 6-byte prefix: 8 + 2 + 3 * 12 + 4 = 50
    // ends the directory, so 240/1 sits at 50 and 180/1 at 58.
    b.U16LE(0x011A).U16LE(5).U32LE(1).U32LE(50);         // XResolution -> offset 50
    b.U16LE(0x011B).U16LE(5).U32LE(1).U32LE(58);         // YResolution -> offset 58
    b.U16LE(0x0128).U16LE(3).U32LE(1).U16LE(2).U16LE(0); // ResolutionUnit: inches
    b.U32LE(0);
    b.U32LE(240).U32LE(1).U32LE(180).U32LE(1);
    return b.Data;
}

QByteArray WithJfifDensity(QByteArray Jpeg, uint8_t Units, uint16_t X, uint16_t Y)
{
    // FFD8, FFE0, length, "JFIF\0", version (2 bytes), units, X density, Y density.
    Q_ASSERT(Jpeg.mid(6, 5) == QByteArray("JFIF\0", 5));
    // By the layout above, units fall at 2 + 2 + 2 + 5 + 2 = 13 and the two densities, high byte
    // first, at 14 to 17.
    Jpeg[13] = char(Units);
    Jpeg[14] = char(X >> 8);
    Jpeg[15] = char(X & 0xFF);
    Jpeg[16] = char(Y >> 8);
    Jpeg[17] = char(Y & 0xFF);
    return Jpeg;
}

QByteArray WithSegment(QByteArray Jpeg, uint8_t Marker, const QByteArray& Payload)
{
    // Bytes 4 and 5 hold the first segment's length, which counts its own two bytes but not the
    // marker, so 4 + length is the first byte after that segment; for example 20 for a 16-byte
    // APP0. The new segment therefore lands second.
    const int app0Length = uint8_t(Jpeg[4]) << 8 | uint8_t(Jpeg[5]);
    TBytes segment;
    segment.U8(0xFF).U8(Marker).U16BE(uint16_t(Payload.size() + 2));
    segment.Data.append(Payload);
    Jpeg.insert(4 + app0Length, segment.Data);
    return Jpeg;
}

QByteArray WithApp1(QByteArray Jpeg, const QByteArray& Payload)
{
    return WithSegment(std::move(Jpeg), 0xE1, Payload);
}

QByteArray WithApp13(QByteArray Jpeg, const QByteArray& Payload)
{
    return WithSegment(std::move(Jpeg), 0xED, Payload);
}

QByteArray IimDataset(int Record, int Number, const QByteArray& Data, bool Extended)
{
    TBytes b;
    b.U8(0x1C).U8(uint8_t(Record)).U8(uint8_t(Number));
    // The extended form sets the top bit with a count of 4, and four length bytes follow.
    if (Extended)
        b.U16BE(0x8004).U32BE(uint32_t(Data.size()));
    else
        b.U16BE(uint16_t(Data.size()));
    b.Data.append(Data);
    return b.Data;
}

QByteArray PhotoshopIptcPayload(const QByteArray& Iim)
{
    TBytes b;
    b.Str("Photoshop 3.0", 14);
    // Resolution info (0x03ED) with a three-letter name, then the IPTC resource.
    b.Str("8BIM").U16BE(0x03ED).U8(3).Str("abc").U32BE(16).Fill(16, 1);
    // An empty name is its zero length byte followed by one pad byte.
    b.Str("8BIM").U16BE(0x0404).U8(0).U8(0).U32BE(uint32_t(Iim.size()));
    b.Data.append(Iim);
    // Resource data is padded to an even length.
    if (Iim.size() % 2)
        b.U8(0);
    return b.Data;
}

QByteArray WithMetadata(const QByteArray& Image,
                        const std::function<void(Exiv2::ExifData&, Exiv2::IptcData&)>& Fill)
{
    // Exiv2 rewrites the metadata into its own in-memory io, which is then reopened, rewound and
    // read whole, so the result is the rewritten file.
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(Image.constData()),
                                           long(Image.size()));
    image->readMetadata();
    Fill(image->exifData(), image->iptcData());
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.open();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf written = io.read(long(io.size()));
    io.close();
    return QByteArray(reinterpret_cast<const char*>(written.pData_), qsizetype(written.size_));
}

namespace {

uint32_t Crc32(const QByteArray& Data)
{
    // Table-driven CRC-32, with the table built once on the first call; the all-ones start and
    // final inversion give the value that PNG chunks carry.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : Data)
        crc = table[(crc ^ uint8_t(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

uint32_t U32BEAt(const QByteArray& Data, qsizetype At)
{
    return uint32_t(uint8_t(Data[At])) << 24 | uint32_t(uint8_t(Data[At + 1])) << 16 |
           uint32_t(uint8_t(Data[At + 2])) << 8 | uint32_t(uint8_t(Data[At + 3]));
}

} // namespace

QByteArray WithPngChunkBeforeEnd(QByteArray Png, const char* Type, const QByteArray& Data)
{
    // IEND is 12 bytes with no data, so it starts 12 bytes from the end and its type follows its
    // four length bytes; an offset of 8 or less would leave nothing after the signature.
    const qsizetype iend = Png.size() - 12;
    if (iend <= 8 || Png.mid(iend + 4, 4) != "IEND") {
        ADD_FAILURE() << "no PNG ending in IEND";
        return {};
    }
    // The CRC covers the type and the data but not the length, so it is computed over typed alone.
    const QByteArray typed = QByteArray(Type, 4) + Data;
    TBytes chunk;
    chunk.U32BE(uint32_t(Data.size()));
    chunk.Data += typed;
    chunk.U32BE(Crc32(typed));
    Png.insert(iend, chunk.Data);
    return Png;
}

QByteArray WithJp2CodestreamGrown(QByteArray Jp2, int Extra)
{
    qsizetype box = 0;
    // Steps box by box and stops at the first box that reaches the end of the file or has a length
    // below 8. For Jp2Rgb80x50 it visits 0, 12 and 32, then stops at 103, whose 61 bytes end at
    // 164.
    while (box + 8 <= Jp2.size()) {
        const auto length = qsizetype(U32BEAt(Jp2, box));
        if (length < 8 || box + length >= Jp2.size())
            break;
        box += length;
    }
    // Only a last box typed jp2c that ends exactly at the end of the file is grown.
    if (Jp2.mid(box + 4, 4) != "jp2c" || box + qsizetype(U32BEAt(Jp2, box)) != Jp2.size()) {
        ADD_FAILURE() << "no JP2 ending in its codestream box";
        return {};
    }
    TBytes length;
    length.U32BE(U32BEAt(Jp2, box) + uint32_t(Extra));
    Jp2.replace(box, 4, length.Data);
    // The zeros go before the last two bytes, which in the builders here are the closing 0xFFD9,
    // so that marker stays last.
    Jp2.insert(Jp2.size() - 2, QByteArray(Extra, '\0'));
    return Jp2;
}

bool WriteFile(const QString& Path, const QByteArray& Data)
{
    QFile file(Path);
    // False when the file cannot be opened for writing or when fewer bytes are written than given.
    return file.open(QIODevice::WriteOnly) && file.write(Data) == Data.size();
}

} // namespace imagefixtures
