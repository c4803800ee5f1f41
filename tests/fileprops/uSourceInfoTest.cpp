// Listed items on files the tests write: Qt writes the JPEG, exiv2 adds EXIF and
// IPTC (the same way the metadata reader tests build theirs).
#include "fileprops/uSourceInfo.h"

#include "fileprops/AudioFixtures.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "support/ImageFixtures.h"
#include "support/PinnedLocale.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <taglib/id3v1tag.h>

using namespace imagefixtures;

namespace {

// Tree hands out paths as raw bytes. Q turns them into the QString form TFMInfo takes, through
// DecodeFileName.
QString Q(const QByteArray& bytes)
{
    return DecodeFileName(bytes);
}

// The photo tests rely on this JPEG being 37 x 23 pixels, with 300 as its horizontal dpi and a
// 24-bit depth. Its EXIF block has make, model, flash value 1 and the given original date in the
// EXIF form "YYYY:MM:DD hh:mm:ss". Its IPTC block has a city.
QByteArray JpegWith(const char* dateTimeOriginal)
{
    const QByteArray jpeg = Encode(MakeImage(37, 23, QImage::Format_RGB32, 300, 100), "JPEG");
    return WithMetadata(jpeg, [&](Exiv2::ExifData& exif, Exiv2::IptcData& iptc) {
        exif["Exif.Image.Make"] = std::string("Pentax");
        exif["Exif.Image.Model"] = std::string("K-5");
        exif["Exif.Photo.Flash"] = uint16_t(1);
        exif["Exif.Photo.DateTimeOriginal"] = std::string(dateTimeOriginal);
        iptc["Iptc.Application2.City"] = std::string("Hamburg");
    });
}

// The pinned German locale and Berlin time zone keep the date texts ("14.05.2011 16:30:02") and
// the translated words ("Blitz verwendet", "Ordner") the same on every machine.
class SourceInfoTest : public ::testing::Test {
protected:
    qmtest::TPinnedLocale Pin{"de_DE.UTF-8", "Europe/Berlin"};
    qmtest::TTempTree Tree;

