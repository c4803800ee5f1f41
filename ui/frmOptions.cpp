/*
 * Builds and runs the options dialog: a three-page pager (language and update check, column width
 * unit, three exclusion lists with their switches) above OK, Abort and Apply buttons. Each
 * program-initiated show reloads the options from the file, unless an earlier save failed, and
 * fills the controls with their signals blocked. It also records the language and the unit in use.
 * Every edit re-runs updateControlStates, which enables Apply only while some control differs from
 * the options. acSaveExecute writes all controls into the options, saves them, converts the
 * profile's lengths when the unit changed, and sends the exclusion, width-unit and language
 * messages. OK applies and closes; Abort closes without applying.
 */
#include "ui/frmOptions.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "engine/uUser.h"
#include "platform/widgets/TabPager.h"
#include "rtl/Exceptions.h"
#include "rtl/GraphicColors.h"
#include "rtl/StringsUtils.h"
#include "rtl/System.h"
#include "ui/UiServices.h"
#include "ui/uFormParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>

#include <optional>

namespace {

// InitFormOptions registers every one of these texts except txtOk for translation.
const QString txtCaption = QStringLiteral("Optionen");
const QString txtHeading = QStringLiteral("Programmeinstellungen anpassen");
const QString txtProgram = QStringLiteral("Programm");
const QString txtGeneral = QStringLiteral("Allgemein");
const QString txtExclusion = QStringLiteral("Ausschluss-Filter");
const QString txtLanguage = QStringLiteral("Sprache:");
const QString txtGerman = QStringLiteral("Deutsch");
const QString txtEnglish = QStringLiteral("English");
const QString txtCheckForUpdates = QStringLiteral("Beim Programmstart nach Aktualisierungen suchen");
const QString txtTypeUnit = QStringLiteral("Spaltenbreite in folgender Einheit anzeigen:");
const QString txtPaths = QStringLiteral("Pfade");
const QString txtNames = QStringLiteral("Dateinamen");
const QString txtExts = QStringLiteral("Dateiendungen");
const QString txtExclHint = QStringLiteral("Hinweis: Werte bitte zeilenweise eingeben");
const QString txtOk = QStringLiteral("OK");
const QString txtAbort = QStringLiteral("Abbrechen");
const QString txtSave = QStringLiteral("Übernehmen");

constexpr TColor DialogColor = 0xF7F1EA;
constexpr TColor PageColor = 0xFBF8F4;
constexpr TColor TitleColor = 0x5C2F23;
// Design sizes at 120 dpi: the client area, the tab height, the buttons.
constexpr int DialogWidth = 649;
constexpr int DialogHeight = 442;
constexpr int TabHeight = 30;
constexpr int ButtonWidth = 129;
constexpr int ButtonHeight = 29;
// The room between the language label and its combo box, in screen pixels.
constexpr int LanguageBoxGap = 7;

/// The edit's text as typed, one entry per line: the document's raw text with its
/// line and paragraph breaks as line feeds (the plain-text view would also turn a
/// no-break space into a blank).
QString MemoText(const QPlainTextEdit& AMemo)
{
    // For example, "a", a paragraph separator and "b" become "a\nb". A no-break space is kept as
    // it is, so the encoded value matches what was typed.
    QString text = AMemo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QCheckBox* NewCheckBox(QWidget* AParent, const char* AName, const QString& ACaption,
                       const TScaleGeometry& ADesign)
{
    auto* box = new QCheckBox(ACaption, AParent);
    box->setObjectName(QLatin1String(AName));
    PlaceControl(*box, ADesign);
    return box;
}

// The list always shows a vertical scroll bar and never a horizontal one.
QPlainTextEdit* NewMemo(QWidget* AParent, const char* AName, const TScaleGeometry& ADesign)
{
    auto* memo = new QPlainTextEdit(AParent);
    memo->setObjectName(QLatin1String(AName));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the list, as in every other field of the dialog.
    memo->setTabChangesFocus(true);
    PlaceControl(*memo, ADesign);
    return memo;
}

// Every dialog button gets the same fixed, scaled size, so the row lines up whatever the caption.
TKIVSingleCmdButton* NewButton(QWidget* AParent, const char* AName, const QString& ACaption)
{
    auto* button = new TKIVSingleCmdButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetCaption(ACaption);
    button->SetTabStop(true);
    button->setFixedSize(ScaleValue(ButtonWidth), ScaleValue(ButtonHeight));
    button->Loaded();
    return button;
}

} // namespace

// Registers the dialog's German texts with the translation manager; "OK" is not among them.
void InitFormOptions()
{
    LanguageManager().Add({txtCaption, txtHeading, txtProgram, txtGeneral, txtExclusion, txtLanguage,
                           txtGerman, txtEnglish, txtCheckForUpdates, txtTypeUnit, txtPaths, txtNames,
                           txtExts, txtExclHint, txtAbort, txtSave});
}

// Delegates with the global action states, which acSaveExecute uses to plan a filter update when
// the exclusions change.
TFormOptions::TFormOptions(QWidget* parent) : TFormOptions(parent, ActionStates()) {}

TFormOptions::TFormOptions(QWidget* parent, TActionStates& states) : QDialog(parent), FStates(states)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(txtCaption);
    QFont font;
    SetSystemFont(font);
    setFont(font);
    BuildComponents();
    // The language box sits in the middle of its panel's height.
    cbLngTypes->move(cbLngTypes->x(), (pnlLanguage->height() - cbLngTypes->height()) / 2);
    // The first page opens by default; SetActivePage can choose another before the dialog is
    // shown.
    pcOptions->setCurrentIndex(0);
}

