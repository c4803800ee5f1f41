/*
 * Tests the options dialog from a table of scenarios. Each scenario stores options before the
 * shell starts (Prepare), drives the dialog with keys and clicks (Act), and then lists what must
 * follow. The fixture checks the recorded messages, how many times "UpdateFilter" was planned and
 * whether the dialog closed, and then runs the scenario's own Check. TOptionsRecorder collects the
 * option messages together with the error count at each one. TProgramFile creates files that the
 * dialog looks for. A last test drives ShowOptionsDialog on the program's own dialog.
 */
#include "ui/frmOptions.h"

#include "ShellFixture.h"
#include "support/GlobalProfileGuard.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppVersion.h"
#include "rtl/StringsUtils.h"
#include "rtl/XML.h"
#include "ui/frmFilter.h"
#include "ui/frmMain.h"
#include "ui/frmMenu.h"
#include "ui/uFormAccess.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

using qmtest::TShellTest;

/// Records the notifications the options dialog sends; the others are not its.
class TOptionsRecorder : public IReceiveMessages {
public:
    // The receiver registers in its constructor and unregisters in its destructor, so it hears
    // messages only while it exists. Copying is deleted because a copy would never register, yet
    // its destructor would still remove itself.
    TOptionsRecorder() { Messenger().AddReceiver(this); }
    ~TOptionsRecorder() override { Messenger().RemoveReceiver(this); }
    TOptionsRecorder(const TOptionsRecorder&) = delete;
    TOptionsRecorder& operator=(const TOptionsRecorder&) = delete;

    void OnMessage(const TMsgInfo& AMsg) override
    {
        // Every other message is dropped, so a scenario's expected list compares exactly,
        // including when it is empty.
        if (AMsg.Msg == msgExclusionOptionsChanged || AMsg.Msg == msgWidthUnitChanged ||
            AMsg.Msg == msgLanguageChanged) {
            Messages.push_back(AMsg.Msg);
            // The error count is taken at the moment the message arrives, which shows whether an
            // error box came before or after it. Without a counter installed, 0 is recorded.
            ErrorsShownBefore.push_back(ErrorsShown ? ErrorsShown() : 0);
        }
    }

    std::vector<int> Messages;
    /// How many error boxes had been shown when each message came.
    std::vector<qsizetype> ErrorsShownBefore;
    // The fixture sets this after construction to count the "ShowError" calls; while it is empty,
    // every entry in ErrorsShownBefore is 0.
    std::function<qsizetype()> ErrorsShown;
};

