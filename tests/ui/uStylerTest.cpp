/*
 * Tests TStyler on dialogs built the way the program's forms are. UpdateDialogs looks up the
 * standard panels and the title label by object name and by type. It recolours them, sets their
 * heights scaled to the screen's pixel density, frames the form in the head band's colour and
 * restyles the title font. A separate part checks that SetColorStyle writes the colours into a
 * bound TabPagerStyle, while binding alone leaves it unchanged.
 */
#include "ui/uStyler.h"

#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// $BBGGRR as the forms write it, read back by hand into a QColor (red is the low byte).
QColor Bgr(unsigned value)
{
    // Red sits in the low byte: 0x6A5542 gives red 0x42, green 0x55 and blue 0x6A.
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// A dialog as the forms build it: the standard panels stacked in a layout without
// margins or spacing, each with its own design colour assigned once.
struct TTestDialog {
    // Form owns every panel and the label through Qt parenting, so the raw pointers stay valid as
    // long as Form lives.
    std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
    TKIVPanel* Top = nullptr;
    TKIVPanel* Center = nullptr;
    TKIVPanel* BottomLine = nullptr;
    TKIVPanel* Bottom = nullptr;
    TKIVLabel* Title = nullptr;
};

TTestDialog MakeDialog()
{
    TTestDialog dialog;
    QWidget* form = dialog.Form.get();
    form->setObjectName("frmTestDialog");
    // With no margins or spacing, the panels' positions depend only on the frame the styler adds.
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto addPanel = [&](const char* name, int stretch) {
        auto* panel = new TKIVPanel(form);
        panel->setObjectName(name);
        // White with a gradient is the design state the styler has to replace. A dialog left
        // unstyled keeps 0xFFFFFF.
        panel->SetBgColor(0xFFFFFF);
        panel->Gradient().SetEnabled(true);
        panel->setMinimumHeight(20);
        column->addWidget(panel, stretch);
        return panel;
    };
    dialog.Top = addPanel("pnlDialogTop", 0);
    dialog.Title = new TKIVLabel(dialog.Top);
    dialog.Title->setObjectName("lblDialogStatus");
    dialog.Title->SetCaption("Ausgabetypen einrichten");
    // The body sits one level deeper, inside a container panel, as on the pager dialogs.
    auto* body = new QWidget(form);
    body->setObjectName("pnlBody");
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    dialog.Center = new TKIVPanel(body);
    dialog.Center->setObjectName("pnlDialogCenter");
    dialog.Center->SetBgColor(0xFFFFFF);
    dialog.Center->Gradient().SetEnabled(true);
    bodyColumn->addWidget(dialog.Center);
    column->addWidget(body, 1);
    dialog.BottomLine = addPanel("pnlDialogBottomLine", 0);
    dialog.Bottom = addPanel("pnlDialogBottom", 0);
    // A known size of 400 by 300 lets the geometry checks use exact numbers: 400 minus two 2-pixel
    // frame sides gives a width of 396.
    form->resize(400, 300);
    return dialog;
}

struct THeightCase {
    double Ppi;
    int HeadBand;   // 53 at 120 dpi and above, else 60, scaled
    int BottomLine; // 4 scaled
    int ButtonRow;  // 49 scaled
};

/// The case's resolution in test listings instead of its bytes.
void PrintTo(const THeightCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.Ppi << " ppi";
}

class TStylerHeightTest : public ::testing::TestWithParam<THeightCase> {};

TEST_P(TStylerHeightTest, DesignHeightsAreScaledToTheScreen)
{
    // Heights scale by ppi/120: 96 ppi gives 0.8 and 144 ppi gives 1.2, while 120 ppi keeps the
    // design values 53, 4 and 49. The results are rounded to the nearest pixel.
    const THeightCase c = GetParam();
    // Fixes the pixel density for the lifetime of this scope.
    const TScopedPixelsPerInch ppi(c.Ppi);
    TTestDialog dialog = MakeDialog();

    TStyler().UpdateDialogs({dialog.Form.get()});
    dialog.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Form.get()));

    EXPECT_EQ(dialog.Top->height(), c.HeadBand);
    EXPECT_EQ(dialog.BottomLine->height(), c.BottomLine);
    EXPECT_EQ(dialog.Bottom->height(), c.ButtonRow);
    // The panels lie inside the 2-pixel frame: the band at the top, the button row at the bottom.
    EXPECT_EQ(dialog.Top->geometry(), QRect(2, 2, 396, c.HeadBand));
    // The last pixel row is 299, and the 2-pixel frame below the button row puts its bottom at
    // 297.
    EXPECT_EQ(dialog.Bottom->geometry().bottom(), 300 - 1 - 2);
}

