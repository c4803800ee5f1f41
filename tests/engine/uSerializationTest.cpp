/*
 * Exercises the profile serializer in three ways: save-and-load round trips, checks of the written
 * XML through path queries, and loads of hand-written files that are old, odd, out of range, too
 * large or broken. Helpers change every setting of a profile away from its default and flatten a
 * profile into "Name=text" lines, so a round trip is checked by comparing two string lists. Tests
 * on the fixture change the global Profile() freely, because SetUp copies it and TearDown assigns
 * the copy back. One test starts this test binary again, filtered to ResaveInThisProcess, to check
 * that a second process rewrites a saved file into the same canonical content.
 */
#include "engine/uSerialization.h"

#include "engine/uMessages.h"
#include "engine/uUser.h"
#include "rtl/FileNames.h"
#include "rtl/StringsUtils.h"
#include "rtl/Translation.h"
#include "rtl/XML.h"
#include "support/DataHome.h"
#include "support/TempTree.h"
#include "support/XmlLint.h"

#include <QCoreApplication>
#include <QProcess>

#include <functional>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using qmtest::ChildNames;
using qmtest::XPath;

/// Every published value of the object as "Name=text", in table order.
QStringList Values(const TPersistent& AObject)
{
    // Reading each value through GetPropertyText lets objects of any type be compared as string
    // lists, and a value that prints the same counts as equal.
    QStringList values;
    for (const TPropertyInfo& p : AObject.PublishedProperties())
        values << p.Name + u'=' + AObject.GetPropertyText(p.Name);
    return values;
}

QStringList Values(const TDisplay& ADisplay)
{
    // The font's lines come first, then the display's own. The cast picks the TPersistent
    // overload; without it the call would resolve to this function again and recurse.
    return Values(ADisplay.Font()) + Values(static_cast<const TPersistent&>(ADisplay));
}

/// Gives every Boolean, integer and text of the object another value: Booleans
/// flip, integers grow by 7, texts become the given one.
void ChangeEveryValue(TPersistent& AObject, const QString& AText)
{
    for (const TPropertyInfo& p : AObject.PublishedProperties()) {
        // Each value is classified by its text, with "True" and "False" tested first so Booleans
        // never reach the integer branch. A text such as "75" becomes "82", and anything else is
        // replaced by AText.
        const QString text = AObject.GetPropertyText(p.Name);
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        if (text == "True" || text == "False")
            AObject.SetPropertyText(p.Name, text == "True" ? "False" : "True");
        else if (isNumber)
            AObject.SetPropertyText(p.Name, QString::number(number + 7));
        else
            AObject.SetPropertyText(p.Name, AText);
    }
}

/// A look unlike every default one: another font, no frame lines, system colours.
void ChangeDisplay(TDisplay& ADisplay)
{
    // The name holds XML markup characters so the writer's escaping is exercised; the tests later
    // expect "Serif <&>" back from an XPath query.
    ADisplay.Font().SetName(QStringLiteral("Serif <&>"));
    ADisplay.Font().SetSize(13);
    // Two styles are written as the comma-joined "fsBold,fsStrikeOut".
    ADisplay.Font().SetStyle({fsBold, fsStrikeOut});
    ADisplay.Font().SetColor(0x123456);
    // An empty frame set is written as an empty element, which the tests check.
    ADisplay.SetFrame({});
    // Written unchanged as "-16777201" in the file.
    ADisplay.SetFrameColor(-16777201);
    // 0x0000FF is 255, which is how the file shows it.
    ADisplay.SetBgColor(0x0000FF);
}

/// A text that is not valid UTF-8 on its way to the disk (a name byte 0xFF).
QString NonUtf8Text()
{
    // Decoding the lone byte 0xFF yields a text whose encoded form gives that byte back; the page
    // element test compares both the text and its encoded bytes after a load.
    return QStringLiteral("Kopf <&> ") + DecodeFileName("\xFF");
}

void ChangeEveryPageElement(TPeInfoDict& ADict)
{
    // Starts at ordinal 1, so the first value of TPageElement is left untouched, while every later
    // element gets a changed look and every published value changed.
    for (std::size_t i = 1; i < EnumCount<TPageElement>(); ++i) {
        TPeInfo& info = ADict.Item(*EnumFromOrdinal<TPageElement>(i));
        ChangeDisplay(info.Display());
        ChangeEveryValue(info, NonUtf8Text());
    }
    // Runs after the loop, which gave the title headline the non-UTF-8 text, so the round trip
    // also covers an empty text.
    ADict.PeInfoTitle().SetHeadLine(QString()); // a cleared text
}

/// Saves the document and returns the file's name.
QString SaveDocument(const qmtest::TTempTree& ATree, const pugi::xml_document& ADocument)
{
    const QString fileName = DecodeFileName(ATree.Path("doc.xml"));
    // EXPECT rather than ASSERT lets the name be returned even when the save fails, so the test
    // goes on and reports later mismatches too.
    EXPECT_TRUE(SaveXmlDocumentAtomically(ADocument, fileName));
    return fileName;
}

/// Gives every setting of the profile a value other than its default, with a
/// cleared text, empty frame sets, a renamed column and a condition text that is
/// not valid UTF-8 on disk.
void ChangeEverySetting(TProfile& AProfile)
{
    TDisplayFilter& filter = AProfile.Filter().DisplayFilter();
    filter.SetLimitLevel(true);
    filter.SetLevel(3);
    filter.SetFilterListEnabled(true);
    // Two conditions follow: a size condition with a unit, and a name condition whose text mixes
    // "|", markup and a 0xFF byte. Both the file and the reload are checked for them.
    TFilterItem& size = filter.Items().Add();
    size.SetFileProperty(sokSize);
    size.SetCompareType(cmpGreaterThan);
    size.SetSizeUnit(suMegaByte);
    size.SetText(QStringLiteral("12"));
    TFilterItem& name = filter.Items().Add();
    name.SetFileProperty(sokName);
    name.SetCompareType(cmpContainsStr);
    name.SetText(QStringLiteral("a|<b>|") + DecodeFileName("\xFF"));

    AProfile.Sort().SetKind(sokSize);
    AProfile.Sort().SetDirection(sodDown);
    AProfile.Sort().SetNumbersByValue(true);
    AProfile.Sort().SetIgnoreLeadingZeros(true);

    TColumnInfoList& columns = AProfile.Columns();
    // Cleared first so the profile holds exactly the three columns below, which are written as
    // Item0 to Item2.
    columns.Clear();
    TColumnInfo& path = columns.Add(sokPath);
    path.SetWidth(55);
    path.SetAlignment(taRightJustify);
    path.SetCaption(QStringLiteral("Ordner <&>"));
    path.SetAutoWidth(true);
    ChangeDisplay(path.Display());
    // The caption is left at its default; the round trip test expects the default caption in the
    // file but an empty user caption after the load.
    columns.Add(sokExtension).SetWidth(21); // its default caption
    // This column keeps its default font, so its font colour is written as the default value.
    columns.Add(sokExifDate).Display().SetFrame({linTop, linBottom});

    ChangeEveryPageElement(AProfile.PeInfoDict());

    TOtherSettings& other = AProfile.OtherSettings();
    other.SetShowTrailingPathDelim(true);
    other.SizeSettings().SetSizeUnit(suGigaByte);
    // Flips the decimal separator from whatever it is now, so the value differs from the default
    // either way.
    other.SizeSettings().SetDecSepType(other.SizeSettings().DecSepType() == dstComma ? dstPoint : dstComma);
    other.SizeSettings().SetThousSepType(tstApostrophe);
    other.SizeSettings().SetDigits(2);
    other.DateTimeSettings().SetUseSystemsFormat(false);
    other.DateTimeSettings().SetCustomFormat(QStringLiteral("yyyy-mm-dd <hh>"));

    AProfile.Page().SetOrientation(poLandscape);
    AProfile.Page().SetPaperSize(256);
    AProfile.Page().SetPaperWidth(130);
    AProfile.Page().SetPaperHeight(140);
    AProfile.Page().Margins().SetLeft(5);
    AProfile.Page().Margins().SetRight(6);
    AProfile.Page().Margins().SetTop(7);
    AProfile.Page().Margins().SetBottom(8);

    AProfile.SetExportType(expHtml);
    AProfile.SetVerticalPESpace(4);
    AProfile.SetIndent(6);
}

