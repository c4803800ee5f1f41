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
//
// Then reports of a few dozen to a few hundred pages, the program's listings of
// generated trees (folders of 1,000 files "document-N.txt") of 52, 168 and 176
// pages, each job a process of its own, the sides taking turns:
// - the whole 168-page job on every core against the same job held to one core
//   (the whole process, from its start); goal: at most 0.65 of the one-core time
//   (median of the rounds' ratios);
// - the saves of 52 and 176 pages against the program before its parts were of a
//   fixed size (commit cc26dfc), when QM_BENCH_BEFORE names that program's
//   bench_JobPdf (built from that commit); goal: no slower (median of the rounds'
//   ratios at most 1.00);
// - the bytes the parts' own font subsets add: each file of the three listings
//   and of the system folder against the same report written as one part;
//   goal: at most 3 %.
#include "bench/DocumentTree.h"
#include "bench/Sides.h"
#include "engine/ExportSettings.h"
#include "engine/ProcessObjects.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uUser.h"
#include "platform/report/ExportFile.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/PagePainter.h"
#include "platform/report/pdf/PdfJoiner.h"
#include "platform/report/pdf/PdfParts.h"
#include "platform/report/pdf/PdfWriter.h"
#include "platform/widgets/ReportPrinter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <sched.h>

namespace {

constexpr int Rounds = 3;
constexpr double GoalRatio = 0.35;
constexpr size_t DistinctNamesWanted = 50'000;
constexpr const char* ChildFlag = "--job";
constexpr const char* PrintFlag = "--print";
constexpr const char* OneCoreFlag = "--job-on-one-core";
constexpr const char* SizesFlag = "--sizes";
constexpr int ListingRounds = 5;
constexpr double OneCoreGoal = 0.65;
constexpr double FontSubsetsGoal = 0.03;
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

// The report written as one part: its pages drawn into one document as a painter
// draws its part, joined as the writer joins its parts. Its size in bytes.
qint64 OnePartSize(const rpt::PreparedReport& AReport, rpt::PdfOptions AOptions)
{
    constexpr int Resolution = 1200;
    if (AOptions.creator.isEmpty())
        AOptions.creator = rpt::defaultPdfCreator();
    QBuffer part;
    part.open(QIODevice::WriteOnly);
    std::vector<QSizeF> sizes;
    {
        QPdfWriter writer(&part);
        writer.setResolution(Resolution);
        writer.setTitle(rpt::validUnicode(AOptions.title));
        writer.setCreator(rpt::validUnicode(AOptions.creator));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        rpt::PagePainter pages(AReport, writer.logicalDpiY());
        for (const rpt::PreparedPage& page : AReport.pages) {
            const QPageSize size(page.sizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
            writer.setPageSize(size);
            if (!sizes.empty())
                writer.newPage();
            sizes.push_back(page.sizeMm());
            painter.save();
            painter.scale(Resolution / rpt::ReportDpi, Resolution / rpt::ReportDpi);
            pages.paint(painter, page);
            painter.restore();
        }
    }
    QBuffer joined;
    joined.open(QIODevice::WriteOnly);
    rpt::PdfJoiner joiner(joined, AOptions);
    joiner.addPart(part.data(), sizes);
    joiner.finish();
    return joined.size();
}

// The child for the sizes: lists the tree, saves the PDF as the program does and
// writes it as one part; prints the pages and both sizes.
int RunSizes(const std::string& ARoot, const QString& AFile)
{
    Settings().SetRealtimePreview(false);
    Profile().SetExportType(expPdf);
    bench::ScanAndFilter(ARoot);
    TReportGenerator generator(nullptr, nullptr);
    generator.SetProcessEvents({});
    generator.GenerateReport();
    const auto report = generator.Report();
    if (!report || !report->complete)
        return 1;
    Settings().FrExport().ExportReport(*report, AFile, expPdf);
    std::printf("%zu %lld %lld\n", report->pages.size(), static_cast<long long>(QFileInfo(AFile).size()),
                static_cast<long long>(OnePartSize(*report, Settings().FrExport().PdfOptions())));
    return 0;
}

// Holds this process to the first processor it may run on, before any thread starts.
void HoldToOneCore()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
            return;
        }
    }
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

// What a job child of this program or of the program before tells: the numbers
// of its line (the program before prints scan, build, save and pages; this one
// splits the save into paint and join), and the wall time of the whole process.
struct TSaveRun {
    double Wall = 0;
    double Save = 0;
    size_t Pages = 0;
};

