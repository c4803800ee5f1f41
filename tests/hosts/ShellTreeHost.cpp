// Test-only host of the folder tree, for looking at it and trying it by hand
// (screenshots under Xvfb). It builds the form on one root folder, ticks the given
// folders as the command line does (all in one update) and shows it; bookings go
// nowhere. The paths are taken from argv's bytes, so names that are not valid
// UTF-8 stay as they are.
//
//   shelltree [--lang en] [--menu] [--quit] ROOT [FOLDER...]
//
// --menu opens the folder-selection menu once the form is shown.
#include "controls/ControlTextTranslation.h"
#include "controls/KIVDropDownButton.h"
#include "engine/ProcessObjects.h"
#include "engine/uActionHandler.h"
#include "rtl/FileNames.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmShellTree.h"

#include <QApplication>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProcessObjects processObjects;

    bool english = false;
    bool menu = false;
    bool quit = false;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc)
            english = std::strcmp(argv[++i], "en") == 0;
        else if (std::strcmp(argv[i], "--menu") == 0)
            menu = true;
        else if (std::strcmp(argv[i], "--quit") == 0)
            quit = true;
        else
            paths << DecodeFileName(QByteArrayView(argv[i]));
    }
    const QStringList roots =
        paths.isEmpty() ? TShellFolderModel::DefaultRoots() : QStringList{paths.first()};

    int result;
    {
        TFormShellTree form(nullptr, TFormShellTree::TLinks{ActionStates(), ActionHandler(),
                                                            [](const QStringList&) {}, roots});
        form.setWindowTitle(QStringLiteral("FormShellTree"));
        SetControlRootsProvider([&form] { return TControlRoots{&form}; });
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
        LanguageManager().SetLanguage(english ? lngEn : lngDe);
        QStringList entries;
        for (const QString& folder : paths.mid(1))
            entries << SelectionEntryOf(folder);
        form.LoadFromParams(entries);
        form.resize(360, 520);
        form.show();
        if (menu)
            QTimer::singleShot(300, &form, [&form] { form.dbtnFolderSelection()->Click(); });
        if (quit)
            QTimer::singleShot(0, &app, &QApplication::quit);
        result = QApplication::exec();
        SetControlRootsProvider({});
        SetApplicationDestroying(true);
    }
    return result;
}
