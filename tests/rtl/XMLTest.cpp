/*
 * Tests the XML persistence layer. SaveProperties and LoadProperties copy published properties of
 * a TPersistent between the object and child elements of a pugixml node, turning each value into
 * text through a per-type codec. SaveXmlDocumentAtomically writes a document so that a failure
 * keeps the old file. LoadXmlDocument reads one after checking the file's kind and size.
 * WriteTextElement and ReadTextElement keep texts whose bytes are not UTF-8. A value that fails to
 * convert raises EConvertError, and a file that cannot be used raises EQmError with a kind and a
 * message naming it, both in the interface language. Tests that change the process-wide
 * LanguageManager restore it before they end.
 */
#include "rtl/XML.h"

#include "rtl/FileNames.h"
#include "rtl/Translation.h"
#include "support/ProgramTranslations.h"
#include "support/TempTree.h"
#include "support/XmlLint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>

#include <unistd.h>

namespace {

// A settings object with one property of each kind.
class TSample : public TPersistent {
public:
    bool Flag = true;
    // Count 7, Big 0 and Title "Inhalt" are the defaults the reading tests expect to survive
    // missing or failing elements.
    int Count = 7;
    qint64 Big = 0;
    int Color = 0;
    QChar Sep = QLatin1Char(';');
    QString Title = QStringLiteral("Inhalt");

    // The table is built once and shared by every TSample. Each entry binds an exact element name
    // to a field, its setter and the codec that turns the value into text and back.
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table{
            Published<TSample>(QStringLiteral("Flag"), &TSample::Flag, &TSample::SetFlag, BoolCodec()),
            Published<TSample>(QStringLiteral("Count"), &TSample::Count, &TSample::SetCount, IntCodec()),
            Published<TSample>(QStringLiteral("Big"), &TSample::Big, &TSample::SetBig, Int64Codec()),
            Published<TSample>(QStringLiteral("Color"), &TSample::Color, &TSample::SetColor, IntCodec()),
            Published<TSample>(QStringLiteral("Sep"), &TSample::Sep, &TSample::SetSep, CharCodec()),
            Published<TSample>(QStringLiteral("Title"), &TSample::Title, &TSample::SetTitle, StringCodec()),
        };
        return table;
    }
    void SetFlag(bool v) { Flag = v; }
    void SetCount(int v) { Count = v; }
    void SetBig(qint64 v) { Big = v; }
    void SetColor(int v) { Color = v; }
    void SetSep(QChar v) { Sep = v; }
    void SetTitle(const QString& v) { Title = v; }
};

// Saving writes the elements in this order, which the expected strings rely on.
const QStringList AllNames{"Flag", "Count", "Big", "Color", "Sep", "Title"};

