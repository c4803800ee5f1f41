/*
 * Tests how a single filter condition (TFilterItem) and a list of conditions (TFilterItemList)
 * judge an item through IAmFilterable::GetData. Condition builds a condition through its setters,
 * and ExpectCases checks it against a TFakeItem that holds at most one property value. The tests
 * pin the rules for text alternatives, integers, sizes in units, dates under a pinned locale and
 * yes/no properties. They also check that a later change is seen by the next evaluation and that a
 * list stops at the first failing condition. The last tests cover copying, the comparisons offered
 * per value kind, translated captions and saving to and loading from XML.
 */
#include "fileprops/FilePropertiesFilter.h"

#include "rtl/Translation.h"
#include "support/PinnedLocale.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// An item with a fixed text per property; every other property is the empty text.
class TFakeItem : public IAmFilterable {
public:
    // Keys the values by property; if a property is listed twice, std::map keeps only the first
    // value.
    TFakeItem(std::initializer_list<std::pair<const TFileProperty, QString>> values) : FValues(values) {}

    // Records every property it is asked for before answering, so a test can see which conditions
    // a list actually evaluated.
    [[nodiscard]] QString GetData(TFileProperty AKind) const override
    {
        Asked.push_back(AKind);
        const auto it = FValues.find(AKind);
        return it == FValues.end() ? QString() : it->second;
    }

    // Mutable because GetData is const yet appends to it.
    mutable std::vector<TFileProperty> Asked;

private:
    std::map<TFileProperty, QString> FValues;
};

// The size unit defaults to bytes, so only size cases need to pass one.
TFilterItem Condition(TFileProperty property, TCompareType compareType, const QString& text,
                      TSizeUnit unit = suByte)
{
    TFilterItem item;
    item.SetFileProperty(property);
    item.SetCompareType(compareType);
    item.SetText(text);
    item.SetSizeUnit(unit);
    return item;
}

// One expected result: a condition built from property, compareType, text and unit, tried on an
// item holding value for that property.
struct Case {
    TFileProperty property;
    TCompareType compareType;
    const char* text;
    const char* value; // nullptr: the item has no value for the property
    bool holds;
    TSizeUnit unit = suByte;
};

// Each failing case prints the property ident, the comparison name, the text and the value, so the
// failing row can be found.
void ExpectCases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        // With no value, the fake item answers the empty QString for every property.
        const TFakeItem item = c.value ? TFakeItem{{c.property, QString::fromUtf8(c.value)}} : TFakeItem{};
        EXPECT_EQ(Condition(c.property, c.compareType, QString::fromUtf8(c.text), c.unit).IsValid(item),
                  c.holds)
            << FilePropertyToIdent(c.property).toStdString() << " " << EnumToName(c.compareType).toStdString()
            << " '" << c.text << "' on '" << (c.value ? c.value : "(none)") << "'";
    }
}

// With no property or no comparison chosen, the condition holds whatever the text and value.
TEST(FilePropertiesFilterTest, EmptyPropertyAndEmptyComparisonHold)
{
    ExpectCases({
        {sokNone, cmpIsEqual, "x", "y", true},
        {sokName, cmpUnknown, "x", "y", true},
        {sokSize, cmpUnknown, "abc", nullptr, true},
    });
}

// The text splits into alternatives at "|". The positive comparisons hold when any alternative
// matches, ignoring case. The "Not" variants hold only when none matches: "jpg|png" on "notes.txt"
// fails ContainsStr and passes ContainsNotStr.
TEST(FilePropertiesFilterTest, TextComparisonsWithAlternatives)
{
    ExpectCases({
        {sokName, cmpContainsStr, "jpg|png", "Urlaub.JPG", true},
        {sokName, cmpContainsStr, "jpg|png", "bild.png", true},
        {sokName, cmpContainsStr, "jpg|png", "notes.txt", false},
        {sokName, cmpContainsNotStr, "jpg|png", "Urlaub.JPG", false},
        {sokName, cmpContainsNotStr, "jpg|png", "bild.png", false},
        {sokName, cmpContainsNotStr, "jpg|png", "notes.txt", true},
        {sokName, cmpStartsStr, "foo|URL", "Urlaub.jpg", true},
        {sokName, cmpStartsNotStr, "foo|URL", "Urlaub.jpg", false},
        {sokName, cmpStartsNotStr, "foo|bar", "Urlaub.jpg", true},
        {sokName, cmpEndsStr, ".gif|.jpg", "Urlaub.JPG", true},
        {sokName, cmpEndsStr, "urlaub", "Urlaub.JPG", false},
        {sokName, cmpEndsNotStr, ".png|.gif", "Urlaub.jpg", true},
        {sokName, cmpEndsNotStr, ".png|.jpg", "Urlaub.jpg", false},
        // Line breaks separate alternatives as "|" does.
        {sokName, cmpContainsStr, "gif\njpg", "Urlaub.jpg", true},
        {sokName, cmpContainsStr, "gif\r\nbmp", "Urlaub.jpg", false},
        // Umlauts compare without regard to case as well.
        {sokIptcCity, cmpContainsStr, "MÜNCHEN", "München", true},
    });
}

