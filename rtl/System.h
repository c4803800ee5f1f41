#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

// The precise clock, the process's life-cycle flag, and what the program asks of
// the desktop.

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

/// Gives the heap memory the process has freed back to the system. The C library
/// keeps freed memory for later allocations, but a large block asked for later
/// (a long report's objects) is mapped anew beside it: after freeing a large
/// structure this keeps the two from adding up.
void ReturnFreedMemory();

/// Lets a write past the process's file-size limit (RLIMIT_FSIZE, `ulimit -f`)
/// fail with EFBIG ("File too large") like any other refused write, instead of
/// ending the process with SIGXFSZ. The program and the test programs call it
/// at start, before any thread is made.
void IgnoreFileSizeSignal();

/// Starts every thread of Qt's shared thread pool now and keeps them for the
/// life of the process. Qt 6.4 hands parts of large fills and image conversions
/// to that pool and waits for each part; a pool thread that cannot start when it
/// is first needed (memory or threads running short) loses its part, and the
/// window waits for it for good, then the program's end too. Started while there
/// is room, the threads are reused instead. Returns false when not every thread
/// started within a few seconds. The program calls it at start.
bool StartSharedPoolThreads();

// --- The desktop: opening files and web pages, fonts, language ---

/// Hands a URL to the desktop (a browser, a viewer); true when it was accepted.
using TShellOpener = std::function<bool(const QUrl&)>;

/// Replaces the service OpenWithShell uses (tests install one that records) and
/// returns the one before. An empty opener restores the desktop's.
TShellOpener SetShellOpener(TShellOpener AOpener);

/// The URL OpenWithShell opens for a text: a text that begins with a known scheme
/// and "://" (http, https, ftp, ftps, sftp, file) or with "mailto:" as it is;
/// anything else is a local file name,
/// taken from the current folder when relative and encoded by the file-name codec,
/// so a name that is not valid UTF-8 reaches the desktop byte for byte.
[[nodiscard]] QUrl ShellUrlFor(const QString& AText);

/// Asks the desktop to open a file or a web address, without waiting; true when it
/// accepted the request. Shows nothing itself.
bool OpenWithShell(const QString& AText);

/// Gives the font the desktop's user-interface font at 9 points.
void SetSystemFont(QFont& AFont);

/// Where ApplyMainFormFont finds the main window's font; the user interface sets
/// it when the main window exists. No source, or no font from it, means no main
/// window.
void SetMainFormFontSource(std::function<std::optional<QFont>()> ASource);

/// When the program has a main window: copies its font size and its font name
/// into the font, each only when asked.
void ApplyMainFormFont(QFont& AFont, bool ATakeName, bool ATakeSize);

/// True when the desktop smooths the user-interface font (fontconfig's
/// antialiasing), the nearest Linux meaning of ClearType being on; false when the
/// question cannot be answered.
[[nodiscard]] bool IsClearTypeActive();

/// The same answer from a fontconfig configuration given as XML (for tests).
[[nodiscard]] bool IsClearTypeActiveFor(const QByteArray& AFontconfigXml);

/// The name of the user's language in that language ("Deutsch", "English").
[[nodiscard]] QString GetSystemLanguageName();
