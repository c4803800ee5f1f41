/*
 * Tests the "other settings" page, which writes each choice straight into the global profile. Each
 * write sends a report request and plans report generation. PageFixture gives the profile known
 * values, applies the test's change, shows the page, sends a language change, and only then sends
 * profile-loaded, as the program does. Its recorder is created just before the profile is loaded,
 * so requests are counted from loading on. The tests cover what loading shows, how each control
 * writes, layouts that follow caption widths in German and English, and the keyboard path through
 * the page.
 */
#include "ui/frmOtherSettings.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_TextMeasurer.h"
#include "controls/KivEdit.h"
#include "engine/uActionHandler.h"
#include "engine/uOtherSettings.h"
#include "engine/uProfile.h"
#include "rtl/FileNames.h"
#include "rtl/Translation.h"
#include "rtl/Utils.h"
#include "support/FixedTextMeasurer.h"
#include "support/PinnedLocale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

/// Counts the "report requested" notifications of the message hub.
class TReportRecorder : public IReceiveMessages {
public:
    // The receiver is registered only for its own lifetime, and copying is deleted so that no
    // unregistered copy removes itself.
    TReportRecorder() { Messenger().AddReceiver(this); }
    ~TReportRecorder() override { Messenger().RemoveReceiver(this); }
    TReportRecorder(const TReportRecorder&) = delete;
    TReportRecorder& operator=(const TReportRecorder&) = delete;
    void OnMessage(const TMsgInfo& AMsg) override
    {
        if (AMsg.Msg == msgReportRequested)
            ++Requests;
    }
    int Requests = 0;
};

TOtherSettings& Stored()
{
    // The page reads from and writes to the global profile's settings, so the tests check those
    // settings directly.
    return Profile().OtherSettings();
}

/// The stored date text, whatever the switch says.
QString StoredCustomText()
{
    // A copy is switched off instead of the profile, so reading the custom text leaves the
    // profile's switch as it was.
    TDateTimeSettings copy;
    copy.Assign(Stored().DateTimeSettings());
    copy.SetUseSystemsFormat(false);
    return copy.CustomFormat();
}

/// The page on the global profile, which is first given known values and then
/// changed by `prepare`; started as the program does: shown, language set, then
/// the profile loaded. The German locale is pinned.
struct PageFixture {
    // The German locale fixes the system format the tests expect, "dd.mm.yyyy hh:nn:ss".
    qmtest::TPinnedLocale pin{"de_DE.UTF-8", "Europe/Berlin"};
    std::unique_ptr<TFormOtherSettings> form;
    std::unique_ptr<TReportRecorder> recorder;
    int64_t plannedBefore = 0;

    explicit PageFixture(std::function<void(TOtherSettings&)> prepare = {})
    {
        // Known values come first, so each test starts from the same state no matter what earlier
        // tests left in the global profile.
        TOtherSettings& s = Stored();
        s.SetShowTrailingPathDelim(false);
        s.SizeSettings().SetSizeUnit(suKiloByte);
        s.SizeSettings().SetDecSepType(dstComma);
        s.SizeSettings().SetThousSepType(tstPoint);
        s.SizeSettings().SetDigits(2);
        s.DateTimeSettings().SetUseSystemsFormat(true);
        s.DateTimeSettings().SetCustomFormat(QString());
        if (prepare)
            prepare(s);
        form = std::make_unique<TFormOtherSettings>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The language is set before the profile is loaded, in the program's order, so the
        // drop-down texts exist when the values are shown.
        Messenger().InformReceivers(msgLanguageChanged);
        recorder = std::make_unique<TReportRecorder>();
        // Taken before loading, so ReportPlanned also catches a plan made by loading; the first
        // test expects none.
        plannedBefore = ActionStates().GenerateReport().Planned();
        Messenger().InformReceivers(msgProfileLoaded);
    }

