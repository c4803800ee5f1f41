/*
 * Checks the ID3 readers on MP3 files written into a temporary folder. Each fixture renders an
 * ID3v2.3 tag with TagLib, appends MPEG audio frames of a chosen format and then an ID3v1 tag, and
 * loads the file through TId3Info, TId3V2Info or TId3V1Info. TId3Info takes each field from the
 * ID3v2 tag unless that value is blank or zero, and otherwise from the ID3v1 tag. The cases pin
 * down trimming, two-digit track numbers, the characters replaced in texts and when a bit rate is
 * reported. They also check that AssignPicture copies the first picture frame byte for byte and
 * leaves the stream rewound.
 */
#include "fileprops/MetaID3.h"

#include "fileprops/AudioFixtures.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qmtest;

// Builds an empty ID3v1 tag, lets the caller set its fields and returns the rendered bytes, which
// Mp3 places after the audio frames.
QByteArray Id3V1(const std::function<void(TagLib::ID3v1::Tag&)>& AFill)
{
    TagLib::ID3v1::Tag tag;
    AFill(tag);
    return Bytes(tag.render());
}

// Renders explicitly as ID3v2.3, so the readers are checked against that version's frame layout
// rather than the library default.
QByteArray Id3V2(const std::function<void(TagLib::ID3v2::Tag&)>& AFill)
{
    TagLib::ID3v2::Tag tag;
    AFill(tag);
    return Bytes(tag.render(TagLib::ID3v2::v3));
}

void SetTrackText(TagLib::ID3v2::Tag& ATag, const char* AText)
{
    // A raw TRCK text frame is used because the tag's track setter takes a number and could not
    // store texts such as "7/12", " 9 " or "abc"; addFrame hands ownership of the heap frame to
    // the tag.
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame("TRCK", TagLib::String::UTF8);
    frame->setText(AText);
    ATag.addFrame(frame);
}

void AddPicture(TagLib::ID3v2::Tag& ATag, const QByteArray& AData, const char* AMime)
{
    // Each call adds another front-cover frame after the existing ones, so two calls leave two
    // pictures in that order.
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType(AMime);
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setPicture(Vector(AData));
    ATag.addFrame(frame);
}

class MetaID3Test : public ::testing::Test {
protected:
    // Lays the bytes out as ID3v2 tag, MPEG frames, ID3v1 tag; an empty array leaves that tag out,
    // and the default format gives the 128 kbps the first tests expect.
    QString Mp3(const QString& AName, const QByteArray& AV2, const QByteArray& AV1,
                const TMpegFormat& AFormat = {})
    {
        return WriteFile(FDir.path(), AName, AV2 + MpegFrames(AFormat) + AV1);
    }
    QTemporaryDir FDir;
};

TEST_F(MetaID3Test, BothTagsTrimmedId3V2WinsAndBlankValuesFallBack)
{
    const QString path = Mp3("both.mp3", Id3V2([](TagLib::ID3v2::Tag& t) {
                                 t.setArtist("  Ann Lee  ");
                                 // Spaces only, so the value counts as blank after trimming and
                                 // the ID3v1 album "Blue" shows instead.
                                 t.setAlbum("   ");
                                 t.setTitle("Second");
                                 t.setYear(2004);
                             }),
                             Id3V1([](TagLib::ID3v1::Tag& t) {
                                 t.setArtist("Bob");
                                 t.setAlbum("Blue");
                                 t.setTitle("First");
                                 t.setYear(1999);
                                 t.setTrack(5);
                                 t.setGenre("Jazz");
                             }));
    TId3Info info;
    info.LoadFromFile(path);
    EXPECT_TRUE(info.HasTagInfo());
    EXPECT_EQ(info.Artist(), "Ann Lee");
    EXPECT_EQ(info.Album(), "Blue");
    EXPECT_EQ(info.Title(), "Second");
    EXPECT_EQ(info.Year(), "2004");
    // The ID3v2 tag has no track number, so the ID3v1 track shows.
    EXPECT_EQ(info.Track(), "05");
    EXPECT_EQ(info.Genre(), "Jazz");
    EXPECT_EQ(info.Bitrate(), "128");
}

TEST_F(MetaID3Test, OnlyId3V1)
{
    const QString path = Mp3("v1.mp3", {}, Id3V1([](TagLib::ID3v1::Tag& t) {
                                 t.setArtist("Cara");
                                 t.setComment("Live take");
                                 t.setYear(1999);
                                 t.setTrack(5);
                             }));
    TId3Info info;
    info.LoadFromFile(path);
    EXPECT_TRUE(info.HasTagInfo());
    EXPECT_EQ(info.Artist(), "Cara");
    EXPECT_EQ(info.Comment(), "Live take");
    EXPECT_EQ(info.Year(), "1999");
    EXPECT_EQ(info.Track(), "05");
    // No genre was set on the ID3v1 tag, and that reads as an empty text.
    EXPECT_EQ(info.Genre(), "");
    EXPECT_EQ(info.Bitrate(), "128");

    TId3V2Info v2;
    // The file has no ID3v2 tag, so only the ID3v1 reader loads it.
    EXPECT_FALSE(v2.LoadFromFile(path));
    TId3V1Info v1;
    EXPECT_TRUE(v1.LoadFromFile(path));
    EXPECT_EQ(v1.Artist(), "Cara");
}

