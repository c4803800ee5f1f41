/*
 * Tests how enums get names and back: each enum supplies its name table through an EnumNames
 * overload that takes the enum, and compile-time checks judge whether a table is sound. The
 * runtime tests round-trip every member through its name and check that lookup is exact unless
 * ASCII case is ignored. They also check that values outside the table map to no name.
 */
#include "rtl/EnumNames.h"

#include <gtest/gtest.h>

namespace {

enum TFrameLine { linLeft, linTop, linRight, linBottom };
inline constexpr std::string_view TFrameLineNames[] = {"linLeft", "linTop", "linRight", "linBottom"};
constexpr std::span<const std::string_view> EnumNames(TFrameLine)
{
    return TFrameLineNames;
}
// A table of four distinct identifiers is sound, and the count is taken from the table's length.
static_assert(EnumNamesAreSound<TFrameLine>());
static_assert(EnumCount<TFrameLine>() == 4);

enum class TClash { a, b };
inline constexpr std::string_view TClashNames[] = {"clsValue", "clsVALUE"};
constexpr std::span<const std::string_view> EnumNames(TClash)
{
    return TClashNames;
}
static_assert(!EnumNamesAreSound<TClash>(), "names equal but for case are caught");

enum class TBadName { a };
inline constexpr std::string_view TBadNameNames[] = {"bad name"};
constexpr std::span<const std::string_view> EnumNames(TBadName)
{
    return TBadNameNames;
}
// A name with a space in it makes the table unsound, just as a case-only clash does.
static_assert(!EnumNamesAreSound<TBadName>());

TEST(EnumNamesTest, EveryMemberRoundTripsThroughItsIdentifier)
{
    for (std::size_t i = 0; i < EnumCount<TFrameLine>(); ++i) {
        // Dereferencing is safe here because i stays below the count; past it, EnumFromOrdinal
        // gives an empty optional (see the last test).
        const TFrameLine m = *EnumFromOrdinal<TFrameLine>(i);
        EXPECT_EQ(EnumToName(m), QString::fromLatin1(TFrameLineNames[i]));
        // Reading back the name that EnumToName produced must give the same member, so the two
        // directions agree for every ordinal.
        EXPECT_EQ(EnumFromName<TFrameLine>(EnumToName(m)), m);
    }
}

TEST(EnumNamesTest, LookupIsExactUnlessAsciiCaseIsIgnored)
{
    EXPECT_FALSE(EnumFromName<TFrameLine>(u"LINTOP").has_value());
    // With IgnoreAsciiCase, "LINTOP" and "linTop" fold to the same letters, so the exact miss
    // above becomes a hit.
    EXPECT_EQ(EnumFromName<TFrameLine>(u"LINTOP", TNameMatch::IgnoreAsciiCase), linTop);
    EXPECT_EQ(EnumFromName<TFrameLine>(u"linbottom", TNameMatch::IgnoreAsciiCase), linBottom);
    // Only A-Z fold: a dotless or Kelvin look-alike is no match.
    EXPECT_FALSE(EnumFromName<TFrameLine>(u"l\u0131nTop", TNameMatch::IgnoreAsciiCase).has_value());
    // Folding still needs the whole name: the prefix "linTo" and the empty string both fail rather
    // than matching the first or nearest member.
    EXPECT_FALSE(EnumFromName<TFrameLine>(u"linTo", TNameMatch::IgnoreAsciiCase).has_value());
    EXPECT_FALSE(EnumFromName<TFrameLine>(u"", TNameMatch::IgnoreAsciiCase).has_value());
    // EnumFromNameOr hands back the given fallback instead of an empty optional when no name
    // matches.
    EXPECT_EQ(EnumFromNameOr<TFrameLine>(u"unknown", linRight), linRight);
}

TEST(EnumNamesTest, ValuesOutsideTheTableHaveNoName)
{
    // 4 is one past linBottom and -1 is before linLeft. Both give an empty QString instead of
    // indexing outside the name table.
    EXPECT_EQ(EnumToName(TFrameLine(4)), QString());
    EXPECT_EQ(EnumToName(TFrameLine(-1)), QString());
    EXPECT_FALSE(EnumFromOrdinal<TFrameLine>(4).has_value());
}

} // namespace
