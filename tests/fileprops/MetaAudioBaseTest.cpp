/*
 * Checks the shared audio tag base class through a subclass that fills its stored texts directly,
 * as a format reader does. Track() derives its text from the stored track, and CopyValuesTo passes
 * that derived text on. Reset empties everything. The part names serve both as enumeration names
 * and as tags inside templates.
 */
#include "fileprops/MetaAudioBase.h"

#include <gtest/gtest.h>

namespace {

// Sets the stored texts as a format reader would.
class TFilledAudioInfo : public TAudioBaseInfo {
public:
    // Each text is distinct, so a copied or looked-up value shows which field it came from; only
    // the track varies per case.
    TFilledAudioInfo(const QString& ATrack)
    {
        FArtist = "Artist";
        FAlbum = "Album";
        FTitle = "Title";
        FYear = "1999";
        FComment = "Comment";
        FTrack = ATrack;
        FGenre = "Genre";
        FBitrate = "192";
        FHasTagInfo = true;
    }
    // Exposes the stored track so a test can tell it apart from the padded text that Track()
    // returns.
    [[nodiscard]] const QString& StoredTrack() const { return FTrack; }
};

TEST(MetaAudioBaseTest, TrackGetsALeadingZeroWhenItIsOneCharacter)
{
    // Only a one-character track gets the leading zero: empty stays empty, and "7/12" or "300" are
    // left as stored.
    const struct {
        const char* Stored;
        const char* Track;
    } cases[] = {{"", ""}, {"7", "07"}, {"9", "09"}, {"12", "12"}, {"7/12", "7/12"}, {"300", "300"}};
    for (const auto& c : cases)
        EXPECT_EQ(TFilledAudioInfo(c.Stored).Track(), c.Track) << c.Stored;
}

TEST(MetaAudioBaseTest, CopyValuesToCarriesTheComputedTrack)
{
    TFilledAudioInfo source("5");
    // The target starts with an empty track, and Reset clears the rest of its values so that
    // everything asserted below must come from the copy.
    TFilledAudioInfo target("");
    target.Reset();
    // The copy stores the padded track, so "5" arrives as "05" in the target's field, not only
    // through its getter.
    source.CopyValuesTo(target);
    EXPECT_EQ(target.StoredTrack(), "05");
    EXPECT_EQ(target.Track(), "05");
    EXPECT_TRUE(target.HasTagInfo());
    EXPECT_EQ(target.Artist(), "Artist");
    EXPECT_EQ(target.Album(), "Album");
    EXPECT_EQ(target.Title(), "Title");
    EXPECT_EQ(target.Year(), "1999");
    EXPECT_EQ(target.Comment(), "Comment");
    EXPECT_EQ(target.Genre(), "Genre");
    EXPECT_EQ(target.Bitrate(), "192");
}

TEST(MetaAudioBaseTest, ResetClearsEverything)
{
    TFilledAudioInfo info("5");
    info.Reset();
    EXPECT_FALSE(info.HasTagInfo());
    for (const QString& value : {info.Artist(), info.Album(), info.Title(), info.Year(), info.Comment(),
                                 info.Track(), info.Genre(), info.Bitrate()})
        EXPECT_EQ(value, "");
}

TEST(MetaAudioBaseTest, PartNamesAndTagValues)
{
    const char* names[] = {"aipNone",    "aipArtist", "aipAlbum", "aipTitle",  "aipYear",
                           "aipComment", "aipTrack",  "aipGenre", "aipBitrate"};
    // Names follow the enumeration order, so index i is the part with value i; lookup by name
    // ignores letter case.
    for (int i = 0; i <= aipBitrate; ++i) {
        EXPECT_EQ(TAudioBaseInfo::GetEnumName(TAudioInfoPart(i)), names[i]);
        EXPECT_EQ(TAudioBaseInfo::GetEnumValue(names[i], aipNone), TAudioInfoPart(i));
        EXPECT_EQ(TAudioBaseInfo::GetEnumValue(QString(names[i]).toUpper(), aipNone), TAudioInfoPart(i));
    }
    // An unknown name returns the default passed in, here aipTitle rather than aipNone.
    EXPECT_EQ(TAudioBaseInfo::GetEnumValue("aipLyrics", aipTitle), aipTitle);
    EXPECT_TRUE(TAudioBaseInfo::IsEnumName("AIPgenre"));
    // Names are not trimmed, so a trailing space makes a name unknown; empty text is never a name.
    EXPECT_FALSE(TAudioBaseInfo::IsEnumName("aipGenre "));
    EXPECT_FALSE(TAudioBaseInfo::IsEnumName(""));

    const TFilledAudioInfo info("4");
    const struct {
        const char* Tag;
        const char* Value; // none: not a tag name
    } cases[] = {{"aipArtist", "Artist"}, {"aipTrack", "04"},     {"aipBitrate", "192"},
                 {"aipNone", ""},         {"Artist", nullptr},    {"aipArtist2", nullptr},
                 {"aipartist", nullptr},  {"AIPBITRATE", nullptr}}; // tag names match exactly
    // value starts non-empty, so an expected empty result proves it was overwritten; aipNone is a
    // tag whose value is empty text. Only exact tag names return true.
    for (const auto& c : cases) {
        QString value = "before";
        EXPECT_EQ(info.GetTagValue(c.Tag, value), c.Value != nullptr) << c.Tag;
        if (c.Value) {
            EXPECT_EQ(value, c.Value) << c.Tag;
        }
    }
    // Unlike the enumeration lookup, matching the none tag is exact in letter case.
    EXPECT_TRUE(info.IsNoneTag("aipNone"));
    EXPECT_FALSE(info.IsNoneTag("AIPNONE"));
    // In a template a name in another letter case stays literal text.
    EXPECT_EQ(info.GetTaggedStr("aipartist:-:aipArtist"), "aipartist-Artist");
    EXPECT_FALSE(info.IsNoneTag("aipArtist"));
    EXPECT_FALSE(info.IsNoneTag("none"));
}

} // namespace
