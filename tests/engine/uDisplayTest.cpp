/*
 * Tests TDisplay, the font, frame and colour settings of a report element: its defaults, the
 * report font its font converts to, in-place Assign, a formatter that holds a copy and pastes it,
 * the font style names in German and English, and persistence with the texts of its published
 * properties. StyledDisplay builds a fresh display that differs from the defaults in every field,
 * so an equality check against it proves each field was carried over. The style-name test first
 * loads a reduced translation table. It then switches the interface language around each check and
 * restores it afterwards.
 */
#include "engine/uDisplay.h"

#include "rtl/System.h"
#include "rtl/Translation.h"
#include "support/PersistentRoundTrip.h"

#include <QFont>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace {

// Each call returns a new value, so a test may change its own copy and still compare against an
// unchanged StyledDisplay(). The family is one that may not resolve on the machine, which shows
// the stored name is kept as given.
TDisplay StyledDisplay()
{
    TDisplay d;
    d.Font().SetName(QStringLiteral("Some Family That Is Not Installed"));
    d.Font().SetSize(14);
    d.Font().SetStyle({fsBold, fsStrikeOut});
    d.Font().SetColor(0x0000FF);
    d.SetFrame({linTop});
    d.SetFrameColor(0x123456);
    d.SetBgColor(-16777201);
    return d;
}

/// Loads the program's English texts of this unit's style names, and only
/// those, so the translation table other tests see stays as it was.
void LoadStyleNameTranslations()
{
    pugi::xml_document program;
    // QM_SOURCE_DIR is a build-time path to the source tree. An ASSERT in this void helper leaves
    // only the helper, not the test.
    ASSERT_TRUE(program.load_file(QM_SOURCE_DIR "/resources/languages.xml"));
    pugi::xml_document subset;
    pugi::xml_node root = subset.append_child("Translation");
    // Items are matched by their German text because the expected strings below use it. Each
    // matching Item is copied whole, with all its language children.
    const QStringList german{"Normal", "Fett", "Kursiv", "Unterstrichen", "Durchgestrichen"};
    for (const pugi::xml_node item : program.child("Translation").children("Item"))
        if (german.contains(QString::fromUtf8(item.child_value("lngDe"))))
            root.append_copy(item);
    // The temporary directory and its file are deleted when this function returns, so Load is
    // called while they still exist.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("languages.xml"));
    ASSERT_TRUE(subset.save_file(fileName.toUtf8().constData()));
    LanguageManager().Load(fileName);
}

/// Runs the body with the interface language set, then restores the old one.
template <class F> void InLanguage(TLanguageType language, F body)
{
    // The bodies given here use only EXPECT, which does not leave the lambda, so the old language
    // is always set back.
    const TLanguageType before = LanguageManager().Language();
    LanguageManager().SetLanguage(language);
    body();
    LanguageManager().SetLanguage(before);
}

} // namespace

TEST(uDisplayTest, Defaults)
{
    // A default-constructed QFont is registered as the system font, and a new TDisplay takes its
    // family as the font name, which must not be empty.
    QFont systemFont;
    SetSystemFont(systemFont);
    const TDisplay d;
    EXPECT_EQ(d.Font().Name(), systemFont.family());
    EXPECT_FALSE(d.Font().Name().isEmpty());
    EXPECT_EQ(d.Font().Size(), 10);
    EXPECT_TRUE(d.Font().Style().Empty());
    EXPECT_EQ(d.Font().Color(), -16777208);
    EXPECT_EQ(d.Frame(), TFrame::All());
    EXPECT_EQ(d.FrameColor(), 0x808080);
    EXPECT_EQ(d.BgColor(), 0xFFFFFF);
    EXPECT_EQ(ColorToQColor(d.BgColor()), QColor(Qt::white));
}

