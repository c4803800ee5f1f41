// The program's main routine.
#include "engine/ProcessObjects.h"
#include "rtl/System.h"
#include "ui/frmMain.h"
#include "ui/uFormAccess.h"
#include "ui/uShell.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // A save past the file-size limit fails with its reason; the program goes on.
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    // While there is room: a pool thread that cannot start later would stop the window.
    StartSharedPoolThreads();
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION_STRING));
    // QCoreApplication::arguments() decodes lossily: take the bytes of argv.
    const QStringList arguments = DecodeArguments(argc, argv);

    TProcessObjects processObjects;
    InitWindowUnits();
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
