/*
 * Tests TKIVSpinEdit, an integer field built from an inner edit, an edit panel and up and down
 * buttons with repeat timers. TSpinFixture shows the spin edit in an active window next to a
 * QLineEdit that holds the focus at the start, and records the value at every OnChange. Its
 * helpers give the inner edit the focus, type text key by key and leave the field with Tab. The
 * tests cover the defaults and layout, bounds where equal limits mean no limits, keyboard and
 * button stepping with timer acceleration, filtering of typed keys, prefix and suffix display, and
 * typing into a bounded field.
 */
#include "controls/KIVSpinEdit.h"

#include "controls/KivEdit.h"
#include "controls/KivHints.h"
#include "rtl/AppDpi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A spin edit and a second edit in a shown, active window; every OnChange
/// records the value.
struct TSpinFixture {
    TSpinFixture()
    {
        window.resize(300, 200);
        spin.move(10, 10);
        other.setGeometry(10, 60, 100, 24);
        spin.SetTabStop(true);
        // Stores Value() at each OnChange, so the vector shows the intermediate values taken while
        // typing.
        spin.OnChange = [this](QObject* sender) {
            EXPECT_EQ(sender, &spin);
            changes.push_back(spin.Value());
        };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Starting elsewhere makes Focus a real change of focus.
        other.setFocus(); // the spin edit starts without the focus
    }
    TBasicEdit& edit() { return *spin.Edit(); }
    void Focus()
    {
        edit().setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(edit().hasFocus());
    }
    /// Empties the focused field and types the text key by key.
    void Type(const char* text)
    {
        // Clears first so the typed text replaces the value instead of being appended.
        edit().clear();
        QTest::keyClicks(&edit(), text);
    }
    void Leave()
    {
        // Tab must move the focus to the other edit, leaving the field.
        QTest::keyClick(&edit(), Qt::Key_Tab);
        EXPECT_TRUE(other.hasFocus());
    }
    QWidget window;
    TKIVSpinEdit spin{&window};
    QLineEdit other{&window};
    std::vector<int> changes;
};

