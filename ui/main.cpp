// The program's main routine.
#include "controls/KivEdit.h"
#include "engine/ProcessObjects.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmExport.h"
#include "ui/frmMain.h"
#include "ui/uHints.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION_STRING));

    TProcessObjects processObjects;
    InitKivEdit();
    InitFormExport();
    LoadHintTexts();
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    int result;
    {
        QStringList arguments = QApplication::arguments();
        arguments.removeFirst();
        TFormMain mainWindow(arguments);
        mainWindow.show();
        result = QApplication::exec();
        // Nothing is delivered while the windows are torn down.
        SetApplicationDestroying(true);
    }
    return result;
}
