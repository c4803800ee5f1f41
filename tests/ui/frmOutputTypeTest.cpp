/*
 * Tests the output-type page against the global profile. Covered are loading without writing or
 * planning a report, choosing type and paper through the drop-downs' keyboard path, margin and
 * paper spin edits, clamping, unit conversion, tab order and translation. PageFixture resets the
 * page and export type, runs the prepare callback and only then creates and shows the form. It
 * then sends the language-changed and profile-loaded messages in the program's start order. After
 * that it creates a TRecordingHub and records the report's Planned counter, so later checks see
 * only what the test itself triggers. SwitchUnit mirrors the options dialog: set the unit, convert
 * the stored page values, then announce.
 */
#include "ui/frmOutputType.h"

#include "RecordingHub.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KIVCmdImage.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KivEdit.h"
#include "engine/PageInfo.h"
#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "engine/uUser.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "support/GlobalProfileGuard.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

TPageInfo& Page()
{
    // All tests read and write the page of the global profile, which each fixture's guard
    // restores.
    return Profile().Page();
}

/// The page on the global profile, which is first set to PDF, portrait A4 with
/// margins 10 in millimetres and then changed by `prepare`; started as the program
/// does: language set, profile loaded. Puts profile and unit back when it dies.
struct PageFixture {
    // Declared first, the guard is built before the form and destroyed after it and the hub, since
    // members die in reverse order.
    qmtest::TGlobalProfileGuard guard;
    std::unique_ptr<TFormOutputType> form;
    std::unique_ptr<TRecordingHub> hub;
    // Baseline taken after the load messages, so ReportPlanned ignores anything planned while
    // loading.
    int64_t plannedBefore = 0;

    explicit PageFixture(const std::function<void()>& APrepare = {})
    {
        // Millimetres first, so the defaults and the prepare callback's numbers are read as
        // millimetres.
        Options().SetTypeUnit(typMillimeter);
        TPageInfo defaults;
        // Assigning a freshly constructed TPageInfo discards whatever earlier tests left on the
        // global page.
        Page().Assign(defaults);
        Profile().SetExportType(expPdf);
        if (APrepare)
            APrepare();
        // The form is constructed only after prepare, so it first meets the prepared profile.
        form = std::make_unique<TFormOutputType>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // An exposed, active window is needed for key clicks and focus changes to reach the
        // widgets.
        QApplication::setActiveWindow(form.get());
        // Language first, then profile, the order the program uses at start; the form fills its
        // controls from these messages.
        Messenger().InformReceivers(msgLanguageChanged);
        Messenger().InformReceivers(msgProfileLoaded);
        // Created after loading, so its Msgs list starts empty for the test.
        hub = std::make_unique<TRecordingHub>();
        plannedBefore = ActionStates().GenerateReport().Planned();
    }
    // Tests switch the unit through SwitchUnit or directly, so it is put back to millimetres for
    // the next test.
    ~PageFixture() { Options().SetTypeUnit(typMillimeter); }

    [[nodiscard]] bool ReportPlanned() const
    {
        // True only if something after construction planned a report, because Planned rises with
        // each planning.
        return ActionStates().GenerateReport().Planned() > plannedBefore;
    }
    /// Switches the length unit as the options dialog does.
    void SwitchUnit(TTypeUnit AUnit) const
    {
        const TTypeUnit before = Options().TypeUnit();
        Options().SetTypeUnit(AUnit);
        // Converts the stored page values from the old unit to the new one; without it the same
        // numbers would be read in the new unit.
        Page().UpdateValues(before, AUnit);
        Messenger().InformReceivers(msgWidthUnitChanged);
    }
};

// Item IDs sit in each action's data; separators are skipped, and nullptr comes back when no item
// has the ID.
QAction* FindAction(QMenu& AMenu, int AId)
{
    for (QAction* action : AMenu.actions())
        if (!action->isSeparator() && action->data().toInt() == AId)
            return action;
    return nullptr;
}

/// Opens the drop-down with Space and chooses the item with the ID.
void ChooseByKey(TKIVDropDownButton& AButton, int AId)
{
    AButton.setFocus();
    // Space on the focused button opens its popup as the keyboard would.
    QTest::keyClick(&AButton, Qt::Key_Space);
    QMenu* menu = AButton.PopupMenu();
    ASSERT_TRUE(menu->isVisible());
    QAction* action = FindAction(*menu, AId);
    ASSERT_NE(action, nullptr) << AId;
    // Making the action active and pressing Return triggers it through the menu's keyboard path,
    // which also closes the menu.
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
}

