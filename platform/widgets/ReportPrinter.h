#pragma once

#include "platform/report/PreparedReport.h"

#include <QPrinter>
#include <QString>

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
/// or the range holds no sheet. Each printed sheet is told to the progress
/// listener of ExportProgress.h.
///
/// A print to a file (a PDF, in the printer's colour mode) is written as
/// writeExportFile (ExportFile.h) writes a file: the file has no name until it
/// is complete, so no end of the print (a failure, an exception from the
/// listener, a killed program) leaves a file of it behind, and an old file of
/// that name stays as it was. When the file cannot be written, false is returned
/// and errorText (when given) says why in the system's words; it stays empty when
/// the range holds no sheet. What the listener throws, and running out of memory
/// (std::bad_alloc), go on to the caller.
bool printReport(QPrinter& printer, const PreparedReport& report, const PrintOptions& options,
                 QString* errorText = nullptr);

} // namespace rpt
