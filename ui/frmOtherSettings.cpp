/*
 * Builds the report settings page in code and keeps it bound to the global profile.
 * BuildComponents lays out a size box with four label and drop-down rows, a date box with two
 * radio buttons and an edit, and a trailing-delimiter check box, all at design geometry placed
 * through PlaceControl. Each show and each language-change message refill the drop-downs and widen
 * the columns to fit the current texts. A profile load copies the profile's other settings into
 * the controls while FLoading is set, so nothing is written back; after that, each user change
 * writes every control into the profile and calls RequestReport.
 */
#include "ui/frmOtherSettings.h"

#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "engine/uOtherSettings.h"
#include "engine/uProfile.h"
#include "fileprops/MetaSize.h"
#include "rtl/AppDpi.h"
#include "rtl/FormatSettings.h"
#include "rtl/GraphicColors.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "rtl/Utils.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Item captions of the separator drop-downs, not control captions: FormCreate registers them with
// the translation manager and FillDropDowns translates them at each fill, so they follow a
// language change.
const QString txtComma = QStringLiteral("Komma");
const QString txtPoint = QStringLiteral("Punkt");
const QString txtSpace = QStringLiteral("Leerzeichen");
const QString txtApostrophe = QStringLiteral("Apostroph");
const QString txtNone = QStringLiteral("Keins");

// The captions of the page's own controls (translated by the control-text walk).
const QString txtSizeDescr = QStringLiteral("Größenanzeige:");
const QString txtDecimalSeparator = QStringLiteral("Dezimaltrennzeichen:");
const QString txtThousandsSeparator = QStringLiteral("Tausendertrennzeichen:");
const QString txtDigits = QStringLiteral("Nachkommastellen:");
const QString txtDateFormat = QStringLiteral("Datumsformat:");
const QString txtDefaultDateFormat = QStringLiteral("Systemstandard verwenden");
const QString txtCustomDateFormat = QStringLiteral("Benutzerdefiniertes Format:");
const QString txtShowTrailingPathDelim = QStringLiteral("Abschließendes Pfadtrennzeichen ausgeben");

// Colours as TColor values; FormColor goes through ColorToQColor into the page palette, and the
// two edit colours are chosen by updateControlStates.
constexpr TColor FormColor = 0xF7F1EA;
constexpr TColor BoxColor = 0xFBFAF8;
constexpr TColor BoxLineColor = 0xD3CAB4;
constexpr TColor EditEnabledColor = 0xFFFFFF;
constexpr TColor EditDisabledColor = 0xF2F2F2;

// Design geometry (120 dpi) of the size box's rows.
constexpr int BoxLeft = 13;
constexpr int BoxTop = 13;
constexpr int RowTop = 12;
constexpr int RowStep = 36;
constexpr int RowHeight = 28;
constexpr int LabelLeft = 10;
constexpr int DropDownColumnWidth = 120;
constexpr int DropDownWidth = 108;
// The fourth row starts at 12 + 3 * 36 = 120 and ends at 148; one more RowTop as bottom margin
// gives 2 * 12 + 108 + 28 = 160.
constexpr int BoxHeight = 2 * RowTop + 3 * RowStep + RowHeight;
constexpr int DateBoxWidth = 270;

// Takes design values and leaves the scaling and positioning to PlaceControl.
void Place(QWidget& widget, int left, int top, int width, int height)
{
    TScaleGeometry g;
    g.Left = left;
    g.Top = top;
    g.Width = width;
    g.Height = height;
    PlaceControl(widget, g);
}

// Gives a box the rounded frame line that the columns inside it are inset from.
void Frame(TKIVPanel& box)
{
    box.Border().SetEnabled(true);
    box.Border().SetRounded(true);
    box.Border().SetColor(BoxLineColor);
}

