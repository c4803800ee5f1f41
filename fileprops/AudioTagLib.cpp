#include "fileprops/AudioTagLib.h"

#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"

#include <QBuffer>

#include <taglib/tdebuglistener.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

class TSilentDebugListener final : public TagLib::DebugListener {
public:
    void printMessage(const TagLib::String&) override {}
};

TSilentDebugListener& SilentListener()
{
    static TSilentDebugListener listener;
    return listener;
}

} // namespace

TAudioFileStream::TAudioFileStream(const QString& AFileName) : FName(EncodeFileName(AFileName))
{
    try {
        // Regular files only, checked on the open descriptor itself; a link to one
        // is read, as the file it names.
        uint64_t size = 0;
        TFileHandle file = OpenFileForReading(AFileName, lpFollow, &size);
        if (size > uint64_t(std::numeric_limits<long>::max()))
            return;
        FSize = long(size);
        FFd = file.Release();
    } catch (const EQmError&) {
        // missing, unreadable or not a regular file: nothing to read
    }
}

TAudioFileStream::~TAudioFileStream()
{
    if (FFd >= 0)
        ::close(FFd);
}

TagLib::FileName TAudioFileStream::name() const
{
    return FName.constData();
}

void TAudioFileStream::SetReach(long AHeadEnd, long ATailLength)
{
    FHeadEnd = std::clamp(AHeadEnd, 0L, FSize);
    FTailStart = std::max(FHeadEnd, FSize - std::max(ATailLength, 0L));
    for (TWindow& window : FWindows)
        window = {};
}

long TAudioFileStream::Reachable(long APos, long ALength) const
{
    if (APos < 0 || APos >= FSize || ALength <= 0)
        return 0;
    const long inFile = std::min(ALength, FSize - APos);
    if (FHeadEnd < 0 || APos >= FTailStart)
        return inFile;
    return APos < FHeadEnd ? std::min(inFile, FHeadEnd - APos) : 0;
}

long TAudioFileStream::ReadRaw(long APosition, char* ATarget, long ALength) const
{
    return FFd < 0 ? 0 : ReadAt(APosition, ATarget, Reachable(APosition, ALength));
}

