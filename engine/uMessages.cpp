/*
 * Keeps two kinds of receivers. Objects implementing IReceiveMessages are called directly on the
 * caller's thread, from FReceivers. Windows are registered per number in FPostReceivers and
 * reached by a QEvent sent from a lambda queued onto FPostContext. InitMessages creates the single
 * hub that Messenger returns, and FinalizeMessages destroys it.
 */
#include "engine/uMessages.h"

#include "rtl/System.h"

#include <QCoreApplication>

#include <algorithm>
#include <cassert>

TPostedMsgEvent::TPostedMsgEvent(int msg) : QEvent(EventType()), FMsg(msg) {}

QEvent::Type TPostedMsgEvent::EventType()
{
    // Registered on first use only, so every TPostedMsgEvent carries the same type, which a window
    // can compare against.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TMessenger::TMessenger() : FPostContext(std::make_unique<QObject>()) {}

TMessenger::~TMessenger() = default;

void TMessenger::AddReceiver(IReceiveMessages* AReceiver)
{
    FReceivers.push_back(AReceiver);
}

void TMessenger::RemoveReceiver(IReceiveMessages* AReceiver)
{
    const auto it = std::find(FReceivers.begin(), FReceivers.end(), AReceiver);
    if (it != FReceivers.end())
        FReceivers.erase(it);
}

void TMessenger::InformReceivers(const TMsgInfo& AMsg)
{
    // The message is copied, so the loop keeps using the copy even if a receiver changes or
    // destroys the caller's TMsgInfo during delivery.
    const TMsgInfo msg = AMsg;
    // By position, with the end tested anew: receivers may register, unregister
    // or send further notifications from inside OnMessage.
    for (size_t i = 0; i < FReceivers.size(); ++i) {
        // The loop continues instead of breaking, so once destruction has begun no remaining
        // receiver is called.
        if (ApplicationDestroying())
            continue;
        FReceivers[i]->OnMessage(msg);
    }
}

void TMessenger::InformReceivers(int AMsg, int64_t AParam)
{
    InformReceivers(TMsgInfo{AMsg, AParam});
}

void TMessenger::InformReceivers(int AMsg)
{
    InformReceivers(TMsgInfo{AMsg, std::nullopt});
}

void TMessenger::AddReceiverForPostedMsg(QObject* AHandle, int Key)
{
    FPostReceivers[Key].push_back(AHandle);
}

void TMessenger::InformReceiversUsingPost(int AMsg)
{
    // With no window registered for this number, nothing is queued; the lookup is repeated inside
    // the lambda on the user-interface thread.
    if (FPostReceivers.find(AMsg) == FPostReceivers.end())
        return;
    // The window pointers are only looked at on the user-interface thread.
    QMetaObject::invokeMethod(
        FPostContext.get(),
        [this, AMsg] {
            const auto found = FPostReceivers.find(AMsg);
            if (found == FPostReceivers.end())
                return;
            // A QPointer becomes null when its window is destroyed, so vanished windows are
            // skipped but stay in the list.
            for (const QPointer<QObject>& window : found->second) {
                if (window) {
                    TPostedMsgEvent event(AMsg);
                    // sendEvent delivers at once on the current thread, which is already the
                    // user-interface thread because the lambda was queued there.
                    QCoreApplication::sendEvent(window, &event);
                }
            }
        },
        Qt::QueuedConnection);
}

namespace {
std::unique_ptr<TMessenger> gMessenger;
}

TMessenger& Messenger()
{
    assert(gMessenger);
    return *gMessenger;
}

void InitMessages()
{
    gMessenger = std::make_unique<TMessenger>();
}

void FinalizeMessages()
{
    gMessenger.reset();
}
