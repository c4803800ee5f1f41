/*
 * Pins the default design colour values and checks that PickStateColor returns the Hot, Normal or
 * Disabled entry of a TStateColors for the matching mouse state.
 */
#include "controls/KIV_DesignDefaults.h"

#include <gtest/gtest.h>

namespace {

TEST(KIV_DesignDefaultsTest, DesignColoursAndStatePick)
{
    TDesignColors colors{};
    GetDesignColors(colors);
    EXPECT_EQ(colors.GreenText, 0x0F6C05);
    EXPECT_EQ(colors.InfoText, 0x1A1A1A);
    EXPECT_EQ(colors.LinkInactive, 0xA65300);
    EXPECT_EQ(colors.CaptionHot, 0xE54A07);
    EXPECT_EQ(colors.DescriptionDisabled, 0x808080);

    // Distinct values 1, 2 and 3 make any swapped entry visible.
    const TStateColors states{.Hot = 1, .Normal = 2, .Disabled = 3};
    EXPECT_EQ(PickStateColor(states, msHot), 1);
    EXPECT_EQ(PickStateColor(states, msNormal), 2);
    EXPECT_EQ(PickStateColor(states, msDisabled), 3);
}

} // namespace
