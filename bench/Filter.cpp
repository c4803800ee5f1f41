// Every change on the filter panel re-filters the whole listing: re-filters a
// listing of 1,000,000 generated files in 1,000 folders on three levels (made from
// stats in memory, no disk; file paths of about 60 characters) with the exclusion
// lists, a level limit that every folder is tested against and passes, and empty
// rows hidden (each passing file's row is tested for content), once with the
// conditions off and once with two conditions on. Goal: under 1 s on one core.
#include "engine/ProcessObjects.h"
#include "engine/uFilter.h"
#include "engine/uIOInfo.h"
#include "engine/uProfile.h"
#include "engine/uSources.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int FolderCount = 1'000;
constexpr int FilesPerFolder = 1'000;
constexpr double GoalSeconds = 1.0;

// Made once by MakeListing before any benchmark runs, and shared by both arguments of BM_Refilter;
// main frees the tree before the error reader it was made with.
std::unique_ptr<TIOReader> gErrors;
std::unique_ptr<TSourceInfoRoot> gTree;

// Builds 1,000 folders of 1,000 files each, 1,000,000 files in all, from stats in memory; the
// fixed seed gives the same names, sizes and times every run.
void MakeListing()
{
    static const char* const Tails[] = {".txt", ".pdf", ".TMP", ".odt", ".csv", "", ".bak", ".docx"};
    gErrors = std::make_unique<TIOReader>();
    gTree = std::make_unique<TSourceInfoRoot>(*gErrors);
    std::mt19937 random(105);
    const QString root = QStringLiteral("/bench/listing/");
    TFileStat folderStat;
    folderStat.Kind = nkFolder;
    // Traced: f = 5 gives "Folder 5/", f = 42 gives "Folder 2/Album 42/", and f = 342 gives
    // "Folder 2/Album 42/Set 342/"; so the excluded path ".../Folder 9/Album 19/" covers folder 19
    // and folders 119, 219 … 919, ten in all.
    for (int f = 0; f < FolderCount; ++f) {
        // Ten folders on level 1, a hundred on level 2, the rest on level 3: file
        // paths of about 60 characters.
        QString key = root + QStringLiteral("Folder %1/").arg(f % 10);
        if (f >= 10)
            key += QStringLiteral("Album %1/").arg(f % 100);
        if (f >= 100)
            key += QStringLiteral("Set %1/").arg(f);
        TFolderTotals totals;
        totals.FileCount = FilesPerFolder;
        auto folder = std::make_unique<TFMInfo>(key, folderStat, QString(), totals);
        // The reserve sizes the child list once for the 1,000 files added below, so it does not
        // regrow while they are added.
        folder->ReserveChilds(FilesPerFolder);
        for (int i = 0; i < FilesPerFolder; ++i) {
            QString name = i % 97 == 0 ? QStringLiteral("Thumbs") : QStringLiteral("Document ");
            // The random number may repeat within a folder, but the running index i after the
            // underscore keeps each name unique, e.g. "Document 48213_7".
            name += QString::number(random() % 1'000'000) + u'_' + QString::number(i);
            name += QString::fromLatin1(Tails[random() % std::size(Tails)]);
            TFileStat stat;
            stat.Kind = nkFile;
            stat.Size = random() % 10'000'000;
            // Modification times fall between 1,300,000,000 and 1,600,000,000 seconds since the
            // epoch.
            stat.ModifyTime = {time_t(1'300'000'000 + random() % 300'000'000), 0};
            folder->AddChild(std::make_unique<TFMInfo>(key + name, stat, key));
        }
        gTree->AddListedFolder(std::move(folder));
    }
}

void Configure(TProfile& AProfile, bool AConditions)
{
    TFilter& filter = AProfile.Filter();
    filter.ExclusionFilter().SetPaths(
        {QStringLiteral("/elsewhere/"), QStringLiteral("/bench/listing/Folder 9/Album 19/")});
    filter.ExclusionFilter().SetNames({QStringLiteral("thumbs"), QStringLiteral("desktop.ini"), QString()});
    filter.ExclusionFilter().SetExtensions({QStringLiteral("tmp"), QStringLiteral("bak")});
    filter.DisplayFilter().SetLimitLevel(true);
    filter.DisplayFilter().SetLevel(3);
    filter.DisplayFilter().Items().Clear();
    if (AConditions) {
        TFilterItem& size = filter.DisplayFilter().Items().Add();
        size.SetFileProperty(sokSize);
        size.SetCompareType(cmpGreaterThan);
        size.SetText(QStringLiteral("1000"));
        TFilterItem& name = filter.DisplayFilter().Items().Add();
        name.SetFileProperty(sokName);
        name.SetCompareType(cmpContainsStr);
        name.SetText(QStringLiteral("Document|Letter"));
    }
    // With conditions off the item list stays empty and disabled, so only the exclusions, the
    // level limit and the empty-row test apply.
    filter.DisplayFilter().SetFilterListEnabled(AConditions);
    AProfile.PeInfoDict().PeInfoFileInfo().SetShowEmptyLines(false);
    AProfile.PeInfoDict().PeInfoFolderInfo().SetShowEmptyLines(false);
}

// The slowest of the timed rebuilds is held against the goal, not the mean the benchmark library
// reports.
void BM_Refilter(benchmark::State& state)
{
    TProfile profile;
    const bool conditions = state.range(0) != 0;
    Configure(profile, conditions);
    TFilterInfo& info = profile.Filter().FilterInfo();
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        info.Rebuild(*gTree, profile);
        slowest = std::max(slowest,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Keeps the rebuilt list observed, so the rebuild cannot be dropped as unused.
        benchmark::DoNotOptimize(info.ValidItems().data());
    }
    // Counts the files kept by the last rebuild; every rebuild uses the same listing and profile,
    // so each keeps the same files.
    size_t files = 0;
    for (const auto& folder : info.ValidItems())
        files += folder->ChildDict().size();
    state.SetLabel(conditions ? "two conditions on" : "conditions off");
    state.counters["listed"] = double(gTree->ContentInfo().Count());
    state.counters["kept files"] = double(files);
    std::printf("re-filtering %d listed items, %s: slowest run %.3f s (goal under %.1f s): %s\n",
                gTree->ContentInfo().Count(), conditions ? "two conditions on" : "conditions off", slowest,
                GoalSeconds, slowest < GoalSeconds ? "met" : "MISSED");
}
// Arg(0) runs with conditions off and Arg(1) with them on; the fixed three iterations rebuild the
// listing exactly three times each.
BENCHMARK(BM_Refilter)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    // The listing is built once, before the benchmark library starts, so its making is outside
    // every timed run.
    MakeListing();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Freed here explicitly, while processObjects and app, destroyed only when main returns, still
    // exist.
    gTree.reset();
    gErrors.reset();
    return 0;
}
