/*
 * Drives the main window's top bar with real mouse and key input against the whole program, with a
 * recording fake of the UI services that answers file dialogs and logs calls such as
 * GetSaveFileName, ShowError, ShowModal and ExecPrintDialog. The TopBar fixture builds the shell
 * in German, waits for the start-up filter run and clears the log, so each test sees only its own
 * calls, and restores the profile's export type afterwards. Tests queue answers in Ui->FileAnswers
 * before clicking, then check the recorded requests and errors, files on disk, settings and
 * profile state. Tests that swap in real dialogs or the report generator's event hook put them
 * back through scope guards.
 */
#include "ShellFixture.h"

#include "RecordingHub.h"
#include "support/SchedulerSteps.h"
#include "support/TempTree.h"

#include "controls/KIVButton.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVFilter.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uSerialization.h"
#include "platform/widgets/TabPager.h"
#include "rtl/FileNames.h"
#include "ui/frmHeader.h"
#include "ui/frmPreviewFR.h"
#include "ui/frmStatusBar.h"
#include "ui/uFormAccess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using qmtest::TShellTest;

/// The whole program with the recording fake; the top bar's profile menu is
/// driven through its real menu. The output type is restored afterwards.
class TopBar : public TShellTest {
protected:
    // The export type is read first so TearDown can put it back. The language is set before
    // MakeShell, so the shell starts with the German captions and filters that later tests compare
    // against.
    void SetUp() override
    {
        TShellTest::SetUp();
        FExportType = Profile().ExportType();
        Options().SetLanguageType(lngDe);
        MakeShell();
        // qobject_cast yields null if the header form is of another type, and the ASSERT then ends
        // the test before any use of Header.
        Header = qobject_cast<TFormHeader*>(FormHeader.data());
        ASSERT_NE(Header, nullptr);
        // The start plans a filter run; a save or a print asked for before it has
        // run would wait for it.
        ASSERT_TRUE(QTest::qWaitFor([] { return !ActionStates().ListingChanging(); }, 10000));
        // Calls made while the shell was built are dropped here, so tests that count calls
        // exactly, such as expecting two in the whole log, count only their own.
        Ui->Calls.clear();
    }
    void TearDown() override
    {
        // Profile() is read by every test, so the export type one test chooses would otherwise
        // carry into the next.
        Profile().SetExportType(FExportType);
        TShellTest::TearDown();
    }

    /// Opens the profile menu with a click and chooses the item with the ID.
    void ChooseProfileItem(int AId) const
    {
        // Clicks the real drop-down, so its menu is rebuilt and shown as a user would see it, and
        // then looks for the action whose data equals AId; if several match, the last one wins.
        // The menu is hidden before the action runs, as a real choice would close it.
        TKIVDropDownButton* button = Header->dbtnProfile();
        QTest::mouseClick(button, Qt::LeftButton);
        QMenu* menu = button->PopupMenu();
        ASSERT_TRUE(menu->isVisible());
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toInt() == AId)
                chosen = action;
        // A fatal assertion in a helper returns only from the helper, so the calling test goes on;
        // the streamed AId names the missing item in the failure.
        ASSERT_NE(chosen, nullptr) << AId;
        menu->hide();
        chosen->trigger();
    }
    /// Clicks the save button with the fake answering the file (none: cancel) and
    /// returns the save dialog's request.
    TFileDialogRequest ClickSave(const std::optional<QString>& AAnswer = std::nullopt) const
    {
        // The answer is queued before the click because the fake takes it when the dialog is asked
        // for; a nullopt answer stands for a cancelled dialog, so nothing is written.
        Ui->FileAnswers.push_back(AAnswer);
        QTest::mouseClick(Header->btnSave(), Qt::LeftButton);
        // The last request is returned because earlier clicks in the same test remain in the log.
        // With none recorded, the EXPECT has already failed and a default request is returned so
        // the caller can go on.
        const QList<qmtest::TUiCall> calls = Ui->CallsOf(QStringLiteral("GetSaveFileName"));
        EXPECT_FALSE(calls.isEmpty());
        return calls.isEmpty() ? TFileDialogRequest() : calls.last().Request;
    }

    TFormHeader* Header = nullptr;