// 60 × 0.8 = 48; 53 × 1.2 = 63.6; 4 × 0.8 = 3.2, 4 × 1.2 = 4.8; 49 × 0.8 = 39.2, 49 × 1.2 = 58.8.
INSTANTIATE_TEST_SUITE_P(Resolutions, TStylerHeightTest,
                         ::testing::Values(THeightCase{96, 48, 3, 39}, THeightCase{120, 53, 4, 49},
                                           THeightCase{144, 64, 5, 59}),
                         [](const ::testing::TestParamInfo<THeightCase>& info) {
                             // Names each case after its resolution, for example 96ppi.
                             return std::to_string(static_cast<int>(info.param.Ppi)) + "ppi";
                         });

TEST(TStylerTest, HeadBandGivesItsDialogAFrameOfItsColour)
{
    TTestDialog dialog = MakeDialog();
    TStyler().UpdateDialogs({dialog.Form.get()});

    // The form's window colour is the head band's background, which paints the frame around the
    // panels.
    EXPECT_EQ(dialog.Form->palette().color(QPalette::Window), Bgr(0x6A5542));
    EXPECT_EQ(dialog.Form->contentsMargins(), QMargins(2, 2, 2, 2));
    dialog.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Form.get()));
    const QImage image = dialog.Form->grab().toImage();
    // The sampled points lie in the 2-pixel frame: the top-left corner, the left edge and the
    // bottom-right corner.
    EXPECT_EQ(QColor(image.pixel(0, 0)), Bgr(0x6A5542));
    EXPECT_EQ(QColor(image.pixel(1, 150)), Bgr(0x6A5542));
    EXPECT_EQ(QColor(image.pixel(399, 299)), Bgr(0x6A5542));
}

TEST(TStylerTest, EachPanelGetsItsColoursBorderAndGradient)
{
    TTestDialog dialog = MakeDialog();
    TStyler().UpdateDialogs({dialog.Form.get()});

    const TKIVPanel& top = *dialog.Top;
    EXPECT_EQ(top.BgColor(), 0x6A5542);
    EXPECT_EQ(top.Border().Color(), 0x9E8065);
    EXPECT_TRUE(top.Gradient().Enabled());
    EXPECT_EQ(top.Gradient().HeightPerc(), 85);
    EXPECT_EQ(top.Gradient().StartColor(), 0x6F5946);
    EXPECT_EQ(top.Gradient().EndColor(), 0xAC9279);

    EXPECT_EQ(dialog.Center->BgColor(), 0xFBFAF8);
    EXPECT_FALSE(dialog.Center->Gradient().Enabled());

    EXPECT_EQ(dialog.BottomLine->BgColor(), 0xA68353);
    EXPECT_FALSE(dialog.BottomLine->Gradient().Enabled());

    const TKIVPanel& bottom = *dialog.Bottom;
    EXPECT_EQ(bottom.BgColor(), 0xF3EEE7);
    EXPECT_FALSE(bottom.Border().Enabled());
    EXPECT_TRUE(bottom.Gradient().Enabled());
    EXPECT_EQ(bottom.Gradient().HeightPerc(), 35);
    EXPECT_EQ(bottom.Gradient().StartColor(), 0xFCFAF8);
    EXPECT_EQ(bottom.Gradient().EndColor(), 0xF4EBE1);

    // The body is painted in its new colour, not in the frame colour of its dialog.
    dialog.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Form.get()));
    const QImage body = dialog.Center->grab().toImage();
    // The centre pixel of the grabbed body shows the colour actually painted, not just the stored
    // property.
    EXPECT_EQ(QColor(body.pixel(body.width() / 2, body.height() / 2)), Bgr(0xFBFAF8));
}

