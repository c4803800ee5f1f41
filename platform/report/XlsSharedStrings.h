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
/// indices (open addressing, at most half full) holds 8 bytes a slot; the texts
/// share their characters with the cells'.
class SharedStrings {
public:
    /// The index of the text, added when new; counts every use. Throws
    /// FileWriteError past the texts a workbook may hold.
    uint32_t add(const QString& s);

    /// Writes SST, its CONTINUE records and EXTSST.
    void write(RecordWriter& out) const;

private:
    static constexpr uint32_t EmptySlot = 0xFFFFFFFF;
    /// A text's index and the low bits of its hash, so that a slot of another
    /// text is passed over without reading that text.
    struct Slot {
        uint32_t index = EmptySlot;
        uint32_t hash = 0;
    };

    void grow();

    std::deque<QString> FStrings; ///< grows without moving what it holds
    std::vector<Slot> FSlots;
    uint32_t FTotal = 0;
};

} // namespace rpt::xls