/// Every stored setting of the profile as "Name=text" lines (the conditions' switch
/// is not stored and left out).
QStringList ProfileValues(const TProfile& AProfile)
{
    QStringList values = Values(AProfile.Filter().DisplayFilter());
    values.removeIf(
        [](const QString& line) { return line.startsWith(QStringLiteral("FilterListEnabled=")); });
    for (std::size_t i = 0; i < AProfile.Filter().DisplayFilter().Items().Count(); ++i)
        values << Values(AProfile.Filter().DisplayFilter().Items().Items(i));
    values << Values(AProfile.Sort());
    // Each column adds its own values, its display's and its user caption; the caption line tells
    // a caption set by the user from one that follows the language.
    for (const auto& column : AProfile.Columns())
        values << Values(*column) << Values(column->Display())
               << QStringLiteral("User=") + column->UserCaption();
    // The seven keys are listed by hand, in the order the Displays element holds them.
    for (const TPageElement key :
         {peTitle, peColumnHeader, peFolderSummary, peFolderInfo, peFileInfo, peHeader, peFooter})
        values << Values(AProfile.GetPeInfo(key)) << Values(AProfile.GetPeInfo(key).Display());
    values << Values(AProfile.OtherSettings()) << Values(AProfile.OtherSettings().SizeSettings())
           << Values(AProfile.OtherSettings().DateTimeSettings());
    values << Values(AProfile.Page()) << Values(AProfile.Page().Margins());
    values << Values(AProfile);
    return values;
}

/// Counts notification 2027 while it lives.
class TProfileLoadedCounter : public IReceiveMessages {
public:
    // Registers with the messenger on construction and unregisters on destruction, so a counter
    // made on the stack counts only notifications sent within its scope.
    TProfileLoadedCounter() { Messenger().AddReceiver(this); }
    ~TProfileLoadedCounter() override { Messenger().RemoveReceiver(this); }
    // Any other message leaves the count as it is.
    void OnMessage(const TMsgInfo& AMsg) override { Count += AMsg.Msg == msgProfileLoaded ? 1 : 0; }
    int Count = 0;
};

/// Puts the global profile back as it was when the test began.
class uSerializationProfileTest : public ::testing::Test {
protected:
    // Copies the global profile before the test body changes it; TearDown assigns the copy back,
    // so tests on this fixture do not leak settings into each other.
    void SetUp() override { FSaved.Assign(Profile()); }
    void TearDown() override { Profile().Assign(FSaved); }

    /// A file in the test's tree.
    [[nodiscard]] QString File(QByteArrayView ARel) const { return DecodeFileName(FTree.Path(ARel)); }

    // A temporary folder tree for the test's files. File() turns a relative byte path in it into a
    // decoded file name, so paths can hold bytes that are not UTF-8.
    qmtest::TTempTree FTree;

private:
    TProfile FSaved;
};

/// The root's children as Python's ElementTree lists them.
QString ElementTreeChildren(const QString& AFileName)
{
    // Runs python3 with a one-line script that parses the file with ElementTree and prints the
    // root's child tags joined by spaces. The output is trimmed of the newline print adds, and a
    // missing interpreter or a parse error fails the expectations with the error output attached.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                 "print(' '.join(c.tag for c in ET.parse(sys.argv[1]).getroot()))"),
                  AFileName});
    EXPECT_TRUE(python.waitForFinished());
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// The root's children in the order the serializer writes them; both the XPath check and the
// ElementTree check compare against this list.
const QStringList RootChildren{"Info",          "Filter", "Sort",   "Columns",         "Displays",
                               "OtherSettings", "Page",   "Export", "VerticalPESpace", "Indent"};
} // namespace

TEST(uSerializationTest, OlderFilePropertiesReadAsTheirCurrentOnes)
{
    // Older property codes map to their current ones, and current codes map to themselves, as the
    // last two lines check.
    EXPECT_EQ(CurrentFileProperty(sokCurrentName), sokName);
    EXPECT_EQ(CurrentFileProperty(sokCurrentPath), sokPath);
    EXPECT_EQ(CurrentFileProperty(sokPath), sokPath);
    EXPECT_EQ(CurrentFileProperty(sokExifDate), sokExifDate);
}

