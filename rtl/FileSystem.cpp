/*
 * Wraps POSIX calls so that files and folders are reached by exact bytes, never by QDir. Each path
 * goes through EncodeFileName and ResolvePath, which turns it into a folder descriptor and a last
 * name so that statx and openat work below that descriptor even past PATH_MAX. ListFolder reads
 * raw getdents64 records into per-thread buffers, builds the entries in listing order and then
 * stats them in inode order. TFolderWalker keeps a stack of frames, one per level, each with its
 * descriptor, its sub-folders and a cursor into them. Handles above the deepest MaxOpenFolders
 * levels are closed and reopened by EnsureOpen when the walk climbs back, and a process-wide fault
 * hook is asked before each folder open.
 */
#include "rtl/FileSystem.h"

#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <numeric>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The kernel may leave birth time out of its answer; FillStat checks stx_mask before using it.
constexpr unsigned StatxMask = STATX_BASIC_STATS | STATX_BTIME;

// One hook for the whole process, kept in a function-local static: FaultFor reads it,
// SetFolderOpenFault replaces it.
std::function<int(const QString&)>& FolderOpenFault()
{
    static std::function<int(const QString&)> fault;
    return fault;
}

// Returns 0 when no hook is set, so callers can chain it like any other errno check.
int FaultFor(const QString& folderPath)
{
    const auto& fault = FolderOpenFault();
    return fault ? fault(folderPath) : 0;
}

// EncodeFileName would write U+0000 as a zero byte, which would cut short the C string the kernel
// reads.
bool IsBadPath(const QString& path)
{
    return path.isEmpty() || path.contains(QChar(u'\0'));
}

// Example: "a" becomes "a/" while "a/" stays as it is, so paths given to the hook and to visits
// end in exactly one slash.
QString WithTrailingSlash(const QString& path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

TNodeKind KindFromMode(uint32_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return nkFile;
    case S_IFDIR:
        return nkFolder;
    case S_IFLNK:
        return nkSymLink;
    case S_IFIFO:
        return nkFifo;
    case S_IFSOCK:
        return nkSocket;
    case S_IFCHR:
        return nkCharDevice;
    case S_IFBLK:
        return nkBlockDevice;
    default:
        return nkUnknown;
    }
}

// DT_UNKNOWN, which some file systems report for every entry, maps to nkUnknown; ListFolder then
// stats such entries even when ReadStats is false.
TNodeKind KindFromDirentType(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return nkFile;
    case DT_DIR:
        return nkFolder;
    case DT_LNK:
        return nkSymLink;
    case DT_FIFO:
        return nkFifo;
    case DT_SOCK:
        return nkSocket;
    case DT_CHR:
        return nkCharDevice;
    case DT_BLK:
        return nkBlockDevice;
    default:
        return nkUnknown;
    }
}

timespec ToTimespec(const statx_timestamp& t)
{
    return timespec{t.tv_sec, long(t.tv_nsec)};
}

// Size is zeroed for every kind but nkFile, while RawSize keeps what statx said; BirthTime stays
// zero when the kernel did not fill it.
void FillStat(const struct statx& sx, TFileStat& out)
{
    out.Kind = KindFromMode(sx.stx_mode);
    out.RawSize = sx.stx_size;
    out.Size = out.Kind == nkFile ? sx.stx_size : 0;
    out.Blocks = sx.stx_blocks;
    out.Mode = sx.stx_mode;
    out.LinkCount = sx.stx_nlink;
    out.Inode = sx.stx_ino;
    out.Device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    out.Attributes = sx.stx_attributes;
    out.AttributesMask = sx.stx_attributes_mask;
    out.HasBirthTime = (sx.stx_mask & STATX_BTIME) != 0;
    out.BirthTime = out.HasBirthTime ? ToTimespec(sx.stx_btime) : timespec{};
    out.ModifyTime = ToTimespec(sx.stx_mtime);
    out.AccessTime = ToTimespec(sx.stx_atime);
    out.ChangeTime = ToTimespec(sx.stx_ctime);
}

