/*
 * Owns the form pointers and the routines through which the windows reach each other without
 * including one another. Each global is a QPointer, so a destroyed form reads as null. Every
 * helper checks for that, mostly through a qobject_cast to the concrete form class, and does
 * nothing when the form is absent or of another class. Embedded forms find their host by object
 * name in a table that hosts fill through RegisterHost. Start-up and shutdown run their loads and
 * saves in a fixed order, each step inside a guard that shows engine errors and moves on.
 * CloseQuery drains the scheduler's current action before saving and can refuse the close.
 */
#include "ui/uFormAccess.h"

#include "controls/ControlTextTranslation.h"
#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uSerialization.h"
#include "engine/uUser.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/TabPager.h"
#include "rtl/Exceptions.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/dmData.h"
#include "ui/frmDisplay.h"
#include "ui/frmExport.h"
#include "ui/frmMain.h"
#include "ui/frmOptions.h"
#include "ui/frmOutput.h"
#include "ui/frmPageElements.h"
#include "ui/frmPreviewFR.h"
#include "ui/frmShellTree.h"
#include "ui/frmStatusBar.h"
#include "ui/frmUpdateInfo.h"

#include <QApplication>
#include <QHash>
#include <QLayout>
#include <QThread>

// Set and cleared by the shell; being QPointers, they turn null by themselves when their form is
// destroyed.
QPointer<TFormMain> FormMain;
QPointer<QWidget> FormMenu;
QPointer<QWidget> FormPreviewFR;
QPointer<QWidget> FormHeader;
QPointer<QWidget> FormStatusBar;
QPointer<QWidget> FormOutput;
QPointer<QDialog> FormOptions;
QPointer<QDialog> FormSortSettings;
QPointer<QDialog> FormUpdateInfo;
QPointer<QWidget> FormFilter;
QPointer<QWidget> FormOtherSettings;
QPointer<QWidget> FormLayoutColumns;
QPointer<QWidget> FormLayoutPageElements;
QPointer<QDialog> FormPageElements;
QPointer<QWidget> FormOutputType;
QPointer<QDialog> FormExport;
QPointer<QWidget> FormExportCsv;
QPointer<QWidget> FormExportPdf;
QPointer<QWidget> FormExportXls;
QPointer<QWidget> FormExportHtml;
QPointer<QWidget> FormExportXml;
QPointer<QWidget> FormExportRtf;
QPointer<QDialog> FormAvailableColumns;
QPointer<QWidget> FormDisplay;
QPointer<QWidget> FormShellTree;
QPointer<QDialog> FormExceptionInfo;
QPointer<TdmData> dmData;

namespace {

// Function-local static, so the table exists on first use whatever the order of static
// initialisation; a destroyed host stays as a null QPointer rather than a dangling pointer.
QHash<QString, QPointer<QWidget>>& HostTable()
{
    static QHash<QString, QPointer<QWidget>> table;
    return table;
}

// Empty until SetShutdownSaver fills it, and CloseQuery takes an empty saver to mean
// SaveShutdownState.
TShutdownSaver& ShutdownSaver()
{
    static TShutdownSaver saver;
    return saver;
}

/// Runs one load or save; an engine error is shown and the caller goes on.
template <typename F> void ShowingErrors(F AStep)
{
    // Only EQmError is caught; any other exception leaves this function and skips the caller's
    // remaining steps.
    try {
        AStep();
    } catch (const EQmError& e) {
        ShowErrorOf(FormMain, e);
    }
}

void ShowDialog(QDialog* ADialog, const QStringList& AContent = {})
{
    // A dialog never created or already destroyed is skipped without a message; AContent goes
    // through to the modal runner unchanged.
    if (ADialog)
        UiServices().ShowModal(*ADialog, AContent);
}

} // namespace

QList<QWidget*> AllForms()
{
    // Each QPointer converts to a plain pointer, null for an absent form, and the loop below drops
    // those.
    const QList<QWidget*> all = {
        FormMain,          FormMenu,          FormPreviewFR,          FormHeader,       FormStatusBar,
        FormOutput,        FormOptions,       FormSortSettings,       FormUpdateInfo,   FormFilter,
        FormOtherSettings, FormLayoutColumns, FormLayoutPageElements, FormPageElements, FormOutputType,
        FormExport,        FormExportCsv,     FormExportPdf,          FormExportXls,    FormExportHtml,
        FormExportXml,     FormExportRtf,     FormAvailableColumns,   FormDisplay,      FormShellTree,
        FormExceptionInfo,
    };
    QList<QWidget*> result;
    for (QWidget* form : all)
        if (form)
            result.append(form);
    return result;
}

void RegisterHost(const QString& AFormName, QWidget* AHost)
{
    // insert replaces an earlier host of the same name, so the last registration wins.
    HostTable().insert(AFormName, AHost);
}

