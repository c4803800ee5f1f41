/*
 * Tests TSet, a set over an enumeration. The enumeration's member names come from an EnumNames
 * overload declared beside it, with index i naming value i. The tests cover the text form in
 * declaration order, reading it back with exact or ASCII-case-insensitive matching, sets wider
 * than 64 members, and union, difference and intersection.
 */
#include "rtl/TypedSet.h"

#include <gtest/gtest.h>

#include <array>

namespace {

enum TFrameLine { linLeft, linTop, linRight, linBottom };
inline constexpr std::string_view TFrameLineNames[] = {"linLeft", "linTop", "linRight", "linBottom"};
// Returns the name table; its order must match the enumerator values.
constexpr std::span<const std::string_view> EnumNames(TFrameLine)
{
    return TFrameLineNames;
}
using TFrameLines = TSet<TFrameLine>;

// Seventy members named w00 .. w69: wider than any machine word.
enum class TWide : int {};
constexpr std::size_t WideCount = 70;
// Builds each name as 'w' plus the tens and ones digit, so i = 64 gives "w64". The names live in a
// constexpr array with no terminator, which is why WideNames gives each view an explicit length of
// 3.
constexpr auto WideStorage = [] {
    std::array<std::array<char, 3>, WideCount> names{};
    for (std::size_t i = 0; i < WideCount; ++i)
        names[i] = {'w', char('0' + i / 10), char('0' + i % 10)};
    return names;
}();
constexpr auto WideNames = [] {
    std::array<std::string_view, WideCount> names{};
    for (std::size_t i = 0; i < WideCount; ++i)
        names[i] = std::string_view(WideStorage[i].data(), 3);
    return names;
}();
constexpr std::span<const std::string_view> EnumNames(TWide)
{
    return WideNames;
}
// Checked at compile time: the build fails if EnumNamesAreSound rejects the TWide name table.
static_assert(EnumNamesAreSound<TWide>());

TEST(TypedSetTest, TextListsMembersInDeclarationOrder)
{
    EXPECT_EQ(TFrameLines({linBottom, linLeft}).ToText(), "linLeft,linBottom");
    EXPECT_EQ(TFrameLines::All().ToText(), "linLeft,linTop,linRight,linBottom");
    EXPECT_EQ(TFrameLines().ToText(), "");
}

// Order in the text does not matter, brackets and spaces after commas are accepted, and empty text
// gives the empty set. Repeated and empty items are ignored. An unknown name or a case mismatch
// under Exact gives nullopt.
TEST(TypedSetTest, ReadsItsTextForms)
{
    struct Case {
        const char16_t* text;
        std::optional<TFrameLines> expected;
        TNameMatch match = TNameMatch::Exact;
    };
    for (const Case& c :
         {Case{u"linTop,linLeft", TFrameLines{linLeft, linTop}},
          Case{u"[linLeft, linTop]", TFrameLines{linLeft, linTop}}, Case{u"", TFrameLines{}},
          Case{u"linRight,,linRight", TFrameLines{linRight}}, Case{u"linLeft,linMiddle", std::nullopt},
          Case{u"LINTOP", std::nullopt},
          Case{u"LINTOP,linbottom", TFrameLines{linTop, linBottom}, TNameMatch::IgnoreAsciiCase}}) {
        EXPECT_EQ(TFrameLines::FromText(QStringView(c.text), c.match), c.expected)
            << QString::fromUtf16(c.text).toStdString();
    }
}

// Members 0, 64 and 69 straddle the 64-bit boundary. Count, Contains and the text form must all
// see past it.
TEST(TypedSetTest, HoldsMembersBeyondSixtyFour)
{
    TSet<TWide> s{TWide(69), TWide(0), TWide(64)};
    EXPECT_EQ(s.Count(), 3u);
    EXPECT_TRUE(s.Contains(TWide(64)));
    EXPECT_FALSE(s.Contains(TWide(63)));
    EXPECT_EQ(s.ToText(), "w00,w64,w69");
    EXPECT_EQ(TSet<TWide>::FromText(s.ToText()), s);
    EXPECT_EQ(TSet<TWide>::All().Count(), WideCount);
    s.Include(TWide(70)); // outside the enumeration: ignored
    EXPECT_EQ(s.Count(), 3u);
}

// Here + is union, - is difference and * is intersection. Excluding a member twice leaves the set
// as after the first call.
TEST(TypedSetTest, SetOperations)
{
    const TFrameLines a{linLeft, linTop};
    const TFrameLines b{linTop, linRight};
    EXPECT_EQ(a + b, (TFrameLines{linLeft, linTop, linRight}));
    EXPECT_EQ(a - b, (TFrameLines{linLeft}));
    EXPECT_EQ(a * b, (TFrameLines{linTop}));
    TFrameLines c = a;
    c.Exclude(linLeft);
    c.Exclude(linLeft);
    EXPECT_EQ(c.Members(), std::vector<TFrameLine>{linTop});
    EXPECT_TRUE((a * TFrameLines{linBottom}).Empty());
}

} // namespace