TEST(uSerializationTest, PageElementsSurviveASaveAndALoad)
{
    TProfile profile;
    // A reference taken before the change, so it still sees the changed dictionary; it is the
    // expected side of the comparison after the load.
    const TPeInfoDict& written = profile.PeInfoDict();
    ChangeEveryPageElement(profile.PeInfoDict());
    pugi::xml_document document;
    // Only the page elements are saved, under a Displays element made here as the document's root.
    TPeInfoSerializer(profile, document.append_child("Displays")).Save();

    const qmtest::TTempTree tree;
    const QString file = SaveDocument(tree, document);
    // Element order is part of the format, so children are checked as ordered lists. Each page
    // element writes the four display values first, then Checked, then its own values.
    EXPECT_EQ(ChildNames(file, "/Displays"), QStringList({"Title", "ColumnHeader", "FolderSummary",
                                                          "FolderInfo", "FileInfo", "Header", "Footer"}));
    EXPECT_EQ(ChildNames(file, "/Displays/Title"),
              QStringList({"Font", "Frame", "FrameColor", "BgColor", "Checked", "HeadLine", "ShowDate",
                           "ShowSummary"}));
    EXPECT_EQ(ChildNames(file, "/Displays/ColumnHeader"),
              QStringList({"Font", "Frame", "FrameColor", "BgColor", "Checked"}));
    EXPECT_EQ(ChildNames(file, "/Displays/FolderInfo"),
              QStringList({"Font", "Frame", "FrameColor", "BgColor", "Checked", "ShowFileCount",
                           "ShowEmptyLines", "ShowIcon", "IconSize"}));
    EXPECT_EQ(ChildNames(file, "/Displays/Footer/Font"), QStringList({"Name", "Size", "Style", "Color"}));
    EXPECT_EQ(XPath(file, "/Displays/Footer/Font/Style"), "fsBold,fsStrikeOut");
    EXPECT_EQ(XPath(file, "/Displays/Footer/Font/Name"), "Serif <&>");
    EXPECT_EQ(XPath(file, "/Displays/Footer/Frame"), "");
    EXPECT_EQ(XPath(file, "/Displays/Footer/FrameColor"), "-16777201");
    EXPECT_EQ(XPath(file, "/Displays/Footer/BgColor"), "255");
    EXPECT_EQ(XPath(file, "/Displays/FolderSummary/Checked"), "True"); // off by default
    // ChangeEveryValue added 7 to the file info's starting icon size.
    EXPECT_EQ(XPath(file, "/Displays/FileInfo/IconSize"), "82");
    // The title's headline was cleared after the loop, so it is written as an empty element.
    EXPECT_EQ(XPath(file, "/Displays/Title/HeadLine"), "");

    pugi::xml_document readBack;
    LoadXmlDocument(file, readBack);
    TProfile readProfile;
    const TPeInfoDict& read = readProfile.PeInfoDict();
    // A fresh profile reads the file back. Every page element's values and display are then
    // compared with the written ones, with the key's name shown on any failure.
    TPeInfoSerializer(readProfile, readBack.child("Displays")).Load();
    for (const TPageElement key :
         {peTitle, peColumnHeader, peFolderSummary, peFolderInfo, peFileInfo, peHeader, peFooter}) {
        EXPECT_EQ(Values(read.Item(key)), Values(written.Item(key))) << EnumToName(key).toStdString();
        EXPECT_EQ(Values(read.Item(key).Display()), Values(written.Item(key).Display()))
            << EnumToName(key).toStdString();
    }
    // Both the text and its encoded bytes are compared, so the 0xFF byte must come back as the
    // same byte and not only as an equal-looking text.
    EXPECT_EQ(read.PeInfoHeader().HeaderText(), NonUtf8Text());
    EXPECT_EQ(EncodeFileName(read.PeInfoHeader().HeaderText()), EncodeFileName(NonUtf8Text()));
    EXPECT_TRUE(read.PeInfoTitle().HeadLine().isEmpty());
}

TEST(uSerializationTest, AMissingPageElementStaysAsItIs)
{
    pugi::xml_document document;
    // Header sets only Checked, beside an unknown child, and Later is not a page element; the load
    // passes over both unknowns without an error.
    ASSERT_TRUE(document.load_string("<Displays><Header><Checked>False</Checked><Unknown>1</Unknown>"
                                     "</Header><Later><Checked>False</Checked></Later></Displays>"));
    TProfile profile;
    TPeInfoDict& dict = profile.PeInfoDict();
    dict.PeInfoTitle().SetHeadLine(QStringLiteral("kept"));
    TPeInfoSerializer(profile, document.child("Displays")).Load();
    EXPECT_FALSE(dict.PeInfoHeader().Checked());
    // Header's display stays at its defaults, because the element held no display values.
    EXPECT_EQ(Values(dict.PeInfoHeader().Display()), Values(TPeInfoDict().PeInfoHeader().Display()));
    // Title is absent from the XML, so the headline set before the load is kept.
    EXPECT_EQ(dict.PeInfoTitle().HeadLine(), "kept");
    // Footer is absent, so its Checked keeps its default of True.
    EXPECT_TRUE(dict.PeInfoFooter().Checked());

    // No element at all: nothing is read or written.
    TPeInfoSerializer(profile, pugi::xml_node()).Load();
    TPeInfoSerializer(profile, pugi::xml_node()).Save();
    EXPECT_EQ(dict.PeInfoTitle().HeadLine(), "kept");
}

TEST(uSerializationTest, TheColourNoneIsReplaced)
{
    pugi::xml_document document;
    // The same stored value 536870911 in all three places is replaced field by field: font colour
    // 0, frame colour 0x808080 and background 0xFFFFFF.
    ASSERT_TRUE(
        document.load_string("<Title><Font><Color>536870911</Color></Font>"
                             "<FrameColor>536870911</FrameColor><BgColor>536870911</BgColor></Title>"));
    TDisplay display;
    // A non-default background shows that the replacement is written, not a default left in place.
    display.SetBgColor(0x00FF00);
    LoadDisplay(document.child("Title"), display);
    EXPECT_EQ(display.Font().Color(), 0);
    EXPECT_EQ(display.FrameColor(), 0x808080);
    EXPECT_EQ(display.BgColor(), 0xFFFFFF);
    // The font's other values were not in the element and stay.
    EXPECT_EQ(display.Font().Size(), TFont().Size());
}

TEST(uSerializationTest, AValueThatDoesNotConvertIsReported)
{
    pugi::xml_document document;
    // fsWide is not a style name, so converting the comma list fails even though fsBold is valid.
    ASSERT_TRUE(document.load_string("<Displays><Title><Font><Style>fsBold,fsWide</Style></Font></Title>"
                                     "</Displays>"));
    TProfile profile;
    // The conversion error comes out of Load as EConvertError; this test calls the page element
    // serializer directly, without the profile loader around it.
    EXPECT_THROW(TPeInfoSerializer(profile, document.child("Displays")).Load(), EConvertError);
}

