#include "platform/widgets/ReportPrinter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PrintLayout.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace rpt {

namespace {

QPrinter::DuplexMode toPrinterDuplex(DuplexMode mode)
{
    switch (mode) {
    case DuplexMode::Simplex:
        return QPrinter::DuplexNone;
    case DuplexMode::LongEdge:
        return QPrinter::DuplexLongSide;
    case DuplexMode::ShortEdge:
        return QPrinter::DuplexShortSide;
    }
    return QPrinter::DuplexNone;
}

// Paper of the sheet's size: portrait dimensions with an orientation, so that a
// printer finds its standard paper (A4 turned is still A4).
QPageLayout layoutOf(const PrintSheet& sheet)
{
    const double w = pxToMm(sheet.sheetWidth);
    const double h = pxToMm(sheet.sheetHeight);
    const bool landscape = w > h;
    const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void paintSheet(QPainter& painter, QPrinter& printer, PagePainter& pages, const PreparedReport& report,
                const PrintSheet& sheet)
{
    const double scale = printer.resolution() / ReportDpi;
    painter.save();
    painter.scale(scale, scale);
    painter.translate(0, sheet.shift);
    const QRectF strip(0, sheet.top, sheet.sheetWidth, sheet.bottom - sheet.top);
    painter.setClipRect(strip, Qt::IntersectClip);
    pages.paint(painter, report.pages[sheet.page], strip);
    painter.restore();
}

bool printOn(QPrinter& printer, const PreparedReport& report, const PrintOptions& options)
{
    const std::vector<PrintSheet> all = printSheets(report);
    const int count = static_cast<int>(all.size());
    const int from = options.fromPage > 0 ? options.fromPage : 1;
    const int to = options.toPage > 0 ? std::min(options.toPage, count) : count;
    if (from > to)
        return false;
    std::vector<PrintSheet> range(all.begin() + (from - 1), all.begin() + to);

    printer.setFullPage(true);
    printer.setDuplex(toPrinterDuplex(options.duplex));
    printer.setCollateCopies(options.collate);
    const int copies = std::max(1, options.copies);
    // A printer that makes copies itself gets the sheets once.
    std::vector<const PrintSheet*> order;
    printer.setCopyCount(copies);
    const bool ownCopies = printer.supportsMultipleCopies();
    if (!ownCopies)
        printer.setCopyCount(1);
    const int passes = ownCopies ? 1 : copies;
    if (options.collate || ownCopies) {
        for (int c = 0; c < passes; ++c) {
            for (const PrintSheet& s : range)
                order.push_back(&s);
        }
    } else {
        for (const PrintSheet& s : range) {
            for (int c = 0; c < passes; ++c)
                order.push_back(&s);
        }
    }

    printer.setPageLayout(layoutOf(*order.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PagePainter pages(report, printer.logicalDpiY());
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0) {
            printer.setPageLayout(layoutOf(*order[i]));
            if (!printer.newPage()) {
                painter.end();
                return false;
            }
        }
        paintSheet(painter, printer, pages, report, *order[i]);
        exportProgress(qint64(i + 1), qint64(order.size()));
    }
    return painter.end();
}

} // namespace

bool printReport(QPrinter& printer, const PreparedReport& report, const PrintOptions& options)
{
    const QString target = printer.outputFileName();
    if (target.isEmpty())
        return printOn(printer, report, options);
    // To a file: under a scratch name beside it, renamed over it once complete, so
    // a print broken off leaves no cut file under the chosen name.
    struct Restore {
        QPrinter& printer;
        QString name;
        ~Restore() { printer.setOutputFileName(name); }
    } restore{printer, target};
    return writeExportFileByName(QFile::encodeName(target), [&](const QByteArray& AScratch) {
        printer.setOutputFileName(QFile::decodeName(AScratch));
        return printOn(printer, report, options);
    });
}

} // namespace rpt
