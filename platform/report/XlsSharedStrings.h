#pragma once

#include "platform/report/XlsRecords.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <vector>

// The shared-text table of a binary spreadsheet workbook (SST and its index
// EXTSST): every cell text once. Used by the writer's parts only.

namespace rpt::xls {

/// The texts of the cells, each once, in order of first use. The table of
/// indices (open addressing, at most half full) holds 4 bytes a slot; a text is
/// held by a pointer to a string of the caller's that lasts while the table is
/// used, or else as a copy that shares its characters with the cell's.
class SharedStrings {
public:
    static constexpr uint32_t NotFound = 0xFFFFFFFF;

    /// The index of the text, added when new (then `added` is set); counts every
    /// use. `lasting`, when given, holds the same text and outlives the table:
    /// the table points to it rather than keeping a copy. Throws FileWriteError
    /// past the texts a workbook may hold.
    uint32_t add(const QString& s, const QString* lasting = nullptr, bool* added = nullptr);
    /// The index of a text added before, or NotFound.
    [[nodiscard]] uint32_t find(const QString& s) const;
    /// The texts added so far.
    [[nodiscard]] size_t size() const { return FStrings.size(); }

    /// Writes SST, its CONTINUE records and EXTSST.
    void write(RecordWriter& out) const;

private:
    /// A slot holds a text's index (below NoString, 28 bits) and, in the 4 bits
    /// above, bits of its hash, so that most slots of other texts are passed
    /// over without reading those texts.
    using Slot = uint32_t;
    static constexpr Slot EmptySlot = 0xFFFFFFFF;
    static constexpr Slot IndexBits = 0x0FFFFFFF;

    void grow();

    std::deque<const QString*> FStrings; ///< by index; into FOwned or the caller's strings
    std::deque<QString> FOwned;          ///< the texts given without a lasting string
    std::vector<Slot> FSlots;
    uint32_t FTotal = 0;
};

} // namespace rpt::xls
