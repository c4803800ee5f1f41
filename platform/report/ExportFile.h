#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <functional>
#include <stdexcept>

class QIODevice;

// What every file writer of the report shares: an error type, a buffered UTF-8
// output stream and the safe way to a file (a temporary file beside the target,
// renamed over it only when everything was written).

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

/// Writes a file through `write`, which fills the device it is given, into a
/// temporary file in the target's folder, and renames that over fileName. When
/// anything fails (the folder cannot be written, `write` throws, the disk is
/// full) the temporary file is removed, an existing file of that name stays as it
/// was, false is returned and errorText (when given) says why.
[[nodiscard]] bool writeExportFile(const QString& fileName, const std::function<void(QIODevice&)>& write,
                                   QString* errorText = nullptr);

/// The number as the writers put it into their files: fixed point, at most
/// `decimals` decimals, trailing zeros and a trailing point removed, "." as
/// decimal separator whatever the locale.
[[nodiscard]] QString exportNumber(double value, int decimals = 2);

} // namespace rpt
