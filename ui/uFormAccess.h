#pragma once

#include "engine/ExportTypes.h"
#include "fileprops/FileProperties.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class IGetSetExportSettings;
class TFormMain;
class TdmData;

// How the windows reach each other: the form globals, where an embedded form is
// placed, how dialogs are opened, the program and language folders, the start-up
// load and the shutdown save, and a few cross-form calls. User-interface thread only.

// --- The form globals, in creation order; set and cleared by the shell ---
extern QPointer<TFormMain> FormMain;
extern QPointer<QWidget> FormMenu;
extern QPointer<QWidget> FormPreviewFR;
extern QPointer<QWidget> FormHeader;
extern QPointer<QWidget> FormStatusBar;
extern QPointer<QWidget> FormOutput;
extern QPointer<QDialog> FormOptions;
extern QPointer<QDialog> FormSortSettings;
extern QPointer<QDialog> FormUpdateInfo;
extern QPointer<QWidget> FormFilter;
extern QPointer<QWidget> FormOtherSettings;
extern QPointer<QWidget> FormLayoutColumns;
extern QPointer<QWidget> FormLayoutPageElements;
extern QPointer<QDialog> FormPageElements;
extern QPointer<QWidget> FormOutputType;
extern QPointer<QDialog> FormExport;
extern QPointer<QWidget> FormExportCsv;
extern QPointer<QWidget> FormExportPdf;
extern QPointer<QWidget> FormExportXls;
extern QPointer<QWidget> FormExportHtml;
extern QPointer<QWidget> FormExportXml;
extern QPointer<QWidget> FormExportRtf;
extern QPointer<QDialog> FormAvailableColumns;
extern QPointer<QWidget> FormDisplay;
extern QPointer<QWidget> FormShellTree;
extern QPointer<QDialog> FormExceptionInfo;
extern QPointer<TdmData> dmData;

/// The forms that exist, in creation order (the data module is no form).
[[nodiscard]] QList<QWidget*> AllForms();

// --- Hosts of the embedded forms ---

/// Records the control that hosts the form of that name; the host's form calls it
/// when it has built the host. A host that is destroyed drops out.
void RegisterHost(const QString& AFormName, QWidget* AHost);
/// The host of the form of that name (exact names), or null: the form is a dialog or
/// the main window.
[[nodiscard]] QWidget* FormParentFor(const QString& AFormName);
/// Puts the form into its host (FormParentFor of its objectName): it becomes the
/// host's child, is added to the host's layout and shown. Nothing for a form without
/// a host.
void PlaceInHost(QWidget* AForm);

// --- Dialogs ---

/// Shows the options dialog modally, with that page selected when not -1.
void ShowOptionsDialog(int APageIndex = -1);
/// Shows the update notice with the offered version and its change list.
void ShowUpdateInfo(const QString& AVersion, const QStringList& AChanges);
/// Shows the export settings with the page of that output type.
void ShowExportSettings(TExportType AType);
void ShowAvailableColumns();
void ShowPageElements(TPageElement AElement);
void ShowSortSettings();

// --- Folders ---

/// ProgramFolder() + "Languages/" + "lngDe" or "lngEn" of the options' language + "/".
[[nodiscard]] QString LanguageFolder();

// --- Start-up and shutdown ---

/// Binds the main window's pager style to the data module's styler and sets the
/// colour style again.
void BindStyler();
/// Styles the dialog panels of every form, loads the translation table, then the
/// options and selects their language, then loads the settings and the default
/// profile (its lengths are in the options' length unit). A load that fails shows
/// its error, in the selected language; the start-up goes on.
void LoadStartupState();
/// Registers the windows' texts as German texts, sends 2040, 2028 and 2039 and
/// starts the action scheduler.
void InitLanguage();
/// Saves the settings, the default profile and the options; each failure shows its
/// error and the others are still saved.
void SaveShutdownState();

/// What the main window's close query runs to save; tests replace it. Returns the one
/// before; an empty function restores SaveShutdownState.
using TShutdownSaver = std::function<void()>;
TShutdownSaver SetShutdownSaver(TShutdownSaver ASaver);
/// The close query of the main window: stops the scheduler, lets messages run in
/// 50 ms steps until no action is current, then saves once and returns true. A save
/// or a print asked for meanwhile starts the scheduler again, which writes it or
/// drops it with its message; nothing is saved then, and the result is false.
[[nodiscard]] bool CloseQuery();

// --- Cross-form calls ---

void SetStatusHint(const QString& AText);
/// Says on the status bar what is being written; an empty text ends it.
void SetStatusWriting(const QString& AText);
/// Sends "report requested" (2042), then marks the action "GenerateReport" planned.
void RequestReport();
void LoadPageElementDisplay(const TPageElements& AElements);
void LoadColumnDisplay(const TFileProperties& AProperties);
/// Exports the report into the file; a failure is shown in an error box.
void ExportReportTo(const QString& AFileName);
/// Whether a save or a print of the report waits or is being done.
[[nodiscard]] bool ReportOutputOutstanding();
/// Registers an export settings page with the export dialog.
void AddExportReceiver(IGetSetExportSettings* AReceiver);
/// Moves the display editor into the page-elements page or the columns page,
/// whichever the output-settings pager shows; on any other page it stays.
void ReparentDisplayForm();
[[nodiscard]] bool IsPreviewFocused();
/// Hands the command line's folders ("path/*" each) to the folder tree, which ticks
/// and books them in one update.
void LoadStartPaths(const QStringList& APaths);
/// Opens the help file of the current language (the key F1).
void ShowHelp();
