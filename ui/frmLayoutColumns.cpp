/*
 * Edits the profile's displayed columns: a three-column list of name, alignment and width, a
 * header with a link to the available columns, move buttons and a copy-format menu, a footer with
 * caption, alignment and width controls, and a right-hand container sized for the display editor.
 * A selection change runs LoadSelection, which copies the values the selected columns share into
 * the footer. Each edit in the footer writes back to Columns() under the profile monitor, updates
 * the affected row texts and requests a report unless FLoading is set. FSelArray holds the row
 * indices to reselect the next time FillColumnList rebuilds the list. Messages from the hub refill
 * the list or adjust the controls, and then refresh the control states.
 */
#include "ui/frmLayoutColumns.h"

#include "controls/KIVCmdImage.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "engine/uColumns.h"
#include "engine/uDisplay.h"
#include "engine/uProfile.h"
#include "engine/uUser.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/SystemMetrics.h"
#include "rtl/GraphicColors.h"
#include "rtl/Metrics.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmDisplay.h"
#include "ui/uFormAccess.h"

#include <QAction>
#include <QHeaderView>
#include <QMutexLocker>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

namespace {

// InitFormLayoutColumns hands these captions to the language manager, and the menus pass them
// through GetAsUpCase.
const QString txtName = QStringLiteral("Name");
const QString txtAlignment = QStringLiteral("Ausrichtung");
const QString txtWidth = QStringLiteral("Breite");
const QString txtChangeColumns = QStringLiteral("Spalten hinzufügen/entfernen...");
const QString txtCaption = QStringLiteral("Beschriftung:");
const QString txtHAlign = QStringLiteral("Ausrichtung:");
const QString txtColumnWidth = QStringLiteral("Spaltenbreite:");
const QString txtLeft = QStringLiteral("Links");
const QString txtCenter = QStringLiteral("Zentriert");
const QString txtRight = QStringLiteral("Rechts");
const QString txtCopyFormat = QStringLiteral("Format kopieren");
const QString txtApplyFormat = QStringLiteral("Kopiertes Format anwenden");

// FormColor fills the form and most panels; HeaderColor and HeaderLineColor are used only for the
// header panel and its bottom line.
constexpr TColor FormColor = 0xF7F1EA;
constexpr TColor HeaderColor = 0xEEE4D5;
constexpr TColor HeaderLineColor = 0xD3CAB4;

// Makes a flat panel in its own colour with gradient and border off; a caller that wants a border,
// like the header, enables it afterwards.
TKIVPanel* NewPanel(QWidget* AParent, const char* AName, TColor AColor)
{
    auto* panel = new TKIVPanel(AParent);
    panel->setObjectName(QLatin1String(AName));
    panel->SetBgColor(AColor);
    panel->SetUseParentColor(false);
    panel->Gradient().SetEnabled(false);
    panel->Border().SetEnabled(false);
    return panel;
}

TKIVLabel* NewLabel(QWidget* AParent, const char* AName, const QString& ACaption)
{
    auto* label = new TKIVLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    label->SetCaption(ACaption);
    label->SetHorzTextPadding(0);
    label->SetVertTextPadding(0);
    return label;
}

// The disabled image is taken from AIndex + 1, so AIndex must point at an image followed by its
// disabled variant in the list: with the load order in BuildComponents, 0 gives 1 and 2 gives 3.
TKIVImageButton* NewMoveButton(QWidget* AParent, const char* AName, TImageList* AImages, int AIndex)
{
    auto* button = new TKIVImageButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetSymbols(AImages);
    button->SetImageIndex(AIndex);
    button->SetDisabledImageIndex(AIndex + 1);
    button->SetTabStop(true);
    button->Loaded();
    return button;
}

// Every row index of the list view is also used as an index into this list.
TColumnInfoList& Columns()
{
    return Profile().Columns();
}

} // namespace

// The static local's initializer runs only once, so the resource is registered on the first call
// however many forms are built.
static void InitFormResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(FormLayoutColumns);
        return true;
    }();
    (void)done;
}

// Keeps the column's file property with the item.
TFPListItem::TFPListItem(QTreeWidgetItem* AParent, TFileProperty AFileProperty)
    : QTreeWidgetItem(AParent, QTreeWidgetItem::UserType), FFileProperty(AFileProperty)
{
}

// Covers every caption constant of this form, including the list headers and both menus' entries.
void InitFormLayoutColumns()
{
    LanguageManager().Add({txtName, txtAlignment, txtWidth, txtChangeColumns, txtCaption, txtHAlign,
                           txtColumnWidth, txtLeft, txtCenter, txtRight, txtCopyFormat, txtApplyFormat});
}