// Raw format with no declaration, so expected strings compare byte for byte.
std::string Xml(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// Booleans are written as "False"/"True", integers in decimal, and markup characters as entities.
TEST(XMLTest, WritesEachKindAsText)
{
    TSample s;
    s.Flag = false;
    s.Count = -12;
    s.Big = 9'000'000'000'000LL;
    s.Color = -2147483633; // a system colour
    s.Title = QStringLiteral("Größe <&>");
    pugi::xml_document doc;
    SaveProperties(doc.append_child("Options"), s, AllNames);
    EXPECT_EQ(Xml(doc), "<Options><Flag>False</Flag><Count>-12</Count><Big>9000000000000</Big>"
                        "<Color>-2147483633</Color><Sep>;</Sep><Title>Größe &lt;&amp;&gt;</Title></Options>");
}

// parse_ws_pcdata is needed for Sep: its text is a lone tab, and pugixml drops PCDATA made only of
// white space without it.
TEST(XMLTest, RoundTripOfEveryKind)
{
    TSample s;
    s.Flag = false;
    s.Count = 2147483647;
    s.Big = -5;
    s.Color = 0x00FF8040;
    s.Sep = QLatin1Char('\t');
    s.Title = QStringLiteral("  Zeile mit Leerzeichen  ");
    pugi::xml_document doc;
    SaveProperties(doc.append_child("Options"), s, AllNames);
    std::ostringstream out;
    doc.save(out);
    pugi::xml_document read;
    ASSERT_TRUE(read.load_string(out.str().c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    TSample r;
    LoadProperties(read.child("Options"), r, AllNames);
    EXPECT_EQ(r.Flag, s.Flag);
    EXPECT_EQ(r.Count, s.Count);
    EXPECT_EQ(r.Big, s.Big);
    EXPECT_EQ(r.Color, s.Color);
    EXPECT_EQ(r.Sep, s.Sep);
    EXPECT_EQ(r.Title, s.Title);
}

TEST(XMLTest, ReadingRules)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<O><count>3</count><Flag></Flag><Title></Title><Unknown>1</Unknown></O>"));
    TSample s;
    // "Unknown" has an element but no published property, and loading passes over it without
    // raising. Saving such a name raises instead (see SavingAnUnknownPropertyRaises).
    LoadProperties(doc.child("O"), s, {"Count", "Flag", "Title", "Unknown", "Big"});
    EXPECT_EQ(s.Count, 7);                      // names match exactly: "count" is not "Count"
    EXPECT_TRUE(s.Flag);                        // empty text keeps a Boolean
    EXPECT_EQ(s.Title, "");                     // a cleared text stays cleared
    EXPECT_EQ(s.Big, 0);                        // missing element keeps the default
    LoadProperty(pugi::xml_node(), s, "Count"); // no element at all
    EXPECT_EQ(s.Count, 7);
}

TEST(XMLTest, ConversionErrorKeepsEarlierProperties)
{
    // Properties are applied one by one in list order. Count, read before the bad Big, keeps 5,
    // while Title after it is never reached. The second text overflows 64 bits.
    for (const char* bad : {"<O><Count>5</Count><Big>x</Big><Title>T</Title></O>",
                            "<O><Count>5</Count><Big>99999999999999999999</Big><Title>T</Title></O>"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(bad));
        TSample s;
        EXPECT_THROW(LoadProperties(doc.child("O"), s, {"Count", "Big", "Title"}), EConvertError);
        EXPECT_EQ(s.Count, 5);
        EXPECT_EQ(s.Title, "Inhalt");
    }
    pugi::xml_document doc;
    // 3000000000 fits in 64 bits but not in the 32-bit int of Count, so it raises too.
    ASSERT_TRUE(doc.load_string("<O><Count>3000000000</Count></O>"));
    TSample s;
    EXPECT_THROW(LoadProperty(doc.child("O"), s, "Count"), EConvertError);
}

TEST(XMLTest, SavingAnUnknownPropertyRaises)
{
    pugi::xml_document doc;
    TSample s;
    EXPECT_THROW(SaveProperty(doc.append_child("O"), s, "Nope"), EPropertyError);
}

TEST(XMLTest, AtomicSaveCreatesFoldersAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a/b/Options.xml";
    pugi::xml_document first;
    first.append_child("Old");
    // The first save also creates the missing folders a and b.
    ASSERT_TRUE(SaveXmlDocumentAtomically(first, path));

    pugi::xml_document second;
    second.append_child("New");
    // Makes the next save fail just before it would replace the file. The old content must remain
    // and no temporary file may be left beside it.
    FailNextXmlSaveBeforeCommit();
    EXPECT_FALSE(SaveXmlDocumentAtomically(second, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("<Old"));
    EXPECT_EQ(QDir(dir.path() + "/a/b").entryList(QDir::Files).size(), 1); // no stray temporary file

    // A folder that cannot be made (a file stands in its way).
    EXPECT_FALSE(SaveXmlDocumentAtomically(second, path + "/x.xml"));
}

// DecodeFileName turns raw bytes into a QString that carries them escaped. Saving must create the
// folders and file under the original bytes, checked through tree.Names on raw names.
TEST(XMLTest, AtomicSaveKeepsNamesThatAreNotUtf8)
{
    qmtest::TTempTree tree;
    const QString path = DecodeFileName(tree.Path("a\xFE/b/Options\xFF.xml"));
    ASSERT_TRUE(HasEscapedBytes(path));
    pugi::xml_document first;
    first.append_child("Old");
    ASSERT_TRUE(SaveXmlDocumentAtomically(first, path));
    EXPECT_EQ(tree.Names(), QList<QByteArray>{"a\xFE"});
    EXPECT_EQ(tree.Names("a\xFE"), QList<QByteArray>{"b"});
    EXPECT_EQ(tree.Names("a\xFE/b"), QList<QByteArray>{"Options\xFF.xml"});
    EXPECT_TRUE(tree.Contents("a\xFE/b/Options\xFF.xml").contains("<Old"));

    pugi::xml_document second;
    second.append_child("New");
    FailNextXmlSaveBeforeCommit();
    EXPECT_FALSE(SaveXmlDocumentAtomically(second, path));
    EXPECT_TRUE(tree.Contents("a\xFE/b/Options\xFF.xml").contains("<Old"));
    EXPECT_EQ(tree.Names("a\xFE/b"), QList<QByteArray>{"Options\xFF.xml"});
}

// XML readers turn a bare CR or CR LF into LF, so the cases that keep \r in Seen show CR was not
// written bare. Control characters, NUL and non-characters cannot stand in XML at all: another
// reader sees U+FFFD, yet LoadProperty must still return the exact text.
TEST(XMLTest, SavedTextsKeepLineEndsAndControlCharactersExactly)
{
    const QString u = QString(QChar::ReplacementCharacter);
    struct TCase {
        const char* Why;
        QString Text;
        QString Seen; // by an XML reader: the text, or U+FFFD for what XML cannot hold
    };
    const TCase cases[] = {
        {"CR", "a\rb", "a\rb"},
        {"CR LF", "a\r\nb", "a\r\nb"},
        {"LF", "a\nb", "a\nb"},
        {"TAB", "a\tb", "a\tb"},
        {"a lone CR at the end", "Zeile\r", "Zeile\r"},
        {"only CR LF", "\r\n", "\r\n"},
        {"CR beside markup", "<a>\r&amp;\r", "<a>\r&amp;\r"},
        {"CR and a byte that is not UTF-8", DecodeFileName("/x\r\xFF\r"), "/x\r" + u + "\r"},
        {"control characters",
         "a\x01"
         "b\x1F",
         "a" + u + "b" + u},
        {"escape and form feed", "\x1B[0m\f", u + "[0m" + u},
        {"NUL", "a" + QString(QChar(0)) + "b", "a" + u + "b"},
        {"non-characters", "a" + QString(QChar(0xFFFE)) + QChar(0xFFFF), "a" + u + u},
    };
    qmtest::TTempTree tree;
    // Every case saves over the same file, so each later save also replaces an existing one.
    const QString fileName = DecodeFileName(tree.Path("texts.xml"));
    for (const TCase& c : cases) {
        TSample s;
        s.Title = c.Text;
        pugi::xml_document doc;
        SaveProperty(doc.append_child("O"), s, "Title");
        ASSERT_TRUE(SaveXmlDocumentAtomically(doc, fileName)) << c.Why;
        // Another reader finds a well-formed document showing the text.
        EXPECT_EQ(qmtest::XPath(fileName, "/O/Title"), c.Seen) << c.Why;

        pugi::xml_document read;
        LoadXmlDocument(fileName, read);
        TSample r;
        LoadProperty(read.child("O"), r, "Title");
        EXPECT_EQ(r.Title, c.Text) << c.Why;
    }
}

} // namespace

#include "rtl/FormatSettings.h"
#include "support/PinnedLocale.h"

namespace {

enum TFrameLine { linLeft, linTop, linRight, linBottom };
inline constexpr std::string_view TFrameLineNames[] = {"linLeft", "linTop", "linRight", "linBottom"};
constexpr std::span<const std::string_view> EnumNames(TFrameLine)
{
    return TFrameLineNames;
}

// Holds an enumeration, a set and a floating-point property. Their codecs take member names from
// the EnumNames overload above.
class TLook : public TPersistent {
public:
    TFrameLine First = linTop;
    TSet<TFrameLine> Lines{linLeft, linBottom};
    double Ratio = 0.5;

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table{
            Published<TLook>(QStringLiteral("First"), &TLook::First, &TLook::SetFirst,
                             EnumCodec<TFrameLine>()),
            Published<TLook>(QStringLiteral("Lines"), &TLook::Lines, &TLook::SetLines,
                             SetCodec<TFrameLine>()),
            Published<TLook>(QStringLiteral("Ratio"), &TLook::Ratio, &TLook::SetRatio, FloatCodec()),
        };
        return table;
    }
    void SetFirst(TFrameLine v) { First = v; }
    void SetLines(const TSet<TFrameLine>& v) { Lines = v; }
    void SetRatio(double v) { Ratio = v; }
};

TEST(XMLTest, EnumerationsSetsAndFloats)
{
    TLook look;
    look.First = linBottom;
    look.Lines = {linTop, linLeft};
    look.Ratio = 1234.5;
    pugi::xml_document doc;
    SaveProperties(doc.append_child("L"), look, {"First", "Lines", "Ratio"});
    // The set is written in declaration order, whatever order it was assigned in.
    EXPECT_EQ(Xml(doc), "<L><First>linBottom</First><Lines>linLeft,linTop</Lines><Ratio>1234.5</Ratio></L>");

    TLook read;
    LoadProperties(doc.child("L"), read, {"First", "Lines", "Ratio"});
    EXPECT_EQ(read.First, linBottom);
    EXPECT_EQ(read.Lines, (TSet<TFrameLine>{linLeft, linTop}));
    EXPECT_DOUBLE_EQ(read.Ratio, 1234.5);
}

TEST(XMLTest, EmptiedSetStaysEmptyAndBadIdentifierRaises)
{
    pugi::xml_document doc;
    // An empty Lines element gives the empty set, not the default {linLeft, linBottom}. First,
    // read before the bad Ratio, keeps linRight.
    ASSERT_TRUE(doc.load_string("<L><First>linRight</First><Lines></Lines><Ratio>x</Ratio></L>"));
    TLook look;
    EXPECT_THROW(LoadProperties(doc.child("L"), look, {"First", "Lines", "Ratio"}), EConvertError);
    EXPECT_EQ(look.First, linRight);
    EXPECT_TRUE(look.Lines.Empty());

    pugi::xml_document bad;
    ASSERT_TRUE(bad.load_string("<L><First>linMiddle</First></L>"));
    EXPECT_THROW(LoadProperty(bad.child("L"), look, "First"), EConvertError);
}

// A text that does not convert is told of in the interface's language, the text
// itself as it was, so that the message it ends up in speaks one language.
TEST(XMLTest, ConversionErrorsSpeakTheInterfaceLanguage)
{
    struct TCase {
        std::function<void()> Convert;
        const char* German;
        const char* English;
    };
    const TCase cases[] = {
        {[] { (void)IntCodec().FromText("2147483648"); }, "'2147483648' ist keine gültige Ganzzahl",
         "'2147483648' is not a valid integer value"},
        {[] { (void)Int64Codec().FromText("zwölf"); }, "'zwölf' ist keine gültige Ganzzahl",
         "'zwölf' is not a valid integer value"},
        {[] { (void)BoolCodec().FromText("vielleicht"); }, "'vielleicht' ist kein gültiger Wahrheitswert",
         "'vielleicht' is not a valid boolean value"},
        {[] { (void)EnumCodec<TFrameLine>().FromText("linMiddle"); },
         "'linMiddle' ist kein gültiger Bezeichner", "'linMiddle' is not a valid member identifier"},
        {[] { (void)SetCodec<TFrameLine>().FromText("linTop,linMiddle"); },
         "'linTop,linMiddle' ist keine gültige Menge", "'linTop,linMiddle' is not a valid set"},
        {[] { (void)CharCodec().FromText(";;"); }, "';;' ist kein einzelnes Zeichen",
         "';;' is not a single character"},
        {[] { (void)FloatCodec().FromText("1,2,3"); }, "'1,2,3' ist keine gültige Gleitkommazahl",
         "'1,2,3' is not a valid floating point value"},
        {[] {
             // An ASSERT inside the lambda only returns from the lambda. The catch below then sees
             // no exception and ADD_FAILURE reports it.
             pugi::xml_document doc;
             ASSERT_TRUE(doc.load_string("<T bytes=\"@@\">x</T>"));
             (void)ReadTextElement(doc.child("T"));
         },
         "'@@' ist kein gültiges Base64", "'@@' is not valid Base64"},
    };
    // The program's table supplies the English messages. German is restored at the end for later
    // tests.
    LanguageManager().Load(QM_SOURCE_DIR "/resources/languages.xml");
    for (const TLanguageType language : {lngDe, lngEn}) {
        LanguageManager().SetLanguage(language);
        for (const TCase& c : cases) {
            const std::string expected = language == lngDe ? c.German : c.English;
            try {
                c.Convert();
                // Reached only when Convert did not throw.
                ADD_FAILURE() << expected;
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message().toStdString(), expected);
            }
        }
    }
    LanguageManager().SetLanguage(lngDe);
}

TEST(XMLTest, FloatsFollowTheUserDecimalSeparator)
{
    // Pins the process to a German locale for this test, so the decimal separator is a comma.
    qmtest::TPinnedLocale german("de_DE.UTF-8", "Europe/Berlin");
    TLook look;
    look.Ratio = 2.75;
    pugi::xml_document doc;
    SaveProperty(doc.append_child("L"), look, "Ratio");
    EXPECT_EQ(Xml(doc), "<L><Ratio>2,75</Ratio></L>");
    TLook read;
    LoadProperty(doc.child("L"), read, "Ratio");
    EXPECT_DOUBLE_EQ(read.Ratio, 2.75);

    look.Ratio = 1.5e-7;
    // Small values use an exponent with a capital E and the same comma.
    EXPECT_EQ(look.GetPropertyText(u"Ratio"), "1,5E-7");
}

} // namespace

