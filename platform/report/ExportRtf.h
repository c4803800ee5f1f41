#pragma once

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The RTF writer: each prepared page as a table on the table matrix.
//
// The document carries a font and a colour table, the paper size, margins and
// orientation. Every matrix row becomes one table row of at least its height
// (gaps included, so objects keep their places on the page; a word processor
// grows a row whose text needs more room); every column edge a cell edge. Cells
// get their frame lines, fill, font, colour and alignment, text centred
// vertically, fonts at the half point size at or below the size the report lays
// them out at, or smaller where a text needs more room than its cell has, so the
// word processor neither wraps it nor grows its row (not below 4 pt); empty cells
// hold a paragraph too low to make a row grow. Pictures (row icons) are PNG
// pictures. Texts outside ASCII are written as \u escapes with a Windows-1252
// fallback, so the file itself is 7-bit. 1 px is 15 twips.

namespace rpt {

struct RtfExportOptions {
    /// Written as the document's generator; empty writes none.
    QString creator = QStringLiteral("Quillmere");
    /// A page break between prepared pages.
    bool exportPageBreaks = true;
};

/// Writes the report as RTF to the device. Throws ExportError when the device fails.
void writeRtf(const PreparedReport& report, const RtfExportOptions& options, QIODevice& device);

/// Writes the report as RTF to a file (see writeExportFile). On failure returns
/// false and leaves any existing file untouched.
[[nodiscard]] bool exportRtf(const PreparedReport& report, const RtfExportOptions& options,
                             const QByteArray& path, QString* errorText = nullptr);

} // namespace rpt