// A text made only of separators yields no alternatives, and then positive and negative
// comparisons both hold, even when there is no value.
TEST(FilePropertiesFilterTest, TextsWithoutAlternativesHold)
{
    ExpectCases({
        {sokName, cmpContainsStr, "", "a.jpg", true},
        {sokName, cmpContainsStr, "|", "a.jpg", true},
        {sokName, cmpContainsStr, "||\n|", "a.jpg", true},
        {sokName, cmpContainsNotStr, "", "a.jpg", true},
        {sokName, cmpStartsStr, "|", nullptr, true},
        {sokName, cmpEndsNotStr, "", "a.jpg", true},
    });
}

// Emptiness looks at the value alone: "Canon" as the condition text does not stop IsEmpty from
// holding on a missing value.
TEST(FilePropertiesFilterTest, EmptinessIgnoresTheConditionText)
{
    ExpectCases({
        {sokExifCameraMake, cmpIsEmpty, "", nullptr, true},
        {sokExifCameraMake, cmpIsEmpty, "Canon", nullptr, true},
        {sokExifCameraMake, cmpIsEmpty, "", "Canon", false},
        {sokExifCameraMake, cmpIsNotEmpty, "", nullptr, false},
        {sokExifCameraMake, cmpIsNotEmpty, "x", "Canon", true},
    });
}

TEST(FilePropertiesFilterTest, TextPropertyWithNumericComparison)
{
    // Only reachable from a hand-edited profile: no alternative can pass.
    ExpectCases({
        {sokName, cmpIsEqual, "a.jpg", "a.jpg", false},
        {sokName, cmpLessThan, "b", "a", false},
        {sokName, cmpIsUnequal, "b", "a", false},
        {sokName, cmpIsEqual, "", "a.jpg", true},
        {sokName, cmpGreaterThan, "|", "a.jpg", true},
    });
}

// A missing value fails every ordering. A text that does not read as an integer fails even
// IsUnequal. "05" reads as 5. 2147483648 is one more than the largest 32-bit int, so it reads as
// no integer.
TEST(FilePropertiesFilterTest, IntegerComparisons)
{
    ExpectCases({
        {sokImageWidth, cmpLessThan, "1000", "640", true},
        {sokImageWidth, cmpLessThan, "1000", "1000", false},
        {sokImageWidth, cmpLessThan, "1000", nullptr, false},
        {sokImageWidth, cmpLessThanOrEqual, "1000", "1000", true},
        {sokImageWidth, cmpGreaterThan, "1000", "1000", false},
        {sokImageWidth, cmpGreaterThanOrEqual, "1000", "1000", true},
        {sokImageWidth, cmpIsEqual, "640", "640", true},
        {sokImageWidth, cmpIsUnequal, "640", "640", false},
        {sokImageWidth, cmpIsUnequal, "640", "641", true},
        {sokAudioYear, cmpLessThan, "0", "-5", true},
        {sokAudioYear, cmpIsUnequal, "", "1999", false},
        {sokAudioYear, cmpIsUnequal, "neunzehn", "1999", false},
        {sokAudioTrack, cmpIsEqual, "5", "05", true},
        // Beyond the 32-bit range neither value nor text reads as an integer.
        {sokAudioBitrate, cmpGreaterThan, "0", "2147483648", false},
        {sokAudioBitrate, cmpLessThan, "2147483648", "1", false},
        {sokAudioBitrate, cmpIsEqual, "2147483647", "2147483647", true},
        // The text comparisons stay text comparisons on numbers.
        {sokImageWidth, cmpContainsStr, "64", "640", true},
        {sokImageWidth, cmpContainsNotStr, "64", "640", false},
    });
}

