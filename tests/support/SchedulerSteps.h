#pragma once

#include "engine/uActionHandler.h"
#include "engine/uSources.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

// Drives the process's action scheduler by hand in tests: its ticks, the scan
// they start, and the queued notices the scan posts.

namespace qmtest {

/// Whether no action runs, none is due and none is being dispatched.
[[nodiscard]] inline bool SchedulerAtRest()
{
    return !ActionHandler().GetRunningAction() && !ActionHandler().GetNextAction() &&
           ActionStates().ActionToExecute().isEmpty();
}

/// Ticks the scheduler, waiting for each scan it starts, until it is at rest;
/// a test failure when it does not come to rest.
inline void TickUntilAtRest()
{
    for (int i = 0; i < 60; ++i) {
        ActionHandler().DispatchTick();
        Planner().WaitForScan();
        QCoreApplication::sendPostedEvents();
        if (SchedulerAtRest())
            return;
    }
    ADD_FAILURE() << "the scheduler did not come to rest";
}

/// Logs the name of every dispatched action.
class TDispatchLog : public IReadStateInfo {
public:
    QStringList Names;
    TDispatchLog() { ActionHandler().AddReceiver(this); }
    ~TDispatchLog() override { ActionHandler().RemoveReceiver(this); }
    TDispatchLog(const TDispatchLog&) = delete;
    TDispatchLog& operator=(const TDispatchLog&) = delete;
    void OnStateChanged() override
    {
        if (!ActionStates().ActionToExecute().isEmpty())
            Names.append(ActionStates().ActionToExecute());
    }
};

} // namespace qmtest
