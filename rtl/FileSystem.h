#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

// The disk seen through POSIX calls: directory descriptors (openat), raw listings
// (getdents64) and statx that never follows a symbolic link. Paths of any length
// work: a path longer than PATH_MAX is opened folder by folder. Names pass through
// the lossless codec of FileNames.h, so no name is ever dropped or merged.
//
// Nothing here uses QDir, QDirIterator or QFileInfo: they drop names that are not
// valid UTF-8 and the contents of folders they cannot read.

/// What a name on the disk is. A symbolic link is reported as itself.
enum TNodeKind : uint8_t {
    nkUnknown,
    nkFile,
    nkFolder,
    nkSymLink,
    nkFifo,
    nkSocket,
    nkCharDevice,
    nkBlockDevice,
};

/// The values statx gives for one name, read without following a link.
struct TFileStat {
    TNodeKind Kind = nkUnknown;
    /// Bytes of a regular file; 0 for everything else (a link is not the length
    /// of its target's path, a folder not the size of its table).
    uint64_t Size = 0;
    /// 512-byte blocks allocated.
    uint64_t Blocks = 0;
    /// The raw size statx reported (for sparse-file tests).
    uint64_t RawSize = 0;
    uint32_t Mode = 0;
    uint32_t LinkCount = 0;
    uint64_t Inode = 0;
    uint64_t Device = 0;
    /// STATX_ATTR_* bits, and which of them the file system supports.
    uint64_t Attributes = 0;
    uint64_t AttributesMask = 0;
    bool HasBirthTime = false;
    timespec BirthTime{};
    timespec ModifyTime{};
    timespec AccessTime{};
    timespec ChangeTime{};

    [[nodiscard]] bool IsFolder() const { return Kind == nkFolder; }
};

/// Whether the last name of a given path is followed when it is a symbolic link.
/// Names found inside a listing are never followed.
enum TLinkPolicy { lpNoFollow, lpFollow };

/// An owned file descriptor, closed when the handle dies.
class TFileHandle {
public:
    TFileHandle() = default;
    explicit TFileHandle(int fd) : FFd(fd) {}
    TFileHandle(TFileHandle&& other) noexcept : FFd(other.Release()) {}
    TFileHandle& operator=(TFileHandle&& other) noexcept;
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    ~TFileHandle();

    [[nodiscard]] int Fd() const { return FFd; }
    [[nodiscard]] bool IsOpen() const { return FFd >= 0; }
    int Release();
    void Close();

private:
    int FFd = -1;
};

/// Raises ekInvalidArgument for a path that no file can have: empty, or holding a
/// NUL character. Every other character is an ordinary one in a Linux name.
void CheckPathArgument(const QString& path);

/// Reads the values of the name at the path. Returns 0, or the errno of the
/// failure (EINVAL for an empty path or one with a NUL). Never throws.
[[nodiscard]] int TryStatPath(const QString& path, TFileStat& out, TLinkPolicy policy = lpNoFollow);

/// Creates the folder and every missing folder above it, on the exact bytes of the
/// path. True when the folder exists afterwards; false when one cannot be made or a
/// file stands in the way, with errno saying why.
[[nodiscard]] bool MakeFolders(const QString& path);

/// Opens a folder for listing. Raises EQmError: ekFolderNotFound when nothing or no
/// folder is there (a symbolic link is no folder under lpNoFollow), the errno's
/// kind otherwise (an access error is ekUnknown).
[[nodiscard]] TFileHandle OpenFolder(const QString& path, TLinkPolicy policy = lpNoFollow);

/// Opens a regular file for reading; never opens a FIFO, socket or device and never
/// follows a link under lpNoFollow (ekUnknown, saying it is no regular file). A
/// folder raises ekFileNotFound saying it is a folder; a link loop and a refused
/// access say so (FileOpenError).
/// QFile::open(handle.Release(), ...) reads it without ever seeing its name. With
/// ASize, sets it to the size of the file as opened.
[[nodiscard]] TFileHandle OpenFileForReading(const QString& path, TLinkPolicy policy = lpNoFollow,
                                             uint64_t* ASize = nullptr);