// The condition text is multiplied by the unit before comparing: 1 MB is 1048576, so 1048577 bytes
// is greater and 1048576 is not, and 10 KB equals 10240. An empty or missing value fails.
TEST(FilePropertiesFilterTest, SizeComparisonsInUnits)
{
    ExpectCases({
        {sokSize, cmpGreaterThan, "1", "1048577", true, suMegaByte},
        {sokSize, cmpGreaterThan, "1", "1048576", false, suMegaByte},
        {sokSize, cmpGreaterThan, "1", "", false, suMegaByte},
        {sokSize, cmpGreaterThan, "1", nullptr, false, suMegaByte},
        {sokSize, cmpIsEqual, "10", "10240", true, suKiloByte},
        {sokSize, cmpIsEqual, "10", "10", true, suByte},
        // 64-bit: 4 GB are 4294967296 bytes.
        {sokSize, cmpGreaterThan, "4", "4294967297", true, suGigaByte},
        {sokSize, cmpLessThanOrEqual, "4", "4294967296", true, suGigaByte},
        {sokSize, cmpLessThan, "4", "4294967296", false, suGigaByte},
        {sokSize, cmpLessThan, "viel", "1", false, suGigaByte},
    });
}

// The value 14:30:05.000 lies before the condition's 14:30:05.500. So LessThan holds, IsEqual
// fails, and 14:30:06 counts as greater.
TEST(FilePropertiesFilterTest, DatesInTheSecondOfTheConditionDate)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    // The item writes whole seconds; the condition date carries 500 milliseconds.
    const char* sameSecond = "10.01.2012 14:30:05";
    // The value one second later, past the condition's 500 milliseconds.
    const char* nextSecond = "10.01.2012 14:30:06";
    const char* when = "20120110T143005";
    ExpectCases({
        {sokModificationDate, cmpLessThan, when, sameSecond, true},
        {sokModificationDate, cmpLessThanOrEqual, when, sameSecond, true},
        {sokModificationDate, cmpIsEqual, when, sameSecond, false},
        {sokModificationDate, cmpIsUnequal, when, sameSecond, true},
        {sokModificationDate, cmpGreaterThan, when, sameSecond, false},
        {sokModificationDate, cmpGreaterThanOrEqual, when, sameSecond, false},
        {sokModificationDate, cmpGreaterThan, when, nextSecond, true},
        {sokModificationDate, cmpGreaterThanOrEqual, when, nextSecond, true},
        {sokModificationDate, cmpLessThan, when, nextSecond, false},
        {sokCreationDate, cmpLessThan, "20120110T143004", sameSecond, false},
        {sokCreationDate, cmpGreaterThan, "20120110T143004", sameSecond, true},
    });
}

// "10.01.2012" reads as midnight. It lies before the condition's 00:00:00.500, so LessThan holds
// and IsEqual fails. It lies after 23:59:59.500 on the ninth, so GreaterThan holds.
TEST(FilePropertiesFilterTest, DatesShownWithoutTime)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    // A photo date at midnight is shown as the day alone.
    ExpectCases({
        {sokExifDate, cmpLessThan, "20120110T000000", "10.01.2012", true},
        {sokExifDate, cmpIsEqual, "20120110T000000", "10.01.2012", false},
        {sokExifDate, cmpGreaterThan, "20120109T235959", "10.01.2012", true},
        {sokExifDate, cmpLessThan, "20120109T235959", "10.01.2012", false},
        {sokExifDate, cmpGreaterThanOrEqual, "20110101T000000", "10.01.2012", true},
    });
}

// A missing or unreadable value fails. So does a condition text not in the yyyyMMddThhmmss form,
// an empty text, or an impossible date such as 30 February. Each of these fails even IsUnequal.
TEST(FilePropertiesFilterTest, DatesThatDoNotReadFail)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    ExpectCases({
        {sokExifDate, cmpIsUnequal, "20120110T143005", nullptr, false},
        {sokExifDate, cmpIsUnequal, "20120110T143005", "gestern", false},
        {sokExifDate, cmpIsUnequal, "2012-01-10", "10.01.2012 14:30:05", false},
        {sokExifDate, cmpIsUnequal, "", "10.01.2012 14:30:05", false},
        {sokExifDate, cmpIsUnequal, "20120230T000000", "10.01.2012 14:30:05", false},
        // Text comparisons read date texts as texts.
        {sokExifDate, cmpContainsStr, "2012", "10.01.2012 14:30:05", true},
    });
}

// Under en_US, "2:30:05 PM" reads as 14:30:05 and "2:30:05 AM" as 02:30:05, which lies before
// 14:30:04.500.
TEST(FilePropertiesFilterTest, DatesInTwelveHourClock)
{
    qmtest::TPinnedLocale pin("en_US.UTF-8", "America/New_York");
    ExpectCases({
        {sokModificationDate, cmpLessThan, "20120110T143005", "1/10/2012 2:30:05 PM", true},
        {sokModificationDate, cmpGreaterThan, "20120110T143004", "1/10/2012 2:30:05 PM", true},
        {sokModificationDate, cmpGreaterThan, "20120110T143004", "1/10/2012 2:30:05 AM", false},
    });
}

