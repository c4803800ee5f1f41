#pragma once

// Timing two or more ways of doing the same work side by side on a shared
// machine: every side is run once to warm up, then the sides take turns for a
// number of rounds (the order rotating each round), so that a change in the
// machine's load falls on every side alike. Each side reports the least and the
// median of its wall times and of its processor times (user and system, every
// thread; a whole process's as its parent reaps it). Plus the checks every
// benchmark program makes of its arguments, the load average and the verdict
// printed beside each goal.

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

/// The wall time and the processor time of one run, in seconds.
struct TTimes {
    double Wall = 0;
    double Processor = 0;
};

/// Wall seconds the work takes.
inline double SecondsOf(const std::function<void()>& AWork)
{
    const auto start = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Seconds(const timeval& ATime)
{
    return double(ATime.tv_sec) + double(ATime.tv_usec) / 1e6;
}

/// The processor time (user and system, all threads) this process has used so far.
inline double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

/// The work done in this process.
inline TTimes TimeInProcess(const std::function<void()>& AWork)
{
    const double processor = ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    AWork();
    TTimes times;
    times.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.Processor = ProcessorSeconds() - processor;
    return times;
}

/// The program run as a process of its own with the arguments (AArguments[0] is
/// the program, looked up in PATH), its output discarded: the wall time from the
/// start until it is reaped and its processor time. The benchmark ends with an
/// error when the program cannot be started or does not exit with 0.
inline TTimes TimeProcess(const std::vector<std::string>& AArguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : AArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (exit status %d)\n", AArguments[0].c_str(),
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        std::exit(1);
    }
    TTimes times;
    times.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.Processor = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return times;
}

/// The lines the program prints to its standard output when run with the
/// arguments as TimeProcess runs it; -1 when it cannot be started or fails.
inline long OutputLines(const std::vector<std::string>& AArguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : AArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    long lines = 0;
    char buffer[65536];
    ssize_t n = 0;
    while (spawned == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        lines += std::count(buffer, buffer + n, '\n');
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return lines;
}

/// The path of this program, to run it again as a process of its own.
inline std::string ThisProgram()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        std::abort();
    return std::string(path, size_t(length));
}

/// One way of doing the work; Run does it once and returns its times.
struct TSide {
    std::string Name;
    std::function<TTimes()> Run;
};

/// The times of one side over the timed rounds.
struct TSideTimes {
    std::vector<double> Wall;
    std::vector<double> Processor;

    static double Least(const std::vector<double>& AValues)
    {
        return *std::min_element(AValues.begin(), AValues.end());
    }
    static double Median(std::vector<double> AValues)
    {
        std::sort(AValues.begin(), AValues.end());
        const size_t n = AValues.size();
        return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
    }
    [[nodiscard]] double MinWall() const { return Least(Wall); }
    [[nodiscard]] double MedianWall() const { return Median(Wall); }
    [[nodiscard]] double MinProcessor() const { return Least(Processor); }
    [[nodiscard]] double MedianProcessor() const { return Median(Processor); }
};

/// Runs every side once to warm up (unless the caller has run each already),
/// then ARounds rounds in which every side runs once, the first side of a round
/// moving on by one each round.
inline std::vector<TSideTimes> Alternate(int ARounds, const std::vector<TSide>& ASides, bool AWarmUp = true)
{
    if (AWarmUp)
        for (const TSide& side : ASides)
            side.Run();
    std::vector<TSideTimes> times(ASides.size());
    for (int round = 0; round < ARounds; ++round)
        for (size_t k = 0; k < ASides.size(); ++k) {
            const size_t i = (size_t(round) + k) % ASides.size();
            const TTimes t = ASides[i].Run();
            times[i].Wall.push_back(t.Wall);
            times[i].Processor.push_back(t.Processor);
        }
    return times;
}

/// One line per side: its rate of AUnits units per second and its times, the
/// least and the median of ARounds rounds.
inline void PrintSides(const char* APrefix, const char* AUnit, double AUnits,
                       const std::vector<TSide>& ASides, const std::vector<TSideTimes>& ATimes)
{
    for (size_t i = 0; i < ASides.size(); ++i) {
        const TSideTimes& t = ATimes[i];
        std::printf("%s: %-28s %9.0f %s/s; wall min %8.4f s median %8.4f s; processor min %8.4f s median "
                    "%8.4f s (%zu rounds)\n",
                    APrefix, ASides[i].Name.c_str(), AUnits / t.MinWall(), AUnit, t.MinWall(), t.MedianWall(),
                    t.MinProcessor(), t.MedianProcessor(), t.Wall.size());
    }
}

/// The bytes the allocator has handed out and not taken back.
inline size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/// A field of /proc/self/status given in kB ("VmHWM:", "VmRSS:"), in bytes; -1
/// when it cannot be read.
inline long StatusBytes(const char* AField)
{
    long bytes = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t length = std::strlen(AField);
        while (std::fgets(line, sizeof line, f) != nullptr)
            if (std::strncmp(line, AField, length) == 0)
                bytes = std::atol(line + length) * 1024;
        std::fclose(f);
    }
    return bytes;
}

/// Runs the program's job as a German user's, offscreen: the locale and time zone
/// pinned as the tests pin them, before Qt reads them.
inline void PinGermanJobEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANG", "de_DE.UTF-8");
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("TZ", "Europe/Berlin");
}

/// What is printed beside a goal.
inline const char* Verdict(bool AMet)
{
    return AMet ? "met" : "missed";
}

/// The load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
inline std::string LoadAverage()
{
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

/// For a program that takes no arguments: false, with a message, when it was
/// given any (what Qt takes for itself is gone from argv by then).
inline bool NoArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        std::fprintf(stderr, "%s: unknown argument \"%s\"\n", argv[0], argv[i]);
    return argc <= 1;
}

} // namespace bench
