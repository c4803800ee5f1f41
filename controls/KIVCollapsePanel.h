#pragma once

#include "controls/KIVPanel.h"
#include "controls/KivHints.h"
#include "platform/widgets/ImageList.h"

#include <QFont>
#include <QString>

/// The header strip of a collapse panel: its caption at the left, an arrow at the
/// right that shows which way a click folds, a hot look while the mouse is over it.
/// A click (or Space or Enter while it has the focus) calls OnClicked. An inner part
/// of the collapse panel: hints and the translation walk take the panel for it.
class THeaderPanel : public TGradientPanel, public IControlPart {
    Q_OBJECT

public:
    explicit THeaderPanel(QWidget* parent = nullptr);
    ~THeaderPanel() override;

    [[nodiscard]] bool Collapsed() const { return FCollapsed; }
    void SetCollapsed(bool value) { FCollapsed = value; }
    [[nodiscard]] bool Hot() const { return FHot; }

    [[nodiscard]] QString Caption() const { return FCaption; }
    void SetCaption(const QString& value) { FCaption = value; }

    [[nodiscard]] QFont& Font() { return FFont; }
    [[nodiscard]] TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value) { FFontColor = value; }

    /// The four arrows: 0 "Down1", 1 "Down2", 2 "Up1", 3 "Up2".
    [[nodiscard]] const TImageList& ImageList() const { return FImageList; }
    /// The index of the arrow painted now.
    [[nodiscard]] int ShownImageIndex() const;

    /// The hot look: the bottom line (unfolded only), the gradient.
    void SetHotLook();
    /// The normal look: no line when folded, no gradient.
    void ClearHotLook();

    /// Fires OnClicked.
    virtual void Click();

    TNotifyEvent OnClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TImageList FImageList;
    int FDownImageIndex = 0;
    int FUpImageIndex = 2;
    int FHotDownImageIndex = 1;
    int FHotUpImageIndex = 3;
    bool FCollapsed = false;
    bool FHot = false;
    QString FCaption;
    QFont FFont;
    TColor FFontColor = 0;
    bool FLeftDown = false;
};

/// A container with a clickable header: a click on the header folds the panel to
/// the header's height + 2 or unfolds it to ExpandedHeight. Enlarging the unfolded
/// panel is remembered as its new ExpandedHeight.
class TCustomCollapsePanel : public TGradientPanel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TCustomCollapsePanel(QWidget* parent = nullptr);
    ~TCustomCollapsePanel() override;

    [[nodiscard]] THeaderPanel& Header() { return *FHeader; }

    [[nodiscard]] TColor FontColor() const { return FHeader->FontColor(); }
    void SetFontColor(TColor value);
    [[nodiscard]] QString Caption() const { return FHeader->Caption(); }
    /// A text equal to the current one changes nothing and repaints nothing.
    void SetCaption(const QString& value);
    [[nodiscard]] int ExpandedHeight() const { return FExpandedHeight; }
    void SetExpandedHeight(int value) { FExpandedHeight = value; }
    [[nodiscard]] int HeaderHeight() const;
    void SetHeaderHeight(int value);
    [[nodiscard]] const QFont& HeaderFont() const { return FHeader->Font(); }
    void SetHeaderFont(const QFont& value);
    /// Sets the background of the panel and of its header.
    void SetBgColor(TColor value) override;

    /// Height below header height + 5.
    [[nodiscard]] bool Collapsed() const;

    /// Folds an unfolded panel; Expand unfolds a folded one.
    void Collapse();
    void Expand();

    /// Decides the folded state from the height, after the stored values are set.
    virtual void Loaded();

    TNotifyEvent OnCollapsed;
    TNotifyEvent OnExpanded;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Toggle();

    THeaderPanel* FHeader;
    int FExpandedHeight = 100;
};

/// The collapse panel that forms place.
class TKIVCollapsePanel : public TCustomCollapsePanel {
    Q_OBJECT

public:
    using TCustomCollapsePanel::TCustomCollapsePanel;
};