// Sets the active, inactive and pressed gradients and makes the button a tab stop, so it can join
// the tab order set in BuildComponents.
TKIVDropDownButton* NewDropDown(QWidget* parent, const char* name)
{
    auto* button = new TKIVDropDownButton(parent);
    button->setObjectName(QLatin1String(name));
    SetGradient(button->GradientActive(), 0xFAF2E7, 0xF8ECCF);
    SetGradient(button->GradientInactive(), 0xF8F1E9, 0xF5EDDA);
    SetGradient(button->GradientDown(), 0xF8ECCF, 0xFAF2E7);
    button->SetTabStop(true);
    return button;
}

// The face is handed to SetCbText; only the size-unit list passes one, the unit's short name, and
// every other list leaves it empty.
void AddItem(TPmItemDataList& items, int id, const QString& caption, const QString& face = {})
{
    TPmItemData* item = items.Add();
    item->SetID(id);
    item->SetCaption(caption);
    item->SetCbText(face);
}

/// Refills a drop-down and selects the ID it had; an ID outside the new list shows
/// no text but is kept.
void Refill(TKIVDropDownButton& button, const std::function<void(TPmItemDataList&)>& fill)
{
    // The ID is read before clearing so the selection survives a refill with captions in another
    // language.
    const int selected = button.TextId();
    button.Items().Clear();
    fill(button.Items());
    button.SetTextId(selected);
    button.update();
}

} // namespace

TFormOtherSettings::TFormOtherSettings(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormOtherSettings"));
    BuildComponents();
    FormCreate();
}

TFormOtherSettings::~TFormOtherSettings()
{
    // Undoes the AddReceiver of FormCreate.
    Messenger().RemoveReceiver(this);
}

