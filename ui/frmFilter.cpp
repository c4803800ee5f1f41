/*
 * Builds the filter panel: a level section with a switch and a spin field, and a filter section
 * with an image switch, a clear link and the condition list. Every user change goes through
 * ApplyFilter, which copies all four values into the profile's display filter under the profile
 * monitor and plans the UpdateFilter action. FLoading suppresses those writes while the form fills
 * its own controls from the profile. FFilterDisabledByUser keeps condition edits from turning the
 * switch back on. OnMessage reloads the conditions on profile load and rebuilds the property tree
 * on settings load or language change.
 */
#include "ui/frmFilter.h"
#include "ui/uFormParts.h"

#include "controls/KIVCmdImage.h"
#include "controls/KIVFilter.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "engine/uActionHandler.h"
#include "engine/uFilter.h"
#include "engine/uProfile.h"
#include "fileprops/uFilePropertyGroups.h"
#include "platform/widgets/ImageList.h"
#include "rtl/AppDpi.h"
#include "rtl/GraphicColors.h"
#include "rtl/Translation.h"

#include <QCheckBox>
#include <QMutexLocker>

#include <algorithm>
#include <array>

namespace {

const QString txtChoose = QStringLiteral("Wählen...");
const QString txtReset = QStringLiteral("Zurücksetzen");
const QString txtContains = QStringLiteral("Enthält");
const QString txtContainsNot = QStringLiteral("Enthält nicht");

// The captions of the form's own controls (translated by the control-text walk).
const QString txtLimitLevel = QStringLiteral("Verzeichnisebene begrenzen:");
const QString txtMaxLevel = QStringLiteral("max. Ebene:");
const QString txtFileFilter = QStringLiteral("Dateifilter:");
const QString txtClear = QStringLiteral("Leeren");

// The form and both outer panels share FormColor, so the panels blend into the form; the header
// colours are applied through NewFlatPanel and SetHeaderLines.
constexpr TColor FormColor = 0xF7F1EA;
constexpr TColor HeaderColor = 0xEEE4D5;
constexpr TColor HeaderLineColor = 0xD3CAB4;
constexpr TColor HeaderTextColor = 0x786258;

// Each pair is a start and an end colour passed to SetGradient, for the active, inactive and
// pressed looks in that order.
void SetGradients(TGradients& gradients, std::pair<TColor, TColor> active, std::pair<TColor, TColor> inactive,
                  std::pair<TColor, TColor> down)
{
    SetGradient(gradients.Active(), active.first, active.second);
    SetGradient(gradients.Inactive(), inactive.first, inactive.second);
    SetGradient(gradients.Down(), down.first, down.second);
}

// Gives a header panel a square border in HeaderLineColor on the chosen edges only: the level
// header gets a bottom line, the filter header gets top and bottom lines.
void SetHeaderLines(TKIVPanel& header, TEnabledLines lines)
{
    header.Border().SetEnabled(true);
    header.Border().SetRounded(false);
    header.Border().SetColor(HeaderLineColor);
    header.Border().SetEnabledLines(lines);
}

// The text margin of the panel headings, and the least one a heading too long for its
// panel keeps.
constexpr int HeaderPadding = 13;
constexpr int MinHeaderPadding = 2;

// The padding set here is only the starting value; LayOut may shrink it down to MinHeaderPadding
// when the panel is too narrow.
TKIVLabel* NewHeaderLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new TKIVLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->SetCaption(caption);
    QFont font = label->Font();
    font.setBold(true);
    label->SetFont(font);
    label->SetFontColor(HeaderTextColor);
    label->SetHorzTextPadding(HeaderPadding);
    label->SetVertTextPadding(0);
    return label;
}

// Fills a TScaleGeometry with design-pixel coordinates and hands it to PlaceControl.
void Place(QWidget& widget, int left, int top, int width, int height)
{
    TScaleGeometry g;
    g.Left = left;
    g.Top = top;
    g.Width = width;
    g.Height = height;
    PlaceControl(widget, g);
}

} // namespace

// The function-local static is initialized only once, so the FormFilter resources are registered
// once however many forms are built.
static void InitFormResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(FormFilter);
        return true;
    }();
    (void)done;
}

// Delegates with the process-wide ActionStates(), so ApplyFilter plans on the shared states unless
// a caller passes its own.
TFormFilter::TFormFilter(QWidget* parent) : TFormFilter(parent, ActionStates()) {}

