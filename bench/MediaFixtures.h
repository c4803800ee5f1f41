#pragma once

// Media files and trees for the benchmarks, built the way cameras and encoders
// write them: JPEGs with EXIF and IPTC blocks, MP3s with an ID3v2 tag of the usual
// frames, a Xing/LAME header in the first frame and an ID3v1 tag, FLACs with their
// stream information and a Vorbis comment. Plus find over a tree, to warm the cache.

#include "bench/Sides.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <exiv2/image.hpp>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace benchmedia {

using bench::SecondsOf;

inline QByteArray FromVector(const TagLib::ByteVector& AData)
{
    return QByteArray(AData.data(), qsizetype(AData.size()));
}

inline TagLib::ByteVector ToVector(const QByteArray& AData)
{
    return TagLib::ByteVector(AData.constData(), static_cast<unsigned int>(AData.size()));
}

/// A JPEG of the given size with a colour pattern.
inline QByteArray PhotoJpeg(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return jpeg;
}

/// The JPEG with a camera-like EXIF block and IPTC datasets, varied by AIndex.
inline QByteArray WithPhotoMetadata(const QByteArray& AJpeg, int AIndex)
{
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(AJpeg.constData()),
                                           long(AJpeg.size()));
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = std::string("Canon");
    exif["Exif.Image.Model"] = std::string("Canon EOS 5D Mark II");
    exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.Artist"] = std::string("Photographer " + std::to_string(AIndex % 17));
    exif["Exif.Photo.DateTimeOriginal"] = std::string("2012:01:10 14:30:" + std::to_string(10 + AIndex % 50));
    exif["Exif.Photo.Flash"] = uint16_t(AIndex % 2 ? 9 : 16);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(640);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(480);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 125);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
    exif["Exif.Photo.UserComment"] = std::string("charset=Ascii Holiday picture");
    Exiv2::IptcData& iptc = image->iptcData();
    iptc["Iptc.Application2.ObjectName"] = std::string("Picture " + std::to_string(AIndex));
    iptc["Iptc.Application2.City"] = std::string("Hamburg");
    iptc["Iptc.Application2.CountryName"] = std::string("Germany");
    iptc["Iptc.Application2.Byline"] = std::string("Staff");
    iptc["Iptc.Application2.DateCreated"] = std::string("2012-01-10");
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.open();
    const Exiv2::DataBuf data = io.read(long(io.size()));
    io.close();
    return QByteArray(reinterpret_cast<const char*>(data.pData_), qsizetype(data.size_));
}

/// MPEG-1 layer III frames, 128 kbit/s at 44.1 kHz, stereo (417 bytes each), the
/// first one carrying a Xing header (frame and byte counts, seek table, quality)
/// and a LAME tag, as encoders write them.
inline QByteArray MpegFramesWithXing(int AFrames)
{
    constexpr int FrameBytes = 417;
    QByteArray frame(FrameBytes, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x00);
    const auto be32 = [](QByteArray& AOut, int AAt, quint32 AValue) {
        for (int i = 0; i < 4; ++i)
            AOut[AAt + i] = char(AValue >> (24 - 8 * i));
    };
    QByteArray first = frame;
    // After the four header bytes and 32 bytes of side information.
    constexpr int XingAt = 4 + 32;
    first.replace(XingAt, 4, "Xing");
    be32(first, XingAt + 4, 0x0F);
    be32(first, XingAt + 8, quint32(AFrames + 1)); // this frame included
    be32(first, XingAt + 12, quint32(AFrames + 1) * FrameBytes);
    for (int i = 0; i < 100; ++i)
        first[XingAt + 16 + i] = char(i * 255 / 100);
    be32(first, XingAt + 116, 57);
    first.replace(XingAt + 120, 9, "LAME3.100");
    return first + frame.repeated(AFrames);
}

