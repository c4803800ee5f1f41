#include "platform/report/ExportRtf.h"

#include "ExportTestSupport.h"
#include "platform/report/ReportMeasure.h"
#include "support/OutsideReaders.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

using namespace rpt;
using namespace exporttest;

namespace {

QJsonObject exportAndRead(const PreparedReport& report, const RtfExportOptions& options)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.rtf");
    QString error;
    EXPECT_TRUE(exportRtf(report, options, QFile::encodeName(path), &error)) << error.toStdString();
    const QJsonObject read = readBack("rtf", path);
    EXPECT_TRUE(read.value("balanced").toBool());
    EXPECT_TRUE(read.value("startsRtf").toBool());
    EXPECT_TRUE(read.value("ascii").toBool());
    return read;
}

QJsonArray rows(const QJsonObject& read)
{
    return read.value("rows").toArray();
}

QJsonObject row(const QJsonObject& read, int index)
{
    return rows(read).at(index).toObject();
}

/// The texts of the rows without pictures and without gap rows (one empty cell).
std::vector<QStringList> rowTexts(const QJsonObject& read)
{
    std::vector<QStringList> out;
    for (const QJsonValue r : rows(read)) {
        QStringList texts = strings(r.toObject().value("texts"));
        texts.removeAll(QStringLiteral("[picture]"));
        if (texts != QStringList{QString()})
            out.push_back(texts);
    }
    return out;
}

std::vector<int> cellEdges(const QJsonObject& r)
{
    std::vector<int> out;
    for (const QJsonValue c : r.value("cells").toArray())
        out.push_back(c.toObject().value("x").toInt());
    return out;
}

/// The colour table entry of an index, as {r, g, b}.
QJsonArray color(const QJsonObject& read, int index)
{
    return read.value("colors").toArray().at(index).toArray();
}

/// A file list like the default profile's on a landscape A4 page: Name 110 mm,
/// Typ 20 mm, Erstelldatum 40 mm, Geändert am as wide as its widest date (the
/// automatic width, in whole millimetres) and Größe 20 mm (right-aligned from the
/// dates on); the default font, grey lines between the rows, rows as high as a
/// line.
std::shared_ptr<PreparedReport> fileListReport(const std::vector<QStringList>& files)
{
    qmtest::TCountingRows rows(
        int(files.size()), [files](const QString& field, int i) { return files[size_t(i)][field.toInt()]; });
    ReportDefinition def;
    def.page.widthMm = 297;
    def.page.heightMm = 210;
    def.page.landscape = true;
    TextMeasurer m;
    double modifiedPx = 0;
    for (const QStringList& f : files)
        modifiedPx = std::max(modifiedPx, m.textBoxWidth(f[3], defaultFont(), FrameTop | FrameBottom));
    const double widthsMm[] = {110, 20, 40, std::ceil(modifiedPx / mmToPx(1)), 20};
    Band data;
    data.kind = BandKind::MasterData;
    data.height = std::ceil(m.textHeight(defaultFont()));
    data.dataSource = &rows;
    double x = 0;
    for (int c = 0; c < 5; ++c) {
        Style look;
        look.frame = FrameTop | FrameBottom;
        look.frameColor = qRgb(0x80, 0x80, 0x80);
        look.align = c >= 2 ? HAlign::Right : HAlign::Left;
        const double w = mmToPx(widthsMm[c]);
        data.add(View::makeField(QRectF(x, 0, w, data.height), &rows, QString::number(c), look));
        x += w;
    }
    def.setBand(data);
    ReportEngine engine;
    return engine.prepare(def);
}

/// The values of a listing in one language: each folder's path, and per file its
/// name, type, creation date and size as that language writes them.
struct Listing {
    const char* locale;
    std::function<QString(int folder)> folder;
    std::function<QString(int file, int column)> file;
    QString footer;
    QString pageCount; ///< with %1 for the page and %2 for the page count
};

