/*
 * Implements the dialog that lists every catalogue column, grouped by category, with one check box
 * per column, and writes the ticked set back into the profile's columns on OK. The list is
 * refilled on each showing and on every profile-loaded message, and the ticks start from the
 * profile's current columns. OK applies the ticks while holding the profile's monitor and
 * announces the changed columns. It then either plans a filter update or asks for recomputed
 * widths, requests a report and closes the dialog.
 */
#include "ui/frmAvailableColumns.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uActionHandler.h"
#include "engine/uColumns.h"
#include "engine/uPeInfo.h"
#include "engine/uPeInfoDict.h"
#include "engine/uProfile.h"
#include "platform/widgets/SystemMetrics.h"
#include "rtl/GraphicColors.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmLayoutColumns.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMutexLocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both texts are German keys that InitFormAvailableColumns registers with the translation manager.
const QString txtTitle = QStringLiteral("Spalten hinzufügen/entfernen");
const QString txtHeading = QStringLiteral("Anzuzeigende Spalten wählen");
constexpr TColor DialogColor = 0xF7F1EA;
constexpr TColor TitleColor = 0x786258;

/// The rows of the list, in list order.
QList<TFPListItem*> Rows(const QTreeWidget& AList)
{
    QList<TFPListItem*> rows;
    // Only the children of the top-level groups are collected; the groups themselves, and any
    // child that is not a TFPListItem, are left out.
    for (int g = 0; g < AList.topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = AList.topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (auto* row = dynamic_cast<TFPListItem*>(group->child(i)))
                rows.append(row);
    }
    return rows;
}

} // namespace

void InitFormAvailableColumns()
{
    LanguageManager().Add({txtTitle, txtHeading});
}

TFormAvailableColumns::TFormAvailableColumns(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("FormAvailableColumns"));
    setWindowTitle(txtTitle);
    QFont font;
    SetSystemFont(font);
    setFont(font);
    SetBackground(*this, DialogColor);

    QVBoxLayout* column = NewDialogColumn(*this);
    auto* top = NewFlatPanel(this, "pnlDialogTop", DialogColor);
    top->setFixedHeight(ScaleValue(53));
    column->addWidget(top);
    NewDialogStatus(top, txtHeading, font, TitleColor, {.Left = 16, .Top = 12, .Width = 330, .Height = 28});

    auto* center = NewFlatPanel(this, "pnlDialogCenter", DialogColor);
    column->addWidget(center, 1);
    auto* centerLayout = new QVBoxLayout(center);
    const int margin = ScaleValue(12);
    centerLayout->setContentsMargins(margin, 0, margin, 0);
    FLvAvailable = new QTreeWidget(center);
    FLvAvailable->setObjectName(QStringLiteral("lvAvailable"));
    FLvAvailable->setColumnCount(1);
    FLvAvailable->setHeaderHidden(true);
    FLvAvailable->setSelectionBehavior(QAbstractItemView::SelectRows);
    FLvAvailable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLvAvailable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FLvAvailable->header()->setStretchLastSection(false);
    centerLayout->addWidget(FLvAvailable);

    auto* bottom = NewFlatPanel(this, "pnlDialogBottom", DialogColor);
    bottom->setFixedHeight(ScaleValue(49));
    column->addWidget(bottom);
    auto* buttonRow = new QHBoxLayout(bottom);
    buttonRow->setContentsMargins(0, 0, ScaleValue(12), 0);
    buttonRow->addStretch(1);
    FBtnOk = new TKIVSingleCmdButton(bottom);
    FBtnOk->setObjectName(QStringLiteral("btnOk"));
    FBtnOk->SetCaption(QStringLiteral("OK"));
    FBtnOk->setFixedSize(ScaleValue(100), ScaleValue(30));
    // The button's click handler runs btnOkClick, which applies the ticks and then accepts the
    // dialog.
    FBtnOk->OnClick = [this](QObject*) { btnOkClick(); };
    FBtnOk->Loaded();
    SetDefaultButton(*this, *FBtnOk);
    buttonRow->addWidget(FBtnOk, 0, Qt::AlignVCenter);

    setFixedSize(ScaleValue(380), ScaleValue(480));
    // Registers for profile-loaded messages; the destructor unregisters before the object goes
    // away.
    Messenger().AddReceiver(this);
}

