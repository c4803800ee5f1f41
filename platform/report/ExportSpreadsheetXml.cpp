/*
 * Writes a prepared report as a SpreadsheetML 2003 workbook with one worksheet laid on a
 * TableMatrix built with page headers and footers kept. SpreadsheetXmlWriter does all the work in
 * one write() call: prolog, a Styles block, the table of columns, rows and cells walked through
 * GridWalker, then page setup and optional row breaks. Styles are written only for the looks the
 * matrix's cells use, each split into a plain and a wrapping variant, and cells name them with the
 * same id scheme. Every text passes through xmlLegalText and escaped before it reaches the stream.
 */
#include "platform/report/ExportSpreadsheetXml.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportGrid.h"
#include "platform/report/ReportMeasure.h"
#include "platform/report/TableMatrix.h"

#include <array>
#include <vector>

namespace rpt {

namespace {

// Report px are 1/96 inch, sheet sizes are points (1/72 inch).
constexpr double PointsPerPx = 0.75;

/// Escaped for element content or attribute values; line breaks become "&#10;".
QString escaped(const QString& text)
{
    // Only characters XML 1.0 allows reach the escaping below, so a dropped control character
    // never turns into an entity.
    const QString legal = xmlLegalText(text);
    QString out;
    out.reserve(legal.size() + 16);
    for (qsizetype i = 0; i < legal.size(); ++i) {
        const QChar c = legal.at(i);
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\t':
            out += QLatin1String("&#9;");
            break;
        case u'\r':
            // A CR LF pair counts as one break: "a\r\nb" gives "a&#10;b", while a lone CR or LF
            // gives one &#10; each.
            if (i + 1 < legal.size() && legal.at(i + 1) == u'\n')
                ++i;
            out += QLatin1String("&#10;");
            break;
        case u'\n':
            out += QLatin1String("&#10;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool multiLine(const PreparedObject& o)
{
    // Any CR or LF makes a text multi-line, which selects the wrapping style variant so the
    // spreadsheet shows its separate lines.
    return o.kind == ObjectKind::Text && (o.text.contains(u'\n') || o.text.contains(u'\r'));
}

class SpreadsheetXmlWriter {
public:
    SpreadsheetXmlWriter(const PreparedReport& report, const SpreadsheetXmlExportOptions& options,
                         QIODevice& device)
        : FReport(report), FOptions(options), FOut(device),
          FMatrix(report, {.suppressPageHeadersFooters = false, .emptyLines = options.emptyLines})
    {
    }

    void write()
    {
        FOut << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
                "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
                " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
                " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
                " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
                " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n";
        // Cells refer to style ids, so the styles are defined here, before the worksheet that uses
        // them.
        writeStyles();
        const QString sheetName =
            FOptions.sheetName.isEmpty() ? QStringLiteral("Sheet1") : FOptions.sheetName;
        FOut << "<Worksheet ss:Name=\"" << escaped(sheetName) << "\">\r\n";
        writeTable();
        writeOptions();
        writePageBreaks();
        FOut << "</Worksheet>\r\n</Workbook>\r\n";
        FOut.flush();
    }

private:
    /// The style id of a cell: "s<look>", with "w" for cells that break lines.
    [[nodiscard]] QString styleId(const PreparedObject& o) const
    {
        // Must match the ids writeStyle emits: look 3 on a two-line text gives "s3w", on a
        // one-line text "s3".
        return QLatin1Char('s') + QString::number(o.style) + (multiLine(o) ? QStringLiteral("w") : QString());
    }

    void writeFont(const FontSpec& font, QRgb color)
    {
        const FontSpec f = resolvedFont(font);
        FOut << "<Font ss:FontName=\"" << escaped(f.family) << "\" ss:Size=\"" << exportNumber(f.pointSize)
             << "\" ss:Color=\"" << rgbHex(color, true) << '"';
        if (f.bold)
            FOut << " ss:Bold=\"1\"";
        if (f.italic)
            FOut << " ss:Italic=\"1\"";
        if (f.underline)
            FOut << " ss:Underline=\"Single\"";
        if (f.strikeOut)
            FOut << " ss:StrikeThrough=\"1\"";
        FOut << "/>";
    }

    void writeStyles()
    {
        FOut << "<Styles>\r\n<Style ss:ID=\"Default\" ss:Name=\"Normal\"><Alignment ss:Vertical=\"Bottom\"/>"
                "<Borders/>";
        // The default style carries the report's default font in opaque black.
        writeFont(defaultFont(), 0xFF000000);
        FOut << "<Interior/><NumberFormat/><Protection/></Style>\r\n";
        if (FOptions.exportStyles) {
            // Per look: used on a single-line cell, used on a multi-line one.
            std::vector<std::array<bool, 2>> used(FReport.styles().size(), {false, false});
            // Marks each look and variant pair that occurs, so only those styles are written; the
            // vector is indexed by the object's style, which therefore has to be below
            // styles().size().
            FMatrix.forEachCell([&](const MatrixCell& cell) {
                used[cell.object->style][multiLine(*cell.object) ? 1 : 0] = true;
            });
            for (size_t i = 0; i < used.size(); ++i) {
                for (int wrap = 0; wrap < 2; ++wrap) {
                    if (used[i][wrap])
                        writeStyle(uint32_t(i), wrap == 1);
                }
            }
        }
        FOut << "</Styles>\r\n";
    }

    void writeStyle(uint32_t index, bool wrap)
    {
        const Style& s = FReport.styles()[index];
        // Built the same way as styleId, so each cell's reference finds this definition.
        FOut << "<Style ss:ID=\"s" << QString::number(index) << (wrap ? "w" : "") << "\">";
        const char* horizontal = s.align == HAlign::Right    ? "Right"
                                 : s.align == HAlign::Center ? "Center"
                                                             : "Left";
        FOut << "<Alignment ss:Horizontal=\"" << horizontal << "\" ss:Vertical=\"Center\"";
        if (wrap)
            FOut << " ss:WrapText=\"1\"";
        FOut << "/>";
        if (s.frame != FrameNone) {
            FOut << "<Borders>";
            const std::pair<FrameLine, const char*> sides[] = {
                {FrameBottom, "Bottom"}, {FrameLeft, "Left"}, {FrameRight, "Right"}, {FrameTop, "Top"}};
            for (const auto& [side, name] : sides) {
                if (s.frame & side)
                    FOut << "<Border ss:Position=\"" << name << "\" ss:LineStyle=\"Continuous\" ss:Weight=\""
                         << (s.frameWidth > 1.5 ? "2" : "1") << "\" ss:Color=\"" << rgbHex(s.frameColor, true)
                         << "\"/>";
            }
            FOut << "</Borders>";
        }
        writeFont(s.font, s.textColor);
        if (s.hasFill())
            FOut << "<Interior ss:Color=\"" << rgbHex(s.fillColor, true) << "\" ss:Pattern=\"Solid\"/>";
        FOut << "</Style>\r\n";
    }

    void writeTable()
    {
        // The max with 1 keeps the declared counts at least one even when the matrix is empty.
        FOut << "<Table ss:ExpandedColumnCount=\"" << QString::number(std::max(1, FMatrix.columnCount()))
             << "\" ss:ExpandedRowCount=\"" << QString::number(std::max(1, FMatrix.rowCount()))
             << "\" x:FullColumns=\"1\" x:FullRows=\"1\">\r\n";
        for (double width : columnWidths())
            FOut << "<Column ss:AutoFitWidth=\"0\" ss:Width=\"" << exportNumber(width * PointsPerPx)
                 << "\"/>\r\n";
        GridWalker walker(FMatrix);
        for (int r = 0; r < FMatrix.rowCount(); ++r) {
            FOut << "<Row ss:AutoFitHeight=\"0\" ss:Height=\""
                 << exportNumber(FMatrix.row(r).height * PointsPerPx) << "\">";
            // Skipped cells leave a gap, so a cell that does not follow the previous one directly
            // needs an explicit index: cells at column 0 with span 2 and at column 4 give the
            // second ss:Index="5".
            int nextColumn = 0; // where a cell written without an index would land
            for (const GridSlot& slot : walker.rowSlots(r)) {
                // Only Cell slots are written, and of those only the ones written() accepts.
                if (slot.kind != GridSlot::Cell || !written(slot))
                    continue;
                writeCell(slot, slot.column != nextColumn);
                nextColumn = slot.column + slot.columnSpan;
            }
            FOut << "</Row>\r\n";
        }
        FOut << "</Table>\r\n";
    }

    /// The layout's column widths, widened to the texts of the cells written, px.
    [[nodiscard]] std::vector<double> columnWidths() const
    {
        return fittedColumnWidths(FReport, FMatrix, FOptions.exportStyles, SpreadsheetRoom);
    }

    /// Empty cells are written only where they show something: a look or a merge.
    [[nodiscard]] bool written(const GridSlot& slot) const
    {
        const PreparedObject& o = *slot.cell->object;
        // With styles on, every cell is written, since its style can show a fill or borders even
        // without text.
        return (o.kind == ObjectKind::Text && !o.text.isEmpty()) || FOptions.exportStyles ||
               slot.columnSpan > 1 || slot.rowSpan > 1;
    }

    void writeCell(const GridSlot& slot, bool withIndex)
    {
        const PreparedObject& o = *slot.cell->object;
        FOut << "<Cell";
        if (withIndex)
            FOut << " ss:Index=\"" << QString::number(slot.column + 1) << '"';
        if (slot.columnSpan > 1)
            FOut << " ss:MergeAcross=\"" << QString::number(slot.columnSpan - 1) << '"';
        if (slot.rowSpan > 1)
            FOut << " ss:MergeDown=\"" << QString::number(slot.rowSpan - 1) << '"';
        if (FOptions.exportStyles)
            FOut << " ss:StyleID=\"" << styleId(o) << '"';
        // Every non-empty text goes out as a String cell; other objects and empty texts give an
        // empty cell that keeps its style and merge.
        if (o.kind == ObjectKind::Text && !o.text.isEmpty())
            FOut << "><Data ss:Type=\"String\">" << escaped(spreadsheetCellText(o.text)) << "</Data></Cell>";
        else
            FOut << "/>";
    }

    void writeOptions()
    {
        const PreparedPageSetup& page = FReport.pageSetup;
        // Margins are stored in mm and written in inches to three decimals: 20 mm gives 0.787.
        auto inches = [](double mm) { return exportNumber(mm / 25.4, 3); };
        FOut << "<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n<PageSetup><Layout "
                "x:Orientation=\""
             << (page.landscape ? "Landscape" : "Portrait") << "\"/><PageMargins x:Bottom=\""
             << inches(page.bottomMm) << "\" x:Left=\"" << inches(page.leftMm) << "\" x:Right=\""
             << inches(page.rightMm) << "\" x:Top=\"" << inches(page.topMm) << "\"/></PageSetup>\r\n";
        // Printer paper codes run up to 255; 256 and above are sizes of the caller's own.
        if (page.paperCode > 0 && page.paperCode < 256)
            FOut << "<Print><ValidPrinterInfo/><PaperSizeIndex>" << QString::number(page.paperCode)
                 << "</PaperSizeIndex></Print>\r\n";
        FOut << "</WorksheetOptions>\r\n";
    }

    void writePageBreaks()
    {
        if (!FOptions.exportPageBreaks)
            return;
        QString breaks;
        // Row 0, where the first page begins, gives no break; breaks are collected first so that
        // no empty PageBreaks element is written.
        for (const int r : FMatrix.firstRowsOfPages()) {
            // The break lies above the page's first row; Row counts the rows above it.
            if (r > 0)
                breaks += QLatin1String("<RowBreak><Row>") + QString::number(r) +
                          QLatin1String("</Row></RowBreak>");
        }
        if (!breaks.isEmpty())
            FOut << "<PageBreaks xmlns=\"urn:schemas-microsoft-com:office:excel\"><RowBreaks>" << breaks
                 << "</RowBreaks></PageBreaks>\r\n";
    }

    // References to the caller's report and options; the writer lives only for one write call,
    // inside writeSpreadsheetXml.
    const PreparedReport& FReport;
    const SpreadsheetXmlExportOptions& FOptions;
    ExportStream FOut;
    // Declared after FOut and built from the report and options in the constructor, with empty
    // lines kept or dropped as the options say.
    TableMatrix FMatrix;
};

} // namespace

QString xmlLegalText(const QString& text)
{
    // Unpaired surrogates are first replaced with U+FFFD, so only filtering remains below.
    const QString valid = validUnicode(text);
    QString out;
    out.reserve(valid.size());
    for (const QChar ch : valid) {
        const char16_t c = ch.unicode();
        // Drops U+FFFE, U+FFFF and C0 controls other than tab, LF and CR: "a\x01b" becomes "ab",
        // while "a\tb" stays.
        if (c == 0xFFFE || c == 0xFFFF || (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'))
            continue;
        out += ch;
    }
    return out;
}

void writeSpreadsheetXml(const PreparedReport& report, const SpreadsheetXmlExportOptions& options,
                         QIODevice& device)
{
    // A temporary writer is built and runs its single write call.
    SpreadsheetXmlWriter(report, options, device).write();
}

bool exportSpreadsheetXml(const PreparedReport& report, const SpreadsheetXmlExportOptions& options,
                          const QByteArray& path, QString* errorText)
{
    // The lambda writes into whatever device writeExportFile opens; that function turns a failure
    // into the false result and error text.
    return writeExportFile(
        path, [&](QIODevice& device) { writeSpreadsheetXml(report, options, device); }, errorText);
}

} // namespace rpt
