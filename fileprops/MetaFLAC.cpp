#include "fileprops/MetaFLAC.h"

#include "fileprops/AudioTagLib.h"

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/flacproperties.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cstring>

namespace {

bool HasValidStreamInfo(TagLib::FLAC::File& AFile)
{
    const TagLib::FLAC::Properties* properties = AFile.audioProperties();
    return AFile.isValid() && properties && properties->sampleRate() > 0 && properties->channels() > 0 &&
           properties->bitsPerSample() > 0;
}

QString ValidText(const TagLib::String& AStr)
{
    return TMetaBase::EnsureValidChars(TagText(AStr));
}

// The first value of a field as written, where the tag library's own accessors
// would turn it into a number.
QString FieldText(const TagLib::Ogg::XiphComment& AComment, const char* AField)
{
    const TagLib::Ogg::FieldListMap& fields = AComment.fieldListMap();
    const auto field = fields.find(AField);
    if (field == fields.end() || field->second.isEmpty())
        return {};
    return TagText(field->second.front());
}

// What a FLAC file may cost: an ID3v2 tag at its start and the "fLaC" marker
// right behind it with its metadata blocks (the stream information, the
// comments, pictures), together at most MaxMetadata bytes, and the last
// TailReach bytes (an ID3v1 tag). The audio frames are never read; a file
// without the marker in its place is no FLAC stream, and the tag library is not
// let search the rest of it.
constexpr long MaxMetadata = 64L << 20;
constexpr long TailReach = 8L << 10;

// The end of the metadata blocks of the FLAC stream that starts at AStart, or
// AStart when no stream starts there.
long MetadataEnd(const TAudioFileStream& AStream, long AStart)
{
    char marker[4];
    if (AStream.ReadRaw(AStart, marker, 4) != 4 || std::memcmp(marker, "fLaC", 4) != 0)
        return AStart;
    long pos = AStart + 4;
    while (pos < MaxMetadata) {
        unsigned char header[4];
        if (AStream.ReadRaw(pos, reinterpret_cast<char*>(header), 4) != 4)
            break;
        pos += 4 + (long(header[1]) << 16 | long(header[2]) << 8 | long(header[3]));
        if (header[0] & 0x80)
            break; // the last metadata block
    }
    return std::min(pos, MaxMetadata);
}

// The file through a stream that reads only its metadata; false when no FLAC
// stream starts in its place (nothing is read then).
bool LimitToMetadata(TAudioFileStream& AStream)
{
    const long start = Id3v2TagEnd(AStream, MaxMetadata);
    const long end = MetadataEnd(AStream, start);
    AStream.SetReach(end, TailReach);
    return end > start;
}

} // namespace

void TFlacInfo::LoadFromFile(const QString& AFileName)
{
    Reset();
    if (!EndsWithExt(AFileName, ".flac"))
        return;
    TAudioFileStream stream(AFileName);
    if (!stream.IsOpen())
        return;
    if (!LimitToMetadata(stream))
        return;
    TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true);
    if (!HasValidStreamInfo(file))
        return;
    if (const TagLib::Ogg::XiphComment* comment = file.xiphComment(false)) {
        FArtist = ValidText(comment->artist());
        FAlbum = ValidText(comment->album());
        FTitle = ValidText(comment->title());
        FYear = EnsureValidChars(FieldText(*comment, "DATE"));
        FComment = ValidText(comment->comment());
        FTrack = FieldText(*comment, "TRACKNUMBER"); // as stored: "7/12" stays
        FGenre = ValidText(comment->genre());
    }
    FBitrate = QString::number(file.audioProperties()->bitrate());
    FHasTagInfo = true;
}

void TFlacInfo::AssignPicture(const QString& AFileName, QBuffer& AStream)
{
    TAudioFileStream stream(AFileName);
    if (!stream.IsOpen())
        return;
    if (!LimitToMetadata(stream))
        return;
    TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true);
    if (!HasValidStreamInfo(file))
        return;
    const TagLib::List<TagLib::FLAC::Picture*> pictures = file.pictureList();
    if (pictures.isEmpty() || pictures.front()->type() != TagLib::FLAC::Picture::FrontCover)
        return;
    DeliverPicture(pictures.front()->data(), AStream);
}
