#include "platform/report/XlsExport.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportGrid.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/TableMatrix.h"

#include <algorithm>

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

// The report's grid as a sheet: the sheet's page setup, columns, rows and merges,
// and its text cells kept here at 12 bytes each, to be read where they are (the
// texts stay in the report). No grid is held: the grid is laid out once, page by
// page.
class ReportCells final : public XlsCellSource {
public:
    ReportCells(const PreparedReport& report, const XlsExportOptions& options, XlsWorkbook& book)
        : FReport(report)
    {
        MatrixOptions matrixOptions;
        matrixOptions.suppressPageHeadersFooters = options.suppressPageHeadersFooters;
        matrixOptions.emptyLines = options.emptyLines;
        const MatrixPages pages(report, matrixOptions);

        XlsSheet& sheet = book.sheets.emplace_back();
        sheet.name = options.sheetName;
        sheet.pageSetup = pageSetup(report.pageSetup);
        sheet.gridLines = options.gridLines;
        const std::vector<double>& edges = pages.columnEdges();
        for (size_t c = 0; c + 1 < edges.size(); ++c)
            sheet.columnWidths.push_back(edges[c + 1] - edges[c]);
        ColumnFit fit(report, sheet.columnWidths, options.exportStyles, SpreadsheetRoom);

        // Every object that may make a cell, by row and column and then in print
        // order: the first at a row and column keeps the cell.
        FPageStart.reserve(report.pages.size() + 1);
        FPageStart.push_back(0);
        for (const PreparedPage& page : report.pages)
            FPageStart.push_back(FPageStart.back() + page.objects.size());
        FCells.reserve(pages.placedObjects());
        struct Merge {
            uint32_t object;
            XlsRange range;
        };
        std::vector<Merge> merges;
        int rows = 0;
        for (int p = 0; p < int(report.pages.size()); ++p) {
            const PreparedPage& page = report.pages[size_t(p)];
            rows += pages.layOutPage(
                p, rows, [&](MatrixRow&& row) { sheet.rowHeights.push_back(row.height); },
                [&](const MatrixCell& c) {
                    const auto object =
                        uint32_t(FPageStart[size_t(p)] + size_t(c.object - page.objects.data()));
                    FCells.push_back({uint32_t(c.row), uint32_t(c.column), object});
                    fit.add(c.column, c.columnSpan, *c.object);
                    if (options.mergeCells && (c.rowSpan > 1 || c.columnSpan > 1) &&
                        c.object->kind == ObjectKind::Text)
                        merges.push_back(
                            {object, {c.row, c.column, c.row + c.rowSpan - 1, c.column + c.columnSpan - 1}});
                });
            exportProgress(p + 1, qint64(report.pages.size()), 0, 2);
        }
        sheet.columnWidths = fit.widths();
        const auto byPlace = [](const Cell& a, const Cell& b) {
            return a.row != b.row         ? a.row < b.row
                   : a.column != b.column ? a.column < b.column
                                          : a.object < b.object;
        };
        if (!std::is_sorted(FCells.begin(), FCells.end(), byPlace))
            std::sort(FCells.begin(), FCells.end(), byPlace);
        const auto samePlace = [](const Cell& a, const Cell& b) {
            return a.row == b.row && a.column == b.column;
        };
        FCells.erase(std::unique(FCells.begin(), FCells.end(), samePlace), FCells.end());
        // A merge stays when its object kept the cell.
        for (const Merge& m : merges) {
            const Cell at{uint32_t(m.range.firstRow), uint32_t(m.range.firstColumn), m.object};
            const auto it = std::lower_bound(FCells.begin(), FCells.end(), at, byPlace);
            if (it != FCells.end() && it->object == m.object)
                sheet.merges.push_back(m.range);
        }
        merges = {};
        // Only texts become cells.
        FCells.erase(std::remove_if(FCells.begin(), FCells.end(),
                                    [&](const Cell& c) { return object(c.object).kind != ObjectKind::Text; }),
                     FCells.end());
        // Given back only when much was left out: giving back copies the list.
        if (FCells.size() < FCells.capacity() / 4 * 3)
            FCells.shrink_to_fit();

        // Report style index -> workbook style index, made on first use.
        if (options.exportStyles) {
            FStyleOf.assign(report.styles().size(), -1);
            for (const Cell& c : FCells) {
                const PreparedObject& o = object(c.object);
                if (o.style < FStyleOf.size() && FStyleOf[o.style] < 0) {
                    FStyleOf[o.style] = int(book.styles.size());
                    book.styles.push_back(cellStyle(report.style(o), book.defaultFont));
                }
            }
        }
    }

    void forEach(const Visit& visit, Pass pass) const override
    {
        for (size_t i = 0; i < FCells.size(); ++i) {
            const Cell& c = FCells[i];
            // Laying out the pages was the first half; the cells written are most
            // of the second, the rest of the file (the last rows, the directory)
            // ends it. Reading the cells ahead tells no figure.
            if (pass == Pass::Write)
                exportProgress(qint64(i + 1) * 9, qint64(FCells.size()) * 10, 1, 2);
            else
                exportKeepAlive();
            const PreparedObject& o = object(c.object);
            visit(int(c.row), int(c.column), o.text, o.style < FStyleOf.size() ? FStyleOf[o.style] : -1);
        }
    }

private:
    struct Cell {
        uint32_t row;
        uint32_t column;
        uint32_t object; ///< over all pages, in print order
    };

    [[nodiscard]] const PreparedObject& object(uint32_t index) const
    {
        const auto next = std::upper_bound(FPageStart.begin(), FPageStart.end(), size_t(index));
        const auto page = size_t(next - FPageStart.begin()) - 1;
        return FReport.pages[page].objects[index - FPageStart[page]];
    }

    const PreparedReport& FReport;
    std::vector<size_t> FPageStart; ///< the index of each page's first object, then their number
    std::vector<Cell> FCells;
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
    XlsWorkbook book;
    const ReportCells cells(report, options, book);
    return writeExportFile(
        path,
        [&](QIODevice& device) {
            writeXlsWorkbook(book, {&cells}, device);
            exportProgress(1, 1);
        },
        errorText);
}

} // namespace rpt
