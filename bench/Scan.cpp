// Scanning generated trees through the source tree as the program does, against
// find TREE -printf '%s %T@ %p\n' over the same tree in the same run; the sides
// are warmed up once and then take turns for several rounds, and each prints the
// least and the median of its wall and processor times (user and system, all
// threads; find's as a process of its own).
//
// 1. Plain files: 200,000 files in one folder of 100,000 and 100 of 1,000.
//    Goals: at least 0.8 x find; a cancel takes effect within 100 ms.
// 2. Media: JPEGs with EXIF and IPTC, MP3s with ID3v2, Xing/LAME and ID3v1, FLACs
//    with a Vorbis comment; all values, metadata included, with one metadata reader
//    and with one per core, in process. Goal: at least 4 x the one-reader rate on
//    8 cores; the load average and the processor time are printed beside it, as
//    other work on the cores lowers what the readers can reach. Then a whole
//    process of ours with one reader against exiftool -fast2 (one process, one
//    thread) over the same files, both printing the same columns. Goal: at least
//    25 x exiftool.
// 3. 200,000 entries of which 40% carry picture and sound names over other
//    contents (renamed downloads, cut copies, placeholders). Goal: 0.5 x find.
// Paths given as arguments (with a "/") are scanned as they are, against find,
// for profiling a tree of one's own.
// The trees live in /tmp and are removed at the end.
#include "engine/ProcessObjects.h"
#include "engine/uIOInfo.h"
#include "engine/uSources.h"

#include "ExiftoolReference.h"
#include "MediaFixtures.h"
#include "Sides.h"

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
using namespace bench;

constexpr int Rounds = 5;
constexpr int MediaRounds = 9;    // a scan of the media tree takes a tenth of a second
constexpr int ExiftoolRounds = 3; // exiftool takes seconds a round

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

// find over the tree as a process of its own: every entry's size, time and path.
TTimes Find(const std::string& ARoot)
{
    return TimeProcess({"find", ARoot, "-printf", "%s %T@ %p\n"});
}

// Our scan (the last side) against find (the first side) over AEntries entries:
// both sides' times, the ratio of the least and of the median wall times, the
// goal with its verdict, and the processor time per entry of each side.
void PrintAgainstFind(const char* APrefix, int AEntries, double AGoal, const std::vector<TSide>& ASides,
                      const std::vector<TSideTimes>& ATimes)
{
    PrintSides(APrefix, "entries", AEntries, ASides, ATimes);
    const TSideTimes& find = ATimes.front();
    const TSideTimes& ours = ATimes.back();
    const double ratio = find.MinWall() / ours.MinWall();
    std::printf("%s: ratio x find: wall min %.2f, median %.2f (goal: at least %.1f by wall min: %s)\n",
                APrefix, ratio, find.MedianWall() / ours.MedianWall(), AGoal, Verdict(ratio >= AGoal));
    std::printf("%s: processor time per entry (min): Quillmere %.2f us, find %.2f us (find's share %.2f)\n",
                APrefix, ours.MinProcessor() / AEntries * 1e6, find.MinProcessor() / AEntries * 1e6,
                find.MinProcessor() / ours.MinProcessor());
}

