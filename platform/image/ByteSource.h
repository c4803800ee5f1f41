#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

/// Random read access to the bytes of one file, for the header readers. A read either
/// delivers every byte asked for or fails; nothing is read past the end.
class TByteSource {
public:
    virtual ~TByteSource() = default;

    [[nodiscard]] virtual uint64_t Size() const = 0;
    /// Copies Count bytes from Offset into Dest; false when the range does not lie
    /// wholly inside the source or the read fails.
    [[nodiscard]] virtual bool ReadAt(uint64_t Offset, void* Dest, size_t Count) const = 0;

    [[nodiscard]] bool U8(uint64_t Offset, uint8_t& Value) const;
    [[nodiscard]] bool U16(uint64_t Offset, bool BigEndian, uint16_t& Value) const;
    [[nodiscard]] bool U32(uint64_t Offset, bool BigEndian, uint32_t& Value) const;
    [[nodiscard]] bool U64(uint64_t Offset, bool BigEndian, uint64_t& Value) const;
};

/// Bytes in memory (a whole file or a part of it).
class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(std::span<const uint8_t> Data) : FData(Data) {}

    [[nodiscard]] uint64_t Size() const override { return FData.size(); }
    [[nodiscard]] bool ReadAt(uint64_t Offset, void* Dest, size_t Count) const override;

private:
    std::span<const uint8_t> FData;
};

/// An open file read with pread, so the file's own offset stays untouched. The size is
/// taken once, when the source is made; a file that shrinks meanwhile fails the reads
/// beyond its new end. The bytes at the start are kept once read, so the many small
/// reads of a header cost one system call. The descriptor stays the caller's.
class TFileSource final : public TByteSource {
public:
    explicit TFileSource(int Fd);
    /// The same with the size known already (from the stat of the open descriptor).
    TFileSource(int Fd, uint64_t Size) : FFd(Fd), FSize(Size) {}

    [[nodiscard]] uint64_t Size() const override { return FSize; }
    [[nodiscard]] bool ReadAt(uint64_t Offset, void* Dest, size_t Count) const override;

    /// The first Count bytes of the file (fewer when the file is shorter or a read
    /// fails), kept until the source is destroyed or a longer prefix is asked for.
    [[nodiscard]] std::span<const uint8_t> Prefix(uint64_t Count) const;

private:
    int FFd;
    uint64_t FSize = 0;
    mutable std::unique_ptr<uint8_t[]> FHead;
    mutable size_t FHeadSize = 0;
};

/// The part [Offset, Offset + Length) of another source, addressed from 0.
class TSubSource final : public TByteSource {
public:
    TSubSource(const TByteSource& Base, uint64_t Offset, uint64_t Length);

    [[nodiscard]] uint64_t Size() const override { return FLength; }
    [[nodiscard]] bool ReadAt(uint64_t Offset, void* Dest, size_t Count) const override;

private:
    const TByteSource& FBase;
    uint64_t FOffset;
    uint64_t FLength;
};
