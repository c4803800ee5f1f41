/*
 * Works on "/"-delimited path strings and Windows extended-length prefixes, answers stat-based
 * existence and size queries, totals folder contents, and looks up file icons. GetParentPath and
 * GetLastPathPart split on whether a path starts with a backslash. A plain path is cut on a string
 * view through LastPartOf. A prefixed path is stripped, cut, and given back the same prefix kind.
 * Disk queries go through TryStatPath; the raising tests validate the argument first. Folder
 * totals come from a TFolderWalker visitor, and icons from stat, then the MIME database, then the
 * icon theme.
 */
#include "rtl/IOUtils.h"

#include "platform/shell/ShellIcons.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"

#include <QFile>
#include <QMimeDatabase>

#include <cerrno>

// --- Parts of a path ---

namespace {

// Both extended-length prefixes start with a backslash.
bool StartsWithBackslash(const QString& APath)
{
    // Both prefix constants begin with a backslash, so a path that does not start with one cannot
    // carry a prefix.
    return !APath.isEmpty() && APath.front() == u'\\';
}

// The last part of a path without an extended-length prefix: it ends before one
// trailing delimiter and starts after the delimiter before that end (-1: none).
struct TLastPart {
    // Index of the delimiter before the last part, or -1 when there is none.
    qsizetype Delimiter;
    // Exclusive end of the last part; one less than the size when the path ends in a delimiter.
    qsizetype End;
};

TLastPart LastPartOf(const QString& APath)
{
    // Only one trailing delimiter is dropped. For "/a/b/", end is 4 and the view "/a/b" puts the
    // delimiter at 2, giving parent "/a/" and last part "b".
    const qsizetype end = !APath.isEmpty() && APath.back() == PathDelim ? APath.size() - 1 : APath.size();
    return {QStringView(APath).first(end).lastIndexOf(PathDelim), end};
}

} // namespace

QString GetParentPath(const QString& APath)
{
    // A path without an extended-length prefix is cut with a single copy (the
    // filter asks for every file's name).
    if (!StartsWithBackslash(APath)) {
        const TLastPart part = LastPartOf(APath);
        if (part.Delimiter < 0)
            return part.End < APath.size() ? APath : APath + PathDelim;
        // For "/a" the delimiter is at 0, so the parent is "/".
        return APath.left(part.Delimiter + 1);
    }
    // The kind is read before the prefix is removed so that the same kind can be put back at the
    // end.
    const TPathPrefixKind kind = GetPathPrefixKind(APath);
    // Used when no delimiter remains after the prefix is removed.
    const QString fallback = APath.endsWith(PathDelim) ? APath : APath + PathDelim;
    QString rest = APath;
    if (rest.endsWith(PathDelim))
        rest.chop(1);
    // A network path comes back with its leading "\\", which AddPrefixOfType turns into the
    // network prefix again.
    rest = RemoveLongPathPrefix(rest);
    const qsizetype last = rest.lastIndexOf(PathDelim);
    if (last < 0)
        return fallback;
    // For "\\?\C:/a/b", rest is "C:/a/b" with the last delimiter at 4, which gives "\\?\C:/a/".
    return AddPrefixOfType(rest.left(last + 1), kind);
}

QString IncludeTrailingPathDelimiter(const QString& APath)
{
    qsizetype end = APath.size();
    // Every trailing delimiter is stripped before one is appended: "a//" gives "a/", and both ""
    // and "/" give "/".
    while (end > 0 && APath[end - 1] == PathDelim)
        --end;
    return APath.left(end) + PathDelim;
}

QString GetLastPathPart(const QString& APath)
{
    if (!StartsWithBackslash(APath)) {
        const TLastPart part = LastPartOf(APath);
        if (part.Delimiter < 0)
            return part.End < APath.size() ? QString() : APath;
        // For "/a/b/", mid(3, 4 - 2 - 1) gives "b".
        return APath.mid(part.Delimiter + 1, part.End - part.Delimiter - 1);
    }
    const QString parent = GetParentPath(APath);
    // The parent, when it is found at all, is the path's own beginning.
    QString rest = APath.startsWith(parent) ? APath.mid(parent.size()) : APath;
    // The trailing delimiter is dropped only after the parent is cut away, so it never ends up in
    // the returned part.
    if (rest.endsWith(PathDelim))
        rest.chop(1);
    return rest;
}

