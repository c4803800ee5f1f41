/*
 * Exercises TKIVEdit, a framed text field that wraps a TPaneledEdit panel, which holds the
 * TBasicEdit that takes the input. Tests run in TEditFixture's shown, active window and type or
 * paste into the inner edit. They check the outer field's Text, the caret, the recorded OnChange
 * texts, the balloon description and the tool tip that shows it. They also cover the border colour
 * under hover and focus, the inner edit's height derived from its font, focus passing from the
 * frame to the inner edit, pass-through properties and hint names.
 */
#include "controls/KivEdit.h"

#include "controls/KivHints.h"

#include "rtl/AppDpi.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// A text field and a second edit in a shown, active window.
struct TEditFixture {
    TEditFixture()
    {
        window.resize(300, 200);
        edit.setGeometry(10, 10, 121, 24);
        other.setGeometry(10, 60, 100, 24);
        // Each call appends the current text, so a test sees both the number of changes and each
        // intermediate text.
        edit.OnChange = [this](QObject* sender) {
            EXPECT_EQ(sender, &edit);
            changes.push_back(edit.Text());
        };
        window.show();
        window.activateWindow();
        // Waiting for activation lets the later setFocus calls and key clicks take effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The window gives the focus to the field first; tests start without it.
        other.setFocus();
        // Hiding any tool tip left over from an earlier test makes QToolTip::isVisible report only
        // this test's balloon.
        QToolTip::hideText();
    }
    TBasicEdit& inner() { return *edit.Edit(); }
    QWidget window;
    // Declared after window, so it is constructed with an existing parent.
    TKIVEdit edit{&window};
    QLineEdit other{&window};
    QStringList changes;
};

/// Types the text key by key; characters beyond ASCII as their key with that text.
void TypeText(QWidget& widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(&widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

/// The text a tool tip shows, as rich text renders it.
QString Rendered(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    // toPlainText turns the markup into lines separated by newlines, which are split below.
    return document.toPlainText();
}

struct TFilterCase {
    const char* name;
    std::function<void(TKIVEdit&)> setUp;
    std::function<void(TBasicEdit&)> input;
    QString text;
    int caret;
    int changes;          // OnChange calls: the input's, then each correction's
    bool fileNameBalloon; // else the letters balloon, or none when balloon is false
    bool balloon;
};

TEST(KivEditTest, Filters)
{
    const auto fileNames = [](TKIVEdit& e) { e.SetOnlyFileNames(true); };
    const auto letters = [](TKIVEdit& e) { e.SetOnlyLetters(true); };
    // Each keystroke or insert is one call and each correction one more. 'a:b' gives three inputs
    // plus one correction, 4 in all. The paste case gives two typed letters plus the insert and
    // its correction, also 4. 'c' raised to 'C' gives 2.
    const TFilterCase cases[] = {
        {"typed colon", fileNames, [](TBasicEdit& e) { QTest::keyClicks(&e, "a:b"); }, "ab", 2, 4, true,
         true},
        {"pasted forbidden characters, one correction", fileNames,
         [](TBasicEdit& e) {
             QTest::keyClicks(&e, "xy");
             e.setCursorPosition(1);
             e.insert(R"(<a>|b*)");
         },
         "xaby", 3, 4, true, true}, // caret 1 + 6 pasted - 4 removed
        {"letters: umlaut removed", letters, [](TBasicEdit& e) { TypeText(e, QString::fromUtf8("Aä")); }, "A",
         1, 3, false, true},
        {"letters: digit removed", letters, [](TBasicEdit& e) { QTest::keyClicks(&e, "B5"); }, "B", 1, 3,
         false, true},
        {"letters: lower case raised without balloon", letters,
         [](TBasicEdit& e) { QTest::keyClicks(&e, "c"); }, "C", 1, 2, false, false},
        {"no filter", [](TKIVEdit&) {}, [](TBasicEdit& e) { TypeText(e, QString::fromUtf8("a:5ä")); },
         QString::fromUtf8("a:5ä"), 4, 4, false, false},
    };
    for (const TFilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TEditFixture f;
        c.setUp(f.edit);
        // The fixture left the focus on the other field, so the inner edit must get it before
        // typing.
        f.inner().setFocus();
        c.input(f.inner());
        EXPECT_EQ(f.edit.Text(), c.text);
        EXPECT_EQ(f.inner().cursorPosition(), c.caret);
        EXPECT_EQ(f.changes.size(), c.changes) << f.changes.join('|').toStdString();
        // Cases without a balloon only require an empty description; their tool tip is not
        // checked.
        if (!c.balloon) {
            EXPECT_TRUE(f.inner().BalloonDescription().isEmpty());
            continue;
        }
        EXPECT_EQ(f.inner().BalloonDescription(), TBasicEdit::FilterMessage(c.fileNameBalloon));
        EXPECT_TRUE(QToolTip::isVisible());
        // Rich text drops the blanks at the start of each line.
        const QStringList lines = Rendered(QToolTip::text()).split('\n');
        // The rendered tool tip has the title on its first line and the message after it.
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], QString::fromUtf8("Unzulässiges Zeichen"));
        if (c.fileNameBalloon) {
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines[1], "Ein Dateiname darf keines der folgenden Zeichen enthalten: ");
            EXPECT_EQ(lines[2], R"(\ / : * ? " < > |)");
        } else {
            EXPECT_EQ(lines[1], QString::fromUtf8("Sie können hier nur Buchstaben von A-Z eingeben."));
        }
    }
}