/// One step with the arrow key in the spin edit's field.
void Step(TKIVSpinEdit& AEdit, Qt::Key AKey)
{
    AEdit.Edit()->setFocus();
    // Up or Down changes the value by one, as 130 becoming 131 shows further down.
    QTest::keyClick(AEdit.Edit(), AKey);
}

QStringList Captions(const TPmItemDataList& AItems)
{
    QStringList captions;
    // Items are indexed from 0 to Count() − 1.
    for (int i = 0; i < AItems.Count(); ++i)
        captions << AItems.Items(i)->Caption();
    return captions;
}

TEST(frmOutputTypeTest, LoadingShowsTheProfileWithoutWritingOrRequesting)
{
    PageFixture f([] {
        // Every value differs from the fixture's defaults, so each control proves it was loaded.
        Profile().SetExportType(expRtf);
        Page().SetOrientation(poLandscape);
        Page().SetPaperSize(11);
        Page().Margins().SetLeft(5);
        Page().Margins().SetRight(6);
        Page().Margins().SetTop(7);
        Page().Margins().SetBottom(8);
    });
    EXPECT_EQ(f.form->objectName(), "FormOutputType");
    EXPECT_EQ(f.form->dbtnOutputType->Text(), "RTF-Datei");
    // Paper code 11 shows as A5.
    EXPECT_EQ(f.form->dbtnPaperSize->Text(), "A5");
    EXPECT_FALSE(f.form->chkPortrait->Checked());
    EXPECT_TRUE(f.form->chkLandscape->Checked());
    // The custom strip stays hidden for a listed paper, while the page panel shows for RTF.
    EXPECT_FALSE(f.form->pnlCustomSize->isVisible());
    EXPECT_TRUE(f.form->pnlPage->isVisible());
    const std::vector<int> margins{f.form->spedtLeftMargin->Value(), f.form->spedtRightMargin->Value(),
                                   f.form->spedtTopMargin->Value(), f.form->spedtBottomMargin->Value()};
    EXPECT_EQ(margins, (std::vector<int>{5, 6, 7, 8}));
    // The suffix follows the millimetre unit the fixture set.
    EXPECT_EQ(f.form->spedtLeftMargin->Suffix(), " mm");
    EXPECT_EQ(Captions(f.form->dbtnOutputType->Items()),
              (QStringList{"PDF-Datei", "XLS-Datei", "CSV-Datei", "Textdatei", "HTML-Datei",
                           "Excel XML-Datei", "RTF-Datei"}));
    EXPECT_EQ(Captions(f.form->dbtnPaperSize->Items()),
              (QStringList{"A2", "A3", "A4", "A5", "Benutzerdefiniert"}));
    // A5 keeps its sheet size in report pixels: 148 × 210 mm at 3.77953 per mm.
    EXPECT_EQ(Page().PaperWidth(), 560);
    EXPECT_EQ(Page().PaperHeight(), 794);
    // Loading planned no report.
    EXPECT_FALSE(f.ReportPlanned());
}

TEST(frmOutputTypeTest, ChoosingATypeChecksWidthsThenAnnouncesItThenRequestsAReport)
{
    struct TCase {
        TExportType Type;
        bool PageSetup;
    };
    // The list starts at CSV because PDF is already set, so every choice is a change, and it ends
    // at PDF again. CSV, text and HTML hide the page panel, while XLS, Excel XML, RTF and PDF show
    // it.
    const TCase cases[] = {{expCsv, false}, {expXls, true}, {expTxt, false}, {expHtml, false},
                           {expXml, true},  {expRtf, true}, {expPdf, true}};
    PageFixture f;
    for (const TCase& c : cases) {
        // Cleared per case so the check below sees only this choice's messages.
        f.hub->Msgs.clear();
        const int64_t planned = ActionStates().GenerateReport().Planned();
        // The export type value doubles as the drop-down item's ID.
        ChooseByKey(*f.form->dbtnOutputType, c.Type);
        EXPECT_EQ(Profile().ExportType(), c.Type);
        // Only the three IDs of interest are compared, in the order they were recorded: width
        // check, then announcement, then request.
        EXPECT_EQ(f.hub->Only({msgCheckColumnWidths, msgOutputTypeOrPageChanged, msgReportRequested}),
                  (std::vector<int>{msgCheckColumnWidths, msgOutputTypeOrPageChanged, msgReportRequested}))
            << c.Type;
        EXPECT_GT(ActionStates().GenerateReport().Planned(), planned) << c.Type;
        EXPECT_EQ(f.form->pnlPage->isVisible(), c.PageSetup) << c.Type;
    }
}

