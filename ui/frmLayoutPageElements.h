#pragma once

#include "engine/ExportTypes.h"
#include "engine/uMessages.h"

#include <QTreeWidgetItem>
#include <QWidget>

#include <functional>

class QTreeWidget;
class TKIVLabel;
class TKIVPanel;

/// One row of the page-elements list: the element it stands for.
class TPEListItem : public QTreeWidgetItem {
public:
    explicit TPEListItem(TPageElement APageElement) : FPageElement(APageElement) {}
    [[nodiscard]] TPageElement PageElement() const { return FPageElement; }

private:
    TPageElement FPageElement;
};

/// Registers the page's German texts with the translation manager.
void InitFormLayoutPageElements();

/// The page "Seitenelemente" of the output settings: the list of the page elements
/// the profile's output type offers, each with a tick that switches it on or off in
/// the profile, the link that opens the page-elements dialog, and the panel
/// pnlDisplay that hosts the display editor. The selected rows are the elements the
/// display editor edits. The page holds no settings of its own.
///
/// Threads: the user-interface thread.
class TFormLayoutPageElements : public QWidget, public IReceiveMessages {
    Q_OBJECT

public:
    /// What the page calls to open the dialog on an element's page and to make the
    /// display editor edit a set of elements: ShowPageElements and
    /// LoadPageElementDisplay by default; tests record the calls instead.
    using TShowDialog = std::function<void(TPageElement)>;
    using TLoadDisplay = std::function<void(const TPageElements&)>;

    explicit TFormLayoutPageElements(QWidget* parent = nullptr);
    ~TFormLayoutPageElements() override;

    /// 2025 loads the selection into the display editor, 2027 the ticks from the
    /// profile, 2033 and 2040 sync the rows with the output type.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// Removes the rows of elements the output type does not offer and appends the
    /// offered ones that have no row, in element order.
    void SyncWithOutputType();
    /// The display editor edits the selected rows' elements.
    void LoadSelectionDisplay();

    [[nodiscard]] TPEListItem* Item(int AIndex) const;
    [[nodiscard]] int ItemCount() const;

    QTreeWidget* lvPageElements = nullptr;
    TKIVLabel* lblPageElementSettings = nullptr;
    TKIVPanel* pnlDisplay = nullptr;

    TShowDialog ShowDialog;
    TLoadDisplay LoadDisplay;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildComponents();
    void lblPageElementSettingsClick();
    void lvPageElementsItemChanged();

    bool FLoading = false;
};
