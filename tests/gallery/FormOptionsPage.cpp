// The options dialog, shown without a modal loop over the gallery, styled as the
// program styles its dialogs, on each of its three pages. The options in memory get
// a few exclusion lines first; run it with XDG_DATA_HOME pointing at an empty folder,
// so that no "Options.xml" replaces them.
#include "GalleryPages.h"

#include "controls/ControlTextTranslation.h"
#include "engine/uUser.h"
#include "rtl/StringsUtils.h"
#include "rtl/Translation.h"
#include "ui/frmOptions.h"
#include "ui/uStyler.h"

#include <QPointer>
#include <QTimer>

namespace {

void BuildDialog(QWidget& page, int pageIndex)
{
    TOptions& options = Options();
    options.SetLanguageType(LanguageManager().Language());
    options.SetLanguageChosen(true);
    options.SetActiveExcls({aexNames, aexExts});
    options.SetExclPaths(EncodeBase64(QStringLiteral("/home/anna/Privat\n/mnt/Sicherung/Ältere Fotos")));
    options.SetExclNames(EncodeBase64(QStringLiteral("Thumbs.db\n*.tmp\n~*\nDesktop.ini")));
    options.SetExclExts(EncodeBase64(QStringLiteral("bak\nlog\npart")));
    auto* dialog = new TFormOptions(&page);
    TStyler().UpdateDialogs({dialog});
    dialog->SetActivePage(pageIndex);
    SetControlRootsProvider([guarded = QPointer<TFormOptions>(dialog)] {
        return guarded ? TControlRoots{guarded.data()} : TControlRoots();
    });
    ReadControlNames();
    UpdateControlProperties();
    QTimer::singleShot(100, dialog, [dialog] { dialog->show(); });
}

const bool registered = RegisterGalleryPage("FormOptions", [](QWidget& page) { BuildDialog(page, 0); });
const bool registeredGeneral =
    RegisterGalleryPage("FormOptionsGeneral", [](QWidget& page) { BuildDialog(page, 1); });
const bool registeredExclusion =
    RegisterGalleryPage("FormOptionsExclusion", [](QWidget& page) { BuildDialog(page, 2); });

} // namespace
