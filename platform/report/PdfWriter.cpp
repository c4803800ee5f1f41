#include "platform/report/PdfWriter.h"

#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QFile>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rpt {

namespace {

constexpr int PdfResolution = 1200;

/// A temporary file next to the target, removed unless handed over by rename.
class SiblingTempFile {
public:
    SiblingTempFile(const QByteArray& target, const char* purpose) : FTarget(target)
    {
        QByteArray pattern = target + "." + purpose + ".XXXXXX";
        FFd = ::mkstemp(pattern.data());
        if (FFd < 0)
            throw ReportError(target, QString::fromLocal8Bit(std::strerror(errno)));
        FPath = pattern;
    }
    ~SiblingTempFile()
    {
        if (FFd >= 0)
            ::close(FFd);
        if (!FPath.isEmpty())
            ::unlink(FPath.constData());
    }
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    [[nodiscard]] const QByteArray& path() const { return FPath; }
    /// The open descriptor, handed to the caller who closes it.
    [[nodiscard]] int releaseFd() { return std::exchange(FFd, -1); }
    void closeFd()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }
    void renameToTarget()
    {
        // mkstemp makes the file private; the result gets the usual permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(FPath.constData(), 0666 & ~mask);
        if (::rename(FPath.constData(), FTarget.constData()) != 0)
            throw ReportError(FTarget, QString::fromLocal8Bit(std::strerror(errno)));
        FPath.clear();
    }

private:
    QByteArray FTarget;
    QByteArray FPath;
    int FFd = -1;
};

QPageSize pageSizeOf(const PreparedPage& page)
{
    return QPageSize(page.sizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

void render(const PreparedReport& report, int fd, const QByteArray& target, const QString& title,
            const QString& creator)
{
    QFile out;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw ReportError(target, out.errorString());
    }
    {
        QPdfWriter writer(&out);
        writer.setResolution(PdfResolution);
        writer.setTitle(title);
        writer.setCreator(creator);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!report.pages.empty())
            writer.setPageSize(pageSizeOf(report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(target, QStringLiteral("cannot start the PDF"));
        const double scale = PdfResolution / ReportDpi;
        for (size_t i = 0; i < report.pages.size(); ++i) {
            const PreparedPage& page = report.pages[i];
            if (i > 0) {
                writer.setPageSize(pageSizeOf(page));
                writer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            paintPage(painter, report, page, writer.logicalDpiY());
            painter.restore();
        }
        painter.end();
    }
    if (out.error() != QFileDevice::NoError)
        throw ReportError(target, out.errorString());
    out.close();
}

void setInfo(QPDFObjectHandle& info, const char* key, const QString& value)
{
    if (value.isEmpty())
        info.removeKey(key);
    else
        info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
}

// The rendering library writes page boxes in whole points (A4 becomes 595 x 842).
// Each box gets the page's exact size, keeping its top edge where the content was
// placed from.
void setExactPageBoxes(QPDF& pdf, const PreparedReport& report)
{
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (size_t i = 0; i < pages.size() && i < report.pages.size(); ++i) {
        QPDFObjectHandle page = pages[i].getObjectHandle();
        const QPDFObjectHandle::Rectangle box = page.getKey("/MediaBox").getArrayAsRectangle();
        const QSizeF mm = report.pages[i].sizeMm();
        const double w = mm.width() * 72.0 / 25.4;
        const double h = mm.height() * 72.0 / 25.4;
        const QPDFObjectHandle exact = QPDFObjectHandle::newFromRectangle(
            QPDFObjectHandle::Rectangle(box.llx, box.ury - h, box.llx + w, box.ury));
        page.replaceKey("/MediaBox", exact);
        if (page.hasKey("/CropBox"))
            page.replaceKey("/CropBox", exact);
    }
}

void postProcess(const PreparedReport& report, const QByteArray& source, const QByteArray& dest,
                 const PdfOptions& options, const QString& creator)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(source.constData());
    setExactPageBoxes(pdf, report);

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

    QPDFWriter writer(pdf, dest.constData());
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
    const QString creator = options.creator.isEmpty() ? defaultPdfCreator() : options.creator;
    SiblingTempFile rendered(path, "render");
    SiblingTempFile result(path, "pdf");
    result.closeFd();
    render(report, rendered.releaseFd(), path, options.title, creator);
    try {
        postProcess(report, rendered.path(), result.path(), options, creator);
    } catch (const std::exception& e) {
        throw ReportError(path, QString::fromStdString(e.what()));
    }
    result.renameToTarget();
}

} // namespace rpt
