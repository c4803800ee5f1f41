#pragma once

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The plain-text writer: the report laid on a character grid.
//
// The table matrix gives the rows; each row becomes as many text lines as its
// tallest box needs (its text lines, plus one for a top and one for a bottom
// frame line). Horizontally, each grid column takes the characters the layout
// gives it, round(x / w) at its edges, where w is the default font's average
// character width, and widens to what its widest box holds, so every text stands
// whole: the font the layout measured is proportional, the text file's is not.
// Texts keep their alignment inside their box; a box's last column stays free for
// its right frame line or as the space before the next box. Output is UTF-8 with
// a byte-order mark, lines end with CR LF, trailing spaces are dropped.

namespace rpt {

struct TextExportOptions {
    /// Draw the frame lines of boxes with "-", "|" and "+" at corners.
    bool frames = true;
    /// Keep vertical gaps between rows, as blank lines of the default line height.
    bool emptyLines = false;
    /// A form feed before each prepared page but the first.
    bool pageBreaks = false;
};

/// Writes the report as plain text to the device. Throws ExportError when the device fails.
void writeText(const PreparedReport& report, const TextExportOptions& options, QIODevice& device);

/// Writes the report as plain text to a file (see writeExportFile). On failure
/// returns false and leaves any existing file untouched.
[[nodiscard]] bool exportText(const PreparedReport& report, const TextExportOptions& options,
                              const QByteArray& path, QString* errorText = nullptr);

} // namespace rpt
