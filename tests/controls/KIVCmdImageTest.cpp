/*
 * Checks the image command button, the gradient image button, the image check box and the
 * check-box styler. TWindow shows an active window and parks the real cursor away from the
 * controls. PixelAt grabs a widget and reads one pixel, so each check sees the look after the
 * latest state change without waiting for a repaint. SolidList builds one-colour 8 x 8 lists, so a
 * colour tells which image index was drawn. Other tests destroy a list or styler while a control
 * still points at it, and expect the control's getter to report nullptr afterwards.
 */
#include "controls/KIVCmdImage.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);

/// An image list of 8 x 8 images in one colour each.
std::unique_ptr<TImageList> SolidList(std::initializer_list<QColor> colors)
{
    // 8 x 8 images centred in a 32-pixel control cover pixels 12 to 19 on both axes; several
    // samples below rely on this.
    auto list = std::make_unique<TImageList>(8, 8);
    for (const QColor& color : colors) {
        QPixmap pixmap(8, 8);
        pixmap.fill(color);
        list->AddPixmap(pixmap);
    }
    return list;
}

QColor PixelAt(QWidget& widget, QPoint point)
{
    // grab renders the widget right away, so no event loop turn is needed between a state change
    // and the sample.
    return widget.grab().toImage().pixelColor(point);
}

/// A shown, active window; the pointer rests far from its controls.
struct TWindow {
    TWindow()
    {
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        Rest();
    }
    // (290, 190) is near the bottom-right corner of the 300 x 200 window, away from every control
    // the tests place from (20, 20).
    void Rest() { QCursor::setPos(window.mapToGlobal(QPoint(290, 190))); }
    void Hover(QWidget& widget)
    {
        // The real cursor is moved and a synthetic move event is sent as well. The cursor stays
        // there until Rest or another Hover moves it.
        QCursor::setPos(widget.mapToGlobal(widget.rect().center()));
        QTest::mouseMove(&widget, widget.rect().center());
    }
    QWidget window;
};

// hotIndex -1 means there is no hot image.
struct TImageCase {
    const char* name;
    int hotIndex;
    bool hovered;
    bool enabled;
    QColor expected;
};

TEST(KIVCmdImageTest, ImageFollowsTheState)
{
    // The list holds red at 0, green at 1 and blue at 2. ImageIndex is 0, DisabledImageIndex is 1,
    // and HotImageIndex comes from the case.
    const TImageCase cases[] = {
        {"normal", 2, false, true, Red},
        {"hot with a hot image", 2, true, true, Blue},
        {"hot without a hot image keeps ImageIndex", -1, true, true, Red},
        {"disabled shows DisabledImageIndex", 2, false, false, Green},
    };
    for (const TImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window and list, so one case's hover cannot carry into the next.
        TWindow w;
        const auto list = SolidList({Red, Green, Blue});
        TKIVCmdImage image(&w.window);
        image.setGeometry(20, 20, 32, 32);
        image.SetSymbols(list.get());
        image.SetImageIndex(0);
        image.SetDisabledImageIndex(1);
        image.SetHotImageIndex(c.hotIndex);
        image.setEnabled(c.enabled);
        image.show();
        if (c.hovered)
            w.Hover(image);
        // The image is centred: (32 - 8) div 2 = 12.
        EXPECT_EQ(PixelAt(image, {12, 12}), c.expected);
        // (19, 19) is the last pixel of the image (12 + 7), and (11, 11) lies just outside it.
        EXPECT_EQ(PixelAt(image, {19, 19}), c.expected);
        EXPECT_NE(PixelAt(image, {11, 11}), c.expected);
    }
}

TEST(KIVCmdImageTest, DestroyedImageListIsGone)
{
    auto list = SolidList({Red});
    TKIVCmdImage image;
    image.SetSymbols(list.get());
    // Destroying the list while the control holds it is the point of this test. Symbols() then
    // returns nullptr, and the grab paints with no list.
    list.reset();
    EXPECT_EQ(image.Symbols(), nullptr);
    EXPECT_FALSE(image.grab().isNull()); // paints without a list
}