TFormFilter::TFormFilter(QWidget* parent, TActionStates& states) : QWidget(parent), FStates(states)
{
    setObjectName(QStringLiteral("FormFilter"));
    // BuildComponents must run first, because FormCreate writes into the controls it creates and
    // lays them out.
    BuildComponents();
    FormCreate();
}

TFormFilter::~TFormFilter()
{
    // Balances the AddReceiver in FormCreate.
    Messenger().RemoveReceiver(this);
}

void TFormFilter::BuildComponents()
{
    // The resources must be registered before the image lists below add their SVG resource paths.
    InitFormResources();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(FormColor));
    setPalette(palette);

    FPnlLevel = NewFlatPanel(this, "pnlLevel", FormColor);
    FPnlLevelHeader = NewFlatPanel(FPnlLevel, "pnlLevelHeader", HeaderColor);
    SetHeaderLines(*FPnlLevelHeader, TEnabledLines{elBottom});
    FLblLevelDescr = NewHeaderLabel(FPnlLevelHeader, "lblLevelDescr", txtLimitLevel);

    FChkLimitLevel = new QCheckBox(txtMaxLevel, FPnlLevel);
    FChkLimitLevel->setObjectName(QStringLiteral("chkLimitLevel"));
    Place(*FChkLimitLevel, 13, 37, 111, 28);
    // QCheckBox::clicked is emitted on user clicks, not on setChecked, so FormCreate and
    // LoadFromProfile do not fire this handler.
    connect(FChkLimitLevel, &QCheckBox::clicked, this, [this] { ApplyFilter(); });

    FSpedtLevel = new TKIVSpinEdit(FPnlLevel);
    FSpedtLevel->setObjectName(QStringLiteral("spedtLevel"));
    Place(*FSpedtLevel, 145, 37, 60, 28);

    // The range is 0 to LevelMax; FormCreate replaces this value with the profile's level.
    FSpedtLevel->SetMaxValue(LevelMax);
    FSpedtLevel->SetMinValue(0);
    FSpedtLevel->SetValue(0);
    FSpedtLevel->Border().SetColor(0xC0C0C0);
    FSpedtLevel->SetTabStop(true);
    // Programmatic SetValue calls in FormCreate and LoadFromProfile run with FLoading set, so
    // ApplyFilter returns early for them.
    FSpedtLevel->OnChange = [this](QObject*) { ApplyFilter(); };

    FPnlFilter = NewFlatPanel(this, "pnlFilter", FormColor);
    FPnlFilterHeader = NewFlatPanel(FPnlFilter, "pnlFilterHeader", HeaderColor);
    SetHeaderLines(*FPnlFilterHeader, TEnabledLines{elTop, elBottom});
    FLblFilterDescr = NewHeaderLabel(FPnlFilterHeader, "lblFilterDescr", txtFileFilter);

    FCheckBoxStyler = new TKIVCheckBoxStyler(this);
    FCheckBoxStyler->setObjectName(QStringLiteral("KIVCheckBoxStyler1"));
    FImgChecked = new TImageList(16, 16, this);
    FImgChecked->setObjectName(QStringLiteral("imgChecked"));
    FImgChecked->Add(QStringLiteral(":/ui/images/FilterOn.svg"));
    FImglUnchecked = new TImageList(16, 16, this);
    FImglUnchecked->setObjectName(QStringLiteral("imglUnchecked"));
    FImglUnchecked->Add(QStringLiteral(":/ui/images/FilterOff.svg"));
    FChkFilter = new TKIVImgCheckBox(FPnlFilterHeader);
    FChkFilter->setObjectName(QStringLiteral("chkFilter"));
    FChkFilter->SetStyler(FCheckBoxStyler);
    FChkFilter->SetSymbols(FImgChecked);
    FChkFilter->SetSymbolsUnchecked(FImglUnchecked);
    FChkFilter->SetImageIndex(0);
    FChkFilter->SetTabStop(true);
    FChkFilter->Loaded();
    // A non-null sender marks a user click; chkFilterClick uses it to record whether the user
    // switched the list off.
    FChkFilter->OnClick = [this](QObject* sender) { chkFilterClick(sender); };

    FLblClearFilter = new TKIVLabel(FPnlFilterHeader);
    FLblClearFilter->setObjectName(QStringLiteral("lblClearFilter"));
    FLblClearFilter->SetKind(TCustomKIVLabel::lkLink);
    FLblClearFilter->SetCaption(txtClear);
    FLblClearFilter->CustomLinkColors().SetEnabled(true);
    FLblClearFilter->CustomLinkColors().SetActive(0xC9B05C);
    FLblClearFilter->CustomLinkColors().SetInactive(0x988350);
    FLblClearFilter->SetFontColor(0xA65300);
    FLblClearFilter->SetTabStop(true);
    FLblClearFilter->OnClick = [this](QObject*) { lblClearFilterClick(); };

    FPropFilter = new TKIVFilter(FPnlFilter);
    FPropFilter->setObjectName(QStringLiteral("propFilter"));
    TItemSettings& settings = FPropFilter->ItemSettings();
    settings.SetInnerBorder(0xE2D7CB);
    settings.SetOuterBorder(0xDACABA);
    settings.SetBgColor1(0xF5F2ED);
    settings.SetBgColor2(0xF8F9F7);
    settings.SetBgColor3(0xF4F3F2);
    // FormCreate sets the default text id to sokName before calling Loaded.
    settings.SetDefaultTextId(0);
    SetGradients(settings.BtnGradients(), {0xFAF1EB, 0xF4E0C8}, {0xF9F5F2, 0xF6F0ED}, {0xF4E0C8, 0xFAF1EB});
    SetGradients(settings.DBtnGradients(), {0xFAF2E7, 0xF8ECCF}, {0xF8F1E9, 0xF5EDDA}, {0xF8ECCF, 0xFAF2E7});
    // Every edit of the condition list goes through propFilterChange, which syncs the switch and
    // applies the filter.
    FPropFilter->OnChange = [this](QObject*) { propFilterChange(); };

    // Tab walks the level switch and field, then the header's switch and link, then
    // the rows.
    setTabOrder(FChkLimitLevel, FSpedtLevel->Edit());
    setTabOrder(FSpedtLevel->Edit(), FChkFilter);
    setTabOrder(FChkFilter, FLblClearFilter);
    // Initial size in scaled design pixels; resizeEvent and FormCreate then lay out the children.
    resize(ScaleValue(330), ScaleValue(500));
}