// BuildComponents must run first, because UpdateUnitSuffix and updateControlStates use the spin
// edit and the list it creates. With the list still empty, updateControlStates hides the footer.
TFormLayoutColumns::TFormLayoutColumns(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FormLayoutColumns"));
    QFont font;
    SetSystemFont(font);
    setFont(font);
    BuildComponents();
    FLoading = false;
    FSelArray.clear();
    Messenger().AddReceiver(this);
    PlaceInHost(this);
    UpdateUnitSuffix();
    updateControlStates();
}

// Leaving the hub first means no further OnMessage call reaches a form that is being torn down.
TFormLayoutColumns::~TFormLayoutColumns()
{
    Messenger().RemoveReceiver(this);
    // The children go before this form's members: nothing they send may reach it.
    FLvDisplayed->disconnect(this);
    // Without this, a late viewport resize would still run UpdateListColumnWidths through
    // eventFilter.
    FLvDisplayed->viewport()->removeEventFilter(this);
    FEdtColumnCaption->OnChange = nullptr;
    FSpedtColumnWidth->OnChange = nullptr;
    FChkColumnAutoWidth->OnClick = nullptr;
    FDbtnColumnHAlign->OnClick = nullptr;
    FDbtnCopyFormat->OnClick = nullptr;
    FDbtnCopyFormat->OnBeforePopup = nullptr;
}

