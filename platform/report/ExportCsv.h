#pragma once

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The CSV writer: one record per printed row of text boxes, fields in x order.
//
// Objects printed with one band instance share a row id; those of one band
// instance at one top make one record (a band may hold two rows of boxes, such as
// a folder row with its summary line under it). Pictures give no field. A title
// box alone in its record with several lines (the "# " lines) gives one record
// per line, so readers can take them for comment lines; any other text keeps its
// line breaks in one quoted field. Unpaired surrogates become U+FFFD. Output is
// UTF-8 with a byte-order mark, records end with CR LF.

namespace rpt {

struct CsvExportOptions {
    /// The field delimiter; may be longer than one character. An empty one would
    /// run the fields together, so "," is used instead.
    QString separator = QStringLiteral(",");
    /// Quote every field; otherwise only fields holding the separator, a double
    /// quote, CR or LF are quoted. Quotes inside a field are doubled.
    bool forcedQuotes = false;
};

/// Writes the report as CSV to the device. Throws ExportError when the device fails.
void writeCsv(const PreparedReport& report, const CsvExportOptions& options, QIODevice& device);

/// Writes the report as CSV to a file (see writeExportFile). On failure returns
/// false and leaves any existing file untouched.
[[nodiscard]] bool exportCsv(const PreparedReport& report, const CsvExportOptions& options,
                             const QByteArray& path, QString* errorText = nullptr);

} // namespace rpt
