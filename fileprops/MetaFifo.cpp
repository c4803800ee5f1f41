/*
 * Keeps the file-system values of one listed item in a TFifo, whose TValues block is shared
 * between copies through QSharedDataPointer until one side writes. The constructor only stores the
 * path and the options. ReadValues then stats the path without following links and, for a folder,
 * walks it for totals. A directory walk can instead pass its own stat to ReadValuesFromStat and
 * then call SetFolderValues and SharePath. The name is derived from the full path when asked for,
 * and GetData turns the values into display texts, attributes as one letter each.
 */
#include "fileprops/MetaFifo.h"

#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/StringsUtils.h"
#include "rtl/Translation.h"

#include <climits>
#include <linux/stat.h>
#include <sys/stat.h>

namespace {

// Held as one QString, so the same text is registered in InitMetaFifo and translated in Extension.
const QString FolderText = QStringLiteral("Ordner");

// Raises for a path no file can have: empty, a NUL, or a name longer than NAME_MAX.
void CheckPath(const QString& path)
{
    CheckPathArgument(path);
    // Each component is measured in its encoded bytes, since NAME_MAX counts bytes; empty pieces
    // from leading or doubled slashes are skipped.
    for (const QStringView part : QStringView(path).split(u'/')) {
        if (part.isEmpty())
            continue;
        if (EncodeFileName(part.toString()).size() > NAME_MAX)
            throw EQmError(ekPathTooLong);
    }
}

} // namespace

TFileAttributes FileAttributesOf(QStringView name, const TFileStat& stat)
{
    TFileAttributes attributes;
    // A symbolic link is never marked read-only, whatever its mode bits say.
    if ((stat.Mode & S_IWUSR) == 0 && stat.Kind != nkSymLink)
        attributes.Include(faReadOnly);
    if (name.startsWith(u'.'))
        attributes.Include(faHidden);
    if (stat.Kind == nkFolder)
        attributes.Include(faDirectory);
    if (stat.Kind == nkSymLink)
        attributes.Include(faReparsePoint);
    // Blocks count 512-byte units: a 1048576-byte file holding 100 blocks (51200 bytes) counts as
    // sparse.
    if (stat.Kind == nkFile && stat.Blocks * 512 < stat.Size)
        attributes.Include(faSparseFile);
    if (stat.Attributes & STATX_ATTR_COMPRESSED)
        attributes.Include(faCompressed);
    if (stat.Attributes & STATX_ATTR_ENCRYPTED)
        attributes.Include(faEncrypted);
    // faNormal is added only when nothing else applies, so the set is never empty.
    if (attributes.Empty())
        attributes.Include(faNormal);
    return attributes;
}

QString FileAttributesToString(const TFileAttributes& attributes)
{
    // Indexed by ordinal: faReadOnly gives 'R', faDirectory 'D', faNormal 'N', and faDevice the
    // blank; a hidden read-only file gives "RH".
    static constexpr char16_t Letters[] = u"RHSDA NTPLCOIE";
    QString text;
    for (const TFileAttribute a : attributes.Members())
        text += QChar(Letters[EnumOrdinal(a)]);
    return text;
}

// Each constructor allocates its own block; copies made later share it.
TFifo::TFifo() : FValues(new TValues) {}

TFifo::TFifo(const QString& AFullPath, TFolderSizeOption AFolderSizeOption, TSubDirType ASubDirType)
    : FValues(new TValues)
{
    TValues& values = *FValues;
    values.PathPrefix = GetPathPrefixKind(AFullPath);
    // The prefix is stripped and remembered apart, so FullPath stays plain and ExtendedPath can
    // rebuild the form that was given.
    values.FullPath = values.PathPrefix == ppkNone ? AFullPath : RemoveLongPathPrefix(AFullPath);
    values.FolderSizeOption = AFolderSizeOption;
    values.SubDirType = ASubDirType;
}

void TFifo::SplitPath()
{
    FValues->Path = GetParentPath(FValues->FullPath);
}

