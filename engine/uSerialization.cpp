#include "engine/uSerialization.h"

#include "rtl/XML.h"

#include <QStringList>

namespace {

const QStringList FontProperties{"Name", "Size", "Style", "Color"};
const QStringList DisplayProperties{"Frame", "FrameColor", "BgColor"};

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

} // namespace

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

TPeInfoSerializer::TPeInfoSerializer(TPeInfoDict& ASerProfile, pugi::xml_node AParentNode)
    : FSerProfile(ASerProfile), FParentNode(AParentNode)
{
}

void TPeInfoSerializer::Load()
{
    if (!FParentNode)
        return;
    for (const TPageElement key : StoredPageElements) {
        TPeInfo& info = FSerProfile.Item(key);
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
        const TPeInfo& info = FSerProfile.Item(key);
        pugi::xml_node element = pugi::xml_node(FParentNode).append_child(info.Name().toUtf8().constData());
        SaveDisplay(element, info.Display());
        SaveProperties(element, info, PropertyNames(info));
    }
}
