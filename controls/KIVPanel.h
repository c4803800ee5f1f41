#pragma once

#include "controls/KIV_GraphicTypes.h"

#include <QWidget>

#include <functional>

class QObject;

/// An event that carries only its sender.
using TNotifyEvent = std::function<void(QObject* sender)>;

/// A panel that paints its background colour or gradient inside its border and
/// follows its parent's colour on request. Base of nearly every control.
///
/// The parent's colour is the parent's BgColor when the parent is a TGradientPanel,
/// else the parent's palette Window colour. A rounded panel leaves the two, one and
/// zero outermost pixels of its three top and three bottom rows unpainted, so the
/// parent's painting (a gradient included) shows there; it never fills its
/// background automatically.
class TGradientPanel : public QWidget {
    Q_OBJECT

public:
    explicit TGradientPanel(QWidget* parent = nullptr);
    ~TGradientPanel() override;

    [[nodiscard]] TGradient& Gradient() { return FGradient; }
    [[nodiscard]] const TGradient& Gradient() const { return FGradient; }
    /// Copies the value with Assign and repaints.
    virtual void SetGradient(const TGradient& value);

    [[nodiscard]] TBorder& Border() { return FBorder; }
    [[nodiscard]] const TBorder& Border() const { return FBorder; }
    /// Copies the value with Assign and repaints.
    virtual void SetBorder(const TBorder& value);

    /// The background colour; 0 until assigned.
    [[nodiscard]] TColor BgColor() const { return FBgColor; }
    /// The first assignment leaves UseParentColor as it is; every later one switches
    /// it off. Sets the palette's Window colour and the gradient's EndColor too, and
    /// clears UseDefaultColor.
    virtual void SetBgColor(TColor value);

    [[nodiscard]] bool UseParentColor() const { return FUseParentColor; }
    /// Switching it on takes the parent's colour as BgColor (the first-assignment
    /// rule is not touched). Without a parent only the flag is stored.
    void SetUseParentColor(bool value);

    [[nodiscard]] bool UseDefaultColor() const { return FUseDefaultColor; }
    /// Either value applies DefaultBgColor through SetBgColor, after which the
    /// property reads false.
    void SetUseDefaultColor(bool value);

    static constexpr TColor DefaultBgColor = 0xFAF1EB;

    /// The colour behind the panel: the parent's BgColor or palette Window colour;
    /// BgColor when there is no parent.
    [[nodiscard]] TColor ParentColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

    /// Sets the palette's Window colour (the platform's Color).
    void SetControlColor(TColor value);

private:
    bool FUseParentColor = true;
    bool FColorAssigned = false;
    bool FUseDefaultColor = false;
    TGradient FGradient;
    TBorder FBorder;
    TColor FBgColor = 0;
};

/// The container panel of the program's own forms.
class TKIVPanel : public TGradientPanel {
    Q_OBJECT

public:
    using TGradientPanel::TGradientPanel;
};

/// A TKIVPanel used for the areas of the main window that a splitter divides.
class TKIVSplitterPanel : public TKIVPanel {
    Q_OBJECT

public:
    using TKIVPanel::TKIVPanel;
};
