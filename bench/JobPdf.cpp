// The whole job to PDF on a real tree against an office suite: a system folder of
// this machine with at least 50,000 distinct names (the first of a few that has
// them) is listed by the program in a process of its own, started anew for each
// run, which scans and filters it, builds the report for PDF and writes the PDF,
// as the program does with its default profile. The office suite, also a process
// of its own with a private profile, turns the same listing's CSV (written once
// by the program) into a PDF. Both sides are warmed up once, then take turns.
// The same job once more with a print to a PDF file in place of the save, as the
// program prints after its print dialog (every page, one copy, in colour).
// Goal: each job of the program takes at most 0.35 of the office suite's time
// (median of the rounds' ratios). The program's runs tell their stages: scan and
// filter, build, paint (until the last page is drawn) and join (what the pass
// that joins the painters' parts still does after the last page), printed with
// the load of the machine beside the ratios.
#include "bench/DocumentTree.h"
#include "bench/Sides.h"
#include "engine/ExportSettings.h"
#include "engine/ProcessObjects.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uUser.h"
#include "platform/report/ExportProgress.h"
#include "platform/widgets/ReportPrinter.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

constexpr int Rounds = 3;
constexpr double GoalRatio = 0.35;
constexpr size_t DistinctNamesWanted = 50'000;
constexpr const char* ChildFlag = "--job";
constexpr const char* PrintFlag = "--print";
/// Real folders of a Debian system, smallest first.
const char* const Candidates[] = {"/usr/share", "/usr/lib", "/usr"};

// The entries under the root (links not followed) and how many distinct names they have.
std::pair<size_t, size_t> CountNames(const std::string& ARoot)
{
    namespace fs = std::filesystem;
    std::unordered_set<std::string> names;
    size_t entries = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(ARoot, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        ++entries;
        names.insert(it->path().filename().string());
    }
    return {entries, names.size()};
}

// Prints the report to a PDF file through a printer whose output file is set, as
// the program prints after its print dialog.
bool PrintToFile(const rpt::PreparedReport& AReport, const QString& AFile)
{
    QPrinter printer;
    printer.setOutputFileName(AFile);
    QString error;
    if (rpt::printReport(printer, AReport, {}, &error))
        return true;
    std::fprintf(stderr, "the print failed: %s\n", qPrintable(error));
    return false;
}

