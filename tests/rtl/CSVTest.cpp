/*
 * Checks the delimiter text for each CSV delimiter type and that the German captions are in the
 * language dictionary from program start. The unknown and user-defined types have no delimiter
 * character, and of those two only the user-defined type has a caption.
 */
#include "rtl/CSV.h"

#include "rtl/Translation.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvTest, DelimiterCharacters)
{
    EXPECT_EQ(CsvDelimChar(cdtUnknown), "");
    EXPECT_EQ(CsvDelimChar(cdtComma), ",");
    EXPECT_EQ(CsvDelimChar(cdtTab), QString(QChar(9)));
    EXPECT_EQ(CsvDelimChar(cdtColon), ":");
    EXPECT_EQ(CsvDelimChar(cdtSemicolon), ";");
    EXPECT_EQ(CsvDelimChar(cdtOther), "");
}

TEST(CsvTest, CaptionsAreRegisteredAtStart)
{
    EXPECT_EQ(CsvDelimCaption(cdtUnknown), "");
    EXPECT_EQ(CsvDelimCaption(cdtOther), "Benutzerdefiniert");
    for (const char* caption : {"Komma", "Tab", "Doppelpunkt", "Semikolon", "Benutzerdefiniert"})
        EXPECT_TRUE(LanguageManager().Dict(lngDe).contains(caption)) << caption;
    EXPECT_FALSE(LanguageManager().Dict(lngDe).contains(""));
}

} // namespace