void TFifo::ReadValues()
{
    // Path must be set before ReadValuesFromStat derives the name from it.
    SplitPath();
    const QString extendedPath = ExtendedPath();
    CheckPath(extendedPath);
    TFileStat stat;
    // lpNoFollow stats the link itself, so a symbolic link is reported as a link and never as its
    // target.
    const int err = TryStatPath(extendedPath, stat, lpNoFollow);
    if (err != 0) {
        // Nothing there goes the folder way and fails as a missing folder.
        RaiseErrno(err, true);
    }
    ReadValuesFromStat(stat);
    // Folders then get their size and counts from a walk; files keep the size from the stat.
    if (IsFolder())
        RefreshFolderValues();
}

void TFifo::ReadValuesFromStat(const TFileStat& stat)
{
    TValues& values = *FValues; // one check for a shared block, not one a field
    if (values.Path.isEmpty())
        values.Path = GetParentPath(values.FullPath);
    // The name as Name() makes it, without a copy: the full path after its
    // parent's, without a trailing "/".
    QStringView name(values.FullPath);
    // With FullPath "/home/a/b.txt" and Path "/home/a/", the name is "b.txt"; when Path is not a
    // prefix, the whole path stays as the name.
    if (values.FullPath.startsWith(values.Path))
        name = name.mid(values.Path.size());
    if (name.endsWith(PathDelim))
        name.chop(1);
    values.FileAttributes = FileAttributesOf(name, stat);
    values.FileType = stat.Kind == nkFolder ? ftFolder : ftFile;
    // The birth time is used only where the file system reports it; otherwise the creation date
    // stays NoDate.
    values.CreationTime = stat.HasBirthTime ? TDateTime::FromTimespec(stat.BirthTime) : TDateTime::NoDate();
    values.LastWriteTime = TDateTime::FromTimespec(stat.ModifyTime);
    values.LastAccessTime = TDateTime::FromTimespec(stat.AccessTime);
    // Folders and links get size 0 here; a folder's size comes later from SetFolderValues or
    // RefreshFolderValues.
    values.Size = stat.Kind == nkFile ? int64_t(stat.Size) : 0;
}

void TFifo::SetFolderValues(int64_t ASize, int AFileCount, int AFolderCount)
{
    FValues->Size = ASize;
    FValues->FileCount = AFileCount;
    FValues->FolderCount = AFolderCount;
}

void TFifo::RefreshFolderValues()
{
    const TFolderTotals totals = GetFolderTotals(ExtendedPath(), FValues->SubDirType);
    // Counts above INT_MAX are held at INT_MAX instead of wrapping; the size stays 64-bit.
    const auto clampInt = [](int64_t v) { return int(std::min<int64_t>(v, INT_MAX)); };
    SetFolderValues(totals.Size, clampInt(totals.FileCount), clampInt(totals.FolderCount));
}

// Shares the source's block; nothing is copied until one of the two writes.
void TFifo::Assign(const TFifo& Source)
{
    *this = Source;
}

std::unique_ptr<TFifo> TFifo::GetCopy() const
{
    // Assign replaces the fresh default block with the shared one.
    auto copy = std::make_unique<TFifo>();
    copy->Assign(*this);
    return copy;
}

QString TFifo::Name() const
{
    // Made from the full path when asked for: a listing of a million items would
    // otherwise keep every name twice.
    return GetLastPathPart(FValues->FullPath);
}

QString TFifo::Extension() const
{
    // A folder shows the translated word for folder as its extension.
    return IsFolder() ? Translate(FolderText) : GetFileExtension(Name());
}

QString TFifo::GetData(TFileProperty AKind) const
{
    switch (AKind) {
    case sokName:
        return Name();
    case sokPath:
        return FValues->Path;
    case sokFullPath:
        return FValues->FullPath;
    case sokExtension:
        return Extension();
    case sokCreationDate:
        return DateTimeToText(FValues->CreationTime);
    case sokModificationDate:
        return DateTimeToText(FValues->LastWriteTime);
    case sokSize:
        // Only fsoEmptyStr changes the text here; the other options print the stored size.
        if (IsFolder() && FValues->FolderSizeOption == fsoEmptyStr)
            return QString();
        return QString::number(FValues->Size);
    case sokFileCount:
        return QString::number(FValues->FileCount);
    case sokFolderCount:
        return QString::number(FValues->FolderCount);
    case sokFileAttributes:
        return FileAttributesAsString();
    // Properties beyond the ten general ones give empty text.
    default:
        return QString();
    }
}

void InitMetaFifo()
{
    // Registers the folder word, so Translate in Extension can find its translation.
    LanguageManager().Add(FolderText);
}
