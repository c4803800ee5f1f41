#pragma once

#include "engine/uActionHandler.h"
#include "engine/uMessages.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class THintDisplay;
class TImageList;
class TKIVButton;
class TKIVCheckBoxStyler;
class TKIVCmdImage;
class TKIVImgCheckBox;
class TKIVLabel;
class TKIVPanel;

/// The two counts the status bar shows: what the exclusions removed and what the
/// level limit and the filter conditions removed in the last rebuild.
struct TFilterCounts {
    int FilteredOut = 0;
    int Removed = 0;
};

/// The status bar along the bottom of the main window: what the engine is doing and
/// the hint of the control under the mouse (through the hint display), the filter
/// counts, the warning that the columns are wider than the page, the button that
/// cancels a running scan and the real-time preview switch.
///
/// It watches the action scheduler and the message hub for its whole life.
/// User-interface thread only.
class TFormStatusBar : public QWidget, public IReceiveMessages, public IReadStateInfo {
    Q_OBJECT

public:
    /// Where the counts come from; the global profile's filter unless replaced.
    using TFilterCountsSource = std::function<TFilterCounts()>;

    /// Builds the bar, moves it into its host (when the main window has one),
    /// registers with the scheduler and the hub and shows it.
    explicit TFormStatusBar(QWidget* AParent = nullptr);
    ~TFormStatusBar() override;

    /// Shows the text as a new hint on the status line.
    void SetHintText(const QString& AText);
    /// Shows what is being written (a report saved or printed) until an empty text.
    void SetWritingText(const QString& AText);

    void OnMessage(const TMsgInfo& AMsg) override;
    void OnStateChanged() override;

    /// Test seam: replaces where the counts come from; an empty function restores
    /// the global profile's filter.
    void SetFilterCountsSource(TFilterCountsSource ASource);

    /// The translated warning text that the warning sign and link show.
    [[nodiscard]] static QString WarningText();

    [[nodiscard]] THintDisplay& HintDisplay() const { return *FHintDisplay; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void ShowCounts();
    /// Lines up the right-hand parts from the right edge: the switch, the counts,
    /// the warning when shown, the cancel button when shown.
    void ArrangeRight();
    /// Gives the warning link (resting and under the mouse), the filter counts and
    /// the shown description colours that read on the bar's colour.
    void UpdateTextColors();
    void btnCancelClick();
    void lblWarningsClick();
    void chkRealTimePreviewClick();

    TKIVPanel* KIVPanel1 = nullptr;
    TKIVPanel* pnlStatus = nullptr;
    QLabel* imgProgress = nullptr;
    TKIVLabel* lblDescr = nullptr;
    TKIVPanel* pnlFilter = nullptr;
    QLabel* imgFilterCount = nullptr;
    TKIVLabel* lblFilterCount = nullptr;
    TKIVPanel* pnlWarnings = nullptr;
    TKIVLabel* lblWarnings = nullptr;
    TKIVCmdImage* imgWarning = nullptr;
    TKIVButton* btnCancel = nullptr;
    TImageList* ImageList1 = nullptr;
    TKIVImgCheckBox* chkRealTimePreview = nullptr;
    TKIVCheckBoxStyler* KIVCheckBoxStyler1 = nullptr;
    TImageList* imglUnchecked = nullptr;
    TImageList* imglChecked = nullptr;
    TImageList* imglWarning = nullptr;

    std::unique_ptr<THintDisplay> FHintDisplay;
    QString FHintText;
    bool FLoading = false;
    TFilterCountsSource FFilterCounts;
};
