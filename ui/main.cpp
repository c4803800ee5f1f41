// The program's main routine.
#include "controls/ControlTextTranslation.h"
#include "controls/KivEdit.h"
#include "engine/ProcessObjects.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/dmData.h"
#include "ui/frmAvailableColumns.h"
#include "ui/frmExport.h"
#include "ui/frmFilter.h"
#include "ui/frmLayoutColumns.h"
#include "ui/frmLayoutPageElements.h"
#include "ui/frmMain.h"
#include "ui/frmOptions.h"
#include "ui/frmPageElements.h"
#include "ui/uFormAccess.h"
#include "ui/uHints.h"
#include "ui/uShell.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION_STRING));
    // QCoreApplication::arguments() decodes lossily: take the bytes of argv.
    const QStringList arguments = DecodeArguments(argc, argv);

    TProcessObjects processObjects;
    InitKivEdit();
    InitFormExport();
    InitFormLayoutColumns();
    InitFormAvailableColumns();
    InitFormLayoutPageElements();
    InitFormPageElements();
    InitFormOptions();
    LoadHintTexts();
    InitUiServices();
    InitFormMain();
    InitDataModule();
    LanguageManager().SetControlTextHooks(ControlTextHooks());
    int result;
    {
        // The windows, then the data module, whose creation runs the start-up; the
        // translation table is read there, once the windows exist.
        TShell shell(arguments);
        FormMain->show();
        result = QApplication::exec();
    } // the shell destroys the data module first and the main window last
    return result;
}
