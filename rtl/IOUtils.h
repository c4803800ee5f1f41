#pragma once

#include <QPixmap>
#include <QString>

#include <cstdint>

// File and path utilities the listing rests on: the parts of a path, sizes and
// counts of files and folders, existence tests, the extended-length prefixes of
// Windows paths, and the icons of files and folders. Free functions without state
// that never show anything to the user.
//
// Paths use "/" as the delimiter and "/" as the root. Disk access goes through
// FileSystem.h: names are kept losslessly, paths of any length work, and a
// symbolic link is never followed: it counts as a file of size 0.

/// What a listed path is.
enum TFileType { ftPartition, ftFolder, ftFile, ftUnknown };

/// Whether folder sizes and counts look into sub-folders.
enum TSubDirType { sdtSubsIncluded, sdtSubsExcluded };

/// The extended-length prefix a path carries (Windows path forms).
enum TPathPrefixKind { ppkNone = 0, ppkLocal = 1, ppkNetwork = 2 };

inline constexpr char16_t PathDelim = u'/';
inline const QString LocalPathPrefix = QStringLiteral("\\\\?\\");
inline const QString NetworkPathPrefix = QStringLiteral("\\\\?\\UNC\\");

// --- Parts of a path (pure) ---

/// The parent folder with a trailing "/" and the path's own prefix kind: /a/b and
/// /a/b/ give /a/; /a gives /; / gives /; a bare name gives the name and "/".
[[nodiscard]] QString GetParentPath(const QString& APath);

/// The path ending in exactly one "/": trailing delimiters beyond the first are
/// dropped and a missing one is added; "/" stays "/", the empty path gives "/".
[[nodiscard]] QString IncludeTrailingPathDelimiter(const QString& APath);

/// The last component without delimiters: /a/b/ gives b; / gives the empty text.
[[nodiscard]] QString GetLastPathPart(const QString& APath);

/// From the last "." of the name to its end, the dot included; empty when the
/// name has none.
[[nodiscard]] QString GetFileExtension(const QString& AName);

/// True when a file could carry this name: it holds no "/" and no NUL. Every
/// other character, ":", "?", "*", "\", quotes, "<", ">" and "|" included, is an
/// ordinary one in a Linux name.
[[nodiscard]] bool IsValidFileName(const QString& AName);

// --- Extended-length prefixes (pure; no Linux path carries one) ---

[[nodiscard]] TPathPrefixKind GetPathPrefixKind(const QString& APath);
/// "\\?\UNC\" in place of a network path's leading "\\", else "\\?\" in front.
[[nodiscard]] QString AddLongPathPrefix(const QString& APath);
[[nodiscard]] QString AddPrefixOfType(const QString& APath, TPathPrefixKind AKind);
[[nodiscard]] QString RemoveLongPathPrefix(const QString& APath);

// --- The disk ---

/// True when a file, folder or any other name exists at the path. Never raises.
[[nodiscard]] bool PathExists(const QString& APath);

/// The existence tests of the read-error collection. False when nothing (or
/// something of the other sort) is there; raise EQmError when the path cannot be
/// tested: ekInvalidArgument (empty, NUL), ekPathTooLong (a name over NAME_MAX),
/// ekUnknown (an access error on the way).
[[nodiscard]] bool FolderExists(const QString& APath);
[[nodiscard]] bool FileExists(const QString& APath);

/// The size in bytes of the file at the path; 0 for a folder, a symbolic link,
/// anything that is no regular file, and when nothing is there. Never raises.
[[nodiscard]] int64_t GetFileSizeByPath(const QString& APath);

/// The summed file sizes, the number of files and the number of sub-folders of a
/// folder, with all levels (sdtSubsIncluded) or its own entries only. Every name
/// that is not a folder counts as a file. Sub-folders that cannot be opened are
/// counted but their contents are left out, without an error. Raises EQmError:
/// ekInvalidArgument, ekPathTooLong, ekFolderNotFound (nothing or no folder at the
/// path; a symbolic link is no folder), ekUnknown (the folder cannot be read).
struct TFolderTotals {
    int64_t Size = 0;
    int64_t FileCount = 0;
    int64_t FolderCount = 0;
};
[[nodiscard]] TFolderTotals GetFolderTotals(const QString& APath, TSubDirType ASubDirType);
[[nodiscard]] int64_t GetFolderSize(const QString& APath, TSubDirType ASubDirType);
[[nodiscard]] int64_t CountFiles(const QString& APath, TSubDirType ASubDirType);
[[nodiscard]] int64_t CountFolders(const QString& APath, TSubDirType ASubDirType);

// --- Icons ---

/// Icon sizes as the system numbers them: 32, 16 and 48 pixels.
enum TShellIconSize { sisLarge = 0, sisSmall = 1, sisExtraLarge = 2 };
[[nodiscard]] int ShellIconSide(TShellIconSize ASize);

/// The icon of the file type at the path, from the icon theme: the MIME type's
/// icon, else its generic icon, else a plain file icon. The type is found from the
/// name and, for a regular file, its first bytes; a folder gets the folder icon.
[[nodiscard]] QPixmap GetFileIcon(const QString& APath, TShellIconSize ASize);

/// The generic folder icon.
[[nodiscard]] QPixmap GetFolderIcon(TShellIconSize ASize);
