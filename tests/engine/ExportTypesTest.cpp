/*
 * Checks the fixed tables that export code looks up by output type. It covers which page elements
 * each type offers and which capabilities it has. It also covers the millimetre sizes of four
 * paper codes and the text under which enumerations and sets are stored.
 */
#include "engine/ExportTypes.h"

#include <gtest/gtest.h>

TEST(ExportTypesTest, PageHeaderAndFooterExceptForCsvAndRtf)
{
    // Every type offers these elements; header and footer are added on top only for types other
    // than CSV and RTF.
    const TPageElements body{peTitle, peColumnHeader, peFolderInfo, peFolderSummary, peFileInfo};
    const TPageElements all = body + TPageElements{peHeader, peFooter};
    for (const TExportType type : {expCsv, expRtf})
        EXPECT_EQ(PageElementsForExport(type), body) << EnumToName(type).toStdString();
    for (const TExportType type : {expNone, expPdf, expXls, expTxt, expHtml, expXml})
        EXPECT_EQ(PageElementsForExport(type), all) << EnumToName(type).toStdString();
    // peNone is never part of a result, not even for expNone.
    EXPECT_FALSE(PageElementsForExport(expNone).Contains(peNone));
}

TEST(ExportTypesTest, CapabilitiesPerOutputType)
{
    const struct {
        TExportType Type;
        const char* Capabilities;
    } cases[] = {
        {expNone, ""},
        {expCsv, ""},
        {expPdf, "ecPageSetup,ecStyles,ecColumnAlignment,ecColumnWidth"},
        {expXls, "ecPageSetup,ecStyles,ecColumnAlignment,ecColumnWidth"},
        {expTxt, "ecColumnAlignment,ecColumnWidth"},
        {expHtml, "ecStyles,ecColumnAlignment,ecColumnWidth"},
        {expXml, "ecPageSetup,ecStyles,ecColumnAlignment,ecColumnWidth"},
        {expRtf, "ecPageSetup,ecStyles,ecColumnAlignment,ecColumnWidth"},
    };
    // An empty capability set gives an empty string, which is why expNone and expCsv are listed
    // with "".
    for (const auto& c : cases)
        EXPECT_EQ(ExportCapabilities(c.Type).ToText(), QString::fromLatin1(c.Capabilities))
            << EnumToName(c.Type).toStdString();
}

TEST(ExportTypesTest, PaperSizesOfTheFourCodes)
{
    EXPECT_EQ(PaperSizeMm(8), (TPaperSizeMm{297, 420}));
    EXPECT_EQ(PaperSizeMm(9), (TPaperSizeMm{210, 297}));
    EXPECT_EQ(PaperSizeMm(11), (TPaperSizeMm{148, 210}));
    EXPECT_EQ(PaperSizeMm(66), (TPaperSizeMm{420, 594}));
    // Codes outside the four give no value at all rather than a zero size.
    EXPECT_FALSE(PaperSizeMm(256).has_value());
    EXPECT_FALSE(PaperSizeMm(1).has_value());
}

TEST(ExportTypesTest, StoredNamesOfTheEnumerations)
{
    EXPECT_EQ(EnumToName(expXml), QStringLiteral("expXml"));
    EXPECT_EQ(EnumFromName<TExportType>(u"expRtf"), expRtf);
    EXPECT_EQ(EnumToName(fpcPageAndTotal), QStringLiteral("fpcPageAndTotal"));
    EXPECT_EQ(EnumToName(peFolderSummary), QStringLiteral("peFolderSummary"));
    EXPECT_EQ(EnumFromName<TPageElement>(u"peFolderInfo"), peFolderInfo);
    // Set text comes out in a fixed member order, whatever order the set was built in.
    EXPECT_EQ((TFrame{linRight, linLeft}).ToText(), QStringLiteral("linLeft,linRight"));
    EXPECT_EQ(TFrame::FromText(u"linTop,linBottom"), (TFrame{linTop, linBottom}));
}
