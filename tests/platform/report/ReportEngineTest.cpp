/*
 * Tests ReportEngine::prepare end to end. It covers how bands are laid out on pages, master/detail
 * iteration, endless pages, stopping, progress reporting, print hooks, memory use of the prepared
 * pages, and text sharing. Small in-memory data sources stand in for real data: ListSource serves
 * rows of one field "Name", and FilesOfFolder reloads its rows from the master's current index
 * each time it is rewound. Helpers build single-view bands and read the printed objects back by
 * band kind.
 */
#include "platform/report/ReportEngine.h"

#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace rpt;

namespace {

/// Rows of one text field "Name"; counts the calls of first().
class ListSource : public DataSource {
public:
    // FIndex starts at 0 but the engine is expected to call first() before reading; firstCalls
    // counts those rewinds so tests can check how often a detail source was restarted.
    explicit ListSource(std::vector<QString> rows = {}) : FRows(std::move(rows)) {}
    void setRows(std::vector<QString> rows) { FRows = std::move(rows); }
    void first() override
    {
        FIndex = 0;
        ++firstCalls;
    }
    void next() override { ++FIndex; }
    bool eof() override { return FIndex >= static_cast<int>(FRows.size()); }
    // Any field other than "Name" yields a null QVariant; at() throws if read past the last row.
    QVariant value(const QString& field) override { return field == "Name" ? FRows.at(FIndex) : QVariant(); }
    int recordCount() override { return static_cast<int>(FRows.size()); }
    int index() const { return FIndex; }
    int firstCalls = 0;

private:
    std::vector<QString> FRows;
    int FIndex = 0;
};

/// Files of the folder the master source stands on.
class FilesOfFolder : public ListSource {
public:
    // Holds a reference to the master source, which must outlive this object; files maps a master
    // row index to that row's detail rows.
    FilesOfFolder(ListSource& folders, std::map<int, std::vector<QString>> files)
        : FFolders(folders), FFiles(std::move(files))
    {
    }
    void first() override
    {
        // Loads the rows of the master's current row before rewinding. operator[] inserts an empty
        // list for a master row with no entry, so such a row yields a detail source that is at eof
        // at once.
        setRows(FFiles[FFolders.index()]);
        ListSource::first();
    }

private:
    ListSource& FFolders;
    std::map<int, std::vector<QString>> FFiles;
};

std::vector<QString> numbered(const QString& prefix, int n)
{
    std::vector<QString> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(prefix + QString::number(i));
    return rows;
}

Band textBand(BandKind kind, double height, const QString& text)
{
    Band b;
    b.kind = kind;
    b.height = height;
    // The view is given zero width; with BandWidth placement the engine stretches it to the band's
    // width, which the first test checks against the page width inside the margins.
    View v = View::makeText(QRectF(0, 0, 0, height), text);
    v.placement = ViewPlacement::BandWidth;
    b.add(v);
    return b;
}

Band dataBand(BandKind kind, double height, DataSource* source)
{
    Band b;
    b.kind = kind;
    b.height = height;
    b.dataSource = source;
    b.add(View::makeField(QRectF(0, 0, 300, height), source, "Name"));
    return b;
}

// A page 100 mm tall with 10 mm margins: content from 37.7953 to 340.1577 px.
PageSetup shortPage()
{
    PageSetup p;
    p.widthMm = 210;
    p.heightMm = 100;
    return p;
}

// Returns the first object of that band kind in page order, or nullptr if the band printed nothing
// on the page.
const PreparedObject* find(const PreparedPage& page, BandKind band)
{
    for (const PreparedObject& o : page.objects) {
        if (o.band == band)
            return &o;
    }
    return nullptr;
}

std::vector<QString> texts(const PreparedPage& page, BandKind band)
{
    std::vector<QString> out;
    for (const PreparedObject& o : page.objects) {
        if (o.band == band)
            out.push_back(o.text);
    }
    return out;
}

// Collects master and detail texts across all pages in print order, so tests can compare the whole
// printed data sequence at once.
std::vector<QString> dataTexts(const PreparedReport& r)
{
    std::vector<QString> out;
    for (const PreparedPage& p : r.pages) {
        for (const PreparedObject& o : p.objects) {
            if (o.band == BandKind::MasterData || o.band == BandKind::DetailData)
                out.push_back(o.text);
        }
    }
    return out;
}

constexpr double Top = 37.7953; // 10 mm

} // namespace

