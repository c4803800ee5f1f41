// The start-up loads the default profile before the main window opens: loads a
// profile file of about 1.2 MB whose "Columns" holds 300,000 child elements,
// once as elements of no meaning and once as 300,000 numbered columns. Goal:
// under 1 s for each, so such a file never holds up the start.
#include "engine/ProcessObjects.h"
#include "engine/uProfile.h"
#include "engine/uSerialization.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int Children = 300'000;
constexpr double GoalSeconds = 1.0;

// With ANumbered, each child is an Item<i> element holding a Kind of sokName; without it, each
// child is an empty "<x/>" of exactly 4 bytes.
QByteArray ProfileText(bool ANumbered)
{
    QByteArray content = "<?xml version=\"1.0\"?>\n<Quillmere-Profile><Columns>";
    // The capacity is only an estimate; the array still grows if the numbered elements turn out
    // longer.
    content.reserve(Children * (ANumbered ? 40 : 4) + 100);
    for (int i = 0; i < Children; ++i) {
        if (ANumbered)
            content +=
                "<Item" + QByteArray::number(i) + "><Kind>sokName</Kind></Item" + QByteArray::number(i) + ">";
        else
            content += "<x/>";
    }
    content += "</Columns></Quillmere-Profile>\n";
    return content;
}

void BM_LoadProfileWithManyChildren(benchmark::State& state)
{
    // The argument comes from Arg(0) and Arg(1) in the registration below, so each variant runs as
    // its own benchmark.
    const bool numbered = state.range(0) != 0;
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("DefaultProfile.qmrx"));
    QFile file(fileName);
    // The file is written once, before the timed loop, so only Serializer().Load is timed.
    if (!file.open(QIODevice::WriteOnly) || file.write(ProfileText(numbered)) < 0) {
        state.SkipWithError("cannot write the profile file");
        return;
    }
    // The file is closed so its data is on disk before Load reads it by name.
    file.close();
    double slowest = 0;
    // The slowest run is kept, not the fastest, because the goal is that no load holds up the
    // start.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Serializer().Load(fileName);
        slowest = std::max(slowest,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel(numbered ? "numbered columns" : "elements of no meaning");
    // The count comes from the profile after the last load.
    state.counters["columns"] = double(Profile().Columns().Count());
    std::printf("loading a %.1f MB profile with %d children under Columns (%s): slowest run %.3f s, "
                "%d columns (goal under %.1f s): %s\n",
                double(QFile(fileName).size()) / 1e6, Children,
                numbered ? "numbered columns" : "elements of no meaning", slowest,
                Profile().Columns().Count(), GoalSeconds, slowest < GoalSeconds ? "met" : "MISSED");
}
// Three fixed iterations give each variant the same three loads to measure.
BENCHMARK(BM_LoadProfileWithManyChildren)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;

    benchmark::Initialize(&argc, argv);
    // Arguments left over after benchmark::Initialize end the run with 2.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