// Only the value decides, regardless of comparison and text. "True" holds and "False" fails, for
// the has-data and has-no-data properties alike, and the lowercase "false" fails too.
TEST(FilePropertiesFilterTest, YesNoConditionsIgnoreComparisonAndText)
{
    ExpectCases({
        {sokHasExifData, cmpUnknown, "", "True", true},
        {sokHasExifData, cmpIsEmpty, "", "True", true},
        {sokHasExifData, cmpUnknown, "", "False", false},
        {sokHasExifData, cmpContainsNotStr, "False", "False", false},
        {sokHasNoExifData, cmpIsEqual, "True", "False", false},
        {sokHasNoExifData, cmpIsEqual, "False", "True", true},
        {sokHasImageData, cmpUnknown, "", "false", false},
        // A text that reads as neither counts as true.
        {sokHasAudioData, cmpUnknown, "", "vielleicht", true},
    });
}

// Text, comparison, unit, property and Assign each change the outcome of the very next IsValid, so
// none of them leaves an earlier result in force.
TEST(FilePropertiesFilterTest, EveryChangeAfterAnEvaluationIsSeenByTheNext)
{
    qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
    const TFakeItem item{{sokName, "bild.png"},
                         {sokSize, "2048"},
                         {sokImageWidth, "640"},
                         {sokModificationDate, "10.01.2012 14:30:05"}};
    TFilterItem c = Condition(sokName, cmpEndsStr, "jpg|gif");
    EXPECT_FALSE(c.IsValid(item));
    c.SetText("jpg|png");
    EXPECT_TRUE(c.IsValid(item));
    c.SetCompareType(cmpEndsNotStr);
    EXPECT_FALSE(c.IsValid(item));

    // 1 KB is 1024 bytes, so a 2048-byte file is greater.
    c.Assign(Condition(sokSize, cmpGreaterThan, "1", suKiloByte));
    EXPECT_TRUE(c.IsValid(item)); // 2048 > 1024
    c.SetSizeUnit(suMegaByte);
    EXPECT_FALSE(c.IsValid(item)); // 2048 > 1048576
    c.SetText("2047");
    c.SetSizeUnit(suByte);
    EXPECT_TRUE(c.IsValid(item));
    // Only the file size scales the text by the unit.
    c.Assign(Condition(sokImageWidth, cmpGreaterThan, "4", suKiloByte));
    EXPECT_TRUE(c.IsValid(item)); // 640 > 4
    c.SetFileProperty(sokSize);
    EXPECT_FALSE(c.IsValid(item)); // 2048 > 4096

    // 14:30:05 does not lie after 14:30:05.500; one second earlier in the text makes it lie after.
    c.Assign(Condition(sokModificationDate, cmpGreaterThan, "20120110T143005"));
    EXPECT_FALSE(c.IsValid(item));
    c.SetText("20120110T143004");
    EXPECT_TRUE(c.IsValid(item));
}

// An empty list holds for any item, even one with no values; a filled list holds only when every
// condition does.
TEST(FilePropertiesFilterTest, ListHoldsWhenEveryConditionHolds)
{
    const TFakeItem jpeg{{sokName, "a.jpg"}, {sokImageWidth, "800"}};
    TFilterItemList list;
    EXPECT_TRUE(list.IsValid(jpeg));
    EXPECT_TRUE(list.IsValid(TFakeItem{}));

    list.Add().Assign(Condition(sokName, cmpEndsStr, "jpg"));
    list.Add().Assign(Condition(sokImageWidth, cmpGreaterThan, "640"));
    EXPECT_TRUE(list.IsValid(jpeg));
    // A width of 640 fails GreaterThan "640", so the whole list fails.
    EXPECT_FALSE(list.IsValid(TFakeItem{{sokName, "a.jpg"}, {sokImageWidth, "640"}}));

    // Stops at the first condition that fails.
    const TFakeItem text{{sokName, "a.txt"}};
    EXPECT_FALSE(list.IsValid(text));
    // Only the name was asked for, so the width condition was never evaluated.
    EXPECT_EQ(text.Asked, std::vector<TFileProperty>{sokName});
}