// Returns 0 or the errno, leaving out untouched on failure. The caller's flags only add
// AT_SYMLINK_NOFOLLOW; AT_NO_AUTOMOUNT keeps the call from mounting an automount point at the last
// name.
int StatAt(int dirFd, const char* name, int flags, TFileStat& out)
{
    struct statx sx {};
    if (statx(dirFd, name, flags | AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT, StatxMask, &sx) != 0)
        return errno;
    FillStat(sx, out);
    return 0;
}

// A path split into the folder that holds its last name and that name. A path
// that fits PATH_MAX stays whole (relative to AT_FDCWD); a longer one has its
// folders opened in pieces below PATH_MAX, each relative to the one before.
struct TPathRef {
    // Owns the descriptor of the last folder opened, so DirFd stays valid as long as the TPathRef
    // lives.
    TFileHandle Parent;
    int DirFd = AT_FDCWD;
    QByteArray Name;
};

// Example: "/a/b//" is trimmed to "/a/b", while "/" stays "/". A long path with no slash at all is
// a single name too long for any call, so it gets ENAMETOOLONG.
int ResolvePath(QByteArray path, TPathRef& ref)
{
    // A trailing "/" would make the kernel follow a link in the last name.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.size() < PATH_MAX) {
        ref.Name = std::move(path);
        return 0;
    }
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ENAMETOOLONG;
    ref.Name = path.mid(slash + 1);
    const QByteArrayView folders(path.constData(), slash);
    int fd = AT_FDCWD;
    qsizetype pos = 0;
    if (path.startsWith('/')) {
        // An absolute long path starts from "/"; a relative one starts from AT_FDCWD.
        ref.Parent = TFileHandle(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!ref.Parent.IsOpen())
            return errno;
        fd = ref.Parent.Fd();
    }
    while (true) {
        while (pos < folders.size() && folders[pos] == '/')
            ++pos;
        if (pos >= folders.size())
            break;
        qsizetype end = folders.size();
        // Example with PATH_MAX 4096: at pos 0, end starts at 4095 and moves back to the nearest
        // '/', so each piece stays below PATH_MAX. When no slash lies in that window, one folder
        // name fills it and nothing can be opened.
        if (end - pos >= PATH_MAX) {
            end = pos + PATH_MAX - 1;
            while (end > pos && folders[end] != '/')
                --end;
            if (end == pos)
                return ENAMETOOLONG;
        }
        // openat needs a NUL-terminated copy of the piece.
        const QByteArray piece(folders.data() + pos, end - pos);
        TFileHandle next(openat(fd, piece.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next.IsOpen())
            return errno;
        // next was opened relative to the old Parent before this move closes the old one;
        // reversing these steps would use a closed descriptor.
        ref.Parent = std::move(next);
        fd = ref.Parent.Fd();
        pos = end;
    }
    ref.DirFd = fd;
    return 0;
}

int NoFollowFlag(TLinkPolicy policy)
{
    return policy == lpNoFollow ? AT_SYMLINK_NOFOLLOW : 0;
}

} // namespace

// The self-check keeps Close from shutting the very descriptor that Release is about to hand back.
TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        FFd = other.Release();
    }
    return *this;
}

TFileHandle::~TFileHandle()
{
    Close();
}

// Gives up ownership without closing, so the handle's destructor leaves the descriptor alone.
int TFileHandle::Release()
{
    const int fd = FFd;
    FFd = -1;
    return fd;
}

// Errors from close are ignored; resetting FFd to -1 keeps a second Close or the destructor from
// closing a reused number.
void TFileHandle::Close()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

void CheckPathArgument(const QString& path)
{
    if (IsBadPath(path))
        throw EQmError(ekInvalidArgument);
}

// The policy applies only to the last name; links in the folders above it are followed, both by
// the kernel and by the piecewise openat calls in ResolvePath.
int TryStatPath(const QString& path, TFileStat& out, TLinkPolicy policy)
{
    if (IsBadPath(path))
        return EINVAL;
    TPathRef ref;
    if (const int err = ResolvePath(EncodeFileName(path), ref))
        return err;
    return StatAt(ref.DirFd, ref.Name.constData(), NoFollowFlag(policy), out);
}

