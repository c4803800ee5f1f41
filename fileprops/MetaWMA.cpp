#include "fileprops/MetaWMA.h"

#include "fileprops/AudioTagLib.h"

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Object identifiers of the ASF header, in file byte order.
constexpr char HeaderObjectId[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";
constexpr char StreamPropertiesId[] = "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65";
constexpr char AudioMediaId[] = "\x40\x9E\x69\xF8\x4D\x5B\xCF\x11\xA8\xFD\x00\x80\x5F\x5C\x44\x2B";

bool IsGuid(const TagLib::ByteVector& AData, unsigned int AOffset, const char* AGuid)
{
    return AData.size() >= AOffset + 16 && std::memcmp(AData.data() + AOffset, AGuid, 16) == 0;
}

// The average bit rate in bit/s of the first audio stream in the ASF header. The
// tag library gives it only rounded to kbit/s; the listing shows it cut toward
// zero, so the header's byte rate is read here.
std::optional<quint64> AudioBitsPerSecond(TAudioFileStream& AStream)
{
    constexpr unsigned int ObjectHeaderSize = 24;
    // Stream Properties Object, after its object header: type-specific data at
    // 54; in a WAVEFORMATEX there, the average byte rate lies at 8.
    constexpr unsigned int TypeSpecificLengthAt = 40;
    constexpr unsigned int TypeSpecificAt = 54;
    constexpr unsigned int AvgBytesPerSecAt = TypeSpecificAt + 8;
    constexpr quint64 MaxStreamPropertiesSize = 1 << 16;

    AStream.seek(0, TagLib::IOStream::Beginning);
    const TagLib::ByteVector header = AStream.readBlock(30);
    if (header.size() < 30 || !IsGuid(header, 0, HeaderObjectId))
        return std::nullopt;
    const quint64 headerEnd = std::min<quint64>(header.toLongLong(16, false), quint64(AStream.length()));
    quint64 pos = 30;
    while (pos + ObjectHeaderSize <= headerEnd) {
        AStream.seek(long(pos), TagLib::IOStream::Beginning);
        const TagLib::ByteVector object = AStream.readBlock(ObjectHeaderSize);
        if (object.size() < ObjectHeaderSize)
            return std::nullopt;
        const quint64 size = quint64(object.toLongLong(16, false));
        if (size < ObjectHeaderSize || size > headerEnd - pos)
            return std::nullopt;
        if (IsGuid(object, 0, StreamPropertiesId) && size <= MaxStreamPropertiesSize) {
            const TagLib::ByteVector body =
                AStream.readBlock(static_cast<unsigned long>(size - ObjectHeaderSize));
            if (body.size() >= AvgBytesPerSecAt + 4 && IsGuid(body, 0, AudioMediaId) &&
                body.toUInt(TypeSpecificLengthAt, false) >= 12)
                return quint64(body.toUInt(AvgBytesPerSecAt, false)) * 8;
        }
        pos += size;
    }
    return std::nullopt;
}

// What an ASF file may cost: its header object, which holds the stream
// properties and every attribute, up to MaxHeader bytes. The data that follows is
// never read; a file without the header's identifier costs its first bytes.
constexpr quint64 MaxHeader = 64ULL << 20;

void LimitToHeader(TAudioFileStream& AStream)
{
    char start[24];
    long end = 0;
    if (AStream.ReadRaw(0, start, 24) == 24 && std::memcmp(start, HeaderObjectId, 16) == 0) {
        quint64 size = 0;
        for (int i = 23; i >= 16; --i)
            size = size << 8 | quint8(start[i]);
        end = long(std::min(size, MaxHeader));
    }
    AStream.SetReach(std::max(end, 30L), 0);
}

// The text of the first attribute of that name as stored; a number as decimal
// text.
QString RawAttributeText(const TagLib::ASF::Tag& ATag, const char* AName)
{
    const TagLib::ASF::AttributeListMap& attributes = ATag.attributeListMap();
    const auto found = attributes.find(AName);
    if (found == attributes.end() || found->second.isEmpty())
        return {};
    const TagLib::ASF::Attribute& attribute = found->second.front();
    switch (attribute.type()) {
    case TagLib::ASF::Attribute::UnicodeType:
        return TagText(attribute.toString());
    case TagLib::ASF::Attribute::DWordType:
        return QString::number(attribute.toUInt());
    case TagLib::ASF::Attribute::QWordType:
        return QString::number(attribute.toULongLong());
    case TagLib::ASF::Attribute::WordType:
        return QString::number(attribute.toUShort());
    default:
        return {};
    }
}

QString AttributeText(const TagLib::ASF::Tag& ATag, const char* AName)
{
    return TMetaBase::EnsureValidChars(RawAttributeText(ATag, AName));
}

} // namespace

void TWmaInfo::LoadFromFile(const QString& AFileName)
{
    Reset();
    if (!EndsWithExt(AFileName, ".wma"))
        return;
    TAudioFileStream stream(AFileName);
    if (!stream.IsOpen())
        return;
    LimitToHeader(stream);
    const std::optional<quint64> bitsPerSecond = AudioBitsPerSecond(stream);
    if (!bitsPerSecond)
        return;
    stream.seek(0, TagLib::IOStream::Beginning);
    TagLib::ASF::File file(&stream, false);
    const TagLib::ASF::Tag* tag = file.isValid() ? file.tag() : nullptr;
    if (!tag)
        return;
    FArtist = EnsureValidChars(TagText(tag->artist()));
    FAlbum = AttributeText(*tag, "WM/AlbumTitle");
    FTitle = EnsureValidChars(TagText(tag->title()));
    FYear = AttributeText(*tag, "WM/Year");
    // Some writers keep the description as an attribute of that name only.
    FComment = EnsureValidChars(TagText(tag->comment()));
    if (FComment.isEmpty())
        FComment = AttributeText(*tag, "Description");
    // The track as stored, so that "7/12" stays "7/12"; a number 0 records none.
    FTrack = RawAttributeText(*tag, "WM/TrackNumber");
    if (FTrack == u"0")
        FTrack.clear();
    FGenre = AttributeText(*tag, "WM/Genre");
    FBitrate = QString::number(*bitsPerSecond / 1000);
    FHasTagInfo = true;
}

void TWmaInfo::AssignPicture(const QString& AFileName, QBuffer& AStream)
{
    TAudioFileStream stream(AFileName);
    if (!stream.IsOpen())
        return;
    LimitToHeader(stream);
    TagLib::ASF::File file(&stream, false);
    const TagLib::ASF::Tag* tag = file.isValid() ? file.tag() : nullptr;
    if (!tag)
        return;
    const TagLib::ASF::AttributeListMap& attributes = tag->attributeListMap();
    const auto found = attributes.find("WM/Picture");
    if (found == attributes.end())
        return;
    for (const char* mimeType : {"image/jpeg", "image/png"}) {
        for (const TagLib::ASF::Attribute& attribute : found->second) {
            const TagLib::ASF::Picture picture = attribute.toPicture();
            if (picture.isValid() && picture.type() == TagLib::ASF::Picture::FrontCover &&
                SameAsciiText(TagText(picture.mimeType()), mimeType)) {
                DeliverPicture(picture.picture(), AStream);
                return;
            }
        }
    }
}
