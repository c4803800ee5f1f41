/*
 * Tests the page settings object: its default sheet, and how a paper code from the size table
 * overrides the stored width and height in report pixels while other codes leave them alone. It
 * also covers copying, unit conversion of custom sizes and margins, persistence, and the captions
 * of orientation and of codes 256 and 577. The helpers read or set all four margins at once so
 * each test compares them in one call.
 */
#include "engine/PageInfo.h"

#include "rtl/Translation.h"
#include "support/PersistentRoundTrip.h"

#include <QHash>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Plain copy of the four margins in Left, Right, Top, Bottom order, so the brace lists in the
// tests follow that order.
struct TMarginValues {
    int Left, Right, Top, Bottom;
};

TMarginValues MarginsOf(const TPageInfo& APage)
{
    const TPageMargins& m = APage.Margins();
    return {m.Left(), m.Right(), m.Top(), m.Bottom()};
}

void SetMargins(TPageInfo& APage, TMarginValues AValues)
{
    APage.Margins().SetLeft(AValues.Left);
    APage.Margins().SetRight(AValues.Right);
    APage.Margins().SetTop(AValues.Top);
    APage.Margins().SetBottom(AValues.Bottom);
}

void ExpectMargins(const TPageInfo& APage, TMarginValues AExpected)
{
    const TMarginValues m = MarginsOf(APage);
    EXPECT_EQ(m.Left, AExpected.Left);
    EXPECT_EQ(m.Right, AExpected.Right);
    EXPECT_EQ(m.Top, AExpected.Top);
    EXPECT_EQ(m.Bottom, AExpected.Bottom);
}

} // namespace

TEST(PageInfoTest, ANewPageIsPortraitA4WithMarginsOfTen)
{
    const TPageInfo page;
    EXPECT_EQ(page.Orientation(), poPortrait);
    EXPECT_EQ(page.PaperSize(), 9);
    EXPECT_EQ(page.PaperWidth(), 794);
    EXPECT_EQ(page.PaperHeight(), 1123);
    ExpectMargins(page, {10, 10, 10, 10});
}

TEST(PageInfoTest, MarginsZeroAndAllValues)
{
    // The factory returns an owned object with all four margins at zero; SetAllValuesTo writes one
    // value to every side.
    const std::unique_ptr<TPageMargins> zero = TPageMargins::CreateWithZeroMargins();
    EXPECT_EQ(zero->Left() + zero->Right() + zero->Top() + zero->Bottom(), 0);
    TPageMargins margins;
    margins.SetAllValuesTo(7);
    EXPECT_EQ(margins.Left(), 7);
    EXPECT_EQ(margins.Right(), 7);
    EXPECT_EQ(margins.Top(), 7);
    EXPECT_EQ(margins.Bottom(), 7);
}

TEST(PageInfoTest, TableCodesGiveTheSheetInReportPixelsRoundedUp)
{
    // Millimetres x 3.77953, rounded up: 210 -> 793.70, 297 -> 1122.52, 148 -> 559.37,
    // 420 -> 1587.40, 594 -> 2245.04.
    const struct {
        int Code, Width, Height;
    } cases[] = {{8, 1123, 1588}, {9, 794, 1123}, {11, 560, 794}, {66, 1588, 2246}};
    for (const auto& c : cases) {
        TPageInfo page;
        // Width and height first get values no table entry has, so the checks prove SetPaperSize
        // overwrote them.
        page.SetPaperWidth(1);
        page.SetPaperHeight(2);
        page.SetPaperSize(c.Code);
        EXPECT_EQ(page.PaperSize(), c.Code);
        EXPECT_EQ(page.PaperWidth(), c.Width) << c.Code;
        EXPECT_EQ(page.PaperHeight(), c.Height) << c.Code;
    }
}

TEST(PageInfoTest, OtherCodesKeepTheSizesTheyHeld)
{
    // 256 and 577 are the codes captioned Custom and Automatic further down; 5, 0 and -1 have no
    // entry either. Each is stored as given while the sizes stay at the 1123 x 1588 that code 8
    // set.
    for (const int code : {256, 577, 5, 0, -1}) {
        TPageInfo page;
        page.SetPaperSize(8);
        page.SetPaperSize(code);
        EXPECT_EQ(page.PaperSize(), code);
        EXPECT_EQ(page.PaperWidth(), 1123) << code;
        EXPECT_EQ(page.PaperHeight(), 1588) << code;
    }
}

TEST(PageInfoTest, AssignStoresTheSizesWithoutTheTableAndCopiesTheMargins)
{
    TPageInfo source;
    source.SetOrientation(poLandscape);
    source.SetPaperWidth(500); // a code of the table with sizes of its own
    SetMargins(source, {1, 2, 3, 4});
    TPageInfo target;
    target.Assign(source);
    // The width 500 survives although code 9 has a table size, so Assign stores the sizes directly
    // instead of going through SetPaperSize.
    EXPECT_EQ(target.Orientation(), poLandscape);
    EXPECT_EQ(target.PaperSize(), 9);
    EXPECT_EQ(target.PaperWidth(), 500);
    EXPECT_EQ(target.PaperHeight(), 1123);
    ExpectMargins(target, {1, 2, 3, 4});

    target.Margins().SetLeft(99);
    EXPECT_EQ(source.Margins().Left(), 1);
}