TEST_F(MetaID3Test, NoTagGivesNothingNotEvenTheBitRate)
{
    const QString path = Mp3("none.mp3", {}, {});
    TId3Info info;
    info.LoadFromFile(path);
    EXPECT_FALSE(info.HasTagInfo());
    // The MPEG frames are present, but without any tag the reader reports no bit rate at all.
    EXPECT_EQ(info.Bitrate(), "");
    EXPECT_EQ(info.Artist(), "");
}

TEST_F(MetaID3Test, BitRateOfTheMpegStream)
{
    const struct {
        TMpegFormat Format;
        const char* Kbps;
    } cases[] = {
        {{1, 320, 48000, 12}, "320"},
        {{1, 64, 32000, 12}, "64"},
        {{2, 64, 22050, 12}, "64"},
    };
    for (const auto& c : cases) {
        const QString path =
            Mp3("rate.mp3", Id3V2([](TagLib::ID3v2::Tag& t) { t.setTitle("Rate"); }), {}, c.Format);
        TId3Info info;
        info.LoadFromFile(path);
        // The message prints the stream's rate and sample rate; the last two cases share 64 kbps
        // at different sample rates.
        EXPECT_EQ(info.Bitrate(), c.Kbps) << c.Format.Kbps << " " << c.Format.SampleRate;
    }
}

TEST_F(MetaID3Test, Id3V2TrackNumbers)
{
    // Only the digits before a slash count: spaces are trimmed, leading zeros dropped and the rest
    // padded to two digits, so "7/12" and "007" both give 07 while "300" stays whole; zero, no
    // digits ("abc") or nothing before the slash ("/5") give an empty track.
    const struct {
        const char* Stored;
        const char* Track;
    } cases[] = {
        {"7/12", "07"}, {" 9 ", "09"}, {"12", "12"},   {"0", ""},
        {"abc", ""},    {"/5", ""},    {"300", "300"}, {"007", "07"},
    };
    for (const auto& c : cases) {
        const QString path = Mp3("track.mp3", Id3V2([&](TagLib::ID3v2::Tag& t) {
                                     t.setTitle("T");
                                     SetTrackText(t, c.Stored);
                                 }),
                                 {});
        TId3V2Info v2;
        EXPECT_TRUE(v2.LoadFromFile(path));
        EXPECT_EQ(v2.Track(), c.Track) << c.Stored;
    }
}

TEST_F(MetaID3Test, ZeroId3V2TrackLetsTheId3V1TrackShow)
{
    // A zero ID3v2 track counts as missing, so TId3Info falls back to the ID3v1 track 3, padded to
    // "03".
    const QString path = Mp3("zero.mp3", Id3V2([](TagLib::ID3v2::Tag& t) { SetTrackText(t, "0"); }),
                             Id3V1([](TagLib::ID3v1::Tag& t) { t.setTrack(3); }));
    TId3Info info;
    info.LoadFromFile(path);
    EXPECT_EQ(info.Track(), "03");
}

TEST_F(MetaID3Test, TextsHoldOnlyCharactersAFileNameMayHold)
{
    const QString path =
        Mp3("chars.mp3", Id3V2([](TagLib::ID3v2::Tag& t) {
                t.setArtist("AC/DC");
                t.setTitle(TagLib::String("Why? \"Now\"\t<a|b>: c*\\d", TagLib::String::UTF8));
                t.setAlbum(TagLib::String("Grüße", TagLib::String::UTF8));
            }),
            {});
    TId3Info info;
    info.LoadFromFile(path);
    EXPECT_EQ(info.Artist(), "AC-DC");
    // Traced: ? " < | > : * and the backslash each become "-", the tab becomes "_" and spaces
    // stay, giving "Why- -Now-_-a-b-- c--d".
    EXPECT_EQ(info.Title(), "Why- -Now-_-a-b-- c--d");
    EXPECT_EQ(info.Album(), QString::fromUtf8("Grüße"));
}

TEST_F(MetaID3Test, FirstPictureFrameByteExact)
{
    // An 8-byte header, 300 filler bytes and a trailing NUL; the NUL at the end shows that the
    // copy is not cut short at a zero byte.
    const QByteArray first =
        QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, '\x07') + QByteArray(1, '\0');
    const QByteArray second("\xFF\xD8\xFF\xE0second", 10);
    const QString path = Mp3("pic.mp3", Id3V2([&](TagLib::ID3v2::Tag& t) {
                                 t.setTitle("Cover");
                                 AddPicture(t, first, "image/png");
                                 AddPicture(t, second, "image/jpeg");
                             }),
                             {});
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TId3Info::AssignPicture(path, stream);
    EXPECT_EQ(stream.data(), first);
    // Only the first of the two frames is written, and the stream is left at position 0, ready to
    // be read from the start.
    EXPECT_EQ(stream.pos(), 0);
}

TEST_F(MetaID3Test, NoPictureLeavesTheStreamUntouched)
{
    const QString path = Mp3("nopic.mp3", Id3V2([](TagLib::ID3v2::Tag& t) { t.setTitle("Plain"); }), {});
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("kept");
    TId3Info::AssignPicture(path, stream);
    EXPECT_EQ(stream.data(), "kept");
    // Without a picture frame neither the contents nor the position change; writing "kept" left
    // the position at 4.
    EXPECT_EQ(stream.pos(), 4);
}

} // namespace
