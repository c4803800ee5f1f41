/*
 * Tests TSizeInfo's size formatting and the unit helpers that go with it. Each formatting case
 * builds a TSizeInfo from a byte count and renders it in one binary unit (1 KB is 1024 bytes),
 * with a chosen decimal separator, decimal count and thousands separator, then compares the text.
 * The expected texts fix half-up rounding of the exact quotient, the cap of nine decimals,
 * negative counts shown as zero, and digits that stay exact beyond double precision. Further tests
 * cover unit names, saturating unit-to-byte conversion, the stored enum identifiers and each
 * formatting step on its own.
 */
#include "fileprops/MetaSize.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();

// One formatting case: the byte count passed to Create, the arguments of FormatSize in order, and
// the expected UTF-8 text.
struct SizeCase {
    int64_t bytes;
    TSizeUnit unit;
    TDecSepType decSep;
    int decimals;
    TThousSepType thousSep;
    const char* expected;
};

// The failure message names the count, unit and decimals, so the failing row of a table can be
// found.
void ExpectFormats(const SizeCase& c)
{
    EXPECT_EQ(TSizeInfo::Create(c.bytes).FormatSize(c.unit, c.decSep, c.decimals, c.thousSep),
              QString::fromUtf8(c.expected))
        << c.bytes << " bytes, unit " << c.unit << ", " << c.decimals << " decimals";
}

// Expected texts computed independently with Python's decimal module
// (exact quotient, ROUND_HALF_UP, then grouping).
TEST(MetaSizeTest, FormatsRoundingAndUnits)
{
    // Traced: 1234567890 / 1048576 = 1177.383..., giving "1.177,38 MB"; 1536 / 1024 = 1.5 and 2560
    // / 1024 = 2.5 round up to 2 and 3; 128 / 1024 = 0.125 rounds to 0.13; 1023976 / 1024 =
    // 999.977 rounds to 1,000.
    const SizeCase cases[] = {
        {1234567890, suMegaByte, dstComma, 2, tstPoint, "1.177,38 MB"},
        {1234567890, suByte, dstPoint, 0, tstSpace, "1 234 567 890 B"},
        {1536, suKiloByte, dstPoint, 0, tstNone, "2 KB"},
        {0, suGigaByte, dstPoint, 2, tstNone, "0.00 GB"},
        {1023, suKiloByte, dstPoint, 3, tstNone, "0.999 KB"},
        {1023, suKiloByte, dstPoint, 2, tstNone, "1.00 KB"},
        {2560, suKiloByte, dstPoint, 0, tstNone, "3 KB"},
        {512, suKiloByte, dstPoint, 0, tstNone, "1 KB"},
        {511, suKiloByte, dstPoint, 0, tstNone, "0 KB"},
        {128, suKiloByte, dstPoint, 2, tstNone, "0.13 KB"},
        {1, suKiloByte, dstPoint, 3, tstNone, "0.001 KB"},
        {1023976, suKiloByte, dstPoint, 0, tstComma, "1,000 KB"},
        {1048575, suKiloByte, dstPoint, 2, tstComma, "1,024.00 KB"},
        // At most nine decimals, however many are asked for: 1/1024 = 0.0009765625.
        {1, suKiloByte, dstPoint, 12, tstNone, "0.000976563 KB"},
        {1, suKiloByte, dstPoint, std::numeric_limits<int>::max(), tstNone, "0.000976563 KB"},
        // Bytes never show decimals.
        {1023, suByte, dstPoint, 2, tstNone, "1023 B"},
        // Negative counts print as zero.
        {-5, suMegaByte, dstPoint, 2, tstNone, "0.00 MB"},
        {-5, suByte, dstComma, 2, tstPoint, "0 B"},
        {Int64Min, suKiloByte, dstPoint, 1, tstNone, "0.0 KB"},
        // Beyond double precision: every digit stays exact.
        {Int64Max, suByte, dstPoint, 2, tstApostrophe, "9'223'372'036'854'775'807 B"},
        {Int64Max, suPetaByte, dstPoint, 3, tstNone, "8192.000 PB"},
        {5 * (int64_t(1) << 50) + (int64_t(1) << 47), suPetaByte, dstComma, 2, tstNone, "5,13 PB"},
        {5 * (int64_t(1) << 50) + (int64_t(1) << 47) - 1, suPetaByte, dstComma, 2, tstNone, "5,12 PB"},
    };
    // The last two rows sit on a rounding edge: 5 PB + 2^47 bytes is exactly 5.125 PB and rounds
    // to 5,13, while one byte less falls just below and rounds to 5,12; 2^63 - 1 bytes is a hair
    // under 8192 PB.
    for (const SizeCase& c : cases)
        ExpectFormats(c);
}

