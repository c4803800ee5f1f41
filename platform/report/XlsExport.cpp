#include "platform/report/XlsExport.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportGrid.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/TableMatrix.h"

#include <algorithm>
#include <unordered_set>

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

// The report's grid as a sheet: the sheet's page setup, columns, rows and merges;
// the cells are read from the grid, made again for every pass, where they are
// (the texts stay in the report): no cell is held here.
class ReportCells final : public XlsCellSource {
public:
    ReportCells(const PreparedReport& report, const XlsExportOptions& options, XlsWorkbook& book)
        : FMatrix(report, {.suppressPageHeadersFooters = options.suppressPageHeadersFooters,
                           .emptyLines = options.emptyLines})
    {
        XlsSheet& sheet = book.sheets.emplace_back();
        sheet.name = options.sheetName;
        sheet.pageSetup = pageSetup(report.pageSetup);
        sheet.gridLines = options.gridLines;
        for (int c = 0; c < FMatrix.columnCount(); ++c)
            sheet.columnWidths.push_back(FMatrix.columnWidth(c));
        sheet.rowHeights = FMatrix.rowHeights();
        ColumnFit fit(report, sheet.columnWidths, options.exportStyles, SpreadsheetRoom);

        // The columns fit every object placed, the merges are those of the objects
        // that keep their cells.
        struct Merge {
            const PreparedObject* object;
            XlsRange range;
        };
        std::vector<Merge> merges;
        FMatrix.forEachPlacedObject([&](const MatrixCell& c) {
            fit.add(c.column, c.columnSpan, *c.object);
            if (options.mergeCells && (c.rowSpan > 1 || c.columnSpan > 1) &&
                c.object->kind == ObjectKind::Text)
                merges.push_back(
                    {c.object, {c.row, c.column, c.row + c.rowSpan - 1, c.column + c.columnSpan - 1}});
        });
        sheet.columnWidths = fit.widths();

        // Report style index -> workbook style index, made on first use.
        if (options.exportStyles)
            FStyleOf.assign(report.styles().size(), -1);
        std::unordered_set<const PreparedObject*> kept;
        FMatrix.forEachCell([&](const MatrixCell& c) {
            const PreparedObject& o = *c.object;
            if (o.kind != ObjectKind::Text)
                return;
            ++FCellCount;
            if (!merges.empty() && (c.rowSpan > 1 || c.columnSpan > 1))
                kept.insert(&o);
            if (o.style < FStyleOf.size() && FStyleOf[o.style] < 0) {
                FStyleOf[o.style] = int(book.styles.size());
                book.styles.push_back(cellStyle(report.style(o), book.defaultFont));
            }
        });
        for (const Merge& m : merges)
            if (kept.count(m.object) != 0)
                sheet.merges.push_back(m.range);
    }

    void forEach(const Visit& visit, Pass pass) const override
    {
        qint64 done = 0;
        FMatrix.forEachCell([&](const MatrixCell& c) {
            const PreparedObject& o = *c.object;
            // Only texts become cells.
            if (o.kind != ObjectKind::Text)
                return;
            // Laying out the pages was the first half; the cells written are most
            // of the second, the rest of the file (the last rows, the directory)
            // ends it. Reading the cells ahead tells no figure.
            if (pass == Pass::Write)
                exportProgress(++done * 9, FCellCount * 10, 1, 2);
            visit(c.row, c.column, o.text, o.style < FStyleOf.size() ? FStyleOf[o.style] : -1);
        });
    }

private:
    TableMatrix FMatrix;
    qint64 FCellCount = 0; ///< the text cells
    std::vector<int> FStyleOf;
};

} // namespace

XlsWorkbook xlsWorkbook(const PreparedReport& report, const XlsExportOptions& options)
{
    XlsWorkbook book;
    const ReportCells cells(report, options, book);
    cells.forEach(
        [&](int row, int column, const QString& text, int style) {
            book.sheets.front().cells.push_back({row, column, text, style});
        },
        XlsCellSource::Pass::ReadAhead);
    return book;
}

bool exportXls(const PreparedReport& report, const QByteArray& path, const XlsExportOptions& options,
               QString* errorText)
{
    return writeExportFile(
        path,
        [&](QIODevice& device) {
            // The grid is laid out as part of the write: what fails there (memory, a
            // listener that ends the write) fails the write, as in every other writer.
            XlsWorkbook book;
            const ReportCells cells(report, options, book);
            writeXlsWorkbook(book, {&cells}, device);
            exportProgress(1, 1);
        },
        errorText);
}

} // namespace rpt
