/*
 * A tabbed pager widget: a painted strip of tabs along the top or left edge, and a QStackedWidget
 * that shows the current page's widget in the area beside it. TabPager keeps the tab list (page,
 * visible, enabled) and the current index. TabPagerStrip reads that list directly and works out
 * tab rectangles afresh on every paint and hit test, so nothing it draws can go stale. Clicks,
 * arrow keys, Ctrl+Tab, adding pages, hiding or disabling tabs and destroyed pages all reach
 * makeCurrent, which switches the stack and emits currentChanged. Caption, image and style changes
 * call relayout, which places the strip and the stack again.
 */
#include "platform/widgets/TabPager.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStackedWidget>

#include <algorithm>

namespace {

constexpr int ImageGap = 4; // between a tab's image and its caption

// A brush for one half of a tab fill. For the linear kind it runs from the half's top to its
// bottom. For the radial kind the example half 80x12 is scaled by (40, 6), so the unit circle
// becomes an ellipse that touches the half's edges.
QBrush halfBrush(const QRectF& half, const QColor& from, const QColor& to, TabGradientKind kind)
{
    if (kind == TabGradientKind::Radial) {
        // A unit circle stretched over the half: the gradient runs out to its edge.
        QRadialGradient gradient(QPointF(0, 0), 1.0);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        QBrush brush(gradient);
        QTransform transform;
        transform.translate(half.center().x(), half.center().y());
        // The 0.5 floor keeps the transform from scaling to zero when a half has no width or
        // height.
        transform.scale(std::max(half.width() / 2, 0.5), std::max(half.height() / 2, 0.5));
        brush.setTransform(transform);
        return brush;
    }
    QLinearGradient gradient(half.topLeft(), half.bottomLeft());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return QBrush(gradient);
}

// Fills a rectangle with the gradient's upper half and its mirror below.
void fillHalves(QPainter& painter, const QRectF& rect, const TabPagerGradient& fill)
{
    // Example: a rect from top 0 with height 20 gives an upper half from 0 to 10, drawn with
    // Color/ColorTo, and a lower half from 10 to 20, drawn with the mirror colours and the mirror
    // gradient kind.
    const qreal middle = rect.top() + rect.height() / 2;
    const QRectF upper(rect.left(), rect.top(), rect.width(), middle - rect.top());
    const QRectF lower(rect.left(), middle, rect.width(), rect.bottom() - middle);
    painter.fillRect(upper, halfBrush(upper, fill.Color, fill.ColorTo, fill.Gradient));
    painter.fillRect(lower, halfBrush(lower, fill.ColorMirror, fill.ColorMirrorTo, fill.GradientMirror));
}

// The outline of a tab in rect: rounded on its outer corners, square towards the page.
QPainterPath tabPath(const QRectF& rect, qreal radius, bool left)
{
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    // The rect is lengthened by the radius towards the page: rightwards for left tabs, downwards
    // for top tabs. Cutting it back to rect then removes those rounded corners. Example: a top tab
    // 0,0,80,24 with radius 4 is rounded over 0,0,80,28, and the clip leaves its bottom corners
    // square.
    const QRectF extended = left ? rect.adjusted(0, 0, radius, 0) : rect.adjusted(0, 0, 0, radius);
    QPainterPath rounded;
    rounded.addRoundedRect(extended, radius, radius);
    QPainterPath clip;
    clip.addRect(rect);
    return rounded.intersected(clip);
}

// Measuring (tabExtent, paintContent) and drawing all use this one font, so the measured widths
// match what is drawn.
QFont tabFont(const TabPagerStyle& style)
{
    QFont font = style.TabFont;
    font.setStyleStrategy(style.Antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

QColor pick(bool condition, const QColor& a, const QColor& b)
{
    return condition ? a : b;
}

} // namespace

// The painted strip of tabs; the pager owns its tab list and does the layout.
class TabPagerStrip : public QWidget {
public:
    // Mouse tracking lets hover states follow the pointer without a button held down. Tab focus
    // makes the strip reachable for the arrow keys. The opaque flag holds because paintEvent fills
    // the whole strip first.
    explicit TabPagerStrip(TabPager* pager) : QWidget(pager), FPager(pager)
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    /// Tab rectangles in strip coordinates, one per tab, empty for hidden ones.
    [[nodiscard]] std::vector<QRect> tabRects() const
    {
        // Visible tabs are laid end to end from StartMargin. A hidden tab gets an empty rect, so
        // rects[i] always belongs to tab i. Example: StartMargin 2 with top tabs of extent 60 and
        // 40 gives x ranges 2..61 and 62..101.
        std::vector<QRect> rects;
        const TabPagerStyle& style = *FPager->pagerStyle();
        const bool left = FPager->tabPosition() == TabPager::TabPosition::Left;
        int pos = style.StartMargin;
        for (const TabPager::Tab& tab : FPager->FTabs) {
            if (!tab.visible) {
                rects.emplace_back();
                continue;
            }
            const int extent = FPager->tabExtent(tab);
            rects.push_back(left ? QRect(0, pos, style.TabThickness, extent)
                                 : QRect(pos, 0, extent, style.TabThickness));
            pos += extent;
        }
        return rects;
    }

    // An empty rect contains no point, so hidden tabs are never hit. The result is -1 when no tab
    // is under the point.
    [[nodiscard]] int tabAt(const QPoint& pos) const
    {
        const std::vector<QRect> rects = tabRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].contains(pos))
                return static_cast<int>(i);
        }
        return -1;
    }

    /// Length along the strip that the visible tabs need, with the start margin.
    [[nodiscard]] int contentLength() const
    {
        // The same sum as the end of tabRects. sizeHint uses it as the strip's preferred length.
        int length = FPager->pagerStyle()->StartMargin;
        for (const TabPager::Tab& tab : FPager->FTabs) {
            if (tab.visible)
                length += FPager->tabExtent(tab);
        }
        return length;
    }

    // Called after a tab is erased, so that the hover and pressed indices cannot point at the tab
    // that moved into the erased one's place.
    void forgetPointer()
    {
        FHot = -1;
        FDown = -1;
    }

