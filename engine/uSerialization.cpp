#include "engine/uSerialization.h"

#include "engine/uMessages.h"
#include "engine/uUser.h"
#include "rtl/FileNames.h"
#include "rtl/Translation.h"
#include "rtl/XML.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

const char* const LoadFailedText = "Das Profil konnte nicht geladen werden.";
const char* const TooManyConditionsText = "Die Datei \"%s1\" enthält mehr als %s2 Filterbedingungen.";
constexpr const char* RootName = "Quillmere-Profile";

const QStringList FontProperties{"Name", "Size", "Style", "Color"};
const QStringList DisplayProperties{"Frame", "FrameColor", "BgColor"};
const QStringList LevelProperties{"LimitLevel", "Level"}; // FilterListEnabled is not stored
const QStringList ConditionProperties{"FileProperty", "CompareType", "SizeUnit", "Text"};
const QStringList SortProperties{"Kind", "Direction", "NumbersByValue", "IgnoreLeadingZeros"};
const QStringList ColumnProperties{"Kind", "Width", "Alignment", "Caption", "AutoWidth"};
const QStringList SizeProperties{"SizeUnit", "DecSepType", "ThousSepType", "Digits"};
const QStringList DateTimeProperties{"UseSystemsFormat", "CustomFormat"};
// PaperSize before the sizes: setting it fills in the sizes of its table entry,
// which the stored sizes then overwrite.
const QStringList PageProperties{"Orientation", "PaperSize", "PaperWidth", "PaperHeight"};
const QStringList MarginProperties{"Left", "Right", "Top", "Bottom"};

std::unique_ptr<TSerializer> gSerializer;

/// The page elements in the order of the file.
constexpr TPageElement StoredPageElements[] = {peTitle,    peColumnHeader, peFolderSummary, peFolderInfo,
                                               peFileInfo, peHeader,       peFooter};

QStringList PropertyNames(const TPersistent& AObject)
{
    QStringList names;
    for (const TPropertyInfo& info : AObject.PublishedProperties())
        names << info.Name;
    return names;
}

TColor WithoutNone(TColor AColor, TColor AReplacement)
{
    return AColor == clNone ? AReplacement : AColor;
}

/// "Item" followed by the position: the element of a condition or a column.
QByteArray ItemName(int AIndex)
{
    return "Item" + QByteArray::number(AIndex);
}

std::size_t gItemNodeVisits = 0;

/// The number n of an element named "Item<n>" (n in decimal, as ItemName writes
/// it: no sign, no leading zero), or none.
std::optional<std::size_t> ItemNumber(const char* AName)
{
    if (std::strncmp(AName, "Item", 4) != 0)
        return std::nullopt;
    const char* digits = AName + 4;
    const std::size_t length = std::strlen(digits);
    // Ten digits reach past every number of elements a file can hold.
    if (length == 0 || length > 10 || (digits[0] == '0' && length > 1))
        return std::nullopt;
    std::size_t number = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return std::nullopt;
        number = number * 10 + std::size_t(digits[i] - '0');
    }
    return number;
}

/// An element holding one property of the same name ("Indent" in "Indent").
void SaveSingle(pugi::xml_node ARoot, const TPersistent& AObject, const char* AElement, const char* AName)
{
    SaveProperty(ARoot.append_child(AElement), AObject, QString::fromLatin1(AName));
}

void LoadSingle(pugi::xml_node ARoot, TPersistent& AObject, const char* AElement, const char* AName)
{
    LoadProperty(ARoot.child(AElement), AObject, QString::fromLatin1(AName));
}

// ----- writing

void SaveFilter(pugi::xml_node ARoot, const TProfile& AProfile)
{
    const TDisplayFilter& filter = AProfile.Filter().DisplayFilter();
    pugi::xml_node element = ARoot.append_child("Filter");
    SaveProperties(element, filter, LevelProperties);
    for (std::size_t i = 0; i < filter.Items().Count(); ++i)
        SaveProperties(element.append_child(ItemName(int(i)).constData()), filter.Items().Items(i),
                       ConditionProperties);
}

