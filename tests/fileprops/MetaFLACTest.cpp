/*
 * Tests TFlacInfo against FLAC files written to a temporary folder. Comment and Picture render
 * TagLib Vorbis comment and picture blocks, FlacStream from the audio fixtures wraps them into a
 * stream, and WriteFile stores it under a chosen name. Each test then calls LoadFromFile and reads
 * the tag accessors, or calls AssignPicture to copy the front cover into a QBuffer. The fixture
 * owns a QTemporaryDir, so the files are removed with each test.
 */
#include "fileprops/MetaFLAC.h"

#include "fileprops/AudioFixtures.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace qmtest;

TFlacBlock Comment(const std::map<const char*, const char*>& AFields)
{
    TagLib::Ogg::XiphComment comment;
    for (const auto& [name, value] : AFields)
        comment.addField(name, TagLib::String(value, TagLib::String::UTF8));
    // Block type 4 is the FLAC Vorbis comment block; render(false) leaves out the framing bit,
    // which comment blocks inside FLAC do not carry.
    return {4, Bytes(comment.render(false))};
}

TFlacBlock Picture(TagLib::FLAC::Picture::Type AType, const QByteArray& AData)
{
    TagLib::FLAC::Picture picture;
    picture.setType(AType);
    picture.setMimeType("image/png");
    picture.setData(Vector(AData));
    // Block type 6 is the FLAC picture block, holding the type, MIME type and image bytes set
    // above.
    return {6, Bytes(picture.render())};
}

class MetaFLACTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;
};

TEST_F(MetaFLACTest, FieldsAsStoredAndStreamBitRate)
{
    // 16,000 bytes of stream for 44,100 samples at 44.1 kHz: 128 kbit/s.
    const QString path = WriteFile(FDir.path(), "song.flac",
                                   FlacStream({}, {Comment({{"ARTIST", "Ida Marsh"},
                                                            {"ALBUM", "North: South"},
                                                            {"TITLE", "Snow"},
                                                            {"DATE", "2004-05-01"},
                                                            {"COMMENT", "First take"},
                                                            {"TRACKNUMBER", "7/12"},
                                                            {"GENRE", "Folk"}})}));
    TFlacInfo info;
    info.LoadFromFile(path);
    EXPECT_TRUE(info.HasTagInfo());
    EXPECT_EQ(info.Artist(), "Ida Marsh");
    // The colon stored in the album comes back as a hyphen, while the other fields are returned
    // exactly as stored.
    EXPECT_EQ(info.Album(), "North- South");
    EXPECT_EQ(info.Title(), "Snow");
    EXPECT_EQ(info.Year(), "2004-05-01");
    EXPECT_EQ(info.Comment(), "First take");
    EXPECT_EQ(info.Track(), "7/12");
    EXPECT_EQ(info.Genre(), "Folk");
    EXPECT_EQ(info.Bitrate(), "128");
}

TEST_F(MetaFLACTest, SingleDigitTrackAndStreamWithoutComment)
{
    const QString withTrack = WriteFile(
        FDir.path(), "nine.FLAC", FlacStream({48000, 1, 96000, 24000}, {Comment({{"TRACKNUMBER", "9"}})}));
    TFlacInfo info;
    info.LoadFromFile(withTrack);
    // A one-digit track number is padded to two digits, whereas "7/12" in the first test came back
    // unchanged.
    EXPECT_EQ(info.Track(), "09");
    // 24,000 bytes over 2 s: 96 kbit/s.
    EXPECT_EQ(info.Bitrate(), "96");

    const QString bare = WriteFile(FDir.path(), "bare.flac", FlacStream({}));
    info.LoadFromFile(bare);
    EXPECT_TRUE(info.HasTagInfo());
    EXPECT_EQ(info.Track(), "");
    EXPECT_EQ(info.Artist(), "");
    // Without a comment block the file still counts as tagged, with empty fields; the bit rate
    // comes from the default stream format, 128 as in the first test.
    EXPECT_EQ(info.Bitrate(), "128");
}

TEST_F(MetaFLACTest, InvalidStreamInformationOrOtherNameGivesNothing)
{
    const auto comment = Comment({{"ARTIST", "Ida Marsh"}});
    TFlacFormat noRate;
    noRate.SampleRate = 0;
    const QString invalid = WriteFile(FDir.path(), "norate.flac", FlacStream(noRate, {comment}));
    const QString otherName = WriteFile(FDir.path(), "song.fla", FlacStream({}, {comment}));
    // mid(4) drops the four-byte stream marker at the start, so the file no longer begins as FLAC.
    const QString noMarker = WriteFile(FDir.path(), "nomarker.flac", FlacStream({}, {comment}).mid(4));
    // Each file fails a different check: a zero sample rate, the extension .fla, or a missing
    // marker. None of them yields tag info; the .FLAC file above shows that the extension compares
    // without case.
    for (const QString& path : {invalid, otherName, noMarker}) {
        TFlacInfo info;
        info.LoadFromFile(path);
        EXPECT_FALSE(info.HasTagInfo()) << path.toStdString();
        EXPECT_EQ(info.Artist(), "") << path.toStdString();
    }
}

TEST_F(MetaFLACTest, PictureZeroWhenItIsTheFrontCover)
{
    const QByteArray front = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(500, '\x01');
    const QByteArray other("\x89PNG\r\n\x1a\nother", 13);
    const QString frontFirst = WriteFile(FDir.path(), "front.flac",
                                         FlacStream({}, {Picture(TagLib::FLAC::Picture::FrontCover, front),
                                                         Picture(TagLib::FLAC::Picture::Artist, other)}));
    const QString otherFirst = WriteFile(FDir.path(), "other.flac",
                                         FlacStream({}, {Picture(TagLib::FLAC::Picture::Artist, other),
                                                         Picture(TagLib::FLAC::Picture::FrontCover, front)}));

    QBuffer stream;
    TFlacInfo::AssignPicture(frontFirst, stream);
    EXPECT_EQ(stream.data(), front);
    // The buffer is rewound after the picture is written, so a reader starts at its first byte.
    EXPECT_EQ(stream.pos(), 0);

    QBuffer untouched;
    TFlacInfo::AssignPicture(otherFirst, untouched);
    EXPECT_TRUE(untouched.data().isEmpty());
    // Only the first picture block is considered: when it is not the front cover nothing is
    // written and the buffer is never opened, even though a front cover follows.
    EXPECT_FALSE(untouched.isOpen());
}

} // namespace
