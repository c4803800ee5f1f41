// A listing of plain files must fit comfortably in memory: lists 200,000
// generated files with paths of 60 characters as the scan does (a folder walk, one
// item per file in its folder's child dictionary) and reports the heap bytes per
// listed item, names and dictionary entries included. Goal: at most 600.
#include "engine/ProcessObjects.h"
#include "fileprops/uSourceInfo.h"
#include "rtl/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int FolderCount = 200;
constexpr int FilesPerFolder = 1000;
constexpr qsizetype PathLength = 60;
constexpr double GoalBytesPerItem = 600;

QString gRoot;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// FolderCount folders of FilesPerFolder empty files, every file path PathLength
// characters long.
bool MakeTree(const QString& root)
{
    for (int f = 0; f < FolderCount; ++f) {
        const QString folder = root + QStringLiteral("/folder-%1").arg(f, 3, 10, QLatin1Char('0'));
        if (!QDir().mkpath(folder))
            return false;
        for (int i = 0; i < FilesPerFolder; ++i) {
            const QString stem = folder + QStringLiteral("/document-%1").arg(i, 4, 10, QLatin1Char('0'));
            const QString path = stem + QString(std::max<qsizetype>(PathLength - stem.size() - 4, 1), u'x') +
                                 QStringLiteral(".txt");
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
    }
    return true;
}

void BM_ListPlainFiles(benchmark::State& state)
{
    size_t bytes = 0;
    size_t items = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        std::vector<std::unique_ptr<TFMInfo>> folders;
        items = 0;
        {
            TFolderWalker walker(
                [&](const TFolderWalker::TVisit& visit) {
                    if (visit.Depth == 0)
                        return true;
                    auto folder = std::make_unique<TFMInfo>(visit.Path.chopped(1));
                    for (const TFolderEntry& entry : visit.Entries) {
                        if (entry.Stat.IsFolder())
                            continue;
                        folder->AddChild(
                            std::make_unique<TFMInfo>(visit.Path + entry.Name, entry.Stat, visit.Path));
                        ++items;
                    }
                    folders.push_back(std::move(folder));
                    return true;
                },
                [](const QString&, int) {}, TFolderWalker::TOptions{});
            walker.Walk(gRoot);
        }
        bytes = HeapInUse() - before;
        state.PauseTiming();
        folders.clear();
        state.ResumeTiming();
    }
    const double perItem = items ? double(bytes) / double(items) : 0;
    state.counters["items"] = double(items);
    state.counters["bytes_per_item"] = perItem;
    state.counters["goal_bytes"] = GoalBytesPerItem;
    state.counters["items_per_s"] =
        benchmark::Counter(double(items), benchmark::Counter::kIsIterationInvariantRate);
    if (items != size_t(FolderCount) * FilesPerFolder)
        state.SkipWithError("not every generated file was listed");
}
BENCHMARK(BM_ListPlainFiles)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qm-bench-XXXXXX"));
    if (!dir.isValid() || !MakeTree(dir.path())) {
        std::fprintf(stderr, "cannot make the file tree in %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }
    gRoot = dir.path();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