/// Digit groups of a number as a language writes them.
QString grouped(qint64 value, QChar separator)
{
    QString digits = QString::number(value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    return digits;
}

/// A report laid out as the default profile lays out a listing on A4 portrait:
/// a three-line title and the gap below it, the column header (Name 110 mm, Typ
/// 20 mm, Erstelldatum 40 mm and Größe 20 mm, the last two right-aligned),
/// folder rows over their file rows, and a page footer under a gap, with the
/// footer text beside the page count. Every box in the system font at 10 pt,
/// framed on all sides, as high as a line of its text.
std::shared_ptr<PreparedReport> defaultProfileReport(const Listing& listing, int folders, int filesPerFolder)
{
    TextMeasurer m;
    FontSpec font;
    font.family = QFont().family();
    const double rowHeight = std::ceil(m.textHeight(font));
    const double gap = 10;
    ReportDefinition def;
    const double pageWidth = def.page.bandWidthPx();
    auto look = [&font](QRgb fill, QRgb frame, HAlign align = HAlign::Left) {
        Style s;
        s.font = font;
        s.fillColor = fill;
        s.frame = FrameAll;
        s.frameColor = frame;
        s.align = align;
        return s;
    };
    const QRgb white = qRgb(0xFF, 0xFF, 0xFF), grey = qRgb(0x80, 0x80, 0x80);
    Band title;
    title.kind = BandKind::Title;
    title.height = 3 * rowHeight + gap;
    Style titleLook = look(white, qRgb(0xAA, 0xAA, 0xAA));
    titleLook.textColor = qRgb(0x35, 0x6C, 0x22);
    titleLook.font.italic = true;
    title.add(View::makeText(QRectF(0, 0, pageWidth, 3 * rowHeight),
                             "# Quillmere Report\r\n# 13.12.2026\r\n# 1.360.111.100.003.973 B", titleLook));
    def.setBand(title);

    const double widthsMm[] = {110, 20, 40, 20};
    const char* captions[] = {"Name", "Typ", "Erstelldatum", "Größe"};
    qmtest::TCountingRows folderRows(folders, [&listing](const QString& field, int i) {
        return field == "0" ? listing.folder(i) : QString();
    });
    qmtest::TCountingRows fileRows(
        filesPerFolder, [&listing](const QString& field, int i) { return listing.file(i, field.toInt()); });
    Band header, folder, file;
    header.kind = BandKind::ColumnHeader;
    folder.kind = BandKind::MasterData;
    folder.dataSource = &folderRows;
    file.kind = BandKind::DetailData;
    file.dataSource = &fileRows;
    double x = 0;
    for (int c = 0; c < 4; ++c) {
        const double w = mmToPx(widthsMm[c]);
        const HAlign align = c >= 2 ? HAlign::Right : HAlign::Left;
        header.add(View::makeText(QRectF(x, 0, w, rowHeight), QString::fromUtf8(captions[c]),
                                  look(qRgb(0xF2, 0xE0, 0xC1), grey, align)));
        folder.add(View::makeField(QRectF(x, 0, w, rowHeight), &folderRows, QString::number(c),
                                   look(qRgb(0xF9, 0xF8, 0xDF), grey, align)));
        file.add(View::makeField(QRectF(x, 0, w, rowHeight), &fileRows, QString::number(c),
                                 look(white, grey, align)));
        x += w;
    }
    for (Band* b : {&header, &folder, &file})
        b->height = rowHeight;
    folder.printIfDetailEmpty = true;
    def.setBand(header);
    def.setBand(folder);
    def.setBand(file);

    Band footer;
    footer.kind = BandKind::PageFooter;
    footer.height = rowHeight + gap;
    Style footerText = look(qRgb(0xF4, 0xF9, 0xFB), qRgb(0x80, 0xA0, 0xCC));
    footerText.frame = FrameTop | FrameLeft | FrameBottom;
    Style footerCount = footerText;
    footerCount.frame = FrameTop | FrameRight | FrameBottom;
    footerCount.align = HAlign::Right;
    footer.add(View::makeText(QRectF(0, gap, 0.8 * pageWidth, rowHeight), listing.footer, footerText));
    View count = View::makeText(QRectF(0, gap, 0.2 * pageWidth, rowHeight),
                                listing.pageCount.arg("[Page#]", "[TotalPages#]"), footerCount);
    count.placement = ViewPlacement::RightOfBand;
    footer.add(count);
    def.setBand(footer);
    ReportEngine engine;
    return engine.prepare(def);
}

/// A word pdftotext finds on a page, with its box in points.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

std::vector<PdfWord> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = -1;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch w = it.next();
        if (w.captured(0) == QStringLiteral("<page ")) {
            ++page;
            continue;
        }
        words.push_back({page,
                         QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                         w.captured(5)});
    }
    return words;
}

