/*
 * Drives the whole program shell that the TShellTest fixture builds. The areas covered are
 * start-up notifications and when the scheduler starts, the tree of forms and the table of their
 * hosts, the language of Qt's own dialogs, damaged user files at start, and the close path.
 * MakeShell or MakeShellIn builds the shell, and Shell.reset tears it down. Ui records calls such
 * as ShowModal and ShowError instead of showing real windows, so the tests count and inspect those
 * calls. Files are written under UserFile before MakeShell, so that the start-up reads them.
 */
#include "ShellFixture.h"

#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "engine/uSerialization.h"
#include "platform/widgets/TabPager.h"
#include "rtl/FileNames.h"
#include "ui/KIVPrintDialog.h"
#include "ui/frmDisplay.h"
#include "ui/frmExport.h"
#include "ui/frmLayoutPageElements.h"
#include "ui/frmMain.h"
#include "ui/frmOptions.h"
#include "ui/frmPageElements.h"
#include "ui/frmPreviewFR.h"
#include "ui/uFormAccess.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

using qmtest::TShellTest;

/// Records the hub's notifications with whether the scheduler's timer ran then.
class TRecordingReceiver : public IReceiveMessages {
public:
    // Registering in the constructor makes the receiver see every notification sent while it
    // lives. The destructor removes it, so the messenger keeps no pointer to a receiver that is
    // gone.
    TRecordingReceiver() { Messenger().AddReceiver(this); }
    ~TRecordingReceiver() override { Messenger().RemoveReceiver(this); }
    TRecordingReceiver(const TRecordingReceiver&) = delete;
    TRecordingReceiver& operator=(const TRecordingReceiver&) = delete;

    void OnMessage(const TMsgInfo& AMsg) override
    {
        // The two vectors stay parallel: TimerActive[i] is the scheduler's state at the moment
        // Messages[i] arrived.
        Messages.push_back(AMsg.Msg);
        TimerActive.push_back(ActionHandler().TimerActive());
    }

    std::vector<int> Messages;
    std::vector<bool> TimerActive;
};

// The parameter says whether a settings file exists before the start: true saves one first, false
// leaves none.
class ShellStartUp : public TShellTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ShellStartUp, SendsItsNotificationsInOrderAndStartsTheSchedulerLast)
{
    const bool settingsExisted = GetParam();
    if (settingsExisted)
        Settings().Save();
    ASSERT_EQ(QFileInfo::exists(UserFile("Settings.xml")), settingsExisted);
    // Waits until any scheduler timer left over from an earlier shell has stopped, so the timer
    // flags the receiver records belong to this start only.
    QTRY_VERIFY(!ActionHandler().TimerActive());

    TRecordingReceiver receiver;
    MakeShell();

    std::vector<int> startUp;
    // Only the start-up notifications are kept, in the order they arrived. Other messages sent
    // during the start are ignored.
    for (size_t i = 0; i < receiver.Messages.size(); ++i) {
        const int msg = receiver.Messages[i];
        if (msg == msgSettingsLoaded || msg == msgProfileLoaded || msg == msgLanguageChanged ||
            msg == msgExclusionOptionsChanged || msg == msgStartUpFinished) {
            startUp.push_back(msg);
            // None of the start-up notifications may arrive while the scheduler's timer is
            // running.
            EXPECT_FALSE(receiver.TimerActive[i]) << "scheduler running at " << msg;
        }
    }
    std::vector<int> expected = {msgProfileLoaded, msgLanguageChanged, msgExclusionOptionsChanged,
                                 msgStartUpFinished};
    if (settingsExisted)
        expected.insert(expected.begin(), msgSettingsLoaded);
    EXPECT_EQ(startUp, expected);
    // The timer runs once MakeShell has returned but at none of the notifications, so the
    // scheduler started after the last of them.
    EXPECT_TRUE(ActionHandler().TimerActive());
    // A clean start makes no UI call at all, for example no error message.
    EXPECT_TRUE(Ui->Calls.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, ShellStartUp, ::testing::Bool());

TEST_F(TShellTest, WalkerRecordsTextsOfEveryForm)
{
    MakeShell();
    const QList<QWidget*> forms = AllForms();
    // The count of forms is fixed: adding or removing a form changes this number.
    ASSERT_EQ(forms.size(), 26);
    const QStringList keys = LanguageManager().CtrlDict().keys();
    for (QWidget* form : forms) {
        // Recorded keys start with the form's object name and a dot. Each form must own at least
        // one key, which shows the walker visited it.
        const QString prefix = form->objectName() + u'.';
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const QString& key) {
            return key.startsWith(prefix);
        })) << qPrintable(form->objectName());
    }
}