protected:
    // The background is one vertical gradient over the whole strip. Then each visible tab is drawn
    // over it in order.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const TabPagerStyle& style = *FPager->pagerStyle();
        painter.fillRect(rect(), halfBrush(QRectF(rect()), style.TabBackground, style.TabBackgroundTo,
                                           TabGradientKind::Vertical));
        const std::vector<QRect> rects = tabRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!rects[i].isEmpty())
                paintTab(painter, static_cast<int>(i), rects[i]);
        }
    }

    // Disabled tabs never become hot. The strip is repainted only when the hot tab changes.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        int hot = tabAt(event->position().toPoint());
        if (hot >= 0 && !FPager->isTabEnabled(hot))
            hot = -1;
        if (hot != FHot) {
            FHot = hot;
            update();
        }
    }

    void leaveEvent(QEvent*) override
    {
        FHot = -1;
        update();
    }

    // FDown is set before the signal, so the pressed look is shown at once. The QPointer guards
    // against a slot on tabClicked deleting the pager. setCurrentIndex still checks the tab again,
    // because the slot may have hidden or disabled it.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const int index = tabAt(event->position().toPoint());
        if (index < 0 || !FPager->isTabEnabled(index))
            return;
        FDown = index;
        update();
        QPointer<TabPager> pager(FPager);
        emit FPager->tabClicked(index);
        if (pager)
            pager->setCurrentIndex(index);
    }

    // Any button release clears the pressed look.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        FDown = -1;
        update();
    }

    // Only the arrows along the strip move the selection. With any modifier other than the keypad
    // one, the event is ignored and goes on to the parent, so TabPager still sees Ctrl+Tab.
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool left = FPager->tabPosition() == TabPager::TabPosition::Left;
        const Qt::Key back = left ? Qt::Key_Up : Qt::Key_Left;
        const Qt::Key forward = left ? Qt::Key_Down : Qt::Key_Right;
        if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
            event->ignore();
            return;
        }
        int step = 0;
        if (event->key() == back)
            step = -1;
        else if (event->key() == forward)
            step = 1;
        if (step == 0) {
            event->ignore();
            return;
        }
        // No wrap here. At the first or last selectable tab the key does nothing, but it is still
        // accepted.
        const int next = FPager->nextSelectable(FPager->currentIndex(), step, false);
        if (next >= 0)
            FPager->setCurrentIndex(next);
        event->accept();
    }

    // The dotted focus frame on the selected tab depends on focus, so each focus change repaints.
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    void paintTab(QPainter& painter, int index, const QRect& rect)
    {
        const TabPagerStyle& style = *FPager->pagerStyle();
        const TabPager::Tab& tab = FPager->FTabs[static_cast<size_t>(index)];
        const bool left = FPager->tabPosition() == TabPager::TabPosition::Left;
        const bool enabled = tab.enabled;
        // Being disabled outranks every other state: a disabled tab is never drawn as selected,
        // hot or pressed.
        const bool selected = enabled && index == FPager->currentIndex();
        const bool hot = enabled && index == FHot;
        const bool down = enabled && index == FDown;

        // The fill is chosen in the order disabled, then selected, then hot, then normal. Pressing
        // changes only the border and the highlight.
        const TabPagerGradient& fill = !enabled   ? style.TabDisabled
                                       : selected ? style.TabSelected
                                       : hot      ? style.TabHot
                                                  : style.TabNormal;
        QColor border = !enabled   ? style.BorderColorDisabled
                        : selected ? pick(hot, style.BorderColorSelectedHot, style.BorderColorSelected)
                                   : pick(hot, style.BorderColorHot, style.BorderColor);
        // A disabled tab gets an invalid colour, which skips the highlight outline below.
        QColor highlight = !enabled ? QColor()
                           : selected
                               ? pick(hot, style.HighlightColorSelectedHot, style.HighlightColorSelected)
                               : pick(hot, style.HighlightColorHot, style.HighlightColor);
        if (down) {
            border = style.BorderColorDown;
            highlight = style.HighlightColorDown;
        }
        const QColor text = !enabled   ? style.TextColorDisabled
                            : selected ? style.TextColorSelected
                                       : pick(hot, style.TextColorHot, style.TextColor);

        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, style.Rounding > 0);
        // The half-pixel inset puts one-pixel pen lines on pixel centres inside the tab.
        const QRectF outer = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = tabPath(QRectF(rect), style.Rounding, left);
        // The clip keeps the fill and shadow inside the rounded outline, so the strip background
        // shows at the corners.
        painter.setClipPath(shape);
        fillHalves(painter, QRectF(rect), fill);
        // Unselected tabs get a shadow line along their far edge: the bottom for left tabs, the
        // right for top tabs.
        if (!selected && style.ShadowColor.isValid()) {
            painter.setPen(style.ShadowColor);
            if (left)
                painter.drawLine(QPointF(rect.left() + 1, rect.bottom() - 0.5),
                                 QPointF(rect.right(), rect.bottom() - 0.5));
            else
                painter.drawLine(QPointF(rect.right() - 0.5, rect.top() + 1),
                                 QPointF(rect.right() - 0.5, rect.bottom()));
        }
        painter.setBrush(Qt::NoBrush);
        if (highlight.isValid()) {
            painter.setPen(highlight);
            // An inner outline one pixel inside the border, with its radius one smaller so it runs
            // parallel to the border.
            painter.drawPath(tabPath(outer.adjusted(1, 1, -1, -1), std::max(style.Rounding - 1, 0), left));
        }
        if (border.isValid()) {
            painter.setPen(border);
            painter.drawPath(tabPath(outer, style.Rounding, left));
        }
        painter.restore();

        // The content is drawn after restore, so it is not clipped to the tab's outline.
        paintContent(painter, tab, rect, text, left);
        if (selected && hasFocus()) {
            painter.save();
            painter.setPen(QPen(text, 1, Qt::DotLine));
            painter.drawRect(rect.adjusted(3, 3, -4, -4));
            painter.restore();
        }
    }

    void paintContent(QPainter& painter, const TabPager::Tab& tab, const QRect& rect, const QColor& text,
                      bool left)
    {
        const TabPagerStyle& style = *FPager->pagerStyle();
        const QFont font = tabFont(style);
        const QFontMetrics metrics(font);
        const QString caption = tab.page->caption();
        const QPixmap image = tab.page->image();

        // An image taller than the tab's height less two is scaled to that height. The 1e6 width
        // means only the height limits it. Example: a 32x32 image in a 24-high tab becomes 22x22.
        QSizeF imageSize = image.isNull() ? QSizeF() : image.deviceIndependentSize();
        const qreal room = rect.height() - 2;
        if (imageSize.height() > room && room > 0)
            imageSize = imageSize.scaled(QSizeF(1e6, room), Qt::KeepAspectRatio);
        const int gap = (!image.isNull() && !caption.isEmpty()) ? ImageGap : 0;
        const int inner = rect.width() - style.LeftMargin - style.RightMargin;
        const int textRoom = std::max(inner - qRound(imageSize.width()) - gap, 0);
        // The caption is elided at the right only when it does not fit beside the image and the
        // gap.
        const QString shown = metrics.horizontalAdvance(caption) <= textRoom
                                  ? caption
                                  : metrics.elidedText(caption, Qt::ElideRight, textRoom);
        const int contentWidth = qRound(imageSize.width()) + gap + metrics.horizontalAdvance(shown);

        int x = rect.left() + style.LeftMargin;
        // Top tabs centre their content when it is narrower than the room between the margins.
        // Left tabs always start at the left margin.
        if (!left && contentWidth < inner)
            x += (inner - contentWidth) / 2;

        painter.save();
        if (!image.isNull()) {
            // A disabled tab's image is drawn at half opacity. Opacity is reset before the caption
            // is drawn.
            if (!tab.enabled)
                painter.setOpacity(0.5);
            const QRectF target(x, rect.top() + (rect.height() - imageSize.height()) / 2, imageSize.width(),
                                imageSize.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(target, image, QRectF(image.rect()));
            painter.setOpacity(1.0);
            x += qRound(imageSize.width()) + gap;
        }
        if (!shown.isEmpty()) {
            painter.setRenderHint(QPainter::TextAntialiasing, style.Antialiased);
            painter.setFont(font);
            painter.setPen(text);
            // The text box runs from x to the tab's right edge and is centred vertically.
            painter.drawText(QRect(x, rect.top(), rect.right() + 1 - x, rect.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
        painter.restore();
    }

    TabPager* FPager;
    int FHot = -1;
    int FDown = -1;
};

// The default looks. Only the hot tab's gradient also names its gradient kinds, Radial for both of
// them.
TabPagerStyle::TabPagerStyle(QObject* parent)
    : QObject(parent), TabBackground(0xE9, 0xEE, 0xF4), TabBackgroundTo(0xDD, 0xE4, 0xEE),
      BorderColor(0xA0, 0xB0, 0xC4), BorderColorHot(0x7F, 0x97, 0xB5), BorderColorSelected(0x8D, 0xA2, 0xBD),
      BorderColorSelectedHot(0x7F, 0x97, 0xB5), BorderColorDisabled(0xC8, 0xCF, 0xD8),
      BorderColorDown(0x6F, 0x88, 0xA8), TabNormal{QColor(0xF7, 0xF9, 0xFC), QColor(0xE8, 0xED, 0xF3),
                                                   QColor(0xDD, 0xE4, 0xEC), QColor(0xEA, 0xF0, 0xF6)},
      TabHot{QColor(0xFF, 0xF6, 0xD8), QColor(0xFF, 0xE9, 0xA8), QColor(0xFF, 0xD8, 0x6B),
             QColor(0xFF, 0xE8, 0xA0), TabGradientKind::Radial,  TabGradientKind::Radial},
      TabSelected{QColor(0xFF, 0xFF, 0xFF), QColor(0xF6, 0xF8, 0xFB), QColor(0xF6, 0xF8, 0xFB),
                  QColor(0xFF, 0xFF, 0xFF)},
      TabDisabled{QColor(0xF2, 0xF2, 0xF2), QColor(0xE6, 0xE6, 0xE6), QColor(0xE6, 0xE6, 0xE6),
                  QColor(0xF2, 0xF2, 0xF2)},
      TextColor(0x1F, 0x2D, 0x3D), TextColorHot(0x1F, 0x2D, 0x3D), TextColorSelected(0x00, 0x00, 0x00),
      TextColorDisabled(0x9A, 0xA3, 0xAE), ShadowColor(0xC5, 0xCF, 0xDB), HighlightColor(0xFF, 0xFF, 0xFF),
      HighlightColorHot(0xFF, 0xFF, 0xFF), HighlightColorSelected(0xFF, 0xFF, 0xFF),
      HighlightColorSelectedHot(0xFF, 0xFF, 0xFF), HighlightColorDown(0xE0, 0xE8, 0xF0),
      PageBorderColor(0x8D, 0xA2, 0xBD), Page{QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF),
                                              QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF)}
{
}

TabPagerPage::TabPagerPage(const QString& caption, QWidget* parent) : QWidget(parent), FCaption(caption) {}

// Emits only on a real change. tabChanged is connected to the pager's relayout by addPage.
void TabPagerPage::setCaption(const QString& caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    emit tabChanged();
}

// Always emits, since the new image is not compared with the old one.
void TabPagerPage::setImage(const QPixmap& image)
{
    FImage = image;
    emit tabChanged();
}

// The own style is a child of the pager, so pagerStyle always has one to fall back on. The stack
// stays hidden until makeCurrent gives it a page.
TabPager::TabPager(QWidget* parent)
    : QWidget(parent), FOwnStyle(new TabPagerStyle(this)), FStrip(new TabPagerStrip(this)),
      FStack(new QStackedWidget(this))
{
    connect(FOwnStyle, &TabPagerStyle::changed, this, &TabPager::relayout);
    FStack->hide();
    relayout();
}

TabPager::~TabPager()
{
    // The pages die with the stack after this; they must not call back into a pager half gone.
    for (const Tab& tab : FTabs)
        disconnect(tab.page, nullptr, this, nullptr);
}

// A null page is refused with -1. Otherwise the page goes into the stack, its tab is appended, and
// repairCurrent makes the first selectable page current when none is. The new tab's index is
// returned.
int TabPager::addPage(TabPagerPage* page)
{
    if (page == nullptr)
        return -1;
    FStack->addWidget(page);
    FTabs.push_back(Tab{page});
    connect(page, &TabPagerPage::tabChanged, this, &TabPager::relayout);
    connect(page, &QObject::destroyed, this, &TabPager::pageDestroyed);
    repairCurrent();
    relayout();
    return count() - 1;
}

TabPagerPage* TabPager::page(int index) const
{
    // Null for any index outside the list.
    return index >= 0 && index < count() ? FTabs[static_cast<size_t>(index)].page : nullptr;
}

// -1 when the page is not in the pager.
int TabPager::indexOf(const TabPagerPage* page) const
{
    for (int i = 0; i < count(); ++i) {
        if (FTabs[static_cast<size_t>(i)].page == page)
            return i;
    }
    return -1;
}

// Hidden, disabled and out-of-range indices are ignored without a signal. Choosing the tab that is
// already current emits nothing either, since makeCurrent returns early.
void TabPager::setCurrentIndex(int index)
{
    if (isSelectable(index))
        makeCurrent(index);
}

// Hiding the current tab moves the selection forward through repairCurrent. relayout follows
// because the strip's content length changes.
void TabPager::setTabVisible(int index, bool visible)
{
    if (index < 0 || index >= count())
        return;
    FTabs[static_cast<size_t>(index)].visible = visible;
    repairCurrent();
    relayout();
}

bool TabPager::isTabVisible(int index) const
{
    return index >= 0 && index < count() && FTabs[static_cast<size_t>(index)].visible;
}

// Enabling or disabling does not change any extent, so only the strip is repainted.
void TabPager::setTabEnabled(int index, bool enabled)
{
    if (index < 0 || index >= count())
        return;
    FTabs[static_cast<size_t>(index)].enabled = enabled;
    repairCurrent();
    FStrip->update();
}

bool TabPager::isTabEnabled(int index) const
{
    return index >= 0 && index < count() && FTabs[static_cast<size_t>(index)].enabled;
}

void TabPager::setTabPosition(TabPosition position)
{
    FPosition = position;
    relayout();
}

// An external style is used while it is set and alive. Otherwise the pager's own style is used, so
// the result is never null.
TabPagerStyle* TabPager::pagerStyle() const
{
    return FStyle ? FStyle.data() : FOwnStyle;
}

// Passing null or the own style falls back to the own style. Connections to a previous external
// style are dropped. If an external style is destroyed, the lambda clears it and lays out with the
// own style.
void TabPager::setPagerStyle(TabPagerStyle* style)
{
    if (FStyle && FStyle != FOwnStyle)
        disconnect(FStyle, nullptr, this, nullptr);
    FStyle = style;
    if (style != nullptr && style != FOwnStyle) {
        connect(style, &TabPagerStyle::changed, this, &TabPager::relayout);
        connect(style, &QObject::destroyed, this, [this] {
            FStyle = nullptr;
            relayout();
        });
    }
    relayout();
}

QRect TabPager::tabRowRect() const
{
    return FStrip->geometry();
}

// The strip's rect translated into pager coordinates. It is empty for hidden tabs and out-of-range
// indices.
QRect TabPager::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const QRect rect = FStrip->tabRects()[static_cast<size_t>(index)];
    return rect.isEmpty() ? QRect() : rect.translated(FStrip->pos());
}

