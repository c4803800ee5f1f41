/*
 * Reads the EXIF values of an image into a TExifInfo and hands them out by tag name.
 * LoadFromMetaFile resets, then takes each value from the file's exiv2 ExifData through the local
 * helpers: Text for byte texts, WholeNumber for sizes and resolutions, UserCommentText for the
 * comment. FHasTagInfo is set only after every read has gone through. Any exception resets the
 * object again, so a partly read file leaves only empty values.
 */
#include "fileprops/MetaExif.h"

#include "fileprops/MetaFile.h"
#include "rtl/Translation.h"

#include <exiv2/exif.hpp>
#include <exiv2/value.hpp>

#include <cmath>

namespace {

// The pointer points into AExif and must not outlive it; it is nullptr when the key is absent.
const Exiv2::Exifdatum* Find(const Exiv2::ExifData& AExif, const char* AKey)
{
    const auto it = AExif.findKey(Exiv2::ExifKey(AKey));
    return it == AExif.end() ? nullptr : &*it;
}

// A text tag's bytes as text; a tag written with a numeric type as exiv2 shows it.
QString Text(const Exiv2::ExifData& AExif, const char* AKey)
{
    const Exiv2::Exifdatum* datum = Find(AExif, AKey);
    if (!datum)
        return {};
    switch (datum->typeId()) {
    case Exiv2::asciiString:
    case Exiv2::undefined:
    case Exiv2::unsignedByte:
    case Exiv2::signedByte:
    case Exiv2::string: {
        // The raw bytes are taken so that text tags reach DecodeMetaText's choice between UTF-8
        // and Windows-1252 unchanged; the byte order has no effect on these one-byte types.
        std::string bytes(size_t(datum->size()), '\0');
        datum->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::littleEndian);
        return DecodeMetaText(bytes);
    }
    default:
        // Numeric types use exiv2's own text form, so a rational such as a resolution shows as
        // "72/1".
        return DecodeMetaText(datum->toString());
    }
}

// The first value as a whole number, truncated toward zero (300.9 gives "300"); the
// empty text when the tag is missing.
QString WholeNumber(const Exiv2::ExifData& AExif, const char* AKey)
{
    const Exiv2::Exifdatum* datum = Find(AExif, AKey);
    if (!datum || datum->count() == 0)
        return {};
    // toFloat turns a rational into its quotient, so a resolution of 300/1 gives 300.
    const double whole = std::trunc(datum->toFloat(0));
    // A value that is not finite, or lies beyond ±9e15, gives empty text; this keeps the cast to
    // qint64 in range.
    return std::isfinite(whole) && std::fabs(whole) < 9e15 ? QString::number(qint64(whole)) : QString();
}

QString UserCommentText(const Exiv2::ExifData& AExif)
{
    const Exiv2::Exifdatum* datum = Find(AExif, "Exif.Photo.UserComment");
    if (!datum)
        return {};
    // comment() drops the "charset=..." header and converts Unicode comments to UTF-8.
    if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&datum->value()))
        return DecodeMetaText(comment->comment());
    // A UserComment held under some other value type falls back to the plain byte read.
    return Text(AExif, "Exif.Photo.UserComment");
}

} // namespace

bool TExifInfo::GetTagValue(const QString& ATagName, QString& AValue) const
{
    // An unknown name returns false and leaves AValue untouched; epNone is a known name and gives
    // empty text.
    const auto part = EnumFromName<TExifPart>(ATagName);
    if (!part)
        return false;
    switch (*part) {
    case epNone:
        AValue.clear();
        break;
    case epCameraMake:
        AValue = FCameraMake;
        break;
    case epCameraModel:
        AValue = FCameraModel;
        break;
    case epExifImageWidth:
        AValue = FExifImageWidth;
        break;
    case epExifImageHeight:
        AValue = FExifImageHeight;
        break;
    case epXResolution:
        AValue = FXResolution;
        break;
    case epYResolution:
        AValue = FYResolution;
        break;
    case epFlashFired:
        AValue = FlashFiredAsString();
        break;
    case epArtist:
        AValue = FArtist;
        break;
    case epImageDescription:
        AValue = FImageDescription;
        break;
    case epUserComment:
        AValue = FUserComment;
        break;
    }
    return true;
}

void TExifInfo::Reset()
{
    TMetaBase::Reset();
    FCameraMake.clear();
    FCameraModel.clear();
    FExifImageWidth.clear();
    FExifImageHeight.clear();
    FXResolution.clear();
    FYResolution.clear();
    FFlashFired = false;
    // The date becomes NoDate and is flagged absent, so DateInfo never shows an earlier file's
    // date.
    FDateInfo = TDateTimeInfo::Create(TDateTime::NoDate());
    FHasDateInfo = false;
    FUserComment.clear();
    FArtist.clear();
    FImageDescription.clear();
}

void TExifInfo::LoadFromMetaFile(TMetaFile& AFile)
{
    // Resetting first means an early return (no file type, no EXIF) leaves the values empty.
    Reset();
    try {
        if (AFile.Params().FileType == ifNone || !AFile.HasExif())
            return;
        const Exiv2::ExifData& exif = AFile.Exif();
        // A missing tag gives empty text, whose length differs from the 19-character mask, so the
        // result is NoDate; the ":" and " " positions are skipped.
        const TDateTime taken = ParseDateTimeByMask(Text(exif, "Exif.Photo.DateTimeOriginal"),
                                                    QStringLiteral("YYYY:MM:DD HH:NN:SS"));
        FDateInfo = TDateTimeInfo::Create(taken);
        // FDateInfo is kept even when it holds NoDate; only this flag tells whether the date is
        // valid.
        FHasDateInfo = taken.HasDate();
        FCameraMake = EnsureValidChars(Text(exif, "Exif.Image.Make"));
        FCameraModel = EnsureValidChars(Text(exif, "Exif.Image.Model"));
        FExifImageWidth = WholeNumber(exif, "Exif.Photo.PixelXDimension");
        FExifImageHeight = WholeNumber(exif, "Exif.Photo.PixelYDimension");
        FXResolution = WholeNumber(exif, "Exif.Image.XResolution");
        FYResolution = WholeNumber(exif, "Exif.Image.YResolution");
        // Bit 0 of the flash value tells whether the flash fired (9: fired in
        // compulsory mode, 25: fired in auto mode; 16 and 24: did not fire).
        const Exiv2::Exifdatum* flash = Find(exif, "Exif.Photo.Flash");
        // The count check keeps toLong(0) away from an empty value.
        FFlashFired = flash && flash->count() > 0 && (flash->toLong(0) & 1) != 0;
        FUserComment = EnsureValidChars(UserCommentText(exif));
        FArtist = EnsureValidChars(Text(exif, "Exif.Image.Artist"));
        FImageDescription = EnsureValidChars(Text(exif, "Exif.Image.ImageDescription"));
        // This is set last, so it holds only when every read above succeeded.
        FHasTagInfo = true;
    } catch (...) {
        // An exiv2 error, or any other throw, discards the partial values.
        Reset();
    }
}

void TExifInfo::CopyValuesTo(TExifInfo& AInfo) const
{
    // Assigns the whole object, the base-class part included.
    AInfo = *this;
}

QString TExifInfo::FlashFiredAsString() const
{
    // The text is translated at each call, so it follows the current language.
    return Translate(FFlashFired ? QStringLiteral("Blitz verwendet")
                                 : QStringLiteral("Blitz nicht verwendet"));
}
