/*
 * Tests the string helpers: case changes limited to umlauts and ASCII letters, cutting by count or
 * at a character, Base64 and the date-time text of a listing. Base64 works on the UTF-8 bytes,
 * except that characters DecodeFileName made from non-UTF-8 bytes go back to those very bytes, and
 * decoding reverses both.
 */
#include "rtl/StringsUtils.h"
#include "rtl/FileNames.h"
#include "support/PinnedLocale.h"

#include <gtest/gtest.h>

namespace {

// Reads the literal as UTF-8 so the umlauts in the source come out as written.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(StringsUtilsTest, CaseChangesKnowTheUmlautsOnly)
{
    // ASCII letters and the six umlauts change case; ß and é are left alone in both directions.
    EXPECT_EQ(UpperCaseUmlauts(U("äöü ÄÖÜ ß é abc 1")), U("ÄÖÜ ÄÖÜ ß é ABC 1"));
    EXPECT_EQ(LowerCaseUmlauts(U("ÄÖÜ äöü ß É ABC 1")), U("äöü äöü ß É abc 1"));
    EXPECT_EQ(FirstToUpper(U("über")), U("Über"));
    EXPECT_EQ(FirstToLower(U("ÄPFEL")), U("äPFEL"));
    // ß is not changed at the start either, and an empty text stays empty.
    EXPECT_EQ(FirstToUpper(U("ßa")), U("ßa"));
    EXPECT_EQ(FirstToUpper(""), "");
    EXPECT_EQ(FirstToLower(""), "");
}

TEST(StringsUtilsTest, CuttingByCount)
{
    struct Case {
        qsizetype n;
        const char* withoutFirst;
        const char* withoutLast;
    };
    // A count of zero or less leaves the text alone. A count of 3 empties it, but past the length
    // DeleteFirstChars gives an empty text while DeleteLastChars returns it unchanged.
    for (const Case& c : {Case{-1, "abc", "abc"}, Case{0, "abc", "abc"}, Case{1, "bc", "ab"}, Case{3, "", ""},
                          Case{5, "", "abc"}}) {
        EXPECT_EQ(DeleteFirstChars("abc", c.n), c.withoutFirst) << c.n;
        EXPECT_EQ(DeleteLastChars("abc", c.n), c.withoutLast) << c.n;
    }
    // Drops as many leading characters as the first text has: 5 from "/home/user" leaves "/user",
    // and a longer first text leaves nothing.
    EXPECT_EQ(DeleteLengthOf("/home", "/home/user"), "/user");
    EXPECT_EQ(DeleteLengthOf("/home/user/x", "/home"), "");
}

TEST(StringsUtilsTest, CuttingAtACharacter)
{
    // The flag picks the last occurrence instead of the first; CopyFromChar keeps the character,
    // CopyAfterChar drops it, and without the character the whole text comes back.
    EXPECT_EQ(CopyFromChar(u'.', "a.b.c", false), ".b.c");
    EXPECT_EQ(CopyFromChar(u'.', "a.b.c", true), ".c");
    EXPECT_EQ(CopyFromChar(u'.', "abc", true), "abc");
    EXPECT_EQ(CopyAfterChar(u'.', "a.b.c", false), "b.c");
    EXPECT_EQ(CopyAfterChar(u'.', "a.b.c", true), "c");
    EXPECT_EQ(CopyUpToLastChar(u'/', "/a/b/c"), "/a/b/");
    EXPECT_EQ(CopyUpToLastChar(u'/', "abc"), "abc");
    // Only the last '(' counts, so the first group and the blank before the second stay.
    EXPECT_EQ(CopyBeforeLastChar(u'(', "Name (1) (2)"), "Name (1) ");
    EXPECT_EQ(CopyBeforeLastChar(u'(', "Name"), "Name");
}

// Expected codes from Python's base64 module over the UTF-8 bytes.
TEST(StringsUtilsTest, Base64CarriesEveryCharacter)
{
    EXPECT_EQ(EncodeBase64(""), "");
    EXPECT_EQ(EncodeBase64(U("Größe")), "R3LDtsOfZQ==");
    EXPECT_EQ(EncodeBase64(U("📷 Foto")), "8J+TtyBGb3Rv");
    EXPECT_EQ(EncodeBase64(U("C:\\Temp\r\n/home/ü")), "QzpcVGVtcA0KL2hvbWUvw7w=");
    // The round trip must keep a leading BOM, CR/LF, a character outside the BMP and a null
    // string.
    for (const QString& s : {U("Größe"), U("📷 Foto\r\nÄÖÜ"),
                             U("\xEF\xBB\xBF"
                               "BOM"),
                             QString(), U("plain")})
        EXPECT_EQ(DecodeBase64(EncodeBase64(s)), s) << s.toStdString();
}

// Expected code from Python's base64 module over the raw bytes of the name.
TEST(StringsUtilsTest, Base64KeepsTheBytesOfAFileNameThatIsNotUtf8)
{
    const QString path = DecodeFileName("/data/caf\xE9/x");
    EXPECT_EQ(EncodeBase64(path), "L2RhdGEvY2Fm6S94");
    EXPECT_EQ(DecodeBase64("L2RhdGEvY2Fm6S94"), path);
}

TEST(StringsUtilsTest, Base64ReadsOlderAndForeignTexts)
{
    EXPECT_EQ(DecodeBase64("YWJj"), "abc"); // ASCII, as stored so far
    // Bytes that are not UTF-8 stay those bytes, as in a file name read from the disk.
    EXPECT_EQ(DecodeBase64("R3L232U="), DecodeFileName("Gr\xF6\xDF"
                                                       "e"));
    EXPECT_EQ(DecodeBase64("YW\r\nJj"), "abc"); // line breaks are skipped
    EXPECT_EQ(DecodeBase64(""), "");
}

TEST(StringsUtilsTest, DateTimeTextOfAListing)
{
    // TryEncode gives an optional; the date is valid, so it is dereferenced directly.
    const TDateTime t = *TDateTime::TryEncode(2024, 3, 5);
    {
        // Each block pins a locale and time zone, and the text follows them: day first and 24
        // hours in German, month first and 12 hours in US English, where midnight reads 12:00:00
        // AM.
        qmtest::TPinnedLocale pin("de_DE.UTF-8", "Europe/Berlin");
        EXPECT_EQ(DateTimeToText(t), "05.03.2024 00:00:00");
        // 13:04:05 added in milliseconds: ((13×60+4)×60+5)×1000 = 47,045,000.
        EXPECT_EQ(DateTimeToText(t.AddMSecs(((13 * 60 + 4) * 60 + 5) * 1000)), "05.03.2024 13:04:05");
        EXPECT_EQ(DateTimeToText(TDateTime::NoDate()), "");
    }
    {
        qmtest::TPinnedLocale pin("en_US.UTF-8", "America/New_York");
        EXPECT_EQ(DateTimeToText(t), "3/5/2024 12:00:00 AM");
    }
}

} // namespace
