/*
 * Tests the display editor, which shows and edits the font, frame and colours shared by the
 * selected columns or page elements of the global profile. Helpers reach the display of one column
 * or page element, take copies of all displays, record the messages the hub sends and compare
 * scheduler stamps before and after an action. EditorFixture guards the profile, installs
 * recording UI services whose colour dialog answers from a queue, sets PDF output and shows the
 * editor. The tests load a selection with LoadSettings and drive the controls by mouse or
 * keyboard. They check that values which differ show blank, that a change writes every selected
 * display and plans what its selection needs, and that an empty selection or a cancelled dialog
 * changes nothing.
 */
#include "ui/frmDisplay.h"

#include "RecordingUiServices.h"
#include "controls/ControlTextTranslation.h"
#include "controls/KIVCmdImage.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "engine/uActionHandler.h"
#include "engine/uColumns.h"
#include "engine/uProfile.h"
#include "support/GlobalProfileGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qmtest::TGlobalProfileGuard;
using qmtest::TScopedRecordingUiServices;

// Prints the kind's name if the profile has no column of that kind.
TDisplay& ColumnDisplay(TFileProperty AKind)
{
    TColumnInfo* column = Profile().Columns().FindByKind(AKind);
    EXPECT_NE(column, nullptr) << EnumToName(AKind).toStdString();
    return column->Display();
}

TDisplay& ElementDisplay(TPageElement AElement)
{
    return Profile().GetPeInfo(AElement).Display();
}

/// Every display of the profile, columns then page elements, as copies.
QList<TDisplay> AllDisplays()
{
    // The order is columns first, then page elements in the order of TPageElements::All, so two
    // equal lists mean no display changed anywhere; index 1 is the profile's second column.
    QList<TDisplay> result;
    const TColumnInfoList& columns = Profile().Columns();
    for (int i = 0; i < columns.Count(); ++i)
        result.append(columns[i].Display());
    for (const TPageElement element : TPageElements::All().Members())
        result.append(Profile().GetPeInfo(element).Display());
    return result;
}

/// Records the numbers the message hub sends.
class TRecordingHub : public IReceiveMessages {
public:
    TRecordingHub() { Messenger().AddReceiver(this); }
    ~TRecordingHub() override { Messenger().RemoveReceiver(this); }
    void OnMessage(const TMsgInfo& AMsg) override { Numbers.append(AMsg.Msg); }
    QList<int> Numbers;
};

/// Stamps of the scheduler's two actions the editor plans.
struct TPlans {
    int64_t FileIcons = ActionStates().UpdateFileIcons().Planned();
    int64_t Report = ActionStates().GenerateReport().Planned();

    [[nodiscard]] bool FileIconsPlannedSince() const
    {
        return ActionStates().UpdateFileIcons().Planned() > FileIcons;
    }
    [[nodiscard]] bool ReportPlannedSince() const
    {
        return ActionStates().GenerateReport().Planned() > Report;
    }
};

/// The editor on the global profile (put back afterwards), with a recording colour
/// dialog; shown as a window of its own.
struct EditorFixture {
    // Declared first so that the profile is put back only after the editor and the UI services are
    // gone.
    TGlobalProfileGuard guard;
    TScopedRecordingUiServices ui;
    TFormDisplay editor;

    EditorFixture()
    {
        // PDF is one of the output types for which the editor stays visible.
        Profile().SetExportType(expPdf);
        editor.resize(editor.minimumSize());
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    /// Two installed families (the box lists them once shown).
    [[nodiscard]] QString Family(int AIndex) const
    {
        EXPECT_GT(editor.cbFontNames->count(), AIndex);
        return editor.cbFontNames->itemText(AIndex);
    }

    /// Opens the box's list and clicks the entry, as the user does.
    void Choose(QComboBox* ABox, const QString& AText)
    {
        // MatchFixedString compares the whole text without regard to case.
        const int index = ABox->findText(AText, Qt::MatchFixedString);
        ASSERT_GE(index, 0) << AText.toStdString();
        // Opening the popup and clicking the entry's rectangle goes through the same activation
        // path as a user's click; scrollTo makes sure the rectangle is on screen before its centre
        // is used.
        ABox->showPopup();
        QAbstractItemView* view = ABox->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        view->scrollTo(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(index, 0)).center());
    }

