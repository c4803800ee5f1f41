#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The action scheduler: deferred engine work in six named actions, run one at a
// time on the user-interface thread.

inline const QString actAddItems = QStringLiteral("AddItems");
inline const QString actCancelAddItems = QStringLiteral("CancelAddItems");
inline const QString actClearList = QStringLiteral("ClearList");
inline const QString actUpdateFilter = QStringLiteral("UpdateFilter");
inline const QString actUpdateFileIcons = QStringLiteral("UpdateFileIcons");
inline const QString actGenerateReport = QStringLiteral("GenerateReport");

/// Strictly increasing millisecond stamps, never 0 (0 means "never"). Two stamps
/// taken in the same millisecond, even on two threads at once, still differ, so a
/// plan made right after an action's start counts as newer.
class TStampSource {
public:
    using Clock = std::function<int64_t()>;
    explicit TStampSource(Clock clock = {});
    [[nodiscard]] int64_t Next();

private:
    Clock FClock;
    std::atomic<int64_t> FLast{0};
};

/// One named action with its planned, started and executed stamps. The stamps are
/// atomics: the scan thread marks and plans while the user-interface thread reads.
class TActionState {
public:
    TActionState(QString ADescription, TStampSource& stamps);

    [[nodiscard]] const QString& Description() const { return FDescription; }
    [[nodiscard]] int64_t Planned() const { return FPlanned.load(); }
    [[nodiscard]] int64_t Started() const { return FStarted.load(); }
    [[nodiscard]] int64_t Executed() const { return FExecuted.load(); }
    [[nodiscard]] bool IsRunning() const { return Started() > Executed(); }
    [[nodiscard]] bool NeedsUpdate() const { return Planned() > Started(); }

    void MarkAsPlanned();
    void MarkAsStarted();
    void MarkAsExecuted();
    /// Ends the run without a new stamp: a plan made after the start still counts.
    void MarkAsCanceled();

private:
    std::atomic<int64_t> FPlanned{0};
    std::atomic<int64_t> FStarted{0};
    std::atomic<int64_t> FExecuted{0};
    QString FDescription;
    TStampSource& FStamps;
};

/// The six action states, the name of the action being dispatched and the shared
/// cancel flag that the scan thread watches.
class TActionStates {
public:
    /// The clock defaults to PreciseMSecs; tests inject their own.
    explicit TActionStates(TStampSource::Clock clock = {});

    [[nodiscard]] TActionState& AddItems() { return *FAddItems; }
    [[nodiscard]] TActionState& CancelAddItems() { return *FCancelAddItems; }
    [[nodiscard]] TActionState& ClearList() { return *FClearList; }
    [[nodiscard]] TActionState& UpdateFilter() { return *FUpdateFilter; }
    [[nodiscard]] TActionState& UpdateFileIcons() { return *FUpdateFileIcons; }
    [[nodiscard]] TActionState& GenerateReport() { return *FGenerateReport; }

    /// Whether an action that changes the listing or the source tree ("AddItems",
    /// "CancelAddItems", "ClearList", "UpdateFilter") runs or is planned: a report
    /// made now would not show the listing the user is waiting for.
    [[nodiscard]] bool ListingChanging() const;

    /// User-interface thread only.
    [[nodiscard]] const QString& ActionToExecute() const { return FActionToExecute; }
    void SetActionToExecute(const QString& value) { FActionToExecute = value; }

    [[nodiscard]] bool Cancel() const { return FCancel.load(); }
    void SetCancel(bool value) { FCancel.store(value); }
    [[nodiscard]] std::atomic<bool>& CancelFlag() { return FCancel; }

private:
    TStampSource FStamps;
    std::unique_ptr<TActionState> FGenerateReport;
    std::unique_ptr<TActionState> FAddItems;
    std::unique_ptr<TActionState> FCancelAddItems;
    std::unique_ptr<TActionState> FClearList;
    std::unique_ptr<TActionState> FUpdateFilter;
    std::unique_ptr<TActionState> FUpdateFileIcons;
    QString FActionToExecute;
    std::atomic<bool> FCancel{false};
};

/// Told of every dispatch; reads ActionToExecute and the states itself.
class IReadStateInfo {
public:
    virtual ~IReadStateInfo() = default;
    virtual void OnStateChanged() = 0;
};

/// Picks the most urgent action on each timer tick and tells every receiver; the
/// receiver that owns the action runs it within the second notice. Raises the
/// cancel flag when newer work makes the running action stale.
///
/// A report preparation reads the filtered listing and the source tree while it
/// lets events run, also when it was not dispatched (an export or a print). While
/// such a reading is open the scheduler counts it as a running "GenerateReport":
/// no action starts, so nothing changes the listing or the tree under the
/// reader, and what was planned meanwhile runs after it.
///
/// Threads: ticks and dispatches run on the user-interface thread; receivers
/// register under the scheduler's monitor.
class TActionHandler : public QObject {
    Q_OBJECT
public:
    explicit TActionHandler(TActionStates& states, QObject* parent = nullptr);
    ~TActionHandler() override;

    /// Starts dispatching (again, after StopTimer) with the next tick.
    void StartTimer();
    /// Stops dispatching and raises the cancel flag, then pauses for pause.
    void StopTimer(int pauseMs = 100);

    void AddReceiver(IReadStateInfo* AReceiver);
    void RemoveReceiver(IReadStateInfo* AReceiver);

    /// One tick of the timer (public so that tests drive the scheduler by hand).
    void DispatchTick();
    /// Back to the state after construction: dispatching allowed, the timer off at
    /// its idle interval, the cancel flag down. Lets a test leave the process's
    /// scheduler as it found it; call it only while no action runs.
    void Reset();

    [[nodiscard]] TActionState* GetRunningAction();
    [[nodiscard]] TActionState* GetNextAction();
    [[nodiscard]] bool MustCancel(TActionState& running);

    /// Opens and closes a reading of the listing (they nest; see the class), on
    /// the user-interface thread.
    void BeginListingRead() { ++FListingReads; }
    void EndListingRead() { --FListingReads; }

    /// Whether a tick is telling the receivers of an action: true for whatever a
    /// receiver's action lets run meanwhile (the events of a long write).
    [[nodiscard]] bool IsDispatching() const { return FDispatching > 0; }

    [[nodiscard]] bool Enabled() const { return FEnabled; }
    [[nodiscard]] int Interval() const { return FTimer->interval(); }
    [[nodiscard]] bool TimerActive() const { return FTimer->isActive(); }

private:
    void InformReceivers();

    TActionStates& FStates;
    QRecursiveMutex FMonitor;
    std::vector<IReadStateInfo*> FReceivers;
    QTimer* FTimer;
    bool FEnabled = true;
    int FListingReads = 0;
    int FDispatching = 0;
};

/// Holds a reading of the listing open for its lifetime.
class TListingReadGuard {
public:
    explicit TListingReadGuard(TActionHandler& AHandler) : FHandler(AHandler) { FHandler.BeginListingRead(); }
    ~TListingReadGuard() { FHandler.EndListingRead(); }
    TListingReadGuard(const TListingReadGuard&) = delete;
    TListingReadGuard& operator=(const TListingReadGuard&) = delete;

private:
    TActionHandler& FHandler;
};

/// The process-wide states and scheduler (see ProcessObjects).
[[nodiscard]] TActionStates& ActionStates();
[[nodiscard]] TActionHandler& ActionHandler();
void InitActionHandler();
void FinalizeActionHandler();
