/*
 * Provides byte readers over a memory block, a file descriptor, or a window of another reader,
 * with fixed-width integer reads in either byte order built on each reader's ReadAt. A read either
 * delivers all requested bytes or fails; it never returns part. The file reader keeps a growing
 * copy of the file's first bytes, so that the small reads near the start that headers need cost
 * one read of 64 KiB, while reads further on go to pread directly.
 */
#include "platform/image/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Most headers lie in the first few kilobytes; one read of this much serves them.
constexpr uint64_t HeadReadAhead = 64 * 1024;

bool InRange(uint64_t Offset, size_t Count, uint64_t Size)
{
    // Compares by subtraction so that a huge Offset plus Count cannot wrap: Offset 10, Count 5,
    // Size 12 gives 5 > 2 and fails.
    return Offset <= Size && Count <= Size - Offset;
}

// Reads exactly Count bytes at Offset; false on a short read or an error.
bool PReadFully(int Fd, uint64_t Offset, uint8_t* Dest, size_t Count)
{
    while (Count > 0) {
        const ssize_t got = ::pread(Fd, Dest, Count, off_t(Offset));
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means end of file before Count bytes, which fails the whole read.
        if (got <= 0)
            return false;
        Dest += got;
        Offset += uint64_t(got);
        Count -= size_t(got);
    }
    return true;
}

} // namespace

bool TByteSource::U8(uint64_t Offset, uint8_t& Value) const
{
    return ReadAt(Offset, &Value, 1);
}

bool TByteSource::U16(uint64_t Offset, bool BigEndian, uint16_t& Value) const
{
    uint8_t b[2];
    if (!ReadAt(Offset, b, 2))
        return false;
    // Bytes 0x12 0x34 give 0x1234 big-endian and 0x3412 little-endian.
    Value = BigEndian ? uint16_t(b[0] << 8 | b[1]) : uint16_t(b[1] << 8 | b[0]);
    return true;
}

bool TByteSource::U32(uint64_t Offset, bool BigEndian, uint32_t& Value) const
{
    uint8_t b[4];
    if (!ReadAt(Offset, b, 4))
        return false;
    Value = 0;
    // Shifts in the most significant byte first, which is b[0] for big-endian and the last byte
    // for little-endian.
    for (int i = 0; i < 4; ++i)
        Value = Value << 8 | b[BigEndian ? i : 3 - i];
    return true;
}

bool TByteSource::U64(uint64_t Offset, bool BigEndian, uint64_t& Value) const
{
    uint8_t b[8];
    if (!ReadAt(Offset, b, 8))
        return false;
    Value = 0;
    for (int i = 0; i < 8; ++i)
        Value = Value << 8 | b[BigEndian ? i : 7 - i];
    return true;
}

bool TMemorySource::ReadAt(uint64_t Offset, void* Dest, size_t Count) const
{
    if (!InRange(Offset, Count, FData.size()))
        return false;
    // With a zero count, memcpy is never handed the data pointer of a possibly empty block.
    if (Count > 0)
        std::memcpy(Dest, FData.data() + Offset, Count);
    return true;
}

TFileSource::TFileSource(int Fd) : FFd(Fd)
{
    struct stat st {};
    // A failing fstat or an empty file leaves FSize as it was initialised.
    if (::fstat(Fd, &st) == 0 && st.st_size > 0)
        FSize = uint64_t(st.st_size);
}

bool TFileSource::ReadAt(uint64_t Offset, void* Dest, size_t Count) const
{
    if (!InRange(Offset, Count, FSize))
        return false;
    if (Count == 0)
        return true;
    // A read ending past the cached head but within the first 64 KiB grows the head: 4 bytes at
    // 100 with no head cache 65536 bytes, or the whole file when it is shorter; if that read
    // fails, pread below serves the request.
    if (Offset + Count > FHeadSize && Offset + Count <= HeadReadAhead)
        (void)Prefix(HeadReadAhead);
    if (Offset + Count <= FHeadSize) {
        std::memcpy(Dest, FHead.get() + Offset, Count);
        return true;
    }
    return PReadFully(FFd, Offset, static_cast<uint8_t*>(Dest), Count);
}

std::span<const uint8_t> TFileSource::Prefix(uint64_t Count) const
{
    Count = std::min(Count, FSize);
    if (Count > FHeadSize) {
        // The new block is left uninitialised; the old head is copied over and only the rest is
        // read.
        auto grown = std::make_unique_for_overwrite<uint8_t[]>(size_t(Count));
        if (FHeadSize > 0)
            std::memcpy(grown.get(), FHead.get(), FHeadSize);
        // On a failed read the old head stays in place, so the returned span can be shorter than
        // Count.
        if (PReadFully(FFd, FHeadSize, grown.get() + FHeadSize, size_t(Count) - FHeadSize)) {
            FHead = std::move(grown);
            FHeadSize = size_t(Count);
        }
    }
    return {FHead.get(), std::min<size_t>(FHeadSize, size_t(Count))};
}

TSubSource::TSubSource(const TByteSource& Base, uint64_t Offset, uint64_t Length) : FBase(Base)
{
    const uint64_t size = Base.Size();
    // Clamps the window to the base: with a base of 100 bytes, offset 120 and length 50 give an
    // empty window, and offset 90 with length 50 gives 10 bytes.
    FOffset = std::min(Offset, size);
    FLength = std::min(Length, size - FOffset);
}

bool TSubSource::ReadAt(uint64_t Offset, void* Dest, size_t Count) const
{
    // A read outside the window fails before the base is asked.
    return InRange(Offset, Count, FLength) && FBase.ReadAt(FOffset + Offset, Dest, Count);
}
