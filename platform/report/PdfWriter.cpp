#include "platform/report/PdfWriter.h"

#include "platform/report/ExportFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QMarginsF>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <QWaitCondition>

#include <qpdf/Buffer.hh>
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
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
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

/// Hands out the report's parts to the painters drawing them side by side, each
/// part once, in the report's order, and tells the thread waiting for them how
/// many pages are drawn. Stopped (a painter failed, the listener broke off), it
/// hands out no more and the painters end with the page they draw.
class PartQueue {
public:
    PartQueue(size_t parts, int painters) : FParts(parts), FPainters(painters) {}

    /// The next part to draw, or none.
    std::optional<size_t> take()
    {
        if (stopped())
            return std::nullopt;
        const size_t part = FNext++;
        return part < FParts ? std::optional(part) : std::nullopt;
    }
    void pageDrawn()
    {
        tell([&] { ++FDrawn; });
    }
    /// A painter is done, with the failure that ended it, if any: the first
    /// failure stops every painter.
    void painterDone(std::exception_ptr error)
    {
        if (error)
            stop();
        tell([&] {
            ++FDone;
            if (error && !FError)
                FError = error;
        });
    }
    void stop() { FStopped = true; }
    [[nodiscard]] bool stopped() const { return FStopped; }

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
    /// The first failure of a painter; call when every painter is done.
    [[nodiscard]] std::exception_ptr error()
    {
        const QMutexLocker lock(&FMutex);
        return FError;
    }

private:
    template <class Change> void tell(Change change)
    {
        const QMutexLocker lock(&FMutex);
        change();
        FNews = true;
        FChanged.wakeOne();
    }

    const size_t FParts;
    const int FPainters;
    std::atomic<size_t> FNext{0};
    std::atomic<bool> FStopped{false};
    QMutex FMutex;
    QWaitCondition FChanged;
    size_t FDrawn = 0; ///< under FMutex, as the three below
    int FDone = 0;
    bool FNews = false;
    std::exception_ptr FError;
};

/// A run of the report's pages drawn into a document of its own.
struct RenderedPart {
    size_t first = 0; ///< the report's index of its first page
    size_t count = 0;
    std::unique_ptr<ScratchFile> file; ///< made by the painter that draws it
};