void TFormLayoutColumns::BuildComponents()
{
    InitFormResources();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(FormColor));
    setPalette(palette);

    FImlTools = new TImageList(16, 16, this);
    FImlTools->setObjectName(QStringLiteral("imlTools"));
    // This order fixes the indexes used below: ColumnUp 0, ColumnUpDisabled 1, ColumnDown 2,
    // ColumnDownDisabled 3, CopyFormat 4.
    for (const char* name :
         {"ColumnUp", "ColumnUpDisabled", "ColumnDown", "ColumnDownDisabled", "CopyFormat"})
        FImlTools->Add(QStringLiteral(":/ui/images/%1.svg").arg(QLatin1String(name)));
    FImlAutoWidth = new TImageList(16, 16, this);
    FImlAutoWidth->setObjectName(QStringLiteral("imlAutoWidth"));
    FImlAutoWidth->Add(QStringLiteral(":/ui/images/AutoWidth.svg"));

    FPnlList = NewPanel(this, "pnlList", FormColor);
    FPnlHeader = NewPanel(FPnlList, "pnlHeader", HeaderColor);
    FPnlHeader->Border().SetEnabled(true);
    FPnlHeader->Border().SetRounded(false);
    FPnlHeader->Border().SetColor(HeaderLineColor);
    // Of the header's border, only the bottom line is drawn, which separates the header from the
    // list.
    FPnlHeader->Border().SetEnabledLines(TEnabledLines{elBottom});

    FLblChangeColumns = new TKIVLabel(FPnlHeader);
    FLblChangeColumns->setObjectName(QStringLiteral("lblChangeColumns"));
    FLblChangeColumns->SetKind(TCustomKIVLabel::lkLink);
    FLblChangeColumns->SetCaption(txtChangeColumns);
    FLblChangeColumns->SetFontColor(0xA65300);
    FLblChangeColumns->SetHorzTextPadding(13);
    FLblChangeColumns->SetVertTextPadding(0);
    FLblChangeColumns->SetTabStop(true);
    // The link only opens the available columns; the list is refilled later when
    // msgDisplayedColumnsChanged arrives.
    FLblChangeColumns->OnClick = [](QObject*) { ShowAvailableColumns(); };

    // The actions hold the enabled state for moving; updateControlStates sets it and copies it
    // onto the buttons.
    FAcMoveUp = new QAction(this);
    FAcMoveUp->setObjectName(QStringLiteral("acMoveUp"));
    connect(FAcMoveUp, &QAction::triggered, this, [this] { MoveUp(); });
    FAcMoveDown = new QAction(this);
    FAcMoveDown->setObjectName(QStringLiteral("acMoveDown"));
    connect(FAcMoveDown, &QAction::triggered, this, [this] { MoveDown(); });
    FBtnMoveUp = NewMoveButton(FPnlHeader, "btnMoveUp", FImlTools, 0);
    // The check keeps a click on the button from moving anything while the action is disabled.
    FBtnMoveUp->OnClick = [this](QObject*) {
        if (FAcMoveUp->isEnabled())
            FAcMoveUp->trigger();
    };
    FBtnMoveDown = NewMoveButton(FPnlHeader, "btnMoveDown", FImlTools, 2);
    FBtnMoveDown->OnClick = [this](QObject*) {
        if (FAcMoveDown->isEnabled())
            FAcMoveDown->trigger();
    };

    FDbtnCopyFormat = new TKIVDropDownButton(FPnlHeader);
    FDbtnCopyFormat->setObjectName(QStringLiteral("dbtnCopyFormat"));
    FDbtnCopyFormat->SetImages(FImlTools);
    FDbtnCopyFormat->CaptionSettings().SetAllowChange(false);
    FDbtnCopyFormat->CaptionSettings().SetImages(FImlTools);
    FDbtnCopyFormat->CaptionSettings().SetImageIndex(4);
    FDbtnCopyFormat->SetTabStop(true);
    FDbtnCopyFormat->OnBeforePopup = [this](QObject*) { CopyFormatBeforePopup(); };
    FDbtnCopyFormat->OnClick = [this](QObject*, int AId) { CopyFormatClick(AId); };
    // Fills the menu once so it has items before Loaded; it is refilled before each popup to
    // follow the selection and whether a format is stored.
    CopyFormatBeforePopup();
    FDbtnCopyFormat->Loaded();

    FLvDisplayed = new QTreeWidget(FPnlList);
    FLvDisplayed->setObjectName(QStringLiteral("lvDisplayed"));
    FLvDisplayed->setColumnCount(3);
    FLvDisplayed->setHeaderLabels({txtName, txtAlignment, txtWidth});
    FLvDisplayed->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    FLvDisplayed->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FLvDisplayed->setSelectionBehavior(QAbstractItemView::SelectRows);
    FLvDisplayed->setRootIsDecorated(false);
    FLvDisplayed->setItemsExpandable(false);
    FLvDisplayed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLvDisplayed->setAllColumnsShowFocus(true);
    FLvDisplayed->header()->setStretchLastSection(false);
    FLvDisplayed->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selection stays visible while the list has no focus.
    QPalette listPalette = FLvDisplayed->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    FLvDisplayed->setPalette(listPalette);
    // Viewport resizes reach eventFilter, which splits the width among the three list columns.
    FLvDisplayed->viewport()->installEventFilter(this);
    // FillColumnList blocks the list's signals while clearing and filling, so this runs only for
    // selection changes the user makes or that follow unblocked calls; FillColumnList calls
    // LoadSelection itself.
    connect(FLvDisplayed, &QTreeWidget::itemSelectionChanged, this, [this] {
        LoadSelection();
        updateControlStates();
    });

    FPnlFooter = NewPanel(FPnlList, "pnlFooter", FormColor);
    FPnlCaption = NewPanel(FPnlFooter, "pnlCaption", FormColor);
    FLblCaption = NewLabel(FPnlCaption, "lblCaption", txtCaption);
    FEdtColumnCaption = new TKIVEdit(FPnlCaption);
    FEdtColumnCaption->setObjectName(QStringLiteral("edtColumnCaption"));
    FEdtColumnCaption->OnChange = [this](QObject*) { CaptionChange(); };

    FPnlHAlign = NewPanel(FPnlFooter, "pnlHAlign", FormColor);
    FLblHAlign = NewLabel(FPnlHAlign, "lblHAlign", txtHAlign);
    FDbtnColumnHAlign = new TKIVDropDownButton(FPnlHAlign);
    FDbtnColumnHAlign->setObjectName(QStringLiteral("dbtnColumnHAlign"));
    FDbtnColumnHAlign->CaptionSettings().SetAllowChange(true);
    FDbtnColumnHAlign->SetTabStop(true);
    FDbtnColumnHAlign->OnClick = [this](QObject*, int AId) { HAlignClick(AId); };
    FillAlignmentItems();
    FDbtnColumnHAlign->Loaded();

    FPnlWidth = NewPanel(FPnlFooter, "pnlWidth", FormColor);
    FLblWidth = NewLabel(FPnlWidth, "lblWidth", txtColumnWidth);
    FCheckBoxStyler = new TKIVCheckBoxStyler(this);
    FCheckBoxStyler->setObjectName(QStringLiteral("KIVCheckBoxStyler1"));
    FChkColumnAutoWidth = new TKIVImgCheckBox(FPnlWidth);
    FChkColumnAutoWidth->setObjectName(QStringLiteral("chkColumnAutoWidth"));
    FChkColumnAutoWidth->SetStyler(FCheckBoxStyler);
    FChkColumnAutoWidth->SetSymbols(FImlAutoWidth);
    FChkColumnAutoWidth->SetImageIndex(0);
    FChkColumnAutoWidth->SetTabStop(true);
    FChkColumnAutoWidth->Loaded();
    FChkColumnAutoWidth->OnClick = [this](QObject*) { AutoWidthClick(); };
    FSpedtColumnWidth = new TKIVSpinEdit(FPnlWidth);
    FSpedtColumnWidth->setObjectName(QStringLiteral("spedtColumnWidth"));
    // The " mm" suffix is replaced in the constructor by UpdateUnitSuffix with the unit from the
    // options.
    FSpedtColumnWidth->SetMinValue(ColumnWidthMin);
    FSpedtColumnWidth->SetMaxValue(ColumnWidthMax);
    FSpedtColumnWidth->SetValue(0);
    FSpedtColumnWidth->SetSuffix(QStringLiteral(" mm"));
    FSpedtColumnWidth->Border().SetColor(0xC0C0C0);
    FSpedtColumnWidth->SetTabStop(true);
    FSpedtColumnWidth->OnChange = [this](QObject*) { WidthChange(); };

    // A plain container with a zero-margin layout; LayOut gives it its place on the right, and
    // nothing is added to it here.
    FPnlDisplay = new QWidget(this);
    FPnlDisplay->setObjectName(QStringLiteral("pnlDisplay"));
    auto* displayLayout = new QVBoxLayout(FPnlDisplay);
    displayLayout->setContentsMargins(0, 0, 0, 0);

    // The caption and width boxes take part in the tab order through their inner edit widgets.
    setTabOrder(FLvDisplayed, FBtnMoveUp);
    setTabOrder(FBtnMoveUp, FBtnMoveDown);
    setTabOrder(FBtnMoveDown, FEdtColumnCaption->Edit());
    setTabOrder(FEdtColumnCaption->Edit(), FDbtnColumnHAlign);
    setTabOrder(FDbtnColumnHAlign, FChkColumnAutoWidth);
    setTabOrder(FChkColumnAutoWidth, FSpedtColumnWidth->Edit());
    resize(ScaleValue(640), ScaleValue(300));
}

