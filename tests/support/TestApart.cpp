/*
 * Runs this test program again as a child process, filtered to one test, with a value passed in
 * QM_TEST_APART and an optional file-size soft limit. It reports whether the child crashed or
 * timed out, plus its exit code and output. ApartValue reads the same variable back inside the
 * child.
 */
#include "support/TestApart.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/resource.h>

namespace qmtest {

namespace {

constexpr const char* ApartVariable = "QM_TEST_APART";

} // namespace

TApartRun RunTestApart(const QString& ATest, const QString& AValue, qint64 AFileSizeLimit)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ApartVariable), AValue);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Between fork and exec, as the shell's `ulimit -f` does: the soft limit only,
    // so the test may lift it again.
    child.setChildProcessModifier([AFileSizeLimit] {
        rlimit limit{};
        // When getrlimit fails, the child runs without a new limit; the hard limit is never
        // touched.
        if (AFileSizeLimit != NoFileSizeLimit && ::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            limit.rlim_cur = rlim_t(AFileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + ATest});
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    TApartRun run;
    run.Output = child.readAll();
    if (!ended)
        run.Output.prepend("did not end in time\n");
    // A timeout also counts as a crash and gives ExitCode -1, so callers check Crashed first.
    run.Crashed = !ended || child.exitStatus() != QProcess::NormalExit;
    run.ExitCode = run.Crashed ? -1 : child.exitCode();
    return run;
}

QString ApartValue()
{
    return qEnvironmentVariable(ApartVariable);
}

} // namespace qmtest
