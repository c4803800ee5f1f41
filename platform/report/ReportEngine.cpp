#include "platform/report/ReportEngine.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rpt {

namespace {

const QString PagePlaceholder = QStringLiteral("[Page#]");
const QString TotalPagesPlaceholder = QStringLiteral("[TotalPages#]");

constexpr qint64 ProcessEventsIntervalMs = 50;

/// A view's texts are shared while no more than this many differ.
constexpr qsizetype SharedTextsPerView = 1024;

/// What the preparer knows of one view, worked out once per preparation.
struct ViewInfo {
    uint32_t style = 0;
    bool placeholders = false;
    /// The distinct texts the view has printed: an equal text later shares its
    /// characters (rows repeat types, sizes and dates). A view whose texts keep
    /// differing, such as the names, stops collecting them once there are
    /// SharedTextsPerView.
    QSet<QString> texts;
    QString last; ///< the text printed last, looked at first
    bool sharing = true;
};

/// One preparation run. Keeps the page being filled and the cursor on it.
class Preparer {
public:
    Preparer(const ReportDefinition& def, const PrintHooks& hooks, ReportEngine& engine,
             const std::atomic<bool>& stop)
        : FDef(def), FHooks(hooks), FEngine(engine), FStop(stop), FReport(std::make_shared<PreparedReport>())
    {
        const PageSetup& p = def.page;
        FReport->pageSetup = {p.widthMm, p.heightMm, p.landscape, p.paperCode,    p.leftMm,
                              p.topMm,   p.rightMm,  p.bottomMm,  p.endlessHeight};
        FPageWidth = p.widthPx();
        FPageHeight = p.heightPx();
        FLeft = mmToPx(p.leftMm);
        FTop = mmToPx(p.topMm);
        FBandWidth = p.bandWidthPx();
        FFooterHeight = printable(def.pageFooter) ? def.pageFooter->height : 0;
        FContentBottom = FPageHeight - mmToPx(p.bottomMm) - FFooterHeight;
        for (const std::optional<Band>* band : {&def.title, &def.columnHeader, &def.pageHeader,
                                                &def.pageFooter, &def.masterData, &def.detailData}) {
            if (band->has_value())
                describeViews(**band);
        }
        FProgressTotal = countRows();
    }

    std::shared_ptr<PreparedReport> run()
    {
        FTimer.start();
        startPage();
        bool stopped = false;
        if (FDef.masterData)
            stopped = !walkMaster(*FDef.masterData);
        else if (FDef.detailData)
            stopped = !walkRows(*FDef.detailData);
        finishPage();
        finish();
        FReport->stopped = stopped;
        FReport->complete = !stopped;
        return std::move(FReport);
    }

private:
    static bool printable(const std::optional<Band>& band) { return band && band->visible; }

    void describeViews(const Band& band)
    {
        for (const View& v : band.views) {
            ViewInfo info;
            info.style = FReport->internStyle(v.style);
            info.placeholders = v.kind == ViewKind::Text && !v.dataSource && hasPagePlaceholders(v.text);
            FViews.emplace(&v, info);
        }
    }

    int countRows()
    {
        const std::optional<Band>& top = FDef.masterData ? FDef.masterData : FDef.detailData;
        if (!top || !top->dataSource)
            return -1;
        return top->dataSource->recordCount();
    }

    // Walks the master rows and, under each, the detail rows. False when stopped.
    bool walkMaster(const Band& master)
    {
        DataSource* ds = master.dataSource;
        if (!ds)
            return true;
        const Band* detail = FDef.detailData ? &*FDef.detailData : nullptr;
        int done = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            if (stopRequested())
                return false;
            bool detailsEmpty = true;
            if (detail && detail->dataSource) {
                detail->dataSource->first();
                detailsEmpty = detail->dataSource->eof();
            }
            if (master.visible && (!detail || !detailsEmpty || master.printIfDetailEmpty))
                printDataBand(master);
            if (detail && detail->dataSource && detail->visible && !detailsEmpty) {
                if (!walkDetails(*detail))
                    return false;
            }
            reportProgress(++done);
        }
        return true;
    }

    // Prints the detail rows of the current master row; its first() has been called.
    bool walkDetails(const Band& detail)
    {
        for (DataSource* ds = detail.dataSource; !ds->eof(); ds->next()) {
            if (stopRequested())
                return false;
            printDataBand(detail);
        }
        return true;
    }