// Registers a main window font for the test's lifetime.
class TMainFontScope {
public:
    explicit TMainFontScope(const QFont& font)
    {
        // The source returns a copy of the font each time it is asked. The destructor clears it
        // with nullptr, so later tests run without a main window font.
        SetMainFormFontSource([font]() -> std::optional<QFont> { return font; });
    }
    ~TMainFontScope() { SetMainFormFontSource(nullptr); }
    TMainFontScope(const TMainFontScope&) = delete;
    TMainFontScope& operator=(const TMainFontScope&) = delete;
};

TEST(TStylerTest, TitleKeepsItsLargerBoldFontThroughPaints)
{
    const TMainFontScope mainFont(QFont("DejaVu Sans", 9));
    TTestDialog dialog = MakeDialog();
    QFont design = dialog.Title->Font();
    // The design size is set in pixels, 15 px, rather than in points.
    design.setPixelSize(15);
    dialog.Title->SetFont(design);

    TStyler().UpdateDialogs({dialog.Form.get()});
    dialog.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Form.get()));
    (void)dialog.Title->grab(); // a paint adjusts the font options again

    // The title ends at 10 points and bold, even with a 9-point main window font, and the paint
    // has not undone it.
    EXPECT_DOUBLE_EQ(dialog.Title->Font().pointSizeF(), 10.0);
    EXPECT_TRUE(dialog.Title->Font().bold());
    EXPECT_FALSE(dialog.Title->FontOptions().UseSystemFontSize());
    EXPECT_EQ(dialog.Title->FontColor(), 0xECECEC);
}

TEST(TStylerTest, TitleInPixelsWithoutMainWindowGrowsFromItsOwnSize)
{
    TTestDialog dialog = MakeDialog();
    QFont design = dialog.Title->Font();
    design.setPixelSize(15); // 9 points at 120 dpi
    dialog.Title->SetFont(design);

    TStyler().UpdateDialogs({dialog.Form.get()});

    // Without a main window font the title still ends at 10 points: the 15 px design size, which
    // is 9 points at 120 dpi, grows by one point.
    EXPECT_DOUBLE_EQ(dialog.Title->Font().pointSizeF(), 10.0);
}

