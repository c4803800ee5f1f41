/*
 * Checks that ReadSystemPaths builds the user folders from the XDG settings below the test home,
 * leaves the Windows-only entries empty, and reads the environment again on each call instead of
 * keeping old values. Every folder it returns ends in a slash.
 */
#include "rtl/SystemPaths.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemPathsTest, UserFoldersComeFromXdgAndAreReadAnewEachTime)
{
    const QString home = qmtest::TestHome();
    TSystemPaths paths = ReadSystemPaths();
    EXPECT_EQ(paths.AppData, home + QStringLiteral("/data/"));
    EXPECT_EQ(paths.LocalAppData, paths.AppData);
    EXPECT_EQ(paths.Startup, home + QStringLiteral("/config/autostart/"));
    EXPECT_EQ(paths.StartMenu, home + QStringLiteral("/data/applications/"));
    EXPECT_EQ(paths.RootDir, QStringLiteral("/"));
    EXPECT_TRUE(paths.SendTo.isEmpty());
    EXPECT_TRUE(paths.WindowsDirectory.isEmpty());
    EXPECT_TRUE(paths.ProgramFilesDir.isEmpty());
    for (const QString& p :
         {paths.Desktop, paths.Personal, paths.Fonts, paths.Cache, paths.Templates, paths.TempPath}) {
        EXPECT_TRUE(p.startsWith(u'/') && p.endsWith(u'/')) << p.toStdString();
    }

    // The variable is put back right after the call and before the check, so a failing check
    // leaves the environment as it was.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/other")).toLocal8Bit());
    paths = ReadSystemPaths();
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(paths.AppData, home + QStringLiteral("/other/"));
}

} // namespace