    void Click(QWidget* AWidget) { QTest::mouseClick(AWidget, Qt::LeftButton); }
};

TEST(frmDisplayTest, StartsEmptyCoveredByTheInfoTextWithTheSixteenSizes)
{
    EditorFixture f;
    EXPECT_EQ(f.editor.objectName(), "FormDisplay");
    EXPECT_TRUE(f.editor.DisplayTypes().Empty());
    EXPECT_TRUE(f.editor.lblInfo->isVisible());
    // The info label covers the whole editor.
    EXPECT_EQ(f.editor.lblInfo->geometry(), f.editor.rect());
    EXPECT_TRUE(f.editor.lblInfo->Font().italic());
    QStringList sizes;
    for (int i = 0; i < f.editor.cbFontSizes->count(); ++i)
        sizes << f.editor.cbFontSizes->itemText(i);
    EXPECT_EQ(sizes.join(' '), "8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72");
    EXPECT_EQ(f.editor.lblBgColor->Caption(), "Wählen...");
    EXPECT_TRUE(f.editor.cbFontNames->count() > 0);
}

TEST(frmDisplayTest, TwoColumnsOfDifferentFontsShowNoNameAndAChoiceGivesBothThatFont)
{
    EditorFixture f;
    const QString a = f.Family(0);
    const QString b = f.Family(1);
    ColumnDisplay(sokName).Font().SetName(a);
    ColumnDisplay(sokExtension).Font().SetName(b);
    const QString sizeFont = ColumnDisplay(sokSize).Font().Name();

    f.editor.LoadSettings(TFileProperties{sokName, sokExtension});
    // The two names differ, so the box shows no entry and no text.
    EXPECT_EQ(f.editor.cbFontNames->currentIndex(), -1);
    EXPECT_EQ(f.editor.cbFontNames->currentText(), "");
    EXPECT_FALSE(f.editor.lblInfo->isVisible());

    f.Choose(f.editor.cbFontNames, b);
    EXPECT_EQ(ColumnDisplay(sokName).Font().Name(), b);
    EXPECT_EQ(ColumnDisplay(sokExtension).Font().Name(), b);
    // The size column was not selected, so its font is untouched.
    EXPECT_EQ(ColumnDisplay(sokSize).Font().Name(), sizeFont); // not selected
}

