// A test-only host that builds the whole program as its main routine does and grabs
// every window and dialog, every page of their pagers, in German and then in English,
// for screenshots looked at by hand.
//
//   allwindows --out PREFIX [FOLDER...]
//       starts with the folders ticked, waits until they are read and the report is
//       built, then saves PREFIX-de-NAME.png for each window and page, switches the
//       language to English as the options dialog does and saves PREFIX-en-NAME.png.
//       Point XDG_DATA_HOME and XDG_CONFIG_HOME at a scratch folder first.
#include "controls/ControlTextTranslation.h"
#include "controls/KivEdit.h"
#include "engine/ProcessObjects.h"
#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uUser.h"
#include "platform/widgets/TabPager.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/dmData.h"
#include "ui/frmAvailableColumns.h"
#include "ui/frmExport.h"
#include "ui/frmLayoutColumns.h"
#include "ui/frmLayoutPageElements.h"
#include "ui/frmMain.h"
#include "ui/frmPageElements.h"
#include "ui/uFormAccess.h"
#include "ui/uHints.h"
#include "ui/uShell.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

void Wait(int AMsecs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < AMsecs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString Prefix;
QString Language = QStringLiteral("de");
bool AllSaved = true;

void Save(QWidget& AWidget, const QString& AName)
{
    Wait(300);
    const QString file = Prefix + u'-' + Language + u'-' + AName + QStringLiteral(".png");
    const bool ok = AWidget.window()->grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED to save", qPrintable(file));
    AllSaved = AllSaved && ok;
}

/// Selects the first two rows of the settings pages' lists, so that the display
/// editor shows its controls.
void SelectListRows()
{
    for (const char* name : {"lvDisplayed", "lvPageElements"}) {
        for (QTreeWidget* list : FormMain->findChildren<QTreeWidget*>(QLatin1String(name))) {
            list->clearSelection();
            for (int row = 0; row < std::min(2, list->topLevelItemCount()); ++row)
                list->topLevelItem(row)->setSelected(true);
        }
    }
}

/// Saves the widget once per page of its first pager (or once without a pager).
void SavePages(QWidget& AWidget, const QString& AName, TabPager* APager = nullptr)
{
    TabPager* pager = APager ? APager : AWidget.findChild<TabPager*>();
    if (!pager) {
        Save(AWidget, AName);
        return;
    }
    const int before = pager->currentIndex();
    for (int i = 0; i < pager->count(); ++i) {
        if (!pager->isTabVisible(i))
            continue;
        pager->setCurrentIndex(i);
        ReparentDisplayForm();
        Wait(100);
        SelectListRows();
        Save(AWidget, AName + u'-' + pager->page(i)->objectName());
    }
    pager->setCurrentIndex(before);
    ReparentDisplayForm();
}

/// Saves the pages of each pager that sits on a page of the window's first pager.
void SaveInnerPagers(QWidget& AWindow)
{
    const QList<TabPager*> pagers = AWindow.findChildren<TabPager*>();
    if (pagers.isEmpty())
        return;
    TabPager* outer = pagers.first();
    const int before = outer->currentIndex();
    for (TabPager* inner : pagers.mid(1)) {
        for (int i = 0; i < outer->count(); ++i) {
            if (outer->page(i)->isAncestorOf(inner)) {
                outer->setCurrentIndex(i);
                SavePages(AWindow, AWindow.objectName() + u'-' + outer->page(i)->objectName(), inner);
            }
        }
    }
    outer->setCurrentIndex(before);
}

/// Grabs each dialog instead of running it modally; the rest is Qt's.
class TGrabbingUiServices final : public TUiServices {
public:
    TGrabbingUiServices() : FQt(MakeQtUiServices()) {}
    void ShowInformation(QWidget*, const QString& AText) override
    {
        std::printf("information: %s\n", qPrintable(AText));
    }
    void ShowWarning(QWidget*, const QString& AText) override
    {
        std::printf("warning: %s\n", qPrintable(AText));
    }
    void ShowError(QWidget*, const QString& AText) override { std::printf("error: %s\n", qPrintable(AText)); }
    std::optional<QString> GetOpenFileName(const TFileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> GetSaveFileName(const TFileDialogRequest&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    int ShowModal(QDialog& ADialog, const QStringList&) override
    {
        ADialog.show();
        SavePages(ADialog, ADialog.objectName());
        SaveInnerPagers(ADialog);
        ADialog.hide();
        return QDialog::Rejected;
    }
    bool ExecPrintDialog(QPrintDialog& ADialog) override
    {
        ADialog.show();
        Save(ADialog, QStringLiteral("PrintDialog"));
        ADialog.hide();
        return false;
    }

private:
    std::unique_ptr<TUiServices> FQt;
};

void SaveEverything()
{
    auto* pcMain = FormMain->pcMain;
    pcMain->setCurrentPage(FormMain->tbsActions);
    if (auto* output = FormOutput ? FormOutput->findChild<TabPager*>() : nullptr)
        SavePages(*FormMain, QStringLiteral("FormMain"), output);
    else
        Save(*FormMain, QStringLiteral("FormMain"));
    pcMain->setCurrentPage(FormMain->tbsMenu);
    Save(*FormMain, QStringLiteral("FormMain-tbsMenu"));
    pcMain->setCurrentPage(FormMain->tbsActions);

    ShowOptionsDialog(0);
    ShowSortSettings();
    ShowAvailableColumns();
    ShowExportSettings(expPdf);
    ShowPageElements(peTitle);
    ShowUpdateInfo(QStringLiteral("9.1.0"), {QStringLiteral("- Neu: Ausgabe als Markdown"),
                                             QStringLiteral("- Behoben: Absturz beim Beenden")});
    if (FormExceptionInfo) {
        FormExceptionInfo->show();
        Save(*FormExceptionInfo, QStringLiteral("FormExceptionInfo"));
        FormExceptionInfo->hide();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION_STRING));
    QStringList arguments = DecodeArguments(argc, argv);
    const int out = arguments.indexOf(QStringLiteral("--out"));
    if (out < 0 || out + 1 >= arguments.size())
        return 2;
    Prefix = arguments[out + 1];
    arguments.remove(out, 2);

    TProcessObjects processObjects;
    InitWindowUnits();
    SetUiServices(std::make_unique<TGrabbingUiServices>());
    {
        TShell shell(arguments);
        FormMain->resize(1400, 1000);
        FormMain->show();
        // Let the scan and the report finish.
        Wait(2000);
        QElapsedTimer timer;
        timer.start();
        while (!ActionStates().ActionToExecute().isEmpty() && timer.elapsed() < 30000)
            Wait(100);
        Wait(1500);
        SaveEverything();

        // As the options dialog applies a new language.
        Options().SetLanguageType(lngEn);
        Options().SetLanguageChosen(true);
        Options().Save();
        LanguageManager().SetLanguage(lngEn);
        Messenger().InformReceivers(msgLanguageChanged);
        Language = QStringLiteral("en");
        Wait(1500);
        SaveEverything();
    }
    SetUiServices(nullptr);
    return AllSaved ? 0 : 1;
}
