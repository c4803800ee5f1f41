#pragma once

#include "engine/uMessages.h"

#include <QWidget>

class QCheckBox;
class QObject;
class TActionStates;
class TImageList;
class TKIVCheckBoxStyler;
class TKIVFilter;
class TKIVImgCheckBox;
class TKIVLabel;
class TKIVPanel;
class TKIVSpinEdit;

/// The filter panel, embedded in the main window: the folder-level limit and the
/// list of filter conditions of the global profile's display filter, with the
/// switch that enables the list. Every change is written into the profile under its
/// monitor, and the action "UpdateFilter" is planned.
///
/// Threads: the user-interface thread.
class TFormFilter : public QWidget, public IReceiveMessages {
    Q_OBJECT

public:
    /// Builds the form and registers it with the message hub; the conditions are
    /// loaded when the profile-loaded notification arrives. Plans go to the given
    /// action states (the process-wide ones by default).
    explicit TFormFilter(QWidget* parent = nullptr);
    TFormFilter(QWidget* parent, TActionStates& states);
    ~TFormFilter() override;

    /// 2027 loads the profile, 2038 and 2040 rebuild the property tree in the
    /// current language; other numbers are ignored.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// Whether a condition of the list restricts anything: a comparison other than
    /// the eight text comparisons, or a value text.
    [[nodiscard]] bool HasSetConditions();
    /// Fills the property tree of the condition list.
    void BuildCriteriaList();

    [[nodiscard]] TKIVPanel* pnlLevel() const { return FPnlLevel; }
    [[nodiscard]] TKIVPanel* pnlLevelHeader() const { return FPnlLevelHeader; }
    [[nodiscard]] TKIVLabel* lblLevelDescr() const { return FLblLevelDescr; }
    [[nodiscard]] QCheckBox* chkLimitLevel() const { return FChkLimitLevel; }
    [[nodiscard]] TKIVSpinEdit* spedtLevel() const { return FSpedtLevel; }
    [[nodiscard]] TKIVPanel* pnlFilter() const { return FPnlFilter; }
    [[nodiscard]] TKIVPanel* pnlFilterHeader() const { return FPnlFilterHeader; }
    [[nodiscard]] TKIVLabel* lblFilterDescr() const { return FLblFilterDescr; }
    [[nodiscard]] TKIVImgCheckBox* chkFilter() const { return FChkFilter; }
    [[nodiscard]] TKIVLabel* lblClearFilter() const { return FLblClearFilter; }
    [[nodiscard]] TKIVFilter* propFilter() const { return FPropFilter; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void BuildComponents();
    void LayOut();
    void ApplyFilter();
    void LoadFromProfile();
    void chkFilterClick(QObject* sender);
    void lblClearFilterClick();
    void propFilterChange();

    TActionStates& FStates;
    TKIVPanel* FPnlLevel = nullptr;
    TKIVPanel* FPnlLevelHeader = nullptr;
    TKIVLabel* FLblLevelDescr = nullptr;
    QCheckBox* FChkLimitLevel = nullptr;
    TKIVSpinEdit* FSpedtLevel = nullptr;
    TKIVPanel* FPnlFilter = nullptr;
    TKIVPanel* FPnlFilterHeader = nullptr;
    TKIVLabel* FLblFilterDescr = nullptr;
    TKIVImgCheckBox* FChkFilter = nullptr;
    TKIVLabel* FLblClearFilter = nullptr;
    TKIVFilter* FPropFilter = nullptr;
    TKIVCheckBoxStyler* FCheckBoxStyler = nullptr;
    TImageList* FImgChecked = nullptr;
    TImageList* FImglUnchecked = nullptr;
    bool FLoading = false;
    bool FFilterDisabledByUser = false;
};