// Resolving errors, the fault hook's answer and the open's errno all end up in err and reach
// RaiseErrno. The hook is asked only after the path resolved and before the folder itself is
// opened.
TFileHandle OpenFolder(const QString& path, TLinkPolicy policy)
{
    CheckPathArgument(path);
    TPathRef ref;
    int err = ResolvePath(EncodeFileName(path), ref);
    if (err == 0)
        err = FaultFor(WithTrailingSlash(path));
    if (err == 0) {
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (policy == lpNoFollow ? O_NOFOLLOW : 0);
        const int fd = openat(ref.DirFd, ref.Name.constData(), flags);
        if (fd >= 0)
            return TFileHandle(fd);
        err = errno;
        // A link in the last name under lpNoFollow is no folder.
        TFileStat st;
        // Under O_NOFOLLOW a link in the last name gives ELOOP. The lstat-style check separates
        // that case from a real link loop higher up, and only the former becomes ENOTDIR.
        if (err == ELOOP && StatAt(ref.DirFd, ref.Name.constData(), AT_SYMLINK_NOFOLLOW, st) == 0 &&
            st.Kind == nkSymLink)
            err = ENOTDIR;
    }
    RaiseErrno(err, true);
}

// The statx first gives folders and special files their own messages. The fstat after the open
// checks what was actually opened, since the name may have been replaced in between.
TFileHandle OpenFileForReading(const QString& path, TLinkPolicy policy, uint64_t* ASize)
{
    CheckPathArgument(path);
    TPathRef ref;
    int err = ResolvePath(EncodeFileName(path), ref);
    TFileStat st;
    if (err == 0)
        err = StatAt(ref.DirFd, ref.Name.constData(), NoFollowFlag(policy), st);
    if (err != 0)
        throw FileOpenError(err);
    if (st.Kind == nkFolder)
        throw EQmError(ekFileNotFound, NotReadableReasonText(nrFolder));
    if (st.Kind != nkFile)
        throw EQmError(ekUnknown, NotReadableReasonText(nrNotRegularFile));
    // O_NONBLOCK: should the name have become a FIFO since the stat, the open
    // does not wait for a writer; the check below then refuses it. The flag stays:
    // it has no effect on a regular file.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (policy == lpNoFollow ? O_NOFOLLOW : 0);
    TFileHandle file(openat(ref.DirFd, ref.Name.constData(), flags));
    if (!file.IsOpen())
        throw FileOpenError(errno);
    struct stat fst {};
    if (fstat(file.Fd(), &fst) != 0 || !S_ISREG(fst.st_mode))
        throw EQmError(ekUnknown, NotReadableReasonText(nrNotRegularFile));
    if (ASize != nullptr)
        *ASize = fst.st_size > 0 ? uint64_t(fst.st_size) : 0;
    return file;
}