void SaveColumns(pugi::xml_node ARoot, const TProfile& AProfile)
{
    pugi::xml_node element = ARoot.append_child("Columns");
    for (int i = 0; i < AProfile.Columns().Count(); ++i) {
        const TColumnInfo& column = AProfile.Columns()[i];
        pugi::xml_node item = element.append_child(ItemName(i).constData());
        SaveProperties(item, column, ColumnProperties); // the caption in the current language
        SaveDisplay(item, column.Display());
    }
}

void SaveOtherSettings(pugi::xml_node ARoot, const TOtherSettings& ASettings)
{
    pugi::xml_node element = ARoot.append_child("OtherSettings");
    SaveProperty(element, ASettings, QStringLiteral("ShowTrailingPathDelim"));
    SaveProperties(element.append_child("SizeSettings"), ASettings.SizeSettings(), SizeProperties);
    SaveProperties(element.append_child("DateTimeSettings"), ASettings.DateTimeSettings(),
                   DateTimeProperties);
}

void SavePage(pugi::xml_node ARoot, const TPageInfo& APage)
{
    pugi::xml_node element = ARoot.append_child("Page");
    SaveProperties(element, APage, PageProperties);
    SaveProperties(element.append_child("Margins"), APage.Margins(), MarginProperties);
}

void WriteProfile(pugi::xml_node ARoot, TProfile& AProfile)
{
    WriteTextElement(ARoot.append_child("Info").append_child("Version"), QStringLiteral("1"));
    SaveFilter(ARoot, AProfile);
    SaveProperties(ARoot.append_child("Sort"), AProfile.Sort(), SortProperties);
    SaveColumns(ARoot, AProfile);
    TPeInfoSerializer(AProfile, ARoot.append_child("Displays")).Save();
    SaveOtherSettings(ARoot, AProfile.OtherSettings());
    SavePage(ARoot, AProfile.Page());
    SaveSingle(ARoot, AProfile, "Export", "ExportType");
    SaveSingle(ARoot, AProfile, "VerticalPESpace", "VerticalPESpace");
    SaveSingle(ARoot, AProfile, "Indent", "Indent");
}

// ----- reading

/// EQmError naming the file when it holds more conditions than the filter panel
/// does: the panel would build a row of widgets for each.
void LoadFilter(pugi::xml_node ARoot, TProfile& AProfile, const QString& AFileName)
{
    const pugi::xml_node element = ARoot.child("Filter");
    if (!element)
        return;
    const std::vector<pugi::xml_node> items = ItemElements(element);
    if (items.size() > std::size_t(FilterItemsMax))
        throw EQmError(ekUnknown, Translate(QString::fromUtf8(TooManyConditionsText),
                                            DisplayFileName(AFileName), QString::number(FilterItemsMax)));
    TDisplayFilter& filter = AProfile.Filter().DisplayFilter();
    LoadProperties(element, filter, LevelProperties);
    filter.Items().Clear();
    for (const pugi::xml_node item : items) {
        TFilterItem& condition = filter.Items().Add();
        LoadProperties(item, condition, ConditionProperties);
        condition.SetFileProperty(CurrentFileProperty(condition.FileProperty()));
    }
}

void LoadColumns(pugi::xml_node ARoot, TProfile& AProfile)
{
    const pugi::xml_node element = ARoot.child("Columns");
    if (!element)
        return;
    TColumnInfoList& columns = AProfile.Columns();
    columns.Clear();
    // The columns page offers each property of the catalogue once: the columns
    // beyond that number are left out.
    const int offered = ColumnCatalogue().Count();
    for (const pugi::xml_node item : ItemElements(element)) {
        if (columns.Count() >= offered)
            break;
        auto column = std::make_unique<TColumnInfo>();
        LoadProperties(item, *column, ColumnProperties);
        LoadDisplay(item, column->Display());
        columns.Append(std::move(column));
    }
}

void LoadOtherSettings(pugi::xml_node ARoot, TOtherSettings& ASettings)
{
    const pugi::xml_node element = ARoot.child("OtherSettings");
    if (!element)
        return;
    LoadProperty(element, ASettings, QStringLiteral("ShowTrailingPathDelim"));
    LoadProperties(element.child("SizeSettings"), ASettings.SizeSettings(), SizeProperties);
    LoadProperties(element.child("DateTimeSettings"), ASettings.DateTimeSettings(), DateTimeProperties);
}