TEST(ReportEngineTest, BandsThatDoNotFitStartTheNextPageBelowTheRepeatedHeaders)
{
    ListSource rows(numbered("row", 25));
    ReportDefinition def;
    def.page = shortPage();
    Band header = textBand(BandKind::PageHeader, 20, "Header");
    // The page header is suppressed on page 1 only, so page 1 starts with the title and later
    // pages start with the header.
    header.printOnFirstPage = false;
    def.setBand(header);
    def.setBand(textBand(BandKind::Title, 40, "Title"));
    def.setBand(textBand(BandKind::ColumnHeader, 20, "Name"));
    // The footer text holds page placeholders. The total page count is only known after layout, so
    // "[TotalPages#]" must be resolved once all pages exist.
    def.setBand(textBand(BandKind::PageFooter, 20, "[Page#] of [TotalPages#]"));
    def.setBand(dataBand(BandKind::MasterData, 20, &rows));

    ReportEngine engine;
    const auto r = engine.prepare(def);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->complete);
    EXPECT_FALSE(r->stopped);
    // Footer top: 377.953 - 37.7953 - 20 = 320.158. Page 1 rows start below title
    // and column header at 97.795: 11 rows of 20 fit; page 2 rows start at 77.795
    // below header and column header: 12 fit; 2 remain for page 3.
    ASSERT_EQ(r->pages.size(), 3u);
    const double footerTop = 377.953 - Top - 20;
    const std::vector<int> rowsPerPage = {11, 12, 2};
    const std::vector<double> firstRowTop = {Top + 60, Top + 40, Top + 40};
    for (int i = 0; i < 3; ++i) {
        const PreparedPage& page = r->pages[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(page.width, 210 * 3.77953, 1e-9);
        EXPECT_NEAR(page.height, 377.953, 1e-9);
        EXPECT_EQ(texts(page, BandKind::MasterData).size(), size_t(rowsPerPage[i]));
        EXPECT_NEAR(find(page, BandKind::MasterData)->y, firstRowTop[i], 1e-9);
        EXPECT_EQ(texts(page, BandKind::PageHeader).size(), i == 0 ? 0u : 1u);
        EXPECT_EQ(texts(page, BandKind::Title).size(), i == 0 ? 1u : 0u);
        ASSERT_NE(find(page, BandKind::ColumnHeader), nullptr);
        // The column header repeats on every page: below the 40 px title on page 1, and below the
        // 20 px page header afterwards.
        EXPECT_NEAR(find(page, BandKind::ColumnHeader)->y, i == 0 ? Top + 40 : Top + 20, 1e-9);
        const PreparedObject* footer = find(page, BandKind::PageFooter);
        ASSERT_NE(footer, nullptr);
        EXPECT_NEAR(footer->y, footerTop, 1e-9);
        EXPECT_EQ(footer->text, QString("%1 of 3").arg(i + 1));
        // No object may cross into the bottom margin, footer included.
        for (const PreparedObject& o : page.objects)
            EXPECT_LE(o.bottom(), page.height - Top + 1e-9);
    }
    EXPECT_EQ(dataTexts(*r), numbered("row", 25));
    // Title first on page 1, then the column header.
    EXPECT_NEAR(find(r->pages[0], BandKind::Title)->y, Top, 1e-9);
    // The band width is the page width inside the margins (held in single precision).
    EXPECT_NEAR(find(r->pages[0], BandKind::Title)->width, 190 * 3.77953, 1e-3);
}

TEST(ReportEngineTest, PageHeaderTitleAndColumnHeaderComeInThatOrderOnPageOne)
{
    ListSource rows(numbered("row", 1));
    ReportDefinition def;
    def.setBand(textBand(BandKind::PageHeader, 15, "Header"));
    def.setBand(textBand(BandKind::Title, 30, "Title"));
    def.setBand(textBand(BandKind::ColumnHeader, 20, "Name"));
    def.setBand(dataBand(BandKind::MasterData, 18, &rows));
    ReportEngine engine;
    const auto r = engine.prepare(def);
    ASSERT_EQ(r->pages.size(), 1u);
    const PreparedPage& p = r->pages[0];
    EXPECT_NEAR(find(p, BandKind::PageHeader)->y, Top, 1e-9);
    EXPECT_NEAR(find(p, BandKind::Title)->y, Top + 15, 1e-9);
    EXPECT_NEAR(find(p, BandKind::ColumnHeader)->y, Top + 45, 1e-9);
    EXPECT_NEAR(find(p, BandKind::MasterData)->y, Top + 65, 1e-9);
    // Each printed band instance has its own row id, growing in print order.
    std::vector<int> ids;
    for (const PreparedObject& o : p.objects)
        ids.push_back(o.rowId);
    // One text object per band instance here, so ids 0..3 follow header, title, column header and
    // the single data row.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
}