// Takes pager coordinates and converts them into strip coordinates.
int TabPager::tabAt(const QPoint& pos) const
{
    return FStrip->tabAt(pos - FStrip->pos());
}

QWidget* TabPager::tabStrip() const
{
    return FStrip;
}

QSize TabPager::sizeHint() const
{
    const TabPagerStyle& style = *pagerStyle();
    // The stack's hint is clamped to zero and widened by 2 for the one-pixel page border on each
    // side. Example for top tabs: content length 300, stack 200x150 and thickness 24 give 300x176.
    const QSize page = FStack->sizeHint().expandedTo(QSize(0, 0)) + QSize(2, 2);
    const int length = FStrip->contentLength();
    if (FPosition == TabPosition::Left)
        return {style.TabThickness + page.width(), std::max(length, page.height())};
    return {std::max(length, page.width()), style.TabThickness + page.height()};
}

QSize TabPager::minimumSizeHint() const
{
    const int thickness = pagerStyle()->TabThickness;
    // Room for the tab thickness plus the page border.
    return FPosition == TabPosition::Left ? QSize(thickness + 2, 2) : QSize(2, thickness + 2);
}

void TabPager::paintEvent(QPaintEvent*)
{
    const TabPagerStyle& style = *pagerStyle();
    const QRect area = pageArea();
    // The area is empty when the widget is no larger than the tab thickness, and then nothing is
    // painted.
    if (area.isEmpty())
        return;
    QPainter painter(this);
    fillHalves(painter, QRectF(area), style.Page);
    if (!style.PageBorderColor.isValid())
        return;
    painter.setPen(style.PageBorderColor);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // The selected tab opens into the page: no border where it meets the page.
    const QRect selected = tabRect(FCurrent);
    if (selected.isEmpty())
        return;
    // The line is drawn in the page's upper fill colour over the border. It leaves one pixel at
    // each end of the tab so the border corners stay.
    painter.setPen(style.Page.Color);
    if (FPosition == TabPosition::Left)
        painter.drawLine(area.left(), selected.top() + 1, area.left(), selected.bottom() - 1);
    else
        painter.drawLine(selected.left() + 1, area.top(), selected.right() - 1, area.top());
}

