// A listing of plain files must fit comfortably in memory: scans a generated tree
// of 1,000,000 empty files (1,000 folders of 1,000) whose paths are about 85
// characters long through the source tree, as the program does, and reports the
// resident memory and the heap that the listing holds per listed item (names,
// dictionaries and folder items included). The tree lives in /tmp and is removed
// at the end. Goal: at most 600 bytes per item.
#include "engine/ProcessObjects.h"
#include "engine/uIOInfo.h"
#include "engine/uSources.h"

#include "MediaFixtures.h"
#include "Sides.h"

#include <QGuiApplication>

#include <atomic>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace benchmedia;

constexpr int FolderCount = 1000;
constexpr int FilesPerFolder = 1000;
constexpr size_t PathLength = 85;
constexpr double GoalBytesPerItem = 600;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Folders "d0000" to "d0999", each with FilesPerFolder empty files whose full
// paths are PathLength characters long.
bool MakeTree(const std::string& ARoot)
{
    char folder[32];
    for (int f = 0; f < FolderCount; ++f) {
        std::snprintf(folder, sizeof folder, "/d%04d", f);
        const std::string path = ARoot + folder;
        if (::mkdir(path.c_str(), 0755) != 0)
            return false;
        const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return false;
        const size_t stemLength = path.size() + 1; // with the "/"
        for (int i = 0; i < FilesPerFolder; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "-%04d.txt", i);
            std::string name = "document-of-the-quarterly-report";
            const size_t want = PathLength > stemLength + name.size() + 9 ? PathLength - stemLength - 9 : 1;
            name.resize(want, 'x');
            name += number;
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    if (!bench::NoArguments(argc, argv))
        return 2;

    TTempRoot root("qm-mem");
    if (!MakeTree(root.Path())) {
        std::fprintf(stderr, "cannot make the file tree in %s\n", root.Path().c_str());
        return 1;
    }
    RunFind(root.Path()); // warm the cache

    TIOReader errors;
    const std::atomic<bool> cancel{false};
    size_t items = 0;
    long residentDelta = 0;
    size_t heapDelta = 0;
    double seconds = 0;
    {
        TSourceInfoRoot tree(errors);
        // What the listing keeps: the walk's passing buffers are handed back first.
        malloc_trim(0);
        const long residentBefore = ResidentBytes();
        const size_t heapBefore = HeapInUse();
        seconds = SecondsOf([&] { tree.AddFolderTree(root.QPath(), cancel); });
        malloc_trim(0);
        residentDelta = ResidentBytes() - residentBefore;
        heapDelta = HeapInUse() - heapBefore;
        items = size_t(tree.ContentInfo().Count());
    }
    const size_t expected = size_t(FolderCount) * FilesPerFolder + FolderCount + 1;
    std::printf("ListedItems: %zu items listed of %zu (paths of %zu characters) in %.2f s, %zu read errors\n",
                items, expected, PathLength, seconds, errors.List().size());
    const double resident = double(residentDelta) / double(items);
    std::printf("ListedItems: resident %8.1f bytes/item (goal: at most %.0f: %s)\n", resident,
                GoalBytesPerItem, bench::Verdict(resident <= GoalBytesPerItem));
    std::printf("ListedItems: heap     %8.1f bytes/item\n", double(heapDelta) / items);
    return items == expected ? 0 : 1;
}
