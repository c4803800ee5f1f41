// The gradient panel in its border and colour variants on a gradient parent, and a
// mouse-event panel that shows its state record.
#include "GalleryPages.h"

#include "controls/KIVMouseEventPanel.h"
#include "controls/KIVPanel.h"

#include <QPainter>

#include <functional>

namespace {

/// A mouse-event panel that writes its state record and its click count.
class TStatePanel : public TMouseEventPanel {
public:
    // Turns on a coloured border and installs both handlers: OnStateChanged does nothing, and
    // OnClick counts the click.
    explicit TStatePanel(QWidget* parent) : TMouseEventPanel(parent)
    {
        Border().SetEnabled(true);
        Border().SetColor(0x8C766C);
        OnStateChanged = [](QObject*) {};
        // update() schedules a repaint, so paintEvent shows the new FClicks value.
        OnClick = [this](QObject*) {
            ++FClicks;
            update();
        };
    }

protected:
    // The base class paints first, and the state text is drawn on top. For example, flag("Down",
    // true) gives "Down: ja", and the five lines are joined with '\n'.
    void paintEvent(QPaintEvent* event) override
    {
        TMouseEventPanel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(Qt::black);
        const TControlState& s = CtrlState();
        const auto flag = [](const char* name, bool on) { return QString(name) + (on ? ": ja" : ": nein"); };
        const QStringList lines = {flag("Active", s.Active), flag("Focused", s.Focused),
                                   flag("Enabled", s.Enabled), flag("Down", s.Down),
                                   QString("Clicks: %1").arg(FClicks)};
        // The text area is inset by 8 px on the left and right and 4 px at the top and bottom.
        painter.drawText(rect().adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignTop, lines.join('\n'));
    }

private:
    // The number of OnClick calls since construction, starting at 0.
    int FClicks = 0;
};

void PanelsPage(QWidget& page)
{
    // Matches the 800 × 250 gradient parent below.
    page.setMinimumSize(800, 250);
    auto* parent = new TKIVPanel(&page);
    parent->setObjectName("pnlGradientParent");
    parent->setGeometry(0, 0, 800, 250);
    parent->SetUseParentColor(false);
    parent->SetBgColor(0xE0A070);
    parent->Border().SetEnabled(false);
    parent->Gradient().SetEnabled(true);
    // The parent's gradient spans 100 % of its height, while the samples that use the gradient
    // lambda span 60 %.
    parent->Gradient().SetHeightPerc(100);

    // Each sample has a name, a geometry and a setUp callback that runs after the shared defaults
    // in the loop below.
    struct Sample {
        const char* name;
        QRect geometry;
        std::function<void(TGradientPanel&)> setUp;
    };
    // Shared by pnlSquareGradient and pnlRoundedGradient; pnlRoundedGradient captures it by copy.
    const auto gradient = [](TGradientPanel& p) {
        p.Gradient().SetEnabled(true);
        p.Gradient().SetStartColor(0xFFFFFF);
        p.Gradient().SetEndColor(0xD8B898);
        p.Gradient().SetHeightPerc(60);
    };
    const Sample samples[] = {
        {"pnlSquare", {10, 10, 120, 60}, [](TGradientPanel&) {}},
        {"pnlSquareGradient", {140, 10, 120, 60}, gradient},
        {"pnlRounded",
         {270, 10, 120, 60},
         [](TGradientPanel& p) {
             p.Border().SetRounded(true);
             p.Border().SetColor(0x0000C0); // a colour of its own, to find it on a capture
         }},
        {"pnlRoundedGradient",
         {400, 10, 120, 60},
         [gradient](TGradientPanel& p) {
             p.Border().SetRounded(true);
             gradient(p);
         }},
        {"pnlRounded80",
         {10, 90, 100, 60},
         [](TGradientPanel& p) {
             p.Border().SetRounded(true);
             // The only sample with a shorter border length, set to 80 %, in a narrower 100 px
             // box.
             p.Border().SetLengthInPercent(80);
             p.Border().SetColor(0x00A000);
         }},
        {"pnlDotted", {140, 90, 120, 60}, [](TGradientPanel& p) { p.Border().SetLineStyle(lsDotted); }},
        {"pnlRightBottom",
         {270, 90, 120, 60},
         [](TGradientPanel& p) {
             // Only the right and bottom border lines are enabled.
             p.Border().SetEnabledLines({elRight, elBottom});
         }},
    };
    // Every sample first gets the same background 0xFAF1EB and border colour 0x8C3C00; s.setUp
    // then runs last, so its settings win. For example, pnlRounded ends with 0x0000C0.
    for (const Sample& s : samples) {
        auto* panel = new TKIVPanel(parent);
        panel->setObjectName(s.name);
        panel->setGeometry(s.geometry);
        panel->SetUseParentColor(false);
        panel->SetBgColor(0xFAF1EB);
        panel->Border().SetColor(0x8C3C00);
        s.setUp(*panel);
    }
    // Only the position is set with move(); unlike the samples, no size is given.
    auto* state = new TStatePanel(parent);
    state->setObjectName("pnlMouseEvents");
    state->move(550, 10);
    state->Loaded();
}

// Registers the page during static initialisation; the value is not used.
const bool registered = RegisterGalleryPage("Panels", &PanelsPage);

} // namespace
