// Image buttons in their four looks, a group of two image check boxes with a
// styler, and the four list-view button glyphs.
#include "GalleryPages.h"

#include "controls/KIVCmdImage.h"
#include "controls/KIVPanel.h"
#include "controls/KivLvButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>

namespace {

/// A 16 x 16 arrow pointing up, drawn here (the gallery's own artwork).
QPixmap ArrowPixmap(const QColor& color)
{
    // Seven points make the shape: the tip at 8,2, wings at y 9, and a shaft 4 wide down to y 14.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 9), QPoint(10, 9), QPoint(10, 14), QPoint(6, 14),
                                  QPoint(6, 9), QPoint(2, 9)}));
    return pixmap;
}

/// A 20 x 20 sheet of paper, upright or lying.
QPixmap SheetPixmap(bool upright)
{
    // Upright draws a 10 x 15 rectangle and lying draws a 15 x 10 one, each with two text lines;
    // both fit inside 20 x 20.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x4A, 0x5F, 0x7D));
    painter.setBrush(Qt::white);
    painter.drawRect(upright ? QRect(5, 2, 10, 15) : QRect(2, 5, 15, 10));
    painter.drawLine(upright ? QLine(7, 6, 12, 6) : QLine(4, 8, 14, 8));
    painter.drawLine(upright ? QLine(7, 9, 12, 9) : QLine(4, 11, 14, 11));
    return pixmap;
}

QLabel* Caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    return label;
}

void ImageControlsPage(QWidget& page)
{
    page.setMinimumSize(760, 150);
    // Parented to the page, so the list lives as long as the buttons that take it as their
    // symbols.
    auto* arrows = new TImageList(16, 16, &page);
    arrows->AddPixmap(ArrowPixmap(QColor(0x20, 0x60, 0xC0))); // 0: normal
    arrows->AddPixmap(ArrowPixmap(QColor(0xA0, 0xA0, 0xA0))); // 1: disabled
    arrows->AddPixmap(ArrowPixmap(QColor(0xE0, 0x70, 0x10))); // 2: under the mouse

    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"imgNormal", "normal"}, {"imgHot", "hot"}, {"imgPressed", "pressed"}, {"imgDisabled", "disabled"}};
    // Buttons start at x 10 and step by 90 (10, 100, 190, 280); their captions sit at y 46, 4
    // pixels below the 32-pixel buttons.
    int x = 10;
    for (const auto& b : buttons) {
        auto* button = new TKIVImageButton(&page);
        button->setObjectName(b.name);
        button->setGeometry(x, 10, 32, 32);
        button->SetSymbols(arrows);
        // All four buttons use the same indexes 0, 2 and 1, so their looks differ only through
        // state.
        button->SetImageIndex(0);
        button->SetHotImageIndex(2);
        button->SetDisabledImageIndex(1);
        // The looks a form gives its image buttons under the mouse and held down.
        button->GradientActive().SetStartColor(0xFDF6EC);
        button->GradientActive().SetEndColor(0xF5E6CF);
        button->GradientDown().SetStartColor(0xF5E6CF);
        button->GradientDown().SetEndColor(0xEBD5B4);
        button->SetTabStop(true);
        // Loaded comes after the symbols, indexes and gradients are set, and before the disabled
        // or pressed state is applied.
        button->Loaded();
        Caption(&page, b.caption, x, 46);
        if (QString(b.name) == "imgDisabled")
            button->setEnabled(false);
        if (QString(b.name) == "imgPressed") {
            // Held down: a press without its release.
            QTimer::singleShot(100, button, [button] {
                // Only the press is sent, at 16,16, the centre of the 32 x 32 button; sendEvent
                // delivers it at once, outside the event queue.
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(16, 16),
                                  button->mapToGlobal(QPointF(16, 16)), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(button, &press);
            });
        }
        x += 90;
    }

    // A group of two image check boxes on one parent, with a styler.
    auto* sheets = new TImageList(20, 20, &page);
    sheets->AddPixmap(SheetPixmap(true));
    sheets->AddPixmap(SheetPixmap(false));
    auto* styler = new TKIVCheckBoxStyler(&page);
    styler->setObjectName("cbsOrientation");
    auto* group = new TKIVPanel(&page);
    group->setObjectName("pnlOrientation");
    group->setGeometry(380, 10, 90, 40);
    group->SetUseParentColor(false);
    group->SetBgColor(0xFFFFFF);
    group->Border().SetEnabled(false);
    const char* boxes[] = {"chkPortrait", "chkLandscape"};
    for (int i = 0; i < 2; ++i) {
        auto* box = new TKIVImgCheckBox(group);
        box->setObjectName(boxes[i]);
        // The boxes sit at x 4 and x 46 inside the 90-wide panel; 46 + 32 = 78 leaves 12 pixels on
        // the right.
        box->setGeometry(4 + 42 * i, 4, 32, 32);
        box->SetStyler(styler);
        box->SetSymbols(sheets);
        box->SetImageIndex(i);
        box->SetTabStop(true);
        box->Loaded();
    }
    // Grouping is set only after both boxes exist; findChildren finds both on the panel.
    for (auto* box : group->findChildren<TKIVImgCheckBox*>())
        box->SetGrouped(true); // checks the first
    Caption(&page, "check boxes, grouped", 380, 56);

    // The four list-view button glyphs.
    const TLvButtonKind kinds[] = {lbkUp, lbkDown, lbkPlus, lbkMinus};
    const char* names[] = {"lvbUp", "lvbDown", "lvbPlus", "lvbMinus"};
    for (int i = 0; i < 4; ++i) {
        // The glyphs are 24 apart from x 560 (560, 584, 608, 632), each 16 x 16 at y 18.
        auto* button = new TLvButton(&page, kinds[i]);
        button->setObjectName(names[i]);
        button->setGeometry(560 + 24 * i, 18, 16, 16);
        button->Loaded();
    }
    Caption(&page, "list-view buttons", 560, 56);
}

const bool registered = RegisterGalleryPage("ImageControls", &ImageControlsPage);

} // namespace
