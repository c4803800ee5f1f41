// The memory of the whole job at a million files: writes a tree of 1,000 folders
// of 1,000 empty files whose names all differ and are 20 to 30 characters long
// once, then, for each of the seven output types in a process of its own started
// before any thread and in the German locale, does what a user does with it
// through the program's own objects: the preview window with its report builder
// and the scheduler with the real-time preview on. It books the tree, lets the
// scheduler scan and filter it, chooses the output type as the output page does
// (the scheduler builds the preview for it) and saves the report shown as the
// builder does. After every stage it prints the peak of the resident memory
// (VmHWM of /proc/self/status, as `/usr/bin/time -v` tells it) of the whole
// process so far and of the stage alone (the peak is reset to the present
// resident size before each stage where the kernel allows it). The goal: under
// 900 MiB at the peak of each type's job, with room to spare: a peak moves by
// some tens of MiB between runs (what the C library keeps, the tree's path), so
// each type's peak is also held against 850 MiB, the goal less that spread. It measures memory, not time, so
// every stage runs once (a minute or two a type); the times are printed for orientation only.
//
// With "--keep <folder>" the tree (written there unless an earlier run left it)
// and the files stay in that folder, to compare the outputs of two builds; with
// "--only <extension>" (pdf, csv, xls, txt, html, xml, rtf) only that type's job
// runs.
#include "bench/DocumentTree.h"
#include "bench/MediaFixtures.h"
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
#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using bench::SecondsOf;
using bench::TickUntilDone;

constexpr int Folders = 1'000;
constexpr double GoalBytes = 900.0 * 1024.0 * 1024.0;
// The goal less the spread of a peak between runs.
constexpr double RoomBytes = 850.0 * 1024.0 * 1024.0;

