/*
 * Drives THttpFileDownloader against a small HTTP server on the loopback address that runs in the
 * test's own event loop. Each test registers fixed answers per path, starts a download with a
 * finished handler, then spins the event loop with QTest::qWaitFor until the handler has run. The
 * handler is expected on the application's thread, with the body on success and an empty body on
 * any failure, including time-outs, oversized bodies and redirect loops. Destroying the
 * downloader, through its QObject parent or from inside the handler, must end the transfer without
 * any call.
 */
#include "rtl/ClientConnections.h"
#include "rtl/Translation.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Upper bound for each wait, far above the time-outs set below, so a hang shows as a failed
// assertion instead of a stuck run.
constexpr int GenerousWaitMs = 10'000;

// A complete HTTP response that closes the connection after it.
QByteArray Response(const QByteArray& status, const QByteArray& body, const QByteArray& headers = {})
{
    // Content-Length is the body's byte count. Each extra header must end in \r\n, and the empty
    // line before the body ends the header block.
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// A minimal HTTP server on 127.0.0.1: each path answers with fixed bytes; the
// connection is then closed, or left open when the answer says so (a server that
// stops sending), or kept filled with more bytes for as long as the client reads.
// Unknown paths get no answer at all.
class TLoopbackServer {
public:
    enum TThen { Close, KeepOpen, SendForever };
    struct TAnswer {
        QByteArray Bytes;
        TThen Then = Close;
    };

    TLoopbackServer()
    {
        // Port 0 lets the system pick a free port; Base and Url read the one chosen.
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] { Accept(); });
    }

    // A later answer for the same path replaces the earlier one.
    void Answer(const QByteArray& path, TAnswer answer) { FAnswers[path] = std::move(answer); }
    [[nodiscard]] QString Base() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort());
    }
    [[nodiscard]] QString Url(const QByteArray& path) const { return Base() + QString::fromLatin1(path); }
    [[nodiscard]] const QList<QByteArray>& Paths() const { return FPaths; }
    [[nodiscard]] int Disconnects() const { return FDisconnects; }

private:
    void Accept()
    {
        // One newConnection signal can stand for several waiting connections, so all of them are
        // taken in a loop.
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            // Each connection gets its own request buffer, shared with the lambda so it lives as
            // long as the connection's handlers.
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                ++FDisconnects;
                // deleteLater, because the socket is still emitting the signal being handled.
                socket->deleteLater();
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                // Bytes are gathered until the blank line that ends the request headers; a request
                // body is never read.
                if (!request->contains("\r\n\r\n"))
                    return;
                // The path is the second space-separated word of the request line: "GET
                // /updinfo/quillmere.xml HTTP/1.1" gives "/updinfo/quillmere.xml".
                const QByteArray path = request->split(' ').value(1);
                request->clear();
                // Recorded before the lookup, so requests for unknown paths also show in Paths;
                // those get no bytes, and their connection stays open.
                FPaths.append(path);
                const auto found = FAnswers.find(path);
                if (found == FAnswers.end())
                    return;
                socket->write(found->second.Bytes);
                if (found->second.Then == Close)
                    socket->disconnectFromHost();
                if (found->second.Then == SendForever) {
                    // Each time written bytes drain, another 64 KiB is queued while fewer than 64
                    // KiB are waiting, so the body never ends while the client keeps reading.
                    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                        if (socket->bytesToWrite() < 65536)
                            socket->write(QByteArray(65536, 'x'));
                    });
                }
            });
        }
    }

    QTcpServer FServer;
    std::map<QByteArray, TAnswer> FAnswers;
    QList<QByteArray> FPaths;
    int FDisconnects = 0;
};

// Records what the finished event saw.
struct TOutcome {
    int Calls = 0;
    QByteArray Content;
    THttpFileDownloader* Sender = nullptr;
    bool OnUserInterfaceThread = false;

