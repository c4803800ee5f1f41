/*
 * Keeps the readers' process-wide locks, the IPTC dataset table and the image extension lists in
 * one heap object. InitMetaReaders creates that object and FinalizeMetaReaders destroys it; every
 * accessor except AudioFileExtensions needs it to exist. TMetaInfo owns one reader of each kind.
 * It chooses readers by file extension, opens an image file once for its three image readers and
 * takes the photo date from EXIF, else IPTC. It also builds the caption and value lists for
 * display.
 */
#include "fileprops/MetaUtils.h"

#include "fileprops/MetaFile.h"
#include "rtl/FormatSettings.h"
#include "rtl/Translation.h"

#include <cassert>
#include <initializer_list>

namespace {

struct TMetaReaderGlobals {
    QMutex ImageLock;
    QMutex ExifLock;
    QMutex IptcLock;
    QHash<int, TIptcPart> RecordParts;
    QStringList ImageExtensions;
    QStringList RawExtensions;
};

// Null before InitMetaReaders and after FinalizeMetaReaders.
std::unique_ptr<TMetaReaderGlobals> gMetaReaders;

TMetaReaderGlobals& Globals()
{
    // The check exists only in builds without NDEBUG; elsewhere a null object is dereferenced.
    assert(gMetaReaders && "InitMetaReaders has run");
    return *gMetaReaders;
}

} // namespace

