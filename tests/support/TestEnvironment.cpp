#include "support/TestEnvironment.h"

#include "rtl/System.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdlib>

namespace qmtest {

namespace {
std::unique_ptr<QTemporaryDir>& HomeDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

void PrepareProcessEnvironment()
{
    // As the program does: a write past the file-size limit fails, it does not end the process.
    IgnoreFileSizeSignal();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    HomeDir() = std::make_unique<QTemporaryDir>();
    const QString home = HomeDir()->path();
    QDir(home).mkpath("data");
    QDir(home).mkpath("config");
    qputenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(false);
}

QString TestHome()
{
    return HomeDir() ? HomeDir()->path() : QString();
}

} // namespace qmtest