    // Creates the file under the temporary tree and returns its full path as a QString.
    QString WriteFile(const char* rel, const QByteArray& data)
    {
        Tree.MakeFile(rel, data);
        return Q(Tree.Path(rel));
    }
};

struct Expect {
    TFileProperty property;
    QString text;
};

// Compares each property's text, and on a mismatch names the property by its identifier.
void ExpectTexts(const TFMInfo& item, std::initializer_list<Expect> expected)
{
    for (const Expect& e : expected)
        EXPECT_EQ(item.GetData(e.property), e.text) << FilePropertyToIdent(e.property).toStdString();
}

// One item built from a path answers from the file system, EXIF, IPTC and image readers at once.
// Properties no reader fills (IPTC author, audio, raw EXIF data, current name, new path) stay
// empty, and the flag pairs such as HasAudioData and HasNoAudioData stay opposite.
TEST_F(SourceInfoTest, PhotoAnswersFromEveryReader)
{
    const QByteArray data = JpegWith("2011:05:14 16:30:02");
    const QString path = WriteFile("photo.jpg", data);
    const TFMInfo item(path);
    ExpectTexts(item, {
                          {sokName, "photo.jpg"},
                          {sokPath, Q(Tree.Root()) + "/"},
                          {sokFullPath, path},
                          {sokExtension, ".jpg"},
                          {sokSize, QString::number(data.size())},
                          {sokExifDate, "14.05.2011 16:30:02"},
                          {sokHasExifDate, "True"},
                          {sokHasExifData, "True"},
                          {sokHasIptcData, "True"},
                          {sokHasImageData, "True"},
                          {sokHasAudioData, "False"},
                          {sokHasNoExifData, "False"},
                          {sokHasNoAudioData, "True"},
                          {sokExifCameraMake, "Pentax"},
                          {sokExifCameraModel, "K-5"},
                          {sokExifFlashFired, "Blitz verwendet"},
                          {sokIptcCity, "Hamburg"},
                          {sokIptcAuthor, ""},
                          {sokImageWidth, "37"},
                          {sokImageHeight, "23"},
                          {sokImageDpiX, "300"},
                          {sokImageBitDepth, "24"},
                          {sokAudioArtist, ""},
                          {sokExifData, ""},
                          {sokCurrentName, ""},
                          {sokNewPath, ""},
                      });
    // A newly built item is neither valid nor a parent.
    EXPECT_FALSE(item.Valid());
    EXPECT_FALSE(item.HasChilds());
}

TEST_F(SourceInfoTest, DateValuesOfTheThreeDates)
{
    const TFMInfo photo(WriteFile("photo.jpg", JpegWith("2011:05:14 16:30:02")));
    // The reader puts a date without milliseconds at the middle of its second.
    EXPECT_EQ(photo.GetDateValue(sokExifDate), *TDateTime::TryEncode(2011, 5, 14, 16, 30, 2, 500));

    // This stat is built by hand for a path that does not exist, so the dates come only from these
    // fields. Times are seconds plus nanoseconds, and 250,000,000 ns shows up as 250 ms.
    TFileStat stat;
    stat.Kind = nkFile;
    stat.HasBirthTime = true;
    stat.BirthTime = {1300000000, 250000000};
    stat.ModifyTime = {1400000000, 0};
    const TFMInfo plain(QStringLiteral("/nowhere/notes.txt"), stat, QStringLiteral("/nowhere/"));
    // 2011-03-13 08:06:40.250 and 2014-05-13 18:53:20 in Berlin.
    EXPECT_EQ(plain.GetDateValue(sokCreationDate), *TDateTime::TryEncode(2011, 3, 13, 8, 6, 40, 250));
    EXPECT_EQ(plain.GetDateValue(sokModificationDate), *TDateTime::TryEncode(2014, 5, 13, 18, 53, 20));
    // The EXIF date of a non-photo, non-date properties and sokNone all give a value without a
    // date.
    for (const TFileProperty p : {sokExifDate, sokName, sokSize, sokNone})
        EXPECT_FALSE(plain.GetDateValue(p).HasDate()) << FilePropertyToIdent(p).toStdString();
}

TEST_F(SourceInfoTest, PhotoDateAtMidnightShowsTheDayAloneAndStillFilters)
{
    // The upper-case .JPG extension is still read. At exactly midnight the text drops the time.
    const TFMInfo item(WriteFile("night.JPG", JpegWith("2012:01:10 00:00:00")));
    EXPECT_EQ(item.GetData(sokExifDate), "10.01.2012");

    // Filter texts use the form YYYYMMDDThhmmss. The date filter still passes the item in both
    // comparisons, even though its text shows only the day.
    TFilterItem before;
    before.SetFileProperty(sokExifDate);
    before.SetCompareType(cmpLessThan);
    before.SetText("20120110T000000");
    EXPECT_TRUE(before.IsValid(item));
    before.SetCompareType(cmpGreaterThan);
    before.SetText("20120109T235959");
    EXPECT_TRUE(before.IsValid(item));
}

TEST_F(SourceInfoTest, SongAnswersFromTheAudioReader)
{
    TagLib::ID3v1::Tag tag;
    tag.setArtist("Joerg Ahn");
    tag.setTitle("Glass 1");
    tag.setYear(2002);
    tag.setTrack(5);
    // An MPEG stream at 160 kbit/s with an ID3v1 tag appended. Track 5 is shown as "05", and the
    // extension text keeps its case as ".MP3".
    const QByteArray data = qmtest::MpegFrames({.Kbps = 160}) + qmtest::Bytes(tag.render());
    const TFMInfo item(WriteFile("song.MP3", data));
    ExpectTexts(item, {
                          {sokExtension, ".MP3"},
                          {sokHasAudioData, "True"},
                          {sokHasImageData, "False"},
                          {sokAudioArtist, "Joerg Ahn"},
                          {sokAudioTitle, "Glass 1"},
                          {sokAudioYear, "2002"},
                          {sokAudioTrack, "05"},
                          {sokAudioBitrate, "160"},
                          {sokAudioAlbum, ""},
                          {sokExifDate, ""},
                      });
}

TEST_F(SourceInfoTest, FolderHasCountsAndNoMetadata)
{
    // Size 8 is a.txt (5) plus b.jpg (3). The 7 bytes in sub are not counted, and the counts cover
    // direct children only: 2 files and 1 folder.
    Tree.MakeFolder("album");
    Tree.MakeFile("album/a.txt", "12345");
    Tree.MakeFile("album/b.jpg", "123");
    Tree.MakeFolder("album/sub");
    Tree.MakeFile("album/sub/c.txt", "1234567");
    const TFMInfo folder(Q(Tree.Path("album")));
    ExpectTexts(folder, {
                            {sokName, "album"},
                            {sokExtension, "Ordner"},
                            {sokSize, "8"},
                            {sokFileCount, "2"},
                            {sokFolderCount, "1"},
                            {sokFileAttributes, "D"},
                            {sokHasImageData, "False"},
                            {sokHasNoImageData, "True"},
                            {sokHasExifDate, "False"},
                            {sokExifDate, ""},
                            {sokExifCameraMake, ""},
                            {sokImageWidth, ""},
                        });
    // Comparing addresses shows a folder holds the one shared empty metadata object, not an empty
    // one of its own.
    EXPECT_EQ(&folder.MetaInfo(), &SharedEmptyMetaInfo());
}

TEST_F(SourceInfoTest, OnlyNamesThatAskForReadersOwnMetadata)
{
    const TFMInfo text(WriteFile("notes.txt", "plain"));
    EXPECT_EQ(&text.MetaInfo(), &SharedEmptyMetaInfo());
    EXPECT_EQ(text.GetData(sokHasNoExifData), "True");

    // A damaged picture keeps its own, empty metadata.
    const TFMInfo broken(WriteFile("broken.png", "not a picture"));
    // A name that asks for a reader gets its own metadata object even when reading fails, and that
    // object answers as empty.
    EXPECT_NE(&broken.MetaInfo(), &SharedEmptyMetaInfo());
    EXPECT_EQ(broken.GetData(sokHasImageData), "False");
    EXPECT_EQ(broken.GetData(sokImageWidth), "");

    struct Case {
        const char* name;
        bool asks;
    };
    // The extension match ignores case. A name that is only ".jpg" asks for a reader, "jpg"
    // without a dot does not, and only the last extension counts, so "a.jpg.txt" does not.
    for (const Case& c :
         {Case{"a.JPG", true}, Case{"b.Jpeg", true}, Case{"raw.cs16", true}, Case{"song.Mp3", true},
          Case{"x.FLAC", true}, Case{".jpg", true}, Case{"a.txt", false}, Case{"jpg", false},
          Case{"a.jpg.txt", false}, Case{"a.mp4", false}}) {
        EXPECT_EQ(NameHasMetadataReader(c.name), c.asks) << c.name;
    }
}

// An empty file gives no reader anything, whatever its name: the walk does not
// open it, and its item answers exactly as one whose metadata were read.
TEST_F(SourceInfoTest, AnEmptyFileIsNotReadAndAnswersAsIfItWere)
{
    const QString parent = Q(Tree.Root()) + "/";
    for (const QStringList* list : {&AudioFileExtensions(), &ImageFileExtensions(), &RawFileExtensions()}) {
        for (const QString& extension : *list) {
            // An empty file for each extension of the audio, image and raw lists. ReadMetaInfoFor
            // must return null for every one of them.
            const QString path = WriteFile(("empty" + extension).toUtf8().constData(), "");
            TFileStat stat;
            ASSERT_EQ(TryStatPath(path, stat), 0);
            EXPECT_EQ(ReadMetaInfoFor(path, stat), nullptr) << extension.toStdString();
            auto read = std::make_unique<TMetaInfo>();
            read->LoadFromFile(path);
            const TFMInfo walked(path, stat, parent);
            // withRead is given metadata read directly from the empty file, for comparison.
            const TFMInfo withRead(path, stat, parent, std::move(read));
            EXPECT_EQ(&walked.MetaInfo(), &SharedEmptyMetaInfo());
            // The loop takes the integer range sokNone to sokNewPath as every property, and each
            // must give the same text as the item whose metadata was read.
            for (int kind = sokNone; kind <= sokNewPath; ++kind)
                EXPECT_EQ(walked.GetData(TFileProperty(kind)), withRead.GetData(TFileProperty(kind)))
                    << extension.toStdString() << " " << kind;
        }
    }
}

TEST_F(SourceInfoTest, CopiesHaveTheValuesButNoChildren)
{
    Tree.MakeFolder("album");
    const QString photoPath = WriteFile("album/photo.jpg", JpegWith("2011:05:14 16:30:02"));
    TFMInfo folder(Q(Tree.Path("album")));
    // Children are keyed by full path, so a second child with the same path is refused.
    EXPECT_TRUE(folder.AddChild(std::make_unique<TFMInfo>(photoPath)));
    EXPECT_FALSE(folder.AddChild(std::make_unique<TFMInfo>(photoPath)));
    ASSERT_TRUE(folder.HasChilds());
    ASSERT_EQ(folder.ChildDict().count(photoPath), 1u);
    folder.SetValid(true);

    // A folder copy keeps validity and values, but not the children. Its file count "1" comes from
    // the photo on disk.
    const std::unique_ptr<TFMInfo> folderCopy = folder.GetCopy();
    EXPECT_TRUE(folderCopy->Valid());
    EXPECT_FALSE(folderCopy->HasChilds());
    EXPECT_EQ(folderCopy->GetData(sokFullPath), folder.GetData(sokFullPath));
    EXPECT_EQ(folderCopy->GetData(sokFileCount), "1");
    EXPECT_EQ(&folderCopy->MetaInfo(), &SharedEmptyMetaInfo());

    const TFMInfo& photo = *folder.ChildDict().at(photoPath);
    const std::unique_ptr<TFMInfo> photoCopy = photo.GetCopy();
    EXPECT_FALSE(photoCopy->Valid());
    const TFileProperty properties[] = {sokName,           sokSize,     sokModificationDate, sokExifDate,
                                        sokExifCameraMake, sokIptcCity, sokImageWidth,       sokHasExifData};
    for (const TFileProperty p : properties)
        EXPECT_EQ(photoCopy->GetData(p), photo.GetData(p)) << FilePropertyToIdent(p).toStdString();
    EXPECT_EQ(photoCopy->GetData(sokExifDate), QStringLiteral("14.05.2011 16:30:02"));

    // A copy keeps every value when its source is gone.
    auto source = std::make_unique<TFMInfo>(photoPath);
    const std::unique_ptr<TFMInfo> lasting = source->GetCopy();
    source.reset();
    for (const TFileProperty p : properties)
        EXPECT_EQ(lasting->GetData(p), photo.GetData(p)) << FilePropertyToIdent(p).toStdString();
}

TEST_F(SourceInfoTest, WalkedSiblingsShareTheirParentPath)
{
    Tree.MakeFolder("docs");
    Tree.MakeFile("docs/a.txt", "1");
    Tree.MakeFile("docs/b.txt", "22");
    const QString parent = Q(Tree.Path("docs")) + "/";
    std::vector<std::unique_ptr<TFMInfo>> items;
    for (const char* name : {"a.txt", "b.txt"}) {
        TFileStat stat;
        ASSERT_EQ(TryStatPath(parent + name, stat), 0);
        items.push_back(std::make_unique<TFMInfo>(parent + name, stat, parent));
    }
    EXPECT_EQ(items[1]->GetData(sokSize), "2");
    EXPECT_EQ(items[1]->GetData(sokName), "b.txt");
    for (const auto& item : items) {
        // Both items hold the parent string itself, not a copy, so its data pointer is the one in
        // parent. The full path and the extended path share one buffer.
        EXPECT_EQ(item->FifoInfo().Path(), parent);
        EXPECT_EQ(item->FifoInfo().Path().constData(), parent.constData());
        EXPECT_EQ(item->FifoInfo().FullPath().constData(), item->FifoInfo().ExtendedPath().constData());
    }
}

// A walk lists a million files: besides its path (made by the walk) a walked
// file costs its item object and its block of values, on this C library 48 + 112
// bytes. A second copy of the path held as the extended path (which no Linux
// path has), a two-pointer handle of the metadata or a value block grown by a
// field goes over the bound.
TEST_F(SourceInfoTest, AWalkedFileCostsItsItemAndItsValuesBesideItsPath)
{
    Tree.MakeFolder("many");
    Tree.MakeFile("many/f.txt", "1");
    const QString parent = Q(Tree.Path("many")) + "/";
    TFileStat stat;
    ASSERT_EQ(TryStatPath(parent + "f.txt", stat), 0);
    // 2000 items keep the measurement well above allocator noise. The bound of 168 bytes allows 8
    // above the 160 named above.
    constexpr int Files = 2000;
    std::vector<QString> paths;
    for (int i = 0; i < Files; ++i) {
        const QString path = parent + QStringLiteral("file number %1.txt").arg(i);
        paths.emplace_back(path.constData(), path.size()); // no spare room to trim
    }
    std::vector<std::unique_ptr<TFMInfo>> items;
    items.reserve(Files);

    // uordblks is the total of bytes allocated and still in use, so the difference counts only
    // what building the items allocated.
    const size_t before = mallinfo2().uordblks;
    for (const QString& path : paths)
        items.push_back(std::make_unique<TFMInfo>(path, stat, parent));
    const size_t after = mallinfo2().uordblks;
    EXPECT_LE(double(after - before) / Files, 168.0);
    // The item shares the walk's path buffer instead of copying it.
    EXPECT_EQ(items[7]->FifoInfo().FullPath().constData(), paths[7].constData());
    EXPECT_EQ(items[7]->FifoInfo().ExtendedPath(), paths[7]);
    EXPECT_EQ(items[7]->GetData(sokName), "file number 7.txt");
}

// The filtered listing holds a copy of every passing file, a million in a big
// listing: a copy shares the original's values and metadata, so what it costs is
// its item object, its entry in the folder copy's dictionary and its share of the
// buckets: on this C library 48 + 48 + 8 bytes. A copy with values of its own
// (112 bytes more), an entry holding a path string of its own (16 more) or an
// item holding a two-pointer handle of its metadata (16 more) goes over the
// bound.
TEST_F(SourceInfoTest, AFolderCopyHoldsCopiesOfItsFilesThatShareTheOriginalsValues)
{
    Tree.MakeFolder("many");
    Tree.MakeFile("many/f.txt", "1");
    const QString parent = Q(Tree.Path("many")) + "/";
    TFileStat stat;
    ASSERT_EQ(TryStatPath(parent + "f.txt", stat), 0);
    constexpr int Files = 2000;
    TFMInfo folder(Q(Tree.Path("many")));
    // Reserving on the original keeps its own bucket growth out of the measurement that follows.
    folder.ReserveChilds(Files);
    for (int i = 0; i < Files; ++i) {
        const QString path = parent + QStringLiteral("file number %1.txt").arg(i);
        ASSERT_TRUE(folder.AddChild(std::make_unique<TFMInfo>(path, stat, parent)));
    }

    const size_t before = mallinfo2().uordblks;
    const std::unique_ptr<TFMInfo> copy = folder.GetCopy();
    copy->ReserveChilds(folder.ChildDict().size());
    for (const auto& [key, file] : folder.ChildDict())
        copy->AddChild(file->GetCopy());
    const size_t after = mallinfo2().uordblks;
    // 48 + 48 + 8 = 104 bytes per copy, and the bound of 112 leaves 8 over.
    EXPECT_LE(double(after - before) / Files, 112.0);

    ASSERT_EQ(copy->ChildDict().size(), size_t(Files));
    for (const auto& [key, file] : copy->ChildDict()) {
        const TFMInfo& original = *folder.ChildDict().at(key);
        ASSERT_NE(&original, file.get());
        EXPECT_EQ(key, file->FifoInfo().FullPath());
        // The dictionary key and the copy's full path share one buffer. The full path is the same
        // object in the original, which shows the value block is shared.
        EXPECT_EQ(key.constData(), file->FifoInfo().FullPath().constData());
        EXPECT_EQ(&file->FifoInfo().FullPath(), &original.FifoInfo().FullPath());
        EXPECT_EQ(file->FifoInfo().Path().constData(), parent.constData());
        EXPECT_EQ(file->GetData(sokName), original.GetData(sokName));
        EXPECT_EQ(file->GetData(sokSize), "1");
    }
}

TEST_F(SourceInfoTest, ALinkWithAReadersExtensionIsListedAsItselfAndNeverOpened)
{
    WriteFile("photo.jpg", JpegWith("2011:05:14 16:30:02"));
    Tree.MakeSymLink("link.jpg", "photo.jpg");
    Tree.MakeFifo("pipe.mp3");
    const QString parent = Q(Tree.Root()) + "/";
    for (const char* name : {"link.jpg", "pipe.mp3"}) {
        const QString path = parent + name;
        TFileStat stat;
        // lpNoFollow stats the link itself rather than its target, as a walk does. The item built
        // from a bare path must treat it the same way.
        ASSERT_EQ(TryStatPath(path, stat, lpNoFollow), 0);
        const TFMInfo walked(path, stat, parent);
        const TFMInfo read(path);
        for (const TFMInfo* item : {&walked, &read}) {
            EXPECT_EQ(&item->MetaInfo(), &SharedEmptyMetaInfo()) << name;
            // Neither the link nor the FIFO is opened by a reader. Both report size "0" and no
            // image data.
            ExpectTexts(*item, {{sokSize, "0"}, {sokHasImageData, "False"}, {sokImageWidth, ""}});
        }
    }
    EXPECT_EQ(TFMInfo(parent + "link.jpg").GetData(sokFileAttributes), "L");
    // The photo itself is read.
    EXPECT_EQ(TFMInfo(parent + "photo.jpg").GetData(sokImageWidth), "37");
}

TEST_F(SourceInfoTest, MissingPathRaises)
{
    // A path whose folder does not exist raises from the constructor with the folder-not-found
    // kind, so FAIL is reached only if nothing is thrown.
    try {
        const TFMInfo item(Q(Tree.Path("gone/nothing.jpg")));
        FAIL() << "no error";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekFolderNotFound);
    }
}

TEST_F(SourceInfoTest, EmptyItemAnswersEmptyTexts)
{
    // A default item answers empty texts, "False" for its flags and the shared empty metadata.
    const TFMInfo item;
    EXPECT_EQ(item.GetData(sokName), "");
    EXPECT_EQ(item.GetData(sokFullPath), "");
    EXPECT_EQ(item.GetData(sokModificationDate), "");
    EXPECT_EQ(item.GetData(sokHasExifData), "False");
    EXPECT_EQ(&item.MetaInfo(), &SharedEmptyMetaInfo());
}

} // namespace