int ListFolder(const TFileHandle& folder, std::vector<TFolderEntry>& out, const TListOptions& options)
{
    out.clear();
    const auto cancelled = [&options] {
        return options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed);
    };
    // Rewinds a handle that may have been listed before, so every call reads the folder from its
    // start.
    if (lseek(folder.Fd(), 0, SEEK_SET) < 0)
        return errno;

    // The raw names, each NUL-terminated, and what the listing tells of each; kept
    // by the thread between listings (unless large), so that a walk does not
    // allocate them again for every folder.
    struct TRawEntry {
        uint64_t Inode;
        uint32_t Offset;
        uint32_t Index;
        uint8_t Type;
    };
    // Per-thread scratch reused from call to call: pool holds every name with its NUL, and raw
    // holds the fixed-size record of each name.
    static thread_local std::vector<char> pool;
    static thread_local std::vector<TRawEntry> raw;
    pool.clear();
    raw.clear();
    const auto release = [] {
        // 4 << 20 is 4,194,304 bytes; a buffer that grew past it is freed so that one huge folder
        // does not pin the memory.
        constexpr size_t Keep = 4 << 20;
        if (pool.capacity() > Keep)
            std::vector<char>().swap(pool);
        if (raw.capacity() * sizeof(TRawEntry) > Keep)
            std::vector<TRawEntry>().swap(raw);
    };
    // The entries in listing order, made at once in a vector of their number.
    const auto makeEntries = [&out, &options] {
        out.resize(raw.size());
        for (TRawEntry& r : raw) {
            TFolderEntry& entry = out[r.Index];
            const char* name = pool.data() + r.Offset;
            const QByteArrayView bytes(name, qsizetype(strlen(name)));
            if (options.NamePrefix.isEmpty()) {
                entry.Name = DecodeFileName(bytes);
            } else {
                entry.Name.reserve(options.NamePrefix.size() + bytes.size());
                entry.Name.append(options.NamePrefix);
                AppendDecodedFileName(entry.Name, bytes);
            }
            entry.Stat.Kind = KindFromDirentType(r.Type);
            entry.Stat.Inode = r.Inode;
        }
    };

    // Aligned for dirent64 so the reinterpret_cast below reads properly aligned records.
    alignas(dirent64) static thread_local char buffer[64 * 1024];
    while (true) {
        // Checked before each batch; the names gathered so far still become entries before
        // ECANCELED is returned.
        if (cancelled()) {
            makeEntries();
            release();
            return ECANCELED;
        }
        const ssize_t n = getdents64(folder.Fd(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            release();
            return err;
        }
        if (n == 0)
            break;
        // Records vary in length; d_reclen leads from one to the next within the n bytes read.
        for (ssize_t off = 0; off < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + off);
            off += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            const size_t len = strlen(name);
            // Offset and Index are uint32_t. Past that limit the call returns EOVERFLOW while out
            // is still empty, because makeEntries has not run yet.
            if (pool.size() + len + 1 > UINT32_MAX || raw.size() >= UINT32_MAX) {
                release();
                return EOVERFLOW;
            }
            // Offset is taken before the insert, so it points at this name's first byte; the name
            // is copied with its NUL for strlen and statx.
            raw.push_back({d->d_ino, uint32_t(pool.size()), uint32_t(raw.size()), d->d_type});
            pool.insert(pool.end(), name, name + len + 1);
        }
    }
    makeEntries();

    // Stat in inode order: on a spinning disk the inode tables are then read
    // front to back instead of at random.
    std::erase_if(
        raw, [&](const TRawEntry& r) { return !options.ReadStats && out[r.Index].Stat.Kind != nkUnknown; });
    // After the erase, raw holds every entry when ReadStats is set, and otherwise only those whose
    // type the listing did not give. Ties, such as hard links sharing an inode, fall back to Index
    // so the order is fixed.
    std::sort(raw.begin(), raw.end(), [](const TRawEntry& a, const TRawEntry& b) {
        return a.Inode != b.Inode ? a.Inode < b.Inode : a.Index < b.Index;
    });
    size_t done = 0;
    for (const TRawEntry& r : raw) {
        // Checked once per 256 stats, at 256, 512 and so on; entries not yet stated keep only Kind
        // and Inode from the listing.
        if ((++done & 255) == 0 && cancelled()) {
            release();
            return ECANCELED;
        }
        TFolderEntry& entry = out[r.Index];
        TFileStat st;
        // Each name is stated relative to the folder descriptor and never followed. A failure is
        // kept in Error and the listing goes on.
        const int err = StatAt(folder.Fd(), pool.data() + r.Offset, AT_SYMLINK_NOFOLLOW, st);
        if (err == 0)
            entry.Stat = st;
        else
            entry.Error = err;
    }
    release();
    return 0;
}

