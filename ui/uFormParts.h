#pragma once

#include "rtl/AppDpi.h"
#include "rtl/GraphicColors.h"

#include <QFont>
#include <QString>
#include <QWidget>

class QCheckBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class TabPager;
class TabPagerPage;
class TabPagerStyle;
class TGradient;
class TKIVLabel;
class TKIVPanel;
class TKIVSingleCmdButton;
class TMouseEventPanel;

// Small builders that the forms share when they place their parts in code.

/// A widget of the type with its object name.
template <typename T> T* NewNamed(QWidget* parent, const char* name)
{
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

/// Sets a check box from code, without firing its signals.
void SetChecked(QCheckBox* box, bool value);

/// A design rectangle at 120 dpi, anchored left and top.
TScaleGeometry DesignRect(int left, int top, int width, int height);

/// A design size at 120 dpi, at the origin.
TScaleGeometry DesignSize(int width, int height);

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

/// A column layout on the widget with the same margin, designed at 120 dpi, on every side.
QVBoxLayout* NewColumn(QWidget* widget, int margin);

/// A dialog's outer column: no margins, no spacing between its bands.
QVBoxLayout* NewDialogColumn(QWidget& dialog);

/// The dialog's head band "pnlDialogTop", 53 high, added to its column.
TKIVPanel* AddDialogTop(QWidget& dialog, QVBoxLayout& column, TColor color);

/// The head band's picture "Image1", a sheet of paper, at its design place.
QLabel* NewDialogImage(QWidget* top);

/// The head band's title "lblDialogStatus": the font in bold at 15 pixels, in the colour.
TKIVLabel* NewDialogStatus(QWidget* top, const QString& caption, const QFont& font, TColor color,
                           const TScaleGeometry& place);

/// The dialog's centre panel "pnlDialogCenter" without border, taking the column's spare height.
TKIVPanel* AddDialogCenter(QWidget& dialog, QVBoxLayout& column, TColor color);

/// The dialog's foot, added to its column: the 4-high separator "pnlDialogBottomLine"
/// without border, the 49-high button band "pnlDialogBottom", and the band's button
/// row, which keeps its buttons right, 12 pixels from the edge.
struct TDialogFoot {
    TKIVPanel* Line;
    TKIVPanel* Band;
    QHBoxLayout* Buttons;
};
TDialogFoot AddDialogFoot(QWidget& dialog, QVBoxLayout& column, TColor color);

/// The foot's single "OK" button "btnOk", 100 by 30, added to its button row.
TKIVSingleCmdButton* AddDialogOk(const TDialogFoot& foot);

/// Makes the button the dialog's default button, as a default push button is on this
/// platform: Return and Enter press it wherever the focus is, unless the focused
/// control takes the key itself (a multi-line field for a new line, an open list for
/// its choice, another focused button or a link for itself). On a closed drop-down
/// list they press it too; Space opens the list. The button is pressed as the mouse
/// presses it: it takes the focus first, so that a field being edited gives up its
/// value. A hidden or disabled button is not pressed. Escape keeps cancelling the
/// dialog.
void SetDefaultButton(QDialog& dialog, TMouseEventPanel& button);

/// A dialog's tab-pager style: the font, antialiased as the desktop smooths fonts, the tab
/// strip's thickness designed at 120 dpi and scaled once, here. Set the rest before a pager
/// takes it.
TabPagerStyle* NewPagerStyle(QObject* owner, const char* name, const QFont& font, int thickness);

/// Moves the dialog's frame to the centre of its parent's window when that is shown, else
/// to the centre of the primary screen's free area.
void MoveToHostCentre(QWidget& dialog);

/// A named page added to the pager.
TabPagerPage* AddPagerPage(TabPager& pager, const char* name, const QString& caption);

/// A named page filled with the colour, added to the pager.
TabPagerPage* AddPagerPage(TabPager& pager, const char* name, const QString& caption, TColor color);
