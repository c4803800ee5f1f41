#pragma once

#include "engine/uMessages.h"

#include <QDialog>

class QTreeWidget;
class TKIVSingleCmdButton;

/// The dialog that chooses the report's columns from the column catalogue: one
/// group per catalogue group and a tick per property. OK makes the profile's
/// columns match the ticks; any other close changes nothing.
///
/// Threads: the user-interface thread.
class TFormAvailableColumns : public QDialog, public IReceiveMessages {
    Q_OBJECT

public:
    explicit TFormAvailableColumns(QWidget* AParent = nullptr);
    ~TFormAvailableColumns() override;

    /// 2027 ticks the rows anew from the profile.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// Fills the groups and rows from the catalogue, then ticks the rows of the
    /// profile's columns.
    void FillCatalogue();
    /// Deletes the profile's unticked columns and appends the ticked properties
    /// that have none, in list order.
    void ApplyChecks();

    [[nodiscard]] QTreeWidget* lvAvailable() const { return FLvAvailable; }
    [[nodiscard]] TKIVSingleCmdButton* btnOk() const { return FBtnOk; }

protected:
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void btnOkClick();

    QTreeWidget* FLvAvailable = nullptr;
    TKIVSingleCmdButton* FBtnOk = nullptr;
};

/// Registers the dialog's German texts.
void InitFormAvailableColumns();
