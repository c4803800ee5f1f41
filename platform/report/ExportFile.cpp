#include "platform/report/ExportFile.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rpt {

namespace {

constexpr qsizetype FlushSize = 256 * 1024;
/// Writes smaller than this are gathered by ExportFileDevice.
constexpr qsizetype ExportFileBlock = 64 * 1024;
/// Bytes of the target's name kept in a temporary name, so that stays a valid name.
constexpr qsizetype TempNameKeep = 200;
/// Links followed from the target before giving up, as the kernel does.
constexpr int MaxLinkDepth = 40;

std::atomic<bool> gFailNextCommit{false};

/// The disk failure a test simulates, and the bytes written while it lasts.
struct Simulation {
    bool active = false;
    SimulatedDiskFailure::Plan plan;
    qint64 written = 0;
};
std::mutex gSimulationMutex;
Simulation gSimulation;

/// False with errno set when a simulated read-only disk refuses to make a file.
bool mayCreate()
{
    const std::lock_guard lock(gSimulationMutex);
    if (gSimulation.active && gSimulation.plan.error != 0 && gSimulation.plan.whenCreating) {
        errno = gSimulation.plan.error;
        return false;
    }
    return true;
}

/// ::write, unless a simulated full disk takes less or refuses.
ssize_t writeSome(int fd, const char* data, size_t size)
{
    const std::unique_lock lock(gSimulationMutex);
    if (!gSimulation.active)
        return ::write(fd, data, size);
    const SimulatedDiskFailure::Plan& plan = gSimulation.plan;
    if (plan.error != 0 && !plan.whenCreating) {
        const qint64 room = qMax<qint64>(0, plan.bytesBeforeFailure - gSimulation.written);
        if (room == 0) {
            errno = plan.error;
            return -1;
        }
        size = size_t(qMin<qint64>(room, qint64(size)));
    }
    const ssize_t n = ::write(fd, data, size);
    if (n > 0)
        gSimulation.written += n;
    return n;
}

/// The folder part of a path: "." for a bare name, "/" for a name in the root.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

/// Follows symbolic links at path to the file they name, which need not exist.
bool resolveLinks(QByteArray& path, QString& error)
{
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT)
                return true; // a new file; a missing folder shows when the file is made
            error = qt_error_string(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            error = qt_error_string(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    error = qt_error_string(ELOOP);
    return false;
}

/// Tries new random names in the folder of path (hidden, ending in ".tmp") with
/// `make` until one is free. True with the name taken, or false with errno set.
bool takeSiblingName(const QByteArray& path, const std::function<bool(const QByteArray&)>& make,
                     QByteArray& taken)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray stem = folderOf(path) + "/." + nameOf(path).left(TempNameKeep) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = stem;
        for (int i = 0; i < 8; ++i)
            candidate += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        candidate += ".tmp";
        if (make(candidate)) {
            taken = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

/// Creates a file of a new random name in the folder of path (see
/// takeSiblingName). Returns its descriptor and name, or -1 with errno set.
int createSibling(const QByteArray& path, int access, mode_t mode, QByteArray& created)
{
    if (!mayCreate())
        return -1;
    int fd = -1;
    const auto open = [&](const QByteArray& candidate) {
        fd = ::open(candidate.constData(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return fd >= 0;
    };
    return takeSiblingName(path, open, created) ? fd : -1;
}

/// Creates a file without a name in the folder of path, so that nothing is left
/// when the program ends before the file is complete. Returns -1 with errno set;
/// errno tells whether the file system keeps no unnamed files (noUnnamedFiles).
int createUnnamed(const QByteArray& path, int access, mode_t mode)
{
    if (!mayCreate())
        return -1;
    return ::open(folderOf(path).constData(), O_TMPFILE | access | O_CLOEXEC, mode);
}

bool noUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

/// Gives a file made by createUnnamed a name beside path (see takeSiblingName).
bool nameUnnamed(int fd, const QByteArray& path, QByteArray& named)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const auto link = [&](const QByteArray& candidate) {
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(), AT_SYMLINK_FOLLOW) == 0;
    };
    return takeSiblingName(path, link, named);
}

/// The temporary file of one write: closed and removed unless renamed.
struct TempFile {
    int fd = -1;
    QByteArray path;

    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty())
            ::unlink(path.constData());
    }
};

/// Makes a complete temporary file the target: gives it the permissions of the
/// file it replaces (old, when there is one), flushes it to the disk, gives it a
/// name when it has none and renames it over the target, then flushes the folder.
/// On failure temp still holds the file, and removes it.
bool commit(TempFile& temp, const QByteArray& target, const struct stat* old, QString& error)
{
    if (old && ::fchmod(temp.fd, old->st_mode & 0777) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    if (::fsync(temp.fd) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    if (gFailNextCommit.exchange(false)) {
        error = QStringLiteral("stopped before the rename");
        return false;
    }
    if (temp.path.isEmpty() && !nameUnnamed(temp.fd, target, temp.path)) {
        error = qt_error_string(errno);
        return false;
    }
    const int fd = std::exchange(temp.fd, -1);
    if (::close(fd) != 0 || ::rename(temp.path.constData(), target.constData()) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    temp.path.clear();

    // The rename is durable only once the folder is flushed. The new file is in
    // place already, so this is best effort and never turns a completed write into
    // a reported failure.
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool checkTarget(QByteArray& target, struct stat& old, bool& exists, QString& error);

bool writeFile(QByteArray target, const std::function<void(QIODevice&)>& write, QString& error)
{
    struct stat old {};
    bool exists = false;
    if (!checkTarget(target, old, exists, error))
        return false;

    // A new file is made with 0666 and the kernel takes away the umask (or applies
    // the folder's default ACL) as it creates it: nothing reads or changes the
    // process-wide umask, so no other thread is disturbed. The copy of an existing
    // file stays private until it gets that file's permissions. It has no name
    // until it is complete, where the file system allows.
    const mode_t mode = exists ? 0600 : 0666;
    TempFile temp;
    temp.fd = createUnnamed(target, O_WRONLY, mode);
    if (temp.fd < 0 && noUnnamedFiles(errno))
        temp.fd = createSibling(target, O_WRONLY, mode, temp.path);
    if (temp.fd < 0) {
        error = qt_error_string(errno);
        return false;
    }
    {
        ExportFileDevice file(temp.fd);
        bool written = true;
        try {
            write(file);
        } catch (const std::bad_alloc&) {
            // No reason of the file's: the caller words it in its own language.
            // The temporary file goes with temp on the way out.
            throw;
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
            written = false;
        }
        // A writer may have passed over a failed write; the device remembers it.
        if (written && !file.flush()) {
            error = file.errorString();
            written = false;
        }
        if (file.outOfMemory())
            throw std::bad_alloc();
        if (!written)
            return false;
    }
    return commit(temp, target, exists ? &old : nullptr, error);
}

/// The checks writeFile makes on a target, with the links resolved; the old
/// file's values in old when it exists.
bool checkTarget(QByteArray& target, struct stat& old, bool& exists, QString& error)
{
    if (target.isEmpty() || target.endsWith('/')) {
        error = QStringLiteral("no file name given");
        return false;
    }
    if (!resolveLinks(target, error))
        return false;
    exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT) {
        error = qt_error_string(errno);
        return false;
    }
    if (exists && S_ISDIR(old.st_mode)) {
        error = qt_error_string(EISDIR);
        return false;
    }
    if (exists && ::access(target.constData(), W_OK) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    return true;
}

} // namespace

ExportFileDevice::ExportFileDevice(int fd) : FFd(fd)
{
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void ExportFileDevice::fail(int error)
{
    if (FSystemError == 0) {
        FSystemError = error != 0 ? error : EIO;
        setErrorString(qt_error_string(FSystemError));
    }
    FGathered.clear();
}

bool ExportFileDevice::flush()
{
    if (!FGathered.isEmpty() && !failed() && writeAll(FGathered.constData(), FGathered.size()))
        FGathered.resize(0); // keeps the capacity
    return !failed();
}

bool ExportFileDevice::seek(qint64 pos)
{
    if (!flush())
        return false;
    if (::lseek(FFd, off_t(pos), SEEK_SET) < 0) {
        fail(errno);
        return false;
    }
    return QIODevice::seek(pos);
}

qint64 ExportFileDevice::size() const
{
    struct stat st {};
    return ::fstat(FFd, &st) == 0 ? qMax(qint64(st.st_size), pos()) : pos();
}

qint64 ExportFileDevice::readData(char*, qint64)
{
    return -1;
}

qint64 ExportFileDevice::writeData(const char* data, qint64 size)
{
    // The listener may end the write by throwing; that must not pass through the
    // library that writes here (Qt's PDF engine): it fails the device.
    try {
        exportKeepAlive();
    } catch (const std::bad_alloc&) {
        fail(ENOMEM); // memory ran out in the listener as it would have here
        return -1;
    } catch (...) {
        fail(ECANCELED);
        return -1;
    }
    if (FGathered.size() + size > ExportFileBlock && !flush())
        return -1;
    if (failed())
        return -1;
    if (size >= ExportFileBlock)
        return writeAll(data, size) ? size : -1;
    // Nor may running out of memory pass through that library.
    try {
        if (FGathered.capacity() < ExportFileBlock)
            FGathered.reserve(ExportFileBlock);
    } catch (const std::bad_alloc&) {
        fail(ENOMEM);
        return -1;
    }
    FGathered.append(data, size);
    return size;
}

bool ExportFileDevice::writeAll(const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = writeSome(FFd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing is refused without a reason: say what a
            // full disk says.
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    return true;
}

SimulatedDiskFailure::SimulatedDiskFailure(const Plan& plan)
{
    const std::lock_guard lock(gSimulationMutex);
    gSimulation = Simulation{true, plan, 0};
}

SimulatedDiskFailure::~SimulatedDiskFailure()
{
    const std::lock_guard lock(gSimulationMutex);
    gSimulation = Simulation{};
}

qint64 SimulatedDiskFailure::bytesWritten() const
{
    const std::lock_guard lock(gSimulationMutex);
    return gSimulation.written;
}

ExportStream::ExportStream(QIODevice& device) : FDevice(device), FEncoder(QStringEncoder::Utf8)
{
    FBuffer.reserve(FlushSize + 1024);
}

ExportStream& ExportStream::operator<<(QStringView text)
{
    const qsizetype old = FBuffer.size();
    FBuffer.resize(old + FEncoder.requiredSpace(text.size()));
    char* end = FEncoder.appendToBuffer(FBuffer.data() + old, text);
    FBuffer.resize(end - FBuffer.constData());
    flushIfFull();
    return *this;
}

ExportStream& ExportStream::operator<<(const char* bytes)
{
    append(bytes, qsizetype(qstrlen(bytes)));
    return *this;
}

ExportStream& ExportStream::operator<<(const QByteArray& bytes)
{
    append(bytes.constData(), bytes.size());
    return *this;
}

ExportStream& ExportStream::operator<<(char c)
{
    FBuffer.append(c);
    flushIfFull();
    return *this;
}

void ExportStream::append(const char* data, qsizetype size)
{
    FBuffer.append(data, size);
    flushIfFull();
}

void ExportStream::flushIfFull()
{
    if (FBuffer.size() >= FlushSize)
        flush();
}

void ExportStream::flush()
{
    if (FBuffer.isEmpty())
        return;
    if (FDevice.write(FBuffer) != FBuffer.size())
        throw ExportError(FDevice.errorString().toStdString());
    FBuffer.clear();
}

bool writeExportFile(const QByteArray& path, const std::function<void(QIODevice&)>& write, QString* errorText)
{
    QString error;
    const bool ok = writeFile(path, write, error);
    if (!ok && error.trimmed().isEmpty())
        error = QStringLiteral("the file could not be written");
    if (errorText)
        *errorText = ok ? QString() : error;
    return ok;
}

void failNextExportFileBeforeCommit()
{
    gFailNextCommit = true;
}

int openScratchFileBeside(const QByteArray& path)
{
    const int fd = createUnnamed(path, O_RDWR, 0600);
    if (fd >= 0 || !noUnnamedFiles(errno))
        return fd;
    // The file system keeps no unnamed files: make a named one and drop the name.
    QByteArray created;
    const int named = createSibling(path, O_RDWR, 0600, created);
    if (named >= 0)
        ::unlink(created.constData());
    return named;
}

ScratchFile::ScratchFile(const QByteArray& target) : FFd(openScratchFileBeside(target))
{
    if (FFd < 0)
        throw ExportError(qt_error_string(errno).toStdString());
}

ScratchFile::~ScratchFile()
{
    ::close(FFd);
}

QByteArray ScratchFile::readAll() const
{
    QByteArray bytes;
    const off_t size = ::lseek(FFd, 0, SEEK_END);
    if (size < 0)
        throw ExportError(qt_error_string(errno).toStdString());
    bytes.resize(qsizetype(size));
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pread(FFd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            throw ExportError(n < 0 ? qt_error_string(errno).toStdString() : "the rendered PDF is cut short");
        }
        done += n;
    }
    return bytes;
}

QString exportNumber(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString validUnicode(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            break;
    }
    if (i >= n)
        return text;
    QString out = text;
    for (; i < n; ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

QString spreadsheetCellText(const QString& text)
{
    QString t = validUnicode(text);
    // Looked for once: a sheet of a million cells has a carriage return in hardly any.
    if (t.contains(QLatin1Char('\r'))) {
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    if (t.size() > MaxSpreadsheetCellText) {
        qsizetype n = MaxSpreadsheetCellText;
        if (t.at(n - 1).isHighSurrogate())
            --n;
        t.truncate(n);
    }
    return t;
}

QString rgbHex(QRgb color, bool upperCase)
{
    const QString hex = QStringLiteral("#%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return upperCase ? hex.toUpper() : hex;
}

const QByteArray& EncodedPngCache::encoded(int32_t index, const QImage& image)
{
    auto it = FEncoded.find(index);
    if (it == FEncoded.end()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        it = FEncoded.insert(index, FEncoding(png));
    }
    return it.value();
}

} // namespace rpt
