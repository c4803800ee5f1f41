#pragma once

#include "controls/KIVMouseEventPanel.h"
#include "controls/KIV_FontOptions.h"
#include "controls/KIV_GraphicTypes.h"
#include "controls/KIV_HoverImages.h"

#include <QFont>
#include <QString>

/// A gradient button with an optional icon, a caption in its own font and an
/// automatic width. The gradient follows the state (Inactive, Active under the
/// mouse, Down while pressed; Inactive while disabled), the caption is centred
/// without an image list and starts right of the images with one. Enter on the
/// focused button clicks it.
class TStandardButton : public TMouseEventPanel {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TStandardButton(QWidget* parent = nullptr);
    ~TStandardButton() override;

    [[nodiscard]] QString Caption() const { return FCaption; }
    /// Stores and repaints when the text differs, then applies the automatic width.
    void SetCaption(const QString& value);

    [[nodiscard]] THoverImages& ImgInfo() { return *FImgInfo; }

    [[nodiscard]] TGradients& Gradients() { return FGradients; }
    /// Copies the three looks and repaints.
    void SetGradients(const TGradients& value);

    /// The caption's font (the platform's Font); FontOptions adjusts it at each paint.
    [[nodiscard]] QFont& Font() { return FFont; }
    void SetFont(const QFont& value);
    /// The caption's colour while enabled.
    [[nodiscard]] TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);
    [[nodiscard]] TFontOptions& FontOptions() { return FFontOptions; }

    [[nodiscard]] bool Autosize() const { return FAutosize; }
    /// Stores and repaints (the paint applies the width).
    void SetAutosize(bool value);

    [[nodiscard]] TColor DisabledFontColor() const { return FDisabledFontColor; }
    void SetDisabledFontColor(TColor value);

    /// Fired when the automatic width changed the button's width.
    TNotifyEvent OnSizeChanged;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// With Autosize: width = caption width + image-list width + 14, + 5 with both
    /// an image list and a caption; sets it and fires OnSizeChanged when it differs.
    void ApplyAutosize();

    QString FCaption;
    THoverImages* FImgInfo; // owned as a child
    TGradients FGradients;
    QFont FFont;
    TFontOptions FFontOptions{FFont};
    bool FAutosize = false;
    TColor FDisabledFontColor = 0x808080;
    TColor FFontColor = 0;
};

/// The standard button forms place (the top bar's and the status bar's buttons).
class TKIVButton : public TStandardButton {
    Q_OBJECT

public:
    using TStandardButton::TStandardButton;
};
