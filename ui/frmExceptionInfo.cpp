#include "ui/frmExceptionInfo.h"

#include "controls/KIVButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uMessages.h"
#include "rtl/FileNames.h"
#include "rtl/System.h"
#include "ui/UiServices.h"
#include "ui/uFormParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Design sizes at 120 dpi.
constexpr int ClientWidth = 625;
constexpr int ClientHeight = 491;
constexpr int PathColumnWidth = 300;
constexpr int MessageColumnWidth = 295;
constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 27;

} // namespace

static void InitExceptionInfoResources()
{
    Q_INIT_RESOURCE(frmStatusBar);
}

// --- TExceptionInfoModel ---

TExceptionInfoModel::TExceptionInfoModel(QObject* AParent)
    : QAbstractTableModel(AParent), FHeaders{QStringLiteral("Pfad"), QStringLiteral("Fehlermeldung")}
{
}

void TExceptionInfoModel::Reload()
{
    beginResetModel();
    FEntries = IOReader().List();
    endResetModel();
}

void TExceptionInfoModel::Clear()
{
    beginResetModel();
    FEntries.clear();
    endResetModel();
}

int TExceptionInfoModel::rowCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FEntries.size());
}

int TExceptionInfoModel::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : int(FHeaders.size());
}

QVariant TExceptionInfoModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (!AIndex.isValid() || AIndex.row() >= int(FEntries.size()) ||
        (ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole))
        return {};
    const TExceptionInfo& entry = FEntries[size_t(AIndex.row())];
    return AIndex.column() == 0 ? DisplayFileName(entry.Name()) : entry.ExceptionMsg();
}

QVariant TExceptionInfoModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 ||
        ASection >= FHeaders.size())
        return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
    return FHeaders[ASection];
}

bool TExceptionInfoModel::setHeaderData(int ASection, Qt::Orientation AOrientation, const QVariant& AValue,
                                        int ARole)
{
    if (AOrientation != Qt::Horizontal || (ARole != Qt::EditRole && ARole != Qt::DisplayRole) ||
        ASection < 0 || ASection >= FHeaders.size())
        return false;
    FHeaders[ASection] = AValue.toString();
    emit headerDataChanged(AOrientation, ASection, ASection);
    return true;
}

