#pragma once

#include <QString>

// The user's and the system's folders, from the XDG base and user directories
// (through QStandardPaths), read anew on every call. Every filled path ends with
// "/"; a folder that Linux does not have stays empty.

struct TSystemPaths {
    QString Desktop;
    QString StartMenu;
    QString Programs;
    QString Startup;
    QString Personal;
    QString AppData;
    QString Fonts;
    QString SendTo;
    QString Recent;
    QString Favorites;
    QString Cache;
    QString Cookies;
    QString History;
    QString NetHood;
    QString PrintHood;
    QString Templates;
    QString LocalAppData;
    QString WindowsDirectory;
    QString SystemDirectory;
    QString TempPath;
    QString RootDir;
    QString ProgramFilesDir;
    QString CommonFilesDir;
    QString ConfigPath;
    QString DevicePath;
    QString MediaPath;
    QString WallPaperDir;
};

/// Desktop, documents (Personal), templates, fonts and the cache are the XDG
/// folders of those names; AppData and LocalAppData are the data home
/// (~/.local/share: Linux keeps no roaming data apart); StartMenu and Programs the
/// applications folder of the data home; Startup the autostart folder of the
/// config home; TempPath the temporary-files folder; RootDir "/". The rest have
/// no Linux counterpart and stay empty.
[[nodiscard]] TSystemPaths ReadSystemPaths();