TEST(TStylerTest, AWidgetOfAnotherKindUnderAStandardNameIsLeftAlone)
{
    QWidget form;
    form.resize(300, 200);
    const QPalette palette = form.palette();
    // A plain QWidget and QLabel carry the standard names. The styler also checks the type, so it
    // must change nothing here.
    auto* impostor = new QWidget(&form);
    impostor->setObjectName("pnlDialogTop");
    impostor->setGeometry(0, 0, 300, 30);
    auto* title = new QLabel("Titel", impostor);
    title->setObjectName("lblDialogStatus");
    const QFont font = title->font();

    TStyler().UpdateDialogs({&form});

    EXPECT_EQ(impostor->height(), 30);
    // Neither the height nor its maximum is touched, the form gets no frame margins and the label
    // keeps its font.
    EXPECT_EQ(impostor->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(form.contentsMargins(), QMargins());
    EXPECT_EQ(form.palette().color(QPalette::Window), palette.color(QPalette::Window));
    EXPECT_EQ(title->font(), font);
}

TEST(TStylerTest, OnlyTheFormsGivenAreStyled)
{
    TTestDialog given = MakeDialog();
    TTestDialog other = MakeDialog();

    // The nullptr in the list is passed over, and the second dialog, which is not in the list,
    // keeps its design values.
    TStyler().UpdateDialogs({given.Form.get(), nullptr});

    EXPECT_EQ(given.Center->BgColor(), 0xFBFAF8);
    EXPECT_EQ(other.Center->BgColor(), 0xFFFFFF);
    EXPECT_EQ(other.Form->contentsMargins(), QMargins());
}

TEST(TStylerTest, BindingAStyleDoesNotRecolourItSettingTheColourStyleDoes)
{
    TStyler styler;
    // A new styler starts with the default style and no pager style bound.
    EXPECT_EQ(styler.ColorStyle(), csDefault);
    EXPECT_EQ(styler.MainPagerStyler(), nullptr);
    // With nothing bound, setting the style only stores it.
    styler.SetColorStyle(csDefault); // nothing bound: only stored

    TabPagerStyle style;
    const QColor before = style.TabNormal.Color;
    QSignalSpy changed(&style, &TabPagerStyle::changed);
    // Binding alone neither changes the colours nor emits changed, so the style is recoloured only
    // by SetColorStyle.
    styler.SetMainPagerStyler(&style);
    EXPECT_EQ(styler.MainPagerStyler(), &style);
    EXPECT_EQ(style.TabNormal.Color, before);
    EXPECT_EQ(changed.count(), 0);

    styler.SetColorStyle(csDefault);
    // SetColorStyle with a bound style recolours it and emits changed once.
    EXPECT_EQ(changed.count(), 1);

    // Background and border: B = $544B3D, R = $453B2E; no border for disabled and pressed tabs.
    EXPECT_EQ(style.TabBackground, Bgr(0x544B3D));
    EXPECT_EQ(style.TabBackgroundTo, Bgr(0x544B3D));
    EXPECT_EQ(style.BorderColorSelectedHot, Bgr(0x453B2E));
    EXPECT_FALSE(style.BorderColorDisabled.isValid());
    EXPECT_FALSE(style.BorderColorDown.isValid());
    // Normal tabs all in L(B, 30).
    EXPECT_EQ(style.TabNormal.Color, Bgr(0x72695B));
    EXPECT_EQ(style.TabNormal.ColorMirrorTo, Bgr(0x72695B));
    // Selected: L(S, 35) to L(S, 15), mirrored.
    EXPECT_EQ(style.TabSelected.Color, Bgr(0x776E60));
    EXPECT_EQ(style.TabSelected.ColorTo, Bgr(0x635A4C));
    EXPECT_EQ(style.TabSelected.ColorMirror, Bgr(0x635A4C));
    EXPECT_EQ(style.TabSelected.ColorMirrorTo, Bgr(0x776E60));
    // Hot: radial from L(B, 20) to B and back.
    EXPECT_EQ(style.TabHot.Gradient, TabGradientKind::Radial);
    EXPECT_EQ(style.TabHot.GradientMirror, TabGradientKind::Radial);
    EXPECT_EQ(style.TabHot.Color, Bgr(0x685F51));
    EXPECT_EQ(style.TabHot.ColorTo, Bgr(0x544B3D));
    EXPECT_EQ(style.TabHot.ColorMirrorTo, Bgr(0x685F51));
    EXPECT_EQ(style.TabSelected.Gradient, TabGradientKind::Vertical);
    // Disabled: white to silver; its text L(T, 50), capped at white.
    EXPECT_EQ(style.TabDisabled.Color, Bgr(0xFFFFFF));
    EXPECT_EQ(style.TabDisabled.ColorTo, Bgr(0xC0C0C0));
    EXPECT_EQ(style.TextColor, Bgr(0xFCFCFC));
    EXPECT_EQ(style.TextColorDisabled, Bgr(0xFFFFFF));
    EXPECT_EQ(style.HighlightColor, Bgr(0x5E5547));
    EXPECT_EQ(style.HighlightColorHot, Bgr(0x867D6F));
    EXPECT_EQ(style.PageBorderColor, Bgr(0x453B2E));
    EXPECT_EQ(style.Page.ColorMirrorTo, Bgr(0x544B3D));
}

TEST(TStylerTest, ADestroyedPagerStyleIsForgotten)
{
    TStyler styler;
    {
        TabPagerStyle style;
        styler.SetMainPagerStyler(&style);
    }
    // The styler forgets the style once it is destroyed, so its getter returns nullptr.
    EXPECT_EQ(styler.MainPagerStyler(), nullptr);
    // Setting the colour style afterwards has nothing bound to write into.
    styler.SetColorStyle(csDefault);
}

} // namespace
