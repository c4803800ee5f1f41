/*
 * Tests the listing order that TSortSettings produces. Helpers build TFMInfo items from a stat
 * without touching the disk, hand raw pointers to SortItems while unique_ptrs keep the items
 * alive, and read the resulting order back as names or paths. The fixture pins locale and time
 * zone for every test, so date texts come out in UTC. Table-driven cases cover each sort kind,
 * both directions, digit runs and leading zeros, and how ties break. A last test writes thousands
 * of generated files to a tab-separated list, has a Python script order them for all 48 settings,
 * and compares that order with SortItems on shuffled input.
 */
#include "engine/uSort.h"

#include "fileprops/uSourceInfo.h"
#include "rtl/FileNames.h"
#include "support/ImageFixtures.h"
#include "support/PersistentRoundTrip.h"
#include "support/PinnedLocale.h"
#include "support/TempTree.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>

namespace {

// Common parent of every item made by MakeFile, so when two such items tie, comparing full paths
// comes down to comparing their names.
const QString Folder = QStringLiteral("/sorted/");

// A plain file of the listing, made from a stat without touching the disk. Times
// are milliseconds since the epoch.
std::unique_ptr<TFMInfo> MakeFile(const QString& name, int64_t size = 0, int64_t modifiedMs = 0,
                                  std::optional<int64_t> createdMs = std::nullopt)
{
    // Splits milliseconds into seconds and nanoseconds, e.g. 1'400'000'000'045 becomes
    // {1'400'000'000, 45'000'000}.
    const auto timeOf = [](int64_t ms) { return timespec{ms / 1000, (ms % 1000) * 1'000'000}; };
    TFileStat stat;
    stat.Kind = nkFile;
    stat.Size = uint64_t(size);
    stat.ModifyTime = timeOf(modifiedMs);
    stat.HasBirthTime = createdMs.has_value();
    stat.BirthTime = timeOf(createdMs.value_or(0));
    return std::make_unique<TFMInfo>(Folder + name, stat, Folder);
}

// SortItems reorders raw pointers only; the caller's unique_ptr vector keeps ownership and must
// outlive the list. The list starts in the order of items.
std::vector<TFMInfo*> Pointers(const std::vector<std::unique_ptr<TFMInfo>>& items)
{
    std::vector<TFMInfo*> list;
    for (const auto& item : items)
        list.push_back(item.get());
    return list;
}

// Uses the bare name, without the folder, which is what the expected lists in the tables hold.
QStringList Names(const std::vector<TFMInfo*>& list)
{
    QStringList names;
    for (const TFMInfo* item : list)
        names << item->FifoInfo().Name();
    return names;
}

// Sets all four published settings at once so every table row states each of them explicitly.
void Configure(TSortSettings& settings, TFileProperty kind, TSortDirection direction, bool numbers,
               bool zeros)
{
    settings.SetKind(kind);
    settings.SetDirection(direction);
    settings.SetNumbersByValue(numbers);
    settings.SetIgnoreLeadingZeros(zeros);
}

class SortTest : public ::testing::Test {
protected:
    qmtest::TPinnedLocale Pin{"de_DE.UTF-8", "UTC"};
};

TEST_F(SortTest, Defaults)
{
    const TSortSettings settings;
    EXPECT_EQ(settings.Kind(), sokName);
    EXPECT_EQ(settings.Direction(), sodUp);
    EXPECT_FALSE(settings.NumbersByValue());
    EXPECT_FALSE(settings.IgnoreLeadingZeros());
}

// Besides the values, checks the exact names and order of the published properties, and that enums
// are stored as their identifier text.
TEST_F(SortTest, PublishedPropertiesRoundTripThroughXml)
{
    TSortSettings settings;
    Configure(settings, sokExifDate, sodDown, true, true);
    const QStringList names = qmtest::PropertyNames(settings);
    EXPECT_EQ(names, (QStringList{"Kind", "Direction", "NumbersByValue", "IgnoreLeadingZeros"}));

    pugi::xml_document document;
    pugi::xml_node element = document.append_child("SortSettings");
    SaveProperties(element, settings, names);
    EXPECT_STREQ(element.child("Kind").text().get(), "sokExifDate");
    EXPECT_STREQ(element.child("Direction").text().get(), "sodDown");

    TSortSettings loaded;
    LoadProperties(element, loaded, names);
    EXPECT_EQ(loaded.Kind(), sokExifDate);
    EXPECT_EQ(loaded.Direction(), sodDown);
    EXPECT_TRUE(loaded.NumbersByValue());
    EXPECT_TRUE(loaded.IgnoreLeadingZeros());

    // The stored identifiers read back ignoring case; a wrong one is an error.
    loaded.SetPropertyText(u"Direction", QStringLiteral("SODUP"));
    EXPECT_EQ(loaded.Direction(), sodUp);
    // An identifier that names no enum value throws rather than keeping the old value or falling
    // back to a default.
    EXPECT_THROW(loaded.SetPropertyText(u"Direction", QStringLiteral("sodSideways")), EConvertError);
}

TEST_F(SortTest, AssignCopiesAllFour)
{
    TSortSettings source;
    Configure(source, sokSize, sodDown, true, true);
    TSortSettings target;
    target.Assign(source);
    EXPECT_EQ(target.Kind(), sokSize);
    EXPECT_EQ(target.Direction(), sodDown);
    EXPECT_TRUE(target.NumbersByValue());
    EXPECT_TRUE(target.IgnoreLeadingZeros());
}

// Size defaults to 0 so name-only rows like {"file10"} can be written with brace initialisation.
struct TFileSpec {
    const char* Name;
    int64_t Size = 0;
};

struct TSortCase {
    const char* Label;
    TFileProperty Kind;
    TSortDirection Direction;
    bool Numbers;
    bool Zeros;
    std::vector<TFileSpec> Files;
    QStringList Expected;
};

TEST_F(SortTest, OrdersByTheSetting)
{
    // With digits compared as characters, "file10" sorts before "file9" because '1' < '9'; by
    // value, 9 < 10 swaps them. "File1" and "file1" fold equal and tie-break by exact code ('F' <
    // 'f'), and that tie order stays the same when the direction is down.
    const std::vector<TFileSpec> files = {{"file10"}, {"file9"}, {"File1"}, {"file1"}, {"file_2"}};
    // Leading zeros kept, a08 precedes a7. With zeros ignored, the values 7 and 8 decide, so a7
    // moves ahead of a08, while a007 and a7 stay tied on value and keep a007 first.
    const std::vector<TFileSpec> zeros = {{"a7"}, {"a007"}, {"a10"}, {"a08"}, {"a0"}};
    // c and d share size 10, so the name decides between them: c before d in both directions, as
    // the "size, down" row shows.
    const std::vector<TFileSpec> sizes = {{"a", 100}, {"b", 9}, {"c", 10}, {"d", 10}};
    // The three ".jpg" spellings compare equal and fall back to the name (a, b, d) in both
    // directions; "e" has no extension and moves from first to last when the direction flips.
    const std::vector<TFileSpec> types = {{"b.JPG"}, {"a.jpg"}, {"c.txt"}, {"d.Jpg"}, {"e"}};
    const TSortCase cases[] = {
        // Case folds, "_" lies above the digits; ties by the exact name.
        {"plain", sokName, sodUp, false, false, files, {"File1", "file1", "file10", "file9", "file_2"}},
        {"by value", sokName, sodUp, true, false, files, {"File1", "file1", "file9", "file10", "file_2"}},
        {"by value, down",
         sokName,
         sodDown,
         true,
         false,
         files,
         {"file_2", "file10", "file9", "File1", "file1"}},
        // Leading zeros count: the run with more of them (or a smaller digit) first.
        {"zeros kept", sokName, sodUp, true, false, zeros, {"a0", "a007", "a08", "a7", "a10"}},
        {"zeros ignored", sokName, sodUp, true, true, zeros, {"a0", "a007", "a7", "a08", "a10"}},
        {"zeros, plain", sokName, sodUp, false, true, zeros, {"a0", "a007", "a08", "a10", "a7"}},
        // Sizes always by value.
        {"size", sokSize, sodUp, false, false, sizes, {"b", "c", "d", "a"}},
        {"size, down", sokSize, sodDown, false, false, sizes, {"a", "c", "d", "b"}},
        // The extension only, case-insensitively; no extension first.
        {"extension", sokExtension, sodUp, false, false, types, {"e", "a.jpg", "b.JPG", "d.Jpg", "c.txt"}},
        {"extension, down",
         sokExtension,
         sodDown,
         false,
         false,
         types,
         {"c.txt", "a.jpg", "b.JPG", "d.Jpg", "e"}},
    };
    // Each row gets fresh items and fresh settings, so no row depends on another; the label
    // identifies the failing row.
    for (const TSortCase& c : cases) {
        std::vector<std::unique_ptr<TFMInfo>> items;
        for (const TFileSpec& f : c.Files)
            items.push_back(MakeFile(QString::fromUtf8(f.Name), f.Size));
        TSortSettings settings;
        Configure(settings, c.Kind, c.Direction, c.Numbers, c.Zeros);
        std::vector<TFMInfo*> list = Pointers(items);
        settings.SortItems(list);
        EXPECT_EQ(Names(list), c.Expected) << c.Label;
    }
}

// With keys equal, the tie-break compares names by character code, so "X.txt" precedes "v" because
// uppercase codes lie below lowercase. Same names then fall back to the full path (/t/a before
// /t/b), and this tie order does not flip with the direction.
TEST_F(SortTest, EqualKeysFollowTheNameThenTheFullPathInBothDirections)
{
    // Files of one name in two folders, a name that differs in case only, and a
    // folder (its path ends in "/"); no item has a photo date.
    const auto file = [](const char* path) {
        TFileStat stat;
        stat.Kind = nkFile;
        const QString fullPath = QString::fromUtf8(path);
        // The parent folder passed to TFMInfo is the path up to and including its last "/".
        return std::make_unique<TFMInfo>(fullPath, stat, fullPath.left(fullPath.lastIndexOf(u'/') + 1));
    };
    std::vector<std::unique_ptr<TFMInfo>> items;
    items.push_back(file("/t/b/x.txt"));
    items.push_back(file("/t/a/x.txt"));
    items.push_back(file("/t/c/w.txt"));
    items.push_back(file("/t/a/X.txt"));
    TFileStat folderStat;
    folderStat.Kind = nkFolder;
    items.push_back(std::make_unique<TFMInfo>(QStringLiteral("/t/a/v/"), folderStat, QStringLiteral("/t/a/"),
                                              TFolderTotals{}));
    // The folder's path ends in "/", yet its name has no slash, so its name takes part in ties
    // like any file's.
    ASSERT_EQ(items.back()->FifoInfo().Name(), "v");

    struct TTieCase {
        TFileProperty Kind;
        TSortDirection Direction;
        QStringList Expected;
    };
    // ".txt" sorts before the folder's "Ordner": "." lies below every letter.
    const TTieCase cases[] = {
        {sokExtension, sodUp, {"/t/a/X.txt", "/t/c/w.txt", "/t/a/x.txt", "/t/b/x.txt", "/t/a/v/"}},
        {sokExtension, sodDown, {"/t/a/v/", "/t/a/X.txt", "/t/c/w.txt", "/t/a/x.txt", "/t/b/x.txt"}},
        {sokExifDate, sodUp, {"/t/a/X.txt", "/t/a/v/", "/t/c/w.txt", "/t/a/x.txt", "/t/b/x.txt"}},
        {sokExifDate, sodDown, {"/t/a/X.txt", "/t/a/v/", "/t/c/w.txt", "/t/a/x.txt", "/t/b/x.txt"}},
    };
    // Collects full paths instead of names because two items are both called "x.txt".
    for (const TTieCase& c : cases) {
        TSortSettings settings;
        Configure(settings, c.Kind, c.Direction, false, false);
        std::vector<TFMInfo*> list = Pointers(items);
        settings.SortItems(list);
        QStringList paths;
        for (const TFMInfo* item : list)
            paths << item->FifoInfo().FullPath();
        EXPECT_EQ(paths, c.Expected) << FilePropertyToIdent(c.Kind).toStdString() << " "
                                     << EnumToName(c.Direction).toStdString();
    }
}

// An empty list and a one-item list must pass through SortItems without any access out of range
// and without being changed.
TEST_F(SortTest, EmptyAndSingleListsStayAsTheyAre)
{
    const TSortSettings settings;
    std::vector<TFMInfo*> empty;
    settings.SortItems(empty);
    EXPECT_TRUE(empty.empty());
    const auto item = MakeFile("only");
    std::vector<TFMInfo*> one{item.get()};
    settings.SortItems(one);
    EXPECT_EQ(one, std::vector<TFMInfo*>{item.get()});
}

// CompareSortTexts compares only the keys, without the name and path tie-break of SortItems:
// "a7.JPG" and "a007.jpg" give 0 when numbers count by value and zeros are ignored, since 7 equals
// 7 and the extensions fold equal.
TEST_F(SortTest, CompareSortTextsGivesTheKeysOrder)
{
    const auto a7 = MakeFile("a7.JPG");
    const auto a007 = MakeFile("a007.jpg");
    const auto a10 = MakeFile("a10.txt");
    TSortSettings settings;
    Configure(settings, sokName, sodUp, true, true);
    EXPECT_EQ(settings.CompareSortTexts(*a7, *a007), 0);
    EXPECT_LT(settings.CompareSortTexts(*a7, *a10), 0);
    settings.SetDirection(sodDown);
    EXPECT_GT(settings.CompareSortTexts(*a7, *a10), 0);
    settings.SetNumbersByValue(false);
    // Still descending: compared as characters, "a7" lies above "a10" because '7' > '1', and
    // reversing that gives a negative result.
    EXPECT_LT(settings.CompareSortTexts(*a7, *a10), 0);
    Configure(settings, sokExtension, sodUp, false, false);
    EXPECT_EQ(settings.CompareSortTexts(*a7, *a007), 0);
    EXPECT_LT(settings.CompareSortTexts(*a7, *a10), 0);
}

// Dates become fixed-width digit texts (year, month, day, hour, minute, second, milliseconds:
// 4+2+2+2+2+2+3 = 17), so comparing the texts orders by time.
TEST_F(SortTest, SortTextOfDatesHasSeventeenDigits)
{
    // 2014-05-13 16:53:20.045 UTC; no creation date.
    const auto item = MakeFile("report.txt", 100, 1'400'000'000'045);
    TSortSettings settings;
    settings.SetKind(sokModificationDate);
    EXPECT_EQ(settings.GetSortText(*item), "20140513165320045");
    settings.SetKind(sokCreationDate);
    // A missing creation date and a missing photo date yield the same fixed text, so files lacking
    // either date tie with each other on that key.
    EXPECT_EQ(settings.GetSortText(*item), "01000101000000000");
    settings.SetKind(sokExifDate);
    EXPECT_EQ(settings.GetSortText(*item), "01000101000000000");
    settings.SetKind(sokExtension);
    EXPECT_EQ(settings.GetSortText(*item), ".txt");
    settings.SetKind(sokSize);
    // The size text is not padded, yet sizes sort by value (see the "size" rows), so size ordering
    // does not come from comparing these texts.
    EXPECT_EQ(settings.GetSortText(*item), "100");
}

// Unlike the other tests, these items are real files on disk, because the photo date is read from
// their EXIF data.
TEST_F(SortTest, FilesWithoutPhotoDateComeFirstAscendingAndLastDescending)
{
    using namespace imagefixtures;
    qmtest::TTempTree tree;
    const QByteArray jpeg = Encode(MakeImage(8, 8, QImage::Format_RGB32, 72, 72), "JPEG");
    // Returns the same small JPEG with only DateTimeOriginal set to the given EXIF date text.
    const auto dated = [&](const char* date) {
        return WithMetadata(jpeg, [&](Exiv2::ExifData& exif, Exiv2::IptcData&) {
            exif["Exif.Photo.DateTimeOriginal"] = std::string(date);
        });
    };
    tree.MakeFile("late.jpg", dated("2012:03:15 08:30:05"));
    tree.MakeFile("early.jpg", dated("2010:01:01 10:00:00"));
    tree.MakeFile("none.jpg", jpeg);
    tree.MakeFile("notes.txt", "x");
    std::vector<std::unique_ptr<TFMInfo>> items;
    for (const char* name : {"late.jpg", "none.jpg", "early.jpg", "notes.txt"})
        items.push_back(std::make_unique<TFMInfo>(DecodeFileName(tree.Path(name))));

    TSortSettings settings;
    settings.SetKind(sokExifDate);
    // The photo date reader puts a date without milliseconds at the middle of its second.
    EXPECT_EQ(settings.GetSortText(*items[0]), "20120315083005500");
    std::vector<TFMInfo*> list = Pointers(items);
    settings.SortItems(list);
    // The two undated files tie on the key and keep name order, none.jpg before notes.txt, in both
    // directions; only their place relative to the dated files flips.
    EXPECT_EQ(Names(list), (QStringList{"none.jpg", "notes.txt", "early.jpg", "late.jpg"}));
    settings.SetDirection(sodDown);
    settings.SortItems(list);
    EXPECT_EQ(Names(list), (QStringList{"late.jpg", "early.jpg", "none.jpg", "notes.txt"}));
}

// Names with digit runs, leading zeros, case and copies that differ only in case,
// with sizes and dates that repeat; Python's stable sort orders them by a key of
// its own (tests/engine/sort_reference.py) for every setting.
struct TGeneratedFile {
    QString Name;
    int64_t Size;
    int64_t ModifiedMs;
    std::optional<int64_t> CreatedMs;
};

// Seeded with a fixed value, so every run and the Python script see the same file list. The last
// two digit runs are too long for a 64-bit integer and differ only in their last digit.
std::vector<TGeneratedFile> GenerateFiles(int count)
{
    static const char* const Stems[] = {
        "img",          "IMG",          "Img", "file", "File", "a", "A", "b",
        "x_",           "x-",           "X",   "zeta", "Zeta", "_", "~", "report v",
        "\xC3\xA4pfel", "\xC3\x84pfel", "[",   "`",    ""};
    static const char* const Runs[] = {"0",
                                       "00",
                                       "007",
                                       "7",
                                       "07",
                                       "8",
                                       "9",
                                       "09",
                                       "10",
                                       "010",
                                       "0010",
                                       "99",
                                       "100",
                                       "105",
                                       "15",
                                       "000",
                                       "1",
                                       "01",
                                       "12345678901234567890123",
                                       "12345678901234567890124"};
    static const char* const Gaps[] = {"", "", "-", "_", " ", ".", "a", "B", "0"};
    static const char* const Tails[] = {"", "", ".txt", ".TXT", ".Txt", ".doc", ".a1", ".a01", ".a10", ".7z"};
    std::mt19937 random(24);
    const auto pick = [&random](const auto& table) {
        return QString::fromUtf8(table[random() % std::size(table)]);
    };
    std::set<QString> seen;
    std::vector<TGeneratedFile> files;
    const auto add = [&](const QString& name) {
        // Rejects the empty name, which an empty stem with no runs and no tail produces, as well
        // as duplicates and anything past count.
        if (name.isEmpty() || !seen.insert(name).second || int(files.size()) >= count)
            return;
        // Only 400 distinct seconds, plus 0 or 7 milliseconds, so many files share a modification
        // time.
        const int64_t modified =
            1'600'000'000'000 + int64_t(random() % 400) * 1000 + int64_t(random() % 2) * 7;
        std::optional<int64_t> created;
        // About one file in five gets no creation date.
        if (random() % 5 != 0)
            created = 1'500'000'000'000 + int64_t(random() % 300) * 60'000;
        // About one in four gets a large size (random() times 1021); the rest get 0 to 119 bytes,
        // so sizes repeat.
        const int64_t size = random() % 4 == 0 ? int64_t(random()) * 1021 : int64_t(random() % 120);
        files.push_back({name, size, modified, created});
    };
    while (int(files.size()) < count) {
        QString name = pick(Stems);
        const int runs = int(random() % 3);
        for (int r = 0; r < runs; ++r)
            name += pick(Runs) + pick(Gaps);
        name += pick(Tails);
        add(name);
        // Sometimes also adds an all-upper or all-lower copy of the name, creating names that
        // differ only in case.
        if (random() % 4 == 0)
            add(random() % 2 ? name.toUpper() : name.toLower());
    }
    return files;
}

// The script receives the list path and one "kind,direction,numbers,zeros" argument per setting.
// For each setting it prints one line of file indices, in the order of the list file, separated by
// spaces.
TEST_F(SortTest, OrderOfGeneratedNamesEqualsPythonsSort)
{
    const std::vector<TGeneratedFile> files = GenerateFiles(5000);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString listPath = dir.filePath(QStringLiteral("files.tsv"));
    {
        QFile list(listPath);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        for (const TGeneratedFile& f : files) {
            const QString created = f.CreatedMs ? QString::number(*f.CreatedMs) : QStringLiteral("-");
            list.write(QStringLiteral("%1\t%2\t%3\t%4\n")
                           .arg(f.Name, QString::number(f.Size), QString::number(f.ModifiedMs), created)
                           .toUtf8());
        }
    }

    struct TSetting {
        TFileProperty Kind;
        TSortDirection Direction;
        bool Numbers;
        bool Zeros;
    };
    std::vector<TSetting> settings;
    for (const TFileProperty kind :
         {sokName, sokExtension, sokSize, sokModificationDate, sokCreationDate, sokExifDate})
        for (const TSortDirection direction : {sodUp, sodDown})
            for (const bool numbers : {false, true})
                for (const bool zeros : {false, true})
                    settings.push_back({kind, direction, numbers, zeros});

    // QM_SOURCE_DIR is a string literal macro, joined at compile time with the script's relative
    // path.
    QStringList args{QStringLiteral(QM_SOURCE_DIR "/tests/engine/sort_reference.py"), listPath};
    for (const TSetting& s : settings)
        args << QStringLiteral("%1,%2,%3,%4")
                    .arg(FilePropertyToIdent(s.Kind), EnumToName(s.Direction),
                         QString::number(int(s.Numbers)), QString::number(int(s.Zeros)));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), args);
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), qsizetype(settings.size()));

    std::vector<std::unique_ptr<TFMInfo>> items;
    std::map<const TFMInfo*, int> index;
    for (const TGeneratedFile& f : files) {
        items.push_back(MakeFile(f.Name, f.Size, f.ModifiedMs, f.CreatedMs));
        // Since C++17 the right side of = is evaluated first, so the size is taken before the key
        // is inserted, giving 0, 1, 2, … in the order of the list file.
        index[items.back().get()] = int(index.size());
    }
    for (size_t s = 0; s < settings.size(); ++s) {
        // Offset by 2 because args[0] is the script and args[1] the list path.
        const QString label = args[int(s) + 2];
        std::vector<int> expected;
        for (const QByteArray& number : lines[qsizetype(s)].split(' '))
            expected.push_back(number.toInt());
        TSortSettings sort;
        Configure(sort, settings[s].Kind, settings[s].Direction, settings[s].Numbers, settings[s].Zeros);
        std::vector<TFMInfo*> list = Pointers(items);
        // A different shuffle per setting checks that the result does not depend on the input
        // order, because Python orders the unshuffled list.
        std::shuffle(list.begin(), list.end(), std::mt19937(int(s)));
        sort.SortItems(list);
        std::vector<int> actual;
        for (const TFMInfo* item : list)
            actual.push_back(index.at(item));
        ASSERT_EQ(actual.size(), expected.size()) << label.toStdString();
        // The failure message dereferences the first mismatch; gtest builds it only when the check
        // fails, so an equal result never reads past the end.
        const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
        EXPECT_TRUE(diff.first == actual.end())
            << label.toStdString() << ": at " << (diff.first - actual.begin()) << " we have "
            << files[size_t(*diff.first)].Name.toStdString() << ", Python has "
            << files[size_t(*diff.second)].Name.toStdString();
    }
}

} // namespace