    // A detail band without a master walks its rows once.
    bool walkRows(const Band& band)
    {
        DataSource* ds = band.dataSource;
        if (!ds)
            return true;
        int done = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            if (stopRequested())
                return false;
            if (band.visible)
                printDataBand(band);
            reportProgress(++done);
        }
        return true;
    }

    bool stopRequested()
    {
        if (FTimer.elapsed() >= FNextEvents) {
            if (FEngine.onProcessEvents)
                FEngine.onProcessEvents();
            FNextEvents = FTimer.elapsed() + ProcessEventsIntervalMs;
        }
        return FStop.load();
    }

    void reportProgress(int done)
    {
        if (FProgressTotal <= 0 || !FEngine.onProgress)
            return;
        const int percent = static_cast<int>(std::min<qint64>(100, qint64(done) * 100 / FProgressTotal));
        if (percent != FLastPercent) {
            FLastPercent = percent;
            FEngine.onProgress(percent);
        }
    }

    double freshPageSpace() const
    {
        double used = 0;
        if (printable(FDef.pageHeader))
            used += FDef.pageHeader->height;
        if (printable(FDef.columnHeader))
            used += FDef.columnHeader->height;
        return FContentBottom - FTop - used;
    }

    void printDataBand(const Band& band)
    {
        if (!FDef.page.endlessHeight && FY + band.height > FContentBottom + 1e-9) {
            // Move on when this page already holds data or the band fits on a new
            // page; otherwise it could never fit anywhere and is clipped here.
            if (FPageHasData || band.height <= freshPageSpace()) {
                finishPage();
                startPage();
            }
        }
        placeBand(band, FY);
        FY += band.height;
        FPageHasData = true;
    }

    // The objects of the visible views of a band, for each time it prints.
    static size_t visibleViews(const std::optional<Band>& band)
    {
        if (!printable(band))
            return 0;
        return size_t(
            std::count_if(band->views.begin(), band->views.end(), [](const View& v) { return v.visible; }));
    }

    // The objects a page will hold, as far as known beforehand: on an endless page
    // every band's; on others as many as on the page before.
    size_t expectedObjects() const
    {
        if (!FDef.page.endlessHeight)
            return FReport->pages.empty() ? 0 : FReport->pages.back().objects.size();
        // The rows counted for the progress are the master band's when there is one.
        const size_t masterRows = FDef.masterData ? size_t(std::max(0, FProgressTotal)) : 0;
        return visibleViews(FDef.pageHeader) + visibleViews(FDef.title) + visibleViews(FDef.columnHeader) +
               visibleViews(FDef.pageFooter) + masterRows * visibleViews(FDef.masterData) +
               size_t(std::max(0, FDef.expectedDetailRows)) * visibleViews(FDef.detailData);
    }

    void startPage()
    {
        PreparedPage page;
        page.width = FPageWidth;
        page.height = FPageHeight;
        page.objects.reserve(expectedObjects());
        FReport->pages.push_back(std::move(page));
        FY = FTop;
        FPageHasData = false;
        const bool firstPage = FReport->pages.size() == 1;
        if (printable(FDef.pageHeader) && (!firstPage || FDef.pageHeader->printOnFirstPage))
            printFixedBand(*FDef.pageHeader);
        if (firstPage && printable(FDef.title))
            printFixedBand(*FDef.title);
        if (printable(FDef.columnHeader))
            printFixedBand(*FDef.columnHeader);
    }

    void printFixedBand(const Band& band)
    {
        placeBand(band, FY);
        FY += band.height;
    }

    void finishPage()
    {
        PreparedPage& page = FReport->pages.back();
        if (FDef.page.endlessHeight) {
            page.height = FY + FFooterHeight + mmToPx(FDef.page.bottomMm);
            if (printable(FDef.pageFooter))
                placeBand(*FDef.pageFooter, FY);
        } else if (printable(FDef.pageFooter)) {
            placeBand(*FDef.pageFooter, FPageHeight - mmToPx(FDef.page.bottomMm) - FFooterHeight);
        }
        // A page that came out shorter than foreseen (the last one) gives back the
        // room it did not use.
        if (page.objects.capacity() - page.objects.size() > page.objects.size() / 16)
            page.objects.shrink_to_fit();
    }

    void finish()
    {
        const int count = static_cast<int>(FReport->pages.size());
        for (const auto& [page, index] : FPlaceholders) {
            PreparedObject& o = FReport->pages[page].objects[index];
            o.text = resolvePagePlaceholders(o.text, page + 1, count);
        }
        for (PreparedPage& page : FReport->pages)
            page.sortObjects();
    }

    // Puts one instance of the band on the current page with its top at y.
    void placeBand(const Band& band, double y)
    {
        BandInstance inst;
        inst.band = &band;
        inst.views.reserve(band.views.size());
        for (const View& v : band.views) {
            if (!v.visible)
                continue;
            ViewInstance vi;
            vi.view = &v;
            vi.width = v.placement == ViewPlacement::BandWidth ? FBandWidth : v.rect.width();
            switch (v.placement) {
            case ViewPlacement::Rect:
                vi.x = v.rect.x();
                break;
            case ViewPlacement::BandWidth:
                vi.x = 0;
                break;
            case ViewPlacement::RightOfBand:
                vi.x = FBandWidth - vi.width;
                break;
            }
            vi.image = v.image;
            inst.views.push_back(std::move(vi));
        }
        if (FHooks.beforePrintBand)
            FHooks.beforePrintBand(inst);
        if (FHooks.beforePrintView) {
            for (ViewInstance& vi : inst.views)
                FHooks.beforePrintView(inst, vi);
        }

        const int rowId = FNextRowId++;
        const int pageIndex = static_cast<int>(FReport->pages.size()) - 1;
        PreparedPage& page = FReport->pages.back();
        // Bands other than the footer end at the footer; an endless page has no end.
        const bool clip = !FDef.page.endlessHeight && band.kind != BandKind::PageFooter;
        for (const ViewInstance& vi : inst.views) {
            const View& v = *vi.view;
            PreparedObject o;
            o.x = FLeft + vi.x;
            o.y = y + v.rect.y();
            o.width = vi.width;
            o.height = v.rect.height();
            if (clip && o.bottom() > FContentBottom) {
                o.height = FContentBottom - o.y;
                if (o.height <= 0)
                    continue;
            }
            ViewInfo& info = FViews.at(&v);
            o.style = info.style;
            o.rowId = rowId;
            o.band = band.kind;
            if (v.kind == ViewKind::Picture) {
                o.kind = ObjectKind::Picture;
                o.image = FReport->internImage(vi.image);
            } else {
                o.kind = ObjectKind::Text;
                o.text = v.dataSource ? sharedText(info, v.dataSource->value(v.field).toString()) : v.text;
                if (info.placeholders)
                    FPlaceholders.emplace_back(pageIndex, static_cast<int>(page.objects.size()));
            }
            page.objects.push_back(std::move(o));
        }
    }

    // The text, or an equal one the view printed before.
    static QString sharedText(ViewInfo& info, QString text)
    {
        if (!info.sharing)
            return text;
        if (text == info.last)
            return info.last;
        const auto it = info.texts.constFind(text);
        if (it != info.texts.constEnd()) {
            info.last = *it;
            return *it;
        }
        if (info.texts.size() < SharedTextsPerView) {
            text.squeeze();
            info.texts.insert(text);
            info.last = text;
        } else {
            info.sharing = false;
            info.texts.clear();
            info.last.clear();
        }
        return text;
    }

    const ReportDefinition& FDef;
    const PrintHooks& FHooks;
    ReportEngine& FEngine;
    const std::atomic<bool>& FStop;
    std::shared_ptr<PreparedReport> FReport;
    std::unordered_map<const View*, ViewInfo> FViews;
    std::vector<std::pair<int, int>> FPlaceholders;
    double FPageWidth = 0, FPageHeight = 0, FLeft = 0, FTop = 0, FBandWidth = 0;
    double FFooterHeight = 0, FContentBottom = 0;
    double FY = 0;
    bool FPageHasData = false;
    int FNextRowId = 0;
    int FProgressTotal = -1;
    int FLastPercent = -1;
    QElapsedTimer FTimer;
    qint64 FNextEvents = ProcessEventsIntervalMs;
};

} // namespace

std::shared_ptr<PreparedReport> ReportEngine::prepare(const ReportDefinition& definition,
                                                      const PrintHooks& hooks)
{
    if (FPreparing)
        return nullptr;
    FPreparing = true;
    FStopRequested = false;
    struct Reset {
        ReportEngine* e;
        ~Reset()
        {
            e->FPreparing = false;
            e->FStopRequested = false;
            if (e->onProgressStop)
                e->onProgressStop();
        }
    } reset{this};
    if (onProgressStart)
        onProgressStart();
    Preparer preparer(definition, hooks, *this, FStopRequested);
    return preparer.run();
}

void ReportEngine::requestStop()
{
    if (FPreparing)
        FStopRequested = true;
}

bool hasPagePlaceholders(const QString& text)
{
    return text.contains(PagePlaceholder) || text.contains(TotalPagesPlaceholder);
}

QString resolvePagePlaceholders(const QString& text, int pageNumber, int pageCount)
{
    QString s = text;
    s.replace(PagePlaceholder, QString::number(pageNumber));
    s.replace(TotalPagesPlaceholder, QString::number(pageCount));
    return s;
}

} // namespace rpt