// The three pages and the button row must exist before the tab order is set, because every field
// it names is created there.
void TFormOptions::BuildComponents()
{
    SetBackground(*this, DialogColor);
    QVBoxLayout* column = NewDialogColumn(*this);

    pnlDialogTop = AddDialogTop(*this, *column, DialogColor);
    lblDialogStatus = NewDialogStatus(pnlDialogTop, txtHeading, font(), TitleColor,
                                      {.Left = 16, .Top = 12, .Width = 560, .Height = 28});

    pnlDialogCenter = AddDialogCenter(*this, *column, DialogColor);
    QVBoxLayout* centerLayout = NewColumn(pnlDialogCenter, 8);

    stOptions = NewPagerStyle(this, "stOptions", font(), TabHeight);
    stOptions->TabBackground = ColorToQColor(DialogColor);
    pcOptions = new TabPager(pnlDialogCenter);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    pcOptions->setPagerStyle(stOptions);
    centerLayout->addWidget(pcOptions);

    BuildProgramPage();
    BuildGeneralPage();
    BuildExclusionPage();
    BuildButtonRow(*column);

    // Tab walks the pages' fields in reading order, then the buttons.
    setTabOrder(cbLngTypes, chkCheckForUpdates);
    setTabOrder(chkCheckForUpdates, dbtnTypeUnits);
    setTabOrder(dbtnTypeUnits, chkExclPaths);
    setTabOrder(chkExclPaths, memoPaths);
    setTabOrder(memoPaths, chkExclNames);
    setTabOrder(chkExclNames, memoNames);
    setTabOrder(memoNames, chkExclExts);
    setTabOrder(chkExclExts, memoExts);
    setTabOrder(memoExts, btnOk);
    setTabOrder(btnOk, btnAbort);
    setTabOrder(btnAbort, btnSave);

    // A combo box keeps Ctrl+Tab from reaching the pager: the dialog walks the pages.
    const auto walkPages = [this](int AStep) {
        const int count = pcOptions->count();
        pcOptions->setCurrentIndex((pcOptions->currentIndex() + AStep + count) % count);
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
            [walkPages] { walkPages(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this), &QShortcut::activated,
            this, [walkPages] { walkPages(-1); });

    // Dialog border: the client area keeps its design size.
    setFixedSize(ScaleValue(DialogWidth), ScaleValue(DialogHeight));
}

void TFormOptions::BuildProgramPage()
{
    // The program page: the language label and its combo box share one panel, and the update
    // checkbox sits below it.
    tbsProgram = AddPagerPage(*pcOptions, "tbsProgram", txtProgram, PageColor);
    pnlLanguage = NewFlatPanel(tbsProgram, "pnlLanguage", PageColor);
    PlaceControl(*pnlLanguage, {.Left = 16, .Top = 14, .Width = 580, .Height = 36});
    lblLanguage = NewLabel(pnlLanguage, "lblLanguage", txtLanguage, font());
    PlaceControl(*lblLanguage, {.Left = 0, .Top = 0, .Width = 80, .Height = 36});
    cbLngTypes = new QComboBox(pnlLanguage);
    cbLngTypes->setObjectName(QStringLiteral("cbLngTypes"));
    cbLngTypes->addItems({txtGerman, txtEnglish});
    PlaceControl(*cbLngTypes, {.Left = 90, .Top = 0, .Width = 170, .Height = 28});
    // activated fires only on a user's choice, not when FormShow sets the index, so filling the
    // box never re-runs the state check.
    connect(cbLngTypes, &QComboBox::activated, this, [this] { updateControlStates(); });
    // The combo box is placed right after the label, at the label's text width.
    PlaceLanguageBox();

    chkCheckForUpdates = NewCheckBox(tbsProgram, "chkCheckForUpdates", txtCheckForUpdates,
                                     {.Left = 16, .Top = 62, .Width = 580, .Height = 24});
    connect(chkCheckForUpdates, &QCheckBox::toggled, this, [this] { updateControlStates(); });
}

void TFormOptions::BuildGeneralPage()
{
    // The unit button's items are filled in FormShow and again after a language switch, not here.
    tbsGeneral = AddPagerPage(*pcOptions, "tbsGeneral", txtGeneral, PageColor);
    lblTypeUnit = NewLabel(tbsGeneral, "lblTypeUnit", txtTypeUnit, font());
    PlaceControl(*lblTypeUnit, {.Left = 16, .Top = 14, .Width = 580, .Height = 24});
    dbtnTypeUnits = new TKIVDropDownButton(tbsGeneral);
    dbtnTypeUnits->setObjectName(QStringLiteral("dbtnTypeUnits"));
    SetGradient(dbtnTypeUnits->GradientActive(), 0xFAF2E7, 0xF8ECCF);
    SetGradient(dbtnTypeUnits->GradientInactive(), 0xF8F1E9, 0xF5EDDA);
    SetGradient(dbtnTypeUnits->GradientDown(), 0xF8ECCF, 0xFAF2E7);
    dbtnTypeUnits->SetTabStop(true);
    PlaceControl(*dbtnTypeUnits, {.Left = 16, .Top = 44, .Width = 220, .Height = 28});
    dbtnTypeUnits->OnClick = [this](QObject*, int) { updateControlStates(); };
}

// Each row holds references to the member pointers, so the loop assigns the dialog's own checkbox
// and list fields.
void TFormOptions::BuildExclusionPage()
{
    tbsExclusion = AddPagerPage(*pcOptions, "tbsExclusion", txtExclusion, PageColor);
    struct TListColumn {
        QCheckBox*& Box;
        QPlainTextEdit*& Memo;
        const char* BoxName;
        const char* MemoName;
        const QString& Caption;
        int Left;
        int Width;
        // The last caption may reach beyond its narrow list.
        int BoxWidth;
    };
    // Only the extensions column has a checkbox (180 wide) wider than its list (121 wide).
    const TListColumn columns[] = {
        {chkExclPaths, memoPaths, "chkExclPaths", "memoPaths", txtPaths, 16, 211, 211},
        {chkExclNames, memoNames, "chkExclNames", "memoNames", txtNames, 243, 175, 175},
        {chkExclExts, memoExts, "chkExclExts", "memoExts", txtExts, 434, 121, 180},
    };
    for (const TListColumn& c : columns) {
        c.Box = NewCheckBox(tbsExclusion, c.BoxName, c.Caption,
                            {.Left = c.Left, .Top = 12, .Width = c.BoxWidth, .Height = 24});
        connect(c.Box, &QCheckBox::toggled, this, [this] { updateControlStates(); });
        c.Memo =
            NewMemo(tbsExclusion, c.MemoName, {.Left = c.Left, .Top = 40, .Width = c.Width, .Height = 196});
        connect(c.Memo, &QPlainTextEdit::textChanged, this, [this] { updateControlStates(); });
    }
    lblExclHint = NewLabel(tbsExclusion, "lblExclHint", txtExclHint, font());
    PlaceControl(*lblExclHint, {.Left = 16, .Top = 244, .Width = 560, .Height = 24});
}

// OK is the default button. Apply runs the same save as OK but leaves the dialog open.
void TFormOptions::BuildButtonRow(QVBoxLayout& AColumn)
{
    const TDialogFoot foot = AddDialogFoot(*this, AColumn, DialogColor);
    pnlDialogBottomLine = foot.Line;
    pnlDialogBottom = foot.Band;
    QHBoxLayout* buttonRow = foot.Buttons;
    buttonRow->setSpacing(ScaleValue(8));
    btnOk = NewButton(pnlDialogBottom, "btnOk", txtOk);
    btnOk->OnClick = [this](QObject*) { btnOkClick(); };
    SetDefaultButton(*this, *btnOk);
    btnAbort = NewButton(pnlDialogBottom, "btnAbort", txtAbort);
    btnAbort->OnClick = [this](QObject*) { btnAbortClick(); };
    btnSave = NewButton(pnlDialogBottom, "btnSave", txtSave);
    btnSave->OnClick = [this](QObject*) { acSaveExecute(); };
    for (TKIVSingleCmdButton* button : {btnOk, btnAbort, btnSave})
        buttonRow->addWidget(button, 0, Qt::AlignVCenter);
}

// The chosen page also decides which field FormShow focuses.
void TFormOptions::SetActivePage(int APageIndex)
{
    pcOptions->setCurrentIndex(APageIndex);
}

void TFormOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for reloads the controls; a show from the window system, such
    // as restoring from minimised, leaves unsaved edits in place.
    if (!event->spontaneous())
        FormShow();
}

