/*
 * Tests a mouse-event panel by driving it with Qt's test input and logging its callbacks.
 * TLoggingPanel writes the name of each callback that fires into a shared log, and records a
 * CtrlState snapshot whenever the state changes. TFixture places the panel in an active window
 * beside a line edit that can take the focus away. Each case builds a fresh fixture, sends
 * presses, releases or key events, then compares the whole log and the panel's state with what is
 * expected.
 */
#include "controls/KIVMouseEventPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

/// A mouse-event panel whose every event writes its name into a log.
class TLoggingPanel : public TMouseEventPanel {
public:
    // Each logged callback is replaced with a closure from logger; OnStateChanged instead stores
    // the current CtrlState, so tests can see that a change was reported.
    TLoggingPanel(QWidget* parent, TLog& log) : TMouseEventPanel(parent)
    {
        // The closures hold log by reference, so log must outlive the panel; TFixture declares log
        // before panel, so it is built first and destroyed last.
        const auto logger = [this, &log](const char* name) {
            return [this, &log, name](QObject* sender) {
                // The panel must pass itself as sender for every callback.
                EXPECT_EQ(sender, this);
                log.emplace_back(name);
            };
        };
        OnDeactivate = logger("Deactivate");
        OnActivate = logger("Activate");
        OnActivated = logger("Activated");
        OnLeftMouseBtnDown = logger("LeftDown");
        OnLeftMouseBtnUp = logger("LeftUp");
        OnRightClick = logger("RightClick");
        OnClick = logger("Click");
        OnStateChanged = [this](QObject*) { States.push_back(CtrlState()); };
    }
    // One entry per OnStateChanged call, in call order.
    std::vector<TControlState> States;
};

/// A window holding the logging panel and an edit to take the focus away.
struct TFixture {
    TFixture()
    {
        window.resize(400, 300);
        panel.setGeometry(50, 50, 185, 87);
        edit.setGeometry(50, 200, 100, 25);
        window.show();
        // Focus changes in these tests need an active window; the wait fails the case if the
        // window never becomes active.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The pointer rests on the panel before anything is recorded.
        QTest::mouseMove(&panel, Inside);
        // Delivers the queued move and any enter events now, so the clear on the next line also
        // drops them.
        QApplication::processEvents();
        log.clear();
    }
    static constexpr QPoint Inside{20, 20};
    // Mapped through the panel origin (50, 50), this is window point (70, 250), below both the
    // panel (rows 50–136) and the edit (rows 200–224).
    static constexpr QPoint Outside{20, 200}; // on the window, below the panel
    TLog log;
    // Members are destroyed in reverse order, so panel and edit go before the window that is their
    // parent.
    QWidget window;
    TLoggingPanel panel{&window, log};
    QLineEdit edit{&window};
};

