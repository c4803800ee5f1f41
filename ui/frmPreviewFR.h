#pragma once

#include "engine/uReportGenerator.h"

#include <QWidget>

#include <memory>

class QProgressBar;
class TKIVPrintDialog;

namespace rpt {
class ReportPreview;
}

/// The live report preview in the main window's preview panel: the prepared
/// report, a thin progress bar while pages are prepared, and the print dialog. It
/// creates and owns the report builder, which does all the work, and is its view.
///
/// User-interface thread only.
class TFormPreviewFR : public QWidget, public IReportView {
    Q_OBJECT
public:
    /// Builds the controls, moves into its host (when the main window has one),
    /// shows itself and creates the report builder.
    explicit TFormPreviewFR(QWidget* AParent = nullptr);
    ~TFormPreviewFR() override;

    void ShowReport(std::shared_ptr<const rpt::PreparedReport> AReport) override;
    void ProgressStart() override;
    void ProgressValue(int APercent) override;
    void ProgressStop() override;
    void ShowError(const QString& AMessage) override;
    /// Says on the status bar what is being written.
    void ShowWriting(const QString& AText) override;

    [[nodiscard]] rpt::ReportPreview& Preview() const { return *frxPreview1; }
    [[nodiscard]] QProgressBar& ProgressBar() const { return *pbReport; }
    [[nodiscard]] TKIVPrintDialog& PrintDialog() const { return *dlgPrint; }
    [[nodiscard]] TReportGenerator& ReportGenerator() const { return *FReportGenerator; }

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    rpt::ReportPreview* frxPreview1 = nullptr;
    TKIVPrintDialog* dlgPrint = nullptr;
    QProgressBar* pbReport = nullptr;
    std::unique_ptr<TReportGenerator> FReportGenerator;
};
