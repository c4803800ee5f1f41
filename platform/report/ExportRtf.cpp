#include "platform/report/ExportRtf.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportGrid.h"
#include "platform/report/ReportMeasure.h"
#include "platform/report/TableMatrix.h"

#include <QHash>

#include <cmath>
#include <vector>

namespace rpt {

namespace {

constexpr double TwipsPerPx = 15.0;
// The paragraph that carries a page break, and the one that must end the
// document, are 1 pt (20 twips) high. A page of rows fills the area inside the
// margins exactly, so the bottom margin gives up room for such a paragraph under
// the last row and for the one the break leaves at the top of the next page.
constexpr int BreakParagraphTwips = 20;
constexpr int BottomMarginAllowance = 2 * BreakParagraphTwips;

int mmToTwips(double mm)
{
    return int(std::lround(mm * 1440.0 / 25.4));
}

QByteArray num(qint64 v)
{
    return QByteArray::number(v);
}

/// The font size as \fs takes it, in half points: the largest not above the
/// size the report lays texts out at (10 pt: 9.75 pt, written as 9.5 pt). A
/// word processor lays out the nominal size wider than the report, and a text
/// that fills its box in the report would wrap in its cell.
qint64 halfPoints(const FontSpec& font)
{
    return std::max<qint64>(1, qint64(std::floor(laidOutPointSize(font) * 2 + 1e-9)));
}

/// The smallest size, in half points, a text is set at to fit its cell (4 pt,
/// still legible in print); a text that needs less wraps instead.
constexpr qint64 ShrinkFloorHalfPoints = 8;

/// The Windows-1252 byte of a character, or '?' when that code page lacks it.
char ansiFallback(char16_t c)
{
    if (c >= 0xA0 && c <= 0xFF)
        return char(c);
    static constexpr char16_t Upper[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (Upper[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

/// The text as RTF: control characters escaped, line breaks as \line, tabs as
/// \tab, everything outside ASCII as \uN (N a signed 16-bit number) followed by
/// its one-byte fallback as a hex escape, unpaired surrogates as U+FFFD. (A plain
/// "?" fallback trips readers that take the letters after it for part of the escape.)
QByteArray rtfText(const QString& input)
{
    const QString text = validUnicode(input);
    QByteArray out;
    out.reserve(text.size() + 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            if (i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            out += "\\line ";
        } else if (c == u'\n') {
            out += "\\line ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            // Other control characters have no place in a text.
        } else if (c < 0x80) {
            out += char(c);
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            const auto fallback = static_cast<unsigned char>(ansiFallback(c));
            out += "\\u" + num(int16_t(c)) + "\\'" + Hex[fallback >> 4] + Hex[fallback & 15];
        }
    }
    return out;
}

/// PNG bytes as a picture's data: hex digits, 128 to a line.
QByteArray hexLines(const QByteArray& png)
{
    const QByteArray hex = png.toHex();
    QByteArray lines;
    for (qsizetype i = 0; i < hex.size(); i += 128)
        lines += hex.mid(i, 128) + "\r\n";
    return lines;
}

/// A font family as its font table entry takes it: ";" would end the entry early,
/// braces and backslashes would open or close groups or start control words, and
/// line breaks would become control words, so all of them are left out.
QByteArray fontTableName(const QString& family)
{
    QString name;
    for (QChar ch : family) {
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F && !QStringView(u";{}\\").contains(ch))
            name += ch;
    }
    return rtfText(name);
}

class RtfWriter {
public:
    RtfWriter(const PreparedReport& report, const RtfExportOptions& options, QIODevice& device)
        : FReport(report), FOptions(options), FOut(device),
          FMatrix(report, {.suppressPageHeadersFooters = false, .emptyLines = true})
    {
        FLeftMargin = mmToPx(report.pageSetup.leftMm);
        FTopMargin = mmToPx(report.pageSetup.topMm);
        collectFontsAndColors();
    }

    void write()
    {
        FOut << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n";
        writeTables();
        if (!FOptions.creator.isEmpty())
            FOut << "{\\*\\generator " << rtfText(FOptions.creator) << ";}\r\n";
        writePage();
        GridWalker walker(FMatrix);
        for (int r = 0; r < FMatrix.rowCount(); ++r) {
            if (FOptions.exportPageBreaks && r > 0 && FMatrix.row(r).firstOfPage)
                FOut << "\\pard\\plain\\fs2\\sl-" << num(BreakParagraphTwips) << "\\slmult0\\page\\par\r\n";
            writeRow(r, walker.rowSlots(r));
        }
        FOut << "\\pard\\plain\\fs2\\sl-" << num(BreakParagraphTwips) << "\\slmult0\\par\r\n}\r\n";
        FOut.flush();
    }

private:
    void collectFontsAndColors()
    {
        fontIndex(defaultFont().family);
        colorIndex(0xFF000000);
        FMatrix.forEachCell([this](const MatrixCell& cell) {
            const Style& s = FReport.style(*cell.object);
            fontIndex(resolvedFont(s.font).family);
            colorIndex(s.textColor);
            if (s.hasFill())
                colorIndex(s.fillColor);
            if (s.frame != FrameNone)
                colorIndex(s.frameColor);
        });
    }

    int fontIndex(const QString& family)
    {
        auto it = FFonts.constFind(family);
        if (it == FFonts.constEnd()) {
            it = FFonts.insert(family, int(FFontOrder.size()));
            FFontOrder.push_back(family);
        }
        return it.value();
    }

    /// Indices into the colour table start at 1; 0 is the reader's automatic colour.
    int colorIndex(QRgb color)
    {
        const QRgb c = qRgb(qRed(color), qGreen(color), qBlue(color));
        auto it = FColors.constFind(c);
        if (it == FColors.constEnd()) {
            FColorOrder.push_back(c);
            it = FColors.insert(c, int(FColorOrder.size()));
        }
        return it.value();
    }

    void writeTables()
    {
        FOut << "{\\fonttbl";
        for (size_t i = 0; i < FFontOrder.size(); ++i)
            FOut << "{\\f" << num(qint64(i)) << "\\fnil\\fcharset0 " << fontTableName(FFontOrder[i]) << ";}";
        FOut << "}\r\n{\\colortbl;";
        for (QRgb c : FColorOrder)
            FOut << "\\red" << num(qRed(c)) << "\\green" << num(qGreen(c)) << "\\blue" << num(qBlue(c))
                 << ';';
        FOut << "}\r\n";
    }

    void writePage()
    {
        const PreparedPageSetup& p = FReport.pageSetup;
        const int bottom = std::max(0, mmToTwips(p.bottomMm) - BottomMarginAllowance);
        FOut << "\\paperw" << num(mmToTwips(p.widthMm)) << "\\paperh" << num(mmToTwips(p.heightMm))
             << "\\margl" << num(mmToTwips(p.leftMm)) << "\\margr" << num(mmToTwips(p.rightMm)) << "\\margt"
             << num(mmToTwips(p.topMm)) << "\\margb" << num(bottom);
        if (p.landscape)
            FOut << "\\landscape";
        FOut << "\\viewkind1\r\n";
    }

    [[nodiscard]] qint64 twipsX(double x) const { return std::llround((x - FLeftMargin) * TwipsPerPx); }
    [[nodiscard]] qint64 twipsY(double y) const { return std::llround((y - FTopMargin) * TwipsPerPx); }

    void writeRow(int r, const std::vector<GridSlot>& rowSlots)
    {
        const MatrixRow& row = FMatrix.row(r);
        const std::vector<double>& edges = FMatrix.columnEdges();
        // Heights from rounded edges, so a page of rows adds up to its height exactly.
        // They are minimum heights: in a word processor a line of text and the cell's
        // frame lines can need more than the report's row (where the text may reach
        // into its gaps and frame lines), and a row of exact height would cut off
        // descenders and underscores and hide the part of a text that wraps. Texts
        // are centred vertically, so cells get no inner gap above and below: it
        // would only make more rows grow.
        const qint64 height = twipsY(row.top + row.height) - twipsY(row.top);
        FOut << "\\trowd\\trgaph0\\trleft" << num(twipsX(edges.front())) << "\\trrh"
             << num(std::max<qint64>(1, height)) << "\\trpaddl30\\trpaddr30\\trpaddfl3\\trpaddfr3\r\n";
        for (const GridSlot& slot : rowSlots) {
            if (slot.kind == GridSlot::Cell && slot.rowSpan > 1)
                FOut << "\\clvmgf";
            else if (slot.kind == GridSlot::Covered)
                FOut << "\\clvmrg";
            if (slot.kind != GridSlot::Empty)
                writeCellLook(slot);
            FOut << "\\cellx" << num(twipsX(edges[slot.column + slot.columnSpan])) << "\r\n";
        }
        for (const GridSlot& slot : rowSlots) {
            FOut << "\\pard\\intbl";
            // An empty paragraph in the reader's default size (12 pt) would make a gap
            // row, or the rest of a row, taller than the report's. Its line is as low
            // as can be: a word processor that collapses frame lines between rows
            // counts the line above a gap row into the gap.
            if (slot.kind == GridSlot::Cell)
                writeCellContent(*slot.cell->object);
            else
                FOut << "\\plain\\fs2\\sl-1\\slmult0";
            FOut << "\\cell\r\n";
        }
        FOut << "\\row\r\n";
    }

    void writeCellLook(const GridSlot& slot)
    {
        const Style& s = FReport.style(*slot.cell->object);
        FOut << "\\clvertalc";
        FrameLines frame = s.frame;
        // A cell over several rows: its top line on the first, its bottom line on the last.
        if (slot.kind == GridSlot::Covered)
            frame &= ~FrameTop;
        if ((slot.kind == GridSlot::Cell && slot.rowSpan > 1) ||
            (slot.kind == GridSlot::Covered && !slot.lastRowOfCell))
            frame &= ~FrameBottom;
        const std::pair<FrameLine, const char*> sides[] = {{FrameTop, "\\clbrdrt"},
                                                           {FrameLeft, "\\clbrdrl"},
                                                           {FrameBottom, "\\clbrdrb"},
                                                           {FrameRight, "\\clbrdrr"}};
        for (const auto& [side, word] : sides) {
            if (frame & side)
                FOut << word << "\\brdrs\\brdrw"
                     << num(std::max<qint64>(1, std::llround(s.frameWidth * TwipsPerPx))) << "\\brdrcf"
                     << num(colorIndex(s.frameColor));
        }
        if (s.hasFill())
            FOut << "\\clcbpat" << num(colorIndex(s.fillColor));
    }

    void writeCellContent(const PreparedObject& o)
    {
        const Style& s = FReport.style(o);
        FOut << (s.align == HAlign::Right ? "\\qr" : s.align == HAlign::Center ? "\\qc" : "\\ql");
        if (o.kind == ObjectKind::Picture) {
            writePicture(o);
            return;
        }
        const FontSpec f = resolvedFont(s.font);
        FOut << "\\plain\\f" << num(fontIndex(f.family)) << "\\fs" << num(fittingHalfPoints(o, s, f))
             << "\\cf" << num(colorIndex(s.textColor));
        if (f.bold)
            FOut << "\\b";
        if (f.italic)
            FOut << "\\i";
        if (f.underline)
            FOut << "\\ul";
        if (f.strikeOut)
            FOut << "\\strike";
        FOut << ' ' << rtfText(o.text);
    }

    /// The font size of a text in half points: the size the report lays it out at
    /// (see halfPoints), or, for a text that needs more room than its cell has,
    /// the largest smaller size at which it fits, so the word processor neither
    /// wraps it nor grows its row. Lines as high and as wide as the report
    /// measures them, scaled to the size; the room is the cell's less its frame
    /// lines, less its inner gaps across (the table rows have none above and
    /// below). Not below ShrinkFloorHalfPoints: a text that needs less wraps at
    /// the size its height allows.
    qint64 fittingHalfPoints(const PreparedObject& o, const Style& s, const FontSpec& f)
    {
        const qint64 full = halfPoints(f);
        const double perHalfPoint = 1.0 / (laidOutPointSize(f) * 2); // of the laid-out size
        const double frames =
            ((s.frame & FrameTop) ? s.frameWidth : 0) + ((s.frame & FrameBottom) ? s.frameWidth : 0);
        const double height = FMeasurer.textHeight(f) * double(splitLines(o.text).size()) * perHalfPoint;
        qint64 fitting = std::min(full, qint64(std::floor((o.height - frames) / height + 1e-9)));
        const double roomAcross = textContentRect(o.rect(), s.frame, s.frameWidth).width();
        if (FMeasurer.metrics(f).maxWidth() * double(o.text.size()) > roomAcross) {
            const double width = FMeasurer.textWidth(o.text, f) * perHalfPoint;
            const auto across = qint64(std::floor(roomAcross / width + 1e-9));
            if (width > 0 && across >= ShrinkFloorHalfPoints)
                fitting = std::min(fitting, across);
        }
        return std::max(fitting, std::min(full, ShrinkFloorHalfPoints));
    }

    void writePicture(const PreparedObject& o)
    {
        const QImage image = FReport.image(o);
        if (image.isNull())
            return;
        // The picture fits inside the cell's inner gaps (2 px each side, 1 px top
        // and bottom); a stretched one fills that room.
        const double roomW = std::max(1.0, o.width - 4), roomH = std::max(1.0, o.height - 2);
        double w = image.width(), h = image.height();
        if (FReport.style(o).stretch || w > roomW || h > roomH) {
            const double scale = FReport.style(o).stretch ? 0 : std::min(roomW / w, roomH / h);
            w = scale > 0 ? w * scale : roomW;
            h = scale > 0 ? h * scale : roomH;
        }
        FOut << "{\\pict\\pngblip\\picw" << num(image.width()) << "\\pich" << num(image.height())
             << "\\picwgoal" << num(std::llround(w * TwipsPerPx)) << "\\pichgoal"
             << num(std::llround(h * TwipsPerPx)) << "\r\n"
             << FImages.encoded(o.image, image) << "}";
    }

    const PreparedReport& FReport;
    const RtfExportOptions& FOptions;
    ExportStream FOut;
    TableMatrix FMatrix;
    TextMeasurer FMeasurer;
    double FLeftMargin = 0;
    double FTopMargin = 0;
    QHash<QString, int> FFonts;
    std::vector<QString> FFontOrder;
    QHash<QRgb, int> FColors;
    std::vector<QRgb> FColorOrder;
    EncodedPngCache FImages{hexLines};
};

} // namespace

void writeRtf(const PreparedReport& report, const RtfExportOptions& options, QIODevice& device)
{
    RtfWriter(report, options, device).write();
}

bool exportRtf(const PreparedReport& report, const RtfExportOptions& options, const QByteArray& path,
               QString* errorText)
{
    return writeExportFile(
        path, [&](QIODevice& device) { writeRtf(report, options, device); }, errorText);
}

} // namespace rpt
