#pragma once

#include "fileprops/FileProperties.h"
#include "rtl/DateTime.h"
#include "rtl/EnumNames.h"
#include "rtl/FileSystem.h"
#include "rtl/IOUtils.h"
#include "rtl/TypedSet.h"

#include <QString>

#include <cstdint>
#include <memory>

// The file-system values of one listed file or folder, read once.

/// How a folder's size shows as text.
enum TFolderSizeOption { fsoEmptyStr, fsoZero, fsoSize };
inline constexpr std::string_view TFolderSizeOptionNames[] = {"fsoEmptyStr", "fsoZero", "fsoSize"};
constexpr std::span<const std::string_view> EnumNames(TFolderSizeOption)
{
    return TFolderSizeOptionNames;
}

/// The file attributes, in the order of their letters in the attribute text. On
/// Linux: read-only = owner write bit clear, hidden = name starts with ".",
/// reparse point = symbolic link, sparse = fewer blocks than the size needs,
/// compressed and encrypted from the file system's attribute bits; the others are
/// Windows-only and stay clear.
enum TFileAttribute {
    faReadOnly,
    faHidden,
    faSystem,
    faDirectory,
    faArchive,
    faDevice,
    faNormal,
    faTemporary,
    faSparseFile,
    faReparsePoint,
    faCompressed,
    faOffline,
    faNotContentIndexed,
    faEncrypted
};
inline constexpr std::string_view TFileAttributeNames[] = {
    "faReadOnly",          "faHidden",       "faSystem",     "faDirectory",
    "faArchive",           "faDevice",       "faNormal",     "faTemporary",
    "faSparseFile",        "faReparsePoint", "faCompressed", "faOffline",
    "faNotContentIndexed", "faEncrypted"};
constexpr std::span<const std::string_view> EnumNames(TFileAttribute)
{
    return TFileAttributeNames;
}
using TFileAttributes = TSet<TFileAttribute>;

/// The attributes of a name as the Linux file system shows them.
[[nodiscard]] TFileAttributes FileAttributesOf(QStringView name, const TFileStat& stat);
/// One letter per attribute held, in declaration order ("RH", "D", "N"; a device is a blank).
[[nodiscard]] QString FileAttributesToString(const TFileAttributes& attributes);

/// The file-system values of one file or folder: paths, type, times, size, a
/// folder's counts, attributes. Read once by the scan thread, then only read.
class TFifo {
public:
    /// Empty paths, unknown type, no dates, size and counts 0, {faNormal}.
    TFifo();
    /// Stores the paths and the options; reads nothing.
    TFifo(const QString& AFullPath, TFolderSizeOption AFolderSizeOption, TSubDirType ASubDirType);

    /// Reads everything from the disk. Raises EQmError: ekInvalidArgument or
    /// ekPathTooLong for a path no file can have, ekFileNotFound /
    /// ekFolderNotFound when nothing is there, the listing's errors for a folder.
    /// A symbolic link is a file of size 0 and never followed.
    void ReadValues();

    /// Takes the values from a stat the caller already read (a walk's listing),
    /// without touching the disk; a folder's size and counts come separately.
    void ReadValuesFromStat(const TFileStat& stat);
    void SetFolderValues(int64_t ASize, int AFileCount, int AFolderCount);

    /// Reads a folder's size and counts again from the disk.
    void RefreshFolderValues();

    void Assign(const TFifo& Source);
    [[nodiscard]] std::unique_ptr<TFifo> GetCopy() const;

    /// The display text of one of the ten general properties; empty for the others.
    [[nodiscard]] QString GetData(TFileProperty AKind) const;

    [[nodiscard]] QString Name() const;
    /// The parent folder with a trailing "/".
    [[nodiscard]] const QString& Path() const { return FPath; }
    [[nodiscard]] const QString& FullPath() const { return FFullPath; }
    [[nodiscard]] const QString& ExtendedPath() const { return FExtendedPath; }
    [[nodiscard]] TFileType FileType() const { return FFileType; }
    [[nodiscard]] bool IsFolder() const { return FFileType == ftPartition || FFileType == ftFolder; }
    [[nodiscard]] bool IsFile() const { return FFileType == ftFile; }
    [[nodiscard]] TDateTime CreationTime() const { return FCreationTime; }
    [[nodiscard]] TDateTime LastWriteTime() const { return FLastWriteTime; }
    [[nodiscard]] TDateTime LastAccessTime() const { return FLastAccessTime; }
    [[nodiscard]] int64_t Size() const { return FSize; }
    [[nodiscard]] int FileCount() const { return FFileCount; }
    [[nodiscard]] int FolderCount() const { return FFolderCount; }
    [[nodiscard]] QString Extension() const;
    [[nodiscard]] const TFileAttributes& FileAttributes() const { return FFileAttributes; }
    [[nodiscard]] QString FileAttributesAsString() const { return FileAttributesToString(FFileAttributes); }
    [[nodiscard]] TFolderSizeOption FolderSizeOption() const { return FFolderSizeOption; }
    [[nodiscard]] TSubDirType SubDirType() const { return FSubDirType; }

    /// Sets the parent path the caller already holds (one shared string for all
    /// the items of a folder); it must equal the parent of FullPath.
    void SharePath(const QString& AParentPath) { FPath = AParentPath; }

private:
    void InitValues();
    void SplitPath();

    // A byte each (a listing holds a million of these): the three and their
    // padding take 8 bytes instead of 16.
    TFileType FFileType : 8 = ftUnknown;
    TFolderSizeOption FFolderSizeOption : 8 = fsoEmptyStr;
    TSubDirType FSubDirType : 8 = sdtSubsIncluded;
    TFileAttributes FFileAttributes;
    int FFileCount = 0;
    int FFolderCount = 0;
    int64_t FSize = 0;
    TDateTime FCreationTime;
    TDateTime FLastWriteTime;
    TDateTime FLastAccessTime;
    QString FFullPath;
    QString FExtendedPath;
    QString FPath;
};

/// Registers "Ordner" with the translation manager.
void InitMetaFifo();
