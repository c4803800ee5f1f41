#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QDialog;
class QPrintDialog;
class QWidget;
class EQmError;

// Everything that would block a test goes through one injectable service: message
// boxes, file dialogs, the colour dialog, modal showing of the program's own dialogs
// and the print dialog. No window calls QMessageBox, QFileDialog, QColorDialog or
// QDialog::exec itself. The default service uses Qt's classes; tests install a
// recording fake that answers from a script (tests/ui/RecordingUiServices.h).
//
// Texts handed to the boxes are shown as they are: callers pass them through the
// translation manager first (ShowErrorOf does that for an engine error).
//
// User-interface thread only.

/// One open or save file dialog.
struct TFileDialogRequest {
    QWidget* Parent = nullptr;
    /// The dialog's title, already translated.
    QString Title;
    /// Filters in the program's form: "Text|*.ext|Other|*.a;*.b" (see QtFileFilter).
    QString Filter;
    /// The filter selected at start, 0 for the first.
    int FilterIndex = 0;
    /// Appended when the user types a name without a suffix ("csv", no dot); empty
    /// for none.
    QString DefaultSuffix;
    /// The folder the dialog starts in; empty for the process's working folder,
    /// whatever folder another file dialog visited.
    QString InitialFolder;
    /// The file name proposed at start (a bare name, or a full path).
    QString FileName;
};

/// The program's filter form "Text|*.ext|Other|*.a;*.b" in Qt's form
/// "Text (*.ext);;Other (*.a *.b)"; a text that ends in its patterns already
/// ("Text (*.ext)|*.ext") is not given them twice. A trailing text without patterns
/// is kept as a filter of its own with "*".
[[nodiscard]] QString QtFileFilter(const QString& AFilter);

/// The German text shown when a file dialog returns a name that Qt decoded lossily.
inline constexpr const char* txtFileNameNotUsable =
    "Der gewählte Dateiname enthält Zeichen, die nicht gelesen werden können. Bitte wählen Sie eine andere "
    "Datei.";

class TUiServices {
public:
    virtual ~TUiServices() = default;

    /// Message boxes with one OK button; the texts are shown as given.
    virtual void ShowInformation(QWidget* AParent, const QString& AText) = 0;
    virtual void ShowWarning(QWidget* AParent, const QString& AText) = 0;
    virtual void ShowError(QWidget* AParent, const QString& AText) = 0;

    /// The chosen file, or none when the user cancelled. The default refuses (with an
    /// error box, answering none) a name that holds U+FFFD and does not exist as
    /// such: Qt decodes names that are not valid UTF-8 lossily, and that name would
    /// reach another file or none.
    [[nodiscard]] virtual std::optional<QString> GetOpenFileName(const TFileDialogRequest& ARequest) = 0;
    [[nodiscard]] virtual std::optional<QString> GetSaveFileName(const TFileDialogRequest& ARequest) = 0;

    /// The full colour dialog (any colour); none when cancelled.
    [[nodiscard]] virtual std::optional<QColor> ChooseColor(QWidget* AParent, const QColor& AInitial) = 0;

    /// Shows one of the program's dialogs modally and answers its result
    /// (QDialog::Accepted or QDialog::Rejected). AShownContent describes what the
    /// dialog was given to show (an update notice's version and change list); the
    /// default ignores it, a recording fake records it.
    virtual int ShowModal(QDialog& ADialog, const QStringList& AShownContent = {}) = 0;

    /// Runs the print dialog; true when the user accepted it.
    virtual bool ExecPrintDialog(QPrintDialog& ADialog) = 0;
};

/// The installed service (Qt's dialogs unless replaced).
[[nodiscard]] TUiServices& UiServices();

/// Installs a service and returns the one before; none restores Qt's dialogs.
std::unique_ptr<TUiServices> SetUiServices(std::unique_ptr<TUiServices> AServices);

/// The Qt-based service (what UiServices() answers by default).
[[nodiscard]] std::unique_ptr<TUiServices> MakeQtUiServices();

/// Shows an engine error in an error box, its message translated.
void ShowErrorOf(QWidget* AParent, const EQmError& AError);

/// Registers the unit's German texts with the translation manager.
void InitUiServices();