// The item IDs are TAlignment values, so HAlignClick casts the chosen ID back and LoadSelection
// selects an item by the same value. The list is rebuilt on show and on a language change so the
// captions follow the current language in upper case.
void TFormLayoutColumns::FillAlignmentItems()
{
    TPmItemDataList& items = FDbtnColumnHAlign->Items();
    items.Clear();
    const std::pair<TAlignment, const QString*> entries[] = {
        {taLeftJustify, &txtLeft}, {taCenter, &txtCenter}, {taRightJustify, &txtRight}};
    for (const auto& [alignment, caption] : entries) {
        TPmItemData* item = items.Add();
        item->SetID(alignment);
        item->SetCaption(LanguageManager().GetAsUpCase(*caption));
    }
    FDbtnColumnHAlign->update();
}

// The first call comes from BuildComponents before the list exists: selected is then true, yet
// both items are disabled because FLvDisplayed is null. Applying also needs a format already
// stored in the display formatter.
void TFormLayoutColumns::CopyFormatBeforePopup()
{
    const bool selected = !FLvDisplayed || !FLvDisplayed->selectedItems().isEmpty();
    TPmItemDataList& items = FDbtnCopyFormat->Items();
    items.Clear();
    TPmItemData* copy = items.Add();
    copy->SetID(0);
    copy->SetCaption(LanguageManager().GetAsUpCase(txtCopyFormat));
    copy->SetEnabled(FLvDisplayed && selected);
    TPmItemData* apply = items.Add();
    apply->SetID(1);
    apply->SetCaption(LanguageManager().GetAsUpCase(txtApplyFormat));
    apply->SetEnabled(FLvDisplayed && selected && DisplayFormatter().HasFormat());
}

// ID 0 stores the display settings of the first selected row; ID 1 copies the stored format onto
// every selected row under the profile monitor. Any other ID, an empty selection or no stored
// format does nothing.
void TFormLayoutColumns::CopyFormatClick(int AId)
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    if (AId == 0) {
        DisplayFormatter().SetFormat(Columns()[rows.first()].Display());
        return;
    }
    if (AId != 1 || !DisplayFormatter().HasFormat())
        return;
    {
        QMutexLocker lock(&Profile().Monitor());
        for (const int row : rows)
            DisplayFormatter().CopyFormatTo(Columns()[row].Display());
    }
    // The display editor is reloaded so it shows the format just applied.
    LoadSelectionDisplay();
    if (!FLoading)
        RequestReport();
}