/// Resolution the pages are looked at: fine enough to tell a glyph cut off by
/// a fraction of a point from a whole one.
constexpr double Dpi = 600;

/// The top of the first page of a PDF, down to `heightPt`, as a grey image.
QImage renderTopOfFirstPage(const QString& pdf, const QString& outDir, double heightPt)
{
    const QString prefix = QDir(outDir).filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-r"),
             QString::number(Dpi), QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-H"),
             QString::number(int(heightPt * Dpi / 72)), pdf, prefix});
    EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

/// The lowest row of the rectangle (pixels) that holds a black pixel, or -1:
/// glyphs are black, the frame lines grey.
int inkBottom(const QImage& page, const QRect& px)
{
    for (int y = std::min(page.height() - 1, px.bottom()); y >= std::max(0, px.top()); --y) {
        for (int x = std::max(0, px.left()); x <= std::min(page.width() - 1, px.right()); ++x) {
            if (qGray(page.pixel(x, y)) < 100)
                return y;
        }
    }
    return -1;
}

} // namespace

TEST(ExportRtfTest, WriterShowsEveryValueWholeWithItsDescendersAndUnderscores)
{
    const std::vector<QStringList> files = {
        {"Notiz_294.pdf", "PDF", "12/13/2026 11:18:58 AM", "10/28/2026 11:18:58 PM", "26.227.354 B"},
        {"gjpqy_Ablage.txt", "TXT", "1/2/2026 9:05:07 PM", "12/23/2026 1:08:58 PM", "1.000.000 B"},
        {"Bericht_2026_final.docx", "DOCX", "12/1/2026 10:00:00 AM", "11/2/2026 9:05:07 AM", "123.456.789 B"},
    };
    const std::shared_ptr<PreparedReport> report = fileListReport(files);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.rtf");
    ASSERT_TRUE(exportRtf(*report, {.exportPageBreaks = true}, QFile::encodeName(path)));
    const QString pdf = qmtest::OpenInOfficeAsPdf(path, dir.path(), QStringLiteral("en_US.UTF-8"));
    ASSERT_FALSE(pdf.isEmpty());
    const std::vector<PdfWord> words = pdfWords(pdf);
    const QString layout = qmtest::PdfLayoutText(pdf);
    double wordsBottom = 0;
    for (const PdfWord& w : words)
        wordsBottom = std::max(wordsBottom, w.page == 0 ? w.box.bottom() : 0.0);
    const QImage page = renderTopOfFirstPage(pdf, dir.path(), wordsBottom + 10);
    ASSERT_FALSE(page.isNull());

    TextMeasurer m;
    std::map<double, QStringList> columns; // the texts of each column, top down
    for (const PreparedObject& o : report->pages.at(0).objects) {
        columns[o.x] << o.text;
        // A value that fits its box in the report stands on one line.
        if (m.textBoxWidth(o.text, defaultFont()) <= o.width) {
            EXPECT_TRUE(layout.contains(o.text)) << o.text.toStdString() << " in\n" << layout.toStdString();
        }
    }
    // Every value whole: the words standing in each column's cells (Writer moves the
    // table left by the cells' inner gap, 1.5 pt) are the column's values.
    for (const auto& [x, texts] : columns) {
        const PreparedObject& o =
            *std::find_if(report->pages[0].objects.begin(), report->pages[0].objects.end(),
                          [&](const PreparedObject& b) { return b.x == x; });
        std::vector<const PdfWord*> inColumn;
        for (const PdfWord& w : words) {
            if (w.box.center().x() >= x * 0.75 - 1.5 && w.box.center().x() < (x + o.width) * 0.75 - 1.5)
                inColumn.push_back(&w);
        }
        std::sort(inColumn.begin(), inColumn.end(), [](const PdfWord* a, const PdfWord* b) {
            return std::tuple(a->page, a->box.top(), a->box.left()) <
                   std::tuple(b->page, b->box.top(), b->box.left());
        });
        QStringList shown;
        for (const PdfWord* w : inColumn)
            shown << w->text;
        EXPECT_EQ(shown.join(u' ').toStdString(), texts.join(u' ').toStdString());
    }
    // Descenders and underscores drawn whole: under each, ink as far below the
    // baseline as the glyph's outline reaches. The baseline is where the letters
    // standing on it put it: their lowest ink less how far their outlines dip.
    const QRawFont outlines = QRawFont::fromFont(measureFont(defaultFont()));
    auto outline = [&](QChar c) {
        return outlines.pathForGlyph(outlines.glyphIndexesForString(QString(c)).at(0)).boundingRect();
    };
    const QFontMetricsF& fm = m.metrics(defaultFont());
    const QString descending = QStringLiteral("_gjpqy");
    for (const PdfWord& w : words) {
        const double scale =
            w.box.width() / m.textWidth(w.text, defaultFont()) * Dpi / 72; // page px per report px
        const int top = int(w.box.top() * Dpi / 72), bottom = int(w.box.bottom() * Dpi / 72);
        // The room the letter takes across, or the middle half of it.
        auto across = [&](qsizetype i, double part) {
            const double left = w.box.left() * Dpi / 72 + m.textWidth(w.text.left(i), defaultFont()) * scale;
            const double width = fm.horizontalAdvance(w.text.at(i)) * scale;
            return QRect(int(left + width * (1 - part) / 2), top, std::max(1, int(width * part)),
                         bottom - top + 1);
        };
        double baseline = -1;
        for (qsizetype i = 0; i < w.text.size(); ++i) {
            if (!descending.contains(w.text.at(i)))
                baseline = std::max(baseline,
                                    inkBottom(page, across(i, 0.5)) - outline(w.text.at(i)).bottom() * scale);
        }
        for (qsizetype i = 0; i < w.text.size(); ++i) {
            if (descending.contains(w.text.at(i))) {
                EXPECT_GE(inkBottom(page, across(i, 1)),
                          baseline + outline(w.text.at(i)).bottom() * scale - 1.5)
                    << w.text.toStdString() << " at " << i;
            }
        }
    }
}

