#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDefinition.h"

#include <atomic>
#include <functional>
#include <memory>

// Preparation: turns a report definition into pages of positioned objects.

namespace rpt {

/// Prepares reports. Runs on the thread that owns the data sources (the user-
/// interface thread); the events hook lets pending events run meanwhile, and a
/// stop request made from one of them ends the preparation after the band being
/// printed.
///
/// Paging: each page starts with the page header (on page 1 only when it prints
/// on the first page), then on page 1 the title, then the column header; the page
/// footer sits at the bottom of every page. Data bands follow one another; a band
/// that does not fit below the last one starts a new page. A band that does not
/// fit even on a fresh page is placed on a page of its own and clipped at the
/// footer. An endless-height page never breaks: it is as tall as its content.
class ReportEngine {
public:
    /// Called when preparation starts, with progress 0..100 (only when a data
    /// source knows its row count; each value once), and when it ends.
    std::function<void()> onProgressStart;
    std::function<void(int percent)> onProgress;
    std::function<void()> onProgressStop;
    /// Called about every 50 ms while preparing, to let pending events run.
    std::function<void()> onProcessEvents;

    /// Prepares the report. Returns null when called while a preparation is
    /// running (for example from inside one of its hooks); otherwise the report,
    /// complete, or stopped early with the pages made so far. Exceptions from data
    /// sources and hooks pass through (the engine is then ready for the next call).
    [[nodiscard]] std::shared_ptr<PreparedReport> prepare(const ReportDefinition& definition,
                                                          const PrintHooks& hooks = {});

    [[nodiscard]] bool isPreparing() const { return FPreparing; }
    /// Asks a running preparation to stop after the current band. Ignored when idle.
    void requestStop();

private:
    bool FPreparing = false;
    std::atomic<bool> FStopRequested = false;
};

/// The text a placeholder-holding static text prints on a page.
[[nodiscard]] QString resolvePagePlaceholders(const QString& text, int pageNumber, int pageCount);
/// True when a static text holds "[Page#]" or "[TotalPages#]".
[[nodiscard]] bool hasPagePlaceholders(const QString& text);

} // namespace rpt