void TFormFilter::FormCreate()
{
    // These four strings are passed through Translate in BuildCriteriaList rather than being
    // control captions, so they are registered here.
    LanguageManager().Add({txtChoose, txtReset, txtContains, txtContainsNot});
    Messenger().AddReceiver(this);
    // FLoading brackets the initial setChecked and SetValue, so no change handler writes into the
    // profile before the form is complete.
    FFilterDisabledByUser = false;
    FLoading = true;
    // Only the level switch and the level come from the profile here; the condition list stays
    // empty until LoadFromProfile runs.
    const TDisplayFilter& filter = Profile().Filter().DisplayFilter();
    FChkLimitLevel->setChecked(filter.LimitLevel());
    FSpedtLevel->SetValue(filter.Level());
    FPropFilter->ItemSettings().SetDefaultTextId(sokName);
    FPropFilter->Loaded();
    FLoading = false;
    // Places the children right away instead of waiting for a resizeEvent.
    LayOut();
}

void TFormFilter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

// Places every child from the current size in scaled pixels. The level panel sits on top at a
// fixed height, the filter panel fills the rest, and the condition list fills the filter panel
// below its header.
void TFormFilter::LayOut()
{
    const int w = width();
    const int levelHeight = ScaleValue(69);
    const int headerHeight = ScaleValue(32);
    FPnlLevel->setGeometry(0, 0, w, levelHeight);
    FPnlLevelHeader->setGeometry(0, 0, w, headerHeight);
    // A heading that a wide font makes longer than the panel gives up part of its
    // margin first, so that it is cut, if at all, only when no margin is left.
    const int levelTextWidth = FLblLevelDescr->GetCaptionWidth() - 2 * FLblLevelDescr->HorzTextPadding() - 1;
    // levelTextWidth takes the current padding off both sides of the caption width. Example with a
    // bare text width of 180: width 200 gives clamp(19, 2, 13) = 13, width 185 gives 4, and width
    // 150 gives -31, which is raised to 2.
    FLblLevelDescr->SetHorzTextPadding(std::clamp(w - levelTextWidth - 1, MinHeaderPadding, HeaderPadding));
    FLblLevelDescr->setGeometry(0, 0, FLblLevelDescr->GetCaptionWidth(), headerHeight);
    // The switch is never narrower than its caption, and the field stays right of it.
    const int switchWidth = std::max(ScaleValue(111), FChkLimitLevel->sizeHint().width());
    FChkLimitLevel->resize(switchWidth, FChkLimitLevel->height());
    FSpedtLevel->move(std::max(ScaleValue(145), FChkLimitLevel->x() + switchWidth + ScaleValue(8)),
                      FSpedtLevel->y());

    // Clamped at zero, so a form shorter than the level panel gives the filter panel no height
    // rather than a negative one.
    FPnlFilter->setGeometry(0, levelHeight, w, std::max(height() - levelHeight, 0));
    const int headerTop = ScaleValue(3);
    FPnlFilterHeader->setGeometry(0, headerTop, w, headerHeight);
    // The header's parts are aligned left in order, each with its margins.
    int x = 0;
    FLblFilterDescr->setGeometry(x, 0, FLblFilterDescr->GetCaptionWidth(), headerHeight);
    x += FLblFilterDescr->width();
    const int boxLeft = ScaleValue(5);
    const int boxTop = ScaleValue(2);
    // The switch is 35 scaled pixels wide and inset by boxTop from the top and bottom of the
    // header.
    FChkFilter->setGeometry(x + boxLeft, boxTop, ScaleValue(35), headerHeight - 2 * boxTop);
    // Moves past the switch with its margin on both sides, then 10 more before the link. Example
    // at unit scale: a caption width of 80 puts the switch at 85 and the link at 80 + 5 + 35 + 5 +
    // 10 = 135.
    x += boxLeft + FChkFilter->width() + boxLeft;
    x += ScaleValue(10);
    FLblClearFilter->setGeometry(x, 0, FLblClearFilter->GetCaptionWidth(), headerHeight);

    const int listLeft = ScaleValue(13);
    // At unit scale this is 3 + 32 + 13 = 48 within the filter panel; width and height are clamped
    // at zero.
    const int listTop = headerTop + headerHeight + ScaleValue(13);
    FPropFilter->setGeometry(listLeft, listTop, std::max(w - listLeft, 0),
                             std::max(FPnlFilter->height() - listTop, 0));
}