TEST(ReportEngineTest, MasterRowsPrintByVisibilityAndEmptyDetails)
{
    struct Case {
        bool masterVisible;
        bool printIfDetailEmpty;
        std::vector<QString> printed;
    };
    // Folder F1 has no files. Printed with printIfDetailEmpty it still appears, and without it it
    // is dropped. A hidden master prints none of its rows, but its details still print.
    const Case cases[] = {
        {true, true, {"F0", "a", "b", "F1", "F2", "c"}},
        {true, false, {"F0", "a", "b", "F2", "c"}},
        {false, true, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        ListSource folders({"F0", "F1", "F2"});
        FilesOfFolder files(folders, {{0, {"a", "b"}}, {2, {"c"}}});
        ReportDefinition def;
        Band master = dataBand(BandKind::MasterData, 20, &folders);
        master.visible = c.masterVisible;
        master.printIfDetailEmpty = c.printIfDetailEmpty;
        def.setBand(master);
        def.setBand(dataBand(BandKind::DetailData, 18, &files));
        ReportEngine engine;
        const auto r = engine.prepare(def);
        EXPECT_EQ(dataTexts(*r), c.printed);
        // The detail source is rewound once per master row, three times in every case, even when
        // the master band is invisible or a folder is empty.
        EXPECT_EQ(files.firstCalls, 3);
    }
}

TEST(ReportEngineTest, EndlessHeightMakesOnePageAsTallAsItsContent)
{
    ListSource rows(numbered("row", 200));
    ReportDefinition def;
    def.page = shortPage();
    def.page.endlessHeight = true;
    def.setBand(textBand(BandKind::ColumnHeader, 20, "Name"));
    def.setBand(textBand(BandKind::PageFooter, 20, "[Page#] of [TotalPages#]"));
    def.setBand(dataBand(BandKind::MasterData, 20, &rows));
    ReportEngine engine;
    const auto r = engine.prepare(def);
    ASSERT_EQ(r->pages.size(), 1u);
    const PreparedPage& p = r->pages[0];
    const double contentEnd = Top + 20 + 200 * 20;
    // The single page grows to the content: top margin, column header, 200 rows, the footer placed
    // right after the last row, and the bottom margin, with no fixed page height involved.
    EXPECT_NEAR(p.height, contentEnd + 20 + Top, 1e-6);
    EXPECT_EQ(texts(p, BandKind::MasterData).size(), 200u);
    EXPECT_NEAR(find(p, BandKind::PageFooter)->y, contentEnd, 1e-6);
    EXPECT_EQ(find(p, BandKind::PageFooter)->text, QStringLiteral("1 of 1"));
}

TEST(ReportEngineTest, ABandTallerThanThePageIsClippedOnAPageOfItsOwn)
{
    ListSource folders({"F0"});
    FilesOfFolder files(folders, {{0, {"a", "b"}}});
    ReportDefinition def;
    def.page = shortPage();
    def.setBand(dataBand(BandKind::MasterData, 20, &folders));
    // The 500 px detail band is taller than the page's whole content area of about 302 px.
    def.setBand(dataBand(BandKind::DetailData, 500, &files));
    ReportEngine engine;
    const auto r = engine.prepare(def);
    ASSERT_TRUE(r->complete);
    ASSERT_EQ(r->pages.size(), 3u);
    // Page 1 holds only the master row; each detail row then starts a page of its own at the top
    // margin.
    EXPECT_EQ(texts(r->pages[0], BandKind::DetailData).size(), 0u);
    const double contentBottom = 377.953 - Top;
    for (int i : {1, 2}) {
        const PreparedObject* o = find(r->pages[i], BandKind::DetailData);
        ASSERT_NE(o, nullptr);
        EXPECT_NEAR(o->y, Top, 1e-9);
        // Clipped at the footer: the height left above it, as held.
        EXPECT_NEAR(o->bottom(), contentBottom, 1e-3);
    }
}

TEST(ReportEngineTest, AStopRequestEndsAfterTheCurrentBandAndMarksTheReportStopped)
{
    ListSource rows(numbered("row", 100));
    ReportDefinition def;
    def.setBand(dataBand(BandKind::MasterData, 20, &rows));
    ReportEngine engine;
    bool wasPreparing = false;
    bool nestedRefused = false;
    PrintHooks hooks;
    hooks.beforePrintBand = [&](BandInstance& inst) {
        // The hook runs while row 5 (the sixth) is being printed. That row still finishes, so
        // exactly six rows print. A second prepare while one is running returns nullptr instead of
        // nesting.
        if (rows.index() == 5) {
            wasPreparing = engine.isPreparing();
            nestedRefused = engine.prepare(def) == nullptr;
            engine.requestStop();
        }
    };
    const auto r = engine.prepare(def, hooks);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->stopped);
    EXPECT_FALSE(r->complete);
    EXPECT_EQ(dataTexts(*r), numbered("row", 6));
    EXPECT_TRUE(wasPreparing);
    EXPECT_TRUE(nestedRefused);
    EXPECT_FALSE(engine.isPreparing());

    // The next preparation is not affected by the old request.
    const auto again = engine.prepare(def);
    EXPECT_TRUE(again->complete);
    EXPECT_EQ(dataTexts(*again).size(), 100u);
}

