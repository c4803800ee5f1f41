// The report recomputes the automatic column widths at the start of every build:
// measures every folder and file value of every automatic column over a listing
// of 100,000 rows (1,000 folders of 99 files, made from stats in memory, no disk),
// for one automatic column (the name) and for four (name, extension, size,
// modification date), and for CSV, where every column is measured. Printed as
// rows per second; the cost grows with rows times measured columns. Plain Latin
// texts are summed from the font's learned advances, so most of the cost is
// formatting each value (a report build formats it once for both, see
// bench_BuildPerOutput).
#include "engine/ProcessObjects.h"
#include "engine/uProfile.h"
#include "engine/uReportUtils.h"
#include "engine/uWidthCalculator.h"
#include "fileprops/uSourceInfo.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int FolderCount = 1'000;
constexpr int FilesPerFolder = 99;
constexpr int RowCount = FolderCount * (FilesPerFolder + 1);

TFilterInfo::TItems gFolders;

void MakeListing()
{
    static const char* const Stems[] = {"IMG_", "DSC0", "Holiday ", "track ", "Scan ", "report-v", "a"};
    static const char* const Tails[] = {".txt", ".JPG", ".pdf", " (2).odt", " - final.pdf", ".csv", ""};
    std::mt19937 random(114);
    for (int f = 0; f < FolderCount; ++f) {
        const QString key = QStringLiteral("/bench/group %1/folder %2/").arg(f % 17).arg(f);
        TFileStat stat;
        stat.Kind = nkFolder;
        TFolderTotals totals;
        totals.FileCount = FilesPerFolder;
        auto folder =
            std::make_unique<TFMInfo>(key, stat, QStringLiteral("/bench/group %1/").arg(f % 17), totals);
        folder->ReserveChilds(FilesPerFolder);
        for (int i = 0; i < FilesPerFolder; ++i) {
            QString name = QString::fromLatin1(Stems[random() % std::size(Stems)]);
            name += QString::number(random() % 100'000) + u'_' + QString::number(i);
            name += QString::fromLatin1(Tails[random() % std::size(Tails)]);
            TFileStat fileStat;
            fileStat.Kind = nkFile;
            fileStat.Size = random() % 10'000'000'000ULL;
            fileStat.ModifyTime = {time_t(1'300'000'000 + random() % 300'000'000), 0};
            folder->AddChild(std::make_unique<TFMInfo>(key + name, fileStat, key));
        }
        gFolders.push_back(std::move(folder));
    }
}

void BM_AutoWidths(benchmark::State& state)
{
    TColumnInfoList& columns = Profile().Columns();
    columns.Clear();
    const TFileProperty kinds[] = {sokName, sokExtension, sokSize, sokModificationDate};
    for (int i = 0; i < int(std::size(kinds)); ++i)
        columns.Add(kinds[i]).SetAutoWidth(i < state.range(0));
    Profile().SetExportType(TExportType(state.range(1)));
    for (auto _ : state) {
        WidthCalculator().Calculate(gFolders, 2, ChosenReportOutput());
        benchmark::DoNotOptimize(WidthCalculator().GetWidth(sokName));
    }
    state.SetLabel(std::to_string(state.range(0)) + " automatic, " +
                   (state.range(1) == expCsv ? "CSV (every column)" : "PDF"));
    state.counters["rows"] = benchmark::Counter(RowCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AutoWidths)
    ->Args({1, expPdf})
    ->Args({4, expPdf})
    ->Args({0, expCsv})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    MakeListing();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gFolders.clear();
    return 0;
}