TEST(ExportRtfTest, WriterLaysOutAsManyPagesAsTheReportEachEndingWithItsFooterAndEveryValueWhole)
{
    // Sizes of 1 to 13 digits, dates of both lengths, names with descenders.
    auto size = [](int i) { return qint64(std::pow(10.0, i % 13)) * 9 + i % 7; };
    const Listing listings[] = {
        {"de_DE.UTF-8", [](int f) { return QStringLiteral("/home/anna/Ablage/Ordner_%1 (20)").arg(f); },
         [&](int i, int c) {
             const QString values[] = {QStringLiteral("Bericht_%1_gjpqy.txt").arg(i), QStringLiteral("TXT"),
                                       QStringLiteral("%1.12.2026 1%2:18:58").arg(10 + i % 18).arg(i % 10),
                                       grouped(size(i), u'.') + QStringLiteral(" B")};
             return values[c];
         },
         QString::fromUtf8("Fußzeile"), QStringLiteral("Seite %1 von %2")},
        {"en_US.UTF-8", [](int f) { return QStringLiteral("/home/anna/Files/Folder_%1 (20)").arg(f); },
         [&](int i, int c) {
             const QString values[] = {QStringLiteral("Report_%1_gjpqy.txt").arg(i), QStringLiteral("DOCX"),
                                       QStringLiteral("12/%1/2026 1%2:18:58 %3")
                                           .arg(10 + i % 18)
                                           .arg(i % 3)
                                           .arg(i % 2 ? QStringLiteral("PM") : QStringLiteral("AM")),
                                       grouped(size(i), u',') + QStringLiteral(" B")};
             return values[c];
         },
         QStringLiteral("Footer"), QStringLiteral("Page %1 of %2")},
    };
    for (const Listing& listing : listings) {
        SCOPED_TRACE(listing.locale);
        const std::shared_ptr<PreparedReport> report = defaultProfileReport(listing, 150, 20);
        const int pageCount = int(report->pages.size());
        ASSERT_GE(pageCount, 40);
        QTemporaryDir dir;
        const QString path = dir.filePath("list.rtf");
        ASSERT_TRUE(exportRtf(*report, {}, QFile::encodeName(path)));
        const QString pdf = qmtest::OpenInOfficeAsPdf(path, dir.path(), QString::fromLatin1(listing.locale));
        ASSERT_FALSE(pdf.isEmpty());
        const std::vector<PdfWord> words = pdfWords(pdf);
        int writerPages = 0;
        for (const PdfWord& w : words)
            writerPages = std::max(writerPages, w.page + 1);
        EXPECT_EQ(writerPages, pageCount);
        if (writerPages != pageCount)
            continue; // the pages would not compare

        for (int p = 0; p < pageCount; ++p) {
            SCOPED_TRACE(p + 1);
            std::vector<const PdfWord*> onPage;
            for (const PdfWord& w : words) {
                if (w.page == p)
                    onPage.push_back(&w);
            }
            ASSERT_FALSE(onPage.empty());
            // The page ends with its footer: the lowest line is the footer text and
            // the page count.
            double lowest = 0;
            for (const PdfWord* w : onPage)
                lowest = std::max(lowest, w->box.center().y());
            QStringList lastLine;
            std::vector<const PdfWord*> rest;
            std::sort(onPage.begin(), onPage.end(), [](const PdfWord* a, const PdfWord* b) {
                return std::pair(a->box.left(), a->box.top()) < std::pair(b->box.left(), b->box.top());
            });
            for (const PdfWord* w : onPage) {
                if (w->box.center().y() > lowest - 2)
                    lastLine << w->text;
                else
                    rest.push_back(w);
            }
            EXPECT_EQ(lastLine.join(u' ').toStdString(),
                      (listing.footer + u' ' + listing.pageCount.arg(p + 1).arg(pageCount)).toStdString());

            // Every value whole on its page: the words standing in each column
            // (Writer moves the table left by the cells' inner gap, 1.5 pt), top
            // down, are the column's values on the report's page.
            std::map<double, std::pair<double, QStringList>> columns; // left -> right, texts
            for (const PreparedObject& o : report->pages[size_t(p)].objects) {
                if (o.band == BandKind::PageFooter)
                    continue;
                // The title starts where the first column starts and reaches across all.
                auto [it, added] = columns.try_emplace(o.x, o.right(), QStringList());
                it->second.first = std::min(it->second.first, o.right());
                if (!o.text.isEmpty())
                    it->second.second << o.text.split(QStringLiteral("\r\n"));
            }
            for (const auto& [left, column] : columns) {
                std::vector<const PdfWord*> inColumn;
                for (const PdfWord* w : rest) {
                    if (w->box.center().x() >= left * 0.75 - 1.5 &&
                        w->box.center().x() < column.first * 0.75 - 1.5)
                        inColumn.push_back(w);
                }
                std::sort(inColumn.begin(), inColumn.end(), [](const PdfWord* a, const PdfWord* b) {
                    return std::pair(a->box.top(), a->box.left()) < std::pair(b->box.top(), b->box.left());
                });
                QStringList shown;
                for (const PdfWord* w : inColumn)
                    shown << w->text;
                EXPECT_EQ(shown.join(u' ').toStdString(), column.second.join(u' ').toStdString());
            }
        }
    }
}

