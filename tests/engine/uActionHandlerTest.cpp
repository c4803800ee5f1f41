/*
 * Drives the action scheduler tick by tick with a hand-moved clock. It checks which action is
 * dispatched and in what order, when the cancel flag is raised for a running action, and how
 * listing reads, stopping the timer and receiver registration change that. Each test builds a
 * Scheduler, whose handler works on the same TActionStates, and registers an Owner as receiver. On
 * each notice the Owner reads the action name from the states and, if it owns that action, marks
 * it started and usually executed within the same notice. Stamps from TStampSource are checked for
 * uniqueness across two threads.
 */
#include "engine/uActionHandler.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

// A scheduler on its own states with a clock the test moves by hand, driven by
// manual ticks.
struct Scheduler {
    // Fixed time in milliseconds read by the states through the lambda; a test that never changes
    // it runs every step in the same millisecond.
    int64_t now = 1000;
    TActionStates states{[this] { return now; }};
    // Member order matters: the states must exist before the handler that is built on them.
    TActionHandler handler{states};
};

// Records every notice and, as the owner of some actions, runs them at once.
struct Owner : IReadStateInfo {
    TActionStates& states;
    std::set<QString> owned;
    // When false the owner only marks its actions started, so they stay running across later
    // ticks.
    bool finishAtOnce = true;
    std::vector<QString> notices;
    std::vector<bool> cancelAtNotice;

    Owner(TActionStates& s, std::set<QString> o) : states(s), owned(std::move(o)) {}

    TActionState& State(const QString& name)
    {
        for (TActionState* s : {&states.AddItems(), &states.CancelAddItems(), &states.ClearList(),
                                &states.UpdateFilter(), &states.UpdateFileIcons(), &states.GenerateReport()})
            if (s->Description() == name)
                return *s;
        throw std::logic_error("no such action");
    }

    void OnStateChanged() override
    {
        const QString name = states.ActionToExecute();
        notices.push_back(name);
        // Records the cancel flag as it stands at each notice, before the owner acts on it.
        cancelAtNotice.push_back(states.Cancel());
        // Actions the owner does not own are only recorded.
        if (!owned.count(name))
            return;
        TActionState& s = State(name);
        s.MarkAsStarted();
        if (!finishAtOnce)
            return;
        // Follow-ups are planned before MarkAsExecuted, so they count as newer than the run that
        // planned them: a filter run plans a report, and clearing the list plans a filter run.
        if (name == actUpdateFilter)
            states.GenerateReport().MarkAsPlanned();
        if (name == actClearList)
            states.UpdateFilter().MarkAsPlanned();
        s.MarkAsExecuted();
    }

    // The names of the dispatched actions, in order (second notices only).
    std::vector<QString> Dispatched() const
    {
        std::vector<QString> out;
        for (const QString& n : notices)
            if (!n.isEmpty())
                out.push_back(n);
        return out;
    }
};

const std::set<QString> AllActions{actAddItems,     actCancelAddItems,  actClearList,
                                   actUpdateFilter, actUpdateFileIcons, actGenerateReport};

void Ticks(TActionHandler& handler, int n)
{
    for (int i = 0; i < n; ++i)
        handler.DispatchTick();
}

TEST(ActionHandlerTest, FirstTickWithoutPlansGeneratesOneReportThenStaysIdle)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    s.handler.AddReceiver(&owner);
    Ticks(s.handler, 5);
    // With nothing planned, the first tick still dispatches one report; later ticks find nothing
    // to do.
    EXPECT_EQ(owner.Dispatched(), (std::vector<QString>{actGenerateReport}));
    // Double dispatch, then one idle notice with the empty name.
    EXPECT_EQ(owner.notices, (std::vector<QString>{"", actGenerateReport, ""}));
    // The interval once idle; after a dispatch the tests expect 30 instead.
    EXPECT_EQ(s.handler.Interval(), 50);
}

TEST(ActionHandlerTest, DispatchesInPriorityOrderAndCollapsesRepeatedPlans)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    s.handler.AddReceiver(&owner);
    // Plans are made in scrambled order and AddItems twice; dispatch follows a fixed priority, and
    // the second AddItems plan merges into the first.
    s.states.GenerateReport().MarkAsPlanned();
    s.states.UpdateFileIcons().MarkAsPlanned();
    s.states.AddItems().MarkAsPlanned();
    s.states.AddItems().MarkAsPlanned();
    s.states.UpdateFilter().MarkAsPlanned();
    s.states.ClearList().MarkAsPlanned();
    s.states.CancelAddItems().MarkAsPlanned();
    Ticks(s.handler, 12);
    // ClearList plans UpdateFilter again; UpdateFilter's own report plan gives one report.
    EXPECT_EQ(owner.Dispatched(), (std::vector<QString>{actCancelAddItems, actClearList, actUpdateFilter,
                                                        actAddItems, actUpdateFileIcons, actGenerateReport}));
}

