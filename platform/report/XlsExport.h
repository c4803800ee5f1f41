#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/XlsWriter.h"

#include <QByteArray>
#include <QString>

// The XLS export of a prepared report: the report's table grid (TableMatrix) as
// a binary spreadsheet workbook. The export lays the grid out page by page
// (MatrixPages) and keeps 12 bytes a cell; the writer reads the texts from the
// report, so a long report is written without a copy of its grid or cells.
//
// Every cell is text, as the report holds formatted texts. A column has the
// grid's width or, where wider, the width its widest text needs in its font (see
// ColumnFit), so the spreadsheet program cuts no text. The pages form one
// continuous sheet (no page breaks, no page background), which continues on
// further sheets past 65,536 rows. Pictures are not exported. The sheet takes
// the report's orientation, margins and paper code (a code outside the printer
// paper codes 1 to 255, such as a size of the caller's own, is written as 0).

namespace rpt {

struct XlsExportOptions {
    /// Fonts, colours, fills, frame lines and alignment of the report; otherwise
    /// every cell has the default format.
    bool exportStyles = true;
    /// The sheets show grid lines.
    bool gridLines = true;
    /// Page header and footer bands are left out.
    bool suppressPageHeadersFooters = true;
    /// Objects spanning several grid columns or rows become merged ranges.
    bool mergeCells = true;
    /// Grid rows in which no object starts are kept.
    bool emptyLines = false;
    /// The sheet's name; rows past the format's limit go on in "<name> (2)" and so
    /// on. Empty gives "Sheet1".
    QString sheetName;
};

/// The workbook the export writes.
[[nodiscard]] XlsWorkbook xlsWorkbook(const PreparedReport& report, const XlsExportOptions& options);

/// Writes the report as an .xls file (see writeXlsFile). On failure returns false
/// and puts the reason into errorText.
[[nodiscard]] bool exportXls(const PreparedReport& report, const QByteArray& path,
                             const XlsExportOptions& options, QString* errorText = nullptr);

} // namespace rpt
