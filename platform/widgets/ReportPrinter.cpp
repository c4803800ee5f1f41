#include "platform/widgets/ReportPrinter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PrintLayout.h"
#include "platform/report/pdf/PdfWriter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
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

void paintSheet(QPainter& painter, double dpi, PagePainter& pages, const PreparedPage& page,
                const PrintSheet& sheet)
{
    const double scale = dpi / ReportDpi;
    painter.save();
    painter.scale(scale, scale);
    painter.translate(0, sheet.shift);
    const QRectF strip(0, sheet.top, sheet.sheetWidth, sheet.bottom - sheet.top);
    painter.setClipRect(strip, Qt::IntersectClip);
    pages.paint(painter, page, strip);
    painter.restore();
}

QRgb grey(QRgb colour)
{
    const int g = qGray(colour);
    return qRgba(g, g, g, qAlpha(colour));
}

/// The report's looks in grey, as a printer in greyscale prints them (Qt's own
/// grey of each colour): its styles and pictures once, its pages one at a time,
/// as they are printed.
class GreyReport {
public:
    explicit GreyReport(const PreparedReport& report) : FSource(report)
    {
        for (Style style : report.styles()) {
            style.textColor = grey(style.textColor);
            style.fillColor = grey(style.fillColor);
            style.frameColor = grey(style.frameColor);
            FStyles.push_back(FGrey.internStyle(style));
        }
        for (const QImage& image : report.images()) {
            QImage copy = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < copy.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
                for (int x = 0; x < copy.width(); ++x)
                    line[x] = grey(line[x]);
            }
            FImages.push_back(FGrey.internImage(copy));
        }
    }

    [[nodiscard]] const PreparedReport& report() const { return FGrey; }

    /// The page of the report in grey; the last one is kept, as the sheets of a
    /// long page follow each other.
    const PreparedPage& page(int index)
    {
        if (index != FPageIndex) {
            FPage = FSource.pages[size_t(index)];
            for (PreparedObject& object : FPage.objects) {
                object.style = FStyles[object.style];
                if (object.image >= 0)
                    object.image = FImages[size_t(object.image)];
            }
            FPageIndex = index;
        }
        return FPage;
    }

private:
    const PreparedReport& FSource;
    PreparedReport FGrey;
    std::vector<uint32_t> FStyles;
    std::vector<int32_t> FImages;
    PreparedPage FPage;
    int FPageIndex = -1;
};

/// The sheets in the order they go out: the range once per copy the device does
/// not make itself, collated or not.
std::vector<PrintSheet> sheetOrder(const PreparedReport& report, const PrintOptions& options, int passes)
{
    const std::vector<PrintSheet> all = printSheets(report);
    const int count = static_cast<int>(all.size());
    const int from = options.fromPage > 0 ? options.fromPage : 1;
    const int to = options.toPage > 0 ? std::min(options.toPage, count) : count;
    std::vector<PrintSheet> order;
    if (from > to)
        return order;
    const auto first = all.begin() + (from - 1);
    const auto last = all.begin() + to;
    if (options.collate) {
        for (int c = 0; c < passes; ++c)
            order.insert(order.end(), first, last);
    } else {
        for (auto s = first; s != last; ++s)
            order.insert(order.end(), size_t(passes), *s);
    }
    return order;
}

/// Draws the sheets on a device of that resolution, each on paper of its size,
/// in grey when a grey report is given.
bool paintSheets(QPagedPaintDevice& device, double dpi, const PreparedReport& report,
                 const std::vector<PrintSheet>& order, GreyReport* greyReport = nullptr)
{
    device.setPageLayout(layoutOf(order.front()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    PagePainter pages(greyReport ? greyReport->report() : report, device.logicalDpiY());
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(layoutOf(order[i]));
            if (!device.newPage()) {
                painter.end();
                return false;
            }
        }
        const PrintSheet& sheet = order[i];
        paintSheet(painter, dpi, pages, greyReport ? greyReport->page(sheet.page) : report.pages[sheet.page],
                   sheet);
        exportProgress(qint64(i + 1), qint64(order.size()));
    }
    return painter.end();
}

