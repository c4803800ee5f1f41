// The folder tree while files are written into an open folder: a window shows the
// tree of a folder of 100,000 files (and a few sub-folders), opened. A second
// thread then writes 4,000 files into that folder and removes 2,000 of them, one
// change every half millisecond, while the window's event loop runs; a timer that
// ticks every 2 ms records the longest gap between its ticks (the longest the
// window could not answer). Goal: at most 100 ms. Beside it, as references: the
// longest gap over as long a time with nothing written (what the machine's load
// gives), and the time one read of the folder takes (what each change cost when
// the tree read the folder again on every change).
// The folder lives in /tmp and is removed at the end.
#include "controls/ShellFolderModel.h"

#include "bench/Sides.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int FileCount = 100'000;
constexpr int FilesWritten = 4'000;
constexpr int FilesRemoved = 2'000;
constexpr auto ChangeEvery = std::chrono::microseconds(500);
constexpr int TickMs = 2;
constexpr double GoalMs = 100;

QTemporaryDir* gDir = nullptr;

std::string FilePath(const char* APrefix, int AIndex)
{
    return gDir->path().toStdString() + "/" + APrefix + std::to_string(AIndex) + ".txt";
}

bool WriteFile(const std::string& APath)
{
    const int fd = ::open(APath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const char Text[] = "a line of text in a file written while the tree is open\n";
    const bool written = ::write(fd, Text, sizeof Text - 1) == ssize_t(sizeof Text - 1);
    return ::close(fd) == 0 && written;
}

bool MakeFolder()
{
    for (const char* folder : {"/Archive", "/Inbox", "/Outbox"}) {
        if (::mkdir((gDir->path().toStdString() + folder).c_str(), 0755) != 0)
            return false;
    }
    for (int i = 0; i < FileCount; ++i) {
        if (!WriteFile(FilePath("file ", i)))
            return false;
    }
    return true;
}

/// The longest gap between the ticks of a timer on the event loop while the work
/// runs on a thread of its own, then for half a second more (the tree reads a
/// folder a moment after it changed), in milliseconds.
double LongestPauseMs(const std::function<void()>& AWork)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(TickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();
    QEventLoop loop;
    std::thread worker([&] {
        AWork();
        QMetaObject::invokeMethod(
            &loop, [&loop] { QTimer::singleShot(500, &loop, &QEventLoop::quit); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    ticker.stop();
    return double(longest) / 1e6;
}

void WriteAndRemove()
{
    auto next = std::chrono::steady_clock::now();
    int removed = 0;
    for (int i = 0; i < FilesWritten; ++i) {
        if (!WriteFile(FilePath("new ", i)))
            std::fprintf(stderr, "cannot write %s\n", FilePath("new ", i).c_str());
        // Every other change after the first thousand removes one written before.
        if (i >= 1'000 && removed < FilesRemoved && i % 2 == 0)
            ::unlink(FilePath("new ", removed++).c_str());
        next += ChangeEvery;
        std::this_thread::sleep_until(next);
    }
}

void Idle()
{
    std::this_thread::sleep_for(ChangeEvery * FilesWritten);
}

void BM_LongestPauseWhileFilesAreWritten(benchmark::State& state)
{
    TShellFolderModel model({gDir->path()});
    QTreeView view;
    view.setModel(&model);
    QObject::connect(&view, &QTreeView::collapsed, &model, &TShellFolderModel::FolderCollapsed);
    QObject::connect(&view, &QTreeView::expanded, &model, &TShellFolderModel::FolderExpanded);
    view.resize(400, 600);
    view.show();
    const QModelIndex root = model.index(0, 0);
    view.expand(root);
    QCoreApplication::processEvents();

    // One read of the folder, as the tree reads a folder it opens again.
    const double readMs = bench::SecondsOf([&] {
                              view.collapse(root);
                              view.expand(root);
                          }) *
                          1e3;
    double idleMs = 0;
    double writtenMs = 0;
    for (auto _ : state) {
        idleMs = LongestPauseMs(Idle);
        writtenMs = LongestPauseMs(WriteAndRemove);
    }
    state.counters["longest pause ms"] = writtenMs;
    state.counters["idle ms"] = idleMs;
    state.counters["one read ms"] = readMs;
    std::printf(
        "folder tree, %d files written and %d removed in an open folder of %d files: longest pause "
        "%.1f ms (goal at most %.0f ms): %s; with nothing written %.1f ms; one read of the folder %.1f "
        "ms; load average %s\n",
        FilesWritten, FilesRemoved, FileCount, writtenMs, GoalMs, bench::Verdict(writtenMs <= GoalMs), idleMs,
        readMs, bench::LoadAverage().c_str());
    if (model.rowCount(root) != 3)
        state.SkipWithError("the tree does not show the three sub-folders");
}
BENCHMARK(BM_LongestPauseWhileFilesAreWritten)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QTemporaryDir dir;
    gDir = &dir;
    if (!dir.isValid() || !MakeFolder()) {
        std::fprintf(stderr, "cannot make the folder of %d files in %s\n", FileCount, qPrintable(dir.path()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
