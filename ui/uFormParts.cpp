/*
 * Builds the recurring parts of forms laid out in code: named panels and labels, layouts, a
 * dialog's head, centre and foot bands, its OK button, tab-pager styles and pages. Sizes are
 * design values passed through ScaleValue or PlaceControl, so callers pass unscaled numbers. The
 * band builders each append to the dialog's column, so the bands stack in the order they are
 * called: column, head, centre, then foot and its button. SetDefaultButton attaches a filter
 * object, owned by the dialog, that turns an unused Return or Enter into a click of the chosen
 * button.
 */
#include "ui/uFormParts.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_GraphicTypes.h"
#include "controls/KIV_Scaling.h"
#include "platform/widgets/TabPager.h"
#include "rtl/System.h"

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The keypad flag is masked out so keypad Enter counts, while Ctrl+Enter or Shift+Return do not.
bool IsEnterKey(const QKeyEvent& AEvent)
{
    const int key = AEvent.key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (AEvent.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

/// The default button of one dialog; lives as the dialog's child.
class TDefaultButton final : public QObject {
public:
    // Parented to the dialog, so it is destroyed with it and FDialog stays valid for as long as
    // the filter can run.
    TDefaultButton(QDialog& ADialog, TMouseEventPanel& AButton)
        : QObject(&ADialog), FDialog(ADialog), FButton(&AButton)
    {
        setObjectName(QStringLiteral("DefaultButton"));
        // The dialog gets its Show event and any key press its children leave unused.
        ADialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        // The lists are collected again at every showing, so lists added after construction are
        // watched too.
        if (AWatched == &FDialog && AEvent->type() == QEvent::Show) {
            WatchDropDowns();
            return false;
        }
        if (AEvent->type() != QEvent::KeyPress || !IsEnterKey(static_cast<const QKeyEvent&>(*AEvent)))
            return false;
        // Any watched object other than the dialog is one of the drop-down lists collected in
        // WatchDropDowns.
        if (AWatched != &FDialog) {
            // A closed drop-down list, which would open on the key.
            Press(static_cast<const QKeyEvent&>(*AEvent));
            return true;
        }
        // The key came up from the focused control, which left it unused. A focused
        // button is pressed by the key's release, as a click presses it.
        if (qobject_cast<TMouseEventPanel*>(FDialog.focusWidget()) != nullptr)
            return false;
        Press(static_cast<const QKeyEvent&>(*AEvent));
        return true;
    }

private:
    /// The drop-down lists of the dialog, its hosted pages' included.
    void WatchDropDowns()
    {
        // Installing a filter again does not call it twice.
        for (TBasicButton* list : FDialog.findChildren<TBasicButton*>())
            list->installEventFilter(this);
        for (TBasicLabel* list : FDialog.findChildren<TBasicLabel*>())
            list->installEventFilter(this);
    }

    void Press(const QKeyEvent& AEvent)
    {
        // A held key's auto-repeat never presses again; a destroyed, hidden or disabled button is
        // skipped, yet the caller still consumes the key.
        if (AEvent.isAutoRepeat() || FButton == nullptr || !FButton->isVisible() || !FButton->isEnabled())
            return;
        FButton->setFocus(Qt::OtherFocusReason);
        FButton->Click();
    }

    QDialog& FDialog;
    QPointer<TMouseEventPanel> FButton;
};

/// A sheet with a folded corner and three text lines, drawn at its design size of 32 × 32.
QPixmap SheetPicture()
{
    // Drawn in 32-unit design coordinates and scaled by the painter; if ScaleValue(32) gives 48,
    // the factor is 1.5 and the 1.5 pen draws 2.25 pixels wide.
    const int size = ScaleValue(32);
    QPixmap picture(size, size);
    // The transparent fill lets the background show around the sheet and through the cut corner.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(QColor(0xAC, 0x92, 0x79), 1.5));
    painter.setBrush(QColor(0xFC, 0xFA, 0xF8));
    // The outline skips the top-right corner, cutting from (20,3) to (26,9); the polyline then
    // draws the fold's inner edges.
    painter.drawPolygon(QPolygonF({{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}}));
    painter.drawPolyline(QPolygonF({{20, 3}, {20, 9}, {26, 9}}));
    for (int y : {14, 19, 24})
        painter.drawLine(QLineF(11, y, 22, y));
    return picture;
}

} // namespace

void SetChecked(QCheckBox* box, bool value)
{
    // The blocker restores the box's earlier blocking state when it goes out of scope; box must
    // not be null.
    const QSignalBlocker blocker(box);
    box->setChecked(value);
}

TScaleGeometry DesignRect(int left, int top, int width, int height)
{
    TScaleGeometry g;
    g.Left = left;
    g.Top = top;
    g.Width = width;
    g.Height = height;
    return g;
}

TScaleGeometry DesignSize(int width, int height)
{
    return DesignRect(0, 0, width, height);
}

void SetBackground(QWidget& widget, TColor color)
{
    QPalette palette = widget.palette();
    // A child widget paints its Window colour only with autoFillBackground on; a later palette set
    // on the widget replaces this colour.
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
    // The panel stops taking its parent's colour, so the given one shows.
    panel->SetUseParentColor(false);
    panel->Gradient().SetEnabled(false);
    panel->Border().SetEnabled(false);
    return panel;
}

TKIVLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font)
{
    auto* label = new TKIVLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Auto-size off keeps whatever size the caller places the label at; zero paddings and vertical
    // centring leave the text positioned by the label's geometry alone.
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

QVBoxLayout* NewColumn(QWidget* widget, int margin)
{
    auto* column = new QVBoxLayout(widget);
    // One scaled value serves all four sides, e.g. a design margin of 8 becomes ScaleValue(8) on
    // each edge.
    const int scaled = ScaleValue(margin);
    column->setContentsMargins(scaled, scaled, scaled, scaled);
    return column;
}

QVBoxLayout* NewDialogColumn(QWidget& dialog)
{
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

TKIVPanel* AddDialogTop(QWidget& dialog, QVBoxLayout& column, TColor color)
{
    TKIVPanel* top = NewPanel(&dialog, "pnlDialogTop", color);
    // The height is fixed, so the centre panel's stretch takes none of it.
    top->setFixedHeight(ScaleValue(53));
    column.addWidget(top);
    return top;
}

QLabel* NewDialogImage(QWidget* top)
{
    auto* image = NewNamed<QLabel>(top, "Image1");
    image->setPixmap(SheetPicture());
    // The picture is placed at the same 32 by 32 design size it is drawn at.
    PlaceControl(*image, DesignRect(12, 10, 32, 32));
    return image;
}

TKIVLabel* NewDialogStatus(QWidget* top, const QString& caption, const QFont& font, TColor color,
                           const TScaleGeometry& place)
{
    auto* status = NewNamed<TKIVLabel>(top, "lblDialogStatus");
    QFont titleFont = font;
    titleFont.setBold(true);
    // A pixel size replaces any point size of the given font; only the copy changes, the caller's
    // font stays as it was.
    titleFont.setPixelSize(ScaleValue(15));
    status->SetFont(titleFont);
    status->SetFontColor(color);
    status->SetCaption(caption);
    PlaceControl(*status, place);
    return status;
}

TKIVPanel* AddDialogCenter(QWidget& dialog, QVBoxLayout& column, TColor color)
{
    TKIVPanel* center = NewPanel(&dialog, "pnlDialogCenter", color);
    center->Border().SetEnabled(false);
    // Stretch 1 gives the centre all height the fixed bands leave.
    column.addWidget(center, 1);
    return center;
}

TDialogFoot AddDialogFoot(QWidget& dialog, QVBoxLayout& column, TColor color)
{
    // Value-initialised, so every pointer is null until it is set below.
    TDialogFoot foot{};
    foot.Line = NewPanel(&dialog, "pnlDialogBottomLine", color);
    foot.Line->Border().SetEnabled(false);
    foot.Line->setFixedHeight(ScaleValue(4));
    column.addWidget(foot.Line);
    foot.Band = NewPanel(&dialog, "pnlDialogBottom", color);
    foot.Band->setFixedHeight(ScaleValue(49));
    column.addWidget(foot.Band);
    foot.Buttons = new QHBoxLayout(foot.Band);
    foot.Buttons->setContentsMargins(0, 0, ScaleValue(12), 0);
    // The stretch goes in first, so every button added later lines up against the right margin.
    foot.Buttons->addStretch(1);
    return foot;
}

TKIVSingleCmdButton* AddDialogOk(const TDialogFoot& foot)
{
    auto* ok = new TKIVSingleCmdButton(foot.Band);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->SetCaption(QStringLiteral("OK"));
    ok->setFixedSize(ScaleValue(100), ScaleValue(30));
    ok->Loaded();
    // Centred in the band, e.g. a 30-high button in the 49-high band leaves 19 design pixels split
    // above and below.
    foot.Buttons->addWidget(ok, 0, Qt::AlignVCenter);
    return ok;
}

void SetDefaultButton(QDialog& dialog, TMouseEventPanel& button)
{
    // The filter's QObject parent is the dialog, which owns and deletes it.
    new TDefaultButton(dialog, button);
}

TabPagerStyle* NewPagerStyle(QObject* owner, const char* name, const QFont& font, int thickness)
{
    auto* style = new TabPagerStyle(owner);
    style->setObjectName(QLatin1String(name));
    style->TabFont = font;
    // Antialiasing follows the font smoothing in force when the style is made.
    style->Antialiased = IsClearTypeActive();
    style->TabThickness = ScaleValue(thickness);
    return style;
}

void MoveToHostCentre(QWidget& dialog)
{
    // The centre comes from the parent's top-level window, not from the parent widget itself.
    const QWidget* host = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    QRect area;
    // A hidden host, such as a main window not yet shown, falls back to the primary screen's
    // available area.
    if (host != nullptr && host->isVisible())
        area = host->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a shown host nor a screen the rectangle stays invalid and the dialog does not
    // move.
    if (area.isValid()) {
        // Centring the frame rather than the client area: a 400 by 300 frame in a 1920 by 1080
        // area ends with its top-left near (760, 390).
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(area.center());
        dialog.move(frame.topLeft());
    }
}

TabPagerPage* AddPagerPage(TabPager& pager, const char* name, const QString& caption)
{
    // The page is made without a parent; addPage is what hands it to the pager.
    auto* page = new TabPagerPage(caption);
    page->setObjectName(QLatin1String(name));
    pager.addPage(page);
    return page;
}

TabPagerPage* AddPagerPage(TabPager& pager, const char* name, const QString& caption, TColor color)
{
    auto* page = new TabPagerPage(caption);
    page->setObjectName(QLatin1String(name));
    SetBackground(*page, color);
    pager.addPage(page);
    return page;
}