TEST(ExportRtfTest, TablesOfRowsAtLeastAsHighAsTheReportsWithItsLook)
{
    const QJsonObject read = exportAndRead(fixtureReport(), {});
    EXPECT_EQ(read.value("generator").toString(), "Quillmere");
    EXPECT_EQ(strings(read.value("fonts")), (QStringList{"Liberation Sans", "DejaVu Sans"}));
    // A4 portrait, 10 mm margins: 210 x 297 mm and 10 mm in twips (1440 per inch).
    // The bottom margin gives up 2 pt for the paragraphs between and after tables.
    const QJsonObject doc = read.value("doc").toObject();
    EXPECT_EQ(doc.value("paperw").toInt(), 11906);
    EXPECT_EQ(doc.value("paperh").toInt(), 16838);
    EXPECT_EQ(doc.value("margl").toInt(), 567);
    EXPECT_EQ(doc.value("margt").toInt(), 567);
    EXPECT_EQ(doc.value("margb").toInt(), 527);
    EXPECT_FALSE(doc.contains("landscape"));

    EXPECT_EQ(rowTexts(read), fixtureCells());
    // Every printed row and the gap under the title, at 15 twips per px, as
    // minimum heights.
    ASSERT_EQ(rows(read).size(), 10);
    EXPECT_EQ(row(read, 0).value("trrh").toInt(), 510);
    EXPECT_EQ(row(read, 1).value("trrh").toInt(), 90);
    EXPECT_EQ(row(read, 2).value("trrh").toInt(), 270);

    // Header: Name over the icon and name columns, then size and comment.
    const QJsonObject header = row(read, 2);
    EXPECT_EQ(cellEdges(header), (std::vector<int>{4500, 6000, 7800}));
    EXPECT_EQ(strings(header.value("aligns")), (QStringList{"ql", "qr", "qc"}));
    const QJsonObject name = header.value("cells").toArray().at(0).toObject();
    EXPECT_EQ(name.value("borders").toString(), "tlbr");
    EXPECT_EQ(name.value("valign").toString(), "c");
    EXPECT_EQ(color(read, name.value("fill").toInt()), (QJsonArray{224, 224, 224}));
    for (const QJsonValue c : name.value("brdrcf").toArray())
        EXPECT_EQ(color(read, c.toInt()), (QJsonArray{128, 128, 128}));
    const QJsonObject nameFormat = header.value("formats").toArray().at(0).toObject();
    EXPECT_TRUE(nameFormat.value("b").toBool());
    // 10 pt is laid out at 13 px (9.75 pt); 9.5 pt is the half point size below.
    EXPECT_EQ(nameFormat.value("fs").toInt(), 19);
    EXPECT_EQ(read.value("fonts").toArray().at(nameFormat.value("f").toInt()).toString(), "Liberation Sans");

    // Title: 12 pt bold in its own font, two lines in a box of 34 px. DejaVu Sans
    // lines are 2384/2048 em high (ascent 1901, descent 483), so the two fit at
    // 10.95 pt: 10.5 pt, 21 half points.
    const QJsonObject titleFormat = row(read, 0).value("formats").toArray().at(0).toObject();
    EXPECT_EQ(titleFormat.value("fs").toInt(), 21);
    EXPECT_EQ(read.value("fonts").toArray().at(titleFormat.value("f").toInt()).toString(), "DejaVu Sans");

    // Folder row: the icon as a PNG picture in its own cell, the path in the folder look.
    const QJsonObject folder = row(read, 3);
    EXPECT_EQ(cellEdges(folder), (std::vector<int>{270, 4500, 6000, 7800}));
    EXPECT_EQ(folder.value("texts").toArray().at(0).toString(), "[picture]");
    const QJsonObject path = folder.value("cells").toArray().at(1).toObject();
    EXPECT_EQ(path.value("borders").toString(), "b");
    EXPECT_EQ(color(read, path.value("brdrcf").toArray().at(0).toInt()), (QJsonArray{255, 0, 0}));
    EXPECT_EQ(color(read, path.value("fill").toInt()), (QJsonArray{255, 240, 192}));
    const QJsonObject pathFormat = folder.value("formats").toArray().at(1).toObject();
    EXPECT_TRUE(pathFormat.value("i").toBool());
    EXPECT_EQ(color(read, pathFormat.value("cf").toInt()), (QJsonArray{0, 0, 128}));

    const QJsonArray picts = read.value("picts").toArray();
    ASSERT_EQ(picts.size(), 2);
    for (const QJsonValue p : picts) {
        EXPECT_EQ(p.toObject().value("png").toArray(), (QJsonArray{18, 18}));
        // Inside the cell's inner gaps: 18 - 4 px.
        EXPECT_EQ(p.toObject().value("goalw").toInt(), 14 * 15);
    }
}