TEST(ActionHandlerTest, SecondNoticeClearsTheCancelFlag)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    s.handler.AddReceiver(&owner);
    // The first notice of a dispatch still sees the flag set; it is cleared before the second
    // notice, which carries the action name.
    s.states.SetCancel(true);
    s.states.UpdateFilter().MarkAsPlanned();
    s.handler.DispatchTick();
    ASSERT_EQ(owner.notices.size(), 2u);
    EXPECT_TRUE(owner.cancelAtNotice[0]);
    EXPECT_FALSE(owner.cancelAtNotice[1]);
    EXPECT_EQ(s.handler.Interval(), 30);
}

TEST(ActionHandlerTest, BookingAgainDuringAScanCancelsItAndRestartsAfterClearing)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    owner.finishAtOnce = false; // the scan runs on past its dispatch
    s.handler.AddReceiver(&owner);
    s.states.AddItems().MarkAsPlanned();
    s.handler.DispatchTick();
    ASSERT_TRUE(s.states.AddItems().IsRunning());

    // A running scan with no new plan is not cancelled.
    s.handler.DispatchTick(); // running, nothing new
    EXPECT_FALSE(s.states.Cancel());
    s.states.AddItems().MarkAsPlanned(); // paths booked again
    // A new AddItems plan made after the running scan started makes this tick raise the cancel
    // flag.
    s.handler.DispatchTick();
    EXPECT_TRUE(s.states.Cancel());
    EXPECT_EQ(s.handler.Interval(), 30);

    // The scan sees the flag and ends cancelled; it plans ClearList.
    s.states.AddItems().MarkAsCanceled();
    s.states.ClearList().MarkAsPlanned();
    owner.finishAtOnce = true;
    owner.notices.clear();
    Ticks(s.handler, 6);
    // ClearList comes first, and its run plans UpdateFilter; then the scan that is still planned
    // runs, and last the report that the filter run planned.
    EXPECT_EQ(owner.Dispatched(),
              (std::vector<QString>{actClearList, actUpdateFilter, actAddItems, actGenerateReport}));
}

TEST(ActionHandlerTest, APlanInTheSameMillisecondAsTheStartStillCounts)
{
    Scheduler s; // the clock does not move at all
    Owner owner(s.states, AllActions);
    owner.finishAtOnce = false;
    s.handler.AddReceiver(&owner);
    s.states.AddItems().MarkAsPlanned();
    s.handler.DispatchTick();
    // Even with no clock movement the new plan ranks as newer than the start, so the stamps must
    // differ while the clock stands still.
    s.states.AddItems().MarkAsPlanned();
    EXPECT_TRUE(s.states.AddItems().NeedsUpdate());
    EXPECT_GT(s.states.AddItems().Planned(), 0);
}

TEST(ActionHandlerTest, MustCancelTable)
{
    struct Case {
        QString running;
        QString planned; // empty: nothing planned
        bool cancel;
    };
    const Case cases[] = {
        {actAddItems, "", false},
        {actAddItems, actCancelAddItems, true},
        {actAddItems, actAddItems, true},
        {actAddItems, actUpdateFilter, false},
        {actUpdateFileIcons, actUpdateFileIcons, true},
        {actUpdateFileIcons, actGenerateReport, false},
        {actGenerateReport, actUpdateFilter, true},
        {actGenerateReport, actAddItems, true},
        {actGenerateReport, actUpdateFileIcons, true},
        {actGenerateReport, actGenerateReport, false},
        {actGenerateReport, actClearList, false},
        {actUpdateFilter, actAddItems, false},
        {actClearList, actCancelAddItems, false},
    };
    for (const Case& c : cases) {
        Scheduler s;
        // This owner owns nothing and is not registered; it only looks states up by name, so
        // nothing is dispatched.
        Owner lookup(s.states, {});
        TActionState& running = lookup.State(c.running);
        running.MarkAsStarted();
        if (!c.planned.isEmpty())
            lookup.State(c.planned).MarkAsPlanned();
        EXPECT_EQ(s.handler.GetRunningAction(), &running);
        // The table expects cancel when the running action is planned again, when a scan sees
        // CancelAddItems planned, or when a running report sees filter, scan or icon work planned.
        // Other pairs do not cancel, such as a report with ClearList planned or a filter run with
        // a scan planned.
        EXPECT_EQ(s.handler.MustCancel(running), c.cancel)
            << c.running.toStdString() << " / " << c.planned.toStdString();
    }
}

