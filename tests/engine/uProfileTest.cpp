/*
 * Tests for TProfile: the values of a fresh profile, that only the global profile's columns and
 * filter listen, that the column hooks read the output type and page from the global profile, that
 * Assign copies deeply into independent objects, and that the published properties round-trip by
 * name. ExpectColumns compares a column list, in order, with expected kind and width pairs. The
 * one test that changes the global Profile() first assigns it into a local copy and assigns that
 * copy back at the end, so later tests see it unchanged.
 */
#include "engine/uProfile.h"

#include "support/PersistentRoundTrip.h"

#include <gtest/gtest.h>

namespace {

// Expected kind and width of one column, matched by position in the list.
struct TColumnValues {
    TFileProperty Kind;
    int Width;
};

void ExpectColumns(const TColumnInfoList& AColumns, std::initializer_list<TColumnValues> AExpected)
{
    // Stops at once when the counts differ, so the indexed loop never reads past the list; ASSERT
    // returns from this helper only, while the calling test goes on.
    ASSERT_EQ(AColumns.Count(), int(AExpected.size()));
    int i = 0;
    for (const TColumnValues& expected : AExpected) {
        // Streaming the index tags each failure with the column it belongs to.
        EXPECT_EQ(AColumns[i].Kind(), expected.Kind) << i;
        EXPECT_EQ(AColumns[i].Width(), expected.Width) << i;
        ++i;
    }
}

} // namespace

TEST(uProfileTest, ANewProfileHasTheDefaults)
{
    const TProfile profile;
    EXPECT_EQ(profile.ExportType(), expPdf);
    EXPECT_EQ(profile.VerticalPESpace(), 10);
    EXPECT_EQ(profile.Indent(), 0);
    EXPECT_EQ(profile.Page().Orientation(), poPortrait);
    EXPECT_EQ(profile.Page().PaperSize(), 9);
    EXPECT_EQ(profile.Page().PaperWidth(), 794);
    EXPECT_EQ(profile.Page().PaperHeight(), 1123);
    EXPECT_EQ(profile.Page().Margins().Left(), 10);
    EXPECT_EQ(profile.Page().Margins().Bottom(), 10);
    ExpectColumns(profile.Columns(),
                  {{sokName, 110}, {sokExtension, 20}, {sokCreationDate, 40}, {sokSize, 20}});
    EXPECT_EQ(profile.Columns()[3].Alignment(), taRightJustify); // the property's own default
    // Every page element starts checked except the folder summary; the int cast names the failing
    // element in the message.
    for (const TPageElement element :
         {peTitle, peColumnHeader, peFolderInfo, peFolderSummary, peFileInfo, peHeader, peFooter})
        EXPECT_EQ(profile.GetPeInfo(element).Checked(), element != peFolderSummary) << int(element);
    EXPECT_EQ(profile.Sort().Kind(), sokName);
    EXPECT_EQ(profile.Sort().Direction(), sodUp);
    EXPECT_FALSE(profile.Filter().DisplayFilter().FilterListEnabled());
    EXPECT_FALSE(profile.OtherSettings().ShowTrailingPathDelim());
    EXPECT_TRUE(profile.OtherSettings().DateTimeSettings().UseSystemsFormat());
    // GetPeInfo hands out the very object the dictionary holds, not a copy of it.
    EXPECT_EQ(&profile.GetPeInfo(peTitle), &profile.PeInfoDict().Item(peTitle));
}

// The global profile has role Global, an active column notifier and a listening filter, while a
// default-constructed profile is a Copy whose notifier is inactive and whose filter stays silent.
TEST(uProfileTest, OnlyTheGlobalProfileListens)
{
    EXPECT_EQ(Profile().Role(), TProfile::TRole::Global);
    EXPECT_TRUE(Profile().Columns().Notifier().Active());
    EXPECT_EQ(Profile().Filter().Listening(), TFilter::TListening::Listening);

    const TProfile copy;
    EXPECT_EQ(copy.Role(), TProfile::TRole::Copy);
    EXPECT_FALSE(copy.Columns().Notifier().Active());
    EXPECT_EQ(copy.Filter().Listening(), TFilter::TListening::Silent);
}

TEST(uProfileTest, TheColumnsReadOutputTypeAndPageOfTheGlobalProfile)
{
    // Holds the global state so it can be assigned back at the end; the last two checks show that
    // the hooks then follow it back to PDF and portrait.
    TProfile saved;
    saved.Assign(Profile());

    Profile().SetExportType(expCsv);
    Profile().Page().SetOrientation(poLandscape);
    Profile().Page().SetPaperSize(256);
    Profile().Page().SetPaperWidth(215);
    Profile().Page().SetPaperHeight(280);
    Profile().Page().Margins().SetLeft(1);
    Profile().Page().Margins().SetRight(2);
    Profile().Page().Margins().SetTop(3);
    Profile().Page().Margins().SetBottom(4);
    // ColumnHooks reads the global profile at call time, so the values just set show up with no
    // further step.
    EXPECT_EQ(ColumnHooks().ExportType(), expCsv);
    // The orientation reaches the hooks only as the Landscape flag.
    const TColumnPage page = ColumnHooks().Page();
    EXPECT_EQ(page.PaperSize, 256);
    EXPECT_TRUE(page.Landscape);
    EXPECT_EQ(page.PaperWidth, 215);
    EXPECT_EQ(page.PaperHeight, 280);
    EXPECT_EQ(page.Left, 1);
    EXPECT_EQ(page.Right, 2);
    EXPECT_EQ(page.Top, 3);
    EXPECT_EQ(page.Bottom, 4);

    Profile().Assign(saved);
    EXPECT_EQ(ColumnHooks().ExportType(), expPdf);
    EXPECT_FALSE(ColumnHooks().Page().Landscape);
}

