// Scanning a generated tree of 200,000 plain files (file-system values only, warm
// cache) against `find TREE -printf '%s %T@ %C@\n'` over the same tree in the same
// run, the resident memory each listed item costs, and how soon a cancel inside a
// folder of 100,000 files takes effect.
#include "engine/ProcessObjects.h"
#include "engine/uIOInfo.h"
#include "engine/uSources.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BigFolderFiles = 100'000;
constexpr int SmallFolders = 100;
constexpr int SmallFolderFiles = 1'000;
constexpr int TotalFiles = BigFolderFiles + SmallFolders * SmallFolderFiles;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void MakeFiles(const std::string& folder, int count)
{
    mkdir(folder.c_str(), 0755);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char name[64];
    for (int i = 0; i < count; ++i) {
        // About 60 characters per path with the temporary root.
        std::snprintf(name, sizeof name, "file-%06d-abcdefghijklm.txt", i);
        const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            if (write(fd, name, size_t(i % 64)) < 0)
                std::perror("write");
            close(fd);
        }
    }
    close(dir);
}

// The generated tree: big/ with 100,000 files, s000/ to s099/ with 1,000 each.
struct TBenchTree {
    std::string Root;
    TBenchTree()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qm-scan-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        Root = pattern;
        MakeFiles(Root + "/big", BigFolderFiles);
        char sub[16];
        for (int i = 0; i < SmallFolders; ++i) {
            std::snprintf(sub, sizeof sub, "/s%03d", i);
            MakeFiles(Root + sub, SmallFolderFiles);
        }
    }
    ~TBenchTree()
    {
        const std::string command = "rm -rf '" + Root + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", Root.c_str());
    }
};

TBenchTree& Tree()
{
    static TBenchTree tree;
    return tree;
}

double FindSeconds(const std::string& root)
{
    const std::string command = "find '" + root + "' -printf '%s %T@ %C@\\n' > /dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "find failed\n");
    return Seconds(Clock::now() - start);
}

long ResidentBytes()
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

// The longest time from raising the cancel flag to the end of a scan of big/,
// raised once early (while the folder is being listed) and once late (while its
// items are being made).
double CancelMilliseconds(const QString& bigFolder)
{
    double worst = 0;
    for (const int waitForFiles : {0, BigFolderFiles / 2}) {
        TIOReader errors;
        TSourceInfoRoot tree(errors);
        std::atomic<bool> cancel{false};
        std::thread scan([&] { tree.AddFolderTree(bigFolder, cancel); });
        if (waitForFiles == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        while (tree.FilesRead() < waitForFiles)
            std::this_thread::yield();
        const auto raised = Clock::now();
        cancel.store(true);
        scan.join();
        worst = std::max(worst, 1000 * Seconds(Clock::now() - raised));
    }
    return worst;
}

void BM_ScanTree(benchmark::State& state)
{
    const QString root = QString::fromStdString(Tree().Root);
    const std::atomic<bool> cancel{false};
    TIOReader errors;
    TSourceInfoRoot tree(errors);

    FindSeconds(Tree().Root); // warm the cache
    // What the listing keeps: the walk's passing buffers are handed back first.
    malloc_trim(0);
    const long before = ResidentBytes();
    tree.AddFolderTree(root, cancel);
    malloc_trim(0);
    const long after = ResidentBytes();
    const int items = tree.ContentInfo().Count();
    tree.Clear();

    double bestScan = 1e9;
    double bestFind = 1e9;
    for (auto _ : state) {
        bestFind = std::min(bestFind, FindSeconds(Tree().Root));
        const auto start = Clock::now();
        tree.AddFolderTree(root, cancel);
        const double scan = Seconds(Clock::now() - start);
        state.SetIterationTime(scan);
        bestScan = std::min(bestScan, scan);
        if (tree.ContentInfo().FileCount() != TotalFiles)
            state.SkipWithError("not every file was listed");
        state.PauseTiming();
        tree.Clear();
        state.ResumeTiming();
    }
    const double entries = TotalFiles + SmallFolders + 2;
    state.counters["entries/s"] = entries / bestScan;
    state.counters["find entries/s"] = entries / bestFind;
    state.counters["ratio vs find"] = bestFind / bestScan;
    state.counters["RSS bytes/item"] = double(after - before) / items;
    state.counters["cancel ms"] = CancelMilliseconds(root + "/big");
    state.counters["errors"] = double(errors.List().size());
}
BENCHMARK(BM_ScanTree)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
