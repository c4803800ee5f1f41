#pragma once

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// The HTML writer: one file, the report as one table on the table matrix.
//
// The document begins with its document-beginning lines, then the rest of the
// head and the body with the table. With styles, every look the report uses
// becomes a CSS class (font, text colour, fill, frame line per side, alignment),
// columns and rows get their widths and heights, and pictures (row icons) are
// inline PNG images as data URIs. A class names the font family the report's
// measuring resolves the look's family to, then the CSS generic family of that
// font. Each column is as wide as the layout made it or as its widest text needs
// in that font, whichever is wider; texts do not wrap, and the browser widens a
// column further rather than cut a text. Without styles the table is plain.
// Texts are escaped; line breaks become <br>. UTF-8, lines end with CR LF.

namespace rpt {

/// The four lines an HTML export begins with: the HTML 4.01 Transitional
/// doctype, "<html><head>", the UTF-8 content type and the generator.
[[nodiscard]] QStringList htmlDocumentBegin();

struct HtmlExportOptions {
    /// The table is centred on the page.
    bool centered = false;
    /// CSS classes, sizes and pictures; otherwise a plain table.
    bool exportStyles = true;
    /// Rows in which no object starts (vertical gaps) are kept as empty rows.
    bool emptyLines = true;
    /// The lines the document begins with, written as they are.
    QStringList documentBegin = htmlDocumentBegin();
};

/// Writes the report as HTML to the device. Throws ExportError when the device fails.
void writeHtml(const PreparedReport& report, const HtmlExportOptions& options, QIODevice& device);

/// Writes the report as HTML to a file (see writeExportFile). On failure returns
/// false and leaves any existing file untouched.
[[nodiscard]] bool exportHtml(const PreparedReport& report, const HtmlExportOptions& options,
                              const QByteArray& path, QString* errorText = nullptr);

} // namespace rpt