TEST(frmOutputTypeTest, CustomPaperShowsTheStripWith130AndAnotherPaperStoresItsTableSize)
{
    PageFixture f([] {
        Page().SetPaperSize(8);
        Page().SetPaperWidth(500); // a custom size of earlier, overwritten below
    });
    // Choosing the custom entry presets 130 × 130 in the strip and on the page, replacing the 500.
    ChooseByKey(*f.form->dbtnPaperSize, CustomPaperSize);
    EXPECT_TRUE(f.form->pnlCustomSize->isVisible());
    EXPECT_EQ(f.form->spedtPaperWidth->Value(), 130);
    EXPECT_EQ(f.form->spedtPaperHeight->Value(), 130);
    EXPECT_EQ(Page().PaperSize(), CustomPaperSize);
    EXPECT_EQ(Page().PaperWidth(), 130);
    EXPECT_EQ(Page().PaperHeight(), 130);
    // A paper change checks widths and requests a report.
    EXPECT_EQ(f.hub->Only({msgCheckColumnWidths, msgReportRequested}),
              (std::vector<int>{msgCheckColumnWidths, msgReportRequested}));
    EXPECT_TRUE(f.ReportPlanned());

    // The step is written straight to the page.
    Step(*f.form->spedtPaperWidth, Qt::Key_Up);
    EXPECT_EQ(Page().PaperWidth(), 131);

    // Code 9 is A4; 297 × 3.77953 ≈ 1122.5 gives the 1123 below.
    ChooseByKey(*f.form->dbtnPaperSize, 9);
    EXPECT_FALSE(f.form->pnlCustomSize->isVisible());
    // A4, 210 × 297 mm, at 3.77953 report pixels per mm, rounded up.
    EXPECT_EQ(Page().PaperSize(), 9);
    EXPECT_EQ(Page().PaperWidth(), 794);
    EXPECT_EQ(Page().PaperHeight(), 1123);
}

TEST(frmOutputTypeTest, AnUnlistedPaperCodeShowsNoFaceAndOneMarginWritesTheWholePage)
{
    PageFixture f([] {
        // This code is not in the drop-down's list, so the button shows no text and the custom
        // strip stays hidden.
        Page().SetPaperSize(AutomaticPaperSize);
        Page().SetPaperWidth(900);
        Page().SetPaperHeight(1200);
    });
    EXPECT_EQ(f.form->dbtnPaperSize->Text(), "");
    EXPECT_FALSE(f.form->pnlCustomSize->isVisible());
    // Behind the page's back: the write stores what the page shows.
    Page().Margins().SetAllValuesTo(3);
    Page().SetOrientation(poLandscape);
    Profile().SetExportType(expHtml);

    // One margin step writes everything the page shows. Margins become 10 with top at 11,
    // orientation portrait and type PDF, undoing the direct writes, while the paper code and its
    // 900 × 1200 size stay as stored.
    Step(*f.form->spedtTopMargin, Qt::Key_Up);
    EXPECT_EQ(Page().Margins().Left(), 10);
    EXPECT_EQ(Page().Margins().Right(), 10);
    EXPECT_EQ(Page().Margins().Top(), 11);
    EXPECT_EQ(Page().Margins().Bottom(), 10);
    EXPECT_EQ(Page().Orientation(), poPortrait);
    EXPECT_EQ(Profile().ExportType(), expPdf);
    EXPECT_EQ(Page().PaperSize(), AutomaticPaperSize);
    EXPECT_EQ(Page().PaperWidth(), 900);
    EXPECT_EQ(Page().PaperHeight(), 1200);
    EXPECT_TRUE(f.ReportPlanned());
    Step(*f.form->spedtTopMargin, Qt::Key_Down);
    EXPECT_EQ(Page().Margins().Top(), 10);
}