TEST_F(TShellTest, EveryHarvestedGermanTextHasAnEnglishEntry)
{
    MakeShell();
    const QHash<QString, QString>& english = LanguageManager().Dict(lngEn);
    const QHash<QString, QString>& recorded = LanguageManager().CtrlDict();
    for (auto it = recorded.begin(); it != recorded.end(); ++it) {
        const QString& text = it.value();
        // Texts without any letter, such as numbers or punctuation alone, need no translation and
        // are skipped.
        const bool hasLetter = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
        // A stand-in's title is its name, which is never registered.
        if (!hasLetter || it.key().split(u'.').contains(text))
            continue;
        // Every remaining German text must be a key of the English dictionary, or it would stay
        // German after a switch.
        EXPECT_TRUE(english.contains(text)) << qPrintable(it.key()) << " = " << qPrintable(text);
    }
}

TEST_F(TShellTest, ArgumentBytesReachTheMainWindowAsTheyWere)
{
    // The byte 0xFF never occurs in valid UTF-8, so this path cannot be decoded as UTF-8. It must
    // still survive the round trip from the arguments to EncodeFileName byte for byte.
    QByteArray raw = "/tmp/caf\xff\xe9 folder";
    QByteArray program = "quillmere";
    // Like main's argv, the array ends in nullptr. The count of 2 covers the program name and the
    // path.
    char* argv[] = {program.data(), raw.data(), nullptr};
    MakeShell(DecodeArguments(2, argv));
    // The program name is not passed on, so only the path remains.
    ASSERT_EQ(FormMain->Arguments().size(), 1);
    EXPECT_EQ(EncodeFileName(FormMain->Arguments().first()), raw);
}

// Also run under the address and undefined-behaviour sanitizers:
//   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug
//     -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined"
//     -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
//   cmake --build build-asan --target tests_ui
//   QT_QPA_PLATFORM=offscreen build-asan/bin/tests_ui --gtest_filter='TShellTest*'
TEST_F(TShellTest, CreatedAndDestroyedWholeInReverseOrder)
{
    MakeShell();
    // The main window, the data module, an embedded export page and the display editor all exist
    // before the teardown.
    ASSERT_TRUE(FormMain && dmData && FormExportRtf && FormDisplay);
    // Embedded forms and dialogs also hang below FormMain: destroying them through
    // their globals first must not free them twice.
    EXPECT_TRUE(FormMain->isAncestorOf(FormDisplay));
    // The options dialog is a direct child of the main window, so Qt's parent would also delete
    // it.
    EXPECT_EQ(FormOptions->parent(), FormMain.data());
    // Tearing down the shell destroys the forms through their globals. Afterwards no form is left,
    // the globals read as null and the host table is empty.
    Shell.reset();
    EXPECT_TRUE(AllForms().isEmpty());
    EXPECT_FALSE(dmData);
    EXPECT_EQ(FormParentFor(QStringLiteral("FormMenu")), nullptr);
}