void TFormFilter::OnMessage(const TMsgInfo& AMsg)
{
    switch (AMsg.Msg) {
    case msgProfileLoaded:
        LoadFromProfile();
        break;
    case msgSettingsLoaded:
        // Loading settings also empties the condition list before the tree is rebuilt; a language
        // change keeps the conditions and only rebuilds the tree.
        FPropFilter->Clear();
        BuildCriteriaList();
        FPropFilter->UpdateLanguage();
        break;
    case msgLanguageChanged:
        BuildCriteriaList();
        FPropFilter->UpdateLanguage();
        // The control-text walk has translated the captions; the header's parts
        // follow their new widths.
        LayOut();
        break;
    default:
        break;
    }
}

// Rebuilds the whole tree from scratch: five property groups with their members, a separator, the
// groups "contains" and "contains not", another separator, and a reset entry. Groups and
// separators carry negative IDs, leaves carry their property value, and the reset entry carries
// sokNone.
void TFormFilter::BuildCriteriaList()
{
    TPmItemDataList& tree = FPropFilter->DataList();
    tree.Clear();
    const TFilePropertyGroups& groups = FilePropertyGroups();
    const std::pair<TFileProperty, const TFilePropertyGroups::TList*> lists[] = {
        {sokGeneralData, &groups.GeneralList()},
        {sokImageData, &groups.ImageList()},
        {sokExifData, &groups.ExifList()},
        {sokIptcData, &groups.IptcList()},
        {sokAudioData, &groups.AudioList()}};
    for (const auto& [heading, members] : lists) {
        TPmItemData* group = tree.Add();
        // The five property groups share ID -1 with the separators, so only leaves identify a
        // property.
        group->SetID(-1);
        group->SetCaption(GetFilePropertyCaption(heading));
        const QString groupShort = GetFilePropertyShortCaption(heading);
        for (const TFileProperty p : *members) {
            TPmItemData* leaf = group->List().Add();
            leaf->SetID(p);
            leaf->SetCaption(GetFilePropertyShortCaption(p));
            // CbText is the group's short caption, then " - ", then the property's short caption.
            leaf->SetCbText(groupShort + QStringLiteral(" - ") + GetFilePropertyShortCaption(p));
        }
    }
    const auto addSeparator = [&tree] {
        TPmItemData* separator = tree.Add();
        separator->SetID(-1);
        separator->SetCaption(QStringLiteral("-"));
    };
    addSeparator();
    const std::pair<const QString*, std::array<TFileProperty, 5>> conditions[] = {
        {&txtContains, {sokHasExifDate, sokHasExifData, sokHasImageData, sokHasAudioData, sokHasIptcData}},
        {&txtContainsNot,
         {sokHasNoExifDate, sokHasNoExifData, sokHasNoImageData, sokHasNoAudioData, sokHasNoIptcData}}};
    // The two condition groups get -2 and -3, distinct from the -1 used by the property groups and
    // separators.
    int groupId = -2;
    for (const auto& [text, members] : conditions) {
        // The text is translated at build time, which is why a language change must call
        // BuildCriteriaList again.
        const QString translated = Translate(*text);
        TPmItemData* group = tree.Add();
        group->SetID(groupId--);
        group->SetCaption(translated);
        for (const TFileProperty p : members) {
            TPmItemData* leaf = group->List().Add();
            leaf->SetID(p);
            leaf->SetCaption(GetFilePropertyShortCaption(p));
            leaf->SetCbText(translated + QLatin1Char(' ') + GetFilePropertyShortCaption(p));
        }
    }
    addSeparator();
    TPmItemData* reset = tree.Add();
    reset->SetID(sokNone);
    reset->SetCaption(Translate(txtReset));
    // The reset entry's caption is the translated reset text, while its CbText is the translated
    // choose text.
    reset->SetCbText(Translate(txtChoose));
}

