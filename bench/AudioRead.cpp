// Reading tags and bit rate of MP3 files, one thread, warm cache: files per second,
// and the ratio against exiftool reading the same files (-fast -csv) in the same run.
#include "fileprops/MetaAudio.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int FileCount = 2000;

QTemporaryDir* gDir = nullptr;
QStringList gFiles;
double gOwnRate = 0;
double gExiftoolRate = 0;

QByteArray Bytes(const TagLib::ByteVector& AData)
{
    return QByteArray(AData.data(), qsizetype(AData.size()));
}

// Forty silent MPEG-1 layer III frames, 128 kbit/s at 44.1 kHz (417 bytes each).
QByteArray MpegFrames()
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x00);
    return frame.repeated(40);
}

void MakeFiles()
{
    const QByteArray frames = MpegFrames();
    for (int i = 0; i < FileCount; ++i) {
        TagLib::ID3v2::Tag v2;
        v2.setArtist(TagLib::String("Artist " + std::to_string(i % 97)));
        v2.setAlbum(TagLib::String("Album " + std::to_string(i % 31)));
        v2.setTitle(TagLib::String("Title number " + std::to_string(i)));
        v2.setYear(1980 + i % 40);
        v2.setTrack(1 + i % 20);
        v2.setGenre("Rock");
        v2.setComment("Generated for the benchmark");
        TagLib::ID3v1::Tag v1;
        v1.setArtist(TagLib::String("Artist " + std::to_string(i % 97)));
        v1.setTitle(TagLib::String("Title " + std::to_string(i)));
        v1.setTrack(1 + i % 20);
        const QString path = gDir->filePath(QString("song%1.mp3").arg(i, 4, 10, QChar('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(Bytes(v2.render(TagLib::ID3v2::v3)) + frames + Bytes(v1.render()));
        gFiles << path;
    }
}

void BM_ReadMp3Tags(benchmark::State& state)
{
    int64_t files = 0;
    int tagged = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const QString& path : gFiles) {
            TAudioInfo info;
            info.LoadFromFile(path);
            tagged += info.HasTagInfo() && info.Bitrate() == u"128";
            benchmark::DoNotOptimize(info.Title());
        }
        files += gFiles.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gOwnRate = double(files) / seconds;
    if (tagged != files)
        state.SkipWithError("a file was not read completely");
    state.counters["files/s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadMp3Tags)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExiftoolFastCsvReference(benchmark::State& state)
{
    int64_t files = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QProcess exiftool;
        exiftool.setStandardOutputFile(QProcess::nullDevice());
        exiftool.start("exiftool", {"-fast", "-csv", gDir->path()});
        if (!exiftool.waitForFinished(600000) || exiftool.exitCode() != 0) {
            state.SkipWithError("exiftool did not run (scripts/install-deps installs it)");
            return;
        }
        files += gFiles.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gExiftoolRate = double(files) / seconds;
    state.counters["files/s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExiftoolFastCsvReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    gDir = &dir;
    MakeFiles();
    InitAudioTags();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FinalizeAudioTags();
    if (gOwnRate > 0 && gExiftoolRate > 0)
        std::printf("MP3 tags and bit rate: %.0f files/s, %.1f x exiftool -fast -csv (%.0f files/s); goal "
                    "10000 files/s\n",
                    gOwnRate, gOwnRate / gExiftoolRate, gExiftoolRate);
    return 0;
}
