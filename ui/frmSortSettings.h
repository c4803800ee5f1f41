#pragma once

#include "fileprops/FileProperties.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class TActionStates;
class TKIVDropDownButton;
class TKIVLabel;
class TKIVPanel;
class TKIVSingleCmdButton;

/// The sort settings dialog: by which file property the files of each folder are
/// sorted, in which direction, and how numbers inside texts compare. Every showing
/// reloads the global profile's sort settings; OK writes them under the settings'
/// lock and plans "UpdateFilter"; any other close changes nothing.
///
/// Threads: the user-interface thread.
class TFormSortSettings : public QDialog {
    Q_OBJECT

public:
    /// Plans go to the given action states (the process-wide ones by default).
    explicit TFormSortSettings(QWidget* parent = nullptr);
    TFormSortSettings(QWidget* parent, TActionStates& states);

    /// The property chosen since the dialog was shown.
    [[nodiscard]] TFileProperty FileProperty() const { return FFileProperty; }

    [[nodiscard]] TKIVPanel* pnlDialogTop() const { return FPnlDialogTop; }
    [[nodiscard]] TKIVLabel* lblDialogStatus() const { return FLblDialogStatus; }
    [[nodiscard]] TKIVPanel* pnlDialogCenter() const { return FPnlDialogCenter; }
    [[nodiscard]] TKIVDropDownButton* dbtnSort() const { return FDbtnSort; }
    [[nodiscard]] QRadioButton* rbtnUp() const { return FRbtnUp; }
    [[nodiscard]] QRadioButton* rbtnDown() const { return FRbtnDown; }
    [[nodiscard]] QCheckBox* chkNumbersByValue() const { return FChkNumbersByValue; }
    [[nodiscard]] QCheckBox* chkIgnoreLdZeros() const { return FChkIgnoreLdZeros; }
    [[nodiscard]] TKIVSingleCmdButton* btnOk() const { return FBtnOk; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildComponents();
    void BuildSortList();
    void LoadFromProfile();
    void WriteToProfile();
    void btnOkClick();

    TActionStates& FStates;
    TKIVPanel* FPnlDialogTop = nullptr;
    TKIVLabel* FLblDialogStatus = nullptr;
    TKIVPanel* FPnlDialogCenter = nullptr;
    TKIVPanel* FPnlDialogBottomLine = nullptr;
    TKIVPanel* FPnlDialogBottom = nullptr;
    TKIVLabel* FLblSortBy = nullptr;
    TKIVDropDownButton* FDbtnSort = nullptr;
    TKIVLabel* FLblDirection = nullptr;
    QRadioButton* FRbtnUp = nullptr;
    QRadioButton* FRbtnDown = nullptr;
    QCheckBox* FChkNumbersByValue = nullptr;
    QCheckBox* FChkIgnoreLdZeros = nullptr;
    TKIVSingleCmdButton* FBtnOk = nullptr;
    TFileProperty FFileProperty = sokName;
};