    // The handler copies the content at call time and notes whether it runs on the application's
    // thread. The lambda keeps this, so the outcome must outlive the download.
    THttpFileDownloader::TFinishedEvent Event()
    {
        return [this](THttpFileDownloader* sender) {
            ++Calls;
            Sender = sender;
            Content = sender->Content();
            OnUserInterfaceThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

const QByteArray Path = "/updinfo/quillmere.xml";
const QByteArray Document =
    "<?xml version=\"1.0\"?><UpdateInfo><Version><Major>2</Major></Version></UpdateInfo>";

TEST(ClientConnectionsTest, RegistersItsTextsAtStart)
{
    // Holds before any downloader exists, so the texts are registered when the program starts.
    EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(QString::fromUtf8(txtServerUnreachable)));
}

TEST(ClientConnectionsTest, UpdateAddressIsHttpsUnlessOverridden)
{
    // Without the variable the address is the built-in HTTPS one. With it, the path is joined with
    // a single slash, whether the override ends in one (here) or not (the Base() used in the next
    // test).
    qunsetenv("QM_UPDATE_SERVER");
    EXPECT_TRUE(UpdateInfoUrl().startsWith("https://")) << UpdateInfoUrl().toStdString();
    EXPECT_TRUE(UpdateInfoUrl().endsWith("/updinfo/quillmere.xml"));
    qputenv("QM_UPDATE_SERVER", "http://127.0.0.1:8/");
    EXPECT_EQ(UpdateInfoUrl(), "http://127.0.0.1:8/updinfo/quillmere.xml");
    qunsetenv("QM_UPDATE_SERVER");
}

TEST(ClientConnectionsTest, DeliversTheDocumentOnTheUserInterfaceThread)
{
    TLoopbackServer server;
    server.Answer(Path, {Response("200 OK", Document, "Content-Type: text/xml\r\n")});
    qputenv("QM_UPDATE_SERVER", server.Base().toLatin1());
    THttpFileDownloader downloader;
    TOutcome outcome;
    // UpdateInfoUrl() is evaluated here, so unsetting the variable on the next line does not
    // affect this download.
    downloader.DownloadFile(UpdateInfoUrl(), -1, outcome.Event());
    qunsetenv("QM_UPDATE_SERVER");

    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.Calls > 0; }, GenerousWaitMs));
    EXPECT_EQ(outcome.Content, Document);
    EXPECT_EQ(outcome.Sender, &downloader);
    EXPECT_TRUE(outcome.OnUserInterfaceThread);
    EXPECT_EQ(server.Paths(), QList<QByteArray>{Path});
    // Waits a little longer to catch a second, unwanted call of the handler.
    QTest::qWait(50);
    EXPECT_EQ(outcome.Calls, 1);
}

TEST(ClientConnectionsTest, FollowsARedirect)
{
    TLoopbackServer server;
    server.Answer(Path, {Response("302 Found", "moved elsewhere", "Location: /v2/quillmere.xml\r\n")});
    server.Answer("/v2/quillmere.xml", {Response("200 OK", Document)});
    THttpFileDownloader downloader;
    TOutcome outcome;
    downloader.DownloadFile(server.Url(Path), 20, outcome.Event());

    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.Calls > 0; }, GenerousWaitMs));
    EXPECT_EQ(outcome.Content, Document);
    // Both the original path and the redirect target were requested, in that order.
    EXPECT_EQ(server.Paths(), (QList<QByteArray>{Path, "/v2/quillmere.xml"}));
}

TEST(ClientConnectionsTest, EveryFailureGivesTheEmptyAnswer)
{
    const QByteArray half = Document.left(Document.size() / 2);
    struct Case {
        const char* name;
        TLoopbackServer::TAnswer answer;
    };
    // The transfer cases announce 400 bytes but send only half. The redirect loop points back at
    // its own path, "never answers" sends nothing and keeps the connection open, and a 300 without
    // Location has nowhere to go.
    const Case cases[] = {
        {"not found", {Response("404 Not Found", "no such file")}},
        {"server error", {Response("500 Internal Server Error", Document)}},
        {"no content", {Response("204 No Content", "")}},
        {"broken transfer", {"HTTP/1.1 200 OK\r\nContent-Length: 400\r\nConnection: close\r\n\r\n" + half}},
        {"redirect loop", {Response("302 Found", "", "Location: " + Path + "\r\n")}},
        {"never answers", {"", TLoopbackServer::KeepOpen}},
        {"stops sending",
         {"HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n" + half, TLoopbackServer::KeepOpen}},
        {"redirect without a target", {Response("300 Multiple Choices", Document)}},
    };
    for (const Case& c : cases) {
        TLoopbackServer server;
        server.Answer(Path, c.answer);
        THttpFileDownloader downloader;
        // The short time-out ends the cases that never finish well inside GenerousWaitMs.
        downloader.SetTimeout(300ms);
        TOutcome outcome;
        downloader.DownloadFile(server.Url(Path), 0, outcome.Event());
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.Calls > 0; }, GenerousWaitMs)) << c.name;
        EXPECT_TRUE(outcome.Content.isEmpty()) << c.name;
        // Each request reached the server, so each empty answer comes from the response and not
        // from a failed connection.
        EXPECT_FALSE(server.Paths().isEmpty()) << c.name;
    }
}

