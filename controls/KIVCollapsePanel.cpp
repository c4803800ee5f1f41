/*
 * Builds a folding container: a header strip sits over the top of a gradient panel, and each
 * header click switches the panel between the header's height + 2 and a remembered expanded
 * height. The header holds the folded flag and the hot look, and its arrow image is picked from
 * those two flags. The outer panel reacts to the header's OnClicked: it flips the flag, resizes
 * itself, fires OnCollapsed or OnExpanded, then resets the header's look. resizeEvent keeps the
 * header as wide as the panel and raises the expanded height when the panel is made taller. Loaded
 * brings the header's flag into line with the height.
 */
#include "controls/KIVCollapsePanel.h"

#include "controls/KIV_DesignUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// The static local's initializer runs only on the first call, so each header construction can call
// this while the resource is registered once.
static void InitControlResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(KIVControls);
        return true;
    }();
    (void)done;
}

THeaderPanel::THeaderPanel(QWidget* parent) : TGradientPanel(parent), FImageList(20, 20)
{
    InitControlResources();
    resize(185, 87);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(10);
    FFont = QApplication::font();
    // A pixel-sized application font has no point size, so the header font grows by 3 pixels
    // instead of 2 points.
    if (FFont.pointSizeF() > 0)
        FFont.setPointSizeF(FFont.pointSizeF() + 2);
    else
        FFont.setPixelSize(FFont.pixelSize() + 3);
    SetUseParentColor(false);
    Border().SetEnabled(true);
    Border().SetRounded(false);
    Border().SetWidth(1);
    // No border lines at first; SetHotLook adds the bottom line while unfolded.
    Border().SetEnabledLines({});
    // The loading order gives indexes 0 to 3, which match the default values of the four index
    // fields.
    for (const char* name : {"Down1", "Down2", "Up1", "Up2"})
        FImageList.Add(QStringLiteral(":/controls/images/%1.svg").arg(QLatin1String(name)));
    FCaption = QStringLiteral("CollapsePanel");
}

THeaderPanel::~THeaderPanel() = default;

// With the default indexes: folded and hot gives 1, folded gives 0, unfolded and hot gives 3,
// unfolded gives 2.
int THeaderPanel::ShownImageIndex() const
{
    if (FCollapsed)
        return FHot ? FHotDownImageIndex : FDownImageIndex;
    return FHot ? FHotUpImageIndex : FUpImageIndex;
}

void THeaderPanel::SetHotLook()
{
    if (!FCollapsed)
        Border().SetEnabledLines({elBottom});
    Border().SetColor(0xDED6CF);
    Gradient().SetEnabled(true);
    Gradient().SetStartColor(0xF5EEE2);
    Gradient().SetEndColor(0xFAF3ED);
    Gradient().SetHeightPerc(60);
    FHot = true;
    update();
}

// Lines are removed only when folded, so an unfolded header keeps the bottom line that SetHotLook
// added.
void THeaderPanel::ClearHotLook()
{
    if (FCollapsed)
        Border().SetEnabledLines({});
    Gradient().SetEnabled(false);
    FHot = false;
    update();
}

void THeaderPanel::Click()
{
    if (OnClicked)
        OnClicked(this);
}

void THeaderPanel::paintEvent(QPaintEvent* event)
{
    TGradientPanel::paintEvent(event);
    QPainter painter(this);
    painter.setFont(FFont);
    painter.setPen(ColorToQColor(FFontColor));
    // The caption runs from x 12 to 20 pixels short of the arrow; at width 185 with 20-pixel
    // images, the right edge is 185 - 20 - 20 - 1 = 144.
    const QRect t(QPoint(12, 0), QPoint(width() - FImageList.Width() - 20 - 1, height() - 1));
    TextOutTrimmed(painter, t, FCaption);
    // The arrow sits 12 pixels from the right edge and is centred vertically; at 185 by 87 that is
    // (153, 33).
    FImageList.Draw(painter, width() - FImageList.Width() - 12, (height() - FImageList.Height()) / 2,
                    ShownImageIndex());
}

void THeaderPanel::enterEvent(QEnterEvent* event)
{
    TGradientPanel::enterEvent(event);
    SetHotLook();
}

void THeaderPanel::leaveEvent(QEvent* event)
{
    TGradientPanel::leaveEvent(event);
    ClearHotLook();
}