// Assign replaces the list's earlier items with separate copies, so editing, deleting or inserting
// in the copy leaves the source unchanged.
TEST(FilePropertiesFilterTest, AssignMakesDeepCopies)
{
    TFilterItemList source;
    source.Add().Assign(Condition(sokName, cmpContainsStr, "jpg"));
    source.Add().Assign(Condition(sokSize, cmpGreaterThan, "1", suMegaByte));

    TFilterItemList copy;
    copy.Add().Assign(Condition(sokPath, cmpIsEmpty, ""));
    copy.Assign(source);
    // The one earlier item in copy is gone, leaving the source's two.
    ASSERT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy.Items(1).FileProperty(), sokSize);
    EXPECT_EQ(copy.Items(1).SizeUnit(), suMegaByte);
    EXPECT_EQ(copy.Items(1).Text(), "1");
    EXPECT_NE(&copy.Items(0), &source.Items(0));

    copy.Items(0).SetText("png");
    copy.Delete(1);
    EXPECT_EQ(source.Items(0).Text(), "jpg");
    EXPECT_EQ(source.Count(), 2u);

    // Insert(0) shifts the earlier items back by one place.
    copy.Insert(0).Assign(Condition(sokExtension, cmpEndsStr, "x"));
    EXPECT_EQ(copy.Items(0).FileProperty(), sokExtension);
    EXPECT_EQ(copy.Items(1).Text(), "png");
}

TEST(FilePropertiesFilterTest, ComparisonsOfferedPerValueKind)
{
    // Both bounds are included, and every enum value between them must be a valid comparison.
    auto range = [](int from, int to) {
        TCompareTypes set;
        for (int i = from; i <= to; ++i)
            set.Include(TCompareType(i));
        return set;
    };
    const TCompareTypes numeric =
        range(cmpContainsStr, cmpContainsNotStr) + range(cmpIsEqual, cmpGreaterThanOrEqual);
    // Text properties get the first eight comparisons. Integers, sizes and dates get contains and
    // contains-not, plus equality and the orderings.
    EXPECT_TRUE(AllowedCompareTypes(pvkNone).Empty());
    EXPECT_EQ(AllowedCompareTypes(pvkText), range(1, 8));
    EXPECT_EQ(AllowedCompareTypes(pvkInteger), numeric);
    EXPECT_EQ(AllowedCompareTypes(pvkSize), numeric);
    EXPECT_EQ(AllowedCompareTypes(pvkDateTime), numeric);
}

TEST(FilePropertiesFilterTest, CaptionsAreRegisteredAndTranslated)
{
    // The first checks expect German captions, and cmpUnknown has an empty caption.
    EXPECT_EQ(GetCompareTypeCaption(cmpUnknown), "");
    EXPECT_EQ(GetCompareTypeCaption(cmpGreaterThan), QString::fromUtf8("Ist größer als"));
    EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(QStringLiteral("Ist kleiner gleich")));

    const TLanguageType before = LanguageManager().Language();
    // After the language file is loaded and English is chosen, every caption from contains through
    // greater-or-equal must differ from its German form.
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    LanguageManager().SetLanguage(lngEn);
    for (int i = cmpContainsStr; i <= cmpGreaterThanOrEqual; ++i) {
        const auto compareType = TCompareType(i);
        EXPECT_NE(GetCompareTypeCaption(compareType), CompareTypeCaptionGerman(compareType)) << i;
    }
    EXPECT_EQ(GetCompareTypeCaption(cmpContainsNotStr), "Does not contain");
    // Puts back the language found at the start, so later tests see the same captions.
    LanguageManager().SetLanguage(before);
}

TEST(FilePropertiesFilterTest, ConditionsKeepTheirPublishedProperties)
{
    const QStringList names{"FileProperty", "CompareType", "SizeUnit", "Text"};
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("Item");
    // Properties are written as child elements named after each property, with enum values written
    // as names and the text kept with its blanks and "|" unchanged.
    SaveProperties(element, Condition(sokSize, cmpLessThanOrEqual, " 10|x ", suKiloByte), names);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    EXPECT_EQ(out.str(),
              "<Item><FileProperty>sokSize</FileProperty><CompareType>cmpLessThanOrEqual</CompareType>"
              "<SizeUnit>suKiloByte</SizeUnit><Text> 10|x </Text></Item>");

    // Saves each compare type value from 0 through 14 into the same element and reads it back into
    // a fresh item.
    for (int i = 0; i < 15; ++i) {
        SaveProperties(element, Condition(sokExifDate, TCompareType(i), "20120110T143005"), names);
        TFilterItem read;
        LoadProperties(element, read, names);
        EXPECT_EQ(read.CompareType(), TCompareType(i));
        EXPECT_EQ(read.FileProperty(), sokExifDate);
        // The size unit reads back as suByte, the value that Condition gives by default.
        EXPECT_EQ(read.SizeUnit(), suByte);
        EXPECT_EQ(read.Text(), "20120110T143005");
    }
}

} // namespace