/// A file in the program folder for the test's lifetime.
class TProgramFile {
public:
    explicit TProgramFile(const QString& ARelative) : FPath(ProgramFolder() + ARelative)
    {
        // Creates the missing folders along the path first, so that the file open below can
        // succeed.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(FPath).path()));
        // Must be read before the open, because opening for writing creates the file. An existing
        // file is left untouched and is kept at destruction.
        FExisted = QFile::exists(FPath);
        QFile file(FPath);
        if (!FExisted) {
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    ~TProgramFile()
    {
        // Removes only a file this object created, so a file already in the program folder
        // survives the test.
        if (!FExisted)
            QFile::remove(FPath);
    }
    TProgramFile(const TProgramFile&) = delete;
    TProgramFile& operator=(const TProgramFile&) = delete;

    [[nodiscard]] const QString& Path() const { return FPath; }

private:
    QString FPath;
    bool FExisted = false;
};

QByteArray FileBytes(const QString& AFileName)
{
    QFile file(AFileName);
    // An unreadable or missing file yields an empty array, so the comparison in a Check treats it
    // like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The options as "Options.xml" holds them now.
TOptions StoredOptions()
{
    // A fresh object is loaded from disk, so Checks compare what was written rather than the
    // global Options().
    TOptions stored;
    stored.Load();
    return stored;
}

// Declared ahead so that TScenario can hold callbacks that take the fixture.
class OptionsDialog;

TFormMenu& Menu()
{
    // FormMenu holds a base pointer; the cast gives access to the menu page's own labels and
    // buttons, and a failed cast is reported.
    auto* menu = qobject_cast<TFormMenu*>(FormMenu.data());
    EXPECT_NE(menu, nullptr);
    return *menu;
}

/// One scenario: the options saved before the program starts, what the user does in
/// the dialog, and what must follow.
struct TScenario {
    // Also serves as the test's name in gtest, so it must be a valid identifier.
    const char* Name;
    // May be null. When set, it runs on the German-set Options() before they are saved and the
    // shell starts.
    std::function<void(TOptions&)> Prepare;
    std::function<void(OptionsDialog&)> Act;
    // The expected option messages in the order they arrive; an empty list means none at all.
    std::vector<int> Messages;
    /// How often "UpdateFilter" was planned.
    int Plans;
    // The expected state after Act: true when the dialog is hidden.
    bool Closed;
    // Runs after the common checks in the test body.
    std::function<void(OptionsDialog&)> Check;
};

/// The scenario's name in test listings instead of its bytes.
void PrintTo(const TScenario& AScenario, std::ostream* AOut)
{
    *AOut << AScenario.Name;
}

/// The program's windows with a German start, the dialog under test beside them on a
/// scheduler whose clock stands still (every plan takes the next stamp, so the stamp
/// counts the plans), the real options, profile and settings, a German system.
class OptionsDialog : public qmtest::TShellTest, public ::testing::WithParamInterface<TScenario> {
public:
    void Start(const std::function<void(TOptions&)>& APrepare)
    {
        // German is set first so that Prepare can override it, and the options are saved before
        // MakeShell so the shell starts from them.
        Options().SetLanguageType(lngDe);
        if (APrepare)
            APrepare(Options());
        Options().Save();
        MakeShell();
        ActionHandler().StopTimer(0);
        // Confirms that the shell took the saved language, because several scenarios compare texts
        // that depend on it.
        ASSERT_EQ(LanguageManager().Language(), Options().LanguageType());
        Profile().Assign(TProfile());
        // The recorder is created only after the shell has started, so messages from startup are
        // not counted.
        Recorder.emplace();
        Recorder->ErrorsShown = [this] { return Errors().size(); };
        // The dialog is built on the fixture's States, so the plans it makes are the ones Plans()
        // counts.
        Dialog = std::make_unique<TFormOptions>(nullptr, States);
        Dialog->SystemLanguage = [] { return lngDe; };
        // The dialog's texts take part in the language walk, as the program's one does.
        ReadControlNames(Dialog.get());
        // The language walk reaches every form, the data module and this dialog, which is not one
        // of the program's forms. That lets a language switch translate all of them.
        SetControlRootsProvider([this] {
            TControlRoots roots;
            for (QWidget* form : AllForms())
                roots.append(form);
            roots.append(dmData.data());
            roots.append(Dialog.get());
            return roots;
        });
        Show();
    }

    void Show()
    {
        // Waiting for the window to be exposed and making it active lets keys reach the focused
        // widget.
        Dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        QApplication::setActiveWindow(Dialog.get());
    }

    void TearDown() override
    {
        // The dialog and the recorder are destroyed before the base teardown runs.
        Dialog.reset();
        Recorder.reset();
        TShellTest::TearDown();
    }

    // Because the clock stands still, the stamp returned by Planned() counts the plans; the test
    // compares its difference before and after Act.
    [[nodiscard]] int64_t Plans() { return States.UpdateFilter().Planned(); }
    // Counts the error boxes through the calls recorded on the UI stub.
    [[nodiscard]] QList<qmtest::TUiCall> Errors() const { return Ui->CallsOf(QStringLiteral("ShowError")); }
    [[nodiscard]] TFormOptions& D() const { return *Dialog; }

    /// Presses the key on the focused widget.
    static void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, AKey, AModifiers);
    }

    /// Tab until the widget has the focus; fails after a dozen steps.
    static void TabTo(QWidget* ATarget)
    {
        // Stops as soon as the target has focus; with 12 presses and still no focus, the assertion
        // fails.
        for (int i = 0; i < 12 && QApplication::focusWidget() != ATarget; ++i)
            Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), ATarget);
    }

    /// Opens the unit menu by key and chooses the unit with Enter.
    void ChooseUnit(TTypeUnit AUnit)
    {
        TKIVDropDownButton& button = *D().dbtnTypeUnits;
        // The general page is made current first so the button is showing and can take focus.
        D().pcOptions->setCurrentPage(D().tbsGeneral);
        button.setFocus();
        QTest::keyClick(&button, Qt::Key_Space);
        QMenu* menu = button.PopupMenu();
        ASSERT_TRUE(menu->isVisible());
        QAction* chosen = nullptr;
        // The action is found by its data, which holds the unit; if several match, the last one is
        // chosen.
        for (QAction* action : menu->actions())
            if (action->data().toInt() == AUnit)
                chosen = action;
        ASSERT_NE(chosen, nullptr);
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    }

    /// Types the text key by key; a letter beyond ASCII comes as the keyboard sends
    /// it, with its key code and its text.
    static void Type(QWidget* AWidget, const QString& AText)
    {
        for (const QChar c : AText) {
            // An ASCII character goes through keyClick. Any other character sends its upper-case
            // code as the key with the character itself as text, so 'ü' arrives as key 'Ü' with
            // text "ü".
            if (c.unicode() < 0x80)
                QTest::keyClick(AWidget, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
        }
    }

    /// Types the lines into the list, each but the last ended with Enter.
    static void TypeLines(QPlainTextEdit* AMemo, const QStringList& ALines)
    {
        AMemo->setFocus();
        for (qsizetype i = 0; i < ALines.size(); ++i) {
            Type(AMemo, ALines[i]);
            // Return is pressed only between lines, so the text ends without a newline, and an
            // empty line is a Return alone.
            if (i + 1 < ALines.size())
                QTest::keyClick(AMemo, Qt::Key_Return);
        }
    }

    static void Click(QWidget* AButton) { QTest::mouseClick(AButton, Qt::LeftButton); }

    // The clock always returns 0, which makes each plan take the next stamp.
    TActionStates States{[] { return int64_t(0); }};
    qmtest::TGlobalProfileGuard Guard;
    std::optional<TOptionsRecorder> Recorder;
    std::unique_ptr<TFormOptions> Dialog;
    // Filled by a scenario that needs a help file; on destruction it removes the file if it
    // created it.
    std::optional<TProgramFile> Help;
    // The options file's bytes from before Act, so a Check can show that the file was not
    // rewritten.
    QByteArray FileBefore;
};

