#include "platform/report/ExportText.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ReportMeasure.h"
#include "platform/report/TableMatrix.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace rpt {

namespace {

/// Lines of the character grid not yet written; line numbers count from the
/// start of the output.
class LineCanvas {
public:
    explicit LineCanvas(ExportStream& out) : FOut(out) {}

    void put(qint64 line, int column, QChar c)
    {
        QString& text = at(line);
        if (text.size() <= column)
            text.resize(column + 1, u' ');
        text[column] = c;
    }

    /// Frame characters meet as "+".
    void putFrame(qint64 line, int column, QChar c)
    {
        QString& text = at(line);
        if (text.size() > column) {
            const QChar old = text.at(column);
            if (old == u'+' || ((old == u'-' || old == u'|') && old != c))
                c = u'+';
        }
        put(line, column, c);
    }

    /// Writes every line before `line`.
    void flushBefore(qint64 line)
    {
        while (FFirst < line) {
            QString text = FLines.empty() ? QString() : std::move(FLines.front());
            if (!FLines.empty())
                FLines.pop_front();
            ++FFirst;
            qsizetype end = text.size();
            while (end > 0 && text.at(end - 1) == u' ')
                --end;
            FOut << QStringView(text).left(end) << "\r\n";
        }
    }

private:
    QString& at(qint64 line)
    {
        const auto index = size_t(line - FFirst);
        if (FLines.size() <= index)
            FLines.resize(index + 1);
        return FLines[index];
    }

    ExportStream& FOut;
    qint64 FFirst = 0;
    std::deque<QString> FLines;
};

/// A printable form of a line: control characters become spaces, unpaired
/// surrogates U+FFFD.
QString printable(const QString& line)
{
    QString s = validUnicode(line);
    for (QChar& c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return s;
}

class TextWriter {
public:
    TextWriter(const PreparedReport& report, const TextExportOptions& options, QIODevice& device)
        : FReport(report), FOptions(options), FOut(device), FCanvas(FOut),
          FMatrix(report, {.suppressPageHeadersFooters = false, .emptyLines = options.emptyLines})
    {
        TextMeasurer measurer;
        FCharWidth = measurer.metrics(defaultFont()).averageCharWidth();
        if (FCharWidth <= 0)
            FCharWidth = 7;
        FLineHeight = measurer.textHeight(defaultFont());
        FLeft = FMatrix.columnEdges().empty() ? 0 : FMatrix.columnEdges().front();
    }

    void write()
    {
        FOut << "\xEF\xBB\xBF";
        const int rows = FMatrix.rowCount();
        // lineStart[r]: the first line of row r; lineStart[rows]: the end.
        std::vector<qint64> lineStart(rows + 1, 0);
        for (int r = 0; r < rows; ++r)
            lineStart[r + 1] = lineStart[r] + rowLines(r);

        for (int r = 0; r < rows; ++r) {
            FCanvas.flushBefore(lineStart[r]);
            const MatrixRow& row = FMatrix.rows()[r];
            if (FOptions.pageBreaks && row.firstOfPage && r > 0)
                FOut << "\f";
            for (const MatrixCell* cell : FMatrix.rowCells(r))
                draw(*cell, lineStart[r], lineStart[std::min(rows, r + cell->rowSpan)]);
        }
        FCanvas.flushBefore(lineStart[rows]);
        FOut.flush();
    }

private:
    [[nodiscard]] int column(double x) const { return int(std::lround((x - FLeft) / FCharWidth)); }

    [[nodiscard]] FrameLines frame(const PreparedObject& o) const
    {
        return FOptions.frames ? FReport.style(o).frame : FrameLines(FrameNone);
    }

    /// The lines a row needs: the most any box starting in it needs, or, for a
    /// gap, its height in lines of the default font.
    [[nodiscard]] qint64 rowLines(int r) const
    {
        const MatrixRow& row = FMatrix.rows()[r];
        if (row.cells.empty())
            return std::llround(row.height / FLineHeight);
        qint64 lines = 1;
        for (const MatrixCell* cell : FMatrix.rowCells(r)) {
            if (cell->rowSpan > 1)
                continue;
            const PreparedObject& o = *cell->object;
            const FrameLines f = frame(o);
            const qint64 text = o.kind == ObjectKind::Text ? splitLines(o.text).size() : 1;
            lines = std::max(lines, text + ((f & FrameTop) ? 1 : 0) + ((f & FrameBottom) ? 1 : 0));
        }
        return lines;
    }

    void draw(const MatrixCell& cell, qint64 top, qint64 bottom)
    {
        const PreparedObject& o = *cell.object;
        const int left = column(o.x);
        const int right = std::max(left + 2, column(o.right())); // exclusive
        const FrameLines f = frame(o);
        if (bottom <= top)
            bottom = top + 1;
        if (f & FrameTop)
            drawHorizontal(top, left, right);
        if ((f & FrameBottom) && (bottom - 1 > top || !(f & FrameTop)))
            drawHorizontal(bottom - 1, left, right);
        for (qint64 line = top; line < bottom; ++line) {
            if (f & FrameLeft)
                FCanvas.putFrame(line, left, u'|');
            if (f & FrameRight)
                FCanvas.putFrame(line, right - 1, u'|');
        }
        if (o.kind != ObjectKind::Text)
            return;

        // The last column is the box's right frame line, or else a space between
        // its text and the next box's: the inner gaps of the printed box.
        const int textLeft = left + ((f & FrameLeft) ? 1 : 0);
        const int width = right - 1 - textLeft;
        const qint64 firstLine = top + ((f & FrameTop) ? 1 : 0);
        const qint64 room = bottom - ((f & FrameBottom) ? 1 : 0) - firstLine;
        if (width <= 0 || room <= 0)
            return;
        const QStringList lines = splitLines(o.text);
        const qint64 shown = std::min<qint64>(room, lines.size());
        qint64 line = firstLine + (room - shown) / 2;
        const HAlign align = FReport.style(o).align;
        for (qint64 i = 0; i < shown; ++i, ++line) {
            QString text = printable(lines[int(i)]);
            int from = textLeft;
            if (text.size() > width) {
                // Clipped to the box on the side away from the alignment.
                if (align == HAlign::Right)
                    text = text.right(width);
                else if (align == HAlign::Center)
                    text = text.mid((text.size() - width) / 2, width);
                else
                    text = text.left(width);
            } else if (align == HAlign::Right) {
                from += width - int(text.size());
            } else if (align == HAlign::Center) {
                from += (width - int(text.size())) / 2;
            }
            for (int k = 0; k < text.size(); ++k)
                FCanvas.put(line, from + k, text.at(k));
        }
    }

    void drawHorizontal(qint64 line, int left, int right)
    {
        for (int c = left; c < right; ++c)
            FCanvas.putFrame(line, c, u'-');
    }

    const PreparedReport& FReport;
    const TextExportOptions& FOptions;
    ExportStream FOut;
    LineCanvas FCanvas;
    TableMatrix FMatrix;
    double FCharWidth = 7;
    double FLineHeight = 15;
    double FLeft = 0;
};

} // namespace

void writeText(const PreparedReport& report, const TextExportOptions& options, QIODevice& device)
{
    TextWriter(report, options, device).write();
}

bool exportText(const PreparedReport& report, const TextExportOptions& options, const QByteArray& path,
                QString* errorText)
{
    return writeExportFile(
        path, [&](QIODevice& device) { writeText(report, options, device); }, errorText);
}

} // namespace rpt