TEST(frmDisplayTest, FontsDifferingOnlyInItalicShowNoStyleAndBoldKeepsEachItalic)
{
    EditorFixture f;
    ColumnDisplay(sokName).Font().SetStyle({fsItalic});
    ColumnDisplay(sokExtension).Font().SetStyle({});
    f.editor.LoadSettings(TFileProperties{sokName, sokExtension});
    // Both fonts lack bold, yet bold is unchecked, because the style sets {italic} and {} differ
    // as a whole.
    EXPECT_FALSE(f.editor.chkBold->Checked());
    EXPECT_FALSE(f.editor.chkItalic->Checked());
    EXPECT_FALSE(f.editor.chkUnderline->Checked());

    f.Click(f.editor.chkBold);
    EXPECT_TRUE(f.editor.chkBold->Checked());
    // Bold is added to each font's own style, so the italic on the name column stays.
    EXPECT_EQ(ColumnDisplay(sokName).Font().Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(ColumnDisplay(sokExtension).Font().Style(), TFontStyles{fsBold});

    // Shared styles show; a strike-out difference alone counts as mixed.
    ColumnDisplay(sokExtension).Font().SetStyle({fsBold, fsItalic, fsUnderline});
    ColumnDisplay(sokName).Font().SetStyle({fsBold, fsItalic, fsUnderline});
    f.editor.LoadSettings(TFileProperties{sokName, sokExtension});
    EXPECT_TRUE(f.editor.chkBold->Checked() && f.editor.chkItalic->Checked() &&
                f.editor.chkUnderline->Checked());
    ColumnDisplay(sokName).Font().SetStyle({fsBold, fsItalic, fsUnderline, fsStrikeOut});
    // Only the strike-out differs, yet all three boxes clear, because whole style sets are
    // compared.
    f.editor.LoadSettings(TFileProperties{sokName, sokExtension});
    EXPECT_FALSE(f.editor.chkBold->Checked() || f.editor.chkItalic->Checked() ||
                 f.editor.chkUnderline->Checked());
}

TEST(frmDisplayTest, SharedValuesShowInEveryControl)
{
    EditorFixture f;
    const QString family = f.Family(1);
    for (const TFileProperty kind : {sokName, sokSize}) {
        TDisplay& d = ColumnDisplay(kind);
        d.Font().SetName(family);
        d.Font().SetSize(14);
        d.Font().SetColor(0x0000FF);
        d.SetFrame({linTop, linRight});
        d.SetFrameColor(0x00FF00);
        d.SetBgColor(0xFF0000);
    }
    f.editor.LoadSettings(TFileProperties{sokName, sokSize});
    EXPECT_EQ(f.editor.cbFontNames->currentText(), family);
    EXPECT_EQ(f.editor.cbFontSizes->currentText(), "14");
    EXPECT_EQ(f.editor.pnlFontColor->BgColor(), 0x0000FF);
    EXPECT_FALSE(f.editor.chkBottomLine->Checked());
    EXPECT_TRUE(f.editor.chkTopLine->Checked());
    EXPECT_FALSE(f.editor.chkLeftLine->Checked());
    EXPECT_TRUE(f.editor.chkRightLine->Checked());
    EXPECT_EQ(f.editor.pnlFrameColor->BgColor(), 0x00FF00);
    EXPECT_EQ(f.editor.pnlBgColor->BgColor(), 0xFF0000);

    // A size that is no entry, and mixed frames, show nothing.
    ColumnDisplay(sokName).Font().SetSize(13);
    ColumnDisplay(sokName).SetFrame({linTop});
    f.editor.LoadSettings(TFileProperties{sokName, sokSize});
    // 13 is not among the sizes, so the box shows no entry; the frames {top} and {top, right}
    // differ, so top is unchecked although both have it.
    EXPECT_EQ(f.editor.cbFontSizes->currentIndex(), -1);
    EXPECT_FALSE(f.editor.chkTopLine->Checked());
}

TEST(frmDisplayTest, ShowingTheEditorWithASelectionChangesNoDisplay)
{
    EditorFixture f;
    ColumnDisplay(sokName).Font().SetName(f.Family(0));
    ColumnDisplay(sokExtension).Font().SetName(f.Family(1));
    ColumnDisplay(sokExtension).Font().SetSize(72);
    // Page elements with differing column fonts, then a hide and show: the name the show handler
    // selects must not count as a change.
    f.editor.LoadSettings(TPageElements{peFileInfo, peTitle});
    const QList<TDisplay> before = AllDisplays();
    const TPlans plans;
    TRecordingHub hub;

    f.editor.hide();
    f.editor.show();
    QApplication::processEvents();
    EXPECT_GE(f.editor.cbFontNames->currentIndex(), 0); // the show handler selected a name
    EXPECT_TRUE(AllDisplays() == before);
    EXPECT_FALSE(plans.ReportPlannedSince());
    EXPECT_TRUE(hub.Numbers.isEmpty());
}

TEST(frmDisplayTest, EachChangeSendsWhatItsSelectionNeeds)
{
    struct TCase {
        const char* Name;
        TPageElements Elements;
        std::function<void(EditorFixture&)> Act;
        bool FileIcons;
        bool FormatChanged;
    };
    const std::function<void(EditorFixture&)> chooseFont = [](EditorFixture& f) {
        f.Choose(f.editor.cbFontNames, f.Family(1));
    };
    const std::function<void(EditorFixture&)> chooseBg = [](EditorFixture& f) {
        (*f.ui).ColorAnswers.push_back(QColor(0x11, 0x22, 0x33));
        f.Click(f.editor.pnlBgColor);
    };
    const std::function<void(EditorFixture&)> frameLine = [](EditorFixture& f) {
        f.Click(f.editor.chkTopLine);
    };
    const std::function<void(EditorFixture&)> frameColor = [](EditorFixture& f) {
        (*f.ui).ColorAnswers.push_back(QColor(0x11, 0x22, 0x33));
        f.Click(f.editor.pnlFrameColor);
    };
    const std::function<void(EditorFixture&)> fontColor = [](EditorFixture& f) {
        (*f.ui).ColorAnswers.push_back(QColor(0x11, 0x22, 0x33));
        f.Click(f.editor.lblFontColor);
    };
    // Only a font change on the file rows plans file icons, and only a folder-row background sends
    // msgDisplayFormatChanged; every change sends one report request and plans a report.
    const TCase cases[] = {
        {"file rows, font", {peFileInfo}, chooseFont, true, false},
        {"folder rows, background", {peFolderInfo}, chooseBg, false, true},
        {"folder rows, frame line", {peFolderInfo}, frameLine, false, false},
        {"folder rows, frame colour", {peFolderInfo}, frameColor, false, false},
        {"folder rows, font colour", {peFolderInfo}, fontColor, false, false},
        {"title, font", {peTitle}, chooseFont, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EditorFixture f;
        f.editor.LoadSettings(c.Elements);
        const TPlans plans;
        TRecordingHub hub;
        c.Act(f);
        EXPECT_EQ(plans.FileIconsPlannedSince(), c.FileIcons);
        EXPECT_EQ(hub.Numbers.contains(msgDisplayFormatChanged), c.FormatChanged);
        EXPECT_EQ(hub.Numbers.count(msgReportRequested), 1);
        EXPECT_TRUE(plans.ReportPlannedSince());
    }
}

TEST(frmDisplayTest, TheFileRowsAreEditedTogetherWithEveryColumn)
{
    EditorFixture f;
    const QString family = f.Family(1);
    f.editor.LoadSettings(TPageElements{peFileInfo});
    f.Choose(f.editor.cbFontNames, family);
    EXPECT_EQ(ElementDisplay(peFileInfo).Font().Name(), family);
    const TColumnInfoList& columns = Profile().Columns();
    // Selecting the file rows applied the font to all four profile columns as well, while the
    // title kept its own font.
    ASSERT_EQ(columns.Count(), 4);
    for (int i = 0; i < columns.Count(); ++i)
        EXPECT_EQ(columns[i].Display().Font().Name(), family) << i;
    EXPECT_NE(ElementDisplay(peTitle).Font().Name(), family);

    // Columns of the page-element set's file rows leave the columns page's kinds.
    f.editor.LoadSettings(TPageElements{peTitle});
    // Loading page elements without the file rows leaves no column kinds selected.
    EXPECT_TRUE(f.editor.FileProperties().Empty());
}

TEST(frmDisplayTest, ColumnsTheProfileLacksAreSkipped)
{
    EditorFixture f;
    // The profile has no path column, so only the name column can take the new size.
    ASSERT_EQ(Profile().Columns().FindByKind(sokPath), nullptr);
    f.editor.LoadSettings(TFileProperties{sokName, sokPath});
    f.Choose(f.editor.cbFontSizes, "24");
    EXPECT_EQ(ColumnDisplay(sokName).Font().Size(), 24);
}

TEST(frmDisplayTest, ACancelledColourDialogChangesNothingAnAcceptedOneSetsEveryDisplay)
{
    EditorFixture f;
    ColumnDisplay(sokName).SetBgColor(0x00FFFF);
    ColumnDisplay(sokSize).SetBgColor(0x00FFFF);
    f.editor.LoadSettings(TFileProperties{sokName, sokSize});
    const QList<TDisplay> before = AllDisplays();
    const TPlans plans;

    f.Click(f.editor.lblBgColor); // the fake cancels
    // The dialog is opened once, seeded with the shared colour.
    ASSERT_EQ((*f.ui).CallsOf("ChooseColor").size(), 1);
    EXPECT_EQ((*f.ui).CallsOf("ChooseColor")[0].Text, "#ffff00"); // $00FFFF is yellow
    EXPECT_TRUE(AllDisplays() == before);
    // The swatch keeps the old colour after the cancel.
    EXPECT_EQ(f.editor.pnlBgColor->BgColor(), 0x00FFFF);
    EXPECT_FALSE(plans.ReportPlannedSince());

    (*f.ui).ColorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    // Clicking the swatch panel opens the dialog just as the label does.
    f.Click(f.editor.pnlBgColor);
    // The stored value holds red in its low byte: QColor(0x12, 0x34, 0x56) is stored as 0x563412.
    EXPECT_EQ(ColumnDisplay(sokName).BgColor(), 0x563412);
    EXPECT_EQ(ColumnDisplay(sokSize).BgColor(), 0x563412);
    // The extension column was not selected and keeps the background it had before.
    EXPECT_EQ(ColumnDisplay(sokExtension).BgColor(), before[1].BgColor());
    EXPECT_EQ(f.editor.pnlBgColor->BgColor(), 0x563412);

    (*f.ui).ColorAnswers.push_back(QColor(0xAB, 0xCD, 0xEF));
    f.Click(f.editor.pnlFontColor);
    // The same byte order applies to font colours: 0xAB, 0xCD, 0xEF becomes 0xEFCDAB.
    EXPECT_EQ(ColumnDisplay(sokName).Font().Color(), 0xEFCDAB);
    EXPECT_EQ(ColumnDisplay(sokSize).Font().Color(), 0xEFCDAB);
}

TEST(frmDisplayTest, EmptyColourValuesShowTheirDefaultSwatchesAndStayStored)
{
    EditorFixture f;
    for (const TFileProperty kind : {sokName, sokSize}) {
        ColumnDisplay(kind).Font().SetColor(clNone);
        ColumnDisplay(kind).SetFrameColor(clNone);
        ColumnDisplay(kind).SetBgColor(clNone);
    }
    f.editor.LoadSettings(TFileProperties{sokName, sokSize});
    // Unset colours show default swatches (black, grey, white), but loading never writes them
    // back, so clNone stays stored.
    EXPECT_EQ(f.editor.pnlFontColor->BgColor(), 0x000000);
    EXPECT_EQ(f.editor.pnlFrameColor->BgColor(), 0x808080);
    EXPECT_EQ(f.editor.pnlBgColor->BgColor(), 0xFFFFFF);
    EXPECT_EQ(ColumnDisplay(sokName).FrameColor(), clNone);
    EXPECT_EQ(ColumnDisplay(sokName).BgColor(), clNone);
    EXPECT_EQ(ColumnDisplay(sokName).Font().Color(), clNone);

    // Mixed colours: black, black, white.
    ColumnDisplay(sokName).Font().SetColor(0x0000FF);
    ColumnDisplay(sokName).SetFrameColor(0x0000FF);
    ColumnDisplay(sokName).SetBgColor(0x0000FF);
    f.editor.LoadSettings(TFileProperties{sokName, sokSize});
    EXPECT_EQ(f.editor.pnlFontColor->BgColor(), 0x000000);
    // A mixed frame colour shows black, unlike the grey of an unset one.
    EXPECT_EQ(f.editor.pnlFrameColor->BgColor(), 0x000000);
    EXPECT_EQ(f.editor.pnlBgColor->BgColor(), 0xFFFFFF);
}

TEST(frmDisplayTest, TheOutputTypeDecidesWhetherTheEditorIsShown)
{
    EditorFixture f;
    const struct {
        TExportType Type;
        bool Visible;
    } cases[] = {{expCsv, false}, {expPdf, true}, {expTxt, false}, {expHtml, true},
                 {expXls, true},  {expXml, true}, {expRtf, true}};
    // The editor reacts to msgOutputTypeOrPageChanged: it is hidden for CSV and TXT and shown for
    // every other type listed.
    for (const auto& c : cases) {
        Profile().SetExportType(c.Type);
        Messenger().InformReceivers(msgOutputTypeOrPageChanged);
        EXPECT_EQ(f.editor.isVisible(), c.Visible) << EnumToName(c.Type).toStdString();
    }
}

TEST(frmDisplayTest, AnEmptySelectionShowsTheInfoAndReachesNoDisplay)
{
    EditorFixture f;
    f.editor.LoadSettings(TFileProperties{sokName});
    EXPECT_FALSE(f.editor.lblInfo->isVisible());
    f.editor.LoadSettings(TPageElements{});
    // An empty selection brings back the info label over the whole editor.
    EXPECT_TRUE(f.editor.lblInfo->isVisible());
    EXPECT_EQ(f.editor.lblInfo->geometry(), f.editor.rect());
    const QList<TDisplay> before = AllDisplays();
    const TPlans plans;

    (*f.ui).ColorAnswers.push_back(QColor(0x12, 0x34, 0x56));
    // With nothing selected, neither mouse nor keyboard actions reach any display, and the queued
    // colour answer is never taken because no dialog opens.
    f.Click(f.editor.chkBold);
    f.Click(f.editor.pnlBgColor);
    f.editor.chkTopLine->setFocus();
    QTest::keyClick(f.editor.chkTopLine, Qt::Key_Return);
    EXPECT_TRUE(AllDisplays() == before);
    EXPECT_TRUE((*f.ui).CallsOf("ChooseColor").isEmpty());
    EXPECT_FALSE(plans.ReportPlannedSince());
}

TEST(frmDisplayTest, AFontThatIsNotInstalledShowsNoEntryAndIsKept)
{
    EditorFixture f;
    ColumnDisplay(sokName).Font().SetName("No Such Family Qm");
    f.editor.LoadSettings(TFileProperties{sokName});
    // The family is not installed, so no entry is shown; the later size and underline changes keep
    // the stored name.
    EXPECT_EQ(f.editor.cbFontNames->currentIndex(), -1);
    f.Choose(f.editor.cbFontSizes, "18");
    f.Click(f.editor.chkUnderline);
    EXPECT_EQ(ColumnDisplay(sokName).Font().Name(), "No Such Family Qm");
    EXPECT_EQ(ColumnDisplay(sokName).Font().Size(), 18);
}

TEST(frmDisplayTest, EveryTextHasAPathOfItsOwnAndFollowsTheLanguage)
{
    EditorFixture f;
    // No control may report a path problem.
    EXPECT_EQ(ControlPathProblems({&f.editor}), QStringList());

    // A copy of the language manager is put back at the end, and the control roots provider,
    // limited to the editor here, is cleared first.
    const TLanguageManager saved = LanguageManager();
    SetControlRootsProvider([&f] { return TControlRoots{&f.editor}; });
    LanguageManager().SetControlTextHooks(ControlTextHooks());
    LanguageManager().Load(QM_SOURCE_DIR "/resources/languages.xml");
    LanguageManager().SetLanguage(lngEn);
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(f.editor.lblFont->Caption(), "Font:");
    EXPECT_EQ(f.editor.lblBg->Caption(), "Background colour:");
    EXPECT_EQ(f.editor.lblInfo->Caption(), "Select one or more list entries to see the settings");
    // All three links share the same caption.
    for (const TKIVLabel* link : {f.editor.lblFontColor, f.editor.lblFrameColor, f.editor.lblBgColor})
        EXPECT_EQ(link->Caption(), "Select...") << link->objectName().toStdString();

    LanguageManager().SetLanguage(lngDe);
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(f.editor.lblBorder->Caption(), "Rahmen:");
    EXPECT_EQ(f.editor.lblBgColor->Caption(), "Wählen...");
    SetControlRootsProvider({});
    LanguageManager() = saved;
}

class frmDisplayKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window must be active before keys can be sent to it; the selection holds two
        // columns.
        f.editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.editor));
        f.editor.LoadSettings(TFileProperties{sokName, sokExtension});
    }

    /// The focused control of the editor (a combo box for its line edit).
    static QString FocusedName()
    {
        // An editable combo box gives focus to its line edit, so the box's name is reported
        // instead.
        QWidget* focused = QApplication::focusWidget();
        if (focused && qobject_cast<QLineEdit*>(focused) && qobject_cast<QComboBox*>(focused->parentWidget()))
            focused = focused->parentWidget();
        return focused ? focused->objectName() : QString();
    }

    EditorFixture f;
};

