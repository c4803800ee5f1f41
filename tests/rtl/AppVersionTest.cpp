/*
 * Tests the version record helpers, the parsing of dotted version texts and TUpdateInfo.
 * TUpdateInfo reads an update XML document into a version and German and English change lines,
 * then compares that version with the build's own. Version numbers fold the three parts into one
 * 64-bit value: major times a million, plus minor times a thousand, plus release. A record built
 * without values reads as 1.0.0, and the failed loads and parses below compare equal to it.
 */
#include "rtl/AppVersion.h"

#include <QStringConverter>

#include <gtest/gtest.h>

namespace {

TVersionInfoRec Version(int32_t major, int32_t minor, int32_t release)
{
    return {true, major, minor, release};
}

// Prints as 1.0.0 and serves as the expected result of every rejected text or document.
const TVersionInfoRec Empty{};

TEST(AppVersionTest, VersionNumbersCompareThreeParts)
{
    // 2 * 1'000'000 + 10 * 1'000 + 5 = 2'010'005, so a minor or release of up to 999 never reaches
    // the next major.
    EXPECT_EQ(VersionToNumber(Version(2, 10, 5)), 2'010'005);
    EXPECT_LT(VersionToNumber(Version(1, 999, 999)), VersionToNumber(Version(2, 0, 0)));
    // Far beyond 32 bits, still exact.
    EXPECT_EQ(VersionToNumber(Version(2147483647, 999, 999)), 2'147'483'647'999'999LL);
    EXPECT_EQ(VersionToString(Version(2, 10, 5)), "2.10.5");
    EXPECT_EQ(VersionToString(Empty), "1.0.0");
}

TEST(AppVersionTest, ParsesVersionTexts)
{
    struct Case {
        const char* text;
        TVersionInfoRec expected;
    };
    // A text gives a version only with exactly three point-separated parts, optionally followed by
    // one trailing point. An unreadable part becomes 0, except an unreadable major, which becomes
    // 1 as in the empty record. Hexadecimal and numbers beyond 32 bits count as unreadable.
    const Case cases[] = {
        {"2.10.5", Version(2, 10, 5)},
        {"", Empty},
        {"2.1", Empty},
        {"2.1.0.3", Empty},
        {"2.1.", Empty}, // a trailing point ends the text: two parts
        {"2.1.5.", Version(2, 1, 5)},
        {"2.x.5", Version(2, 0, 5)},
        {"x.1.2", Version(1, 1, 2)},
        {"2.1.x", Version(2, 1, 0)},
        {"2..5", Version(2, 0, 5)},
        {"2.99999999999.5", Version(2, 0, 5)}, // beyond 32 bits is not an integer
        {"2.0x10.5", Version(2, 0, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseVersionString(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(AppVersionTest, OwnVersionComesFromTheBuild)
{
    EXPECT_EQ(OwnVersion(), Version(QM_VERSION_MAJOR, QM_VERSION_MINOR, QM_VERSION_PATCH));
    EXPECT_EQ(GetOwnVersionString(), QM_VERSION_STRING);
}

// Wraps a body in an XML declaration and an UpdateInfo root.
QByteArray Document(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UpdateInfo>" + body + "</UpdateInfo>";
}

const QByteArray FullBody = "<Version><Major>2</Major><Minor>1</Minor><Release>7</Release></Version>"
                            "<Changelog>"
                            "<De><Lines><Line>Neu: Größen</Line><Line>  eingerückt</Line></Lines></De>"
                            "<En><Lines><Line>New: sizes</Line><Line>Fixed &amp; faster</Line></Lines></En>"
                            "</Changelog>";

TEST(AppVersionTest, ReadsTheUpdateDocument)
{
    struct Case {
        const char* name;
        QByteArray text;
        TVersionInfoRec version;
        QStringList de;
        QStringList en;
    };
    const QStringList fullDe{QString::fromUtf8("Neu: Größen"), QStringLiteral("  eingerückt")};
    const QStringList fullEn{"New: sizes", "Fixed & faster"};
    // The root's name is not checked, and a missing Minor or Release reads as 0. Lines of a
    // language count only when it has exactly one child, named Lines, and each language is judged
    // on its own, so a rejected De still leaves En read. Leading spaces are kept and entities such
    // as &amp; are decoded.
    const Case cases[] = {
        {"full", Document(FullBody), Version(2, 1, 7), fullDe, fullEn},
        {"any root name", "<Other><Version><Major>4</Major></Version></Other>", Version(4, 0, 0), {}, {}},
        {"only major", Document("<Version><Major>3</Major></Version>"), Version(3, 0, 0), {}, {}},
        {"no version", Document("<Changelog/>"), Empty, {}, {}},
        {"major not a number",
         Document("<Version><Major>drei</Major><Minor>2</Minor><Release>1</Release></Version>"),
         Version(1, 2, 1),
         {},
         {}},
        {"two children under De",
         Document("<Changelog><De><Lines><Line>a</Line></Lines><Lines><Line>b</Line></Lines></De>"
                  "<En><Lines><Line>c</Line></Lines></En></Changelog>"),
         Empty,
         {},
         {"c"}},
        {"no child under De", Document("<Changelog><De>text</De></Changelog>"), Empty, {}, {}},
        {"other child under De",
         Document("<Changelog><De><Rows><Line>a</Line></Rows></De></Changelog>"),
         Empty,
         {},
         {}},
        {"not XML", "Service Unavailable", Empty, {}, {}},
        {"cut short", Document(FullBody).left(60), Empty, {}, {}},
        {"empty", "", Empty, {}, {}},
    };
    for (const Case& c : cases) {
        TUpdateInfo info;
        info.LoadFromString(c.text);
        EXPECT_EQ(info.VersionInfo(), c.version) << c.name;
        EXPECT_EQ(info.StringsDe(), c.de) << c.name;
        EXPECT_EQ(info.StringsEn(), c.en) << c.name;
    }
}

TEST(AppVersionTest, HonoursTheDocumentsEncoding)
{
    const QString line = QString::fromUtf8("Größe ändern");
    const QString xml =
        "<UpdateInfo><Changelog><De><Lines><Line>" + line + "</Line></Lines></De></Changelog></UpdateInfo>";
    // The UTF-16 little-endian text carries a byte order mark and a declaration; the UTF-32
    // big-endian one carries only a byte order mark, so the encoding must be found from the mark
    // alone.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder utf32(QStringConverter::Utf32BE, QStringConverter::Flag::WriteBom);
    const QByteArray texts[] = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + xml.toLatin1(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml.toUtf8(),
        utf16.encode("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + xml),
        utf32.encode(xml),
    };
    for (const QByteArray& text : texts) {
        TUpdateInfo info;
        info.LoadFromString(text);
        // The hex prefix names the failing text without printing bytes the console cannot show.
        EXPECT_EQ(info.StringsDe(), QStringList{line}) << text.toHex().left(40).constData();
    }
}

TEST(AppVersionTest, LoadingAgainForgetsTheOldDocument)
{
    TUpdateInfo info;
    info.LoadFromString(Document(FullBody));
    // A failed load clears the version and both line lists left by the earlier successful one.
    info.LoadFromString("not a document");
    EXPECT_EQ(info.VersionInfo(), Empty);
    EXPECT_TRUE(info.StringsDe().isEmpty());
    EXPECT_TRUE(info.StringsEn().isEmpty());
}

TEST(AppVersionTest, AnUpdateIsAvailableOnlyAboveTheOwnVersion)
{
    auto versionDocument = [](int64_t major, int64_t minor, int64_t release) {
        return Document(
            QStringLiteral("<Version><Major>%1</Major><Minor>%2</Minor><Release>%3</Release></Version>")
                .arg(major)
                .arg(minor)
                .arg(release)
                .toUtf8());
    };
    struct Case {
        QByteArray text;
        TUpdateState expected;
    };
    // An update counts as available only when the document's number is strictly above the own
    // version's. The last case works out its expectation from the build, since a missing version
    // means 1.0.0, i.e. 1'000'000.
    const Case cases[] = {
        {versionDocument(QM_VERSION_MAJOR, QM_VERSION_MINOR, QM_VERSION_PATCH), updNotAvailable},
        {versionDocument(QM_VERSION_MAJOR, QM_VERSION_MINOR, QM_VERSION_PATCH + 1), updAvailable},
        {versionDocument(QM_VERSION_MAJOR + 1, 0, 0), updAvailable},
        {versionDocument(QM_VERSION_MAJOR - 1, 999, 999), updNotAvailable},
        // Without a version the document counts as 1.0.0.
        {Document("<Changelog/>"),
         VersionToNumber(OwnVersion()) < 1'000'000 ? updAvailable : updNotAvailable},
    };
    for (const Case& c : cases) {
        TUpdateInfo info;
        info.LoadFromString(c.text);
        EXPECT_EQ(info.UpdateState(), c.expected) << c.text.constData();
    }
}

} // namespace
