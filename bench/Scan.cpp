// Scanning generated trees through the source tree as the program does, against
// `find TREE -printf '%s %T@ %p\n'` over the same tree in the same run; every side
// is warmed up once and timed best of several rounds, the same number for each.
//
// 1. Plain files: 200,000 files in one folder of 100,000 and 100 of 1,000.
//    Goal: at least 0.8 x find; a cancel takes effect within 100 ms.
// 2. Media: JPEGs with EXIF and IPTC, MP3s with ID3v2, Xing/LAME and ID3v1, FLACs
//    with a Vorbis comment; all values, metadata included, with one metadata reader
//    and with one per core, and exiftool -fast -n -csv -r over the same tree.
//    Goals: at least 4 x the one-reader rate on 8 cores, at least 25 x exiftool.
// 3. 200,000 entries of which 40% carry picture and sound names over other
//    contents (renamed downloads, cut copies, placeholders). Goal: 0.5 x find.
// Plain files and the 40% tree also print the processor time (user and system,
// all threads) per entry of each side: on a loaded machine it varies far less
// than the wall time. Paths given as arguments (with a "/") are scanned as they
// are, against find, for profiling a tree of one's own.
// The trees live in /tmp and are removed at the end.
#include "engine/ProcessObjects.h"
#include "engine/uIOInfo.h"
#include "engine/uSources.h"

#include "MediaFixtures.h"

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace benchmedia;

constexpr int Rounds = 5;
constexpr int MediaRounds = 3; // exiftool takes seconds a round

// Folder APath with ACount files named by AName(i) holding AContent(i).
template <typename TName, typename TContent>
void MakeFolder(const std::string& APath, int ACount, TName AName, TContent AContent)
{
    ::mkdir(APath.c_str(), 0755);
    for (int i = 0; i < ACount; ++i) {
        const QByteArray data = AContent(i);
        if (!WriteBytes(APath + "/" + AName(i), data)) {
            std::fprintf(stderr, "cannot write in %s\n", APath.c_str());
            std::exit(1);
        }
    }
}

// The processor time (user and system) this process has used so far.
double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor time (user and system) this process and its finished children
// have used so far: a side run as a child (find) counts as well as our threads.
double ProcessorSecondsWithChildren()
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return ProcessorSeconds() + double(children.ru_utime.tv_sec + children.ru_stime.tv_sec) +
           double(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
}

// The least processor time of each side in the last BestInterleaved: on a loaded
// machine it varies far less than the wall time.
std::vector<double> gBestProcessor;

// Runs every side once to warm up, then ARounds rounds of all sides one after the
// other, so that a change in the machine's load falls on every side alike; the
// best time of each side.
std::vector<double> BestInterleaved(int ARounds, const std::vector<std::function<void()>>& ASides)
{
    for (const auto& side : ASides)
        side();
    std::vector<double> best(ASides.size(), 1e300);
    gBestProcessor.assign(ASides.size(), 1e300);
    for (int round = 0; round < ARounds; ++round)
        for (size_t i = 0; i < ASides.size(); ++i) {
            const double cpu = ProcessorSecondsWithChildren();
            best[i] = std::min(best[i], SecondsOf(ASides[i]));
            gBestProcessor[i] = std::min(gBestProcessor[i], ProcessorSecondsWithChildren() - cpu);
        }
    return best;
}

// Processor time per entry of find (side 0) and of our scan (side 1) in the last
// BestInterleaved.
void PrintProcessorPerEntry(const char* AWhat, int AEntries)
{
    std::printf("%s: processor time per entry: Quillmere %.2f us, find %.2f us (find's share %.2f)\n", AWhat,
                gBestProcessor[1] / AEntries * 1e6, gBestProcessor[0] / AEntries * 1e6,
                gBestProcessor[0] / gBestProcessor[1]);
}

// A source tree scanning one tree again and again with the given number of
// metadata readers (0: one per core).
class TScanner {
public:
    TScanner(const QString& ARoot, int AReaders) : FRoot(ARoot), FTree(FErrors)
    {
        FTree.SetMetadataReaders(AReaders);
    }
    void operator()()
    {
        FTree.Clear();
        FTree.AddFolderTree(FRoot, FCancel);
    }
    [[nodiscard]] int Items() const { return FTree.ContentInfo().Count(); }
    [[nodiscard]] int WithMetadata() const
    {
        int count = 0;
        for (const auto& folder : FTree.List())
            for (const auto& [key, file] : folder->ChildDict())
                count += file->MetaInfo().AreMetaDataAvailable(mdtImage) ||
                         file->MetaInfo().AreMetaDataAvailable(mdtAudio);
        return count;
    }

private:
    QString FRoot;
    TIOReader FErrors;
    TSourceInfoRoot FTree;
    const std::atomic<bool> FCancel{false};
};