TEST_F(TShellTest, HostTableNamesEachEmbeddedFormsHost)
{
    MakeShell();
    struct TRow {
        const char* Form;
        const char* Host;
        // HostForm is the form in whose widget tree the host panel must lie.
        QWidget* HostForm;
    };
    const TRow rows[] = {
        {"FormMenu", "tbsMenu", FormMain},
        {"FormPreviewFR", "pnlPreview", FormMain},
        {"FormStatusBar", "pnlStatusBar", FormMain},
        {"FormOutput", "pnlOutputSettings", FormMain},
        {"FormHeader", "pnlMainTop", FormMain},
        {"FormShellTree", "pnlShellTree", FormMain},
        {"FormFilter", "pnlFilter", FormMain},
        {"FormDisplay", "pnlDisplay", FormLayoutPageElements},
        {"FormLayoutPageElements", "tbsPageElements", FormOutput},
        {"FormOtherSettings", "tbsReportSettings", FormOutput},
        {"FormLayoutColumns", "tbsColumns", FormOutput},
        {"FormOutputType", "tbsOutPut", FormOutput},
        {"FormExportCsv", "tbsCsv", FormExport},
        {"FormExportPdf", "tbsPdf", FormExport},
        {"FormExportXls", "tbsXls", FormExport},
        {"FormExportHtml", "tbsHtml", FormExport},
        {"FormExportXml", "tbsXml", FormExport},
        {"FormExportRtf", "tbsRtf", FormExport},
    };
    for (const TRow& row : rows) {
        // FormParentFor returns the host widget registered for a form name, or nullptr when there
        // is none.
        QWidget* host = FormParentFor(QString::fromLatin1(row.Form));
        ASSERT_NE(host, nullptr) << row.Form;
        EXPECT_EQ(host->objectName(), QString::fromLatin1(row.Host)) << row.Form;
        EXPECT_TRUE(row.HostForm->isAncestorOf(host)) << row.Form;
        // The guest sits in its host.
        QWidget* guest = host->findChild<QWidget*>(QString::fromLatin1(row.Form), Qt::FindDirectChildrenOnly);
        // The guest form must be a direct child of its host, not buried deeper.
        EXPECT_NE(guest, nullptr) << row.Form;
    }
    // Dialogs and top-level forms have no host. Near misses by case, a trailing space or an empty
    // name also find none, so the lookup matches names exactly.
    for (const char* name : {"FormOptions", "FormMain", "FormExport", "formmenu", "FormMenu ", ""})
        EXPECT_EQ(FormParentFor(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(TShellTest, DisplayEditorFollowsTheOutputPagerPage)
{
    MakeShell();
    auto* pager = FormOutput->findChild<TabPager*>();
    ASSERT_NE(pager, nullptr);
    // Switches the output pager to the named page, lets ReparentDisplayForm move the editor, and
    // returns the widget the editor then sits in.
    const auto showPage = [&](const char* APage) {
        pager->setCurrentPage(FormOutput->findChild<TabPagerPage*>(QString::fromLatin1(APage)));
        ReparentDisplayForm();
        return FormDisplay->parentWidget();
    };
    QWidget* columnsHost = FormLayoutColumns->findChild<QWidget*>(QStringLiteral("pnlDisplay"));
    QWidget* elementsHost = FormLayoutPageElements->findChild<QWidget*>(QStringLiteral("pnlDisplay"));
    // The columns and report-settings pages put the editor into the columns page's panel. The
    // page-elements and output-type pages put it into the page-elements panel.
    EXPECT_EQ(showPage("tbsColumns"), columnsHost);
    EXPECT_EQ(showPage("tbsReportSettings"), columnsHost);
    EXPECT_EQ(showPage("tbsPageElements"), elementsHost);
    EXPECT_EQ(showPage("tbsOutPut"), elementsHost);
}

TEST_F(TShellTest, SelectingTheFileRowsMakesTheDisplayEditorEditThemAndEveryColumn)
{
    MakeShell();
    auto* page = qobject_cast<TFormLayoutPageElements*>(FormLayoutPageElements.data());
    auto* editor = qobject_cast<TFormDisplay*>(FormDisplay.data());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(editor, nullptr);
    // The display editor's first host is the page's panel.
    EXPECT_EQ(editor->parentWidget(), page->pnlDisplay);
    page->SyncWithOutputType();
    page->lvPageElements->clearSelection();
    // Selects only the file-info rows, so the editor must switch to exactly that one page element.
    for (int i = 0; i < page->ItemCount(); ++i)
        if (page->Item(i)->PageElement() == peFileInfo)
            page->Item(i)->setSelected(true);
    EXPECT_EQ(editor->PageElements(), TPageElements({peFileInfo}));
    // File info needs both kinds of display: the file properties and the page element itself.
    EXPECT_EQ(editor->DisplayTypes(), TDisplayTypes({dspFileProperties, dspPageElement}));
    TFileProperties columns;
    // Collects the kind of every column in the profile. The editor must offer exactly this set of
    // file properties.
    for (int i = 0; i < Profile().Columns().Count(); ++i)
        columns.Include(Profile().Columns()[i].Kind());
    // An empty profile would make the following comparison pass trivially, so it is ruled out
    // here.
    EXPECT_FALSE(columns.Empty());
    EXPECT_EQ(editor->FileProperties(), columns);
}

TEST_F(TShellTest, RequestReportSendsThenPlans)
{
    MakeShell();
    // Reads the report action's Planned counter at the moment msgReportRequested is delivered.
    struct TCheck : IReceiveMessages {
        int64_t PlannedAtMessage = -1;
        void OnMessage(const TMsgInfo& AMsg) override
        {
            if (AMsg.Msg == msgReportRequested)
                PlannedAtMessage = ActionStates().GenerateReport().Planned();
        }
    } check;
    Messenger().AddReceiver(&check);
    const int64_t before = ActionStates().GenerateReport().Planned();
    RequestReport();
    Messenger().RemoveReceiver(&check);
    // The counter was unchanged when the message arrived and grew afterwards, so RequestReport
    // sends first and plans after.
    EXPECT_EQ(check.PlannedAtMessage, before);
    EXPECT_GT(ActionStates().GenerateReport().Planned(), before);
}

TEST_F(TShellTest, ShowRoutinesShowTheirDialogThroughUiServices)
{
    MakeShell();
    QWidget* exportPageShown = nullptr;
    QWidget* elementsPageShown = nullptr;
    // The hook runs while each dialog is being shown and records which settings page was current
    // at that moment.
    Ui->OnShowModal = [&](QDialog& ADialog) {
        if (auto* formExport = qobject_cast<TFormExport*>(&ADialog))
            exportPageShown = formExport->pcSettings->currentPage();
        if (auto* formPageElements = qobject_cast<TFormPageElements*>(&ADialog))
            elementsPageShown = formPageElements->pcSettings->currentPage();
    };
    // Each routine leads to exactly one ShowModal call, and the recorded texts keep the order of
    // the calls.
    ShowOptionsDialog(2);
    ShowSortSettings();
    ShowAvailableColumns();
    ShowExportSettings(expPdf);
    ShowPageElements(peHeader);
    ShowUpdateInfo(QStringLiteral("2.0.0"), {QStringLiteral("Neu")});
    QStringList shown;
    for (const qmtest::TUiCall& call : Ui->CallsOf(QStringLiteral("ShowModal")))
        shown.append(call.Text);
    EXPECT_EQ(shown, (QStringList{"FormOptions", "FormSortSettings", "FormAvailableColumns", "FormExport",
                                  "FormPageElements", "FormUpdateInfo"}));
    // The update-info call is the last one recorded. Its Content carries the version followed by
    // the items.
    EXPECT_EQ(Ui->Calls.last().Content, (QStringList{"2.0.0", "Neu"}));
    // The export settings open on the page of the output type.
    EXPECT_EQ(exportPageShown, qobject_cast<TFormExport*>(FormExport.data())->tbsPdf);
    // The page-elements dialog opens on the element's page.
    EXPECT_EQ(elementsPageShown, qobject_cast<TFormPageElements*>(FormPageElements.data())->tbsHeader);
}

// --- Qt's own dialogs ---

/// The text of Qt's standard Cancel button, without its mnemonic mark.
QString QtCancelText()
{
    // A throwaway button box shows which text Qt currently gives its Cancel button, which follows
    // the translation Qt has loaded.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    // The ampersand marks the shortcut letter. Removing it keeps the comparison free of where the
    // mnemonic sits.
    return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
}

struct TQtTextsCase {
    const char* Name;
    TLanguageType Start;
    const char* Cancel;
    const char* PrintTitle;
    const char* PrinterGroup;
    const char* SwitchedCancel;
    const char* SwitchedPrintTitle;
    const char* SwitchedPrinterGroup;
};

// Makes gtest print a case by its Name instead of dumping its bytes.
void PrintTo(const TQtTextsCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class QtOwnTexts : public TShellTest, public ::testing::WithParamInterface<TQtTextsCase> {
protected:
    /// The print dialog as the preview window shows it: its title and the titles of
    /// its groups, which Qt writes when it builds the dialog.
    QStringList PrintDialogTexts()
    {
        auto* preview = qobject_cast<TFormPreviewFR*>(FormPreviewFR.data());
        // On a failed cast the expectation records the failure and an empty list is returned.
        // value(0) then gives an empty string, and the test goes on.
        EXPECT_NE(preview, nullptr);
        if (preview == nullptr)
            return {};
        QStringList texts;
        // While the dialog is run through Ui, this hook collects its title and the title of each
        // group box instead of showing it.
        Ui->OnExecPrintDialog = [&texts](QPrintDialog& ADialog) {
            texts.append(ADialog.windowTitle());
            for (const QGroupBox* group : ADialog.findChildren<QGroupBox*>())
                texts.append(group->title());
        };
        (void)preview->PrintDialog().Execute(1);
        // The hook captures the local list by reference, so it is cleared before the list goes out
        // of scope.
        Ui->OnExecPrintDialog = nullptr;
        return texts;
    }
};

TEST_P(QtOwnTexts, SpeakTheProgramsLanguageFromTheStartAndAfterASwitch)
{
    const TQtTextsCase& c = GetParam();
    MakeShellIn(c.Start);
    EXPECT_EQ(QtCancelText().toStdString(), c.Cancel);
    QStringList shown = PrintDialogTexts();
    EXPECT_EQ(shown.value(0).toStdString(), c.PrintTitle);
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.PrinterGroup))) << qPrintable(shown.join(u", "));

    // The options dialog switches the language.
    auto* options = qobject_cast<TFormOptions*>(FormOptions.data());
    ASSERT_NE(options, nullptr);
    options->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    // Picks the combo entry of the language not started in. The assertion after the save checks
    // that the language really changed.
    options->cbLngTypes->setCurrentIndex(c.Start == lngDe ? 1 : 0);
    // Running the save action applies the choice, which switches the program's language.
    options->acSaveExecute();
    options->hide();
    ASSERT_NE(LanguageManager().Language(), c.Start);
    EXPECT_EQ(QtCancelText().toStdString(), c.SwitchedCancel);
    shown = PrintDialogTexts();
    EXPECT_EQ(shown.value(0).toStdString(), c.SwitchedPrintTitle);
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.SwitchedPrinterGroup))) << qPrintable(shown.join(u", "));
}