TEST_F(uSerializationProfileTest, AProfileSurvivesASaveAndALoad)
{
    // Changes the global profile; the fixture puts it back afterwards.
    ChangeEverySetting(Profile());
    const QStringList saved = ProfileValues(Profile());
    const QString file = File("p.qmrx");
    TSerializer writer;
    writer.Save(file);
    // Saving copies the global profile into the writer's staging profile, so that profile matches
    // the saved lines as well.
    EXPECT_EQ(ProfileValues(writer.SerProfile()), saved);

    // What an independent reader sees.
    EXPECT_EQ(XPath(file, "name(/*)"), "Quillmere-Profile");
    EXPECT_EQ(ChildNames(file, "/*"), RootChildren);
    // The file records format version 1.
    EXPECT_EQ(XPath(file, "/*/Info/Version"), "1");
    // Only the two conditions, numbered from Item0, follow the level values; FilterListEnabled is
    // not among the children.
    EXPECT_EQ(ChildNames(file, "/*/Filter"), QStringList({"LimitLevel", "Level", "Item0", "Item1"}));
    EXPECT_EQ(ChildNames(file, "/*/Filter/Item0"),
              QStringList({"FileProperty", "CompareType", "SizeUnit", "Text"}));
    EXPECT_EQ(XPath(file, "/*/Filter/Item0/SizeUnit"), "suMegaByte");
    EXPECT_EQ(XPath(file, "/*/Filter/Item1/CompareType"), "cmpContainsStr");
    // An independent XML reader does not see the 0xFF byte here; the loader gets the byte back, as
    // a check after the load shows.
    EXPECT_EQ(XPath(file, "/*/Filter/Item1/Text"), QString::fromUtf8("a|<b>|\xEF\xBF\xBD"));
    EXPECT_EQ(XPath(file, "/*/Sort/Direction"), "sodDown");
    EXPECT_EQ(ChildNames(file, "/*/Sort"),
              QStringList({"Kind", "Direction", "NumbersByValue", "IgnoreLeadingZeros"}));
    EXPECT_EQ(ChildNames(file, "/*/Columns"), QStringList({"Item0", "Item1", "Item2"}));
    EXPECT_EQ(ChildNames(file, "/*/Columns/Item0"),
              QStringList({"Kind", "Width", "Alignment", "Caption", "AutoWidth", "Font", "Frame",
                           "FrameColor", "BgColor"}));
    EXPECT_EQ(XPath(file, "/*/Columns/Item0/Kind"), "sokPath");
    EXPECT_EQ(XPath(file, "/*/Columns/Item0/Alignment"), "taRightJustify");
    EXPECT_EQ(XPath(file, "/*/Columns/Item0/Caption"), "Ordner <&>");
    EXPECT_EQ(XPath(file, "/*/Columns/Item0/Frame"), "");
    // A column whose caption was left alone writes the default caption for its kind.
    EXPECT_EQ(XPath(file, "/*/Columns/Item1/Caption"), GetColumnCaption(sokExtension));
    EXPECT_EQ(XPath(file, "/*/Columns/Item2/Frame"), "linTop,linBottom");
    // The third column's font was not changed, so this is its default colour as written.
    EXPECT_EQ(XPath(file, "/*/Columns/Item2/Font/Color"), "-16777208");
    EXPECT_EQ(ChildNames(file, "/*/OtherSettings"),
              QStringList({"ShowTrailingPathDelim", "SizeSettings", "DateTimeSettings"}));
    EXPECT_EQ(ChildNames(file, "/*/OtherSettings/SizeSettings"),
              QStringList({"SizeUnit", "DecSepType", "ThousSepType", "Digits"}));
    EXPECT_EQ(XPath(file, "/*/OtherSettings/SizeSettings/ThousSepType"), "tstApostrophe");
    EXPECT_EQ(XPath(file, "/*/OtherSettings/DateTimeSettings/CustomFormat"), "yyyy-mm-dd <hh>");
    EXPECT_EQ(ChildNames(file, "/*/Page"),
              QStringList({"Orientation", "PaperSize", "PaperWidth", "PaperHeight", "Margins"}));
    EXPECT_EQ(XPath(file, "/*/Page/Orientation"), "poLandscape");
    EXPECT_EQ(ChildNames(file, "/*/Page/Margins"), QStringList({"Left", "Right", "Top", "Bottom"}));
    EXPECT_EQ(XPath(file, "/*/Page/Margins/Top"), "7");
    EXPECT_EQ(XPath(file, "/*/Export/ExportType"), "expHtml");
    // Single values sit in an element of the same name inside their group element, as
    // VerticalPESpace and Indent show.
    EXPECT_EQ(XPath(file, "/*/VerticalPESpace/VerticalPESpace"), "4");
    EXPECT_EQ(XPath(file, "/*/Indent/Indent"), "6");
    // count() over the whole document proves the switch is written nowhere.
    EXPECT_EQ(XPath(file, "count(//FilterListEnabled)"), "0");

    // A fresh serializer, whose staging profile holds the defaults, reads it all.
    Profile().Assign(TProfile());
    // Created before the load so the one notification the load sends is counted.
    TProfileLoadedCounter loaded;
    TSerializer reader;
    reader.Load(file);
    EXPECT_EQ(loaded.Count, 1);
    // Both the global profile and the reader's staging profile hold what was saved.
    EXPECT_EQ(ProfileValues(Profile()), saved);
    EXPECT_EQ(ProfileValues(reader.SerProfile()), saved);
    const TFilterItemList& conditions = Profile().Filter().DisplayFilter().Items();
    ASSERT_EQ(conditions.Count(), 2u);
    // The raw 0xFF byte of the condition text is restored exactly.
    EXPECT_EQ(EncodeFileName(conditions.Items(1).Text()), QByteArray("a|<b>|\xFF"));
    EXPECT_EQ(Profile().Columns()[0].UserCaption(), "Ordner <&>");
    EXPECT_EQ(Profile().Columns()[1].UserCaption(), ""); // follows the language
    EXPECT_TRUE(Profile().PeInfoDict().PeInfoTitle().HeadLine().isEmpty());
    // The switch that is not stored is off after the load.
    EXPECT_FALSE(Profile().Filter().DisplayFilter().FilterListEnabled());
}

TEST_F(uSerializationProfileTest, OlderFilesAndOddItemNumbersLoad)
{
    const QString file = File("old.qmrx");
    // The file differs from a written one in several ways: another root name, version 2, an extra
    // Build value, an unknown Future group, gaps in the item numbers and an unknown Shadow value.
    // None of these stops the load.
    FTree.MakeFile("old.qmrx",
                   "<?xml version=\"1.0\"?>\n"
                   "<Other-Root><Info><Version>2</Version><Build>9</Build></Info>\n"
                   "<Future><Setting>1</Setting></Future>\n"
                   "<Filter><LimitLevel>True</LimitLevel><Level>2</Level>\n"
                   "  <Item0><FileProperty>sokCurrentPath</FileProperty><Text>a</Text></Item0>\n"
                   "  <Item1><FileProperty>sokCurrentName</FileProperty><Text>b</Text></Item1>\n"
                   "  <Item5><FileProperty>sokSize</FileProperty><Text>c</Text></Item5></Filter>\n"
                   "<Columns><Item0><Kind>sokSize</Kind><Width>33</Width><Font><Color>536870911</Color>"
                   "<Size>14</Size></Font><BgColor>536870911</BgColor><Shadow>1</Shadow></Item0>\n"
                   "  <Item2><Kind>sokPath</Kind></Item2></Columns>\n"
                   "<Export><ExportType>expCsv</ExportType></Export></Other-Root>\n");
    TSerializer serializer;
    serializer.Load(file);

    const TFilterItemList& conditions = Profile().Filter().DisplayFilter().Items();
    ASSERT_EQ(conditions.Count(), 2u); // five children: numbers 0 to 4 tried
    // Older property codes in the file are read as their current ones.
    EXPECT_EQ(conditions.Items(0).FileProperty(), sokPath);
    EXPECT_EQ(conditions.Items(1).FileProperty(), sokName);
    EXPECT_TRUE(Profile().Filter().DisplayFilter().LimitLevel());
    EXPECT_EQ(Profile().Filter().DisplayFilter().Level(), 2);

    ASSERT_EQ(Profile().Columns().Count(), 1); // two children: numbers 0 and 1 tried
    const TColumnInfo& column = Profile().Columns()[0];
    EXPECT_EQ(column.Kind(), sokSize);
    EXPECT_EQ(column.Width(), 33);
    EXPECT_EQ(column.Alignment(), TColumnInfo().Alignment()); // column defaults, not the property's
    // The stored 536870911 font and background colours are replaced as in the page element test,
    // and the frame colour, absent from the file, is 0x808080.
    EXPECT_EQ(column.Display().Font().Color(), 0);
    EXPECT_EQ(column.Display().Font().Size(), 14);
    EXPECT_EQ(column.Display().BgColor(), 0xFFFFFF);
    EXPECT_EQ(column.Display().FrameColor(), 0x808080);
    EXPECT_EQ(Profile().ExportType(), expCsv);
    // What the file lacks comes from the staging profile: here the defaults.
    EXPECT_EQ(Values(Profile().Sort()), Values(TProfile().Sort()));
    // 794 is the default paper width, taken from the staging profile because the file has no Page
    // group.
    EXPECT_EQ(Profile().Page().PaperWidth(), 794);
}

