/*
 * Checks the progress hook that the file writers report through: while an ExportProgress object
 * lives, the writers pass percentages to its listener as they write. A 600-row report is run
 * through every writer in the Writers table. These runs check that events get processed, that
 * figures only rise and end at 100, and that an exception from the listener aborts the write
 * without touching an existing file. Two more tests call exportProgress and exportKeepAlive
 * directly. They show that a newer listener hides an older one, and that a file saved from inside
 * the listener does not call it again.
 */
#include "platform/report/ExportProgress.h"

#include "platform/report/ExportCsv.h"
#include "platform/report/ExportFile.h"
#include "platform/report/ExportHtml.h"
#include "platform/report/ExportRtf.h"
#include "platform/report/ExportSpreadsheetXml.h"
#include "platform/report/ExportText.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/XlsExport.h"
#include "platform/report/pdf/PdfWriter.h"
#include "support/ReportFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace rpt;

namespace {

// Rows of 20 px, two text boxes each, over several A4 pages.
std::shared_ptr<PreparedReport> manyPages(int rows)
{
    // The row source exists only while prepare runs; the returned report is used after it is
    // destroyed.
    qmtest::TCountingRows source(rows);
    ReportDefinition def;
    def.page.widthMm = 210;
    def.page.heightMm = 297;
    Band data;
    data.kind = BandKind::MasterData;
    data.height = 20;
    data.dataSource = &source;
    data.add(View::makeField(QRectF(0, 0, 200, 20), &source, "Name"));
    data.add(View::makeField(QRectF(200, 0, 100, 20), &source, "Size"));
    def.setBand(data);
    ReportEngine engine;
    return engine.prepare(def);
}

// Each entry adapts one writer to a shared signature; the name serves as the trace label and as
// the file extension.
const struct {
    const char* Name;
    std::function<bool(const PreparedReport&, const QByteArray&)> Write;
} Writers[] = {
    {"csv", [](const PreparedReport& r, const QByteArray& p) { return exportCsv(r, {}, p); }},
    {"pdf",
     [](const PreparedReport& r, const QByteArray& p) {
         // writePdf returns nothing, so it always reports true, and a failure can only show up as
         // an exception.
         writePdf(r, p, {});
         return true;
     }},
    {"xls", [](const PreparedReport& r, const QByteArray& p) { return exportXls(r, p, {}); }},
    {"txt", [](const PreparedReport& r, const QByteArray& p) { return exportText(r, {}, p); }},
    {"html", [](const PreparedReport& r, const QByteArray& p) { return exportHtml(r, {}, p); }},
    {"xml", [](const PreparedReport& r, const QByteArray& p) { return exportSpreadsheetXml(r, {}, p); }},
    {"rtf", [](const PreparedReport& r, const QByteArray& p) { return exportRtf(r, {}, p); }},
};

} // namespace

TEST(ExportProgressTest, EveryWriterLetsEventsRunAndTellsRisingFiguresUpToTheEnd)
{
    const std::shared_ptr<PreparedReport> report = manyPages(600);
    // Several pages give each writer enough work to report the five or more distinct figures the
    // test asks for.
    ASSERT_GE(report->pages.size(), 5u);
    QTemporaryDir dir;
    for (const auto& w : Writers) {
        SCOPED_TRACE(w.Name);
        bool fired = false;
        // A zero-delay timer fires only if something runs the event loop during the write; here
        // only the listener does that, through processEvents.
        QTimer::singleShot(0, [&fired] { fired = true; });
        std::vector<int> figures;
        int callsAtTheEnd = 0; // calls once 100 was told: the writing should be over
        int calls = 0;
        bool firedBeforeEnd = false;
        {
            const ExportProgress progress(
                [&](int APercent) {
                    ++calls;
                    // Counts calls that arrive after 100 was already recorded, which is work still
                    // going on while the bar looks full.
                    if (!figures.empty() && figures.back() == 100)
                        ++callsAtTheEnd;
                    // Negative values carry no figure (keep-alive calls tell -1, as the
                    // nested-listener test shows), so they are not recorded.
                    if (APercent >= 0)
                        figures.push_back(APercent);
                    QCoreApplication::processEvents();
                },
                0);
            // The enclosing scope ends the listener right after the write, so firedBeforeEnd
            // reflects only what ran during writing.
            ASSERT_TRUE(w.Write(*report, QFile::encodeName(dir.filePath(QString("r.") + w.Name))));
            firedBeforeEnd = fired;
        }
        EXPECT_TRUE(firedBeforeEnd) << "no event ran while the file was written";
        ASSERT_GE(figures.size(), 5u);
        // Using less_equal as the order makes is_sorted fail on any equal or falling neighbour, so
        // 10, 20, 20 fails: the figures must rise strictly.
        EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end(), std::less_equal<int>()) &&
                    std::adjacent_find(figures.begin(), figures.end()) == figures.end());
        EXPECT_EQ(figures.back(), 100);
        // A walk that only measures the rows (widening columns, reading the cells
        // ahead) tells no figure, and a last pass over the whole file (the PDF's,
        // the workbook's directory) comes before the end: the bar is not full
        // while the file is still being written.
        EXPECT_LE(callsAtTheEnd, 2) << "of " << calls << " calls";
        // Runs the timer if it has not fired yet, so its callback never touches fired after that
        // variable leaves scope.
        QCoreApplication::processEvents();
    }
}

