#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Runs one test of the running test program in a process of its own, under a
// limit set from outside as a shell's `ulimit` sets it: what the program does
// then is seen from the outside, and a process that the limit ends ends alone.

namespace qmtest {

/// How a test run apart ended.
struct TApartRun {
    bool Crashed = true; ///< ended by a signal, or did not end in time
    int ExitCode = -1;
    QByteArray Output; ///< its standard output and error, for a failure's message
};

/// No file-size limit for RunTestApart.
inline constexpr qint64 NoFileSizeLimit = -1;

/// Runs the test ATest ("Suite.Name") of this test program in a process of its
/// own, which gets AValue through ApartValue(), with a file-size limit
/// (RLIMIT_FSIZE) of AFileSizeLimit bytes; waits for it at most two minutes.
[[nodiscard]] TApartRun RunTestApart(const QString& ATest, const QString& AValue,
                                     qint64 AFileSizeLimit = NoFileSizeLimit);

/// The value RunTestApart gave this process; empty in a run of the test program
/// of its own, where a test meant to run apart skips itself.
[[nodiscard]] QString ApartValue();

} // namespace qmtest