void TabPager::resizeEvent(QResizeEvent*)
{
    relayout();
}

// Ctrl+Tab moves forward, and Ctrl+Shift+Tab or Backtab moves back. Unlike the strip's arrows,
// this wraps around the ends. Other keys go to QWidget.
void TabPager::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    int step = 0;
    if (control && event->key() == Qt::Key_Tab)
        step = shift ? -1 : 1;
    else if (control && event->key() == Qt::Key_Backtab)
        step = -1;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int next = nextSelectable(FCurrent, step, true);
    if (next >= 0)
        makeCurrent(next);
    event->accept();
}

bool TabPager::isSelectable(int index) const
{
    return index >= 0 && index < count() && FTabs[static_cast<size_t>(index)].visible &&
           FTabs[static_cast<size_t>(index)].enabled;
}

// At most n candidates after from are tried. With wrap the index is taken modulo n, so from -1
// with step 1 starts at 0, and from itself is tried last. Example: n 4, from 3, step 1 tries 0, 1,
// 2, 3. Without wrap the search stops at the first index outside the list. With no tabs the loop
// never runs and -1 comes back.
int TabPager::nextSelectable(int from, int step, bool wrap) const
{
    const int n = count();
    for (int k = 1; k <= n; ++k) {
        int i = from + step * k;
        if (wrap)
            i = ((i % n) + n) % n;
        else if (i < 0 || i >= n)
            return -1;
        if (isSelectable(i))
            return i;
    }
    return -1;
}

