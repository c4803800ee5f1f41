/*
 * Builds the output page: a header strip with the output-type drop-down and a link that opens the
 * export settings, and below it a page panel with three framed boxes for paper size, orientation
 * and margins. Profile data enters through OnMessage, which leads to ShowProfileValues, and leaves
 * through WriteToProfile, which every control's click or change handler calls. FLoading is the
 * state they share: while it is set, the handlers write nothing, so copying values into the
 * controls never writes them straight back. Unit and language messages redo the limits, suffixes,
 * list captions and header layout, then show the profile again.
 */
#include "ui/frmOutputType.h"

#include "controls/KIVCmdImage.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "engine/ExportSettings.h"
#include "engine/ExportTypes.h"
#include "engine/PageInfo.h"
#include "engine/uProfile.h"
#include "engine/uUser.h"
#include "platform/widgets/ImageList.h"
#include "rtl/Metrics.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"

#include <QResizeEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace {

const QString txtOutputTypeDescr = QStringLiteral("Ausgabetyp festlegen:");
const QString txtSetUp = QStringLiteral("Einrichten...");
const QString txtPageDescr = QStringLiteral("Seite einrichten:");
const QString txtSize = QStringLiteral("Größe:");
const QString txtWidth = QStringLiteral("Breite:");
const QString txtHeight = QStringLiteral("Höhe:");
const QString txtOrientation = QStringLiteral("Ausrichtung:");
const QString txtPortrait = QStringLiteral("Hochformat");
const QString txtLandscape = QStringLiteral("Querformat");
const QString txtMargins = QStringLiteral("Seitenränder:");
const QString txtLeft = QStringLiteral("Links:");
const QString txtRight = QStringLiteral("Rechts:");
const QString txtTop = QStringLiteral("Oben:");
const QString txtBottom = QStringLiteral("Unten:");
// "Ausrichtung:" also heads the column alignment, and the table holds one English
// text per German one: in English the orientation heading is set here.
const QString txtOrientationEnglish = QStringLiteral("Orientation:");

/// The output types in the order of the list, with their German captions.
const std::array<std::pair<TExportType, QString>, 7> OutputTypes{{
    {expPdf, QStringLiteral("PDF-Datei")},
    {expXls, QStringLiteral("XLS-Datei")},
    {expCsv, QStringLiteral("CSV-Datei")},
    {expTxt, QStringLiteral("Textdatei")},
    {expHtml, QStringLiteral("HTML-Datei")},
    {expXml, QStringLiteral("Excel XML-Datei")},
    {expRtf, QStringLiteral("RTF-Datei")},
}};

/// The paper codes in the order of the list, with their German captions.
const std::array<std::pair<int, QString>, 5> PaperSizes{{
    {66, QStringLiteral("A2")},
    {8, QStringLiteral("A3")},
    {9, QStringLiteral("A4")},
    {11, QStringLiteral("A5")},
    {CustomPaperSize, QStringLiteral("Benutzerdefiniert")},
}};

// Limits of the spin edits (those a loaded profile is held to) and the custom
// size's first value, in millimetres.
constexpr int PaperMinMm = PaperSideMinMm;
constexpr int PaperMaxMm = PaperSideMaxMm;
// Used twice: as the spin edits' value at build time, and, converted to the current unit, when the
// user picks the custom size.
constexpr int CustomPresetMm = 130;

constexpr TColor FormColor = 0xF7F1EA;
constexpr TColor HeaderColor = 0xEEE4D5;
constexpr TColor LineColor = 0xD3CAB4;
constexpr TColor BoxColor = 0xFBFAF8;
constexpr TColor LinkColor = 0xA65300;

// Design geometry (120 dpi).
constexpr int HeaderHeight = 40;
// The page panel is BoxTop + BoxHeight + 12 = 200 high at the design size, so the whole form is 40
// + 200 = 240 high and FormWidth wide before scaling.
constexpr int BoxTop = 38;
constexpr int BoxHeight = 150;
constexpr int RowHeight = 26;
constexpr int SpinWidth = 100;
constexpr int FormWidth = 868;