private:
    TExportType FExportType = expNone;
};

TEST_F(TopBar, SaveDialogTakesFilterAndSuffixOfTheOutputTypeAndNoneKeepsTheLast)
{
    // Row order matters: the expNone row follows the PDF row and still expects the PDF filter and
    // suffix, because choosing no output type keeps the last dialog settings.
    const struct {
        TExportType Type;
        const char* Filter;
        const char* Suffix;
    } rows[] = {
        {expHtml, "HTML-Datei (*.htm)", "htm"}, {expPdf, "PDF-Datei (*.pdf)", "pdf"},
        {expNone, "PDF-Datei (*.pdf)", "pdf"},  {expXml, "Excel XML-Datei (*.xml)", "xml"},
        {expCsv, "CSV-Datei (*.csv)", "csv"},   {expXls, "XLS-Datei (*.xls)", "xls"},
        {expTxt, "Textdatei (*.txt)", "txt"},   {expRtf, "RTF-Datei (*.rtf)", "rtf"},
    };
    for (const auto& row : rows) {
        Profile().SetExportType(row.Type);
        const TFileDialogRequest request = ClickSave();
        EXPECT_EQ(QtFileFilter(request.Filter), QString::fromUtf8(row.Filter)) << row.Type;
        EXPECT_EQ(request.DefaultSuffix, QLatin1String(row.Suffix)) << row.Type;
    }
    // Every dialog in the loop was cancelled, so no export ran and no error may appear.
    EXPECT_TRUE(Ui->CallsOf(QStringLiteral("ShowError")).isEmpty());
}

TEST_F(TopBar, SaveFilterIsTranslated)
{
    // The language changes after the shell was built, so the English filter shows the text is
    // looked up when the button is clicked.
    LanguageManager().SetLanguage(lngEn);
    Profile().SetExportType(expHtml);
    EXPECT_EQ(QtFileFilter(ClickSave().Filter), QStringLiteral("HTML file (*.htm)"));
}

