/*
 * Builds the listed items: each TFMInfo reads its file-system values into a TFifo and, only for a
 * regular non-empty file whose extension has a metadata reader, a TMetaInfo; all other items
 * answer through one shared empty TMetaInfo. GetData turns a property kind into display text,
 * either from the file-system values or from the metadata readers, by enum ranges. Folders own
 * their children in a dictionary keyed by views of each child's own path. InitSourceInfo must run
 * before any item is read through MetaInfo, and FinalizeSourceInfo after the last.
 */
#include "fileprops/uSourceInfo.h"

#include "rtl/FormatSettings.h"

#include <QStringList>

#include <algorithm>
#include <cassert>
#include <climits>
#include <type_traits>
#include <vector>

// The standard library keeps the hash of each key only for a hash that may throw.
static_assert(!std::is_nothrow_invocable_v<const TPathHash&, QStringView>);

namespace {

// Created by InitSourceInfo and returned by SharedEmptyMetaInfo; items whose metadata pointer is
// null read through it.
std::unique_ptr<TMetaInfo> gEmptyMetaInfo;

// Built once, so each YesNo call returns a shared string instead of building a new one.
const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");

// The photo date in the default date-time form; the date alone when hours,
// minutes and seconds are all zero, whatever the milliseconds.
QString PhotoDateText(TDateTime ADate)
{
    const TDateTimeParts parts = ADate.Decode();
    // Milliseconds are not tested, so 00:00:00.500 still counts as midnight and shows the date
    // only.
    const bool midnight = parts.Hour == 0 && parts.Minute == 0 && parts.Second == 0;
    return FormatDateTime(midnight ? QStringLiteral("ddddd") : QStringLiteral("ddddd tt"), ADate);
}

// The text in a block of its own size: a path built by appending may carry spare
// room, which a million items would keep for their whole life.
QString Tight(const QString& AText)
{
    // A path of 40 characters in a block with room for 64 becomes a new string of exactly 40; a
    // string without spare room is returned and shared as it is.
    return AText.capacity() > AText.size() ? QString(AText.constData(), AText.size()) : AText;
}

// Eight characters of one byte each fill the 64-bit key.
constexpr qsizetype MaxPackedLength = 8;

// Up to eight ASCII characters, lower-cased, one per byte; 0 for a text that holds
// any other character.
uint64_t PackAsciiExtension(QStringView AText)
{
    // ".JPG" packs byte by byte as '.', 'j', 'p', 'g'. Because a zero character is refused and
    // every packed byte is non-zero, two different texts of up to eight characters never give the
    // same number, and 0 can mean "not packable".
    uint64_t packed = 0;
    for (const QChar c : AText) {
        char16_t u = c.unicode();
        // An empty text also yields 0, the same as a refused one.
        if (u == 0 || u >= 0x80)
            return 0;
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + (u'a' - u'A'));
        packed = (packed << 8) | u;
    }
    return packed;
}

QString YesNo(bool AValue)
{
    return AValue ? TrueText : FalseText;
}

QString ExifText(const TExifInfo& AExif, TFileProperty AKind)
{
    // A reader without tag information gives the empty text for every one of its fields.
    if (!AExif.HasTagInfo())
        return {};
    switch (AKind) {
    case sokExifCameraMake:
        return AExif.CameraMake();
    case sokExifCameraModel:
        return AExif.CameraModel();
    case sokExifImageWidth:
        return AExif.ExifImageWidth();
    case sokExifImageHeight:
        return AExif.ExifImageHeight();
    case sokExifXResolution:
        return AExif.XResolution();
    case sokExifYResolution:
        return AExif.YResolution();
    case sokExifFlashFired:
        return AExif.FlashFiredAsString();
    case sokExifArtist:
        return AExif.Artist();
    case sokExifImageDescription:
        return AExif.ImageDescription();
    case sokExifUserComment:
        return AExif.UserComment();
    default:
        return {};
    }
}

