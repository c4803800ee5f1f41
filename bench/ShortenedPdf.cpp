// Values the PDF shortens with "…" against the same values shown whole: a listing
// whose boxes are too narrow for its values is saved as PDF with the program's
// default profile, and with every column as wide as its widest value (automatic
// widths), the two taking turns. Two listings, each scanned from a tree written
// for it: 600 files with real-length long names (150 to 250 characters, words,
// numbers, dates, umlauts) in one folder; and 600 files with short names in
// folders nested so deep that their full paths are 150 to 250 characters long,
// with a full-path column added after the default ones, past the right edge of
// the portrait page. Each save is the program's: the report built for PDF, then
// written. Goals for each listing: the file with shortened values has at most 1.5
// times the bytes of the one with automatic widths, and its save takes at most
// 1.5 times as long (median of the rounds' ratios).
#include "bench/DocumentTree.h"
#include "bench/Sides.h"
#include "engine/ExportSettings.h"
#include "engine/ProcessObjects.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uUser.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rounds = 15;
constexpr int FileCount = 600;
constexpr double GoalRatio = 1.5;
constexpr int FullPathWidthMm = 60;

const char* const Words[] = {
    "Protokoll",      "Sitzung",        "Jahresbericht", "Kostenvoranschlag", "Müller",
    "Schäfer",        "Rechnung",       "Entwurf",       "überarbeitet",      "final",
    "Kopie",          "Anhang",         "Angebot",       "Bauabschnitt",      "Grundriss",
    "Erdgeschoss",    "Obergeschoss",   "Lieferschein",  "Übersicht",         "Planung",
    "Abnahme",        "Gewährleistung", "Heizung",       "Sanitär",           "Elektro",
    "Fenster",        "Türen",          "Außenanlagen",  "Schifffahrt",       "Rollläden",
    "Stellungnahme",  "Gutachten",      "Nachtrag",      "Beschluss",         "Verwaltung",
    "Hausverwaltung", "Eigentümer",     "Versammlung",   "Wirtschaftsplan",   "Abrechnung",
    "Fotos",          "Mängelliste"};
const char* const Joins[] = {" ", " ", " ", " - ", "_", ", ", " + "};
const char* const Endings[] = {".pdf", ".docx", ".xlsx", ".jpg", ".odt", ".txt"};

/// A text of words, numbers and dates between AMin and AMax characters (UTF-16)
/// and at most 250 bytes of UTF-8, with the ending when one is given.
QString LongText(std::mt19937& ARandom, int AMin, int AMax, const QString& AEnding)
{
    const int length = AMin + int(ARandom() % unsigned(AMax - AMin + 1));
    QString text;
    while (text.size() + AEnding.size() < length) {
        switch (ARandom() % 6) {
        case 0:
            text += QStringLiteral("%1-%2-%3")
                        .arg(2015 + ARandom() % 12)
                        .arg(1 + ARandom() % 12, 2, 10, QChar('0'))
                        .arg(1 + ARandom() % 28, 2, 10, QChar('0'));
            break;
        case 1:
            text += QStringLiteral("Nr. %1").arg(ARandom() % 10000);
            break;
        default:
            text += QString::fromUtf8(Words[ARandom() % std::size(Words)]);
        }
        text += QString::fromUtf8(Joins[ARandom() % std::size(Joins)]);
    }
    text = text.left(length - AEnding.size()).trimmed() + AEnding;
    while (text.toUtf8().size() > 250)
        text.remove(text.size() - AEnding.size() - 1, 1);
    return text;
}