void TFormOptions::FormShow()
{
    // The unit items are rebuilt first, so the unit set below finds its item.
    FillUnitItems();
    // Changes whose save failed are newer than the file and stay in force.
    if (!FUnsavedOptions) {
        // A unit another run of the program saved meanwhile comes into force as an
        // applied one does: the profile's lengths move into it at once.
        const TTypeUnit inUse = Options().TypeUnit();
        try {
            // If the load fails, its error is shown, and the conversion below still runs from the
            // unit in use to whatever unit the options hold after the failed load.
            Options().Load();
        } catch (const EQmError& e) {
            ShowErrorOf(this, e);
        }
        // For example, the program uses millimetres and the file now says points: the profile's
        // lengths are converted from millimetres to points.
        ConvertLengths(inUse, Options().TypeUnit());
    }
    const TOptions& options = Options();

    // Until a language has been chosen and applied once, the box shows the system language.
    const TLanguageType shown = options.LanguageChosen() ? options.LanguageType() : SystemLanguage();
    {
        // The index is set with signals blocked, so no change signal fires while the controls are
        // being filled.
        const QSignalBlocker blocker(cbLngTypes);
        cbLngTypes->setCurrentIndex(shown == lngEn ? 1 : 0);
    }
    // What "Übernehmen" compares with to switch the language: the one in use.
    FPreviousLanguage = LanguageManager().Language();
    PlaceLanguageBox();

    SetChecked(chkCheckForUpdates, options.CheckForUpdates());
    SetChecked(chkExclPaths, options.ActiveExcls().Contains(aexPaths));
    SetChecked(chkExclNames, options.ActiveExcls().Contains(aexNames));
    SetChecked(chkExclExts, options.ActiveExcls().Contains(aexExts));
    // The stored lists are Base64-encoded, so they are decoded for display. Signals are blocked so
    // that textChanged does not run the state check before all controls are set; it runs once
    // after filling.
    for (const auto& [memo, stored] :
         {std::pair{memoPaths, &options.ExclPaths()}, std::pair{memoNames, &options.ExclNames()},
          std::pair{memoExts, &options.ExclExts()}}) {
        const QSignalBlocker blocker(memo);
        memo->setPlainText(DecodeBase64(*stored));
    }

    dbtnTypeUnits->SetTextId(options.TypeUnit());
    dbtnTypeUnits->update();
    // acSaveExecute converts the lengths from this unit when the user picks another one.
    FPreviousTypeUnit = options.TypeUnit();

    updateControlStates();
    // Focus goes to the first field of whichever page is open.
    const QWidget* page = pcOptions->currentPage();
    if (page == tbsProgram)
        cbLngTypes->setFocus(Qt::OtherFocusReason);
    else if (page == tbsGeneral)
        dbtnTypeUnits->setFocus(Qt::OtherFocusReason);
    else if (page == tbsExclusion)
        chkExclPaths->setFocus(Qt::OtherFocusReason);
}

