// Test-only host of the export settings dialog, for looking at it and trying it by
// hand (screenshots under Xvfb). It builds the dialog and its pages as the program
// does, styles the dialog panels, reads the translation table and sends the
// language notice, then shows the dialog.
//
//   exportdialog [--lang en] [--page csv|pdf|xls|html|xml|rtf] [--pdf-page 0..2]
//                [--custom] [--quit]
//
// --custom stores the custom delimiter "|" first, so the CSV page shows its edit.
#include "controls/ControlTextTranslation.h"
#include "controls/KivEdit.h"
#include "engine/ProcessObjects.h"
#include "engine/uMessages.h"
#include "engine/uUser.h"
#include "platform/widgets/TabPager.h"
#include "rtl/CSV.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmExport.h"
#include "ui/frmExportPdf.h"
#include "ui/uStyler.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <map>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProcessObjects processObjects;
    InitKivEdit();
    InitFormExport();

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"lang", "Switch to this language after start (de, en).", "code"});
    parser.addOption({"page", "Open on this format's page.", "format"});
    parser.addOption({"pdf-page", "Show this page of the PDF page's pager.", "index"});
    parser.addOption({"custom", "Store the custom delimiter \"|\" first."});
    parser.addOption({"quit", "Quit once the dialog is shown."});
    parser.process(app);

    if (parser.isSet("custom")) {
        Settings().FrExport().CSVInfo().SetDelimType(cdtOther);
        Settings().FrExport().CSVInfo().SetDelimiter("|");
    }

    int result;
    {
        TFormExport dialog;
        CreateExportPages(dialog);
        SetControlRootsProvider([&dialog] {
            TControlRoots roots{&dialog};
            for (const char* name : {"FormExportCsv", "FormExportPdf", "FormExportXls", "FormExportHtml",
                                     "FormExportXml", "FormExportRtf"})
                roots << dialog.findChild<QWidget*>(name);
            return roots;
        });
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        TStyler().UpdateDialogs({&dialog});
        LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
        LanguageManager().SetLanguage(lngDe);
        Messenger().InformReceivers(msgLanguageChanged);
        if (parser.value("lang") == QStringLiteral("en")) {
            LanguageManager().SetLanguage(lngEn);
            Messenger().InformReceivers(msgLanguageChanged);
        }

        const std::map<QString, TExportType> pages{{"csv", expCsv},   {"pdf", expPdf}, {"xls", expXls},
                                                   {"html", expHtml}, {"xml", expXml}, {"rtf", expRtf}};
        const auto page = pages.find(parser.value("page"));
        dialog.SetActivePage(page == pages.end() ? expCsv : page->second);
        if (parser.isSet("pdf-page"))
            dialog.findChild<TFormExportPdf*>()->pcOutput->setCurrentIndex(parser.value("pdf-page").toInt());

        QObject::connect(&dialog, &QDialog::finished, &app, &QApplication::quit);
        dialog.show();
        if (parser.isSet("quit"))
            QTimer::singleShot(0, &app, &QApplication::quit);
        result = QApplication::exec();
        SetControlRootsProvider({});
        SetApplicationDestroying(true);
    }
    return result;
}
