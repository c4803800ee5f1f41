// A save of another output type beside a held preview, at a million files: writes
// a tree of 1,000 folders of 1,000 empty files once, then, in a process of its own
// for each run, does what a user does through the program's own objects (the
// preview window with its report builder, the scheduler with the real-time
// preview on): books the tree, lets the scheduler scan and filter it, chooses PDF
// as the output page does and lets the scheduler build the preview, which the
// preview window holds. Then the user chooses CSV (or XLS) on the output page and
// saves at once, while the PDF preview is still shown. Timed: from the choice
// until the save has returned and the scheduler is at rest with the preview of
// the chosen type shown, with its stages (until the writing of the file begins,
// the writing, what follows until the preview is back) and the number of reports
// prepared and shown on the way. The two types take turns, each once to warm up and then for a
// number of rounds. Goal: the median save at or below the time the same save took
// before a save was built for its own type and settings, on a machine of this
// size (CSV 5.3-6.2 s, XLS 7.3-9.9 s then): at or below the least of those runs.
// The machine's load is printed beside it: a shared machine stretches every run.
//
// With "--against <program>" the same scenario is run by that program too (this
// benchmark built from another version of the program), its runs taking turns with
// this one's, and both are printed side by side, this one held against the other's
// median as well.
#include "bench/DocumentTree.h"
#include "bench/Sides.h"
#include "engine/ProcessObjects.h"
#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uSources.h"
#include "platform/widgets/ReportPreview.h"
#include "rtl/Exceptions.h"
#include "ui/frmPreviewFR.h"
#include "ui/uFormAccess.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int Folders = 1'000;
constexpr int Rounds = 3;
constexpr const char* ChildFlag = "--job";

struct TSaveType {
    TExportType Type;
    const char* Name;
    const char* Extension;
    double GoalSeconds; ///< what the save took before, the least of the runs seen then
};
constexpr TSaveType SaveTypes[] = {{expCsv, "CSV", "csv", 5.3}, {expXls, "XLS", "xls", 7.3}};

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point AStart)
{
    return std::chrono::duration<double>(TClock::now() - AStart).count();
}

/// The preview window as the program shows it, counting the reports shown and
/// telling when a preparation begins and when the writing of a file begins and
/// ends: a start of progress while the builder prepares is a build's, any other
/// the writing's.
class TTimedPreview : public TFormPreviewFR {
public:
    int Shown = 0;
    int Builds = 0;
    double WriteStart = -1;
    double WriteEnd = -1;
    TClock::time_point Start = TClock::now();

    void ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport) override
    {
        if (AReport)
            ++Shown;
        TFormPreviewFR::ShowReport(std::move(AReport));
    }
    void ProgressStart() override
    {
        FPreparing = ReportGenerator().IsPreparing();
        if (FPreparing)
            ++Builds;
        else
            WriteStart = Since(Start);
        TFormPreviewFR::ProgressStart();
    }
    void ProgressStop() override
    {
        if (!FPreparing)
            WriteEnd = Since(Start);
        TFormPreviewFR::ProgressStop();
    }

private:
    bool FPreparing = false;
};

/// What the output page does when an output type is chosen.
void ChooseType(TExportType AType)
{
    Profile().SetExportType(AType);
    Messenger().InformReceivers(msgCheckColumnWidths);
    RequestReport();
}

// The child: lists the tree, holds the PDF preview, then chooses the type and
// saves; prints the seconds of the save and its stages, the reports prepared and
// the reports shown.
int RunJob(const TSaveType& AType, const std::string& ARoot, const QString& AFile)
{
    TTimedPreview preview;
    preview.resize(900, 700);
    preview.show();
    TReportGenerator& generator = preview.ReportGenerator();
    const auto shown = [&](TExportType AShown) {
        return Profile().ExportType() == AShown && preview.Preview().report() &&
               preview.Preview().report()->complete && preview.Preview().report() == generator.Report();
    };
    bench::ScanAndFilter(ARoot);
    ChooseType(expPdf);
    bench::TickUntilDone(ActionStates().GenerateReport());
    if (!shown(expPdf)) {
        std::fprintf(stderr, "the PDF preview was not built\n");
        return 1;
    }

    preview.Shown = 0;
    preview.Builds = 0;
    preview.Start = TClock::now();
    ChooseType(AType.Type);
    try {
        generator.ExportReport(AFile);
    } catch (const EQmError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    bench::TickUntilDone(ActionStates().GenerateReport());
    const double whole = Since(preview.Start);
    if (!shown(AType.Type) || preview.WriteStart < 0 || preview.WriteEnd < preview.WriteStart ||
        !QFileInfo(AFile).isFile()) {
        std::fprintf(stderr, "the %s save or the preview after it is missing\n", AType.Name);
        return 1;
    }
    std::printf("%.3f %.3f %.3f %d %d\n", whole, preview.WriteStart, preview.WriteEnd - preview.WriteStart,
                preview.Builds, preview.Shown);
    return 0;
}

struct TRun {
    double Whole = 0;  ///< from the choice until the preview of the chosen type is back
    double Before = 0; ///< until the writing begins
    double Write = 0;  ///< the writing
    double After = 0;  ///< from the end of the writing until the preview is back
    int Builds = 0;    ///< reports prepared on the way
    int Shown = 0;     ///< reports shown on the way
};

// Runs the program's child for the type; the benchmark ends when it fails.
TRun RunChild(const std::string& AProgram, const TSaveType& AType, const std::string& ARoot,
              const std::string& AFolder)
{
    const std::string file = AFolder + "/report." + AType.Extension;
    const std::string command =
        AProgram + " " + ChildFlag + " " + AType.Extension + " '" + ARoot + "' '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    TRun run;
    const int read = pipe ? std::fscanf(pipe, "%lf %lf %lf %d %d", &run.Whole, &run.Before, &run.Write,
                                        &run.Builds, &run.Shown)
                          : 0;
    if (!pipe || pclose(pipe) != 0 || read != 5) {
        std::fprintf(stderr, "the %s job of %s failed\n", AType.Name, AProgram.c_str());
        std::exit(1);
    }
    run.After = run.Whole - run.Before - run.Write;
    std::remove(file.c_str());
    return run;
}

double Median(const std::vector<TRun>& ARuns, double TRun::*AField)
{
    std::vector<double> values;
    for (const TRun& run : ARuns)
        values.push_back(run.*AField);
    return bench::TSideTimes::Median(values);
}

} // namespace