QString GetFileExtension(const QString& AName)
{
    // The backward scan stops at a delimiter, so dots in folder names don't count. "/a.b/c" gives
    // empty, "x.tar.gz" gives ".gz" and ".bashrc" gives the whole name.
    for (qsizetype i = AName.size() - 1; i >= 0; --i) {
        if (AName.at(i) == u'.')
            return AName.mid(i);
        if (AName.at(i) == PathDelim)
            break;
    }
    return {};
}

bool IsValidFileName(const QString& AName)
{
    // Only the two characters a Linux name cannot hold are rejected.
    return !AName.contains(PathDelim) && !AName.contains(QChar(u'\0'));
}

// --- Extended-length prefixes ---

namespace {

// The characters a Windows path never holds: controls, quotes, "|", "<", ">".
bool IsInvalidWindowsPathChar(QChar c)
{
    // Codes below 32 cover NUL and every control character.
    return c.unicode() < 32 || c == u'"' || c == u'|' || c == u'<' || c == u'>';
}

} // namespace

TPathPrefixKind GetPathPrefixKind(const QString& APath)
{
    // Tested first because "\\?\UNC\" itself begins with "\\?\"; in the other order every network
    // path would count as local.
    if (APath.startsWith(NetworkPathPrefix))
        return ppkNetwork;
    if (APath.startsWith(LocalPathPrefix))
        return ppkLocal;
    return ppkNone;
}

QString AddLongPathPrefix(const QString& APath)
{
    // A network path needs a leading "\\", a valid third character and no invalid character
    // anywhere. "\\server/x" becomes "\\?\UNC\server/x"; anything else gets the local prefix in
    // front.
    const bool network = APath.startsWith(QStringLiteral("\\\\")) && APath.size() > 2 &&
                         !IsInvalidWindowsPathChar(APath.at(2)) &&
                         std::none_of(APath.begin(), APath.end(), IsInvalidWindowsPathChar);
    return network ? AddPrefixOfType(APath, ppkNetwork) : LocalPathPrefix + APath;
}

QString AddPrefixOfType(const QString& APath, TPathPrefixKind AKind)
{
    switch (AKind) {
    case ppkLocal:
        return LocalPathPrefix + APath;
    case ppkNetwork: {
        QString result = APath;
        // Only the first "\\" is replaced, wherever it occurs; a path without one is returned
        // unchanged.
        const qsizetype at = result.indexOf(QStringLiteral("\\\\"));
        if (at >= 0)
            result.replace(at, 2, NetworkPathPrefix);
        return result;
    }
    case ppkNone:
        break;
    }
    return APath;
}

QString RemoveLongPathPrefix(const QString& APath)
{
    switch (GetPathPrefixKind(APath)) {
    case ppkLocal:
        return APath.mid(LocalPathPrefix.size());
    case ppkNetwork:
        // Restores the leading "\\", so that adding the network prefix again gives back the input.
        return QStringLiteral("\\\\") + APath.mid(NetworkPathPrefix.size());
    case ppkNone:
        break;
    }
    return APath;
}

// --- The disk ---

bool PathExists(const QString& APath)
{
    TFileStat st;
    // Every stat error, permission errors included, counts as nothing being there.
    return TryStatPath(APath, st) == 0;
}

namespace {

// True when something of the asked sort is there, false when nothing is; raises
// when the path cannot be tested.
bool ExistsAs(const QString& APath, bool folder)
{
    CheckPathArgument(APath);
    TFileStat st;
    const int err = TryStatPath(APath, st);
    // ENOTDIR means a component on the way is not a folder, so nothing can exist at the path.
    if (err == ENOENT || err == ENOTDIR)
        return false;
    // Any other errno raises instead of answering false.
    if (err != 0)
        RaiseErrno(err, folder);
    // Something of the other sort, such as a file where a folder was asked for, gives false.
    return st.IsFolder() == folder;
}

} // namespace

bool FolderExists(const QString& APath)
{
    return ExistsAs(APath, true);
}

bool FileExists(const QString& APath)
{
    return ExistsAs(APath, false);
}

