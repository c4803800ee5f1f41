/*
 * Checks TKIVLabel layout and painting with a fixed text measurer installed for the test's scope.
 * Character width and line height are known numbers, and every drawn string is recorded in Writes
 * with its top-left point. LabelOnParent provides a label on a 300 by 200 parent with AutoSize
 * off. The tests cover trimming with an ellipsis, auto-sizing up to the parent's edge, centring of
 * wrapped lines, link hover and colours, the background, and text taken from a TKivEncText.
 */
#include "controls/KIVLabel.h"

#include "controls/KIV_DesignDefaults.h"
#include "support/FixedTextMeasurer.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using qmtest::TFixedTextMeasurer;

/// A label on a wide parent, AutoSize off, so its width stays as set.
struct LabelOnParent {
    QWidget parent;
    TKIVLabel* label;
    explicit LabelOnParent(QRect geometry)
    {
        parent.resize(300, 200);
        label = new TKIVLabel(&parent);
        // AutoSize is turned off before the geometry is set, so the given width is kept.
        label->SetAutoSize(false);
        label->setGeometry(geometry);
    }
};

// Compares only the RGB bits, ignoring alpha, and stops at the first match; the colour goes
// through ColorToQColor so it matches what the label paints.
bool HasPixel(const QImage& image, TColor color)
{
    const QRgb wanted = ColorToQColor(color).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF))
                return true;
    return false;
}

TEST(KIVLabelTest, ATrimmedCaptionEndsInAnEllipsisAndShowsItselfAsToolTip)
{
    const TFixedTextMeasurer measure(6, 10);
    const TScopedTextMeasurer installed(measure);
    LabelOnParent f(QRect(0, 0, 65, 17)); // text rectangle 5 .. 60: 55 pixels

    f.label->SetCaption("Ein sehr langer Text"); // 120 pixels
    // grab paints the label offscreen; the measurer records writes only then.
    f.label->grab();
    ASSERT_FALSE(measure.Writes.empty());
    const QString shown = measure.Writes.back().Text;
    EXPECT_TRUE(shown.startsWith("Ein")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("...")) << shown.toStdString();
    EXPECT_EQ(f.label->toolTip(), "Ein sehr langer Text");

    measure.Writes.clear();
    f.label->SetCaption("Kurz"); // 24 pixels
    f.label->grab();
    ASSERT_FALSE(measure.Writes.empty());
    EXPECT_EQ(measure.Writes.back().Text, "Kurz");
    EXPECT_EQ(measure.Writes.back().TopLeft, QPoint(5, 3)); // (17 - 10) / 2
    EXPECT_TRUE(f.label->toolTip().isEmpty());
}

// With the caption 40 wide, a right-aligned label from 100 to 165 keeps its right edge at 165 and
// starts at 124. One at 270 may reach only 299, which makes it 29 wide.
TEST(KIVLabelTest, AutoSizeFollowsTheCaptionUpToTheParentsEdge)
{
    struct Case {
        const char* name;
        QRect start;
        THAlignment align;
        QRect expected;
    };
    // Caption width 40 (8 characters of 5), padding 0: 41 pixels wanted; the
    // parent is 300 wide, so 299 - left is available.
    const Case cases[] = {
        {"grows to text + 1", QRect(0, 0, 65, 17), haLeft, QRect(0, 0, 41, 17)},
        {"right-aligned keeps its right edge", QRect(100, 0, 65, 17), haRight, QRect(124, 0, 41, 17)},
        {"reaching the parent's edge keeps its width", QRect(200, 0, 99, 17), haLeft, QRect(200, 0, 99, 17)},
        {"cut at the parent's edge", QRect(270, 0, 20, 17), haLeft, QRect(270, 0, 29, 17)},
    };
    const TFixedTextMeasurer measure(5, 10);
    const TScopedTextMeasurer installed(measure);
    for (const Case& c : cases) {
        LabelOnParent f(c.start);
        f.label->SetHorzTextPadding(0);
        f.label->SetHorzAlignment(c.align);
        f.label->SetCaption("abcdefgh");
        f.label->SetAutoSize(true);
        EXPECT_EQ(f.label->geometry(), c.expected) << c.name;
        f.label->grab(); // painting applies the same rule again
        EXPECT_EQ(f.label->geometry(), c.expected) << c.name;
    }

    TKIVLabel orphan; // no parent: nothing changes
    orphan.SetCaption("abcdefgh");
    orphan.SetAutoSize(true);
    EXPECT_EQ(orphan.width(), 65);
}