bool printOn(QPrinter& printer, const PreparedReport& report, const PrintOptions& options)
{
    printer.setFullPage(true);
    printer.setDuplex(toPrinterDuplex(options.duplex));
    printer.setCollateCopies(options.collate);
    const int copies = std::max(1, options.copies);
    // A printer that makes copies itself gets the sheets once.
    printer.setCopyCount(copies);
    const bool ownCopies = printer.supportsMultipleCopies();
    if (!ownCopies)
        printer.setCopyCount(1);
    const std::vector<PrintSheet> order = sheetOrder(report, options, ownCopies ? 1 : copies);
    return !order.empty() && paintSheets(printer, printer.resolution(), report, order);
}

/// The sheets are the report's pages, each once, whole and in order: the print
/// makes the document a PDF export makes.
bool isEveryPageOnce(const PreparedReport& report, const std::vector<PrintSheet>& order)
{
    if (order.size() != report.pages.size())
        return false;
    for (size_t i = 0; i < order.size(); ++i) {
        const PrintSheet& sheet = order[i];
        const PreparedPage& page = report.pages[i];
        if (sheet.page != int(i) || sheet.top != 0 || sheet.bottom != page.height || sheet.shift != 0 ||
            sheet.sheetWidth != page.width || sheet.sheetHeight != page.height)
            return false;
    }
    return true;
}

/// Draws the sheets into the device as a PDF of the printer's resolution, title
/// and creator, in grey when the printer prints in greyscale; false when the
/// document cannot be started.
bool paintPdf(QIODevice& device, QPrinter& printer, const PreparedReport& report,
              const std::vector<PrintSheet>& order)
{
    QPdfWriter writer(&device);
    writer.setResolution(printer.resolution());
    writer.setPdfVersion(printer.pdfVersion());
    writer.setTitle(validUnicode(printer.docName()));
    writer.setCreator(validUnicode(printer.creator()));
    // A printer in greyscale has its PDF engine grey every colour; a PDF
    // writer has no such mode, so the report's colours are greyed instead.
    std::optional<GreyReport> greyReport;
    if (printer.colorMode() == QPrinter::GrayScale)
        greyReport.emplace(report);
    return paintSheets(writer, writer.resolution(), report, order, greyReport ? &*greyReport : nullptr);
}

/// Prints to a PDF file as an export writes its file: into a file without a name
/// in the target's folder, which gets the target's name only once complete, so no
/// end of the print leaves a file of it behind.
bool printToPdfFile(QPrinter& printer, const PreparedReport& report, const PrintOptions& options,
                    QString* errorText)
{
    // A PDF holds each sheet once per copy.
    const std::vector<PrintSheet> order = sheetOrder(report, options, std::max(1, options.copies));
    if (order.empty())
        return false;
    // A print of every page once, in colour, in the PDF version an export writes,
    // is the document a PDF export makes, whose painters draw the pages side by side.
    const bool asExport = isEveryPageOnce(report, order) && printer.colorMode() == QPrinter::Color &&
                          printer.pdfVersion() == QPagedPaintDevice::PdfVersion_1_4;
    const QByteArray path = QFile::encodeName(printer.outputFileName());
    std::exception_ptr thrown;
    const bool written = writeExportFile(
        path,
        [&](QIODevice& device) {
            if (asExport) {
                PdfOptions pdf;
                pdf.title = printer.docName();
                pdf.creator = printer.creator();
                // Each page drawn is a sheet told, as the sheets were the whole print.
                writePdfDocument(std::shared_ptr<const PreparedReport>(std::shared_ptr<void>(), &report),
                                 path, pdf, device, 10, &thrown);
                return;
            }
            bool painted = false;
            try {
                painted = paintPdf(device, printer, report, order);
            } catch (...) {
                // What is thrown while the sheets are drawn comes from the progress listener.
                thrown = std::current_exception();
                throw;
            }
            if (!painted)
                throw ExportError("cannot start the PDF");
        },
        errorText);
    // What was thrown to break the print off (by the progress listener) goes on to the caller.
    if (thrown)
        std::rethrow_exception(thrown);
    return written;
}

} // namespace

bool printReport(QPrinter& printer, const PreparedReport& report, const PrintOptions& options,
                 QString* errorText)
{
    if (errorText)
        errorText->clear();
    if (!printer.outputFileName().isEmpty())
        return printToPdfFile(printer, report, options, errorText);
    return printOn(printer, report, options);
}

} // namespace rpt
