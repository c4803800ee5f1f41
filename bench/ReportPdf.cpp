// A list of 100,000 rows x 6 text columns, each cell a framed text box, written as
// PDF by the report writer, against two bare loops that draw the same texts at the
// same places in the same font with QPainter on QPdfWriter: one with the texts
// alone, one with a rectangle around each cell as well. The three sides take turns
// in each round; the times are the PDF writing alone (the report is prepared once,
// before the rounds). Goals: the report writer reaches at least 0.6 of the
// text-only loop's speed and at least the speed of the loop with frames. Last, one
// more write with a progress listener as the program installs one (every 50 ms at
// most) shows the longest the window would wait for its events while the file is
// written; goal: at most 250 ms.
#include "bench/Sides.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportMeasure.h"
#include "platform/report/pdf/PdfWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int RowCount = 100000;
constexpr int ColumnCount = 6;
constexpr int Rounds = 5;
constexpr double RowHeight = 18;
constexpr double ColumnWidth = 115;
constexpr double FrameWidth = 1;
constexpr int Resolution = 1200;

QString cellText(int row, int column)
{
    return QStringLiteral("Cell %1-%2").arg(row).arg(column);
}

class Rows : public rpt::DataSource {
public:
    void first() override { FIndex = 0; }
    void next() override { ++FIndex; }
    bool eof() override { return FIndex >= RowCount; }
    QVariant value(const QString& field) override { return cellText(FIndex, field.toInt()); }
    int recordCount() override { return RowCount; }

private:
    int FIndex = 0;
};

rpt::Style cellStyle()
{
    rpt::Style s;
    s.font = rpt::defaultFont();
    s.frame = rpt::FrameAll;
    s.frameWidth = FrameWidth;
    return s;
}

/// The bare loop: the rows page by page inside the report's margins, each text
/// where the report puts it (inside the cell's frame and gaps, centred
/// vertically), and with `frames` one rectangle around each cell. It draws in
/// device units, the way a pen-drawn rectangle is written natively.
void writeBare(const QString& path, bool frames)
{
    QPdfWriter writer(path);
    writer.setResolution(Resolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    const double k = Resolution / rpt::ReportDpi;
    const rpt::FontSpec font = rpt::defaultFont();
    p.setFont(rpt::deviceFont(font, rpt::ReportDpi));
    p.setPen(QPen(Qt::black, FrameWidth * k));
    rpt::TextMeasurer m;
    const double ascent = m.metrics(font).ascent();
    const double lineHeight = m.textHeight(font);
    const rpt::PageSetup page;
    const double left = rpt::mmToPx(page.leftMm);
    const double top = rpt::mmToPx(page.topMm);
    const double bottom = rpt::mmToPx(page.heightMm - page.bottomMm);
    double y = top;
    for (int row = 0; row < RowCount; ++row) {
        if (y + RowHeight > bottom) {
            writer.newPage();
            y = top;
        }
        for (int c = 0; c < ColumnCount; ++c) {
            const QRectF cell(left + c * ColumnWidth, y, ColumnWidth, RowHeight);
            const QRectF content = rpt::textContentRect(cell, rpt::FrameAll, FrameWidth);
            if (frames) {
                const double half = FrameWidth / 2;
                p.drawRect(QRectF(cell.topLeft() * k, cell.size() * k)
                               .adjusted(half * k, half * k, -half * k, -half * k));
            }
            const double baseline = content.top() + (content.height() - lineHeight) / 2 + ascent;
            p.drawText(QPointF(content.left(), baseline) * k, cellText(row, c));
        }
        y += RowHeight;
    }
}

double medianOf(std::vector<double> values)
{
    return bench::TSideTimes::Median(std::move(values));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!bench::NoArguments(argc, argv))
        return 2;

    QTemporaryDir scratch;
    Rows rows;
    rpt::ReportDefinition def;
    rpt::Band band;
    band.kind = rpt::BandKind::MasterData;
    band.height = RowHeight;
    band.dataSource = &rows;
    for (int c = 0; c < ColumnCount; ++c)
        band.add(rpt::View::makeField(QRectF(c * ColumnWidth, 0, ColumnWidth, RowHeight), &rows,
                                      QString::number(c), cellStyle()));
    def.setBand(band);
    rpt::ReportEngine engine;
    std::shared_ptr<rpt::PreparedReport> report;
    const double prepare = bench::TimeInProcess([&] { report = engine.prepare(def); }).Wall;
    const QByteArray reportPath = QFile::encodeName(scratch.filePath("report.pdf"));

    const std::vector<bench::TSide> sides = {
        {"bare loop, texts",
         [&] { return bench::TimeInProcess([&] { writeBare(scratch.filePath("text.pdf"), false); }); }},
        {"bare loop, texts and frames",
         [&] { return bench::TimeInProcess([&] { writeBare(scratch.filePath("framed.pdf"), true); }); }},
        {"report PDF writer",
         [&] { return bench::TimeInProcess([&] { rpt::writePdf(*report, reportPath, {}); }); }},
    };
    const std::vector<bench::TSideTimes> times = bench::Alternate(Rounds, sides);
    const bench::TSideTimes& text = times[0];
    const bench::TSideTimes& framed = times[1];
    const bench::TSideTimes& written = times[2];
    // Each round's sides ran one after the other: their ratio is the least
    // touched by a change in the machine's load.
    std::vector<double> textRatios, framedRatios;
    for (int round = 0; round < Rounds; ++round) {
        textRatios.push_back(text.Wall[round] / written.Wall[round]);
        framedRatios.push_back(framed.Wall[round] / written.Wall[round]);
    }

    std::printf(
        "Report PDF: %d rows x %d framed cells, %zu pages; prepared in %.2f s (not timed below); load "
        "average %s\n",
        RowCount, ColumnCount, report->pages.size(), prepare, bench::LoadAverage().c_str());
    bench::PrintSides("Report PDF", "rows", RowCount, sides, times);
    const double vsText = medianOf(textRatios), vsFramed = medianOf(framedRatios);
    std::printf(
        "Report PDF: speed against the bare text loop %.2f (median of the rounds; %.2f by least times), "
        "goal >= 0.60: %s\n",
        vsText, text.MinWall() / written.MinWall(), bench::Verdict(vsText >= 0.6));
    std::printf(
        "Report PDF: speed against the bare loop with frames %.2f (median of the rounds; %.2f by least "
        "times), goal >= 1.00: %s\n",
        vsFramed, framed.MinWall() / written.MinWall(), bench::Verdict(vsFramed >= 1.0));

    // The pauses between two calls of a listener as the program's, from the start
    // of the write to its end.
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    int calls = 0;
    const auto pause = [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    {
        const rpt::ExportProgress listening(
            [&](int) {
                ++calls;
                pause();
            },
            50);
        clock.start();
        rpt::writePdf(*report, reportPath, {});
        pause();
    }
    std::printf(
        "Report PDF: with a progress listener, %d calls in %.2f s; longest pause between two %lld ms, "
        "goal <= 250 ms: %s\n",
        calls, clock.elapsed() / 1000.0, static_cast<long long>(longest), bench::Verdict(longest <= 250));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Report PDF: prepared report about %.1f MiB; process peak resident size %.1f MiB\n",
                report->approximateBytes() / 1048576.0, usage.ru_maxrss / 1024.0);
    return 0;
}