/// A length designed in millimetres, in the current length unit.
int InCurrentUnit(int AMillimetres)
{
    // The unit is read from the options on each call, so the result follows a unit switch without
    // any cached state.
    return MillimetresInUnit(AMillimetres, Options().TypeUnit());
}

void Place(QWidget& AWidget, int ALeft, int ATop, int AWidth, int AHeight)
{
    PlaceControl(AWidget, {.Left = ALeft, .Top = ATop, .Width = AWidth, .Height = AHeight});
}

void Frame(TKIVPanel& ABox)
{
    ABox.Border().SetEnabled(true);
    ABox.Border().SetRounded(true);
    ABox.Border().SetColor(LineColor);
}

TKIVDropDownButton* NewDropDown(QWidget* AParent, const char* AName)
{
    auto* button = new TKIVDropDownButton(AParent);
    button->setObjectName(QLatin1String(AName));
    SetGradient(button->GradientActive(), 0xFAF2E7, 0xF8ECCF);
    SetGradient(button->GradientInactive(), 0xF8F1E9, 0xF5EDDA);
    SetGradient(button->GradientDown(), 0xF8ECCF, 0xFAF2E7);
    button->SetTabStop(true);
    return button;
}

TKIVSpinEdit* NewSpinEdit(QWidget* AParent, const char* AName, int AMin, int AMax, int AValue)
{
    auto* edit = new TKIVSpinEdit(AParent);
    edit->setObjectName(QLatin1String(AName));
    edit->SetMinValue(AMin);
    edit->SetMaxValue(AMax);
    edit->SetValue(AValue);
    edit->SetSuffix(QStringLiteral(" mm"));
    edit->Border().SetColor(0xC0C0C0);
    edit->SetTabStop(true);
    return edit;
}

/// Refills a drop-down and selects the ID it had; an ID outside the new list shows
/// no caption but is kept.
template <typename F> void Refill(TKIVDropDownButton& AButton, F AFill)
{
    // The ID is read before the list is cleared, so the same choice is selected again once the
    // items are rebuilt with new captions.
    const int selected = AButton.TextId();
    AButton.Items().Clear();
    AFill(AButton.Items());
    AButton.SetTextId(selected);
    AButton.update();
}

void AddItem(TPmItemDataList& AItems, int AId, const QString& ACaption)
{
    TPmItemData* item = AItems.Add();
    item->SetID(AId);
    item->SetCaption(ACaption);
}

} // namespace

// The resource init runs once per process, because the static local's initializer runs only on the
// first call. It stays outside the anonymous namespace, because Q_INIT_RESOURCE cannot be used
// inside a namespace.
static void InitFormOutputTypeResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(FormOutputType);
        return true;
    }();
    (void)done;
}

TFormOutputType::TFormOutputType(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormOutputType"));
    TLanguageManager& lm = LanguageManager();
    // The output-type captions are registered with the language manager so that Translate() in
    // FillOutputTypes can find their texts.
    for (const auto& [type, caption] : OutputTypes)
        lm.Add(caption);
    QFont font;
    SetSystemFont(font);
    setFont(font);
    BuildComponents();
    PlaceInHost(this);
    Messenger().AddReceiver(this);
    FLoading = false;
    FillOutputTypes();
    FillPaperSizes();
    // The custom-size edits stay hidden until a profile or a click selects CustomPaperSize.
    pnlCustomSize->hide();
    show();
}

TFormOutputType::~TFormOutputType()
{
    Messenger().RemoveReceiver(this);
    // The children go after this destructor: nothing they fire may reach it.
    dbtnOutputType->OnClick = nullptr;
    dbtnPaperSize->OnClick = nullptr;
    chkPortrait->OnClick = nullptr;
    chkLandscape->OnClick = nullptr;
    for (TKIVSpinEdit* edit : SpinEdits())
        edit->OnChange = nullptr;
}

