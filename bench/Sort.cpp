// The report sorts each folder's files when it reaches the folder: sorts a folder
// of 100,000 generated files (made from stats in memory, no disk) by each kind of
// sort key, from the same shuffled order every time. Goal: every key at most twice
// the time of the name sort. Each key is timed side by side with the name sort,
// the two alternating (which of them goes first changes every round), over several
// rounds; the table gives the minimum and the median of both times and of their
// ratio, and the verdict by the median ratio.
// For comparison, one run that orders by CompareSortTexts, which computes both
// keys again for every comparison.
#include "engine/ProcessObjects.h"
#include "engine/uSort.h"
#include "fileprops/uSourceInfo.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int FileCount = 100'000;
constexpr int Rounds = 9;
constexpr double GoalRatio = 2.0;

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

void Configure(TSortSettings& settings, TFileProperty kind, bool numbers)
{
    settings.SetKind(kind);
    settings.SetNumbersByValue(numbers);
    settings.SetIgnoreLeadingZeros(numbers);
}

QString Label(const TSortSettings& settings)
{
    return FilePropertyToIdent(settings.Kind()) +
           (settings.NumbersByValue() ? QStringLiteral(", numbers by value") : QString());
}

// Milliseconds SortItems takes on the shuffled listing.
double TimeSort(const TSortSettings& settings)
{
    std::vector<TFMInfo*> list = Shuffled();
    const auto start = std::chrono::steady_clock::now();
    settings.SortItems(list);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(list.data());
    return std::chrono::duration<double, std::milli>(stop - start).count();
}

double Min(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every key side by side with the name sort.
void CompareKeysWithName()
{
    const std::pair<TFileProperty, bool> keys[] = {
        {sokName, true},          {sokExtension, false}, {sokSize, false}, {sokModificationDate, false},
        {sokCreationDate, false}, {sokExifDate, false},
    };
    TSortSettings byName;
    Configure(byName, sokName, false);
    std::printf("\nSorting %d files by each key, alternated with the name sort, %d rounds (ms):\n", FileCount,
                Rounds);
    std::printf("%-34s %8s %8s %9s %9s %7s %7s\n", "key", "min", "median", "name min", "name med", "ratio",
                "median");
    int met = 0;
    for (const auto& [kind, numbers] : keys) {
        TSortSettings settings;
        Configure(settings, kind, numbers);
        std::vector<double> times;
        std::vector<double> nameTimes;
        std::vector<double> ratios;
        for (int round = 0; round < Rounds; ++round) {
            double time = 0;
            double nameTime = 0;
            if (round % 2 == 0) {
                nameTime = TimeSort(byName);
                time = TimeSort(settings);
            } else {
                time = TimeSort(settings);
                nameTime = TimeSort(byName);
            }
            times.push_back(time);
            nameTimes.push_back(nameTime);
            ratios.push_back(time / nameTime);
        }
        const bool isMet = Median(ratios) <= GoalRatio;
        met += isMet ? 1 : 0;
        std::printf("%-34s %8.1f %8.1f %9.1f %9.1f %6.2fx %6.2fx  goal at most %.0fx: %s\n",
                    Label(settings).toUtf8().constData(), Min(times), Median(times), Min(nameTimes),
                    Median(nameTimes), Min(ratios), Median(ratios), GoalRatio, isMet ? "met" : "missed");
    }
    std::printf("%d of %zu keys at most %.0fx the name sort\n", met, std::size(keys), GoalRatio);
}

// The same order with the keys computed in every comparison.
void BM_SortByComparingTexts(benchmark::State& state)
{
    TSortSettings settings;
    Configure(settings, TFileProperty(state.range(0)), state.range(1) != 0);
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
    state.SetLabel(Label(settings).toStdString());
}
BENCHMARK(BM_SortByComparingTexts)->Args({sokName, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MakeItems();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareKeysWithName();
    gItems.clear();
    return 0;
}
