#pragma once

// Small image files for the tests, made in memory: QImage writes the formats it
// knows; the others are put together byte by byte, each with the values a reader
// must find noted beside it.

#include <QByteArray>
#include <QImage>

#include <exiv2/exif.hpp>
#include <exiv2/iptc.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace imagefixtures {

/// A QImage of the given size and format, filled, with the given resolution.
QImage MakeImage(int Width, int Height, QImage::Format Format, int DpiX, int DpiY);

/// The image as written by Qt in the named format ("PNG", "JPEG", "BMP", "PPM", ...).
QByteArray Encode(const QImage& Image, const char* Format);

/// Little byte builder for hand-made headers.
struct TBytes {
    QByteArray Data;
    TBytes& Str(const char* Text, int Length = -1);
    TBytes& U8(uint8_t V);
    TBytes& U16LE(uint16_t V);
    TBytes& U32LE(uint32_t V);
    TBytes& U16BE(uint16_t V);
    TBytes& U32BE(uint32_t V);
    TBytes& Fill(int Count, uint8_t V = 0);
};

/// GIF 89a, logical screen 20 x 10, global colour table of 8 entries (3 bits).
QByteArray Gif20x10();
/// Targa, uncompressed true colour, 7 x 5, 24 bits per pixel, no footer.
QByteArray Tga7x5Rgb24();
/// Targa, run-length coded true colour, 6 x 4, 32 bits per pixel, with the footer.
QByteArray Tga6x4Rgba32WithFooter();
/// Placeable WMF, 2880 x 1440 logical units at 1440 units per inch: 2 x 1 inches.
QByteArray WmfTwoByOneInch();
/// EMF whose frame is 5080 x 2540 hundredths of a millimetre: 2 x 1 inches.
QByteArray EmfTwoByOneInch();
/// JP2, 80 x 50, three 8-bit components, display resolution 11811 and 5906 per metre.
QByteArray Jp2Rgb80x50();
/// JPEG 2000 codestream, 100 x 60 with an image offset of 10 x 5, one 12-bit component.
QByteArray J2kGrey90x55();
/// The start of a Sigma/Foveon X3F file: its little-endian header ("FOVb", version,
/// identifier, mark bits, columns, rows, rotation 90, then the version 2.1 fields).
QByteArray X3fStart(uint32_t Version, uint32_t Columns, uint32_t Rows);
/// A little-endian TIFF header, 10 x 7, whose BitsPerSample and SamplesPerPixel tags
/// are of the given floating-point type (11 float, 12 double) and hold the values
/// given (NaN and infinities too); no pixel data.
QByteArray TiffWithFloatSampleTags(uint16_t Type, double BitsPerSample, double SamplesPerPixel);
/// The EXIF block of a JPEG ("Exif\0\0" and a TIFF structure) with XResolution 240,
/// YResolution 180, inches.
QByteArray ExifResolution240x180();
/// A JPEG with its JFIF units and densities replaced.
QByteArray WithJfifDensity(QByteArray Jpeg, uint8_t Units, uint16_t X, uint16_t Y);
/// A JPEG with an APP1 segment holding Payload inserted behind the JFIF segment.
QByteArray WithApp1(QByteArray Jpeg, const QByteArray& Payload);
QByteArray WithSegment(QByteArray Jpeg, uint8_t Marker, const QByteArray& Payload);

/// One IPTC-IIM dataset (record, dataset number, data; the length is written in the
/// extended form when Extended is set).
QByteArray IimDataset(int Record, int Number, const QByteArray& Data, bool Extended = false);
/// The payload of a Photoshop segment ("Photoshop 3.0\0" and image resources) that
/// holds an unrelated resource and then Iim as the IPTC resource 0x0404.
QByteArray PhotoshopIptcPayload(const QByteArray& Iim);
/// A JPEG with an APP13 segment holding Payload inserted behind the JFIF segment.
QByteArray WithApp13(QByteArray Jpeg, const QByteArray& Payload);

/// The image with EXIF and IPTC data set by Fill and written by exiv2.
QByteArray WithMetadata(const QByteArray& Image,
                        const std::function<void(Exiv2::ExifData&, Exiv2::IptcData&)>& Fill);

/// The PNG with one more chunk of the given type and data (its CRC computed) put in
/// front of its IEND chunk, which must end the file.
QByteArray WithPngChunkBeforeEnd(QByteArray Png, const char* Type, const QByteArray& Data);
/// The JP2 with Extra zero bytes added to its codestream box, which must be its last
/// box, in front of the codestream's end marker.
QByteArray WithJp2CodestreamGrown(QByteArray Jp2, int Extra);

/// Writes Data to a file; false when that fails.
bool WriteFile(const QString& Path, const QByteArray& Data);

} // namespace imagefixtures
