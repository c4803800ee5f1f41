#include "rtl/Utils.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(CompareNaturalTest, Cases)
{
    struct Case {
        const char* a;
        const char* b;
        bool stripZeros;
        int sign;
    };
    for (const Case& c : {
             Case{"abc", "ABC", false, 0},
             Case{"abc", "ABC", true, 0},
             Case{"file9", "file10", false, -1},
             Case{"file10", "file9", false, 1},
             Case{"x 2 y", "x 10 y", false, -1},
             Case{"abc", "abc1", false, -1}, // only one holds a digit: plain text
             Case{"a2", "a10", true, -1},
             // A run of nines followed by a letter still sorts by its value.
             Case{"img9a", "img10", false, -1},
             Case{"img99a", "img100", true, -1},
             Case{"IMG9Z", "img10", false, -1},
             // Leading zeros.
             Case{"a007", "a7", false, -1},
             Case{"a007", "a7", true, 0},
             Case{"a007", "a10", false, -1},
             Case{"a0009", "a10", false, -1},
             Case{"a0", "a5", false, -1},
             // Runs beyond 64 bits.
             Case{"n18446744073709551616", "n18446744073709551615", false, 1},
             Case{"n99999999999999999999999", "n100000000000000000000000", false, -1},
             Case{"n123456789012345678901234567890", "n123456789012345678901234567891", false, -1},
             // Umlauts compare by code, without case folding or locale rules.
             Case{"\xC3\x84pfel", "\xC3\xA4pfel", false, -1},
             Case{"Zebra", "\xC3\x84pfel", false, -1},
             Case{"\xC3\x84pfel 2", "\xC3\x84pfel 10", false, -1},
             // A run of zeros alone is a number too.
             Case{"x0y12", "x1y9", false, -1},
             Case{"0a5", "0a10", false, -1},
             Case{"a0", "a!1", false, 1},
             // The zeros inside a run always count, with StripZeros too.
             Case{"a105b3", "a15b3", true, 1},
             // Other characters keep their place around the digits.
             Case{"x5", "xy5", false, -1},
         }) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(Sign(CompareNatural(a, b, c.stripZeros)), c.sign)
            << c.a << " / " << c.b << " " << c.stripZeros;
    }
}

// Every pair of a set of numbers (with their text after them) against an
// independent order: the numbers zero-padded to a common width, then the text.
TEST(CompareNaturalTest, DigitRunsOrderByValue)
{
    const QStringList numbers = {"0",
                                 "9",
                                 "10",
                                 "99",
                                 "100",
                                 "999",
                                 "1000",
                                 "9223372036854775807",
                                 "18446744073709551615",
                                 "18446744073709551616",
                                 "99999999999999999999",
                                 "100000000000000000000"};
    const QStringList tails = {"", "a", "Z", " 9", ".jpg"};
    auto key = [](const QString& number, const QString& tail) {
        return number.rightJustified(40, u'0') + u'|' + tail.toUpper();
    };
    for (const QString& na : numbers)
        for (const QString& ta : tails)
            for (const QString& nb : numbers)
                for (const QString& tb : tails) {
                    const QString a = "img" + na + ta;
                    const QString b = "img" + nb + tb;
                    const int expected = Sign(key(na, ta).compare(key(nb, tb)));
                    if (na == nb && expected != 0)
                        continue; // same number: the tails decide, checked above
                    EXPECT_EQ(Sign(CompareNatural(a, b, false)), expected)
                        << a.toStdString() << " / " << b.toStdString();
                }
    // Two numbers in one text: the first decides, then the second. (With
    // StripZeros a lone zero followed by a later non-zero digit is dropped.)
    for (const QString& a1 : numbers)
        for (const QString& a2 : numbers)
            for (const QString& b1 : numbers)
                for (const QString& b2 : numbers) {
                    const int expected = Sign(key(a1, key(a2, "")).compare(key(b1, key(b2, ""))));
                    EXPECT_EQ(Sign(CompareNatural("v" + a1 + "-" + a2, "v" + b1 + "-" + b2, false)), expected)
                        << a1.toStdString() << "-" << a2.toStdString() << " / " << b1.toStdString() << "-"
                        << b2.toStdString();
                }
}

int KeySign(const QString& a, const QString& b, bool stripZeros)
{
    return Sign(NaturalSortKey(a, stripZeros).compare(NaturalSortKey(b, stripZeros)));
}

TEST(NaturalSortKeyTest, OrdersAsCompareNatural)
{
    const QStringList texts = {"",
                               "abc",
                               "ABC",
                               "abc1",
                               "file9",
                               "file10",
                               "FILE010",
                               "a007",
                               "a7",
                               "a0",
                               "a!1",
                               "x0y12",
                               "x1y9",
                               "0a5",
                               "0a10",
                               "a105b3",
                               "a15b3",
                               "img9a",
                               "img10",
                               "x5",
                               "xy5",
                               "a_1",
                               "A_1",
                               "a:",
                               "a00",
                               "a000b",
                               "n99999999999999999999",
                               "n100000000000000000000",
                               QString::fromUtf8("\xC3\x84pfel 2"),
                               QString::fromUtf8("\xC3\xA4pfel 10")};
    for (const bool stripZeros : {false, true})
        for (const QString& a : texts)
            for (const QString& b : texts) {
                if (stripZeros && HasDigit(a) != HasDigit(b))
                    continue;
                EXPECT_EQ(KeySign(a, b, stripZeros), Sign(CompareNatural(a, b, stripZeros)))
                    << a.toStdString() << " / " << b.toStdString() << " " << stripZeros;
            }
}

