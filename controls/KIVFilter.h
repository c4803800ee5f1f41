#pragma once

#include "controls/KIVDropDownButton.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_GraphicTypes.h"
#include "fileprops/FilePropertiesFilter.h"

#include <QPointer>
#include <QScrollArea>

#include <memory>
#include <optional>
#include <vector>

class QDateEdit;
class QTimeEdit;
class TBasicLabel;
class TFilterListView;
class TKIVDropDownButton;
class TKIVEdit;
class TKIVLabel;
class TKIVSpinEdit;
class TLvButton;

// The editor of a list of filter conditions: a vertically scrolling stack of rows,
// one per condition. Each row chooses a file property from a tree, a comparison
// allowed for the property's value kind and a value in the editor that fits it.

/// The look of the rows and the property a new row starts with. Writing either
/// gradient set copies it.
class TItemSettings {
public:
    TItemSettings();

    /// Copies the six plain values and both gradient sets.
    void Assign(const TItemSettings& source);

    [[nodiscard]] TColor InnerBorder() const { return FInnerBorder; }
    void SetInnerBorder(TColor value) { FInnerBorder = value; }
    [[nodiscard]] TColor OuterBorder() const { return FOuterBorder; }
    void SetOuterBorder(TColor value) { FOuterBorder = value; }
    [[nodiscard]] TColor BgColor1() const { return FBgColor1; }
    void SetBgColor1(TColor value) { FBgColor1 = value; }
    [[nodiscard]] TColor BgColor2() const { return FBgColor2; }
    void SetBgColor2(TColor value) { FBgColor2 = value; }
    [[nodiscard]] TColor BgColor3() const { return FBgColor3; }
    void SetBgColor3(TColor value) { FBgColor3 = value; }
    /// The file property (TFileProperty) a new row starts with.
    [[nodiscard]] int DefaultTextId() const { return FDefaultTextId; }
    void SetDefaultTextId(int value) { FDefaultTextId = value; }
    /// The plus and minus buttons.
    [[nodiscard]] TGradients& BtnGradients() { return FBtnGradients; }
    [[nodiscard]] const TGradients& BtnGradients() const { return FBtnGradients; }
    void SetBtnGradients(const TGradients& value) { FBtnGradients.Assign(value); }
    /// The size-unit button.
    [[nodiscard]] TGradients& DBtnGradients() { return FDBtnGradients; }
    [[nodiscard]] const TGradients& DBtnGradients() const { return FDBtnGradients; }
    void SetDBtnGradients(const TGradients& value) { FDBtnGradients.Assign(value); }

private:
    TColor FInnerBorder = 0xE2D7CB;
    TColor FOuterBorder = 0xDACABA;
    TColor FBgColor1 = 0xF5F2ED;
    TColor FBgColor2 = 0xF8F9F7;
    TColor FBgColor3 = 0xF4F3F2;
    int FDefaultTextId = 0;
    TGradients FBtnGradients;
    TGradients FDBtnGradients;
};

/// One condition row: a strip with the property link and the plus and minus
/// buttons, a strip with the comparison link, and the value area with the editor
/// that fits the property and comparison. Loading a condition raises no OnChange.
class TFilterListItem : public TGradientPanel {
    Q_OBJECT

public:
    explicit TFilterListItem(TFilterListView* list);
    ~TFilterListItem() override;

    /// The minus button's visibility.
    [[nodiscard]] bool ShowDelBtn() const;
    void SetShowDelBtn(bool value);

    /// A new condition built from the row.
    [[nodiscard]] std::unique_ptr<TFilterItem> FilterItem() const;
    /// Loads the condition into the row.
    void SetFilterItem(const TFilterItem& item);
    /// Loads the empty condition of DefaultTextId with "Enthält".
    void SetDefaultFilterItem();

    /// The property label's item tree.
    [[nodiscard]] TPmItemDataList& CriteriaDataList();
    [[nodiscard]] int CriteriaTextId() const;
    /// Only sets the label's selection.
    void SetCriteriaTextId(int value);
    /// The comparison label's item tree.
    [[nodiscard]] TPmItemDataList& CompareDataList();
    [[nodiscard]] int CompareTextId() const;
    /// Only sets the label's selection.
    void SetCompareTextId(int value);

    [[nodiscard]] bool IsLoading() const { return FIsLoading; }

    /// Fits the row to the list's width and places the labels and buttons.
    void ReLayout();
    /// Names the row and its parts with the row's index.
    void SetIndexNames(int index);
    /// The focusable parts in tab order: the two links, then the value editors.
    [[nodiscard]] std::vector<QWidget*> TabParts() const;

