/*
 * Turns a window manager's close request, sent while a modal dialog is active, into a deferred
 * close() on the watched window. The constructor looks up the two atom numbers once on the
 * application's X11 connection, or takes them from the caller. While either number is 0, or the
 * window is gone, the filter passes every event through untouched. nativeEventFilter matches a
 * 32-bit WM_PROTOCOLS client message carrying WM_DELETE_WINDOW for that window, queues the close
 * on a zero-delay timer, and still leaves the event to Qt.
 */
#include "ui/uBlockedClose.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// Asks the server for the named atom and waits for the reply; with only_if_exists 0 the atom is
// created if missing, and a failed request gives 0.
uint32_t InternAtom(xcb_connection_t* AConnection, const char* AName)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(AConnection, 0, uint16_t(std::strlen(AName)), AName);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(AConnection, cookie, nullptr);
    const uint32_t atom = reply != nullptr ? reply->atom : 0;
    // The reply is malloc'd by xcb and owned here; free(nullptr) does nothing, so the failure path
    // needs no branch.
    std::free(reply);
    return atom;
}

} // namespace

TBlockedCloseWatch::TBlockedCloseWatch(QWidget& AWindow) : FWindow(&AWindow)
{
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without a Qt GUI application or off X11 there is no connection: both atoms stay 0 and the
    // filter stays inactive.
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    FProtocols = InternAtom(x11->connection(), "WM_PROTOCOLS");
    FDeleteWindow = InternAtom(x11->connection(), "WM_DELETE_WINDOW");
}

TBlockedCloseWatch::TBlockedCloseWatch(QWidget& AWindow, uint32_t AProtocols, uint32_t ADeleteWindow)
    : FWindow(&AWindow), FProtocols(AProtocols), FDeleteWindow(ADeleteWindow)
{
}

bool TBlockedCloseWatch::nativeEventFilter(const QByteArray& AEventType, void* AMessage, qintptr*)
{
    if (FWindow == nullptr || FProtocols == 0 || FDeleteWindow == 0 || AEventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(AMessage);
    // The top bit tells an event sent by another client, as a window manager sends closes.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (message->format != 32 || message->type != FProtocols || message->data.data32[0] != FDeleteWindow)
        return false;
    // internalWinId is 0 until the widget has a native window, and then no message can name it;
    // without an active modal widget Qt delivers the close itself.
    const WId window = FWindow->internalWinId();
    if (window == 0 || message->window != window || QApplication::activeModalWidget() == nullptr)
        return false;
    // Called from the event stream: the close and what it starts come after.
    QTimer::singleShot(0, FWindow.data(), [target = FWindow] {
        // With the window as the timer's context, Qt drops the call if the window is destroyed
        // first; the captured QPointer check guards the same case inside the lambda.
        if (target != nullptr)
            target->close();
    });
    return false;
}