// The list is refilled each time the form is shown, so it reflects column changes made while it
// was hidden.
void TFormLayoutColumns::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    FillColumnList();
    FillAlignmentItems();
    updateControlStates();
}

void TFormLayoutColumns::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    LayOut();
}

// The right part gets the scaled display-editor minimum width, but at most half the form: with a
// scaled minimum of 300, a width of 800 gives 300 to the display and 500 to the list, and a width
// of 400 gives 200 to each. The header buttons are placed right to left: copy format 40 wide at 6
// from the edge, then move down 6 to its left and move up 2 to the left of that.
void TFormLayoutColumns::LayOut()
{
    const int w = width();
    const int h = height();
    // As wide as the display editor's minimum width, so that its controls are not cut off.
    const int displayWidth = std::min(ScaleValue(DisplayEditorMinWidth), w / 2);
    const int listWidth = std::max(w - displayWidth, 0);
    FPnlList->setGeometry(0, 0, listWidth, h);
    FPnlDisplay->setGeometry(listWidth, 0, displayWidth, h);

    const int headerHeight = ScaleValue(32);
    FPnlHeader->setGeometry(0, 0, listWidth, headerHeight);
    FLblChangeColumns->setGeometry(0, 0, FLblChangeColumns->GetCaptionWidth(), headerHeight);
    const int buttonSize = ScaleValue(24);
    const int buttonTop = (headerHeight - buttonSize) / 2;
    int x = listWidth - ScaleValue(6) - ScaleValue(40);
    FDbtnCopyFormat->setGeometry(x, buttonTop, ScaleValue(40), buttonSize);
    x -= ScaleValue(6) + buttonSize;
    FBtnMoveDown->setGeometry(x, buttonTop, buttonSize, buttonSize);
    x -= ScaleValue(2) + buttonSize;
    FBtnMoveUp->setGeometry(x, buttonTop, buttonSize, buttonSize);

    // A hidden footer takes no height, so the list grows into its space; updateControlStates calls
    // LayOut whenever the footer's visibility changes.
    const int footerHeight = FPnlFooter->isVisibleTo(FPnlList) ? ScaleValue(58) : 0;
    const int listTop = headerHeight + ScaleValue(6);
    FLvDisplayed->setGeometry(ScaleValue(6), listTop, std::max(listWidth - ScaleValue(12), 0),
                              std::max(h - listTop - footerHeight - ScaleValue(6), 0));
    FPnlFooter->setGeometry(0, h - footerHeight, listWidth, footerHeight);
    LayOutFooter();
}

// Only watches for viewport resizes and passes every event on unchanged.
bool TFormLayoutColumns::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FLvDisplayed->viewport() && AEvent->type() == QEvent::Resize)
        UpdateListColumnWidths();
    return QWidget::eventFilter(AWatched, AEvent);
}

void TFormLayoutColumns::LayOutFooter()
{
    const int w = FPnlFooter->width();
    const int h = FPnlFooter->height();
    const int labelHeight = ScaleValue(18);
    const int controlTop = ScaleValue(4) + labelHeight;
    const int controlHeight = ScaleValue(26);
    // Right to left: the width box, the alignment box directly left of it, and the
    // caption box on the remaining width.
    int right = w - ScaleValue(6);
    if (FPnlWidth->isVisibleTo(FPnlFooter)) {
        // Each box is at least its scaled minimum width, and wider when its label caption needs
        // more room.
        const int boxWidth = std::max(ScaleValue(150), FLblWidth->GetCaptionWidth());
        FPnlWidth->setGeometry(right - boxWidth, 0, boxWidth, h);
        right = FPnlWidth->x();
        FLblWidth->setGeometry(0, ScaleValue(4), boxWidth, labelHeight);
        FChkColumnAutoWidth->setGeometry(0, controlTop, ScaleValue(32), controlHeight);
        FSpedtColumnWidth->setGeometry(ScaleValue(36), controlTop, boxWidth - ScaleValue(36), controlHeight);
    }
    if (FPnlHAlign->isVisibleTo(FPnlFooter)) {
        const int boxWidth = std::max(ScaleValue(120), FLblHAlign->GetCaptionWidth());
        // The alignment panel is 8 wider than its box, which leaves a gap on its left.
        FPnlHAlign->setGeometry(right - ScaleValue(8) - boxWidth, 0, boxWidth + ScaleValue(8), h);
        if (FPnlWidth->isVisibleTo(FPnlFooter))
            FPnlHAlign->move(FPnlWidth->x() - FPnlHAlign->width(), 0);
        right = FPnlHAlign->x();
        FLblHAlign->setGeometry(0, ScaleValue(4), boxWidth, labelHeight);
        FDbtnColumnHAlign->setGeometry(0, controlTop, boxWidth, controlHeight);
    }
    const int captionLeft = ScaleValue(6);
    // The caption box keeps an 8 gap from the next box and is clamped to zero width when the other
    // boxes fill the footer.
    FPnlCaption->setGeometry(captionLeft, 0, std::max(right - ScaleValue(8) - captionLeft, 0), h);
    FLblCaption->setGeometry(0, ScaleValue(4), FPnlCaption->width(), labelHeight);
    FEdtColumnCaption->setGeometry(0, controlTop, FPnlCaption->width(), controlHeight);
}