void TFormOtherSettings::BuildComponents()
{
    // The system font is set on the page and handed to every label created below.
    QFont font = this->font();
    SetSystemFont(font);
    setFont(font);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(FormColor));
    setPalette(palette);

    FPnlSize = NewFlatPanel(this, "pnlSize", BoxColor);
    Frame(*FPnlSize);
    // The width 300 is only the design start; ArrangeAndFill later sizes the box from its columns.
    Place(*FPnlSize, BoxLeft, BoxTop, 300, BoxHeight);
    // The columns sit inside the frame line.
    FPnlSizeLeft = NewFlatPanel(FPnlSize, "pnlSizeLeft", BoxColor);
    FPnlSizeRight = NewFlatPanel(FPnlSize, "pnlSizeRight", BoxColor);
    Place(*FPnlSizeLeft, 1, 1, 170, BoxHeight - 2);
    // The right column begins where the left one ends: 1 + 170 = 171.
    Place(*FPnlSizeRight, 171, 1, DropDownColumnWidth, BoxHeight - 2);

    // The array order is the row order and the FLabels index that the header's label getters use.
    const std::array<std::pair<const char*, const QString*>, 4> labels{{
        {"lblSizeDescr", &txtSizeDescr},
        {"lblDecimalSeparator", &txtDecimalSeparator},
        {"lblThousandsSeparator", &txtThousandsSeparator},
        {"lblDigits", &txtDigits},
    }};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        FLabels[i] = NewLabel(FPnlSizeLeft, labels[i].first, *labels[i].second, font);
        // Row i starts at 12 + i * 36, giving tops 12, 48, 84 and 120.
        Place(*FLabels[i], LabelLeft, RowTop + int(i) * RowStep, 150, RowHeight);
    }
    FDbtnSizeUnit = NewDropDown(FPnlSizeRight, "dbtnSizeUnit");
    FDbtnDecimalSeparator = NewDropDown(FPnlSizeRight, "dbtnDecimalSeparator");
    FDbtnThousandsSeparator = NewDropDown(FPnlSizeRight, "dbtnThousandsSeparator");
    FDbtnDigits = NewDropDown(FPnlSizeRight, "dbtnDigits");
    const std::array<TKIVDropDownButton*, 4> dropDowns{FDbtnSizeUnit, FDbtnDecimalSeparator,
                                                       FDbtnThousandsSeparator, FDbtnDigits};
    for (std::size_t i = 0; i < dropDowns.size(); ++i) {
        Place(*dropDowns[i], 0, RowTop + int(i) * RowStep, DropDownWidth, RowHeight);
        // A pick in any drop-down writes the whole control set, not only that value.
        dropDowns[i]->OnClick = [this](QObject*, int) { WriteToProfile(); };
    }

    FPnlDate = NewFlatPanel(this, "pnlDate", BoxColor);
    Frame(*FPnlDate);
    Place(*FPnlDate, 360, BoxTop, DateBoxWidth, BoxHeight);
    FLblDateFormat = NewLabel(FPnlDate, "lblDateFormat", txtDateFormat, font);
    Place(*FLblDateFormat, LabelLeft, RowTop, DateBoxWidth - 2 * LabelLeft, RowHeight);
    FRbtnDefaultDateFormat = new QRadioButton(txtDefaultDateFormat, FPnlDate);
    FRbtnDefaultDateFormat->setObjectName(QStringLiteral("rbtnDefaultDateFormat"));
    // The default choice starts checked, so FormCreate's updateControlStates disables the edit
    // before any profile is loaded.
    FRbtnDefaultDateFormat->setChecked(true);
    Place(*FRbtnDefaultDateFormat, LabelLeft, RowTop + RowStep, DateBoxWidth - 2 * LabelLeft, 24);
    FRbtnCustomDateFormat = new QRadioButton(txtCustomDateFormat, FPnlDate);
    FRbtnCustomDateFormat->setObjectName(QStringLiteral("rbtnCustomDateFormat"));
    // The custom radio sits 6 above its row (12 + 72 - 6 = 78); the edit below it at 114 is
    // indented by 20 under it.
    Place(*FRbtnCustomDateFormat, LabelLeft, RowTop + 2 * RowStep - 6, DateBoxWidth - 2 * LabelLeft, 24);
    FEdtDateFormat = new TKIVEdit(FPnlDate);
    FEdtDateFormat->setObjectName(QStringLiteral("edtDateFormat"));
    Place(*FEdtDateFormat, LabelLeft + 20, RowTop + 3 * RowStep - 6, DateBoxWidth - 2 * LabelLeft - 20,
          RowHeight);

    FChkShowTrailingPathDelim = new QCheckBox(txtShowTrailingPathDelim, this);
    FChkShowTrailingPathDelim->setObjectName(QStringLiteral("chkShowTrailingPathDelim"));
    Place(*FChkShowTrailingPathDelim, BoxLeft, BoxTop + BoxHeight + 16, 400, 24);

    // The default radio goes through rbtnDefaultDateFormatClick, which puts the system pattern
    // into the edit before writing.
    connect(FRbtnDefaultDateFormat, &QRadioButton::clicked, this, [this] { rbtnDefaultDateFormatClick(); });
    connect(FRbtnCustomDateFormat, &QRadioButton::clicked, this, [this] { WriteToProfile(); });
    FEdtDateFormat->OnChange = [this](QObject*) { WriteToProfile(); };
    connect(FChkShowTrailingPathDelim, &QCheckBox::clicked, this, [this] { WriteToProfile(); });
    // The platform updated the edit's state whenever the application was idle; here
    // it follows every change of the choice, by the user or by loading.
    connect(FRbtnCustomDateFormat, &QRadioButton::toggled, this, [this] { updateControlStates(); });

    // Tab order runs through the four drop-downs, both radios, the edit's inner field and the
    // check box.
    setTabOrder(FDbtnSizeUnit, FDbtnDecimalSeparator);
    setTabOrder(FDbtnDecimalSeparator, FDbtnThousandsSeparator);
    setTabOrder(FDbtnThousandsSeparator, FDbtnDigits);
    setTabOrder(FDbtnDigits, FRbtnDefaultDateFormat);
    setTabOrder(FRbtnDefaultDateFormat, FRbtnCustomDateFormat);
    setTabOrder(FRbtnCustomDateFormat, FEdtDateFormat->Edit());
    setTabOrder(FEdtDateFormat->Edit(), FChkShowTrailingPathDelim);
    // Design height is 13 + 160 + 60 = 233, scaled like the children.
    resize(ScaleValue(680), ScaleValue(BoxTop + BoxHeight + 60));
}