QString IptcText(const TIptcInfo& AIptc, TFileProperty AKind)
{
    if (!AIptc.HasTagInfo())
        return {};
    switch (AKind) {
    case sokIptcObjectName:
        return AIptc.ObjectName();
    case sokIptcAuthor:
        return AIptc.Author();
    case sokIptcCity:
        return AIptc.City();
    case sokIptcSublocation:
        return AIptc.Sublocation();
    case sokIptcProvince:
        return AIptc.Province();
    case sokIptcCountryCode:
        return AIptc.CountryCode();
    case sokIptcCountryName:
        return AIptc.CountryName();
    case sokIptcHeadline:
        return AIptc.Headline();
    case sokIptcProvider:
        return AIptc.Provider();
    case sokIptcSource:
        return AIptc.Source();
    default:
        return {};
    }
}

QString ImageText(const TImageInfo& AImage, TFileProperty AKind)
{
    if (!AImage.HasTagInfo())
        return {};
    switch (AKind) {
    case sokImageWidth:
        return AImage.Width();
    case sokImageHeight:
        return AImage.Height();
    case sokImageDpiX:
        return AImage.DpiX();
    case sokImageDpiY:
        return AImage.DpiY();
    case sokImageBitDepth:
        return AImage.BitDepth();
    default:
        return {};
    }
}

QString AudioText(const TAudioInfo& AAudio, TFileProperty AKind)
{
    if (!AAudio.HasTagInfo())
        return {};
    switch (AKind) {
    case sokAudioArtist:
        return AAudio.Artist();
    case sokAudioAlbum:
        return AAudio.Album();
    case sokAudioTitle:
        return AAudio.Title();
    case sokAudioYear:
        return AAudio.Year();
    case sokAudioComment:
        return AAudio.Comment();
    case sokAudioTrack:
        return AAudio.Track();
    case sokAudioGenre:
        return AAudio.Genre();
    case sokAudioBitrate:
        return AAudio.Bitrate();
    default:
        return {};
    }
}

} // namespace

TFMInfo::TFMInfo() : FFifoInfo(QString(), fsoSize, sdtSubsExcluded) {}

TFMInfo::TFMInfo(const QString& APath) : FFifoInfo(Tight(APath), fsoSize, sdtSubsExcluded)
{
    // May raise; nothing below runs when it does.
    FFifoInfo.ReadValues();
    // The values were read without following a link; only a regular file is
    // opened for its metadata.
    TFileStat stat;
    // The stat is taken again without following a link, so that ReadMetaInfoFor sees a link's own
    // kind and refuses it; a failing stat leaves the shared empty metadata.
    if (FFifoInfo.IsFile() && NameHasMetadataReader(FFifoInfo.Name()) &&
        TryStatPath(FFifoInfo.ExtendedPath(), stat, lpNoFollow) == 0)
        LoadMetaInfo(stat);
}

TFMInfo::TFMInfo(const QString& APath, const TFileStat& AStat, const QString& AParentPath)
    : FFifoInfo(Tight(APath), fsoSize, sdtSubsExcluded)
{
    FFifoInfo.SharePath(AParentPath);
    FFifoInfo.ReadValuesFromStat(AStat);
    // Only a folder's size and counts come from the disk here; the other values come from AStat.
    if (FFifoInfo.IsFolder())
        FFifoInfo.RefreshFolderValues();
    LoadMetaInfo(AStat);
}

TFMInfo::TFMInfo(const QString& APath, const TFileStat& AStat, const QString& AParentPath,
                 std::unique_ptr<TMetaInfo> AMetaInfo)
    : FFifoInfo(Tight(APath), fsoSize, sdtSubsExcluded)
{
    FFifoInfo.SharePath(AParentPath);
    FFifoInfo.ReadValuesFromStat(AStat);
    if (FFifoInfo.IsFolder())
        FFifoInfo.RefreshFolderValues();
    // A null pointer leaves FMetaInfo null, which stands for the shared empty metadata.
    if (AMetaInfo)
        FMetaInfo = TMetaPtr(AMetaInfo.release());
}

TFMInfo::TFMInfo(const QString& APath, const TFileStat& AStat, const QString& AParentPath,
                 const TFolderTotals& ATotals)
    : FFifoInfo(Tight(APath), fsoSize, sdtSubsExcluded)
{
    FFifoInfo.SharePath(AParentPath);
    FFifoInfo.ReadValuesFromStat(AStat);
    // Counts above INT_MAX are cut to INT_MAX, so 3,000,000,000 files report 2147483647; the size
    // is passed without a cut.
    const auto clamp = [](int64_t v) { return int(std::min<int64_t>(v, INT_MAX)); };
    FFifoInfo.SetFolderValues(ATotals.Size, clamp(ATotals.FileCount), clamp(ATotals.FolderCount));
}