TEST(KIVCmdImageTest, FocusedBorderUntilAButtonIsHeld)
{
    TWindow w;
    TKIVCmdImage image(&w.window);
    image.setGeometry(20, 20, 32, 32);
    image.show();
    image.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(image.hasFocus());
    EXPECT_EQ(image.Border().Color(), 0xD2BEA5);
    EXPECT_EQ(image.Border().Width(), 2);
    EXPECT_TRUE(image.Border().Rounded());

    // The press at (10, 10) falls inside the 32 x 32 control and sets CtrlState().Down. The border
    // and gradient take their pressed colours while it is held.
    QTest::mousePress(&image, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(image.CtrlState().Down);
    EXPECT_EQ(image.Border().Color(), 0xB9ACA0);
    EXPECT_EQ(image.Gradient().StartColor(), 0xEFEFEC);

    // After the release, the control still has focus, so the focused border colour comes back.
    QTest::mouseRelease(&image, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(image.Border().Color(), 0xD2BEA5);
}

TEST(KIVCmdImageTest, ImageButtonGradientByState)
{
    TWindow w;
    TKIVImageButton button(&w.window);
    button.setGeometry(20, 20, 32, 32);
    // The start and end colours are equal, so every pixel of the face shows one solid colour
    // whatever the gradient's direction. The colours are TColor values, so 0x0000FF renders red,
    // 0x00FF00 green and 0xFF0000 blue.
    button.GradientInactive().SetStartColor(0x0000FF);
    button.GradientInactive().SetEndColor(0x0000FF);
    button.GradientActive().SetStartColor(0x00FF00);
    button.GradientActive().SetEndColor(0x00FF00);
    button.GradientDown().SetStartColor(0xFF0000);
    button.GradientDown().SetEndColor(0xFF0000);
    button.show();
    EXPECT_FALSE(button.TabStop());
    EXPECT_EQ(button.Border().Color(), 0xDCD2B4);

    const QPoint inner(16, 16);
    EXPECT_EQ(PixelAt(button, inner), Red); // $0000FF is red
    w.Hover(button);
    EXPECT_EQ(PixelAt(button, inner), Green);
    QTest::mousePress(&button, Qt::LeftButton, {}, inner);
    EXPECT_EQ(PixelAt(button, inner), Blue);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, inner);
    // Disabled, the button paints with the inactive gradient again.
    button.setEnabled(false);
    EXPECT_EQ(PixelAt(button, inner), Red);
    // The border does not follow the state.
    EXPECT_EQ(button.Border().Color(), 0xDCD2B4);
}

// --- image check boxes ------------------------------------------------------

/// Two image check boxes on one parent, with a styler, shown in an active window.
struct TGroupFixture : TWindow {
    // Both boxes share one parent, and grouping works across that parent's children. Each OnClick
    // pushes its sender, so tests can check the order and count of clicks. Members are built in
    // declaration order: parent first, as the boxes' parent, and styler before the boxes that
    // point at it.
    TGroupFixture()
    {
        parent.setGeometry(0, 0, 200, 100);
        first.setGeometry(10, 10, 32, 32);
        second.setGeometry(50, 10, 32, 32);
        for (TImgCheckBox* box : {&first, &second}) {
            box->SetStyler(&styler);
            box->OnClick = [this](QObject* sender) { clicked.push_back(sender); };
        }
        parent.show();
    }
    QWidget parent{&window};
    TKIVCheckBoxStyler styler;
    TKIVImgCheckBox first{&parent};
    TKIVImgCheckBox second{&parent};
    std::vector<QObject*> clicked;
};

TEST(KIVImgCheckBoxTest, ConstructorValues)
{
    TKIVImgCheckBox box;
    EXPECT_FALSE(box.Checked());
    EXPECT_FALSE(box.Grouped());
    EXPECT_FALSE(box.TabStop());
    EXPECT_EQ(box.Styler(), nullptr);
    EXPECT_EQ(box.size(), QSize(32, 32));
    EXPECT_EQ(box.minimumWidth(), 0);
}

TEST(KIVImgCheckBoxTest, GroupedClicks)
{
    TGroupFixture f;
    // The first box becomes checked here because none was checked; grouping the second afterwards
    // leaves it alone.
    f.first.SetGrouped(true);
    f.second.SetGrouped(true);
    ASSERT_TRUE(f.first.Checked()); // grouping with none checked checks the first

    // Clicking the checked box keeps it checked and still fires OnClick.
    QTest::mouseClick(&f.first, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(f.first.Checked());
    EXPECT_FALSE(f.second.Checked());
    ASSERT_EQ(f.clicked.size(), 1U);
    EXPECT_EQ(f.clicked[0], &f.first);

    // Clicking the other moves the check.
    QTest::mouseClick(&f.second, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(f.first.Checked());
    EXPECT_TRUE(f.second.Checked());
    ASSERT_EQ(f.clicked.size(), 2U);
    EXPECT_EQ(f.clicked[1], &f.second);
}

// Ungrouped, each click flips only the clicked box, and each click fires OnClick.
TEST(KIVImgCheckBoxTest, UngroupedClickToggles)
{
    TGroupFixture f;
    QTest::mouseClick(&f.second, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(f.second.Checked());
    QTest::mouseClick(&f.second, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(f.second.Checked());
    EXPECT_FALSE(f.first.Checked());
    EXPECT_EQ(f.clicked.size(), 2U);
}

TEST(KIVImgCheckBoxTest, GroupingChecksTheParentsFirstBox)
{
    TGroupFixture f;
    f.second.SetGrouped(true);
    EXPECT_TRUE(f.first.Checked()); // the first box of the parent, not this one
    EXPECT_FALSE(f.second.Checked());

    // With one checked already, grouping changes nothing.
    f.first.SetGrouped(true);
    EXPECT_TRUE(f.first.Checked());
    EXPECT_FALSE(f.second.Checked());
}

TEST(KIVImgCheckBoxTest, CheckedSetter)
{
    TGroupFixture f;
    f.first.SetGrouped(true);
    f.second.SetGrouped(true);
    // Checking a grouped box unchecks the other box in the group.
    f.second.SetChecked(true);
    EXPECT_FALSE(f.first.Checked());
    EXPECT_TRUE(f.second.Checked());
    // Unchecking a grouped box may leave the group with none checked.
    f.second.SetChecked(false);
    EXPECT_FALSE(f.first.Checked());
    EXPECT_FALSE(f.second.Checked());
    EXPECT_TRUE(f.clicked.empty()); // code fires no OnClick
}

TEST(KIVImgCheckBoxTest, EnterChecksTheFocusedBox)
{
    TGroupFixture f;
    f.first.SetGrouped(true);
    f.second.SetGrouped(true);
    // Boxes are constructed with TabStop false, so it is set before focusing.
    f.second.SetTabStop(true);
    f.second.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f.second.hasFocus());
    QTest::keyClick(&f.second, Qt::Key_Return);
    EXPECT_TRUE(f.second.Checked());
    EXPECT_FALSE(f.first.Checked());
    ASSERT_EQ(f.clicked.size(), 1U);

    // An auto-repeated release does nothing.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
    // Ungrouping first means any accepted release would check first alone, so Checked staying
    // false shows that the release was ignored.
    f.first.SetGrouped(false);
    f.first.SetTabStop(true);
    f.first.setFocus(Qt::TabFocusReason);
    // sendEvent delivers the auto-repeated release straight to the box, with no matching press
    // before it.
    QApplication::sendEvent(&f.first, &repeat);
    EXPECT_FALSE(f.first.Checked());
    EXPECT_EQ(f.clicked.size(), 1U);

    // Nor does the release of an Enter pressed elsewhere (one that closed a dialog).
    QTest::keyRelease(&f.first, Qt::Key_Return);
    EXPECT_FALSE(f.first.Checked());
    EXPECT_EQ(f.clicked.size(), 1U);
}

TEST(KIVImgCheckBoxTest, StylerLookByCheckedAndState)
{
    TGroupFixture f;
    f.second.SetChecked(true);
    const QPoint inner(16, 16);
    // The styler's gradients are bands of 90 %; sample near the bottom, where the
    // end colour lies.
    const QPoint low(16, 30);
    // The unchecked first box and the checked second box use different gradient sets, so their
    // bottom colours differ.
    EXPECT_EQ(PixelAt(f.first, low), ColorToQColor(0xFCFAF8));
    EXPECT_EQ(PixelAt(f.second, low), ColorToQColor(0xF4EFE3));
    EXPECT_EQ(f.second.Border().Color(), 0xE4DCD3);
    f.Hover(f.second);
    // Hovering and then pressing move the checked box to its active and then its down colours, for
    // both the gradient and the border.
    EXPECT_EQ(PixelAt(f.second, low), ColorToQColor(0xF2ECDE));
    EXPECT_EQ(f.second.Border().Color(), 0xE1D0A2);
    QTest::mousePress(&f.second, Qt::LeftButton, {}, inner);
    EXPECT_EQ(PixelAt(f.second, low), ColorToQColor(0xEFEADB));
    EXPECT_EQ(f.second.Border().Color(), 0xE5CD8D);
    QTest::mouseRelease(&f.second, Qt::LeftButton, {}, {300, 300}); // outside: no click
    EXPECT_TRUE(f.second.Checked());
}

TEST(KIVImgCheckBoxTest, UncheckedImageDrawnOverTheImage)
{
    TGroupFixture f;
    const auto symbols = SolidList({Red});
    // The unchecked image covers only its right half.
    TImageList unchecked(8, 8);
    QPixmap half(8, 8);
    half.fill(Qt::transparent);
    {
        QPainter painter(&half);
        painter.fillRect(4, 0, 4, 8, Blue);
    }
    unchecked.AddPixmap(half);
    f.first.SetSymbols(symbols.get());
    f.first.SetSymbolsUnchecked(&unchecked);
    f.first.SetImageIndex(0);

    // The red symbol covers 12 to 19. The blue overlay covers its right half, columns 16 to 19, so
    // (13, 13) stays red and (18, 13) turns blue.
    EXPECT_EQ(PixelAt(f.first, {13, 13}), Red);
    EXPECT_EQ(PixelAt(f.first, {18, 13}), Blue);
    f.first.SetChecked(true);
    // Checked, the overlay is no longer drawn, and the red symbol shows through.
    EXPECT_EQ(PixelAt(f.first, {18, 13}), Red);
}

TEST(KIVImgCheckBoxTest, DestroyedStylerAndListAreGone)
{
    TKIVImgCheckBox box;
    auto styler = std::make_unique<TKIVCheckBoxStyler>();
    auto list = SolidList({Red});
    box.SetStyler(styler.get());
    box.SetSymbolsUnchecked(list.get());
    // Both objects are destroyed while the box still refers to them; both getters must then report
    // nullptr, and painting still works.
    styler.reset();
    list.reset();
    EXPECT_EQ(box.Styler(), nullptr);
    EXPECT_EQ(box.SymbolsUnchecked(), nullptr);
    EXPECT_FALSE(box.grab().isNull());
}

TEST(KIVCheckBoxStylerTest, AssignCopiesAllFourSets)
{
    TKIVCheckBoxStyler source;
    source.CheckedGradients().Down().SetStartColor(0x010203);
    source.CheckedBorders().Active().SetColor(0x040506);
    source.UncheckedGradients().Inactive().SetEndColor(0x070809);
    source.UncheckedBorders().Down().SetColor(0x0A0B0C);
    TKIVCheckBoxStyler target;
    // The target's default is checked first, so the value after Assign shows a real copy.
    EXPECT_EQ(target.CheckedGradients().Down().StartColor(), 0xF2E2B8);
    target.Assign(source);
    EXPECT_EQ(target.CheckedGradients().Down().StartColor(), 0x010203);
    EXPECT_EQ(target.CheckedBorders().Active().Color(), 0x040506);
    EXPECT_EQ(target.UncheckedGradients().Inactive().EndColor(), 0x070809);
    EXPECT_EQ(target.UncheckedBorders().Down().Color(), 0x0A0B0C);
    // Fields that were not changed, such as the 90 % height, come through Assign as well.
    EXPECT_EQ(target.UncheckedGradients().Active().HeightPerc(), 90);
}

} // namespace