    [[nodiscard]] int Requests() const { return recorder->Requests; }
    [[nodiscard]] bool ReportPlanned() const
    {
        return ActionStates().GenerateReport().Planned() > plannedBefore;
    }
    [[nodiscard]] TKIVEdit& Edit() const { return *form->edtDateFormat(); }
};

/// A radio button takes clicks on its circle and its text only.
void ClickIndicator(QWidget* button)
{
    // x = 6 at half height lands on the circle; a click elsewhere in the widget's width would not
    // be taken.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QAction* FindAction(QMenu& menu, int id)
{
    for (QAction* action : menu.actions()) {
        // Separators and submenu entries are skipped; the first plain action whose data equals the
        // ID is returned.
        if (!action->isSeparator() && action->menu() == nullptr && action->data().toInt() == id)
            return action;
    }
    return nullptr;
}

/// Opens the drop-down from the keyboard and chooses the item with the ID.
void ChooseByKey(TKIVDropDownButton& button, int id)
{
    button.setFocus();
    // Space opens the popup, and Return on the active action chooses it and closes the menu.
    QTest::keyClick(&button, Qt::Key_Space);
    QMenu* menu = button.PopupMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* action = FindAction(*menu, id);
    ASSERT_NE(action, nullptr) << id;
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
}

QStringList Captions(const TPmItemDataList& items)
{
    // Captions are listed in item order, so the comparisons also check the order of the entries.
    QStringList captions;
    for (int i = 0; i < items.Count(); ++i)
        captions << items.Items(i)->Caption();
    return captions;
}

TEST(frmOtherSettingsTest, LoadingShowsTheProfileAndRequestsNoReport)
{
    PageFixture f([](TOtherSettings& s) {
        // Values differing from the fixture's defaults show that loading reads the profile rather
        // than leaving the designed state.
        s.SetShowTrailingPathDelim(true);
        s.SizeSettings().SetThousSepType(tstApostrophe);
    });
    EXPECT_EQ(f.form->objectName(), "FormOtherSettings");
    EXPECT_TRUE(f.form->chkShowTrailingPathDelim()->isChecked());
    EXPECT_EQ(f.form->dbtnSizeUnit()->Text(), "KB");
    EXPECT_EQ(f.form->dbtnDecimalSeparator()->Text(), "Komma");
    EXPECT_EQ(f.form->dbtnThousandsSeparator()->Text(), "Apostroph");
    EXPECT_EQ(f.form->dbtnDigits()->Text(), "2");
    EXPECT_TRUE(f.form->rbtnDefaultDateFormat()->isChecked());
    EXPECT_EQ(f.Edit().Text(), "dd.mm.yyyy hh:nn:ss");
    EXPECT_EQ(f.Requests(), 0);
    EXPECT_FALSE(f.ReportPlanned());
    EXPECT_EQ(Captions(f.form->dbtnSizeUnit()->Items()),
              (QStringList{"Byte", "KiloByte", "MegaByte", "GigaByte", "TeraByte"}));
    EXPECT_EQ(Captions(f.form->dbtnThousandsSeparator()->Items()),
              (QStringList{"Punkt", "Komma", "Leerzeichen", "Apostroph", "Keins"}));
    EXPECT_EQ(Captions(f.form->dbtnDigits()->Items()), (QStringList{"0", "1", "2", "3", "4"}));
}

TEST(frmOtherSettingsTest, TheSystemsFormatFillsTheDisabledEditAndIsStoredAsTheCustomFormat)
{
    PageFixture f([](TOtherSettings& s) {
        s.DateTimeSettings().SetUseSystemsFormat(false);
        s.DateTimeSettings().SetCustomFormat("yyyy");
    });
    EXPECT_TRUE(f.form->rbtnCustomDateFormat()->isChecked());
    EXPECT_EQ(f.Edit().Text(), "yyyy");
    EXPECT_TRUE(f.Edit().isEnabled());
    // An enabled edit is white; while the system format is used it is disabled and grey
    // (0xF2F2F2).
    EXPECT_EQ(f.Edit().Color(), 0xFFFFFF);

    ClickIndicator(f.form->rbtnDefaultDateFormat());
    EXPECT_EQ(f.Edit().Text(), "dd.mm.yyyy hh:nn:ss");
    EXPECT_FALSE(f.Edit().isEnabled());
    EXPECT_EQ(f.Edit().Color(), 0xF2F2F2);
    EXPECT_TRUE(Stored().DateTimeSettings().UseSystemsFormat());
    // Switching to the system format also writes the system text as the custom format.
    EXPECT_EQ(StoredCustomText(), "dd.mm.yyyy hh:nn:ss");
    EXPECT_EQ(f.Requests(), 1);
    EXPECT_TRUE(f.ReportPlanned());
}

TEST(frmOtherSettingsTest, TheCustomFormatEnablesTheEditAndEveryKeystrokeIsStored)
{
    PageFixture f;
    EXPECT_FALSE(f.Edit().isEnabled());
    EXPECT_EQ(f.Edit().Color(), 0xF2F2F2);

    ClickIndicator(f.form->rbtnCustomDateFormat());
    EXPECT_TRUE(f.Edit().isEnabled());
    EXPECT_EQ(f.Edit().Color(), 0xFFFFFF);
    EXPECT_EQ(f.Edit().Text(), "dd.mm.yyyy hh:nn:ss");
    EXPECT_FALSE(Stored().DateTimeSettings().UseSystemsFormat());
    EXPECT_EQ(f.Requests(), 1);

    f.Edit().Edit()->setFocus();
    QTest::keyClick(f.Edit().Edit(), Qt::Key_End);
    QTest::keyClick(f.Edit().Edit(), Qt::Key_Backspace);
    EXPECT_EQ(Stored().DateTimeSettings().CustomFormat(), "dd.mm.yyyy hh:nn:s");
    // Letters the pattern does not know are stored as typed.
    QTest::keyClicks(f.Edit().Edit(), " Qw");
    EXPECT_EQ(Stored().DateTimeSettings().CustomFormat(), "dd.mm.yyyy hh:nn:s Qw");
    // One request for the radio button, one for Backspace and three for " Qw" makes 5, so every
    // keystroke requests a report.
    EXPECT_EQ(f.Requests(), 5);
    // An empty format is stored as it is.
    f.Edit().Edit()->selectAll();
    QTest::keyClick(f.Edit().Edit(), Qt::Key_Delete);
    EXPECT_EQ(Stored().DateTimeSettings().CustomFormat(), "");
    EXPECT_FALSE(Stored().DateTimeSettings().UseSystemsFormat());
}

TEST(frmOtherSettingsTest, AnUnofferedUnitShowsNoTextAndIsKeptUntilAUnitIsChosen)
{
    // A unit the menu does not offer shows no text and stays stored as it is.
    PageFixture f([](TOtherSettings& s) { s.SizeSettings().SetSizeUnit(suPetaByte); });
    EXPECT_EQ(f.form->dbtnSizeUnit()->Text(), "");
    // Changing another control must not overwrite the stored unit.
    QTest::mouseClick(f.form->chkShowTrailingPathDelim(), Qt::LeftButton);
    EXPECT_EQ(Stored().SizeSettings().SizeUnit(), suPetaByte);

    ChooseByKey(*f.form->dbtnSizeUnit(), suMegaByte);
    EXPECT_EQ(Stored().SizeSettings().SizeUnit(), suMegaByte);
    EXPECT_EQ(f.form->dbtnSizeUnit()->Text(), "MB");
    ChooseByKey(*f.form->dbtnThousandsSeparator(), tstNone);
    EXPECT_EQ(Stored().SizeSettings().ThousSepType(), tstNone);
    ChooseByKey(*f.form->dbtnDecimalSeparator(), dstPoint);
    EXPECT_EQ(Stored().SizeSettings().DecSepType(), dstPoint);
    ChooseByKey(*f.form->dbtnDigits(), 4);
    EXPECT_EQ(Stored().SizeSettings().Digits(), 4);
    // Four choices plus the checkbox click make 5 requests.
    EXPECT_EQ(f.Requests(), 5);
}

TEST(frmOtherSettingsTest, TheTrailingDelimiterRequestsAReport)
{
    PageFixture f;
    QTest::mouseClick(f.form->chkShowTrailingPathDelim(), Qt::LeftButton);
    EXPECT_TRUE(Stored().ShowTrailingPathDelim());
    EXPECT_EQ(f.Requests(), 1);
    EXPECT_TRUE(f.ReportPlanned());
}

TEST(frmOtherSettingsTest, TheBoxesFollowTheWidestCaptionInEachLanguage)
{
    PageFixture f;
    // The column is the widest caption of the four labels, plus the first label's x, plus 20.
    const auto expectedColumn = [&f] {
        int widest = 0;
        for (TKIVLabel* label : {f.form->lblSizeDescr(), f.form->lblDecimalSeparator(),
                                 f.form->lblThousandsSeparator(), f.form->lblDigits()})
            widest = std::max(widest, FontTextWidth(label->Font(), label->Caption()));
        return widest + f.form->lblSizeDescr()->x() + 20;
    };
    const auto checkLayout = [&f](int column) {
        EXPECT_EQ(f.form->pnlSizeLeft()->width(), column);
        EXPECT_EQ(f.form->pnlSize()->width(), column + f.form->pnlSizeRight()->width() + 12);
        EXPECT_EQ(f.form->pnlSizeRight()->x(), f.form->pnlSizeLeft()->x() + column);
        EXPECT_GT(f.form->pnlDate()->x(), f.form->pnlSize()->x() + f.form->pnlSize()->width());
    };
    // "Tausendertrennzeichen:" is taken as the widest German caption.
    const int german = FontTextWidth(f.form->lblThousandsSeparator()->Font(), "Tausendertrennzeichen:") +
                       f.form->lblSizeDescr()->x() + 20;
    checkLayout(german);

    // The control texts, the roots limited to this page and the translation table are what let the
    // switch translate the page; they are removed at the end.
    LanguageManager().SetControlTextHooks(ControlTextHooks());
    SetControlRootsProvider([&f] { return TControlRoots{f.form.get()}; });
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    LanguageManager().SetLanguage(lngEn);
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(f.form->lblThousandsSeparator()->Caption(), "Thousands separator:");
    EXPECT_EQ(f.form->rbtnDefaultDateFormat()->text(), "Use system default");
    EXPECT_EQ(Captions(f.form->dbtnThousandsSeparator()->Items()).mid(1),
              (QStringList{"Comma", "Space", "Apostrophe", "None"}));
    EXPECT_EQ(f.form->dbtnDecimalSeparator()->Text(), "Comma");
    checkLayout(expectedColumn());
    // The English column must differ, so the check shows that the layout really followed the
    // language.
    EXPECT_NE(expectedColumn(), german);

    LanguageManager().SetLanguage(lngDe);
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(f.form->dbtnDecimalSeparator()->Text(), "Komma");
    checkLayout(german);
    LanguageManager().SetControlTextHooks({});
    SetControlRootsProvider({});
}

/// Lets the page follow language switches for its lifetime (the program's control
/// texts and translation table); German again at its end.
struct TLanguageSwitch {
    // Installs the text hooks, limits the language walk to this page and loads the translation
    // table.
    explicit TLanguageSwitch(QWidget* AForm)
    {
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        SetControlRootsProvider([AForm] { return TControlRoots{AForm}; });
        LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    }
    ~TLanguageSwitch()
    {
        // The destructor returns to German and removes the hooks, so tests that follow start in
        // German.
        To(lngDe);
        LanguageManager().SetControlTextHooks({});
        SetControlRootsProvider({});
    }
    TLanguageSwitch(const TLanguageSwitch&) = delete;
    TLanguageSwitch& operator=(const TLanguageSwitch&) = delete;
    static void To(TLanguageType ALanguage)
    {
        LanguageManager().SetLanguage(ALanguage);
        Messenger().InformReceivers(msgLanguageChanged);
    }
};

TEST(frmOtherSettingsTest, EachDropDownShowsEveryEntryWholeInTheLanguageInUse)
{
    // Nine pixels a character: "Leerzeichen" and "Apostrophe" need more than the
    // designed width.
    const qmtest::TFixedTextMeasurer measure(9, 14);
    // Installing the fixed measurer before the page is built makes both layout and painting use
    // its widths.
    const TScopedTextMeasurer installed(measure);
    PageFixture f;
    const auto expectWhole = [&f, &measure](const char* ALanguage) {
        EXPECT_LE(f.form->pnlSizeRight()->geometry().right(), f.form->pnlSize()->width() - 1) << ALanguage;
        EXPECT_GT(f.form->pnlDate()->x(), f.form->pnlSize()->geometry().right()) << ALanguage;
        for (TKIVDropDownButton* button : {f.form->dbtnSizeUnit(), f.form->dbtnDecimalSeparator(),
                                           f.form->dbtnThousandsSeparator(), f.form->dbtnDigits()}) {
            // Every button must end inside its panel, so no entry is cut at the panel's edge.
            EXPECT_LE(button->geometry().right(), f.form->pnlSizeRight()->width() - 1)
                << ALanguage << " " << button->objectName().toStdString();
            const int selected = button->TextId();
            for (int i = 0; i < button->Items().Count(); ++i) {
                // Each entry is selected in turn and painted; the last text written must be the
                // full text, not a shortened one.
                button->SetTextId(button->Items().Items(i)->ID());
                measure.Writes.clear();
                button->grab();
                ASSERT_FALSE(measure.Writes.empty());
                EXPECT_EQ(measure.Writes.back().Text.toStdString(), button->Text().toStdString())
                    << ALanguage << " " << button->objectName().toStdString();
            }
            // The original selection is put back, so the stored value is unchanged after the loop.
            button->SetTextId(selected);
        }
    };
    expectWhole("German");
    // Constructed only after the German pass, so that pass checks the page's first texts.
    const TLanguageSwitch languages(f.form.get());
    TLanguageSwitch::To(lngEn);
    ASSERT_EQ(f.form->dbtnDecimalSeparator()->Text(), "Comma");
    expectWhole("English");
    TLanguageSwitch::To(lngDe);
    expectWhole("German again");
}

TEST(frmOtherSettingsTest, TabWalksTheControlsAndArrowsSwitchTheDateChoice)
{
    PageFixture f;
    QApplication::setActiveWindow(f.form.get());
    f.form->dbtnSizeUnit()->setFocus();
    const QList<QWidget*> walk{f.form->dbtnDecimalSeparator(), f.form->dbtnThousandsSeparator(),
                               f.form->dbtnDigits(), f.form->rbtnDefaultDateFormat()};
    for (QWidget* next : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Down on the default choice checks the custom choice, which turns the system format off and
    // enables the edit.
    QTest::keyClick(f.form->rbtnDefaultDateFormat(), Qt::Key_Down);
    EXPECT_TRUE(f.form->rbtnCustomDateFormat()->isChecked());
    EXPECT_FALSE(Stored().DateTimeSettings().UseSystemsFormat());
    EXPECT_TRUE(f.Edit().isEnabled());
    // The edit is enabled now, so Tab reaches it before the checkbox.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Edit().Edit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.form->chkShowTrailingPathDelim());
    QTest::keyClick(f.form->chkShowTrailingPathDelim(), Qt::Key_Space);
    EXPECT_TRUE(Stored().ShowTrailingPathDelim());
}

TEST(frmOtherSettingsTest, EveryTextCarryingPartHasAPathOfItsOwn)
{
    PageFixture f;
    // An empty list means every text-carrying control on the page has a path of its own.
    EXPECT_EQ(ControlPathProblems(TControlRoots{f.form.get()}), QStringList());
}

} // namespace