TFMInfo::~TFMInfo() = default;

void TFMInfo::LoadMetaInfo(const TFileStat& AStat)
{
    // A null result leaves FMetaInfo unchanged.
    if (std::unique_ptr<TMetaInfo> info = ReadMetaInfoFor(FFifoInfo.ExtendedPath(), AStat))
        FMetaInfo = TMetaPtr(info.release());
}

std::unique_ptr<TMetaInfo> ReadMetaInfoFor(const QString& APath, const TFileStat& AStat)
{
    // A symbolic link is listed as itself and never opened, whatever its name;
    // nor is a FIFO, socket or device.
    if (AStat.Kind != nkFile || AStat.Size == 0 || !NameHasMetadataReader(APath))
        return nullptr;
    auto info = std::make_unique<TMetaInfo>();
    info->LoadFromFile(APath);
    return info;
}

void TFMInfo::Assign(const TFMInfo& Source)
{
    if (&Source == this)
        return;
    FValid = Source.FValid;
    FFifoInfo.Assign(Source.FFifoInfo);
    // The metadata pointer is shared, not copied; FDict, the children, is left as it is.
    FMetaInfo = Source.FMetaInfo;
}

// FDict is not copied, so the copy starts without children.
TFMInfo::TFMInfo(const TFMInfo& ASource, TCopyTag)
    : FFifoInfo(ASource.FFifoInfo), FMetaInfo(ASource.FMetaInfo), FValid(ASource.FValid)
{
}

std::unique_ptr<TFMInfo> TFMInfo::GetCopy() const
{
    // Uses new because std::make_unique cannot reach the private constructor.
    return std::unique_ptr<TFMInfo>(new TFMInfo(*this, TCopyTag{}));
}

const TFMInfo::TChildDict& TFMInfo::ChildDict() const
{
    // Gives callers a reference to iterate even when no child was ever added.
    static const TChildDict empty;
    return FDict ? *FDict : empty;
}

void TFMInfo::ReserveChilds(size_t ACount)
{
    // A zero count allocates no dictionary.
    if (ACount == 0)
        return;
    if (!FDict)
        FDict = std::make_unique<TChildDict>();
    FDict->reserve(ACount);
}

bool TFMInfo::AddChild(std::unique_ptr<TFMInfo> AChild)
{
    if (!FDict)
        FDict = std::make_unique<TChildDict>();
    // The key views the child's own path; the child stays where it is when the
    // pointer moves into the dictionary.
    const QStringView key = AChild->FifoInfo().FullPath();
    // When the path is already a key, try_emplace leaves AChild holding the child, which is then
    // freed on return, and the result is false.
    return FDict->try_emplace(key, std::move(AChild)).second;
}