int64_t GetFileSizeByPath(const QString& APath)
{
    TFileStat st;
    // A stat failure and a folder both give 0.
    if (TryStatPath(APath, st) != 0 || st.IsFolder())
        return 0;
    return int64_t(st.Size);
}

namespace {

TFolderTotals ReadTotals(const QString& APath, TSubDirType ASubDirType, bool sizes)
{
    TFolderTotals totals;
    TFolderWalker::TOptions options;
    // With sdtSubsExcluded only the folder's own entries are visited.
    options.Recursive = ASubDirType == sdtSubsIncluded;
    // Counting needs only what the listing itself tells of each name.
    options.ReadStats = sizes;
    TFolderWalker walker(
        [&totals](const TFolderWalker::TVisit& visit) {
            for (const TFolderEntry& entry : visit.Entries) {
                if (entry.Stat.IsFolder()) {
                    ++totals.FolderCount;
                } else {
                    ++totals.FileCount;
                    // CountFiles and CountFolders keep only the counts, so the sizes summed here
                    // matter only when stats are read.
                    totals.Size += int64_t(entry.Stat.Size);
                }
            }
            return true;
        },
        {}, options);
    walker.Walk(APath);
    return totals;
}

} // namespace

TFolderTotals GetFolderTotals(const QString& APath, TSubDirType ASubDirType)
{
    return ReadTotals(APath, ASubDirType, true);
}

int64_t GetFolderSize(const QString& APath, TSubDirType ASubDirType)
{
    // Runs the full walk with stats and discards the counts.
    return ReadTotals(APath, ASubDirType, true).Size;
}

int64_t CountFiles(const QString& APath, TSubDirType ASubDirType)
{
    return ReadTotals(APath, ASubDirType, false).FileCount;
}

int64_t CountFolders(const QString& APath, TSubDirType ASubDirType)
{
    return ReadTotals(APath, ASubDirType, false).FolderCount;
}

// --- Icons ---

int ShellIconSide(TShellIconSize ASize)
{
    // sisLarge, and any value outside the enum, fall through to 32.
    switch (ASize) {
    case sisSmall:
        return 16;
    case sisExtraLarge:
        return 48;
    case sisLarge:
        break;
    }
    return 32;
}

namespace {

QMimeType MimeTypeOf(const QString& APath, const TFileStat* st)
{
    QMimeDatabase db;
    // The name, shown form: the database sees names only through our codec.
    const QString name = DisplayFileName(GetLastPathPart(APath));
    if (st != nullptr && st->Kind == nkFile) {
        try {
            // Content is read only for a regular file; any EQmError on opening leaves the name to
            // decide.
            TFileHandle handle = OpenFileForReading(APath);
            QFile file;
            // DontCloseHandle leaves the descriptor to the handle, which outlives the QFile in
            // this scope. If the QFile cannot open, the lookup falls back to the name.
            if (file.open(handle.Fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
                return db.mimeTypeForFileNameAndData(name, &file);
        } catch (const EQmError&) {
            // Unreadable: the name alone decides.
        }
    }
    // A link is typed without reading through it, since links are never followed.
    if (st != nullptr && st->Kind == nkSymLink)
        return db.mimeTypeForName(QStringLiteral("inode/symlink"));
    const QList<QMimeType> byName = db.mimeTypesForFileName(name);
    // The first name match wins; when nothing matches, the generic byte-stream type is used.
    return byName.isEmpty() ? db.mimeTypeForName(QStringLiteral("application/octet-stream")) : byName.first();
}

} // namespace

QPixmap GetFileIcon(const QString& APath, TShellIconSize ASize)
{
    TFileStat st;
    // When stat fails, a null stat is passed, so only the name decides the type.
    const bool known = TryStatPath(APath, st) == 0;
    if (known && st.IsFolder())
        return GetFolderIcon(ASize);
    const QMimeType mime = MimeTypeOf(APath, known ? &st : nullptr);
    // The theme gets the specific icon name, the generic one and the pixel side of the requested
    // size.
    return ThemeFileIcon(mime.iconName(), mime.genericIconName(), ShellIconSide(ASize));
}

QPixmap GetFolderIcon(TShellIconSize ASize)
{
    return ThemeFolderIcon(ShellIconSide(ASize));
}