TEST(uProfileTest, AssignCopiesEverythingIntoIndependentObjects)
{
    TProfile source;
    source.Sort().SetKind(sokSize);
    source.Sort().SetDirection(sodDown);
    TFilterItem& condition = source.Filter().DisplayFilter().Items().Add();
    condition.SetFileProperty(sokName);
    condition.SetText(QStringLiteral("x"));
    source.Filter().DisplayFilter().SetFilterListEnabled(true);
    source.Filter().ExclusionFilter().SetNames({QStringLiteral("thumbs")});
    source.PeInfoDict().PeInfoTitle().SetHeadLine(QStringLiteral("Liste"));
    source.GetPeInfo(peFolderSummary).SetChecked(true);
    source.GetPeInfo(peFooter).Display().SetBgColor(0x123456);
    source.OtherSettings().SizeSettings().SetDigits(2);
    source.Page().SetPaperSize(8);
    source.Page().Margins().SetTop(25);
    source.Columns().Add(sokPath).SetWidth(70);
    source.SetExportType(expXls);
    source.SetVerticalPESpace(4);
    source.SetIndent(6);

    TProfile target;
    target.Assign(source);
    EXPECT_EQ(target.Sort().Kind(), sokSize);
    EXPECT_EQ(target.Sort().Direction(), sodDown);
    ASSERT_EQ(target.Filter().DisplayFilter().Items().Count(), 1u);
    EXPECT_EQ(target.Filter().DisplayFilter().Items().Items(0).Text(), QStringLiteral("x"));
    // The display filter's items are carried over, but its enabled flag and the exclusion names
    // stay at the target's own values.
    EXPECT_FALSE(target.Filter().DisplayFilter().FilterListEnabled());
    EXPECT_TRUE(target.Filter().ExclusionFilter().Names().isEmpty()); // the options' business
    EXPECT_EQ(target.PeInfoDict().PeInfoTitle().HeadLine(), QStringLiteral("Liste"));
    EXPECT_TRUE(target.GetPeInfo(peFolderSummary).Checked());
    EXPECT_EQ(target.GetPeInfo(peFooter).Display().BgColor(), 0x123456);
    EXPECT_EQ(target.OtherSettings().SizeSettings().Digits(), 2);
    EXPECT_EQ(target.Page().PaperSize(), 8);
    // Differs from the default width of 794, although only the paper size was set on source.
    EXPECT_EQ(target.Page().PaperWidth(), 1123);
    EXPECT_EQ(target.Page().Margins().Top(), 25);
    ExpectColumns(target.Columns(),
                  {{sokName, 110}, {sokExtension, 20}, {sokCreationDate, 40}, {sokSize, 20}, {sokPath, 70}});
    EXPECT_EQ(target.ExportType(), expXls);
    EXPECT_EQ(target.VerticalPESpace(), 4);
    EXPECT_EQ(target.Indent(), 6);
    // Assign copies the settings but not the role: the target stays a Copy.
    EXPECT_EQ(target.Role(), TProfile::TRole::Copy);

    // Each change below goes to a nested object of target; the checks on source prove that
    // columns, filter items, element display, headline, margins and size settings were copied
    // rather than shared.
    target.Columns()[0].SetWidth(1);
    // Removes the sokPath column copied from source, which still counts five.
    target.Columns().Delete(4);
    target.Filter().DisplayFilter().Items().Items(0).SetText(QStringLiteral("y"));
    target.GetPeInfo(peFooter).Display().SetBgColor(0);
    target.PeInfoDict().PeInfoTitle().SetHeadLine(QString());
    target.Page().Margins().SetTop(1);
    target.OtherSettings().SizeSettings().SetDigits(0);
    EXPECT_EQ(source.Columns()[0].Width(), 110);
    EXPECT_EQ(source.Columns().Count(), 5);
    EXPECT_EQ(source.Filter().DisplayFilter().Items().Items(0).Text(), QStringLiteral("x"));
    EXPECT_EQ(source.GetPeInfo(peFooter).Display().BgColor(), 0x123456);
    EXPECT_EQ(source.PeInfoDict().PeInfoTitle().HeadLine(), QStringLiteral("Liste"));
    EXPECT_EQ(source.Page().Margins().Top(), 25);
    EXPECT_EQ(source.OtherSettings().SizeSettings().Digits(), 2);
}

TEST(uProfileTest, PublishedPropertiesRoundTripByName)
{
    TProfile profile;
    // Only these three properties are published, so only they take part in the round trip.
    EXPECT_EQ(qmtest::PropertyNames(profile), (QStringList{"ExportType", "VerticalPESpace", "Indent"}));
    profile.SetExportType(expHtml);
    profile.SetIndent(3);
    // The text of an enum property is its enumerator's name.
    EXPECT_EQ(profile.GetPropertyText(u"ExportType"), QStringLiteral("expHtml"));
    TProfile loaded;
    qmtest::RoundTrip(profile, loaded);
    EXPECT_EQ(loaded.ExportType(), expHtml);
    // VerticalPESpace was never changed, so the loaded profile keeps the default of 10.
    EXPECT_EQ(loaded.VerticalPESpace(), 10);
    EXPECT_EQ(loaded.Indent(), 3);
}
