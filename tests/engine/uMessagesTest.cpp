/*
 * Tests the two ways TMessenger delivers notices. The first calls IReceiveMessages receivers
 * directly, in list order. The second posts events to QObjects, which handle them later on the
 * thread that runs the event loop. Recorder writes each notice as name:number into a shared
 * vector, and its optional action lets a test call back into the hub in the middle of a delivery.
 * Window takes the posted events and records which thread handled each one.
 */
#include "engine/uMessages.h"

#include "rtl/System.h"

#include <QCoreApplication>
#include <QThread>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Logs each notice it gets as name:number into a vector the test owns, then runs action if one is
// set, so a test can call back into the hub from inside a delivery.
struct Recorder : IReceiveMessages {
    std::string name;
    std::vector<std::string>* log;
    std::function<void(const TMsgInfo&)> action;

    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void OnMessage(const TMsgInfo& msg) override
    {
        log->push_back(name + ":" + std::to_string(msg.Msg));
        if (action)
            action(msg);
    }
};

using Log = std::vector<std::string>;

TEST(MessengerTest, DeliversInRegistrationOrderAndTwiceToADoubleEntry)
{
    TMessenger hub;
    Log log;
    Recorder a("a", &log), b("b", &log);
    hub.AddReceiver(&a);
    hub.AddReceiver(&b);
    hub.AddReceiver(&a);
    hub.InformReceivers(msgProfileLoaded);
    EXPECT_EQ(log, (Log{"a:2027", "b:2027", "a:2027"}));

    log.clear();
    hub.RemoveReceiver(&a); // removes the first entry only
    hub.InformReceivers(msgProfileLoaded);
    EXPECT_EQ(log, (Log{"b:2027", "a:2027"}));
}

TEST(MessengerTest, CarriesTheParameterOf2034)
{
    TMessenger hub;
    Log log;
    Recorder a("a", &log);
    std::optional<int64_t> seen;
    a.action = [&](const TMsgInfo& m) { seen = m.Param; };
    hub.AddReceiver(&a);
    hub.InformReceivers(msgColumnsWiderThanPage, int64_t(1) << 40);
    EXPECT_EQ(seen, std::optional<int64_t>(int64_t(1) << 40));
    // Sent without a parameter, this notice carries an empty Param, which overwrites the earlier
    // value in seen.
    hub.InformReceivers(msgColumnsFitPage);
    EXPECT_FALSE(seen.has_value());
}

TEST(MessengerTest, NestedNotificationReachesEveryoneBeforeTheOuterGoesOn)
{
    TMessenger hub;
    Log log;
    Recorder a("a", &log), b("b", &log), c("c", &log);
    // Only msgProfileLoaded starts the inner notice, so when a receives msgColumnsFitPage itself
    // it does not recurse.
    a.action = [&](const TMsgInfo& m) {
        if (m.Msg == msgProfileLoaded)
            hub.InformReceivers(msgColumnsFitPage);
    };
    hub.AddReceiver(&a);
    hub.AddReceiver(&b);
    hub.AddReceiver(&c);
    hub.InformReceivers(msgProfileLoaded);
    EXPECT_EQ(log, (Log{"a:2027", "a:2035", "b:2035", "c:2035", "b:2027", "c:2027"}));
}

TEST(MessengerTest, RegistrationChangesDuringDeliveryAreSafe)
{
    TMessenger hub;
    Log log;
    Recorder a("a", &log), c("c", &log);
    auto b = std::make_unique<Recorder>("b", &log);
    Recorder late("late", &log);
    a.action = [&](const TMsgInfo&) {
        hub.RemoveReceiver(b.get());
        b.reset();
        hub.AddReceiver(&late);
    };
    hub.AddReceiver(&a);
    hub.AddReceiver(b.get());
    hub.AddReceiver(&c);
    // a runs first and removes b at position 1, so c moves up to the position the walk reaches
    // next; late is appended at the end and is reached in the same walk.
    hub.InformReceivers(msgProfileLoaded);
    // The receiver added during the delivery still gets this notice.
    EXPECT_EQ(log, (Log{"a:2027", "c:2027", "late:2027"}));

    log.clear();
    c.action = [&](const TMsgInfo&) { hub.RemoveReceiver(&c); };
    a.action = nullptr;
    hub.InformReceivers(msgProfileLoaded);
    EXPECT_EQ(log, (Log{"a:2027", "c:2027"})); // walked by position: "late" moved up past the walk
}

TEST(MessengerTest, NothingIsDeliveredWhileTheApplicationIsDestroyed)
{
    TMessenger hub;
    Log log;
    Recorder a("a", &log);
    hub.AddReceiver(&a);
    SetApplicationDestroying(true);
    hub.InformReceivers(msgProfileLoaded);
    SetApplicationDestroying(false);
    EXPECT_TRUE(log.empty());
    hub.InformReceivers(msgProfileLoaded);
    EXPECT_EQ(log.size(), 1u);
}

struct Window : QObject {
    std::vector<std::pair<int, QThread*>> received;
    bool event(QEvent* e) override
    {
        if (e->type() == TPostedMsgEvent::EventType()) {
            // Records the message and the thread the handler runs on, which the crossing test
            // compares with the application's main thread.
            received.emplace_back(static_cast<TPostedMsgEvent*>(e)->Msg(), QThread::currentThread());
            return true;
        }
        return QObject::event(e);
    }
};

TEST(MessengerTest, PostedNotificationCrossesFromAWorkerToTheUserInterfaceThread)
{
    TMessenger hub;
    Window window;
    hub.AddReceiverForPostedMsg(&window, msgReadingFinished);
    std::unique_ptr<QThread> worker(QThread::create([&hub] {
        hub.InformReceiversUsingPost(msgReadingFinished);
        hub.InformReceiversUsingPost(msgProfileLoaded); // nobody registered: nothing
    }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(window.received.empty()); // queued, not yet delivered
    // QTRY_COMPARE runs the event loop until the posted notice arrives or its timeout passes; the
    // extra processEvents then shows that no second event follows.
    QTRY_COMPARE(window.received.size(), size_t(1));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.received.size(), 1u);
    EXPECT_EQ(window.received[0].first, int(msgReadingFinished));
    EXPECT_EQ(window.received[0].second, QCoreApplication::instance()->thread());
}

TEST(MessengerTest, PostToAWindowThatIsGoneHasNoEffect)
{
    TMessenger hub;
    auto window = std::make_unique<Window>();
    hub.AddReceiverForPostedMsg(window.get(), msgReadingFinished);
    hub.InformReceiversUsingPost(msgReadingFinished);
    // The notice is still queued when its target is destroyed.
    window.reset();
    QCoreApplication::processEvents(); // must not crash
    SUCCEED();
}

} // namespace