void LoadPage(pugi::xml_node ARoot, TPageInfo& APage)
{
    const pugi::xml_node element = ARoot.child("Page");
    if (!element)
        return;
    LoadProperties(element, APage, PageProperties);
    LoadProperties(element.child("Margins"), APage.Margins(), MarginProperties);
}

/// Brings every length, size and count into the range its editor allows, as if
/// the user had typed it there; the page lengths in the user's length unit.
void ClampToEditorRanges(TProfile& AProfile)
{
    const auto clampFont = [](TDisplay& ADisplay) {
        ADisplay.Font().SetSize(std::clamp(ADisplay.Font().Size(), FontSizeMin, FontSizeMax));
    };
    TDisplayFilter& filter = AProfile.Filter().DisplayFilter();
    filter.SetLevel(std::clamp(filter.Level(), 0, LevelMax));
    for (const auto& column : AProfile.Columns()) {
        column->SetWidth(std::clamp(column->Width(), ColumnWidthMin, ColumnWidthMax));
        clampFont(column->Display());
    }
    for (const TPageElement key : StoredPageElements)
        clampFont(AProfile.GetPeInfo(key).Display());
    TFolderInfo& folderInfo = AProfile.PeInfoDict().PeInfoFolderInfo();
    folderInfo.SetIconSize(std::clamp(folderInfo.IconSize(), IconSizeMin, IconSizeMax));
    TFileInfo& fileInfo = AProfile.PeInfoDict().PeInfoFileInfo();
    fileInfo.SetIconSize(std::clamp(fileInfo.IconSize(), IconSizeMin, IconSizeMax));
    TSizeSettings& sizes = AProfile.OtherSettings().SizeSettings();
    sizes.SetDigits(std::clamp(sizes.Digits(), 0, DigitsMax));
    AProfile.Page().ClampToEditorRanges(Options().TypeUnit());
    AProfile.SetVerticalPESpace(std::clamp(AProfile.VerticalPESpace(), 0, VerticalPESpaceMax));
    AProfile.SetIndent(std::clamp(AProfile.Indent(), 0, IndentMax));
}

/// Reads the root's children, those of the named file, into the profile;
/// EConvertError for a value that does not convert and EQmError for too many
/// filter conditions, with what was read before left in the profile. The values
/// read are brought into their editors' ranges.
void ReadProfile(pugi::xml_node ARoot, TProfile& AProfile, const QString& AFileName)
{
    // The version is not used, but it must be a number.
    const QString version = ReadTextElement(ARoot.child("Info").child("Version"));
    if (!version.isEmpty())
        (void)IntCodec().FromText(version);
    LoadFilter(ARoot, AProfile, AFileName);
    LoadProperties(ARoot.child("Sort"), AProfile.Sort(), SortProperties);
    LoadColumns(ARoot, AProfile);
    TPeInfoSerializer(AProfile, ARoot.child("Displays")).Load();
    LoadOtherSettings(ARoot, AProfile.OtherSettings());
    LoadPage(ARoot, AProfile.Page());
    LoadSingle(ARoot, AProfile, "Export", "ExportType");
    LoadSingle(ARoot, AProfile, "VerticalPESpace", "VerticalPESpace");
    LoadSingle(ARoot, AProfile, "Indent", "Indent");
    ClampToEditorRanges(AProfile);
}

} // namespace

std::vector<pugi::xml_node> ItemElements(pugi::xml_node AElement)
{
    // One walk over the children: looking each number up by name would walk them
    // once per number, and a file with many children would never finish loading.
    std::vector<pugi::xml_node> children;
    for (const pugi::xml_node child : AElement.children()) {
        ++gItemNodeVisits;
        if (child.type() == pugi::node_element)
            children.push_back(child);
    }
    std::vector<pugi::xml_node> byNumber(children.size());
    for (const pugi::xml_node child : children) {
        ++gItemNodeVisits;
        const std::optional<std::size_t> number = ItemNumber(child.name());
        if (number && *number < byNumber.size() && !byNumber[*number])
            byNumber[*number] = child;
    }
    std::erase_if(byNumber, [](pugi::xml_node AItem) { return !AItem; });
    return byNumber;
}

std::size_t TakeItemNodeVisits()
{
    return std::exchange(gItemNodeVisits, 0);
}

