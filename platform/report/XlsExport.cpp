#include "platform/report/XlsExport.h"

#include "platform/report/TableMatrix.h"

namespace rpt {

namespace {

XlsCellStyle cellStyle(const Style& s, const XlsFont& defaultFont)
{
    XlsCellStyle x;
    // A box without a font of its own has the report's default font, the metric
    // twin of the workbook's default font: name that one.
    x.font.name = s.font.family.isEmpty() ? defaultFont.name : s.font.family;
    x.font.pointSize = s.font.pointSize;
    x.font.bold = s.font.bold;
    x.font.italic = s.font.italic;
    x.font.underline = s.font.underline;
    x.font.strikeOut = s.font.strikeOut;
    x.font.color = s.textColor;
    x.fillColor = s.hasFill() ? s.fillColor : 0;
    const XlsBorder line{true, s.frameColor};
    if (s.frame & FrameLeft)
        x.left = line;
    if (s.frame & FrameTop)
        x.top = line;
    if (s.frame & FrameRight)
        x.right = line;
    if (s.frame & FrameBottom)
        x.bottom = line;
    switch (s.align) {
    case HAlign::Left:
        x.hAlign = XlsHAlign::Left;
        break;
    case HAlign::Right:
        x.hAlign = XlsHAlign::Right;
        break;
    case HAlign::Center:
        x.hAlign = XlsHAlign::Center;
        break;
    }
    x.vAlign = XlsVAlign::Center; // report texts are centred vertically
    return x;
}

XlsPageSetup pageSetup(const PreparedPageSetup& p)
{
    XlsPageSetup x;
    x.landscape = p.landscape;
    // The paper the sheet is printed on, also when the report's page grows with
    // its content: the printed sheet is still cut into pages of that paper.
    x.paperIndex = p.paperCode >= 1 && p.paperCode <= 255 ? p.paperCode : 0;
    x.leftMm = p.leftMm;
    x.topMm = p.topMm;
    x.rightMm = p.rightMm;
    x.bottomMm = p.bottomMm;
    return x;
}

} // namespace

XlsWorkbook xlsWorkbook(const PreparedReport& report, const XlsExportOptions& options)
{
    MatrixOptions matrixOptions;
    matrixOptions.suppressPageHeadersFooters = options.suppressPageHeadersFooters;
    matrixOptions.emptyLines = options.emptyLines;
    const TableMatrix matrix(report, matrixOptions);

    XlsWorkbook book;
    XlsSheet& sheet = book.sheets.emplace_back();
    sheet.pageSetup = pageSetup(report.pageSetup);
    sheet.gridLines = options.gridLines;
    for (int c = 0; c < matrix.columnCount(); ++c)
        sheet.columnWidths.push_back(matrix.columnWidth(c));
    sheet.rowHeights.reserve(matrix.rows().size());
    for (const MatrixRow& row : matrix.rows())
        sheet.rowHeights.push_back(row.height);

    // Report style index -> workbook style index, made on first use.
    std::vector<int> styleOf(report.styles().size(), -1);
    sheet.cells.reserve(matrix.cells().size());
    for (const MatrixCell& c : matrix.cells()) {
        const PreparedObject& o = *c.object;
        if (o.kind != ObjectKind::Text)
            continue;
        int style = -1;
        if (options.exportStyles && o.style < styleOf.size()) {
            int& mapped = styleOf[o.style];
            if (mapped < 0) {
                mapped = int(book.styles.size());
                book.styles.push_back(cellStyle(report.style(o), book.defaultFont));
            }
            style = mapped;
        }
        sheet.cells.push_back({c.row, c.column, o.text, style});
        if (options.mergeCells && (c.rowSpan > 1 || c.columnSpan > 1))
            sheet.merges.push_back({c.row, c.column, c.row + c.rowSpan - 1, c.column + c.columnSpan - 1});
    }
    return book;
}

bool exportXls(const PreparedReport& report, const QByteArray& path, const XlsExportOptions& options,
               QString* errorText)
{
    return writeXlsFile(xlsWorkbook(report, options), path, errorText);
}

} // namespace rpt
