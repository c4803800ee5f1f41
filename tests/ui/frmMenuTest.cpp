/*
 * Tests the menu page in the main window's menu tab: its place and version line, the manual update
 * check, the web links, keyboard access and re-translation. TMenuTest sets the options language,
 * builds the shell and shows the main window on the menu page. A local TUpdateServer answers
 * update requests with a chosen body and counts them, and a replaceable shell opener records the
 * URLs that links open. Message boxes and modal dialogs are recorded in Ui->Calls, and
 * Ui->OnShowModal lets a test read a dialog while it is shown.
 */
#include "ShellFixture.h"
#include "UpdateServer.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVLabel.h"
#include "rtl/AppVersion.h"
#include "ui/frmMenu.h"
#include "ui/frmUpdateInfo.h"
#include "ui/uFormAccess.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

namespace {

using qmtest::TShellTest;
using qmtest::TUiCall;
using qmtest::TUpdateServer;
using qmtest::UpdateDocument;

// The expected texts are compared verbatim with what the Ui fake records.
const QString ServerMessageDe = QString::fromUtf8(
    "Der Server ist im Moment nicht zu erreichen. Bitte versuchen Sie es zu einem späteren Zeitpunkt noch "
    "einmal.");
const QString UpToDateDe = QString::fromUtf8("Ihre Version von Quillmere ist auf dem neuesten Stand!");
const QString UpToDateEn = QStringLiteral("Your version of Quillmere is up to date!");

/// The update document at the program's own version plus the given steps.
QByteArray DocumentAtOwnVersionPlus(int AMajor, int AMinor, int ARelease)
{
    const TVersionInfoRec& own = OwnVersion();
    return UpdateDocument(QByteArray::number(own.MajorVersion + AMajor),
                          QByteArray::number(own.MinorVersion + AMinor),
                          QByteArray::number(own.ReleaseVersion + ARelease));
}

// The same version as "major.minor.release", the form the notice shows as its first content line
// and in its title.
QString OwnVersionPlus(int AMajor, int AMinor, int ARelease)
{
    const TVersionInfoRec& own = OwnVersion();
    return QStringLiteral("%1.%2.%3")
        .arg(own.MajorVersion + AMajor)
        .arg(own.MinorVersion + AMinor)
        .arg(own.ReleaseVersion + ARelease);
}

class TMenuTest : public TShellTest {
protected:
    // Dereferences the cast, so it may only be called after MakeMenu has asserted that FormMenu
    // really is a TFormMenu.
    TFormMenu& Menu() const { return *qobject_cast<TFormMenu*>(FormMenu.data()); }

    /// The shell with the options' language, the main window shown on the menu page.
    void MakeMenu(TLanguageType ALanguage)
    {
        // The language must be set in the options before MakeShell, so the shell starts in it.
        Options().SetLanguageType(ALanguage);
        MakeShell();
        ASSERT_NE(qobject_cast<TFormMenu*>(FormMenu.data()), nullptr);
        FormMain->show();
        FormMain->activateWindow();
        // An active window is needed so that the following mouse and key clicks reach their
        // widgets.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
        // The first showing selects the actions page.
        FormMain->pcMain->setCurrentPage(FormMain->tbsMenu);
    }

