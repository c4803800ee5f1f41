#include "platform/report/PdfWriter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include <unistd.h>

namespace rpt {

namespace {

constexpr int PdfResolution = 1200;

/// The rendered document before post-processing: an unnamed file beside the
/// target, gone when closed.
class ScratchFile {
public:
    explicit ScratchFile(const QByteArray& target) : FFd(openScratchFileBeside(target))
    {
        if (FFd < 0)
            throw ExportError(qt_error_string(errno).toStdString());
    }
    ~ScratchFile() { ::close(FFd); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    [[nodiscard]] int fd() const { return FFd; }

    /// A stream reading the file from its start, for the PDF library to own.
    [[nodiscard]] FILE* reopenForReading() const
    {
        const int copy = ::dup(FFd);
        FILE* file = copy < 0 ? nullptr : ::fdopen(copy, "rb");
        if (file == nullptr) {
            const int error = errno;
            if (copy >= 0)
                ::close(copy);
            throw ExportError(qt_error_string(error).toStdString());
        }
        std::rewind(file);
        return file;
    }

private:
    int FFd;
};

/// Hands what the PDF library writes to the output device.
class DevicePipeline : public Pipeline {
public:
    explicit DevicePipeline(QIODevice& device) : Pipeline("output", nullptr), FDevice(device) {}
    void write(unsigned char const* data, size_t length) override
    {
        if (FDevice.write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
            throw ExportError(FDevice.errorString().toStdString());
    }
    void finish() override {}

private:
    QIODevice& FDevice;
};

QPageSize pageSizeOf(const PreparedPage& page)
{
    return QPageSize(page.sizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

void render(const PreparedReport& report, int fd, const QString& title, const QString& creator)
{
    // The rendering library does not look at the results of its writes: the
    // device keeps the first failure, which is checked when the document is done.
    ExportFileDevice out(fd);
    {
        QPdfWriter writer(&out);
        writer.setResolution(PdfResolution);
        writer.setTitle(validUnicode(title));
        writer.setCreator(validUnicode(creator));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!report.pages.empty())
            writer.setPageSize(pageSizeOf(report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ExportError(out.failed() ? out.errorString().toStdString() : "cannot start the PDF");
        const double scale = PdfResolution / ReportDpi;
        PagePainter pages(report, writer.logicalDpiY());
        for (size_t i = 0; i < report.pages.size(); ++i) {
            const PreparedPage& page = report.pages[i];
            if (i > 0) {
                writer.setPageSize(pageSizeOf(page));
                writer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            pages.paint(painter, page);
            painter.restore();
            // The pages are most of the work; the pass that finishes the file ends it.
            exportProgress(qint64(i + 1) * 9, qint64(report.pages.size()) * 10);
        }
        painter.end();
    }
    if (!out.flush())
        throw ExportError(out.errorString().toStdString());
}

void setInfo(QPDFObjectHandle& info, const char* key, const QString& value)
{
    if (value.isEmpty())
        info.removeKey(key);
    else
        info.replaceKey(key, QPDFObjectHandle::newUnicodeString(validUnicode(value).toStdString()));
}

// The sizes of the report's pages, all the pass after the drawing needs of it.
std::vector<QSizeF> pageSizesMm(const PreparedReport& report)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(report.pages.size());
    for (const PreparedPage& page : report.pages)
        sizes.push_back(page.sizeMm());
    return sizes;
}

// The rendering library writes page boxes in whole points (A4 becomes 595 x 842).
// Each box gets the page's exact size, keeping its top edge where the content was
// placed from.
void setExactPageBoxes(QPDF& pdf, const std::vector<QSizeF>& sizesMm)
{
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (size_t i = 0; i < pages.size() && i < sizesMm.size(); ++i) {
        QPDFObjectHandle page = pages[i].getObjectHandle();
        const QPDFObjectHandle::Rectangle box = page.getKey("/MediaBox").getArrayAsRectangle();
        const QSizeF& mm = sizesMm[i];
        const double w = mm.width() * 72.0 / 25.4;
        const double h = mm.height() * 72.0 / 25.4;
        const QPDFObjectHandle exact = QPDFObjectHandle::newFromRectangle(
            QPDFObjectHandle::Rectangle(box.llx, box.ury - h, box.llx + w, box.ury));
        page.replaceKey("/MediaBox", exact);
        if (page.hasKey("/CropBox"))
            page.replaceKey("/CropBox", exact);
    }
}

void postProcess(const std::vector<QSizeF>& sizesMm, const ScratchFile& source, QIODevice& dest,
                 const PdfOptions& options, const QString& creator)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile("rendered PDF", source.reopenForReading(), true);
    setExactPageBoxes(pdf, sizesMm);

    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    setInfo(info, "/Title", options.title);
    setInfo(info, "/Subject", options.subject);
    setInfo(info, "/Keywords", options.keywords);
    setInfo(info, "/Creator", creator);
    setInfo(info, "/Producer", options.producer);
    info.removeKey("/Author");

    QPDFObjectHandle root = pdf.getRoot();
    // The rendering library's XMP packet names itself as producer; without it the
    // information dictionary is the document's only metadata.
    root.removeKey("/Metadata");
    const std::pair<const char*, bool> preferences[] = {
        {"/FitWindow", options.fitWindow},       {"/CenterWindow", options.centerWindow},
        {"/HideMenubar", options.hideMenubar},   {"/HideToolbar", options.hideToolbar},
        {"/HideWindowUI", options.hideWindowUI},
    };
    QPDFObjectHandle viewer = QPDFObjectHandle::newDictionary();
    for (const auto& [key, on] : preferences) {
        if (on)
            viewer.replaceKey(key, QPDFObjectHandle::newBool(true));
    }
    if (viewer.getKeys().empty())
        root.removeKey("/ViewerPreferences");
    else
        root.replaceKey("/ViewerPreferences", viewer);

    DevicePipeline output(dest);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    writer.setCompressStreams(options.compressed);
    // Compressed: keep the streams as rendered (already deflated) and deflate any
    // that are not. Uncompressed: decode every generally filtered stream.
    writer.setDecodeLevel(options.compressed ? qpdf_dl_none : qpdf_dl_generalized);
    writer.write();
}

} // namespace

QString defaultPdfCreator()
{
    return QStringLiteral("Quillmere");
}

void writePdf(const PreparedReport& report, const QByteArray& path, const PdfOptions& options)
{
    // Held by the caller throughout: this pointer only lends it.
    writePdf(std::shared_ptr<const PreparedReport>(std::shared_ptr<void>(), &report), path, options);
}

void writePdf(std::shared_ptr<const PreparedReport> report, const QByteArray& path, const PdfOptions& options)
{
    const QString creator = options.creator.isEmpty() ? defaultPdfCreator() : options.creator;
    QString error;
    const bool written = writeExportFile(
        path,
        [&](QIODevice& device) {
            const ScratchFile rendered(path);
            render(*report, rendered.fd(), options.title, creator);
            // The pass below reads the whole rendered document into memory; the
            // report, as large as the document's pages, need not be beside it.
            const std::vector<QSizeF> sizesMm = pageSizesMm(*report);
            report.reset();
            postProcess(sizesMm, rendered, device, options, creator);
            exportProgress(1, 1);
        },
        &error);
    if (!written)
        throw ReportError(path, error);
}

} // namespace rpt