TEST(frmOutputTypeTest, TabWalksThePageInReadingOrderAndEnterTicksAnOrientation)
{
    // Custom paper makes the width and height fields visible, so they join the tab chain.
    PageFixture f([] { Page().SetPaperSize(CustomPaperSize); });
    TFormOutputType& p = *f.form;
    p.dbtnOutputType->setFocus();
    // Focus expected after each Tab, starting from the type drop-down; a spin edit takes focus in
    // its inner edit.
    const QList<QWidget*> walk{p.lblFormatOutputTypes,
                               p.dbtnPaperSize,
                               p.spedtPaperWidth->Edit(),
                               p.spedtPaperHeight->Edit(),
                               p.chkPortrait,
                               p.chkLandscape,
                               p.spedtLeftMargin->Edit(),
                               p.spedtRightMargin->Edit(),
                               p.spedtTopMargin->Edit(),
                               p.spedtBottomMargin->Edit()};
    for (QWidget* next : walk) {
        // Tab goes to whichever widget holds focus now, so each press moves on from the last.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    p.chkLandscape->setFocus();
    // Return ticks the focused box and unticks the other orientation.
    QTest::keyClick(p.chkLandscape, Qt::Key_Return);
    EXPECT_TRUE(p.chkLandscape->Checked());
    EXPECT_FALSE(p.chkPortrait->Checked());
    EXPECT_EQ(Page().Orientation(), poLandscape);
    EXPECT_TRUE(f.ReportPlanned());
    QTest::mouseClick(p.chkPortrait, Qt::LeftButton);
    EXPECT_EQ(Page().Orientation(), poPortrait);
}

TEST(frmOutputTypeTest, NumbersTypedBeyondTheLimitsAreClamped)
{
    PageFixture f([] { Page().SetPaperSize(CustomPaperSize); });
    const auto type = [](TKIVSpinEdit& AEdit, const char* AText) {
        // Selecting all makes the typed text replace the value, and Return commits it.
        AEdit.Edit()->setFocus();
        AEdit.Edit()->selectAll();
        QTest::keyClicks(AEdit.Edit(), QString::fromLatin1(AText));
        QTest::keyClick(AEdit.Edit(), Qt::Key_Return);
    };
    // 5000 is clamped to the margin maximum of 1000 mm.
    type(*f.form->spedtLeftMargin, "5000");
    EXPECT_EQ(f.form->spedtLeftMargin->Value(), 1000);
    EXPECT_EQ(Page().Margins().Left(), 1000);
    // 12 is raised to 130, so the custom preset is also the paper minimum.
    type(*f.form->spedtPaperWidth, "12");
    EXPECT_EQ(f.form->spedtPaperWidth->Value(), 130);
    EXPECT_EQ(Page().PaperWidth(), 130);
}

TEST(frmOutputTypeTest, TheLimitsAndTheCustomPresetAreMillimetresInTheCurrentUnit)
{
    struct TCase {
        TTypeUnit Unit;
        const char* Suffix;
        int Preset; // 130 mm
        int Max;    // 1000 mm
    };
    // 130 mm = 13 cm = 5.12 in = 368.5 pt (at 0.3527777 mm); 1000 mm = 39.4 in = 2834.6 pt.
    const TCase cases[] = {{typCentimeter, " cm", 13, 100},
                           {typInch, " \"", 5, 39},
                           {typPoint, " Pkt.", 369, 2835},
                           {typMillimeter, " mm", 130, 1000}};
    // One fixture serves all cases, so each SwitchUnit converts from the previous case's unit.
    PageFixture f;
    for (const TCase& c : cases) {
        f.SwitchUnit(c.Unit);
        EXPECT_EQ(f.form->spedtBottomMargin->Suffix(), c.Suffix) << c.Unit;
        EXPECT_EQ(f.form->spedtPaperWidth->MinValue(), c.Preset) << c.Unit;
        EXPECT_EQ(f.form->spedtPaperHeight->MaxValue(), c.Max) << c.Unit;
        EXPECT_EQ(f.form->spedtTopMargin->MinValue(), 0) << c.Unit;
        EXPECT_EQ(f.form->spedtTopMargin->MaxValue(), c.Max) << c.Unit;
        // Choosing custom stores the preset in the current unit; returning to code 9 makes the
        // next case's custom choice a change again.
        ChooseByKey(*f.form->dbtnPaperSize, CustomPaperSize);
        EXPECT_EQ(Page().PaperWidth(), c.Preset) << c.Unit;
        EXPECT_EQ(Page().PaperHeight(), c.Preset) << c.Unit;
        ChooseByKey(*f.form->dbtnPaperSize, 9);
    }
}

TEST(frmOutputTypeTest, AfterASwitchToPointsAWideCustomSheetSurvivesAMarginChange)
{
    PageFixture f([] {
        Page().SetPaperSize(CustomPaperSize);
        Page().SetPaperWidth(400);
        Page().SetPaperHeight(500);
    });
    // The unit switch converts the shown values and plans no report.
    f.SwitchUnit(typPoint);
    // 400 mm = 1133.9 pt, 500 mm = 1417.3 pt, 10 mm = 28.3 pt.
    EXPECT_EQ(f.form->spedtPaperWidth->Value(), 1134);
    EXPECT_EQ(f.form->spedtPaperHeight->Value(), 1417);
    EXPECT_EQ(f.form->spedtLeftMargin->Value(), 28);
    EXPECT_FALSE(f.ReportPlanned());

    // 1134 exceeds the millimetre maximum of 1000 but not the point maximum of 2835, so the write
    // keeps the sheet as it is.
    Step(*f.form->spedtLeftMargin, Qt::Key_Up);
    EXPECT_EQ(Page().Margins().Left(), 29);
    EXPECT_EQ(Page().Margins().Right(), 28);
    EXPECT_EQ(Page().PaperWidth(), 1134);
    EXPECT_EQ(Page().PaperHeight(), 1417);
}

TEST(frmOutputTypeTest, ValuesLoadedBeforeTheOptionsKeepTheirSizeOnceTheUnitArrives)
{
    // At start the profile is loaded before the options: the page first sees it
    // with the default unit, and the options' unit arrives with the language.
    PageFixture f([] {
        // Values written as points, then the unit is set back to millimetres before the form
        // loads, so the form first shows them against millimetre limits: 1500 shows as the maximum
        // 1000.
        Options().SetTypeUnit(typPoint);
        Page().SetPaperSize(CustomPaperSize);
        Page().SetPaperWidth(1500);
        Page().SetPaperHeight(2000);
        Options().SetTypeUnit(typMillimeter);
    });
    EXPECT_EQ(f.form->spedtPaperWidth->Value(), 1000);
    // The unit arrives with the language message and without UpdateValues, so the stored 1500 and
    // 2000 now count as points and show unclamped.
    Options().SetTypeUnit(typPoint);
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(f.form->spedtPaperWidth->Value(), 1500);
    EXPECT_EQ(f.form->spedtPaperHeight->Value(), 2000);
    // A later write stores the sizes as loaded, not the 1000 shown earlier.
    Step(*f.form->spedtBottomMargin, Qt::Key_Up);
    EXPECT_EQ(Page().PaperWidth(), 1500);
    EXPECT_EQ(Page().PaperHeight(), 2000);
}

TEST(frmOutputTypeTest, EnglishHeadsTheOrientationWithItsOwnWordAndTranslatesTheLists)
{
    PageFixture f;
    // The hooks and roots are global; they let the language manager reach this form's controls and
    // are cleared at the end.
    LanguageManager().SetControlTextHooks(ControlTextHooks());
    SetControlRootsProvider([&f] { return TControlRoots{f.form.get()}; });
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    LanguageManager().SetLanguage(lngEn);
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(f.form->lblOrientationDescr->Caption(), "Orientation:");
    EXPECT_EQ(f.form->lblMarginsDescr->Caption(), "Margins:");
    EXPECT_EQ(f.form->dbtnOutputType->Text(), "PDF file");
    EXPECT_EQ(Captions(f.form->dbtnPaperSize->Items()).last(), "Custom");
    // The link follows the drop-down, which follows its shorter label.
    EXPECT_EQ(f.form->dbtnOutputType->x(), f.form->lblFormatOutputDescr->x() +
                                               f.form->lblFormatOutputDescr->GetCaptionWidth() +
                                               ScaleValue(20));
    EXPECT_EQ(f.form->lblFormatOutputTypes->x(),
              f.form->dbtnOutputType->x() + f.form->dbtnOutputType->width() + ScaleValue(15));

    // Switching back to German restores the German texts.
    LanguageManager().SetLanguage(lngDe);
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(f.form->lblOrientationDescr->Caption(), "Ausrichtung:");
    EXPECT_EQ(f.form->dbtnOutputType->Text(), "PDF-Datei");
    LanguageManager().SetControlTextHooks({});
    SetControlRootsProvider({});
}

TEST(frmOutputTypeTest, EveryTextCarryingPartHasAPathOfItsOwn)
{
    PageFixture f;
    // With the form as the only root, the list of path problems must be empty.
    EXPECT_EQ(ControlPathProblems(TControlRoots{f.form.get()}), QStringList());
}

} // namespace