TEST(uSerializationTest, ItemElementsAreFoundByTheirNumbers)
{
    // Eleven child elements: the numbers 0 to 10 are looked for.
    pugi::xml_document document;
    // Eleven element children bound the numbers to 0 to 10; the leading text node is not counted.
    // Item0 and the first Item1 match. Item01 has a leading zero, Itemx, Item, Item-2 and item2
    // are not numbered items, Item12 is past 10, and the second Item1 is a duplicate. Item2 to
    // Item9 are missing, but the search goes on and finds Item10.
    ASSERT_TRUE(document.load_string("<F>text<LimitLevel/><Item1 n='a'/><Item0 n='b'/><Item01 n='c'/>"
                                     "<Item1 n='d'/><Itemx/><Item/><Item-2/><item2/><Item12/>"
                                     "<Item10 n='e'/></F>"));
    QStringList found;
    for (const pugi::xml_node item : ItemElements(document.child("F")))
        found << QString::fromUtf8(item.attribute("n").value());
    // Results come in order of number, not document order, so Item0's b comes before Item1's a.
    EXPECT_EQ(found, QStringList({"b", "a", "e"}));
    // A null node yields no items.
    EXPECT_TRUE(ItemElements(pugi::xml_node()).empty());
}

TEST_F(uSerializationProfileTest, ManyChildElementsAreWalkedOnce)
{
    // A file with 300,000 children under "Columns": finding the items by name one
    // number after the other would look at 300,000 children per number.
    constexpr int Children = 300'000;
    // Item0, 299,998 empty elements and Item299999 make 300,000 children, so 299999 is the highest
    // number looked for and it is found.
    QByteArray content = "<P><Columns><Item0><Kind>sokSize</Kind></Item0>";
    // Each filler element takes four bytes, so five bytes per child covers the content without
    // regrowing.
    content.reserve(Children * 5);
    for (int i = 2; i < Children; ++i)
        content += "<x/>";
    content += "<Item299999><Kind>sokPath</Kind></Item299999></Columns></P>";
    FTree.MakeFile("many.qmrx", content);
    (void)TakeItemNodeVisits();
    TSerializer().Load(File("many.qmrx"));
    // A bound of two visits per child allows a single pass; a separate search for each number
    // would be quadratic.
    EXPECT_LE(TakeItemNodeVisits(), std::size_t(2 * Children));
    ASSERT_EQ(Profile().Columns().Count(), 2);
    EXPECT_EQ(Profile().Columns()[0].Kind(), sokSize);
    EXPECT_EQ(Profile().Columns()[1].Kind(), sokPath);
}

TEST_F(uSerializationProfileTest, TheStoredSizesWinOverThePaperTable)
{
    // For code 8 the stored sides win over the table. The height comes before the code in the
    // file, so the result does not depend on element order.
    FTree.MakeFile("a3.qmrx", "<P><Page><PaperHeight>1600</PaperHeight><PaperSize>8</PaperSize>"
                              "<PaperWidth>1000</PaperWidth></Page></P>");
    FTree.MakeFile("a5.qmrx", "<P><Page><PaperSize>11</PaperSize></Page></P>");
    TSerializer serializer;
    serializer.Load(File("a3.qmrx"));
    EXPECT_EQ(Profile().Page().PaperSize(), 8);
    EXPECT_EQ(Profile().Page().PaperWidth(), 1000);
    EXPECT_EQ(Profile().Page().PaperHeight(), 1600);
    // The same serializer loads a second file that has no sides, so the table's 560 by 794 for
    // code 11 apply.
    serializer.Load(File("a5.qmrx"));
    EXPECT_EQ(Profile().Page().PaperWidth(), 560);
    EXPECT_EQ(Profile().Page().PaperHeight(), 794);
}

TEST_F(uSerializationProfileTest, LoadingAndSavingLeaveTheExclusionListsToTheOptions)
{
    const TActiveExcls active = Options().ActiveExcls();
    const QString names = Options().ExclNames();
    const QString exts = Options().ExclExts();
    Options().SetActiveExcls({aexNames, aexExts});
    Options().SetExclNames(EncodeBase64(QStringLiteral("thumbs")));
    Options().SetExclExts(EncodeBase64(QStringLiteral("tmp")));
    // The profile's exclusion filter takes the options' lists on this notification; the options
    // keep the names Base64-encoded.
    Messenger().InformReceivers(msgExclusionOptionsChanged);
    const TExclusionFilter& exclusions = Profile().Filter().ExclusionFilter();
    ASSERT_EQ(exclusions.Names(), QStringList{QStringLiteral("thumbs")});

    const QString file = File("p.qmrx");
    TSerializer serializer;
    // Neither saving nor loading changes the exclusion filter; it keeps following the options.
    serializer.Save(file);
    EXPECT_EQ(exclusions.Names(), QStringList{QStringLiteral("thumbs")});
    serializer.Load(file);
    EXPECT_EQ(exclusions.Names(), QStringList{QStringLiteral("thumbs")});
    EXPECT_EQ(exclusions.Extensions(), QStringList{QStringLiteral("tmp")});
    // A fresh serializer, whose staging profile never heard of the options, too.
    TSerializer().Load(file);
    EXPECT_EQ(exclusions.Names(), QStringList{QStringLiteral("thumbs")});
    EXPECT_EQ(exclusions.Extensions(), QStringList{QStringLiteral("tmp")});

    // The options and the filter are put back by hand, since the fixture restores only the
    // profile.
    Options().SetActiveExcls(active);
    Options().SetExclNames(names);
    Options().SetExclExts(exts);
    Messenger().InformReceivers(msgExclusionOptionsChanged);
}

