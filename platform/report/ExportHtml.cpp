#include "platform/report/ExportHtml.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportGrid.h"
#include "platform/report/ReportMeasure.h"
#include "platform/report/TableMatrix.h"

#include <QFontInfo>

#include <cmath>
#include <numeric>
#include <vector>

namespace rpt {

namespace {

/// A browser pads a cell as the report's inner gaps do; Chromium lays a text out
/// up to a few hundredths wider than the report measures it (2.2% for a 730 px
/// name), as it rounds glyph advances.
constexpr ReaderRoom BrowserRoom{2, 0.03};
// The printed page of a table wider than a sheet: A4's height, margins of 10 mm
// around the body's own (8 px each side).
constexpr double A4WidthMm = 210;
constexpr double A4HeightMm = 297;
constexpr double PrintMarginMm = 10;
constexpr double BodyMarginMm = 5;

/// Characters HTML forbids (controls other than tab, line breaks and the two
/// non-characters) are left out.
bool allowed(char16_t c)
{
    if (c < 0x20)
        return c == u'\t';
    return !(c >= 0x7F && c <= 0x9F) && c != 0xFFFE && c != 0xFFFF;
}

/// The text as HTML: escaped, line breaks as <br>.
QString htmlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    const QStringList lines = splitLines(validUnicode(text));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QLatin1String("<br>");
        for (QChar ch : lines[i]) {
            const char16_t c = ch.unicode();
            if (c == u'&')
                out += QLatin1String("&amp;");
            else if (c == u'<')
                out += QLatin1String("&lt;");
            else if (c == u'>')
                out += QLatin1String("&gt;");
            else if (c == u'"')
                out += QLatin1String("&quot;");
            else if (allowed(c))
                out += ch;
        }
    }
    return out;
}

/// A font family for a CSS string: characters that would end the string, the
/// declaration or the style element are left out.
QString cssFamily(const QString& family)
{
    QString out;
    for (QChar ch : validUnicode(family)) {
        if (ch.unicode() >= 0x20 && !QStringLiteral("\"'\\<>{};").contains(ch))
            out += ch;
    }
    return out;
}

