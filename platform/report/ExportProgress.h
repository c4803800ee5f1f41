#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

// How far a long write (an export, a print) has come, told to whoever started it
// while the writing goes on, so that a window can show it and stay responsive.

namespace rpt {

/// Listens to the writes made on its thread while it lives: the writers tell it
/// how far they have come (exportProgress) and the file layer tells it that bytes
/// go out (exportKeepAlive). It calls its hook with the percentage written, or -1
/// when there is no new figure, at most once per interval (a last call at 100
/// always gets through). What the hook throws ends the write as a failure: the
/// writers leave no cut file behind. While the hook runs nobody listens, so a
/// file it writes does not call it again. Objects nest; the newest one listens.
class ExportProgress {
public:
    using Hook = std::function<void(int APercent)>;

    explicit ExportProgress(Hook hook, int intervalMs = 50);
    ~ExportProgress();
    ExportProgress(const ExportProgress&) = delete;
    ExportProgress& operator=(const ExportProgress&) = delete;

private:
    friend void exportProgress(qint64, qint64, int, int);
    friend void exportKeepAlive();
    void tell(int percent);

    Hook FHook;
    int FIntervalMs;
    QElapsedTimer FClock;
    qint64 FNextCall = 0;
    int FPercent = 0; ///< the highest figure heard
    int FTold = 0;    ///< the highest figure told
    ExportProgress* FOuter;
};

/// A writer has done `done` of the `total` steps of part `part` (from 0) of a
/// write of `parts` parts (pages laid out, then rows written); the percentage
/// never goes back. Cheap when nobody listens.
void exportProgress(qint64 done, qint64 total, int part = 0, int parts = 1);

/// Bytes go out: lets the listener run without a new figure.
void exportKeepAlive();

} // namespace rpt
