/*
 * Builds and tears down the application's windows and data module in a fixed order, and provides
 * the once-per-process set-up and command-line decoding. The constructor first installs a provider
 * listing every form plus the data module as control roots. It then creates the forms, registering
 * the export hosts before the export pages that go into them, and creates the data module last.
 * The destructor frees the same objects in reverse and removes the provider at the end.
 */
#include "ui/uShell.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KivEdit.h"
#include "platform/widgets/TabPager.h"
#include "rtl/FileNames.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/dmData.h"
#include "ui/frmAvailableColumns.h"
#include "ui/frmDisplay.h"
#include "ui/frmExceptionInfo.h"
#include "ui/frmExport.h"
#include "ui/frmExportCsv.h"
#include "ui/frmExportHtml.h"
#include "ui/frmExportPdf.h"
#include "ui/frmExportRtf.h"
#include "ui/frmExportXls.h"
#include "ui/frmExportXml.h"
#include "ui/frmFilter.h"
#include "ui/frmHeader.h"
#include "ui/frmLayoutColumns.h"
#include "ui/frmLayoutPageElements.h"
#include "ui/frmMain.h"
#include "ui/frmMenu.h"
#include "ui/frmOptions.h"
#include "ui/frmOtherSettings.h"
#include "ui/frmOutput.h"
#include "ui/frmOutputType.h"
#include "ui/frmPageElements.h"
#include "ui/frmPreviewFR.h"
#include "ui/frmShellTree.h"
#include "ui/frmSortSettings.h"
#include "ui/frmStatusBar.h"
#include "ui/frmUpdateInfo.h"
#include "ui/uFormAccess.h"
#include "ui/uHints.h"

#include <cstring>

namespace {

// A form that Qt already deleted with its parent reads null through the QPointer, and deleting
// null does nothing; clearing the pointer leaves the global with no reference to freed memory.
template <typename T> void Destroy(QPointer<T>& AForm)
{
    delete AForm.data();
    AForm = nullptr;
}

} // namespace

TShell::TShell(const QStringList& AArguments, int AUpdateCheckDelay)
{
    // The lambda reads AllForms and dmData on each call, so it sees forms created after it and
    // leaves out the data module until it exists.
    SetControlRootsProvider([] {
        TControlRoots roots;
        for (QWidget* form : AllForms())
            roots.append(form);
        if (dmData)
            roots.append(dmData.data());
        return roots;
    });

    FormMain = new TFormMain(AArguments);
    FormMenu = new TFormMenu();
    // The preview window creates the report builder, before the data module's
    // start-up sends its first notifications.
    FormPreviewFR = new TFormPreviewFR();
    FormHeader = new TFormHeader();
    FormStatusBar = new TFormStatusBar();
    FormOutput = new TFormOutput();
    FormOptions = new TFormOptions(FormMain);
    FormSortSettings = new TFormSortSettings(FormMain);
    FormUpdateInfo = new TFormUpdateInfo(FormMain);
    FormFilter = new TFormFilter();
    // Embedded right after creation, once the main window and the other host forms before it
    // exist.
    PlaceInHost(FormFilter);
    FormOtherSettings = new TFormOtherSettings();
    PlaceInHost(FormOtherSettings);
    FormLayoutColumns = new TFormLayoutColumns();
    FormLayoutPageElements = new TFormLayoutPageElements();
    FormPageElements = new TFormPageElements(FormMain);
    FormOutputType = new TFormOutputType();
    auto* formExport = new TFormExport(FormMain);
    FormExport = formExport;
    // Each of the six page hosts is registered under its guest's name before that guest is
    // constructed, so each export page finds its place as it is built.
    for (const char* name : {"FormExportCsv", "FormExportPdf", "FormExportXls", "FormExportHtml",
                             "FormExportXml", "FormExportRtf"})
        RegisterHost(QString::fromLatin1(name), formExport->HostFor(QString::fromLatin1(name)));
    FormExportCsv = new TFormExportCsv(*formExport);
    FormExportPdf = new TFormExportPdf(*formExport);
    FormExportXls = new TFormExportXls(*formExport);
    FormExportHtml = new TFormExportHtml(*formExport);
    FormExportXml = new TFormExportXml(*formExport);
    FormExportRtf = new TFormExportRtf(*formExport);
    FormAvailableColumns = new TFormAvailableColumns(FormMain);
    FormDisplay = new TFormDisplay();
    FormShellTree = new TFormShellTree();
    PlaceInHost(FormShellTree);
    FormExceptionInfo = new TFormExceptionInfo(FormMain);
    // A negative delay picks TdmData's default constructor; any other value, zero included, is
    // passed on. It comes last because its creation runs the start-up, which relies on the forms
    // above.
    dmData = AUpdateCheckDelay < 0 ? new TdmData() : new TdmData(nullptr, AUpdateCheckDelay);
}

TShell::~TShell()
{
    // Set before anything is freed, so code running during the deletions can tell the application
    // is shutting down.
    SetApplicationDestroying(true);
    Destroy(dmData);
    Destroy(FormExceptionInfo);
    Destroy(FormShellTree);
    Destroy(FormDisplay);
    Destroy(FormAvailableColumns);
    Destroy(FormExportRtf);
    Destroy(FormExportXml);
    Destroy(FormExportHtml);
    Destroy(FormExportXls);
    Destroy(FormExportPdf);
    Destroy(FormExportCsv);
    Destroy(FormExport);
    Destroy(FormOutputType);
    Destroy(FormPageElements);
    Destroy(FormLayoutPageElements);
    Destroy(FormLayoutColumns);
    Destroy(FormOtherSettings);
    Destroy(FormFilter);
    Destroy(FormUpdateInfo);
    Destroy(FormSortSettings);
    Destroy(FormOptions);
    Destroy(FormOutput);
    Destroy(FormStatusBar);
    Destroy(FormHeader);
    Destroy(FormPreviewFR);
    Destroy(FormMenu);
    Destroy(FormMain);
    // Removed only after every form it lists has been freed.
    SetControlRootsProvider({});
}

void InitWindowUnits()
{
    InitKivEdit();
    InitFormExport();
    InitFormLayoutColumns();
    InitFormAvailableColumns();
    InitFormLayoutPageElements();
    InitFormPageElements();
    InitFormOptions();
    // The hint texts are registered with the other units' texts, before the translation hooks are
    // handed over at the end.
    LoadHintTexts();
    InitUiServices();
    InitFormMain();
    InitDataModule();
    LanguageManager().SetControlTextHooks(ControlTextHooks());
}

QStringList DecodeArguments(int argc, char** argv)
{
    QStringList result;
    // Starts at 1 to skip the program name; each argument's bytes up to its terminating zero go to
    // DecodeFileName.
    for (int i = 1; i < argc; ++i)
        result.append(DecodeFileName(QByteArrayView(argv[i], qsizetype(std::strlen(argv[i])))));
    return result;
}