TEST(ClientConnectionsTest, NoServerGivesTheEmptyAnswer)
{
    // Listening and then destroying the server yields a port that was free a moment ago and now
    // has no listener, so the connection is refused.
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    THttpFileDownloader downloader;
    TOutcome outcome;
    downloader.DownloadFile(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(Path), 0, outcome.Event());
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.Calls > 0; }, GenerousWaitMs));
    EXPECT_TRUE(outcome.Content.isEmpty());
}

TEST(ClientConnectionsTest, RefusesBodiesAboveTheSizeCap)
{
    constexpr qint64 cap = THttpFileDownloader::MaxContentSize;
    // The cases below are sized to this 1 MiB cap.
    ASSERT_EQ(cap, 1024 * 1024);
    const QByteArray atCap(cap, 'x');
    const QByteArray aboveCap(cap + 1, 'x');
    struct Case {
        const char* name;
        TLoopbackServer::TAnswer answer;
        QByteArray expected;
    };
    // A body of exactly the cap is delivered, and one byte more gives the empty answer. The
    // endless case sets no time-out of its own and still must end within GenerousWaitMs with
    // nothing delivered.
    const Case cases[] = {
        {"exactly the cap", {Response("200 OK", atCap)}, atCap},
        {"one byte more", {Response("200 OK", aboveCap)}, {}},
        // No length announced: the body would end only when the server closes.
        {"no length, never ending",
         {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", TLoopbackServer::SendForever},
         {}},
    };
    for (const Case& c : cases) {
        TLoopbackServer server;
        server.Answer(Path, c.answer);
        THttpFileDownloader downloader;
        TOutcome outcome;
        downloader.DownloadFile(server.Url(Path), 0, outcome.Event());
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.Calls > 0; }, GenerousWaitMs)) << c.name;
        // Sizes are compared first and contents through EXPECT_TRUE, so a mismatch prints two
        // numbers instead of megabyte-long values.
        EXPECT_EQ(outcome.Content.size(), c.expected.size()) << c.name;
        EXPECT_TRUE(outcome.Content == c.expected) << c.name;
    }
}

TEST(ClientConnectionsTest, DestroyingTheOwnerAbortsSilently)
{
    // The server sends half of the body, then nothing more.
    const QByteArray stalled =
        "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n" + Document.left(Document.size() / 2);
    struct Case {
        const char* name;
        int delay;
        bool requestReachesServer;
    };
    // Delay 0 lets the request go out and half the body arrive before the owner dies. Delay 100
    // removes the owner while the request is still waiting to be sent.
    for (const Case c : {Case{"during the transfer", 0, true}, Case{"during the delay", 100, false}}) {
        TLoopbackServer server;
        server.Answer(Path, {stalled, TLoopbackServer::KeepOpen});
        auto owner = std::make_unique<QObject>();
        // The downloader is a child of owner, so owner.reset() deletes it and the QPointer turns
        // null.
        QPointer<THttpFileDownloader> downloader = new THttpFileDownloader(owner.get());
        // 100 ms is well below the 400 ms wait below, so a time-out that outlived the deletion
        // would show up as a call.
        downloader->SetTimeout(100ms);
        int calls = 0;
        downloader->DownloadFile(server.Url(Path), c.delay, [&calls](THttpFileDownloader*) { ++calls; });
        if (c.requestReachesServer) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Paths().isEmpty(); }, GenerousWaitMs)) << c.name;
            QTest::qWait(20); // let the half body arrive
        }

        owner.reset();
        EXPECT_TRUE(downloader.isNull()) << c.name;
        if (c.requestReachesServer) {
            // The connection is dropped, not left hanging.
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.Disconnects() > 0; }, GenerousWaitMs)) << c.name;
        }
        // Well past the delay and the time-out: nothing may call back or connect.
        QTest::qWait(400);
        EXPECT_EQ(calls, 0) << c.name;
        // In the delay case the server must never have been contacted.
        EXPECT_EQ(server.Paths().isEmpty(), !c.requestReachesServer) << c.name;
    }
}

TEST(ClientConnectionsTest, TheHandlerMayDestroyTheDownloader)
{
    TLoopbackServer server;
    server.Answer(Path, {Response("200 OK", Document)});
    auto downloader = std::make_unique<THttpFileDownloader>();
    QByteArray content;
    // The handler deletes the downloader that is calling it; after the handler returns, the
    // downloader must do nothing more.
    downloader->DownloadFile(server.Url(Path), 0, [&](THttpFileDownloader* sender) {
        content = sender->Content();
        downloader.reset();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !downloader; }, GenerousWaitMs));
    // Extra time for any late events the deleted downloader might still have queued.
    QTest::qWait(50);
    EXPECT_EQ(content, Document);
}

} // namespace