TEST_F(frmDisplayKeyboardTest, TabWalksTheControlsInVisualOrder)
{
    f.editor.cbFontNames->setFocus();
    QStringList walk{FocusedName()};
    // Eleven tabs visit twelve controls, starting from the font-name box.
    for (int i = 0; i < 11; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk << FocusedName();
    }
    EXPECT_EQ(walk.join(' '),
              "cbFontNames cbFontSizes chkBold chkItalic chkUnderline lblFontColor chkBottomLine "
              "chkTopLine chkLeftLine chkRightLine lblFrameColor lblBgColor");
}

TEST_F(frmDisplayKeyboardTest, TypedFontNameAndEnterChooseItATypedSizeThatIsNoEntryIsIgnored)
{
    const QString family = f.Family(1);
    const int entries = f.editor.cbFontNames->count();
    // Tab into the box selects its text, so typing replaces it.
    f.editor.cbFontNames->setFocus(Qt::TabFocusReason);
    // Types the family without its last character and in lower case; on Return the box completes
    // it to the entry, so the full family name is stored in both columns.
    QTest::keyClicks(f.editor.cbFontNames->lineEdit(), family.left(family.size() - 1).toLower());
    QTest::keyClick(f.editor.cbFontNames->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(ColumnDisplay(sokName).Font().Name(), family);
    EXPECT_EQ(ColumnDisplay(sokExtension).Font().Name(), family);
    EXPECT_EQ(f.editor.cbFontNames->count(), entries); // typed text never becomes an entry

    const int size = ColumnDisplay(sokName).Font().Size();
    const TPlans plans;
    f.editor.cbFontSizes->setFocus(Qt::TabFocusReason);
    // 13 is not an entry, so Return changes nothing and plans no report.
    QTest::keyClicks(f.editor.cbFontSizes->lineEdit(), "13");
    QTest::keyClick(f.editor.cbFontSizes->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(ColumnDisplay(sokName).Font().Size(), size);
    EXPECT_EQ(f.editor.cbFontSizes->count(), 16);
    EXPECT_EQ(f.editor.cbFontSizes->currentText(), QString::number(size)); // the box shows its entry again
    EXPECT_FALSE(plans.ReportPlannedSince());

    // The text is selected again so that the typing replaces it.
    f.editor.cbFontSizes->lineEdit()->selectAll();
    QTest::keyClicks(f.editor.cbFontSizes->lineEdit(), "36");
    QTest::keyClick(f.editor.cbFontSizes->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(ColumnDisplay(sokName).Font().Size(), 36);
    EXPECT_EQ(ColumnDisplay(sokExtension).Font().Size(), 36);
}

TEST_F(frmDisplayKeyboardTest, EnterSwitchesAToggleAndOpensTheColourDialogFromALink)
{
    ColumnDisplay(sokName).SetFrame({});
    ColumnDisplay(sokExtension).SetFrame({});
    // Frames are cleared first, so toggling the left line must leave exactly {left} on both
    // columns.
    f.editor.LoadSettings(TFileProperties{sokName, sokExtension});
    f.editor.chkLeftLine->setFocus();
    QTest::keyClick(f.editor.chkLeftLine, Qt::Key_Return);
    EXPECT_EQ(ColumnDisplay(sokName).Frame(), TFrame{linLeft});
    EXPECT_EQ(ColumnDisplay(sokExtension).Frame(), TFrame{linLeft});

    (*f.ui).ColorAnswers.push_back(QColor(0x80, 0x00, 0x00));
    f.editor.lblFrameColor->setFocus();
    // Return on a link opens the colour dialog; QColor(0x80, 0, 0) is stored as 0x000080.
    QTest::keyClick(f.editor.lblFrameColor, Qt::Key_Return);
    ASSERT_EQ((*f.ui).CallsOf("ChooseColor").size(), 1);
    EXPECT_EQ(ColumnDisplay(sokName).FrameColor(), 0x000080);
    EXPECT_EQ(ColumnDisplay(sokExtension).FrameColor(), 0x000080);
}

} // namespace