// Each case gives the texts at the start and the texts after the switch. The German start expects
// German and then English, and the English start the reverse.
INSTANTIATE_TEST_SUITE_P(Languages, QtOwnTexts,
                         ::testing::Values(TQtTextsCase{"German", lngDe, "Abbrechen", "Drucken", "Drucker",
                                                        "Cancel", "Print", "Printer"},
                                           TQtTextsCase{"English", lngEn, "Cancel", "Print", "Printer",
                                                        "Abbrechen", "Drucken", "Drucker"}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// --- Bad files at start ---

class DamagedUserFile : public TShellTest,
                        public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

// Runs for each of the three user files with each of two contents, empty or cut-off XML, which
// gives six cases.
TEST_P(DamagedUserFile, ShowsOneErrorKeepsTheFileAndStartsWithDefaults)
{
    const auto [name, content] = GetParam();
    // Saving creates the user folder. Removing the settings file afterwards leaves only the
    // damaged file under test, which is rewritten when the name is Settings.xml.
    Settings().Save(); // the folder exists
    QFile::remove(UserFile("Settings.xml"));
    {
        QFile file(UserFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    MakeShell();
    // Exactly one error is shown. The damaged file is kept under the .damaged suffix, and the
    // shell still starts with a running scheduler.
    ASSERT_EQ(Ui->CallsOf(QStringLiteral("ShowError")).size(), 1) << name;
    EXPECT_TRUE(QFileInfo::exists(UserFile(name) + QStringLiteral(".damaged")));
    EXPECT_TRUE(FormMain);
    EXPECT_TRUE(ActionHandler().TimerActive());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedUserFile,
                         ::testing::Combine(::testing::Values("Settings.xml", "Options.xml",
                                                              "DefaultProfile.qmrx"),
                                            ::testing::Values("", "<Settings><broken")));

// A settings file found damaged at start is told of in the language the options
// hold, the whole message: the options and the translation table are read first.
struct TDamagedValueCase {
    const char* Name;
    TLanguageType Language;
    const char* Expected;
};

void PrintTo(const TDamagedValueCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Name;
}

class DamagedValueAtStart : public TShellTest, public ::testing::WithParamInterface<TDamagedValueCase> {};

TEST_P(DamagedValueAtStart, IsToldOfInTheOptionsLanguage)
{
    QFile file(UserFile("Settings.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2147483648 is 2^31, one above the largest 32-bit int (2147483647), so the value cannot be
    // read as an integer.
    file.write("<Settings><PositionsAndDimensions><MainWindow><Left>2147483648</Left>"
               "</MainWindow></PositionsAndDimensions></Settings>");
    file.close();
    // MakeShellIn starts with the options set to this case's language, in which the whole message
    // must then appear.
    MakeShellIn(GetParam().Language);
    const QList<qmtest::TUiCall> errors = Ui->CallsOf(QStringLiteral("ShowError"));
    ASSERT_EQ(errors.size(), 1);
    // Both %1 placeholders are replaced by the settings file's full path.
    EXPECT_EQ(errors[0].Text.toStdString(),
              QString::fromUtf8(GetParam().Expected).arg(UserFile("Settings.xml")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DamagedValueAtStart,
    ::testing::Values(
        TDamagedValueCase{"German", lngDe,
                          "Die Datei \"%1\" enthält einen ungültigen Wert ('2147483648' ist keine gültige "
                          "Ganzzahl). Sie wurde als \"%1.damaged\" aufbewahrt."},
        TDamagedValueCase{
            "English", lngEn,
            "The file \"%1\" holds an invalid value ('2147483648' is not a valid integer value). "
            "It has been kept as \"%1.damaged\"."}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(TShellTest, TheDefaultProfileLoadsInTheLengthUnitOfTheOptions)
{
    // Profile() is shared by all tests, so a copy is kept and assigned back at the end.
    TProfile before;
    before.Assign(Profile());
    // Points are saved to the options file, while the memory holds millimetres. The start-up must
    // therefore read the unit from the file before it loads the profile.
    Options().SetTypeUnit(typPoint);
    Options().Save();
    Options().SetTypeUnit(typMillimeter);
    {
        // Lengths in points that millimetres would not allow (1000 mm are 2835 points).
        QFile file(UserFile("DefaultProfile.qmrx"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Quillmere-Profile><Page><PaperSize>256</PaperSize><PaperWidth>2000</PaperWidth>"
                   "<PaperHeight>2500</PaperHeight><Margins><Left>1500</Left></Margins></Page>"
                   "</Quillmere-Profile>");
    }
    MakeShell();
    // The unit comes from the file, and the lengths stay in points unchanged with no error shown.
    EXPECT_EQ(Options().TypeUnit(), typPoint);
    EXPECT_EQ(Profile().Page().PaperWidth(), 2000);
    EXPECT_EQ(Profile().Page().PaperHeight(), 2500);
    EXPECT_EQ(Profile().Page().Margins().Left(), 1500);
    EXPECT_TRUE(Ui->CallsOf(QStringLiteral("ShowError")).isEmpty());
    // The shell is torn down first, and then the shared profile gets its earlier content back for
    // later tests.
    Shell.reset();
    Profile().Assign(before);
}

// --- Close query ---

TEST_F(TShellTest, ClosingWaitsForTheCurrentActionAndSavesOnceAfterIt)
{
    MakeShell();
    FormMain->show();
    // AddItems is marked as started and as the action to execute, so the close must wait for it.
    ActionStates().AddItems().MarkAsStarted();
    ActionStates().SetActionToExecute(QStringLiteral("AddItems"));
    bool ended = false;
    // After 300 ms the action ends. The close keeps the event loop running while it waits, which
    // lets this timer fire.
    QTimer::singleShot(300, [&] {
        ActionStates().AddItems().MarkAsExecuted();
        ActionStates().SetActionToExecute(QString());
        ended = true;
    });
    int saves = 0;
    bool endedAtSave = false;
    // SetShutdownSaver returns the saver it replaces. The wrapper counts the calls, notes whether
    // the action had already ended, and still does the real save.
    const TShutdownSaver before = SetShutdownSaver([&] {
        ++saves;
        endedAtSave = ended;
        SaveShutdownState();
    });
    EXPECT_TRUE(FormMain->close());
    // The earlier saver is put back so later tests save as usual.
    SetShutdownSaver(before);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(endedAtSave);
    EXPECT_FALSE(FormMain->isVisible());
    // The real save wrote all three user files.
    for (const char* name : {"Settings.xml", "Options.xml", "DefaultProfile.qmrx"})
        EXPECT_TRUE(QFileInfo::exists(UserFile(name))) << name;
    EXPECT_TRUE(Ui->Calls.isEmpty());
}

/// Asks the main window to close from inside the first action dispatched to it,
/// as a click on the close box does while a report being written lets events run.
class TCloseInsideAnAction : public IReadStateInfo {
public:
    // Asked makes only the first state change with an action pending ask for the close.
    // ClosedAtOnce keeps what close() returned at that moment.
    bool Asked = false;
    bool ClosedAtOnce = false;
    // Registering with the action handler makes OnStateChanged run on each change of the action
    // states.
    TCloseInsideAnAction() { ActionHandler().AddReceiver(this); }
    ~TCloseInsideAnAction() override { ActionHandler().RemoveReceiver(this); }
    TCloseInsideAnAction(const TCloseInsideAnAction&) = delete;
    TCloseInsideAnAction& operator=(const TCloseInsideAnAction&) = delete;
    void OnStateChanged() override
    {
        // State changes with no action pending are ignored, so the close is asked for only from
        // inside an action.
        if (Asked || ActionStates().ActionToExecute().isEmpty())
            return;
        Asked = true;
        ClosedAtOnce = FormMain->close();
    }
};

TEST_F(TShellTest, ACloseAskedForInsideAnActionClosesOnceTheActionHasEnded)
{
    MakeShell();
    FormMain->show();
    // Waits for the start-up actions to end, so that the first action the closer sees is the
    // UpdateFilter planned below.
    ASSERT_TRUE(QTest::qWaitFor([] { return ActionStates().ActionToExecute().isEmpty(); }, 10000));
    // Without a way out the close would wait for the action it runs inside: the
    // watchdog ends the wait so that the test fails instead of hanging.
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // When it fires, the watchdog clears the pending action, which releases a close that is
    // waiting on it.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        ActionStates().SetActionToExecute(QString());
    });
    watchdog.start(5000);
    int saves = 0;
    // This saver only counts and writes no files.
    const TShutdownSaver before = SetShutdownSaver([&] { ++saves; });
    {
        TCloseInsideAnAction closer;
        // Planning UpdateFilter makes the handler dispatch it, and the closer then asks for the
        // close from inside it.
        ActionStates().UpdateFilter().MarkAsPlanned();
        ASSERT_TRUE(QTest::qWaitFor([&] { return closer.Asked; }, 10000));
        EXPECT_FALSE(hung) << "the close waited for the action it was asked for inside";
        // close() returns false while the action runs, and the window hides once the action has
        // ended.
        EXPECT_FALSE(closer.ClosedAtOnce);
        EXPECT_TRUE(QTest::qWaitFor([] { return !FormMain->isVisible(); }, 10000));
    }
    watchdog.stop();
    SetShutdownSaver(before);
    EXPECT_EQ(saves, 1);
}

TEST_F(TShellTest, AFailingSaveShowsItsErrorsAndStillCloses)
{
    MakeShell();
    FormMain->show();
    // A file where the user data folder should be: nothing can be written.
    const QString folder = UserFile("");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder.chopped(1));
    // An empty file takes the folder's place, so no folder can be created there and every save
    // fails.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_TRUE(FormMain->close());
    // Three errors are reported, and close() still returns true and hides the window.
    EXPECT_EQ(Ui->CallsOf(QStringLiteral("ShowError")).size(), 3);
    EXPECT_FALSE(FormMain->isVisible());
}

} // namespace