TEST(ReportEngineTest, AStopRequestedWhilePendingEventsRunEndsThePreparation)
{
    // Row 3 takes longer than the events interval, so pending events run before
    // row 4; one of them asks to stop, as a newer report request does.
    class SlowRow : public ListSource {
    public:
        using ListSource::ListSource;
        // Only the step onto row 3 sleeps 60 ms, so the interval for running pending events
        // elapses there. Rows 0..2 are already printed and the stop request made inside
        // onProcessEvents keeps row 3 from printing.
        void next() override
        {
            ListSource::next();
            if (index() == 3)
                QThread::msleep(60);
        }
    };
    SlowRow rows(numbered("row", 100));
    ReportDefinition def;
    def.setBand(dataBand(BandKind::MasterData, 20, &rows));
    ReportEngine engine;
    // onProcessEvents stands in for the event loop; asking to stop from inside it must end the run
    // like a stop from a hook.
    engine.onProcessEvents = [&] {
        if (rows.index() >= 3)
            engine.requestStop();
    };
    const auto r = engine.prepare(def);
    EXPECT_TRUE(r->stopped);
    EXPECT_EQ(dataTexts(*r), numbered("row", 3));
}

TEST(ReportEngineTest, ProgressRunsFromStartToOneHundredAndStops)
{
    ListSource rows(numbered("row", 7));
    ReportDefinition def;
    def.setBand(dataBand(BandKind::MasterData, 20, &rows));
    ReportEngine engine;
    std::vector<QString> log;
    engine.onProgressStart = [&] { log.push_back("start"); };
    engine.onProgress = [&](int p) { log.push_back(QString::number(p)); };
    // Progress is reported once per row as a whole percentage rounded down: 1 of 7 gives 14.28,
    // printed as 14, and 6 of 7 gives 85.71, printed as 85.
    engine.onProgressStop = [&] { log.push_back("stop"); };
    (void)engine.prepare(def);
    // 1..7 of 7 rows: 14, 28, 42, 57, 71, 85, 100 percent.
    EXPECT_EQ(log, (std::vector<QString>{"start", "14", "28", "42", "57", "71", "85", "100", "stop"}));
}