void TFormOutputType::BuildComponents()
{
    InitFormOutputTypeResources();
    SetBackground(*this, FormColor);
    BuildHeader();
    pnlPage = NewFlatPanel(this, "pnlPage", FormColor);
    // The page panel sits right below the header strip and holds the three boxes, so
    // UpdatePageVisibility can hide the whole page setup at once.
    Place(*pnlPage, 0, HeaderHeight, FormWidth, BoxTop + BoxHeight + 12);
    lblPageDescr = NewLabel(pnlPage, "lblPageDescr", txtPageDescr, font());
    Place(*lblPageDescr, 13, 8, 300, 24);
    BuildPaperSize();
    BuildOrientation();
    BuildMargins();

    // Tab walks the page in the order it reads: left to right, top to bottom.
    const QList<QWidget*> order{static_cast<QWidget*>(dbtnOutputType),
                                lblFormatOutputTypes,
                                dbtnPaperSize,
                                spedtPaperWidth->Edit(),
                                spedtPaperHeight->Edit(),
                                chkPortrait,
                                chkLandscape,
                                spedtLeftMargin->Edit(),
                                spedtRightMargin->Edit(),
                                spedtTopMargin->Edit(),
                                spedtBottomMargin->Edit()};
    // Each pass links one widget to the next, so the 11 widgets need 10 setTabOrder calls. The
    // spin edits take part through their Edit() widgets.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(ScaleValue(FormWidth), ScaleValue(HeaderHeight + BoxTop + BoxHeight + 12));
}

void TFormOutputType::BuildHeader()
{
    pnlHeader = NewFlatPanel(this, "pnlHeader", HeaderColor);
    pnlHeader->Border().SetEnabled(true);
    pnlHeader->Border().SetRounded(false);
    pnlHeader->Border().SetColor(LineColor);
    // Only the bottom line is drawn, which separates the header strip from the page panel below
    // it.
    pnlHeader->Border().SetEnabledLines(TEnabledLines{elBottom});
    Place(*pnlHeader, 0, 0, FormWidth, HeaderHeight);
    lblFormatOutputDescr = NewLabel(pnlHeader, "lblFormatOutputDescr", txtOutputTypeDescr, font());
    Place(*lblFormatOutputDescr, 13, 7, 150, RowHeight);
    dbtnOutputType = NewDropDown(pnlHeader, "dbtnOutputType");
    Place(*dbtnOutputType, 180, 7, 170, RowHeight);
    // The clicked ID is ignored: WriteToProfile reads the selection from TextId().
    dbtnOutputType->OnClick = [this](QObject*, int) { dbtnOutputTypeClick(); };
    dbtnOutputType->Loaded();
    lblFormatOutputTypes = NewLabel(pnlHeader, "lblFormatOutputTypes", txtSetUp, font());
    lblFormatOutputTypes->SetKind(TCustomKIVLabel::lkLink);
    lblFormatOutputTypes->SetFontColor(LinkColor);
    lblFormatOutputTypes->SetTabStop(true);
    // The export type is read from the profile when the link is clicked, so the link follows later
    // changes of the type.
    lblFormatOutputTypes->OnClick = [](QObject*) { ShowExportSettings(Profile().ExportType()); };
    Place(*lblFormatOutputTypes, 365, 7, 120, RowHeight);
}

