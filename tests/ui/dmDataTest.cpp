#include "ShellFixture.h"

#include "rtl/FileNames.h"
#include "ui/frmMain.h"
#include "ui/uFormAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

using qmtest::TShellTest;

// A one-path HTTP server on 127.0.0.1 that answers the update document's path with
// fixed bytes and closes the connection.
class TUpdateServer {
public:
    explicit TUpdateServer(QByteArray ABody) : FBody(std::move(ABody))
    {
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] { Accept(); });
        qputenv("QM_UPDATE_SERVER", QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()).toUtf8());
    }
    ~TUpdateServer() { qunsetenv("QM_UPDATE_SERVER"); }

    [[nodiscard]] int Requests() const { return FRequests; }
    [[nodiscard]] int Closed() const { return FClosed; }

private:
    void Accept()
    {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                ++FClosed;
                socket->deleteLater();
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n"))
                    return;
                ++FRequests;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(FBody.size()) +
                              "\r\nConnection: close\r\n\r\n" + FBody);
                socket->disconnectFromHost();
            });
        }
    }

    QTcpServer FServer;
    QByteArray FBody;
    int FRequests = 0;
    int FClosed = 0;
};

QByteArray UpdateDocument(const char* AMajor, const char* AMinor, const char* ARelease)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpdateInfo><Version><Major>") + AMajor +
           "</Major><Minor>" + AMinor + "</Minor><Release>" + ARelease +
           "</Release></Version><Changelog><De><Lines><Line>Neue "
           "Spalten</Line><Line>Schneller</Line></Lines></De>"
           "<En><Lines><Line>New columns</Line><Line>Faster</Line></Lines></En></Changelog></UpdateInfo>";
}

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
        QTRY_COMPARE_WITH_TIMEOUT(server.Closed(), 1, 10'000);
        // The reply reaches the data module through the event loop.
        QTest::qWait(200);
    } else {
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
    Shell.reset();
    QTest::qWait(400);
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_TRUE(Ui->Calls.isEmpty());
}

// --- Help ---

/// Presses F1 on the active main window.
void PressF1()
{
    FormMain->show();
    FormMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
    QTest::keyClick(FormMain, Qt::Key_F1);
}

/// A file in the program folder for the test's lifetime (the only test that puts
/// help files there, so that tests running at once never see each other's).
class TScopedProgramFile {
public:
    explicit TScopedProgramFile(const QString& ARelative) : FPath(ProgramFolder() + ARelative)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(FPath).path()));
        FExisted = QFile::exists(FPath);
        QFile file(FPath);
        if (!FExisted)
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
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
    ASSERT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("Languages/lngDe/help-de.html")));
    ASSERT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("Languages/lngDe/help-de.pdf")));
    const TScopedProgramFile help(QStringLiteral("Languages/lngEn/help-en.html"));
    QList<QUrl> opened;
    bool accept = true;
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
    EXPECT_EQ(Ui->CallsOf(QStringLiteral("ShowError")).size(), 1);

    // The desktop refuses it.
    accept = false;
    PressF1();
    SetShellOpener(before);
    errors = Ui->CallsOf(QStringLiteral("ShowError"));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.last().Text, QStringLiteral("The help file could not be opened."));
}

TEST(FormAccess, LanguageFolderFollowsTheOptions)
{
    const TLanguageType before = Options().LanguageType();
    Options().SetLanguageType(lngEn);
    EXPECT_EQ(LanguageFolder(), ProgramFolder() + QStringLiteral("Languages/lngEn/"));
    Options().SetLanguageType(lngDe);
    EXPECT_EQ(LanguageFolder(), ProgramFolder() + QStringLiteral("Languages/lngDe/"));
    Options().SetLanguageType(before);
}

} // namespace