QString TFMInfo::GetData(TFileProperty AKind) const
{
    // Relies on the general kinds lying together in the enum from sokName to sokFileAttributes;
    // the Exif, IPTC, image and audio ranges below rely on the same.
    if (AKind >= sokName && AKind <= sokFileAttributes)
        return FFifoInfo.GetData(AKind);
    const TMetaInfo& meta = MetaInfo();
    switch (AKind) {
    case sokExifDate:
        // Empty when the metadata hold no photo date, so an unknown date is not shown as a default
        // date.
        return meta.AreMetaDataAvailable(mdtExifDate) ? PhotoDateText(meta.PhotoDate().FDateTime) : QString();
    case sokHasExifDate:
        return YesNo(meta.AreMetaDataAvailable(mdtExifDate));
    case sokHasExifData:
        return YesNo(meta.AreMetaDataAvailable(mdtExif));
    case sokHasIptcData:
        return YesNo(meta.AreMetaDataAvailable(mdtIptc));
    case sokHasImageData:
        return YesNo(meta.AreMetaDataAvailable(mdtImage));
    case sokHasAudioData:
        return YesNo(meta.AreMetaDataAvailable(mdtAudio));
    case sokHasNoExifDate:
        return YesNo(!meta.AreMetaDataAvailable(mdtExifDate));
    case sokHasNoExifData:
        return YesNo(!meta.AreMetaDataAvailable(mdtExif));
    case sokHasNoIptcData:
        return YesNo(!meta.AreMetaDataAvailable(mdtIptc));
    case sokHasNoImageData:
        return YesNo(!meta.AreMetaDataAvailable(mdtImage));
    case sokHasNoAudioData:
        return YesNo(!meta.AreMetaDataAvailable(mdtAudio));
    default:
        break;
    }
    if (AKind >= sokExifCameraMake && AKind <= sokExifUserComment)
        return ExifText(meta.Exif(), AKind);
    if (AKind >= sokIptcObjectName && AKind <= sokIptcSource)
        return IptcText(meta.Iptc(), AKind);
    if (AKind >= sokImageWidth && AKind <= sokImageBitDepth)
        return ImageText(meta.Image(), AKind);
    if (AKind >= sokAudioArtist && AKind <= sokAudioBitrate)
        return AudioText(meta.Audio(), AKind);
    // Group headings such as sokExifData and any other kind end here with the empty text.
    return {};
}

TDateTime TFMInfo::GetDateValue(TFileProperty AKind) const
{
    switch (AKind) {
    case sokCreationDate:
        return FFifoInfo.CreationTime();
    case sokModificationDate:
        return FFifoInfo.LastWriteTime();
    case sokExifDate:
        // Without a photo date this returns NoDate, like every property that has no date.
        return MetaInfo().AreMetaDataAvailable(mdtExifDate) ? MetaInfo().PhotoDate().FDateTime
                                                            : TDateTime::NoDate();
    default:
        return TDateTime::NoDate();
    }
}

bool NameHasMetadataReader(const QString& AFileName)
{
    const std::initializer_list<const QStringList*> lists{&AudioFileExtensions(), &ImageFileExtensions(),
                                                          &RawFileExtensions()};
    // Asked for every listed file, so the common case is one lookup. Every
    // extension is one dot followed by ASCII characters without a dot: a name ends
    // with one exactly when the text from its last dot equals it, which for ASCII
    // compares as a number.
    static const std::vector<uint64_t> packed = [&lists] {
        // Built once, on the first call, from the three lists of that call; later changes to the
        // lists do not reach this vector.
        std::vector<uint64_t> all;
        for (const QStringList* list : lists) {
            for (const QString& extension : *list) {
                // An extension must begin with its only dot; otherwise the "text from the last
                // dot" test below would not match it.
                assert(extension.lastIndexOf(u'.') == 0);
                // An extension longer than eight characters or with other characters stores 0,
                // which no lookup searches for.
                all.push_back(PackAsciiExtension(extension));
            }
        }
        // Sorted so that binary_search can answer each lookup.
        std::sort(all.begin(), all.end());
        return all;
    }();
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    // A name without a dot, such as "README", has no extension to match.
    if (dot < 0)
        return false;
    // The tail keeps its dot: "photo.JPG" gives ".JPG".
    const QStringView tail = QStringView(AFileName).mid(dot);
    if (tail.size() <= MaxPackedLength) {
        // An ASCII tail of up to eight characters is answered by the sorted set alone; a key of 0
        // from any other character falls through to the loop.
        if (const uint64_t key = PackAsciiExtension(tail))
            return std::binary_search(packed.begin(), packed.end(), key);
    }
    // Other characters: what Unicode case folding says.
    for (const QStringList* list : lists) {
        for (const QString& extension : *list) {
            // Compares the whole tail with each extension, one by one, in any letter case.
            if (tail.compare(extension, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

const TMetaInfo& SharedEmptyMetaInfo()
{
    // Fails when InitSourceInfo has not run or FinalizeSourceInfo already has.
    assert(gEmptyMetaInfo && "the process-wide objects exist");
    return *gEmptyMetaInfo;
}

void InitSourceInfo()
{
    gEmptyMetaInfo = std::make_unique<TMetaInfo>();
}

void FinalizeSourceInfo()
{
    // Items still holding a null metadata pointer must not read MetaInfo after this.
    gEmptyMetaInfo.reset();
}