// The viewport width minus a scroll bar's width is split 50/25/25: 420 available gives 210, 105
// and 105. The scroll bar width is subtracted whether or not a bar is shown.
void TFormLayoutColumns::UpdateListColumnWidths()
{
    const int available = FLvDisplayed->viewport()->width() - GetScrollBarWidth();
    FLvDisplayed->setColumnWidth(0, int(available * 0.5));
    FLvDisplayed->setColumnWidth(1, int(available * 0.25));
    FLvDisplayed->setColumnWidth(2, int(available * 0.25));
}

// Handled messages end with updateControlStates; any other message returns before it.
void TFormLayoutColumns::OnMessage(const TMsgInfo& AMsg)
{
    switch (AMsg.Msg) {
    case msgDisplayedColumnsChanged:
        FillColumnList();
        break;
    case msgColumnsPageActivated:
        LoadSelectionDisplay();
        break;
    case msgProfileLoaded:
        // A new profile has other columns, so the old selection rows are dropped rather than
        // reselected.
        FSelArray.clear();
        FillColumnList();
        break;
    case msgWidthUnitChanged:
        UpdateUnitSuffix();
        break;
    case msgLanguageChanged:
        UpdateUnitSuffix();
        FillAlignmentItems();
        break;
    case msgAutoWidthsRecomputed:
        // Only the width texts change; the loop stops at whichever is shorter, the list or the
        // column list.
        for (int row = 0; row < FLvDisplayed->topLevelItemCount() && row < Columns().Count(); ++row)
            FLvDisplayed->topLevelItem(row)->setText(2, Columns()[row].GetWidthColumnCaption());
        break;
    case msgOutputTypeOrPageChanged:
        UpdateCapabilities();
        break;
    default:
        return;
    }
    updateControlStates();
}

// The suffix follows the unit chosen in the options, such as after msgWidthUnitChanged.
void TFormLayoutColumns::UpdateUnitSuffix()
{
    FSpedtColumnWidth->SetSuffix(QLatin1Char(' ') + GetUnitCaption(Options().TypeUnit(), true));
}

// Hides the alignment and width boxes when the profile's export type lacks that capability;
// LayOutFooter then gives their space to the caption box.
void TFormLayoutColumns::UpdateCapabilities()
{
    const TExportCapabilities caps = ExportCapabilities(Profile().ExportType());
    FPnlHAlign->setVisible(caps.Contains(ecColumnAlignment));
    FPnlWidth->setVisible(caps.Contains(ecColumnWidth));
    LayOutFooter();
}

// Rows come out in ascending order, which MoveUp and MoveDown rely on. Rows past the column count
// are skipped, so every returned index is valid for Columns().
QList<int> TFormLayoutColumns::SelectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < FLvDisplayed->topLevelItemCount(); ++row)
        if (FLvDisplayed->topLevelItem(row)->isSelected() && row < Columns().Count())
            rows.append(row);
    return rows;
}

// Empty when nothing is selected; each kind appears once however many selected columns share it.
TFileProperties TFormLayoutColumns::SelectedKinds() const
{
    TFileProperties kinds;
    for (const int row : SelectedRows())
        kinds.Include(Columns()[row].Kind());
    return kinds;
}

