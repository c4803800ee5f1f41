/*
 * Serves a fixed HTTP reply on a loopback port so the update check can be run in tests without the
 * network. The constructor listens on a free port and exports its URL in QM_UPDATE_SERVER, and the
 * destructor removes the variable again, so the server must exist before whatever reads that
 * variable. Accept sets up each connection so that, once a full request header has arrived, it
 * counts the request, writes the reply and disconnects, while a disconnect handler counts closed
 * connections. Requests and Closed let a test wait for that traffic and check it, and
 * UpdateDocument builds the XML body such a reply carries.
 */
#pragma once

#include "rtl/AppVersion.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace qmtest {

/// A one-path HTTP server on 127.0.0.1 that answers every request with fixed bytes
/// and closes the connection. For its lifetime QM_UPDATE_SERVER points the update
/// check at it.
class TUpdateServer {
public:
    explicit TUpdateServer(QByteArray ABody) : FBody(std::move(ABody))
    {
        // Port 0 lets the system pick a free port, which serverPort reads back for the URL.
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] { Accept(); });
        qputenv("QM_UPDATE_SERVER", QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()).toUtf8());
    }
    ~TUpdateServer() { qunsetenv("QM_UPDATE_SERVER"); }
    TUpdateServer(const TUpdateServer&) = delete;
    TUpdateServer& operator=(const TUpdateServer&) = delete;

    [[nodiscard]] int Requests() const { return FRequests; }
    [[nodiscard]] int Closed() const { return FClosed; }

private:
    void Accept()
    {
        // Loops until no connection is pending, because one newConnection signal can stand for
        // several waiting clients.
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            // The buffer is shared between calls because each readyRead may deliver only part of
            // the header.
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                ++FClosed;
                // deleteLater rather than delete, because the socket is still emitting the signal
                // being handled.
                socket->deleteLater();
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                // An empty line ends the header; until it arrives the handler only keeps
                // collecting, and anything after it is never read.
                if (!request->contains("\r\n\r\n"))
                    return;
                ++FRequests;
                // The length comes from the body, so an empty body is sent as "Content-Length: 0"
                // followed by the blank line.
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

/// An update document at that version, with two German and two English changes.
inline QByteArray UpdateDocument(const QByteArray& AMajor, const QByteArray& AMinor,
                                 const QByteArray& ARelease)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><UpdateInfo><Version><Major>") + AMajor +
           "</Major><Minor>" + AMinor + "</Minor><Release>" + ARelease +
           "</Release></Version><Changelog><De><Lines><Line>Neue "
           "Spalten</Line><Line>Schneller</Line></Lines></De>"
           "<En><Lines><Line>New columns</Line><Line>Faster</Line></Lines></En></Changelog></UpdateInfo>";
}

} // namespace qmtest