/// A tagged MP3 as a music library holds it: ID3v2.3 with title, artist, album,
/// year, track, genre, comment and a small cover, the Xing frames, an ID3v1 tag.
inline QByteArray TaggedMp3(int AIndex, const QByteArray& ACover)
{
    TagLib::ID3v2::Tag v2;
    v2.setTitle(TagLib::String("Title number " + std::to_string(AIndex)));
    v2.setArtist(TagLib::String("Artist " + std::to_string(AIndex % 97)));
    v2.setAlbum(TagLib::String("Album " + std::to_string(AIndex % 31)));
    v2.setYear(1980 + AIndex % 40);
    v2.setGenre("Rock");
    v2.setComment("Ripped from the original disc");
    auto* track = new TagLib::ID3v2::TextIdentificationFrame("TRCK", TagLib::String::Latin1);
    track->setText(TagLib::String(std::to_string(1 + AIndex % 20) + "/20"));
    v2.addFrame(track);
    auto* encoder = new TagLib::ID3v2::TextIdentificationFrame("TSSE", TagLib::String::Latin1);
    encoder->setText("LAME 64bits version 3.100");
    v2.addFrame(encoder);
    auto* cover = new TagLib::ID3v2::AttachedPictureFrame;
    cover->setMimeType("image/jpeg");
    cover->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    cover->setPicture(ToVector(ACover));
    v2.addFrame(cover);
    TagLib::ID3v1::Tag v1;
    v1.setTitle(TagLib::String("Title " + std::to_string(AIndex)));
    v1.setArtist(TagLib::String("Artist " + std::to_string(AIndex % 97)));
    v1.setTrack(1 + AIndex % 20);
    return FromVector(v2.render(TagLib::ID3v2::v3)) + MpegFramesWithXing(60) + FromVector(v1.render());
}

/// A FLAC file: "fLaC", the stream information (44.1 kHz, stereo, 16 bits, ten
/// seconds), a Vorbis comment, then AudioBytes bytes standing for the frames.
inline QByteArray TaggedFlac(int AIndex, int AAudioBytes = 24000)
{
    QByteArray info(34, '\0');
    info[0] = 0x10; // minimum and maximum block size 4096
    info[2] = 0x10;
    const quint64 packed =
        (quint64(44100) << 44) | (quint64(2 - 1) << 41) | (quint64(16 - 1) << 36) | quint64(441000);
    for (int i = 0; i < 8; ++i)
        info[10 + i] = char(packed >> (56 - 8 * i));
    TagLib::Ogg::XiphComment comment;
    comment.addField("ARTIST", TagLib::String("Artist " + std::to_string(AIndex % 89)));
    comment.addField("ALBUM", TagLib::String("Album " + std::to_string(AIndex % 23)));
    comment.addField("TITLE", TagLib::String("Track title " + std::to_string(AIndex)));
    comment.addField("DATE", "2010");
    comment.addField("TRACKNUMBER", TagLib::String(std::to_string(1 + AIndex % 12)));
    comment.addField("GENRE", "Folk");
    const QByteArray vorbis = FromVector(comment.render(false));
    const auto header = [](int AType, bool ALast, qsizetype ALength) {
        QByteArray h(4, '\0');
        h[0] = char((ALast ? 0x80 : 0) | AType);
        h[1] = char(ALength >> 16);
        h[2] = char(ALength >> 8);
        h[3] = char(ALength);
        return h;
    };
    return QByteArray("fLaC") + header(0, false, info.size()) + info + header(4, true, vorbis.size()) +
           vorbis + QByteArray(AAudioBytes, '\x33');
}

inline bool WriteBytes(const std::string& APath, const char* AData, size_t ASize)
{
    const int fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    while (ASize > 0) {
        const ssize_t n = ::write(fd, AData, ASize);
        if (n <= 0) {
            ok = false;
            break;
        }
        AData += n;
        ASize -= size_t(n);
    }
    ::close(fd);
    return ok;
}

inline bool WriteBytes(const std::string& APath, const QByteArray& AData)
{
    return WriteBytes(APath, AData.constData(), size_t(AData.size()));
}

/// A fresh folder under $TMPDIR or /tmp, removed with everything in it when the
/// object goes.
class TTempRoot {
public:
    explicit TTempRoot(const char* AStem)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + AStem + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        FPath = pattern;
    }
    ~TTempRoot()
    {
        const std::string command = "rm -rf '" + FPath + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", FPath.c_str());
    }
    TTempRoot(const TTempRoot&) = delete;
    TTempRoot& operator=(const TTempRoot&) = delete;

    [[nodiscard]] const std::string& Path() const { return FPath; }
    [[nodiscard]] QString QPath() const { return QString::fromStdString(FPath); }

private:
    std::string FPath;
};

/// `find ROOT -printf '%s %T@ %p\n'`: every entry's size, time and path.
inline void RunFind(const std::string& ARoot)
{
    const std::string command = "find '" + ARoot + "' -printf '%s %T@ %p\\n' > /dev/null";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "find failed\n");
}

/// Resident memory of this process in bytes.
inline long ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

/// Bytes this process has read through read system calls so far (/proc/self/io).
inline unsigned long long BytesReadSoFar()
{
    unsigned long long value = 0;
    if (FILE* f = std::fopen("/proc/self/io", "r")) {
        char line[128];
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::sscanf(line, "rchar: %llu", &value) == 1)
                break;
        std::fclose(f);
    }
    return value;
}

} // namespace benchmedia