    /// Clicks the update button and waits until the fake has seen ACount calls in all.
    void CheckForUpdates(qsizetype ACount = 1)
    {
        // The answer arrives asynchronously over the network; ACount counts every recorded call,
        // earlier ones included, and the wait allows up to 10 s.
        QTest::mouseClick(Menu().btnUpdate, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Ui->Calls.size(), ACount, 10'000);
    }
};

// Besides the texts, the update notice must be parented to the main window, and every text of both
// windows must have its own control path.
TEST_F(TMenuTest, SitsInTheMenuTabAndShowsTheOwnVersion)
{
    MakeMenu(lngDe);
    EXPECT_EQ(FormMenu->parentWidget(), FormMain->tbsMenu);
    EXPECT_TRUE(Menu().isVisible());
    EXPECT_EQ(Menu().lblVersion->Caption(), QStringLiteral("Version: ") + GetOwnVersionString());
    EXPECT_EQ(Menu().lblLinksDescr->Caption(), QStringLiteral("Links"));
    EXPECT_EQ(qobject_cast<TFormUpdateInfo*>(FormUpdateInfo.data())->parent(), FormMain.data());
    // Every text of both windows is recorded under a path of its own.
    EXPECT_EQ(ControlPathProblems({FormMenu.data(), FormUpdateInfo.data()}), QStringList());
}

// --- The manual update check against a local server ---

struct TCheckCase {
    // One row per server answer. Body is what the server serves; Content is the notice's lines,
    // with the new version first and the changelog after it; Title is the expected status caption
    // of the notice.
    const char* Name;
    TLanguageType Language;
    QByteArray Body;
    /// "ShowInformation" with the text, or "ShowModal" of the notice.
    const char* Kind;
    QString Text;
    QStringList Content;
    QString Title;
};

// Prints a case by its name in gtest output.
void PrintTo(const TCheckCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class ManualUpdateCheck : public TMenuTest, public ::testing::WithParamInterface<TCheckCase> {};

TEST_P(ManualUpdateCheck, ShowsWhatTheServerAnswered)
{
    const TCheckCase& c = GetParam();
    TUpdateServer server(c.Body);
    // The manual check ignores what the check at start announced last.
    Settings().SetLastReportedVersion(QStringLiteral("99.0.0"));
    MakeMenu(c.Language);
    QString title;
    QString memo;
    // Runs while the notice is shown, the only point at which its caption and changelog memo can
    // be read.
    Ui->OnShowModal = [&](QDialog& ADialog) {
        if (auto* notice = qobject_cast<TFormUpdateInfo*>(&ADialog)) {
            title = notice->lblDialogStatus->Caption();
            memo = notice->memoChanges->toPlainText();
        }
    };
    CheckForUpdates();
    EXPECT_EQ(server.Requests(), 1);
    const TUiCall& call = Ui->Calls.first();
    EXPECT_EQ(call.Kind, QString::fromLatin1(c.Kind));
    if (call.Kind == QLatin1String("ShowModal")) {
        EXPECT_EQ(call.Text, QStringLiteral("FormUpdateInfo"));
        EXPECT_EQ(call.Content, c.Content);
        EXPECT_EQ(title, c.Title);
        // The memo holds the changelog lines only, which is Content without its first entry, one
        // line each.
        EXPECT_EQ(memo, c.Content.mid(1).join(QLatin1Char('\n')));
    } else {
        EXPECT_EQ(call.Text, c.Text);
    }
    EXPECT_EQ(Settings().LastReportedVersion(), QStringLiteral("99.0.0"));
}

// An empty body, an HTML error page and a document without a version all give the server message;
// an equal or older version gives the up-to-date text; a newer one gives the notice with the
// changelog in the options language.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManualUpdateCheck,
    ::testing::Values(
        TCheckCase{"EmptyContent", lngDe, QByteArray(), "ShowInformation", ServerMessageDe, {}, {}},
        TCheckCase{"ErrorPageServedAsSuccess",
                   lngDe,
                   "<html><body>Service unavailable</body></html>",
                   "ShowInformation",
                   ServerMessageDe,
                   {},
                   {}},
        TCheckCase{"DocumentWithoutVersion",
                   lngDe,
                   "<UpdateInfo><Changelog><De><Lines><Line>x</Line></Lines></De></Changelog></UpdateInfo>",
                   "ShowInformation",
                   ServerMessageDe,
                   {},
                   {}},
        TCheckCase{"ServerMessageInEnglish",
                   lngEn,
                   QByteArray(),
                   "ShowInformation",
                   QStringLiteral("The server cannot be reached at the moment. Please try again later."),
                   {},
                   {}},
        TCheckCase{"OwnVersionGerman",
                   lngDe,
                   DocumentAtOwnVersionPlus(0, 0, 0),
                   "ShowInformation",
                   UpToDateDe,
                   {},
                   {}},
        TCheckCase{"OwnVersionEnglish",
                   lngEn,
                   DocumentAtOwnVersionPlus(0, 0, 0),
                   "ShowInformation",
                   UpToDateEn,
                   {},
                   {}},
        TCheckCase{
            "OlderVersion", lngDe, UpdateDocument("0", "9", "0"), "ShowInformation", UpToDateDe, {}, {}},
        TCheckCase{"NewerGerman",
                   lngDe,
                   DocumentAtOwnVersionPlus(0, 0, 1),
                   "ShowModal",
                   {},
                   {OwnVersionPlus(0, 0, 1), QStringLiteral("Neue Spalten"), QStringLiteral("Schneller")},
                   QString::fromUtf8("Quillmere v%1 ist verfügbar").arg(OwnVersionPlus(0, 0, 1))},
        TCheckCase{"NewerEnglish",
                   lngEn,
                   DocumentAtOwnVersionPlus(1, 0, 0),
                   "ShowModal",
                   {},
                   {OwnVersionPlus(1, 0, 0), QStringLiteral("New columns"), QStringLiteral("Faster")},
                   QStringLiteral("Quillmere v%1 is available").arg(OwnVersionPlus(1, 0, 0))}),
    [](const ::testing::TestParamInfo<TCheckCase>& info) { return std::string(info.param.Name); });

// The second click comes before the first answer: both requests reach the server and each gives
// its own notice with the new version, so a click is not dropped while a check runs.
TEST_F(TMenuTest, TwoClicksInARowGiveTwoResults)
{
    TUpdateServer server(DocumentAtOwnVersionPlus(0, 1, 0));
    MakeMenu(lngDe);
    QTest::mouseClick(Menu().btnUpdate, Qt::LeftButton);
    QTest::mouseClick(Menu().btnUpdate, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Ui->Calls.size(), 2, 10'000);
    EXPECT_EQ(server.Requests(), 2);
    for (const TUiCall& call : Ui->Calls) {
        EXPECT_EQ(call.Kind, QStringLiteral("ShowModal"));
        EXPECT_EQ(call.Content.value(0), OwnVersionPlus(0, 1, 0));
    }
}

// --- Web pages ---

struct TLinkCase {
    TLanguageType Language;
    const char* Link;
    const char* Url;
};

TEST_F(TMenuTest, LinksOpenTheMakersPagesInTheOptionsLanguage)
{
    QList<QUrl> opened;
    bool accept = true;
    // The recorder returns accept, so the test can make the desktop refuse later; the previous
    // opener is kept and restored.
    const TShellOpener before = SetShellOpener([&](const QUrl& AUrl) {
        opened.append(AUrl);
        return accept;
    });
    MakeMenu(lngDe);
    const TLinkCase cases[] = {
        {lngDe, "lblHomepage", "https://www.quillmere.de/"},
        {lngDe, "lblSupportPage", "https://www.quillmere.de/support/"},
        {lngEn, "lblHomepage", "https://www.quillmere.de/en/"},
        {lngEn, "lblSupportPage", "https://www.quillmere.de/en/support/"},
    };
    for (const TLinkCase& c : cases) {
        // The options language is changed after the menu is built, and the URL still follows it,
        // so the link reads the language when clicked.
        Options().SetLanguageType(c.Language);
        auto* link = Menu().findChild<TKIVLabel*>(QLatin1String(c.Link));
        ASSERT_NE(link, nullptr) << c.Link;
        opened.clear();
        // Clicks 4 pixels in, halfway down, so the click lands on the label's text.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
        ASSERT_EQ(opened.size(), 1) << c.Link;
        EXPECT_EQ(opened.first(), QUrl(QString::fromLatin1(c.Url))) << c.Link;
    }
    EXPECT_TRUE(Ui->Calls.isEmpty());

    // The desktop refuses: an error box says so, in the current language.
    accept = false;
    QTest::mouseClick(Menu().lblSupportPage, Qt::LeftButton, {},
                      QPoint(4, Menu().lblSupportPage->height() / 2));
    SetShellOpener(before);
    ASSERT_EQ(Ui->Calls.size(), 1);
    EXPECT_EQ(Ui->Calls.first().Kind, QStringLiteral("ShowError"));
    EXPECT_EQ(Ui->Calls.first().Text, QString::fromUtf8("Die Webseite konnte nicht geöffnet werden."));
}

// --- Keyboard ---

TEST_F(TMenuTest, TabAndEnterReachEveryCommandAndLink)
{
    // Tab order runs Help, Options, Update, Homepage, Support page, and Return activates each one.
    // Because the server serves the program's own version, the update check ends with the
    // up-to-date text.
    QList<QUrl> opened;
    const TShellOpener before = SetShellOpener([&](const QUrl& AUrl) {
        opened.append(AUrl);
        return true;
    });
    TUpdateServer server(DocumentAtOwnVersionPlus(0, 0, 0));
    MakeMenu(lngDe);
    Menu().btnHelp->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(Menu().btnHelp->hasFocus());

    // Help: no help file lies in the program folder, so the help says so.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(Ui->Calls.size(), 1);
    EXPECT_EQ(Ui->Calls.last().Text, QStringLiteral("Die Hilfedatei wurde nicht gefunden."));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Menu().btnOptions);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(Ui->Calls.size(), 2);
    EXPECT_EQ(Ui->Calls.last().Kind, QStringLiteral("ShowModal"));
    EXPECT_EQ(Ui->Calls.last().Text, QStringLiteral("FormOptions"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Menu().btnUpdate);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The update check answers asynchronously, unlike help and options, which record their call at
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(Ui->Calls.size(), 3, 10'000);
    EXPECT_EQ(Ui->Calls.last().Text, UpToDateDe);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Menu().lblHomepage);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Menu().lblSupportPage);
    // Key_Enter on the last link shows that the keypad key activates a link as well as Return.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    SetShellOpener(before);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.quillmere.de/")),
                                   QUrl(QStringLiteral("https://www.quillmere.de/support/"))}));
}

// --- Language change ---

TEST_F(TMenuTest, LanguageChangeRebuildsTheVersionLineAndKeepsTheLinksTitle)
{
    MakeMenu(lngDe);
    // Clearing the caption first proves that the language message rebuilds the version line
    // instead of leaving the old text in place.
    Menu().lblVersion->SetCaption(QString());
    // The translation walk takes the links title for the alignment "Links".
    Options().SetLanguageType(lngEn);
    LanguageManager().SetLanguage(lngEn);
    EXPECT_EQ(Menu().btnHelp->Caption(), QStringLiteral("Help..."));
    EXPECT_EQ(Menu().lblLinksDescr->Caption(), QStringLiteral("Left"));
    // Only the language message rebuilds the version line and sets the links title back to
    // "Links"; the caption check after it confirms the title was restored.
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(Menu().lblVersion->Caption(), QStringLiteral("Version: ") + GetOwnVersionString());
    EXPECT_EQ(Menu().lblLinksDescr->Caption(), QStringLiteral("Links"));
    EXPECT_EQ(Menu().lblInfoDescr->Caption(), QStringLiteral("About Quillmere"));
}

} // namespace