void TFormOtherSettings::FormCreate()
{
    Messenger().AddReceiver(this);
    // Registers the item captions so Translate finds them in FillDropDowns.
    LanguageManager().Add({txtComma, txtPoint, txtSpace, txtApostrophe, txtNone});
    FLoading = false;
    updateControlStates();
}

void TFormOtherSettings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Arranges again at every show, so widths match the texts in force at that moment.
    ArrangeAndFill();
}

void TFormOtherSettings::OnMessage(const TMsgInfo& AMsg)
{
    switch (AMsg.Msg) {
    case msgProfileLoaded:
        LoadFromProfile();
        break;
    case msgLanguageChanged:
        ArrangeAndFill();
        break;
    default:
        break;
    }
}

void TFormOtherSettings::ArrangeAndFill()
{
    // The drop-downs are filled first: their column is as wide as the widest entry
    // of the language in use needs, and never narrower than designed.
    FillDropDowns();
    const std::array<TKIVDropDownButton*, 4> dropDowns{FDbtnSizeUnit, FDbtnDecimalSeparator,
                                                       FDbtnThousandsSeparator, FDbtnDigits};
    // Every drop-down gets one common width: the largest of the scaled design width and each
    // list's ItemsFaceWidth; the right column keeps its design margin of 120 - 108 = 12, scaled.
    int dropDownWidth = ScaleValue(DropDownWidth);
    for (const TKIVDropDownButton* button : dropDowns)
        dropDownWidth = std::max(dropDownWidth, button->ItemsFaceWidth());
    for (TKIVDropDownButton* button : dropDowns)
        button->resize(dropDownWidth, button->height());
    FPnlSizeRight->resize(dropDownWidth + ScaleValue(DropDownColumnWidth - DropDownWidth),
                          FPnlSizeRight->height());

    int widest = 0;
    for (TKIVLabel* label : FLabels)
        widest = std::max(widest, FontTextWidth(label->Font(), label->Caption()));
    const int labelLeft = FLabels[0]->x();
    // With a widest caption of 140 px and labels at x 10, the left column is 140 + 10 + 20 = 170
    // px.
    const int columnWidth = widest + labelLeft + 20;
    for (TKIVLabel* label : FLabels)
        label->resize(columnWidth - labelLeft, label->height());
    FPnlSizeLeft->resize(columnWidth, FPnlSizeLeft->height());
    FPnlSizeRight->move(FPnlSizeLeft->x() + columnWidth, FPnlSizeRight->y());
    // The box spans both columns plus 12; the date box then moves to 30 scaled units right of it.
    FPnlSize->resize(columnWidth + FPnlSizeRight->width() + 12, FPnlSize->height());
    FPnlDate->move(FPnlSize->x() + FPnlSize->width() + ScaleValue(30), FPnlDate->y());
}

void TFormOtherSettings::FillDropDowns()
{
    // IDs are the size-unit values from suByte to suTeraByte inclusive, with the long name as
    // caption and the short name as face.
    Refill(*FDbtnSizeUnit, [](TPmItemDataList& items) {
        for (int unit = suByte; unit <= suTeraByte; ++unit)
            AddItem(items, unit, GetSizeUnitLongName(TSizeUnit(unit)), GetSizeUnitShortName(TSizeUnit(unit)));
    });
    Refill(*FDbtnDecimalSeparator, [](TPmItemDataList& items) {
        // IDs are the separator enum values, so WriteToProfile can cast TextId straight back.
        AddItem(items, dstComma, Translate(txtComma));
        AddItem(items, dstPoint, Translate(txtPoint));
    });
    Refill(*FDbtnThousandsSeparator, [](TPmItemDataList& items) {
        AddItem(items, tstPoint, Translate(txtPoint));
        AddItem(items, tstComma, Translate(txtComma));
        AddItem(items, tstSpace, Translate(txtSpace));
        AddItem(items, tstApostrophe, Translate(txtApostrophe));
        AddItem(items, tstNone, Translate(txtNone));
    });
    Refill(*FDbtnDigits, [](TPmItemDataList& items) {
        // Entries 0 to DigitsMax inclusive; each ID equals its digit count.
        for (int digits = 0; digits <= DigitsMax; ++digits)
            AddItem(items, digits, QString::number(digits));
    });
}

