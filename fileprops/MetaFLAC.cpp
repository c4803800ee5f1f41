#include "fileprops/MetaFLAC.h"

#include "fileprops/AudioTagLib.h"

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/flacproperties.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/xiphcomment.h>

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

} // namespace

void TFlacInfo::LoadFromFile(const QString& AFileName)
{
    Reset();
    if (!EndsWithExt(AFileName, ".flac"))
        return;
    TAudioFileStream stream(AFileName);
    if (!stream.IsOpen())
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
    TagLib::FLAC::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true);
    if (!HasValidStreamInfo(file))
        return;
    const TagLib::List<TagLib::FLAC::Picture*> pictures = file.pictureList();
    if (pictures.isEmpty() || pictures.front()->type() != TagLib::FLAC::Picture::FrontCover)
        return;
    DeliverPicture(pictures.front()->data(), AStream);
}