QWidget* FormParentFor(const QString& AFormName)
{
    const auto it = HostTable().constFind(AFormName);
    // Null both for a name never registered and for a registered host that has since been
    // destroyed.
    return it == HostTable().constEnd() ? nullptr : it->data();
}

void PlaceInHost(QWidget* AForm)
{
    // The lookup uses objectName, so the form must be named before this call; a form without a
    // host is neither moved nor shown.
    QWidget* host = FormParentFor(AForm->objectName());
    if (!host)
        return;
    // setParent hides a widget, which is why show() follows the layout insertion.
    AForm->setParent(host);
    if (host->layout())
        host->layout()->addWidget(AForm);
    AForm->show();
}

void ShowOptionsDialog(int APageIndex)
{
    // With -1 the page selected last time stays selected.
    if (auto* formOptions = qobject_cast<TFormOptions*>(FormOptions.data()); formOptions && APageIndex != -1)
        formOptions->SetActivePage(APageIndex);
    ShowDialog(FormOptions);
}

void ShowUpdateInfo(const QString& AVersion, const QStringList& AChanges)
{
    // The content is refreshed even for a closed notice; ShowDialog then also gets it as one list,
    // e.g. version "2.1" with changes {"a","b"} becomes {"2.1","a","b"}.
    if (auto* notice = qobject_cast<TFormUpdateInfo*>(FormUpdateInfo.data())) {
        notice->UpdateContent(AVersion, AChanges);
        // A second announcement while the notice is open (two checks at once)
        // shows in the open notice: a dialog cannot run modally twice.
        if (notice->isVisible())
            return;
    }
    ShowDialog(FormUpdateInfo, QStringList{AVersion} + AChanges);
}

void ShowExportSettings(TExportType AType)
{
    // If the dialog is not a TFormExport no page is chosen, but ShowDialog still shows it.
    if (auto* formExport = qobject_cast<TFormExport*>(FormExport.data()))
        formExport->SetActivePage(AType);
    ShowDialog(FormExport);
}

void ShowAvailableColumns()
{
    ShowDialog(FormAvailableColumns);
}

void ShowPageElements(TPageElement AElement)
{
    if (auto* formPageElements = qobject_cast<TFormPageElements*>(FormPageElements.data()))
        formPageElements->SetActivePage(AElement);
    ShowDialog(FormPageElements);
}

void ShowSortSettings()
{
    ShowDialog(FormSortSettings);
}

QString LanguageFolder()
{
    // Nothing is inserted between ProgramFolder() and "Languages/", so the separator must come
    // from ProgramFolder; the result always ends in "/".
    return ProgramFolder() + QStringLiteral("Languages/") +
           TLanguageManager::GetLanguageTypeName(Options().LanguageType()) + QLatin1Char('/');
}

void BindStyler()
{
    if (!dmData)
        return;
    TStyler& styler = dmData->Styler();
    // A destroyed main window unbinds the pager by passing null.
    styler.SetMainPagerStyler(FormMain ? FormMain->AdvOfficePagerOfficeStyler1 : nullptr);
    // The unchanged colour style is set again now that the pager is bound.
    styler.SetColorStyle(styler.ColorStyle());
}

void LoadStartupState()
{
    if (dmData)
        dmData->Styler().UpdateDialogs(AllForms());
    // The forms scale themselves when they are built: no walk over them here.
    // The options hold the interface's language, so they and the translation table
    // come first: a message about a damaged file then speaks that language, the
    // options' own in the language the program falls back to (the system's).
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    // Before Options().Load the options still hold their initial language, so an error raised by
    // that load is shown in that language.
    if (Options().LanguageType() != LanguageManager().Language())
        LanguageManager().SetLanguage(Options().LanguageType());
    ShowingErrors([] { Options().Load(); });
    // Selected again unconditionally, since the load may have changed the language type.
    LanguageManager().SetLanguage(Options().LanguageType());
    ShowingErrors([] { Settings().Load(); });
    // The profile's page lengths are in the options' length unit, and loading
    // holds them to what the output page allows in it.
    ShowingErrors([] { Serializer().LoadDefault(); });
}

void InitLanguage()
{
    // The control properties are added before any of the three messages goes out.
    AddControlProperties();
    Messenger().InformReceivers(msgLanguageChanged);
    Messenger().InformReceivers(msgExclusionOptionsChanged);
    // Start-up is announced only after the language and exclusion messages, and the scheduler's
    // timer starts last.
    Messenger().InformReceivers(msgStartUpFinished);
    ActionHandler().StartTimer();
}

void SaveShutdownState()
{
    // Each save has its own guard, so a failed settings save still lets the profile and the
    // options save.
    ShowingErrors([] { Settings().Save(); });
    ShowingErrors([] { Serializer().SaveDefault(); });
    ShowingErrors([] { Options().Save(); });
}

