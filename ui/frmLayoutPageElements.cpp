/*
 * Builds the page-elements page: a link that opens the page-elements dialog, a checkable list of
 * the page elements the profile's export type offers, and a panel that hosts the display editor.
 * Rows come from SyncWithOutputType, which runs on the first non-spontaneous show and on
 * output-type or language messages. Ticking a row writes every row's checked state into the
 * profile under its monitor and requests a report. FLoading is set around every change the code
 * makes to the list, so the itemChanged signal it causes is not taken as a user tick; each guarded
 * block saves and restores the previous value, so the blocks nest.
 */
#include "ui/frmLayoutPageElements.h"

#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uPeInfo.h"
#include "engine/uProfile.h"
#include "rtl/GraphicColors.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/uFormAccess.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMutexLocker>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString txtVisibleElements = QStringLiteral("Sichtbare Seitenelemente");
const QString txtSettings = QStringLiteral("Seitenelemente einrichten...");

constexpr TColor FormColor = 0xF7F1EA;

// Reads the profile's current export type on each call, so the offered set follows any change to
// it.
TPageElements OfferedElements()
{
    return PageElementsForExport(Profile().ExportType());
}

} // namespace

void InitFormLayoutPageElements()
{
    LanguageManager().Add({txtVisibleElements, txtSettings});
}

// Both callbacks are tested for emptiness before each call, so either may be cleared without
// crashing the page.
TFormLayoutPageElements::TFormLayoutPageElements(QWidget* parent)
    : QWidget(parent), ShowDialog(ShowPageElements), LoadDisplay(LoadPageElementDisplay)
{
    setObjectName(QStringLiteral("FormLayoutPageElements"));
    QFont font;
    SetSystemFont(font);
    setFont(font);
    BuildComponents();
    // Takes its place in the output settings' page "Seitenelemente" when that exists.
    PlaceInHost(this);
    FLoading = false;
    // The page joins the message hub only after its widgets exist, since OnMessage dereferences
    // lvPageElements.
    Messenger().AddReceiver(this);
    show();
}

TFormLayoutPageElements::~TFormLayoutPageElements()
{
    // Leaving the hub here keeps it from calling into a destroyed page.
    Messenger().RemoveReceiver(this);
}

void TFormLayoutPageElements::BuildComponents()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(FormColor));
    setPalette(palette);

    auto* row = new QHBoxLayout(this);
    const int margin = ScaleValue(8);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(margin);

    auto* column = new QVBoxLayout;
    column->setSpacing(ScaleValue(4));
    row->addLayout(column);

    lblPageElementSettings = new TKIVLabel(this);
    lblPageElementSettings->setObjectName(QStringLiteral("lblPageElementSettings"));
    lblPageElementSettings->SetKind(TKIVLabel::lkLink);
    lblPageElementSettings->SetCaption(txtSettings);
    lblPageElementSettings->setFixedHeight(ScaleValue(22));
    lblPageElementSettings->OnClick = [this](QObject*) { lblPageElementSettingsClick(); };
    column->addWidget(lblPageElementSettings);

    lvPageElements = new QTreeWidget(this);
    lvPageElements->setObjectName(QStringLiteral("lvPageElements"));
    lvPageElements->setColumnCount(1);
    lvPageElements->setHeaderLabels({txtVisibleElements});
    lvPageElements->setRootIsDecorated(false);
    lvPageElements->setItemsExpandable(false);
    lvPageElements->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPageElements->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPageElements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPageElements->header()->setStretchLastSection(true);
    lvPageElements->header()->setSectionsClickable(false);
    lvPageElements->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selection stays visible while the list has no focus.
    QPalette listPalette = lvPageElements->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    lvPageElements->setPalette(listPalette);
    lvPageElements->setFixedWidth(ScaleValue(340));
    // itemChanged also fires when the code sets a row's check state, as on msgProfileLoaded; the
    // handler ignores it while FLoading is set.
    connect(lvPageElements, &QTreeWidget::itemChanged, this, [this] { lvPageElementsItemChanged(); });
    // Selection changes caused by clearing or removing rows also land here, so the display editor
    // is told when the selection empties.
    connect(lvPageElements, &QTreeWidget::itemSelectionChanged, this, [this] { LoadSelectionDisplay(); });
    column->addWidget(lvPageElements, 1);

    pnlDisplay = new TKIVPanel(this);
    pnlDisplay->setObjectName(QStringLiteral("pnlDisplay"));
    pnlDisplay->SetBgColor(FormColor);
    pnlDisplay->Border().SetEnabled(false);
    auto* displayLayout = new QVBoxLayout(pnlDisplay);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pnlDisplay, 1);
    // The display editor's first host.
    RegisterHost(QStringLiteral("FormDisplay"), pnlDisplay);
}