// The longest time from raising the cancel flag to the end of a scan of the
// folder, raised once early (while it is listed) and once late (while its items
// are made).
double CancelMilliseconds(const QString& AFolder, int AFiles)
{
    double worst = 0;
    for (const int waitForFiles : {0, AFiles / 2}) {
        TIOReader errors;
        TSourceInfoRoot tree(errors);
        std::atomic<bool> cancel{false};
        std::thread scan([&] { tree.AddFolderTree(AFolder, cancel); });
        if (waitForFiles == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        while (tree.FilesRead() < waitForFiles)
            std::this_thread::yield();
        const auto raised = std::chrono::steady_clock::now();
        cancel.store(true);
        scan.join();
        worst = std::max(
            worst, 1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - raised).count());
    }
    return worst;
}

void PlainFiles()
{
    TTempRoot root("qm-scan-plain");
    const auto name = [](int i) {
        char text[48];
        std::snprintf(text, sizeof text, "file-%06d-abcdefghijklm.txt", i);
        return std::string(text);
    };
    const auto content = [](int i) { return QByteArray(i % 64, 'x'); };
    MakeFolder(root.Path() + "/big", 100'000, name, content);
    for (int f = 0; f < 100; ++f)
        MakeFolder(root.Path() + "/s" + std::to_string(1000 + f), 1000, name, content);

    TScanner scan(root.QPath(), 0);
    const std::vector<double> best = BestInterleaved(Rounds, {[&] { RunFind(root.Path()); }, std::ref(scan)});
    std::printf("Scan plain: %d entries; Quillmere %.0f entries/s, find %.0f entries/s\n", scan.Items(),
                scan.Items() / best[1], scan.Items() / best[0]);
    std::printf("Scan plain: ratio %.2f x find (goal: at least 0.8)\n", best[0] / best[1]);
    PrintProcessorPerEntry("Scan plain", scan.Items());
    std::printf("Scan plain: cancel took at most %.1f ms (goal: 100)\n",
                CancelMilliseconds(root.QPath() + "/big", 100'000));
}

void MediaTree()
{
    constexpr int Folders = 10;
    constexpr int PerKind = 100;
    TTempRoot root("qm-scan-media");
    const QByteArray jpeg = PhotoJpeg(160, 120);
    const QByteArray cover = PhotoJpeg(64, 64);
    for (int f = 0; f < Folders; ++f) {
        const std::string folder = root.Path() + "/album-" + std::to_string(f);
        ::mkdir(folder.c_str(), 0755);
        for (int i = 0; i < PerKind; ++i) {
            const int n = f * PerKind + i;
            const std::string stem = folder + "/" + std::to_string(n);
            if (!WriteBytes(stem + "-IMG.JPG", WithPhotoMetadata(jpeg, n)) ||
                !WriteBytes(stem + "-song.mp3", TaggedMp3(n, cover)) ||
                !WriteBytes(stem + "-track.flac", TaggedFlac(n))) {
                std::fprintf(stderr, "cannot write in %s\n", folder.c_str());
                std::exit(1);
            }
        }
    }
    const int files = Folders * PerKind * 3;
    TScanner one(root.QPath(), 1);
    TScanner all(root.QPath(), 0);
    std::vector<std::function<void()>> sides{[&] { RunFind(root.Path()); }, std::ref(one), std::ref(all)};
    const bool exiftool = HaveExiftool();
    if (exiftool)
        sides.push_back([&] { RunExiftool({"-fast", "-n", "-csv", "-r", "-q", root.QPath()}); });
    const std::vector<double> best = BestInterleaved(MediaRounds, sides);
    std::printf("Scan media: %d files (JPEG with EXIF and IPTC, MP3 with ID3v2/Xing/ID3v1, FLAC), %d with "
                "metadata\n",
                files, all.WithMetadata());
    std::printf("Scan media: %d readers %.0f files/s, 1 reader %.0f files/s, find %.0f files/s\n",
                QThread::idealThreadCount(), files / best[2], files / best[1], files / best[0]);
    std::printf("Scan media: ratio %.2f x one reader on %d cores (goal: at least 4 on 8 cores)\n",
                best[1] / best[2], QThread::idealThreadCount());
    std::printf("Scan media: ratio %.2f x find\n", best[0] / best[2]);
    // What the ratio to one reader can reach depends on the cores the machine
    // gives: the processor time of one more scan over its wall time.
    const double cpu = ProcessorSeconds();
    const double wall = SecondsOf(std::ref(all));
    std::printf(
        "Scan media: %.1f cores busy during a scan with %d readers, %.1f us of processor time per file\n",
        (ProcessorSeconds() - cpu) / wall, QThread::idealThreadCount(),
        (ProcessorSeconds() - cpu) / files * 1e6);
    if (exiftool)
        std::printf(
            "Scan media: exiftool -fast -n -csv -r %.0f files/s; ratio %.1f x exiftool (goal: at least "
            "25)\n",
            files / best[3], best[3] / best[2]);
    else
        std::printf("Scan media: exiftool not found, no ratio\n");
    std::printf("Scan media: cancel took at most %.1f ms (goal: 100)\n",
                CancelMilliseconds(root.QPath(), files));
}

void MostlyMediaNames()
{
    constexpr int Folders = 200;
    constexpr int PerFolder = 1000;
    TTempRoot root("qm-scan-fake");
    QRandomGenerator random(40);
    QByteArray noise(1 << 20, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const char* mediaExtensions[] = {".jpg", ".png", ".mp3", ".JPG", ".flac", ".tif"};
    const QByteArray placeholder = "This file was moved to the archive. See the index for its new place.\n";
    const QByteArray html =
        QByteArray("<!DOCTYPE html><html><body>").append(QByteArray(4000, 'p')) + "</body></html>";
    for (int f = 0; f < Folders; ++f) {
        const std::string folder = root.Path() + "/dl-" + std::to_string(f);
        MakeFolder(
            folder, PerFolder,
            [&](int i) {
                const bool media = i % 5 < 2; // 40%
                return "download-" + std::to_string(i) + (media ? mediaExtensions[i % 6] : ".txt");
            },
            [&](int i) -> QByteArray {
                if (i % 5 >= 2)
                    return QByteArray(i % 64, 't');
                const int n = f * PerFolder + i;
                if (n % 500 == 0)
                    return noise; // a large file that is no picture or song
                switch (n % 4) {
                case 0:
                    return {};
                case 1:
                    return placeholder;
                case 2:
                    return noise.mid((n * 4099) % (noise.size() - 4096), 4096);
                default:
                    return html;
                }
            });
    }
    TScanner scan(root.QPath(), 0);
    const std::vector<double> best = BestInterleaved(Rounds, {[&] { RunFind(root.Path()); }, std::ref(scan)});
    std::printf("Scan 40%% media names over other contents: %d entries; Quillmere %.0f entries/s, find %.0f "
                "entries/s\n",
                scan.Items(), scan.Items() / best[1], scan.Items() / best[0]);
    std::printf("Scan 40%% media names: ratio %.2f x find (goal: at least 0.5)\n", best[0] / best[1]);
    PrintProcessorPerEntry("Scan 40% media names", scan.Items());
}

// An existing folder, scanned as the trees above (for profiling a given tree).
void GivenFolder(const QString& AFolder)
{
    TScanner scan(AFolder, 0);
    const std::string folder = AFolder.toStdString();
    const std::vector<double> best = BestInterleaved(Rounds, {[&] { RunFind(folder); }, std::ref(scan)});
    std::printf("Scan %s: %d entries; Quillmere %.0f entries/s, find %.0f entries/s, ratio %.2f x find\n",
                qPrintable(AFolder), scan.Items(), scan.Items() / best[1], scan.Items() / best[0],
                best[0] / best[1]);
    PrintProcessorPerEntry("Scan", scan.Items());
}

// The machine's load when the run starts: other work on the cores changes every
// ratio that compares threads.
QString LoadAverage()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()) : QString("unknown\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    // Arguments name the parts to run (plain, media, names) or folders to scan
    // (a path with "/"); none runs all.
    const QStringList parts = app.arguments().mid(1);
    const auto wanted = [&](const char* APart) { return parts.isEmpty() || parts.contains(APart); };
    std::printf("Scan: load average %s", qPrintable(LoadAverage()));
    if (wanted("plain"))
        PlainFiles();
    if (wanted("media"))
        MediaTree();
    if (wanted("names"))
        MostlyMediaNames();
    for (const QString& part : parts)
        if (part.contains('/'))
            GivenFolder(part);
    return 0;
}