bool EndsWithAny(const QString& AFileName, const QStringList& AExtensions)
{
    // The test is a suffix test, so "photo.JPG" matches ".Jpg", and a name counts as audio, raw or
    // image by its ending alone.
    for (const QString& extension : AExtensions)
        if (AFileName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    return false;
}

QMutex& ImageReaderLock()
{
    return Globals().ImageLock;
}

QMutex& ExifReaderLock()
{
    return Globals().ExifLock;
}

QMutex& IptcReaderLock()
{
    return Globals().IptcLock;
}

const QHash<int, TIptcPart>& IptcRecordParts()
{
    return Globals().RecordParts;
}

const QStringList& ImageFileExtensions()
{
    return Globals().ImageExtensions;
}

const QStringList& RawFileExtensions()
{
    return Globals().RawExtensions;
}

const QStringList& AudioFileExtensions()
{
    // A function-local static that does not depend on InitMetaReaders, so audio names are
    // recognised even before it runs.
    static const QStringList extensions{QStringLiteral(".flac"), QStringLiteral(".wma"), QStringLiteral(".mp3")};
    return extensions;
}

void InitMetaReaders()
{
    // A second call replaces the object, so locks and lists taken from the earlier one no longer
    // exist.
    gMetaReaders = std::make_unique<TMetaReaderGlobals>();
    TMetaReaderGlobals& g = *gMetaReaders;
    PrepareExiv2();
    // The keys are application-record dataset numbers; LoadFromMetaFile looks each dataset's
    // number up here, for example 55 for the creation date and 60 for the time.
    g.RecordParts = {{5, iptObjectName},    {55, iptDateCreated}, {60, iptTimeCreated}, {80, iptAuthor},
                     {90, iptCity},         {92, iptSublocation}, {95, iptProvince},    {100, iptCountryCode},
                     {101, iptCountryName}, {105, iptHeadline},   {110, iptProvider},   {115, iptSource}};
    g.ImageExtensions = {".TIFF", ".TIF", ".GIF", ".Jpeg", ".Jpg", ".BMP", ".ICO", ".CUR",
                         ".PNG",  ".WMF", ".EMF", ".TGA",  ".PXM", ".JP2", ".J2K"};
    g.RawExtensions = {".dng", ".crw", ".cr2", ".raw",  ".erf", ".raf", ".3fr", ".dcr", ".dcs",
                       ".kdc", ".rwl", ".mef", ".mrw",  ".mdc", ".nef", ".orf", ".rw2", ".pef",
                       ".x3f", ".cs1", ".cs4", ".cs16", ".srf", ".sr2", ".arw"};
    // These German texts are the source keys that Translate receives in GetImageNVList and
    // GetAudioNVList, so they must match those literals exactly.
    LanguageManager().Add({"Blitz verwendet", "Blitz nicht verwendet", "Vom:", "Hersteller:", "Modell:",
                           "Breite/Höhe:", "Bittiefe:", "Dpi H/V:", "Blitz:", "verwendet", "nicht verwendet",
                           "Interpret:", "Album:", "Titel:", "Jahr:", "Track:", "Genre:", "Bitrate:"});
}

void FinalizeMetaReaders()
{
    gMetaReaders.reset();
}

// Every reader is created here, so the other methods can dereference them without checks.
TMetaInfo::TMetaInfo()
    : FImageInfo(std::make_unique<TImageInfo>()), FExifInfo(std::make_unique<TExifInfo>()),
      FIptcInfo(std::make_unique<TIptcInfo>()), FAudioInfo(std::make_unique<TAudioInfo>()),
      FPhotoDate(TDateTimeInfo::Create(TDateTime::NoDate()))
{
}

TMetaInfo::~TMetaInfo() = default;

void TMetaInfo::Reset()
{
    FImageInfo->Reset();
    FExifInfo->Reset();
    FIptcInfo->Reset();
    FAudioInfo->Reset();
    FPhotoDate = TDateTimeInfo::Create(TDateTime::NoDate());
}

void TMetaInfo::LoadFromFile(const QString& AFileName)
{
    Reset();
    try {
        // Audio names are checked first and return straight away, so they never reach the image
        // readers and never get a photo date.
        if (EndsWithAny(AFileName, AudioFileExtensions())) {
            FAudioInfo->LoadFromFile(AFileName);
            return;
        }
        const bool raw = EndsWithAny(AFileName, RawFileExtensions());
        if (!raw && !EndsWithAny(AFileName, ImageFileExtensions()))
            return;
        // One opened file serves the image, EXIF and IPTC readers; the raw flag comes from the
        // extension.
        TMetaFile file(AFileName, raw);
        // A file that cannot be opened leaves every reader reset.
        if (!file.IsOpen())
            return;
        FImageInfo->LoadFromMetaFile(file);
        FExifInfo->LoadFromMetaFile(file);
        FIptcInfo->LoadFromMetaFile(file);
        // The EXIF date takes precedence; the IPTC date is used only when EXIF has none.
        if (FExifInfo->HasDateInfo())
            FPhotoDate = FExifInfo->DateInfo();
        else if (FIptcInfo->HasDateInfo())
            FPhotoDate = FIptcInfo->DateInfo();
    } catch (...) {
        // Clears whatever readers had already filled before the exception.
        Reset();
    }
}

bool TMetaInfo::AreMetaDataAvailable(TMetaDataType AType) const
{
    switch (AType) {
    case mdtExifDate:
        // This is true for an IPTC creation date as well, since the photo date can come from
        // either reader.
        return FPhotoDate.FDateTime.HasDate();
    case mdtExif:
        return FExifInfo->HasTagInfo();
    case mdtImage:
        return FImageInfo->HasTagInfo();
    case mdtAudio:
        return FAudioInfo->HasTagInfo();
    case mdtIptc:
        return FIptcInfo->HasTagInfo();
    }
    // Reached only for values outside the enum.
    return false;
}

void TMetaInfo::CopyValuesTo(TMetaInfo& AInfo) const
{
    // Each reader copies all of its state, flags included, into the matching reader of AInfo.
    FImageInfo->CopyValuesTo(*AInfo.FImageInfo);
    FExifInfo->CopyValuesTo(*AInfo.FExifInfo);
    FIptcInfo->CopyValuesTo(*AInfo.FIptcInfo);
    FAudioInfo->CopyValuesTo(*AInfo.FAudioInfo);
    AInfo.FPhotoDate = FPhotoDate;
}

QString TMetaInfo::GetTaggedStr(TMetaDataType AType, const QString& ATagStr) const
{
    switch (AType) {
    case mdtExifDate:
        return ExpandDateTemplate(FPhotoDate, ATagStr);
    case mdtExif:
        return FExifInfo->GetTaggedStr(ATagStr);
    case mdtImage:
        return FImageInfo->GetTaggedStr(ATagStr);
    case mdtAudio:
        return FAudioInfo->GetTaggedStr(ATagStr);
    case mdtIptc:
        return FIptcInfo->GetTaggedStr(ATagStr);
    }
    return {};
}

std::vector<TNameValueInfo> TMetaInfo::GetImageNVList() const
{
    std::vector<TNameValueInfo> list;
    const auto add = [&](const char* caption, const QString& value) {
        list.push_back({Translate(caption), value});
    };
    // The date line appears only when a photo date exists.
    if (FPhotoDate.FDateTime.HasDate())
        add("Vom:", DateTimeToStr(FPhotoDate.FDateTime));
    const TExifInfo& exif = *FExifInfo;
    // Make and model come only from a read EXIF block that holds them.
    if (exif.HasTagInfo() && !exif.CameraMake().isEmpty())
        add("Hersteller:", exif.CameraMake());
    if (exif.HasTagInfo() && !exif.CameraModel().isEmpty())
        add("Modell:", exif.CameraModel());
    const TImageInfo& image = *FImageInfo;
    // Always added; when no image was read, the texts are empty and the value is just "x".
    add("Breite/Höhe:", image.Width() + "x" + image.Height());
    add("Bittiefe:", image.BitDepth() + " bit");
    // The EXIF resolution takes precedence when it holds an X value; otherwise the header DPI is
    // used, which defaults to 72.
    if (exif.HasTagInfo() && !exif.XResolution().isEmpty())
        add("Dpi H/V:", exif.XResolution() + "/" + exif.YResolution());
    else
        add("Dpi H/V:", image.DpiX() + "/" + image.DpiY());
    // The flash line needs EXIF, because the header carries no flash value.
    if (exif.HasTagInfo())
        add("Blitz:",
            Translate(exif.FlashFired() ? QStringLiteral("verwendet") : QStringLiteral("nicht verwendet")));
    return list;
}

std::vector<TNameValueInfo> TMetaInfo::GetAudioNVList() const
{
    const TAudioInfo& audio = *FAudioInfo;
    // Always seven entries in this order, including the empty values.
    return {{Translate("Interpret:"), audio.Artist()}, {Translate("Album:"), audio.Album()},
            {Translate("Titel:"), audio.Title()},      {Translate("Jahr:"), audio.Year()},
            {Translate("Track:"), audio.Track()},      {Translate("Genre:"), audio.Genre()},
            {Translate("Bitrate:"), audio.Bitrate()}};
}

void TMetaInfo::AssignPicture(const QString& AFileName, QBuffer& AStream) const
{
    FAudioInfo->AssignPicture(AFileName, AStream);
}