TFormAvailableColumns::~TFormAvailableColumns()
{
    Messenger().RemoveReceiver(this);
}

void TFormAvailableColumns::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg == msgProfileLoaded)
        FillCatalogue();
}

void TFormAvailableColumns::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    FillCatalogue();
    // The layout has given the list its size by now.
    FLvAvailable->setColumnWidth(0, FLvAvailable->viewport()->width() - GetScrollBarWidth());
}

void TFormAvailableColumns::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    FLvAvailable->setColumnWidth(0, FLvAvailable->viewport()->width() - GetScrollBarWidth());
}

void TFormAvailableColumns::FillCatalogue()
{
    FLvAvailable->clear();
    for (const auto& entry : ColumnCatalogue()) {
        // Groups are indexed by CatID, and top-level items are added until one exists at that
        // index. Each new group takes the category name of the entry being placed. For example, a
        // first entry with CatID 2 creates groups 0, 1 and 2.
        while (entry->CatID() >= FLvAvailable->topLevelItemCount()) {
            auto* group = new QTreeWidgetItem(FLvAvailable);
            group->setText(0, Translate(entry->CatName()));
            group->setFlags(Qt::ItemIsEnabled);
            QFont bold = FLvAvailable->font();
            bold.setBold(true);
            group->setFont(0, bold);
            group->setExpanded(true);
        }
        auto* row = new TFPListItem(FLvAvailable->topLevelItem(entry->CatID()), entry->Kind());
        row->setText(0, entry->Caption());
        // Each row carries the column's alignment text and width, which the dialog itself does not
        // read.
        row->setData(0, Qt::UserRole, entry->GetHAlignAsString());
        row->setData(0, Qt::UserRole + 1, entry->Width());
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
    }
    const QList<TFPListItem*> rows = Rows(*FLvAvailable);
    // For each profile column, only the first row of the same kind gets ticked.
    for (const auto& column : Profile().Columns())
        for (TFPListItem* row : rows)
            if (row->FileProperty() == column->Kind()) {
                row->setCheckState(0, Qt::Checked);
                break;
            }
}

void TFormAvailableColumns::ApplyChecks()
{
    const QList<TFPListItem*> rows = Rows(*FLvAvailable);
    // A kind counts as ticked when any row of that kind is checked.
    const auto ticked = [&rows](TFileProperty AKind) {
        for (const TFPListItem* row : rows)
            if (row->FileProperty() == AKind && row->checkState(0) == Qt::Checked)
                return true;
        return false;
    };
    // The monitor stays locked until the function returns, covering both the deletions and the
    // additions.
    QMutexLocker lock(&Profile().Monitor());
    TColumnInfoList& columns = Profile().Columns();
    // Deleting from the back keeps the indices of columns not yet visited valid. Surviving columns
    // keep their order, and new ones are appended in list order.
    for (int i = columns.Count() - 1; i >= 0; --i)
        if (!ticked(columns[i].Kind()))
            columns.Delete(i);
    for (const TFPListItem* row : rows)
        if (row->checkState(0) == Qt::Checked && !columns.ContainsFileProperty(row->FileProperty()))
            columns.Add(row->FileProperty());
}

void TFormAvailableColumns::btnOkClick()
{
    ApplyChecks();
    Messenger().InformReceivers(msgDisplayedColumnsChanged);
    const auto& fileRows = Profile().PeInfoDict().PeInfoFileInfo();
    // With file rows checked and empty lines hidden, a filter update is planned; otherwise only
    // the automatic widths are recomputed.
    if (fileRows.Checked() && !fileRows.ShowEmptyLines())
        ActionStates().UpdateFilter().MarkAsPlanned();
    else
        Messenger().InformReceivers(msgRecomputeAutoWidths);
    // The report is requested before accept closes the dialog.
    RequestReport();
    accept();
}
