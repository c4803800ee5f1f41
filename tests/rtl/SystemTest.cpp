/*
 * Tests TPreciseClock with hand-set time sources, the tick and timestamp helpers, Qt's thread pool
 * under an address-space limit in a separate process, and the desktop helpers. The clock starts
 * from the wall time, then adds counter time, takes the wall time again once it has moved 31
 * seconds, and never goes backwards when the wall clock is set back. The desktop tests swap in
 * their own opener and font source and remove them again.
 */
#include "rtl/System.h"

#include "rtl/FileNames.h"
#include "rtl/SystemVersion.h"

#include "support/TestApart.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

/// The address space the process takes (VmSize), in bytes.
qint64 AddressSpaceInUse()
{
    // Reads VmSize, given in kB, from the process status and scales it to bytes; when the file or
    // the line is missing the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// One second and one 100 ns tick as fractions of a day, the unit of the clock's double values:
// 86,400 × 10^7 ticks make a day.
constexpr double Second = 1.0 / 86400.0;
constexpr double Tick = 1.0 / 864'000'000.0;

// A clock whose wall time and counter the test sets by hand.
struct FakeSources {
    double wall = 46000.5; // 2025-12-09 12:00
    int64_t counterNs = 1'000'000'000;

    TClockSources Sources()
    {
        // The lambdas capture this, so the clock sees every later change to wall and counterNs;
        // the FakeSources object must outlive the clock.
        return {[this] { return wall; }, [this] { return counterNs; }};
    }
};

TEST(PreciseClockTest, FirstCallReturnsTheWallClock)
{
    FakeSources fake;
    TPreciseClock clock(fake.Sources());
    EXPECT_DOUBLE_EQ(clock.Now(), fake.wall);
}

TEST(PreciseClockTest, InterpolatesWithTheCounterBetweenSynchronisations)
{
    FakeSources fake;
    TPreciseClock clock(fake.Sources());
    const double start = clock.Now();
    fake.counterNs += 2'500'000; // 2.5 ms; the wall clock has not moved
    // 2.5 ms on the counter is 25 ticks of 100 ns, added to the first reading although the wall
    // value has not changed.
    EXPECT_NEAR(clock.Now() - start, 25 * Tick, Tick / 10);
}

TEST(PreciseClockTest, ResynchronisesAfterThirtyOneSeconds)
{
    struct Case {
        double wallAhead;
        bool interpolates;
    };
    // With the wall moved 30.9 s the clock still reports start plus the counter's 5 s; at 31.0 s
    // it takes the wall value.
    for (const Case c : {Case{30.9, true}, Case{31.0, false}}) {
        FakeSources fake;
        TPreciseClock clock(fake.Sources());
        const double start = clock.Now();
        fake.counterNs += 5'000'000'000; // the counter says 5 s
        fake.wall = start + c.wallAhead * Second;
        const double expected = c.interpolates ? start + 5 * Second : fake.wall;
        EXPECT_NEAR(clock.Now(), expected, Tick) << c.wallAhead;
    }
}

TEST(PreciseClockTest, WallClockSetBackYieldsOneTickPerCallUntilItCatchesUp)
{
    FakeSources fake;
    TPreciseClock clock(fake.Sources());
    const double start = clock.Now();
    // Setting the wall back an hour: each call then moves on by exactly one tick instead of the
    // counter's 1 ms, until the wall value is ahead again and is taken as it is.
    fake.wall -= 3600 * Second;
    double previous = start;
    for (int i = 0; i < 5; ++i) {
        fake.counterNs += 1'000'000;
        const double now = clock.Now();
        EXPECT_NEAR(now - previous, Tick, Tick / 100);
        previous = now;
    }
    fake.wall = start + 3600 * Second; // caught up
    EXPECT_DOUBLE_EQ(clock.Now(), fake.wall);
}

TEST(PreciseClockTest, MillisecondsFollowTheCounterWhenTheWallClockIsSetBack)
{
    FakeSources fake;
    TPreciseClock clock(fake.Sources());
    const int64_t first = clock.MSecs();
    // The timestamp form: milliseconds since 0001-01-01 as day 1.
    EXPECT_EQ(first, int64_t(46000.5 * 86'400'000) + 59'926'521'600'000);
    fake.wall -= 3600 * Second;
    int64_t previous = first;
    for (int i = 1; i <= 5; ++i) {
        // Each 7 ms of counter adds exactly 7 ms; 0.4 ms more stays within the same millisecond,
        // so the value repeats.
        fake.counterNs += 7'000'000;
        const int64_t now = clock.MSecs();
        EXPECT_EQ(now - previous, 7);
        previous = now;
    }
    fake.counterNs += 400'000; // within the same millisecond
    EXPECT_EQ(clock.MSecs(), previous);
}

TEST(PreciseClockTest, SystemClockNeverDecreasesAcrossThreads)
{
    TPreciseClock clock;
    // Each thread checks that both readings never fall over 20,000 calls while the other thread
    // reads the same clock; each keeps its own flag, passed with std::ref because std::thread
    // copies its arguments.
    auto run = [&clock](bool& ok) {
        double lastNow = 0;
        int64_t lastMs = 0;
        for (int i = 0; i < 20000; ++i) {
            const double now = clock.Now();
            const int64_t ms = clock.MSecs();
            ok = ok && now >= lastNow && ms >= lastMs;
            lastNow = now;
            lastMs = ms;
        }
    };
    bool ok1 = true, ok2 = true;
    std::thread other(run, std::ref(ok2));
    run(ok1);
    other.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

TEST(PreciseClockTest, AddTicksAndTimeStampForm)
{
    // 864,000,000 ticks make one day, so one day added to 1.0 gives 2.0 and half a day taken off
    // gives 0.5.
    EXPECT_DOUBLE_EQ(AddTicksToDateTime(864'000'000, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(AddTicksToDateTime(-432'000'000, 1.0), 0.5);
    // 1899-12-30 00:00 is day 693,594 of the timestamp form.
    EXPECT_EQ(DateTimeMSecsToTimeStamp(0), 693'594LL * 86'400'000);
}

} // namespace

namespace {

// Restores the desktop's opener when the test ends.
struct RecordingOpener {
    std::vector<QUrl> opened;
    bool answer = true;
    // The opener installed before, put back by the destructor.
    TShellOpener previous;
    RecordingOpener()
    {
        // The recording lambda captures this, so it must be replaced before the object goes away,
        // which the destructor does.
        previous = SetShellOpener([this](const QUrl& url) {
            opened.push_back(url);
            return answer;
        });
    }
    ~RecordingOpener() { SetShellOpener(std::move(previous)); }
};

// Qt hands parts of a large fill to its shared thread pool and waits for each:
// with the pool's threads started at once, a fill made when no new thread can
// start is drawn all the same, and the process ends.
TEST(SystemThreadsTest, ALargeFillIsDrawnWhenNoNewThreadCanStart)
{
    // Runs the named test in a child process, because that test lowers the address-space limit,
    // which would affect every test after it.
    const qmtest::TApartRun run = qmtest::RunTestApart(
        QStringLiteral("SystemThreadsTest.FillsWithoutNewThreadsInThisProcess"), QStringLiteral("apart"));
    EXPECT_FALSE(run.Crashed) << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
}

// Run by ALargeFillIsDrawnWhenNoNewThreadCanStart in a process of its own.
TEST(SystemThreadsTest, FillsWithoutNewThreadsInThisProcess)
{
    // Only the child gets a value; a normal run skips this test.
    if (qmtest::ApartValue().isEmpty())
        GTEST_SKIP() << "run apart by ALargeFillIsDrawnWhenNoNewThreadCanStart";
    // The pool's threads start before the limit is set, so the fill has threads even though no new
    // one can start later.
    ASSERT_TRUE(StartSharedPoolThreads());
    QImage image(4000, 4000, QImage::Format_ARGB32_Premultiplied);
    // From here on a new thread cannot start: its stack does not fit into the
    // address space left.
    QThreadPool::globalInstance()->setStackSize(std::numeric_limits<uint>::max() & ~0xFFFFu);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &limit), 0);
    // Current use plus 256 MiB: room for the 4000×4000 image work, far too little for a thread
    // stack of almost 4 GiB.
    limit.rlim_cur = rlim_t(AddressSpaceInUse() + 256 * 1024 * 1024);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Half covering: each line of the ellipse is blended.
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawEllipse(image.rect());
    }
    // Black at alpha 128 over white gives grey 127 at the centre; the corner lies outside the
    // ellipse and stays white.
    EXPECT_EQ(qGray(image.pixel(2000, 2000)), 127);
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(SystemDesktopTest, WebAddressesAndFileNamesBecomeUrls)
{
    // A web address passes unchanged, and mailto keeps its scheme.
    EXPECT_EQ(ShellUrlFor(QStringLiteral("https://example.org/a?b=1")).toString(),
              QStringLiteral("https://example.org/a?b=1"));
    EXPECT_EQ(ShellUrlFor(QStringLiteral("mailto:info@example.org")).scheme(), QStringLiteral("mailto"));
    // Expected text from Python's urllib.parse.quote of the raw bytes.
    const QString path = DecodeFileName("/tmp/a b/caf\xe9/\xc3\xa4.txt");
    // The blank, the raw non-UTF-8 byte and the UTF-8 pair are each percent-encoded as the bytes
    // they are.
    EXPECT_EQ(ShellUrlFor(path).toString(QUrl::FullyEncoded),
              QStringLiteral("file:///tmp/a%20b/caf%E9/%C3%A4.txt"));
    // getcwd with a null buffer and size 0 allocates the text, which is freed at the end of the
    // test.
    char* cwd = getcwd(nullptr, 0);
    const QUrl relative = ShellUrlFor(QStringLiteral("notes.txt"));
    EXPECT_EQ(relative.toLocalFile(), QString::fromUtf8(cwd) + QStringLiteral("/notes.txt"));
    // A relative name with a colon is a file, not a scheme.
    for (const char* name : {"Bericht:2024.pdf", "http:notes.txt", "mailto"}) {
        const QUrl url = ShellUrlFor(QString::fromUtf8(name));
        EXPECT_EQ(url.scheme(), "file") << name;
        EXPECT_EQ(url.toLocalFile(), QString::fromUtf8(cwd) + u'/' + QString::fromUtf8(name)) << name;
    }
    // The scheme is matched without regard to case and comes back in lower case.
    EXPECT_EQ(ShellUrlFor(QStringLiteral("HTTPS://example.org/")).scheme(), QStringLiteral("https"));
    free(cwd);
}

TEST(SystemDesktopTest, OpenWithShellGoesThroughTheReplaceableService)
{
    RecordingOpener opener;
    // OpenWithShell returns the opener's answer; the plain path reaches the opener as a file URL.
    EXPECT_TRUE(OpenWithShell(QStringLiteral("https://example.org/")));
    opener.answer = false;
    EXPECT_FALSE(OpenWithShell(QStringLiteral("/tmp/x.pdf")));
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(opener.opened[1], QUrl(QStringLiteral("file:///tmp/x.pdf")));
}

TEST(SystemDesktopTest, SystemFontIsTheDesktopFontAtNinePoints)
{
    QFont font(QStringLiteral("DejaVu Serif"), 20);
    font.setItalic(true);
    // SetSystemFont takes the desktop's general family at 9 points and clears italic, replacing
    // what the font had.
    SetSystemFont(font);
    EXPECT_EQ(font.pointSize(), 9);
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_FALSE(font.italic());
    EXPECT_FALSE(TWinVersionReader::IsOlderThanVista());
}

TEST(SystemDesktopTest, MainFormFontIsCopiedOnlyWhenThereIsOneAndOnlyAsAsked)
{
    const QFont start(QStringLiteral("DejaVu Sans"), 11);
    QFont font = start;
    // With no source the font stays as it was, whatever the flags ask.
    SetMainFormFontSource({});
    ApplyMainFormFont(font, true, true);
    EXPECT_EQ(font, start);

    SetMainFormFontSource([] { return std::optional<QFont>(QFont(QStringLiteral("DejaVu Serif"), 14)); });
    struct Case {
        bool name, size;
        const char* family;
        int points;
    };
    // The first flag copies the family, the second the point size, each on its own.
    for (const Case c : {Case{true, false, "DejaVu Serif", 11}, Case{false, true, "DejaVu Sans", 14},
                         Case{true, true, "DejaVu Serif", 14}, Case{false, false, "DejaVu Sans", 11}}) {
        font = start;
        ApplyMainFormFont(font, c.name, c.size);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family)) << c.name << c.size;
        EXPECT_EQ(font.pointSize(), c.points) << c.name << c.size;
    }
    // A source that yields no font also leaves the font unchanged; the source is cleared at the
    // end so later tests see none.
    SetMainFormFontSource([] { return std::optional<QFont>(); });
    font = start;
    ApplyMainFormFont(font, true, true);
    EXPECT_EQ(font, start);
    SetMainFormFontSource({});
}

TEST(SystemDesktopTest, ClearTypeFollowsFontSmoothing)
{
    // Builds a fontconfig document that assigns the antialias and rgba settings given.
    const auto config = [](const char* antialias, const char* rgba) {
        return QByteArray("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                          "<match target=\"pattern\"><edit name=\"antialias\" mode=\"assign\"><bool>") +
               antialias + "</bool></edit><edit name=\"rgba\" mode=\"assign\"><const>" + rgba +
               "</const></edit></match></fontconfig>";
    };
    // Smoothing off while sub-pixel order is still set: off.
    EXPECT_FALSE(IsClearTypeActiveFor(config("false", "rgb")));
    // With smoothing on it counts as active whether the sub-pixel order is rgb or none.
    EXPECT_TRUE(IsClearTypeActiveFor(config("true", "rgb")));
    EXPECT_TRUE(IsClearTypeActiveFor(config("true", "none")));
}

} // namespace