TEST(ExportRtfTest, ATextWiderThanItsCellIsSetJustSmallEnoughToFitDownTo4Points)
{
    // 20 mm boxes: 71.6 px of room inside the 2 px inner gaps. Liberation Sans
    // advances (of 2048 units to the em): digits 1139, "." and " " 569, "B" 1366;
    // the default font is laid out at 13 px, 19 half points.
    struct Case {
        const char* text;
        int halfPoints;
    };
    const Case cases[] = {
        {"9.003 B", 19},                               // 3.8 em: 49 px
        {"90.000.000 B", 18},                          // 5.95 em: 77.3 px, 4.0 px per half point
        {"9.000.000.000.005 B", 11},                   // 9.29 em: 120.7 px, 6.2 px per half point
        {"9.000.000.000.000.005 B", 9},                // 11.23 em: 146 px, 7.5 px per half point
        {"Bericht_2026_final_version_gjpqy.docx", 19}, // would need less than 4 pt: wraps
    };
    PreparedReport r;
    r.pages.emplace_back();
    Style right;
    right.align = HAlign::Right;
    const uint32_t look = r.internStyle(right);
    double y = mmToPx(10);
    for (const Case& c : cases) {
        PreparedObject o;
        o.x = mmToPx(10);
        o.y = y;
        o.width = mmToPx(20);
        o.height = 15;
        o.text = QString::fromLatin1(c.text);
        o.style = look;
        r.pages[0].objects.push_back(o);
        y += 15;
    }
    r.pages[0].sortObjects();
    const QJsonObject read = exportAndRead(r, {});
    ASSERT_EQ(rows(read).size(), std::size(cases));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(row(read, i).value("formats").toArray().at(0).toObject().value("fs").toInt(),
                  cases[i].halfPoints)
            << cases[i].text;
    }
}

