/*
 * Maps audio tag names to the values an audio reader holds, and resets and copies those values
 * between readers. Template look-ups through GetTagValue and IsNoneTag match names exactly, while
 * the enumeration helpers GetEnumValue and IsEnumName ignore ASCII case.
 */
#include "fileprops/MetaAudioBase.h"

#include <optional>

namespace {

// Tag names in templates match exactly, as on the image side; the enumeration
// look-ups by name ignore the case of ASCII letters.
std::optional<TAudioInfoPart> FindTag(const QString& AName)
{
    return EnumFromName<TAudioInfoPart>(AName);
}

std::optional<TAudioInfoPart> FindPart(const QString& AName)
{
    return EnumFromName<TAudioInfoPart>(AName, TNameMatch::IgnoreAsciiCase);
}

} // namespace

bool TAudioBaseInfo::GetTagValue(const QString& ATagName, QString& AValue) const
{
    const std::optional<TAudioInfoPart> part = FindTag(ATagName);
    // A name that is no tag leaves AValue untouched, so GetTaggedStr keeps that part as literal
    // text.
    if (!part)
        return false;
    switch (*part) {
    case aipNone:
        // aipNone is a tag with an empty value, which GetTaggedStr does not count as missing.
        AValue.clear();
        break;
    case aipArtist:
        AValue = FArtist;
        break;
    case aipAlbum:
        AValue = FAlbum;
        break;
    case aipTitle:
        AValue = FTitle;
        break;
    case aipYear:
        AValue = FYear;
        break;
    case aipComment:
        AValue = FComment;
        break;
    case aipTrack:
        // Through Track, so a one-character track comes out padded: "7" gives "07".
        AValue = Track();
        break;
    case aipGenre:
        AValue = FGenre;
        break;
    case aipBitrate:
        AValue = FBitrate;
        break;
    }
    return true;
}

bool TAudioBaseInfo::IsNoneTag(const QString& ATagName) const
{
    return FindTag(ATagName) == aipNone;
}

void TAudioBaseInfo::Reset()
{
    // The base call clears HasTagInfo along with the values.
    TMetaBase::Reset();
    FYear.clear();
    FGenre.clear();
    FTrack.clear();
    FComment.clear();
    FTitle.clear();
    FArtist.clear();
    FAlbum.clear();
    FBitrate.clear();
}

void TAudioBaseInfo::CopyValuesTo(TAudioBaseInfo& AInfo) const
{
    AInfo.FArtist = FArtist;
    AInfo.FAlbum = FAlbum;
    AInfo.FTitle = FTitle;
    AInfo.FYear = FYear;
    AInfo.FComment = FComment;
    // The target holds the padded track; it is then two characters long, so reading it through
    // Track again leaves it unchanged.
    AInfo.FTrack = Track();
    AInfo.FGenre = FGenre;
    AInfo.FBitrate = FBitrate;
    AInfo.FHasTagInfo = FHasTagInfo;
}

QString TAudioBaseInfo::Track() const
{
    return FTrack.size() == 1 ? QLatin1Char('0') + FTrack : FTrack;
}

QString TAudioBaseInfo::GetEnumName(TAudioInfoPart AUnit)
{
    return EnumToName(AUnit);
}

TAudioInfoPart TAudioBaseInfo::GetEnumValue(const QString& AUnitStr, TAudioInfoPart ADefault)
{
    return FindPart(AUnitStr).value_or(ADefault);
}

bool TAudioBaseInfo::IsEnumName(const QString& AUnitStr)
{
    return FindPart(AUnitStr).has_value();
}