int main(int argc, char** argv)
{
    bench::PinGermanJobEnvironment();
    if (argc == 5 && std::strcmp(argv[1], ChildFlag) == 0) {
        for (const TSaveType& type : SaveTypes)
            if (std::strcmp(argv[2], type.Extension) == 0) {
                QApplication app(argc, argv);
                TProcessObjects processObjects;
                return RunJob(type, argv[3], QString::fromLocal8Bit(argv[4]));
            }
        return 2;
    }
    std::string against;
    if (argc == 3 && std::strcmp(argv[1], "--against") == 0)
        against = argv[2];
    else if (!bench::NoArguments(argc, argv))
        return 2;

    QTemporaryDir dir;
    // The program's settings stay in the scratch folder.
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit());
    const std::string root = bench::WriteDocumentTree(dir, false, Folders);
    if (root.empty())
        return 1;
    const std::string folder = dir.path().toStdString();

    struct TProgramSide {
        std::string Label;
        std::string Program;
    };
    std::vector<TProgramSide> programs = {{"this program", bench::ThisProgram()}};
    if (!against.empty())
        programs.push_back({"against", against});
    std::vector<bench::TSide> sides;
    std::vector<std::vector<TRun>> runs(std::size(SaveTypes) * programs.size());
    for (size_t p = 0; p < programs.size(); ++p)
        for (size_t t = 0; t < std::size(SaveTypes); ++t) {
            const size_t index = p * std::size(SaveTypes) + t;
            sides.push_back({programs[p].Label + ": " + SaveTypes[t].Name, [&, p, t, index] {
                                 runs[index].push_back(
                                     RunChild(programs[p].Program, SaveTypes[t], root, folder));
                                 return bench::TTimes{runs[index].back().Whole, 0};
                             }});
        }
    // The warm-up runs are not counted.
    for (const bench::TSide& side : sides)
        side.Run();
    for (auto& r : runs)
        r.clear();
    bench::Alternate(Rounds, sides, false);

    std::printf("Save beside a held preview: %d files; load average %s\n", Folders * bench::FilesPerFolder,
                bench::LoadAverage().c_str());
    for (size_t i = 0; i < sides.size(); ++i) {
        const std::vector<TRun>& r = runs[i];
        const double least = std::min_element(r.begin(), r.end(), [](const TRun& a, const TRun& b) {
                                 return a.Whole < b.Whole;
                             })->Whole;
        std::printf("Save beside a held preview: %-22s median %6.2f s (least %6.2f s): until the writing "
                    "%6.2f s, written %6.2f s, until the preview is back %6.2f s; reports prepared %d, shown "
                    "%d (%d rounds, each a process)\n",
                    sides[i].Name.c_str(), Median(r, &TRun::Whole), least, Median(r, &TRun::Before),
                    Median(r, &TRun::Write), Median(r, &TRun::After), r.back().Builds, r.back().Shown,
                    Rounds);
    }
    for (size_t t = 0; t < std::size(SaveTypes); ++t) {
        const double median = Median(runs[t], &TRun::Whole);
        std::printf("Save beside a held preview: %s save median %.2f s, goal at most %.1f s (before): %s; "
                    "load average %s\n",
                    SaveTypes[t].Name, median, SaveTypes[t].GoalSeconds,
                    bench::Verdict(median <= SaveTypes[t].GoalSeconds), bench::LoadAverage().c_str());
        if (programs.size() > 1) {
            const double other = Median(runs[std::size(SaveTypes) + t], &TRun::Whole);
            std::printf("Save beside a held preview: %s save median %.2f s against %.2f s of %s: %s\n",
                        SaveTypes[t].Name, median, other, against.c_str(), bench::Verdict(median <= other));
        }
    }
    return 0;
}