// The child: lists the tree and writes the file (PDF or CSV by its ending, or
// printed to a PDF file), as the program does; prints the seconds of the stages.
int RunJob(const std::string& ARoot, const QString& AFile, bool APrint)
{
    const TExportType type = AFile.endsWith(QLatin1String(".csv")) ? expCsv : expPdf;
    Settings().SetRealtimePreview(false);
    Profile().SetExportType(type);
    const double scan = bench::SecondsOf([&] { bench::ScanAndFilter(ARoot); });
    TReportGenerator generator(nullptr, nullptr);
    generator.SetProcessEvents({});
    const double build = bench::SecondsOf([&] { generator.GenerateReport(); });
    const auto report = generator.Report();
    if (!report || !report->complete) {
        std::fprintf(stderr, "the report was not built\n");
        return 1;
    }
    bool written = true;
    // The pages drawn are the first part of the progress (nine tenths of a save,
    // the whole of a print); the join's tail comes after the last page.
    const int pagesDone = APrint ? 100 : 90;
    const auto start = std::chrono::steady_clock::now();
    double paint = -1;
    const rpt::ExportProgress progress(
        [&](int APercent) {
            if (paint < 0 && APercent >= pagesDone)
                paint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        0);
    const double write = bench::SecondsOf([&] {
        if (APrint)
            written = PrintToFile(*report, AFile);
        else
            Settings().FrExport().ExportReport(*report, AFile, type);
    });
    if (!written)
        return 1;
    if (paint < 0)
        paint = write;
    std::printf("%.3f %.3f %.3f %.3f %zu\n", scan, build, paint, write - paint, report->pages.size());
    return 0;
}

struct TJobRun {
    double Wall = 0;
    double Scan = 0, Build = 0, Paint = 0, Join = 0;
    size_t Pages = 0;
};

// Runs the child for the tree and the file, timing it from its start until it is
// reaped; the benchmark ends when it fails.
TJobRun RunChild(const std::string& ARoot, const std::string& AFile, const char* AFlag = ChildFlag)
{
    const std::string command = bench::ThisProgram() + " " + AFlag + " '" + ARoot + "' '" + AFile + "'";
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    TJobRun run;
    const int read = pipe ? std::fscanf(pipe, "%lf %lf %lf %lf %zu", &run.Scan, &run.Build, &run.Paint,
                                        &run.Join, &run.Pages)
                          : 0;
    if (!pipe || pclose(pipe) != 0 || read != 5) {
        std::fprintf(stderr, "the job on %s failed\n", ARoot.c_str());
        std::exit(1);
    }
    run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    bench::PinGermanJobEnvironment();
    if (argc == 4 && (std::strcmp(argv[1], ChildFlag) == 0 || std::strcmp(argv[1], PrintFlag) == 0)) {
        QGuiApplication app(argc, argv);
        TProcessObjects processObjects;
        return RunJob(argv[2], QString::fromLocal8Bit(argv[3]), std::strcmp(argv[1], PrintFlag) == 0);
    }
    if (!bench::NoArguments(argc, argv))
        return 2;

    std::string root;
    size_t entries = 0, distinct = 0;
    for (const char* candidate : Candidates) {
        std::tie(entries, distinct) = CountNames(candidate);
        if (distinct >= DistinctNamesWanted) {
            root = candidate;
            break;
        }
    }
    if (root.empty()) {
        std::fprintf(stderr, "no system folder with %zu distinct names\n", DistinctNamesWanted);
        return 1;
    }
    QTemporaryDir dir;
    // The program's settings and the office suite's profile stay in the scratch folder.
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit());
    const std::string folder = dir.path().toStdString();
    const std::string pdf = folder + "/report.pdf", printed = folder + "/printed.pdf",
                      csv = folder + "/report.csv";
    RunChild(root, csv);
    const std::vector<std::string> office = {"soffice",
                                             "-env:UserInstallation=file://" + folder + "/office",
                                             "--headless",
                                             "--convert-to",
                                             "pdf",
                                             "--outdir",
                                             folder + "/office-out",
                                             csv};

    std::vector<TJobRun> jobs, prints;
    const std::vector<bench::TSide> sides = {
        {"program: scan, filter, build, PDF",
         [&] {
             jobs.push_back(RunChild(root, pdf));
             return bench::TTimes{jobs.back().Wall, 0};
         }},
        {"office suite: CSV to PDF", [&] { return bench::TimeProcess(office); }},
        {"program: scan, filter, build, print to PDF",
         [&] {
             prints.push_back(RunChild(root, printed, PrintFlag));
             return bench::TTimes{prints.back().Wall, 0};
         }},
    };
    const std::vector<bench::TSideTimes> times = bench::Alternate(Rounds, sides);
    // The median over the rounds of a program side's time over the office suite's.
    const auto ratioOf = [&](size_t ASide) {
        std::vector<double> ratios;
        for (int round = 0; round < Rounds; ++round)
            ratios.push_back(times[ASide].Wall[round] / times[1].Wall[round]);
        return bench::TSideTimes::Median(ratios);
    };

    const TJobRun& last = jobs.back();
    std::printf("Job PDF: %s, %zu entries, %zu distinct names; %zu pages, PDF %.1f MiB, CSV %.1f MiB; load "
                "average %s\n",
                root.c_str(), entries, distinct, last.Pages,
                QFileInfo(QString::fromStdString(pdf)).size() / 1048576.0,
                QFileInfo(QString::fromStdString(csv)).size() / 1048576.0, bench::LoadAverage().c_str());
    for (size_t i = 0; i < sides.size(); ++i)
        std::printf("Job PDF: %-44s wall min %7.3f s median %7.3f s (%d rounds, each a process)\n",
                    sides[i].Name.c_str(), times[i].MinWall(), times[i].MedianWall(), Rounds);
    for (const auto& [name, runs] : {std::pair{"save", &jobs}, std::pair{"print", &prints}}) {
        const TJobRun& run = runs->back();
        const double whole = run.Scan + run.Build + run.Paint + run.Join;
        std::printf(
            "Job PDF: the program's last %s: scan and filter %.3f s, build %.3f s, paint %.3f s, join "
            "after the last page %.3f s (%.0f %% of the job)\n",
            name, run.Scan, run.Build, run.Paint, run.Join, whole > 0 ? 100 * run.Join / whole : 0.0);
    }
    std::printf("Job PDF: printed file %.1f MiB\n",
                QFileInfo(QString::fromStdString(printed)).size() / 1048576.0);
    for (const size_t side : {size_t(0), size_t(2)}) {
        const double ratio = ratioOf(side);
        std::printf("Job PDF: %s: the program's time over the office suite's %.2f (median of the rounds; "
                    "%.2f by least times), goal <= %.2f: %s; load average %s\n",
                    side == 0 ? "save" : "print", ratio, times[side].MinWall() / times[1].MinWall(),
                    GoalRatio, bench::Verdict(ratio <= GoalRatio), bench::LoadAverage().c_str());
    }
    return 0;
}
