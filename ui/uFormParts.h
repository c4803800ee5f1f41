#pragma once

#include "rtl/GraphicColors.h"

#include <QFont>
#include <QString>

class QWidget;
class TGradient;
class TKIVLabel;
class TKIVPanel;

// Small builders that the forms share when they place their parts in code.

/// Fills the widget's background with the colour (its palette's Window colour).
void SetBackground(QWidget& widget, TColor color);

/// A named panel with its design colour; the styler may colour it later.
TKIVPanel* NewPanel(QWidget* parent, const char* name, TColor color);

/// A named panel in its own colour, without gradient or border.
TKIVPanel* NewFlatPanel(QWidget* parent, const char* name, TColor color);

/// A named label of a fixed size, vertically centred, without paddings.
TKIVLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font);

/// A switched-on gradient over 90 % of the height, without border.
void SetGradient(TGradient& gradient, TColor start, TColor end);
