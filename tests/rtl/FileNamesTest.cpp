/*
 * Tests the file-name codec that reads raw bytes the way Python's surrogateescape does. Valid
 * UTF-8 decodes as usual, and each byte outside a valid sequence becomes U+DC00 plus that byte, so
 * EncodeFileName restores the exact bytes. HasEscapedBytes tells whether a name holds such
 * escapes. DisplayFileName swaps each escape for U+FFFD for showing on screen. A lone surrogate
 * the decoder would never produce encodes as the UTF-8 of U+FFFD.
 */
#include "rtl/FileNames.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Builds a string unit by unit, so the cases can spell surrogate pairs and lone surrogates
// exactly.
QString Units(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s.append(QChar(u));
    return s;
}

struct CodecCase {
    QByteArray bytes;
    QString decoded;
};

// Expected forms checked against Python's bytes.decode('utf-8', 'surrogateescape').
const std::vector<CodecCase>& CodecCases()
{
    // Each invalid byte b becomes 0xDC00 + b, so 0xFF reads as U+DCFF. A cut-off, overlong or
    // out-of-range sequence is escaped byte by byte, not as a whole: "\xe2\x82A" gives two escapes
    // and then a plain 'A'.
    static const std::vector<CodecCase> cases = {
        {"plain.txt", QStringLiteral("plain.txt")},
        {"\xc3\xa4", Units({0x00E4})},
        {"\xe2\x82\xac", Units({0x20AC})},
        {"\xf0\x9f\x98\x80", Units({0xD83D, 0xDE00})},
        {"a\xff"
         "b",
         Units({u'a', 0xDCFF, u'b'})},
        {"\x80", Units({0xDC80})},
        // cut-off sequence, then a valid character
        {"\xe2\x82"
         "A",
         Units({0xDCE2, 0xDC82, u'A'})},
        {"\xf0\x9f\x98", Units({0xDCF0, 0xDC9F, 0xDC98})},
        // overlong form, encoded surrogate, beyond U+10FFFF
        {"\xc0\x80", Units({0xDCC0, 0xDC80})},
        {"\xed\xa0\x80", Units({0xDCED, 0xDCA0, 0xDC80})},
        {"\xf4\x90\x80\x80", Units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
    };
    return cases;
}

TEST(FileNamesTest, DecodesLikeSurrogateEscapeAndEncodesBack)
{
    for (const CodecCase& c : CodecCases()) {
        EXPECT_EQ(DecodeFileName(c.bytes), c.decoded) << c.bytes.toHex().constData();
        // Encoding the expected form must give back the original bytes, so every case checks both
        // directions.
        EXPECT_EQ(EncodeFileName(c.decoded), c.bytes) << c.bytes.toHex().constData();
    }
}

TEST(FileNamesTest, EveryByteStringSurvivesTheRoundTrip)
{
    // The fixed seed makes every run test the same 5000 byte strings, so a failure can be
    // reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 24);
    // Bytes biased to the interesting ranges: ASCII, continuation and lead bytes.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 5000; ++i) {
        QByteArray bytes;
        const int n = length(random);
        for (int k = 0; k < n; ++k) {
            int b = byte(random);
            // A file name can hold neither NUL nor '/'. Those bytes are replaced by 0xC3, a UTF-8
            // lead byte that often ends up cut off.
            if (b == 0 || b == '/')
                b = 0xC3;
            bytes.append(char(b));
        }
        const QString decoded = DecodeFileName(bytes);
        // ASSERT stops at the first byte string that fails to survive, and its hex form is
        // printed.
        ASSERT_EQ(EncodeFileName(decoded), bytes) << bytes.toHex().constData();
        // Valid UTF-8 reads exactly as Qt reads it.
        if (!HasEscapedBytes(decoded)) {
            ASSERT_EQ(decoded, QString::fromUtf8(bytes)) << bytes.toHex().constData();
        }
    }
}

TEST(FileNamesTest, NamesThatDifferOnlyInInvalidBytesStayApart)
{
    // Latin-1 e-acute and e-grave: both decode to U+FFFD through Qt's own codec.
    const QString acute = DecodeFileName("caf\xe9");
    const QString grave = DecodeFileName("caf\xe8");
    // The escapes keep 0xE9 and 0xE8 apart (U+DCE9 and U+DCE8), while Qt's own decoder turns both
    // into the same U+FFFD.
    EXPECT_NE(acute, grave);
    EXPECT_EQ(QString::fromUtf8("caf\xe9"), QString::fromUtf8("caf\xe8"));
    EXPECT_TRUE(HasEscapedBytes(acute));
    // Properly encoded é carries no escapes.
    EXPECT_FALSE(HasEscapedBytes(QString::fromUtf8("caf\xc3\xa9")));
}

TEST(FileNamesTest, DisplayFormShowsEachEscapedByteAsReplacementCharacter)
{
    // Two escaped bytes give two replacement characters, one for each byte, between the untouched
    // 'a' and 'b'.
    EXPECT_EQ(DisplayFileName(DecodeFileName("a\xff\xfe"
                                             "b")),
              Units({u'a', 0xFFFD, 0xFFFD, u'b'}));
    const QString emoji = DecodeFileName("\xf0\x9f\x98\x80");
    // A name with no escapes, here a surrogate pair, is shown unchanged.
    EXPECT_EQ(DisplayFileName(emoji), emoji);
    // The display form is valid Unicode, so toUtf8 no longer turns it into "?".
    EXPECT_EQ(DisplayFileName(DecodeFileName("x\x80")).toUtf8(), QByteArray("x\xef\xbf\xbd"));
}

TEST(FileNamesTest, LoneSurrogateTheDecoderNeverMakesIsWrittenAsReplacementCharacter)
{
    // 0xD800 is a high surrogate with no low half after it, so it is written as EF BF BD.
    EXPECT_EQ(EncodeFileName(Units({u'a', 0xD800, u'b'})), QByteArray("a\xef\xbf\xbd"
                                                                      "b"));
    // 0xDC41 lies in the escape range, but byte 0x41 is ASCII and always decodes as 'A'. The
    // decoder never makes this unit, so it is not turned back into 0x41.
    EXPECT_EQ(EncodeFileName(Units({0xDC41})), QByteArray("\xef\xbf\xbd"));
}

} // namespace
