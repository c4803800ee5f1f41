#pragma once

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The Excel XML writer (SpreadsheetML 2003): one worksheet laid on the table
// matrix. Every column and row of the matrix is a column and row of the sheet,
// with its height, and with its width or, where wider, the width its widest
// text needs in its font (see ColumnFit), so the spreadsheet program cuts no
// text; an object spanning several of them becomes a merged cell. All cells are text cells. The page setup
// (orientation, margins, paper) goes into the worksheet options. Characters XML cannot hold are left out,
// unpaired surrogates become U+FFFD; line breaks stay line breaks.

namespace rpt {

struct SpreadsheetXmlExportOptions {
    /// A style per look (font, fill, borders, alignment); otherwise only the
    /// default style.
    bool exportStyles = true;
    /// Keep rows in which no object starts (vertical gaps).
    bool emptyLines = false;
    /// A row break where each prepared page but the first begins.
    bool exportPageBreaks = false;
    /// The worksheet's name. Empty gives "Sheet1".
    QString sheetName;
};

/// Writes the report as SpreadsheetML to the device. Throws ExportError when the device fails.
void writeSpreadsheetXml(const PreparedReport& report, const SpreadsheetXmlExportOptions& options,
                         QIODevice& device);

/// Writes the report as SpreadsheetML to a file (see writeExportFile). On failure
/// returns false and leaves any existing file untouched.
[[nodiscard]] bool exportSpreadsheetXml(const PreparedReport& report,
                                        const SpreadsheetXmlExportOptions& options, const QByteArray& path,
                                        QString* errorText = nullptr);

/// The text as XML 1.0 can hold it: unpaired surrogates become U+FFFD (see
/// validUnicode); controls other than tab, CR and LF, U+FFFE and U+FFFF are left out.
[[nodiscard]] QString xmlLegalText(const QString& text);

} // namespace rpt
