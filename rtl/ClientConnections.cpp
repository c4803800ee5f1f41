#include "rtl/ClientConnections.h"

#include "rtl/Translation.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

constexpr char UpdateServer[] = "https://www.quillmere.de";
constexpr char UpdateInfoPath[] = "/updinfo/quillmere.xml";

// The web pages' paths on the server: German, English.
struct TWebPagePaths {
    const char* De;
    const char* En;
};
constexpr TWebPagePaths WebPagePaths[] = {
    {"/", "/en/"},                   // TWebPage::Home
    {"/support/", "/en/support/"},   // TWebPage::Support
    {"/download/", "/en/download/"}, // TWebPage::Download
};

// What one running transfer has received so far.
struct TTransfer {
    QByteArray Body;
    bool TooLarge = false;
};

} // namespace

void InitClientConnections()
{
    for (const char* text : ConnectionsTexts)
        LanguageManager().Add(QString::fromUtf8(text));
}

QString UpdateInfoUrl()
{
    QString server = qEnvironmentVariable("QM_UPDATE_SERVER");
    if (server.isEmpty())
        server = QString::fromLatin1(UpdateServer);
    while (server.endsWith(u'/'))
        server.chop(1);
    return server + QLatin1String(UpdateInfoPath);
}

QString WebPageUrl(TWebPage APage, TLanguageType ALanguage)
{
    const TWebPagePaths& paths = WebPagePaths[static_cast<int>(APage)];
    return QString::fromLatin1(UpdateServer) + QString::fromLatin1(ALanguage == lngEn ? paths.En : paths.De);
}

THttpFileDownloader::THttpFileDownloader(QObject* AParent)
    : QObject(AParent), FManager(new QNetworkAccessManager(this))
{
    FManager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

THttpFileDownloader::~THttpFileDownloader()
{
    // The owner is going away: cut every transfer off from this object first, so
    // that aborting it cannot call back, then abort it (the manager, our child,
    // deletes the replies afterwards).
    FOnFinishedEvent = nullptr;
    const auto replies = FManager->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
    }
}

void THttpFileDownloader::DownloadFile(const QString& AUrl, int ADelay, TFinishedEvent AFinishedEvent)
{
    FOnFinishedEvent = std::move(AFinishedEvent);
    if (ADelay > 0)
        QTimer::singleShot(ADelay, this, [this, AUrl] { StartRequest(AUrl); });
    else
        StartRequest(AUrl);
}

void THttpFileDownloader::StartRequest(const QString& AUrl)
{
    QNetworkReply* reply = FManager->get(QNetworkRequest(QUrl(AUrl)));
    auto transfer = std::make_shared<TTransfer>();

    auto* timeout = new QTimer(reply);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
    timeout->start(FTimeout);

    const auto refuse = [reply, transfer] {
        transfer->TooLarge = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxContentSize)
            refuse();
    });
    // Read as the data comes, so the cap holds however the server sends it.
    connect(reply, &QNetworkReply::readyRead, this, [reply, transfer, refuse] {
        transfer->Body += reply->readAll();
        if (transfer->Body.size() > MaxContentSize)
            refuse();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, transfer] {
        reply->deleteLater();
        QByteArray content;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
            !transfer->TooLarge) {
            transfer->Body += reply->readAll();
            if (transfer->Body.size() <= MaxContentSize)
                content = std::move(transfer->Body);
        }
        Finished(content);
    });
}

void THttpFileDownloader::Finished(const QByteArray& ABody)
{
    // Report from the event loop, not from inside the reply's own signal: the
    // handler may destroy this downloader (and with it the reply). A queued call
    // bound to this object is dropped when the object is gone first.
    QMetaObject::invokeMethod(
        this,
        [this, ABody] {
            if (!FOnFinishedEvent)
                return;
            FContent = ABody;
            // A copy: the handler may start another download, replacing the event.
            const TFinishedEvent event = FOnFinishedEvent;
            event(this);
        },
        Qt::QueuedConnection);
}
