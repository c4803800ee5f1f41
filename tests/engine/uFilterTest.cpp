#include "engine/uFilter.h"

#include "support/PersistentRoundTrip.h"

#include <gtest/gtest.h>

namespace {

void AddCondition(TFilterItemList& AList, TFileProperty AProperty, TCompareType ACompare,
                  const QString& AText)
{
    TFilterItem& item = AList.Add();
    item.SetFileProperty(AProperty);
    item.SetCompareType(ACompare);
    item.SetText(AText);
}

} // namespace

TEST(uFilterTest, ANewFilterIsEmptyAndSwitchedOff)
{
    const TFilter filter;
    EXPECT_EQ(filter.DisplayFilter().Items().Count(), 0u);
    EXPECT_FALSE(filter.DisplayFilter().LimitLevel());
    EXPECT_EQ(filter.DisplayFilter().Level(), 0);
    EXPECT_FALSE(filter.DisplayFilter().FilterListEnabled());
    EXPECT_TRUE(filter.ExclusionFilter().Paths().isEmpty());
    EXPECT_EQ(filter.ExclusionFilter().FilteredOutCount(), 0);
    EXPECT_TRUE(filter.FilterInfo().ValidItems().empty());
    EXPECT_EQ(filter.FilterInfo().ContentInfo().Count(), 0);
    EXPECT_EQ(&filter.FilterInfo().Filter(), &filter);
    EXPECT_EQ(filter.Listening(), TFilter::TListening::Silent);
    EXPECT_EQ(TFilter(TFilter::TListening::Listening).Listening(), TFilter::TListening::Listening);
}

TEST(uFilterTest, AssignCopiesConditionsAndLimitAndSwitchesTheConditionsOff)
{
    TFilter source;
    source.DisplayFilter().SetLimitLevel(true);
    source.DisplayFilter().SetLevel(3);
    source.DisplayFilter().SetFilterListEnabled(true);
    AddCondition(source.DisplayFilter().Items(), sokName, cmpContainsStr, QStringLiteral("a|b"));
    AddCondition(source.DisplayFilter().Items(), sokSize, cmpGreaterThan, QStringLiteral("10"));
    source.ExclusionFilter().SetPaths({QStringLiteral("/tmp")});
    source.ExclusionFilter().SetNames({QStringLiteral("thumbs"), QString()});
    source.ExclusionFilter().SetExtensions({QStringLiteral("bak")});

    TFilter target;
    target.DisplayFilter().SetFilterListEnabled(true);
    target.Assign(source);
    const TDisplayFilter& display = target.DisplayFilter();
    EXPECT_TRUE(display.LimitLevel());
    EXPECT_EQ(display.Level(), 3);
    EXPECT_FALSE(display.FilterListEnabled());
    ASSERT_EQ(display.Items().Count(), 2u);
    EXPECT_EQ(display.Items().Items(0).FileProperty(), sokName);
    EXPECT_EQ(display.Items().Items(0).CompareType(), cmpContainsStr);
    EXPECT_EQ(display.Items().Items(0).Text(), QStringLiteral("a|b"));
    EXPECT_EQ(display.Items().Items(1).FileProperty(), sokSize);
    EXPECT_EQ(display.Items().Items(1).Text(), QStringLiteral("10"));
    EXPECT_EQ(target.ExclusionFilter().Paths(), QStringList{QStringLiteral("/tmp")});
    EXPECT_EQ(target.ExclusionFilter().Names(), (QStringList{QStringLiteral("thumbs"), QString()}));
    EXPECT_EQ(target.ExclusionFilter().Extensions(), QStringList{QStringLiteral("bak")});
    EXPECT_TRUE(source.DisplayFilter().FilterListEnabled());

    // The copies are the target's own.
    target.DisplayFilter().Items().Items(0).SetText(QStringLiteral("changed"));
    target.DisplayFilter().Items().Delete(1);
    EXPECT_EQ(source.DisplayFilter().Items().Items(0).Text(), QStringLiteral("a|b"));
    EXPECT_EQ(source.DisplayFilter().Items().Count(), 2u);
}

TEST(uFilterTest, AssigningAFilterToItselfKeepsItsConditions)
{
    TFilter filter;
    AddCondition(filter.DisplayFilter().Items(), sokName, cmpIsEmpty, QString());
    filter.DisplayFilter().SetFilterListEnabled(true);
    filter.Assign(filter);
    EXPECT_EQ(filter.DisplayFilter().Items().Count(), 1u);
    EXPECT_FALSE(filter.DisplayFilter().FilterListEnabled());
}

TEST(uFilterTest, DisplayFilterPublishesItsSwitches)
{
    TDisplayFilter display;
    EXPECT_EQ(qmtest::PropertyNames(display), (QStringList{"LimitLevel", "Level", "FilterListEnabled"}));
    display.SetLimitLevel(true);
    display.SetLevel(4);
    TDisplayFilter loaded;
    qmtest::RoundTrip(display, loaded);
    EXPECT_TRUE(loaded.LimitLevel());
    EXPECT_EQ(loaded.Level(), 4);
}