// A source tree scanning one tree again and again with the given number of
// metadata readers (0: one per core).
class TScanner {
public:
    TScanner(const QString& ARoot, int AReaders) : FRoot(ARoot), FTree(FErrors)
    {
        FTree.SetMetadataReaders(AReaders);
    }
    /// A scan, the freeing of the last scan's items included (a process frees
    /// its own at its end).
    TTimes operator()()
    {
        return TimeInProcess([this] {
            FTree.Clear();
            FTree.AddFolderTree(FRoot, FCancel);
        });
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
    const std::vector<TSide> sides{{"find", [&] { return Find(root.Path()); }},
                                   {"Quillmere, in process", std::ref(scan)}};
    const std::vector<TSideTimes> times = Alternate(Rounds, sides);
    std::printf("Scan plain: %d entries\n", scan.Items());
    PrintAgainstFind("Scan plain", scan.Items(), 0.8, sides, times);
    const double cancel = CancelMilliseconds(root.QPath() + "/big", 100'000);
    std::printf("Scan plain: cancel took at most %.1f ms (goal: at most 100: %s)\n", cancel,
                Verdict(cancel <= 100));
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
    const int cores = QThread::idealThreadCount();
    TScanner one(root.QPath(), 1);
    TScanner all(root.QPath(), 0);
    const std::vector<TSide> sides{{"find", [&] { return Find(root.Path()); }},
                                   {"Quillmere, 1 reader", std::ref(one)},
                                   {"Quillmere, " + std::to_string(cores) + " readers", std::ref(all)}};
    const std::string loadBefore = LoadAverage();
    const std::vector<TSideTimes> times = Alternate(MediaRounds, sides);
    std::printf("Scan media: %d files (JPEG with EXIF and IPTC, MP3 with ID3v2/Xing/ID3v1, FLAC), %d with "
                "metadata; in process\n",
                files, all.WithMetadata());
    PrintSides("Scan media", "files", files, sides, times);
    // What the ratio to one reader can reach depends on the cores the machine
    // gives: the load average around the rounds and the processor time the
    // readers used over their wall time tell.
    const TSideTimes& single = times[1];
    const TSideTimes& pool = times[2];
    const double ratio = single.MinWall() / pool.MinWall();
    std::printf("Scan media: load average %s before the rounds, %s after; %d cores\n", loadBefore.c_str(),
                LoadAverage().c_str(), cores);
    std::printf("Scan media: %d readers kept %.1f cores busy (median processor over median wall), 1 reader "
                "%.1f; processor time per file %.1f us with %d readers, %.1f us with 1 (medians)\n",
                cores, pool.MedianProcessor() / pool.MedianWall(),
                single.MedianProcessor() / single.MedianWall(), pool.MedianProcessor() / files * 1e6, cores,
                single.MedianProcessor() / files * 1e6);
    std::printf(
        "Scan media: ratio x one reader: wall min %.2f, median %.2f on %d cores (goal: at least 4 on 8 "
        "cores by wall min: %s)\n",
        ratio, single.MedianWall() / pool.MedianWall(), cores, Verdict(ratio >= 4));
    double load = 0;
    if (getloadavg(&load, 1) == 1 && load > cores - 4)
        std::printf(
            "Scan media: a load of %.1f on %d cores leaves fewer than 4 of them free: only a run on an "
            "idle machine can show this goal\n",
            load, cores);
    std::printf("Scan media: ratio x find: wall min %.2f, median %.2f\n", times[0].MinWall() / pool.MinWall(),
                times[0].MedianWall() / pool.MedianWall());
    CompareWithExiftool("Scan media", root.Path(), files, 1, ExiftoolRounds, 25);
    const double cancel = CancelMilliseconds(root.QPath(), files);
    std::printf("Scan media: cancel took at most %.1f ms (goal: at most 100: %s)\n", cancel,
                Verdict(cancel <= 100));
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
    const std::vector<TSide> sides{{"find", [&] { return Find(root.Path()); }},
                                   {"Quillmere, in process", std::ref(scan)}};
    const std::vector<TSideTimes> times = Alternate(Rounds, sides);
    std::printf("Scan 40%% media names over other contents: %d entries\n", scan.Items());
    PrintAgainstFind("Scan 40% media names", scan.Items(), 0.5, sides, times);
}

// An existing folder, scanned as the trees above (for profiling a given tree).
void GivenFolder(const QString& AFolder)
{
    TScanner scan(AFolder, 0);
    const std::string folder = AFolder.toStdString();
    const std::vector<TSide> sides{{"find", [&] { return Find(folder); }},
                                   {"Quillmere, in process", std::ref(scan)}};
    const std::vector<TSideTimes> times = Alternate(Rounds, sides);
    const std::string prefix = "Scan " + folder;
    PrintSides(prefix.c_str(), "entries", scan.Items(), sides, times);
    std::printf("%s: ratio x find: wall min %.2f, median %.2f\n", prefix.c_str(),
                times[0].MinWall() / times[1].MinWall(), times[0].MedianWall() / times[1].MedianWall());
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
    if (!parts.isEmpty() && parts[0] == ListValuesArgument)
        return ListValues(parts.mid(1));
    const QStringList known{"plain", "media", "names"};
    for (const QString& part : parts)
        if (!known.contains(part) && !part.contains('/')) {
            std::fprintf(stderr, "%s: unknown argument \"%s\" (parts: plain, media, names; or a folder)\n",
                         argv[0], qPrintable(part));
            return 2;
        }
    const auto wanted = [&](const char* APart) { return parts.isEmpty() || parts.contains(APart); };
    std::printf("Scan: load average %s\n", LoadAverage().c_str());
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