    [[nodiscard]] TLvButton* BtnAdd() const { return FBtnAdd; }
    [[nodiscard]] TLvButton* BtnDel() const { return FBtnDel; }
    [[nodiscard]] TGradientPanel* PnlCriteria() const { return FPnlCriteria; }
    [[nodiscard]] TGradientPanel* PnlCompare() const { return FPnlCompare; }
    [[nodiscard]] TGradientPanel* PnlValue() const { return FPnlValue; }
    [[nodiscard]] TBasicLabel* LblCriteria() const { return FLblCriteria; }
    [[nodiscard]] TBasicLabel* LblCompare() const { return FLblCompare; }
    [[nodiscard]] TKIVLabel* LblUnit() const { return FLblUnit; }
    [[nodiscard]] TKIVEdit* Edit() const { return FEdit; }
    [[nodiscard]] TKIVSpinEdit* SpinEdit() const { return FSpinEdit; }
    [[nodiscard]] TKIVDropDownButton* DButton() const { return FDButton; }
    [[nodiscard]] QDateEdit* DatePicker() const { return FDatePicker; }
    [[nodiscard]] QTimeEdit* TimePicker() const { return FTimePicker; }

    /// Forwarded to the plus and minus buttons; the sender is the button.
    TNotifyEvent OnBtnAddClick;
    TNotifyEvent OnBtnDelClick;
    TNotifyEvent OnChange;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillSizeUnits();
    void DoChange();
    void CriteriaClick();
    void CompareClick();
    void FillCompareList();
    void UpdateValueEditor();
    void LayOutStrips();
    void LayOutValueArea();
    [[nodiscard]] TFileProperty Property() const;

    TFilterListView* FParent;
    TLvButton* FBtnAdd;
    TLvButton* FBtnDel;
    TGradientPanel* FPnlCriteria;
    TGradientPanel* FPnlCompare;
    TGradientPanel* FPnlValue;
    TBasicLabel* FLblCriteria;
    TBasicLabel* FLblCompare;
    TKIVLabel* FLblUnit;
    TKIVEdit* FEdit;
    TKIVSpinEdit* FSpinEdit;
    TKIVDropDownButton* FDButton;
    QDateEdit* FDatePicker;
    QTimeEdit* FTimePicker;
    bool FIsLoading = false;
};

/// The list of condition rows over a scroll area (vertical scroll bar always shown,
/// none horizontally). The owner fills DataList, the property tree every row copies.
/// The plus and minus buttons of a row only queue the insertion or deletion, which
/// runs after the button's click has finished; a queued deletion whose button or row
/// is gone by then changes nothing. The rows below a deleted row move up, so the next
/// minus button comes under the pointer: a press on a minus button within the
/// double-click interval after the click that deleted a row is not taken.
class TFilterListView : public QScrollArea {
    Q_OBJECT

public:
    explicit TFilterListView(QWidget* parent = nullptr);
    ~TFilterListView() override;

    /// Adds one default row when the list has none.
    void Loaded();

    /// The last row, or nullptr.
    [[nodiscard]] TFilterListItem* Last() const;
    [[nodiscard]] TFilterListItem* Items(int index) const { return FList.at(std::size_t(index)); }
    [[nodiscard]] int Count() const { return int(FList.size()); }
    [[nodiscard]] TPmItemDataList& DataList() { return FDatalist; }
    /// The widget the rows stand on.
    [[nodiscard]] QWidget* Content() const { return FContent; }

    /// One new condition per row, in row order; the list keeps them until the next
    /// read or write.
    [[nodiscard]] const TFilterItemList& FilterItemList();
    /// One row per condition (one default row for an empty list), then OnChange once.
    void SetFilterItemList(const TFilterItemList& value);

    [[nodiscard]] TItemSettings& ItemSettings() { return FItemSettings; }
    void SetItemSettings(const TItemSettings& value) { FItemSettings.Assign(value); }

    /// Appends a new row, then OnChange; at FilterItemsMax rows nothing changes.
    void AddItem();
    /// Gives every row a fresh copy of DataList and translates its comparisons; the
    /// rows keep their choices.
    void UpdateLanguage();
    /// Frees every row and adds one default row; no OnChange.
    void Clear();
    /// Stacks the rows in order with a gap of 10 pixels, keeping the scroll value;
    /// the plus buttons are enabled below FilterItemsMax rows only.
    void UpdatePositions();
    /// Gives every row a fresh copy of DataList and selects DefaultTextId in both links.
    void UpdateCaptions();

    /// Inserts a new row after the row holding the button (appends without one),
    /// then OnChange. A button that no row holds inserts at the top. At
    /// FilterItemsMax rows nothing changes.
    void InsertItemAfter(QObject* button);
    /// Deletes the row holding the button (a single row is replaced by a default
    /// row), then OnChange. A button that is gone or that no row holds changes nothing.
    void DeleteItem(const QPointer<QObject>& button);

    TNotifyEvent OnChange;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFilterListItem* NewItem();
    void AppendRow();
    void FreeRows();
    void DoChange();
    [[nodiscard]] int IndexOfButton(const QObject* button) const;
    void QueueAdd(QObject* button);
    void QueueDelete(QObject* button);

    std::vector<TFilterListItem*> FList;
    TPmItemDataList FDatalist;
    TItemSettings FItemSettings;
    TFilterItemList FFilterItemList;
    QWidget* FContent;
    /// The time stamp of the last left-button release on a minus button, and of
    /// the release whose click deleted a row (none before the first deletion).
    quint64 FMinusReleaseTime = 0;
    std::optional<quint64> FDeleteClickTime;
};

/// The condition list the forms place.
class TKIVFilter : public TFilterListView {
    Q_OBJECT

public:
    using TFilterListView::TFilterListView;
};
