#include "platform/report/ExportText.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/ReportMeasure.h"
#include "platform/report/TableMatrix.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rpt {

namespace {

/// Lines of the character grid not yet written; line numbers count from the
/// start of the output. A column holds one character (code point), so a
/// character outside the Basic Multilingual Plane takes one column, as it does
/// in a text viewer.
class LineCanvas {
public:
    explicit LineCanvas(ExportStream& out) : FOut(out) {}

    void put(qint64 line, int column, char32_t c)
    {
        std::u32string& text = at(line);
        if (text.size() <= size_t(column))
            text.resize(size_t(column) + 1, U' ');
        text[size_t(column)] = c;
    }

    /// Frame characters meet as "+".
    void putFrame(qint64 line, int column, char32_t c)
    {
        const std::u32string& text = at(line);
        if (text.size() > size_t(column)) {
            const char32_t old = text[size_t(column)];
            if (old == U'+' || ((old == U'-' || old == U'|') && old != c))
                c = U'+';
        }
        put(line, column, c);
    }

    /// Writes every line before `line`.
    void flushBefore(qint64 line)
    {
        while (FFirst < line) {
            std::u32string text = FLines.empty() ? std::u32string() : std::move(FLines.front());
            if (!FLines.empty())
                FLines.pop_front();
            ++FFirst;
            size_t end = text.size();
            while (end > 0 && text[end - 1] == U' ')
                --end;
            FOut << QString::fromUcs4(text.data(), qsizetype(end)) << "\r\n";
        }
    }

private:
    std::u32string& at(qint64 line)
    {
        const auto index = size_t(line - FFirst);
        if (FLines.size() <= index)
            FLines.resize(index + 1);
        return FLines[index];
    }

    ExportStream& FOut;
    qint64 FFirst = 0;
    std::deque<std::u32string> FLines;
};

/// A printable form of a line, one element per character: control characters
/// (C0, DEL, C1 with NEL) and the line and paragraph separators become spaces, so
/// no reader breaks the line there; unpaired surrogates and non-characters become
/// U+FFFD.
std::u32string printable(const QString& line)
{
    std::u32string s;
    s.reserve(size_t(line.size()));
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = line.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && line.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), line.at(++i).unicode());
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029)
            c = U' ';
        else if (QChar::isSurrogate(c) || QChar::isNonCharacter(c))
            c = QChar::ReplacementCharacter;
        s.push_back(c);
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
        placeColumns();
    }

    void write()
    {
        FOut << "\xEF\xBB\xBF";
        const int rows = FMatrix.rowCount();
        // lineStart[r]: the first line of row r; lineStart[rows]: the end.
        std::vector<qint64> lineStart(rows + 1, 0);
        FMatrix.forEachRow(
            [&](int r, const MatrixRow& row) { lineStart[r + 1] = lineStart[r] + rowLines(row); });

        for (int r = 0; r < rows; ++r) {
            exportProgress(r + 1, rows, 1, 2);
            FCanvas.flushBefore(lineStart[r]);
            FMatrix.releaseRowsBefore(r);
            const MatrixRow& row = FMatrix.row(r);
            if (FOptions.pageBreaks && row.firstOfPage && r > 0)
                FOut << "\f";
            for (const MatrixCell& cell : row.cells)
                draw(cell, lineStart[r], lineStart[std::min(rows, r + cell.rowSpan)]);
        }
        FCanvas.flushBefore(lineStart[rows]);
        FOut.flush();
    }