void TFormOutputType::BuildPaperSize()
{
    pnlPapersize = NewFlatPanel(pnlPage, "pnlPapersize", BoxColor);
    Frame(*pnlPapersize);
    Place(*pnlPapersize, 13, BoxTop, 204, BoxHeight);
    lblPaperSizeDescr = NewLabel(pnlPapersize, "lblPaperSizeDescr", txtSize, font());
    Place(*lblPaperSizeDescr, 10, 6, 184, 24);
    dbtnPaperSize = NewDropDown(pnlPapersize, "dbtnPaperSize");
    Place(*dbtnPaperSize, 10, 34, 184, RowHeight);
    // The chosen ID goes to the handler, which sets the custom panel's visibility from it before
    // WriteToProfile reads the selection.
    dbtnPaperSize->OnClick = [this](QObject*, int AId) { dbtnPaperSizeClick(AId); };
    dbtnPaperSize->Loaded();

    pnlCustomSize = NewFlatPanel(pnlPapersize, "pnlCustomSize", BoxColor);
    Place(*pnlCustomSize, 2, 68, 199, 76);
    lblPaperWidth = NewLabel(pnlCustomSize, "lblPaperWidth", txtWidth, font());
    Place(*lblPaperWidth, 9, 4, 76, RowHeight);
    // The limits given here are millimetres; UpdateUnitLimits converts them into the current unit.
    spedtPaperWidth = NewSpinEdit(pnlCustomSize, "spedtPaperWidth", PaperMinMm, PaperMaxMm, CustomPresetMm);
    Place(*spedtPaperWidth, 89, 4, SpinWidth, RowHeight);
    lblPaperHeight = NewLabel(pnlCustomSize, "lblPaperHeight", txtHeight, font());
    Place(*lblPaperHeight, 9, 38, 76, RowHeight);
    spedtPaperHeight = NewSpinEdit(pnlCustomSize, "spedtPaperHeight", PaperMinMm, PaperMaxMm, CustomPresetMm);
    Place(*spedtPaperHeight, 89, 38, SpinWidth, RowHeight);
    // Each change writes the whole page setup and requests a report, except while FLoading is set.
    for (TKIVSpinEdit* edit : {spedtPaperWidth, spedtPaperHeight})
        edit->OnChange = [this](QObject*) { WriteToProfile(true); };
}

void TFormOutputType::BuildOrientation()
{
    pnlOrientation = NewFlatPanel(pnlPage, "pnlOrientation", BoxColor);
    Frame(*pnlOrientation);
    Place(*pnlOrientation, 229, BoxTop, 230, BoxHeight);
    lblOrientationDescr = NewLabel(pnlOrientation, "lblOrientationDescr", txtOrientation, font());
    Place(*lblOrientationDescr, 10, 6, 210, 24);

    // Index 0 is the portrait image and index 1 the landscape image, matching the indices given to
    // addBox below.
    imlOrientation = new TImageList(ScaleValue(32), ScaleValue(32), this);
    imlOrientation->setObjectName(QStringLiteral("imlOrientation"));
    imlOrientation->Add(QStringLiteral(":/ui/images/PagePortrait.svg"));
    imlOrientation->Add(QStringLiteral(":/ui/images/PageLandscape.svg"));
    stOrientation = new TKIVCheckBoxStyler(this);
    stOrientation->setObjectName(QStringLiteral("stOrientation"));

    const auto addBox = [this](const char* AName, int AImage, int ALeft) {
        auto* box = new TKIVImgCheckBox(pnlOrientation);
        box->setObjectName(QLatin1String(AName));
        box->SetStyler(stOrientation);
        box->SetSymbols(imlOrientation);
        box->SetImageIndex(AImage);
        box->SetTabStop(true);
        Place(*box, ALeft, 38, 52, 52);
        box->Loaded();
        // WriteToProfile looks only at chkPortrait: landscape is stored whenever portrait is not
        // checked.
        box->OnClick = [this](QObject*) { WriteToProfile(true); };
        return box;
    };
    chkPortrait = addBox("chkPortrait", 0, 40);
    chkLandscape = addBox("chkLandscape", 1, 138);
    chkPortrait->SetGrouped(true);
    chkLandscape->SetGrouped(true);
    // Portrait is the choice shown until a profile is loaded.
    chkPortrait->SetChecked(true);

    lblPortrait = NewLabel(pnlOrientation, "lblPortrait", txtPortrait, font());
    lblLandscape = NewLabel(pnlOrientation, "lblLandscape", txtLandscape, font());
    // Each label is centred under its box. The portrait box spans 40 to 92, centre 66, and its
    // label 11 + 110 / 2 = 66. The landscape box's centre is 138 + 26 = 164, and its label's is
    // 109 + 55 = 164.
    Place(*lblPortrait, 11, 96, 110, 24);
    Place(*lblLandscape, 109, 96, 110, 24);
    for (TKIVLabel* label : {lblPortrait, lblLandscape})
        label->SetHorzAlignment(haCenter);
}