TEST_F(TopBar, SavedReportIsWrittenAndAFailedSaveIsShownWithoutAFile)
{
    qmtest::TTempTree tree;
    // "not-a-folder" is a plain file, so any path beneath it cannot be created; this is the
    // failing case below.
    tree.MakeFile("not-a-folder", "x");
    Profile().SetExportType(expHtml);

    // DecodeFileName turns the tree's byte path into the string a dialog would return.
    const QString good = DecodeFileName(tree.Path("Bericht.htm"));
    ClickSave(good);
    EXPECT_TRUE(Ui->CallsOf(QStringLiteral("ShowError")).isEmpty());
    QFile written(good);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Looking for "<html" shows a report was written in the chosen format rather than an empty
    // file.
    EXPECT_TRUE(written.readAll().contains("<html"));

    // A folder that is a file fails for every user, root included.
    const QString bad = DecodeFileName(tree.Path("not-a-folder/Bericht.htm"));
    ClickSave(bad);
    const QList<qmtest::TUiCall> errors = Ui->CallsOf(QStringLiteral("ShowError"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().Text.contains(QStringLiteral("Bericht.htm")))
        << qPrintable(errors.first().Text);
    // Only the good report and the blocking file remain, so the failed save left no partial
    // output.
    EXPECT_EQ(tree.Names(""), QList<QByteArray>({"Bericht.htm", "not-a-folder"}));
}

TEST_F(TopBar, WhileTheReportIsSavedTheStatusLineSaysSoAlsoUnderThePointerRestingOnTheSaveButton)
{
    const struct {
        TLanguageType Language;
        const char* Hint;
        const char* Said;
    } rows[] = {
        {lngDe,
         "Öffnet einen \"Datei speichern\"-Dialog und exportiert den Bericht in das aktuelle Ausgabeformat.",
         "Bericht wird gespeichert: bericht-lngDe.pdf"},
        {lngEn, "Opens a \"Save file\" dialog and exports the report in the current output format.",
         "Saving report: bericht-lngEn.pdf"},
    };
    qmtest::TTempTree disk;
    qmtest::TTempTree out;
    // The report is built from the listing of these 400 files; the wait below needs at least one
    // valid item before the save is clicked.
    for (int f = 0; f < 400; ++f)
        disk.MakeFile("file" + QByteArray::number(f) + ".dat", "x");
    FormMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
    // The offscreen screen is narrower than the window: its right end, where the
    // save button sits, is brought onto the screen, where a pointer can rest on it.
    const QRect screen = FormMain->screen()->availableGeometry();
    // The left edge is set so the frame's right edge meets the screen's: with a screen right of
    // 799 and a frame 1000 wide, x = 799 + 1 - 1000 = -200, and the frame spans -200 to 799.
    FormMain->move(screen.right() + 1 - FormMain->frameGeometry().width(), screen.top());
    TKIVButton* button = Header->btnSave();
    const QPoint onButton = button->rect().center();
    ASSERT_TRUE(screen.contains(button->mapToGlobal(onButton)));
    Profile().SetExportType(expPdf);
    // The scheduler must be idle and the filter must hold valid items, or the report could be
    // written from an unfinished listing.
    Planner().BookAddItems({QString::fromUtf8(disk.Root())});
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qmtest::SchedulerAtRest() && Profile().Filter().FilterInfo().ValidItems().size() > 0; },
        30000));
    auto* statusBar = qobject_cast<TFormStatusBar*>(FormStatusBar.data());
    ASSERT_NE(statusBar, nullptr);
    const auto* description = statusBar->findChild<TKIVLabel*>(QStringLiteral("lblDescr"));
    ASSERT_NE(description, nullptr);
    TReportGenerator& generator = qobject_cast<TFormPreviewFR*>(FormPreviewFR.data())->ReportGenerator();
    // Each row installs a hook that captures its own local list, which goes out of scope at the
    // end of the row; the guard puts back a hook that only processes events once the test ends.
    const auto restore =
        qScopeGuard([&generator] { generator.SetProcessEvents([] { QCoreApplication::processEvents(); }); });

    for (const auto& row : rows) {
        SCOPED_TRACE(LanguageTypeNames[row.Language]);
        LanguageManager().SetLanguage(row.Language);
        // The pointer comes to the button and rests there: its hint shows.
        QTest::mouseMove(FormMain, button->mapTo(FormMain.data(), onButton));
        const QString hint = QString::fromUtf8(row.Hint);
        ASSERT_TRUE(QTest::qWaitFor([&] { return description->Caption() == hint; }, 3000))
            << description->Caption().toStdString();

        // What the status line shows each time the writer lets events run, and after.
        QStringList said;
        // The hook records only while the generator is writing, not while it prepares. The caption
        // is read both before and after events run, so a hint that returns on a pending hover
        // event would also be caught.
        generator.SetProcessEvents([&] {
            const bool writing = !generator.IsPreparing();
            if (writing)
                said.append(description->Caption());
            QCoreApplication::processEvents();
            if (writing)
                said.append(description->Caption());
        });
        const QString target = QString::fromUtf8(out.Root()) +
                               QStringLiteral("/bericht-%1.pdf").arg(LanguageTypeNames[row.Language]);
        // The click lands on the same point the pointer rests on; the file is checked right after
        // the click returns.
        Ui->FileAnswers.push_back(target);
        QTest::mouseClick(button, Qt::LeftButton, {}, onButton);
        EXPECT_TRUE(QFile::exists(target));
        ASSERT_FALSE(said.isEmpty()) << "no event ran while the report was written";
        // Every recorded caption must be the saving text: the count of that text equals the size
        // of the list, so the hint never came back during writing.
        EXPECT_EQ(said.count(QString::fromUtf8(row.Said)), said.size()) << said.join(u'|').toStdString();
    }
}

