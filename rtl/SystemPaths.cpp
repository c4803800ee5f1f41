/*
 * Turns each QStandardPaths writable location into a folder path ending in "/". Startup is derived
 * from the config home, and Programs and LocalAppData copy other fields.
 */
#include "rtl/SystemPaths.h"

#include <QStandardPaths>

namespace {

QString Folder(const QString& path)
{
    // An unknown location stays empty instead of becoming "/", the root.
    if (path.isEmpty())
        return {};
    // "/home/u/Desktop" gains a "/"; "/tmp/" is kept as it is.
    return path.endsWith(u'/') ? path : path + u'/';
}

QString Location(QStandardPaths::StandardLocation location)
{
    return Folder(QStandardPaths::writableLocation(location));
}

} // namespace

TSystemPaths ReadSystemPaths()
{
    using SP = QStandardPaths;
    TSystemPaths paths;
    paths.Desktop = Location(SP::DesktopLocation);
    paths.StartMenu = Location(SP::ApplicationsLocation);
    paths.Programs = paths.StartMenu;
    const QString config = Location(SP::GenericConfigLocation);
    // Checked for empty first, because "autostart/" alone would be a relative path.
    paths.Startup = config.isEmpty() ? QString() : config + QStringLiteral("autostart/");
    paths.Personal = Location(SP::DocumentsLocation);
    paths.AppData = Location(SP::GenericDataLocation);
    paths.Fonts = Location(SP::FontsLocation);
    paths.Cache = Location(SP::GenericCacheLocation);
    paths.Templates = Location(SP::TemplatesLocation);
    paths.LocalAppData = paths.AppData;
    paths.TempPath = Location(SP::TempLocation);
    paths.RootDir = QStringLiteral("/");
    return paths;
}