// Only millimetres and points are offered. Each item's ID is the unit value, which SetTextId and
// TextId use to pick an item and read it back.
void TFormOptions::FillUnitItems()
{
    TPmItemDataList& items = dbtnTypeUnits->Items();
    items.Clear();
    // Centimetres and inches are not offered.
    for (const TTypeUnit unit : {typMillimeter, typPoint}) {
        TPmItemData* item = items.Add();
        item->SetID(unit);
        item->SetCaption(LanguageManager().GetAsUpCase(UnitCaptionGerman(unit, false)));
    }
}

// For example, a label at x 0 whose text is 60 pixels wide puts the box at x 67. The gap is added
// unscaled.
void TFormOptions::PlaceLanguageBox()
{
    // The label takes the width of its text, which changes with the language.
    lblLanguage->resize(lblLanguage->GetCaptionWidth(), lblLanguage->height());
    cbLngTypes->move(lblLanguage->x() + lblLanguage->width() + LanguageBoxGap, cbLngTypes->y());
}

TLanguageType TFormOptions::SelectedLanguage() const
{
    // Index 1 means English. Any other index, including −1 for no selection, means German.
    return cbLngTypes->currentIndex() == 1 ? lngEn : lngDe;
}

// The lists are compared in their encoded form, so any difference in the text counts as a change,
// even a trailing line break.
bool TFormOptions::ExclusionsChanged() const
{
    const TOptions& options = Options();
    const TActiveExcls active = options.ActiveExcls();
    return chkExclPaths->isChecked() != active.Contains(aexPaths) ||
           chkExclNames->isChecked() != active.Contains(aexNames) ||
           chkExclExts->isChecked() != active.Contains(aexExts) ||
           EncodeBase64(MemoText(*memoPaths)) != options.ExclPaths() ||
           EncodeBase64(MemoText(*memoNames)) != options.ExclNames() ||
           EncodeBase64(MemoText(*memoExts)) != options.ExclExts();
}