TEST(PageInfoTest, UnitChangeConvertsMarginsAndTheCustomSizeHalvesToEven)
{
    TPageInfo page;
    // Code 256 holds a user size in the current length unit, so UpdateValues converts it along
    // with the margins. 215 mm is 21.5 cm, which rounds half to even to 22; a 25 mm margin is 2.5
    // cm and rounds to 2.
    page.SetPaperSize(256);
    page.SetPaperWidth(215);
    page.SetPaperHeight(130);
    SetMargins(page, {10, 10, 10, 25});
    page.UpdateValues(typMillimeter, typCentimeter);
    EXPECT_EQ(page.PaperWidth(), 22); // 21.5
    EXPECT_EQ(page.PaperHeight(), 13);
    ExpectMargins(page, {1, 1, 1, 2}); // 2.5
    // Converting back multiplies the rounded values, so the lost half units do not return: 22 cm
    // gives 220 and the 2 cm margin gives 20.
    page.UpdateValues(typCentimeter, typMillimeter);
    EXPECT_EQ(page.PaperWidth(), 220);
    ExpectMargins(page, {10, 10, 10, 20});

    page.UpdateValues(typMillimeter, typInch); // 220 / 25.4 = 8.66, 130 / 25.4 = 5.12
    EXPECT_EQ(page.PaperWidth(), 9);
    EXPECT_EQ(page.PaperHeight(), 5);
}

TEST(PageInfoTest, UnitChangeKeepsTheReportPixelsOfTableAndAutomaticSizes)
{
    for (const int code : {9, 8, 577}) {
        TPageInfo page;
        // 577 is reached from code 9, so it starts with that code's pixel size. Unlike the custom
        // size above, all three codes keep their pixel sizes across a round trip through inches.
        page.SetPaperSize(code == 577 ? 9 : code);
        page.SetPaperSize(code);
        const int width = page.PaperWidth();
        const int height = page.PaperHeight();
        page.UpdateValues(typMillimeter, typInch);
        page.UpdateValues(typInch, typMillimeter);
        EXPECT_EQ(page.PaperWidth(), width) << code;
        EXPECT_EQ(page.PaperHeight(), height) << code;
    }
    TPageInfo a4;
    a4.UpdateValues(typMillimeter, typInch);
    a4.UpdateValues(typInch, typMillimeter);
    EXPECT_EQ(a4.PaperWidth(), 794);
    EXPECT_EQ(a4.PaperHeight(), 1123);
}

TEST(PageInfoTest, PublishedPropertiesInFileOrderAndStoredSizesWinOverTheTable)
{
    TPageInfo page;
    EXPECT_EQ(qmtest::PropertyNames(page),
              (QStringList{"Orientation", "PaperSize", "PaperWidth", "PaperHeight"}));
    EXPECT_EQ(qmtest::PropertyNames(page.Margins()), (QStringList{"Left", "Right", "Top", "Bottom"}));

    page.SetOrientation(poLandscape);
    page.SetPaperSize(11);
    page.SetPaperWidth(600);
    EXPECT_EQ(page.GetPropertyText(u"Orientation"), QStringLiteral("poLandscape"));
    TPageInfo loaded;
    // On load the stored width 600 wins over the table size of code 11, while the height is the
    // 794 that code 11 set before saving.
    qmtest::RoundTrip(page, loaded);
    EXPECT_EQ(loaded.Orientation(), poLandscape);
    EXPECT_EQ(loaded.PaperSize(), 11);
    EXPECT_EQ(loaded.PaperWidth(), 600);
    EXPECT_EQ(loaded.PaperHeight(), 794);

    page.Margins().SetAllValuesTo(3);
    qmtest::RoundTrip(page.Margins(), loaded.Margins());
    ExpectMargins(loaded, {3, 3, 3, 3});
}

TEST(PageInfoTest, CaptionsAreRegisteredAndHaveEnglishTexts)
{
    pugi::xml_document program;
    ASSERT_TRUE(program.load_file(QM_SOURCE_DIR "/resources/languages.xml"));
    QHash<QString, QString> english;
    // Builds a German-to-English map straight from the program's language file, so the check does
    // not depend on the current interface language.
    for (const pugi::xml_node item : program.child("Translation").children("Item"))
        english.insert(QString::fromUtf8(item.child_value("lngDe")),
                       QString::fromUtf8(item.child_value("lngEn")));

    const struct {
        QString German;
        const char* English;
    } cases[] = {{OrientationCaptionGerman(poPortrait), "Portrait"},
                 {OrientationCaptionGerman(poLandscape), "Landscape"},
                 {SpecialPaperSizeCaptionGerman(256), "Custom"},
                 {SpecialPaperSizeCaptionGerman(577), "Automatic"}};
    for (const auto& c : cases) {
        // Each caption must be in the German dictionary the language manager uses and be mapped in
        // the file to the expected English text.
        EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(c.German)) << c.German.toStdString();
        EXPECT_EQ(english.value(c.German), QString::fromUtf8(c.English));
    }
    EXPECT_EQ(OrientationCaptionGerman(poLandscape), QStringLiteral("Querformat"));
    EXPECT_EQ(SpecialPaperSizeCaptionGerman(577), QStringLiteral("Automatisch"));
    // Codes with a table size have no special caption.
    EXPECT_TRUE(SpecialPaperSizeCaptionGerman(9).isEmpty());
}
