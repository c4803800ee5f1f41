/*
 * Checks the export settings dialog and its six pages (CSV, PDF, XLS, HTML, XML, RTF), built the
 * way the program builds them. Each test starts from a known baseline in the global
 * `Settings().FrExport()`, set again on tear-down. `TExportDialog` opens the dialog on a page and
 * drives its controls with real clicks and keys. Only OK may write the page controls back into the
 * settings; Escape and the close box discard the edits, and reopening reloads the stored values.
 * Further tests cover page selection by export type, tab and Ctrl+Tab order, hidden check boxes,
 * language switching through the control-text walk, the report request sent by OK, and tab sizes
 * at two pixel densities.
 */
#include "ui/frmExport.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KIVCmdButton.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KivEdit.h"
#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uUser.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppDpi.h"
#include "rtl/CSV.h"
#include "rtl/Translation.h"
#include "ui/frmExportCsv.h"
#include "ui/frmExportHtml.h"
#include "ui/frmExportPdf.h"
#include "ui/frmExportRtf.h"
#include "ui/frmExportXls.h"
#include "ui/frmExportXml.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

/// Known stored values, each unlike its default where that matters, so a page that
/// loads or stores the wrong setting shows.
void SetStoredBaseline()
{
    // Every setter writes into the shared global settings, which all tests in this file read and
    // change.
    TFRExport& e = Settings().FrExport();
    e.CSVInfo().SetDelimType(cdtSemicolon);
    e.CSVInfo().SetDelimiter(";");
    e.CSVInfo().SetForcedQuotes(false);
    // Non-empty texts, so an edit that stores nothing, or stores into the wrong field, is visible.
    e.PdfInfo().Description().SetTitle("Titel");
    e.PdfInfo().Description().SetCreator("Ich");
    e.PdfInfo().Description().SetSubject("Liste");
    e.PdfInfo().Description().SetKeywords("a, b");
    e.PdfInfo().Description().SetProducer("Quillmere");
    // Neighbouring display flags alternate, so toggling all of them in one test shows any box
    // bound to the wrong setting.
    e.PdfInfo().Display().SetFitWindow(false);
    e.PdfInfo().Display().SetCenterWindow(true);
    e.PdfInfo().Display().SetHideMenubar(false);
    e.PdfInfo().Display().SetHideToolbar(true);
    e.PdfInfo().Display().SetHideWindowUI(false);
    e.PdfInfo().OtherSettings().SetCompressed(true);
    e.XLSInfo().SetExportStyles(true);
    e.XLSInfo().SetPageBreaks(false);
    e.XLSInfo().SetGridLines(true);
    e.HTMLInfo().SetCentered(false);
    e.HTMLInfo().SetExportStyles(true);
    e.XMLInfo().SetExportStyles(false);
    e.RTFInfo().SetCreator("Quillmere");
    e.RTFInfo().SetExportPageBreaks(false);
    e.RTFInfo().SetSuppressHeadersFooters(true);
}

/// The dialog with its six pages, as the program builds it.
struct TExportDialog {
    // Held by value; the page pointers below point at its children and live only as long as this
    // object.
    TFormExport dialog;
    TFormExportCsv* csv;
    TFormExportPdf* pdf;
    TFormExportXls* xls;
    TFormExportHtml* html;
    TFormExportXml* xml;
    TFormExportRtf* rtf;

    TExportDialog()
    {
        // The page lookups rely on the object names `CreateExportPages` gives; a missing page
        // leaves its pointer null.
        CreateExportPages(dialog);
        csv = dialog.findChild<TFormExportCsv*>("FormExportCsv");
        pdf = dialog.findChild<TFormExportPdf*>("FormExportPdf");
        xls = dialog.findChild<TFormExportXls*>("FormExportXls");
        html = dialog.findChild<TFormExportHtml*>("FormExportHtml");
        xml = dialog.findChild<TFormExportXml*>("FormExportXml");
        rtf = dialog.findChild<TFormExportRtf*>("FormExportRtf");
    }

