// A listing of plain files must fit comfortably in memory: scans a generated tree
// of 1,000,000 empty files whose paths are 85 characters long through the source
// tree, as the program does, first as 1,000 folders of 1,000 files, then with
// every file gathered into one folder, and reports the peak of the resident
// memory (VmHWM) during each scan per listed item: of the whole process, as
// `/usr/bin/time -v` tells it, and above what the process held before the scan.
// Each scan runs in a process of its own.
// Also the heap that the listing keeps once the scan has ended (names,
// dictionaries and folder items included). The tree lives in /tmp and is
// removed at the end. Goal: at most 600 bytes per item at the peak, for both.
#include "engine/ProcessObjects.h"
#include "engine/uIOInfo.h"
#include "engine/uSources.h"

#include "MediaFixtures.h"
#include "Sides.h"

#include <QGuiApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace benchmedia;

constexpr int FolderCount = 1000;
constexpr int FilesPerFolder = 1000;
constexpr size_t PathLength = 85;
constexpr double GoalBytesPerItem = 600;

// A file name ending in ATail that makes a path of PathLength characters in a
// folder whose path with its "/" is AStemLength characters long.
std::string FileName(size_t AStemLength, const std::string& ATail)
{
    std::string name = "document-of-the-quarterly-report";
    const size_t want =
        PathLength > AStemLength + name.size() + ATail.size() ? PathLength - AStemLength - ATail.size() : 1;
    name.resize(want, 'x');
    return name + ATail;
}

std::string Folder(const std::string& ARoot, int AFolder)
{
    char name[32];
    std::snprintf(name, sizeof name, "/d%04d", AFolder);
    return ARoot + name;
}

std::string Tail(const char* AFormat, int A, int B = 0)
{
    char tail[32];
    std::snprintf(tail, sizeof tail, AFormat, A, B);
    return tail;
}

// Folders "d0000" to "d0999", each with FilesPerFolder empty files whose full
// paths are PathLength characters long.
bool MakeTree(const std::string& ARoot)
{
    for (int f = 0; f < FolderCount; ++f) {
        const std::string path = Folder(ARoot, f);
        if (::mkdir(path.c_str(), 0755) != 0)
            return false;
        const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return false;
        for (int i = 0; i < FilesPerFolder; ++i) {
            const std::string name = FileName(path.size() + 1, Tail("-%04d.txt", i));
            const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) {
                ::close(dir);
                return false;
            }
            ::close(fd);
        }
        ::close(dir);
    }
    return true;
}

// Moves every file of MakeTree into the one folder "whole", their paths as long
// as before, and removes the emptied folders.
bool GatherIntoOneFolder(const std::string& ARoot)
{
    const std::string whole = ARoot + "/whole";
    if (::mkdir(whole.c_str(), 0755) != 0)
        return false;
    const int to = ::open(whole.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (to < 0)
        return false;
    bool moved = true;
    for (int f = 0; f < FolderCount && moved; ++f) {
        const std::string path = Folder(ARoot, f);
        const int from = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (from < 0) {
            moved = false;
            break;
        }
        for (int i = 0; i < FilesPerFolder && moved; ++i)
            moved = ::renameat(from, FileName(path.size() + 1, Tail("-%04d.txt", i)).c_str(), to,
                               FileName(whole.size() + 1, Tail("-%04d-%04d.txt", f, i)).c_str()) == 0;
        ::close(from);
        moved = moved && ::rmdir(path.c_str()) == 0;
    }
    ::close(to);
    return moved;
}

// Scans the tree at ARoot into a new source tree, as the program does, and prints
// what the process held at the peak and what the listing keeps; whether the
// listing is whole.
bool Measure(const char* AShape, const std::string& ARoot, size_t AExpected)
{
    TIOReader errors;
    const std::atomic<bool> cancel{false};
    size_t items = 0;
    long before = 0;
    long peak = 0;
    size_t heapDelta = 0;
    double seconds = 0;
    {
        TSourceInfoRoot tree(errors);
        before = bench::StatusBytes("VmRSS:");
        const size_t heapBefore = bench::HeapInUse();
        seconds = SecondsOf([&] { tree.AddFolderTree(QString::fromStdString(ARoot), cancel); });
        peak = bench::StatusBytes("VmHWM:");
        heapDelta = bench::HeapInUse() - heapBefore;
        items = size_t(tree.ContentInfo().Count());
    }
    std::printf("ListedItems: %s: %zu items listed of %zu (paths of %zu characters) in %.2f s, %zu read "
                "errors\n",
                AShape, items, AExpected, PathLength, seconds, errors.List().size());
    if (before <= 0 || peak <= 0) {
        std::printf("ListedItems: %s: the peak cannot be read (goal: at most %.0f bytes/item: %s)\n", AShape,
                    GoalBytesPerItem, bench::Verdict(false));
        return false;
    }
    const double perItem = double(peak) / double(items);
    std::printf(
        "ListedItems: %s: peak %.1f MB, %.1f bytes/item (goal: at most %.0f: %s), %.1f above the %.1f "
        "MB before the scan\n",
        AShape, double(peak) / 1e6, perItem, GoalBytesPerItem, bench::Verdict(perItem <= GoalBytesPerItem),
        double(peak - before) / double(items), double(before) / 1e6);
    std::printf("ListedItems: %s: kept after the scan %.1f bytes/item of heap\n", AShape,
                double(heapDelta) / double(items));
    return items == AExpected;
}

// Measure in a process of its own, started from this one before it has made any
// thread: neither another scan's peak nor its freed memory counts, as when the
// program scans once. Whether the listing was whole.
bool MeasureApart(int argc, char** argv, const char* AShape, const std::string& ARoot, size_t AExpected)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        bool whole = false;
        {
            QGuiApplication app(argc, argv);
            TProcessObjects processObjects;
            whole = Measure(AShape, ARoot, AExpected);
        }
        std::fflush(nullptr);
        ::_exit(whole ? 0 : 1); // the tree is the parent's to remove
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!bench::NoArguments(argc, argv))
        return 2;

    TTempRoot root("qm-mem");
    if (!MakeTree(root.Path())) {
        std::fprintf(stderr, "cannot make the file tree in %s\n", root.Path().c_str());
        return 1;
    }
    RunFind(root.Path()); // warm the cache

    const size_t files = size_t(FolderCount) * FilesPerFolder;
    bool whole = MeasureApart(argc, argv, "1000 folders of 1000 files", root.Path(), files + FolderCount + 1);
    if (!GatherIntoOneFolder(root.Path())) {
        std::fprintf(stderr, "cannot gather the files into one folder in %s\n", root.Path().c_str());
        return 1;
    }
    RunFind(root.Path());
    whole = MeasureApart(argc, argv, "one folder of 1000000 files", root.Path(), files + 2) && whole;
    return whole ? 0 : 1;
}