TEST_F(uSerializationProfileTest, LineEndsInTextsSurviveEveryFileExactly)
{
    qmtest::TDataHome home;
    for (const QString& text : {QStringLiteral("a\rb"), QStringLiteral("a\r\nb"), QStringLiteral("a\nb"),
                                QStringLiteral("a\tb"), QStringLiteral("Zeile\r")}) {
        // The text's bytes in percent encoding label each failure, because control characters
        // would not show in the output.
        const std::string why = EncodeFileName(text).toPercentEncoding().toStdString();
        TOptions options;
        options.SetExclNames(text);
        // The options, the settings and the default profile are each saved and read back through
        // new objects, so each file is checked on its own.
        options.Save();
        TSettings settings;
        settings.SetLastFolderSelPath(text);
        settings.FrExport().PdfInfo().Description().SetTitle(text);
        settings.Save();
        Profile().PeInfoDict().PeInfoHeader().SetHeaderText(text);
        // Cleared so that exactly one condition holds the text.
        Profile().Filter().DisplayFilter().Items().Clear();
        Profile().Filter().DisplayFilter().Items().Add().SetText(text);
        Profile().OtherSettings().DateTimeSettings().SetUseSystemsFormat(false);
        Profile().OtherSettings().DateTimeSettings().SetCustomFormat(text);
        Serializer().SaveDefault();

        TOptions readOptions;
        readOptions.Load();
        EXPECT_EQ(readOptions.ExclNames(), text) << why;
        TSettings readSettings;
        readSettings.Load();
        EXPECT_EQ(readSettings.LastFolderSelPath(), text) << why;
        EXPECT_EQ(readSettings.FrExport().PdfInfo().Description().Title(), text) << why;
        // Reset before the load so the checked values come from the file.
        Profile().Assign(TProfile());
        TSerializer().LoadDefault();
        EXPECT_EQ(Profile().PeInfoDict().PeInfoHeader().HeaderText(), text) << why;
        ASSERT_EQ(Profile().Filter().DisplayFilter().Items().Count(), 1u) << why;
        EXPECT_EQ(Profile().Filter().DisplayFilter().Items().Items(0).Text(), text) << why;
        EXPECT_EQ(Profile().OtherSettings().DateTimeSettings().CustomFormat(), text) << why;
    }
}

TEST_F(uSerializationProfileTest, ValuesOutsideTheirEditorsRangeAreBroughtToItsEdge)
{
    // Ranges of the editors, in millimetres: column widths 0 to 10000, margins 0 to
    // 1000, custom paper sides 130 to 1000, font sizes 8 to 72 (the size list),
    // icon sizes 20 to 100, indent 0 to 50, vertical space 0 to 100, level 0 to
    // 255, decimals 0 to 4.
    const TTypeUnit unit = Options().TypeUnit();
    // The ranges below are in millimetres, so the unit is set to match and restored at the end.
    Options().SetTypeUnit(typMillimeter);
    struct TCase {
        const char* Why;
        QByteArray Xml;
        std::function<int()> Value;
        int Expected;
    };
    const TColumnInfoList& columns = Profile().Columns();
    const TPageInfo& page = Profile().Page();
    // Builds a Columns group holding one name column with the given children.
    const auto column = [](const char* AInside) {
        return "<Columns><Item0><Kind>sokName</Kind>" + QByteArray(AInside) + "</Item0></Columns>";
    };
    // Paper code 256 with the given sides, to which the custom side range applies.
    const auto customPage = [](const char* AInside) {
        return "<Page><PaperSize>256</PaperSize>" + QByteArray(AInside) + "</Page>";
    };
    // Each case's file holds one value and is checked at the nearest edge of its range. For
    // example, 2147483647 as a column width becomes 10000, -40 becomes 0 and a font size of 0
    // becomes 8, while values in range, such as 13 or the margin 1000, stay.
    const TCase cases[] = {
        {"huge column width", column("<Width>2147483647</Width>"), [&] { return columns[0].Width(); }, 10000},
        {"negative column width", column("<Width>-40</Width>"), [&] { return columns[0].Width(); }, 0},
        {"lowest font size", column("<Font><Size>-2147483648</Size></Font>"),
         [&] { return columns[0].Display().Font().Size(); }, 8},
        {"highest font size", column("<Font><Size>2147483647</Size></Font>"),
         [&] { return columns[0].Display().Font().Size(); }, 72},
        {"font size in range", column("<Font><Size>13</Size></Font>"),
         [&] { return columns[0].Display().Font().Size(); }, 13},
        {"page element font", "<Displays><Title><Font><Size>0</Size></Font></Title></Displays>",
         [&] { return Profile().GetPeInfo(peTitle).Display().Font().Size(); }, 8},
        {"negative left margin", "<Page><Margins><Left>-500</Left></Margins></Page>",
         [&] { return page.Margins().Left(); }, 0},
        {"wide bottom margin", "<Page><Margins><Bottom>5000</Bottom></Margins></Page>",
         [&] { return page.Margins().Bottom(); }, 1000},
        {"margin in range", "<Page><Margins><Top>1000</Top></Margins></Page>",
         [&] { return page.Margins().Top(); }, 1000},
        {"zero custom width", customPage("<PaperWidth>0</PaperWidth>"), [&] { return page.PaperWidth(); },
         130},
        {"negative custom height", customPage("<PaperHeight>-2147483648</PaperHeight>"),
         [&] { return page.PaperHeight(); }, 130},
        {"huge custom width", customPage("<PaperWidth>99999</PaperWidth>"), [&] { return page.PaperWidth(); },
         1000},
        // Other codes hold report pixels: 130 mm are 491.3 of them, rounded up.
        {"table paper of no width", "<Page><PaperSize>9</PaperSize><PaperWidth>-1</PaperWidth></Page>",
         [&] { return page.PaperWidth(); }, 492},
        {"automatic paper of no height",
         "<Page><PaperSize>577</PaperSize><PaperHeight>0</PaperHeight></Page>",
         [&] { return page.PaperHeight(); }, 492},
        {"small folder icon", "<Displays><FolderInfo><IconSize>0</IconSize></FolderInfo></Displays>",
         [&] { return Profile().PeInfoDict().PeInfoFolderInfo().IconSize(); }, 20},
        {"big file icon", "<Displays><FileInfo><IconSize>1000</IconSize></FileInfo></Displays>",
         [&] { return Profile().PeInfoDict().PeInfoFileInfo().IconSize(); }, 100},
        {"negative indent", "<Indent><Indent>-3</Indent></Indent>", [&] { return Profile().Indent(); }, 0},
        {"deep indent", "<Indent><Indent>51</Indent></Indent>", [&] { return Profile().Indent(); }, 50},
        {"tall vertical space",
         "<VerticalPESpace><VerticalPESpace>2147483647</VerticalPESpace></VerticalPESpace>",
         [&] { return Profile().VerticalPESpace(); }, 100},
        {"negative level", "<Filter><Level>-1</Level></Filter>",
         [&] { return Profile().Filter().DisplayFilter().Level(); }, 0},
        {"deep level", "<Filter><Level>256</Level></Filter>",
         [&] { return Profile().Filter().DisplayFilter().Level(); }, 255},
        {"many decimals", "<OtherSettings><SizeSettings><Digits>9</Digits></SizeSettings></OtherSettings>",
         [&] { return Profile().OtherSettings().SizeSettings().Digits(); }, 4},
    };
    int number = 0;
    for (const TCase& c : cases) {
        // Each case gets its own file, numbered from range1.qmrx onward.
        const QByteArray name = "range" + QByteArray::number(++number) + ".qmrx";
        FTree.MakeFile(name, "<P>" + c.Xml + "</P>");
        // A new serializer per case, so its staging profile starts from defaults and holds only
        // this case's value.
        TSerializer serializer;
        serializer.Load(File(name));
        EXPECT_EQ(c.Value(), c.Expected) << c.Why;
        // The staging profile holds what the editors allow, too.
        Profile().Assign(TProfile());
        Profile().Assign(serializer.SerProfile());
        EXPECT_EQ(c.Value(), c.Expected) << c.Why << " (staging profile)";
    }

    // The page lengths are lengths in the user's unit: 1000 mm are 2835 points.
    Options().SetTypeUnit(typPoint);
    FTree.MakeFile("points.qmrx",
                   "<P><Page><PaperSize>256</PaperSize><PaperWidth>2000</PaperWidth>"
                   "<PaperHeight>100</PaperHeight><Margins><Left>3000</Left><Right>2000</Right>"
                   "</Margins></Page></P>");
    // In points the limits scale. The width 2000 lies between 369 and 2835 and stays, the height
    // 100 rises to 369, and the left margin 3000 falls to 2835.
    TSerializer().Load(File("points.qmrx"));
    EXPECT_EQ(page.PaperWidth(), 2000);
    EXPECT_EQ(page.PaperHeight(), 369); // 130 mm
    EXPECT_EQ(page.Margins().Left(), 2835);
    EXPECT_EQ(page.Margins().Right(), 2000);
    // The user's unit is put back by hand, since the fixture restores only the profile.
    Options().SetTypeUnit(unit);
}