TEST(KivEditTest, CaretNeverMovesBelowZero)
{
    TEditFixture f;
    f.edit.SetText("<<<<a"); // no filter yet
    f.edit.SetOnlyFileNames(true);
    f.inner().setCursorPosition(0);
    f.inner().insert("b"); // caret 1, four characters removed
    EXPECT_EQ(f.edit.Text(), "ba");
    // 1 - 4 = -3 is held at 0, so the caret sits at the start of 'ba'.
    EXPECT_EQ(f.inner().cursorPosition(), 0);
}

TEST(KivEditTest, ControlCharacterShowsTheBalloonAndStays)
{
    TEditFixture f;
    f.edit.SetOnlyFileNames(true);
    // Tab (code 9) is a control character: the filter reports it through the balloon but, as the
    // next line checks, does not remove it.
    f.edit.SetText(QString("a") + QChar(9) + "b");
    EXPECT_EQ(f.edit.Text(), QString("a") + QChar(9) + "b");
    EXPECT_EQ(f.inner().BalloonDescription(), TBasicEdit::FilterMessage(true));
}

TEST(KivEditTest, OnlyNumbersAcceptsDigitsOnly)
{
    TEditFixture f;
    f.edit.SetOnlyNumbers(true);
    EXPECT_TRUE(f.edit.OnlyNumbers());
    f.inner().setFocus();
    QTest::keyClicks(&f.inner(), "1a-2.3");
    // Of '1a-2.3' only the digits remain: the letter, the minus sign and the point are all
    // rejected.
    EXPECT_EQ(f.edit.Text(), "123");
    f.edit.SetOnlyNumbers(false);
    // With the switch off, letters are accepted again and appended at the caret.
    QTest::keyClicks(&f.inner(), "x");
    EXPECT_EQ(f.edit.Text(), "123x");
}

TEST(KivEditTest, EqualTextFiresNoChange)
{
    TEditFixture f;
    f.edit.SetText("abc");
    f.edit.SetText("abc");
    EXPECT_EQ(f.changes, QStringList{"abc"});
    f.edit.SetText("abd");
    EXPECT_EQ(f.changes.size(), 2);

    // Without the focus a text is shown from its start; with it the caret ends it.
    f.other.setFocus();
    f.edit.SetText("a long text that does not fit the field");
    EXPECT_EQ(f.inner().cursorPosition(), 0);
    f.inner().setFocus();
    f.edit.SetText("short");
    EXPECT_EQ(f.inner().cursorPosition(), 5);
}

