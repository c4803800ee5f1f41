/*
 * Tests how TWmaInfo reads WMA files: text attributes and bit rate from fixture files, numeric
 * track and genre attributes from copies the tag library writes, the rule that only names ending
 * in .wma are read, and which picture AssignPicture picks. Tagged copies plain.wma into the
 * fixture's temporary folder, lets a callback set ASF attributes, saves, and returns the copy's
 * path. Picture builds one WM/Picture attribute, and tests add several in the order they should
 * appear in the file.
 */
#include "fileprops/MetaWMA.h"

#include "fileprops/AudioFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qmtest;

class MetaWMATest : public ::testing::Test {
protected:
    // A copy of plain.wma under AName with attributes written by the tag library.
    QString Tagged(const QString& AName, const std::function<void(TagLib::ASF::Tag&)>& AFill)
    {
        // The fixture file is copied before the tag library opens the copy, so plain.wma itself is
        // never written. A later call under the same name reuses the path, so each case reads its
        // own copy before the next case writes.
        const QString path = WriteFile(FDir.path(), AName, ReadFile(AudioDataFile("plain.wma")));
        TagLib::ASF::File file(QFile::encodeName(path).constData());
        AFill(*file.tag());
        // A failed save is reported but the path is still returned, so the read checks that follow
        // still run and show what the file holds.
        EXPECT_TRUE(file.save());
        return path;
    }
    // Removed with its contents when the fixture is destroyed, at the end of each test.
    QTemporaryDir FDir;
};

TagLib::ASF::Attribute Picture(TagLib::ASF::Picture::Type AType, const char* AMime, const QByteArray& AData)
{
    TagLib::ASF::Picture picture;
    picture.setType(AType);
    picture.setMimeType(AMime);
    picture.setPicture(Vector(AData));
    return TagLib::ASF::Attribute(picture);
}

TEST_F(MetaWMATest, AttributesWrittenByAnotherEncoder)
{
    TWmaInfo info;
    info.LoadFromFile(AudioDataFile("tagged.wma"));
    EXPECT_TRUE(info.HasTagInfo());
    EXPECT_EQ(info.Artist(), "Nora Quill");
    EXPECT_EQ(info.Album(), "Harbour Lights");
    EXPECT_EQ(info.Title(), "Low Tide");
    EXPECT_EQ(info.Year(), "2011");
    EXPECT_EQ(info.Comment(), "Recorded at home");
    EXPECT_EQ(info.Track(), "7/12");
    EXPECT_EQ(info.Genre(), "Ambient");
    EXPECT_EQ(info.Bitrate(), "128");
}

// 127,992 / 1000 = 127.992 kbit/s, and the expected "127" shows the value is cut, not rounded to
// 128. HasTagInfo holds even though this file gives an empty artist.
TEST_F(MetaWMATest, BitRateIsCutTowardZero)
{
    // 15,999 bytes per second are 127,992 bit/s.
    TWmaInfo info;
    info.LoadFromFile(AudioDataFile("odd-rate.wma"));
    EXPECT_TRUE(info.HasTagInfo());
    EXPECT_EQ(info.Bitrate(), "127");
    EXPECT_EQ(info.Artist(), "");
}

TEST_F(MetaWMATest, NumericTrackAttributes)
{
    // Stored 9 reads as "09", while 300 keeps all three digits. Stored 0 gives an empty track, as
    // if none were set. Every copy also stores the genre "Folk/Rock", which must read back as
    // "Folk-Rock".
    const struct {
        unsigned int Stored;
        const char* Track;
    } cases[] = {{9, "09"}, {14, "14"}, {0, ""}, {300, "300"}};
    for (const auto& c : cases) {
        const QString path = Tagged("track.wma", [&](TagLib::ASF::Tag& t) {
            t.setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(c.Stored));
            t.setAttribute("WM/Genre", TagLib::String("Folk/Rock"));
        });
        TWmaInfo info;
        info.LoadFromFile(path);
        EXPECT_EQ(info.Track(), c.Track) << c.Stored;
        EXPECT_EQ(info.Genre(), "Folk-Rock");
    }
}

TEST_F(MetaWMATest, OnlyNamesEndingInWmaAreRead)
{
    // The same bytes as tagged.wma under a .wmv name give no tag info, so the name decides, not
    // the content.
    const QString path = WriteFile(FDir.path(), "tagged.wmv", ReadFile(AudioDataFile("tagged.wma")));
    TWmaInfo info;
    info.LoadFromFile(path);
    EXPECT_FALSE(info.HasTagInfo());
    EXPECT_EQ(info.Artist(), "");
}

TEST_F(MetaWMATest, FrontCoverAsJpegBeforePng)
{
    const QByteArray png("\x89PNG\r\n\x1a\npng-cover", 17);
    const QByteArray jpeg("\xFF\xD8\xFF\xE0jpeg-cover", 14);
    const QByteArray back("\xFF\xD8\xFF\xE0" "back", 8);
    // The back cover comes first and the PNG front cover before the JPEG one, yet the JPEG front
    // cover is the one chosen.
    const QString both = Tagged("both.wma", [&](TagLib::ASF::Tag& t) {
        t.addAttribute("WM/Picture", Picture(TagLib::ASF::Picture::BackCover, "image/jpeg", back));
        t.addAttribute("WM/Picture", Picture(TagLib::ASF::Picture::FrontCover, "image/png", png));
        t.addAttribute("WM/Picture", Picture(TagLib::ASF::Picture::FrontCover, "image/jpeg", jpeg));
    });
    const QString pngOnly = Tagged("png.wma", [&](TagLib::ASF::Tag& t) {
        t.addAttribute("WM/Picture", Picture(TagLib::ASF::Picture::FrontCover, "image/png", png));
    });
    const QString backOnly = Tagged("back.wma", [&](TagLib::ASF::Tag& t) {
        t.addAttribute("WM/Picture", Picture(TagLib::ASF::Picture::BackCover, "image/jpeg", back));
    });

    QBuffer stream;
    TWmaInfo::AssignPicture(both, stream);
    EXPECT_EQ(stream.data(), jpeg);
    // The stream, not opened here, ends up holding only the picture, with its position back at 0
    // so a reader starts at the first byte.
    EXPECT_EQ(stream.pos(), 0);

    QBuffer pngStream;
    TWmaInfo::AssignPicture(pngOnly, pngStream);
    EXPECT_EQ(pngStream.data(), png);

    // With no front cover the stream is left as it was: its data stays "kept" and its position
    // stays after the 4 bytes written.
    QBuffer untouched;
    untouched.open(QIODevice::ReadWrite);
    untouched.write("kept");
    TWmaInfo::AssignPicture(backOnly, untouched);
    EXPECT_EQ(untouched.data(), "kept");
    EXPECT_EQ(untouched.pos(), 4);
}

} // namespace
