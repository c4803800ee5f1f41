/*
 * Builds and removes a temporary tree with POSIX *at calls relative to opened folder descriptors,
 * so no single call gets a path longer than one name. OpenParent walks a relative path folder by
 * folder from the root and hands back the last folder's descriptor and the final name, which the
 * Make helpers then create. The destructor empties the tree through descriptors without entering
 * symbolic links, then removes the root. Path, Names and Contents pass whole paths, so they work
 * only where a path-based call can.
 */
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmtest {

namespace {

std::string Str(QByteArrayView v)
{
    return std::string(v.data(), size_t(v.size()));
}

// Opens the folder that holds the last name of rel (below root), name by name,
// and gives that name.
int OpenParent(const QByteArray& root, QByteArrayView rel, std::string& last)
{
    // O_PATH descriptors are enough for *at calls. For rel "a/b/c" it opens the root, then a, then
    // b, closing each one behind it, and returns b's descriptor with last "c". An empty name from
    // "a//b" duplicates the current descriptor, so the walk stays in place.
    int fd = open(root.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string path = Str(rel);
    size_t start = 0;
    while (fd >= 0) {
        const size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            last = path.substr(start);
            return fd;
        }
        const std::string name = path.substr(start, slash - start);
        const int next = name.empty() ? dup(fd) : openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        start = slash + 1;
    }
    // Reached when the root or a folder on the way does not open; every descriptor opened so far
    // is already closed.
    return -1;
}

void RemoveContents(int dirFd)
{
    // On success fdopendir takes over dirFd and closedir closes it; on failure it is closed here.
    DIR* dir = fdopendir(dirFd);
    if (dir == nullptr) {
        close(dirFd);
        return;
    }
    while (const dirent* d = readdir(dir)) {
        const char* n = d->d_name;
        if (strcmp(n, ".") == 0 || strcmp(n, "..") == 0)
            continue;
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW makes a link to a folder not count as a folder, so it is unlinked as
        // a link, never entered.
        if (fstatat(dirfd(dir), n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            const int sub = openat(dirfd(dir), n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Children go first because AT_REMOVEDIR removes only empty folders; the recursive
            // call closes sub itself.
            if (sub >= 0)
                RemoveContents(sub);
            unlinkat(dirfd(dir), n, AT_REMOVEDIR);
        } else {
            unlinkat(dirfd(dir), n, 0);
        }
    }
    closedir(dir);
}

} // namespace

TTempTree::TTempTree()
{
    const char* tmp = getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces XXXXXX in place; on failure FRoot keeps
    // the pattern.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qmtree-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "mkdtemp: " << strerror(errno);
    FRoot = QByteArray::fromStdString(pattern);
}

TTempTree::~TTempTree()
{
    // When the root does not open, rmdir is still tried.
    const int fd = open(FRoot.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        RemoveContents(fd);
    rmdir(FRoot.constData());
}

QByteArray TTempTree::Path(QByteArrayView rel) const
{
    return FRoot + '/' + QByteArray(rel.data(), rel.size());
}

void TTempTree::MakeFolder(QByteArrayView rel) const
{
    std::string last;
    const int parent = OpenParent(FRoot, rel, last);
    // ASSERT returns from this void function, so nothing is created when the walk failed.
    ASSERT_GE(parent, 0) << Str(rel);
    EXPECT_EQ(mkdirat(parent, last.c_str(), 0755), 0) << Str(rel) << ": " << strerror(errno);
    close(parent);
}

void TTempTree::MakeFile(QByteArrayView rel, QByteArrayView content) const
{
    MakeFileDeep(rel, content);
}

void TTempTree::MakeFileDeep(QByteArrayView rel, QByteArrayView content) const
{
    std::string last;
    const int parent = OpenParent(FRoot, rel, last);
    ASSERT_GE(parent, 0) << Str(rel);
    // O_EXCL makes an existing name fail instead of being overwritten; parent is closed before the
    // assertion can return.
    const int fd = openat(parent, last.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    close(parent);
    ASSERT_GE(fd, 0) << Str(rel) << ": " << strerror(errno);
    // One write call; a short write shows as an expectation failure.
    EXPECT_EQ(write(fd, content.data(), size_t(content.size())), ssize_t(content.size()));
    close(fd);
}

void TTempTree::MakeSymLink(QByteArrayView rel, QByteArrayView target) const
{
    std::string last;
    const int parent = OpenParent(FRoot, rel, last);
    ASSERT_GE(parent, 0) << Str(rel);
    // The target is stored as given and is not resolved, so it may be relative or point at
    // nothing.
    EXPECT_EQ(symlinkat(Str(target).c_str(), parent, last.c_str()), 0) << Str(rel) << ": " << strerror(errno);
    close(parent);
}

void TTempTree::MakeFifo(QByteArrayView rel) const
{
    std::string last;
    const int parent = OpenParent(FRoot, rel, last);
    ASSERT_GE(parent, 0) << Str(rel);
    EXPECT_EQ(mkfifoat(parent, last.c_str(), 0644), 0) << Str(rel) << ": " << strerror(errno);
    close(parent);
}

QList<QByteArray> TTempTree::Names(QByteArrayView rel) const
{
    QList<QByteArray> names;
    DIR* dir = opendir(Path(rel).constData());
    if (dir == nullptr) {
        ADD_FAILURE() << "opendir " << Str(rel) << ": " << strerror(errno);
        return names;
    }
    while (const dirent* d = readdir(dir)) {
        if (strcmp(d->d_name, ".") != 0 && strcmp(d->d_name, "..") != 0)
            names.append(QByteArray(d->d_name));
    }
    closedir(dir);
    // readdir's order is unspecified; sorting byte arrays gives byte order, so results compare
    // stably.
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray TTempTree::Contents(QByteArrayView rel) const
{
    const int fd = open(Path(rel).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArrayLiteral("<missing>");
    QByteArray content;
    char buffer[65536];
    ssize_t n = 0;
    // The loop stops at end of file or at an error; an error mid-file gives the bytes read so far.
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, qsizetype(n));
    close(fd);
    return content;
}

QByteArray TTempTree::MakeDeepFolders(QByteArrayView rel, int minLength, int nameLength) const
{
    std::string unused;
    // The added "/x" makes OpenParent open rel itself rather than its parent: "deep" becomes
    // "deep/x" and yields the descriptor of deep.
    const std::string relText = Str(rel) + "/x";
    int fd = OpenParent(FRoot, QByteArrayView(relText.data(), qsizetype(relText.size())), unused);
    if (fd < 0) {
        ADD_FAILURE() << "cannot open " << Str(rel);
        return {};
    }
    QByteArray result(rel.data(), rel.size());
    int level = 0;
    int nested = 0;
    // Each level adds its name and a slash: minLength 4200 with nameLength 200 gives 201 bytes per
    // level, so 21 levels and 4221 bytes. The names run 'a' to 'z', then start again.
    while (nested < minLength) {
        // Names differ per level, so a mistake in the walk shows.
        std::string name(size_t(nameLength), char('a' + level % 26));
        ++level;
        if (mkdirat(fd, name.c_str(), 0755) != 0) {
            ADD_FAILURE() << "mkdirat level " << level << ": " << strerror(errno);
            break;
        }
        const int next = openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
        // The name is appended before openat is checked, so after an openat failure the result
        // still names the last folder made.
        result += '/' + QByteArray::fromStdString(name);
        nested += nameLength + 1;
        if (fd < 0) {
            ADD_FAILURE() << "openat level " << level << ": " << strerror(errno);
            break;
        }
    }
    if (fd >= 0)
        close(fd);
    return result;
}

} // namespace qmtest
