#include "fileprops/AudioTagLib.h"

#include "fileprops/AudioFixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace qmtest;

// Reads of every size at every kind of place, forwards and backwards, give the
// file's own bytes, however the stream keeps what it has read.
TEST(AudioFileStreamTest, ReadsGiveTheFilesBytes)
{
    QTemporaryDir dir;
    QRandomGenerator random(7);
    QByteArray content(50000, '\0');
    for (char& c : content)
        c = char(random.bounded(256));
    const QString path = WriteFile(dir.path(), "data.mp3", content);

    TAudioFileStream stream(path);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.length(), content.size());
    for (int i = 0; i < 3000; ++i) {
        const long pos = long(random.bounded(int(content.size()) + 100));
        const long length = long(i % 3 == 0 ? random.bounded(20000) : random.bounded(5000));
        if (i % 2 == 0)
            stream.seek(pos, TagLib::IOStream::Beginning);
        else
            stream.seek(pos - long(content.size()), TagLib::IOStream::End);
        const QByteArray expected = content.mid(pos, length);
        ASSERT_EQ(Bytes(stream.readBlock(static_cast<unsigned long>(length))), expected)
            << pos << " " << length;
        ASSERT_EQ(stream.tell(), pos + expected.size());
    }

    stream.seek(100, TagLib::IOStream::Beginning);
    stream.seek(-200, TagLib::IOStream::Current);
    EXPECT_EQ(stream.tell(), 100);
    stream.seek(10, TagLib::IOStream::End);
    EXPECT_TRUE(stream.readBlock(10).isEmpty());
}

// With a reach, the head and the tail give the file's bytes and everything
// between gives nothing, as if the file ended there; only reachable bytes are read.
TEST(AudioFileStreamTest, ReachLimitsWhatIsRead)
{
    QTemporaryDir dir;
    QByteArray content(200000, '\0');
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 251);
    const QString path = WriteFile(dir.path(), "data.mp3", content);

    TAudioFileStream stream(path);
    ASSERT_TRUE(stream.IsOpen());
    stream.SetReach(10000, 3000);
    const struct {
        long Pos;
        long Length;
        long Expected; // bytes given from Pos
    } cases[] = {{0, 100, 100},    {9990, 100, 10},    {10000, 100, 0},   {50000, 5000, 0},
                 {196990, 100, 0}, {197000, 100, 100}, {199950, 100, 50}, {0, 20000, 10000}};
    for (const auto& c : cases) {
        stream.seek(c.Pos, TagLib::IOStream::Beginning);
        EXPECT_EQ(Bytes(stream.readBlock(static_cast<unsigned long>(c.Length))),
                  content.mid(c.Pos, c.Expected))
            << c.Pos << " " << c.Length;
    }
    // The head once for the small reads and once for the large one, the tail once.
    EXPECT_LE(stream.BytesRead(), 10000 + 3000 + 10000);
    EXPECT_EQ(stream.length(), content.size());
}

TEST(AudioFileStreamTest, TextHelpers)
{
    const struct {
        const char* Name;
        bool Mp3;
    } names[] = {{"a.mp3", true}, {"A.MP3", true},   {".mP3", true},
                 {"mp3", false},  {"a.mp3 ", false}, {"a.mp4", false}};
    for (const auto& n : names)
        EXPECT_EQ(EndsWithExt(n.Name, ".mp3"), n.Mp3) << n.Name;
    EXPECT_TRUE(SameAsciiText("Image/JPEG", "image/jpeg"));
    EXPECT_FALSE(SameAsciiText("image/jpe", "image/jpeg"));
    EXPECT_EQ(TrimBlanks(QString(" \t a b \n ")), "a b");
    EXPECT_EQ(TrimBlanks(QString(QChar(0xA0)) + "x"), QString(QChar(0xA0)) + "x");
}

} // namespace
