#include "engine/uSerialization.h"

#include "rtl/FileNames.h"
#include "rtl/XML.h"
#include "support/TempTree.h"
#include "support/XmlLint.h"

#include <gtest/gtest.h>

namespace {

using qmtest::ChildNames;
using qmtest::XPath;

/// Every published value of the object as "Name=text", in table order.
QStringList Values(const TPersistent& AObject)
{
    QStringList values;
    for (const TPropertyInfo& p : AObject.PublishedProperties())
        values << p.Name + u'=' + AObject.GetPropertyText(p.Name);
    return values;
}

QStringList Values(const TDisplay& ADisplay)
{
    return Values(ADisplay.Font()) + Values(static_cast<const TPersistent&>(ADisplay));
}

/// Gives every Boolean, integer and text of the object another value: Booleans
/// flip, integers grow by 7, texts become the given one.
void ChangeEveryValue(TPersistent& AObject, const QString& AText)
{
    for (const TPropertyInfo& p : AObject.PublishedProperties()) {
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
    ADisplay.Font().SetName(QStringLiteral("Serif <&>"));
    ADisplay.Font().SetSize(13);
    ADisplay.Font().SetStyle({fsBold, fsStrikeOut});
    ADisplay.Font().SetColor(0x123456);
    ADisplay.SetFrame({});
    ADisplay.SetFrameColor(-16777201);
    ADisplay.SetBgColor(0x0000FF);
}

/// A text that is not valid UTF-8 on its way to the disk (a name byte 0xFF).
QString NonUtf8Text()
{
    return QStringLiteral("Kopf <&> ") + DecodeFileName("\xFF");
}

void ChangeEveryPageElement(TPeInfoDict& ADict)
{
    for (std::size_t i = 1; i < EnumCount<TPageElement>(); ++i) {
        TPeInfo& info = ADict.Item(*EnumFromOrdinal<TPageElement>(i));
        ChangeDisplay(info.Display());
        ChangeEveryValue(info, NonUtf8Text());
    }
    ADict.PeInfoTitle().SetHeadLine(QString()); // a cleared text
}

/// Saves the document and returns the file's name.
QString SaveDocument(const qmtest::TTempTree& ATree, const pugi::xml_document& ADocument)
{
    const QString fileName = DecodeFileName(ATree.Path("doc.xml"));
    EXPECT_TRUE(SaveXmlDocumentAtomically(ADocument, fileName));
    return fileName;
}

} // namespace

TEST(uSerializationTest, OlderFilePropertiesReadAsTheirCurrentOnes)
{
    EXPECT_EQ(CurrentFileProperty(sokCurrentName), sokName);
    EXPECT_EQ(CurrentFileProperty(sokCurrentPath), sokPath);
    EXPECT_EQ(CurrentFileProperty(sokPath), sokPath);
    EXPECT_EQ(CurrentFileProperty(sokExifDate), sokExifDate);
}

TEST(uSerializationTest, PageElementsSurviveASaveAndALoad)
{
    TPeInfoDict written;
    ChangeEveryPageElement(written);
    pugi::xml_document document;
    TPeInfoSerializer(written, document.append_child("Displays")).Save();

    const qmtest::TTempTree tree;
    const QString file = SaveDocument(tree, document);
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
    EXPECT_EQ(XPath(file, "/Displays/FileInfo/IconSize"), "82");
    EXPECT_EQ(XPath(file, "/Displays/Title/HeadLine"), "");

    pugi::xml_document readBack;
    LoadXmlDocument(file, readBack);
    TPeInfoDict read;
    TPeInfoSerializer(read, readBack.child("Displays")).Load();
    for (const TPageElement key :
         {peTitle, peColumnHeader, peFolderSummary, peFolderInfo, peFileInfo, peHeader, peFooter}) {
        EXPECT_EQ(Values(read.Item(key)), Values(written.Item(key))) << EnumToName(key).toStdString();
        EXPECT_EQ(Values(read.Item(key).Display()), Values(written.Item(key).Display()))
            << EnumToName(key).toStdString();
    }
    EXPECT_EQ(read.PeInfoHeader().HeaderText(), NonUtf8Text());
    EXPECT_EQ(EncodeFileName(read.PeInfoHeader().HeaderText()), EncodeFileName(NonUtf8Text()));
    EXPECT_TRUE(read.PeInfoTitle().HeadLine().isEmpty());
}

TEST(uSerializationTest, AMissingPageElementStaysAsItIs)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Displays><Header><Checked>False</Checked><Unknown>1</Unknown>"
                                     "</Header><Later><Checked>False</Checked></Later></Displays>"));
    TPeInfoDict dict;
    dict.PeInfoTitle().SetHeadLine(QStringLiteral("kept"));
    TPeInfoSerializer(dict, document.child("Displays")).Load();
    EXPECT_FALSE(dict.PeInfoHeader().Checked());
    EXPECT_EQ(Values(dict.PeInfoHeader().Display()), Values(TPeInfoDict().PeInfoHeader().Display()));
    EXPECT_EQ(dict.PeInfoTitle().HeadLine(), "kept");
    EXPECT_TRUE(dict.PeInfoFooter().Checked());

    // No element at all: nothing is read or written.
    TPeInfoSerializer(dict, pugi::xml_node()).Load();
    TPeInfoSerializer(dict, pugi::xml_node()).Save();
    EXPECT_EQ(dict.PeInfoTitle().HeadLine(), "kept");
}

TEST(uSerializationTest, TheColourNoneIsReplaced)
{
    pugi::xml_document document;
    ASSERT_TRUE(
        document.load_string("<Title><Font><Color>536870911</Color></Font>"
                             "<FrameColor>536870911</FrameColor><BgColor>536870911</BgColor></Title>"));
    TDisplay display;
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
    ASSERT_TRUE(document.load_string("<Displays><Title><Font><Style>fsBold,fsWide</Style></Font></Title>"
                                     "</Displays>"));
    TPeInfoDict dict;
    EXPECT_THROW(TPeInfoSerializer(dict, document.child("Displays")).Load(), EConvertError);
}
