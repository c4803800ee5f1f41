// Reading the metadata of a folder of photographs: image parameters, EXIF and IPTC of
// 2,000 generated JPEGs (warm cache, one thread), against exiftool -fast -csv over the
// same files in the same run. Goal: at least 10,000 files/s and 25 times exiftool.
#include "engine/ProcessObjects.h"
#include "fileprops/MetaUtils.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <exiv2/image.hpp>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int FileCount = 2000;

QByteArray PhotoJpeg()
{
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return jpeg;
}

// A camera-like EXIF block and a few IPTC datasets, varied per file.
QByteArray WithMetadata(const QByteArray& Jpeg, int Index)
{
    auto image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(Jpeg.constData()), long(Jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = std::string("Canon");
    exif["Exif.Image.Model"] = std::string("Canon EOS 5D Mark II");
    exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.Artist"] = std::string("Photographer " + std::to_string(Index % 17));
    exif["Exif.Photo.DateTimeOriginal"] = std::string("2012:01:10 14:30:" + std::to_string(10 + Index % 50));
    exif["Exif.Photo.Flash"] = uint16_t(Index % 2 ? 9 : 16);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(640);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(480);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 125);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
    exif["Exif.Photo.ISOSpeedRatings"] = uint16_t(400);
    exif["Exif.Photo.UserComment"] = std::string("charset=Ascii Holiday picture");
    Exiv2::IptcData& iptc = image->iptcData();
    iptc["Iptc.Application2.ObjectName"] = std::string("Picture " + std::to_string(Index));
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

// Seconds for one pass of our readers over every file; the files carrying EXIF, to
// make sure the work was done.
double ReadAll(const QStringList& Files, int& WithExif)
{
    QElapsedTimer timer;
    timer.start();
    WithExif = 0;
    TMetaInfo info;
    for (const QString& file : Files) {
        info.LoadFromFile(file);
        WithExif += info.AreMetaDataAvailable(mdtExif) && info.AreMetaDataAvailable(mdtIptc) &&
                    info.AreMetaDataAvailable(mdtImage);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;

    QTemporaryDir dir;
    const QByteArray jpeg = PhotoJpeg();
    QStringList files;
    for (int i = 0; i < FileCount; ++i) {
        const QString path = dir.filePath(QString("IMG_%1.JPG").arg(i, 4, 10, QChar('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(WithMetadata(jpeg, i)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        files << path;
    }

    int withExif = 0;
    ReadAll(files, withExif); // warm the cache
    double best = 1e9;
    for (int round = 0; round < 5; ++round)
        best = std::min(best, ReadAll(files, withExif));
    const double ours = FileCount / best;
    std::printf("MetaRead: %d JPEGs (%lld bytes each), %d with image, EXIF and IPTC values\n", FileCount,
                static_cast<long long>(jpeg.size()), withExif);
    std::printf("MetaRead: Quillmere  %10.0f files/s\n", ours);

    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    if (exiftool.isEmpty()) {
        std::printf("MetaRead: exiftool not found, no ratio\n");
        return 0;
    }
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(exiftool, {"-fast", "-csv", "-q", dir.path()});
    process.waitForFinished(-1);
    const double exiftoolSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double theirs = FileCount / exiftoolSeconds;
    std::printf("MetaRead: exiftool   %10.0f files/s (-fast -csv)\n", theirs);
    std::printf("MetaRead: ratio      %10.1f x exiftool (goal: 10000 files/s and 25 x)\n", ours / theirs);
    return 0;
}
