// The filter-condition list with a row of every editor kind: text, number with its
// unit, size with its unit button, date and time, and a yes/no condition.
#include "GalleryPages.h"

#include "controls/KIVFilter.h"
#include "controls/KIV_Scaling.h"
#include "fileprops/uFilePropertyGroups.h"

namespace {

// Sets only an ID and a caption; the kind and the image are left as the item comes from Add.
void AddLeaf(TPmItemDataList& list, int id, const QString& caption)
{
    TPmItemData* item = list.Add();
    item->SetID(id);
    item->SetCaption(caption);
}

void FillCriteria(TPmItemDataList& tree)
{
    // Three groups in a fixed order (general, image and Exif); the heading property's caption
    // names each group, and each member becomes a leaf whose ID is the property value.
    const std::pair<TFileProperty, const TFilePropertyGroups::TList*> groups[] = {
        {sokGeneralData, &FilePropertyGroups().GeneralList()},
        {sokImageData, &FilePropertyGroups().ImageList()},
        {sokExifData, &FilePropertyGroups().ExifList()}};
    for (const auto& [heading, members] : groups) {
        TPmItemData* group = tree.Add();
        group->SetCaption(GetFilePropertyCaption(heading));
        for (const TFileProperty p : *members)
            AddLeaf(group->List(), p, GetFilePropertyShortCaption(p));
    }
    // A separator leaf with ID -1, then a group with ID -2 that holds the single yes/no property.
    AddLeaf(tree, -1, "-");
    TPmItemData* has = tree.Add();
    has->SetID(-2);
    has->SetCaption("Enthält");
    AddLeaf(has->List(), sokHasExifData, GetFilePropertyShortCaption(sokHasExifData));
    // Items(0) is the leaf just added and the only one in that list; its CbText is "Enthält "
    // followed by the short caption.
    has->List().Items(0)->SetCbText("Enthält " + GetFilePropertyShortCaption(sokHasExifData));
}

void AddCondition(TFilterItemList& list, TFileProperty p, TCompareType c, const QString& text,
                  TSizeUnit unit = suByte)
{
    TFilterItem& item = list.Add();
    item.SetFileProperty(p);
    item.SetCompareType(c);
    item.SetText(text);
    item.SetSizeUnit(unit);
}

void BuildFilterPage(QWidget& page)
{
    auto* list = new TKIVFilter(&page);
    list->setObjectName("propFilter");
    TScaleGeometry g;
    g.Left = 0;
    g.Top = 0;
    g.Width = 320;
    g.Height = 480;
    PlaceControl(*list, g);
    // The default text ID and the criteria tree are both set before Loaded.
    list->ItemSettings().SetDefaultTextId(sokName);
    FillCriteria(list->DataList());
    list->Loaded();
    // One condition per editor kind plus an empty check; only the size condition passes
    // suMegaByte, and the others keep the suByte default.
    TFilterItemList conditions;
    AddCondition(conditions, sokName, cmpContainsStr, "IMG|DSC");
    AddCondition(conditions, sokImageWidth, cmpGreaterThan, "1024");
    AddCondition(conditions, sokSize, cmpGreaterThanOrEqual, "10", suMegaByte);
    AddCondition(conditions, sokModificationDate, cmpLessThan, "20110305T143000");
    AddCondition(conditions, sokHasExifData, cmpUnknown, "");
    AddCondition(conditions, sokPath, cmpIsEmpty, "");
    list->SetFilterItemList(conditions);
    // PlaceControl has already sized the list, and the page takes that size as its minimum.
    page.setMinimumSize(list->size());
}

const bool registered = RegisterGalleryPage("Filter", &BuildFilterPage);

} // namespace
