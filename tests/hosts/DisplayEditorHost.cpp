// Test-only host of the display editor, for looking at it and trying it by hand
// (screenshots under Xvfb). It builds a stand-in of the page-elements page with its
// panel pnlDisplay, creates the editor into it as the program does, reads the
// translation table and sends the language notice, then loads a selection.
//
//   displayeditor [--lang en] [--select element|columns|none] [--color] [--quit]
//
// element: the title (bold, blue on a light background, bottom line only);
// columns: name and extension, in two different fonts; none: nothing selected.
// --color opens the colour dialog from the background swatch once shown.
#include "controls/ControlTextTranslation.h"
#include "controls/KIVPanel.h"
#include "engine/ProcessObjects.h"
#include "engine/uColumns.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmDisplay.h"
#include "ui/uFormAccess.h"
#include "ui/uStandInForms.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QTest>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProcessObjects processObjects;

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"lang", "Switch to this language after start (de, en).", "code"});
    parser.addOption({"select", "What the editor edits: element, columns or none.", "selection"});
    parser.addOption({"color", "Open the colour dialog from the background swatch."});
    parser.addOption({"quit", "Quit once the editor is shown."});
    parser.process(app);

    int result;
    {
        auto* page = new TStandInForm(QStringLiteral("FormLayoutPageElements"),
                                      {{"pnlDisplay", "FormDisplay"}}, TStandInHostKind::Panels);
        page->resize(420, 360);
        auto* editor = new TFormDisplay();
        SetControlRootsProvider([page, editor] { return TControlRoots{page, editor}; });
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
        LanguageManager().SetLanguage(lngDe);
        Messenger().InformReceivers(msgLanguageChanged);
        if (parser.value("lang") == QStringLiteral("en")) {
            LanguageManager().SetLanguage(lngEn);
            Messenger().InformReceivers(msgLanguageChanged);
        }
        page->show();

        const QString selection = parser.value("select");
        if (selection == QStringLiteral("element")) {
            TDisplay& title = Profile().GetPeInfo(peTitle).Display();
            title.Font().SetStyle({fsBold});
            title.Font().SetSize(14);
            title.Font().SetColor(0x8B4513);
            title.SetBgColor(0xF5E6D6);
            title.SetFrame({linBottom});
            editor->LoadSettings(TPageElements{peTitle});
        } else if (selection == QStringLiteral("columns")) {
            const QStringList families = {editor->cbFontNames->itemText(0), editor->cbFontNames->itemText(1)};
            Profile().Columns().FindByKind(sokName)->Display().Font().SetName(families[0]);
            Profile().Columns().FindByKind(sokExtension)->Display().Font().SetName(families[1]);
            Profile().Columns().FindByKind(sokExtension)->Display().Font().SetStyle({fsItalic});
            editor->LoadSettings(TFileProperties{sokName, sokExtension});
        } else {
            editor->LoadSettings(TPageElements{});
        }
        if (parser.isSet("color"))
            QTimer::singleShot(200, editor,
                               [editor] { QTest::mouseClick(editor->pnlBgColor, Qt::LeftButton); });

        if (parser.isSet("quit"))
            QTimer::singleShot(0, &app, &QApplication::quit);
        result = QApplication::exec();
        SetControlRootsProvider({});
        SetApplicationDestroying(true);
        delete page;
    }
    return result;
}