// Apart from pageDestroyed, this is the only place FCurrent changes. -1 hides the stack, leaving
// only the empty page area.
void TabPager::makeCurrent(int index)
{
    if (index == FCurrent)
        return;
    FCurrent = index;
    if (index >= 0) {
        FStack->setCurrentWidget(FTabs[static_cast<size_t>(index)].page);
        FStack->show();
    } else {
        FStack->hide();
    }
    FStrip->update();
    update();
    emit currentChanged(index);
}

void TabPager::repairCurrent()
{
    if (isSelectable(FCurrent))
        return;
    // When no tab is selectable, this clears the selection.
    makeCurrent(nextSelectable(FCurrent < 0 ? -1 : FCurrent, 1, true));
}

// Runs from the page's destroyed signal. The erased tab's followers shift down one place, so a
// later current index is decremented and re-announced even though the page is the same.
void TabPager::pageDestroyed(QObject* page)
{
    const auto found = std::find_if(FTabs.begin(), FTabs.end(), [page](const Tab& tab) {
        return static_cast<QObject*>(tab.page) == page;
    });
    if (found == FTabs.end())
        return;
    const int index = static_cast<int>(found - FTabs.begin());
    FTabs.erase(found);
    FStrip->forgetPointer();
    if (FCurrent > index) {
        --FCurrent;
        emit currentChanged(FCurrent);
    } else if (FCurrent == index) {
        // The page that followed now has this index: it is the next one.
        FCurrent = -1;
        // FCurrent is cleared first so makeCurrent does not return early. Starting at index - 1
        // makes the page that followed the first candidate. Example: with tabs 0 to 3 and current
        // 2 destroyed, the search tries 2 (the old 3), then 0, then 1.
        makeCurrent(nextSelectable(index - 1, 1, true));
    }
    relayout();
}

