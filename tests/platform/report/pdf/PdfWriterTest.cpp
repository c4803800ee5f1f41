#include "platform/report/pdf/PdfWriter.h"
#include "platform/report/pdf/PdfParts.h"

#include "platform/report/ExportFile.h"
#include "platform/report/ExportProgress.h"
#include "platform/report/ExportTestSupport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportMeasure.h"
#include "support/ReportFixtures.h"
#include "support/TempTree.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

using namespace rpt;

namespace {

struct Rows : qmtest::TCountingRows {
    explicit Rows(int n)
        : TCountingRows(n, [](const QString& field, int i) {
              return QStringLiteral("%1 row %2").arg(field).arg(i, 3, 10, QChar('0'));
          })
    {
    }
};

// A report of rows of 20 px under a column header, with a page footer
// "Seite N von M".
std::shared_ptr<PreparedReport> listReport(qmtest::TCountingRows& rows, PageSetup page = {})
{
    ReportDefinition def;
    def.page = page;
    Band header;
    header.kind = BandKind::ColumnHeader;
    header.height = 20;
    header.add(View::makeText(QRectF(0, 0, 200, 20), QString::fromUtf8("Größe")));
    def.setBand(header);
    Band footer;
    footer.kind = BandKind::PageFooter;
    footer.height = 20;
    View count = View::makeText(QRectF(0, 0, 200, 20), "Seite [Page#] von [TotalPages#]");
    count.placement = ViewPlacement::RightOfBand;
    count.style.align = HAlign::Right;
    footer.add(count);
    def.setBand(footer);
    Band data;
    data.kind = BandKind::MasterData;
    data.height = 20;
    data.dataSource = &rows;
    data.add(View::makeField(QRectF(0, 0, 200, 20), &rows, "Name"));
    data.add(View::makeField(QRectF(200, 0, 200, 20), &rows, "Size"));
    def.setBand(data);
    ReportEngine engine;
    return engine.prepare(def);
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QMap<QString, QString> pdfinfo(const QString& file, const QStringList& extra = {})
{
    QMap<QString, QString> fields;
    for (const QString& line : run("pdfinfo", extra + QStringList{file}).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return fields;
}

// The left edge of each word pdftotext finds, in pt, by word (on any page).
QMap<QString, double> wordLefts(const QString& pdf)
{
    QMap<QString, double> lefts;
    static const QRegularExpression word(R"re(<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    auto it = word.globalMatch(run("pdftotext", {"-bbox", pdf, "-"}));
    while (it.hasNext()) {
        const auto m = it.next();
        lefts.insert(m.captured(2), m.captured(1).toDouble());
    }
    return lefts;
}

struct PdfFont {
    QString name;
    bool subset = false;
};

// The fonts pdffonts lists: name and whether it is a subset.
QList<PdfFont> pdffonts(const QString& pdf)
{
    QList<PdfFont> fonts;
    const QStringList lines = run("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(' ');
        // name, type (two words), encoding, emb, sub, uni, object number, generation
        if (fields.size() >= 8)
            fonts.push_back({fields[0], fields[fields.size() - 4] == "yes"});
    }
    return fonts;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The file less its creation date.
QByteArray withoutTimeStamp(const QByteArray& pdf)
{
    static const QRegularExpression stamp(R"(/CreationDate \(D:[0-9Z+'-]*\))");
    QString text = QString::fromLatin1(pdf);
    EXPECT_EQ(text.count(stamp), 1);
    text.replace(stamp, "-");
    return text.toLatin1();
}

// A word for each part's worth of pages of a report of `pages` pages, so that
// pages drawn apart use glyphs of their own.
QString numberedPageText(int page, int pages)
{
    static const char* const Words[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"};
    return QStringLiteral("Page %1 %2").arg(page + 1).arg(Words[(page / pdfPagesPerPart(pages)) % 6]);
}

// Pages of widths of their own, each with its text.
PreparedReport numberedPages(int pages)
{
    PreparedReport report;
    Style s;
    for (int i = 0; i < pages; ++i) {
        PreparedPage page;
        page.width = mmToPx(100 + i % 50);
        page.height = mmToPx(60);
        PreparedObject o;
        o.x = 10;
        o.y = 10;
        o.width = 300;
        o.height = 20;
        o.text = numberedPageText(i, pages);
        o.style = report.internStyle(s);
        page.objects.push_back(o);
        page.sortObjects();
        report.pages.push_back(std::move(page));
    }
    return report;
}

/// Whether a line of laid-out text (spaces simplified) shows the texts in order,
/// a space between two, each whole or as a start of it followed by the mark;
/// `shortened` gets those shown by a start, in order.
bool showsRow(QString line, const QStringList& texts, QStringList& shortened)
{
    const QString mark(QChar(0x2026));
    shortened.clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0 && !line.startsWith(u' '))
            return false;
        line.remove(0, i > 0 ? 1 : 0);
        const QString& t = texts[i];
        if (line.startsWith(t) && (line.size() == t.size() || line.at(t.size()) == u' ')) {
            line.remove(0, t.size());
            continue;
        }
        qsizetype k = t.size() - 1;
        while (k > 0 && !line.startsWith(t.left(k) + mark))
            --k;
        if (k == 0)
            return false;
        line.remove(0, k + 1);
        shortened << t;
    }
    return line.isEmpty();
}

struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

using PdfWriterTest = Fixture;
using PdfWriterDeathTest = Fixture;

} // namespace

TEST_F(PdfWriterTest, InformationPagesAndTextReadBack)
{
    // A4 content: 297 - 20 mm = 1046.9 px, less header and footer: 50 rows a page.
    Rows rows(120);
    const auto report = listReport(rows);
    ASSERT_EQ(report->pages.size(), 3u);
    PdfOptions o;
    o.title = QString::fromUtf8("Übersicht");
    o.subject = "Folders";
    o.keywords = "list, files";
    o.creator = "Tester";
    o.producer = "Quillmere";
    const QString path = file("list.pdf");
    writePdf(*report, QFile::encodeName(path), o);

    const auto info = pdfinfo(path);
    EXPECT_EQ(info.value("Title"), QString::fromUtf8("Übersicht"));
    EXPECT_EQ(info.value("Subject"), "Folders");
    EXPECT_EQ(info.value("Keywords"), "list, files");
    EXPECT_EQ(info.value("Creator"), "Tester");
    EXPECT_EQ(info.value("Producer"), "Quillmere");
    EXPECT_FALSE(info.contains("Author"));
    EXPECT_EQ(info.value("Pages"), "3");
    EXPECT_EQ(info.value("Page size"), "595.276 x 841.89 pts (A4)");

    const QString text = run("pdftotext", {"-layout", path, "-"});
    qsizetype at = 0;
    for (int i = 0; i < 120; ++i) {
        const QString row = QStringLiteral("Name row %1").arg(i, 3, 10, QChar('0'));
        const qsizetype next = text.indexOf(row, at);
        ASSERT_GE(next, at) << row.toStdString();
        at = next;
    }
    EXPECT_TRUE(text.contains("Seite 1 von 3"));
    EXPECT_TRUE(text.contains("Seite 3 von 3"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Größe")));
    // Only the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.pdf"});
}

TEST_F(PdfWriterTest, EmptyCreatorNamesTheProgramAndEmptyEntriesAreLeftOut)
{
    Rows rows(3);
    const QString path = file("plain.pdf");
    writePdf(*listReport(rows), QFile::encodeName(path), PdfOptions{});
    const auto info = pdfinfo(path);
    EXPECT_EQ(info.value("Creator"), "Quillmere");
    EXPECT_FALSE(info.contains("Producer"));
    EXPECT_FALSE(info.contains("Title"));
    EXPECT_FALSE(info.contains("Author"));
}

TEST_F(PdfWriterTest, UnpairedSurrogatesInTheInformationAreShownAsReplacementCharacters)
{
    // A file name byte that is not UTF-8 reaches a title as an unpaired surrogate.
    Rows rows(3);
    PdfOptions o;
    o.title = QString::fromUtf16(u"Liste \xDC80"
                                 " a");
    o.subject = QString::fromUtf16(u"x\xD800");
    o.keywords = QString::fromUtf16(u"\U0001F600 k");
    o.creator = QString::fromUtf16(u"\xDFFF"
                                   "c");
    const QString path = file("names.pdf");
    writePdf(*listReport(rows), QFile::encodeName(path), o);
    const auto info = pdfinfo(path, {"-enc", "UTF-8"});
    EXPECT_EQ(info.value("Title"), QString::fromUtf16(u"Liste \uFFFD a"));
    EXPECT_EQ(info.value("Subject"), QString::fromUtf16(u"x\uFFFD"));
    EXPECT_EQ(info.value("Keywords"), QString::fromUtf16(u"\U0001F600 k"));
    EXPECT_EQ(info.value("Creator"), QString::fromUtf16(u"\uFFFDc"));
}

TEST_F(PdfWriterTest, TabsStopWhereTheyWereMeasuredAndWideTextsEndWithAMarkInTheirBox)
{
    // A page without margins; one row of boxes: a tab in a left-aligned box, one
    // in a right-aligned box, and tabs that push a word past a box's edge.
    ReportDefinition def;
    def.page.widthMm = 160;
    def.page.heightMm = 40;
    def.page.leftMm = def.page.topMm = def.page.rightMm = def.page.bottomMm = 0;
    Band title;
    title.kind = BandKind::Title;
    title.height = 20;
    Style right;
    right.align = HAlign::Right;
    title.add(View::makeText(QRectF(0, 0, 200, 20), "Name\tLinks"));
    title.add(View::makeText(QRectF(200, 0, 200, 20), "a\tRechts", right));
    title.add(View::makeText(QRectF(400, 0, 100, 20), "x\t\tWeg"));
    def.setBand(title);
    ReportEngine engine;
    const auto report = engine.prepare(def);
    const QString path = file("tabs.pdf");
    writePdf(*report, QFile::encodeName(path), {});

    // Measured: the tab stops 80 px after the text's start, 2 px inside the box.
    TextMeasurer m;
    EXPECT_DOUBLE_EQ(m.textWidth("Name\tLinks", defaultFont()), 80 + m.textWidth("Links", defaultFont()));
    const double rechts = m.textWidth("Rechts", defaultFont());
    const auto lefts = wordLefts(path);
    const double pt = 72.0 / 96.0;
    EXPECT_NEAR(lefts.value("Name", -1), 2 * pt, 0.5);
    EXPECT_NEAR(lefts.value("Links", -1), 82 * pt, 0.5);
    EXPECT_NEAR(lefts.value("Rechts", -1), (398 - rechts) * pt, 0.5);
    EXPECT_NEAR(lefts.value("a", -1), (398 - rechts - 80) * pt, 0.5);

    // "Weg" starts at 402 + 160 px, past its box (400..500): the box shows "x"
    // and the mark, and the text layer still holds "Weg". The page rendered at
    // 96 dpi (1 px a report px) has no ink right of the box.
    EXPECT_TRUE(lefts.contains("Weg"));
    const QString png = file("tabs");
    run("pdftoppm", {"-r", "96", "-png", "-singlefile", path, png});
    const QImage img(png + ".png");
    ASSERT_FALSE(img.isNull());
    int rightmost = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160)
                rightmost = std::max(rightmost, x);
    EXPECT_GT(rightmost, 390);
    EXPECT_LT(rightmost, 500);
}

TEST_F(PdfWriterTest, EachPageKeepsItsOwnSizeAlsoWhenTheReportIsLetGoBeforeTheEnd)
{
    Rows rows(40);
    PageSetup page;
    page.widthMm = 150;
    page.heightMm = 100;
    page.landscape = true;
    // Lent, and handed over: then the report is let go once the pages are drawn,
    // before the pass that sets the sizes finishes the file.
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver);
        std::shared_ptr<const PreparedReport> report = listReport(rows, page);
        ASSERT_GE(report->pages.size(), 2u);
        const std::weak_ptr<const PreparedReport> watched = report;
        std::vector<bool> heldAt100;
        const QString path = file("custom.pdf");
        {
            const ExportProgress progress([&](int percent) {
                if (percent == 100)
                    heldAt100.push_back(!watched.expired());
            });
            if (handedOver)
                writePdf(std::move(report), QFile::encodeName(path), {});
            else
                writePdf(*report, QFile::encodeName(path), {});
        }
        EXPECT_EQ(heldAt100, std::vector<bool>{!handedOver});
        const auto info = pdfinfo(path, {"-f", "1", "-l", "2"});
        // 150 x 100 mm = 425.197 x 283.465 pt
        EXPECT_EQ(info.value("Page    1 size"), "425.197 x 283.465 pts");
        EXPECT_EQ(info.value("Page    2 size"), "425.197 x 283.465 pts");
    }
}

TEST_F(PdfWriterTest, ManyPagesOfDifferentSizesKeepTheirOrderSizeAndText)
{
    // Enough pages for the pages to be drawn side by side; each its own width and
    // its number as text.
    const int Pages = int(2 * PdfMostPagesPerPart + 5);
    const PreparedReport report = numberedPages(Pages);
    const QString path = file("many.pdf");
    PdfOptions o;
    o.painters = 3;
    writePdf(report, QFile::encodeName(path), o);

    const auto info = pdfinfo(path, {"-f", "1", "-l", QString::number(Pages)});
    EXPECT_EQ(info.value("Pages"), QString::number(Pages));
    const QStringList texts = run("pdftotext", {"-raw", path, "-"}).split(u'\f');
    ASSERT_GE(texts.size(), Pages);
    for (int i = 0; i < Pages; ++i) {
        SCOPED_TRACE(i + 1);
        // 100 + i % 50 mm wide, 60 mm high, in pt as pdfinfo prints them (six digits).
        const QString size = QStringLiteral("%1 x 170.079 pts").arg((100 + i % 50) * 72 / 25.4, 0, 'g', 6);
        EXPECT_EQ(info.value(QStringLiteral("Page %1 size").arg(i + 1, 4)), size);
        EXPECT_EQ(texts[i].trimmed(), numberedPageText(i, Pages));
    }
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    EXPECT_EQ(pdf.getAllPages().size(), size_t(Pages));
    // Pages drawn apart embed the glyphs they use apart: each embedded font is a
    // subset named as one (one tag of six capitals and "+" before the font's
    // name), and subsets of their own have names of their own: readers may know
    // fonts by name. One subset a part.
    const QList<PdfFont> fonts = pdffonts(path);
    const size_t perPart = pdfPagesPerPart(Pages);
    EXPECT_EQ(size_t(fonts.size()), (Pages + perPart - 1) / perPart);
    QSet<QString> names;
    static const QRegularExpression subsetName(R"(^[A-Z]{6}\+[^+]+$)");
    for (const PdfFont& font : fonts) {
        EXPECT_TRUE(subsetName.match(font.name).hasMatch()) << font.name.toStdString();
        EXPECT_TRUE(font.subset) << font.name.toStdString();
        names.insert(font.name);
    }
    EXPECT_EQ(names.size(), fonts.size());
    // Only the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"many.pdf"});
}

TEST_F(PdfWriterTest, TheSameReportGivesTheSameBytesWhateverTheNumberOfPainters)
{
    // Parts with glyphs of their own, a last part of a few pages. The identifier
    // too is the same (written apart, the files may differ in their time stamp).
    const PreparedReport report = numberedPages(int(2 * PdfMostPagesPerPart + 5));
    const QString path = file("same.pdf");
    std::vector<QByteArray> written;
    for (const int painters : {1, 3, 8, 3}) {
        PdfOptions o;
        o.painters = painters;
        writePdf(report, QFile::encodeName(path), o);
        written.push_back(withoutTimeStamp(readAll(path)));
    }
    for (size_t i = 1; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(written[i].size(), written[0].size());
        EXPECT_TRUE(written[i] == written[0]);
    }
}

TEST_F(PdfWriterTest, NamesWithColourEmojiAreDrawnAlikeInEveryPartWhateverTheNumberOfPainters)
{
    // Names that begin with colour emoji (Noto Color Emoji where it is installed),
    // five rows a page, pages enough for several parts: the word after the emoji
    // stands where the measured widths put it on every page, whichever painter
    // drew the part after which other one, and the file is the same.
    const QString emoji = QString::fromUtf8("\U0001F600\U0001F389\U0001F44D\U0001F3FD ");
    const int Rows = 750;
    qmtest::TCountingRows rows(Rows, [&](const QString& field, int i) {
        return field == "Name" ? emoji + QStringLiteral("Zeile%1").arg(i, 4, 10, QChar('0'))
                               : QString::number(i);
    });
    PageSetup page;
    page.heightMm = 60;
    const auto report = listReport(rows, page);
    ASSERT_EQ(report->pages.size(), size_t(Rows / 5));

    // The name's box starts at the left margin; its text 2 px inside.
    TextMeasurer m;
    const double expected = (mmToPx(page.leftMm) + 2 + m.textWidth(emoji, defaultFont())) * 72 / 96;
    const QString path = file("emoji.pdf");
    std::vector<QByteArray> written;
    for (const int painters : {1, 3, 8}) {
        SCOPED_TRACE(painters);
        PdfOptions o;
        o.painters = painters;
        writePdf(*report, QFile::encodeName(path), o);
        written.push_back(withoutTimeStamp(readAll(path)));
        const QMap<QString, double> lefts = wordLefts(path);
        QStringList misplaced;
        for (int i = 0; i < Rows; ++i) {
            const QString word = QStringLiteral("Zeile%1").arg(i, 4, 10, QChar('0'));
            const double left = lefts.value(word, -1);
            if (std::abs(left - expected) > 0.5)
                misplaced << QStringLiteral("%1 at %2").arg(word).arg(left);
        }
        EXPECT_TRUE(misplaced.isEmpty())
            << "expected at " << expected << " pt: " << misplaced.size() << " misplaced, the first "
            << misplaced.mid(0, 5).join(", ").toStdString();
    }
    for (size_t i = 1; i < written.size(); ++i)
        EXPECT_TRUE(written[i] == written[0]) << i;
}

TEST_F(PdfWriterTest, AReportOfAFewPagesIsOneDocumentWithOneCopyOfItsFont)
{
    // 8 pages of 50 rows.
    Rows rows(8 * 50);
    const auto report = listReport(rows);
    ASSERT_EQ(report->pages.size(), 8u);
    const QString path = file("few.pdf");
    PdfOptions o;
    o.painters = 8;
    writePdf(*report, QFile::encodeName(path), o);
    const QList<PdfFont> fonts = pdffonts(path);
    ASSERT_EQ(fonts.size(), 1);
    EXPECT_TRUE(fonts[0].subset);
    EXPECT_EQ(run("pdftotext", {path, "-"}).count("Seite"), 8);
}

TEST_F(PdfWriterTest, AReportOfAFewDozenPagesIsDrawnInPartsForSeveralPainters)
{
    // 52 pages of 50 rows: parts enough to keep the cores of a machine busy (each
    // part embeds a subset of the font of its own), every page in its place.
    Rows rows(52 * 50);
    const auto report = listReport(rows);
    ASSERT_EQ(report->pages.size(), 52u);
    const QString path = file("dozens.pdf");
    PdfOptions o;
    o.painters = 8;
    writePdf(*report, QFile::encodeName(path), o);
    EXPECT_GE(pdffonts(path).size(), 4);
    const QStringList pages = run("pdftotext", {"-layout", path, "-"}).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 52);
    for (int i = 0; i < 52; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Seite %1 von 52").arg(i + 1))) << i + 1;
}

TEST_F(PdfWriterTest, APainterThatFailsStopsEveryPainter)
{
    // A full disk: each painter's first block of its document fails (64 KiB, some
    // 40 of these pages), and the first failure stops the others at their next
    // page: 4 painters draw at most a fifth of the pages.
    Rows rows(int(12 * PdfMostPagesPerPart) * 50);
    const auto report = listReport(rows);
    int highest = 0;
    PdfOptions o;
    o.painters = 4;
    {
        const SimulatedDiskFailure full({ENOSPC, false, 1});
        const ExportProgress progress([&](int percent) { highest = std::max(highest, percent); }, 0);
        EXPECT_THROW(writePdf(*report, QFile::encodeName(file("full.pdf")), o), ReportError);
    }
    // Drawn pages are most of the progress: far from every page was drawn.
    EXPECT_LT(highest, 40);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PdfWriterDeathTest, APainterShortOfMemoryOrAThreadThatCannotStartFailsTheSaveAndTheNextOneSucceeds)
{
    // 40 pages in parts for several painters. Memory runs out inside the
    // rendering library: at the first page, or after 20 pages (with pages of
    // parts still to end); from then on ending a document allocates in vain too.
    // Each case in a process of its own, which tells what went wrong and ends
    // without the checks at exit: what the rendering library held when the
    // failure passed through it stays taken (it is built without exception
    // handling), and a failure that ends the program fails the case alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Rows rows(40 * 50);
    const auto report = listReport(rows);
    ASSERT_EQ(report->pages.size(), 40u);
    ASSERT_GT(report->pages.size(), pdfPagesPerPart(40) * 3);
    const QString path = file("short.pdf");
    PdfOptions o;
    o.painters = 4;
    writePdf(*report, QFile::encodeName(path), o);
    const QByteArray whole = withoutTimeStamp(readAll(path));
    ASSERT_TRUE(QFile::remove(path));

    // A painter that cannot start is a failure with its reason; running out of
    // memory goes on as itself, for the caller to word.
    const QString noThread = "cannot start a painter: " + qt_error_string(EAGAIN);
    struct Case {
        const char* what;
        SimulatedPainterFailure::Plan plan;
        QString reason; ///< empty: out of memory
    };
    const Case cases[] = {
        {"no painter starts", {0, -1}, noThread},
        {"the third painter cannot start", {2, -1}, noThread},
        {"out of memory at once", {-1, 0}, {}},
        {"out of memory after 20 pages", {-1, 20}, {}},
    };
    for (const Case& c : cases) {
        const auto failInChild = [&] {
            QStringList wrong;
            {
                const SimulatedPainterFailure failure(c.plan);
                try {
                    writePdf(*report, QFile::encodeName(path), o);
                    wrong << "written";
                } catch (const ReportError& e) {
                    if (e.reason() != c.reason)
                        wrong << "failed with " + e.reason();
                } catch (const std::bad_alloc&) {
                    if (!c.reason.isEmpty())
                        wrong << "ran out of memory";
                }
            }
            if (!QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
                wrong << "a file is left behind";
            // The program goes on: the same save now writes the same file.
            writePdf(*report, QFile::encodeName(path), o);
            if (withoutTimeStamp(readAll(path)) != whole)
                wrong << "the next save writes another file";
            // Nothing runs at the end of the process: what it made goes now.
            QDir(dir.path()).removeRecursively();
            QDir(qmtest::TestHome()).removeRecursively();
            std::fputs(qPrintable(wrong.join("; ")), stderr);
            std::_Exit(wrong.isEmpty() ? 0 : 1);
        };
        EXPECT_EXIT(failInChild(), ::testing::ExitedWithCode(0), "") << c.what;
    }
}

TEST_F(PdfWriterTest, ABreakOffStopsEveryPainter)
{
    Rows rows(int(6 * PdfMostPagesPerPart) * 50);
    const auto report = listReport(rows);
    PdfOptions o;
    o.painters = 4;
    qint64 whole = 0, brokenOff = 0;
    {
        const SimulatedDiskFailure counted({});
        writePdf(*report, QFile::encodeName(file("whole.pdf")), o);
        whole = counted.bytesWritten();
    }
    {
        const SimulatedDiskFailure counted({});
        const ExportProgress progress(
            [&](int percent) {
                if (percent >= 5)
                    throw std::runtime_error("broken off");
            },
            0);
        EXPECT_ANY_THROW(writePdf(*report, QFile::encodeName(file("broken.pdf")), o));
        brokenOff = counted.bytesWritten();
    }
    EXPECT_LT(brokenOff * 3, whole);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"whole.pdf"});
}

TEST_F(PdfWriterTest, ViewerPreferencesAndCompressionReadBackWithQpdf)
{
    Rows rows(10);
    const auto report = listReport(rows);
    struct Case {
        bool compressed;
        bool fit, center, menubar, toolbar, windowUI;
    };
    const Case cases[] = {{true, true, false, true, false, true}, {false, false, true, false, true, false}};
    for (const Case& c : cases) {
        PdfOptions o;
        o.compressed = c.compressed;
        o.fitWindow = c.fit;
        o.centerWindow = c.center;
        o.hideMenubar = c.menubar;
        o.hideToolbar = c.toolbar;
        o.hideWindowUI = c.windowUI;
        const QString path = file(c.compressed ? "z.pdf" : "u.pdf");
        writePdf(*report, QFile::encodeName(path), o);

        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        QPDFObjectHandle root = pdf.getRoot();
        EXPECT_FALSE(root.hasKey("/Metadata"));
        QPDFObjectHandle vp = root.getKey("/ViewerPreferences");
        std::set<std::string> on;
        for (const std::string& key : vp.getKeys()) {
            if (vp.getKey(key).isBool() && vp.getKey(key).getBoolValue())
                on.insert(key);
        }
        std::set<std::string> expected;
        if (c.fit)
            expected.insert("/FitWindow");
        if (c.center)
            expected.insert("/CenterWindow");
        if (c.menubar)
            expected.insert("/HideMenubar");
        if (c.toolbar)
            expected.insert("/HideToolbar");
        if (c.windowUI)
            expected.insert("/HideWindowUI");
        EXPECT_EQ(on, expected);

        int streams = 0, deflated = 0;
        for (QPDFObjectHandle& obj : pdf.getAllObjects()) {
            if (!obj.isStream())
                continue;
            ++streams;
            QPDFObjectHandle filter = obj.getDict().getKey("/Filter");
            if (filter.isName() && filter.getName() == "/FlateDecode")
                ++deflated;
        }
        EXPECT_GT(streams, 3);
        if (c.compressed)
            EXPECT_EQ(deflated, streams);
        else
            EXPECT_EQ(deflated, 0);
    }
}

TEST_F(PdfWriterTest, ANameThatIsNotUtf8IsKeptAndAFailedWriteKeepsTheOldFile)
{
    Rows rows(3);
    const auto report = listReport(rows);
    qmtest::TTempTree tree;
    const QByteArray name("list\xFF.pdf");
    tree.MakeFile(name, "old");
    failNextExportFileBeforeCommit();
    EXPECT_THROW(writePdf(*report, tree.Path(name), {}), ReportError);
    EXPECT_EQ(tree.Contents(name), "old");
    EXPECT_EQ(tree.Names(), QList<QByteArray>{name});

    writePdf(*report, tree.Path(name), {});
    EXPECT_EQ(tree.Names(), QList<QByteArray>{name});
    QPDF pdf;
    pdf.processFile(tree.Path(name).constData());
    EXPECT_EQ(pdf.getAllPages().size(), 1u);
}

TEST_F(PdfWriterTest, AFailedWriteThrowsAndLeavesNothingBehind)
{
    Rows rows(3);
    const auto report = listReport(rows);
    // The target is a folder: the final rename fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.pdf"));
    EXPECT_THROW(writePdf(*report, QFile::encodeName(file("taken.pdf")), {}), ReportError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // A missing folder.
    EXPECT_THROW(writePdf(*report, QFile::encodeName(file("missing/x.pdf")), {}), ReportError);
}

TEST_F(PdfWriterTest, TheTextLayerHoldsEveryValueWholeAndAsWritten)
{
    // A title and a caption wider than their boxes, sizes and dates wider than
    // their columns, a name with a line break, names with "fi" and "fl", a name far
    // wider than its column, in the default font and in one with ligatures. Laid
    // out as on the page, each row's line of the text layer holds its texts as the
    // page shows them, in order: each whole, or its start and the mark. The line
    // after it holds the shortened ones whole, in order; in reading order and in
    // the order drawn each text is whole. All letter for letter (no ligature
    // glyph stands for "fi").
    std::vector<QStringList> rows = {
        {exporttest::ValueListTitle},
        {QStringLiteral("Name"), QString::fromUtf8("Größe"), QString::fromUtf8("Geändert am")}};
    for (const exporttest::ValueRow& v : exporttest::valueRows()) {
        // A line break is read as a space.
        rows.push_back({QString(v.name).replace('\n', ' '), v.size, v.date});
    }
    for (const QString& family : {QString(), QStringLiteral("DejaVu Sans")}) {
        SCOPED_TRACE(family.toStdString());
        const QString path = file("values.pdf");
        writePdf(*exporttest::valueListReport(family), QFile::encodeName(path), {});
        const QString text = run("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
        QStringList lines;
        for (const QString& line : text.split('\n')) {
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        }
        const QString reading = run("pdftotext", {"-enc", "UTF-8", path, "-"});
        const QStringList drawn = run("pdftotext", {"-raw", "-enc", "UTF-8", path, "-"}).split('\n');
        qsizetype at = 0;
        int shortenedTexts = 0;
        for (const QStringList& row : rows) {
            SCOPED_TRACE(row.join(" | ").toStdString() + "\n" + text.toStdString());
            ASSERT_LT(at, lines.size());
            QStringList shortened;
            ASSERT_TRUE(showsRow(lines[at++], row, shortened)) << lines[at - 1].toStdString();
            if (!shortened.isEmpty()) {
                ASSERT_LT(at, lines.size());
                EXPECT_EQ(lines[at++], shortened.join(' '));
            }
            shortenedTexts += int(shortened.size());
            for (const QString& value : row)
                EXPECT_TRUE(reading.contains(value)) << value.toStdString() << "\n" << reading.toStdString();
            for (const QString& value : shortened)
                EXPECT_TRUE(drawn.contains(value)) << value.toStdString() << "\n"
                                                   << drawn.join('\n').toStdString();
        }
        // The title, the date's caption, two sizes, three dates, two names.
        EXPECT_GE(shortenedTexts, 7);
    }
}

TEST_F(PdfWriterTest, ThePageShowsAValueTooWideForItsBoxShortenedWithAMark)
{
    // The rows of the value list (below its title and column header, from 36 px),
    // rendered from the PDF by an independent reader, look like rows holding the
    // shortened texts: the first three worked out by hand, the long name as Qt
    // elides it.
    auto rows = [&](const std::vector<exporttest::ValueRow>& values, const QString& name) {
        const QString path = file(name + ".pdf");
        writePdf(*exporttest::valueListReport({}, values), QFile::encodeName(path), {});
        run("pdftoppm", {"-r", "192", "-gray", "-png", "-singlefile", path, file(name)});
        const QImage page(file(name + ".png"));
        EXPECT_FALSE(page.isNull());
        return page.copy(0, 72, page.width(), 4 * 36).convertToFormat(QImage::Format_Grayscale8);
    };
    std::vector<exporttest::ValueRow> shortened = exporttest::shownValueRows();
    exporttest::ValueRow longName = exporttest::valueRows()[3];
    TextMeasurer m;
    longName.name = m.metrics(defaultFont()).elidedText(longName.name, Qt::ElideRight, mmToPx(40) - 4);
    ASSERT_TRUE(longName.name.endsWith(QChar(0x2026)));
    shortened.push_back(longName);
    const QImage shown = rows(exporttest::valueRows(), "shown");
    const QImage expected = rows(shortened, "expected");
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0, ink = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const int a = qGray(shown.pixel(x, y)), b = qGray(expected.pixel(x, y));
            ink += b < 128 ? 1 : 0;
            differing += std::abs(a - b) > 96 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 1000);
    EXPECT_EQ(differing, 0) << differing << " of " << ink;
}