void TFormOutputType::BuildMargins()
{
    pnlMargins = NewFlatPanel(pnlPage, "pnlMargins", BoxColor);
    Frame(*pnlMargins);
    Place(*pnlMargins, 471, BoxTop, 384, BoxHeight);
    lblMarginsDescr = NewLabel(pnlMargins, "lblMarginsDescr", txtMargins, font());
    Place(*lblMarginsDescr, 10, 6, 364, 24);

    // Two rows of two: left and right, then top and bottom.
    const auto addMargin = [this](TKIVLabel*& ALabel, const char* ALabelName, const QString& ACaption,
                                  const char* AName, int ALeft, int ATop) {
        ALabel = NewLabel(pnlMargins, ALabelName, ACaption, font());
        Place(*ALabel, ALeft, ATop, 70, RowHeight);
        // Margins start at 0. Their limits are millimetres until UpdateUnitLimits converts them.
        TKIVSpinEdit* edit = NewSpinEdit(pnlMargins, AName, MarginMinMm, MarginMaxMm, 0);
        // The 70-wide label is followed by a 4-unit gap, then the spin edit.
        Place(*edit, ALeft + 74, ATop, SpinWidth, RowHeight);
        edit->OnChange = [this](QObject*) { WriteToProfile(true); };
        return edit;
    };
    // The columns start at 10 and 190, and the rows at 38 and 72.
    spedtLeftMargin = addMargin(lblLeftMargin, "lblLeftMargin", txtLeft, "spedtLeftMargin", 10, 38);
    spedtRightMargin = addMargin(lblRightMargin, "lblRightMargin", txtRight, "spedtRightMargin", 190, 38);
    spedtTopMargin = addMargin(lblTopMargin, "lblTopMargin", txtTop, "spedtTopMargin", 10, 72);
    spedtBottomMargin =
        addMargin(lblBottomMargin, "lblBottomMargin", txtBottom, "spedtBottomMargin", 190, 72);
}

TFormOutputType::TSpedtArray TFormOutputType::SpinEdits() const
{
    // Returns all six spin edits, paper size first and then the margins. The destructor uses the
    // list to clear their handlers, and UpdateUnitTexts uses it to set their suffixes.
    return {spedtPaperWidth,  spedtPaperHeight, spedtLeftMargin,
            spedtRightMargin, spedtTopMargin,   spedtBottomMargin};
}

void TFormOutputType::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    // The header strip and the page panel run across the whole page.
    pnlHeader->resize(width(), pnlHeader->height());
    // std::max stops a negative height when the form is shorter than the header above the page
    // panel.
    pnlPage->resize(width(), std::max(height() - pnlPage->y(), 0));
}

void TFormOutputType::OnMessage(const TMsgInfo& AMsg)
{
    switch (AMsg.Msg) {
    case msgProfileLoaded:
        LoadFromProfile();
        break;
    case msgOutputTypeOrPageChanged:
        UpdatePageVisibility();
        break;
    case msgStartUpFinished:
        ArrangeHeader();
        break;
    case msgLanguageChanged:
    case msgWidthUnitChanged:
        UpdateUnitTexts();
        break;
    default:
        break;
    }
}

