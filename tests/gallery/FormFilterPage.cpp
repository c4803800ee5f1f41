// The filter panel standing alone, as the main window will embed it, on a profile
// with conditions of every editor kind: text, number with its unit, size with its
// unit button, date and time, and a yes/no condition.
#include "GalleryPages.h"

#include "controls/ControlTextTranslation.h"
#include "engine/uFilter.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "ui/frmFilter.h"

#include <QMutexLocker>
#include <QPointer>

namespace {

void AddCondition(TFilterItemList& list, TFileProperty p, TCompareType c, const QString& text,
                  TSizeUnit unit = suByte)
{
    TFilterItem& item = list.Add();
    item.SetFileProperty(p);
    item.SetCompareType(c);
    item.SetText(text);
    item.SetSizeUnit(unit);
}

void BuildFormFilterPage(QWidget& page)
{
    {
        QMutexLocker lock(&Profile().Monitor());
        TDisplayFilter& filter = Profile().Filter().DisplayFilter();
        TFilterItemList& items = filter.Items();
        items.Clear();
        AddCondition(items, sokName, cmpContainsStr, "IMG|DSC");
        AddCondition(items, sokImageWidth, cmpGreaterThan, "1024");
        AddCondition(items, sokSize, cmpGreaterThanOrEqual, "10", suMegaByte);
        AddCondition(items, sokModificationDate, cmpLessThan, "20110305T143000");
        AddCondition(items, sokHasExifData, cmpUnknown, "");
        AddCondition(items, sokExtension, cmpIsNotEmpty, "");
        filter.SetLimitLevel(true);
        filter.SetLevel(3);
    }
    auto* form = new TFormFilter(&page);
    form->resize(420, 470);
    page.setMinimumSize(form->size());
    // What the start-up does: the control texts are recorded and translated, then
    // the language and the loaded profile are announced.
    SetControlRootsProvider([guarded = QPointer<TFormFilter>(form)] {
        return guarded ? TControlRoots{guarded.data()} : TControlRoots();
    });
    ReadControlNames();
    UpdateControlProperties();
    form->OnMessage(TMsgInfo{msgLanguageChanged, {}});
    form->OnMessage(TMsgInfo{msgProfileLoaded, {}});
}

const bool registered = RegisterGalleryPage("FormFilter", &BuildFormFilterPage);

} // namespace