TEST(KivEditTest, BorderColourFollowsHoverAndFocus)
{
    TEditFixture f;
    // Entering shows 0xEBC59E, and focus keeps it. A focus loss returns to 0xDED5CD even with the
    // pointer still over the field, while a leave event during focus does not.
    EXPECT_EQ(f.edit.BorderColor(), 0xDED5CD);
    // The pointer rests on the field.
    QCursor::setPos(f.inner().mapToGlobal(QPoint(5, 5)));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), f.inner().mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&f.inner(), &enter);
    EXPECT_EQ(f.edit.BorderColor(), 0xEBC59E);

    f.inner().setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.edit.BorderColor(), 0xEBC59E);
    // Leaving by keyboard while the pointer still rests there.
    QTest::keyClick(&f.inner(), Qt::Key_Tab);
    EXPECT_TRUE(f.other.hasFocus());
    EXPECT_EQ(f.edit.BorderColor(), 0xDED5CD);

    // A leave while focused keeps the active colour.
    f.inner().setFocus(Qt::TabFocusReason);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&f.inner(), &leave);
    EXPECT_EQ(f.edit.BorderColor(), 0xEBC59E);

    // SetBorderColor changes the colour shown at once. After the next focus loss the same value is
    // shown, so it has become the inactive colour too.
    f.edit.SetBorderColor(0x123456);
    EXPECT_EQ(f.edit.BorderColor(), 0x123456);
    QTest::keyClick(&f.inner(), Qt::Key_Tab);
    EXPECT_EQ(f.edit.BorderColor(), 0x123456); // the new inactive colour
}

/// ascent + the larger of internal leading and descent, in logical pixels.
int ExpectedHeight(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int internalLeading = metrics.ascent() + metrics.descent() - QFontInfo(font).pixelSize();
    return metrics.ascent() + std::max(internalLeading, metrics.descent());
}

TEST(KivEditTest, TabAndClickReachTheInnerEdit)
{
    TEditFixture f;
    // The frame takes no focus itself; StrongFocus on the inner edit lets both Tab and a click
    // reach it.
    EXPECT_EQ(f.edit.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f.inner().focusPolicy(), Qt::StrongFocus);
    f.other.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&f.other, Qt::Key_Tab);
    EXPECT_TRUE(f.inner().hasFocus());
    f.other.setFocus(Qt::TabFocusReason);
    QTest::mouseClick(&f.inner(), Qt::LeftButton);
    EXPECT_TRUE(f.inner().hasFocus());
}

TEST(KivEditTest, InnerEditHeightFollowsTheFont)
{
    // Pinning 96 pixels per inch keeps the geometry checked below independent of the screen.
    const TScopedPixelsPerInch dpi(96);
    TKIVEdit edit;
    // The panel at (2, 2) sized 117 x 20 means a default field of 121 x 24.
    TPaneledEdit& panel = *edit.PanelEdit();
    // The frame leaves its border and padding: two pixels on each side.
    EXPECT_EQ(panel.geometry(), QRect(2, 2, 117, 20));
    EXPECT_EQ(edit.Edit()->height(), ExpectedHeight(edit.Edit()->font()));

    QFont big = edit.font();
    big.setPixelSize(27);
    edit.setFont(big);
    const int height = edit.Edit()->height();
    EXPECT_EQ(height, ExpectedHeight(big));
    EXPECT_GE(height, 27);
    EXPECT_LE(height, 27 * 3 / 2); // no extra factor for the screen resolution

    // Centred: the odd pixel goes above.
    edit.resize(150, 60);
    // For the 60-high field the panel is 56 high. With an odd difference d, d / 2 + d % 2 puts the
    // extra pixel above: d = 5 gives y = 3.
    const int d = panel.height() - height;
    EXPECT_EQ(edit.Edit()->y(), d / 2 + d % 2);
    EXPECT_EQ(edit.Edit()->width(), panel.width());
}