void TFormOutputType::LoadFromProfile()
{
    ShowProfileValues();
    // The broadcast comes after the controls are filled, so receivers, this form's
    // UpdatePageVisibility among them, act on the export type just loaded.
    Messenger().InformReceivers(msgOutputTypeOrPageChanged);
}

void TFormOutputType::ShowProfileValues()
{
    const TPageInfo& page = Profile().Page();
    // The earlier value is saved and put back rather than cleared, so a caller that already set
    // FLoading keeps its guard after this returns.
    const bool loading = FLoading;
    FLoading = true;
    // The limits are brought into the current unit before any value is set, so a value in the new
    // unit is not clamped against limits in the old one.
    UpdateUnitLimits();
    TExportType type = Profile().ExportType();
    // XLS is left out of the list when ExcelInstalled() is false, so XML is shown instead. The
    // profile still holds XLS until the next write stores the shown type.
    if (type == expXls && !Settings().FrExport().ExcelInstalled())
        type = expXml;
    dbtnOutputType->SetTextId(type);
    chkPortrait->SetChecked(page.Orientation() == poPortrait);
    chkLandscape->SetChecked(page.Orientation() == poLandscape);
    dbtnPaperSize->SetTextId(page.PaperSize());
    spedtPaperWidth->SetValue(page.PaperWidth());
    spedtPaperHeight->SetValue(page.PaperHeight());
    spedtLeftMargin->SetValue(page.Margins().Left());
    spedtRightMargin->SetValue(page.Margins().Right());
    spedtTopMargin->SetValue(page.Margins().Top());
    spedtBottomMargin->SetValue(page.Margins().Bottom());
    // The edits' visibility follows the stored paper size, not a click.
    pnlCustomSize->setVisible(page.PaperSize() == CustomPaperSize);
    FLoading = loading;
}

void TFormOutputType::WriteToProfile(bool ARequestReport)
{
    // This skips every write caused by filling the controls in code.
    if (FLoading)
        return;
    TProfile& profile = Profile();
    TPageInfo& page = profile.Page();
    // The output type is stored from the list as shown, so an XLS profile that is shown as XML
    // becomes XML on its first write.
    profile.SetExportType(TExportType(dbtnOutputType->TextId()));
    page.SetOrientation(chkPortrait->Checked() ? poPortrait : poLandscape);
    page.SetPaperSize(dbtnPaperSize->TextId());
    // Width and height are stored only for the custom size; with a fixed size the profile keeps
    // its earlier custom values.
    if (page.PaperSize() == CustomPaperSize) {
        page.SetPaperWidth(spedtPaperWidth->Value());
        page.SetPaperHeight(spedtPaperHeight->Value());
    }
    page.Margins().SetLeft(spedtLeftMargin->Value());
    page.Margins().SetRight(spedtRightMargin->Value());
    page.Margins().SetTop(spedtTopMargin->Value());
    page.Margins().SetBottom(spedtBottomMargin->Value());
    // This goes out after every page change, so receivers can check the column widths against the
    // new paper and margins.
    Messenger().InformReceivers(msgCheckColumnWidths);
    // The output-type click passes false because it broadcasts its own change first and then
    // requests the report itself.
    if (ARequestReport)
        RequestReport();
}

void TFormOutputType::UpdateUnitTexts()
{
    // The suffix is a space plus the unit caption, replacing the " mm" set at build time.
    const QString suffix = QLatin1Char(' ') + GetUnitCaption(Options().TypeUnit(), true);
    for (TKIVSpinEdit* edit : SpinEdits())
        edit->SetSuffix(suffix);
    // After a unit switch the profile already holds its lengths in the new unit,
    // and after the start-up's options load its unit may differ from the one the
    // values were shown in: show them again within the new limits before anything
    // is written back.
    ShowProfileValues();
    // Caption widths change with the language, so the header is arranged again.
    ArrangeHeader();
    // The lists are rebuilt with captions in the current language; Refill keeps the selected IDs.
    FillPaperSizes();
    FillOutputTypes();
    if (LanguageManager().Language() == lngEn)
        lblOrientationDescr->SetCaption(txtOrientationEnglish);
}