TEST(NaturalSortKeyTest, DropsZerosAgainstTextsWithoutDigits)
{
    // CompareNatural puts a0b1 before ab (no zero dropped: "0" < "b"), yet a0b1
    // equals ab1, which follows ab; the keys keep one order.
    EXPECT_LT(CompareNatural("a0b1", "ab", true), 0);
    EXPECT_EQ(KeySign("a0b1", "ab1", true), 0);
    EXPECT_EQ(KeySign("ab", "ab1", true), -1);
    EXPECT_EQ(KeySign("ab", "a0b1", true), -1);
    EXPECT_EQ(KeySign("ab", "a0b1", false), 1);
}

TEST(PadDigitRunsTest, PadsEachRunByItsOwnLength)
{
    const QString nines(320, u'9');
    struct Case {
        const char* text;
        bool stripZeros;
        QString padded;
    };
    for (const Case& c : {
             Case{"a12b345", false, "a" + nines + nines + "12b" + nines + nines + nines + "345"},
             Case{"a007", false, "a" + nines + "007"},
             Case{"a007", true, "a" + nines + "7"},
             Case{"x0", true, "x0"},                 // a lone trailing zero stays
             Case{"x0y5", true, "xy" + nines + "5"}, // a later 5 takes the zero away
             Case{"0a5", false, nines + "0a5"},      // the mark stays across other characters
             Case{"10a01", true, nines + nines + "10a" + nines + "1"},
             Case{"abc", false, "abc"},
         }) {
        EXPECT_EQ(PadDigitRuns(QString::fromUtf8(c.text), c.stripZeros), c.padded) << c.text;
    }
}

TEST(PadDigitRunsTest, DigitHelpers)
{
    EXPECT_TRUE(HasDigit("ab0"));
    EXPECT_FALSE(HasDigit(QString::fromUtf8("ab\xC2\xB2"))); // superscript two is no digit
    EXPECT_TRUE(HasNonZeroDigitFrom(3, "a0b5"));
    EXPECT_TRUE(HasNonZeroDigitFrom(4, "a0b5"));
    EXPECT_FALSE(HasNonZeroDigitFrom(5, "a0b5"));
    EXPECT_FALSE(HasNonZeroDigitFrom(1, "a0b0"));
}

TEST(FontTextTest, MeasuresInTheFont)
{
    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(20);
    ASSERT_TRUE(QFontInfo(mono).fixedPitch()) << "DejaVu Sans Mono is installed";
    const int one = FontTextWidth(mono, "i");
    EXPECT_GT(one, 0);
    EXPECT_EQ(FontTextWidth(mono, "iiii"), 4 * one);
    EXPECT_EQ(FontTextWidth(mono, "WWWW"), 4 * one);
    EXPECT_EQ(FontTextWidth(mono, ""), 0);

    QFont big = mono;
    big.setPixelSize(40);
    EXPECT_GT(FontTextWidth(big, "iiii"), FontTextWidth(mono, "iiii"));
    // A line's height covers the pixel size and does not depend on the text.
    EXPECT_GE(FontTextHeight(big, "a"), 40);
    EXPECT_LT(FontTextHeight(big, "a"), 60);
    EXPECT_EQ(FontTextHeight(big, "a"), FontTextHeight(big, QString::fromUtf8("\xC3\x9F"
                                                                              "A9g\\")));
    EXPECT_GT(FontTextHeight(big, "a"), FontTextHeight(mono, "a"));
}

TEST(ArrayRecordsTest, CopyReplacesAndAddAppends)
{
    TStringArray s;
    AddToStringArray(s, "old");
    CopyStringArray(s, {"a", "b"});
    AddToStringArray(s, "c");
    EXPECT_EQ(s.FItems, QStringList({"a", "b", "c"}));
    EXPECT_EQ(StringArrayCount(s), 3);
    CopyStringArray(s, s.FItems);
    EXPECT_EQ(StringArrayCount(s), 3);
    CopyStringArray(s, {});
    EXPECT_EQ(StringArrayCount(s), 0);

    TIntArray n;
    AddToIntegerArray(n, 7);
    CopyIntegerArray(n, {1, -2});
    AddToIntegerArray(n, 3);
    EXPECT_EQ(n.FItems, QList<int32_t>({1, -2, 3}));
    EXPECT_TRUE(IntegerArrayContains(n, -2));
    EXPECT_FALSE(IntegerArrayContains(n, 7));
    ClearIntegerArray(n);
    EXPECT_TRUE(n.FItems.isEmpty());
}

} // namespace