TShutdownSaver SetShutdownSaver(TShutdownSaver ASaver)
{
    // The current saver is moved out before the new one goes in, so the caller gets back exactly
    // what was installed.
    TShutdownSaver before = std::move(ShutdownSaver());
    ShutdownSaver() = std::move(ASaver);
    return before;
}

bool CloseQuery()
{
    // Stopping the timer first keeps the scheduler from starting new actions while the loop waits
    // for the current one.
    ActionHandler().StopTimer();
    for (;;) {
        // processEvents lets the current action run on; the loop sleeps 50 ms between checks and
        // has no upper bound.
        QApplication::processEvents();
        if (ActionStates().ActionToExecute().isEmpty())
            break;
        QThread::msleep(50);
    }
    // Asked for while the close waited: what waits needs the scheduler to write
    // it or to drop it with its message (a reading the close stopped drops it).
    if (ReportOutputOutstanding()) {
        // The scheduler resumes so it can write or drop the waiting output; nothing has been
        // saved, and the false result refuses the close.
        ActionHandler().StartTimer();
        return false;
    }
    // A saver set by a test replaces all three default saves.
    if (ShutdownSaver())
        ShutdownSaver()();
    else
        SaveShutdownState();
    return true;
}

void SetStatusHint(const QString& AText)
{
    if (auto* statusBar = qobject_cast<TFormStatusBar*>(FormStatusBar.data()))
        statusBar->SetHintText(AText);
}

void SetStatusWriting(const QString& AText)
{
    if (auto* statusBar = qobject_cast<TFormStatusBar*>(FormStatusBar.data()))
        statusBar->SetWritingText(AText);
}

void RequestReport()
{
    Messenger().InformReceivers(msgReportRequested);
    // The message is sent before the action is marked planned, so receivers react to the request
    // first.
    ActionStates().GenerateReport().MarkAsPlanned();
}

void LoadPageElementDisplay(const TPageElements& AElements)
{
    if (auto* editor = qobject_cast<TFormDisplay*>(FormDisplay.data()))
        editor->LoadSettings(AElements);
}

void LoadColumnDisplay(const TFileProperties& AProperties)
{
    if (auto* editor = qobject_cast<TFormDisplay*>(FormDisplay.data()))
        editor->LoadSettings(AProperties);
}

void ExportReportTo(const QString& AFileName)
{
    // A failed export is shown in an error box.
    if (auto* preview = qobject_cast<TFormPreviewFR*>(FormPreviewFR.data()))
        ShowingErrors([&] { preview->ReportGenerator().ExportReport(AFileName); });
}

bool ReportOutputOutstanding()
{
    const auto* preview = qobject_cast<const TFormPreviewFR*>(FormPreviewFR.data());
    // False when there is no preview form.
    return preview && preview->ReportGenerator().OutputOutstanding();
}

void AddExportReceiver(IGetSetExportSettings* AReceiver)
{
    if (auto* formExport = qobject_cast<TFormExport*>(FormExport.data()))
        formExport->AddReceiver(AReceiver);
}

void ReparentDisplayForm()
{
    const auto* output = qobject_cast<const TFormOutput*>(FormOutput.data());
    // Both the display editor and the output form must exist; otherwise nothing moves.
    if (!FormDisplay || !output)
        return;
    const TabPagerPage* page = output->pcSettings->currentPage();
    QWidget* target = nullptr;
    // Each layout form is searched anew for its child "pnlDisplay"; a missing form or panel leaves
    // the editor where it is.
    if (page == output->tbsPageElements && FormLayoutPageElements)
        target = FormLayoutPageElements->findChild<QWidget*>(QStringLiteral("pnlDisplay"));
    else if (page == output->tbsColumns && FormLayoutColumns)
        target = FormLayoutColumns->findChild<QWidget*>(QStringLiteral("pnlDisplay"));
    // Skipping a move to the current parent avoids re-adding the editor to the same layout and
    // hiding it needlessly.
    if (!target || FormDisplay->parentWidget() == target)
        return;
    FormDisplay->setParent(target);
    if (target->layout())
        target->layout()->addWidget(FormDisplay);
    FormDisplay->show();
}

bool IsPreviewFocused()
{
    const auto* preview = qobject_cast<const TFormPreviewFR*>(FormPreviewFR.data());
    // False when there is no preview form.
    return preview && preview->Preview().hasFocus();
}

void LoadStartPaths(const QStringList& APaths)
{
    if (auto* tree = qobject_cast<TFormShellTree*>(FormShellTree.data()))
        tree->LoadFromParams(APaths);
}

void ShowHelp()
{
    // Nothing happens once the data module is gone.
    if (dmData)
        dmData->ShowHelp();
}
