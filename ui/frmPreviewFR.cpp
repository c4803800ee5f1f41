/*
 * Shows the prepared report in a preview that fills the widget, with a thin progress bar beneath
 * it, and serves as the report view that the owned report builder drives. ProgressStart,
 * ProgressValue and ProgressStop only forward to the preview, and the preview's own progress
 * signals show, fill and hide the bar. ShowReport hands the report to the preview, errors go to a
 * translated error box and writing notices go to the status bar. Focus moves to the preview on
 * show and on a click in its page area.
 */
#include "ui/frmPreviewFR.h"

#include "platform/widgets/ReportPreview.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/KIVPrintDialog.h"
#include "ui/UiServices.h"
#include "ui/uFormAccess.h"

#include <QMouseEvent>
#include <QPalette>
#include <QProgressBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int ProgressHeight = 10;

} // namespace

TFormPreviewFR::TFormPreviewFR(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FormPreviewFR"));
    QFont systemFont = font();
    SetSystemFont(systemFont);
    setFont(systemFont);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The area around the pages takes the preview's background colour.
    palette.setColor(QPalette::Window, rpt::ReportPreview::backgroundColor());
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    frxPreview1 = new rpt::ReportPreview(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    frxPreview1->setFrameShape(QFrame::NoFrame);
    frxPreview1->setFocusPolicy(Qt::StrongFocus);
    // Lets eventFilter see clicks on the page area so it can give the preview keyboard focus.
    frxPreview1->viewport()->installEventFilter(this);
    layout->addWidget(frxPreview1, 1);

    pbReport = new QProgressBar(this);
    pbReport->setObjectName(QStringLiteral("pbReport"));
    pbReport->setRange(0, 100);
    pbReport->setTextVisible(false);
    pbReport->setFixedHeight(ProgressHeight);
    pbReport->setVisible(false);
    layout->addWidget(pbReport);

    // Each run starts from an empty bar, and the range 0 to 100 takes percent values.
    connect(frxPreview1, &rpt::ReportPreview::progressStarted, pbReport, [this] {
        pbReport->setValue(0);
        pbReport->setVisible(true);
    });
    connect(frxPreview1, &rpt::ReportPreview::progressChanged, pbReport, &QProgressBar::setValue);
    connect(frxPreview1, &rpt::ReportPreview::progressStopped, pbReport,
            [this] { pbReport->setVisible(false); });

    dlgPrint = new TKIVPrintDialog(this);

    PlaceInHost(this);
    show();
    // The builder exists before the data module's start-up sends its notifications.
    FReportGenerator = std::make_unique<TReportGenerator>(this, dlgPrint);
}

TFormPreviewFR::~TFormPreviewFR()
{
    // The builder was given this view and the print dialog, so it is released first, while both
    // still exist.
    FReportGenerator.reset();
}

void TFormPreviewFR::ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport)
{
    frxPreview1->setReport(std::move(AReport));
}

void TFormPreviewFR::ProgressStart()
{
    frxPreview1->startProgress();
}

void TFormPreviewFR::ProgressValue(int APercent)
{
    frxPreview1->setProgress(APercent);
}

void TFormPreviewFR::ProgressStop()
{
    frxPreview1->stopProgress();
}

void TFormPreviewFR::ShowError(const QString& AMessage)
{
    UiServices().ShowError(this, Translate(AMessage));
}

void TFormPreviewFR::ShowWriting(const QString& AText)
{
    SetStatusWriting(AText);
}

void TFormPreviewFR::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    frxPreview1->setFocus(Qt::OtherFocusReason);
}

void TFormPreviewFR::wheelEvent(QWheelEvent* event)
{
    frxPreview1->scrollByWheel(event->angleDelta().y());
    // The event is ignored after scrolling, so the wheel event still travels on to the parent
    // widget.
    event->ignore();
}

bool TFormPreviewFR::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == frxPreview1->viewport() && event->type() == QEvent::MouseButtonPress)
        frxPreview1->setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}
