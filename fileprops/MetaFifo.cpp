#include "fileprops/MetaFifo.h"

#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/StringsUtils.h"
#include "rtl/Translation.h"

#include <climits>
#include <linux/stat.h>
#include <sys/stat.h>

namespace {

const QString FolderText = QStringLiteral("Ordner");

// Raises for a path no file can have: empty, a NUL, or a name longer than NAME_MAX.
void CheckPath(const QString& path)
{
    CheckPathArgument(path);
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
    if ((stat.Mode & S_IWUSR) == 0 && stat.Kind != nkSymLink)
        attributes.Include(faReadOnly);
    if (name.startsWith(u'.'))
        attributes.Include(faHidden);
    if (stat.Kind == nkFolder)
        attributes.Include(faDirectory);
    if (stat.Kind == nkSymLink)
        attributes.Include(faReparsePoint);
    if (stat.Kind == nkFile && stat.Blocks * 512 < stat.Size)
        attributes.Include(faSparseFile);
    if (stat.Attributes & STATX_ATTR_COMPRESSED)
        attributes.Include(faCompressed);
    if (stat.Attributes & STATX_ATTR_ENCRYPTED)
        attributes.Include(faEncrypted);
    if (attributes.Empty())
        attributes.Include(faNormal);
    return attributes;
}

QString FileAttributesToString(const TFileAttributes& attributes)
{
    static constexpr char16_t Letters[] = u"RHSDA NTPLCOIE";
    QString text;
    for (const TFileAttribute a : attributes.Members())
        text += QChar(Letters[EnumOrdinal(a)]);
    return text;
}

TFifo::TFifo()
{
    InitValues();
}

TFifo::TFifo(const QString& AFullPath, TFolderSizeOption AFolderSizeOption, TSubDirType ASubDirType)
{
    InitValues();
    FExtendedPath = AFullPath;
    FFullPath = RemoveLongPathPrefix(AFullPath);
    if (FFullPath == FExtendedPath)
        FFullPath = FExtendedPath; // one shared string
    FFolderSizeOption = AFolderSizeOption;
    FSubDirType = ASubDirType;
}

void TFifo::InitValues()
{
    FFullPath.clear();
    FExtendedPath.clear();
    FPath.clear();
    FFileType = ftUnknown;
    FCreationTime = TDateTime::NoDate();
    FLastWriteTime = TDateTime::NoDate();
    FLastAccessTime = TDateTime::NoDate();
    FSize = 0;
    FFileCount = 0;
    FFolderCount = 0;
    FSubDirType = sdtSubsIncluded;
    FFolderSizeOption = fsoEmptyStr;
    FFileAttributes = TFileAttributes{faNormal};
}

void TFifo::SplitPath()
{
    FPath = GetParentPath(FFullPath);
}

void TFifo::ReadValues()
{
    SplitPath();
    CheckPath(FExtendedPath);
    TFileStat stat;
    const int err = TryStatPath(FExtendedPath, stat, lpNoFollow);
    if (err != 0) {
        // Nothing there goes the folder way and fails as a missing folder.
        RaiseErrno(err, true);
    }
    ReadValuesFromStat(stat);
    if (IsFolder())
        RefreshFolderValues();
}

void TFifo::ReadValuesFromStat(const TFileStat& stat)
{
    if (FPath.isEmpty())
        FPath = GetParentPath(FFullPath);
    // The name as Name() makes it, without a copy: the full path after its
    // parent's, without a trailing "/".
    QStringView name(FFullPath);
    if (FFullPath.startsWith(FPath))
        name = name.mid(FPath.size());
    if (name.endsWith(PathDelim))
        name.chop(1);
    FFileAttributes = FileAttributesOf(name, stat);
    FFileType = stat.Kind == nkFolder ? ftFolder : ftFile;
    FCreationTime = stat.HasBirthTime ? TDateTime::FromTimespec(stat.BirthTime) : TDateTime::NoDate();
    FLastWriteTime = TDateTime::FromTimespec(stat.ModifyTime);
    FLastAccessTime = TDateTime::FromTimespec(stat.AccessTime);
    FSize = stat.Kind == nkFile ? int64_t(stat.Size) : 0;
}

void TFifo::SetFolderValues(int64_t ASize, int AFileCount, int AFolderCount)
{
    FSize = ASize;
    FFileCount = AFileCount;
    FFolderCount = AFolderCount;
}

void TFifo::RefreshFolderValues()
{
    const TFolderTotals totals = GetFolderTotals(FExtendedPath, FSubDirType);
    const auto clampInt = [](int64_t v) { return int(std::min<int64_t>(v, INT_MAX)); };
    SetFolderValues(totals.Size, clampInt(totals.FileCount), clampInt(totals.FolderCount));
}

void TFifo::Assign(const TFifo& Source)
{
    *this = Source;
}

std::unique_ptr<TFifo> TFifo::GetCopy() const
{
    auto copy = std::make_unique<TFifo>();
    copy->Assign(*this);
    return copy;
}

QString TFifo::Name() const
{
    // Made from the full path when asked for: a listing of a million items would
    // otherwise keep every name twice.
    return GetLastPathPart(FFullPath);
}

QString TFifo::Extension() const
{
    return IsFolder() ? Translate(FolderText) : GetFileExtension(Name());
}

QString TFifo::GetData(TFileProperty AKind) const
{
    switch (AKind) {
    case sokName:
        return Name();
    case sokPath:
        return FPath;
    case sokFullPath:
        return FFullPath;
    case sokExtension:
        return Extension();
    case sokCreationDate:
        return DateTimeToText(FCreationTime);
    case sokModificationDate:
        return DateTimeToText(FLastWriteTime);
    case sokSize:
        if (IsFolder() && FFolderSizeOption == fsoEmptyStr)
            return QString();
        return QString::number(FSize);
    case sokFileCount:
        return QString::number(FFileCount);
    case sokFolderCount:
        return QString::number(FFolderCount);
    case sokFileAttributes:
        return FileAttributesAsString();
    default:
        return QString();
    }
}

void InitMetaFifo()
{
    LanguageManager().Add(FolderText);
}
