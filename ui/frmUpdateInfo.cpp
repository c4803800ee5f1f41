/*
 * Shows a newer version's notice: a top band with the logo and the title, the read-only change
 * list, a download link and OK, all held in nested box layouts with scaled design sizes.
 * UpdateContent fills the title from the registered template and the version, and fills the list
 * from the given lines. It listens to the message hub: once start-up finishes, the stored size is
 * applied, bounded to the screens, and every hide writes the current size back. Each showing
 * centres the dialog on its host and focuses OK.
 */
#include "ui/frmUpdateInfo.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uUser.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmMenu.h"
#include "ui/uFormParts.h"
#include "ui/uWindowPlace.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Design sizes at 120 dpi.
constexpr int ClientWidth = 597;
// Scaled in BuildControls to give the first window size before any stored size is applied.
constexpr int ClientHeight = 488;
constexpr int MinClientWidth = 400;
constexpr int MinClientHeight = 300;
constexpr int ButtonWidth = 129;
constexpr int ButtonHeight = 29;

// Of the texts here, only the title template is registered with the language manager.
const QString txtCaption = QStringLiteral("Info");
const QString txtNew = QStringLiteral("Neu in dieser Version:");
const QString txtVisitHP = QStringLiteral("Zur Download-Seite...");
const QString txtOk = QStringLiteral("OK");

} // namespace

TFormUpdateInfo::TFormUpdateInfo(QWidget* AParent)
    : QDialog(AParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormUpdateInfo"));
    setWindowTitle(txtCaption);
    // Registered so that GetWithParam in UpdateContent can translate the template.
    LanguageManager().Add(QString::fromUtf8(txtNewVersionAvailable));
    QFont systemFont = font();
    SetSystemFont(systemFont);
    setFont(systemFont);
    BuildControls();
    Messenger().AddReceiver(this);
}

TFormUpdateInfo::~TFormUpdateInfo()
{
    Messenger().RemoveReceiver(this);
}