// FLoading stays set while the list and controls are reset, so callbacks that fire meanwhile do
// not request reports.
void TFormLayoutColumns::FillColumnList()
{
    FLoading = true;
    {
        const QSignalBlocker blocker(FLvDisplayed);
        FLvDisplayed->clear();
    }
    // The display editor is reset with an empty set before the list is rebuilt.
    LoadPageElementDisplay({});
    {
        const QSignalBlocker alignBlocker(FDbtnColumnHAlign);
        FDbtnColumnHAlign->SetTextId(-1);
    }
    {
        // OnChange is detached while the value is set, so WidthChange does not write 0 into the
        // selected columns; the same holds for the caption box below.
        const auto onChange = std::exchange(FSpedtColumnWidth->OnChange, nullptr);
        FSpedtColumnWidth->SetValue(0);
        FSpedtColumnWidth->OnChange = onChange;
    }
    FChkColumnAutoWidth->SetChecked(false);
    {
        const auto onChange = std::exchange(FEdtColumnCaption->OnChange, nullptr);
        FEdtColumnCaption->SetText(QString());
        FEdtColumnCaption->OnChange = onChange;
    }
    // The width calculator answers with 2031 before the list is filled.
    Messenger().InformReceivers(msgRecomputeAutoWidths);
    {
        const QSignalBlocker blocker(FLvDisplayed);
        for (int i = 0; i < Columns().Count(); ++i) {
            const TColumnInfo& column = Columns()[i];
            auto* item = new TFPListItem(nullptr, column.Kind());
            item->setText(0, column.Caption());
            item->setText(1, column.GetHAlignAsString());
            item->setText(2, column.GetWidthColumnCaption());
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            FLvDisplayed->addTopLevelItem(item);
            // Rows saved in FSelArray, for example by a move, are selected again; the blocked
            // signals mean LoadSelection must be called explicitly afterwards.
            if (FSelArray.contains(i))
                item->setSelected(true);
        }
    }
    FLoading = false;
    LoadSelection();
    FLvDisplayed->viewport()->update();
}

// Shows only what all selected columns share: an alignment of -1 selects no item, a width of 0 and
// an unchecked auto-width box stand for differing values, and the caption appears only for a
// single selection. Two columns 30 and 40 wide show 0 in the spin edit. FLoading keeps the
// callbacks this may trigger from requesting reports.
void TFormLayoutColumns::LoadSelection()
{
    FLoading = true;
    const QList<int> rows = SelectedRows();
    int alignment = -1;
    int width = 0;
    bool autoWidth = false;
    if (!rows.isEmpty()) {
        const TColumnInfo& first = Columns()[rows.first()];
        alignment = first.Alignment();
        width = first.Width();
        autoWidth = first.AutoWidth();
        for (const int row : rows) {
            const TColumnInfo& column = Columns()[row];
            if (column.Alignment() != first.Alignment())
                alignment = -1;
            if (column.Width() != first.Width())
                width = 0;
            if (column.AutoWidth() != first.AutoWidth())
                autoWidth = false;
        }
    }
    FDbtnColumnHAlign->SetTextId(alignment);
    {
        const auto onChange = std::exchange(FSpedtColumnWidth->OnChange, nullptr);
        FSpedtColumnWidth->SetValue(width);
        FSpedtColumnWidth->OnChange = onChange;
    }
    FChkColumnAutoWidth->SetChecked(autoWidth);
    {
        const auto onChange = std::exchange(FEdtColumnCaption->OnChange, nullptr);
        FEdtColumnCaption->SetText(rows.size() == 1 ? Columns()[rows.first()].Caption() : QString());
        FEdtColumnCaption->OnChange = onChange;
    }
    LoadColumnDisplay(SelectedKinds());
    FLoading = false;
}

// Reloads only the display editor for the current selection, such as when the columns page is
// activated or after a format is applied.
void TFormLayoutColumns::LoadSelectionDisplay()
{
    FLoading = true;
    LoadColumnDisplay(SelectedKinds());
    FLoading = false;
}

// IDs outside the range from taLeftJustify to taCenter, or an empty selection, are ignored. Each
// row's alignment text is updated inside the lock together with its column.
void TFormLayoutColumns::HAlignClick(int AId)
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() || AId < taLeftJustify || AId > taCenter)
        return;
    {
        QMutexLocker lock(&Profile().Monitor());
        for (const int row : rows) {
            Columns()[row].SetAlignment(TAlignment(AId));
            FLvDisplayed->topLevelItem(row)->setText(1, Columns()[row].GetHAlignAsString());
        }
    }
    if (!FLoading)
        RequestReport();
    updateControlStates();
}

// Only a single selection can be renamed, and whitespace-only text is ignored, so the column keeps
// its last caption while the box is blank. The list shows the text untrimmed, as stored.
void TFormLayoutColumns::CaptionChange()
{
    const QList<int> rows = SelectedRows();
    const QString text = FEdtColumnCaption->Text();
    if (rows.size() != 1 || text.trimmed().isEmpty())
        return;
    {
        QMutexLocker lock(&Profile().Monitor());
        Columns()[rows.first()].SetCaption(text);
    }
    FLvDisplayed->topLevelItem(rows.first())->setText(0, text);
    if (!FLoading)
        RequestReport();
}

