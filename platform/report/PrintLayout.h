#pragma once

#include "platform/report/PreparedReport.h"

#include <vector>

// How prepared pages fall onto printed sheets.

namespace rpt {

/// One printed sheet: the strip [top, bottom) of a prepared page, moved down by
/// `shift` px on a sheet of `sheetWidth` x `sheetHeight` px.
struct PrintSheet {
    int page = 0;
    double top = 0;
    double bottom = 0;
    double shift = 0;
    double sheetWidth = 0;
    double sheetHeight = 0;
};

/// The sheets of a report, in order. A page of fixed height is one sheet of its
/// own size. An endless page is cut into sheets of the page setup's height: the
/// first keeps the top margin of the page, every later one starts its strip at
/// the top margin; cuts fall between bands (never through an object) unless a
/// single band is taller than a sheet holds, which is then cut at the sheet's
/// bottom margin.
[[nodiscard]] std::vector<PrintSheet> printSheets(const PreparedReport& report);

} // namespace rpt
