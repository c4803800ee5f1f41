// Reading the metadata of a folder of photographs: image parameters, EXIF and IPTC of
// 2,000 generated JPEGs (warm cache, one thread, in this process); goal 10,000
// files/s. Then the same folder through a whole process of ours against exiftool
// -fast2 over the same files, both printing the same columns, the two sides
// alternated; goal 25 x exiftool. Then the bytes read for the metadata of a 192 MB
// uncompressed TIFF and of a 1 GiB camera raw file (sparse files in /tmp); goal
// under 1 MiB read for each.
#include "engine/ProcessObjects.h"
#include "fileprops/MetaUtils.h"

#include "ExiftoolReference.h"
#include "MediaFixtures.h"
#include "Sides.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace benchmedia;
using namespace bench;

constexpr int FileCount = 2000;
constexpr int Rounds = 5;
constexpr int ExiftoolRounds = 3; // exiftool takes seconds a round

// Every file's metadata once; the files carrying image, EXIF and IPTC values.
int ReadAll(const QStringList& AFiles)
{
    int complete = 0;
    TMetaInfo info;
    for (const QString& file : AFiles) {
        info.LoadFromFile(file);
        complete += info.AreMetaDataAvailable(mdtExif) && info.AreMetaDataAvailable(mdtIptc) &&
                    info.AreMetaDataAvailable(mdtImage);
    }
    return complete;
}

QByteArray Le16(uint16_t v)
{
    return QByteArray(1, char(v)) + char(v >> 8);
}
QByteArray Le32(uint32_t v)
{
    return Le16(uint16_t(v)) + Le16(uint16_t(v >> 16));
}

// One little-endian TIFF directory at AOffset of (tag, type, count, value) entries
// whose values of more than four bytes follow it; the next link is 0.
QByteArray Directory(uint32_t AOffset,
                     const std::vector<std::tuple<uint16_t, uint16_t, uint32_t, QByteArray>>& AEntries)
{
    QByteArray dir = Le16(uint16_t(AEntries.size()));
    QByteArray values;
    const uint32_t valuesAt = AOffset + 2 + uint32_t(AEntries.size()) * 12 + 4;
    for (const auto& [tag, type, count, value] : AEntries) {
        dir += Le16(tag) + Le16(type) + Le32(count);
        if (value.size() <= 4) {
            dir += value + QByteArray(4 - value.size(), '\0');
        } else {
            dir += Le32(valuesAt + uint32_t(values.size()));
            values += value + QByteArray(value.size() % 2, '\0');
        }
    }
    return dir + Le32(0) + values;
}

bool WriteSparse(const QString& APath, qint64 ASize, uint32_t AFirst,
                 const std::vector<std::pair<uint32_t, QByteArray>>& AParts)
{
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(ASize) || !file.seek(0) ||
        file.write(QByteArray("II*\0", 4) + Le32(AFirst)) != 8)
        return false;
    for (const auto& [offset, bytes] : AParts)
        if (!file.seek(offset) || file.write(bytes) != bytes.size())
            return false;
    return true;
}

using TEntries = std::vector<std::tuple<uint16_t, uint16_t, uint32_t, QByteArray>>;

// An 8000 x 8000 RGB TIFF, 8 bits per sample, uncompressed (192,000,000 bytes of
// pixels), its directories behind the pixels as many writers place them.
bool WriteHugeTiff(const QString& APath)
{
    const uint32_t pixels = 8000u * 8000u * 3u;
    const uint32_t at = 8 + pixels;
    const TEntries ifd0{{0x0100, 4, 1, Le32(8000)},
                        {0x0101, 4, 1, Le32(8000)},
                        {0x0102, 3, 3, Le16(8) + Le16(8) + Le16(8)},
                        {0x0103, 3, 1, Le16(1)},
                        {0x0106, 3, 1, Le16(2)},
                        {0x010F, 2, 6, "Leica\0"},
                        {0x0111, 4, 1, Le32(8)},
                        {0x0115, 3, 1, Le16(3)},
                        {0x0116, 4, 1, Le32(8000)},
                        {0x0117, 4, 1, Le32(pixels)},
                        {0x011A, 5, 1, Le32(300) + Le32(1)},
                        {0x011B, 5, 1, Le32(300) + Le32(1)},
                        {0x0128, 3, 1, Le16(2)},
                        {0x8769, 4, 1, Le32(at + 4096)}};
    const TEntries exif{{0x9003, 2, 20, QByteArray("2011:05:14 16:30:02", 20)}};
    return WriteSparse(APath, qint64(at) + 8192, at,
                       {{at, Directory(at, ifd0)}, {at + 4096, Directory(at + 4096, exif)}});
}

