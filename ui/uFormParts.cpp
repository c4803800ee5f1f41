#include "ui/uFormParts.h"

#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_GraphicTypes.h"

#include <QPalette>
#include <QWidget>

void SetBackground(QWidget& widget, TColor color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, ColorToQColor(color));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

TKIVPanel* NewPanel(QWidget* parent, const char* name, TColor color)
{
    auto* panel = new TKIVPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->SetBgColor(color);
    return panel;
}

TKIVPanel* NewFlatPanel(QWidget* parent, const char* name, TColor color)
{
    TKIVPanel* panel = NewPanel(parent, name, color);
    panel->SetUseParentColor(false);
    panel->Gradient().SetEnabled(false);
    panel->Border().SetEnabled(false);
    return panel;
}

TKIVLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font)
{
    auto* label = new TKIVLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->SetAutoSize(false);
    label->SetFont(font);
    label->SetCaption(caption);
    label->SetHorzTextPadding(0);
    label->SetVertTextPadding(0);
    label->SetVertAlignment(vaCenter);
    return label;
}

void SetGradient(TGradient& gradient, TColor start, TColor end)
{
    gradient.SetEnabled(true);
    gradient.SetStartColor(start);
    gradient.SetEndColor(end);
    gradient.SetHeightPerc(90);
    gradient.SetBorderWidth(0);
}
