#pragma once

#include <QPixmap>
#include <QString>

// File-type and folder icons from the installed freedesktop icon theme.
//
// Under the offscreen platform (and on desktops whose platform theme names none)
// Qt knows no icon theme; PrepareIconTheme points it at the XDG icon folders and,
// when the current theme has no folder icon, at an installed theme that does.
// Call on the user-interface thread.

void PrepareIconTheme();

/// The first theme icon of: iconName, genericIconName, a plain file icon; drawn
/// at side x side pixels. Null only when the theme holds none of them.
[[nodiscard]] QPixmap ThemeFileIcon(const QString& iconName, const QString& genericIconName, int side);

/// The theme's folder icon at side x side pixels.
[[nodiscard]] QPixmap ThemeFolderIcon(int side);
