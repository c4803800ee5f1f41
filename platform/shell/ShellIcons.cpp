/*
 * Fetches file-type and folder icons from the freedesktop icon theme as pixmaps of an exact square
 * size. PrepareIconTheme runs once per process: it gives Qt a search path built from its own
 * paths, ~/.icons and the XDG data folders, then keeps the current theme if it has a folder icon
 * or else switches to the first installed theme that does. Both public lookups go through
 * FirstThemeIcon, which calls PrepareIconTheme before trying its list of names in order.
 */
#include "platform/shell/ShellIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>

#include <mutex>

namespace {

const QString FolderIconName = QStringLiteral("folder");
// The plain file icon, newer name first.
const QStringList PlainFileIconNames = {QStringLiteral("text-x-generic"),
                                        QStringLiteral("application-x-generic"), QStringLiteral("unknown")};

// Builds the folder list in first-seen order, dropping empty entries and repeats; Qt's current
// search paths come first because setThemeSearchPaths replaces the whole list rather than adding
// to it.
QStringList IconFolders()
{
    QStringList folders;
    const auto add = [&folders](const QString& folder) {
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    };
    for (const QString& path : QIcon::themeSearchPaths())
        add(path);
    add(QDir::homePath() + QStringLiteral("/.icons"));
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        add(data + QStringLiteral("/icons"));
    return folders;
}

// Installed themes, the one the icon package installs first.
QStringList InstalledThemes(const QStringList& folders)
{
    // Adwaita is listed even when no folder holds it; a theme that is absent simply fails the
    // folder-icon test later.
    QStringList themes{QStringLiteral("Adwaita")};
    for (const QString& folder : folders) {
        const QDir dir(folder);
        // Within each folder, names come in alphabetical order, and a theme already found in an
        // earlier folder is not listed again.
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!themes.contains(name) &&
                QFileInfo::exists(dir.filePath(name + QStringLiteral("/index.theme"))))
                themes.append(name);
        }
    }
    return themes;
}

// The pixmap is asked for at a device-pixel ratio of 1.0, so the side counts in real pixels.
QPixmap ExactPixmap(const QIcon& icon, int side)
{
    QPixmap pixmap = icon.pixmap(QSize(side, side), 1.0);
    if (pixmap.isNull() || pixmap.size() == QSize(side, side))
        return pixmap;
    // A theme without this size gives a smaller picture: scale it to the side.
    QPixmap canvas(side, side);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the picture into the square and centres it: with side 48, a 32x16 picture becomes
    // 48x24, drawn at (0, 12), with transparent bands above and below. A picture larger than the
    // side is shrunk the same way.
    const QSize fitted = pixmap.size().scaled(side, side, Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted),
                       pixmap);
    return canvas;
}

// Empty names are skipped, so an empty genericIconName costs nothing; a name whose pixmap comes
// back null falls through to the next name.
QPixmap FirstThemeIcon(const QStringList& names, int side)
{
    PrepareIconTheme();
    for (const QString& name : names) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
            QPixmap pixmap = ExactPixmap(QIcon::fromTheme(name), side);
            if (!pixmap.isNull())
                return pixmap;
        }
    }
    return {};
}

} // namespace

void PrepareIconTheme()
{
    static std::once_flag once;
    // std::call_once runs the setup a single time, even with several callers; later calls return
    // at once.
    std::call_once(once, [] {
        const QStringList folders = IconFolders();
        QIcon::setThemeSearchPaths(folders);
        // A named theme that already has a folder icon is kept; only search paths are changed
        // then.
        if (!QIcon::themeName().isEmpty() && QIcon::hasThemeIcon(FolderIconName))
            return;
        const QString current = QIcon::themeName();
        for (const QString& theme : InstalledThemes(folders)) {
            QIcon::setThemeName(theme);
            if (QIcon::hasThemeIcon(FolderIconName))
                return;
        }
        // When no installed theme has a folder icon, the theme name set before the loop is put
        // back.
        QIcon::setThemeName(current);
    });
}

QPixmap ThemeFileIcon(const QString& iconName, const QString& genericIconName, int side)
{
    return FirstThemeIcon(QStringList{iconName, genericIconName} + PlainFileIconNames, side);
}

QPixmap ThemeFolderIcon(int side)
{
    // inode-directory is the fallback for themes that have no icon named "folder".
    return FirstThemeIcon({FolderIconName, QStringLiteral("inode-directory")}, side);
}
