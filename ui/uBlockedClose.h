#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <cstdint>

/// A close that the window system asks of a window while a modal dialog blocks it
/// (the close button of the window's frame, its close key): Qt drops such a close
/// without a word to the window. This filter sees it in the X11 event stream and
/// hands it to the window as a call of close() once the event is done, which the
/// window may put off until the dialog is closed. Closes asked while nothing blocks
/// the window are Qt's to deliver and are left alone.
///
/// Only X11 tells of such closes here; on another platform the filter watches
/// nothing. User-interface thread only.
class TBlockedCloseWatch : public QAbstractNativeEventFilter {
public:
    /// Watches the window on the program's X11 connection (none: nothing). Not
    /// installed: the caller installs it on the application.
    explicit TBlockedCloseWatch(QWidget& AWindow);
    /// The same with the numbers the X server gave the atoms WM_PROTOCOLS and
    /// WM_DELETE_WINDOW.
    TBlockedCloseWatch(QWidget& AWindow, uint32_t AProtocols, uint32_t ADeleteWindow);

    /// Never takes the event: Qt goes on with it as it would.
    bool nativeEventFilter(const QByteArray& AEventType, void* AMessage, qintptr* AResult) override;

private:
    QPointer<QWidget> FWindow;
    uint32_t FProtocols = 0;
    uint32_t FDeleteWindow = 0;
};
