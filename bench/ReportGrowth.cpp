// How the report's stages grow with the rows: the document tree of 50 folders
// (50,000 files) and of 500 folders (500,000 files), both written once, each
// scanned and reported in a process of its own, the two sizes taking turns. For
// every stage (the build for XLS and its export, the build for CSV and its
// export) the least time of the rounds at ten times the rows over the least at
// the small size; the goal is at most 11 for ten times the rows.
#include "bench/DocumentTree.h"
#include "bench/Sides.h"
#include "engine/ExportSettings.h"
#include "engine/ProcessObjects.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uUser.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using bench::SecondsOf;

constexpr int SmallFolders = 50;
constexpr int Growth = 10;
constexpr int Rounds = 3;
constexpr double GoalRatio = 11.0;
constexpr const char* ChildFlag = "--tree";

constexpr std::array<const char*, 4> Stages = {"XLS build", "XLS export", "CSV build", "CSV export"};

// The build and the export for one type; false when the report was not built.
bool BuildAndExport(TExportType AType, const QString& AFile, double& ABuild, double& AExport)
{
    Profile().SetExportType(AType);
    TReportGenerator generator(nullptr, nullptr);
    generator.SetProcessEvents({});
    ABuild = SecondsOf([&] { generator.GenerateReport(); });
    const auto report = generator.Report();
    if (!report || !report->complete)
        return false;
    AExport = SecondsOf([&] { Settings().FrExport().ExportReport(*report, AFile, AType); });
    return true;
}

// The child: books the tree, then prints the seconds of every stage on one line.
int RunStages(const std::string& ARoot)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    Settings().SetRealtimePreview(false);
    bench::ScanAndFilter(ARoot);
    std::array<double, Stages.size()> seconds{};
    if (!BuildAndExport(expXls, dir.path() + QStringLiteral("/report.xls"), seconds[0], seconds[1]) ||
        !BuildAndExport(expCsv, dir.path() + QStringLiteral("/report.csv"), seconds[2], seconds[3])) {
        std::fprintf(stderr, "the report was not built\n");
        return 1;
    }
    for (double s : seconds)
        std::printf("%.6f ", s);
    std::printf("\n");
    return 0;
}

// Runs the child for the tree; false when it fails or prints no stage times.
bool ChildStages(const std::string& ARoot, std::array<double, Stages.size()>& ASeconds)
{
    const std::string command = bench::ThisProgram() + " " + ChildFlag + " '" + ARoot + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    int read = 0;
    for (double& s : ASeconds)
        read += std::fscanf(pipe, "%lf", &s);
    return pclose(pipe) == 0 && read == int(ASeconds.size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    if (argc == 3 && std::strcmp(argv[1], ChildFlag) == 0)
        return RunStages(argv[2]);
    if (!bench::NoArguments(argc, argv))
        return 2;

    const std::array<int, 2> folders = {SmallFolders, SmallFolders * Growth};
    QTemporaryDir dir;
    const std::array<std::string, 2> roots = {bench::WriteDocumentTree(dir, true, folders[0], "small"),
                                              bench::WriteDocumentTree(dir, true, folders[1], "large")};
    if (roots[0].empty() || roots[1].empty())
        return 1;
    std::array<std::array<std::vector<double>, Stages.size()>, 2> times;
    for (int round = 0; round < Rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int size = (round + k) % 2;
            std::array<double, Stages.size()> seconds{};
            if (!ChildStages(roots[size], seconds)) {
                std::fprintf(stderr, "the run of %d folders failed\n", folders[size]);
                return 1;
            }
            for (size_t s = 0; s < Stages.size(); ++s)
                times[size][s].push_back(seconds[s]);
        }
    }

    std::printf("Report growth: load average %s; %d and %d rows, %d rounds\n", bench::LoadAverage().c_str(),
                folders[0] * bench::FilesPerFolder, folders[1] * bench::FilesPerFolder, Rounds);
    for (size_t s = 0; s < Stages.size(); ++s) {
        const double small = bench::TSideTimes::Least(times[0][s]);
        const double large = bench::TSideTimes::Least(times[1][s]);
        const double ratio = large / small;
        std::printf(
            "Report growth: %-10s %8.3f s -> %8.3f s (medians %8.3f s -> %8.3f s): %5.2fx for %dx the "
            "rows, goal at most %.0fx: %s\n",
            Stages[s], small, large, bench::TSideTimes::Median(times[0][s]),
            bench::TSideTimes::Median(times[1][s]), ratio, Growth, GoalRatio,
            bench::Verdict(ratio <= GoalRatio));
    }
    return 0;
}
