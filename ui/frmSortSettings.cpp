/*
 * Builds the sort settings dialog: a heading panel, a centre panel with the sort property
 * drop-down, the direction buttons and two number options, and a bottom panel with OK. Each time
 * the dialog is shown, the drop-down list is rebuilt from the file property groups, the controls
 * are loaded from the profile's sort settings, and FFileProperty is set to the stored kind.
 * Picking a drop-down entry changes only FFileProperty. OK writes it, together with the other
 * controls, into the profile while the sort settings' monitor is held, then marks a filter update
 * as planned; closing without OK writes nothing.
 */
#include "ui/frmSortSettings.h"
#include "ui/uFormParts.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "engine/uSort.h"
#include "fileprops/uFilePropertyGroups.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"
#include "rtl/Translation.h"

#include <QCheckBox>
#include <QMutexLocker>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

// The group titles of the face texts.
const QString txtGeneral = QStringLiteral("Allgemein");
const QString txtExif = QStringLiteral("Exif");
const QString txtIptc = QStringLiteral("IPTC");
const QString txtImage = QStringLiteral("Bild");
const QString txtAudio = QStringLiteral("Audio");

// The captions of the dialog's own controls (translated by the control-text walk).
const QString txtCaption = QStringLiteral("Sortierung");
const QString txtHeading = QStringLiteral("Sortierung anpassen");
const QString txtSortBy = QStringLiteral("Sortiere nach:");
const QString txtDirection = QStringLiteral("Sortierrichtung:");
const QString txtUp = QStringLiteral("Aufsteigend");
const QString txtDown = QStringLiteral("Absteigend");
const QString txtNumbersByValue = QStringLiteral("Enthaltene Zahlen nach ihrem Wert sortieren");
const QString txtIgnoreLdZeros = QStringLiteral("führende Nullen ignorieren");
const QString txtOk = QStringLiteral("OK");

// Design size of the client area (120 dpi).
constexpr int DialogWidth = 440;
constexpr int DialogHeight = 300;

// Coordinates are given in design units and pass through DesignRect before PlaceControl positions
// the widget.
void Place(QWidget& widget, int left, int top, int width, int height)
{
    PlaceControl(widget, DesignRect(left, top, width, height));
}

TKIVPanel* AddPanel(QDialog& dialog, QVBoxLayout& column, const char* name, int stretch)
{
    TKIVPanel* panel = NewPanel(&dialog, name, 0xFFFFFF);
    column.addWidget(panel, stretch);
    return panel;
}

} // namespace

// Uses the process-wide action states; the second constructor accepts any other states.
TFormSortSettings::TFormSortSettings(QWidget* parent) : TFormSortSettings(parent, ActionStates()) {}

TFormSortSettings::TFormSortSettings(QWidget* parent, TActionStates& states)
    : QDialog(parent), FStates(states)
{
    setObjectName(QStringLiteral("FormSortSettings"));
    BuildComponents();
    LanguageManager().Add({txtGeneral, txtExif, txtIptc, txtImage, txtAudio});
}

void TFormSortSettings::BuildComponents()
{
    QFont font = this->font();
    SetSystemFont(font);
    setFont(font);
    setWindowTitle(txtCaption);

    QVBoxLayout* column = NewDialogColumn(*this);
    // Panels stack from top to bottom in the order they are added, and only the centre panel gets
    // stretch 1, so it takes any extra height.
    FPnlDialogTop = AddPanel(*this, *column, "pnlDialogTop", 0);
    FLblDialogStatus = NewLabel(FPnlDialogTop, "lblDialogStatus", txtHeading, font);
    Place(*FLblDialogStatus, 16, 14, 380, 25);
    FPnlDialogCenter = AddPanel(*this, *column, "pnlDialogCenter", 1);
    FPnlDialogBottomLine = AddPanel(*this, *column, "pnlDialogBottomLine", 0);
    FPnlDialogBottomLine->Border().SetEnabled(false);
    FPnlDialogBottom = AddPanel(*this, *column, "pnlDialogBottom", 0);

    QWidget* center = FPnlDialogCenter;
    FLblSortBy = NewLabel(center, "lblSortBy", txtSortBy, font);
    Place(*FLblSortBy, 20, 18, 140, 28);
    FDbtnSort = new TKIVDropDownButton(center);
    FDbtnSort->setObjectName(QStringLiteral("dbtnSort"));
    SetGradient(FDbtnSort->GradientActive(), 0xFAF2E7, 0xF8ECCF);
    SetGradient(FDbtnSort->GradientInactive(), 0xF8F1E9, 0xF5EDDA);
    SetGradient(FDbtnSort->GradientDown(), 0xF8ECCF, 0xFAF2E7);
    FDbtnSort->SetTabStop(true);
    Place(*FDbtnSort, 165, 18, 250, 28);
    // Only remembers the chosen property id, and nothing reaches the profile before OK.
    FDbtnSort->OnClick = [this](QObject*, int id) { FFileProperty = TFileProperty(id); };

    FLblDirection = NewLabel(center, "lblDirection", txtDirection, font);
    Place(*FLblDirection, 20, 60, 140, 24);
    FRbtnUp = new QRadioButton(txtUp, center);
    FRbtnUp->setObjectName(QStringLiteral("rbtnUp"));
    // Up stays checked until LoadFromProfile sets the stored direction.
    FRbtnUp->setChecked(true);
    Place(*FRbtnUp, 165, 60, 250, 24);
    FRbtnDown = new QRadioButton(txtDown, center);
    FRbtnDown->setObjectName(QStringLiteral("rbtnDown"));
    Place(*FRbtnDown, 165, 86, 250, 24);

    FChkNumbersByValue = new QCheckBox(txtNumbersByValue, center);
    FChkNumbersByValue->setObjectName(QStringLiteral("chkNumbersByValue"));
    Place(*FChkNumbersByValue, 20, 126, 400, 24);
    FChkIgnoreLdZeros = new QCheckBox(txtIgnoreLdZeros, center);
    FChkIgnoreLdZeros->setObjectName(QStringLiteral("chkIgnoreLdZeros"));
    Place(*FChkIgnoreLdZeros, 40, 152, 380, 24);

    FBtnOk = new TKIVSingleCmdButton(FPnlDialogBottom);
    FBtnOk->setObjectName(QStringLiteral("btnOk"));
    FBtnOk->SetCaption(txtOk);
    FBtnOk->SetTabStop(true);
    // Example: the left edge is 440 - 16 - 100 = 324, so the button's right edge sits 16 design
    // units from the dialog's right edge.
    Place(*FBtnOk, DialogWidth - 16 - 100, 10, 100, 29);
    FBtnOk->OnClick = [this](QObject*) { btnOkClick(); };
    SetDefaultButton(*this, *FBtnOk);

    setTabOrder(FDbtnSort, FRbtnUp);
    setTabOrder(FRbtnUp, FRbtnDown);
    setTabOrder(FRbtnDown, FChkNumbersByValue);
    setTabOrder(FChkNumbersByValue, FChkIgnoreLdZeros);
    setTabOrder(FChkIgnoreLdZeros, FBtnOk);
    // The dialog cannot be resized, and its size is the design size scaled by ScaleValue.
    setFixedSize(ScaleValue(DialogWidth), ScaleValue(DialogHeight));
}

void TFormSortSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is rebuilt first, so its entries already exist when LoadFromProfile sets the stored
    // kind as the shown item.
    BuildSortList();
    LoadFromProfile();
    // Without this line, OK would write the choice left over from an earlier showing instead of
    // the stored kind whenever the user picks nothing.
    FFileProperty = Profile().Sort().Kind();
    FDbtnSort->setFocus(Qt::OtherFocusReason);
}

void TFormSortSettings::BuildSortList()
{
    TPmItemDataList& tree = FDbtnSort->Items();
    // The list is cleared first, so a repeated showing does not add the groups a second time.
    tree.Clear();
    const TFilePropertyGroups& groups = FilePropertyGroups();
    // Groups appear in this order: general, image, Exif, IPTC, audio; each group pairs a heading
    // property, its title text and the properties listed under it.
    const std::array<std::tuple<TFileProperty, const QString*, const TFilePropertyGroups::TList*>, 5> lists{{
        {sokGeneralData, &txtGeneral, &groups.SortGeneralList()},
        {sokImageData, &txtImage, &groups.ImageList()},
        {sokExifData, &txtExif, &groups.ExifList()},
        {sokIptcData, &txtIptc, &groups.IptcList()},
        {sokAudioData, &txtAudio, &groups.AudioList()},
    }};
    for (const auto& [heading, title, members] : lists) {
        TPmItemData* group = tree.Add();
        // Group rows carry id -1 and take their caption from the heading property.
        group->SetID(-1);
        group->SetCaption(GetFilePropertyCaption(heading));
        // The title is translated once per group and reused for each leaf.
        const QString groupTitle = Translate(*title);
        for (const TFileProperty p : *members) {
            TPmItemData* leaf = group->List().Add();
            leaf->SetID(p);
            leaf->SetCaption(GetFilePropertyShortCaption(p));
            // Example: in the Exif group, a property whose short caption is "X" gets the text
            // "Exif - X" with the translated title, so the text names the group as well as the
            // property.
            leaf->SetCbText(groupTitle + QStringLiteral(" - ") + GetFilePropertyShortCaption(p));
        }
    }
    FDbtnSort->update();
}

void TFormSortSettings::LoadFromProfile()
{
    const TSortSettings& sort = Profile().Sort();
    FChkNumbersByValue->setChecked(sort.NumbersByValue());
    FChkIgnoreLdZeros->setChecked(sort.IgnoreLeadingZeros());
    // Any direction other than sodDown checks the up button.
    if (sort.Direction() == sodDown)
        FRbtnDown->setChecked(true);
    else
        FRbtnUp->setChecked(true);
    FDbtnSort->SetTextId(sort.Kind());
    FDbtnSort->update();
}

void TFormSortSettings::WriteToProfile()
{
    {
        // Released also when a step throws.
        TSortSettings& sort = Profile().Sort();
        // All four values are set while the sort settings' monitor is held, and the braces release
        // the monitor before the filter update is planned.
        QMutexLocker lock(&sort.Monitor());
        sort.SetKind(FFileProperty);
        sort.SetDirection(FRbtnUp->isChecked() ? sodUp : sodDown);
        sort.SetNumbersByValue(FChkNumbersByValue->isChecked());
        sort.SetIgnoreLeadingZeros(FChkIgnoreLdZeros->isChecked());
    }
    // Only marks the filter update as planned and does not run it here.
    FStates.UpdateFilter().MarkAsPlanned();
}

void TFormSortSettings::btnOkClick()
{
    // Writes before accept, so the profile already holds the new settings when the dialog reports
    // that it was accepted.
    WriteToProfile();
    accept();
}