TEST(ExportProgressTest, AWriteBrokenOffByTheListenerKeepsTheOldFile)
{
    const std::shared_ptr<PreparedReport> report = manyPages(600);
    QTemporaryDir dir;
    for (const auto& w : Writers) {
        SCOPED_TRACE(w.Name);
        const QString file = dir.filePath(QString("r.") + w.Name);
        {
            // Known content is placed at the target first, so the test can tell whether the
            // broken-off write replaced it.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const ExportProgress progress(
            [](int APercent) {
                // Throwing once half the work is done stops the write partway through the file,
                // not before it starts.
                if (APercent >= 50)
                    throw std::runtime_error("stopped");
            },
            0);
        bool written = true;
        // A writer may report the abort as false or let the exception through; both count as not
        // written.
        try {
            written = w.Write(*report, QFile::encodeName(file));
        } catch (const std::exception&) {
            written = false;
        }
        EXPECT_FALSE(written);
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "old");
        // Exactly one file must remain, the old one, with no partial or temporary file beside it;
        // the listing is printed on failure.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
        // Removing the file keeps the count at one for the next writer, which uses a different
        // extension.
        QFile::remove(file);
    }
}

// The listener ends the write at its first call, for the table writers while the
// grid is still laid out: the write fails as any other failure does, with its
// reason and no file left; these writers tell a failure, they do not raise it.
TEST(ExportProgressTest, AWriteBrokenOffByTheListenerAtItsFirstCallFailsWithAReason)
{
    const std::shared_ptr<PreparedReport> report = manyPages(600);
    QTemporaryDir dir;
    // Only writers that take an error string are listed here, so the PDF writer is left out.
    const std::function<bool(const PreparedReport&, const QByteArray&, QString*)> writers[] = {
        [](const PreparedReport& r, const QByteArray& p, QString* e) { return exportCsv(r, {}, p, e); },
        [](const PreparedReport& r, const QByteArray& p, QString* e) { return exportXls(r, p, {}, e); },
        [](const PreparedReport& r, const QByteArray& p, QString* e) { return exportText(r, {}, p, e); },
        [](const PreparedReport& r, const QByteArray& p, QString* e) { return exportHtml(r, {}, p, e); },
        [](const PreparedReport& r, const QByteArray& p, QString* e) {
            return exportSpreadsheetXml(r, {}, p, e);
        },
        [](const PreparedReport& r, const QByteArray& p, QString* e) { return exportRtf(r, {}, p, e); },
    };
    for (size_t i = 0; i < std::size(writers); ++i) {
        SCOPED_TRACE(i);
        const QString file = dir.filePath(QStringLiteral("r%1").arg(i));
        // The listener throws on its very first call, so every writer is stopped at its first
        // report.
        const ExportProgress progress([](int) { throw std::runtime_error("stopped"); }, 0);
        bool written = true;
        QString reason;
        EXPECT_NO_THROW(written = writers[i](*report, QFile::encodeName(file), &reason));
        EXPECT_FALSE(written);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(QFile::exists(file));
    }
    // No writer left a file, hidden or not, in the directory.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ExportProgressTest, FiguresNeverGoBackAndOnlyTheNewestListenerHears)
{
    std::vector<int> outer, inner;
    const ExportProgress outerProgress([&](int p) { outer.push_back(p); }, 0);
    exportProgress(1, 4);
    {
        const ExportProgress innerProgress([&](int p) { inner.push_back(p); }, 0);
        // From here until innerProgress is destroyed, only the inner listener is called.
        exportProgress(1, 2, 1, 2); // 75 %
        exportProgress(1, 2, 0, 2); // 25 %: no new figure
        exportKeepAlive();
        exportProgress(2, 2, 1, 2);
    }
    exportProgress(2, 4);
    // The 25 would fall below 75, so it arrives as -1, and so does the keep-alive; the last call
    // brings the inner listener to 100.
    EXPECT_EQ(inner, (std::vector<int>{75, -1, -1, 100}));
    // The outer listener hears 25 before the inner one exists and 50 after it is gone, and none of
    // the inner calls.
    EXPECT_EQ(outer, (std::vector<int>{25, 50}));
}

// The hook lets events run, and one of them may save a file (settings, a
// profile): that write is heard by nobody, and the export goes on being heard.
TEST(ExportProgressTest, AFileWrittenFromTheHookDoesNotCallItAgain)
{
    QTemporaryDir dir;
    const QByteArray other = QFile::encodeName(dir.filePath("settings.xml"));
    int depth = 0, deepest = 0, calls = 0;
    bool written = false;
    const ExportProgress progress(
        [&](int) {
            ++calls;
            ++depth;
            deepest = std::max(deepest, depth);
            // Only the outermost call writes the file, and only once; if the nested write called
            // the hook again, depth would reach 2.
            if (depth == 1 && !written)
                written = writeExportFile(other, [](QIODevice& d) {
                    ExportStream out(d);
                    out << QString(100000, u'x');
                    out.flush();
                });
            --depth;
        },
        0);
    // Two hook calls come from here: the keep-alive and the figure. The nested write adds none, so
    // calls stays at 2.
    exportKeepAlive();
    exportProgress(1, 2);
    EXPECT_TRUE(written);
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(calls, 2);
    // The nested write finished whole even though no listener heard it.
    EXPECT_EQ(QFileInfo(dir.filePath("settings.xml")).size(), 100000);
}