// Stops at the first restricting item. An item whose compare type lies in the range cmpContainsStr
// to cmpIsNotEmpty counts only if its text is non-empty; any other compare type always counts. An
// empty list yields false.
bool TFormFilter::HasSetConditions()
{
    const TFilterItemList& conditions = FPropFilter->FilterItemList();
    for (std::size_t i = 0; i < conditions.Count(); ++i) {
        const TFilterItem& item = conditions.Items(i);
        // Relies on the enum placing the text comparisons in one contiguous run between these two
        // values.
        const bool textCompare = item.CompareType() >= cmpContainsStr && item.CompareType() <= cmpIsNotEmpty;
        if (!textCompare || !item.Text().isEmpty())
            return true;
    }
    return false;
}

void TFormFilter::ApplyFilter()
{
    // Suppresses writes while FormCreate or LoadFromProfile fill the controls.
    if (FLoading)
        return;
    {
        // Released also when copying the conditions throws.
        QMutexLocker lock(&Profile().Monitor());
        // All four values are written within one lock, so code that takes the monitor sees them
        // together.
        TDisplayFilter& filter = Profile().Filter().DisplayFilter();
        filter.SetFilterListEnabled(FChkFilter->Checked());
        filter.SetLimitLevel(FChkLimitLevel->isChecked());
        filter.SetLevel(FSpedtLevel->Value());
        filter.Items().Assign(FPropFilter->FilterItemList());
    }
    // The update is planned only after the lock is released.
    FStates.UpdateFilter().MarkAsPlanned();
}

void TFormFilter::propFilterChange()
{
    // Once the user has switched the list off, editing conditions neither turns it back on nor
    // reapplies the filter; the flag changes only on a user click of the switch.
    if (FFilterDisabledByUser)
        return;
    FChkFilter->SetChecked(HasSetConditions());
    ApplyFilter();
}

void TFormFilter::chkFilterClick(QObject* sender)
{
    // Only a user click (non-null sender) updates FFilterDisabledByUser; the call from
    // lblClearFilterClick leaves it as it is.
    if (sender != nullptr)
        FFilterDisabledByUser = !FChkFilter->Checked();
    ApplyFilter();
}

void TFormFilter::lblClearFilterClick()
{
    FPropFilter->Clear();
    // The switch is forced off after clearing, whatever propFilterChange may have set if Clear
    // raised OnChange.
    FChkFilter->SetChecked(false);
    chkFilterClick(nullptr);
}

void TFormFilter::LoadFromProfile()
{
    // FLoading keeps the control updates below from calling ApplyFilter one by one. It is reset on
    // both the normal and the exception path, and a single ApplyFilter at the end writes the
    // loaded state back and plans the update.
    FLoading = true;
    try {
        TFilterItemList items;
        {
            QMutexLocker lock(&Profile().Monitor());
            // The items are copied into a local list under the monitor, and the lock is released
            // before the widget is updated.
            items.Assign(Profile().Filter().DisplayFilter().Items());
        }
        FPropFilter->SetFilterItemList(items);
        FChkFilter->SetChecked(HasSetConditions());
        const TDisplayFilter& filter = Profile().Filter().DisplayFilter();
        FChkLimitLevel->setChecked(filter.LimitLevel());
        FSpedtLevel->SetValue(filter.Level());
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
    ApplyFilter();
}
