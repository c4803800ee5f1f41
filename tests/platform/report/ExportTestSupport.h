#pragma once

#include "engine/uOtherSettings.h"
#include "fileprops/MetaSize.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportEngine.h"
#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"
#include "support/ReportFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/// Lets the test framework show texts as texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A small prepared report for the file writers, built by hand, and the runner of
// the independent readers in export_read.py.

namespace exporttest {

/// Left and top margin of the fixture's page (10 mm), where its objects start.
inline const double X0 = rpt::mmToPx(10);
inline const double Y0 = rpt::mmToPx(10);

struct FixtureOptions {
    /// Fonts, fills, frames and row icons as an output with styles gets them;
    /// otherwise every box has the default look and there are no icons.
    bool styled = true;
    /// The second folder and its file on a second page, under a repeated column header.
    bool twoPages = false;
};

/// The looks the styled fixture uses.
inline rpt::Style titleStyle()
{
    rpt::Style s;
    s.font.family = QStringLiteral("DejaVu Sans");
    s.font.pointSize = 12;
    s.font.bold = true;
    return s;
}

inline rpt::Style headerStyle(rpt::HAlign align)
{
    rpt::Style s;
    s.font.bold = true;
    s.fillColor = qRgb(0xE0, 0xE0, 0xE0);
    s.frame = rpt::FrameAll;
    s.frameColor = qRgb(0x80, 0x80, 0x80);
    s.align = align;
    return s;
}

inline rpt::Style folderStyle()
{
    rpt::Style s;
    s.font.italic = true;
    s.textColor = qRgb(0x00, 0x00, 0x80);
    s.fillColor = qRgb(0xFF, 0xF0, 0xC0);
    s.frame = rpt::FrameBottom;
    s.frameColor = qRgb(0xFF, 0x00, 0x00);
    return s;
}

inline rpt::Style fileStyle(rpt::HAlign align)
{
    rpt::Style s;
    s.align = align;
    return s;
}

inline QImage fixtureIcon()
{
    QImage icon(18, 18, QImage::Format_ARGB32);
    icon.fill(qRgb(0x20, 0x80, 0x20));
    return icon;
}

/// A list report: a two-line title, a column header (Name, Größe, Kommentar),
/// two folders each with its summary line in the same band, three files.
///
/// Columns (px from the left margin): Name 0-300, Größe 300-400 (right-aligned),
/// Kommentar 400-520 (centred in the header). Rows (px from the top margin):
/// title 0-34, gap 34-40, header 40-58, folder 58-76 with summary 76-94, files
/// 94-112 and 112-130, folder 130-148 with summary 148-166, file 166-184. With
/// two pages, page 2 holds the header at 0-18, the folder at 18-36 with its
/// summary at 36-54 and the file at 54-72.
inline rpt::PreparedReport fixtureReport(const FixtureOptions& options = {})
{
    using namespace rpt;
    PreparedReport r;
    r.pageSetup.widthMm = 210;
    r.pageSetup.heightMm = 297;
    r.complete = true;
    const bool styled = options.styled;
    const int32_t icon = styled ? r.internImage(fixtureIcon()) : -1;
    int32_t rowId = 0;
    PreparedPage* page = nullptr;
    auto newPage = [&] {
        r.pages.emplace_back();
        page = &r.pages.back();
        page->width = mmToPx(210);
        page->height = mmToPx(297);
    };
    auto text = [&](double x, double y, double w, double h, const QString& t, BandKind band, Style style) {
        PreparedObject o;
        o.x = X0 + x;
        o.y = Y0 + y;
        o.width = w;
        o.height = h;
        o.text = t;
        o.band = band;
        o.rowId = rowId;
        if (!styled) {
            const HAlign align = style.align;
            style = Style{};
            style.align = align;
        }
        o.style = r.internStyle(style);
        page->objects.push_back(o);
    };
    auto picture = [&](double y, Style style) {
        PreparedObject o;
        o.kind = ObjectKind::Picture;
        o.x = X0;
        o.y = Y0 + y;
        o.width = 18;
        o.height = 18;
        o.image = icon;
        o.band = BandKind::MasterData;
        o.rowId = rowId;
        style.frame &= ~FrameRight;
        o.style = r.internStyle(style);
        page->objects.push_back(o);
    };
    auto header = [&](double y) {
        text(0, y, 300, 18, QStringLiteral("Name"), BandKind::ColumnHeader, headerStyle(HAlign::Left));
        text(300, y, 100, 18, QString::fromUtf8("Größe"), BandKind::ColumnHeader, headerStyle(HAlign::Right));
        text(400, y, 120, 18, QStringLiteral("Kommentar"), BandKind::ColumnHeader,
             headerStyle(HAlign::Center));
        ++rowId;
    };
    auto folder = [&](double y, const QString& path, const QString& summary) {
        const double nameX = styled ? 18 : 0;
        if (styled)
            picture(y, folderStyle());
        Style nameStyle = folderStyle();
        nameStyle.frame &= ~FrameLeft;
        text(nameX, y, 300 - nameX, 18, path, BandKind::MasterData, nameStyle);
        text(300, y, 100, 18, QString(), BandKind::MasterData, folderStyle());
        text(400, y, 120, 18, QString(), BandKind::MasterData, folderStyle());
        text(0, y + 18, 520, 18, summary, BandKind::MasterData, fileStyle(HAlign::Left));
        ++rowId;
    };
    auto file = [&](double y, const QString& name, const QString& size, const QString& comment) {
        text(0, y, 300, 18, name, BandKind::DetailData, fileStyle(HAlign::Left));
        text(300, y, 100, 18, size, BandKind::DetailData, fileStyle(HAlign::Right));
        text(400, y, 120, 18, comment, BandKind::DetailData, fileStyle(HAlign::Left));
        ++rowId;
    };

    newPage();
    text(0, 0, 520, 34, QString::fromUtf8("# Liste\r\n# Ordner: 2 Dateien: 3"), BandKind::Title,
         titleStyle());
    ++rowId;
    header(40);
    folder(58, QStringLiteral("/data/a;b"), QStringLiteral("/data/a;b - Dateien: 2"));
    file(94, QStringLiteral("Zitat \"x\".txt"), QStringLiteral("1 KB"), QStringLiteral("a <b> &amp; c"));
    file(112, QString::fromUtf8("Über{1}.txt"), QStringLiteral("2 KB"), QStringLiteral("Zeile 1\nZeile 2"));
    double y = 130;
    if (options.twoPages) {
        newPage();
        header(0);
        y = 18;
    }
    folder(y, QString::fromUtf8("/data/Müller"), QString::fromUtf8("/data/Müller - Dateien: 1"));
    file(y + 36, QString::fromUtf8("ß.txt"), QStringLiteral("0 B"), QString());
    for (PreparedPage& p : r.pages)
        p.sortObjects();
    return r;
}

/// The records every writer should give for the fixture: the title lines, then
/// each printed row of boxes with its texts in x order.
inline std::vector<QStringList> fixtureRecords(bool twoPages = false)
{
    std::vector<QStringList> records = {
        {QStringLiteral("# Liste")},
        {QStringLiteral("# Ordner: 2 Dateien: 3")},
        {QStringLiteral("Name"), QString::fromUtf8("Größe"), QStringLiteral("Kommentar")},
        {QStringLiteral("/data/a;b"), QString(), QString()},
        {QStringLiteral("/data/a;b - Dateien: 2")},
        {QStringLiteral("Zitat \"x\".txt"), QStringLiteral("1 KB"), QStringLiteral("a <b> &amp; c")},
        {QString::fromUtf8("Über{1}.txt"), QStringLiteral("2 KB"), QStringLiteral("Zeile 1\nZeile 2")},
        {QString::fromUtf8("/data/Müller"), QString(), QString()},
        {QString::fromUtf8("/data/Müller - Dateien: 1")},
        {QString::fromUtf8("ß.txt"), QStringLiteral("0 B"), QString()},
    };
    if (twoPages)
        records.insert(records.begin() + 7, records[2]);
    return records;
}

/// The cell texts every table writer should give for the fixture, row by row:
/// the records, with the title as one cell whose lines are joined by a line feed.
inline std::vector<QStringList> fixtureCells(bool twoPages = false)
{
    std::vector<QStringList> rows = fixtureRecords(twoPages);
    rows[0] = QStringList{rows[0][0] + u'\n' + rows[1][0]};
    rows.erase(rows.begin() + 1);
    return rows;
}

/// One row of the value list: a file name, a size and a date as the report
/// prints them.
struct ValueRow {
    QString name;
    QString size;
    QString date;
};

/// Values that a narrow column must not turn into other values: sizes and dates
/// wider than their columns, a name with a line break, names with "fi" and "fl",
/// a name far wider than its column.
inline std::vector<ValueRow> valueRows()
{
    return {
        {QStringLiteral("fluffy"), QStringLiteral("123,456,789 B"), QStringLiteral("22.10.2006")},
        {QStringLiteral("file_90.log"), QStringLiteral("1.960.703 B"), QStringLiteral("13 Dec 2026")},
        {QStringLiteral("new\nline.txt"), QStringLiteral("0 B"), QStringLiteral("1.1.2000")},
        {QStringLiteral("ein sehr langer Dateiname, der nicht passt.txt"), QStringLiteral("12 B"),
         QStringLiteral("1.1.2000")},
    };
}

/// The first three value rows as a box of the value list shows them in the default font
/// (Liberation Sans at 13 px: digits 7.229 px, "." "," and space 3.612, "B"
/// 8.671, "D" 9.388, "e" 7.229, "c" 6.5, "…" 13): a size has 71.59 px, a date
/// 52.69. "1.960.703 B" (70.11) and "1.1.2000" (50.6) fit; "123,456,789 B"
/// (84.57) keeps "123,456,7" (57.83, + 13 fits; "123,456,78" would not), "22.10.2006"
/// keeps "22.10." (36.14; with "2" 43.37 + 13 would not fit), "13 Dec 2026" keeps
/// "13 De" (34.69; "13 Dec" 41.19 would not), and the two-line name shows its first
/// line and the mark.
inline std::vector<ValueRow> shownValueRows()
{
    return {
        {QStringLiteral("fluffy"), QString::fromUtf8("123,456,7…"), QString::fromUtf8("22.10.…")},
        {QStringLiteral("file_90.log"), QStringLiteral("1.960.703 B"), QString::fromUtf8("13 De…")},
        {QString::fromUtf8("new…"), QStringLiteral("0 B"), QStringLiteral("1.1.2000")},
    };
}

inline const QString ValueListTitle =
    QStringLiteral("# Liste der Dateien im Ordner /home/user/Bilder/Urlaub");

/// The value list prepared by the report engine on a page 80 mm wide without
/// margins: a one-line title across the page, a column header ("Name" left,
/// "Größe" centred, "Geändert am" right-aligned) and one band per row. Columns:
/// name 0-40 mm (left-aligned), size 40-60 mm and date 60-75 mm (right-aligned);
/// every band is 18 px high. Every box has the font family given, or the default.
inline std::shared_ptr<rpt::PreparedReport> valueListReport(const QString& family = {},
                                                            const std::vector<ValueRow>& values = valueRows())
{
    using namespace rpt;
    qmtest::TCountingRows rows(int(values.size()), [values](const QString& field, int i) {
        const ValueRow& v = values[size_t(i)];
        return field == "Name" ? v.name : field == "Size" ? v.size : v.date;
    });
    ReportDefinition def;
    def.page.widthMm = 80;
    def.page.heightMm = 100;
    def.page.leftMm = def.page.topMm = def.page.rightMm = def.page.bottomMm = 0;
    const QRectF name(0, 0, mmToPx(40), 18);
    const QRectF size(mmToPx(40), 0, mmToPx(20), 18);
    const QRectF date(mmToPx(60), 0, mmToPx(15), 18);
    Style left;
    left.font.family = family;
    Style centre = left;
    centre.align = HAlign::Center;
    Style right = left;
    right.align = HAlign::Right;

    Band title;
    title.kind = BandKind::Title;
    title.height = 18;
    title.add(View::makeText(QRectF(0, 0, mmToPx(80), 18), ValueListTitle, left));
    def.setBand(title);
    Band header;
    header.kind = BandKind::ColumnHeader;
    header.height = 18;
    header.add(View::makeText(name, QStringLiteral("Name"), left));
    header.add(View::makeText(size, QString::fromUtf8("Größe"), centre));
    header.add(View::makeText(date, QString::fromUtf8("Geändert am"), right));
    def.setBand(header);
    Band data;
    data.kind = BandKind::MasterData;
    data.height = 18;
    data.dataSource = &rows;
    data.add(View::makeField(name, &rows, QStringLiteral("Name"), left));
    data.add(View::makeField(size, &rows, QStringLiteral("Size"), right));
    data.add(View::makeField(date, &rows, QStringLiteral("Date"), right));
    def.setBand(data);
    ReportEngine engine;
    return engine.prepare(def);
}

/// One file as a list of the default columns prints it.
struct ListedFile {
    QString name;
    QString type;
    QString created;
    QString size;
};

/// Files whose values are wider than the default columns give them, as the
/// program formats them in the locale pinned now: sizes in bytes with the
/// separators the program takes from the locale, the creation date as date and
/// long time, and a name of 94 characters in words (so that the widened table
/// still fits the page a reader prints it on, shrunk as browsers shrink it).
inline std::vector<ListedFile> wideListedFiles()
{
    const auto size = [](int64_t bytes) {
        return TSizeInfo::Create(bytes).FormatSize(suByte, DefaultDecSepType(), 0, DefaultThousSepType());
    };
    const QString created = DateTimeToStr(*TDateTime::TryEncode(2026, 12, 13, 11, 18, 58));
    return {
        {QString::fromUtf8("Jahresbericht der Abteilung Forschung und Entwicklung mit allen Anhängen und "
                           "Tabellen 2026.pdf"),
         QStringLiteral("pdf"), created, size(123'456'789)},
        {QStringLiteral("Sicherung.tar"), QStringLiteral("tar"), created, size(26'227'354)},
        {QStringLiteral("Film.mkv"), QStringLiteral("mkv"), created, size(5'000'000'000)},
    };
}

/// A list as the default profile lays it out, prepared by the report engine: A4
/// with 10 mm margins, a title across the page, a column header and one band per
/// file; the columns Name (110 mm, left-aligned), Typ (20 mm, left-aligned),
/// Erstelldatum (40 mm) and Größe (20 mm, both right-aligned), every box framed
/// in grey, in the font family given at 10 pt (by default the desktop's "Sans
/// Serif", which the profile's fonts take; empty for the report's default).
inline std::shared_ptr<rpt::PreparedReport>
defaultColumnsReport(const std::vector<ListedFile>& files,
                     const QString& family = QStringLiteral("Sans Serif"))
{
    using namespace rpt;
    qmtest::TCountingRows rows(int(files.size()), [files](const QString& field, int i) {
        const ListedFile& f = files[size_t(i)];
        return field == "Name"           ? f.name
               : field == "Typ"          ? f.type
               : field == "Erstelldatum" ? f.created
                                         : f.size;
    });
    ReportDefinition def;
    Style look;
    look.font.family = family;
    look.frame = FrameAll;
    look.frameColor = qRgb(0x80, 0x80, 0x80);
    Style bold = look;
    bold.font.bold = true;
    const struct {
        const char* caption;
        double mm;
        HAlign align;
    } columns[] = {{"Name", 110, HAlign::Left},
                   {"Typ", 20, HAlign::Left},
                   {"Erstelldatum", 40, HAlign::Right},
                   {"Größe", 20, HAlign::Right}};

    Band title;
    title.kind = BandKind::Title;
    title.height = 20;
    title.add(View::makeText(QRectF(0, 0, def.page.bandWidthPx(), 20), QStringLiteral("# Liste"), bold));
    def.setBand(title);
    Band header;
    header.kind = BandKind::ColumnHeader;
    header.height = 18;
    Band data;
    data.kind = BandKind::MasterData;
    data.height = 18;
    data.dataSource = &rows;
    double x = 0;
    for (const auto& column : columns) {
        const QRectF box(x, 0, mmToPx(column.mm), 18);
        const QString caption = QString::fromUtf8(column.caption);
        Style headerLook = bold;
        headerLook.align = column.align;
        Style valueLook = look;
        valueLook.align = column.align;
        header.add(View::makeText(box, caption, headerLook));
        data.add(View::makeField(box, &rows, caption, valueLook));
        x += box.width();
    }
    def.setBand(header);
    def.setBand(data);
    ReportEngine engine;
    return engine.prepare(def);
}

/// How a list is formatted and read: the locale of the program and of the
/// reader (LANG for LibreOffice, the interface language for Chromium), and the
/// font family of the list's boxes.
struct ReaderCase {
    const char* locale;
    const char* language;
    const char* family;
};
inline constexpr ReaderCase ReaderCases[] = {{"de_DE.UTF-8", "de", "Sans Serif"},
                                             {"en_US.UTF-8", "en-US", "Sans Serif"},
                                             {"de_DE.UTF-8", "de", ""},
                                             {"en_US.UTF-8", "en-US", ""}};

/// Expects every name, date and size of the files to stand whole in the text a
/// reader laid out.
inline void expectEveryValueWhole(const QString& shown, const std::vector<ListedFile>& files)
{
    for (const ListedFile& f : files)
        for (const QString& value : {f.name, f.created, f.size})
            EXPECT_TRUE(shown.contains(value)) << value.toStdString() << " is not whole in:\n"
                                               << shown.toStdString();
}

/// The box whose text is `text`; fails the test when there is none.
inline rpt::PreparedObject& boxWithText(rpt::PreparedReport& report, const QString& text)
{
    for (rpt::PreparedPage& page : report.pages) {
        for (rpt::PreparedObject& o : page.objects) {
            if (o.kind == rpt::ObjectKind::Text && o.text == text)
                return o;
        }
    }
    ADD_FAILURE() << "no box holds " << text.toStdString();
    static rpt::PreparedObject none;
    return none;
}

/// A file name byte that is not valid UTF-8 as the program holds it (0xE9 as an
/// unpaired surrogate), and the U+FFFD every writer shows for it.
inline const QString NotUtf8Name = QString::fromUtf16(u"caf\xDCE9.txt");
inline const QString NotUtf8Shown = QString::fromUtf16(u"caf\xFFFD.txt");

/// Runs export_read.py on a file and gives its JSON answer.
inline QJsonObject readBack(const QString& kind, const QString& path, const QStringList& extra = {})
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(QM_SOURCE_DIR "/tests/platform/report/export_read.py"), kind, path} +
                extra);
    p.waitForFinished(120000);
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << err.toStdString();
    return doc.object();
}

/// The strings of a JSON array of strings.
inline QStringList strings(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue v : array.toArray())
        out << v.toString();
    return out;
}

} // namespace exporttest
