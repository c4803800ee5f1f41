#include "rtl/System.h"

#include <atomic>
#include <cmath>
#include <ctime>

namespace {

constexpr double TicksPerDay = 864'000'000.0;
constexpr int64_t MSecsPerDay = 86'400'000;
constexpr int64_t NsPerTick = 100'000;
constexpr int64_t NsPerMSec = 1'000'000;
// Whole days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int64_t DateDelta = 693'594;

double LocalWallClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Days since 1899-12-30 of the local civil date, by the proleptic Gregorian
    // calendar (days-from-civil).
    int y = local.tm_year + 1900;
    const int m = local.tm_mon + 1;
    const int d = local.tm_mday;
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysSince1970 = int64_t(era) * 146097 + doe - 719468;
    const int64_t days = daysSince1970 + 25569;
    const double secondsOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    const double msOfDay = std::floor(now.tv_nsec / 1e6);
    return double(days) + (secondsOfDay * 1000.0 + msOfDay) / double(MSecsPerDay);
}

int64_t SystemMonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::atomic<bool> gApplicationDestroying{false};

} // namespace

double AddTicksToDateTime(int64_t Ticks, double T)
{
    return (T * TicksPerDay + double(Ticks)) / TicksPerDay;
}

int64_t DateTimeMSecsToTimeStamp(int64_t ms)
{
    return (ms / MSecsPerDay + DateDelta) * MSecsPerDay + ms % MSecsPerDay;
}

TClockSources TClockSources::System()
{
    return {&LocalWallClock, &SystemMonotonicNs};
}

TPreciseClock::TPreciseClock(TClockSources sources) : FSources(std::move(sources)) {}

double TPreciseClock::Now()
{
    std::lock_guard guard(FLock);
    const double wall = FSources.WallClock();
    // Whole seconds since the last synchronisation; the wall clock has millisecond
    // resolution, so round to milliseconds first (day fractions are inexact).
    const double secondsSinceSync =
        std::trunc(std::nearbyint(std::fabs(wall - FSyncTime) * double(MSecsPerDay)) / 1000.0);
    double result;
    if (secondsSinceSync <= 30) {
        const int64_t counter = FSources.MonotonicNs();
        // Rounds half to even, like the rest of the clock's arithmetic.
        const auto ticks = int64_t(std::nearbyint(double(counter - FSyncCounter) / double(NsPerTick)));
        result = std::max(AddTicksToDateTime(ticks, FSyncTime), FLastResult);
    } else {
        FSyncCounter = FSources.MonotonicNs();
        FSyncTime = FSources.WallClock();
        if (FSyncTime > FLastResult) {
            result = FSyncTime;
        } else {
            result = AddTicksToDateTime(1, FLastResult);
            FSyncTime = 0;
        }
    }
    FLastResult = result;
    return result;
}

int64_t TPreciseClock::MSecs()
{
    {
        std::lock_guard guard(FLock);
        if (FMSecsAnchored)
            return FMSecsBase + (FSources.MonotonicNs() - FMSecsCounterBase) / NsPerMSec;
    }
    // First call: anchor the count to the wall clock once.
    const double now = Now();
    std::lock_guard guard(FLock);
    if (!FMSecsAnchored) {
        FMSecsAnchored = true;
        FMSecsBase = DateTimeMSecsToTimeStamp(int64_t(std::nearbyint(now * double(MSecsPerDay))));
        FMSecsCounterBase = FSources.MonotonicNs();
    }
    return FMSecsBase + (FSources.MonotonicNs() - FMSecsCounterBase) / NsPerMSec;
}

TPreciseClock& ProcessClock()
{
    static TPreciseClock clock;
    return clock;
}

double PreciseNow()
{
    return ProcessClock().Now();
}

int64_t PreciseMSecs()
{
    return ProcessClock().MSecs();
}

void SetApplicationDestroying(bool destroying)
{
    gApplicationDestroying.store(destroying);
}

bool ApplicationDestroying()
{
    return gApplicationDestroying.load();
}