namespace {

// Prints just this node, raw, so the expected text is a single element.
std::string ElementXml(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

TEST(XMLTest, TextsWithBytesThatAreNotUtf8KeepThemInAnAttribute)
{
    struct TCase {
        QString Text;
        std::string Written;
    };
    // Base64 by hand: "a\xFF" is 0x61 0xFF -> 011000 011111 1111(00) -> "Yf8=".
    const TCase cases[] = {
        {QStringLiteral("Größe <&>"), "<E>Größe &lt;&amp;&gt;</E>"},
        {DecodeFileName("a\xFF"), "<E bytes=\"Yf8=\">a\xEF\xBF\xBD</E>"},
        {QString::fromUtf8("a\xEF\xBF\xBD"),
         "<E>a\xEF\xBF\xBD</E>"}, // a real U+FFFD is an ordinary character
    };
    // Valid UTF-8 stays plain element text. A text with escaped bytes also gets a bytes attribute
    // holding the raw bytes in Base64, while its element text shows U+FFFD. A real U+FFFD needs no
    // attribute.
    for (const TCase& c : cases) {
        pugi::xml_document doc;
        pugi::xml_node element = doc.append_child("E");
        WriteTextElement(element, c.Text);
        EXPECT_EQ(ElementXml(element), c.Written);
        EXPECT_EQ(ReadTextElement(element), c.Text);
    }
    // Writing a plain text over an escaped one drops the attribute.
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("E");
    WriteTextElement(element, DecodeFileName("\xFE"));
    WriteTextElement(element, QStringLiteral("plain"));
    EXPECT_EQ(ElementXml(element), "<E>plain</E>");
    // A null node reads as a null QString.
    EXPECT_EQ(ReadTextElement(pugi::xml_node()), QString());
}

TEST(XMLTest, PropertyTextsKeepBytesThatAreNotUtf8)
{
    TSample s;
    s.Title = DecodeFileName("/home/\xFF\xFE/Profile");
    pugi::xml_document doc;
    SaveProperty(doc.append_child("O"), s, "Title");
    EXPECT_TRUE(doc.child("O").child("Title").attribute("bytes"));
    TSample r;
    LoadProperty(doc.child("O"), r, "Title");
    EXPECT_EQ(r.Title, s.Title);
    // EncodeFileName restores the original bytes, so the path survives the round trip.
    EXPECT_EQ(EncodeFileName(r.Title), QByteArray("/home/\xFF\xFE/Profile"));
}

TEST(XMLTest, AnAttributeThatIsNotBase64DoesNotConvert)
{
    // Neither attribute is valid Base64. The load raises and Title keeps its default.
    for (const char* xml :
         {"<O><Title bytes=\"!!\">x</Title></O>", "<O><Title bytes=\"Yf@=\">x</Title></O>"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml));
        TSample s;
        EXPECT_THROW(LoadProperty(doc.child("O"), s, "Title"), EConvertError) << xml;
        EXPECT_EQ(s.Title, "Inhalt");
    }
}

TEST(XMLTest, LoadXmlDocumentReadsTheExactNameAndKeepsWhiteSpace)
{
    qmtest::TTempTree tree;
    tree.MakeFile("Sett\xFFings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<S><Title>  two  words </Title><Blank>   </Blank></S>\n");
    pugi::xml_document doc;
    LoadXmlDocument(DecodeFileName(tree.Path("Sett\xFFings.xml")), doc);
    // The name's exact bytes are opened, and white space, even an element made of nothing else, is
    // kept.
    EXPECT_STREQ(doc.child("S").child("Title").text().get(), "  two  words ");
    EXPECT_STREQ(doc.child("S").child("Blank").text().get(), "   ");
}

TEST(XMLTest, LoadXmlDocumentNamesTheFileItCannotUse)
{
    qmtest::TTempTree tree;
    tree.MakeFile("bad\xFF.xml", "<S><Title>x</S>");
    struct TCase {
        QByteArray Name;
        TErrorKind Kind;
    };
    // A missing file gives ekFileNotFound and a malformed one ekUnknown. Both messages name the
    // file as DisplayFileName shows it.
    for (const TCase& c : {TCase{"missing\xFF.xml", ekFileNotFound}, TCase{"bad\xFF.xml", ekUnknown}}) {
        const QString name = DecodeFileName(tree.Path(c.Name));
        pugi::xml_document doc;
        try {
            LoadXmlDocument(name, doc);
            ADD_FAILURE() << c.Name.toStdString();
        } catch (const EQmError& e) {
            EXPECT_EQ(e.Kind(), c.Kind);
            EXPECT_TRUE(e.Message().contains(DisplayFileName(name))) << e.Message().toStdString();
        }
    }
}

// What stands in a file's place is named in the reason, in the interface's language.
TEST(XMLTest, LoadXmlDocumentSaysWhatStandsInTheFilesPlace)
{
    qmtest::TTempTree tree;
    tree.MakeFolder("folder.xml");
    tree.MakeFifo("pipe.xml");
    tree.MakeSymLink("device.xml", "/dev/null");
    tree.MakeSymLink("loop-a.xml", "loop-b.xml");
    tree.MakeSymLink("loop-b.xml", "loop-a.xml");
    struct TCase {
        const char* Name;
        const char* German;
        const char* English;
    };
    const TCase cases[] = {
        {"folder.xml", "Sie ist ein Ordner.", "It is a folder."},
        {"pipe.xml", "Sie ist keine reguläre Datei.", "It is not a regular file."},
        {"device.xml", "Sie ist keine reguläre Datei.", "It is not a regular file."},
        {"loop-a.xml", "Ihre symbolischen Verknüpfungen führen im Kreis.",
         "Its symbolic links lead round in a circle."},
    };
    const TLanguageType before = LanguageManager().Language();
    // The loader's message texts are registered with English entries, so both languages can be
    // checked.
    QStringList texts{QStringLiteral("Die Datei \"%s1\" kann nicht gelesen werden: %s2")};
    for (const TCase& c : cases)
        texts << QString::fromUtf8(c.German);
    qmtest::LoadProgramTranslations(texts);
    for (const TLanguageType language : {lngDe, lngEn}) {
        LanguageManager().SetLanguage(language);
        for (const TCase& c : cases) {
            const QString name = DecodeFileName(tree.Path(c.Name));
            const std::string expected =
                language == lngDe
                    ? "Die Datei \"" + name.toStdString() + "\" kann nicht gelesen werden: " + c.German
                    : "The file \"" + name.toStdString() + "\" cannot be read: " + c.English;
            pugi::xml_document doc;
            try {
                LoadXmlDocument(name, doc);
                ADD_FAILURE() << c.Name;
            } catch (const EQmError& e) {
                EXPECT_EQ(e.Message().toStdString(), expected);
            }
        }
    }
    // The language found at the start is restored for later tests.
    LanguageManager().SetLanguage(before);
}

// A refused access has its reason too (the tests run as root, who is never refused).
TEST(XMLTest, AFileOpenRefusedOrLoopingSaysWhy)
{
    // Checked in German, the default language. EACCES and EPERM share one reason.
    EXPECT_EQ(FileOpenError(EACCES).Message(), QStringLiteral("Der Zugriff wurde verweigert."));
    EXPECT_EQ(FileOpenError(EPERM).Message(), QStringLiteral("Der Zugriff wurde verweigert."));
    EXPECT_EQ(FileOpenError(ELOOP).Message(),
              QStringLiteral("Ihre symbolischen Verknüpfungen führen im Kreis."));
    EXPECT_EQ(FileOpenError(ENOENT).Kind(), ekFileNotFound);
}

// A file over the limit is refused by its size, before a byte of it is read; the
// file here is sparse, so it takes no room on the disk.
TEST(XMLTest, LoadXmlDocumentRefusesAFileOverTheSizeLimit)
{
    qmtest::TTempTree tree;
    tree.MakeFile("big.xml", "<S>");
    // Extends the file to one byte over MaxXmlFileSize. The file is refused before any read, with
    // the "64 MB" reason.
    ASSERT_EQ(::truncate(tree.Path("big.xml").constData(), MaxXmlFileSize + 1), 0);
    const QString name = DecodeFileName(tree.Path("big.xml"));
    pugi::xml_document doc;
    try {
        LoadXmlDocument(name, doc);
        ADD_FAILURE() << "read";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Kind(), ekUnknown);
        EXPECT_EQ(e.Message().toStdString(), "Die Datei \"" + name.toStdString() +
                                                 "\" kann nicht gelesen werden: Sie ist größer als 64 MB.");
    }
}

// The size is only a first look: a file that tells none (the kernel's table of
// this process's memory pages, far longer than the limit) is read no further
// than the limit.
TEST(XMLTest, LoadXmlDocumentReadsNoFurtherThanTheSizeLimit)
{
    const QString name = QStringLiteral("/proc/self/pagemap");
    // pagemap reports size 0, so the size check passes. The read itself must stop at the limit and
    // raise the same reason.
    ASSERT_EQ(QFileInfo(name).size(), 0);
    pugi::xml_document doc;
    try {
        LoadXmlDocument(name, doc);
        ADD_FAILURE() << "read";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Message().toStdString(), "Die Datei \"" + name.toStdString() +
                                                 "\" kann nicht gelesen werden: Sie ist größer als 64 MB.");
    }
}

} // namespace
