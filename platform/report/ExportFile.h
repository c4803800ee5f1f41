#pragma once

#include "platform/report/ExportProgress.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QRgb>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <cerrno>
#include <functional>
#include <stdexcept>

class QImage;

// What every file writer of the report shares: an error type, a buffered UTF-8
// output stream, the safe way to a file (a temporary file beside the target,
// renamed over it only when everything was written) and the progress of a write
// (ExportProgress.h).

namespace rpt {

/// A writer could not write its output.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Encodes text as UTF-8 and hands it to a device in large blocks. Throws
/// ExportError when the device refuses data. Call flush() at the end: the
/// destructor drops what is still buffered.
class ExportStream {
public:
    explicit ExportStream(QIODevice& device);
    ExportStream(const ExportStream&) = delete;
    ExportStream& operator=(const ExportStream&) = delete;

    ExportStream& operator<<(QStringView text);
    ExportStream& operator<<(const QString& text) { return *this << QStringView(text); }
    /// ASCII or UTF-8 bytes, written as they are.
    ExportStream& operator<<(const char* bytes);
    ExportStream& operator<<(const QByteArray& bytes);
    ExportStream& operator<<(char c);

    /// Passes everything buffered to the device.
    void flush();

private:
    void append(const char* data, qsizetype size);
    void flushIfFull();

    QIODevice& FDevice;
    QByteArray FBuffer;
    QStringEncoder FEncoder;
};

/// An open file descriptor as a device for the writers: seekable, write-only; the
/// descriptor stays open when the device goes. Small writes are gathered and
/// passed on in blocks; call flush() at the end: the destructor drops what is
/// still gathered. A block is passed on until all of
/// it is taken, so a write the system cuts short (a disk that fills up) goes on
/// until the system says why it refuses. The first failure keeps the system's
/// reason as errorString() and makes every later write, seek and flush fail, so a
/// writer that does not look at each result still finds out at the end.
class ExportFileDevice : public QIODevice {
public:
    explicit ExportFileDevice(int fd);
    ExportFileDevice(const ExportFileDevice&) = delete;
    ExportFileDevice& operator=(const ExportFileDevice&) = delete;

    /// Passes the gathered bytes to the file; false when the device failed.
    bool flush();

    /// A write, seek or flush failed (errorString() says why).
    [[nodiscard]] bool failed() const { return FSystemError != 0; }
    /// The failure was a want of memory, the device's own or the system's.
    [[nodiscard]] bool outOfMemory() const { return FSystemError == ENOMEM; }

    [[nodiscard]] bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    [[nodiscard]] qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool writeAll(const char* data, qint64 size);
    void fail(int error);

    int FFd;
    int FSystemError = 0;
    QByteArray FGathered;
};

/// Writes a file through `write`, which fills the (empty, seekable) device it is
/// given, into a temporary file in the target's folder, flushes it to the disk and
/// renames it over `path`, then flushes the folder. The temporary file has no name
/// until it is complete (where the file system keeps unnamed files), so a program
/// that ends half-way leaves nothing behind. `path` holds the name in the
/// bytes the file system uses, so names that are not valid UTF-8 pass unchanged.
/// A symbolic link at `path` is followed: the file it names is replaced and the
/// link stays. A new file gets the usual permissions (0666 less the umask, or what
/// the folder's default ACL gives); a replaced file keeps its permissions; an
/// existing file that may not be written is refused. When anything fails (the
/// folder cannot be written, `write` throws, the disk is full, the path is longer
/// than the system allows) the temporary file is removed, an existing file of that
/// name stays as it was, false is returned and errorText (when given) says why:
/// the system's own words ("No space left on device", "File too large") when the
/// system refused. Running out of memory is no reason of the file's: once the
/// temporary file is removed, std::bad_alloc goes on to the caller, which says it
/// in the interface's language.
[[nodiscard]] bool writeExportFile(const QByteArray& path, const std::function<void(QIODevice&)>& write,
                                   QString* errorText = nullptr);

/// Makes the next writeExportFile fail after everything was written and flushed,
/// just before the rename: lets tests show that a failed write keeps the old file.
void failNextExportFileBeforeCommit();

/// For tests: while an object of this class lives, the files the export layer
/// makes (targets and scratch files) behave as on a failing disk. With
/// `whenCreating` they cannot be made (a read-only folder or file system); otherwise
/// writes go through for `bytesBeforeFailure` bytes in all, a write across that
/// limit is cut short as the system cuts it, and every later write fails (a full
/// disk). Each failure gives the error number `error`; 0 fails nothing and only
/// counts the bytes written. One at a time.
class SimulatedDiskFailure {
public:
    struct Plan {
        int error = 0;
        bool whenCreating = false;
        qint64 bytesBeforeFailure = 0;
    };
    explicit SimulatedDiskFailure(const Plan& plan);
    ~SimulatedDiskFailure();
    SimulatedDiskFailure(const SimulatedDiskFailure&) = delete;
    SimulatedDiskFailure& operator=(const SimulatedDiskFailure&) = delete;

    /// Bytes written to the export layer's files since this object was made.
    [[nodiscard]] qint64 bytesWritten() const;
};

/// Opens a scratch file for reading and writing in the folder of `path`, for
/// writers that need a second file on the way. It has no name (or loses it at
/// once), so it is gone when the descriptor is closed. Returns -1 and sets errno
/// on failure.
[[nodiscard]] int openScratchFileBeside(const QByteArray& path);

/// A scratch file beside a target (openScratchFileBeside), open as long as this
/// object lives and gone when it goes. Throws ExportError with the system's
/// reason when it cannot be made or read.
class ScratchFile {
public:
    explicit ScratchFile(const QByteArray& target);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    /// The open descriptor, for a device that writes to the file.
    [[nodiscard]] int fd() const { return FFd; }
    /// The whole file.
    [[nodiscard]] QByteArray readAll() const;

private:
    int FFd;
};

/// The number as the writers put it into their files: fixed point, at most
/// `decimals` decimals, trailing zeros and a trailing point removed, "." as
/// decimal separator whatever the locale.
[[nodiscard]] QString exportNumber(double value, int decimals = 2);

/// The text with every unpaired surrogate as U+FFFD, so it is valid Unicode. A
/// file name byte that is not valid UTF-8 is held as such a surrogate; every
/// writer shows it as U+FFFD instead of dropping it.
[[nodiscard]] QString validUnicode(const QString& text);

/// The most characters (UTF-16 units) a spreadsheet cell holds.
inline constexpr qsizetype MaxSpreadsheetCellText = 32767;

/// The text of a spreadsheet cell: valid Unicode, every line break (CR LF, CR or
/// LF) one LF, cut to MaxSpreadsheetCellText units without splitting a character.
[[nodiscard]] QString spreadsheetCellText(const QString& text);

/// A colour as "#rrggbb" (or "#RRGGBB"); alpha is ignored.
[[nodiscard]] QString rgbHex(QRgb color, bool upperCase = false);

/// The pictures of a report as PNG in a writer's encoding (base64, hex lines...),
/// made once per picture however often the picture is written.
class EncodedPngCache {
public:
    using Encoding = QByteArray (*)(const QByteArray& png);
    explicit EncodedPngCache(Encoding encoding) : FEncoding(encoding) {}

    /// The encoded PNG of the report's picture `index`, which is `image`.
    [[nodiscard]] const QByteArray& encoded(int32_t index, const QImage& image);

private:
    Encoding FEncoding;
    QHash<int32_t, QByteArray> FEncoded;
};

} // namespace rpt
