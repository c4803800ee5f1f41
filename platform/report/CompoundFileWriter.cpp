/*
 * Writes a compound document that holds one stream: the constructor reserves the header sector,
 * write gathers stream bytes in FBuffer and hands them to the device once a megabyte has gathered,
 * and patch rewrites earlier bytes wherever they now sit. FFlushed counts the stream bytes already
 * on the device, and a stream position maps to device offset SectorSize plus that position. finish
 * pads the stream, appends directory, FAT and DIFAT after it, then seeks back to fill the header.
 * After finish, any further write throws.
 */
#include "platform/report/CompoundFileWriter.h"

#include <QIODevice>
#include <QtEndian>

#include <vector>

namespace rpt {

namespace {

// Reserved FAT values; a regular sector number must stay below MaxRegSect.
constexpr uint32_t FreeSect = 0xFFFFFFFF;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FatSect = 0xFFFFFFFD;
constexpr uint32_t DifSect = 0xFFFFFFFC;
constexpr uint32_t NoStream = 0xFFFFFFFF;
constexpr uint32_t MaxRegSect = 0xFFFFFFFA;
// A version 3 file may not hold a stream larger than this.
constexpr uint64_t MaxStreamSize = 0x80000000u;

// 512-byte sectors hold 128 four-byte entries, for the FAT and the DIFAT alike.
constexpr int EntriesPerSector = CompoundFileWriter::SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
constexpr int DirEntrySize = 128;
constexpr qsizetype FlushThreshold = 1 << 20;

void put16(QByteArray& b, int at, uint16_t v)
{
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray& b, int at, uint32_t v)
{
    qToLittleEndian(v, b.data() + at);
}

// Sectors are numbered from 0 after the header: the stream first, then one directory sector, then
// the FAT, then the DIFAT; total counts them all.
struct Layout {
    uint32_t streamSectors = 0;
    uint32_t dirSector = 0;
    uint32_t fatSectors = 0;
    uint32_t difatSectors = 0;
    [[nodiscard]] uint64_t total() const { return uint64_t(streamSectors) + 1 + fatSectors + difatSectors; }
    [[nodiscard]] uint32_t firstFat() const { return dirSector + 1; }
    [[nodiscard]] uint32_t firstDifat() const { return firstFat() + fatSectors; }
};

// The FAT must list its own sectors and those of the DIFAT, so grow both until
// they cover everything.
Layout computeLayout(uint32_t streamSectors)
{
    Layout l;
    l.streamSectors = streamSectors;
    l.dirSector = streamSectors;
    l.fatSectors = 1;
    for (;;) {
        // Example: 8 stream sectors give total 8+1+1 = 10, so fat = 1 and difat = 0, which equal
        // the start values and end the loop; 110 FAT sectors would need (1+126)/127 = 1 DIFAT
        // sector.
        const uint64_t fat = (l.total() + EntriesPerSector - 1) / EntriesPerSector;
        const uint64_t difat = fat > HeaderDifatEntries ? (fat - HeaderDifatEntries + EntriesPerSector - 2) /
                                                              (EntriesPerSector - 1)
                                                        : 0;
        if (fat == l.fatSectors && difat == l.difatSectors)
            return l;
        l.fatSectors = uint32_t(fat);
        l.difatSectors = uint32_t(difat);
    }
}

// The name is stored as UTF-16LE of at most 31 characters, and its length field counts bytes
// including the terminator: "Root Entry" gives 22. An empty name gives 0, as unused entries need.
QByteArray dirEntry(const QString& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size)
{
    QByteArray e(DirEntrySize, '\0');
    const int chars = int(qMin<qsizetype>(name.size(), 31));
    for (int i = 0; i < chars; ++i)
        put16(e, 2 * i, name.at(i).unicode());
    put16(e, 64, uint16_t(name.isEmpty() ? 0 : 2 * (chars + 1)));
    e[66] = char(type);
    // With a single child there is no sibling tree to balance, so every used entry can be black.
    e[67] = char(type == 0 ? 0 : 1); // black
    put32(e, 68, NoStream);
    put32(e, 72, NoStream);
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

CompoundFileWriter::CompoundFileWriter(QIODevice& device, const QString& streamName)
    : FDevice(device), FStreamName(streamName)
{
    // A name over 31 characters would leave no room for the terminator in the 64-byte name field.
    if (streamName.isEmpty() || streamName.size() > 31)
        throw FileWriteError("invalid stream name");
    FBuffer.reserve(FlushThreshold + 64 * 1024);
    // The header is written last, when the layout is known.
    const QByteArray placeholder(SectorSize, '\0');
    // The placeholder puts the device at offset 512, so stream byte 0 lands in sector 0.
    writeDevice(placeholder.constData(), placeholder.size());
}

void CompoundFileWriter::write(const char* data, qsizetype size)
{
    if (FFinished)
        throw FileWriteError("compound document already finished");
    FBuffer.append(data, size);
    if (FBuffer.size() >= FlushThreshold)
        flushBuffer();
}

void CompoundFileWriter::patch(uint64_t at, const QByteArray& bytes)
{
    // Only bytes already written may be patched. Example: FFlushed 1000, at 990, 20 bytes: 10 go
    // to the device at 1502, the rest into FBuffer from index 0.
    if (at + uint64_t(bytes.size()) > position())
        throw FileWriteError("patch beyond the written stream");
    qsizetype done = 0;
    if (at < FFlushed) {
        const qsizetype onDevice = qsizetype(qMin<uint64_t>(FFlushed - at, uint64_t(bytes.size())));
        seekDevice(qint64(SectorSize + at));
        writeDevice(bytes.constData(), onDevice);
        // Returns to the end of the flushed data so the next flush appends rather than overwrites.
        seekDevice(qint64(SectorSize + FFlushed));
        done = onDevice;
    }
    if (done < bytes.size())
        std::copy(bytes.constBegin() + done, bytes.constEnd(),
                  FBuffer.begin() + qsizetype(at + done - FFlushed));
}

void CompoundFileWriter::flushBuffer()
{
    writeDevice(FBuffer.constData(), FBuffer.size());
    FFlushed += uint64_t(FBuffer.size());
    FBuffer.resize(0); // keeps its room, unlike clear()
}

void CompoundFileWriter::writeDevice(const char* data, qint64 size)
{
    if (size > 0 && FDevice.write(data, size) != size)
        throw FileWriteError(FDevice.errorString().toStdString());
}

void CompoundFileWriter::seekDevice(qint64 offset)
{
    if (!FDevice.seek(offset))
        throw FileWriteError(FDevice.errorString().toStdString());
}

void CompoundFileWriter::finish()
{
    if (FFinished)
        return;
    // A 1,000-byte stream becomes 4,096 bytes, so 8 sectors. A 5,000-byte stream keeps size 5,000
    // in its directory entry but is padded to 5,120 bytes, so 10 sectors.
    const uint64_t streamSize = qMax<uint64_t>(position(), MiniStreamCutoff);
    if (streamSize > MaxStreamSize)
        throw FileWriteError("stream too large for a compound document");
    const uint64_t padded = (streamSize + SectorSize - 1) / SectorSize * SectorSize;
    FBuffer.append(QByteArray(qsizetype(padded - position()), '\0'));
    flushBuffer();
    FFinished = true;

    const Layout l = computeLayout(uint32_t(padded / SectorSize));
    // Each sector, including DIFAT ones, needs a regular number.
    if (l.total() > MaxRegSect)
        throw FileWriteError("compound document too large");

    // Directory: the root storage, our stream as its only child, two free entries.
    QByteArray dir;
    // The root has no mini stream, so its start is EndOfChain; its child 1 is the stream entry,
    // which starts at sector 0. Two empty entries fill the 512-byte sector.
    dir += dirEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    dir += dirEntry(FStreamName, 2, NoStream, 0, uint32_t(streamSize));
    for (int i = 0; i < 2; ++i)
        dir += dirEntry(QString(), 0, NoStream, 0, 0);
    writeDevice(dir.constData(), dir.size());

    // FAT, one sector at a time.
    const uint64_t total = l.total();
    QByteArray sector(SectorSize, '\0');
    for (uint32_t s = 0; s < l.fatSectors; ++s) {
        for (int i = 0; i < EntriesPerSector; ++i) {
            const uint64_t n = uint64_t(s) * EntriesPerSector + i;
            uint32_t v = FreeSect;
            // For 8 stream sectors: entries 0–6 point to the next sector, 7 and the directory (8)
            // end chains, 9 is marked as a FAT sector, and the rest are free.
            if (n + 1 < l.streamSectors)
                v = uint32_t(n + 1);
            else if (n + 1 == l.streamSectors || n == l.dirSector)
                v = EndOfChain;
            else if (n >= l.firstFat() && n < l.firstDifat())
                v = FatSect;
            else if (n >= l.firstDifat() && n < total)
                v = DifSect;
            put32(sector, 4 * i, v);
        }
        writeDevice(sector.constData(), sector.size());
    }

    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    for (uint32_t d = 0; d < l.difatSectors; ++d) {
        for (int i = 0; i < EntriesPerSector - 1; ++i) {
            // DIFAT sector d lists FAT sectors 109+127d onward, since the header already lists the
            // first 109.
            const uint64_t fat = HeaderDifatEntries + uint64_t(d) * (EntriesPerSector - 1) + i;
            put32(sector, 4 * i, fat < l.fatSectors ? uint32_t(l.firstFat() + fat) : FreeSect);
        }
        // The last 4 bytes chain to the next DIFAT sector.
        put32(sector, SectorSize - 4, d + 1 < l.difatSectors ? l.firstDifat() + d + 1 : EndOfChain);
        writeDevice(sector.constData(), sector.size());
    }

    QByteArray header(SectorSize, '\0');
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, header.begin());
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // 512-byte sectors
    put16(header, 32, 6);      // 64-byte mini sectors
    put32(header, 44, l.fatSectors);
    put32(header, 48, l.dirSector);
    put32(header, 56, MiniStreamCutoff);
    put32(header, 60, EndOfChain); // no mini FAT
    put32(header, 68, l.difatSectors > 0 ? l.firstDifat() : EndOfChain);
    put32(header, 72, l.difatSectors);
    for (int i = 0; i < HeaderDifatEntries; ++i)
        put32(header, 76 + 4 * i, uint32_t(i) < l.fatSectors ? l.firstFat() + i : FreeSect);
    // The header overwrites the placeholder now that the layout is known.
    seekDevice(0);
    writeDevice(header.constData(), header.size());
    // This leaves the device at the end of the file: the header plus all total sectors.
    seekDevice(qint64(total + 1) * SectorSize);
}

} // namespace rpt
