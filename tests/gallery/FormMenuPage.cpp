// The menu page standing alone, as the main window embeds it, and the update notice
// with a change list, shown as its own window and styled as the program styles its
// dialogs. Both are translated as the start-up does, so --lang en shows them in
// English.
#include "GalleryPages.h"

#include "controls/ControlTextTranslation.h"
#include "engine/uMessages.h"
#include "rtl/Translation.h"
#include "ui/frmMenu.h"
#include "ui/frmUpdateInfo.h"
#include "ui/uStyler.h"

#include <QPointer>
#include <QTimer>

namespace {

void TranslateForm(QWidget* AForm)
{
    SetControlRootsProvider([guarded = QPointer<QWidget>(AForm)] {
        return guarded ? TControlRoots{guarded.data()} : TControlRoots();
    });
    ReadControlNames();
    UpdateControlProperties();
}

void BuildFormMenuPage(QWidget& page)
{
    auto* form = new TFormMenu(&page);
    form->resize(1100, 480);
    page.setMinimumSize(form->size());
    TranslateForm(form);
    form->OnMessage(TMsgInfo{msgLanguageChanged, {}});
}

void BuildFormUpdateInfoPage(QWidget& page)
{
    auto* dialog = new TFormUpdateInfo(&page);
    TStyler().UpdateDialogs({dialog});
    TranslateForm(dialog);
    const bool english = LanguageManager().Language() == lngEn;
    dialog->UpdateContent(QStringLiteral("1.1.0"),
                          english
                              ? QStringList{"- New columns for audio tags", "- Faster scans of large folders",
                                            "- Exclusion lists accept umlauts"}
                              : QStringList{QString::fromUtf8("- Neue Spalten für Audio-Tags"),
                                            QString::fromUtf8("- Schnelleres Einlesen großer Ordner"),
                                            QString::fromUtf8("- Ausschlusslisten mit Umlauten")});
    QTimer::singleShot(100, dialog, [dialog] { dialog->show(); });
}

const bool registered = RegisterGalleryPage("FormMenu", &BuildFormMenuPage);
const bool registeredNotice = RegisterGalleryPage("FormUpdateInfo", &BuildFormUpdateInfoPage);

} // namespace
