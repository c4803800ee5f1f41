/*
 * Tests the audio metadata readers end to end on files written to a temporary folder. Fixtures are
 * built with TagLib and the shared audio helpers, then read through TAudioInfo. TAudioInfo picks
 * the MP3, FLAC or WMA reader by the last suffix of the name, falls back to ID3 for a FLAC file
 * without a valid stream, and serves pictures. Further cases cover non-regular files, names that
 * are not UTF-8, truncated, damaged and oversized input, the bytes read from noise, and agreement
 * of each reader with exiftool on the same files.
 */
#include "fileprops/MetaAudio.h"

#include "fileprops/AudioFixtures.h"
#include "fileprops/MetaFLAC.h"
#include "fileprops/MetaID3.h"
#include "fileprops/MetaUtils.h"
#include "fileprops/MetaWMA.h"
#include "support/BytesRead.h"

#include <QBuffer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <taglib/asffile.h>
#include <taglib/asfpicture.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/xiphcomment.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <optional>

namespace {

using namespace qmtest;
using qmtest::BytesReadSoFar;

// Picture bytes used by every fixture; its fixed 216 bytes let the tests compare what a reader
// returns byte for byte.
const QByteArray Cover = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(200, '\x05');

// An MP3 with both tags and a picture.
QByteArray TaggedMp3(const TMpegFormat& AFormat = {}, TagLib::ID3v2::Version AVersion = TagLib::ID3v2::v3)
{
    // The ID3v2 and ID3v1 values differ on purpose, so the expected results show which tag a
    // reader took. The v2 album is blank, so "Glass" can only come from v1. The v2 artist has
    // spaces to trim, and its title has a colon that readers replace.
    TagLib::ID3v2::Tag v2;
    v2.setArtist(TagLib::String("  Jörg Ahn  ", TagLib::String::UTF8));
    v2.setAlbum("   ");
    v2.setTitle("Glass: Side 1");
    v2.setYear(2003);
    v2.setComment("From the box set");
    v2.setGenre("Rock");
    // Frames are allocated with new because a TagLib tag takes ownership of each frame added to
    // it.
    auto* track = new TagLib::ID3v2::TextIdentificationFrame("TRCK", TagLib::String::Latin1);
    track->setText("4/10");
    v2.addFrame(track);
    auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
    picture->setMimeType("image/png");
    picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    picture->setPicture(Vector(Cover));
    v2.addFrame(picture);

    TagLib::ID3v1::Tag v1;
    v1.setArtist("Joerg Ahn");
    v1.setAlbum("Glass");
    v1.setTitle("Glass 1");
    v1.setYear(2002);
    v1.setComment("v1 comment");
    v1.setTrack(4);
    v1.setGenre("Jazz");
    // Laid out as a real file: ID3v2 at the start, then the MPEG frames, then the fixed-size ID3v1
    // tag at the end.
    return Bytes(v2.render(AVersion)) + MpegFrames(AFormat) + Bytes(v1.render());
}

QByteArray TaggedFlac()
{
    TagLib::Ogg::XiphComment comment;
    comment.addField("ARTIST", TagLib::String("Åsa Lind", TagLib::String::UTF8));
    comment.addField("ALBUM", "Rivers");
    comment.addField("TITLE", "Delta");
    comment.addField("DATE", "2010");
    comment.addField("COMMENT", "Mastered twice");
    comment.addField("TRACKNUMBER", "7/12");
    comment.addField("GENRE", "Folk");
    TagLib::FLAC::Picture picture;
    picture.setType(TagLib::FLAC::Picture::FrontCover);
    picture.setMimeType("image/png");
    picture.setData(Vector(Cover));
    // Metadata block types 4 and 6 are the FLAC Vorbis comment and picture blocks. The comment is
    // rendered without the framing bit, which FLAC does not use.
    return FlacStream({}, {{4, Bytes(comment.render(false))}, {6, Bytes(picture.render())}});
}

// The ID3 tags of TaggedMp3 around a FLAC stream whose sample rate is 0.
QByteArray InvalidFlacWithId3()
{
    const QByteArray mp3 = TaggedMp3();
    TFlacFormat format;
    format.SampleRate = 0;
    // The first four bytes of the MPEG frames mark where the ID3v2 tag ends, so v2Size is the
    // length of that tag.
    const qsizetype v2Size = mp3.indexOf(MpegFrames().left(4));
    // The ID3v1 tag is the last 128 bytes of the MP3.
    return mp3.left(v2Size) + FlacStream(format) + mp3.right(128);
}

class MetaAudioTest : public ::testing::Test {
protected:
    // Writes the data under the given name in this fixture's own temporary folder and returns the
    // path.
    QString Write(const QString& AName, const QByteArray& AData)
    {
        return WriteFile(FDir.path(), AName, AData);
    }
    QTemporaryDir FDir;
};

TEST_F(MetaAudioTest, FormatByTheEndOfTheName)
{
    const QByteArray mp3 = TaggedMp3();
    const QByteArray flac = TaggedFlac();
    const QByteArray wma = ReadFile(AudioDataFile("tagged.wma"));
    // Each row pairs a name with contents. The artist shows whether the reader chosen by the last
    // suffix, in any letter case, understood the contents. Contents that do not match the suffix
    // yield nothing, so the name alone decides the reader.
    const struct {
        const char* Name;
        const QByteArray& Data;
        const char* Artist; // empty: no metadata
    } cases[] = {
        {"a.mp3", mp3, "Jörg Ahn"},   {"b.MP3", mp3, "Jörg Ahn"}, {"c.wma.mp3", mp3, "Jörg Ahn"},
        {"d.WMA", wma, "Nora Quill"}, {"e.mp3.wma", mp3, ""},     {"f.Flac", flac, "Åsa Lind"},
        {"g.flac.mp3", flac, ""},     {"h.txt", mp3, ""},         {"i.mp4", mp3, ""},
        {".mp3", mp3, "Jörg Ahn"},    {"j.wma", flac, ""},        {"k.flac", wma, ""},
    };
    for (const auto& c : cases) {
        TAudioInfo info;
        info.LoadFromFile(Write(c.Name, c.Data));
        EXPECT_EQ(info.Artist(), QString::fromUtf8(c.Artist)) << c.Name;
        // HasTagInfo must agree with whether an artist was read.
        EXPECT_EQ(info.HasTagInfo(), *c.Artist != '\0') << c.Name;
    }
}

TEST_F(MetaAudioTest, ValuesOfEachFormat)
{
    TAudioInfo info;
    // Expected here: the artist trimmed, the v1 album in place of the blank v2 one, the title's
    // colon replaced, the v2 year chosen over the v1 year, and the track padded to two digits.
    info.LoadFromFile(Write("song.mp3", TaggedMp3()));
    EXPECT_EQ(info.Artist(), QString::fromUtf8("Jörg Ahn"));
    EXPECT_EQ(info.Album(), "Glass");
    EXPECT_EQ(info.Title(), "Glass- Side 1");
    EXPECT_EQ(info.Year(), "2003");
    EXPECT_EQ(info.Comment(), "From the box set");
    EXPECT_EQ(info.Track(), "04");
    EXPECT_EQ(info.Genre(), "Rock");
    EXPECT_EQ(info.Bitrate(), "128");

    info.LoadFromFile(Write("song.flac", TaggedFlac()));
    EXPECT_EQ(info.Artist(), QString::fromUtf8("Åsa Lind"));
    EXPECT_EQ(info.Year(), "2010");
    // The FLAC track "7/12" is kept whole, since it is longer than one character.
    EXPECT_EQ(info.Track(), "7/12");
    EXPECT_EQ(info.Bitrate(), "128");

    info.LoadFromFile(AudioDataFile("tagged.wma"));
    EXPECT_EQ(info.Album(), "Harbour Lights");
    EXPECT_EQ(info.Track(), "7/12");
    EXPECT_EQ(info.Bitrate(), "128");

    // A reader never mixes two files.
    info.LoadFromFile(Write("plain.mp3", MpegFrames()));
    // A file with frames but no tags clears every value of the previous load, bit rate included.
    EXPECT_FALSE(info.HasTagInfo());
    EXPECT_EQ(info.Album(), "");
    EXPECT_EQ(info.Bitrate(), "");
}

TEST_F(MetaAudioTest, FlacWithInvalidStreamInformationFallsBackToId3)
{
    const QString path = Write("id3.flac", InvalidFlacWithId3());
    // The FLAC reader on its own refuses a stream whose sample rate is 0.
    TFlacInfo flac;
    flac.LoadFromFile(path);
    EXPECT_FALSE(flac.HasTagInfo());

    // The dispatcher then reads the same file as MP3 and finds both ID3 tags.
    TAudioInfo info;
    info.LoadFromFile(path);
    EXPECT_TRUE(info.HasTagInfo());
    EXPECT_EQ(info.Artist(), QString::fromUtf8("Jörg Ahn"));
    EXPECT_EQ(info.Album(), "Glass");
    EXPECT_EQ(info.Track(), "04");
    // The zeros of the FLAC stream hold no MPEG frame.
    EXPECT_EQ(info.Bitrate(), "");
}

TEST_F(MetaAudioTest, PictureOnlyAfterTagsWereFound)
{
    const QString mp3 = Write("cover.mp3", TaggedMp3());
    const QString flac = Write("cover.flac", TaggedFlac());
    TAudioInfo info;
    QBuffer before;
    // Before any load has found tags, AssignPicture leaves the stream unopened and empty.
    info.AssignPicture(mp3, before);
    EXPECT_FALSE(before.isOpen());
    EXPECT_TRUE(before.data().isEmpty());

    // After a load, each format yields the cover bytes, with the stream rewound so the caller can
    // read it from the start.
    for (const QString& path : {mp3, flac}) {
        info.LoadFromFile(path);
        QBuffer stream;
        info.AssignPicture(path, stream);
        EXPECT_EQ(stream.data(), Cover) << path.toStdString();
        EXPECT_EQ(stream.pos(), 0);
    }
}

TEST_F(MetaAudioTest, TheMetadataOfAListedFileHoldsTheTags)
{
    const QString path = Write("listed.Mp3", TaggedMp3());
    // TMetaInfo recognises the audio type despite the mixed-case suffix and offers no image
    // metadata.
    TMetaInfo info;
    info.LoadFromFile(path);
    EXPECT_TRUE(info.AreMetaDataAvailable(mdtAudio));
    EXPECT_FALSE(info.AreMetaDataAvailable(mdtImage));
    // In a template the colon separates tags from literal text, so " - " is kept as it stands.
    EXPECT_EQ(info.GetTaggedStr(mdtAudio, "aipArtist: - :aipTrack"), QString::fromUtf8("Jörg Ahn - 04"));
    // The name-value list uses German labels and, as asserted, has no comment line.
    QStringList lines;
    for (const TNameValueInfo& pair : info.GetAudioNVList())
        lines << pair.Name + " " + pair.Value;
    EXPECT_EQ(lines,
              QStringList({QString::fromUtf8("Interpret: Jörg Ahn"), "Album: Glass", "Titel: Glass- Side 1",
                           "Jahr: 2003", "Track: 04", "Genre: Rock", "Bitrate: 128"}));
    QBuffer stream;
    info.AssignPicture(path, stream);
    EXPECT_EQ(stream.data(), Cover);
}

TEST_F(MetaAudioTest, OnlyRegularFilesAreRead)
{
    // A FIFO, a link to it, a folder and a missing file all carry audio suffixes, so the name
    // alone cannot keep the readers away from them.
    const QString fifo = FDir.path() + "/pipe.mp3";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.flac"));
    const QString link = FDir.path() + "/link.mp3";
    ASSERT_TRUE(QFile::link(fifo, link));
    for (const QString& path : {fifo, link, FDir.path() + "/folder.flac", FDir.path() + "/missing.wma"}) {
        TAudioInfo info;
        info.LoadFromFile(path); // a FIFO must not block
        EXPECT_FALSE(info.HasTagInfo()) << path.toStdString();
        QBuffer stream;
        // Each format's static picture reader is called directly as well, and the one shared
        // stream must stay empty after all three.
        TId3Info::AssignPicture(path, stream);
        TFlacInfo::AssignPicture(path, stream);
        TWmaInfo::AssignPicture(path, stream);
        EXPECT_TRUE(stream.data().isEmpty());
    }
}

TEST_F(MetaAudioTest, NamesThatAreNotUtf8)
{
    // A name as the scan hands it on: the byte 0xE9 (Latin-1 "é") as U+DCE9.
    const QByteArray diskName = QFile::encodeName(FDir.path()) + "/caf\xE9.mp3";
    // The file is created with the raw byte name through open(); QFile adopts the descriptor and
    // closes it on close().
    QFile file;
    const int fd = ::open(diskName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write(TaggedMp3());
    file.close();
    TAudioInfo info;
    // The reader gets the name in the form described above and must turn U+DCE9 back into the byte
    // 0xE9 to find the file.
    info.LoadFromFile(FDir.path() + "/caf" + QChar(0xDCE9) + ".mp3");
    EXPECT_EQ(info.Album(), "Glass");
    ::unlink(diskName.constData()); // QDir cannot name it to remove it
}

// Every prefix, and copies with bytes overwritten at random, of each kind of
// file: no crash, and a reader without tag information holds no value.
TEST_F(MetaAudioTest, DamagedFilesNeverCrashTheReader)
{
    const struct {
        const char* Name;
        QByteArray Data;
    } samples[] = {
        {"x.mp3", TaggedMp3()},
        {"x.flac", TaggedFlac()},
        {"x.wma", ReadFile(AudioDataFile("tagged.wma"))},
        {"y.flac", InvalidFlacWithId3()},
    };
    // A fixed seed makes the damaged copies the same on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    // Values are checked only when no tag information was found. AssignPicture is called so that a
    // crash while reading pictures shows up too.
    const auto check = [&](const char* AName, const QByteArray& AData) {
        const QString path = Write(AName, AData);
        TAudioInfo info;
        info.LoadFromFile(path);
        if (!info.HasTagInfo()) {
            EXPECT_EQ(info.Artist() + info.Album() + info.Title() + info.Year() + info.Comment() +
                          info.Track() + info.Genre() + info.Bitrate(),
                      "")
                << AName << " " << AData.size();
        }
        QBuffer stream;
        info.AssignPicture(path, stream);
    };
    for (const auto& sample : samples) {
        // Prefix lengths step by 1 + length/16. That covers every length up to 16, then leaves
        // gaps that grow with the length (from 160 the next is 171), which keeps large samples
        // quick.
        for (qsizetype length = 0; length < sample.Data.size(); length += 1 + length / 16)
            check(sample.Name, sample.Data.left(length));
        // Each of the 100 rounds overwrites 8 random positions with random bytes in a fresh copy.
        for (int round = 0; round < 100; ++round) {
            QByteArray damaged = sample.Data;
            for (int n = 0; n < 8; ++n)
                damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
            check(sample.Name, damaged);
        }
    }
}

TEST_F(MetaAudioTest, SizesClaimedBeyondTheFileAreHarmless)
{
    // An ID3v2 header that claims 256 MB and a FLAC block that claims 16 MB.
    QByteArray id3("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10);
    TAudioInfo info;
    info.LoadFromFile(Write("huge.mp3", id3 + QByteArray(64, 'x') + MpegFrames()));
    EXPECT_EQ(info.Artist(), "");

    // A Vorbis comment block of 8 zero bytes, whose length is then overwritten.
    QByteArray flac = FlacStream({}, {{4, QByteArray(8, '\0')}});
    // Offsets follow the FLAC layout: a 4-byte marker, a 4-byte block header and the 34-byte
    // stream information. Bytes 43 to 45 are therefore the 24-bit length of the next block, here
    // set to all ones.
    flac[4 + 4 + 34 + 1] = char(0xFF);
    flac[4 + 4 + 34 + 2] = char(0xFF);
    flac[4 + 4 + 34 + 3] = char(0xFF);
    info.LoadFromFile(Write("huge.flac", flac));
    EXPECT_EQ(info.Artist(), "");
}

// Files named like audio whose contents are 50 MB of noise give no values and
// cost at most the MP3 reader's reach: the 64 KiB window in which the first frame
// must start, the last 8 KiB and a few header bytes. The FLAC and WMA readers read
// only their header (a .flac then goes to the MP3 reader, as a FLAC file without
// a stream does).
TEST_F(MetaAudioTest, NoiseNamedLikeAudioCostsOnlyTheBoundedReads)
{
    // 50 MiB of noise against a bound of (64 + 8 + 4) KiB, which is 77824 bytes.
    constexpr qsizetype NoiseBytes = 50 << 20;
    constexpr uint64_t Bound = (64 + 8 + 4) << 10; // window, tail, a few header bytes
    QByteArray noise(NoiseBytes, Qt::Uninitialized);
    QRandomGenerator random(20);
    // The buffer is filled as 32-bit words, a quarter of its byte count.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString mp3 = Write("noise.mp3", noise);
    // The noise is freed once it is on disk, so 50 MiB are not held during the reads.
    noise.clear();
    for (const char* name : {"noise.mp3", "noise.flac", "noise.wma"}) {
        const QString path = FDir.filePath(name);
        // The first name is the written file itself; the other two are copies of it.
        if (path != mp3) {
            ASSERT_TRUE(QFile::copy(mp3, path)) << name; // copied before the count starts
        }
        const std::optional<uint64_t> before = BytesReadSoFar();
        TAudioInfo info;
        info.LoadFromFile(path);
        const std::optional<uint64_t> after = BytesReadSoFar();
        EXPECT_FALSE(info.HasTagInfo()) << name;
        EXPECT_EQ(info.Bitrate(), "") << name;
        // When no byte count is available, the bound is skipped and only the empty results are
        // checked.
        if (before && after) {
            EXPECT_LE(*after - *before, Bound) << name;
        }
    }
}

// The bounds leave real files whole: a large ID3v2 tag is read and the first
// frame found right behind it; a frame further than the window behind the tag is
// not looked for, so the tags come without a bit rate.
TEST_F(MetaAudioTest, Mp3FrameIsLookedForInAWindowBehindTheTag)
{
    // Builds a v2.4 tag holding a picture of the given size, then the gap, then the MPEG frames.
    const auto withTag = [](const QByteArray& APicture, const QByteArray& AGap) {
        TagLib::ID3v2::Tag v2;
        v2.setArtist("Mira Holt");
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setMimeType("image/png");
        picture->setPicture(Vector(APicture));
        v2.addFrame(picture);
        return Bytes(v2.render(TagLib::ID3v2::v4)) + AGap + MpegFrames();
    };
    // A 3 MiB picture is still read whole. A 60 KiB gap lies inside the 64 KiB window and an 80
    // KiB gap lies outside it, so only the last case loses the bit rate, while the artist is read
    // in every case.
    const struct {
        const char* Name;
        QByteArray Data;
        const char* Bitrate;
    } cases[] = {
        {"big-tag.mp3", withTag(QByteArray(3 << 20, '\x42'), {}), "128"},
        {"gap-in-window.mp3", withTag(Cover, QByteArray(60 << 10, '\0')), "128"},
        {"gap-beyond-window.mp3", withTag(Cover, QByteArray(80 << 10, '\0')), ""},
    };
    for (const auto& c : cases) {
        TAudioInfo info;
        info.LoadFromFile(Write(c.Name, c.Data));
        EXPECT_EQ(info.Artist(), "Mira Holt") << c.Name;
        EXPECT_EQ(info.Bitrate(), c.Bitrate) << c.Name;
    }
}

// The raw tag texts each reader takes agree with what exiftool reads from the
// same files (after EnsureValidChars); so do the bit rates of the MPEG frames and
// the pictures.
class ExiftoolAgreementTest : public MetaAudioTest {
protected:
    // Writes five files: ID3v2.3 and ID3v2.4 MP3s (the second over another MPEG format), a FLAC, a
    // tagged WMA, and a WMA that TagLib gives a cover and a numeric track number and saves before
    // exiftool reads it.
    void SetUp() override
    {
        FMp3 = Write("agree.mp3", TaggedMp3());
        FMp3V24 = Write("agree24.mp3", TaggedMp3({2, 64, 22050, 12}, TagLib::ID3v2::v4));
        FFlac = Write("agree.flac", TaggedFlac());
        FWma = Write("agree.wma", ReadFile(AudioDataFile("tagged.wma")));
        FWmaCover = Write("cover.wma", ReadFile(AudioDataFile("plain.wma")));
        TagLib::ASF::File file(QFile::encodeName(FWmaCover).constData());
        TagLib::ASF::Picture picture;
        picture.setType(TagLib::ASF::Picture::FrontCover);
        picture.setMimeType("image/jpeg");
        picture.setPicture(Vector(Cover));
        file.tag()->addAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
        file.tag()->setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(7u));
        ASSERT_TRUE(file.save());

        QProcess exiftool;
        // exiftool prints JSON, names each tag with its group, keeps duplicate tags, and gives
        // binary values such as pictures in full as base64.
        exiftool.start("exiftool",
                       {"-j", "-G1", "-a", "-b", "-charset", "utf8", FMp3, FMp3V24, FFlac, FWma, FWmaCover});
        ASSERT_TRUE(exiftool.waitForFinished(60000)) << "exiftool is needed (scripts/install-deps)";
        // Each object is keyed by its SourceFile, the path as it was passed, so the paths returned
        // by Write find them.
        for (const QJsonValue& file : QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array())
            FTags[file["SourceFile"].toString()] = file.toObject();
        // One object per file shows that exiftool read all five.
        ASSERT_EQ(FTags.size(), 5);
    }

    // A missing tag is reported but yields empty text; toVariant also turns JSON numbers into
    // text.
    QString RawTag(const QString& AFile, const char* ATag) const
    {
        const QJsonValue value = FTags.value(AFile).value(ATag);
        EXPECT_FALSE(value.isUndefined()) << ATag;
        return value.toVariant().toString();
    }
    // The tag's value as text, with the replacements every reader makes.
    QString Tag(const QString& AFile, const char* ATag) const
    {
        return TMetaBase::EnsureValidChars(RawTag(AFile, ATag));
    }
    QByteArray Picture(const QString& AFile, const char* ATag) const
    {
        const QString text = FTags.value(AFile).value(ATag).toString();
        EXPECT_TRUE(text.startsWith("base64:")) << ATag;
        // Drops the seven-character "base64:" prefix and decodes the rest.
        return QByteArray::fromBase64(text.mid(7).toLatin1());
    }
    // Runs one reader's static picture function and returns what it wrote.
    static QByteArray AssignedPicture(void (*AAssign)(const QString&, QBuffer&), const QString& AFile)
    {
        QBuffer stream;
        AAssign(AFile, stream);
        return stream.data();
    }
    // The number a track text starts with.
    static int TrackNumber(const QString& ATrack) { return ATrack.section(u'/', 0, 0).toInt(); }

    QString FMp3, FMp3V24, FFlac, FWma, FWmaCover;
    // exiftool's output per file, keyed by path.
    QHash<QString, QJsonObject> FTags;
};

TEST_F(ExiftoolAgreementTest, Id3Tags)
{
    // The ID3v1 and ID3v2 readers are checked separately, each against exiftool's group for its
    // tag. Tracks are compared by their leading number, since "4/10" and "04" both give 4.
    TId3V1Info v1;
    ASSERT_TRUE(v1.LoadFromFile(FMp3));
    EXPECT_EQ(v1.Artist(), Tag(FMp3, "ID3v1:Artist"));
    EXPECT_EQ(v1.Album(), Tag(FMp3, "ID3v1:Album"));
    EXPECT_EQ(v1.Title(), Tag(FMp3, "ID3v1:Title"));
    EXPECT_EQ(v1.Year(), Tag(FMp3, "ID3v1:Year"));
    EXPECT_EQ(v1.Comment(), Tag(FMp3, "ID3v1:Comment"));
    EXPECT_EQ(TrackNumber(v1.Track()), TrackNumber(RawTag(FMp3, "ID3v1:Track")));
    EXPECT_EQ(v1.Genre(), Tag(FMp3, "ID3v1:Genre"));

    // ID3v2.4 keeps the year in its recording time, so the year tag name differs per version.
    const struct {
        QString File;
        const char* Group;
        const char* Year;
    } versions[] = {{FMp3, "ID3v2_3", "ID3v2_3:Year"}, {FMp3V24, "ID3v2_4", "ID3v2_4:RecordingTime"}};
    for (const auto& v : versions) {
        const auto name = [&](const char* AName) { return (QString(v.Group) + ":" + AName).toLatin1(); };
        const auto tag = [&](const char* AName) { return Tag(v.File, name(AName)); };
        TId3V2Info v2;
        ASSERT_TRUE(v2.LoadFromFile(v.File));
        EXPECT_EQ(v2.Artist(), tag("Artist"));
        EXPECT_EQ(v2.Album(), tag("Album"));
        EXPECT_EQ(v2.Title(), tag("Title"));
        EXPECT_EQ(v2.Year(), Tag(v.File, v.Year));
        EXPECT_EQ(v2.Comment(), tag("Comment-xxx"));
        EXPECT_EQ(TrackNumber(v2.Track()), TrackNumber(RawTag(v.File, name("Track"))));
        EXPECT_EQ(v2.Genre(), tag("Genre"));
        EXPECT_EQ(AssignedPicture(&TId3Info::AssignPicture, v.File), Picture(v.File, name("Picture")));
    }
}

TEST_F(ExiftoolAgreementTest, MpegBitRates)
{
    for (const QString& file : {FMp3, FMp3V24}) {
        TId3Info info;
        info.LoadFromFile(file);
        // exiftool's bit rate text ends in " kbps", which is added here to the reader's number.
        EXPECT_EQ(info.Bitrate() + " kbps", Tag(file, "MPEG:AudioBitrate"));
    }
}

TEST_F(ExiftoolAgreementTest, FlacComment)
{
    TFlacInfo info;
    info.LoadFromFile(FFlac);
    EXPECT_EQ(info.Artist(), Tag(FFlac, "Vorbis:Artist"));
    EXPECT_EQ(info.Album(), Tag(FFlac, "Vorbis:Album"));
    EXPECT_EQ(info.Title(), Tag(FFlac, "Vorbis:Title"));
    EXPECT_EQ(info.Year(), Tag(FFlac, "Vorbis:Date"));
    EXPECT_EQ(info.Comment(), Tag(FFlac, "Vorbis:Comment"));
    // The FLAC track is compared as raw text, since "7/12" is kept whole.
    EXPECT_EQ(info.Track(), RawTag(FFlac, "Vorbis:TrackNumber"));
    EXPECT_EQ(info.Genre(), Tag(FFlac, "Vorbis:Genre"));
    EXPECT_EQ(AssignedPicture(&TFlacInfo::AssignPicture, FFlac), Picture(FFlac, "FLAC:Picture"));
}

TEST_F(ExiftoolAgreementTest, WmaAttributes)
{
    TWmaInfo info;
    info.LoadFromFile(FWma);
    EXPECT_EQ(info.Artist(), Tag(FWma, "ASF:Author"));
    EXPECT_EQ(info.Album(), Tag(FWma, "ASF:AlbumTitle"));
    EXPECT_EQ(info.Title(), Tag(FWma, "ASF:Title"));
    EXPECT_EQ(info.Year(), Tag(FWma, "ASF:Year"));
    EXPECT_EQ(info.Comment(), Tag(FWma, "ASF:Description"));
    EXPECT_EQ(info.Track(), RawTag(FWma, "ASF:TrackNumber"));
    EXPECT_EQ(info.Genre(), Tag(FWma, "ASF:Genre"));

    // The cover file's track was written as a number, so only the numbers are compared.
    info.LoadFromFile(FWmaCover);
    EXPECT_EQ(TrackNumber(info.Track()), TrackNumber(RawTag(FWmaCover, "ASF:TrackNumber")));
    EXPECT_EQ(AssignedPicture(&TWmaInfo::AssignPicture, FWmaCover), Picture(FWmaCover, "ASF:Picture"));
}

} // namespace
