// The sort settings dialog, shown without a modal loop over the gallery,
// styled as the program styles its dialogs; the second page opens the property menu
// on the image group once it is shown.
#include "GalleryPages.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KIVDropDownButton.h"
#include "engine/uProfile.h"
#include "engine/uSort.h"
#include "ui/frmSortSettings.h"
#include "ui/uStyler.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

TFormSortSettings* BuildDialog(QWidget& page)
{
    TSortSettings& sort = Profile().Sort();
    sort.SetKind(sokExtension);
    sort.SetDirection(sodDown);
    sort.SetNumbersByValue(true);
    sort.SetIgnoreLeadingZeros(false);
    auto* dialog = new TFormSortSettings(&page);
    TStyler().UpdateDialogs({dialog});
    // Shown as its own window, without a modal loop, once the gallery is up.
    QTimer::singleShot(100, dialog, [dialog] { dialog->show(); });
    SetControlRootsProvider([guarded = QPointer<TFormSortSettings>(dialog)] {
        return guarded ? TControlRoots{guarded.data()} : TControlRoots();
    });
    ReadControlNames();
    UpdateControlProperties();
    return dialog;
}

void BuildFormSortSettingsPage(QWidget& page)
{
    BuildDialog(page);
}

void BuildFormSortSettingsMenuPage(QWidget& page)
{
    TFormSortSettings* dialog = BuildDialog(page);
    QTimer::singleShot(600, dialog, [dialog] {
        TKIVDropDownButton* button = dialog->dbtnSort();
        button->Click();
        QMenu* menu = button->PopupMenu();
        QAction* group = menu->actions().value(1);
        if (group == nullptr)
            return;
        menu->setActiveAction(group);
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &right);
    });
}

const bool registered = RegisterGalleryPage("FormSortSettings", &BuildFormSortSettingsPage);
const bool registeredMenu = RegisterGalleryPage("FormSortSettingsMenu", &BuildFormSortSettingsMenuPage);

} // namespace
