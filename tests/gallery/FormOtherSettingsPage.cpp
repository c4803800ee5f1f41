// The report settings page standing alone, as the output settings embed it, on a
// profile with a custom date format chosen off and a few size settings.
#include "GalleryPages.h"

#include "controls/ControlTextTranslation.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "ui/frmOtherSettings.h"

#include <QPointer>

namespace {

void BuildFormOtherSettingsPage(QWidget& page)
{
    TOtherSettings& settings = Profile().OtherSettings();
    settings.SizeSettings().SetSizeUnit(suMegaByte);
    settings.SizeSettings().SetDigits(2);
    settings.DateTimeSettings().SetUseSystemsFormat(true);
    settings.SetShowTrailingPathDelim(true);
    auto* form = new TFormOtherSettings(&page);
    page.setMinimumSize(form->size());
    // What the start-up does: the control texts are recorded and translated, then
    // the language and the loaded profile are announced.
    SetControlRootsProvider([guarded = QPointer<TFormOtherSettings>(form)] {
        return guarded ? TControlRoots{guarded.data()} : TControlRoots();
    });
    ReadControlNames();
    UpdateControlProperties();
    form->OnMessage(TMsgInfo{msgLanguageChanged, {}});
    form->OnMessage(TMsgInfo{msgProfileLoaded, {}});
}

const bool registered = RegisterGalleryPage("FormOtherSettings", &BuildFormOtherSettingsPage);

} // namespace
