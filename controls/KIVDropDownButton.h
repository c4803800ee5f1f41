#pragma once

#include "controls/KIVLabel.h"
#include "controls/KIVMouseEventPanel.h"
#include "controls/KIV_GraphicTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class TImageList;
class TPmItemData;

/// How a menu item behaves.
enum TPMItemKind { itkStandard, itkCheckbox, itkRadio };

/// An item was chosen: the sender and the item's ID.
using TPMClickEvent = std::function<void(QObject* sender, int id)>;

/// The children of a node of an item tree: owns its nodes and frees them on removal.
class TPmItemDataList {
public:
    TPmItemDataList();
    ~TPmItemDataList();
    TPmItemDataList(const TPmItemDataList&) = delete;
    TPmItemDataList& operator=(const TPmItemDataList&) = delete;

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] bool IsEmpty() const { return FItems.empty(); }
    [[nodiscard]] TPmItemData* Items(int index) const { return FItems.at(std::size_t(index)).get(); }

    /// Appends a new node and returns it.
    TPmItemData* Add();
    /// Appends a node, taking it over, and returns it.
    TPmItemData* Add(std::unique_ptr<TPmItemData> item);
    void Delete(int index);
    void Clear();

    /// Empties the list, then appends a deep copy of each source node in order.
    void Assign(const TPmItemDataList& source);

    /// The first leaf with the ID in depth-first order; groups never match. -1 and
    /// an ID no leaf carries find nothing (nullptr).
    [[nodiscard]] TPmItemData* GetItemDataById(int id) const;

    /// The found leaf's CbText, or its Caption when CbText is empty; empty when no
    /// leaf has the ID.
    [[nodiscard]] QString GetText(int id) const;

private:
    std::vector<std::unique_ptr<TPmItemData>> FItems;
};

/// One node of an item tree. A node with children is a group (a submenu, never
/// chosen); a leaf is a choosable item, and a leaf whose caption translates to "-"
/// is a separator line.
class TPmItemData {
public:
    TPmItemData() = default;
    TPmItemData(const TPmItemData&) = delete;
    TPmItemData& operator=(const TPmItemData&) = delete;

    /// Copies the seven values and replaces List by a deep copy of the source's.
    void Assign(const TPmItemData& source);

    [[nodiscard]] int ID() const { return FID; }
    void SetID(int value) { FID = value; }
    [[nodiscard]] QString Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    [[nodiscard]] TPmItemDataList& List() { return FList; }
    [[nodiscard]] const TPmItemDataList& List() const { return FList; }
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }
    /// The face text when this item is the selection; empty: Caption.
    [[nodiscard]] QString CbText() const { return FCbText; }
    void SetCbText(const QString& value) { FCbText = value; }
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    [[nodiscard]] TPMItemKind Kind() const { return FKind; }
    void SetKind(TPMItemKind value) { FKind = value; }
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

private:
    int FID = -1;
    QString FCaption;
    TPmItemDataList FList;
    int FImageIndex = -1;
    QString FCbText;
    bool FChecked = false;
    TPMItemKind FKind = itkStandard;
    bool FEnabled = true;
};

/// Where a drop-down control's face takes its caption from: with AllowChange the
/// selected item's text and icon, else Caption and the icon at ImageIndex in Images.
/// Images is a plain reference, not owned. Setters only store.
class TCaptionSettings {
public:
    void Assign(const TCaptionSettings& source);

    [[nodiscard]] bool AllowChange() const { return FAllowChange; }
    void SetAllowChange(bool value) { FAllowChange = value; }
    [[nodiscard]] QString Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }
    [[nodiscard]] TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value) { FImages = value; }

private:
    bool FAllowChange = true;
    QString FCaption;
    int FImageIndex = -1;
    TImageList* FImages = nullptr;
};

/// Builds a new menu from an item tree; the caller owns it. The title, when not
/// empty, is a first bold and disabled action. Captions pass through the
/// translation manager; each action carries its node's ID as data. Check-box items
/// are checkable, radio items checkable in one exclusive group; standard items take
/// their icon from Images (may be null). A node with children becomes a submenu
/// without handler; a leaf translated to "-" a separator; every other leaf calls
/// the handler with its action when triggered. The menu does not replay the mouse
/// press that closes it.
[[nodiscard]] std::unique_ptr<QMenu> BuildPopupMenu(const TPmItemDataList& items, const QString& title,
                                                    const TImageList* images,
                                                    const std::function<void(QAction*)>& handler);

/// The drop-down button: a click opens a menu built from Items below the button
/// (at half its height when the menu would not fit on the screen below it);
/// choosing an item makes its ID the TextId and fires OnClick. The face shows the
/// selected item's text and icon, or the fixed caption of CaptionSettings, and a
/// drop-down arrow. A click while the menu is open closes it; Space, Enter and
/// Alt+Down open it from the keyboard.
class TBasicButton : public TMouseEventPanel {
    Q_OBJECT

public:
    explicit TBasicButton(QWidget* parent = nullptr);
    ~TBasicButton() override;

    /// The text of the selected item, whatever CaptionSettings says.
    [[nodiscard]] QString Text() const { return FItems.GetText(FTextId); }

