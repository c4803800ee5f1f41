/*
 * Checks that TContentInfo tallies folders, files and sizes, and that Decrease writes the
 * difference into one result object that each later Decrease overwrites and returns again.
 */
#include "engine/uTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentInfoTest, DecreaseGivesTheDifferenceInAnObjectItKeepsAndReuses)
{
    TContentInfo all;
    all.AddFolder();
    all.AddFolder();
    // At five billion the size does not fit in 32 bits, so the expected 5 000 000 003 (5 000 000
    // 000 + 7 + 3 − 7) also checks that sizes are added and subtracted in a wider type.
    all.AddFile(5'000'000'000);
    all.AddFile(7);
    all.AddFile(3);
    TContentInfo shown;
    shown.AddFolder();
    shown.AddFile(7);

    const TContentInfo& hidden = all.Decrease(shown);
    EXPECT_EQ(hidden.FolderCount(), 1);
    EXPECT_EQ(hidden.FileCount(), 2);
    EXPECT_EQ(hidden.Count(), 3);
    EXPECT_EQ(hidden.Size(), 5'000'000'003);

    // The next call overwrites the same object.
    const TContentInfo& none = all.Decrease(all);
    EXPECT_EQ(&none, &hidden);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Size(), 0);

    all.Reset();
    EXPECT_EQ(all.Count(), 0);
    EXPECT_EQ(all.Size(), 0);
}

} // namespace
