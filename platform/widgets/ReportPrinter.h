#pragma once

#include "platform/report/PreparedReport.h"

#include <QPrinter>

namespace rpt {

enum class DuplexMode { Simplex, LongEdge, ShortEdge };

/// What to print; page numbers count printed sheets from 1 (the pages of the
/// report, or the sheets an endless page is cut into).
struct PrintOptions {
    int fromPage = 0; ///< 0: from the first
    int toPage = 0;   ///< 0: to the last
    int copies = 1;
    bool collate = true;
    DuplexMode duplex = DuplexMode::Simplex;
};

/// Prints the report on the printer as it is set up (printer name, output file),
/// each sheet on paper of its own size, full page without margins, with the
/// range, copies, collation and duplex mode of the options. When the printer
/// cannot make copies itself (PDF output), the pages are sent once per copy, in
/// collated or uncollated order. Returns false when the printer cannot be started
/// or the range holds no sheet. Printed to a file, the file appears under its
/// name only once complete: a print that fails or is broken off (an exception,
/// from the progress listener of ExportProgress.h too) leaves an old file of that
/// name as it was. Each printed sheet is told to that listener.
bool printReport(QPrinter& printer, const PreparedReport& report, const PrintOptions& options);

} // namespace rpt
