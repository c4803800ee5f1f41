/*
 * Tests of the UiServices layer: how the program's "label|patterns" filter strings become Qt's
 * filter form, how a scoped recording fake replaces the installed service and hands the earlier
 * one back, and how the real Qt file dialogs, driven by a zero-delay timer, turn down a chosen
 * name that did not decode losslessly by showing an error through the installed service instead of
 * returning it.
 */
#include "RecordingUiServices.h"
#include "support/TempTree.h"

#include "rtl/FileNames.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(UiServices, FiltersTakeQtsForm)
{
    // Each '|' pair becomes "label (patterns)", with ';' separators turned into spaces and blank
    // pieces dropped, and pairs joined by ";;". A label that already ends with its patterns keeps
    // them once, as in the HTML row, but different patterns are appended, as in the "Seite" row. A
    // label with no pattern gets "(*)".
    const struct {
        const char* Program;
        const char* Qt;
    } rows[] = {
        {"Profil|*.qmrx", "Profil (*.qmrx)"},
        {"CSV|*.csv|Alle Dateien|*.*", "CSV (*.csv);;Alle Dateien (*.*)"},
        {"Bilder|*.png;*.jpg", "Bilder (*.png *.jpg)"},
        {"Bilder|*.png; *.jpg;", "Bilder (*.png *.jpg)"},
        {"HTML-Datei (*.htm)|*.htm", "HTML-Datei (*.htm)"},
        {"Bilder (*.png *.jpg)|*.png;*.jpg|Alle (*.*)|*.*", "Bilder (*.png *.jpg);;Alle (*.*)"},
        {"Seite (*.htm)|*.html", "Seite (*.htm) (*.html)"},
        {"Text", "Text (*)"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(row.Program)), QString::fromUtf8(row.Qt)) << row.Program;
}

TEST(UiServices, TheInstalledServiceIsReplaceableAndRestored)
{
    // The address is taken before the fake is installed so the check after the block can prove
    // that the fake's destructor put back this same object.
    TUiServices* qtServices = &UiServices();
    {
        qmtest::TScopedRecordingUiServices fake;
        EXPECT_EQ(&UiServices(), &*fake);
        UiServices().ShowWarning(nullptr, QStringLiteral("Achtung"));
        ASSERT_EQ(fake->Calls.size(), 1);
        EXPECT_EQ(fake->Calls.first().Kind, QStringLiteral("ShowWarning"));
    }
    EXPECT_EQ(&UiServices(), qtServices);
}

/// Answers the next file dialog with the name typed into it, once it is shown.
void AnswerFileDialogWith(const QString& AName)
{
    // The zero-delay timer fires only once the modal dialog's own event loop runs. QTRY_VERIFY
    // then waits until the file dialog is the active modal widget before it types a name and
    // accepts.
    QTimer::singleShot(0, [AName] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        dialog->selectFile(AName);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as OK would
    });
}

TEST(UiServices, ALossilyDecodedNameIsRefusedWithAnError)
{
    qmtest::TTempTree tree;
    tree.MakeFile("plain.csv");
    tree.MakeFile("caf\xff.csv");
    const QString folder = QDir::cleanPath(QString::fromLocal8Bit(tree.Path("")));
    // The dialogs run for real; the error box goes to a recording fake.
    std::unique_ptr<TUiServices> qtServices = MakeQtUiServices();
    qmtest::TScopedRecordingUiServices fake;
    TFileDialogRequest request;
    request.Filter = QStringLiteral("CSV|*.csv");
    request.InitialFolder = folder;

    AnswerFileDialogWith(folder + QStringLiteral("/plain.csv"));
    EXPECT_EQ(qtServices->GetOpenFileName(request), std::optional(folder + QStringLiteral("/plain.csv")));

    // What Qt makes of "caf\xff.csv": a name that is not there.
    const QString lossy = folder + QStringLiteral("/caf\uFFFD.csv");
    AnswerFileDialogWith(lossy);
    // The lossy name is refused: no name is returned and one error box is shown.
    EXPECT_EQ(qtServices->GetSaveFileName(request), std::nullopt);
    ASSERT_EQ(fake->CallsOf(QStringLiteral("ShowError")).size(), 1);
    // The first recorded call is the error, because the file dialogs ran on the Qt services and
    // never reached the fake.
    EXPECT_TRUE(fake->Calls.first().Text.contains(QStringLiteral("Dateiname")));
}

} // namespace