// Only ASCII a-z are folded. Example: "abc" against "ABD" folds to ABC and ABD, and C < D gives
// true. "Ab" against "ab" folds equal at the same length, so the exact comparison puts 'A' (0x41)
// before 'a' (0x61).
bool NameOrderBefore(QStringView A, QStringView B)
{
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
    const qsizetype common = std::min(A.size(), B.size());
    const char16_t* a = A.utf16();
    const char16_t* b = B.utf16();
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = fold(a[i]);
        const char16_t cb = fold(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    if (A.size() != B.size())
        return A.size() < B.size();
    return A.compare(B, Qt::CaseSensitive) < 0;
}

// Name is the folder's own name, which EnsureOpen needs to reopen it; Next is the cursor into
// SubFolders, or into Order when that is set.
struct TFolderWalker::TFrame {
    struct TSubFolder {
        QString Name;
        TFileStat Stat;
        // False when the parent's statx of this entry failed; the Kind then came from the listing.
        bool HasStat;
    };
    TFileHandle Handle;
    QString Name;
    QString Path;
    // The folder's values from its parent's listing, when it read them.
    TFileStat Stat;
    bool HasStat = false;
    // In listing order; Order, when not empty, gives the order to walk them in.
    std::vector<TSubFolder> SubFolders;
    std::vector<uint32_t> Order;
    size_t Next = 0;

    [[nodiscard]] const TFileStat* StatOrNull() const { return HasStat ? &Stat : nullptr; }
};

TFolderWalker::TFolderWalker(TOnFolder onFolder, TOnError onError, TOptions options)
    : FOnFolder(std::move(onFolder)), FOnError(std::move(onError)), FOptions(options)
{
    // At least 1, so pushing a child never closes the handle of the child just opened: with 1,
    // pushing level 2 closes level 1.
    FOptions.MaxOpenFolders = std::max<size_t>(FOptions.MaxOpenFolders, 1);
}

TFolderWalker::~TFolderWalker() = default;

bool TFolderWalker::Cancelled() const
{
    return FOptions.Cancel != nullptr && FOptions.Cancel->load(std::memory_order_relaxed);
}

// The root is never closed: Walk closes index childIndex - MaxOpenFolders, which is at least 1.
// Reopened handles are O_PATH, which is enough because a frame is only listed right after it is
// pushed; from then on its handle serves only as the base for openat.
int TFolderWalker::EnsureOpen(size_t index)
{
    if (FFrames[index].Handle.IsOpen())
        return 0;
    size_t from = index;
    while (!FFrames[from].Handle.IsOpen())
        --from; // the root is always open
    // Reopen name by name without following links; keep the descriptors of the
    // deepest levels, as the walk needs them next.
    int dirFd = FFrames[from].Handle.Fd();
    TFileHandle scratch;
    for (size_t k = from + 1; k <= index; ++k) {
        const QByteArray raw = EncodeFileName(FFrames[k].Name);
        TFileHandle h(openat(dirFd, raw.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!h.IsOpen())
            return errno;
        // Example: MaxOpenFolders 2, index 5, open from 0. Levels 1 to 3 pass through scratch and
        // are closed again, while 4 and 5 keep their handles, matching what Walk keeps open.
        if (k + FOptions.MaxOpenFolders > index) {
            FFrames[k].Handle = std::move(h);
            dirFd = FFrames[k].Handle.Fd();
        } else {
            scratch = std::move(h);
            dirFd = scratch.Fd();
        }
    }
    return 0;
}

bool TFolderWalker::Walk(const QString& root)
{
    FFrames.clear();
    // Lists the folder of the frame at index and asks whether to walk into it.
    const auto readFrame = [this](size_t index) {
        TFrame& frame = FFrames[index];
        const QStringView prefix = FOptions.EntryPaths ? QStringView(frame.Path) : QStringView();
        // FEntries is reused for every folder; the callback may move them out, because the
        // sub-folders are copied into the frame first.
        const int err = ListFolder(frame.Handle, FEntries, {FOptions.ReadStats, FOptions.Cancel, prefix});
        if (err != 0)
            return err;
        if (FOptions.Recursive) {
            for (const TFolderEntry& entry : FEntries) {
                // Symbolic links have kind nkSymLink, so they never become sub-folders. The prefix
                // is sliced off so that only the name is kept.
                if (entry.Stat.Kind == nkFolder)
                    frame.SubFolders.push_back(
                        {prefix.isEmpty() ? entry.Name : entry.Name.sliced(prefix.size()), entry.Stat,
                         entry.Error == 0});
            }
            // Only views of the names and their indexes move.
            if (FOptions.SubFoldersByName && frame.SubFolders.size() > 1) {
                // FByName holds views of the names in frame.SubFolders, which stay valid because
                // SubFolders does not change while the order is built.
                FByName.clear();
                for (size_t i = 0; i < frame.SubFolders.size(); ++i)
                    FByName.emplace_back(frame.SubFolders[i].Name, uint32_t(i));
                std::sort(FByName.begin(), FByName.end(),
                          [](const auto& a, const auto& b) { return NameOrderBefore(a.first, b.first); });
                frame.Order.resize(FByName.size());
                for (size_t i = 0; i < FByName.size(); ++i)
                    frame.Order[i] = FByName[i].second;
            }
        }
        // Answering false empties the sub-folders, so the main loop pops this frame on its next
        // turn.
        if (FOnFolder && !FOnFolder(TVisit{frame.Path, int(index), FEntries, frame.StatOrNull()})) {
            frame.SubFolders.clear();
            frame.Order.clear();
        }
        return 0;
    };

    TFrame top;
    // OpenFolder throws when the root cannot be opened, and it asks the fault hook itself.
    top.Handle = OpenFolder(root, FOptions.RootPolicy);
    top.Path = WithTrailingSlash(root);
    FFrames.push_back(std::move(top));
    if (const int err = readFrame(0)) {
        FFrames.clear();
        if (err == ECANCELED)
            return false;
        RaiseErrno(err, true);
    }

    while (!FFrames.empty()) {
        if (Cancelled()) {
            FFrames.clear();
            return false;
        }
        const size_t index = FFrames.size() - 1;
        TFrame& frame = FFrames[index];
        // Every sub-folder is done; popping the frame closes its handle.
        if (frame.Next >= frame.SubFolders.size()) {
            FFrames.pop_back();
            continue;
        }
        TFrame::TSubFolder& sub =
            frame.SubFolders[frame.Order.empty() ? frame.Next : frame.Order[frame.Next]];
        ++frame.Next;
        TFrame child;
        child.Name = std::move(sub.Name); // the parent needs it no more
        child.Path = frame.Path + child.Name + u'/';
        child.Stat = sub.Stat;
        child.HasStat = sub.HasStat;
        // Reopens the parent when an earlier push closed its handle, before anything is opened
        // relative to it.
        int err = EnsureOpen(index);
        if (err == 0)
            err = FaultFor(child.Path);
        if (err == 0) {
            const QByteArray raw = EncodeFileName(child.Name);
            // O_NOFOLLOW: a sub-folder replaced by a link since the listing fails with ELOOP and
            // is reported, never entered.
            child.Handle = TFileHandle(
                openat(frame.Handle.Fd(), raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.Handle.IsOpen())
                err = errno;
        }
        if (err != 0) {
            if (FOnError)
                FOnError(child.Path, err, child.StatOrNull());
            continue;
        }
        FFrames.push_back(std::move(child));
        // Keep at most MaxOpenFolders levels open below the root; a closed level
        // is reopened from the nearest open one when the walk comes back to it.
        const size_t childIndex = FFrames.size() - 1;
        // Example: with 64, pushing index 65 closes frame 1, leaving the root and frames 2 to 65
        // open.
        if (childIndex > FOptions.MaxOpenFolders)
            FFrames[childIndex - FOptions.MaxOpenFolders].Handle.Close();
        err = readFrame(childIndex);
        if (err == ECANCELED) {
            FFrames.clear();
            return false;
        }
        // A failed listing of the child is reported with the child's own path, and the child is
        // dropped; its siblings go on.
        if (err != 0) {
            if (FOnError)
                FOnError(FFrames.back().Path, err, FFrames.back().StatOrNull());
            FFrames.pop_back();
        }
    }
    return true;
}

void SetFolderOpenFault(std::function<int(const QString& path)> fault)
{
    FolderOpenFault() = std::move(fault);
}

// The first stat follows links, so a link to a folder counts as an existing folder.
bool MakeFolders(const QString& path)
{
    const QByteArray folder = EncodeFileName(path);
    struct stat st {};
    if (folder.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    if (::stat(folder.constData(), &st) == 0) {
        errno = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        return S_ISDIR(st.st_mode);
    }
    // Name by name, so a missing folder anywhere above is made too.
    for (qsizetype end = 1; end <= folder.size(); ++end) {
        // Example "/a//b": prefixes "/a" and then "/a//b" are made. The empty run between doubled
        // slashes and the leading "/" are never passed to mkdir.
        if (end < folder.size() && (folder[end] != '/' || folder[end - 1] == '/'))
            continue;
        const QByteArray prefix = folder.left(end);
        // The mode is 0777 as masked by the process umask.
        if (::mkdir(prefix.constData(), 0777) == 0)
            continue;
        if (errno != EEXIST)
            return false;
        // EEXIST alone does not prove a folder is there; the stat checks that what stands there is
        // one.
        if (::stat(prefix.constData(), &st) != 0)
            return false;
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
    }
    return true;
}