TEST(ActionHandlerTest, WhileTheListingIsReadNothingStartsAndThePlansRunAfterwards)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    s.handler.AddReceiver(&owner);
    Ticks(s.handler, 3); // the first report, then rest
    owner.notices.clear();
    {
        // While a guard lives the handler counts the report as running and starts nothing; the two
        // guards nest, and once both are gone nothing counts as running.
        const TListingReadGuard outer(s.handler);
        const TListingReadGuard inner(s.handler); // readings nest
        s.states.AddItems().MarkAsPlanned();
        s.states.UpdateFilter().MarkAsPlanned();
        s.states.ClearList().MarkAsPlanned();
        EXPECT_EQ(s.handler.GetRunningAction(), &s.states.GenerateReport());
        Ticks(s.handler, 4);
        EXPECT_TRUE(owner.notices.empty());
        // Counted as a running report, which the planned work has made stale.
        EXPECT_TRUE(s.states.Cancel());
    }
    EXPECT_EQ(s.handler.GetRunningAction(), nullptr);
    // Once released, the plans made during the reading run in priority order, followed by the
    // report that the filter run plans.
    Ticks(s.handler, 8);
    EXPECT_EQ(owner.Dispatched(),
              (std::vector<QString>{actClearList, actUpdateFilter, actAddItems, actGenerateReport}));
}

TEST(ActionHandlerTest, ReportIsDispatchedAgainWhenAFilterRunFinishedAfterIt)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    s.handler.AddReceiver(&owner);
    Ticks(s.handler, 3); // the start-up report
    // Starting and finishing a filter run directly makes it end later than the last report, and
    // that alone makes the handler dispatch a new report.
    s.states.UpdateFilter().MarkAsStarted();
    s.states.UpdateFilter().MarkAsExecuted(); // a filter run nobody planned a report for
    owner.notices.clear();
    Ticks(s.handler, 3);
    EXPECT_EQ(owner.Dispatched(), (std::vector<QString>{actGenerateReport}));
}

TEST(ActionHandlerTest, AfterStopTimerNothingIsDispatchedAndTheScanIsCancelledOnEveryTick)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    owner.finishAtOnce = false;
    s.handler.AddReceiver(&owner);
    s.states.AddItems().MarkAsPlanned();
    s.handler.DispatchTick();
    // After StopTimer(0) nothing new is dispatched, but the still running scan gets the cancel
    // flag again on the next tick even though it was cleared.
    s.handler.StopTimer(0);
    s.states.SetCancel(false);
    s.handler.DispatchTick();
    EXPECT_TRUE(s.states.Cancel());
    s.states.AddItems().MarkAsCanceled();
    s.states.UpdateFilter().MarkAsPlanned();
    owner.notices.clear();
    s.handler.DispatchTick(); // clears the name silently and turns the timer off
    EXPECT_TRUE(owner.notices.empty());
    EXPECT_TRUE(s.states.ActionToExecute().isEmpty());
    EXPECT_FALSE(s.handler.TimerActive());
}

TEST(ActionHandlerTest, IdleSchedulerStopsTicksAfterStopTimer)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    s.handler.AddReceiver(&owner);
    Ticks(s.handler, 3); // the start-up report, then idle
    ASSERT_TRUE(s.states.ActionToExecute().isEmpty());
    s.handler.StopTimer(0);
    // With nothing running, the first tick after StopTimer turns the timer off.
    s.handler.DispatchTick();
    EXPECT_FALSE(s.handler.TimerActive());
}

TEST(ActionHandlerTest, ReceiverRegisteredTwiceIsToldTwice)
{
    Scheduler s;
    Owner watcher(s.states, {});
    s.handler.AddReceiver(&watcher);
    // Receivers are not deduplicated: each registration gets both notices of the dispatch, making
    // four, and one RemoveReceiver leaves one registration.
    s.handler.AddReceiver(&watcher);
    s.handler.DispatchTick();
    EXPECT_EQ(watcher.notices.size(), 4u);
    s.handler.RemoveReceiver(&watcher);
    watcher.notices.clear();
    s.states.UpdateFilter().MarkAsPlanned();
    s.handler.DispatchTick();
    EXPECT_EQ(watcher.notices.size(), 2u);
}

TEST(ActionHandlerTest, StampsTakenOnTwoThreadsAtOnceAreAllDifferent)
{
    // The clock is stuck at 5, so the uniqueness of 40000 stamps taken from two threads must come
    // from the source itself; all of them stay positive.
    TStampSource stamps([] { return int64_t(5); });
    std::vector<int64_t> a(20000), b(20000);
    std::thread other([&] {
        for (auto& v : b)
            v = stamps.Next();
    });
    for (auto& v : a)
        v = stamps.Next();
    other.join();
    std::set<int64_t> all(a.begin(), a.end());
    all.insert(b.begin(), b.end());
    EXPECT_EQ(all.size(), a.size() + b.size());
    EXPECT_GT(*all.begin(), 0);
}

TEST(ActionHandlerTest, TimerTicksOnTheEventLoop)
{
    Scheduler s;
    Owner owner(s.states, AllActions);
    s.handler.AddReceiver(&owner);
    // Unlike the other tests this one uses the real timer; QTRY_VERIFY pumps the event loop for up
    // to 2000 ms until the start-up report arrives.
    s.handler.StartTimer();
    QTRY_VERIFY_WITH_TIMEOUT(!owner.Dispatched().empty(), 2000);
    EXPECT_EQ(owner.Dispatched().front(), actGenerateReport);
}

} // namespace