// Holds non-ASCII letters that go through Type's key-code branch, an empty line, a line of spaces
// around a star, and a pattern, so every kind of line is checked to come back unchanged.
const QString TypedPaths = QStringLiteral("/home/jürgen/Ärger\n\n  *  \n*.tmp");

const TScenario Scenarios[] = {
    {"OnlyTheUnitToPointConvertsWidthsAndMarginsAndSays2029Once",
     nullptr,
     [](OptionsDialog& f) {
         // Apply stays disabled until something changes, and is disabled again once the change is
         // saved.
         EXPECT_FALSE(f.D().btnSave->isEnabled());
         f.ChooseUnit(typPoint);
         EXPECT_TRUE(f.D().btnSave->isEnabled());
         // Apply saves but keeps the dialog open, which is why Closed is false.
         f.Click(f.D().btnSave);
     },
     {msgWidthUnitChanged},
     0,
     false,
     [](OptionsDialog& f) {
         // 1 pt = 25.4 / 72 mm: 110 mm = 311.8 pt, 20 mm = 56.7 pt, 40 mm = 113.4 pt,
         // 10 mm = 28.3 pt.
         std::vector<int> widths;
         for (int i = 0; i < Profile().Columns().Count(); ++i)
             widths.push_back(Profile().Columns()[i].Width());
         EXPECT_EQ(widths, (std::vector<int>{312, 57, 113, 57}));
         const TPageMargins& margins = Profile().Page().Margins();
         EXPECT_EQ((std::vector<int>{margins.Left(), margins.Right(), margins.Top(), margins.Bottom()}),
                   (std::vector<int>{28, 28, 28, 28}));
         EXPECT_EQ(Options().TypeUnit(), typPoint);
         EXPECT_EQ(StoredOptions().TypeUnit(), typPoint);
         EXPECT_FALSE(f.D().btnSave->isEnabled());
     }},
    {"AUnitAnotherRunSavedIsConvertedIntoWhenTheDialogOpens",
     nullptr,
     [](OptionsDialog& f) {
         // While the dialog is hidden, a separate TOptions writes points to the file as another
         // run would; showing the dialog again must read the file and convert.
         f.Dialog->hide();
         {
             TOptions other;
             other.Load();
             other.SetTypeUnit(typPoint);
             other.Save();
         }
         f.Show();
         // Cancel closes the dialog, but the unit message has already been sent on showing.
         f.Click(f.D().btnAbort);
     },
     {msgWidthUnitChanged},
     0,
     true,
     [](OptionsDialog& f) {
         // The lengths follow the unit now in force, as in the scenario above.
         std::vector<int> widths;
         for (int i = 0; i < Profile().Columns().Count(); ++i)
             widths.push_back(Profile().Columns()[i].Width());
         EXPECT_EQ(widths, (std::vector<int>{312, 57, 113, 57}));
         EXPECT_EQ(Profile().Page().Margins().Left(), 28);
         EXPECT_EQ(Options().TypeUnit(), typPoint);
         EXPECT_EQ(f.D().dbtnTypeUnits->TextId(), typPoint);
     }},
    {"OneChangedNameLineSays2028AndPlansTheFilter",
     [](TOptions& o) {
         // The names filter is active and its two lines are stored Base64-encoded, which is how
         // the options hold them.
         o.SetActiveExcls({aexNames});
         o.SetExclNames(EncodeBase64(QStringLiteral("Thumbs.db\n*.tmp")));
     },
     [](OptionsDialog& f) {
         // Ctrl+Tab walks the pages, round the end.
         ASSERT_EQ(QApplication::focusWidget(), f.D().cbLngTypes);
         f.Key(Qt::Key_Tab, Qt::ControlModifier);
         EXPECT_EQ(f.D().pcOptions->currentPage(), f.D().tbsGeneral);
         f.Key(Qt::Key_Tab, Qt::ControlModifier);
         EXPECT_EQ(f.D().pcOptions->currentPage(), f.D().tbsExclusion);
         EXPECT_EQ(f.D().memoNames->toPlainText(), QStringLiteral("Thumbs.db\n*.tmp"));
         f.D().memoNames->setFocus();
         // Ctrl+End moves to the end of the last line, so "~" turns "*.tmp" into "*.tmp~": one
         // changed line and one filter plan.
         QTest::keyClick(f.D().memoNames, Qt::Key_End, Qt::ControlModifier);
         QTest::keyClicks(f.D().memoNames, QStringLiteral("~"));
         f.Click(f.D().btnOk);
     },
     {msgExclusionOptionsChanged},
     1,
     true,
     [](OptionsDialog&) {
         EXPECT_EQ(Options().ExclNames(), EncodeBase64(QStringLiteral("Thumbs.db\n*.tmp~")));
         EXPECT_EQ(StoredOptions().ExclNames(), Options().ExclNames());
         EXPECT_TRUE(StoredOptions().ActiveExcls() == TActiveExcls({aexNames}));
     }},
    {"OkWithNothingChangedSavesAgainWithTheLanguageChosen",
     nullptr,
     [](OptionsDialog& f) {
         // The stored language is not yet marked as chosen and nothing is changed, so OK must
         // still write the file to set the mark.
         EXPECT_FALSE(StoredOptions().LanguageChosen());
         EXPECT_FALSE(f.D().btnSave->isEnabled());
         f.Click(f.D().btnOk);
     },
     {},
     0,
     true,
     [](OptionsDialog&) {
         const TOptions stored = StoredOptions();
         EXPECT_TRUE(stored.LanguageChosen());
         EXPECT_EQ(stored.LanguageType(), lngDe);
         EXPECT_EQ(LanguageManager().Language(), lngDe);
     }},
    {"SwitchingToEnglishByKeyTranslatesEveryWindowAndSays2040",
     nullptr,
     [](OptionsDialog& f) {
         // Creates the English help PDF so that the help lookup after the switch finds a file in
         // that folder.
         f.Help.emplace(QStringLiteral("Languages/lngEn/help-en.pdf"));
         // A stale version line shows whether the menu page builds it anew.
         Menu().lblVersion->SetCaption(QStringLiteral("stale"));
         // QRect::right() is x + width - 1, hence the -1: the box starts 7 pixels after the
         // label's last pixel.
         const int gap = f.D().cbLngTypes->x() - f.D().lblLanguage->geometry().right() - 1;
         EXPECT_EQ(gap, 7);
         ASSERT_EQ(QApplication::focusWidget(), f.D().cbLngTypes);
         // Down moves the box from "Deutsch" to "English", and that change enables Apply.
         f.Key(Qt::Key_Down);
         EXPECT_EQ(f.D().cbLngTypes->currentText(), QStringLiteral("English"));
         EXPECT_TRUE(f.D().btnSave->isEnabled());
         f.TabTo(f.D().btnSave);
         f.Key(Qt::Key_Return);
     },
     {msgLanguageChanged},
     0,
     false,
     [](OptionsDialog& f) {
         EXPECT_EQ(LanguageManager().Language(), lngEn);
         EXPECT_EQ(Options().LanguageType(), lngEn);
         EXPECT_EQ(StoredOptions().LanguageType(), lngEn);
         EXPECT_EQ(FormOptions->windowTitle(), QStringLiteral("Options"));
         EXPECT_EQ(FormSortSettings->windowTitle(), QStringLiteral("Sorting"));
         EXPECT_EQ(FormExport->windowTitle(), QStringLiteral("Set up output types"));
         EXPECT_EQ(FormPageElements->windowTitle(), QStringLiteral("Set up page elements"));
         EXPECT_EQ(FormMain->tbsMenu->caption(), QStringLiteral("Menu"));
         EXPECT_EQ(Menu().btnHelp->Caption(), QStringLiteral("Help..."));
         EXPECT_EQ(Menu().lblVersion->Caption(), QStringLiteral("Version: ") + GetOwnVersionString());
         EXPECT_EQ(Menu().lblLinksDescr->Caption(), QStringLiteral("Links"));
         auto* filter = qobject_cast<TFormFilter*>(FormFilter.data());
         ASSERT_NE(filter, nullptr);
         EXPECT_EQ(filter->lblClearFilter()->Caption(), QStringLiteral("Clear"));
         EXPECT_EQ(f.D().btnSave->Caption(), QStringLiteral("Apply"));
         EXPECT_EQ(f.D().tbsExclusion->caption(), QStringLiteral("Exclusion filter"));
         EXPECT_EQ(f.D().dbtnTypeUnits->Text(), QStringLiteral("Millimeters"));
         // The box follows its label, whose text is now another one.
         EXPECT_EQ(f.D().lblLanguage->Caption(), QStringLiteral("Language:"));
         // The same 7-pixel gap must hold with the English caption's width, which the label takes
         // from GetCaptionWidth.
         EXPECT_EQ(f.D().cbLngTypes->x(), f.D().lblLanguage->x() + f.D().lblLanguage->width() + 7);
         EXPECT_EQ(f.D().lblLanguage->width(), f.D().lblLanguage->GetCaptionWidth());
         // The English help: the PDF this test made, or an HTML one beside it.
         EXPECT_TRUE(
             dmData->HelpFile().startsWith(ProgramFolder() + QStringLiteral("Languages/lngEn/help-en.")))
             << qPrintable(dmData->HelpFile());
         EXPECT_FALSE(f.D().btnSave->isEnabled());
     }},
    {"AGermanSystemShowsDeutschWhileNoLanguageWasChosen",
     [](TOptions& o) { o.SetLanguageType(lngEn); },
     [](OptionsDialog& f) {
         // The file says English, but no language was ever chosen, so the German system language
         // picks "Deutsch" at index 0.
         EXPECT_EQ(f.D().cbLngTypes->currentIndex(), 0);
         EXPECT_EQ(f.D().cbLngTypes->currentText(), QStringLiteral("Deutsch"));
         // Escape closes the dialog without saving, so the chosen-language mark stays unset.
         f.Key(Qt::Key_Escape);
     },
     {},
     0,
     true,
     [](OptionsDialog&) {
         EXPECT_FALSE(StoredOptions().LanguageChosen());
         EXPECT_EQ(Options().LanguageType(), lngEn);
     }},
    {"ExclusionLinesAreStoredAsTypedAndComeBack",
     nullptr,
     [](OptionsDialog& f) {
         f.D().pcOptions->setCurrentPage(f.D().tbsExclusion);
         f.D().chkExclPaths->setFocus();
         // Space checks the paths box, which activates the paths filter before the lines are
         // typed.
         f.Key(Qt::Key_Space);
         f.TypeLines(f.D().memoPaths, TypedPaths.split(u'\n'));
         ASSERT_EQ(f.D().memoPaths->toPlainText(), TypedPaths);
         f.Click(f.D().btnOk);
     },
     {msgExclusionOptionsChanged},
     1,
     true,
     [](OptionsDialog& f) {
         EXPECT_EQ(DecodeBase64(StoredOptions().ExclPaths()), TypedPaths);
         EXPECT_TRUE(StoredOptions().ActiveExcls() == TActiveExcls({aexPaths}));
         // The next showing reads the file and shows the lines unchanged.
         Options().SetExclPaths(QString());
         f.Show();
         EXPECT_EQ(f.D().memoPaths->toPlainText(), TypedPaths);
         EXPECT_TRUE(f.D().chkExclPaths->isChecked());
         EXPECT_FALSE(f.D().btnSave->isEnabled());
     }},
    {"AFailedSaveKeepsTheOldFileShowsWhyAndAppliesForTheRun",
     nullptr,
     [](OptionsDialog& f) {
         // A non-empty file is required first, so the comparison below can show that the old
         // contents survived.
         f.FileBefore = FileBytes(TOptions::FileName());
         ASSERT_FALSE(f.FileBefore.isEmpty());
         f.ChooseUnit(typPoint);
         // Makes the next XML save fail before it commits, so the old file must stay as it was.
         FailNextXmlSaveBeforeCommit();
         f.Click(f.D().btnOk);
     },
     {msgWidthUnitChanged},
     0,
     true,
     [](OptionsDialog& f) {
         const QList<qmtest::TUiCall> errors = f.Errors();
         ASSERT_EQ(errors.size(), 1);
         EXPECT_TRUE(errors.first().Text.contains(QStringLiteral("Options.xml")))
             << qPrintable(errors.first().Text);
         EXPECT_EQ(FileBytes(TOptions::FileName()), f.FileBefore);
         // The box comes once the options apply, after the lengths are converted.
         EXPECT_EQ(f.Recorder->ErrorsShownBefore, std::vector<qsizetype>{0});
         EXPECT_EQ(Options().TypeUnit(), typPoint);
         EXPECT_EQ(Profile().Page().Margins().Left(), 28);
         // Shown again, the dialog keeps what applies, not the older file.
         f.Show();
         EXPECT_EQ(f.D().dbtnTypeUnits->TextId(), typPoint);
         EXPECT_FALSE(f.D().btnSave->isEnabled());
     }},
    {"AbbrechenDiscardsTheChanges",
     nullptr,
     [](OptionsDialog& f) {
         f.FileBefore = FileBytes(TOptions::FileName());
         // Both changes happen before Cancel: a checkbox and the unit. Neither may reach the
         // options, the file or the profile, so the margin stays at 10 mm.
         f.Click(f.D().chkCheckForUpdates);
         f.ChooseUnit(typPoint);
         EXPECT_TRUE(f.D().btnSave->isEnabled());
         f.Click(f.D().btnAbort);
     },
     {},
     0,
     true,
     [](OptionsDialog& f) {
         EXPECT_FALSE(Options().CheckForUpdates());
         EXPECT_EQ(Options().TypeUnit(), typMillimeter);
         EXPECT_EQ(FileBytes(TOptions::FileName()), f.FileBefore);
         EXPECT_EQ(Profile().Page().Margins().Left(), 10);
         // The next showing starts from the options again.
         f.Show();
         EXPECT_FALSE(f.D().chkCheckForUpdates->isChecked());
         EXPECT_EQ(f.D().dbtnTypeUnits->TextId(), typMillimeter);
     }},
    {"TheCloseBoxDiscardsTheChanges",
     nullptr,
     [](OptionsDialog& f) {
         f.Click(f.D().chkCheckForUpdates);
         // close() stands for the window's close box and must behave like Cancel.
         f.D().close();
     },
     {},
     0,
     true,
     [](OptionsDialog&) { EXPECT_FALSE(StoredOptions().CheckForUpdates()); }},
};