// Sets VmHWM back to the present resident size; false where the kernel does not allow it.
bool ResetPeak()
{
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

double MiB(long ABytes)
{
    return double(ABytes) / 1048576.0;
}

// Runs the work as one stage and prints the peak of the process during it and so
// far, and the heap in use after it (what the C library keeps of freed memory
// counts in the peak but not there); whether the work was done.
class TStages {
public:
    explicit TStages(size_t AItems) : FItems(AItems) {}

    template <class Work> bool Run(const char* AName, Work AWork)
    {
        const bool apart = ResetPeak();
        bool done = false;
        const double seconds = SecondsOf([&] { done = AWork(); });
        const long stage = bench::StatusBytes("VmHWM:");
        const double inUse = MiB(long(bench::HeapInUse()));
        FPeak = std::max(FPeak, stage);
        if (apart)
            std::printf("Job memory: %-22s peak of the stage %7.1f MiB, of the job so far %7.1f MiB "
                        "(%6.0f B/item); heap in use after it %7.1f MiB; %6.1f s\n",
                        AName, MiB(stage), MiB(FPeak), double(FPeak) / double(FItems), inUse, seconds);
        else
            std::printf("Job memory: %-22s peak of the job so far %7.1f MiB (%6.0f B/item); heap in use "
                        "after it %7.1f MiB; %6.1f s\n",
                        AName, MiB(FPeak), double(FPeak) / double(FItems), inUse, seconds);
        std::fflush(stdout);
        if (!done)
            std::fprintf(stderr, "%s failed\n", AName);
        return done;
    }

    [[nodiscard]] long Peak() const { return FPeak; }

private:
    size_t FItems;
    long FPeak = 0;
};

// The output types, each saved by a job of its own.
struct TOutput {
    TExportType Type;
    const char* Name;
    const char* File;
};
constexpr TOutput Outputs[] = {{expPdf, "PDF", "report.pdf"},    {expCsv, "CSV", "report.csv"},
                               {expXls, "XLS", "report.xls"},    {expTxt, "TXT", "report.txt"},
                               {expHtml, "HTML", "report.html"}, {expXml, "Excel XML", "report.xml"},
                               {expRtf, "RTF", "report.rtf"}};

// The whole job for one output type on the tree; the file goes to AOutput. Exit
// status 0 when every stage ran and the goal was met with room, 4 when it was met
// without room, 3 when it was missed, 1 when a stage failed.
int RunJob(const std::string& ARoot, const QString& AOutput, const TOutput& AType)
{
    const size_t files = size_t(Folders) * bench::FilesPerFolder;
    TStages stages(files);
    TFormPreviewFR preview;
    preview.resize(900, 700);
    preview.show();
    TReportGenerator& generator = preview.ReportGenerator();
    // The preview of the profile's output type, shown as the scheduler builds it.
    const auto shown = [&] {
        return Profile().ExportType() == AType.Type && preview.Preview().report() &&
               preview.Preview().report()->complete && preview.Preview().report() == generator.Report();
    };
    bool ran = stages.Run("book and scan", [&] {
        Planner().BookAddItems({QString::fromStdString(ARoot)});
        TickUntilDone(ActionStates().AddItems());
        return true;
    });
    ran = ran && stages.Run("filter", [] {
        TickUntilDone(ActionStates().UpdateFilter());
        return !Profile().Filter().FilterInfo().ValidItems().empty();
    });
    ran = ran && stages.Run("choose type, preview", [&] {
        // What the output page does when an output type is chosen.
        Profile().SetExportType(AType.Type);
        Messenger().InformReceivers(msgCheckColumnWidths);
        RequestReport();
        TickUntilDone(ActionStates().GenerateReport());
        return shown();
    });
    ran = ran && stages.Run("save", [&] {
        const QString fileName = AOutput + u'/' + QString::fromLatin1(AType.File);
        // What saving does, but a failure is printed, not shown in a box.
        try {
            generator.ExportReport(fileName);
        } catch (const EQmError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            return false;
        }
        return shown();
    });
    if (!ran)
        return 1;
    const bool met = stages.Peak() < long(GoalBytes);
    const bool room = stages.Peak() < long(RoomBytes);
    std::printf("Job memory: %s: load average %s; %zu files: peak of the whole job %.1f MiB, %.0f B/item "
                "(goal: under 900 MiB: %s; with room for the spread between runs, under 850 MiB: %s)\n",
                AType.Name, bench::LoadAverage().c_str(), files, MiB(stages.Peak()),
                double(stages.Peak()) / double(files), bench::Verdict(met), bench::Verdict(room));
    return met ? (room ? 0 : 4) : 3;
}

// The job for one type in a process of its own, started before this one has made
// any thread, so no memory of the tree's writing or of another type counts.
int RunApart(char* AProgram, const std::string& ARoot, const std::string& AOutput, const TOutput& AType)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        int status = 1;
        {
            int argc = 1;
            char* argv[] = {AProgram, nullptr};
            QApplication app(argc, argv);
            TProcessObjects processObjects;
            status = RunJob(ARoot, QString::fromStdString(AOutput), AType);
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 1;
    return WEXITSTATUS(status);
}

// Writes AFolders folders of FilesPerFolder empty files whose names all differ and
// are 20 to 30 characters long, as names in real folders are: a few words and a
// running number, the same every run. False when a file cannot be written.
bool MakeDistinctNameTree(const std::string& ARoot, int AFolders)
{
    static const char* const words[] = {"Angebot", "Rechnung",   "Protokoll",   "Entwurf",   "Bericht",
                                        "Vertrag", "Notiz",      "Aufstellung", "Brief",     "Liste",
                                        "Planung", "Abrechnung", "Konzept",     "Übersicht", "Antrag"};
    static const char* const extensions[] = {".txt", ".pdf", ".docx", ".odt", ".jpg", ".xlsx"};
    constexpr size_t wordCount = sizeof words / sizeof *words;
    uint32_t random = 12345;
    const auto next = [&random] {
        random = random * 1103515245u + 12345u;
        return (random >> 16) & 0x7fff;
    };
    for (int f = 0; f < AFolders; ++f) {
        const std::string folder = ARoot + "/Ordner " + std::to_string(1000 + f);
        if (!QDir().mkpath(QString::fromStdString(folder)))
            return false;
        for (int i = 0; i < bench::FilesPerFolder; ++i) {
            // The number makes the name unique; words fill it up to its length.
            std::string number(1, ' ');
            number += std::to_string(f * bench::FilesPerFolder + i);
            const std::string extension = extensions[next() % 6];
            const size_t length = 20 + next() % 11;
            std::string name;
            while (QString::fromStdString(name).size() + number.size() + extension.size() < length) {
                if (!name.empty())
                    name += '-';
                name += words[next() % wordCount];
            }
            QString stem = QString::fromStdString(name);
            stem.truncate(qsizetype(length - number.size() - extension.size()));
            const std::string path = folder + "/" + stem.toStdString() + number + extension;
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
        }
    }
    return true;
}

// Runs the job for the types chosen (all when AOnly is empty) on the tree, each in
// a process of its own, and prints each type's peak against the goal; the exit
// status: 0 when every job ran, else 1.
int RunAll(char* AProgram, const std::string& ARoot, const std::string& AOutput, const std::string& AOnly)
{
    struct TResult {
        const char* Name;
        int Status;
    };
    std::vector<TResult> results;
    for (const TOutput& output : Outputs)
        if (AOnly.empty() || AOnly == std::string(output.File).substr(7))
            results.push_back({output.Name, RunApart(AProgram, ARoot, AOutput, output)});
    bool ran = !results.empty();
    for (const TResult& result : results) {
        const bool done = result.Status == 0 || result.Status == 3 || result.Status == 4;
        if (!done)
            ran = false;
        std::printf("Job memory: %-10s peak under 900 MiB: %s; under 850 MiB: %s\n", result.Name,
                    !done ? "failed" : bench::Verdict(result.Status != 3),
                    !done ? "failed" : bench::Verdict(result.Status == 0));
    }
    return ran ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    bench::PinGermanJobEnvironment();
    std::string keep;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--keep") == 0)
            keep = argv[++i];
        else if (i + 1 < argc && std::strcmp(argv[i], "--only") == 0)
            only = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--keep <folder>] [--only pdf|csv|xls|txt|html|xml|rtf]\n",
                         argv[0]);
            return 2;
        }
    }

    if (!keep.empty()) {
        // The tree of an earlier run is scanned again, so that the outputs of two
        // builds differ at most in the time of the report.
        const std::string root = keep + "/tree";
        if (!QFileInfo::exists(QString::fromStdString(root)) && !MakeDistinctNameTree(root, Folders)) {
            std::fprintf(stderr, "cannot write the tree in %s\n", root.c_str());
            return 1;
        }
        return RunAll(argv[0], root, keep, only);
    }
    const benchmedia::TTempRoot dir("qm-job");
    const std::string root = dir.Path() + "/tree";
    if (!MakeDistinctNameTree(root, Folders)) {
        std::fprintf(stderr, "cannot write the tree in %s\n", root.c_str());
        return 1;
    }
    // A missed goal is a figure, not a failure of the benchmark.
    return RunAll(argv[0], root, dir.Path(), only);
}