/// The font family as the browser should ask for it: the family the report's
/// measuring resolves it to (a name such as "Sans Serif" is no family a browser
/// knows), then the CSS generic family of that font for a browser without it.
QString cssFontFamily(const FontSpec& font)
{
    const QFontInfo info(measureFont(font));
    QString family = info.family();
    // A family made by several foundries is named with its foundry in brackets
    // ("Nimbus Sans [urw]"): no browser knows that name.
    if (const qsizetype foundry = family.lastIndexOf(QLatin1String(" ["));
        foundry > 0 && family.endsWith(u']'))
        family.truncate(foundry);
    const char* generic = "sans-serif";
    if (info.fixedPitch())
        generic = "monospace";
    else if (family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
             !family.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
        generic = "serif";
    return u'"' + cssFamily(family) + QLatin1String("\", ") + QLatin1String(generic);
}

QString cssRule(const Style& s)
{
    const FontSpec f = resolvedFont(s.font);
    QString r =
        QStringLiteral("font-family: %1; font-size: %2pt;").arg(cssFontFamily(f), exportNumber(f.pointSize));
    if (f.bold)
        r += QLatin1String(" font-weight: bold;");
    if (f.italic)
        r += QLatin1String(" font-style: italic;");
    if (f.underline || f.strikeOut) {
        r += QLatin1String(" text-decoration:");
        if (f.underline)
            r += QLatin1String(" underline");
        if (f.strikeOut)
            r += QLatin1String(" line-through");
        r += u';';
    }
    r += QLatin1String(" color: ") + rgbHex(s.textColor) + u';';
    if (s.hasFill())
        r += QLatin1String(" background-color: ") + rgbHex(s.fillColor) + u';';
    const QString line =
        exportNumber(s.frameWidth) + QLatin1String("px solid ") + rgbHex(s.frameColor) + u';';
    const std::pair<FrameLine, const char*> sides[] = {{FrameLeft, " border-left: "},
                                                       {FrameTop, " border-top: "},
                                                       {FrameRight, " border-right: "},
                                                       {FrameBottom, " border-bottom: "}};
    for (const auto& [side, name] : sides) {
        if (s.frame & side)
            r += QLatin1String(name) + line;
    }
    r += s.align == HAlign::Right    ? QLatin1String(" text-align: right;")
         : s.align == HAlign::Center ? QLatin1String(" text-align: center;")
                                     : QLatin1String(" text-align: left;");
    return r;
}

class HtmlWriter {
public:
    HtmlWriter(const PreparedReport& report, const HtmlExportOptions& options, QIODevice& device)
        : FReport(report), FOptions(options), FOut(device),
          FMatrix(report, {.suppressPageHeadersFooters = false, .emptyLines = options.emptyLines})
    {
    }

    void write()
    {
        for (const QString& line : FOptions.documentBegin)
            FOut << line << "\r\n";
        FOut << "<title></title>\r\n";
        if (FOptions.exportStyles) {
            FWidths = columnWidths();
            writeStyleSheet();
        }
        FOut << "</head>\r\n<body>\r\n";
        writeTable();
        FOut << "</body>\r\n</html>\r\n";
        FOut.flush();
    }

private:
    void writeStyleSheet()
    {
        std::vector<char> used(FReport.styles().size(), 0);
        FMatrix.forEachCell([&](const MatrixCell& cell) { used[cell.object->style] = 1; });
        FOut << "<style type=\"text/css\">\r\n"
                "table.report { border-collapse: collapse; }\r\n"
                "table.report td { padding: 1px 2px; white-space: pre; vertical-align: middle; }\r\n"
                "table.report td.picture { padding: 0; }\r\n";
        writePrintedPage();
        for (size_t i = 0; i < used.size(); ++i) {
            if (used[i])
                FOut << ".s" << QByteArray::number(qulonglong(i)) << " { " << cssRule(FReport.styles()[i])
                     << " }\r\n";
        }
        FOut << "</style>\r\n";
    }

    /// A table wider than a sheet of A4 is printed on a page as wide as it, which
    /// the print dialog can fit to the paper: a browser cuts off what runs past
    /// the edge of the page.
    void writePrintedPage()
    {
        const double tableMm = pxToMm(std::accumulate(FWidths.begin(), FWidths.end(), 0.0));
        const double pageMm = std::ceil(tableMm + 2 * PrintMarginMm + BodyMarginMm);
        if (pageMm <= A4WidthMm)
            return;
        FOut << "@page { size: " << QByteArray::number(pageMm, 'f', 0) << "mm "
             << QByteArray::number(A4HeightMm, 'f', 0)
             << "mm; margin: " << QByteArray::number(PrintMarginMm, 'f', 0) << "mm; }\r\n";
    }

    /// The layout's column widths, widened to the texts of the cells, px.
    [[nodiscard]] std::vector<double> columnWidths() const
    {
        return fittedColumnWidths(FReport, FMatrix, true, BrowserRoom);
    }

    void writeTable()
    {
        FOut << "<table";
        const std::vector<double>& widths = FWidths;
        if (FOptions.exportStyles) {
            const double width = std::accumulate(widths.begin(), widths.end(), 0.0);
            FOut << " class=\"report\" cellspacing=\"0\" cellpadding=\"0\" width=\"" << exportNumber(width)
                 << '"';
        }
        if (FOptions.centered)
            FOut << " align=\"center\"";
        FOut << ">\r\n";
        if (!widths.empty()) {
            FOut << "<colgroup>";
            for (double width : widths)
                FOut << "<col width=\"" << exportNumber(width) << "\">";
            FOut << "</colgroup>\r\n";
        }
        GridWalker walker(FMatrix);
        for (int r = 0; r < FMatrix.rowCount(); ++r) {
            if (FOptions.exportStyles)
                FOut << "<tr style=\"height:" << exportNumber(FMatrix.row(r).height) << "px\">";
            else
                FOut << "<tr>";
            for (const GridSlot& slot : walker.rowSlots(r)) {
                if (slot.kind == GridSlot::Covered)
                    continue;
                if (slot.kind == GridSlot::Empty) {
                    FOut << "<td" << spans(slot.columnSpan, 1) << "></td>";
                    continue;
                }
                writeCell(slot);
            }
            FOut << "</tr>\r\n";
        }
        FOut << "</table>\r\n";
    }

    static QByteArray spans(int columns, int rows)
    {
        QByteArray s;
        if (columns > 1)
            s += " colspan=\"" + QByteArray::number(columns) + '"';
        if (rows > 1)
            s += " rowspan=\"" + QByteArray::number(rows) + '"';
        return s;
    }

    void writeCell(const GridSlot& slot)
    {
        const PreparedObject& o = *slot.cell->object;
        FOut << "<td" << spans(slot.columnSpan, slot.rowSpan);
        if (FOptions.exportStyles) {
            FOut << " class=\"s" << QByteArray::number(o.style);
            if (o.kind == ObjectKind::Picture)
                FOut << " picture";
            FOut << '"';
        }
        FOut << '>';
        if (o.kind == ObjectKind::Text)
            FOut << htmlText(o.text);
        else if (FOptions.exportStyles)
            writePicture(o);
        FOut << "</td>";
    }

    void writePicture(const PreparedObject& o)
    {
        const QImage image = FReport.image(o);
        if (image.isNull())
            return;
        const bool stretch = FReport.style(o).stretch;
        const double w = stretch ? double(o.width) : image.width();
        const double h = stretch ? double(o.height) : image.height();
        FOut << "<img src=\"data:image/png;base64," << FImages.encoded(o.image, image) << "\" width=\""
             << exportNumber(w) << "\" height=\"" << exportNumber(h) << "\" alt=\"\">";
    }

    const PreparedReport& FReport;
    const HtmlExportOptions& FOptions;
    ExportStream FOut;
    TableMatrix FMatrix;
    /// The column widths in px, with styles only (a plain table has none).
    std::vector<double> FWidths;
    EncodedPngCache FImages{[](const QByteArray& png) { return png.toBase64(); }};
};

} // namespace

QStringList htmlDocumentBegin()
{
    return {
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"),
        QStringLiteral("<html><head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"),
        QStringLiteral("<meta name=Generator content=\"Quillmere https://www.quillmere.de\">"),
    };
}

void writeHtml(const PreparedReport& report, const HtmlExportOptions& options, QIODevice& device)
{
    HtmlWriter(report, options, device).write();
}

bool exportHtml(const PreparedReport& report, const HtmlExportOptions& options, const QByteArray& path,
                QString* errorText)
{
    return writeExportFile(
        path, [&](QIODevice& device) { writeHtml(report, options, device); }, errorText);
}

} // namespace rpt