void TFormUpdateInfo::BuildControls()
{
    // PlaceControl returns the scaled size, which becomes the start size.
    const TScaleGeometry client = PlaceControl(*this, DesignSize(ClientWidth, ClientHeight));
    resize(client.Width, client.Height);
    setMinimumSize(ScaleValue(MinClientWidth), ScaleValue(MinClientHeight));

    // The outer column has no margins or spacing; only the centre panel gets stretch, so extra
    // height goes to the change list.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlDialogTop = NewPanel(this, "pnlDialogTop", 0xFFFFFF);
    auto* topLayout = new QHBoxLayout(pnlDialogTop);
    topLayout->setContentsMargins(ScaleValue(12), 0, ScaleValue(12), 0);
    topLayout->setSpacing(ScaleValue(10));
    imgDialog = NewNamed<QLabel>(pnlDialogTop, "imgDialog");
    PlaceControl(*imgDialog, DesignSize(32, 32));
    // A fixed size keeps the layout from stretching the logo.
    imgDialog->setFixedSize(imgDialog->size());
    imgDialog->setPixmap(QIcon(QStringLiteral(":/ui/images/Logo.svg")).pixmap(imgDialog->size()));
    topLayout->addWidget(imgDialog);
    // The title is written by UpdateContent only: the template itself is never shown.
    lblDialogStatus = NewNamed<TKIVLabel>(pnlDialogTop, "lblDialogStatus");
    lblDialogStatus->SetAutoSize(false);
    PlaceControl(*lblDialogStatus, DesignSize(500, 30));
    // Stretch 1 lets the title take the width the logo leaves.
    topLayout->addWidget(lblDialogStatus, 1);
    pnlDialogTop->setMinimumHeight(ScaleValue(53));
    layout->addWidget(pnlDialogTop);

    pnlDialogCenter = NewPanel(this, "pnlDialogCenter", 0xFFFFFF);
    auto* centerLayout = new QVBoxLayout(pnlDialogCenter);
    centerLayout->setContentsMargins(ScaleValue(16), ScaleValue(10), ScaleValue(16), ScaleValue(12));
    centerLayout->setSpacing(ScaleValue(8));
    lblNew = NewNamed<TKIVLabel>(pnlDialogCenter, "lblNew");
    lblNew->SetCaption(txtNew);
    QFont larger = font();
    // One point larger than the system font; with the system font size switched off, the label
    // keeps that size.
    larger.setPointSizeF(larger.pointSizeF() + 1);
    lblNew->SetFont(larger);
    lblNew->FontOptions().SetUseSystemFontSize(false);
    lblNew->SetAutoSize(false);
    lblNew->SetHorzAlignment(haCenter);
    PlaceControl(*lblNew, DesignSize(560, 26));
    // A fixed height, so the memo below takes all the remaining height.
    lblNew->setFixedHeight(lblNew->height());
    centerLayout->addWidget(lblNew);
    memoChanges = NewNamed<QPlainTextEdit>(pnlDialogCenter, "memoChanges");
    memoChanges->setReadOnly(true);
    memoChanges->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoChanges->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // With this setting Tab leaves the read-only memo instead of being typed into it, so the tab
    // order below works.
    memoChanges->setTabChangesFocus(true);
    centerLayout->addWidget(memoChanges, 1);
    layout->addWidget(pnlDialogCenter, 1);

    pnlDialogBottomLine = NewPanel(this, "pnlDialogBottomLine", 0xFFFFFF);
    pnlDialogBottomLine->setFixedHeight(ScaleValue(4));
    layout->addWidget(pnlDialogBottomLine);

    pnlDialogBottom = NewPanel(this, "pnlDialogBottom", 0xFFFFFF);
    pnlDialogBottom->setFixedHeight(ScaleValue(49));
    auto* bottomLayout = new QHBoxLayout(pnlDialogBottom);
    bottomLayout->setContentsMargins(ScaleValue(16), 0, ScaleValue(16), 0);
    lblVisitHP = NewNamed<TKIVLabel>(pnlDialogBottom, "lblVisitHP");
    lblVisitHP->SetCaption(txtVisitHP);
    lblVisitHP->SetKind(TCustomKIVLabel::lkLink);
    lblVisitHP->SetFontColor(0xA65300);
    lblVisitHP->SetHorzTextPadding(0);
    lblVisitHP->SetTabStop(true);
    lblVisitHP->SetAutoSize(false);
    PlaceControl(*lblVisitHP, DesignSize(250, 24));
    lblVisitHP->setFixedSize(lblVisitHP->size());
    lblVisitHP->OnClick = [this](QObject*) { ShowWebPage(this, TWebPage::Download); };
    bottomLayout->addWidget(lblVisitHP);
    // The stretch pushes OK to the right edge while the link stays on the left.
    bottomLayout->addStretch(1);
    btnOk = NewNamed<TKIVSingleCmdButton>(pnlDialogBottom, "btnOk");
    btnOk->SetCaption(txtOk);
    btnOk->SetTabStop(true);
    PlaceControl(*btnOk, DesignSize(ButtonWidth, ButtonHeight));
    btnOk->setFixedSize(btnOk->size());
    btnOk->OnClick = [this](QObject*) { btnOkClick(); };
    SetDefaultButton(*this, *btnOk);
    bottomLayout->addWidget(btnOk);
    layout->addWidget(pnlDialogBottom);

    // Tab order: OK, change list, link.
    setTabOrder(btnOk, memoChanges);
    setTabOrder(memoChanges, lblVisitHP);
}

void TFormUpdateInfo::UpdateContent(const QString& AVersion, const QStringList& AChanges)
{
    // The version replaces "%s1" in the translated template.
    lblDialogStatus->SetCaption(
        LanguageManager().GetWithParam(QString::fromUtf8(txtNewVersionAvailable), AVersion));
    // Each entry becomes one line of the memo.
    memoChanges->setPlainText(AChanges.join(QLatin1Char('\n')));
}

void TFormUpdateInfo::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg == msgStartUpFinished)
        ApplySize();
}

// Only the size of the HoldToScreens result is used, which holds the stored window within the
// screen areas and above the minimum size.
void TFormUpdateInfo::ApplySize()
{
    // Only the size is stored; the notice is centred on the main window when shown.
    resize(HoldToScreens(Settings().UpdateInfoWindow(), geometry(), minimumSize(), ScreenAreas()).size());
}

void TFormUpdateInfo::CollectSize()
{
    // Stores the current size in pixels; ApplySize reads it back after the next start-up.
    Settings().UpdateInfoWindow().SetWidth(width());
    Settings().UpdateInfoWindow().SetHeight(height());
}

void TFormUpdateInfo::showEvent(QShowEvent* AEvent)
{
    // Centred on the main window, else on the screen.
    MoveToHostCentre(*this);
    QDialog::showEvent(AEvent);
    // Focus is set after the base showEvent, so OK has focus once the dialog is visible.
    btnOk->setFocus(Qt::OtherFocusReason);
}

void TFormUpdateInfo::hideEvent(QHideEvent* AEvent)
{
    // Runs on every hide, whether by OK, Escape or the close button, so the size is always stored.
    CollectSize();
    QDialog::hideEvent(AEvent);
}

void TFormUpdateInfo::btnOkClick()
{
    // Accepting hides the dialog, which in turn runs hideEvent and stores the size.
    accept();
}
