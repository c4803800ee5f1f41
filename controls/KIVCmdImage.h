#pragma once

#include "controls/KIVMouseEventPanel.h"
#include "controls/KIV_GraphicTypes.h"
#include "platform/widgets/ImageList.h"

#include <QObject>
#include <QPointer>

class QPainter;

/// A clickable image from an image list, centred on a mouse-event panel, with
/// separate images under the mouse and while disabled, and a built-in look (border
/// and gradient) that follows the state. The image list is not owned: once it is
/// destroyed the control shows no image.
class TCmdImage : public TMouseEventPanel {
    Q_OBJECT

public:
    explicit TCmdImage(QWidget* parent = nullptr);
    ~TCmdImage() override;

    [[nodiscard]] TImageList* Symbols() const { return FSymbols; }
    virtual void SetSymbols(TImageList* value);
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    /// The image under the mouse; -1 keeps ImageIndex.
    [[nodiscard]] int HotImageIndex() const { return FHotImageIndex; }
    void SetHotImageIndex(int value);
    /// The image while disabled; -1 keeps ImageIndex.
    [[nodiscard]] int DisabledImageIndex() const { return FDisabledImageIndex; }
    void SetDisabledImageIndex(int value);

    /// Sets border and gradient from the state, then repaints. Runs after every
    /// refresh of the state.
    virtual void UpdateStateStyle();

protected:
    void paintEvent(QPaintEvent* event) override;

    /// Draws the image of the list centred on the control; nothing without a list.
    void DrawCentred(QPainter& painter, const TImageList* list, int index) const;

private:
    QPointer<TImageList> FSymbols;
    int FImageIndex = -1;
    int FDisabledImageIndex = -1;
    int FHotImageIndex = -1;
};

/// The image control the forms place; it takes the keyboard focus by Tab.
class TKIVCmdImage : public TCmdImage {
    Q_OBJECT

public:
    using TCmdImage::TCmdImage;
};

/// An image button with its own border and a gradient for each state: normal,
/// under the mouse and held down. The border does not change with the state.
class TKIVImageButton : public TKIVCmdImage {
    Q_OBJECT

public:
    explicit TKIVImageButton(QWidget* parent = nullptr);
    ~TKIVImageButton() override;

    [[nodiscard]] TGradient& GradientActive() { return FGradientActive; }
    [[nodiscard]] const TGradient& GradientActive() const { return FGradientActive; }
    void SetGradientActive(const TGradient& value);
    [[nodiscard]] TGradient& GradientInactive() { return FGradientInactive; }
    [[nodiscard]] const TGradient& GradientInactive() const { return FGradientInactive; }
    void SetGradientInactive(const TGradient& value);
    [[nodiscard]] TGradient& GradientDown() { return FGradientDown; }
    [[nodiscard]] const TGradient& GradientDown() const { return FGradientDown; }
    void SetGradientDown(const TGradient& value);

    /// Only repaints: the look is the three gradients and the fixed border.
    void UpdateStateStyle() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TGradient FGradientActive;
    TGradient FGradientInactive;
    TGradient FGradientDown;
};

/// The look of image check boxes: a gradient and a border for each mouse state,
/// once for checked and once for unchecked boxes. Check boxes refer to it without
/// owning it.
class TKIVCheckBoxStyler : public QObject {
    Q_OBJECT

public:
    explicit TKIVCheckBoxStyler(QObject* parent = nullptr);
    ~TKIVCheckBoxStyler() override;

    /// Copies the checked gradients and borders, then the unchecked ones.
    void Assign(const TKIVCheckBoxStyler& source);

    [[nodiscard]] TBorders& CheckedBorders() { return FCheckedBorders; }
    [[nodiscard]] const TBorders& CheckedBorders() const { return FCheckedBorders; }
    void SetCheckedBorders(const TBorders& value) { FCheckedBorders.Assign(value); }
    [[nodiscard]] TBorders& UncheckedBorders() { return FUncheckedBorders; }
    [[nodiscard]] const TBorders& UncheckedBorders() const { return FUncheckedBorders; }
    void SetUncheckedBorders(const TBorders& value) { FUncheckedBorders.Assign(value); }
    [[nodiscard]] TGradients& CheckedGradients() { return FCheckedGradients; }
    [[nodiscard]] const TGradients& CheckedGradients() const { return FCheckedGradients; }
    void SetCheckedGradients(const TGradients& value) { FCheckedGradients.Assign(value); }
    [[nodiscard]] TGradients& UncheckedGradients() { return FUncheckedGradients; }
    [[nodiscard]] const TGradients& UncheckedGradients() const { return FUncheckedGradients; }
    void SetUncheckedGradients(const TGradients& value) { FUncheckedGradients.Assign(value); }

private:
    TBorders FCheckedBorders;
    TBorders FUncheckedBorders;
    TGradients FCheckedGradients;
    TGradients FUncheckedGradients;
};

/// A check box drawn as an image. Its group is every image check box with the same
/// parent widget, in child order; a grouped box behaves like a radio button among
/// them: clicking it checks it and unchecks the others, and a checked grouped box
/// stays checked when clicked. Enter on the focused box acts like a click.
class TImgCheckBox : public TCmdImage {
    Q_OBJECT

public:
    explicit TImgCheckBox(QWidget* parent = nullptr);
    ~TImgCheckBox() override;

    [[nodiscard]] bool Checked() const { return FChecked; }
    /// Checking a grouped box unchecks the others of its group first. Unchecking
    /// a grouped box may leave its group with none checked.
    void SetChecked(bool value);
    [[nodiscard]] bool Grouped() const { return FGrouped; }
    /// Switching it on while no box of the group is checked checks the group's
    /// first box, which need not be this one.
    void SetGrouped(bool value);
    [[nodiscard]] TKIVCheckBoxStyler* Styler() const { return FStyler; }
    void SetStyler(TKIVCheckBoxStyler* value);
    /// The list drawn while unchecked; without it Symbols is drawn in both states.
    [[nodiscard]] TImageList* SymbolsUnchecked() const { return FSymbolsUnchecked; }
    void SetSymbolsUnchecked(TImageList* value);

    /// Toggles, then fires OnClick.
    void Click() override;
    /// Only repaints: the look comes from the styler.
    void UpdateStateStyle() override;

    /// The image check boxes of the parent, in child order (this one alone
    /// without a parent).
    [[nodiscard]] QList<TImgCheckBox*> Group() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Toggle();
    void UncheckGroup();

    bool FChecked = false;
    QPointer<TKIVCheckBoxStyler> FStyler;
    bool FGrouped = false;
    QPointer<TImageList> FSymbolsUnchecked;
};

/// The image check box the forms place.
class TKIVImgCheckBox : public TImgCheckBox {
    Q_OBJECT

public:
    using TImgCheckBox::TImgCheckBox;
};
