#pragma once

#include "controls/KIVMouseEventPanel.h"
#include "controls/KIV_DesignDefaults.h"
#include "controls/KIV_HoverImages.h"

#include <QString>

class QPainter;

/// A command link: a large flat button with a caption in a font 2 points bigger than
/// the main window's, word-wrapped description lines below it and an icon at the
/// left. Border and gradient show only while the mouse is over it or it is pressed;
/// a focused button gets a light border. Enter on the focused button clicks it.
class TCmdButton : public TMouseEventPanel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TCmdButton(QWidget* parent = nullptr);
    ~TCmdButton() override;

    [[nodiscard]] QString Caption() const { return FCaption; }
    /// Stores and repaints when the text differs.
    void SetCaption(const QString& value);
    [[nodiscard]] QString Description() const { return FDescription; }
    /// Stores and repaints when the text differs.
    void SetDescription(const QString& value);

    /// Whether the text written last at paint time fit completely.
    [[nodiscard]] bool FullyDisplayed() const { return FFullyDisplayed; }

    [[nodiscard]] THoverImages& HoverInfo() { return *FHoverInfo; }

    /// The mouse-event panel's, then UpdateStateStyle.
    void Loaded() override;

protected:
    /// The caption colours by mouse state.
    [[nodiscard]] virtual TStateColors GetTextColors() const;
    /// Restyles border and gradient from the state, then repaints.
    virtual void UpdateStateStyle();

    void paintEvent(QPaintEvent* event) override;

    int FStartTopPos = 8;      ///< top of the first text line
    bool FCaptionOnly = false; ///< shows no description

private:
    /// Writes one text at the current line top and moves the line top down by the
    /// height of "0".
    void WriteText(QPainter& painter, const QString& text, bool wrapped);

    QString FCaption;
    QString FDescription;
    bool FFullyDisplayed = true;
    THoverImages* FHoverInfo; // owned as a child
    int FTopPos = 0;
};

/// The command link forms place (the menu page's large buttons).
class TKIVCmdButton : public TCmdButton {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)

public:
    /// Centred alignment, no tab stop.
    explicit TKIVCmdButton(QWidget* parent = nullptr);
};

/// The caption-only variant with a permanent rounded frame: the OK, Cancel and
/// similar buttons of the dialogs. The caption is centred without an image and
/// starts right of the image with one.
class TKIVSingleCmdButton : public TCmdButton {
    Q_OBJECT

public:
    explicit TKIVSingleCmdButton(QWidget* parent = nullptr);

protected:
    [[nodiscard]] TStateColors GetTextColors() const override;
    void UpdateStateStyle() override;
};
