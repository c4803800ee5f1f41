#pragma once

#include "rtl/Translation.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

// Fetching the update document from the maker's web server.

/// The German texts of this unit; callers show them through the translation
/// manager.
inline constexpr const char* txtServerUnreachable =
    "Der Server ist im Moment nicht zu erreichen. Bitte versuchen Sie es zu einem späteren Zeitpunkt noch "
    "einmal.";
inline constexpr const char* ConnectionsTexts[] = {txtServerUnreachable};

/// Registers the texts with the translation manager (see ProcessObjects).
void InitClientConnections();

/// The address of the update document: HTTPS on the maker's server, so nobody on
/// the way can forge an announcement. The environment variable QM_UPDATE_SERVER,
/// when set, replaces the server part (scheme, host and port; tests point it at a
/// local server).
[[nodiscard]] QString UpdateInfoUrl();

/// The maker's web pages the program links to.
enum class TWebPage { Home, Support, Download };

/// The page's address on the maker's server that UpdateInfoUrl names by default,
/// over HTTPS: the English page for lngEn, the German one otherwise.
[[nodiscard]] QString WebPageUrl(TWebPage APage, TLanguageType ALanguage);

/// Downloads one small file in the background and reports on the user-interface
/// thread. Create and use it on that thread; its owner keeps it for its own
/// lifetime.
///
/// Every failure (no connection, an error status, a broken or refused transfer,
/// more than MaxContentSize bytes, no answer within the time-out) finishes with an
/// empty Content. Redirects are followed, never from HTTPS to plain HTTP.
/// Destroying the downloader aborts every transfer still running or waiting for its
/// delay; its event is then never called.
class THttpFileDownloader : public QObject {
    Q_OBJECT
public:
    /// Called when a download has finished, with the downloader as sender.
    using TFinishedEvent = std::function<void(THttpFileDownloader* ASender)>;

    static constexpr qint64 MaxContentSize = 1024 * 1024;
    static constexpr std::chrono::milliseconds DefaultTimeout{30'000};

    explicit THttpFileDownloader(QObject* AParent = nullptr);
    ~THttpFileDownloader() override;

    /// The body of the last finished download; empty when it failed.
    [[nodiscard]] const QByteArray& Content() const { return FContent; }

    /// Starts one download after ADelay milliseconds (at once when ADelay <= 0) and
    /// returns at once. AFinishedEvent replaces the stored event: two downloads
    /// running at once both report through the event stored last.
    void DownloadFile(const QString& AUrl, int ADelay, TFinishedEvent AFinishedEvent);

    /// The longest a transfer may take from its request to its last byte.
    void SetTimeout(std::chrono::milliseconds ATimeout) { FTimeout = ATimeout; }

private:
    void StartRequest(const QString& AUrl);
    void Finished(const QByteArray& ABody);

    QByteArray FContent;
    TFinishedEvent FOnFinishedEvent;
    std::chrono::milliseconds FTimeout = DefaultTimeout;
    QNetworkAccessManager* FManager; // child
};