void TFormOutputType::UpdateUnitLimits()
{
    const bool loading = FLoading;
    FLoading = true;
    for (TKIVSpinEdit* edit : {spedtPaperWidth, spedtPaperHeight}) {
        // Widening first keeps the minimum below the maximum on the way.
        edit->SetMaxValue(std::max(edit->MaxValue(), InCurrentUnit(PaperMaxMm)));
        edit->SetMinValue(InCurrentUnit(PaperMinMm));
        edit->SetMaxValue(InCurrentUnit(PaperMaxMm));
    }
    for (TKIVSpinEdit* edit : {spedtLeftMargin, spedtRightMargin, spedtTopMargin, spedtBottomMargin}) {
        edit->SetMaxValue(std::max(edit->MaxValue(), InCurrentUnit(MarginMaxMm)));
        edit->SetMinValue(InCurrentUnit(MarginMinMm));
        edit->SetMaxValue(InCurrentUnit(MarginMaxMm));
    }
    FLoading = loading;
}

void TFormOutputType::ArrangeHeader()
{
    // Each label is sized to its caption. The drop-down then starts 20 scaled units after the
    // description, and the link 15 after the drop-down.
    lblFormatOutputDescr->resize(lblFormatOutputDescr->GetCaptionWidth(), lblFormatOutputDescr->height());
    dbtnOutputType->move(lblFormatOutputDescr->x() + lblFormatOutputDescr->GetCaptionWidth() + ScaleValue(20),
                         dbtnOutputType->y());
    lblFormatOutputTypes->resize(lblFormatOutputTypes->GetCaptionWidth(), lblFormatOutputTypes->height());
    lblFormatOutputTypes->move(dbtnOutputType->x() + dbtnOutputType->width() + ScaleValue(15),
                               lblFormatOutputTypes->y());
}

void TFormOutputType::FillOutputTypes()
{
    // XLS is offered only when ExcelInstalled() is true, the same test ShowProfileValues uses to
    // show XML in its place.
    const bool excel = Settings().FrExport().ExcelInstalled();
    Refill(*dbtnOutputType, [excel](TPmItemDataList& AItems) {
        for (const auto& [type, caption] : OutputTypes)
            if (type != expXls || excel)
                AddItem(AItems, type, Translate(caption));
    });
}

void TFormOutputType::FillPaperSizes()
{
    Refill(*dbtnPaperSize, [](TPmItemDataList& AItems) {
        for (const auto& [code, caption] : PaperSizes)
            AddItem(AItems, code, LanguageManager().GetAsUpCase(caption));
    });
}

void TFormOutputType::UpdatePageVisibility()
{
    // The page setup is shown only for export types whose capabilities contain ecPageSetup.
    pnlPage->setVisible(ExportCapabilities(Profile().ExportType()).Contains(ecPageSetup));
}

void TFormOutputType::dbtnOutputTypeClick()
{
    // The order is: store the type, let the receivers react through the broadcast, then request
    // the report once.
    WriteToProfile(false);
    Messenger().InformReceivers(msgOutputTypeOrPageChanged);
    RequestReport();
}

void TFormOutputType::dbtnPaperSizeClick(int AId)
{
    // Visibility follows the clicked ID, before the profile is written.
    pnlCustomSize->setVisible(AId == CustomPaperSize);
    if (AId == CustomPaperSize) {
        // FLoading is set so that the two SetValue calls do not each write the profile; the single
        // write below then stores both preset values. The preset is 130 mm, converted into the
        // current unit.
        FLoading = true;
        spedtPaperWidth->SetValue(InCurrentUnit(CustomPresetMm));
        spedtPaperHeight->SetValue(InCurrentUnit(CustomPresetMm));
        FLoading = false;
    }
    WriteToProfile(true);
}
