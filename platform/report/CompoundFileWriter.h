#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

class QIODevice;

// The compound document container (a small FAT file system inside one file) that
// binary office formats keep their streams in.

namespace rpt {

/// A failure while writing a compound document or a workbook: the device refused
/// a write or a seek, or the content exceeds what the format can address.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Writes a compound document (version 3, 512-byte sectors) holding one stream at
/// its root, such as the "Workbook" stream of a spreadsheet.
///
/// The stream is written front to back into the device (which must be empty,
/// seekable and open for writing), so its size is bounded by the disk, not by
/// memory; bytes already written can be patched. Its sectors lie contiguously
/// after the header, followed by the directory, the FAT and, when the FAT needs
/// more than the header's 109 entries (files beyond about 6.8 MiB), DIFAT sectors.
/// A stream shorter than the 4,096-byte cutoff is padded with zeros to the cutoff,
/// so it always lives in regular sectors and no mini stream is needed; formats
/// whose readers stop at an end record (BIFF) take the padding as intended.
///
/// Every failure throws FileWriteError.
class CompoundFileWriter {
public:
    static constexpr int SectorSize = 512;
    static constexpr uint32_t MiniStreamCutoff = 4096;

    CompoundFileWriter(QIODevice& device, const QString& streamName);
    CompoundFileWriter(const CompoundFileWriter&) = delete;
    CompoundFileWriter& operator=(const CompoundFileWriter&) = delete;

    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    void write(const char* data, qsizetype size);
    /// Bytes written to the stream so far.
    [[nodiscard]] uint64_t position() const { return FFlushed + uint64_t(FBuffer.size()); }
    /// Overwrites bytes already written, starting at a stream position.
    void patch(uint64_t position, const QByteArray& bytes);
    /// Pads the stream, then writes directory, FAT, DIFAT and header. Nothing may
    /// be written afterwards.
    void finish();

private:
    void flushBuffer();
    void writeDevice(const char* data, qint64 size);
    void seekDevice(qint64 offset);

    QIODevice& FDevice;
    QString FStreamName;
    QByteArray FBuffer;
    uint64_t FFlushed = 0;
    bool FFinished = false;
};

} // namespace rpt