long TAudioFileStream::ReadAt(long APos, char* ATarget, long ALength) const
{
    long got = 0;
    while (got < ALength) {
        const ssize_t n = ::pread(FFd, ATarget + got, size_t(ALength - got), off_t(APos) + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // read error or the file shrank: give what was read
        got += long(n);
    }
    FBytesRead += got;
    return got;
}

TagLib::ByteVector TAudioFileStream::readBlock(unsigned long length)
{
    if (FFd < 0 || FPos >= FSize || length == 0)
        return {};
    const long wanted =
        Reachable(FPos, long(std::min<unsigned long>(length, static_cast<unsigned long>(FSize - FPos))));
    if (wanted == 0)
        return {};

    // The tag library reads a tag in many small pieces, at the start and at the end
    // of the file and backwards from the end: small reads are served from two
    // windows around the last places read.
    if (wanted <= WindowReach) {
        TWindow* hit = nullptr;
        for (TWindow& window : FWindows) {
            if (FPos >= window.Start && FPos + wanted <= window.Start + window.Data.size())
                hit = &window;
        }
        if (!hit) {
            hit = &FWindows[FNextWindow];
            FNextWindow = (FNextWindow + 1) % FWindows.size();
            // Reading on forwards, the window starts at the position; reading back
            // (before a window kept), it ends behind the bytes asked for. It lies
            // within the reach part that holds the position.
            bool backwards = false;
            for (const TWindow& window : FWindows)
                backwards = backwards || (!window.Data.isEmpty() && FPos < window.Start);
            const long partStart = FHeadEnd < 0 || FPos < FHeadEnd ? 0 : FTailStart;
            const long aligned = backwards ? ((FPos + wanted) / WindowReach + 1 - 3) * WindowReach
                                           : FPos / WindowReach * WindowReach;
            const long start = std::max(partStart, std::min(aligned, FPos));
            const long size = Reachable(start, 3 * WindowReach);
            hit->Start = start;
            hit->Data.resize(size);
            hit->Data.resize(ReadAt(start, hit->Data.data(), size));
        }
        const long available = std::max(0L, std::min(wanted, hit->Start + long(hit->Data.size()) - FPos));
        TagLib::ByteVector data(hit->Data.constData() + (FPos - hit->Start),
                                static_cast<unsigned int>(available));
        FPos += available;
        return data;
    }

    TagLib::ByteVector data(static_cast<unsigned int>(wanted), '\0');
    const long got = ReadAt(FPos, data.data(), wanted);
    data.resize(static_cast<unsigned int>(got));
    FPos += got;
    return data;
}

void TAudioFileStream::writeBlock(const TagLib::ByteVector&) {}

void TAudioFileStream::insert(const TagLib::ByteVector&, unsigned long, unsigned long) {}

void TAudioFileStream::removeBlock(unsigned long, unsigned long) {}

bool TAudioFileStream::readOnly() const
{
    return true;
}

bool TAudioFileStream::isOpen() const
{
    return FFd >= 0;
}

void TAudioFileStream::seek(long offset, Position p)
{
    long base = 0;
    if (p == Current)
        base = FPos;
    else if (p == End)
        base = FSize;
    // A seek before the start fails and leaves the position, as on a file.
    if (offset < 0 && base < -offset)
        return;
    if (offset > 0 && base > std::numeric_limits<long>::max() - offset)
        return;
    FPos = base + offset;
}

long TAudioFileStream::tell() const
{
    return FPos;
}

long TAudioFileStream::length()
{
    return FSize;
}

void TAudioFileStream::truncate(long) {}

long Id3v2TagEnd(const TAudioFileStream& AStream, long ACap)
{
    // "ID3", version, revision, flags, then the body size in four bytes of seven
    // bits each; the flag 0x10 adds a footer of ten bytes.
    unsigned char header[10];
    if (AStream.ReadRaw(0, reinterpret_cast<char*>(header), 10) != 10 || std::memcmp(header, "ID3", 3) != 0 ||
        header[3] == 0xFF || header[4] == 0xFF)
        return 0;
    long size = 0;
    for (int i = 6; i < 10; ++i) {
        if (header[i] & 0x80)
            return 0;
        size = size << 7 | header[i];
    }
    const long end = 10 + size + ((header[5] & 0x10) ? 10 : 0);
    return std::min(end, ACap);
}

QString TagText(const TagLib::String& AStr)
{
    const std::string utf8 = AStr.to8Bit(true);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

namespace {

bool SameAsciiTail(const QString& AStr, const char* AText, size_t ALength)
{
    const qsizetype offset = AStr.size() - qsizetype(ALength);
    for (size_t i = 0; i < ALength; ++i) {
        char16_t c = AStr.at(offset + qsizetype(i)).unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        char e = AText[i];
        if (e >= 'A' && e <= 'Z')
            e = char(e + 32);
        if (c != char16_t(static_cast<unsigned char>(e)))
            return false;
    }
    return true;
}

} // namespace

bool EndsWithExt(const QString& AName, const char* AExt)
{
    const size_t length = std::strlen(AExt);
    return AName.size() >= qsizetype(length) && SameAsciiTail(AName, AExt, length);
}

bool SameAsciiText(const QString& AStr, const char* AText)
{
    const size_t length = std::strlen(AText);
    return AStr.size() == qsizetype(length) && SameAsciiTail(AStr, AText, length);
}

QString TrimBlanks(const QString& AStr)
{
    qsizetype first = 0;
    qsizetype last = AStr.size();
    while (first < last && AStr.at(first).unicode() <= 32)
        ++first;
    while (last > first && AStr.at(last - 1).unicode() <= 32)
        --last;
    return AStr.sliced(first, last - first);
}

void SilenceTagLibDebug()
{
    TagLib::setDebugListener(&SilentListener());
}

void RestoreTagLibDebug()
{
    TagLib::setDebugListener(nullptr);
}

void DeliverPicture(const TagLib::ByteVector& APicture, QBuffer& AStream)
{
    if (!AStream.isOpen())
        AStream.open(QIODevice::ReadWrite);
    AStream.write(APicture.data(), qint64(APicture.size()));
    AStream.seek(0);
}