// Each 12-character word fits within 15 characters, but two words with a space need 25, so the
// caption wraps into three lines that start 16 pixels above the single-line position.
TEST(KIVLabelTest, ThreeWrappedCentredLinesStartOneLineAboveTheSingleLinePosition)
{
    const TFixedTextMeasurer measure(6, 16);
    const TScopedTextMeasurer installed(measure);
    LabelOnParent f(QRect(0, 0, 100, 100)); // text width 90: 15 characters a line
    f.label->SetWordWrap(true);

    f.label->SetCaption("kurz");
    f.label->grab();
    ASSERT_EQ(measure.Writes.size(), 1u);
    EXPECT_EQ(measure.Writes[0].TopLeft, QPoint(5, 42)); // (100 - 16) / 2

    measure.Writes.clear();
    f.label->SetCaption("aaaaaaaaaaaa bbbbbbbbbbbb cccccccccccc");
    f.label->grab();
    ASSERT_EQ(measure.Writes.size(), 3u);
    EXPECT_EQ(measure.Writes[0].TopLeft, QPoint(5, 26)); // 42 - 16
    EXPECT_EQ(measure.Writes[2].Text, "cccccccccccc");
}

// Only the outer whitespace is dropped and the inner space stays: "  Erste " and "Zweite  " give
// "Erste Zweite". Both \r\n and \n split lines.
TEST(KIVLabelTest, LinesJoinWithoutSeparatorAndSplitAtLineBreaks)
{
    TKIVLabel label;
    label.SetLines({"  Erste ", "Zweite  "});
    EXPECT_EQ(label.Caption(), "Erste Zweite");
    label.SetCaption("a\r\nb\nc");
    EXPECT_EQ(label.Lines(), QStringList({"a", "b", "c"}));
}

// Entering underlines the link and shows the hand cursor, and leaving undoes both; a disabled
// label ignores entering.
TEST(KIVLabelTest, LinkUnderlinesWithHandCursorWhileTheMouseIsInside)
{
    TKIVLabel label;
    label.SetKind(TCustomKIVLabel::lkLink);
    EXPECT_EQ(label.FontColor(), 0xA65300);

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.Font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_FALSE(label.Font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);

    label.setEnabled(false);
    QApplication::sendEvent(&label, &enter);
    EXPECT_FALSE(label.Font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

// Anti-aliasing is off so pixels carry the exact text colour. The description and link kinds each
// have their own colour, and a disabled link turns grey unless custom link colours are enabled.
TEST(KIVLabelTest, TextColoursFollowKindAndState)
{
    QWidget parent;
    parent.resize(200, 50);
    auto* label = new TKIVLabel(&parent);
    label->SetAutoSize(false);
    label->setGeometry(0, 0, 150, 30);
    label->SetColor(0xFFFFFF);
    QFont font = label->Font();
    font.setPixelSize(20);
    font.setStyleStrategy(QFont::NoAntialias); // pure text colour, no blended edges
    label->SetFont(font);
    label->SetCaption("IIIII HHHHH");

    label->SetKind(TCustomKIVLabel::lkDescription);
    EXPECT_TRUE(HasPixel(label->grab().toImage(), 0x8C766C));

    label->SetKind(TCustomKIVLabel::lkLink);
    QImage enabled = label->grab().toImage();
    EXPECT_TRUE(HasPixel(enabled, 0xA65300));
    EXPECT_FALSE(HasPixel(enabled, 0x808080));

    label->setEnabled(false);
    QImage disabled = label->grab().toImage();
    EXPECT_TRUE(HasPixel(disabled, 0x808080));
    EXPECT_FALSE(HasPixel(disabled, 0xA65300));

    label->CustomLinkColors().SetEnabled(true);
    label->CustomLinkColors().SetDisabled(0x0000C0);
    EXPECT_TRUE(HasPixel(label->grab().toImage(), 0x0000C0));
}

// A new label keeps the green underneath. Setting a colour clears ParentColor and paints white.
TEST(KIVLabelTest, ParentColorPaintsNoBackground)
{
    const TFixedTextMeasurer measure; // writes nothing: only the background shows
    const TScopedTextMeasurer installed(measure);
    TKIVLabel label;
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(10, 10), QColor(Qt::green).rgb());

    label.SetColor(0xFFFFFF);
    EXPECT_FALSE(label.ParentColor());
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
}

// The component's text is drawn while Caption stays empty. Destroying the component clears the
// label's pointer, and painting afterwards draws nothing.
TEST(KIVLabelTest, ShowsTheEncipheredTextAndForgetsADestroyedComponent)
{
    const TFixedTextMeasurer measure;
    const TScopedTextMeasurer installed(measure);
    TKIVLabel label;
    label.SetAutoSize(false);
    auto enc = std::make_unique<TKivEncText>();
    enc->SetText("Geheim");
    label.SetEncText(enc.get());
    label.grab();
    ASSERT_FALSE(measure.Writes.empty());
    EXPECT_EQ(measure.Writes.back().Text, "Geheim");
    EXPECT_TRUE(label.Caption().isEmpty());

    enc.reset();
    EXPECT_EQ(label.EncText(), nullptr);
    label.grab(); // no crash, nothing left to show
}

} // namespace
