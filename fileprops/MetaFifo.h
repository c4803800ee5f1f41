#pragma once

#include "fileprops/FileProperties.h"
#include "rtl/DateTime.h"
#include "rtl/EnumNames.h"
#include "rtl/FileSystem.h"
#include "rtl/IOUtils.h"
#include "rtl/TypedSet.h"

#include <QSharedData>
#include <QSharedDataPointer>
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
/// A copy shares the values with its source until either of them changes.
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
    [[nodiscard]] const QString& Path() const { return FValues->Path; }
    [[nodiscard]] const QString& FullPath() const { return FValues->FullPath; }
    /// The path as given, with its extended-length prefix if it had one.
    [[nodiscard]] QString ExtendedPath() const
    {
        return AddPrefixOfType(FValues->FullPath, FValues->PathPrefix);
    }
    [[nodiscard]] TFileType FileType() const { return FValues->FileType; }
    [[nodiscard]] bool IsFolder() const
    {
        return FValues->FileType == ftPartition || FValues->FileType == ftFolder;
    }
    [[nodiscard]] bool IsFile() const { return FValues->FileType == ftFile; }
    [[nodiscard]] TDateTime CreationTime() const { return FValues->CreationTime; }
    [[nodiscard]] TDateTime LastWriteTime() const { return FValues->LastWriteTime; }
    [[nodiscard]] TDateTime LastAccessTime() const { return FValues->LastAccessTime; }
    [[nodiscard]] int64_t Size() const { return FValues->Size; }
    [[nodiscard]] int FileCount() const { return FValues->FileCount; }
    [[nodiscard]] int FolderCount() const { return FValues->FolderCount; }
    [[nodiscard]] QString Extension() const;
    [[nodiscard]] const TFileAttributes& FileAttributes() const { return FValues->FileAttributes; }
    [[nodiscard]] QString FileAttributesAsString() const
    {
        return FileAttributesToString(FValues->FileAttributes);
    }
    [[nodiscard]] TFolderSizeOption FolderSizeOption() const { return FValues->FolderSizeOption; }
    [[nodiscard]] TSubDirType SubDirType() const { return FValues->SubDirType; }

    /// Sets the parent path the caller already holds (one shared string for all
    /// the items of a folder); it must equal the parent of FullPath.
    void SharePath(const QString& AParentPath) { FValues->Path = AParentPath; }

private:
    // The values, shared by an item and its copies until one of them changes
    // (a listing of a million files and its filtered copies keep one set each).
    struct TValues : QSharedData {
        // A byte each: the four fit beside the share count.
        TFileType FileType : 8 = ftUnknown;
        TFolderSizeOption FolderSizeOption : 8 = fsoEmptyStr;
        TSubDirType SubDirType : 8 = sdtSubsIncluded;
        // The prefix the given path had: the extended path is made again from the
        // full path rather than held beside it (a million items, no Linux path has one).
        TPathPrefixKind PathPrefix : 8 = ppkNone;
        TFileAttributes FileAttributes{faNormal};
        int FileCount = 0;
        int FolderCount = 0;
        int64_t Size = 0;
        TDateTime CreationTime = TDateTime::NoDate();
        TDateTime LastWriteTime = TDateTime::NoDate();
        TDateTime LastAccessTime = TDateTime::NoDate();
        QString FullPath;
        QString Path;
    };

    void SplitPath();

    QSharedDataPointer<TValues> FValues;
};

/// Registers "Ordner" with the translation manager.
void InitMetaFifo();