int TabPager::tabExtent(const Tab& tab) const
{
    const TabPagerStyle& style = *pagerStyle();
    // A fixed TabExtent from the style overrides any measuring.
    if (style.TabExtent > 0)
        return style.TabExtent;
    const QFontMetrics metrics(tabFont(style));
    const QPixmap image = tab.page->image();
    const QSizeF imageSize = image.isNull() ? QSizeF() : image.deviceIndependentSize();
    if (FPosition == TabPosition::Left)
        return std::max(metrics.height(), qRound(imageSize.height())) + 8;
    const QString caption = tab.page->caption();
    const int gap = (!image.isNull() && !caption.isEmpty()) ? ImageGap : 0;
    // Top tabs measure as paintContent lays them out, so a caption that sets the extent fits
    // without elision.
    return style.LeftMargin + qRound(imageSize.width()) + gap + metrics.horizontalAdvance(caption) +
           style.RightMargin;
}

QRect TabPager::pageArea() const
{
    const int thickness = pagerStyle()->TabThickness;
    // Whatever lies beside or below the strip. It can be empty when the widget is smaller than the
    // tab thickness.
    if (FPosition == TabPosition::Left)
        return QRect(thickness, 0, width() - thickness, height());
    return QRect(0, thickness, width(), height() - thickness);
}

void TabPager::relayout()
{
    const int thickness = pagerStyle()->TabThickness;
    if (FPosition == TabPosition::Left)
        FStrip->setGeometry(0, 0, thickness, height());
    else
        FStrip->setGeometry(0, 0, width(), thickness);
    // The stack sits one pixel inside the page border that paintEvent draws.
    FStack->setGeometry(pageArea().adjusted(1, 1, -1, -1));
    FStrip->update();
    update();
    // The size hints depend on the tabs, the position and the style, so layouts are told to ask
    // again.
    updateGeometry();
}
