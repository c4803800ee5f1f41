#pragma once

#include "engine/uIOInfo.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>

#include <vector>

class QTableView;
class TKIVButton;
class TKIVLabel;
class TKIVPanel;

/// The rows of the read-error list: a snapshot of the read-error collection taken
/// when the list is shown. The view asks for the rows it draws only; each path is
/// shown in its display form and each message translated when it is asked for.
class TExceptionInfoModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TExceptionInfoModel(QObject* AParent = nullptr);

    /// Takes a new snapshot of the collection.
    void Reload();
    /// Shows no rows.
    void Clear();

    [[nodiscard]] int rowCount(const QModelIndex& AParent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& AParent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int ASection, Qt::Orientation AOrientation,
                                      int ARole = Qt::DisplayRole) const override;
    /// The column captions, which the translation walk sets.
    bool setHeaderData(int ASection, Qt::Orientation AOrientation, const QVariant& AValue,
                       int ARole = Qt::EditRole) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
    std::vector<TExceptionInfo> FEntries;
    QStringList FHeaders;
};

/// The read-error list: after a scan that had to leave paths out, lists each path
/// with the reason. "Schließen" empties the collection; the close box and Escape
/// keep the entries, which come again, with those of the next scan, after it.
///
/// It opens itself when the scan's end is posted (2043) and the collection holds
/// entries, modally through UiServices; a second post while it is open is ignored.
/// User-interface thread only.
class TFormExceptionInfo : public QDialog {
    Q_OBJECT

public:
    explicit TFormExceptionInfo(QWidget* AParent = nullptr);
    ~TFormExceptionInfo() override;

    [[nodiscard]] TExceptionInfoModel& Model() const { return *FModel; }

protected:
    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildControls();
    void btnOKClick();

    TKIVPanel* pnlDialogTop = nullptr;
    TKIVLabel* lblDialogStatus = nullptr;
    TKIVPanel* pnlDialogCenter = nullptr;
    TKIVLabel* lblInfo = nullptr;
    QTableView* lvInfo = nullptr;
    TKIVPanel* pnlDialogBottomLine = nullptr;
    TKIVPanel* pnlDialogBottom = nullptr;
    TKIVButton* btnOK = nullptr;
    TExceptionInfoModel* FModel = nullptr;
    bool FShowing = false;
};