Qt::ItemFlags TExceptionInfoModel::flags(const QModelIndex& AIndex) const
{
    return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// --- TFormExceptionInfo ---

TFormExceptionInfo::TFormExceptionInfo(QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    InitExceptionInfoResources();
    setObjectName(QStringLiteral("FormExceptionInfo"));
    setWindowTitle(QStringLiteral("Info"));
    QFont systemFont = font();
    SetSystemFont(systemFont);
    setFont(systemFont);
    BuildControls();
    Messenger().AddReceiverForPostedMsg(this, msgReadingFinished);
}

TFormExceptionInfo::~TFormExceptionInfo() = default;

void TFormExceptionInfo::BuildControls()
{
    const TScaleGeometry client = PlaceControl(*this, DesignSize(ClientWidth, ClientHeight));
    resize(client.Width, client.Height);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlDialogTop = NewNamed<TKIVPanel>(this, "pnlDialogTop");
    auto* topLayout = new QHBoxLayout(pnlDialogTop);
    topLayout->setContentsMargins(ScaleValue(12), 0, ScaleValue(12), 0);
    auto* imgInfo = NewNamed<QLabel>(pnlDialogTop, "imgInfo");
    PlaceControl(*imgInfo, DesignSize(32, 32));
    imgInfo->setFixedSize(imgInfo->size());
    imgInfo->setPixmap(QIcon(QStringLiteral(":/ui/images/read-error.svg")).pixmap(imgInfo->size()));
    topLayout->addWidget(imgInfo);
    lblDialogStatus = NewNamed<TKIVLabel>(pnlDialogTop, "lblDialogStatus");
    lblDialogStatus->SetCaption(QStringLiteral("Fehler beim Einlesen "));
    QFont bold = lblDialogStatus->Font();
    bold.setBold(true);
    lblDialogStatus->SetFont(bold);
    lblDialogStatus->SetAutoSize(false);
    PlaceControl(*lblDialogStatus, DesignSize(500, 30));
    topLayout->addWidget(lblDialogStatus, 1);
    pnlDialogTop->setMinimumHeight(ScaleValue(53));
    layout->addWidget(pnlDialogTop);

    pnlDialogCenter = NewNamed<TKIVPanel>(this, "pnlDialogCenter");
    auto* centerLayout = new QVBoxLayout(pnlDialogCenter);
    centerLayout->setContentsMargins(ScaleValue(12), ScaleValue(8), ScaleValue(12), ScaleValue(12));
    centerLayout->setSpacing(ScaleValue(6));
    lblInfo = NewNamed<TKIVLabel>(pnlDialogCenter, "lblInfo");
    lblInfo->SetCaption(QStringLiteral("Folgende Dateien bzw. Ordner konnten nicht gelesen werden."));
    lblInfo->SetAutoSize(false);
    lblInfo->SetHorzTextPadding(0);
    PlaceControl(*lblInfo, DesignSize(600, 22));
    lblInfo->setFixedHeight(lblInfo->height());
    centerLayout->addWidget(lblInfo);

    FModel = new TExceptionInfoModel(this);
    lvInfo = NewNamed<QTableView>(pnlDialogCenter, "lvInfo");
    lvInfo->setModel(FModel);
    lvInfo->setFrameShape(QFrame::NoFrame);
    lvInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvInfo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvInfo->setShowGrid(false);
    lvInfo->setWordWrap(false);
    lvInfo->setTextElideMode(Qt::ElideMiddle);
    lvInfo->setTabKeyNavigation(false);
    lvInfo->verticalHeader()->hide();
    lvInfo->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lvInfo->verticalHeader()->setDefaultSectionSize(lvInfo->fontMetrics().height() + ScaleValue(6));
    lvInfo->horizontalHeader()->setHighlightSections(false);
    lvInfo->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lvInfo->setColumnWidth(0, ScaleValue(PathColumnWidth));
    lvInfo->setColumnWidth(1, ScaleValue(MessageColumnWidth));
    centerLayout->addWidget(lvInfo, 1);
    layout->addWidget(pnlDialogCenter, 1);

    pnlDialogBottomLine = NewNamed<TKIVPanel>(this, "pnlDialogBottomLine");
    pnlDialogBottomLine->setFixedHeight(ScaleValue(4));
    layout->addWidget(pnlDialogBottomLine);

    pnlDialogBottom = NewNamed<TKIVPanel>(this, "pnlDialogBottom");
    pnlDialogBottom->setFixedHeight(ScaleValue(49));
    auto* bottomLayout = new QHBoxLayout(pnlDialogBottom);
    bottomLayout->setContentsMargins(ScaleValue(12), 0, ScaleValue(12), 0);
    bottomLayout->addStretch(1);
    btnOK = NewNamed<TKIVButton>(pnlDialogBottom, "btnOK");
    PlaceControl(*btnOK, DesignSize(ButtonWidth, ButtonHeight));
    btnOK->setFixedSize(btnOK->size());
    btnOK->SetCaption(QStringLiteral("Schließen"));
    btnOK->OnClick = [this](QObject*) { btnOKClick(); };
    SetDefaultButton(*this, *btnOK);
    bottomLayout->addWidget(btnOK);
    layout->addWidget(pnlDialogBottom);

    setTabOrder(lvInfo, btnOK);
}

bool TFormExceptionInfo::event(QEvent* AEvent)
{
    if (AEvent->type() == TPostedMsgEvent::EventType()) {
        const auto* posted = static_cast<TPostedMsgEvent*>(AEvent);
        if (posted->Msg() == msgReadingFinished && !FShowing && !isVisible() && !IOReader().IsEmpty()) {
            FShowing = true;
            FModel->Reload();
            UiServices().ShowModal(*this);
            FShowing = false;
        }
        return true;
    }
    return QDialog::event(AEvent);
}

void TFormExceptionInfo::showEvent(QShowEvent* AEvent)
{
    FModel->Reload();
    lvInfo->viewport()->update();
    // Centred on the main window (the parent), else on the screen.
    MoveToHostCentre(*this);
    QDialog::showEvent(AEvent);
}

void TFormExceptionInfo::btnOKClick()
{
    FModel->Clear();
    IOReader().Clear();
    accept();
}
