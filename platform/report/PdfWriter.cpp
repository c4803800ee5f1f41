#include "platform/report/PdfWriter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QDeadlineTimer>
#include <QMarginsF>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <QWaitCondition>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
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
        // Not inherited by a program started while the parts are joined (events run
        // then), which would keep the unnamed file's room taken.
        const int copy = ::fcntl(FFd, F_DUPFD_CLOEXEC, 0);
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

/// Hands out the report's pages to the painters drawing them side by side, each
/// page once, in the report's order, and tells the thread waiting for them how
/// many are drawn. Stopped, it hands out no more.
class PageQueue {
public:
    PageQueue(size_t pages, int painters) : FPages(pages), FPainters(painters) {}

    /// The next page to draw, or none.
    std::optional<size_t> take()
    {
        if (FStopped)
            return std::nullopt;
        const size_t page = FNext++;
        return page < FPages ? std::optional(page) : std::nullopt;
    }
    void pageDrawn()
    {
        tell([&] { ++FDrawn; });
    }
    void painterDone()
    {
        tell([&] { ++FDone; });
    }
    void stop() { FStopped = true; }

    /// Waits until a page is drawn or a painter is done, at most a while; the
    /// pages drawn so far, and whether every painter is done.
    std::pair<size_t, bool> wait(int atMostMs)
    {
        const QMutexLocker lock(&FMutex);
        if (!FNews)
            FChanged.wait(&FMutex, QDeadlineTimer(atMostMs));
        FNews = false;
        return {FDrawn, FDone == FPainters};
    }

private:
    template <class Change> void tell(Change change)
    {
        const QMutexLocker lock(&FMutex);
        change();
        FNews = true;
        FChanged.wakeOne();
    }

    const size_t FPages;
    const int FPainters;
    std::atomic<size_t> FNext{0};
    std::atomic<bool> FStopped{false};
    QMutex FMutex;
    QWaitCondition FChanged;
    size_t FDrawn = 0; ///< under FMutex, as the two below
    int FDone = 0;
    bool FNews = false;
};

/// One painter's document: the pages it drew, in the order it drew them.
struct RenderedPart {
    std::unique_ptr<ScratchFile> file;
    std::vector<size_t> pages; ///< indexes into the report's pages
    std::exception_ptr error;
};

/// Draws pages taken from the queue into the part's own document, each page in
/// its own size. A part that gets no page writes nothing, unless `always` (a
/// report without pages still makes a document).
void renderPart(const PreparedReport& report, PageQueue& queue, RenderedPart& part, bool always,
                const QString& title, const QString& creator)
{
    std::optional<size_t> page = queue.take();
    if (!page && !always)
        return;
    // The rendering library does not look at the results of its writes: the
    // device keeps the first failure, which is checked when the document is done.
    ExportFileDevice out(part.file->fd());
    {
        QPdfWriter writer(&out);
        writer.setResolution(PdfResolution);
        writer.setTitle(validUnicode(title));
        writer.setCreator(validUnicode(creator));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (page)
            writer.setPageSize(pageSizeOf(report.pages[*page]));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ExportError(out.failed() ? out.errorString().toStdString() : "cannot start the PDF");
        const double scale = PdfResolution / ReportDpi;
        PagePainter pages(report, writer.logicalDpiY());
        for (; page; page = queue.take()) {
            if (!part.pages.empty()) {
                writer.setPageSize(pageSizeOf(report.pages[*page]));
                writer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            pages.paint(painter, report.pages[*page]);
            painter.restore();
            part.pages.push_back(*page);
            queue.pageDrawn();
        }
        painter.end();
    }
    if (!out.flush())
        throw ExportError(out.errorString().toStdString());
}

/// Tells the listener through `call`; what it throws is kept in `thrown` (when
/// given) before it goes on, so a caller can tell a break-off from a failure.
template <class Call> void toListener(std::exception_ptr* thrown, Call call)
{
    try {
        call();
    } catch (...) {
        if (thrown)
            *thrown = std::current_exception();
        throw;
    }
}

/// Pages a painter of its own is worth starting for.
constexpr size_t PagesPerPainter = 4;

/// Draws the report's pages with several painters side by side, each into a
/// document of its own beside the target, while this thread tells how far they
/// have come (so a listener may stop the write). The pages are laid out before,
/// so each page costs the same wherever it is drawn; only the fonts' glyphs are
/// learned once a painter. Threads: each painter owns its writer, painter and
/// part; they share only the queue and read the report; the listener is told on
/// the calling thread alone.
std::vector<RenderedPart> render(const PreparedReport& report, const QByteArray& target, const QString& title,
                                 const QString& creator, int pageTenths, std::exception_ptr* listenerThrew)
{
    const size_t total = report.pages.size();
    const int painters = int(std::clamp<size_t>((total + PagesPerPainter - 1) / PagesPerPainter, 1,
                                                size_t(std::max(1, QThread::idealThreadCount()))));
    std::vector<RenderedPart> parts(painters);
    for (RenderedPart& part : parts)
        part.file = std::make_unique<ScratchFile>(target);
    PageQueue queue(total, painters);
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts.size());
        for (int k = 0; k < painters; ++k) {
            threads.emplace_back([&, k] {
                try {
                    renderPart(report, queue, parts[k], k == 0 && total == 0, title, creator);
                } catch (...) {
                    parts[k].error = std::current_exception();
                    queue.stop();
                }
                queue.painterDone();
            });
        }
        try {
            for (size_t told = 0;;) {
                const auto [drawn, done] = queue.wait(20);
                // Each page drawn is a step, as if drawn here. The pages are most of
                // the work; the pass that finishes the file ends it.
                for (; told < drawn; ++told)
                    toListener(listenerThrew,
                               [&] { exportProgress(qint64(told + 1) * pageTenths, qint64(total) * 10); });
                if (done)
                    break;
            }
        } catch (...) {
            // The threads end with the page they draw.
            queue.stop();
            throw;
        }
    }
    for (const RenderedPart& part : parts) {
        if (part.error)
            std::rethrow_exception(part.error);
    }
    return parts;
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