TEST(KIVSpinEditTest, ConstructorValues)
{
    // Pins the pixels per inch to 120 so the expected pixel sizes below hold.
    const TScopedPixelsPerInch dpi(120);
    TKIVSpinEdit spin;
    EXPECT_EQ(spin.size(), QSize(60, 24));
    EXPECT_EQ(spin.Value(), 0);
    EXPECT_EQ(spin.MinValue(), 0);
    EXPECT_EQ(spin.MaxValue(), 0);
    EXPECT_EQ(spin.Increment(), 1);
    EXPECT_TRUE(spin.EditorEnabled());
    EXPECT_EQ(spin.Edit()->text(), "0");
    EXPECT_EQ(spin.Border().Color(), 0xC0C0C0);
    EXPECT_EQ(spin.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(spin.TimerUp()->interval(), 400);
    EXPECT_FALSE(spin.TimerUp()->isActive());
    // Rule of the layout: buttons at the right edge, the panel beside them.
    EXPECT_EQ(spin.ButtonUp()->geometry(), QRect(42, 2, 16, 10));
    EXPECT_EQ(spin.ButtonDown()->geometry(), QRect(42, 12, 16, 10));
    EXPECT_EQ(spin.PanelEdit()->geometry(), QRect(3, 1, 40, 22));
    spin.show();
    spin.resize(100, 30);
    EXPECT_EQ(spin.ButtonUp()->geometry(), QRect(82, 2, 16, 13));
    EXPECT_EQ(spin.ButtonDown()->geometry(), QRect(82, 15, 16, 13));
    EXPECT_EQ(spin.PanelEdit()->geometry(), QRect(3, 1, 80, 28));
}

// Minimum and maximum both start at 0, so any value is kept. Once the bounds are 0..255, 2000000
// becomes 255 and -7 becomes 0.
TEST(KIVSpinEditTest, EqualBoundsMeanNoBounds)
{
    TKIVSpinEdit spin;
    spin.SetValue(-7);
    EXPECT_EQ(spin.Value(), -7);
    spin.SetValue(2000000);
    EXPECT_EQ(spin.Value(), 2000000);
    spin.SetMinValue(0);
    spin.SetMaxValue(255);
    EXPECT_EQ(spin.Value(), 255); // new bounds clamp the value
    spin.SetValue(-7);
    EXPECT_EQ(spin.Value(), 0);
}

// Up at the maximum keeps 255 but still fires OnChange once; Down then steps to 254 and updates
// the text.
TEST(KIVSpinEditTest, UpOnTheMaximumStillFiresOnChange)
{
    TSpinFixture f;
    f.spin.SetMaxValue(255);
    f.spin.SetValue(255);
    f.changes.clear();
    f.Focus();
    QTest::keyClick(&f.edit(), Qt::Key_Up);
    EXPECT_EQ(f.spin.Value(), 255);
    EXPECT_EQ(f.changes, std::vector<int>{255});
    QTest::keyClick(&f.edit(), Qt::Key_Down);
    EXPECT_EQ(f.spin.Value(), 254);
    EXPECT_EQ(f.edit().text(), "254");
}

// Pressing the up button starts TimerUp; the test calls TimerUpTick directly instead of waiting.
// The expected step times imply intervals of 400, 280, 196, 137, then 100, 100, 100. Releasing
// stops the timer and resets the interval to 400.
TEST(KIVSpinEditTest, HeldButtonRepeatsFaster)
{
    TSpinFixture f;
    TUpDownButton& up = *f.spin.ButtonUp();
    QTest::mousePress(&up, Qt::LeftButton, {}, {5, 5});
    ASSERT_TRUE(f.spin.TimerUp()->isActive());
    // Each tick steps once; the times of the steps add up the intervals.
    std::vector<int> stepTimes;
    int elapsed = 0;
    for (int tick = 0; tick < 7; ++tick) {
        elapsed += f.spin.TimerUp()->interval();
        stepTimes.push_back(elapsed);
        f.spin.TimerUpTick();
        EXPECT_EQ(f.spin.TimerDown()->interval(), f.spin.TimerUp()->interval());
    }
    EXPECT_EQ(stepTimes, (std::vector<int>{400, 680, 876, 1013, 1113, 1213, 1313}));
    EXPECT_EQ(f.spin.Value(), 7);
    QTest::mouseRelease(&up, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(f.spin.Value(), 8); // one more on release
    EXPECT_FALSE(f.spin.TimerUp()->isActive());
    EXPECT_EQ(f.spin.TimerUp()->interval(), 400);

    // A short click gives exactly one step.
    QTest::mouseClick(f.spin.ButtonDown(), Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(f.spin.Value(), 7);
}

TEST(KIVSpinEditTest, AutoRepeatedReleaseChangesNothing)
{
    TSpinFixture f;
    f.Focus();
    // The last argument marks both events as auto-repeated; neither may step the value, and only
    // the final real release steps once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&f.edit(), &press);
    QApplication::sendEvent(&f.edit(), &release);
    EXPECT_EQ(f.spin.Value(), 0);
    EXPECT_TRUE(f.changes.empty());
    QTest::keyRelease(&f.edit(), Qt::Key_Up); // the last, real release
    EXPECT_EQ(f.spin.Value(), 1);
}

// '-' at cursor position 0 toggles the sign and moves the cursor along with the text. A '-'
// elsewhere is ignored, and of "a.2 " only the digit is kept.
TEST(KIVSpinEditTest, MinusKey)
{
    TSpinFixture f;
    f.spin.SetValue(5);
    f.Focus();
    f.edit().setCursorPosition(0);
    QTest::keyClick(&f.edit(), '-');
    EXPECT_EQ(f.edit().text(), "-5");
    EXPECT_EQ(f.spin.Value(), -5);
    EXPECT_EQ(f.edit().cursorPosition(), 1);

    f.edit().setCursorPosition(0);
    QTest::keyClick(&f.edit(), '-');
    EXPECT_EQ(f.edit().text(), "5");
    EXPECT_EQ(f.edit().cursorPosition(), 0);

    f.edit().setCursorPosition(1);
    QTest::keyClick(&f.edit(), '-');
    EXPECT_EQ(f.edit().text(), "5");
    EXPECT_EQ(f.spin.Value(), 5);

    // Other characters are dropped, digits pass.
    f.edit().end(false);
    QTest::keyClicks(&f.edit(), "a.2 ");
    EXPECT_EQ(f.edit().text(), "52");
    EXPECT_EQ(f.spin.Value(), 52);
}

// Prefix and suffix show only while the field lacks the focus. The only OnChange comes from
// SetValue; focusing and leaving fire none.
TEST(KIVSpinEditTest, SuffixOnlyWithoutFocus)
{
    TSpinFixture f;
    f.spin.SetSuffix(" mm");
    f.spin.SetPrefix("ca. ");
    f.spin.SetValue(12);
    EXPECT_EQ(f.edit().text(), "ca. 12 mm");
    f.Focus();
    EXPECT_EQ(f.edit().text(), "12");
    EXPECT_FALSE(f.edit().hasSelectedText());
    f.Leave();
    EXPECT_EQ(f.edit().text(), "ca. 12 mm");
    EXPECT_TRUE(f.changes == std::vector<int>{12});
}

// With the editor disabled, typing, Backspace and '-' leave "0", but arrow keys and buttons still
// step.
TEST(KIVSpinEditTest, EditorDisabledStillSteps)
{
    TSpinFixture f;
    f.spin.SetEditorEnabled(false);
    f.Focus();
    QTest::keyClicks(&f.edit(), "7");
    QTest::keyClick(&f.edit(), Qt::Key_Backspace);
    QTest::keyClick(&f.edit(), '-');
    EXPECT_EQ(f.edit().text(), "0");
    QTest::keyClick(&f.edit(), Qt::Key_Up);
    QTest::keyClick(&f.edit(), Qt::Key_Up);
    EXPECT_EQ(f.spin.Value(), 2);
    QTest::mouseClick(f.spin.ButtonDown(), Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(f.spin.Value(), 1);
}

// Reset takes the minimum, shows it with the suffix and fires no OnChange.
TEST(KIVSpinEditTest, ResetTakesTheMinimumSilently)
{
    TKIVSpinEdit spin;
    spin.SetMinValue(3);
    spin.SetMaxValue(9);
    spin.SetSuffix(" mm");
    spin.SetValue(7);
    int changes = 0;
    spin.OnChange = [&](QObject*) { ++changes; };
    spin.Reset();
    EXPECT_EQ(spin.Value(), 3);
    EXPECT_EQ(spin.Edit()->text(), "3 mm");
    EXPECT_EQ(changes, 0);
}

// A field whose minimum is above 0 can be typed into digit by digit: a number
// below the minimum is taken only when the field is left, on Enter or before a
// step.
struct TTypingCase {
    const char* name;
    const char* typed;
    int finish; // Qt::Key_Tab leaves the field; 0 finishes nothing
    int value;
    const char* text;
};

// Each case uses the range 130..1000 and starts from 500. A typed "2" leaves the value at 500
// until the field is finished: Tab gives 130 with the suffix, Enter gives 130 without it, Up steps
// from 130 to 131, and Down stays at 130. "2000" is cut to 1000 at the fourth digit. No OnChange
// may report a value below 130.
TEST(KIVSpinEditTest, TypingIntoABoundedField)
{
    const TTypingCase cases[] = {
        {"a valid number, then Tab", "250", Qt::Key_Tab, 250, "250 mm"},
        {"below the minimum, then Tab", "2", Qt::Key_Tab, 130, "130 mm"},
        {"below the minimum, then Enter", "2", Qt::Key_Return, 130, "130"},
        {"below the minimum, then Up", "2", Qt::Key_Up, 131, "131"},
        {"below the minimum, then Down", "2", Qt::Key_Down, 130, "130"},
        {"below the minimum stays as typed", "25", 0, 500, "25"},
        {"above the maximum at the fourth digit", "2000", 0, 1000, "1000"},
        {"emptied and left", "", Qt::Key_Tab, 130, "130 mm"},
    };
    for (const TTypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSpinFixture f;
        f.spin.SetSuffix(" mm");
        f.spin.SetMaxValue(1000);
        f.spin.SetMinValue(130);
        f.spin.SetValue(500);
        f.changes.clear();
        f.Focus();
        f.Type(c.typed);
        if (c.finish != 0)
            QTest::keyClick(&f.edit(), Qt::Key(c.finish));
        EXPECT_EQ(f.spin.Value(), c.value);
        EXPECT_EQ(f.edit().text(), c.text);
        for (const int seen : f.changes)
            EXPECT_GE(seen, 130);
    }
}

// With the minimum 0 each digit is taken: 3, then 30, then 300 clamped to the maximum 255.
TEST(KIVSpinEditTest, TypingIntoAFieldFromZeroTakesEachDigit)
{
    TSpinFixture f;
    f.spin.SetMaxValue(255);
    f.Focus();
    f.Type("300");
    EXPECT_EQ(f.changes, (std::vector<int>{3, 30, 255}));
    EXPECT_EQ(f.edit().text(), "255");
}

// Eleven nines exceed int, so the value clamps to 2147483647.
TEST(KIVSpinEditTest, ANumberBeyondTheIntegerRangeIsClamped)
{
    TSpinFixture f;
    f.Focus();
    f.Type("99999999999");
    EXPECT_EQ(f.spin.Value(), 2147483647);
    EXPECT_EQ(f.edit().text(), "2147483647");
}

// The tab stop is carried by the inner edit (StrongFocus when on, ClickFocus when off); the outer
// widget stays NoFocus.
TEST(KIVSpinEditTest, TabStopIsTheInnerEdit)
{
    TKIVSpinEdit spin;
    spin.SetTabStop(true);
    EXPECT_TRUE(spin.TabStop());
    EXPECT_EQ(spin.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(spin.Edit()->focusPolicy(), Qt::StrongFocus);
    spin.SetTabStop(false);
    EXPECT_FALSE(spin.TabStop());
    EXPECT_EQ(spin.Edit()->focusPolicy(), Qt::ClickFocus);
}

// ControlNameAt, asked at the global centre of each part, must report the spin edit's object name.
TEST(KIVSpinEditTest, HintsNameTheSpinEditNotItsParts)
{
    TSpinFixture f;
    f.spin.setObjectName("spnWidth");
    for (QWidget* part : {static_cast<QWidget*>(f.spin.Edit()), static_cast<QWidget*>(f.spin.ButtonUp()),
                          static_cast<QWidget*>(f.spin.ButtonDown())}) {
        QString name;
        ASSERT_TRUE(TKivHints::ControlNameAt(part->mapToGlobal(part->rect().center()), name));
        EXPECT_EQ(name, "spnWidth");
    }
}

// Checks the up glyph's pixels in a 16x10 button, its border and gradient colours, and that it
// implements IControlPart.
TEST(KIVSpinEditTest, ArrowButtonGlyphs)
{
    TUpDownButton up(nullptr, dkUp);
    up.resize(16, 10);
    const QImage image = up.grab().toImage();
    const QColor arrow = ColorToQColor(0x7D5F4A);
    // Tip at the top: one pixel at (7, 3), seven at row 6 from x = 4 to 10.
    EXPECT_EQ(image.pixelColor(7, 3), arrow);
    EXPECT_NE(image.pixelColor(6, 3), arrow);
    EXPECT_EQ(image.pixelColor(4, 6), arrow);
    EXPECT_EQ(image.pixelColor(10, 6), arrow);
    EXPECT_NE(image.pixelColor(11, 6), arrow);
    EXPECT_EQ(up.Border().Color(), 0xF3F2EF);
    EXPECT_EQ(up.GradientActive().StartColor(), 0xBBE8FD);
    EXPECT_NE(dynamic_cast<IControlPart*>(&up), nullptr);
}

} // namespace