    [[nodiscard]] TGradient& GradientActive() { return FGradientActive; }
    [[nodiscard]] TGradient& GradientInactive() { return FGradientInactive; }
    [[nodiscard]] TGradient& GradientDown() { return FGradientDown; }

    [[nodiscard]] TCaptionSettings& CaptionSettings() { return FCaptionSettings; }
    /// Copies the settings and repaints.
    void SetCaptionSettings(const TCaptionSettings& value);

    [[nodiscard]] TPmItemDataList& Items() { return FItems; }

    [[nodiscard]] TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);

    [[nodiscard]] QString Title() const { return FTitle; }
    void SetTitle(const QString& value) { FTitle = value; }

    [[nodiscard]] int TextId() const { return FTextId; }
    /// Repaints only when the value changes.
    void SetTextId(int value);

    [[nodiscard]] TColor ArrowColor() const { return FArrowColor; }
    void SetArrowColor(TColor value);

    /// Only stores; the width follows at the next paint.
    [[nodiscard]] bool Autosize() const { return FAutosize; }
    void SetAutosize(bool value) { FAutosize = value; }

    /// The colour of the face text (the only value of the platform's Font used).
    [[nodiscard]] TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);

    /// The menu of the last opening (an empty one before the first).
    [[nodiscard]] QMenu* PopupMenu() const { return FPopupMenu.get(); }
    /// The menu was opened by a click and is not yet closed.
    [[nodiscard]] bool PmVisible() const { return FPmVisible; }

    /// Where a menu of that height opens: the bottom-left corner in screen
    /// coordinates, or the left end of the button's middle line when the menu is
    /// higher than the room below the bottom edge.
    [[nodiscard]] QPoint GetPopupPoint(int menuHeight) const;

    /// How high a menu will be; GetPopupMenuHeight unless a test replaces it.
    std::function<int(const QMenu&)> PopupMenuHeight;

    /// The smallest width at which the face shows whole whatever it may show: the
    /// face text and icon of each leaf of Items (of the caption when the caption is
    /// fixed), with the padding, a gap and the drop-down arrow.
    [[nodiscard]] int ItemsFaceWidth() const;

    /// Opens the menu, or only clears the open-menu flag when it is still set.
    void Click() override;

    TNotifyEvent OnBeforePopup;
    TPMClickEvent OnClick;
    TNotifyEvent OnSizeChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MenuItemClick(QAction* action);
    /// The list and index of the icon on the face while the ID is selected; nullptr
    /// for none.
    [[nodiscard]] const TImageList* GetShownIcon(int id, int& index) const;
    [[nodiscard]] QFont FaceFont() const;
    /// Where the face text starts after the padding and the icon, if any.
    [[nodiscard]] static int FaceTextLeft(const TImageList* icons);
    [[nodiscard]] QString ShownText() const;
    void DrawArrow(QPainter& painter) const;
    void UpdateAutoSize(const QFont& font, const QString& text);

    TGradient FGradientActive;
    TGradient FGradientInactive;
    TGradient FGradientDown;
    std::unique_ptr<QMenu> FPopupMenu;
    int FTextId = -1;
    TCaptionSettings FCaptionSettings;
    TPmItemDataList FItems;
    QString FTitle;
    TImageList* FImages = nullptr;
    bool FPmVisible = false;
    TColor FArrowColor = 0;
    bool FAutosize = false;
    TColor FFontColor = 0;
};

/// The drop-down button that forms place.
class TKIVDropDownButton : public TBasicButton {
    Q_OBJECT

public:
    using TBasicButton::TBasicButton;
};

/// A link label with the drop-down button's item tree: a click opens the menu at
/// the mouse cursor (below the label when opened by key); choosing an item makes it
/// the TextId, fires OnClick and shows the item's text as the caption.
class TBasicLabel : public TCustomKIVLabel {
    Q_OBJECT

public:
    explicit TBasicLabel(QWidget* parent = nullptr);
    ~TBasicLabel() override;

    void Loaded() {}

    [[nodiscard]] QString Text() const { return FItems.GetText(FTextId); }

    [[nodiscard]] TCaptionSettings& CaptionSettings() { return FCaptionSettings; }
    /// Copies the settings and applies TextId again.
    void SetCaptionSettings(const TCaptionSettings& value);

    [[nodiscard]] TPmItemDataList& Items() { return FItems; }

    [[nodiscard]] QString Title() const { return FTitle; }
    void SetTitle(const QString& value) { FTitle = value; }

    [[nodiscard]] int TextId() const { return FTextId; }
    /// Always repaints.
    void SetTextId(int value);

    /// The menu of the last opening (an empty one before the first).
    [[nodiscard]] QMenu* PopupMenu() const { return FPopupMenu.get(); }

    void Click() override;

    TNotifyEvent OnBeforePopup;
    TPMClickEvent OnClick;

protected:
    [[nodiscard]] bool HandlesClick() const override { return true; }
    void paintEvent(QPaintEvent* event) override;

private:
    void MenuItemClick(QAction* action);
    [[nodiscard]] QString ShownText() const;

    std::unique_ptr<QMenu> FPopupMenu;
    int FTextId = -1;
    TCaptionSettings FCaptionSettings;
    TPmItemDataList FItems;
    QString FTitle;
};