void TFormOtherSettings::LoadFromProfile()
{
    const TOtherSettings& settings = Profile().OtherSettings();
    const TSizeSettings& size = settings.SizeSettings();
    const TDateTimeSettings& date = settings.DateTimeSettings();
    // While set, any handler that fires as the controls are filled returns at the top of
    // WriteToProfile, so loading neither writes back nor requests a report.
    FLoading = true;
    FChkShowTrailingPathDelim->setChecked(settings.ShowTrailingPathDelim());
    FDbtnSizeUnit->SetTextId(size.SizeUnit());
    FDbtnDecimalSeparator->SetTextId(size.DecSepType());
    FDbtnThousandsSeparator->SetTextId(size.ThousSepType());
    FDbtnDigits->SetTextId(size.Digits());
    FEdtDateFormat->SetText(date.CustomFormat());
    {
        // The blockers keep toggled from firing during the two setChecked calls;
        // updateControlStates runs once after the load instead.
        const QSignalBlocker blockDefault(FRbtnDefaultDateFormat);
        const QSignalBlocker blockCustom(FRbtnCustomDateFormat);
        FRbtnDefaultDateFormat->setChecked(date.UseSystemsFormat());
        FRbtnCustomDateFormat->setChecked(!date.UseSystemsFormat());
    }
    FLoading = false;
    updateControlStates();
}

void TFormOtherSettings::WriteToProfile()
{
    // Set during a load and while the default pattern is being put into the edit.
    if (FLoading)
        return;
    TOtherSettings& settings = Profile().OtherSettings();
    TSizeSettings& size = settings.SizeSettings();
    TDateTimeSettings& date = settings.DateTimeSettings();
    settings.SetShowTrailingPathDelim(FChkShowTrailingPathDelim->isChecked());
    // The IDs are written as the drop-downs hold them, including one that Refill kept outside the
    // current list.
    size.SetSizeUnit(TSizeUnit(FDbtnSizeUnit->TextId()));
    size.SetDecSepType(TDecSepType(FDbtnDecimalSeparator->TextId()));
    size.SetThousSepType(TThousSepType(FDbtnThousandsSeparator->TextId()));
    size.SetDigits(FDbtnDigits->TextId());
    date.SetCustomFormat(FEdtDateFormat->Text());
    date.SetUseSystemsFormat(FRbtnDefaultDateFormat->isChecked());
    // Each change requests a new report at once.
    RequestReport();
}

void TFormOtherSettings::rbtnDefaultDateFormatClick()
{
    if (FLoading)
        return;
    // The edit's own change event would write and request a second time.
    FLoading = true;
    // The pattern is the short date format, one space, then the long time format of
    // FormatSettings.
    FEdtDateFormat->SetText(FormatSettings().ShortDateFormat + u' ' + FormatSettings().LongTimeFormat);
    FLoading = false;
    WriteToProfile();
}

void TFormOtherSettings::updateControlStates()
{
    const bool custom = FRbtnCustomDateFormat->isChecked();
    // Nothing is done when the state already matches, so the colour changes only on a real switch.
    if (FEdtDateFormat->isEnabled() == custom)
        return;
    FEdtDateFormat->setEnabled(custom);
    FEdtDateFormat->SetColor(custom ? EditEnabledColor : EditDisabledColor);
}