// Apply is enabled while any control differs from the current options. Because the language is
// compared with the options' language and not with the one shown, an unchosen language whose
// system default differs enables Apply at once.
void TFormOptions::updateControlStates()
{
    const TOptions& options = Options();
    btnSave->setEnabled(SelectedLanguage() != options.LanguageType() ||
                        chkCheckForUpdates->isChecked() != options.CheckForUpdates() || ExclusionsChanged() ||
                        dbtnTypeUnits->TextId() != options.TypeUnit());
}

void TFormOptions::acSaveExecute()
{
    TOptions& options = Options();
    const TLanguageType language = SelectedLanguage();
    options.SetLanguageType(language);
    // From now on FormShow shows the stored language instead of the system one.
    options.SetLanguageChosen(true);
    options.SetCheckForUpdates(chkCheckForUpdates->isChecked());
    // This must be measured before the Set calls below overwrite the stored exclusions, or it
    // would always be false.
    const bool exclusionsChanged = ExclusionsChanged();
    TActiveExcls active;
    if (chkExclPaths->isChecked())
        active.Include(aexPaths);
    if (chkExclNames->isChecked())
        active.Include(aexNames);
    if (chkExclExts->isChecked())
        active.Include(aexExts);
    options.SetActiveExcls(active);
    options.SetExclPaths(EncodeBase64(MemoText(*memoPaths)));
    options.SetExclNames(EncodeBase64(MemoText(*memoNames)));
    options.SetExclExts(EncodeBase64(MemoText(*memoExts)));
    // The unit is read back as the ID that FillUnitItems gave the selected item.
    const auto typeUnit = TTypeUnit(dbtnTypeUnits->TextId());
    options.SetTypeUnit(typeUnit);

    // A failed save keeps the old file; the options still apply for this run. Its
    // error is shown once they apply, so that nothing runs on half-applied options
    // while the box is open.
    std::optional<EQmError> saveError;
    try {
        options.Save();
        FUnsavedOptions = false;
    } catch (const EQmError& e) {
        FUnsavedOptions = true;
        saveError = e;
    }

    // The conversion runs even when the save failed, because the new unit applies for this run
    // anyway.
    ConvertLengths(FPreviousTypeUnit, typeUnit);
    FPreviousTypeUnit = typeUnit;
    if (exclusionsChanged) {
        Messenger().InformReceivers(msgExclusionOptionsChanged);
        // Besides the message, the filter update is marked as planned in the action states.
        FStates.UpdateFilter().MarkAsPlanned();
    }
    // The language is compared with the one in use, not the stored one. Only a real switch
    // retranslates the controls and sends the language message.
    if (language != FPreviousLanguage) {
        LanguageManager().SetLanguage(language);
        FPreviousLanguage = language;
        // The unit names are no control texts: the walk leaves them as they were.
        FillUnitItems();
        dbtnTypeUnits->update();
        Messenger().InformReceivers(msgLanguageChanged);
    }
    // The label's text width may have changed with the language, so the box is placed again.
    PlaceLanguageBox();
    // With the options now equal to the controls, this disables Apply.
    updateControlStates();
    if (saveError)
        ShowErrorOf(this, *saveError);
}

// Converts the column metric values and the page values from AFrom to ATo while holding the
// profile's monitor. It does nothing when the units are equal. The width-unit message is sent only
// after the lock's scope ends.
void TFormOptions::ConvertLengths(TTypeUnit AFrom, TTypeUnit ATo)
{
    if (AFrom == ATo)
        return;
    {
        TProfile& profile = Profile();
        QMutexLocker lock(&profile.Monitor());
        profile.Columns().UpdateMetricValues(AFrom, ATo);
        profile.Page().UpdateValues(AFrom, ATo);
    }
    Messenger().InformReceivers(msgWidthUnitChanged);
}

void TFormOptions::btnOkClick()
{
    // OK always applies and saves again, even when Apply is disabled because nothing changed.
    acSaveExecute();
    accept();
}

void TFormOptions::btnAbortClick()
{
    // Nothing is applied. The next program-initiated show reloads the controls from the options.
    reject();
}