/// Draws the part's pages into its own document beside the target, each page in
/// its own size; a part without pages (a report without pages) still makes a
/// document. Ends with the page it draws when the queue is stopped, and fails
/// as soon as its document cannot be written.
void renderPart(const PreparedReport& report, const QByteArray& target, PartQueue& queue, RenderedPart& part,
                const QString& title, const QString& creator)
{
    part.file = std::make_unique<ScratchFile>(target);
    // The rendering library does not look at the results of its writes: the
    // device keeps the first failure, which is checked after each page.
    ExportFileDevice out(part.file->fd());
    {
        QPdfWriter writer(&out);
        writer.setResolution(PdfResolution);
        writer.setTitle(validUnicode(title));
        writer.setCreator(validUnicode(creator));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (part.count > 0)
            writer.setPageSize(pageSizeOf(report.pages[part.first]));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ExportError(out.failed() ? out.errorString().toStdString() : "cannot start the PDF");
        const double scale = PdfResolution / ReportDpi;
        PagePainter pages(report, writer.logicalDpiY());
        for (size_t i = part.first; i < part.first + part.count; ++i) {
            if (queue.stopped())
                return;
            if (i > part.first) {
                writer.setPageSize(pageSizeOf(report.pages[i]));
                writer.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            pages.paint(painter, report.pages[i]);
            painter.restore();
            if (out.failed())
                throw ExportError(out.errorString().toStdString());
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

/// Draws the report's pages with several painters side by side, each part (runs
/// of PdfPagesPerPart pages, in the report's order) into a document of its own
/// beside the target, while this thread tells how far they have come (so a
/// listener may stop the write). Each part's document depends on its pages alone,
/// so the parts, and the file joined from them, are the same whichever painter
/// draws them and however many there are. Threads: each painter owns its writer,
/// painter and the parts it takes; they share only the queue and read the report;
/// the listener is told on the calling thread alone.
std::vector<RenderedPart> render(const PreparedReport& report, const QByteArray& target,
                                 const PdfOptions& options, const QString& creator, int pageTenths,
                                 std::exception_ptr* listenerThrew)
{
    const size_t total = report.pages.size();
    std::vector<RenderedPart> parts(std::max<size_t>(1, (total + PdfPagesPerPart - 1) / PdfPagesPerPart));
    for (size_t k = 0; k < parts.size(); ++k) {
        parts[k].first = k * PdfPagesPerPart;
        parts[k].count = std::min(PdfPagesPerPart, total - std::min(total, parts[k].first));
    }
    const int cores = options.painters > 0 ? options.painters : std::max(1, QThread::idealThreadCount());
    const int painters = int(std::min(parts.size(), size_t(cores)));
    PartQueue queue(parts.size(), painters);
    {
        std::vector<std::jthread> threads;
        threads.reserve(painters);
        for (int k = 0; k < painters; ++k) {
            threads.emplace_back([&] {
                std::exception_ptr error;
                try {
                    while (const std::optional<size_t> part = queue.take())
                        renderPart(report, target, queue, parts[*part], options.title, creator);
                } catch (...) {
                    error = std::current_exception();
                }
                queue.painterDone(error);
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
    if (const std::exception_ptr error = queue.error())
        std::rethrow_exception(error);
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

/// Gives each embedded font of the part's document the name of the subset it is:
/// a tag of six capitals made from its font program, "+", the font's name (the
/// rendering library names the font alone, and its descriptor with a tag of its
/// own numbering). Each painter embeds the glyphs its pages use, so the parts'
/// subsets differ; a tag already given to another subset (`tags`: the subsets'
/// programs by tag) is counted on to the next free one, in the parts' order.
void tagFonts(QPDF& doc, std::map<std::string, QByteArray>& tags)
{
    std::set<QPDFObjGen> seen;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(doc).getAllPages()) {
        QPDFObjectHandle fonts = page.getObjectHandle().getKey("/Resources").getKey("/Font");
        if (!fonts.isDictionary())
            continue;
        for (const std::string& key : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(key);
            if (!font.isDictionary() || !seen.insert(font.getObjGen()).second)
                continue;
            QPDFObjectHandle descendant = font.getKey("/Subtype").isNameAndEquals("/Type0")
                                              ? font.getKey("/DescendantFonts").getArrayItem(0)
                                              : font;
            QPDFObjectHandle descriptor = descendant.getKey("/FontDescriptor");
            QPDFObjectHandle program = descriptor.getKey("/FontFile2");
            if (!program.isStream() || !descendant.getKey("/BaseFont").isName())
                continue; // not embedded: the whole font, no subset
            const std::shared_ptr<Buffer> data = program.getRawStreamData();
            const QByteArray digest = QCryptographicHash::hash(
                QByteArrayView(data->getBuffer(), qsizetype(data->getSize())), QCryptographicHash::Sha1);
            std::string tag(6, 'A');
            for (size_t i = 0; i < tag.size(); ++i)
                tag[i] = char('A' + quint8(digest[qsizetype(i)]) % 26);
            for (auto taken = tags.find(tag); taken != tags.end() && taken->second != digest;
                 taken = tags.find(tag)) {
                for (size_t i = tag.size(); i-- > 0 && ++tag[i] > 'Z';)
                    tag[i] = 'A';
            }
            tags[tag] = digest;
            std::string name = descendant.getKey("/BaseFont").getName().substr(1);
            if (name.size() > 7 && name[6] == '+')
                name.erase(0, 7);
            const QPDFObjectHandle tagged = QPDFObjectHandle::newName("/" + tag + "+" + name);
            font.replaceKey("/BaseFont", tagged);
            descendant.replaceKey("/BaseFont", tagged);
            if (descriptor.isDictionary())
                descriptor.replaceKey("/FontName", tagged);
        }
    }
}

/// The parts' documents read back, the first of them holding every page in the
/// report's order (the others lend it theirs, so they stay until it is written).
std::vector<std::unique_ptr<QPDF>> joinParts(const std::vector<RenderedPart>& parts,
                                             std::exception_ptr* listenerThrew)
{
    std::vector<std::unique_ptr<QPDF>> docs;
    std::map<std::string, QByteArray> tags;
    for (const RenderedPart& part : parts) {
        auto doc = std::make_unique<QPDF>();
        doc->setSuppressWarnings(true);
        doc->processFile("rendered PDF", part.file->reopenForReading(), true);
        tagFonts(*doc, tags);
        if (!docs.empty()) {
            // Pages of the other documents are copied in with what they use (fonts, images).
            const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*doc).getAllPages();
            for (size_t i = 0; i < pages.size(); ++i) {
                docs.front()->addPage(pages[i].getObjectHandle(), false);
                if (i % 64 == 63)
                    toListener(listenerThrew, exportKeepAlive);
            }
        }
        docs.push_back(std::move(doc));
        toListener(listenerThrew, exportKeepAlive);
    }
    return docs;
}

void postProcess(const std::vector<QSizeF>& sizesMm, const std::vector<RenderedPart>& parts, QIODevice& dest,
                 const PdfOptions& options, const QString& creator, std::exception_ptr* listenerThrew)
{
    const std::vector<std::unique_ptr<QPDF>> docs = joinParts(parts, listenerThrew);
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
    // The identifier is made from the document's bytes, so the same listing gives
    // the same file but for its time stamp.
    trailer.removeKey("/ID");
    writer.setDeterministicID(true);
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
        render(*report, target, options, creator, pageTenths, listenerThrew);
    // The pass below reads the whole rendered document into memory; the report,
    // as large as the document's pages, need not be beside it.
    const std::vector<QSizeF> sizesMm = pageSizesMm(*report);
    report.reset();
    postProcess(sizesMm, rendered, device, options, creator, listenerThrew);
    toListener(listenerThrew, [] { exportProgress(1, 1); });
}

} // namespace rpt
