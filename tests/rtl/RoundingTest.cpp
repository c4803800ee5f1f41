/*
 * Checks the int64 rounding helpers: Round takes halves to the even neighbour,
 * RoundHalfAwayFromZero away from zero, and all five helpers saturate at the int64 limits, with
 * NaN giving 0. RoundToInt and ClampToInt clamp to the int range.
 */
#include "rtl/Rounding.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(RoundingTest, RoundTakesHalvesToTheEvenNeighbour)
{
    struct Case {
        double value;
        int64_t even, awayFromZero;
    };
    // Values just off a half agree in both modes; 0.49999999999999994, the largest double below
    // 0.5, must give 0; 4503599627370497 is 2^52+1, an odd whole number where doubles lie 1 apart,
    // and must pass through unchanged.
    for (const Case c : {Case{0.5, 0, 1}, Case{1.5, 2, 2}, Case{2.5, 2, 3}, Case{3.5, 4, 4},
                         Case{-0.5, 0, -1}, Case{-1.5, -2, -2}, Case{-2.5, -2, -3}, Case{2.4999999, 2, 2},
                         Case{2.5000001, 3, 3}, Case{0.49999999999999994, 0, 0}, Case{-7.0, -7, -7},
                         Case{4503599627370497.0, 4503599627370497, 4503599627370497}}) {
        EXPECT_EQ(Round(c.value), c.even) << c.value;
        EXPECT_EQ(RoundHalfAwayFromZero(c.value), c.awayFromZero) << c.value;
    }
}

TEST(RoundingTest, EveryHelperSaturatesInsteadOfOverflowing)
{
    for (int64_t (*f)(double) : {&Round, &RoundHalfAwayFromZero, &Trunc, &Ceil, &Floor}) {
        EXPECT_EQ(f(1e300), INT64_MAX);
        EXPECT_EQ(f(Inf), INT64_MAX);
        // 2^63 is already one past INT64_MAX and saturates, while -2^63 is exactly INT64_MIN.
        EXPECT_EQ(f(9223372036854775808.0), INT64_MAX);
        EXPECT_EQ(f(-9223372036854775808.0), INT64_MIN);
        EXPECT_EQ(f(-Inf), INT64_MIN);
        EXPECT_EQ(f(NaN), 0);
    }
    EXPECT_EQ(RoundToInt(3e9), INT_MAX);
    EXPECT_EQ(RoundToInt(-3e9), INT_MIN);
    // RoundToInt also takes halves to the even neighbour: 2.5 gives 2.
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(ClampToInt(int64_t(INT_MAX) + 1), INT_MAX);
}

TEST(RoundingTest, DirectedRoundings)
{
    EXPECT_EQ(Ceil(1.0001), 2);
    EXPECT_EQ(Ceil(-1.5), -1);
    EXPECT_EQ(Ceil(3.0), 3);
    EXPECT_EQ(Floor(-1.5), -2);
    EXPECT_EQ(Trunc(-1.9), -1);
    EXPECT_EQ(Trunc(1.9), 1);
}

} // namespace