TEST_F(uSerializationProfileTest, NoMoreColumnsThanTheCatalogueOffers)
{
    // Item i gets width i, so the width of the last kept column tells which items were kept.
    const int offered = ColumnCatalogue().Count();
    QByteArray content = "<P><Columns>";
    for (int i = 0; i < offered + 5; ++i)
        content += "<Item" + QByteArray::number(i) + "><Kind>sokName</Kind><Width>" + QByteArray::number(i) +
                   "</Width></Item" + QByteArray::number(i) + ">";
    FTree.MakeFile("columns.qmrx", content + "</Columns></P>");
    TSerializer().Load(File("columns.qmrx"));
    // The five items past the catalogue's count are dropped.
    ASSERT_EQ(Profile().Columns().Count(), offered);
    EXPECT_EQ(Profile().Columns()[offered - 1].Width(), offered - 1); // the first ones stay
}

/// A profile file with the number of filter conditions, each a name condition
/// whose text is its number, and the output type CSV after them.
QByteArray ProfileWithConditions(int ACount)
{
    // The root is named as in a written profile. The Export group follows the conditions, so a
    // full load shows that reading went on past them.
    QByteArray content = "<Quillmere-Profile><Filter>";
    for (int i = 0; i < ACount; ++i) {
        const QByteArray name = "Item" + QByteArray::number(i);
        content += "<" + name + "><FileProperty>sokName</FileProperty><Text>" + QByteArray::number(i) +
                   "</Text></" + name + ">";
    }
    return content + "</Filter><Export><ExportType>expCsv</ExportType></Export></Quillmere-Profile>";
}

TEST_F(uSerializationProfileTest, AProfileWithMoreFilterConditionsThanThePanelTakesIsRefused)
{
    TSerializer serializer;
    FTree.MakeFile("good.qmrx", "<P><Indent><Indent>9</Indent></Indent></P>");
    serializer.Load(File("good.qmrx"));
    const QStringList profileBefore = ProfileValues(Profile());
    const QStringList stagingBefore = ProfileValues(serializer.SerProfile());
    // One count just over the limit and one far over it.
    for (const int count : {FilterItemsMax + 1, 20'000}) {
        const QByteArray name = QByteArray::number(count) + ".qmrx";
        FTree.MakeFile(name, ProfileWithConditions(count));
        TProfileLoadedCounter loaded;
        // A load that does not throw fails the test.
        try {
            serializer.Load(File(name));
            ADD_FAILURE() << count << " conditions loaded";
        } catch (const EQmError& e) {
            // The expected message is the fixed text with the file name in place of %1.
            EXPECT_EQ(e.Message(), QStringLiteral("Das Profil konnte nicht geladen werden. Die Datei \"%1\" "
                                                  "enthält mehr als 1000 Filterbedingungen.")
                                       .arg(File(name)));
        }
        // A refused load still sends one loaded notification, and neither the global nor the
        // staging profile changes.
        EXPECT_EQ(loaded.Count, 1) << count;
        EXPECT_EQ(ProfileValues(Profile()), profileBefore) << count;
        EXPECT_EQ(ProfileValues(serializer.SerProfile()), stagingBefore) << count;
    }

    // As many as the panel takes load, with what follows them.
    FTree.MakeFile("most.qmrx", ProfileWithConditions(FilterItemsMax));
    // Exactly FilterItemsMax conditions load, the last with its number as text, and the output
    // type after them is read too.
    serializer.Load(File("most.qmrx"));
    const TFilterItemList& conditions = Profile().Filter().DisplayFilter().Items();
    ASSERT_EQ(conditions.Count(), std::size_t(FilterItemsMax));
    EXPECT_EQ(conditions.Items(FilterItemsMax - 1).Text(), QString::number(FilterItemsMax - 1));
    EXPECT_EQ(Profile().ExportType(), expCsv);
}

TEST_F(uSerializationProfileTest, AFailedLoadChangesNothing)
{
    // Every case changes the sort direction before its fault.
    const struct {
        const char* Why;
        QByteArray Content;
    } cases[] = {
        {"unknown output type", "<P><Sort><Direction>sodDown</Direction></Sort>"
                                "<Export><ExportType>expPaper</ExportType></Export></P>"},
        {"not a number", "<P><Sort><Direction>sodDown</Direction></Sort><Columns><Item0><Width>wide</Width>"
                         "</Item0></Columns></P>"},
        {"not Base64",
         "<P><Sort><Direction>sodDown</Direction></Sort><Filter><Item0><Text bytes=\"@\">x</Text>"
         "</Item0></Filter></P>"},
        {"version not a number", "<P><Info><Version>one</Version></Info><Sort><Direction>sodDown</Direction>"
                                 "</Sort></P>"},
        {"not well-formed", "<P><Sort><Direction>sodDown</Direction></Sort>"},
        {"empty file", ""},
    };
    // One serializer serves all cases, first loaded with a good file that sets the indent to 9, so
    // a failed load that applied anything would show in either profile. The faults are an unknown
    // output name, a width that is not a number, a Text bytes attribute that is not Base64, a
    // version that is not a number, an unclosed root and an empty file.
    TSerializer serializer;
    FTree.MakeFile("good.qmrx", "<P><Indent><Indent>9</Indent></Indent></P>");
    serializer.Load(File("good.qmrx"));
    const QStringList profileBefore = ProfileValues(Profile());
    const QStringList stagingBefore = ProfileValues(serializer.SerProfile());
    ASSERT_EQ(Profile().Indent(), 9);
    int number = 0;
    for (const auto& c : cases) {
        const QByteArray name = "bad" + QByteArray::number(++number) + ".qmrx";
        FTree.MakeFile(name, c.Content);
        TProfileLoadedCounter loaded;
        try {
            serializer.Load(File(name));
            ADD_FAILURE() << c.Why;
        } catch (const EQmError& e) {
            // Whatever the fault, the message starts with the translated first sentence and names
            // the file.
            EXPECT_TRUE(
                e.Message().startsWith(Translate(QStringLiteral("Das Profil konnte nicht geladen werden."))))
                << c.Why << ": " << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(File(name))) << c.Why << ": " << e.Message().toStdString();
        }
        EXPECT_EQ(loaded.Count, 1) << c.Why;
        EXPECT_EQ(ProfileValues(Profile()), profileBefore) << c.Why;
        EXPECT_EQ(ProfileValues(serializer.SerProfile()), stagingBefore) << c.Why;
        // A file the user chose stays where it is.
        EXPECT_EQ(FTree.Contents(name), c.Content) << c.Why;
    }
}

