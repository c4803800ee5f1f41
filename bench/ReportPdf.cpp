// A list of 100,000 rows x 6 text columns prepared and written as PDF, against a
// bare loop that draws the same texts at the same places with QPainter on
// QPdfWriter. Goal: the report reaches at least half the bare loop's speed.
#include "platform/report/PdfWriter.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportMeasure.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int RowCount = 100000;
constexpr int ColumnCount = 6;
constexpr double RowHeight = 18;
constexpr double ColumnWidth = 115;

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

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

double gBareSeconds = 0;
double gReportSeconds = 0;
size_t gReportBytes = 0;

void BM_BareQPainterPdf(benchmark::State& state)
{
    const QString path = scratch().filePath("bare.pdf");
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.scale(1200 / 96.0, 1200 / 96.0);
        const rpt::FontSpec font = rpt::defaultFont();
        p.setFont(rpt::deviceFont(font, writer.logicalDpiY()));
        rpt::TextMeasurer m;
        const double ascent = m.metrics(font).ascent();
        const double lineHeight = m.textHeight(font);
        const double top = rpt::mmToPx(10), bottom = rpt::mmToPx(297 - 10);
        double y = top;
        for (int row = 0; row < RowCount; ++row) {
            if (y + RowHeight > bottom) {
                writer.newPage();
                y = top;
            }
            const double baseline = y + (RowHeight - lineHeight) / 2 + ascent;
            for (int c = 0; c < ColumnCount; ++c)
                p.drawText(QPointF(rpt::mmToPx(10) + c * ColumnWidth + 2, baseline), cellText(row, c));
            y += RowHeight;
        }
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(RowCount) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ReportPdf(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(scratch().filePath("report.pdf"));
    Rows rows;
    rpt::ReportDefinition def;
    rpt::Band band;
    band.kind = rpt::BandKind::MasterData;
    band.height = RowHeight;
    band.dataSource = &rows;
    for (int c = 0; c < ColumnCount; ++c)
        band.add(rpt::View::makeField(QRectF(c * ColumnWidth, 0, ColumnWidth, RowHeight), &rows,
                                      QString::number(c)));
    def.setBand(band);
    for (auto _ : state) {
        rpt::ReportEngine engine;
        const auto report = engine.prepare(def);
        gReportBytes = report->approximateBytes();
        rpt::writePdf(*report, path, {});
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(RowCount) * state.iterations(), benchmark::Counter::kIsRate);
}

/// Records each benchmark's seconds per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.benchmark_name().find("BM_BareQPainterPdf") == 0)
                gBareSeconds = seconds;
            else if (run.benchmark_name().find("BM_ReportPdf") == 0)
                gReportSeconds = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_BareQPainterPdf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (gBareSeconds > 0 && gReportSeconds > 0) {
        std::printf("report PDF: %.0f rows/s, bare QPainter loop: %.0f rows/s, ratio %.2f (goal >= 0.50)\n",
                    RowCount / gReportSeconds, RowCount / gBareSeconds, gBareSeconds / gReportSeconds);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("prepared report: about %.1f MiB; process peak resident size %.1f MiB\n",
                gReportBytes / 1048576.0, usage.ru_maxrss / 1024.0);
    return 0;
}
