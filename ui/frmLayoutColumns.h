#pragma once

#include "engine/uMessages.h"
#include "fileprops/FileProperties.h"

#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

class QAction;
class TImageList;
class TKIVCheckBoxStyler;
class TKIVDropDownButton;
class TKIVEdit;
class TKIVImageButton;
class TKIVImgCheckBox;
class TKIVLabel;
class TKIVPanel;
class TKIVSpinEdit;

/// A list row that carries the file property it stands for.
class TFPListItem : public QTreeWidgetItem {
public:
    TFPListItem(QTreeWidgetItem* AParent, TFileProperty AFileProperty);
    [[nodiscard]] TFileProperty FileProperty() const { return FFileProperty; }
    void SetFileProperty(TFileProperty AValue) { FFileProperty = AValue; }

private:
    TFileProperty FFileProperty;
};

/// The columns page, embedded in the output settings: the global profile's columns
/// in report order, with their caption, alignment, width or automatic width, their
/// order and the copying of one column's look onto others. Every change is written
/// into the profile at once and a new report is requested.
///
/// Threads: the user-interface thread.
class TFormLayoutColumns : public QWidget, public IReceiveMessages {
    Q_OBJECT

public:
    /// Builds the page, registers it with the message hub and places it into its host.
    explicit TFormLayoutColumns(QWidget* AParent = nullptr);
    ~TFormLayoutColumns() override;

    /// 2024, 2026, 2027, 2029, 2031, 2033 and 2040; others are ignored.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// Refills the list from the profile (the widths recomputed first) and selects
    /// the rows of the last move.
    void FillColumnList();
    /// The controls' states after a change: caption edit, copy-format button, move
    /// actions, enabled states and the footer's visibility.
    void updateControlStates();

    [[nodiscard]] QTreeWidget* lvDisplayed() const { return FLvDisplayed; }
    [[nodiscard]] TKIVLabel* lblChangeColumns() const { return FLblChangeColumns; }
    [[nodiscard]] TKIVImageButton* btnMoveUp() const { return FBtnMoveUp; }
    [[nodiscard]] TKIVImageButton* btnMoveDown() const { return FBtnMoveDown; }
    [[nodiscard]] QAction* acMoveUp() const { return FAcMoveUp; }
    [[nodiscard]] QAction* acMoveDown() const { return FAcMoveDown; }
    [[nodiscard]] TKIVDropDownButton* dbtnCopyFormat() const { return FDbtnCopyFormat; }
    [[nodiscard]] TKIVPanel* pnlFooter() const { return FPnlFooter; }
    [[nodiscard]] TKIVPanel* pnlCaption() const { return FPnlCaption; }
    [[nodiscard]] TKIVEdit* edtColumnCaption() const { return FEdtColumnCaption; }
    [[nodiscard]] TKIVPanel* pnlHAlign() const { return FPnlHAlign; }
    [[nodiscard]] TKIVDropDownButton* dbtnColumnHAlign() const { return FDbtnColumnHAlign; }
    [[nodiscard]] TKIVPanel* pnlWidth() const { return FPnlWidth; }
    [[nodiscard]] TKIVImgCheckBox* chkColumnAutoWidth() const { return FChkColumnAutoWidth; }
    [[nodiscard]] TKIVSpinEdit* spedtColumnWidth() const { return FSpedtColumnWidth; }
    [[nodiscard]] QWidget* pnlDisplay() const { return FPnlDisplay; }

protected:
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    /// The list's columns follow its client area: a list laid out while the page is
    /// hidden takes its size only when it is shown.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildComponents();
    void LayOut();
    void LayOutFooter();
    void UpdateListColumnWidths();
    void FillAlignmentItems();
    void UpdateUnitSuffix();
    void UpdateCapabilities();
    [[nodiscard]] QList<int> SelectedRows() const;
    [[nodiscard]] TFileProperties SelectedKinds() const;
    void LoadSelection();
    void LoadSelectionDisplay();
    void MoveUp();
    void MoveDown();
    void HAlignClick(int AId);
    void CaptionChange();
    void WidthChange();
    void AutoWidthClick();
    void CopyFormatBeforePopup();
    void CopyFormatClick(int AId);

    QTreeWidget* FLvDisplayed = nullptr;
    TKIVPanel* FPnlList = nullptr;
    TKIVPanel* FPnlHeader = nullptr;
    TKIVLabel* FLblChangeColumns = nullptr;
    TKIVImageButton* FBtnMoveUp = nullptr;
    TKIVImageButton* FBtnMoveDown = nullptr;
    QAction* FAcMoveUp = nullptr;
    QAction* FAcMoveDown = nullptr;
    TKIVDropDownButton* FDbtnCopyFormat = nullptr;
    TKIVPanel* FPnlFooter = nullptr;
    TKIVPanel* FPnlCaption = nullptr;
    TKIVLabel* FLblCaption = nullptr;
    TKIVEdit* FEdtColumnCaption = nullptr;
    TKIVPanel* FPnlHAlign = nullptr;
    TKIVLabel* FLblHAlign = nullptr;
    TKIVDropDownButton* FDbtnColumnHAlign = nullptr;
    TKIVPanel* FPnlWidth = nullptr;
    TKIVLabel* FLblWidth = nullptr;
    TKIVImgCheckBox* FChkColumnAutoWidth = nullptr;
    TKIVCheckBoxStyler* FCheckBoxStyler = nullptr;
    TKIVSpinEdit* FSpedtColumnWidth = nullptr;
    QWidget* FPnlDisplay = nullptr;
    TImageList* FImlTools = nullptr;
    TImageList* FImlAutoWidth = nullptr;
    bool FLoading = false;
    QList<int> FSelArray;
};

/// Registers the page's German texts.
void InitFormLayoutColumns();
