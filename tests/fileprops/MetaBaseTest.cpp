/*
 * Tests the shared helpers of TMetaBase through a fake reader. EnsureValidChars replaces the
 * characters a file name cannot hold. GetTaggedStr expands colon-separated templates by asking the
 * reader's GetTagValue and IsNoneTag. SplitTagTemplate cuts templates at colons and line breaks.
 */
#include "fileprops/MetaBase.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// A reader with three tags: "a" (set), "b" (empty) and the none tag "n".
class TFakeReader : public TMetaBase {
public:
    bool GetTagValue(const QString& ATagName, QString& AValue) const override
    {
        // Static, so the table is built once; "b" and "n" both map to an empty value, and only
        // IsNoneTag tells them apart inside GetTaggedStr.
        static const QHash<QString, QString> tags = {{"a", "Alpha"}, {"b", ""}, {"n", ""}};
        if (!tags.contains(ATagName))
            return false;
        AValue = tags[ATagName];
        return true;
    }
    bool IsNoneTag(const QString& ATagName) const override { return ATagName == "n"; }
};

TEST(MetaBaseTest, EnsureValidCharsReplacesWhatAFileNameMustNotHold)
{
    const struct {
        QString In, Out;
    } cases[] = {
        {"Canon EOS 5D", "Canon EOS 5D"}, {"A/B\\C", "A-B-C"},        {"x\ty\nz\x01", "x_y_z_"},
        {"\"*:<>?|", "-------"},          {"Größe é €", "Größe é €"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMetaBase::EnsureValidChars(c.In), c.Out) << c.In.toStdString();
}

TEST(MetaBaseTest, TaggedStrReplacesTagsKeepsLiteralsAndMarksMissingValues)
{
    const TFakeReader reader;
    EXPECT_EQ(reader.GetTaggedStr("a: :a"), "Alpha Alpha");
    EXPECT_EQ(reader.GetTaggedStr("x:a:-"), "xAlpha-");
    EXPECT_EQ(reader.GetTaggedStr("a:n:a"), "AlphaAlpha"); // the none tag never marks
    // An empty value of a tag that is not the none tag replaces the whole result with the marker,
    // not just its own part.
    EXPECT_EQ(reader.GetTaggedStr("a: :b"), "###IncompleteMetaData###");
    EXPECT_EQ(reader.GetTaggedStr("A"), "A"); // names compare with case
    EXPECT_EQ(reader.GetTaggedStr(""), "");
}

TEST(MetaBaseTest, TemplatesSplitAtColonsAndLineBreaks)
{
    EXPECT_EQ(TMetaBase::SplitTagTemplate("a:b"), QStringList({"a", "b"}));
    // A trailing colon adds no empty last part, while a leading or doubled colon keeps one, as the
    // cases below show.
    EXPECT_EQ(TMetaBase::SplitTagTemplate("a:"), QStringList({"a"}));
    EXPECT_EQ(TMetaBase::SplitTagTemplate("a::b"), QStringList({"a", "", "b"}));
    EXPECT_EQ(TMetaBase::SplitTagTemplate("a\r\nb\nc"), QStringList({"a", "b", "c"}));
    EXPECT_EQ(TMetaBase::SplitTagTemplate(":a"), QStringList({"", "a"}));
    EXPECT_TRUE(TMetaBase::SplitTagTemplate("").isEmpty());
}

} // namespace
