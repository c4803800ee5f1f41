// The report build for an output that prints no widths against one that does:
// books the generated tree of 100,000 files (100 folders of 1,000) once, lets the
// scheduler scan and filter it, then builds the report of the default profile for
// PDF and for CSV, the two taking turns, each once to warm up and then for a
// number of rounds. CSV output sizes every column by its texts, so its build
// measures every value of every column; the goal is a CSV build at most 1.1 times
// the PDF build (the least times of the rounds).
#include "bench/DocumentTree.h"
#include "bench/Sides.h"
#include "engine/ExportSettings.h"
#include "engine/ProcessObjects.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uUser.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 7;
constexpr double GoalRatio = 1.1;

// One build for the output type with a builder of its own, made and freed
// outside the timed part, so that neither side pays for freeing the other's report.
bench::TTimes TimedBuild(TExportType AType)
{
    Profile().SetExportType(AType);
    TReportGenerator generator(nullptr, nullptr);
    generator.SetProcessEvents({});
    const bench::TTimes times = bench::TimeInProcess([&] { generator.GenerateReport(); });
    const auto report = generator.Report();
    if (!report || !report->complete) {
        std::fprintf(stderr, "the report was not built\n");
        std::exit(1);
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    if (!bench::NoArguments(argc, argv))
        return 2;
    QTemporaryDir dir;
    const std::string root = bench::WriteDocumentTree(dir, true);
    if (root.empty())
        return 1;
    // The builders are made after the scan: no report is built through the scheduler.
    Settings().SetRealtimePreview(false);
    bench::ScanAndFilter(root);
    const double rows = double(bench::FolderCount) * (bench::FilesPerFolder + 1);

    const std::vector<bench::TSide> sides = {
        {"PDF build", [] { return TimedBuild(expPdf); }},
        {"CSV build", [] { return TimedBuild(expCsv); }},
    };
    const std::vector<bench::TSideTimes> times = bench::Alternate(Rounds, sides);
    std::printf("Build per output: load average %s; %.0f rows, %d columns\n", bench::LoadAverage().c_str(),
                rows, Profile().Columns().Count());
    bench::PrintSides("Build per output", "rows", rows, sides, times);
    const double ratio = times[1].MinWall() / times[0].MinWall();
    std::printf(
        "Build per output: CSV build %.3f s (median %.3f s) against PDF build %.3f s (median %.3f s): "
        "%.2fx, goal at most %.1fx: %s\n",
        times[1].MinWall(), times[1].MedianWall(), times[0].MinWall(), times[0].MedianWall(), ratio,
        GoalRatio, bench::Verdict(ratio <= GoalRatio));
    return 0;
}
