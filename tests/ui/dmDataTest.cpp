/*
 * Tests the data module's update check at start and the F1 help, running a whole shell against the
 * local update server. Each parameterised case sets the check option, the language and the last
 * reported version, builds the shell and waits for the server's connection to close. It then
 * checks the number of requests, whether FormUpdateInfo was shown modally and with what content,
 * and which version is stored afterwards. Further tests check that a shell destroyed right after
 * creation never reaches the server, that F1 opens the help of the current language or reports why
 * it cannot, and that LanguageFolder follows the language option.
 */
#include "ShellFixture.h"
#include "UpdateServer.h"

#include "rtl/FileNames.h"
#include "ui/frmMain.h"
#include "ui/uFormAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <ostream>

namespace {

using qmtest::TShellTest;
using qmtest::TUpdateServer;
using qmtest::UpdateDocument;

// One row of the table below: CheckOn switches the check, LastReported seeds the stored setting,
// Body is the server's reply, Shown and ShownContent describe the expected dialog, and StoredAfter
// is the setting expected at the end.
struct TUpdateCase {
    const char* Name;
    bool CheckOn;
    TLanguageType Language;
    const char* LastReported;
    QByteArray Body;
    bool Shown;
    QStringList ShownContent;
    const char* StoredAfter;
};

/// The case's name in test listings instead of its bytes.
void PrintTo(const TUpdateCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class UpdateCheckAtStart : public TShellTest, public ::testing::WithParamInterface<TUpdateCase> {};

TEST_P(UpdateCheckAtStart, AnnouncesANewerVersionOnce)
{
    const TUpdateCase& c = GetParam();
    TUpdateServer server(c.Body);
    Options().SetCheckForUpdates(c.CheckOn);
    Options().SetLanguageType(c.Language);
    Settings().SetLastReportedVersion(QString::fromLatin1(c.LastReported));
    MakeShell({}, 0);
    if (c.CheckOn) {
        // A closed connection proves the reply was sent; the short wait after it lets the queued
        // reply be handled before anything is checked.
        QTRY_COMPARE_WITH_TIMEOUT(server.Closed(), 1, 10'000);
        // The reply reaches the data module through the event loop.
        QTest::qWait(200);
    } else {
        // With the check off nothing happens that could be waited for, so the test waits a fixed
        // time before asserting that no request came.
        QTest::qWait(300);
    }
    EXPECT_EQ(server.Requests(), c.CheckOn ? 1 : 0);
    const QList<qmtest::TUiCall> shown = Ui->CallsOf(QStringLiteral("ShowModal"));
    if (c.Shown) {
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().Text, QStringLiteral("FormUpdateInfo"));
        EXPECT_EQ(shown.first().Content, c.ShownContent);
    } else {
        EXPECT_TRUE(shown.isEmpty());
    }
    // The stored version follows whatever version the server parsed, even a lower one
    // ("AnnouncedLater" goes from 3.0.0 to 2.0.0), and stays as it was when the body carries no
    // version.
    EXPECT_EQ(Settings().LastReportedVersion(), QString::fromLatin1(c.StoredAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCheckAtStart,
    ::testing::Values(
        TUpdateCase{"CheckOff", false, lngDe, "1.5.0", UpdateDocument("2", "0", "0"), false, {}, "1.5.0"},
        TUpdateCase{"NewerGerman",
                    true,
                    lngDe,
                    "1.5.0",
                    UpdateDocument("2", "0", "0"),
                    true,
                    {"2.0.0", "Neue Spalten", "Schneller"},
                    "2.0.0"},
        TUpdateCase{"NewerEnglish",
                    true,
                    lngEn,
                    "0.0.0",
                    UpdateDocument("2", "0", "1"),
                    true,
                    {"2.0.1", "New columns", "Faster"},
                    "2.0.1"},
        TUpdateCase{"InvalidSettingCountsAsOneZeroZero",
                    true,
                    lngDe,
                    "x",
                    UpdateDocument("1", "0", "1"),
                    true,
                    {"1.0.1", "Neue Spalten", "Schneller"},
                    "1.0.1"},
        TUpdateCase{
            "AlreadyAnnounced", true, lngDe, "2.0.0", UpdateDocument("2", "0", "0"), false, {}, "2.0.0"},
        TUpdateCase{
            "AnnouncedLater", true, lngDe, "3.0.0", UpdateDocument("2", "0", "0"), false, {}, "2.0.0"},
        TUpdateCase{"LowerThanOwn", true, lngDe, "0.0.0", UpdateDocument("0", "9", "0"), false, {}, "0.9.0"},
        TUpdateCase{"EmptyContent", true, lngDe, "1.5.0", QByteArray(), false, {}, "1.5.0"},
        TUpdateCase{"ErrorPageWithoutVersion",
                    true,
                    lngDe,
                    "1.5.0",
                    "<html><body>Service unavailable</body></html>",
                    false,
                    {},
                    "1.5.0"},
        TUpdateCase{"DocumentWithoutVersion",
                    true,
                    lngDe,
                    "1.5.0",
                    "<UpdateInfo><Changelog/></UpdateInfo>",
                    false,
                    {},
                    "1.5.0"}),
    [](const ::testing::TestParamInfo<TUpdateCase>& info) { return std::string(info.param.Name); });

TEST_F(TShellTest, DestroyingTheDataModuleAbandonsARunningDownload)
{
    TUpdateServer server(UpdateDocument("9", "0", "0"));
    Options().SetCheckForUpdates(true);
    MakeShell({}, 200);
    // The shell is destroyed at once, so the wait afterwards shows that no request reached the
    // server and that no UI call was made.
    Shell.reset();
    QTest::qWait(400);
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_TRUE(Ui->Calls.isEmpty());
}

// --- Help ---

/// Presses F1 on the active main window.
void PressF1()
{
    // The window is shown and activated first so that the key press reaches FormMain; if it never
    // becomes active, the assertion stops here.
    FormMain->show();
    FormMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
    QTest::keyClick(FormMain, Qt::Key_F1);
}

/// A file in the program folder for the test's lifetime (the only test that puts
/// help files there, so that tests running at once never see each other's).
class TScopedProgramFile {
public:
    // Creates the parent folders, records whether the file already existed and only then creates
    // an empty file, so that the destructor removes only a file this object made.
    explicit TScopedProgramFile(const QString& ARelative) : FPath(ProgramFolder() + ARelative)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(FPath).path()));
        FExisted = QFile::exists(FPath);
        QFile file(FPath);
        if (!FExisted) {
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    ~TScopedProgramFile()
    {
        if (!FExisted)
            QFile::remove(FPath);
    }
    TScopedProgramFile(const TScopedProgramFile&) = delete;
    TScopedProgramFile& operator=(const TScopedProgramFile&) = delete;

    [[nodiscard]] const QString& Path() const { return FPath; }

private:
    QString FPath;
    bool FExisted = false;
};

TEST_F(TShellTest, F1OpensTheHelpOfTheLanguageOrSaysWhyNot)
{
    // Neither German help file may exist, so the first F1 must fail; only the English HTML file is
    // created.
    ASSERT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("Languages/lngDe/help-de.html")));
    ASSERT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("Languages/lngDe/help-de.pdf")));
    const TScopedProgramFile help(QStringLiteral("Languages/lngEn/help-en.html"));
    QList<QUrl> opened;
    bool accept = true;
    // The opener records each URL and returns accept, so the test can later make the desktop
    // refuse; the previous opener is kept so that it can be put back.
    const TShellOpener before = SetShellOpener([&](const QUrl& AUrl) {
        opened.append(AUrl);
        return accept;
    });
    Options().SetLanguageType(lngDe);
    MakeShell();

    // German: no help file.
    PressF1();
    QList<qmtest::TUiCall> errors = Ui->CallsOf(QStringLiteral("ShowError"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.first().Text, QStringLiteral("Die Hilfedatei wurde nicht gefunden."));
    EXPECT_TRUE(opened.isEmpty());

    // The language changes to English: the English help opens.
    Options().SetLanguageType(lngEn);
    LanguageManager().SetLanguage(lngEn);
    Messenger().InformReceivers(msgLanguageChanged);
    PressF1();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), ShellUrlFor(help.Path()));
    // Still one error, because the successful open added none.
    EXPECT_EQ(Ui->CallsOf(QStringLiteral("ShowError")).size(), 1);

    // The desktop refuses it.
    accept = false;
    PressF1();
    // The opener is put back before the assertions, so a failing ASSERT does not leave the
    // recording opener installed.
    SetShellOpener(before);
    errors = Ui->CallsOf(QStringLiteral("ShowError"));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.last().Text, QStringLiteral("The help file could not be opened."));
}

TEST(FormAccess, LanguageFolderFollowsTheOptions)
{
    // Options are global, so the language is saved here and put back at the end.
    const TLanguageType before = Options().LanguageType();
    Options().SetLanguageType(lngEn);
    EXPECT_EQ(LanguageFolder(), ProgramFolder() + QStringLiteral("Languages/lngEn/"));
    Options().SetLanguageType(lngDe);
    EXPECT_EQ(LanguageFolder(), ProgramFolder() + QStringLiteral("Languages/lngDe/"));
    Options().SetLanguageType(before);
}

} // namespace