// Uses a parentless panel to check the defaults; turning the tab stop off switches the focus
// policy to NoFocus.
TEST(KIVMouseEventPanelTest, ConstructorValues)
{
    TMouseEventPanel panel;
    EXPECT_EQ(panel.size(), QSize(185, 87));
    EXPECT_EQ(panel.minimumWidth(), 80);
    EXPECT_TRUE(panel.TabStop());
    EXPECT_EQ(panel.focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(panel.UseParentColor());
    EXPECT_FALSE(panel.Border().Enabled());
    EXPECT_FALSE(panel.Gradient().Enabled());
    EXPECT_EQ(panel.BgColor(), 0xFFFFFF);
    const TControlState state = panel.CtrlState();
    EXPECT_FALSE(state.Active);
    EXPECT_FALSE(state.Focused);
    EXPECT_TRUE(state.Enabled);
    EXPECT_FALSE(state.Down);
    panel.SetTabStop(false);
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
}

TEST(KIVMouseEventPanelTest, MouseEventOrder)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        QPoint releaseAt;
        TLog expected;
    };
    // A left press and release inside puts Click after LeftDown and before Activate and LeftUp;
    // releasing outside drops only Click; the right button never logs LeftDown or LeftUp and gives
    // RightClick only when released inside.
    const Case cases[] = {
        {"left inside",
         Qt::LeftButton,
         TFixture::Inside,
         {"Deactivate", "Activated", "LeftDown", "Click", "Activate", "LeftUp"}},
        {"left outside",
         Qt::LeftButton,
         TFixture::Outside,
         {"Deactivate", "Activated", "LeftDown", "Activate", "LeftUp"}},
        {"right inside",
         Qt::RightButton,
         TFixture::Inside,
         {"Deactivate", "Activated", "Activate", "RightClick"}},
        {"right outside", Qt::RightButton, TFixture::Outside, {"Deactivate", "Activated", "Activate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture f;
        QTest::mousePress(&f.panel, c.button, {}, TFixture::Inside);
        EXPECT_TRUE(f.panel.hasFocus());
        EXPECT_TRUE(f.panel.CtrlState().Down);
        EXPECT_TRUE(f.panel.CtrlState().Focused);
        // LeftMouseDown is true only for a left press.
        EXPECT_EQ(f.panel.LeftMouseDown(), c.button == Qt::LeftButton);
        QTest::mouseRelease(&f.panel, c.button, {}, c.releaseAt);
        // Comparing whole vectors checks the order and rules out extra events.
        EXPECT_EQ(f.log, c.expected);
        EXPECT_FALSE(f.panel.CtrlState().Down);
        EXPECT_FALSE(f.panel.LeftMouseDown());
    }
}

// Return on the focused panel fires OnClick, or LeftUp when OnClick is null; a release with no
// matching press while the panel had the focus logs nothing.
TEST(KIVMouseEventPanelTest, EnterKey)
{
    // How the key reaches the focused panel.
    enum TKeys { Click, AutoRepeatedRelease, ReleaseOnly, PressedBeforeTheFocusCame };
    struct Case {
        const char* name;
        bool withOnClick;
        TKeys keys;
        TLog expected;
    };
    const Case cases[] = {
        {"with OnClick", true, Click, {"Click"}},
        {"without OnClick", false, Click, {"LeftUp"}},
        {"auto-repeated release", true, AutoRepeatedRelease, {}},
        {"auto-repeated release without OnClick", false, AutoRepeatedRelease, {}},
        // The release of an Enter that closed a dialog reaches the control that gets
        // the focus back.
        {"release without its press", true, ReleaseOnly, {}},
        {"press while another control had the focus", true, PressedBeforeTheFocusCame, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFixture f;
        if (!c.withOnClick)
            f.panel.OnClick = nullptr;
        // The press goes to the edit, so the panel later gets a release whose press it never saw.
        if (c.keys == PressedBeforeTheFocusCame) {
            f.edit.setFocus();
            QTest::keyPress(&f.edit, Qt::Key_Return);
        }
        f.panel.setFocus();
        ASSERT_TRUE(f.panel.hasFocus());
        switch (c.keys) {
        case Click:
            QTest::keyClick(&f.panel, Qt::Key_Return);
            break;
        case AutoRepeatedRelease: {
            // The last argument marks the release as auto-repeated.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&f.panel, &release);
            break;
        }
        case ReleaseOnly:
        case PressedBeforeTheFocusCame:
            QTest::keyRelease(&f.panel, Qt::Key_Return);
            break;
        }
        EXPECT_EQ(f.log, c.expected);
    }
}

// OnKeyUp gets every released key with the panel as sender, but only Enter also logs Click.
TEST(KIVMouseEventPanelTest, KeyUpReportsEveryReleasedKey)
{
    TFixture f;
    std::vector<int> keys;
    f.panel.OnKeyUp = [&keys, &f](QObject* sender, int key, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, &f.panel);
        keys.push_back(key);
    };
    f.panel.setFocus();
    QTest::keyClick(&f.panel, Qt::Key_A);
    QTest::keyClick(&f.panel, Qt::Key_Enter);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_A, Qt::Key_Enter}));
    EXPECT_EQ(f.log, TLog{"Click"});
}

// Moving the focus away mid-press must clear Down, Focused and LeftMouseDown, and must report at
// least one state change.
TEST(KIVMouseEventPanelTest, LosingTheFocusWhilePressedClearsDown)
{
    TFixture f;
    QTest::mousePress(&f.panel, Qt::LeftButton, {}, TFixture::Inside);
    ASSERT_TRUE(f.panel.CtrlState().Down);
    f.edit.setFocus();
    EXPECT_FALSE(f.panel.CtrlState().Down);
    EXPECT_FALSE(f.panel.CtrlState().Focused);
    EXPECT_FALSE(f.panel.LeftMouseDown());
    EXPECT_FALSE(f.panel.States.empty());
}

// CtrlState().Enabled follows setEnabled in both directions.
TEST(KIVMouseEventPanelTest, StateFollowsTheEnabledState)
{
    TFixture f;
    f.panel.setEnabled(false);
    EXPECT_FALSE(f.panel.CtrlState().Enabled);
    f.panel.setEnabled(true);
    EXPECT_TRUE(f.panel.CtrlState().Enabled);
}

} // namespace
