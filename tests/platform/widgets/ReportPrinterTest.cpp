#include "platform/widgets/ReportPrinter.h"

#include "platform/report/ExportProgress.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/pdf/PdfWriter.h"
#include "support/ReportFixtures.h"
#include "support/TestApart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include <sys/resource.h>

using namespace rpt;

namespace {

struct Rows : qmtest::TCountingRows {
    explicit Rows(int n)
        : TCountingRows(
              n, [](const QString&, int i) { return QStringLiteral("row%1").arg(i, 3, 10, QChar('0')); })
    {
    }
};

// Rows of 20 px with a footer "Blatt N von M" on each page.
std::shared_ptr<PreparedReport> report(int rows, PageSetup page)
{
    Rows source(rows);
    ReportDefinition def;
    def.page = page;
    Band footer;
    footer.kind = BandKind::PageFooter;
    footer.height = 20;
    footer.add(View::makeText(QRectF(0, 0, 200, 20), "Blatt [Page#] von [TotalPages#]"));
    def.setBand(footer);
    Band data;
    data.kind = BandKind::MasterData;
    data.height = 20;
    data.dataSource = &source;
    data.add(View::makeField(QRectF(0, 0, 200, 20), &source, "Name"));
    def.setBand(data);
    ReportEngine engine;
    return engine.prepare(def);
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The footer's page number on each printed sheet, in order.
QList<int> sheetNumbers(const QString& pdf)
{
    QList<int> numbers;
    for (const QString& page : run("pdftotext", {pdf, "-"}).split('\f')) {
        const auto m = QRegularExpression("Blatt (\\d+) von").match(page);
        if (m.hasMatch())
            numbers.append(m.captured(1).toInt());
    }
    return numbers;
}

struct PrinterToPdf {
    QTemporaryDir dir;
    QString file = dir.filePath("printed.pdf");
    QPrinter printer{QPrinter::HighResolution};
    PrinterToPdf()
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    /// Puts a file of that name in place, holding "old".
    void writeOldFile() const
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
};

} // namespace

TEST(ReportPrinterTest, RangeCopiesAndCollationDecideTheSheets)
{
    PageSetup a4;
    const auto r = report(120, a4); // 50 rows a page: 3 pages
    ASSERT_EQ(r->pages.size(), 3u);
    struct Case {
        PrintOptions options;
        QList<int> sheets;
    };
    const Case cases[] = {
        {{}, {1, 2, 3}},
        {{.fromPage = 2, .toPage = 3, .copies = 2, .collate = true}, {2, 3, 2, 3}},
        {{.fromPage = 2, .toPage = 3, .copies = 2, .collate = false}, {2, 2, 3, 3}},
        {{.fromPage = 3, .toPage = 9}, {3}},
    };
    for (const Case& c : cases) {
        PrinterToPdf out;
        ASSERT_TRUE(printReport(out.printer, *r, c.options));
        EXPECT_EQ(sheetNumbers(out.file), c.sheets);
    }
    PrinterToPdf none;
    EXPECT_FALSE(printReport(none.printer, *r, {.fromPage = 4, .toPage = 5}));
}

TEST(ReportPrinterTest, SheetsTakeThePagesSizeAndOrientation)
{
    PageSetup landscape;
    landscape.widthMm = 297;
    landscape.heightMm = 210;
    landscape.landscape = true;
    const auto r = report(10, landscape);
    PrinterToPdf out;
    ASSERT_TRUE(printReport(out.printer, *r, {}));
    const QString info = run("pdfinfo", {out.file});
    // A4 turned: wider than tall, 297 x 210 mm in points.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+841\\.89 x 595\\.276 pts \\(A4\\)")))
        << info.toStdString();
    EXPECT_TRUE(run("pdftotext", {out.file, "-"}).contains("row009"));
}

// A print of every page once, in colour, writes the file a PDF export writes: the
// same pages in the same sizes, the same text, the same pixels, the printer's
// title and creator.
TEST(ReportPrinterTest, APrintOfEveryPageOnceIsThePdfAnExportWrites)
{
    const auto r = report(500, PageSetup{});
    ASSERT_GE(r->pages.size(), 8u); // several painters
    PrinterToPdf out;
    out.printer.setDocName(QStringLiteral("Liste \u00e4"));
    out.printer.setCreator(QStringLiteral("Pr\u00fcfer"));
    ASSERT_TRUE(printReport(out.printer, *r, {}));
    const QString saved = out.dir.filePath("saved.pdf");
    writePdf(*r, QFile::encodeName(saved),
             {.title = QStringLiteral("Liste \u00e4"), .creator = QStringLiteral("Pr\u00fcfer")});

    const QString last = QString::number(r->pages.size());
    const auto described = [&](const QString& pdf) {
        QStringList lines = run("pdfinfo", {"-f", "1", "-l", last, pdf}).split('\n');
        lines.removeIf(
            [](const QString& line) { return line.contains("Date:") || line.startsWith("File size:"); });
        return lines.join('\n').toStdString();
    };
    const std::string info = described(out.file);
    EXPECT_NE(info.find("Liste \u00e4\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pr\u00fcfer\n"), std::string::npos) << info;
    EXPECT_EQ(info, described(saved));
    const QString text = run("pdftotext", {"-raw", out.file, "-"});
    EXPECT_EQ(sheetNumbers(out.file).size(), r->pages.size());
    EXPECT_EQ(text.toStdString(), run("pdftotext", {"-raw", saved, "-"}).toStdString());
    QProcess printed, exported;
    printed.start("pdftoppm", {"-r", "100", out.file});
    exported.start("pdftoppm", {"-r", "100", saved});
    ASSERT_TRUE(printed.waitForFinished(60000) && exported.waitForFinished(60000));
    const QByteArray pixels = printed.readAllStandardOutput();
    EXPECT_GT(pixels.size(), 1'000'000);
    EXPECT_TRUE(pixels == exported.readAllStandardOutput());
}

TEST(ReportPrinterTest, AnEndlessPageIsPrintedOnSeveralSheetsWithEveryRowOnce)
{
    PageSetup endless;
    endless.heightMm = 100;
    endless.endlessHeight = true;
    const auto r = report(60, endless);
    ASSERT_EQ(r->pages.size(), 1u);
    PrinterToPdf out;
    ASSERT_TRUE(printReport(out.printer, *r, {}));
    const QString info = run("pdfinfo", {out.file});
    const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(pages.hasMatch());
    // 60 rows of 20 px: 1200 px of content, 302 px a sheet (the first 340): 4-5 sheets.
    EXPECT_GE(pages.captured(1).toInt(), 4);
    const QString text = run("pdftotext", {out.file, "-"});
    qsizetype at = 0;
    for (int i = 0; i < 60; ++i) {
        const QString row = QStringLiteral("row%1").arg(i, 3, 10, QChar('0'));
        EXPECT_EQ(text.count(row), 1) << row.toStdString();
        const qsizetype next = text.indexOf(row);
        EXPECT_GE(next, at) << row.toStdString();
        at = next;
    }
}

TEST(ReportPrinterTest, ATabStopsWhereItWasMeasured)
{
    // Default margins of 10 mm; the text starts 2 px inside its box, the tab
    // stops 80 px after it, as on screen (Qt's own stop would be 1,000 px here).
    ReportDefinition def;
    Band title;
    title.kind = BandKind::Title;
    title.height = 20;
    title.add(View::makeText(QRectF(0, 0, 300, 20), "Name\tLinks"));
    def.setBand(title);
    ReportEngine engine;
    const auto r = engine.prepare(def);
    PrinterToPdf out;
    ASSERT_TRUE(printReport(out.printer, *r, {}));
    const auto m = QRegularExpression(R"re(<word xMin="([0-9.]+)"[^>]*>Links</word>)re")
                       .match(run("pdftotext", {"-bbox", out.file, "-"}));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_NEAR(m.captured(1).toDouble(), (mmToPx(10) + 82) * 0.75, 0.5);
}

TEST(ReportPrinterTest, APrintToAFileBrokenOffLeavesNoCutFileAndKeepsTheOldOne)
{
    const auto r = report(200, PageSetup{});
    ASSERT_GE(r->pages.size(), 3u);
    PrinterToPdf out;
    out.writeOldFile();
    // Broken off after the first sheet, as a failure or a stop during the print ends it.
    std::vector<int> figures;
    const ExportProgress progress(
        [&figures](int APercent) {
            figures.push_back(APercent);
            throw std::runtime_error("stopped");
        },
        0);
    EXPECT_THROW((void)printReport(out.printer, *r, {}), std::runtime_error);
    // The file's writes let the listener run too (-1: no new figure); no sheet is
    // told after the first.
    EXPECT_EQ(std::count_if(figures.begin(), figures.end(), [](int APercent) { return APercent >= 0; }), 1);
    QFile kept(out.file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    const QStringList files = QDir(out.dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList{"printed.pdf"});
    EXPECT_EQ(out.printer.outputFileName(), out.file);
}

TEST(ReportPrinterTest, APrintToAFileTellsEachSheetAndReplacesTheOldFileWhole)
{
    const auto r = report(200, PageSetup{});
    PrinterToPdf out;
    out.writeOldFile();
    std::vector<int> figures;
    {
        const ExportProgress progress(
            [&figures](int APercent) {
                if (APercent >= 0)
                    figures.push_back(APercent);
            },
            0);
        ASSERT_TRUE(printReport(out.printer, *r, {}));
    }
    EXPECT_EQ(int(figures.size()), int(r->pages.size()));
    EXPECT_EQ(figures.back(), 100);
    EXPECT_EQ(sheetNumbers(out.file).size(), r->pages.size());
    EXPECT_EQ(QDir(out.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"printed.pdf"});
}

// Whatever ends a print to a file (a kill included), no file of it may be left:
// while the sheets are drawn the folder holds no name but the old file's.
TEST(ReportPrinterTest, APrintToAFileNamesNoFileBeforeItIsComplete)
{
    const auto r = report(200, PageSetup{});
    PrinterToPdf out;
    out.writeOldFile();
    std::vector<QStringList> seen;
    {
        const ExportProgress progress(
            [&](int) { seen.push_back(QDir(out.dir.path()).entryList(QDir::Files | QDir::Hidden)); }, 0);
        ASSERT_TRUE(printReport(out.printer, *r, {}));
    }
    ASSERT_FALSE(seen.empty());
    for (const QStringList& names : seen)
        EXPECT_EQ(names.join('|').toStdString(), "printed.pdf");
    EXPECT_EQ(sheetNumbers(out.file).size(), r->pages.size());
}

// A folder renamed while a file is printed into it gets nothing: not the new
// file under a name of its own, nor a scratch file.
TEST(ReportPrinterTest, APrintToAFileWhoseFolderIsMovedMeanwhileLeavesTheMovedFolderAsItWas)
{
    const auto r = report(200, PageSetup{});
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("out"));
    PrinterToPdf out;
    out.file = root.filePath("out/printed.pdf");
    out.printer.setOutputFileName(out.file);
    out.writeOldFile();
    bool moved = false;
    QString error;
    {
        const ExportProgress progress(
            [&](int) {
                if (!moved)
                    moved = QDir(root.path()).rename("out", "moved");
            },
            0);
        EXPECT_FALSE(printReport(out.printer, *r, {}, &error));
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(error, qt_error_string(ENOENT));
    EXPECT_EQ(QDir(root.filePath("moved")).entryList(QDir::Files | QDir::Hidden).join('|').toStdString(),
              "printed.pdf");
    QFile kept(root.filePath("moved/printed.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
    EXPECT_FALSE(QDir(root.path()).exists("out"));
}

namespace {

/// One page with red text on a blue box and a green picture on a yellow ground.
PreparedReport colouredPage()
{
    PreparedReport r;
    PreparedPage page;
    page.width = 794;
    page.height = 1123;
    Style text;
    text.textColor = qRgb(220, 0, 0);
    text.fillColor = qRgb(0, 0, 200);
    PreparedObject box;
    box.x = 50;
    box.y = 50;
    box.width = 300;
    box.height = 60;
    box.text = "Farbe";
    box.style = r.internStyle(text);
    page.objects.push_back(box);
    Style ground;
    ground.fillColor = qRgb(240, 240, 0);
    ground.stretch = true;
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(qRgb(0, 180, 0));
    PreparedObject picture;
    picture.kind = ObjectKind::Picture;
    picture.x = 50;
    picture.y = 200;
    picture.width = 100;
    picture.height = 100;
    picture.style = r.internStyle(ground);
    picture.image = r.internImage(green);
    page.objects.push_back(picture);
    page.sortObjects();
    r.pages.push_back(page);
    r.complete = true;
    return r;
}

/// The pixels of the PDF's first page at a low resolution that are not grey
/// (their red, green and blue differ), as poppler renders them.
int colouredPixels(const QString& pdf)
{
    QProcess p;
    p.start("pdftoppm", {"-r", "20", "-f", "1", "-l", "1", pdf});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QByteArray ppm = p.readAllStandardOutput();
    // "P6\n<width> <height>\n255\n" and the RGB bytes.
    const QList<QByteArray> header = ppm.left(64).split('\n');
    if (header.size() < 4 || header[0] != "P6")
        return -1;
    const qsizetype start = header[0].size() + header[1].size() + header[2].size() + 3;
    int coloured = 0;
    for (qsizetype i = start; i + 2 < ppm.size(); i += 3) {
        if (ppm[i] != ppm[i + 1] || ppm[i + 1] != ppm[i + 2])
            ++coloured;
    }
    return coloured;
}

} // namespace

// The colour mode the print dialog offers for a PDF file holds for the file.
TEST(ReportPrinterTest, APrintToAFileInGreyscaleHasNoColour)
{
    const PreparedReport r = colouredPage();
    for (const QPrinter::ColorMode mode : {QPrinter::Color, QPrinter::GrayScale}) {
        SCOPED_TRACE(int(mode));
        PrinterToPdf out;
        out.printer.setColorMode(mode);
        ASSERT_TRUE(printReport(out.printer, r, {}));
        const int coloured = colouredPixels(out.file);
        if (mode == QPrinter::Color)
            EXPECT_GT(coloured, 100);
        else
            EXPECT_EQ(coloured, 0);
        EXPECT_TRUE(run("pdftotext", {out.file, "-"}).contains("Farbe"));
    }
}

namespace {

/// The file-size limit a print runs into, in bytes, and rows enough for a PDF
/// far larger than that.
constexpr qint64 PrintSizeLimit = 32 * 1024;
constexpr int PrintSizeLimitRows = 2000;

/// The colour modes of a print to a file: in colour it is written as a PDF export
/// writes its file, in grey painted sheet by sheet.
const QPrinter::ColorMode EveryColourMode[] = {QPrinter::Color, QPrinter::GrayScale};

QString PrintedFileOf(const QString& AFolder, QPrinter::ColorMode AMode)
{
    return AFolder + (AMode == QPrinter::Color ? "/colour.pdf" : "/grey.pdf");
}

} // namespace

// The process's file-size limit, set from outside as `ulimit -f` sets it: a
// print to a file runs into it, fails with the system's reason and leaves
// nothing behind; lifted, the same print is written by the same process.
TEST(ReportPrinterTest, APrintToAFilePastTheFileSizeLimitFailsWithItsReasonAndLeavesNothing)
{
    QTemporaryDir folder;
    const qmtest::TApartRun run =
        qmtest::RunTestApart(QStringLiteral("ReportPrinterTest.PrintsPastTheFileSizeLimitInThisProcess"),
                             folder.path(), PrintSizeLimit);
    EXPECT_FALSE(run.Crashed) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    // The prints once the limit was lifted, and nothing else.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"colour.pdf", "grey.pdf"}));
}

// Run by APrintToAFilePastTheFileSizeLimitFailsWithItsReasonAndLeavesNothing, in
// a process of its own with a file-size limit of PrintSizeLimit bytes.
TEST(ReportPrinterTest, PrintsPastTheFileSizeLimitInThisProcess)
{
    const QString folder = qmtest::ApartValue();
    if (folder.isEmpty())
        GTEST_SKIP() << "run apart by APrintToAFilePastTheFileSizeLimitFailsWithItsReasonAndLeavesNothing";
    const auto r = report(PrintSizeLimitRows, PageSetup{});
    const auto print = [&](QPrinter::ColorMode AMode, QString* AError) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrintedFileOf(folder, AMode));
        printer.setColorMode(AMode);
        return printReport(printer, *r, {}, AError);
    };
    for (const QPrinter::ColorMode mode : EveryColourMode) {
        SCOPED_TRACE(int(mode));
        QString error;
        EXPECT_FALSE(print(mode, &error));
        EXPECT_EQ(error.toStdString(),
                  QCoreApplication::translate("QIODevice", "File too large").toStdString());
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
    }
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    ASSERT_EQ(limit.rlim_cur, rlim_t(PrintSizeLimit));
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    for (const QPrinter::ColorMode mode : EveryColourMode) {
        SCOPED_TRACE(int(mode));
        EXPECT_TRUE(print(mode, nullptr));
        EXPECT_EQ(sheetNumbers(PrintedFileOf(folder, mode)).size(), r->pages.size());
    }
}