TEST(uDisplayTest, FontKeepsItsStoredFamilyAndGivesTheReportFont)
{
    const TDisplay d = StyledDisplay();
    const rpt::FontSpec fontSpec = d.Font().ToFontSpec();
    EXPECT_EQ(fontSpec.family, QStringLiteral("Some Family That Is Not Installed"));
    EXPECT_EQ(fontSpec.pointSize, 14.0);
    EXPECT_TRUE(fontSpec.bold);
    EXPECT_FALSE(fontSpec.italic);
    EXPECT_FALSE(fontSpec.underline);
    EXPECT_TRUE(fontSpec.strikeOut);
}

TEST(uDisplayTest, AssignCopiesEverything)
{
    const TDisplay source = StyledDisplay();
    TDisplay target;
    // The reference is taken before Assign to show that Assign copies into the target's existing
    // font object rather than replacing it, so earlier references stay valid and see the new
    // values.
    TFont& ownedFont = target.Font();
    target.Assign(source);
    EXPECT_EQ(target, source);
    EXPECT_EQ(&target.Font(), &ownedFont);
    EXPECT_EQ(ownedFont.Name(), source.Font().Name());
}

TEST(uDisplayTest, FormatterCopiesAndApplies)
{
    TDisplayFormatter formatter;
    EXPECT_FALSE(formatter.HasFormat());
    TDisplay source = StyledDisplay();
    formatter.SetFormat(source);
    EXPECT_TRUE(formatter.HasFormat());
    // The comparison is with a fresh StyledDisplay(), not with source, so a formatter that kept a
    // link to source would fail here.
    source.SetBgColor(0); // the held copy is separate
    TDisplay target;
    formatter.CopyFormatTo(target);
    EXPECT_EQ(target, StyledDisplay());
}

TEST(uDisplayTest, FontStyleNamesInBothLanguages)
{
    // The styles are listed in an order different from the expected text, e.g. {fsStrikeOut,
    // fsItalic} gives "Kursiv, Durchgestrichen", so names follow a fixed style order, not
    // insertion order. The empty set gives "Normal".
    const struct {
        TFontStyles Styles;
        const char* German;
        const char* English;
    } cases[] = {
        {{}, "Normal", "Normal"},
        {{fsBold, fsUnderline}, "Fett, Unterstrichen", "Bold, Underline"},
        {{fsStrikeOut, fsItalic}, "Kursiv, Durchgestrichen", "Italic, Strikeout"},
        {TFontStyles::All(), "Fett, Kursiv, Unterstrichen, Durchgestrichen",
         "Bold, Italic, Underline, Strikeout"},
    };
    LoadStyleNameTranslations();
    for (const auto& c : cases) {
        TDisplay d;
        d.Font().SetStyle(c.Styles);
        InLanguage(lngDe, [&] { EXPECT_EQ(d.FontStyleNames(), QString::fromUtf8(c.German)); });
        InLanguage(lngEn, [&] { EXPECT_EQ(d.FontStyleNames(), QString::fromUtf8(c.English)); });
    }
}

TEST(uDisplayTest, RoundTripOfFontAndDisplay)
{
    const TDisplay source = StyledDisplay();
    TDisplay target;
    // The font is round-tripped on its own first because PropertyNames below shows it persists as
    // a separate object with its own four properties. The final equality covers both round trips.
    qmtest::RoundTrip(source.Font(), target.Font());
    qmtest::RoundTrip(source, target);
    EXPECT_EQ(target, source);
    // Sets persist as their enum names joined by commas with no spaces, and colours as signed
    // decimal text.
    EXPECT_EQ(source.GetPropertyText(u"Frame"), QStringLiteral("linTop"));
    EXPECT_EQ(source.Font().GetPropertyText(u"Style"), QStringLiteral("fsBold,fsStrikeOut"));
    EXPECT_EQ(source.GetPropertyText(u"BgColor"), QStringLiteral("-16777201"));
    EXPECT_EQ(qmtest::PropertyNames(source), (QStringList{"Frame", "FrameColor", "BgColor"}));
    EXPECT_EQ(qmtest::PropertyNames(source.Font()), (QStringList{"Name", "Size", "Style", "Color"}));
}
