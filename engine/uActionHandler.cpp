/*
 * Schedules the program's background actions on a single-shot timer. Each TActionState takes
 * stamps from one shared TStampSource when it is planned, started and executed. The stamps
 * strictly increase, so comparing them orders events even within the same millisecond. On each
 * tick, DispatchTick checks for a running action and raises the cancel flag if newer work
 * supersedes it. Otherwise it picks the next action by priority, publishes its name through
 * SetActionToExecute and notifies every registered receiver. InitActionHandler creates the states
 * before the handler that refers to them, and FinalizeActionHandler frees them in reverse.
 */
#include "engine/uActionHandler.h"

#include "rtl/System.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cassert>

// An empty clock falls back to PreciseMSecs.
TStampSource::TStampSource(Clock clock) : FClock(clock ? std::move(clock) : Clock(&PreciseMSecs)) {}

int64_t TStampSource::Next()
{
    // The clock reading is raised to at least 1, so no stamp is ever 0.
    const int64_t now = std::max<int64_t>(FClock(), 1);
    int64_t last = FLast.load();
    int64_t next;
    // If another thread moved FLast meanwhile, the failed exchange reloads last and next is
    // recomputed. With a clock reading of 100 and a last stamp of 100, the result is 101, so every
    // stamp exceeds all earlier ones.
    do {
        next = std::max(now, last + 1);
    } while (!FLast.compare_exchange_weak(last, next));
    return next;
}

TActionState::TActionState(QString ADescription, TStampSource& stamps)
    : FDescription(std::move(ADescription)), FStamps(stamps)
{
}

void TActionState::MarkAsPlanned()
{
    FPlanned.store(FStamps.Next());
}

void TActionState::MarkAsStarted()
{
    FStarted.store(FStamps.Next());
}

void TActionState::MarkAsExecuted()
{
    FExecuted.store(FStamps.Next());
}

void TActionState::MarkAsCanceled()
{
    // Takes no fresh stamp: Executed is set to the start stamp, so a cancelled run ends no later
    // than it began.
    FExecuted.store(FStarted.load());
}

TActionStates::TActionStates(TStampSource::Clock clock) : FStamps(std::move(clock))
{
    // All six states share FStamps, so their stamps can be compared across actions.
    FAddItems = std::make_unique<TActionState>(actAddItems, FStamps);
    FCancelAddItems = std::make_unique<TActionState>(actCancelAddItems, FStamps);
    FGenerateReport = std::make_unique<TActionState>(actGenerateReport, FStamps);
    FClearList = std::make_unique<TActionState>(actClearList, FStamps);
    FUpdateFilter = std::make_unique<TActionState>(actUpdateFilter, FStamps);
    FUpdateFileIcons = std::make_unique<TActionState>(actUpdateFileIcons, FStamps);
}

bool TActionStates::ListingChanging() const
{
    // Icon updates and report generation do not count as changing the listing.
    for (const TActionState* state :
         {FAddItems.get(), FCancelAddItems.get(), FClearList.get(), FUpdateFilter.get()}) {
        if (state->IsRunning() || state->NeedsUpdate())
            return true;
    }
    return false;
}

TActionHandler::TActionHandler(TActionStates& states, QObject* parent)
    : QObject(parent), FStates(states), FTimer(new QTimer(this))
{
    // Single-shot: each tick restarts the timer itself, at 30 ms while work is running or was just
    // dispatched and 50 ms when idle.
    FTimer->setSingleShot(true);
    FTimer->setInterval(50);
    connect(FTimer, &QTimer::timeout, this, &TActionHandler::DispatchTick);
}

TActionHandler::~TActionHandler()
{
    // Stops the timer so no tick fires while the handler is being destroyed; the timer is a Qt
    // child of the handler.
    FTimer->stop();
}

void TActionHandler::StartTimer()
{
    FEnabled = true;
    FTimer->start();
}

void TActionHandler::StopTimer(int pauseMs)
{
    FEnabled = false;
    // Asks any running action to stop. The sleep blocks the calling thread for pauseMs, giving the
    // action time to react.
    FStates.SetCancel(true);
    // The timer keeps ticking until a tick finds nothing running or current and
    // stops itself.
    QThread::msleep(pauseMs);
}

void TActionHandler::Reset()
{
    // Drops any pending tick and does not restart the timer; StartTimer must follow.
    FTimer->stop();
    FTimer->setInterval(50);
    FEnabled = true;
    FStates.SetCancel(false);
}

void TActionHandler::AddReceiver(IReadStateInfo* AReceiver)
{
    QMutexLocker lock(&FMonitor);
    // AddReceiver does not check for duplicates, so the same receiver may be notified twice.
    FReceivers.push_back(AReceiver);
}

void TActionHandler::RemoveReceiver(IReadStateInfo* AReceiver)
{
    QMutexLocker lock(&FMonitor);
    const auto it = std::find(FReceivers.begin(), FReceivers.end(), AReceiver);
    // Removes only the first occurrence of a receiver that was added more than once.
    if (it != FReceivers.end())
        FReceivers.erase(it);
}

