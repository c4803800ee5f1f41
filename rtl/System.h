#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>

// The precise clock and the process's life-cycle flag.

/// T plus Ticks times 100 microseconds (a tick; one day has 864,000,000 ticks).
/// Date-times are day counts since 1899-12-30, local time.
[[nodiscard]] double AddTicksToDateTime(int64_t Ticks, double T);

/// The timestamp form of a date-time's millisecond count: milliseconds in which
/// 1 January of year 1 is day 1.
[[nodiscard]] int64_t DateTimeMSecsToTimeStamp(int64_t ms);

/// Where the clock reads the time: the local wall clock (as a day count) and a
/// monotonic counter in nanoseconds. Tests inject their own.
struct TClockSources {
    std::function<double()> WallClock;
    std::function<int64_t()> MonotonicNs;

    [[nodiscard]] static TClockSources System();
};

/// Local date and time with 100-microsecond resolution that never runs backwards,
/// and a millisecond count for time stamps.
///
/// The date-time follows the wall clock: it re-reads it at least every 31 seconds
/// and interpolates in between with the monotonic counter; when the wall clock falls
/// behind the last result (it was set back), each call returns the previous result
/// plus one tick until the wall clock has caught up.
///
/// The millisecond count is based on the monotonic counter alone (anchored once to
/// the wall clock), so setting the wall clock back never slows it down or stalls it.
/// Both are safe to call from any thread.
class TPreciseClock {
public:
    explicit TPreciseClock(TClockSources sources = TClockSources::System());

    [[nodiscard]] double Now();
    [[nodiscard]] int64_t MSecs();

private:
    TClockSources FSources;
    std::mutex FLock;
    int64_t FSyncCounter = 0;
    double FSyncTime = 0;
    double FLastResult = 0;
    bool FMSecsAnchored = false;
    int64_t FMSecsBase = 0;
    int64_t FMSecsCounterBase = 0;
};

/// The process's clock (created on first use; it needs no start-up order).
[[nodiscard]] TPreciseClock& ProcessClock();
[[nodiscard]] double PreciseNow();
[[nodiscard]] int64_t PreciseMSecs();

/// Set while the program tears down its windows and process-wide objects: the
/// message hub and the action scheduler deliver nothing from then on.
void SetApplicationDestroying(bool destroying);
[[nodiscard]] bool ApplicationDestroying();