void THeaderPanel::focusOutEvent(QFocusEvent* event)
{
    TGradientPanel::focusOutEvent(event);
    ClearHotLook();
}

void THeaderPanel::mousePressEvent(QMouseEvent* event)
{
    // A release counts only when the header itself saw the left press.
    FLeftDown = event->button() == Qt::LeftButton;
    event->accept();
}

void THeaderPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = FLeftDown;
    FLeftDown = false;
    event->accept();
    // Releasing outside the header after a press cancels the click.
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

void THeaderPanel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Auto-repeat is skipped so that holding the key does not toggle the panel again and again.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        Click();
        return;
    }
    TGradientPanel::keyPressEvent(event);
}

TCustomCollapsePanel::TCustomCollapsePanel(QWidget* parent)
    : TGradientPanel(parent), FHeader(new THeaderPanel(this))
{
    FHeader->setObjectName(QStringLiteral("Header"));
    FHeader->setGeometry(0, 0, width(), 40);
    // Each header click, by mouse or key, folds or unfolds the panel.
    FHeader->OnClicked = [this](QObject*) { Toggle(); };
    Border().SetWidth(1);
    // The panel's own border shows only in a form designer.
    Border().SetEnabled(false);
    SetUseParentColor(false);
    SetBgColor(0xFFFFFF);
}

TCustomCollapsePanel::~TCustomCollapsePanel() = default;

void TCustomCollapsePanel::SetFontColor(TColor value)
{
    FHeader->SetFontColor(value);
    FHeader->update();
}

void TCustomCollapsePanel::SetCaption(const QString& value)
{
    if (value == FHeader->Caption())
        return;
    FHeader->SetCaption(value);
    FHeader->update();
}

int TCustomCollapsePanel::HeaderHeight() const
{
    return FHeader->height();
}

void TCustomCollapsePanel::SetHeaderHeight(int value)
{
    // Only the header changes size; the panel's own height stays as it is.
    FHeader->setGeometry(0, 0, width(), value);
}

void TCustomCollapsePanel::SetHeaderFont(const QFont& value)
{
    // Font() returns a reference, so this assignment replaces the header's font in place.
    FHeader->Font() = value;
    FHeader->update();
}

void TCustomCollapsePanel::SetBgColor(TColor value)
{
    TGradientPanel::SetBgColor(value);
    if (FHeader != nullptr)
        FHeader->SetBgColor(value);
}

bool TCustomCollapsePanel::Collapsed() const
{
    // With a 40-pixel header, any height under 45 counts as folded; the folded height of 42 falls
    // inside that range.
    return height() < HeaderHeight() + 5;
}

void TCustomCollapsePanel::Collapse()
{
    // Collapse and Expand check the header's flag, not the height.
    if (!FHeader->Collapsed())
        Toggle();
}

void TCustomCollapsePanel::Expand()
{
    if (FHeader->Collapsed())
        Toggle();
}

void TCustomCollapsePanel::Toggle()
{
    FHeader->SetCollapsed(!FHeader->Collapsed());
    FHeader->update();
    if (FHeader->Collapsed()) {
        resize(width(), HeaderHeight() + 2);
        if (OnCollapsed)
            OnCollapsed(this);
        FHeader->ClearHotLook();
    } else {
        // The default FExpandedHeight is 100.
        resize(width(), FExpandedHeight);
        if (OnExpanded)
            OnExpanded(this);
        FHeader->SetHotLook();
    }
}

void TCustomCollapsePanel::Loaded()
{
    // Calling SetHotLook and then ClearHotLook leaves the gradient off and sets the border lines
    // to match the state: a bottom line when unfolded, none when folded.
    FHeader->SetCollapsed(Collapsed());
    FHeader->SetHotLook();
    FHeader->ClearHotLook();
    FHeader->update();
}

void TCustomCollapsePanel::resizeEvent(QResizeEvent* event)
{
    TGradientPanel::resizeEvent(event);
    FHeader->setGeometry(0, 0, width(), FHeader->height());
    // The expanded height only grows, and only by more than 5 pixels: with 100 stored, a height of
    // 105 changes nothing and 106 stores 106. Folding to 42 never lowers it.
    if (height() > FExpandedHeight + 5)
        FExpandedHeight = height();
}