TEST_P(OptionsDialog, Scenario)
{
    const TScenario& s = GetParam();
    Start(s.Prepare);
    // A failed ASSERT in a helper only returns from that helper, so the test stops here instead of
    // acting on a broken setup.
    if (HasFatalFailure())
        return;
    // Plans are counted from after Start, because the shell and the dialog may already have
    // planned.
    const int64_t plansBefore = Plans();
    s.Act(*this);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Recorder->Messages, s.Messages);
    EXPECT_EQ(Plans() - plansBefore, s.Plans);
    EXPECT_EQ(!Dialog->isVisible(), s.Closed);
    s.Check(*this);
}

// Each instance is named after its scenario's Name.
INSTANTIATE_TEST_SUITE_P(Options, OptionsDialog, ::testing::ValuesIn(Scenarios),
                         [](const ::testing::TestParamInfo<TScenario>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(TShellTest, ShowOptionsDialogShowsTheRealDialogOnThePageAsked)
{
    // Uses the program's own FormOptions with a German start, whose title is "Optionen".
    Options().SetLanguageType(lngDe);
    MakeShell();
    auto* dialog = qobject_cast<TFormOptions*>(FormOptions.data());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Optionen"));
    EXPECT_EQ(dialog->pcOptions->count(), 3);
    // Starts at -2, which neither a page index nor the -1 request takes, so a missing modal call
    // would show.
    int shownPage = -2;
    // The hook runs when the dialog is shown modally and records which page is current at that
    // moment.
    Ui->OnShowModal = [&](QDialog& ADialog) {
        shownPage = dialog->pcOptions->currentIndex();
        (void)ADialog;
    };
    ShowOptionsDialog(2);
    EXPECT_EQ(shownPage, 2);
    // -1 keeps the page last shown.
    ShowOptionsDialog(-1);
    EXPECT_EQ(shownPage, 2);
    ASSERT_EQ(Ui->CallsOf(QStringLiteral("ShowModal")).size(), 2);
    EXPECT_EQ(Ui->CallsOf(QStringLiteral("ShowModal")).first().Text, QStringLiteral("FormOptions"));
}

} // namespace