TEST(KivEditTest, ClickOnTheFramePutsTheCaretAtTheEnd)
{
    TEditFixture f;
    f.edit.SetText("hello");
    f.inner().setCursorPosition(1);
    // The click at (1, 12) lands on the frame, left of the panel that starts at x = 2. It still
    // focuses the inner edit, with the caret after 'hello' at 5 rather than at the clicked spot.
    QTest::mouseClick(&f.edit, Qt::LeftButton, {}, {1, 12});
    EXPECT_TRUE(f.inner().hasFocus());
    EXPECT_EQ(f.inner().cursorPosition(), 5);

    f.other.setFocus();
    f.inner().setCursorPosition(2);
    // Clicking the panel instead of the frame behaves the same: focus goes to the inner edit and
    // the caret goes to 5.
    QTest::mouseClick(f.edit.PanelEdit(), Qt::LeftButton, {}, {1, 0});
    EXPECT_TRUE(f.inner().hasFocus());
    EXPECT_EQ(f.inner().cursorPosition(), 5);
}

TEST(KivEditTest, PassThroughProperties)
{
    TEditFixture f;
    f.edit.SetTextHint("Name");
    EXPECT_EQ(f.inner().placeholderText(), "Name");
    // The hint can also be read as the Qt property TextHint.
    EXPECT_EQ(f.edit.property("TextHint").toString(), "Name");
    f.edit.SetColor(0x00FFFF); // yellow
    EXPECT_EQ(f.edit.Color(), 0x00FFFF);
    // Color and BgColor report the same value for the field, while the panel keeps its own
    // 0xFFFFFF background.
    EXPECT_EQ(f.edit.BgColor(), 0x00FFFF);
    EXPECT_EQ(f.edit.PanelEdit()->BgColor(), 0xFFFFFF);
    f.edit.SetReadOnly(true);
    f.inner().setFocus();
    // Read-only, the field ignores the keystroke, so Text stays empty.
    QTest::keyClicks(&f.inner(), "x");
    EXPECT_TRUE(f.edit.Text().isEmpty());
    // The frame hands the focus to the inner edit.
    f.other.setFocus();
    f.edit.SetFocus();
    EXPECT_TRUE(f.inner().hasFocus());

    int keyUps = 0;
    // OnKeyUp is relayed with the outer field as sender for a key typed into the inner edit.
    f.edit.OnKeyUp = [&](QObject* sender, int key, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, &f.edit);
        EXPECT_EQ(key, Qt::Key_Left);
        ++keyUps;
    };
    QTest::keyClick(&f.inner(), Qt::Key_Left);
    EXPECT_EQ(keyUps, 1);
}

TEST(KivEditTest, HintsNameTheFieldNotItsParts)
{
    TEditFixture f;
    f.edit.setObjectName("edtName");
    QString name;
    // A lookup at the inner edit's centre returns the outer field's object name, not a name of its
    // inner parts.
    ASSERT_TRUE(TKivHints::ControlNameAt(f.inner().mapToGlobal(f.inner().rect().center()), name));
    EXPECT_EQ(name, "edtName");
}

TEST(KivEditTest, FilterMessagesAndTitle)
{
    EXPECT_EQ(TBasicEdit::FilterMessage(false), " Sie können hier nur Buchstaben von A-Z eingeben.");
    // Each line of the file-name message starts with a blank and ends with CR LF; the rendered
    // tool tip drops those leading blanks.
    EXPECT_EQ(TBasicEdit::FilterMessage(true),
              " Ein Dateiname darf keines der folgenden Zeichen enthalten: \r\n \\ / : * ? \" < > |\r\n");
    TBasicEdit edit;
    EXPECT_EQ(edit.BalloonTitle(), " Unzulässiges Zeichen");
}

} // namespace
