/*
 * Keeps each cell text once, in order of first use, in an open-addressed table of 32-bit slots,
 * and writes the texts as SST with CONTINUE records plus the EXTSST index. `add` counts every use
 * and places new texts; `find` looks them up without adding; `grow` doubles the table so it stays
 * at most half full. `write` is called after all texts are added.
 */
#include "platform/report/XlsSharedStrings.h"

#include "platform/report/XlsWriter.h"

#include <QHash>

#include <algorithm>

namespace rpt {

size_t xlsTextsPerIndexBucket(size_t texts)
{
    // One EXTSST entry for every perBucket texts, at least 8 and aiming at about 128 buckets:
    // 100,000 texts give 100,127 / 128 = 782.
    const size_t perBucket = std::max<size_t>(8, (texts + 127) / 128);
    // Past 65,535 a bucket, the texts are split evenly over 1,024 buckets: 10,000,000 texts give
    // 78,126, too many, so 9,766.
    return perBucket <= 0xFFFF ? perBucket : (texts + xls::MaxExtSstBuckets - 1) / xls::MaxExtSstBuckets;
}

namespace xls {

namespace {

// The hash bits a slot keeps beside the index.
uint32_t hashTag(size_t hash)
{
    // Four high bits of the hash, placed above the 28 index bits.
    return uint32_t(hash >> 28) & 0xF0000000u;
}

} // namespace

uint32_t SharedStrings::find(const QString& s) const
{
    if (FSlots.empty())
        return NotFound;
    const size_t mask = FSlots.size() - 1;
    const size_t hash = qHash(s);
    const uint32_t tag = hashTag(hash);
    // Linear probing ends, as the table always keeps empty slots.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot slot = FSlots[i];
        if (slot == EmptySlot)
            return NotFound;
        if ((slot & ~IndexBits) == tag && *FStrings[slot & IndexBits] == s)
            return slot & IndexBits;
    }
}

uint32_t SharedStrings::add(const QString& s, const QString* lasting, bool* added)
{
    ++FTotal;
    // Growing before placing keeps at most half the slots filled once this text is in, and gives
    // the first table.
    if (2 * (FStrings.size() + 1) > FSlots.size())
        grow();
    const size_t mask = FSlots.size() - 1;
    const size_t hash = qHash(s);
    const uint32_t tag = hashTag(hash);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot slot = FSlots[i];
        if (slot == EmptySlot) {
            const auto index = uint32_t(FStrings.size());
            if (index >= MaxStrings)
                throw FileWriteError("too many texts for a workbook");
            FSlots[i] = tag | index;
            if (!lasting)
                lasting = &FOwned.emplace_back(s);
            FStrings.push_back(lasting);
            if (added)
                *added = true;
            return index;
        }
        if ((slot & ~IndexBits) == tag && *FStrings[slot & IndexBits] == s)
            return slot & IndexBits;
    }
}

// SST and EXTSST. A string's length and flags never split; its characters may,
// and the continuing record then begins with a new flag byte. Each record is
// written as soon as it is full.
void SharedStrings::write(RecordWriter& out) const
{
    const size_t n = FStrings.size();
    const size_t perBucket = xlsTextsPerIndexBucket(n);
    Bytes ext;
    ext.u16(unsigned(perBucket));
    Bytes current;
    current.u32(FTotal).u32(uint32_t(n));
    uint16_t id = rSst;
    auto flush = [&]() {
        out.record(id, current);
        current = Bytes();
        id = rContinue;
    };
    for (size_t i = 0; i < n; ++i) {
        const QString& s = *FStrings[i];
        const bool wide = Bytes::needsWide(s);
        const qsizetype charBytes = wide ? 2 : 1;
        // A string's 2-byte length, flag byte and first character must fit together, so they never
        // split.
        if (MaxRecordData - current.size() < 3 + charBytes)
            flush();
        // The EXTSST offset counts the record's 4-byte header.
        if (i % perBucket == 0) // where the string starts: in the stream and in its record
            ext.u32(uint32_t(out.position() + 4 + uint64_t(current.size())))
                .u16(unsigned(4 + current.size()))
                .u16(0);
        current.u16(unsigned(s.size())).u8(wide ? 1 : 0);
        qsizetype done = 0;
        while (done < s.size()) {
            // room 0 means the record is full; after the flush, the CONTINUE record starts with
            // the flag byte again and room is taken anew.
            const qsizetype room = (MaxRecordData - current.size()) / charBytes;
            if (room <= 0) {
                flush();
                current.u8(wide ? 1 : 0);
                continue;
            }
            const qsizetype take = std::min(room, s.size() - done);
            current.appendChars(QStringView(s).mid(done, take), wide);
            done += take;
        }
    }
    flush();
    out.record(rExtSst, ext);
}

// Doubles the table; the texts' hashes are taken again to place them.
void SharedStrings::grow()
{
    // The size stays a power of two, at least 1,024, so that `& mask` stands in for a modulo.
    std::vector<Slot> table(std::max<size_t>(1024, 2 * FSlots.size()), EmptySlot);
    const size_t mask = table.size() - 1;
    for (const Slot slot : FSlots) {
        if (slot == EmptySlot)
            continue;
        size_t i = qHash(*FStrings[slot & IndexBits]) & mask;
        while (table[i] != EmptySlot)
            i = (i + 1) & mask;
        table[i] = slot;
    }
    FSlots = std::move(table);
}

} // namespace xls

} // namespace rpt