TEST(ExportRtfTest, PageBreaksLandscapeAndTheCreator)
{
    struct Case {
        bool pageBreaks;
        QString creator;
        int pages;
    };
    const Case cases[] = {
        {true, "Quillmere", 2},
        {false, QString::fromUtf8("Ärger {mit} \\ Klammern"), 1},
        {true, QString(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creator.toStdString());
        PreparedReport r = fixtureReport({.twoPages = true});
        r.pageSetup.widthMm = 297;
        r.pageSetup.heightMm = 210;
        r.pageSetup.landscape = true;
        const QJsonObject read = exportAndRead(r, {.creator = c.creator, .exportPageBreaks = c.pageBreaks});
        EXPECT_EQ(rowTexts(read), fixtureCells(true));
        EXPECT_EQ(read.value("pages").toInt(), c.pages);
        if (c.pageBreaks) {
            // The break comes before the second page's header row.
            int firstOnPage2 = -1;
            for (int i = 0; i < rows(read).size() && firstOnPage2 < 0; ++i) {
                if (row(read, i).value("page").toInt() == 2)
                    firstOnPage2 = i;
            }
            ASSERT_GE(firstOnPage2, 0);
            EXPECT_EQ(strings(row(read, firstOnPage2).value("texts")),
                      (QStringList{"Name", QString::fromUtf8("Größe"), "Kommentar"}));
        }
        if (c.creator.isEmpty())
            EXPECT_TRUE(read.value("generator").isNull());
        else
            EXPECT_EQ(read.value("generator").toString(), c.creator);
        const QJsonObject doc = read.value("doc").toObject();
        EXPECT_EQ(doc.value("paperw").toInt(), 16838);
        EXPECT_EQ(doc.value("paperh").toInt(), 11906);
        EXPECT_TRUE(doc.value("landscape").toBool());
    }
}

TEST(ExportRtfTest, ACellOverTwoRowsIsMergedVertically)
{
    PreparedReport r;
    r.pages.emplace_back();
    Style framed;
    framed.frame = FrameAll;
    const uint32_t plain = r.internStyle(Style{});
    auto put = [&](double x, double y, double w, double h, const char* text, uint32_t style) {
        PreparedObject o;
        o.x = mmToPx(10) + x;
        o.y = mmToPx(10) + y;
        o.width = w;
        o.height = h;
        o.text = QString::fromLatin1(text);
        o.style = style;
        r.pages[0].objects.push_back(o);
    };
    put(0, 0, 100, 40, "tall", r.internStyle(framed));
    put(100, 0, 100, 20, "one", plain);
    put(100, 20, 100, 20, "two", plain);
    r.pages[0].sortObjects();
    const QJsonObject read = exportAndRead(r, {});
    ASSERT_EQ(rows(read).size(), 2);
    const QJsonObject top = row(read, 0).value("cells").toArray().at(0).toObject();
    const QJsonObject below = row(read, 1).value("cells").toArray().at(0).toObject();
    EXPECT_EQ(top.value("vmerge").toString(), "clvmgf");
    EXPECT_EQ(below.value("vmerge").toString(), "clvmrg");
    EXPECT_EQ(top.value("borders").toString(), "tlr");
    EXPECT_EQ(below.value("borders").toString(), "lbr");
    EXPECT_EQ(top.value("x").toInt(), below.value("x").toInt());
    EXPECT_EQ(strings(row(read, 0).value("texts")), (QStringList{"tall", "one"}));
    EXPECT_EQ(strings(row(read, 1).value("texts")), (QStringList{"", "two"}));
}

TEST(ExportRtfTest, AFontNameCannotBreakTheFontTableAndUnpairedSurrogatesAreShown)
{
    PreparedReport report = fixtureReport();
    PreparedObject& title = boxWithText(report, QString::fromUtf8("# Liste\r\n# Ordner: 2 Dateien: 3"));
    Style look = report.style(title);
    look.font.family = QStringLiteral("A;B{C}\\D\nE");
    title.style = report.internStyle(look);
    boxWithText(report, QString::fromUtf8("ß.txt")).text = NotUtf8Name;

    const QJsonObject read = exportAndRead(report, {});
    EXPECT_EQ(strings(read.value("fonts")), (QStringList{"Liberation Sans", "ABCDE"}));
    const QJsonObject titleFormat = row(read, 0).value("formats").toArray().at(0).toObject();
    EXPECT_EQ(titleFormat.value("f").toInt(), 1);
    std::vector<QStringList> expected = fixtureCells();
    expected.back()[0] = NotUtf8Shown;
    EXPECT_EQ(rowTexts(read), expected);
}

TEST(ExportRtfTest, UnrtfReadsEveryText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.rtf");
    ASSERT_TRUE(exportRtf(fixtureReport({.twoPages = true}), {}, QFile::encodeName(path)));
    const QJsonObject read = readBack("unrtf", path);
    ASSERT_EQ(read.value("status").toInt(), 0);
    const QString text = read.value("text").toString();
    for (const QStringList& row : fixtureCells(true)) {
        for (const QString& cell : row)
            EXPECT_TRUE(text.contains(cell)) << cell.toStdString();
    }
}

TEST(ExportRtfTest, AReportWithoutObjectsIsAnEmptyDocument)
{
    PreparedReport empty;
    empty.pages.resize(2);
    const QJsonObject read = exportAndRead(empty, {});
    EXPECT_TRUE(rows(read).isEmpty());
    EXPECT_EQ(read.value("generator").toString(), "Quillmere");
}
