// From a booked folder to a PDF file: books a generated tree of 100,000 files
// (100 folders of 1,000), lets the scheduler scan and filter it, builds the report
// of the default profile and writes it as PDF. Prints the time of each stage and
// the memory the prepared report holds.
#include "bench/DocumentTree.h"
#include "bench/Sides.h"
#include "engine/ExportSettings.h"
#include "engine/ProcessObjects.h"
#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uSources.h"
#include "engine/uUser.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

using bench::SecondsOf;
using bench::TickUntilDone;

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
    Profile().SetExportType(expPdf);
    // The builder is made after the scan: no report is built through the scheduler.
    Settings().SetRealtimePreview(false);

    const double scan = SecondsOf([&] {
        Planner().BookAddItems({QString::fromStdString(root)});
        TickUntilDone(ActionStates().AddItems());
    });
    const double filter = SecondsOf([] { TickUntilDone(ActionStates().UpdateFilter()); });
    const auto& folders = Profile().Filter().FilterInfo().ValidItems();

    TReportGenerator generator(nullptr, nullptr);
    generator.SetProcessEvents({});
    const double build = SecondsOf([&] { generator.GenerateReport(); });
    const auto report = generator.Report();
    if (!report || !report->complete) {
        std::fprintf(stderr, "the report was not built\n");
        return 1;
    }
    const QString pdf = dir.path() + QStringLiteral("/report.pdf");
    const double exportSeconds = SecondsOf([&] { Settings().FrExport().ExportReport(*report, pdf, expPdf); });

    std::printf("Report build: %d folders listed after filtering, %zu pages\n", int(folders.size()),
                report->pages.size());
    std::printf("Report build: book and scan %.2f s, filter %.2f s, build %.2f s, PDF export %.2f s\n", scan,
                filter, build, exportSeconds);
    std::printf("Report build: prepared report about %.1f MiB (%zu objects)\n",
                double(report->approximateBytes()) / 1048576.0, report->objectCount());
    return 0;
}