TFileProperty CurrentFileProperty(TFileProperty AStored)
{
    for (const TLegacyFileProperty& legacy : LegacyFileProperties) {
        if (legacy.Stored == AStored)
            return legacy.Current;
    }
    return AStored;
}

void SaveDisplay(pugi::xml_node AElement, const TDisplay& ADisplay)
{
    SaveProperties(AElement.append_child("Font"), ADisplay.Font(), FontProperties);
    SaveProperties(AElement, ADisplay, DisplayProperties);
}

void LoadDisplay(pugi::xml_node AElement, TDisplay& ADisplay)
{
    if (AElement)
        LoadProperties(AElement.child("Font"), ADisplay.Font(), FontProperties);
    LoadProperties(AElement, ADisplay, DisplayProperties);
    ADisplay.Font().SetColor(WithoutNone(ADisplay.Font().Color(), 0));
    ADisplay.SetFrameColor(WithoutNone(ADisplay.FrameColor(), 0x808080));
    ADisplay.SetBgColor(WithoutNone(ADisplay.BgColor(), 0xFFFFFF));
}

// ----- TPeInfoSerializer

TPeInfoSerializer::TPeInfoSerializer(TProfile& ASerProfile, pugi::xml_node AParentNode)
    : FSerProfile(ASerProfile), FParentNode(AParentNode)
{
}

void TPeInfoSerializer::Load()
{
    if (!FParentNode)
        return;
    for (const TPageElement key : StoredPageElements) {
        TPeInfo& info = FSerProfile.GetPeInfo(key);
        const pugi::xml_node element = FParentNode.child(info.Name().toUtf8().constData());
        if (!element)
            continue;
        LoadDisplay(element, info.Display());
        // Checked, then the element's own settings.
        LoadProperties(element, info, PropertyNames(info));
    }
}

void TPeInfoSerializer::Save() const
{
    if (!FParentNode)
        return;
    for (const TPageElement key : StoredPageElements) {
        const TPeInfo& info = FSerProfile.GetPeInfo(key);
        pugi::xml_node element = pugi::xml_node(FParentNode).append_child(info.Name().toUtf8().constData());
        SaveDisplay(element, info.Display());
        SaveProperties(element, info, PropertyNames(info));
    }
}

// ----- TSerializer

TSerializer::TSerializer() : FSerProfile(std::make_unique<TProfile>(TProfile::TRole::Copy)) {}

TSerializer::~TSerializer() = default;

void TSerializer::Load(const QString& AFileName)
{
    Load(AFileName, false);
}

void TSerializer::Load(const QString& AFileName, bool AKeepDamaged)
{
    if (!UserFileIsThere(AFileName)) {
        Messenger().InformReceivers(msgProfileLoaded);
        return;
    }
    // A file that fails part-way must leave nothing behind, so it is read into a
    // copy that replaces the staging profile only when all of it has been read.
    auto read = std::make_unique<TProfile>(TProfile::TRole::Copy);
    read->Assign(*FSerProfile);
    try {
        ReadUserFile(
            AFileName, [&](pugi::xml_node root) { ReadProfile(root, *read, AFileName); }, AKeepDamaged);
    } catch (const EQmError& e) {
        Messenger().InformReceivers(msgProfileLoaded);
        throw EQmError(e.Kind(), Translate(QString::fromUtf8(LoadFailedText)) + u' ' + e.Message());
    }
    Profile().Assign(*read);
    FSerProfile = std::move(read);
    Messenger().InformReceivers(msgProfileLoaded);
}

void TSerializer::Save(const QString& AFileName)
{
    FSerProfile->Assign(Profile());
    pugi::xml_document document;
    WriteProfile(document.append_child(RootName), *FSerProfile);
    WriteUserFile(document, AFileName);
}

QString TSerializer::DefaultFileName()
{
    return UserDataFolder() + QStringLiteral("DefaultProfile.qmrx");
}

void TSerializer::LoadDefault()
{
    Load(DefaultFileName(), true);
}

void TSerializer::SaveDefault()
{
    Save(DefaultFileName());
}

TSerializer& Serializer()
{
    return *gSerializer;
}

void InitSerialization()
{
    LanguageManager().Add({QString::fromUtf8(LoadFailedText), QString::fromUtf8(TooManyConditionsText)});
    gSerializer = std::make_unique<TSerializer>();
}

void FinalizeSerialization()
{
    gSerializer.reset();
}