/// Answers the next file dialog, once it shows, by running AAnswer on it.
void AnswerNextFileDialog(std::function<void(QFileDialog&)> AAnswer)
{
    // singleShot(0) queues the answer for when events next run, which happens inside the dialog's
    // modal loop. QTRY_VERIFY polls until a file dialog is the active modal widget; if it times
    // out, it returns from the lambda and AAnswer is not called.
    QTimer::singleShot(0, [AAnswer = std::move(AAnswer)] {
        QTRY_VERIFY(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
        AAnswer(*qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
    });
}

TEST_F(TopBar, ReportSaveDialogStartsInTheWorkingFolderAlsoAfterAProfileWasSavedInTheProfileFolder)
{
    // The two folders must differ, or the report dialog's start could not be told apart from the
    // profile folder.
    const QString profileFolder = QDir(Settings().LastProfilePath()).absolutePath();
    const QString workingFolder = QDir::currentPath();
    ASSERT_NE(workingFolder, profileFolder);
    // The dialogs run for real: Qt's own dialog starts where the last one went.
    std::unique_ptr<TUiServices> recording = SetUiServices(MakeQtUiServices());
    const auto restore = qScopeGuard([&recording] { SetUiServices(std::move(recording)); });
    // Opens the report save dialog for real, notes the folder it starts in and rejects it, so
    // nothing is saved.
    const auto reportDialogStart = [this] {
        QString started;
        AnswerNextFileDialog([&started](QFileDialog& ADialog) {
            started = ADialog.directory().absolutePath();
            ADialog.reject();
        });
        QTest::mouseClick(Header->btnSave(), Qt::LeftButton);
        return started;
    };

    // The report dialog is checked before and after a profile is saved through a real dialog into
    // the profile folder; both times it must start in the working folder.
    EXPECT_EQ(reportDialogStart(), workingFolder);
    const QString profile = profileFolder + QStringLiteral("/Liste.qmrx");
    AnswerNextFileDialog([&profile](QFileDialog& ADialog) {
        ADialog.selectFile(profile);
        static_cast<QDialog&>(ADialog).accept(); // QFileDialog::accept, as the save button would
    });
    ChooseProfileItem(TFormHeader::idSaveProfile);
    ASSERT_TRUE(QFile::exists(profile));
    EXPECT_EQ(reportDialogStart(), workingFolder);
}

TEST_F(TopBar, CancelledProfileDialogsChangeNothingAndTheFaceStaysProfil)
{
    // No answers are queued, so both dialogs end cancelled; the settings and export type read here
    // must be unchanged afterwards.
    const QString before = Settings().LastProfilePath();
    const int exportType = Profile().ExportType();
    ChooseProfileItem(TFormHeader::idLoadProfile);
    ChooseProfileItem(TFormHeader::idSaveProfile);

    const QList<qmtest::TUiCall> open = Ui->CallsOf(QStringLiteral("GetOpenFileName"));
    const QList<qmtest::TUiCall> save = Ui->CallsOf(QStringLiteral("GetSaveFileName"));
    ASSERT_EQ(open.size(), 1);
    ASSERT_EQ(save.size(), 1);
    // Both dialogs must share the profile filter and suffix and start in the remembered profile
    // folder.
    for (const TFileDialogRequest& request : {open.first().Request, save.first().Request}) {
        EXPECT_EQ(QtFileFilter(request.Filter), QStringLiteral("Quillmere Profil (*.qmrx)"));
        EXPECT_EQ(request.DefaultSuffix, QStringLiteral("qmrx"));
        EXPECT_EQ(request.InitialFolder, before);
    }
    EXPECT_EQ(Settings().LastProfilePath(), before);
    EXPECT_EQ(Profile().ExportType(), exportType);
    // Exactly two calls in the log: a cancelled dialog shows no error and opens nothing else.
    EXPECT_EQ(Ui->Calls.size(), 2);

    // The menu is rebuilt before each opening; the face keeps its own caption.
    const QList<QAction*> actions = Header->dbtnProfile()->PopupMenu()->actions();
    // Two actions after two openings shows the menu is rebuilt each time, not appended to.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Laden..."));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Speichern..."));
    EXPECT_EQ(Header->dbtnProfile()->CaptionSettings().Caption(), QStringLiteral("Profil"));
    // With AllowChange false, choosing an item leaves the button's face caption as it is.
    EXPECT_FALSE(Header->dbtnProfile()->CaptionSettings().AllowChange());
}

TEST_F(TopBar, ChosenProfileFilesStoreTheirFolderByteExactAndLoadAndSave)
{
    qmtest::TTempTree tree;
    // The name is split into two literals because in one literal the hex escape would also take
    // the following 'f' as a hex digit.
    tree.MakeFolder("Pro\xFF"
                    "file");
    const QString folder = DecodeFileName(tree.Path("Pro\xFF"
                                                    "file/"));
    const QString file = folder + QStringLiteral("Liste.qmrx");

    Profile().SetExportType(expRtf);
    Ui->FileAnswers.push_back(file);
    ChooseProfileItem(TFormHeader::idSaveProfile);
    EXPECT_EQ(tree.Names("Pro\xFF"
                         "file"),
              QList<QByteArray>({"Liste.qmrx"}));
    // After a save the remembered folder is the file's folder, ending in a slash.
    EXPECT_EQ(Settings().LastProfilePath(), folder);

    Profile().SetExportType(expCsv);
    // The path is moved elsewhere, and the export type changed, so the load must set both again.
    Settings().SetLastProfilePath(QStringLiteral("/elsewhere/"));
    Ui->FileAnswers.push_back(file);
    ChooseProfileItem(TFormHeader::idLoadProfile);
    // The load brings back the RTF type saved above, in place of CSV.
    EXPECT_EQ(Profile().ExportType(), expRtf);
    EXPECT_EQ(Settings().LastProfilePath(), folder);
    EXPECT_TRUE(Ui->CallsOf(QStringLiteral("ShowError")).isEmpty());

    // The remembered folder survives the settings file byte for byte.
    Settings().Save();
    Settings().SetLastProfilePath(QString());
    Settings().Load();
    // After a save, clear and load of the settings, EncodeFileName must give back the tree's raw
    // bytes, including the byte that is not plain text.
    EXPECT_EQ(EncodeFileName(Settings().LastProfilePath()), tree.Path("Pro\xFF"
                                                                      "file/"));
}

TEST_F(TopBar, EmptyOrDamagedProfileShowsTheMessageAndLeavesTheProfile)
{
    qmtest::TTempTree tree;
    tree.MakeFile("leer.qmrx", "");
    // The second file is XML cut off in the middle of an element.
    tree.MakeFile("kaputt.qmrx", "<Profile><ExportType>exp");
    Profile().SetExportType(expPdf);
    for (const char* name : {"leer.qmrx", "kaputt.qmrx"}) {
        Ui->Calls.clear();
        Ui->FileAnswers.push_back(DecodeFileName(tree.Path(name)));
        ChooseProfileItem(TFormHeader::idLoadProfile);
        const QList<qmtest::TUiCall> errors = Ui->CallsOf(QStringLiteral("ShowError"));
        ASSERT_EQ(errors.size(), 1) << name;
        EXPECT_TRUE(errors.first().Text.startsWith(QStringLiteral("Das Profil konnte nicht geladen werden.")))
            << qPrintable(errors.first().Text);
        // A failed load leaves the export type as it was, for an empty file as for a damaged one.
        EXPECT_EQ(Profile().ExportType(), expPdf) << name;
    }
}

TEST_F(TopBar, AProfileWithTooManyFilterConditionsIsRefusedInTheInterfacesLanguage)
{
    // 20,000 conditions: the filter panel would build a row of widgets for each.
    qmtest::TTempTree tree;
    // 20,000 distinct item elements, each with a text, exceed the limit of 1000 named in the
    // expected message.
    QByteArray content = "<Quillmere-Profile><Filter>";
    for (int i = 0; i < 20'000; ++i)
        content += "<Item" + QByteArray::number(i) + "><Text>x</Text></Item" + QByteArray::number(i) + ">";
    tree.MakeFile("viele.qmrx", content + "</Filter><Export><ExportType>expCsv</ExportType></Export>"
                                          "</Quillmere-Profile>");
    const QString file = DecodeFileName(tree.Path("viele.qmrx"));
    const auto* filter = FormFilter->findChild<TKIVFilter*>();
    ASSERT_NE(filter, nullptr);
    Profile().SetExportType(expPdf);
    // The condition count and the panel's row count are taken before any load, to show the refused
    // load changes neither.
    const std::size_t conditions = Profile().Filter().DisplayFilter().Items().Count();
    const int rows = filter->Count();

    const struct {
        TLanguageType Language;
        const char* Expected;
    } cases[] = {
        {lngDe, "Das Profil konnte nicht geladen werden. Die Datei \"%1\" enthält mehr als 1000 "
                "Filterbedingungen."},
        {lngEn, "The profile could not be loaded. The file \"%1\" holds more than 1000 filter conditions."},
    };
    for (const auto& c : cases) {
        LanguageManager().SetLanguage(c.Language);
        Ui->Calls.clear();
        Ui->FileAnswers.push_back(file);
        ChooseProfileItem(TFormHeader::idLoadProfile);
        const QList<qmtest::TUiCall> errors = Ui->CallsOf(QStringLiteral("ShowError"));
        ASSERT_EQ(errors.size(), 1) << c.Language;
        // The whole message must match, in the current language, with the file path put in for %1.
        EXPECT_EQ(errors.first().Text, QString::fromUtf8(c.Expected).arg(file));
        EXPECT_EQ(Profile().ExportType(), expPdf) << c.Language;
        EXPECT_EQ(Profile().Filter().DisplayFilter().Items().Count(), conditions) << c.Language;
        EXPECT_EQ(filter->Count(), rows) << c.Language;
    }
}

TEST_F(TopBar, FailedProfileSaveIsShownNamingTheFile)
{
    qmtest::TTempTree tree;
    tree.MakeFolder("ziel.qmrx"); // a folder where the file should go
    Ui->FileAnswers.push_back(DecodeFileName(tree.Path("ziel.qmrx")));
    ChooseProfileItem(TFormHeader::idSaveProfile);
    const QList<qmtest::TUiCall> errors = Ui->CallsOf(QStringLiteral("ShowError"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().Text.contains(QStringLiteral("ziel.qmrx"))) << qPrintable(errors.first().Text);
    // The folder in the file's place is the only entry, so no file was written beside it.
    EXPECT_EQ(tree.Names(""), QList<QByteArray>({"ziel.qmrx"}));
}

TEST_F(TopBar, SortOpensTheSortDialogAndPrintAsksTheReportBuilder)
{
    // The hub records the messages sent while it exists, here the one print message.
    TRecordingHub hub;
    QTest::mouseClick(Header->btnSort(), Qt::LeftButton);
    QTest::mouseClick(Header->btnPrint(), Qt::LeftButton);
    // Sort shows the sort settings form modally and print opens the print dialog; nothing else is
    // logged.
    ASSERT_EQ(Ui->Calls.size(), 2);
    EXPECT_EQ(Ui->Calls[0].Kind, QStringLiteral("ShowModal"));
    EXPECT_EQ(Ui->Calls[0].Text, QStringLiteral("FormSortSettings"));
    EXPECT_EQ(Ui->Calls[1].Kind, QStringLiteral("ExecPrintDialog"));
    EXPECT_EQ(std::count(hub.Msgs.begin(), hub.Msgs.end(), msgPrint), 1);
}

TEST_F(TopBar, ButtonsFireOnEnterAndTheFocusWalksThemFromLeftToRight)
{
    FormMain->show();
    // The window is made active so key events reach the focus widget.
    QApplication::setActiveWindow(FormMain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
    Profile().SetExportType(expPdf);
    TKIVDropDownButton* profile = Header->dbtnProfile();
    const QList<QWidget*> order = {Header->btnSort(), profile, Header->btnPrint(), Header->btnSave()};
    order.first()->setFocus();
    for (qsizetype i = 0; i < order.size(); ++i) {
        ASSERT_EQ(QApplication::focusWidget(), order[i]) << i;
        // Return fires the focused button; on the profile button it opens the menu, which is
        // hidden without a choice, so the Tab below is not taken by the menu.
        QTest::keyClick(order[i], Qt::Key_Return);
        if (order[i] == profile) {
            EXPECT_TRUE(profile->PopupMenu()->isVisible());
            profile->PopupMenu()->hide();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QStringList kinds;
    for (const qmtest::TUiCall& call : Ui->Calls)
        kinds.append(call.Kind);
    // The profile button adds no call because its menu was closed without a choice; the save
    // dialog, with no answer queued, was cancelled.
    EXPECT_EQ(kinds, QStringList({"ShowModal", "ExecPrintDialog", "GetSaveFileName"}));
}

TEST_F(TopBar, FillsItsHostWithTheButtonsAtTheRightEndInTheirOrderWithTheirMargins)
{
    FormMain->show();
    QApplication::processEvents();
    ASSERT_EQ(Header->parentWidget(), FormMain->pnlMainTop);
    EXPECT_EQ(Header->geometry(), FormMain->pnlMainTop->rect());
    const TKIVPanel* panel = Header->pnlMain();
    // The panel is a strip 28 scaled pixels high along the bottom edge of the header.
    EXPECT_EQ(panel->geometry(),
              QRect(0, Header->height() - ScaleValue(28), Header->width(), ScaleValue(28)));
    const struct {
        QWidget* Button;
        int RightMargin;
    } rows[] = {{Header->btnSave(), 10},
                {Header->btnPrint(), 10},
                {Header->dbtnProfile(), 30},
                {Header->btnSort(), 10}};
    // Walks from right to left: each button ends one margin left of the previous button's left
    // edge. With a panel 700 wide, no scaling and a save button 80 wide, save ends at 690 and
    // starts at 610, and print ends at 600.
    int right = panel->width();
    for (const auto& row : rows) {
        right -= ScaleValue(row.RightMargin);
        EXPECT_EQ(row.Button->geometry().right() + 1, right) << qPrintable(row.Button->objectName());
        EXPECT_EQ(row.Button->height(), ScaleValue(28)) << qPrintable(row.Button->objectName());
        right = row.Button->x();
    }
    // The leftmost button still starts right of the panel's edge, so all four fit.
    EXPECT_GT(right, 0);
}

TEST_F(TopBar, TakesTheTabRowColourWhenTheLanguageChanges)
{
    TabPagerStyle* style = dmData->Styler().MainPagerStyler();
    ASSERT_NE(style, nullptr);
    style->TabBackground = QColor(0x12, 0x34, 0x56);
    // The language-changed message makes the header read the tab row colour again, for its own
    // palette and for its panel.
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(Header->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Header->pnlMain()->BgColor(), QColorToColor(QColor(0x12, 0x34, 0x56)));
}

} // namespace