TSaveRun RunSave(const std::string& AProgram, const char* AFlag, const std::string& ARoot,
                 const std::string& AFile)
{
    const std::string command = AProgram + " " + AFlag + " '" + ARoot + "' '" + AFile + "'";
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "r");
    char line[512] = {};
    const bool read = pipe && std::fgets(line, sizeof line, pipe) != nullptr;
    if (!pipe || pclose(pipe) != 0 || !read) {
        std::fprintf(stderr, "the job on %s by %s failed\n", ARoot.c_str(), AProgram.c_str());
        std::exit(1);
    }
    TSaveRun run;
    run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> numbers;
    std::istringstream in(line);
    for (double n = 0; in >> n;)
        numbers.push_back(n);
    if (numbers.size() < 4) {
        std::fprintf(stderr, "the job on %s by %s told too little\n", ARoot.c_str(), AProgram.c_str());
        std::exit(1);
    }
    for (size_t i = 2; i + 1 < numbers.size(); ++i)
        run.Save += numbers[i];
    run.Pages = size_t(numbers.back());
    return run;
}

// Writes a tree of AFiles files "document-N.txt" (file N holding N % 64 bytes) in
// folders "Folder 1000"... of 1,000 each; false when it cannot be written.
bool MakeListingTree(const std::string& ARoot, int AFiles)
{
    for (int f = 0; AFiles > 0; ++f, AFiles -= bench::FilesPerFolder) {
        const std::string folder = ARoot + "/Folder " + std::to_string(1000 + f);
        if (!std::filesystem::create_directories(folder))
            return false;
        for (int i = 0; i < std::min(AFiles, bench::FilesPerFolder); ++i) {
            FILE* file = std::fopen((folder + "/document-" + std::to_string(i) + ".txt").c_str(), "wb");
            if (!file)
                return false;
            const std::string content(size_t(i % 64), 'x');
            const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
            if (std::fclose(file) != 0 || !written)
                return false;
        }
    }
    return true;
}

// The median over the rounds of one side's wall time over another's.
double MedianRatio(const bench::TSideTimes& ANumerator, const bench::TSideTimes& ADenominator)
{
    std::vector<double> ratios;
    for (size_t round = 0; round < ANumerator.Wall.size(); ++round)
        ratios.push_back(ANumerator.Wall[round] / ADenominator.Wall[round]);
    return bench::TSideTimes::Median(ratios);
}