TEST(MetaSizeTest, FormatsEverySeparatorPair)
{
    // 1234567890123 / 1024 = 1205632705.198..., so one decimal gives ,2 and two give ,20; tstNone
    // leaves the integer digits ungrouped, and with dstComma plus tstComma both separators are
    // commas.
    const SizeCase cases[] = {
        {1234567890123, suKiloByte, dstPoint, 3, tstNone, "1205632705.198 KB"},
        {1234567890123, suKiloByte, dstPoint, 3, tstPoint, "1.205.632.705.198 KB"},
        {1234567890123, suKiloByte, dstPoint, 3, tstComma, "1,205,632,705.198 KB"},
        {1234567890123, suKiloByte, dstPoint, 3, tstSpace, "1 205 632 705.198 KB"},
        {1234567890123, suKiloByte, dstPoint, 3, tstApostrophe, "1'205'632'705.198 KB"},
        {1234567890123, suKiloByte, dstComma, 3, tstNone, "1205632705,198 KB"},
        {1234567890123, suKiloByte, dstComma, 3, tstPoint, "1.205.632.705,198 KB"},
        {1234567890123, suKiloByte, dstComma, 3, tstComma, "1,205,632,705,198 KB"},
        {1234567890123, suKiloByte, dstComma, 3, tstSpace, "1 205 632 705,198 KB"},
        {1234567890123, suKiloByte, dstComma, 3, tstApostrophe, "1'205'632'705,198 KB"},
        {1234567890123, suKiloByte, dstComma, 0, tstPoint, "1.205.632.705 KB"},
        {1234567890123, suKiloByte, dstComma, 1, tstPoint, "1.205.632.705,2 KB"},
        {1234567890123, suKiloByte, dstComma, 2, tstPoint, "1.205.632.705,20 KB"},
    };
    for (const SizeCase& c : cases)
        ExpectFormats(c);
}

TEST(MetaSizeTest, UnitNames)
{
    const struct {
        TSizeUnit unit;
        const char* shortName;
        const char* longName;
    } names[] = {{suByte, "B", "Byte"},          {suKiloByte, "KB", "KiloByte"},
                 {suMegaByte, "MB", "MegaByte"}, {suGigaByte, "GB", "GigaByte"},
                 {suTeraByte, "TB", "TeraByte"}, {suPetaByte, "PB", "PetaByte"}};
    for (const auto& n : names) {
        EXPECT_EQ(GetSizeUnitShortName(n.unit), QString::fromLatin1(n.shortName));
        EXPECT_EQ(GetSizeUnitLongName(n.unit), QString::fromLatin1(n.longName));
    }
}

TEST(MetaSizeTest, SizeUnitToBytesMultipliesAndSaturates)
{
    // Negative values are multiplied too (-3 GB = -3221225472); a product outside the int64 range
    // clamps to the nearer bound, so 8192 PB gives Int64Max and -8193 PB gives Int64Min, while
    // -8192 PB is exactly Int64Min.
    const struct {
        TSizeUnit unit;
        int64_t value;
        int64_t expected;
    } cases[] = {
        {suByte, 3, 3},
        {suKiloByte, 2, 2048},
        {suGigaByte, -3, -3221225472},
        {suPetaByte, 1, int64_t(1) << 50},
        {suPetaByte, 8191, 8191 * (int64_t(1) << 50)},
        // 8192 PB is 2^63, one past the largest count.
        {suPetaByte, 8192, Int64Max},
        {suPetaByte, 10000000, Int64Max},
        {suKiloByte, Int64Max, Int64Max},
        {suPetaByte, -8192, Int64Min},
        {suPetaByte, -8193, Int64Min},
        {suTeraByte, Int64Min, Int64Min},
        {suByte, Int64Max, Int64Max},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeUnitToBytes(c.unit, c.value), c.expected) << c.unit << " " << c.value;
}

// The identifiers are the stored form in profile files.
template <typename E> void ExpectNames(std::initializer_list<std::pair<E, const char*>> members)
{
    // The count must match the list, so a new enum member fails here until it is listed with its
    // name.
    EXPECT_EQ(EnumCount<E>(), members.size());
    for (const auto& [member, name] : members) {
        EXPECT_EQ(EnumToName(member), QLatin1String(name));
        // Each name also parses back to its member, which ties the stored text to the enum in both
        // directions.
        EXPECT_EQ(EnumFromName<E>(QString::fromLatin1(name)), member);
    }
}

TEST(MetaSizeTest, IdentifiersRoundTrip)
{
    ExpectNames<TSizeUnit>({{suByte, "suByte"},
                            {suKiloByte, "suKiloByte"},
                            {suMegaByte, "suMegaByte"},
                            {suGigaByte, "suGigaByte"},
                            {suTeraByte, "suTeraByte"},
                            {suPetaByte, "suPetaByte"}});
    ExpectNames<TDecSepType>({{dstPoint, "dstPoint"}, {dstComma, "dstComma"}});
    ExpectNames<TThousSepType>({{tstNone, "tstNone"},
                                {tstPoint, "tstPoint"},
                                {tstComma, "tstComma"},
                                {tstSpace, "tstSpace"},
                                {tstApostrophe, "tstApostrophe"}});
}

TEST(MetaSizeTest, FormattingSteps)
{
    // Zero or negative decimals give an empty pattern, and the count is capped at nine zeros.
    EXPECT_EQ(TSizeInfo::GetDecimalsPattern(3), QStringLiteral(".000"));
    EXPECT_EQ(TSizeInfo::GetDecimalsPattern(0), QString());
    EXPECT_EQ(TSizeInfo::GetDecimalsPattern(-1), QString());
    EXPECT_EQ(TSizeInfo::GetDecimalsPattern(std::numeric_limits<int>::max()), QStringLiteral(".000000000"));
    // tstNone still maps to a point character here, even though the formatted output for tstNone
    // shows no grouping.
    EXPECT_EQ(TSizeInfo::GetThousandSeparator(tstNone), QLatin1Char('.'));
    EXPECT_EQ(TSizeInfo::GetDecimalSeparator(dstComma), QLatin1Char(','));
    // GetValueInUnit takes the unit as its index: 3 << 20 bytes in index 2 (MB) is 3.0, and a
    // negative count gives 0.
    EXPECT_EQ(TSizeInfo::Create(3 << 20).GetValueInUnit(2), 3.0L);
    EXPECT_EQ(TSizeInfo::Create(-1).GetValueInUnit(0), 0.0L);
}

} // namespace
