/*
 * Checks that text set on a TKivEncText comes back unchanged, both directly and through its
 * enciphered string read into a second instance. Also checks that the enciphered string does not
 * show the text, that a damaged enciphered string yields the empty text and no lines, and how
 * lines are joined, split and trimmed.
 */
#include "controls/KivEncText.h"

#include <gtest/gtest.h>

namespace {

TEST(KivEncTextTest, TextSurvivesTheRoundTrip)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("Größe über Maß"),
        QString::fromUtf8("Ordner \xF0\x9F\x93\x81 und \xF0\x9F\x98\x80"),
        QStringLiteral("  zwei\nZeilen  "),
        QString(QChar(0xD800)) + "lone surrogate",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        TKivEncText enc;
        enc.SetText(text);
        EXPECT_EQ(enc.Text(), text);
        TKivEncText other; // every instance shares the key
        other.SetEncStr(enc.EncStr());
        EXPECT_EQ(other.Text(), text);
    }
}

TEST(KivEncTextTest, EncStrHidesTheText)
{
    TKivEncText enc;
    enc.SetText("Geheimnis");
    EXPECT_FALSE(enc.EncStr().contains("Geheimnis", Qt::CaseInsensitive));
    EXPECT_FALSE(enc.EncStr().isEmpty());
    enc.SetText(QString());
    EXPECT_TRUE(enc.EncStr().isEmpty());
}

TEST(KivEncTextTest, DamagedEncStrDeciphersToTheEmptyText)
{
    TKivEncText enc;
    enc.SetText("Hallo");
    const QString good = enc.EncStr();
    // Four damages of a good string: one or two characters cut off the end, the fourth character
    // replaced by "G", and the first two replaced by "zz".
    for (const QString& damaged : {good.left(good.size() - 1), good.left(good.size() - 2),
                                   QString(good).replace(3, 1, "G"), QString("zz") + good.mid(2)}) {
        SCOPED_TRACE(damaged.toStdString());
        enc.SetEncStr(damaged);
        EXPECT_EQ(enc.Text(), QString());
        EXPECT_TRUE(enc.TextLines().isEmpty());
    }
}

TEST(KivEncTextTest, TextLinesTrimTheWholeTextOnly)
{
    TKivEncText enc;
    enc.SetTextLines({"\n  erste Zeile ", " zweite  ", "  "});
    // The whole text is trimmed only at its two ends, so the spaces inside the lines are kept, and
    // the blank last line drops out with the trailing trim.
    EXPECT_EQ(enc.Text(), "erste Zeile \n zweite");
    EXPECT_EQ(enc.TextLines(), QStringList({"erste Zeile ", " zweite"}));

    enc.SetText("a\r\nb\rc\n");
    EXPECT_EQ(enc.TextLines(), QStringList({"a", "b", "c"}));
    enc.SetText(QString());
    EXPECT_TRUE(enc.TextLines().isEmpty());
}

} // namespace