TPEListItem* TFormLayoutPageElements::Item(int AIndex) const
{
    // The cast holds because SyncWithOutputType creates every top-level row as a TPEListItem.
    return static_cast<TPEListItem*>(lvPageElements->topLevelItem(AIndex));
}

int TFormLayoutPageElements::ItemCount() const
{
    return lvPageElements->topLevelItemCount();
}

void TFormLayoutPageElements::OnMessage(const TMsgInfo& AMsg)
{
    switch (AMsg.Msg) {
    case msgPageElementsPageActivated:
        LoadSelectionDisplay();
        break;
    // Only the ticks are refreshed from the loaded profile; rows are neither added nor removed,
    // and FLoading keeps lvPageElementsItemChanged from writing them back and requesting a report.
    case msgProfileLoaded: {
        const bool loading = FLoading;
        FLoading = true;
        for (int i = 0; i < ItemCount(); ++i) {
            TPEListItem* item = Item(i);
            item->setCheckState(0, Profile().GetPeInfo(item->PageElement()).Checked() ? Qt::Checked
                                                                                      : Qt::Unchecked);
        }
        FLoading = loading;
        break;
    }
    case msgOutputTypeOrPageChanged:
    case msgLanguageChanged:
        SyncWithOutputType();
        break;
    default:
        break;
    }
}

void TFormLayoutPageElements::SyncWithOutputType()
{
    const bool loading = FLoading;
    FLoading = true;
    const TPageElements offered = OfferedElements();
    // Walks backwards so that taking a row out does not shift the indices still to visit;
    // takeTopLevelItem gives up the row, hence the delete.
    for (int i = ItemCount() - 1; i >= 0; --i)
        if (!offered.Contains(Item(i)->PageElement()))
            delete lvPageElements->takeTopLevelItem(i);
    // New rows go after the surviving ones in enum order, and a listed element keeps its row, text
    // and selection. Example: with A and C kept and B newly offered, the list reads A, C, B.
    for (std::size_t ordinal = 0; ordinal < EnumCount<TPageElement>(); ++ordinal) {
        const auto element = static_cast<TPageElement>(ordinal);
        if (!offered.Contains(element))
            continue;
        bool shown = false;
        for (int i = 0; i < ItemCount() && !shown; ++i)
            shown = Item(i)->PageElement() == element;
        if (shown)
            continue;
        // Caption and tick are read from the profile only when the row is created.
        const TPeInfo& info = Profile().GetPeInfo(element);
        auto* item = new TPEListItem(element);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setText(0, info.Caption());
        item->setCheckState(0, info.Checked() ? Qt::Checked : Qt::Unchecked);
        lvPageElements->addTopLevelItem(item);
    }
    FLoading = loading;
}

void TFormLayoutPageElements::LoadSelectionDisplay()
{
    const bool loading = FLoading;
    FLoading = true;
    // Stays empty when no row is selected, and the empty set is passed on as it is.
    TPageElements selected;
    for (int i = 0; i < ItemCount(); ++i)
        if (Item(i)->isSelected())
            selected.Include(Item(i)->PageElement());
    if (LoadDisplay)
        LoadDisplay(selected);
    FLoading = loading;
}

void TFormLayoutPageElements::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shows that come from the window system, such as a restore, keep the list; only shows the
    // program causes rebuild it.
    if (event->spontaneous())
        return;
    {
        const bool loading = FLoading;
        FLoading = true;
        // Clearing first makes every row, its caption included, be recreated from the profile,
        // which SyncWithOutputType alone would not do for existing rows.
        lvPageElements->clear();
        FLoading = loading;
    }
    SyncWithOutputType();
}

void TFormLayoutPageElements::lblPageElementSettingsClick()
{
    // peNone goes to the dialog when nothing is selected; otherwise only the first selected row in
    // list order counts.
    TPageElement element = peNone;
    for (int i = 0; i < ItemCount(); ++i)
        if (Item(i)->isSelected()) {
            element = Item(i)->PageElement();
            break;
        }
    if (ShowDialog)
        ShowDialog(element);
}

void TFormLayoutPageElements::lvPageElementsItemChanged()
{
    // Changes made by the code itself stop here.
    if (FLoading)
        return;
    {
        // Every row is written, not just the changed one, so the profile mirrors the whole list;
        // the lock is released at the end of the block, before the report is requested.
        QMutexLocker lock(&Profile().Monitor());
        for (int i = 0; i < ItemCount(); ++i)
            Profile().GetPeInfo(Item(i)->PageElement()).SetChecked(Item(i)->checkState(0) == Qt::Checked);
    }
    RequestReport();
}