private:
    /// The character column of each grid edge. The layout's place of an edge is
    /// round(x / average character width); a grid column then widens to the room
    /// its widest box needs (a text's longest line, a frame line at the left and
    /// the column kept free at the right), so no text is cut. A box spanning grid
    /// columns widens the last of them. A left-aligned box that reaches the right
    /// edge of the grid runs on past it, as nothing stands to its right.
    void placeColumns()
    {
        const std::vector<double>& edges = FMatrix.columnEdges();
        const int columns = FMatrix.columnCount();
        FColumnStart.assign(edges.size(), 0);
        if (columns <= 0)
            return;
        std::vector<int> widths(size_t(columns), 0);
        auto layoutColumn = [&](double x) { return int(std::lround((x - edges.front()) / FCharWidth)); };
        for (int c = 0; c < columns; ++c)
            widths[size_t(c)] =
                std::max(0, layoutColumn(edges[size_t(c) + 1]) - layoutColumn(edges[size_t(c)]));

        // The room each run of grid columns needs, the narrow runs first, so a
        // spanning box only adds what its columns still lack.
        std::map<std::pair<int, int>, int> needs; // (span, first column) -> characters
        FMatrix.forEachCell([&](const MatrixCell& cell) {
            const int need = roomNeeded(cell, columns);
            if (need <= 0)
                return;
            int& n = needs[{cell.columnSpan, cell.column}];
            n = std::max(n, need);
        });
        for (const auto& [run, need] : needs) {
            const auto [span, first] = run;
            int have = 0;
            for (int c = first; c < first + span; ++c)
                have += widths[size_t(c)];
            if (need > have)
                widths[size_t(first + span - 1)] += need - have;
        }
        for (int c = 0; c < columns; ++c)
            FColumnStart[size_t(c) + 1] = FColumnStart[size_t(c)] + widths[size_t(c)];
    }

    /// The characters a box needs: its text's longest line, one for a left frame
    /// line and one after the text (the right frame line or the space before the
    /// next box); a framed box at least its two frame lines.
    [[nodiscard]] int roomNeeded(const MatrixCell& cell, int columns) const
    {
        const PreparedObject& o = *cell.object;
        const FrameLines f = frame(o);
        const int frameRoom = f != FrameNone ? 2 : 0;
        if (o.kind != ObjectKind::Text || o.text.isEmpty())
            return frameRoom;
        if (FReport.style(o).align == HAlign::Left && !(f & FrameRight) &&
            cell.column + cell.columnSpan == columns)
            return frameRoom;
        int longest = 0;
        for (const QString& line : splitLines(o.text))
            longest = std::max(longest, int(printable(line).size()));
        return std::max(frameRoom, longest + 1 + ((f & FrameLeft) ? 1 : 0));
    }

    [[nodiscard]] FrameLines frame(const PreparedObject& o) const
    {
        return FOptions.frames ? FReport.style(o).frame : FrameLines(FrameNone);
    }

    /// The lines a row needs: the most any box starting in it needs, or, for a
    /// gap, its height in lines of the default font.
    [[nodiscard]] qint64 rowLines(const MatrixRow& row) const
    {
        if (row.cells.empty())
            return std::llround(row.height / FLineHeight);
        qint64 lines = 1;
        for (const MatrixCell& cell : row.cells) {
            if (cell.rowSpan > 1)
                continue;
            const PreparedObject& o = *cell.object;
            const FrameLines f = frame(o);
            const qint64 text = o.kind == ObjectKind::Text ? splitLines(o.text).size() : 1;
            lines = std::max(lines, text + ((f & FrameTop) ? 1 : 0) + ((f & FrameBottom) ? 1 : 0));
        }
        return lines;
    }

    void draw(const MatrixCell& cell, qint64 top, qint64 bottom)
    {
        const PreparedObject& o = *cell.object;
        const int left = FColumnStart[size_t(cell.column)];
        const int right = FColumnStart[size_t(cell.column + cell.columnSpan)]; // exclusive
        const FrameLines f = frame(o);
        if (bottom <= top)
            bottom = top + 1;
        if (f & FrameTop)
            drawHorizontal(top, left, right);
        if ((f & FrameBottom) && (bottom - 1 > top || !(f & FrameTop)))
            drawHorizontal(bottom - 1, left, right);
        for (qint64 line = top; line < bottom; ++line) {
            if (f & FrameLeft)
                FCanvas.putFrame(line, left, U'|');
            if (f & FrameRight)
                FCanvas.putFrame(line, right - 1, U'|');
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
            const std::u32string text = printable(lines[int(i)]);
            // The columns are wide enough for every text but a left-aligned one at
            // the right edge, which runs on: nothing is cut.
            const int slack = std::max(0, width - int(text.size()));
            int from = textLeft;
            if (align == HAlign::Right)
                from += slack;
            else if (align == HAlign::Center)
                from += slack / 2;
            for (size_t k = 0; k < text.size(); ++k)
                FCanvas.put(line, from + int(k), text[k]);
        }
    }

    void drawHorizontal(qint64 line, int left, int right)
    {
        for (int c = left; c < right; ++c)
            FCanvas.putFrame(line, c, U'-');
    }

    const PreparedReport& FReport;
    const TextExportOptions& FOptions;
    ExportStream FOut;
    LineCanvas FCanvas;
    TableMatrix FMatrix;
    double FCharWidth = 7;
    double FLineHeight = 15;
    std::vector<int> FColumnStart; ///< character column of each grid edge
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