TEST_F(uSerializationProfileTest, AMissingFileIsSilentButAnnounced)
{
    // Set before the loads, so an unchanged 5 shows that the missing files applied nothing.
    Profile().SetIndent(5);
    TProfileLoadedCounter loaded;
    TSerializer serializer;
    EXPECT_NO_THROW(serializer.Load(File("none.qmrx")));
    // A missing folder is treated like a missing file.
    EXPECT_NO_THROW(serializer.Load(File("no folder/none.qmrx")));
    // Each load announces a loaded profile, even when there is no file.
    EXPECT_EQ(loaded.Count, 2);
    EXPECT_EQ(Profile().Indent(), 5);
}

TEST_F(uSerializationProfileTest, SavingMakesFoldersAndAFailedSaveKeepsTheOldFile)
{
    // The middle folder's name has a 0xFF byte, and none of the folders exists yet.
    const QString file = File("a/b\xFF/c/p.qmrx"); // a name that is not UTF-8, too
    Profile().SetIndent(3);
    TSerializer serializer;
    serializer.Save(file);
    const QByteArray first = FTree.Contents("a/b\xFF/c/p.qmrx");
    EXPECT_TRUE(first.contains("<Indent>3</Indent>")) << first.toStdString();

    Profile().SetIndent(4);
    // Makes the next atomic save fail before it replaces the file, so the first content remains.
    FailNextXmlSaveBeforeCommit();
    try {
        serializer.Save(file);
        ADD_FAILURE() << "the save did not fail";
    } catch (const EQmError& e) {
        // The message names the file in its display form.
        EXPECT_TRUE(e.Message().contains(DisplayFileName(file))) << e.Message().toStdString();
    }
    EXPECT_EQ(FTree.Contents("a/b\xFF/c/p.qmrx"), first);
    // No temporary file is left beside the kept one.
    EXPECT_EQ(FTree.Names("a/b\xFF/c"), QList<QByteArray>{"p.qmrx"});

    // The file with that name loads again.
    Profile().SetIndent(0);
    serializer.Load(file);
    EXPECT_EQ(Profile().Indent(), 3);

    // A folder that cannot be made is reported.
    FTree.MakeFile("blocked");
    // A plain file named blocked stands where the folder would be made, so the save throws.
    EXPECT_THROW(serializer.Save(File("blocked/p.qmrx")), EQmError);
}

TEST_F(uSerializationProfileTest, TheDefaultProfile)
{
    qmtest::TDataHome home;
    // The default profile lives in the user data folder.
    EXPECT_EQ(TSerializer::DefaultFileName(), UserDataFolder() + "DefaultProfile.qmrx");
    TSerializer serializer;
    TProfileLoadedCounter loaded;
    // With no default file yet, nothing is loaded, but the notification is still sent.
    serializer.LoadDefault(); // none yet
    EXPECT_EQ(loaded.Count, 1);

    Profile().SetVerticalPESpace(17);
    serializer.SaveDefault(); // makes the user data folder
    Profile().SetVerticalPESpace(0);
    // A fresh serializer reads the saved default.
    TSerializer().LoadDefault();
    EXPECT_EQ(Profile().VerticalPESpace(), 17);

    // A damaged default profile is kept aside, so the save at close does not destroy it.
    const QByteArray damaged =
        "<P><VerticalPESpace><VerticalPESpace>x</VerticalPESpace></VerticalPESpace></P>";
    // The saved default is removed and a damaged one, whose VerticalPESpace is not a number, is
    // written in its place.
    ASSERT_EQ(::unlink(home.Tree().Path("data/Quillmere/DefaultProfile.qmrx").constData()), 0);
    home.Tree().MakeFile("data/Quillmere/DefaultProfile.qmrx", damaged);
    try {
        serializer.LoadDefault();
        ADD_FAILURE() << "the damaged file loaded";
    } catch (const EQmError& e) {
        // The message names the default file name with .damaged appended, the name the damaged
        // file was moved to.
        EXPECT_TRUE(e.Message().contains(TSerializer::DefaultFileName() + ".damaged"))
            << e.Message().toStdString();
    }
    // The failed load left the profile at 17.
    EXPECT_EQ(Profile().VerticalPESpace(), 17);
    serializer.SaveDefault();
    // The next save writes a new default and leaves the damaged copy as it was, so the folder
    // holds exactly those two files.
    EXPECT_EQ(home.Tree().Contents("data/Quillmere/DefaultProfile.qmrx.damaged"), damaged);
    EXPECT_EQ(home.Tree().Names("data/Quillmere"),
              QList<QByteArray>({"DefaultProfile.qmrx", "DefaultProfile.qmrx.damaged"}));
}

TEST_F(uSerializationProfileTest, AnotherProcessWritesTheSameFile)
{
    ChangeEverySetting(Profile());
    const QString a = File("a.qmrx");
    const QString b = File("b.qmrx");
    // Saves the changed profile in this process first.
    TSerializer().Save(a);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child reads the two paths from these variables; without them ResaveInThisProcess skips.
    environment.insert(QStringLiteral("QM_RESAVE_FROM"), a);
    environment.insert(QStringLiteral("QM_RESAVE_TO"), b);
    child.setProcessEnvironment(environment);
    // Starts this same test binary, filtered to the one test that loads a and saves b.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=uSerializationTest.ResaveInThisProcess")});
    // Waits up to 60 seconds. The exit code is 0 only when the child's test passed, and its output
    // is attached otherwise.
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    const QByteArray canonicalA = qmtest::Canonical(a);
    EXPECT_FALSE(canonicalA.isEmpty());
    // The two files match after canonicalisation; the non-empty check on the first rules out two
    // empty results matching.
    EXPECT_EQ(qmtest::Canonical(b), canonicalA);
    // Python's ElementTree sees the same root children, in the same order.
    EXPECT_EQ(ElementTreeChildren(b), RootChildren.join(u' '));
}

// Run by AnotherProcessWritesTheSameFile in a process of its own.
TEST(uSerializationTest, ResaveInThisProcess)
{
    const QString from = qEnvironmentVariable("QM_RESAVE_FROM");
    const QString to = qEnvironmentVariable("QM_RESAVE_TO");
    // Without both variables the test is skipped, so an ordinary run of the suite does nothing
    // here.
    if (from.isEmpty() || to.isEmpty())
        GTEST_SKIP() << "started by AnotherProcessWritesTheSameFile";
    // The global serializer loads the first file into the global profile and then saves it to the
    // second.
    Serializer().Load(from);
    Serializer().Save(to);
}
