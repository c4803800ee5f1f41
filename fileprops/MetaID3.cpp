#include "fileprops/MetaID3.h"

#include "fileprops/AudioTagLib.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>

#include <cstring>
#include <optional>

namespace {

QString ValidText(const TagLib::String& AStr)
{
    return TMetaBase::EnsureValidChars(TagText(AStr));
}

// A count the tag library reports as a number, where 0 means "none recorded".
QString NumberText(unsigned int ANumber)
{
    return ANumber == 0 ? QString() : QString::number(ANumber);
}

// The track number of a TRCK text such as "7", " 7 " or "7/12": the text before
// any "/", trimmed; empty when that is no positive whole number.
QString Id3V2TrackText(const QString& AText)
{
    const qsizetype slash = AText.indexOf(u'/');
    const QString number = TrimBlanks(slash < 0 ? AText : AText.left(slash));
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return {};
    }
    bool ok = false;
    const qulonglong value = number.toULongLong(&ok);
    return ok && value != 0 ? QString::number(value) : QString();
}

// What an MP3 file may cost: an ID3v2 tag at its start (up to MaxId3v2Tag bytes),
// then FrameWindow bytes in which the first MPEG frame and its Xing or VBRI header
// must begin, and its last TailReach bytes (the ID3v1 tag, an APE tag footer and
// the last frames). The tag library looks for a frame or a tag further away only
// in a file that is not what its name says; there it finds nothing, as it would
// in the whole file, at a bounded cost.
constexpr long MaxId3v2Tag = 64L << 20;
constexpr long FrameWindow = 64L << 10;
constexpr long TailReach = 8L << 10;

// An MPEG audio file opened for its tags, its audio properties left unread.
class TMpegFile {
public:
    explicit TMpegFile(const QString& AFileName) : FStream(AFileName)
    {
        if (!FStream.IsOpen())
            return;
        // Tags are kept at the start (ID3v2) and at the end (ID3v1); a file with
        // neither has nothing to give and is not handed to the tag library, whose
        // search through a window of noise costs far more than these two reads.
        const long tagEnd = Id3v2TagEnd(FStream, MaxId3v2Tag);
        char v1[3];
        const long size = FStream.length();
        if (tagEnd == 0 &&
            !(size >= 128 && FStream.ReadRaw(size - 128, v1, 3) == 3 && std::memcmp(v1, "TAG", 3) == 0))
            return;
        FStream.SetReach(tagEnd + FrameWindow, TailReach);
        FFile.emplace(&FStream, TagLib::ID3v2::FrameFactory::instance(), false);
    }

    // The file when it could be opened and the tag library reads it, else null.
    [[nodiscard]] TagLib::MPEG::File* File() { return FFile && FFile->isValid() ? &*FFile : nullptr; }

private:
    TAudioFileStream FStream;
    std::optional<TagLib::MPEG::File> FFile;
};

QString Pick(const QString& AV2, const QString& AV1)
{
    const QString v2 = TrimBlanks(AV2);
    return v2.isEmpty() ? TrimBlanks(AV1) : v2;
}

} // namespace

bool TId3TagInfo::LoadCommonValues(const TagLib::Tag* ATag)
{
    Reset();
    if (!ATag)
        return false;
    FArtist = ValidText(ATag->artist());
    FAlbum = ValidText(ATag->album());
    FTitle = ValidText(ATag->title());
    FYear = NumberText(ATag->year());
    FComment = ValidText(ATag->comment());
    FGenre = ValidText(ATag->genre());
    FHasTagInfo = true;
    return true;
}

bool TId3V1Info::LoadFromFile(const QString& AFileName)
{
    Reset();
    TMpegFile mpeg(AFileName);
    TagLib::MPEG::File* file = mpeg.File();
    return file && file->hasID3v1Tag() && LoadFromTag(file->ID3v1Tag());
}

bool TId3V1Info::LoadFromTag(const TagLib::ID3v1::Tag* ATag)
{
    if (!LoadCommonValues(ATag))
        return false;
    FTrack = NumberText(ATag->track());
    return true;
}

bool TId3V2Info::LoadFromFile(const QString& AFileName)
{
    Reset();
    TMpegFile mpeg(AFileName);
    TagLib::MPEG::File* file = mpeg.File();
    return file && file->hasID3v2Tag() && LoadFromTag(file->ID3v2Tag());
}

bool TId3V2Info::LoadFromTag(const TagLib::ID3v2::Tag* ATag)
{
    if (!LoadCommonValues(ATag))
        return false;
    const TagLib::ID3v2::FrameListMap& frames = ATag->frameListMap();
    const auto track = frames.find("TRCK");
    if (track != frames.end() && !track->second.isEmpty())
        FTrack = Id3V2TrackText(TagText(track->second.front()->toString()));
    return true;
}

void TId3Info::LoadFromFile(const QString& AFileName)
{
    Reset();
    TMpegFile mpeg(AFileName);
    TagLib::MPEG::File* file = mpeg.File();
    if (!file)
        return;
    TId3V1Info v1;
    TId3V2Info v2;
    const bool hasV1 = file->hasID3v1Tag() && v1.LoadFromTag(file->ID3v1Tag());
    const bool hasV2 = file->hasID3v2Tag() && v2.LoadFromTag(file->ID3v2Tag());
    if (hasV1 && hasV2) {
        FArtist = Pick(v2.Artist(), v1.Artist());
        FAlbum = Pick(v2.Album(), v1.Album());
        FTitle = Pick(v2.Title(), v1.Title());
        FYear = Pick(v2.Year(), v1.Year());
        FComment = Pick(v2.Comment(), v1.Comment());
        FTrack = Pick(v2.Track(), v1.Track());
        FGenre = Pick(v2.Genre(), v1.Genre());
        FHasTagInfo = true;
    } else if (hasV2) {
        v2.CopyValuesTo(*this);
    } else if (hasV1) {
        v1.CopyValuesTo(*this);
    } else {
        return;
    }
    FBitrate.clear();
    const TagLib::MPEG::Properties properties(file);
    if (properties.bitrate() > 0)
        FBitrate = QString::number(properties.bitrate());
}

void TId3Info::AssignPicture(const QString& AFileName, QBuffer& AStream)
{
    TMpegFile mpeg(AFileName);
    TagLib::MPEG::File* file = mpeg.File();
    if (!file || !file->hasID3v2Tag())
        return;
    const TagLib::ID3v2::FrameListMap& frames = file->ID3v2Tag()->frameListMap();
    const auto pictures = frames.find("APIC");
    if (pictures == frames.end())
        return;
    for (const TagLib::ID3v2::Frame* frame : pictures->second) {
        if (const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
            DeliverPicture(picture->picture(), AStream);
            return;
        }
    }
}
