#include "rtl/System.h"

#include "rtl/FileNames.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QLocale>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <ctime>
#include <memory>

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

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

void ReturnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void IgnoreFileSizeSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool StartSharedPoolThreads()
{
    // How long a start waits for the pool's threads; they start in microseconds
    // unless one cannot start at all.
    constexpr int StartWaitMs = 5000;
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Each task holds its thread until all have one, so every task gets a thread
    // of its own. The state is shared: a task whose thread starts late may
    // outlive this call.
    const auto started = std::make_shared<QSemaphore>();
    const auto go = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i) {
        pool->start([started, go] {
            started->release();
            (void)go->tryAcquire(1, StartWaitMs);
        });
    }
    const bool all = started->tryAcquire(count, StartWaitMs);
    go->release(count);
    return all;
}

// --- The desktop ---

namespace {

TShellOpener& ShellOpener()
{
    static TShellOpener opener;
    return opener;
}

std::function<std::optional<QFont>()>& MainFormFontSource()
{
    static std::function<std::optional<QFont>()> source;
    return source;
}

QString CurrentFolder()
{
    char* cwd = getcwd(nullptr, 0);
    const QString folder = cwd != nullptr ? DecodeFileName(cwd) : QString();
    free(cwd);
    return folder;
}

// Whether fontconfig smooths the user-interface font; config null is the
// process's own configuration.
bool FontSmoothingOn(FcConfig* config)
{
    const QFont ui = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    const QByteArray family = ui.family().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddDouble(pattern, FC_SIZE, ui.pointSizeF() > 0 ? ui.pointSizeF() : 9.0);
    FcBool smoothing = FcFalse;
    bool answered = false;
    if (FcConfigSubstitute(config, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // The matched font carries the rules that apply to fonts as well.
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            answered = FcPatternGetBool(match, FC_ANTIALIAS, 0, &smoothing) == FcResultMatch;
            FcPatternDestroy(match);
        }
        if (!answered)
            answered = FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &smoothing) == FcResultMatch;
    }
    FcPatternDestroy(pattern);
    return answered && smoothing == FcTrue;
}

} // namespace

TShellOpener SetShellOpener(TShellOpener AOpener)
{
    TShellOpener previous = std::move(ShellOpener());
    ShellOpener() = std::move(AOpener);
    return previous;
}

QUrl ShellUrlFor(const QString& AText)
{
    // Only a known scheme followed by "://", or "mailto:", makes a web address: a
    // relative file name may hold a colon ("Bericht:2024.pdf").
    static const QRegularExpression address(QStringLiteral("^(?:(?:https?|ftps?|sftp|file)://|mailto:)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (address.match(AText).hasMatch())
        return QUrl(AText, QUrl::TolerantMode);
    const QString path = AText.startsWith(u'/') ? AText : CurrentFolder() + u'/' + AText;
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // Percent-encoded bytes keep a name that is not valid UTF-8 intact.
    url.setPath(QString::fromLatin1(EncodeFileName(path).toPercentEncoding("/")), QUrl::StrictMode);
    return url;
}

bool OpenWithShell(const QString& AText)
{
    const QUrl url = ShellUrlFor(AText);
    if (!url.isValid())
        return false;
    if (const TShellOpener& opener = ShellOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void SetSystemFont(QFont& AFont)
{
    // Every Linux desktop counts as a current system: its user-interface font at
    // 9 points.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(9);
    AFont = font;
}

void SetMainFormFontSource(std::function<std::optional<QFont>()> ASource)
{
    MainFormFontSource() = std::move(ASource);
}

void ApplyMainFormFont(QFont& AFont, bool ATakeName, bool ATakeSize)
{
    const auto& source = MainFormFontSource();
    const std::optional<QFont> main = source ? source() : std::nullopt;
    if (!main)
        return;
    if (ATakeSize)
        AFont.setPointSizeF(main->pointSizeF());
    if (ATakeName)
        AFont.setFamily(main->family());
}

bool IsClearTypeActive()
{
    return FontSmoothingOn(nullptr);
}

bool IsClearTypeActiveFor(const QByteArray& AFontconfigXml)
{
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return false;
    bool result = false;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(AFontconfigXml.constData()),
                                       FcTrue))
        result = FontSmoothingOn(config);
    FcConfigDestroy(config);
    return result;
}

QString GetSystemLanguageName()
{
    return QLocale::system().nativeLanguageName();
}
