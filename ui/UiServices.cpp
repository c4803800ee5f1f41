/*
 * Supplies the Qt-based TUiServices and the process-wide slot that holds the installed service.
 * UiServices() creates the Qt service on first use when nothing is installed, and SetUiServices
 * puts in another service and hands back the previous one. The Qt service shows message boxes
 * titled with the application name and runs the file, colour and print dialogs modally. Before
 * filter strings reach QFileDialog, QtFileFilter and PatternList turn them from the program's
 * pipe-separated form into Qt's form.
 */
#include "ui/UiServices.h"

#include "rtl/Exceptions.h"
#include "rtl/IOUtils.h"
#include "rtl/Translation.h"

#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>

namespace {

/// The patterns of one filter, "*.a;*.b" -> "*.a *.b".
QString PatternList(const QString& APatterns)
{
    // Splits on ';' and trims each piece. For example, "*.a; *.b" gives "*.a *.b", and input with
    // no patterns gives "*".
    QStringList parts = APatterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    // Trimming can leave empty strings that SkipEmptyParts did not catch, such as the blank in
    // "*.a; ;*.b".
    parts.removeAll(QString());
    return parts.isEmpty() ? QStringLiteral("*") : parts.join(QLatin1Char(' '));
}

class TQtUiServices final : public TUiServices {
public:
    void ShowInformation(QWidget* AParent, const QString& AText) override
    {
        QMessageBox::information(AParent, QApplicationName(), AText, QMessageBox::Ok);
    }
    void ShowWarning(QWidget* AParent, const QString& AText) override
    {
        QMessageBox::warning(AParent, QApplicationName(), AText, QMessageBox::Ok);
    }
    void ShowError(QWidget* AParent, const QString& AText) override
    {
        QMessageBox::critical(AParent, QApplicationName(), AText, QMessageBox::Ok);
    }

    std::optional<QString> GetOpenFileName(const TFileDialogRequest& ARequest) override
    {
        return RunFileDialog(ARequest, QFileDialog::AcceptOpen);
    }
    std::optional<QString> GetSaveFileName(const TFileDialogRequest& ARequest) override
    {
        return RunFileDialog(ARequest, QFileDialog::AcceptSave);
    }

    std::optional<QColor> ChooseColor(QWidget* AParent, const QColor& AInitial) override
    {
        QColorDialog dialog(AInitial, AParent);
        // Cancelling gives no colour, not the initial one.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedColor();
    }

    int ShowModal(QDialog& ADialog, const QStringList& /*AShownContent*/) override { return ADialog.exec(); }

    bool ExecPrintDialog(QPrintDialog& ADialog) override { return ADialog.exec() == QDialog::Accepted; }

private:
    static QString QApplicationName() { return QStringLiteral("Quillmere"); }

    std::optional<QString> RunFileDialog(const TFileDialogRequest& ARequest, QFileDialog::AcceptMode AMode)
    {
        QFileDialog dialog(ARequest.Parent, ARequest.Title);
        dialog.setAcceptMode(AMode);
        // An open dialog accepts only an existing file; a save dialog accepts any name.
        dialog.setFileMode(AMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
        const QStringList filters =
            QtFileFilter(ARequest.Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // An out-of-range FilterIndex falls back to the first filter. For example, index 5
            // with two filters selects the first one.
            dialog.selectNameFilter(filters.value(ARequest.FilterIndex, filters.first()));
        }
        if (!ARequest.DefaultSuffix.isEmpty())
            dialog.setDefaultSuffix(ARequest.DefaultSuffix);
        // Left to itself, Qt's dialog starts in the folder the last file dialog of the
        // process visited.
        dialog.setDirectory(ARequest.InitialFolder.isEmpty() ? QDir::currentPath() : ARequest.InitialFolder);
        if (!ARequest.FileName.isEmpty())
            dialog.selectFile(ARequest.FileName);
        // An accepted dialog with no selected file is treated like a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        // Qt turns bytes that are not UTF-8 into U+FFFD: such a name would reach
        // another file or none, so it is refused unless it exists as it reads.
        if (chosen.contains(QChar(0xFFFD)) && !PathExists(chosen)) {
            UiServices().ShowError(ARequest.Parent, Translate(QString::fromUtf8(txtFileNameNotUsable)));
            return std::nullopt;
        }
        return chosen;
    }
};

// This function-local static stays empty until UiServices() or SetUiServices fills it.
std::unique_ptr<TUiServices>& Installed()
{
    static std::unique_ptr<TUiServices> services;
    return services;
}

} // namespace

QString QtFileFilter(const QString& AFilter)
{
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps through the pieces in text and pattern pairs. For example, "Text|*.ext|Other|*.a;*.b"
    // gives "Text (*.ext)" at i=0 and "Other (*.a *.b)" at i=2, joined with ";;".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        const QString patterns = PatternList(parts.value(i + 1));
        // A trailing empty text with no patterns after it ends the loop, so an empty input gives
        // an empty result. A trailing "B" with no patterns becomes "B (*)" instead.
        if (text.isEmpty() && i + 1 >= parts.size())
            break;
        // A text that names its patterns already ("HTML-Datei (*.htm)") keeps its form.
        const QString named = QStringLiteral("(%1)").arg(patterns);
        // For example, the text "HTML-Datei (*.htm)" with the patterns "*.htm" is kept as it is.
        filters.append(text.endsWith(named) ? text : QStringLiteral("%1 %2").arg(text, named));
    }
    return filters.join(QStringLiteral(";;"));
}

TUiServices& UiServices()
{
    auto& services = Installed();
    // Lazy creation: a test that installed nothing, or passed null to SetUiServices, gets Qt's
    // dialogs here.
    if (!services)
        services = MakeQtUiServices();
    return *services;
}

std::unique_ptr<TUiServices> SetUiServices(std::unique_ptr<TUiServices> AServices)
{
    // The previous service is handed back to the caller so it can be restored; passing null leaves
    // the slot empty.
    std::unique_ptr<TUiServices> before = std::move(Installed());
    Installed() = std::move(AServices);
    return before;
}

std::unique_ptr<TUiServices> MakeQtUiServices()
{
    return std::make_unique<TQtUiServices>();
}

void ShowErrorOf(QWidget* AParent, const EQmError& AError)
{
    UiServices().ShowError(AParent, Translate(AError.Message()));
}

void InitUiServices()
{
    // Registers the unusable-name text so that Translate in RunFileDialog can find it.
    LanguageManager().Add(QString::fromUtf8(txtFileNameNotUsable));
}