/// One name of a folder listing.
struct TFolderEntry {
    /// The name, decoded losslessly.
    QString Name;
    /// Read by statx when the listing stats its entries; otherwise only Kind
    /// (from the listing itself) and Inode are set.
    TFileStat Stat;
    /// The errno of the entry's statx; 0 when it was read. On a failure Kind still
    /// tells what the listing saw.
    int Error = 0;
};

struct TListOptions {
    /// statx every entry (in inode order, which saves seeks on spinning disks).
    bool ReadStats = true;
    /// Checked during the listing; when it is set, the listing stops early.
    const std::atomic<bool>* Cancel = nullptr;
    /// Put before every name: each entry's Name is then this text followed by the
    /// name (with the folder's path and its trailing "/", the entry's path), made
    /// in one block that is never grown.
    QStringView NamePrefix;
};

/// Lists every name of an open folder except "." and "..". Returns 0, ECANCELED
/// when the cancel flag stopped it (the entries read so far are kept), or the errno
/// of a failed read.
[[nodiscard]] int ListFolder(const TFileHandle& folder, std::vector<TFolderEntry>& out,
                             const TListOptions& options = {});

/// Whether name A comes before name B in name order: character by character with
/// A-Z equal to a-z and every other character by its code, no locale rules (as the
/// file sort's plain comparison orders names); a name that is the start of the
/// other first; names equal that way by their code units, so that no two names of
/// a folder tie.
[[nodiscard]] bool NameOrderBefore(QStringView A, QStringView B);

/// Walks a folder tree depth first, each folder before the folders inside it,
/// with one directory descriptor per open level and at most MaxOpenFolders of
/// them at once, so depth and path length are unlimited. Never enters a symbolic
/// link, never opens anything but folders.
class TFolderWalker {
public:
    struct TVisit {
        /// The folder's path with a trailing "/".
        const QString& Path;
        /// 0 for the root.
        int Depth;
        /// The callback may take them (the walk has kept what it needs).
        std::vector<TFolderEntry>& Entries;
        /// The folder's values as its parent's listing read them; null for the
        /// root and when the listing could not read them.
        const TFileStat* Stat;
    };
    /// Told of each folder with its entries; answers whether to walk into its
    /// sub-folders (only asked when the walk is recursive).
    using TOnFolder = std::function<bool(const TVisit&)>;
    /// Told of each folder below the root that cannot be opened or listed, with
    /// its path (trailing "/"), the errno and its values as in TVisit::Stat. The
    /// walk goes on without it.
    using TOnError = std::function<void(const QString& path, int err, const TFileStat* stat)>;

    struct TOptions {
        bool Recursive = true;
        bool ReadStats = true;
        /// Follow the root when it is a symbolic link.
        TLinkPolicy RootPolicy = lpNoFollow;
        /// Walk into each folder's sub-folders in name order (NameOrderBefore)
        /// instead of the order the file system lists them in.
        bool SubFoldersByName = false;
        const std::atomic<bool>* Cancel = nullptr;
        size_t MaxOpenFolders = 64;
        /// Each entry's Name is its path: the folder's path (TVisit::Path) followed
        /// by the name, so that a caller who keeps paths needs no second string.
        bool EntryPaths = false;
    };

    TFolderWalker(TOnFolder onFolder, TOnError onError, TOptions options);
    ~TFolderWalker();
    TFolderWalker(const TFolderWalker&) = delete;
    TFolderWalker& operator=(const TFolderWalker&) = delete;

    /// Walks the tree under the root. Raises EQmError when the root cannot be
    /// opened (OpenFolder) or listed; returns false when the cancel flag stopped it.
    bool Walk(const QString& root);

private:
    struct TFrame;
    int EnsureOpen(size_t index);
    bool Cancelled() const;

    TOnFolder FOnFolder;
    TOnError FOnError;
    TOptions FOptions;
    std::vector<TFrame> FFrames;
    std::vector<TFolderEntry> FEntries;
    // Scratch for ordering sub-folders by name: each name beside its index.
    std::vector<std::pair<QStringView, uint32_t>> FByName;
};

/// Test seam: when set, asked before each folder is opened (by OpenFolder and
/// inside walks) with the folder's path (trailing "/"); a non-zero answer makes
/// the open fail with that errno. Tests run as root, where permissions cannot make
/// a folder unreadable. Set it only while no walk runs.
void SetFolderOpenFault(std::function<int(const QString& path)> fault);
