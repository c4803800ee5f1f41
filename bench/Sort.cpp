// The report sorts each folder's files when it reaches the folder: sorts a folder
// of 100,000 generated files (made from stats in memory, no disk) by each kind of
// sort key, from a shuffled order each round. Goal: well under a second each.
// For comparison, one run that orders by CompareSortTexts, which computes both
// keys again for every comparison.
#include "engine/ProcessObjects.h"
#include "engine/uSort.h"
#include "fileprops/uSourceInfo.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int FileCount = 100'000;

std::vector<std::unique_ptr<TFMInfo>> gItems;

void MakeItems()
{
    static const char* const Stems[] = {"IMG_",  "DSC0",     "Holiday ", "track ",
                                        "Scan ", "report-v", "a",        "Folder"};
    static const char* const Tails[] = {".txt",         ".TXT", ".pdf", " (2).odt",
                                        " - final.pdf", ".csv", "",     "b.doc"};
    const QString folder = QStringLiteral("/bench/folder/");
    std::mt19937 random(106);
    for (int i = 0; i < FileCount; ++i) {
        QString name = QString::fromLatin1(Stems[random() % std::size(Stems)]);
        name += QString::number(random() % 100'000).rightJustified(int(random() % 6), u'0');
        name += u'_' + QString::number(i);
        name += QString::fromLatin1(Tails[random() % std::size(Tails)]);
        TFileStat stat;
        stat.Kind = nkFile;
        stat.Size = random() % 10'000'000;
        stat.ModifyTime = {time_t(1'300'000'000 + random() % 300'000'000), long(random() % 1000) * 1'000'000};
        stat.HasBirthTime = random() % 8 != 0;
        stat.BirthTime = {time_t(1'200'000'000 + random() % 300'000'000), 0};
        gItems.push_back(std::make_unique<TFMInfo>(folder + name, stat, folder));
    }
}

std::vector<TFMInfo*> Shuffled()
{
    std::vector<TFMInfo*> list;
    list.reserve(gItems.size());
    for (const auto& item : gItems)
        list.push_back(item.get());
    std::shuffle(list.begin(), list.end(), std::mt19937(7));
    return list;
}

void Configure(TSortSettings& settings, const benchmark::State& state)
{
    settings.SetKind(TFileProperty(state.range(0)));
    settings.SetNumbersByValue(state.range(1) != 0);
    settings.SetIgnoreLeadingZeros(state.range(1) != 0);
}

void BM_SortItems(benchmark::State& state)
{
    TSortSettings settings;
    Configure(settings, state);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TFMInfo*> list = Shuffled();
        state.ResumeTiming();
        settings.SortItems(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetLabel(FilePropertyToIdent(settings.Kind()).toStdString() +
                   (settings.NumbersByValue() ? ", numbers by value" : ""));
    state.counters["files"] = double(gItems.size());
}
BENCHMARK(BM_SortItems)
    ->Args({sokName, 0})
    ->Args({sokName, 1})
    ->Args({sokExtension, 0})
    ->Args({sokSize, 0})
    ->Args({sokModificationDate, 0})
    ->Args({sokCreationDate, 0})
    ->Args({sokExifDate, 0})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The same order with the keys computed in every comparison.
void BM_SortByComparingTexts(benchmark::State& state)
{
    TSortSettings settings;
    Configure(settings, state);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TFMInfo*> list = Shuffled();
        state.ResumeTiming();
        std::sort(list.begin(), list.end(), [&settings](const TFMInfo* A, const TFMInfo* B) {
            const int c = settings.CompareSortTexts(*A, *B);
            return c != 0 ? c < 0 : A->FifoInfo().Name() < B->FifoInfo().Name();
        });
        benchmark::DoNotOptimize(list.data());
    }
    state.SetLabel(FilePropertyToIdent(settings.Kind()).toStdString() +
                   (settings.NumbersByValue() ? ", numbers by value" : ""));
}
BENCHMARK(BM_SortByComparingTexts)->Args({sokName, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    MakeItems();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gItems.clear();
    return 0;
}
