#pragma once

#include <QByteArray>
#include <QString>

#include <array>

#include <taglib/tiostream.h>
#include <taglib/tstring.h>

// What the audio readers share on top of the tag library: a read-only stream over
// one open descriptor, and text conversions.

/// A read-only tag-library stream over a file opened once (OpenFileForReading):
/// only a regular file is read, checked on the open descriptor, so a FIFO, a
/// device or a folder named like an audio file is never read (IsOpen is false) and
/// nothing can be swapped between the check and the read. Reads never allocate
/// more than the file holds, whatever sizes a damaged header claims.
///
/// A reach can be set: then only the bytes before a head end and the last bytes of
/// the file are ever read, and a read elsewhere gives nothing, as past the end of
/// a file. The tag library searches a file that is not what its name says from one
/// end to the other; with a reach that costs at most the reach.
class TAudioFileStream final : public TagLib::IOStream {
public:
    explicit TAudioFileStream(const QString& AFileName);
    ~TAudioFileStream() override;
    TAudioFileStream(const TAudioFileStream&) = delete;
    TAudioFileStream& operator=(const TAudioFileStream&) = delete;

    [[nodiscard]] bool IsOpen() const { return FFd >= 0; }

    /// From now on reads only [0, AHeadEnd) and the last ATailLength bytes.
    void SetReach(long AHeadEnd, long ATailLength);
    /// Reads APosition..+ALength straight from the file, within the reach; the
    /// number of bytes read. Leaves the stream's position alone.
    long ReadRaw(long APosition, char* ATarget, long ALength) const;
    /// The bytes taken from the file so far.
    [[nodiscard]] long long BytesRead() const { return FBytesRead; }

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) override;
    void removeBlock(unsigned long start, unsigned long length) override;
    bool readOnly() const override;
    bool isOpen() const override;
    void seek(long offset, Position p) override;
    long tell() const override;
    long length() override;
    void truncate(long length) override;

private:
    struct TWindow {
        long Start = 0;
        QByteArray Data;
    };
    static constexpr long WindowReach = 4096;

    long ReadAt(long APos, char* ATarget, long ALength) const;
    // How many bytes from APos lie within the reach, up to ALength.
    [[nodiscard]] long Reachable(long APos, long ALength) const;

    QByteArray FName;
    int FFd = -1;
    long FSize = 0;
    long FPos = 0;
    long FHeadEnd = -1; // no reach: the whole file
    long FTailStart = 0;
    mutable long long FBytesRead = 0;
    std::array<TWindow, 2> FWindows;
    size_t FNextWindow = 0;
};

/// The end of an ID3v2 tag at the start of the file (its header, body and
/// footer), 0 when the file does not start with one. ACap bounds the result.
[[nodiscard]] long Id3v2TagEnd(const TAudioFileStream& AStream, long ACap);

/// The tag library's text as a QString.
[[nodiscard]] QString TagText(const TagLib::String& AStr);

/// AName ends with AExt, ASCII letters compared without regard to case.
[[nodiscard]] bool EndsWithExt(const QString& AName, const char* AExt);
/// AStr equals AText, ASCII letters compared without regard to case.
[[nodiscard]] bool SameAsciiText(const QString& AStr, const char* AText);

/// AStr without leading and trailing characters up to the blank (code 32).
[[nodiscard]] QString TrimBlanks(const QString& AStr);

/// Silences the tag library's diagnostic output for the whole process.
void SilenceTagLibDebug();
/// Gives the tag library back its own diagnostic output.
void RestoreTagLibDebug();

class QBuffer;
namespace TagLib {
class ByteVector;
}

/// Writes a picture into AStream at its position (opening it for reading and
/// writing when it is closed) and sets the stream to its start.
void DeliverPicture(const TagLib::ByteVector& APicture, QBuffer& AStream);