TActionState* TActionHandler::GetRunningAction()
{
    // When several actions run at once, this order decides which one is reported.
    for (TActionState* state :
         {&FStates.AddItems(), &FStates.CancelAddItems(), &FStates.ClearList(), &FStates.UpdateFilter(),
          &FStates.UpdateFileIcons(), &FStates.GenerateReport()}) {
        if (state->IsRunning())
            return state;
    }
    // A preparation outside the scheduler's dispatch counts as a running report.
    if (FListingReads > 0)
        return &FStates.GenerateReport();
    return nullptr;
}

TActionState* TActionHandler::GetNextAction()
{
    if (!FEnabled)
        return nullptr;
    // Priority order: cancelling the add comes first and the report comes last.
    for (TActionState* state : {&FStates.CancelAddItems(), &FStates.ClearList(), &FStates.UpdateFilter(),
                                &FStates.AddItems(), &FStates.UpdateFileIcons(), &FStates.GenerateReport()}) {
        if (state->NeedsUpdate())
            return state;
    }
    // A filter run not yet followed by a report leads to one more report.
    if (FStates.GenerateReport().Executed() > FStates.UpdateFilter().Executed())
        return nullptr;
    return &FStates.GenerateReport();
}

bool TActionHandler::MustCancel(TActionState& running)
{
    if (!FEnabled)
        return true;
    const QString& name = running.Description();
    // The running action is identified by comparing its description with the action names.
    if (name == actAddItems)
        return FStates.CancelAddItems().NeedsUpdate() || FStates.AddItems().NeedsUpdate();
    if (name == actUpdateFileIcons)
        return FStates.UpdateFileIcons().NeedsUpdate();
    if (name == actGenerateReport)
        return FStates.AddItems().NeedsUpdate() || FStates.CancelAddItems().NeedsUpdate() ||
               FStates.UpdateFilter().NeedsUpdate() || FStates.UpdateFileIcons().NeedsUpdate();
    // Cancel-add, clear and filter runs are cancelled only when the scheduler is disabled.
    return false;
}

void TActionHandler::DispatchTick()
{
    // Stopped first; the code below decides the interval and whether to start again.
    FTimer->stop();
    if (TActionState* running = GetRunningAction()) {
        if (MustCancel(*running))
            FStates.SetCancel(true);
        FTimer->setInterval(30);
    } else if (TActionState* next = GetNextAction()) {
        // The name is cleared and receivers are told, then the new name is set and they are told
        // again, so receivers see a change even when the same action follows itself.
        FStates.SetActionToExecute(QString());
        InformReceivers();
        FStates.SetActionToExecute(next->Description());
        FStates.SetCancel(false);
        InformReceivers();
        FTimer->setInterval(30);
    } else if (!FStates.ActionToExecute().isEmpty()) {
        FStates.SetActionToExecute(QString());
        // Returning here skips the restart below, so the timer stays stopped.
        if (!FEnabled)
            return; // the timer is off for good
        InformReceivers();
        FTimer->setInterval(50);
    }
    // After StopTimer an idle tick has nothing left to do: stay off.
    if (!FEnabled && !GetRunningAction() && FStates.ActionToExecute().isEmpty())
        return;
    FTimer->start();
}

void TActionHandler::InformReceivers()
{
    // FDispatching counts nested notifications; the scope guard decrements it even if a receiver
    // throws.
    ++FDispatching;
    const auto done = qScopeGuard([this] { --FDispatching; });
    // By position, the end tested anew: receivers may come and go meanwhile.
    for (size_t i = 0;; ++i) {
        IReadStateInfo* receiver;
        {
            // The lock is held only to read one entry and is released before the call, so a
            // receiver calling AddReceiver or RemoveReceiver does not block on it.
            QMutexLocker lock(&FMonitor);
            if (i >= FReceivers.size())
                break;
            receiver = FReceivers[i];
        }
        // No receiver is called once the process has started tearing down.
        if (!ApplicationDestroying())
            receiver->OnStateChanged();
    }
}

namespace {
std::unique_ptr<TActionStates> gActionStates;
std::unique_ptr<TActionHandler> gActionHandler;
} // namespace

TActionStates& ActionStates()
{
    // Valid only between InitActionHandler and FinalizeActionHandler.
    assert(gActionStates);
    return *gActionStates;
}

TActionHandler& ActionHandler()
{
    assert(gActionHandler);
    return *gActionHandler;
}

void InitActionHandler()
{
    // The states are created first, because the handler keeps a reference to them.
    gActionStates = std::make_unique<TActionStates>();
    gActionHandler = std::make_unique<TActionHandler>(*gActionStates);
}

void FinalizeActionHandler()
{
    // The handler is destroyed before the states it refers to.
    gActionHandler.reset();
    gActionStates.reset();
}
