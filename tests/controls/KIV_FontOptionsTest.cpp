/*
 * Checks how TFontOptions copies the family and point size of a registered main-window font into
 * the font it was given, under two switches that both start on. The fixture registers that source
 * as a callback through SetMainFormFontSource and clears it in its destructor, so each test starts
 * without a main font. The given font is changed in place, as the tests read it back after the
 * calls.
 */
#include "controls/KIV_FontOptions.h"

#include "rtl/System.h"

#include <gtest/gtest.h>

namespace {

/// Registers a main-window font for the test and removes it afterwards.
class FontOptions : public ::testing::Test {
protected:
    FontOptions()
    {
        FFont.setFamily("Liberation Sans");
        FFont.setPointSize(9);
    }
    // Clearing the global source here keeps a registered main font from reaching the next test.
    ~FontOptions() override { SetMainFormFontSource(nullptr); }

    static void RegisterMainFont()
    {
        SetMainFormFontSource([] {
            QFont main("DejaVu Serif");
            main.setPointSize(14);
            return std::optional<QFont>(main);
        });
    }

    QFont FFont;
};

TEST_F(FontOptions, NothingChangesBeforeTheMainWindowRegistersItsFont)
{
    TFontOptions options(FFont);
    EXPECT_TRUE(options.UseSystemFontName());
    EXPECT_TRUE(options.UseSystemFontSize());
    options.AdjustFontsToSystemFont();
    options.SetUseSystemFontSize(true);
    EXPECT_EQ(FFont.family(), "Liberation Sans");
    EXPECT_EQ(FFont.pointSize(), 9);
}

TEST_F(FontOptions, SizeSwitchOffKeepsTheSizeOnAgainCopiesItAtOnce)
{
    RegisterMainFont();
    TFontOptions options(FFont);
    options.SetUseSystemFontSize(false);
    EXPECT_EQ(FFont.pointSize(), 9);
    EXPECT_EQ(FFont.family(), "Liberation Sans"); // switching off adjusts nothing

    options.SetUseSystemFontSize(true);
    EXPECT_EQ(FFont.pointSize(), 14);
}

TEST_F(FontOptions, FontWithItsSizeSwitchOffTakesTheNameOnly)
{
    RegisterMainFont();
    TFontOptions options(FFont);
    options.SetUseSystemFontSize(false);
    // With the size switch off, adjusting copies only the family, and the 9-point size stays.
    options.AdjustFontsToSystemFont();
    EXPECT_EQ(FFont.family(), "DejaVu Serif");
    EXPECT_EQ(FFont.pointSize(), 9);

    QFont other("Liberation Sans", 9);
    TFontOptions sizeOnly(other);
    // The reverse case: with the name switch off, only the size 14 is copied and the family stays.
    sizeOnly.SetUseSystemFontName(false);
    sizeOnly.AdjustFontsToSystemFont();
    EXPECT_EQ(other.family(), "Liberation Sans");
    EXPECT_EQ(other.pointSize(), 14);
}

} // namespace