/// Gives the fonts of the part's document names of their own: each painter
/// embeds the glyphs it used of a font under the font's name, numbered in its own
/// order, and a reader that knows fonts by name would take one part's glyphs for
/// another's. The names get a subset tag (six capitals and "+") telling the part.
void tagFonts(QPDF& doc, size_t part)
{
    std::string tag(6, 'A');
    for (size_t i = tag.size(), n = part; i > 0 && n > 0; --i, n /= 26)
        tag[i - 1] = char('A' + n % 26);
    const auto rename = [&](QPDFObjectHandle dict, const char* key) {
        QPDFObjectHandle name = dict.getKey(key);
        if (name.isName())
            dict.replaceKey(key, QPDFObjectHandle::newName("/" + tag + "+" + name.getName().substr(1)));
    };
    for (QPDFObjectHandle& object : doc.getAllObjects()) {
        if (!object.isDictionary())
            continue;
        if (object.getKey("/Type").isNameAndEquals("/Font"))
            rename(object, "/BaseFont");
        else if (object.getKey("/Type").isNameAndEquals("/FontDescriptor"))
            rename(object, "/FontName");
    }
}

/// The parts' documents read back, the first of them holding every page in the
/// report's order (the others lend it theirs, so they stay until it is written).
std::vector<std::unique_ptr<QPDF>> joinParts(const std::vector<RenderedPart>& parts, size_t total,
                                             std::exception_ptr* listenerThrew)
{
    std::vector<std::unique_ptr<QPDF>> docs;
    std::vector<QPDFObjectHandle> ordered(total);
    for (const RenderedPart& part : parts) {
        if (part.pages.empty() && total > 0)
            continue; // drew nothing: its painter found every page taken
        auto doc = std::make_unique<QPDF>();
        doc->setSuppressWarnings(true);
        doc->processFile("rendered PDF", part.file->reopenForReading(), true);
        if (!docs.empty())
            tagFonts(*doc, docs.size());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*doc).getAllPages();
        for (size_t i = 0; i < pages.size() && i < part.pages.size(); ++i)
            ordered[part.pages[i]] = pages[i].getObjectHandle();
        docs.push_back(std::move(doc));
        toListener(listenerThrew, exportKeepAlive);
    }
    if (docs.size() == 1)
        return docs; // one painter drew every page, taking them in order
    QPDF& pdf = *docs.front();
    QPDFPageDocumentHelper pages(pdf);
    for (QPDFPageObjectHelper& page : pages.getAllPages())
        pages.removePage(page);
    // Pages of the other documents are copied in with what they use (fonts, images).
    for (size_t i = 0; i < ordered.size(); ++i) {
        pdf.addPage(ordered[i], false);
        if (i % 64 == 63)
            toListener(listenerThrew, exportKeepAlive);
    }
    return docs;
}

void postProcess(const std::vector<QSizeF>& sizesMm, const std::vector<RenderedPart>& parts, QIODevice& dest,
                 const PdfOptions& options, const QString& creator, std::exception_ptr* listenerThrew)
{
    const std::vector<std::unique_ptr<QPDF>> docs = joinParts(parts, sizesMm.size(), listenerThrew);
    QPDF& pdf = *docs.front();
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
    QString error;
    const bool written = writeExportFile(
        path, [&](QIODevice& device) { writePdfDocument(std::move(report), path, options, device); }, &error);
    if (!written)
        throw ReportError(path, error);
}

void writePdfDocument(std::shared_ptr<const PreparedReport> report, const QByteArray& target,
                      const PdfOptions& options, QIODevice& device, int pageTenths,
                      std::exception_ptr* listenerThrew)
{
    const QString creator = options.creator.isEmpty() ? defaultPdfCreator() : options.creator;
    const std::vector<RenderedPart> rendered =
        render(*report, target, options.title, creator, pageTenths, listenerThrew);
    // The pass below reads the whole rendered document into memory; the report,
    // as large as the document's pages, need not be beside it.
    const std::vector<QSizeF> sizesMm = pageSizesMm(*report);
    report.reset();
    postProcess(sizesMm, rendered, device, options, creator, listenerThrew);
    toListener(listenerThrew, [] { exportProgress(1, 1); });
}

} // namespace rpt