// Every selected column gets the fixed width and loses auto width; the list then shows the plain
// number rather than GetWidthColumnCaption.
void TFormLayoutColumns::WidthChange()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    const int value = FSpedtColumnWidth->Value();
    {
        QMutexLocker lock(&Profile().Monitor());
        for (const int row : rows) {
            Columns()[row].SetWidth(value);
            Columns()[row].SetAutoWidth(false);
            FLvDisplayed->topLevelItem(row)->setText(2, QString::number(value));
        }
    }
    FChkColumnAutoWidth->SetChecked(false);
    Messenger().InformReceivers(msgCheckColumnWidths);
    if (!FLoading)
        RequestReport();
}

// Every selected column takes the box's state. The recompute message goes out before the row texts
// are read, so the list shows the recomputed widths.
void TFormLayoutColumns::AutoWidthClick()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    {
        QMutexLocker lock(&Profile().Monitor());
        for (const int row : rows)
            Columns()[row].SetAutoWidth(FChkColumnAutoWidth->Checked());
    }
    Messenger().InformReceivers(msgRecomputeAutoWidths);
    for (const int row : rows)
        FLvDisplayed->topLevelItem(row)->setText(2, Columns()[row].GetWidthColumnCaption());
    Messenger().InformReceivers(msgCheckColumnWidths);
    if (!FLoading)
        RequestReport();
}

// Rows are moved top first, so each row moves into the place the previous one just left; rows 2
// and 3 become 1 and 2, and FSelArray records those for FillColumnList to reselect. When row 0 is
// selected nothing moves at all.
void TFormLayoutColumns::MoveUp()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() || rows.first() == 0)
        return;
    FSelArray.clear();
    {
        QMutexLocker lock(&Profile().Monitor());
        for (const int row : rows) {
            FSelArray.append(row - 1);
            Columns().MoveItem(row, vdUp);
        }
    }
    FillColumnList();
    RequestReport();
    updateControlStates();
}

// Rows are moved bottom first for the same reason: with six columns, rows 3 and 4 become 4 and 5.
// Nothing moves when the last column is selected.
void TFormLayoutColumns::MoveDown()
{
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty() || rows.last() >= Columns().Count() - 1)
        return;
    FSelArray.clear();
    {
        QMutexLocker lock(&Profile().Monitor());
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            FSelArray.append(*it + 1);
            Columns().MoveItem(*it, vdDown);
        }
    }
    FillColumnList();
    RequestReport();
    updateControlStates();
}

// The caption box is hidden for a multiple selection, and the copy-format menu for CSV and TXT
// export. With nothing selected, the controls are cleared with their callbacks detached so no
// column is written.
void TFormLayoutColumns::updateControlStates()
{
    const QList<int> rows = SelectedRows();
    const bool selected = !rows.isEmpty();
    FPnlCaption->setVisible(rows.size() < 2);
    FEdtColumnCaption->setVisible(rows.size() < 2);
    const TExportType type = Profile().ExportType();
    FDbtnCopyFormat->setVisible(type != expCsv && type != expTxt);
    FAcMoveUp->setEnabled(selected && rows.first() != 0);
    // Compares with the list's item count, which FillColumnList keeps equal to the column count.
    FAcMoveDown->setEnabled(selected && rows.last() != FLvDisplayed->topLevelItemCount() - 1);
    FBtnMoveUp->setEnabled(FAcMoveUp->isEnabled());
    FBtnMoveDown->setEnabled(FAcMoveDown->isEnabled());
    FEdtColumnCaption->setEnabled(selected);
    FDbtnColumnHAlign->setEnabled(selected);
    FSpedtColumnWidth->setEnabled(selected);
    if (!selected) {
        const auto onCaption = std::exchange(FEdtColumnCaption->OnChange, nullptr);
        FEdtColumnCaption->SetText(QString());
        FEdtColumnCaption->OnChange = onCaption;
        FDbtnColumnHAlign->SetTextId(-1);
        const auto onWidth = std::exchange(FSpedtColumnWidth->OnChange, nullptr);
        FSpedtColumnWidth->SetValue(0);
        FSpedtColumnWidth->OnChange = onWidth;
    }
    // A full LayOut runs only when the footer's visibility changes, because only then does the
    // list's height change; otherwise the footer alone is laid out again.
    if (FPnlFooter->isVisibleTo(FPnlList) != selected) {
        FPnlFooter->setVisible(selected);
        LayOut();
    } else {
        LayOutFooter();
    }
}