bool WriteFile(const QString& APath)
{
    const int fd = ::open(QFile::encodeName(APath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

/// 600 files with long names in one folder.
bool WriteLongNames(const QString& ARoot)
{
    std::mt19937 random(150);
    if (!QDir().mkpath(ARoot))
        return false;
    for (int i = 0; i < FileCount; ++i) {
        const QString ending = QString::fromLatin1(Endings[random() % std::size(Endings)]);
        if (!WriteFile(ARoot + u'/' + LongText(random, 150, 250, ending)))
            return false;
    }
    return true;
}

/// 600 files with short names in 30 folders nested so deep that the files' full
/// paths below the root are 150 to 250 characters long.
bool WriteDeepPaths(const QString& ARoot)
{
    std::mt19937 random(250);
    for (int folder = 0; folder < 30; ++folder) {
        const int below = 150 + int(random() % 101) - 24;
        QString path = ARoot;
        int length = 0;
        while (length < below) {
            QString part = LongText(random, 15, 40, {});
            part.truncate(std::max(8, std::min<int>(int(part.size()), below - length)));
            part = part.trimmed();
            path += u'/' + part;
            length += int(part.size()) + 1;
        }
        if (!QDir().mkpath(path))
            return false;
        for (int i = 0; i < FileCount / 30; ++i) {
            if (!WriteFile(path +
                           QStringLiteral("/Rechnung %1-%2.pdf").arg(2020 + i % 6).arg(folder * 100 + i)))
                return false;
        }
    }
    return true;
}

struct TSave {
    bench::TTimes Times;
    double Build = 0;
    qint64 Bytes = 0;
    size_t Pages = 0;
};

/// The program's save to PDF with every column's width automatic or as the
/// profile gives it.
TSave Save(bool AAutomatic, const QString& AFile)
{
    TColumnInfoList& columns = Profile().Columns();
    for (int i = 0; i < columns.Count(); ++i)
        columns[i].SetAutoWidth(AAutomatic);
    TSave save;
    save.Times = bench::TimeInProcess([&] {
        TReportGenerator generator(nullptr, nullptr);
        generator.SetProcessEvents({});
        save.Build = bench::SecondsOf([&] { generator.GenerateReport(); });
        const auto report = generator.Report();
        if (!report || !report->complete) {
            std::fprintf(stderr, "the report was not built\n");
            std::exit(1);
        }
        save.Pages = report->pages.size();
        Settings().FrExport().ExportReport(*report, AFile, expPdf);
    });
    save.Bytes = QFileInfo(AFile).size();
    return save;
}

/// Scans the tree and saves its listing both ways, taking turns; prints the
/// figures and the verdicts.
void RunCase(const char* AName, const QString& ARoot, const QString& AScratch)
{
    bench::ScanAndFilter(ARoot.toStdString());
    std::vector<TSave> saves[2];
    const std::vector<bench::TSide> sides = {
        {"default widths, values shortened",
         [&] {
             saves[0].push_back(Save(false, AScratch + QStringLiteral("/shortened.pdf")));
             return saves[0].back().Times;
         }},
        {"automatic widths, values whole",
         [&] {
             saves[1].push_back(Save(true, AScratch + QStringLiteral("/whole.pdf")));
             return saves[1].back().Times;
         }},
    };
    const std::vector<bench::TSideTimes> times = bench::Alternate(Rounds, sides);
    std::vector<double> ratios;
    for (int round = 0; round < Rounds; ++round)
        ratios.push_back(times[0].Wall[size_t(round)] / times[1].Wall[size_t(round)]);
    const double timeRatio = bench::TSideTimes::Median(ratios);
    const TSave& shortened = saves[0].back();
    const TSave& whole = saves[1].back();
    const double byteRatio = double(shortened.Bytes) / double(whole.Bytes);

    std::printf("Shortened PDF: %s, %d files; load average %s\n", AName, FileCount,
                bench::LoadAverage().c_str());
    for (size_t i = 0; i < sides.size(); ++i) {
        const TSave& last = saves[i].back();
        std::printf("Shortened PDF: %-34s %6zu pages %10lld bytes; save wall min %7.3f s median %7.3f s "
                    "(last build %.3f s)\n",
                    sides[i].Name.c_str(), last.Pages, static_cast<long long>(last.Bytes), times[i].MinWall(),
                    times[i].MedianWall(), last.Build);
    }
    std::printf("Shortened PDF: %s: bytes %.2f times those of the values whole, goal <= %.2f: %s\n", AName,
                byteRatio, GoalRatio, bench::Verdict(byteRatio <= GoalRatio));
    std::printf(
        "Shortened PDF: %s: save time %.2f times that of the values whole (median of the rounds; %.2f "
        "by least times), goal <= %.2f: %s\n",
        AName, timeRatio, times[0].MinWall() / times[1].MinWall(), GoalRatio,
        bench::Verdict(timeRatio <= GoalRatio));
}

} // namespace

int main(int argc, char** argv)
{
    bench::PinGermanJobEnvironment();
    QTemporaryDir dir;
    // The program's settings stay in the scratch folder.
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit());
    QGuiApplication app(argc, argv);
    TProcessObjects processObjects;
    if (!bench::NoArguments(argc, argv))
        return 2;
    const QString names = dir.path() + QStringLiteral("/Lange Namen");
    const QString paths = dir.path() + QStringLiteral("/Tiefe Ordner");
    if (!dir.isValid() || !WriteLongNames(names) || !WriteDeepPaths(paths)) {
        std::fprintf(stderr, "cannot write the trees in %s\n", qPrintable(dir.path()));
        return 1;
    }
    Settings().SetRealtimePreview(false);
    Profile().SetExportType(expPdf);

    RunCase("long names", names, dir.path());
    // The full path after the default columns, which fill the portrait page's width.
    Profile().Columns().Add(sokFullPath).SetWidth(FullPathWidthMm);
    RunCase("full path past the page edge", paths, dir.path());
    return 0;
}
