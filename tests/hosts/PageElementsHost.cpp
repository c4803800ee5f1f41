// Test-only host of the page-elements page and dialog, for looking at them and trying
// them by hand (screenshots under Xvfb). It builds both as the program does, reads
// the translation table, loads the profile into them and sends the language notice.
//
//   pageelements [--lang en] [--type csv|pdf] [--dialog 0..6] [--shot FILE] [--quit]
//
// --dialog shows the dialog on that tab instead of the page; --shot saves a picture
// of the shown window into FILE and quits.
#include "controls/ControlTextTranslation.h"
#include "controls/KivEdit.h"
#include "engine/ProcessObjects.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmDisplay.h"
#include "ui/frmLayoutPageElements.h"
#include "ui/frmPageElements.h"
#include "ui/uStyler.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProcessObjects processObjects;
    InitKivEdit();
    InitFormLayoutPageElements();
    InitFormPageElements();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"lang", "Switch to this language after start (de, en).", "code"});
    parser.addOption({"type", "The profile's output type (csv, pdf).", "type"});
    parser.addOption({"dialog", "Show the dialog on this tab.", "index"});
    parser.addOption({"shot", "Save a picture of the shown window and quit.", "file"});
    parser.addOption({"quit", "Quit once the window is shown."});
    parser.process(app);

    Profile().SetExportType(parser.value("type") == QStringLiteral("csv") ? expCsv : expPdf);
    int result;
    {
        TFormLayoutPageElements page;
        page.hide();
        TFormPageElements dialog;
        // The display editor takes the page's panel as its host.
        TFormDisplay display;
        page.LoadDisplay = [&display](const TPageElements& AElements) { display.LoadSettings(AElements); };
        page.ShowDialog = [&dialog](TPageElement AElement) {
            dialog.SetActivePage(AElement);
            dialog.exec();
        };
        SetControlRootsProvider([&] { return TControlRoots{&page, &dialog, &display}; });
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        TStyler().UpdateDialogs({&dialog});
        LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
        LanguageManager().SetLanguage(lngDe);
        Messenger().InformReceivers(msgLanguageChanged);
        Messenger().InformReceivers(msgProfileLoaded);
        if (parser.value("lang") == QStringLiteral("en")) {
            LanguageManager().SetLanguage(lngEn);
            Messenger().InformReceivers(msgLanguageChanged);
        }

        QWidget* shown = &page;
        if (parser.isSet("dialog")) {
            dialog.pcSettings->setCurrentIndex(parser.value("dialog").toInt());
            shown = &dialog;
            QObject::connect(&dialog, &QDialog::finished, &app, &QApplication::quit);
        } else {
            page.resize(ScaleValue(1000), ScaleValue(520));
        }
        shown->show();
        if (shown == &page && page.ItemCount() > 0)
            page.Item(0)->setSelected(true);
        if (parser.isSet("shot")) {
            const QString file = parser.value("shot");
            QTimer::singleShot(300, shown, [shown, file] {
                shown->grab().save(file);
                QApplication::quit();
            });
        } else if (parser.isSet("quit")) {
            QTimer::singleShot(0, &app, &QApplication::quit);
        }
        result = QApplication::exec();
        SetControlRootsProvider({});
        SetApplicationDestroying(true);
    }
    return result;
}
