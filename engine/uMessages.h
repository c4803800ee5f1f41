#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The message hub: numbered change notifications between parts that do not know
// each other's classes.

/// The notification numbers.
enum TMsgNumber : int {
    msgDisplayedColumnsChanged = 2024,
    msgPageElementsPageActivated = 2025,
    msgColumnsPageActivated = 2026,
    msgProfileLoaded = 2027,
    msgExclusionOptionsChanged = 2028,
    msgWidthUnitChanged = 2029,
    msgRecomputeAutoWidths = 2030,
    msgAutoWidthsRecomputed = 2031,
    msgFilterCountsChanged = 2032,
    msgOutputTypeOrPageChanged = 2033,
    msgColumnsWiderThanPage = 2034,
    msgColumnsFitPage = 2035,
    msgCheckColumnWidths = 2036,
    msgPrint = 2037,
    msgSettingsLoaded = 2038,
    msgStartUpFinished = 2039,
    msgLanguageChanged = 2040,
    msgDisplayFormatChanged = 2041,
    msgReportRequested = 2042,
    msgReadingFinished = 2043,
};

/// One notification: its number and, for 2034 only, a 64-bit value.
struct TMsgInfo {
    int Msg = 0;
    std::optional<int64_t> Param;
};

class IReceiveMessages {
public:
    virtual ~IReceiveMessages() = default;
    virtual void OnMessage(const TMsgInfo& AMsg) = 0;
};

/// The event a window registered for a posted number receives.
class TPostedMsgEvent : public QEvent {
public:
    explicit TPostedMsgEvent(int msg);
    [[nodiscard]] int Msg() const { return FMsg; }
    [[nodiscard]] static QEvent::Type EventType();

private:
    int FMsg;
};

/// Delivers notifications synchronously, on the caller's thread, to every receiver
/// in registration order; nothing while the application is being destroyed.
///
/// Threads: registration and synchronous delivery happen on the user-interface
/// thread only. InformReceiversUsingPost may be called from any thread; the windows
/// registered for posted numbers get the event later on the user-interface thread.
/// Posted registrations are made at start, before any scan runs.
class TMessenger {
public:
    TMessenger();
    ~TMessenger();
    TMessenger(const TMessenger&) = delete;
    TMessenger& operator=(const TMessenger&) = delete;

    /// Appends the receiver; one added twice is told twice.
    void AddReceiver(IReceiveMessages* AReceiver);
    /// Removes the first entry that is this receiver; nothing when absent.
    void RemoveReceiver(IReceiveMessages* AReceiver);

    void InformReceivers(const TMsgInfo& AMsg);
    void InformReceivers(int AMsg, int64_t AParam);
    void InformReceivers(int AMsg);

    /// Registers a window (any QObject) for a posted number.
    void AddReceiverForPostedMsg(QObject* AHandle, int Key);
    /// Sends a TPostedMsgEvent to each window registered for AMsg, on the
    /// user-interface thread, once per call; windows that are gone are skipped.
    void InformReceiversUsingPost(int AMsg);

private:
    std::vector<IReceiveMessages*> FReceivers;
    std::map<int, std::vector<QPointer<QObject>>> FPostReceivers;
    // Lives on the user-interface thread; queued posts die with it.
    std::unique_ptr<QObject> FPostContext;
};

/// The process-wide hub (see ProcessObjects).
[[nodiscard]] TMessenger& Messenger();
void InitMessages();
void FinalizeMessages();