TEST(ReportEngineTest, HooksChangeOneInstanceAndPlacementsFollowTheBand)
{
    ListSource rows({"[Page#]", "b", "c"});
    ReportDefinition def;
    // Zero side margins put the band edge at the page edge, so the right-placed view must end
    // exactly at the page width.
    def.page.leftMm = 0;
    def.page.rightMm = 0;
    Band band = dataBand(BandKind::MasterData, 20, &rows);
    band.add(View::makePicture(QRectF(300, 0, 20, 20)));
    View right = View::makeText(QRectF(0, 0, 50, 20), "R");
    right.placement = ViewPlacement::RightOfBand;
    band.add(right);
    View hidden = View::makeText(QRectF(0, 0, 50, 20), "hidden");
    hidden.visible = false;
    band.add(hidden);
    def.setBand(band);

    QImage icon(20, 20, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    PrintHooks hooks;
    int bandCalls = 0;
    hooks.beforePrintBand = [&](BandInstance& inst) {
        ++bandCalls;
        // The band holds four views, but the instance lists three: the invisible view is not part
        // of it, and it never prints.
        EXPECT_EQ(inst.views.size(), 3u);
        if (inst.dataSource()->value("Name") == "b") {
            // Changes made in the hook apply to this instance only; rows 0 and 2 keep the view's
            // defined x of 0 and width of 300.
            inst.views[0].x = 12;
            inst.views[0].width = 288;
        }
    };
    hooks.beforePrintView = [&](BandInstance&, ViewInstance& vi) {
        if (vi.view->kind == ViewKind::Picture)
            vi.image = icon;
    };
    ReportEngine engine;
    const auto r = engine.prepare(def, hooks);
    EXPECT_EQ(bandCalls, 3);
    const PreparedPage& p = r->pages[0];
    // Three rows of three printed views each, in view order: field, picture, then the right-placed
    // text.
    ASSERT_EQ(p.objects.size(), 9u);
    const double pageWidth = 210 * 3.77953;
    for (int row = 0; row < 3; ++row) {
        const PreparedObject& text = p.objects[row * 3];
        const PreparedObject& pic = p.objects[row * 3 + 1];
        const PreparedObject& rightBox = p.objects[row * 3 + 2];
        EXPECT_EQ(text.x, row == 1 ? 12 : 0);
        EXPECT_EQ(text.width, row == 1 ? 288 : 300);
        EXPECT_EQ(pic.kind, ObjectKind::Picture);
        // The same icon is set on every row, so it is interned once and every picture object
        // refers to image 0.
        EXPECT_EQ(pic.image, 0);
        EXPECT_NEAR(rightBox.x, pageWidth - 50, 1e-3);
        EXPECT_EQ(rightBox.text, QStringLiteral("R"));
    }
    // A value from a data source prints as it is, placeholder or not.
    EXPECT_EQ(p.objects[0].text, QStringLiteral("[Page#]"));
    EXPECT_EQ(r->images().size(), 1u);
}

TEST(ReportEngineTest, PagesHoldNoMoreRoomThanTheirObjectsNeed)
{
    // A long report must not carry the spare room of grown lists: on paged output
    // every page, on an endless page its one list for the rows the caller
    // expects, without growing (which would hold the objects twice over for a moment).
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "paged");
        ListSource folders(numbered("F", 30));
        std::map<int, std::vector<QString>> files;
        for (int f = 0; f < 30; ++f)
            files[f] = numbered("file", 7 + f % 5);
        FilesOfFolder details(folders, files);
        ReportDefinition def;
        def.page = shortPage();
        def.page.endlessHeight = endless;
        def.setBand(textBand(BandKind::ColumnHeader, 20, "Name"));
        def.setBand(textBand(BandKind::PageFooter, 20, "[Page#]"));
        def.setBand(dataBand(BandKind::MasterData, 20, &folders));
        def.setBand(dataBand(BandKind::DetailData, 18, &details));
        // Each folder has 7 + f % 5 files; across 30 folders each remainder 0..4 occurs 6 times,
        // giving 6 x (7+8+9+10+11) = 270 = 30 x 9 detail rows, the count the engine is told to
        // expect.
        def.expectedDetailRows = 30 * 9;
        ReportEngine engine;
        const auto r = engine.prepare(def);
        ASSERT_EQ(dataTexts(*r).size(), 30u + 30 * 9);
        EXPECT_EQ(r->pages.size() == 1, endless);
        for (const PreparedPage& p : r->pages)
            EXPECT_LE(p.objects.capacity() - p.objects.size(), p.objects.size() / 16);
    }
}

TEST(ReportEngineTest, EqualTextsOfAViewShareTheirCharacters)
{
    // Sizes, types and dates repeat from row to row: each distinct text of a view
    // is held once. A view whose texts keep differing stops looking them up; its
    // texts stay whole either way.
    std::vector<QString> rows;
    // The first 3000 rows repeat only three texts ("0 B", "1 KB", "2 KB"); the next 3000 are all
    // different, which exercises a view that stops looking texts up.
    for (int i = 0; i < 3000; ++i)
        rows.push_back(i % 3 == 0 ? QStringLiteral("0 B") : QStringLiteral("%1 KB").arg(i % 3));
    for (int i = 0; i < 3000; ++i)
        rows.push_back(QStringLiteral("name %1").arg(i));
    ListSource source(rows);
    ReportDefinition def;
    def.page.endlessHeight = true;
    def.setBand(dataBand(BandKind::MasterData, 20, &source));
    ReportEngine engine;
    const auto r = engine.prepare(def);
    const std::vector<QString> printed = dataTexts(*r);
    ASSERT_EQ(printed, rows);
    std::map<QString, const QChar*> first;
    for (const PreparedObject& o : r->pages[0].objects) {
        if (o.text.startsWith(QStringLiteral("name")))
            continue;
        // Every object with an already seen text must point at the same character data as its
        // first occurrence, which proves the text is shared rather than copied.
        const auto [it, inserted] = first.emplace(o.text, o.text.constData());
        EXPECT_EQ(it->second, o.text.constData()) << o.text.toStdString();
    }
    EXPECT_EQ(first.size(), 3u);
}
