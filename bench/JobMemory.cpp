// The memory of the whole job at a million files: writes a tree of 1,000 folders
// of 1,000 empty files once, then, in a process of its own started before any
// thread and in the German locale, does what a user does with it through the
// program's own objects: the preview window with its report builder and the
// scheduler with the real-time preview on. It books the tree and lets the
// scheduler scan and filter it and build the preview for the profile's output
// type (PDF), saves the PDF, then chooses CSV as the output type as the output
// page does (the scheduler builds the preview anew), saves the CSV, and does the
// same for XLS. Each save exports the report shown and builds once more, as the
// builder does. After every stage it prints the peak of the resident memory
// (VmHWM of /proc/self/status, as `/usr/bin/time -v` tells it) of the whole
// process so far and of the stage alone (the peak is reset to the present
// resident size before each stage where the kernel allows it). The goal: under
// 900 MiB at the peak of the whole job. It measures memory, not time, so every
// stage runs once (about a minute); the times are printed for orientation only.
//
// With "--keep <folder>" the tree (written there unless an earlier run left it)
// and the three files stay in that folder, to compare the outputs of two builds.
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
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using bench::SecondsOf;
using bench::TickUntilDone;

constexpr int Folders = 1'000;
constexpr double GoalBytes = 900.0 * 1024.0 * 1024.0;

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

// The whole job on the tree; the files go to AOutput. Exit status 0 when every
// stage ran and the goal was met, 1 when a stage failed, 3 when the goal was missed.
int RunJob(const std::string& ARoot, const QString& AOutput)
{
    const size_t files = size_t(Folders) * bench::FilesPerFolder;
    TStages stages(files);
    TFormPreviewFR preview;
    preview.resize(900, 700);
    preview.show();
    TReportGenerator& generator = preview.ReportGenerator();
    // The preview of the profile's output type, shown as the scheduler builds it.
    const auto shown = [&](TExportType AType) {
        return Profile().ExportType() == AType && preview.Preview().report() &&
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
    ran = ran && stages.Run("preview for PDF", [&] {
        TickUntilDone(ActionStates().GenerateReport());
        return shown(expPdf);
    });
    const struct {
        TExportType Type;
        const char* Choose;
        const char* Save;
        const char* File;
    } outputs[] = {{expPdf, nullptr, "save PDF", "report.pdf"},
                   {expCsv, "choose CSV, preview", "save CSV", "report.csv"},
                   {expXls, "choose XLS, preview", "save XLS", "report.xls"}};
    for (const auto& output : outputs) {
        if (output.Choose)
            ran = ran && stages.Run(output.Choose, [&] {
                // What the output page does when another output type is chosen.
                Profile().SetExportType(output.Type);
                Messenger().InformReceivers(msgCheckColumnWidths);
                RequestReport();
                TickUntilDone(ActionStates().GenerateReport());
                return shown(output.Type);
            });
        ran = ran && stages.Run(output.Save, [&] {
            const QString fileName = AOutput + u'/' + QString::fromLatin1(output.File);
            // What saving does, but a failure is printed, not shown in a box.
            try {
                generator.ExportReport(fileName);
            } catch (const EQmError& e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
                return false;
            }
            return shown(output.Type);
        });
    }
    if (!ran)
        return 1;
    const bool met = stages.Peak() < long(GoalBytes);
    std::printf("Job memory: load average %s; %zu files: peak of the whole job %.1f MiB, %.0f B/item "
                "(goal: under 900 MiB: %s)\n",
                bench::LoadAverage().c_str(), files, MiB(stages.Peak()),
                double(stages.Peak()) / double(files), bench::Verdict(met));
    return met ? 0 : 3;
}

// The job in a process of its own, before this one has made any thread, so no
// memory of the tree's writing counts.
int RunApart(int argc, char** argv, const std::string& ARoot, const std::string& AOutput)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        int status = 1;
        {
            QApplication app(argc, argv);
            TProcessObjects processObjects;
            status = RunJob(ARoot, QString::fromStdString(AOutput));
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 1;
    return WEXITSTATUS(status);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The German locale, pinned as the tests pin it, before Qt reads it.
    qputenv("LANG", "de_DE.UTF-8");
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("TZ", "Europe/Berlin");
    std::string keep;
    if (argc == 3 && std::strcmp(argv[1], "--keep") == 0)
        keep = argv[2];
    else if (!bench::NoArguments(argc, argv))
        return 2;

    if (!keep.empty()) {
        // The tree of an earlier run is scanned again, so that the outputs of two
        // builds differ at most in the time of the report.
        const std::string root = keep + "/tree";
        if (!QFileInfo::exists(QString::fromStdString(root)) &&
            !bench::MakeDocumentTree(root, false, Folders)) {
            std::fprintf(stderr, "cannot write the tree in %s\n", root.c_str());
            return 1;
        }
        const int status = RunApart(1, argv, root, keep);
        return status == 3 ? 0 : status;
    }
    const benchmedia::TTempRoot dir("qm-job");
    const std::string root = dir.Path() + "/tree";
    int status = 1;
    if (!bench::MakeDocumentTree(root, false, Folders))
        std::fprintf(stderr, "cannot write the tree in %s\n", root.c_str());
    else
        status = RunApart(1, argv, root, dir.Path());
    // A missed goal is a figure, not a failure of the benchmark.
    return status == 3 ? 0 : status;
}
