#pragma once

#include "platform/widgets/TabPager.h"

#include <QList>
#include <QPointer>

class QWidget;

/// The program's colour schemes; there is one.
enum TColorStyle { csDefault };

/// Gives the program its colour scheme: it recolours the main window's tab pager
/// style from a few base colours, and gives the standard panels of every dialog the
/// same look, recognising them by their objectName.
///
/// The dialogs' panels and label (all looked up by exact objectName, and only when
/// they are our TKIVPanel or TKIVLabel):
///   "pnlDialogTop"        head band with the dialog's title label
///   "lblDialogStatus"     title text in the head band
///   "pnlDialogCenter"     body
///   "pnlDialogBottomLine" separator line above the button row
///   "pnlDialogBottom"     button row
class TStyler {
public:
    /// csDefault, no pager style bound.
    TStyler() = default;

    [[nodiscard]] TColorStyle ColorStyle() const { return FColorStyle; }
    /// Stores the style and, when a main pager style is bound, recolours it.
    void SetColorStyle(TColorStyle value);

    /// The main window's pager style; not owned (null once it is destroyed).
    [[nodiscard]] TabPagerStyle* MainPagerStyler() const { return FMainPagerStyler; }
    /// Binds the style without recolouring it; set the colour style afterwards.
    void SetMainPagerStyler(TabPagerStyle* value) { FMainPagerStyler = value; }

    /// Styles the standard dialog panels inside the given top-level forms (each form
    /// and all its descendant widgets). The caller passes the program's list of forms.
    ///
    /// Forms place their controls scaled to the screen when they are built, so the
    /// heights set here are design heights passed through ScaleValue: the head band is
    /// ScaleValue(53) on screens of at least 120 dpi, else ScaleValue(60) (48 pixels
    /// at 96 dpi); the button row ScaleValue(49), the bottom line ScaleValue(4). The
    /// dialog's 2-pixel frame is not scaled.
    void UpdateDialogs(const QList<QWidget*>& forms) const;

private:
    TColorStyle FColorStyle = csDefault;
    QPointer<TabPagerStyle> FMainPagerStyler;
};
