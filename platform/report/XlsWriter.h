#pragma once

#include "platform/report/CompoundFileWriter.h"

#include <QByteArray>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

// A writer of binary spreadsheet workbooks (BIFF8 records in a compound
// document), from a plain description of sheets, cells and their looks. It needs
// no spreadsheet application.

namespace rpt {

enum class XlsHAlign : uint8_t { General, Left, Center, Right };
enum class XlsVAlign : uint8_t { Top, Center, Bottom };

struct XlsFont {
    QString name = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QRgb color = 0xFF000000;
};

/// A thin line on one side of a cell.
struct XlsBorder {
    bool visible = false;
    QRgb color = 0xFF000000;
};

/// The look of a cell. Colours are matched to the workbook's 56-colour palette:
/// the colours used replace palette entries as long as entries are free, any
/// further colour takes the nearest entry.
struct XlsCellStyle {
    XlsFont font;
    QRgb fillColor = 0; ///< alpha 0: no fill
    XlsBorder left, top, right, bottom;
    XlsHAlign hAlign = XlsHAlign::General;
    XlsVAlign vAlign = XlsVAlign::Bottom;
};

/// A text cell. Line breaks (CR LF, CR or LF) become cell line breaks; a text
/// longer than the format's 32,767 characters is cut there. A cell with an empty
/// text is written only when it has a style (it then shows its fill and borders).
struct XlsCell {
    int row = 0;
    int column = 0;
    QString text;
    int style = -1; ///< index into XlsWorkbook::styles, -1 for the default format
};

/// A block of cells, first and last row and column included.
struct XlsRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

struct XlsPageSetup {
    bool landscape = false;
    /// The printer paper code (9 A4, 8 A3, 11 A5, 66 A2, ...); 0 for a custom size.
    int paperIndex = 9;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
};

/// One sheet of any length: rows past the format's 65,536 continue on further
/// sheets named "<name> (2)", "<name> (3)" and so on, with the same columns and
/// page setup. Columns past the format's 256 are left out. Merged ranges are
/// clipped to the sheet part they start on; one that overlaps an earlier range is
/// dropped, and a later cell at an occupied row and column is dropped.
struct XlsSheet {
    QString name;                     ///< made valid and unique; empty gives "Sheet<n>"
    std::vector<XlsCell> cells;       ///< any order
    std::vector<double> rowHeights;   ///< px at 96 dpi by row; 0 or missing: default height
    std::vector<double> columnWidths; ///< px at 96 dpi by column; 0 or missing: default width
    std::vector<XlsRange> merges;
    XlsPageSetup pageSetup;
    bool gridLines = true;
};

struct XlsWorkbook {
    XlsFont defaultFont; ///< the font of the normal style and of unstyled cells
    std::vector<XlsCellStyle> styles;
    std::vector<XlsSheet> sheets; ///< none gives one empty sheet
};

/// The cells of a sheet read where they are kept, for a sheet too long to hold as
/// a list of XlsCell beside its source.
class XlsCellSource {
public:
    using Visit = std::function<void(int row, int column, const QString& text, int style)>;
    /// The cells are read ahead (how often each style is used, the shared texts)
    /// before the pass that writes them, the last one.
    enum class Pass { ReadAhead, Write };
    virtual ~XlsCellSource() = default;
    /// Passes every cell (what an XlsCell holds) in order by row, then column; of
    /// cells at the same row and column the first is written. Called more than
    /// once, the same cells every time. The texts passed last, unchanged, until
    /// the workbook is written: the table of shared texts points to them.
    virtual void forEach(const Visit& visit, Pass pass) const = 0;
};

/// Writes the workbook into an empty, seekable device. Throws FileWriteError.
void writeXlsWorkbook(const XlsWorkbook& book, QIODevice& device);

/// How many texts each bucket of the index of shared texts covers for a workbook
/// of `texts` shared texts: at least 8, in at most 128 buckets while a bucket's
/// 16-bit count allows, else in up to 1,024.
[[nodiscard]] size_t xlsTextsPerIndexBucket(size_t texts);

/// Writes the workbook with the cells of sheet i from cells[i] instead of the
/// sheet's list (a null or missing entry: the list). Throws FileWriteError.
void writeXlsWorkbook(const XlsWorkbook& book, const std::vector<const XlsCellSource*>& cells,
                      QIODevice& device);

/// Writes the workbook to a file (see writeExportFile: `path` in the file
/// system's bytes, a failure leaves any old file untouched). On failure returns
/// false and puts the reason into errorText.
[[nodiscard]] bool writeXlsFile(const XlsWorkbook& book, const QByteArray& path,
                                QString* errorText = nullptr);

/// writeXlsFile with the cells of sheet i from cells[i] (see writeXlsWorkbook).
[[nodiscard]] bool writeXlsFile(const XlsWorkbook& book, const std::vector<const XlsCellSource*>& cells,
                                const QByteArray& path, QString* errorText = nullptr);

} // namespace rpt