// The listings of a few dozen to a few hundred pages (see the top of the file);
// the benchmark ends when a job fails.
void RunListings(const std::string& AFolder, const std::string& ASystemRoot)
{
    struct TListing {
        int Files;
        const char* Name;
    };
    // Files that make 52, 168 and 176 pages with the default profile (about 61 rows a page).
    const TListing listings[] = {{3'150, "52 pages"}, {10'200, "168 pages"}, {10'700, "176 pages"}};
    std::vector<std::string> roots;
    for (const TListing& listing : listings) {
        roots.push_back(AFolder + "/listing-" + std::to_string(listing.Files));
        if (!MakeListingTree(roots.back(), listing.Files)) {
            std::fprintf(stderr, "cannot write the tree %s\n", roots.back().c_str());
            std::exit(1);
        }
    }
    const std::string self = bench::ThisProgram();
    const std::string pdf = AFolder + "/listing.pdf";

    // The whole 168-page job on every core and on one.
    std::vector<bench::TSide> sides = {
        {"168-page job, every core",
         [&] {
             return bench::TTimes{RunSave(self, ChildFlag, roots[1], pdf).Wall, 0};
         }},
        {"168-page job, one core",
         [&] {
             return bench::TTimes{RunSave(self, OneCoreFlag, roots[1], pdf).Wall, 0};
         }},
    };
    std::vector<bench::TSideTimes> times = bench::Alternate(ListingRounds, sides);
    const double oneCore = MedianRatio(times[0], times[1]);
    for (size_t i = 0; i < sides.size(); ++i)
        std::printf("Job PDF: %-36s wall min %7.3f s median %7.3f s (%d rounds, each a process)\n",
                    sides[i].Name.c_str(), times[i].MinWall(), times[i].MedianWall(), ListingRounds);
    std::printf("Job PDF: the 168-page job on every core over one core %.2f (median of the rounds; %.2f by "
                "least times), goal <= %.2f: %s; %d cores; load average %s\n",
                oneCore, times[0].MinWall() / times[1].MinWall(), OneCoreGoal,
                bench::Verdict(oneCore <= OneCoreGoal), QThread::idealThreadCount(),
                bench::LoadAverage().c_str());

    // The saves of 52 and 176 pages against the program before.
    const QByteArray before = qgetenv("QM_BENCH_BEFORE");
    for (const size_t k : {size_t(0), size_t(2)}) {
        std::vector<TSaveRun> ours, theirs;
        sides = {{std::string("save of ") + listings[k].Name + ", this program", [&] {
                      ours.push_back(RunSave(self, ChildFlag, roots[k], pdf));
                      return bench::TTimes{ours.back().Save, 0};
                  }}};
        if (!before.isEmpty())
            sides.push_back({std::string("save of ") + listings[k].Name + ", the program before", [&] {
                                 theirs.push_back(RunSave(before.toStdString(), ChildFlag, roots[k], pdf));
                                 return bench::TTimes{theirs.back().Save, 0};
                             }});
        times = bench::Alternate(ListingRounds, sides);
        for (size_t i = 0; i < sides.size(); ++i)
            std::printf("Job PDF: %-44s (%zu pages) min %7.3f s median %7.3f s (%d rounds, each a process)\n",
                        sides[i].Name.c_str(), (i == 0 ? ours : theirs).back().Pages, times[i].MinWall(),
                        times[i].MedianWall(), ListingRounds);
        if (before.isEmpty()) {
            std::printf("Job PDF: save of %s against the program before: not measured (QM_BENCH_BEFORE names "
                        "no program), goal <= 1.00: missed\n",
                        listings[k].Name);
            continue;
        }
        const double ratio = MedianRatio(times[0], times[1]);
        std::printf("Job PDF: save of %s, this program's time over the program before's %.2f (median of the "
                    "rounds; %.2f by least times), goal <= 1.00: %s; load average %s\n",
                    listings[k].Name, ratio, times[0].MinWall() / times[1].MinWall(),
                    bench::Verdict(ratio <= 1.0), bench::LoadAverage().c_str());
    }

    // The bytes of the parts' own font subsets.
    roots.push_back(ASystemRoot);
    for (const std::string& root : roots) {
        const std::string command = self + " " + SizesFlag + " '" + root + "' '" + pdf + "'";
        FILE* pipe = popen(command.c_str(), "r");
        size_t count = 0;
        long long written = 0, onePart = 0;
        const int read = pipe ? std::fscanf(pipe, "%zu %lld %lld", &count, &written, &onePart) : 0;
        if (!pipe || pclose(pipe) != 0 || read != 3 || onePart <= 0) {
            std::fprintf(stderr, "the sizes of %s were not told\n", root.c_str());
            std::exit(1);
        }
        const double extra = double(written - onePart) / double(onePart);
        std::printf("Job PDF: %s, %zu pages in %zu parts: %lld bytes, as one part %lld; the parts' own font "
                    "subsets add %.1f %%, goal <= %.0f %%: %s\n",
                    root == ASystemRoot ? root.c_str() : "listing", count,
                    (count + rpt::pdfPagesPerPart(count) - 1) / rpt::pdfPagesPerPart(count), written, onePart,
                    100 * extra, 100 * FontSubsetsGoal, bench::Verdict(extra <= FontSubsetsGoal));
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::PinGermanJobEnvironment();
    if (argc == 4 && std::strcmp(argv[1], OneCoreFlag) == 0)
        HoldToOneCore();
    if (argc == 4 && (std::strcmp(argv[1], ChildFlag) == 0 || std::strcmp(argv[1], PrintFlag) == 0 ||
                      std::strcmp(argv[1], OneCoreFlag) == 0)) {
        QGuiApplication app(argc, argv);
        TProcessObjects processObjects;
        return RunJob(argv[2], QString::fromLocal8Bit(argv[3]), std::strcmp(argv[1], PrintFlag) == 0);
    }
    if (argc == 4 && std::strcmp(argv[1], SizesFlag) == 0) {
        QGuiApplication app(argc, argv);
        TProcessObjects processObjects;
        return RunSizes(argv[2], QString::fromLocal8Bit(argv[3]));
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
    RunListings(folder, root);
    return 0;
}