    void Open(TExportType page = expCsv)
    {
        // The page is chosen before `show`, so the dialog opens on it.
        dialog.SetActivePage(page);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void ClickOk() { QTest::mouseClick(dialog.btnOk, Qt::LeftButton); }

    /// Opens the delimiter menu with a click and chooses the item of that type.
    void ChooseDelimiter(TCsvDelimType type)
    {
        // The click is what opens the drop-down's popup, which must be visible before an item is
        // triggered.
        QTest::mouseClick(csv->dbtnDelim, Qt::LeftButton);
        QMenu* menu = csv->dbtnDelim->PopupMenu();
        ASSERT_TRUE(menu->isVisible());
        for (QAction* action : menu->actions())
            if (action->data().toInt() == type) {
                action->trigger();
                // `trigger` does not close a popup menu, so it is hidden here to keep it from
                // catching later input.
                menu->hide();
                return;
            }
        // Reached only when no item has that type; the test then fails.
        FAIL() << "no menu item for delimiter type " << type;
    }
};

/// Replaces the whole text of an edit as the user does: select all, type.
void TypeInto(TKIVEdit* edit, const QString& text)
{
    // Keys go to the inner edit, which is the widget that holds focus and text.
    TBasicEdit* inner = edit->Edit();
    inner->setFocus();
    QTest::keyClick(inner, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty string would leave the selected text in place, so Delete is used to empty
    // the edit.
    if (text.isEmpty())
        QTest::keyClick(inner, Qt::Key_Delete);
    else
        QTest::keyClicks(inner, text);
}

/// Clicks a check box on its box, where a click toggles it.
void ClickBox(QCheckBox* box)
{
    // The point is 8 pixels from the left edge, halfway down the box, where the click lands on the
    // box itself and not on the caption text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

class FormExportTest : public ::testing::Test {
protected:
    // Both hooks reset the baseline, so a test that stores through OK cannot leak settings into
    // the next one.
    void SetUp() override { SetStoredBaseline(); }
    void TearDown() override { SetStoredBaseline(); }
};

TEST_F(FormExportTest, CustomDelimiterShowsItsEditPrefilledAndOtherTypesHideIt)
{
    TExportDialog d;
    d.Open(expCsv);
    // `TextId` is the delimiter type; the semicolon comes from the baseline.
    EXPECT_EQ(d.csv->dbtnDelim->TextId(), cdtSemicolon);
    EXPECT_FALSE(d.csv->edtDelim->isVisible());

    d.ChooseDelimiter(cdtOther);
    EXPECT_EQ(d.csv->dbtnDelim->TextId(), cdtOther);
    EXPECT_TRUE(d.csv->edtDelim->isVisible());
    // The stored delimiter fills the custom edit, so switching to Custom does not start from an
    // empty field.
    EXPECT_EQ(d.csv->edtDelim->Text(), ";"); // the delimiter stored before

    d.ChooseDelimiter(cdtTab);
    EXPECT_FALSE(d.csv->edtDelim->isVisible());
}

TEST_F(FormExportTest, StoredCustomDelimiterOpensWithItsEditShown)
{
    // Stored before the dialog is built, so the loading path has to show the custom edit on its
    // own.
    Settings().FrExport().CSVInfo().SetDelimType(cdtOther);
    Settings().FrExport().CSVInfo().SetDelimiter("|");
    TExportDialog d;
    d.Open(expCsv);
    EXPECT_TRUE(d.csv->edtDelim->isVisible());
    EXPECT_EQ(d.csv->edtDelim->Text(), "|");
    // German is the active language, so the custom type reads "Benutzerdefiniert".
    EXPECT_EQ(d.csv->dbtnDelim->Text(), "Benutzerdefiniert");
}

TEST_F(FormExportTest, ClosingWithoutOkStoresNothingAndReopeningShowsTheStoredValues)
{
    TExportDialog d;
    d.Open(expPdf);
    // Edits are spread over three pages, so the discard is checked page by page and not only on
    // the page that is shown.
    TypeInto(d.pdf->edtTitle, "verworfen");
    d.dialog.SetActivePage(expCsv);
    d.ChooseDelimiter(cdtOther);
    TypeInto(d.csv->edtDelim, "#");
    ClickBox(d.csv->chkForcedQuotes);
    d.dialog.SetActivePage(expHtml);
    ClickBox(d.html->chkCentered);
    // Asserted so the later "unchecked" expectation proves a discard and not a missed click.
    ASSERT_TRUE(d.html->chkCentered->isChecked());

    // Escape acts as the close box.
    QTest::keyClick(&d.dialog, Qt::Key_Escape);
    EXPECT_FALSE(d.dialog.isVisible());
    const TFRExport& e = Settings().FrExport();
    EXPECT_EQ(e.PdfInfo().Description().Title(), "Titel");
    EXPECT_EQ(e.CSVInfo().DelimType(), cdtSemicolon);
    EXPECT_FALSE(e.CSVInfo().ForcedQuotes());
    EXPECT_FALSE(e.HTMLInfo().Centered());

    // Reopening shows the stored values, so the pages reload on each showing instead of keeping
    // the discarded input.
    d.Open(expCsv);
    EXPECT_EQ(d.pdf->edtTitle->Text(), "Titel");
    EXPECT_EQ(d.csv->dbtnDelim->TextId(), cdtSemicolon);
    EXPECT_FALSE(d.csv->edtDelim->isVisible());
    EXPECT_FALSE(d.csv->chkForcedQuotes->isChecked());
    EXPECT_FALSE(d.html->chkCentered->isChecked());
}

TEST_F(FormExportTest, SetActivePageSelectsTheTypesPageAndKeepsItForTextAndNone)
{
    TExportDialog d;
    // Each export type maps to its page; `expTxt` and `expNone` keep whatever page was current,
    // which is RTF after the row just before them.
    const struct {
        TExportType type;
        TabPagerPage* expected;
    } cases[] = {{expCsv, d.dialog.tbsCsv},   {expPdf, d.dialog.tbsPdf}, {expXls, d.dialog.tbsXls},
                 {expHtml, d.dialog.tbsHtml}, {expXml, d.dialog.tbsXml}, {expRtf, d.dialog.tbsRtf},
                 {expTxt, d.dialog.tbsRtf},   {expNone, d.dialog.tbsRtf}};
    for (const auto& c : cases) {
        d.dialog.SetActivePage(c.type);
        EXPECT_EQ(d.dialog.pcSettings->currentPage(), c.expected) << "type " << c.type;
    }
    d.dialog.SetActivePage(expPdf);
    // After PDF, `expTxt` must leave the PDF page in place, which proves it keeps the current page
    // rather than always picking RTF.
    d.dialog.SetActivePage(expTxt);
    EXPECT_EQ(d.dialog.pcSettings->currentPage()->caption(), "PDF");
}

TEST_F(FormExportTest, EveryPageStoresWhatItsControlsShowOnOk)
{
    // Quotes, braces, angle brackets, an ampersand and a backslash are all markup in some export
    // format; they must be stored verbatim.
    const QString quoted = QStringLiteral("Er sagte \"ja\" {x} <b> & \\par");
    // "Produzent " repeated 60 times gives 600 characters, to show that long text is stored
    // without being cut.
    const QString longProducer = QString("Produzent ").repeated(60);
    struct TRow {
        const char* name;
        TExportType page;
        std::function<void(TExportDialog&)> change;
        std::function<void(const TFRExport&)> check;
    };
    // A plain pointer to `ClickBox`, captured by reference in the lambdas below.
    const auto click = &ClickBox;
    // Hidden check boxes cannot be reached by the user; they keep what they loaded.
    const TRow rows[] = {
        {"csv custom", expCsv,
         [](TExportDialog& d) {
             d.ChooseDelimiter(cdtOther);
             TypeInto(d.csv->edtDelim, "|");
             ClickBox(d.csv->chkForcedQuotes);
         },
         [](const TFRExport& e) {
             EXPECT_EQ(e.CSVInfo().DelimType(), cdtOther);
             EXPECT_EQ(e.CSVInfo().Delimiter(), "|");
             EXPECT_TRUE(e.CSVInfo().ForcedQuotes());
         }},
        {"csv empty custom delimiter stored as typed", expCsv,
         [](TExportDialog& d) {
             d.ChooseDelimiter(cdtOther);
             // An empty custom delimiter is stored empty and not replaced by the delimiter shown
             // before.
             TypeInto(d.csv->edtDelim, "");
         },
         [](const TFRExport& e) {
             EXPECT_EQ(e.CSVInfo().DelimType(), cdtOther);
             EXPECT_EQ(e.CSVInfo().Delimiter(), "");
         }},
        {"csv table type", expCsv, [](TExportDialog& d) { d.ChooseDelimiter(cdtColon); },
         [](const TFRExport& e) {
             // A fixed delimiter type also stores its character: choosing Colon gives ':'.
             EXPECT_EQ(e.CSVInfo().DelimType(), cdtColon);
             EXPECT_EQ(e.CSVInfo().Delimiter(), ":");
         }},
        {"pdf description", expPdf,
         [&](TExportDialog& d) {
             TypeInto(d.pdf->edtTitle, quoted);
             TypeInto(d.pdf->edtCreator, "Anna");
             TypeInto(d.pdf->edtSubject, "");
             TypeInto(d.pdf->edtKeywords, "x; y");
             TypeInto(d.pdf->edtProducer, longProducer);
         },
         [&](const TFRExport& e) {
             const TPdfInfo::TDescription& s = e.PdfInfo().Description();
             EXPECT_EQ(s.Title(), quoted);
             EXPECT_EQ(s.Creator(), "Anna");
             EXPECT_EQ(s.Subject(), "");
             EXPECT_EQ(s.Keywords(), "x; y");
             EXPECT_EQ(s.Producer(), longProducer);
         }},
        {"pdf display and compression", expPdf,
         [&](TExportDialog& d) {
             // The PDF page has its own inner tabs; each one is made current so its boxes are
             // visible and take the clicks.
             d.pdf->pcOutput->setCurrentPage(d.pdf->tbsDisplay);
             for (QCheckBox* box : {d.pdf->chkFitWindow, d.pdf->chkCenterWindow, d.pdf->chkHideMenubar,
                                    d.pdf->chkHideToolbar, d.pdf->chkHideWindowUI})
                 click(box);
             d.pdf->pcOutput->setCurrentPage(d.pdf->tbsAdvanced);
             click(d.pdf->chkCompressed);
         },
         [](const TFRExport& e) {
             const TPdfInfo& p = e.PdfInfo();
             // Each expected flag is the inverse of its baseline value, one per clicked box.
             EXPECT_TRUE(p.Display().FitWindow());
             EXPECT_FALSE(p.Display().CenterWindow());
             EXPECT_TRUE(p.Display().HideMenubar());
             EXPECT_FALSE(p.Display().HideToolbar());
             EXPECT_TRUE(p.Display().HideWindowUI());
             EXPECT_FALSE(p.OtherSettings().Compressed());
         }},
        {"xls", expXls, [&](TExportDialog& d) { click(d.xls->chkExportStyles); },
         [](const TFRExport& e) {
             EXPECT_FALSE(e.XLSInfo().ExportStyles());
             // `PageBreaks` and `GridLines` belong to hidden boxes, so OK writes back their
             // baseline values of false and true.
             EXPECT_FALSE(e.XLSInfo().PageBreaks());
             EXPECT_TRUE(e.XLSInfo().GridLines());
         }},
        {"html", expHtml,
         [&](TExportDialog& d) {
             click(d.html->chkCentered);
             click(d.html->chkExportStyles);
         },
         [](const TFRExport& e) {
             EXPECT_TRUE(e.HTMLInfo().Centered());
             EXPECT_FALSE(e.HTMLInfo().ExportStyles());
         }},
        {"xml", expXml, [&](TExportDialog& d) { click(d.xml->chkExportStyles); },
         [](const TFRExport& e) { EXPECT_TRUE(e.XMLInfo().ExportStyles()); }},
        {"rtf", expRtf, [&](TExportDialog& d) { TypeInto(d.rtf->edtCreator, "{\\rtf1 <Buero>}"); },
         [](const TFRExport& e) {
             EXPECT_EQ(e.RTFInfo().Creator(), "{\\rtf1 <Buero>}");
             EXPECT_FALSE(e.RTFInfo().ExportPageBreaks());
             EXPECT_TRUE(e.RTFInfo().SuppressHeadersFooters());
         }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset on each row because the previous row's OK already wrote its changes into the
        // settings.
        SetStoredBaseline();
        TExportDialog d;
        d.Open(row.page);
        row.change(d);
        d.ClickOk();
        EXPECT_FALSE(d.dialog.isVisible());
        row.check(Settings().FrExport());
    }
}

TEST_F(FormExportTest, StoredTextsWithLineBreaksComeBackUnchangedThroughOk)
{
    TFRExport& e = Settings().FrExport();
    // Both texts carry line breaks; OK, pressed on the RTF page, must write them back unchanged
    // even though the PDF keywords edit was never touched.
    e.PdfInfo().Description().SetKeywords("eins\nzwei");
    e.RTFInfo().SetCreator("a\r\nb");
    TExportDialog d;
    d.Open(expRtf);
    d.ClickOk();
    EXPECT_EQ(e.PdfInfo().Description().Keywords(), "eins\nzwei");
    EXPECT_EQ(e.RTFInfo().Creator(), "a\r\nb");
}

TEST_F(FormExportTest, HiddenCheckBoxesLoadAndStoreTheirSettings)
{
    TFRExport& e = Settings().FrExport();
    e.XLSInfo().SetPageBreaks(true);
    e.XLSInfo().SetGridLines(false);
    e.RTFInfo().SetExportPageBreaks(true);
    e.RTFInfo().SetSuppressHeadersFooters(false);
    TExportDialog d;
    d.Open(expXls);
    // The boxes are hidden but still loaded: each one shows the value set just above.
    EXPECT_FALSE(d.xls->chkPageBreaks->isVisible());
    EXPECT_FALSE(d.rtf->chkSuppressHeadersFooters->isVisible());
    EXPECT_TRUE(d.xls->chkPageBreaks->isChecked());
    EXPECT_FALSE(d.xls->chkGridLines->isChecked());
    EXPECT_TRUE(d.rtf->chkExportPageBreaks->isChecked());
    EXPECT_FALSE(d.rtf->chkSuppressHeadersFooters->isChecked());

    // Changed behind the dialog's back, then stored by OK: the boxes write what they show.
    e.XLSInfo().SetPageBreaks(false);
    e.XLSInfo().SetGridLines(true);
    e.RTFInfo().SetExportPageBreaks(false);
    e.RTFInfo().SetSuppressHeadersFooters(true);
    // OK writes what the boxes show, so every value changed after opening is undone.
    d.ClickOk();
    EXPECT_TRUE(e.XLSInfo().PageBreaks());
    EXPECT_FALSE(e.XLSInfo().GridLines());
    EXPECT_TRUE(e.RTFInfo().ExportPageBreaks());
    EXPECT_FALSE(e.RTFInfo().SuppressHeadersFooters());
}

TEST_F(FormExportTest, EnterOnTheFocusedOkButtonApplies)
{
    TExportDialog d;
    d.Open(expXml);
    ClickBox(d.xml->chkExportStyles);
    // The focus is set first so that Return goes to OK and not to the check box clicked just
    // before.
    d.dialog.btnOk->setFocus();
    QTest::keyClick(d.dialog.btnOk, Qt::Key_Return);
    EXPECT_FALSE(d.dialog.isVisible());
    EXPECT_TRUE(Settings().FrExport().XMLInfo().ExportStyles());
}

TEST_F(FormExportTest, TabWalksTheCsvPageInVisualOrderBeforeOk)
{
    // A custom delimiter makes the delimiter edit visible, which puts it into the tab chain
    // checked below.
    Settings().FrExport().CSVInfo().SetDelimType(cdtOther);
    TExportDialog d;
    d.Open(expCsv);
    d.dialog.pcSettings->tabStrip()->setFocus();
    // Order after the tab strip: drop-down, custom edit, forced-quotes box, OK, then back around
    // to the tab strip.
    const QWidget* expected[] = {d.csv->dbtnDelim, d.csv->edtDelim->Edit(), d.csv->chkForcedQuotes,
                                 d.dialog.btnOk, d.dialog.pcSettings->tabStrip()};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    d.dialog.SetActivePage(expXls);
    d.dialog.pcSettings->tabStrip()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.xls->chkExportStyles);
    // Space toggles the focused box; the baseline value of true becomes false.
    QTest::keyClick(d.xls->chkExportStyles, Qt::Key_Space);
    EXPECT_FALSE(d.xls->chkExportStyles->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.dialog.btnOk); // the hidden boxes are skipped
}

TEST_F(FormExportTest, CtrlTabWalksTheSixPagesAndTheArrowsWalkThePdfPagesTabs)
{
    TExportDialog d;
    d.Open(expCsv);
    d.dialog.pcSettings->tabStrip()->setFocus();
    QStringList walked;
    // Starting on CSV, six Ctrl+Tab steps pass the other five pages and wrap back to CSV.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        walked << d.dialog.pcSettings->currentPage()->caption();
    }
    EXPECT_EQ(walked, QStringList({"PDF", "XLS", "HTML", "XML", "RTF", "CSV"}));

    d.dialog.SetActivePage(expPdf);
    QWidget* column = d.pdf->pcOutput->tabStrip();
    column->setFocus();
    QTest::keyClick(column, Qt::Key_Down);
    // From the first inner tab, two Down presses reach the third tab (Advanced) and one Up returns
    // to Display.
    QTest::keyClick(column, Qt::Key_Down);
    EXPECT_EQ(d.pdf->pcOutput->currentPage(), d.pdf->tbsAdvanced);
    QTest::keyClick(column, Qt::Key_Up);
    EXPECT_EQ(d.pdf->pcOutput->currentPage(), d.pdf->tbsDisplay);
    // Tab goes on from the column into the shown page, in visual order.
    QTest::keyClick(column, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d.pdf->chkFitWindow);
    QTest::keyClick(d.pdf->chkFitWindow, Qt::Key_Space);
    // The baseline has `FitWindow` false, so one Space press makes it checked.
    EXPECT_TRUE(d.pdf->chkFitWindow->isChecked());
}

/// The program's language switch on the dialog and its pages: the window text walk
/// over them as the application's roots, the translation table, then the notice.
class TLanguageSwitch {
public:
    // Copies the language manager so the destructor can put back its prior state.
    explicit TLanguageSwitch(TExportDialog& d) : FSaved(LanguageManager())
    {
        // The lambda holds `d` by reference, so this object must be destroyed before the dialog it
        // walks.
        SetControlRootsProvider(
            [&d] { return TControlRoots{&d.dialog, d.csv, d.pdf, d.xls, d.html, d.xml, d.rtf}; });
        // Hooks are set before `Load`, so the walk records the controls' texts when the table is
        // read.
        LanguageManager().SetControlTextHooks(ControlTextHooks());
        LanguageManager().Load(QM_SOURCE_DIR "/resources/languages.xml");
    }
    ~TLanguageSwitch()
    {
        // Cleared so later tests do not walk widgets that have already been destroyed.
        SetControlRootsProvider({});
        LanguageManager() = FSaved;
    }
    void To(TLanguageType language)
    {
        LanguageManager().SetLanguage(language);
        // The language-changed notice is what makes the pages re-caption and re-lay out their
        // controls.
        Messenger().InformReceivers(msgLanguageChanged);
    }

private:
    TLanguageManager FSaved;
};

TEST_F(FormExportTest, EveryTextOfTheDialogAndItsPagesHasAPathOfItsOwn)
{
    TExportDialog d;
    // An empty list means that no text-carrying control shares a path or lacks one.
    EXPECT_EQ(ControlPathProblems({&d.dialog, d.csv, d.pdf, d.xls, d.html, d.xml, d.rtf}), QStringList());
}

TEST_F(FormExportTest, LanguageChangeRecaptionsTheDelimitersKeepsTheChoiceAndMovesTheRtfEdit)
{
    TExportDialog d;
    d.Open(expCsv);
    // Chosen before the switch, so the test can show that the choice outlives re-captioning.
    d.ChooseDelimiter(cdtColon);
    TLanguageSwitch language(d);
    language.To(lngEn);

    QStringList captions;
    const TPmItemDataList& items = d.csv->dbtnDelim->Items();
    for (int i = 0; i < items.Count(); ++i)
        captions << items.Items(i)->Caption();
    // The captions keep the menu order: comma, tab, colon, semicolon, custom.
    EXPECT_EQ(captions, QStringList({"Comma", "Tab", "Colon", "Semicolon", "Custom"}));
    EXPECT_EQ(d.csv->dbtnDelim->TextId(), cdtColon);
    EXPECT_EQ(d.csv->dbtnDelim->Text(), "Colon");
    EXPECT_EQ(d.dialog.windowTitle(), "Set up output types");
    EXPECT_EQ(d.pdf->tbsDisplay->caption(), "Page display");

    const TKIVLabel* label = d.rtf->lblCreatorDescr;
    EXPECT_EQ(label->Caption(), "RTF document created by:");
    EXPECT_EQ(label->width(), label->GetCaptionWidth());
    // The label is sized to its caption and the edit placed a scaled 20 pixels after it; the same
    // check after the German switch shows this layout is redone for each language.
    EXPECT_EQ(d.rtf->edtCreator->x(), label->x() + label->width() + ScaleValue(20));

    language.To(lngDe);
    EXPECT_EQ(d.csv->dbtnDelim->Text(), "Doppelpunkt");
    EXPECT_EQ(label->Caption(), "RTF erstellt mit:");
    EXPECT_EQ(d.rtf->edtCreator->x(), label->x() + label->width() + ScaleValue(20));
}

class TReportRequests : public IReceiveMessages {
public:
    TReportRequests() { Messenger().AddReceiver(this); }
    ~TReportRequests() override { Messenger().RemoveReceiver(this); }
    // Counts only report requests and ignores every other message.
    void OnMessage(const TMsgInfo& AMsg) override { Count += AMsg.Msg == msgReportRequested ? 1 : 0; }
    int Count = 0;
};

TEST_F(FormExportTest, OkSendsOneReportRequestAndPlansTheReport)
{
    TExportDialog d;
    d.Open(expCsv);
    TReportRequests requests;
    // `Planned` is a counter that OK must raise.
    const int64_t plannedBefore = ActionStates().GenerateReport().Planned();
    d.ClickOk();
    EXPECT_EQ(requests.Count, 1);
    EXPECT_GT(ActionStates().GenerateReport().Planned(), plannedBefore);

    // Closing without OK asks for nothing.
    d.Open(expCsv);
    // Closing without OK must leave the request count at one.
    d.dialog.close();
    EXPECT_EQ(requests.Count, 1);
}

TEST_F(FormExportTest, ThePdfPagesLeftTabsAreScaledOnceFromTheirDesignSize)
{
    const struct {
        double ppi;
        QSize tab;
        int dialogTabHeight;
    } cases[] = {{96, {120, 19}, 26}, {120, {150, 24}, 32}};
    for (const auto& c : cases) {
        // Sets the pixel density for this case only; the dialog is built inside the scope so it
        // uses that density.
        const TScopedPixelsPerInch ppi(c.ppi);
        TExportDialog d;
        d.Open(expPdf);
        d.dialog.hide();
        d.Open(expPdf); // a second showing scales nothing again
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.pdf->pcOutput->tabRect(i).size(), c.tab) << c.ppi << " dpi, tab " << i;
        EXPECT_EQ(d.dialog.pcSettings->tabRowRect().height(), c.dialogTabHeight) << c.ppi << " dpi";
        EXPECT_TRUE(d.dialog.pcSettings->isTabVisible(2)); // XLS output needs no spreadsheet program
    }
}

} // namespace