// A 1 GiB camera raw file: a thumbnail directory first, the full-size 7360 x 4912
// image of 14-bit samples in a sub-image directory, an EXIF directory.
bool WriteHugeRaw(const QString& APath)
{
    const uint32_t at = (1u << 30) - 16384;
    const TEntries ifd0{{0x00FE, 4, 1, Le32(1)},        {0x0100, 4, 1, Le32(160)},
                        {0x0101, 4, 1, Le32(120)},      {0x010F, 2, 7, "Pentax\0"},
                        {0x0110, 2, 4, "K-1\0"},        {0x014A, 4, 1, Le32(at + 4096)},
                        {0x8769, 4, 1, Le32(at + 8192)}};
    const TEntries sub{{0x00FE, 4, 1, Le32(0)},    {0x0100, 4, 1, Le32(7360)},
                       {0x0101, 4, 1, Le32(4912)}, {0x0102, 3, 1, Le16(14)},
                       {0x0103, 3, 1, Le16(1)},    {0x0111, 4, 1, Le32(8)},
                       {0x0115, 3, 1, Le16(1)},    {0x0117, 4, 1, Le32(7360u * 4912u * 2u)}};
    const TEntries exif{{0x9003, 2, 20, QByteArray("2016:02:17 09:15:00", 20)}};
    return WriteSparse(APath, qint64(1) << 30, at,
                       {{at, Directory(at, ifd0)},
                        {at + 4096, Directory(at + 4096, sub)},
                        {at + 8192, Directory(at + 8192, exif)}});
}

void ReportLargeFile(const char* AWhat, const QString& APath)
{
    TMetaInfo info;
    const unsigned long long before = BytesReadSoFar();
    info.LoadFromFile(APath);
    const unsigned long long read = BytesReadSoFar() - before;
    std::printf("MetaRead: %-28s %8llu bytes read (goal: under 1 MiB = 1048576: %s), width %s, EXIF %s\n",
                AWhat, read, Verdict(read < 1048576), qPrintable(info.Image().Width()),
                info.AreMetaDataAvailable(mdtExif) ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    const QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty() && arguments[0] == ListValuesArgument)
        return ListValues(arguments.mid(1));
    if (!NoArguments(argc, argv))
        return 2;
    std::printf("MetaRead: load average %s\n", LoadAverage().c_str());

    TTempRoot root("qm-meta");
    const QByteArray jpeg = PhotoJpeg(640, 480);
    QStringList files;
    for (int i = 0; i < FileCount; ++i) {
        const QString path = root.QPath() + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0'));
        if (!WriteBytes(path.toStdString(), WithPhotoMetadata(jpeg, i))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        files << path;
    }

    int complete = 0;
    const std::vector<TSide> read{
        {"Quillmere, in process", [&] { return TimeInProcess([&] { complete = ReadAll(files); }); }}};
    const std::vector<TSideTimes> times = Alternate(Rounds, read);
    std::printf("MetaRead: %d JPEGs, %d with image, EXIF and IPTC values; one thread, warm cache\n",
                FileCount, complete);
    PrintSides("MetaRead", "files", FileCount, read, times);
    const double rate = FileCount / times[0].MinWall();
    std::printf("MetaRead: %.0f files/s (goal: 10000: %s)\n", rate, Verdict(rate >= 10000));
    CompareWithExiftool("MetaRead", root.Path(), FileCount, 1, ExiftoolRounds, 25);

    const QString tiff = root.QPath() + "/huge.tif";
    const QString raw = root.QPath() + "/huge.dng";
    if (!WriteHugeTiff(tiff) || !WriteHugeRaw(raw)) {
        std::fprintf(stderr, "cannot write the large files\n");
        return 1;
    }
    ReportLargeFile("192 MB uncompressed TIFF:", tiff);
    ReportLargeFile("1 GiB camera raw (.dng):", raw);
    return complete == FileCount ? 0 : 1;
}
