/*
 * Checks the page-element settings of a report. TPeInfoDict holds one info object per
 * TPageElement, reached either through Item with an element or through typed accessors that return
 * the same objects. The tests cover each object's defaults, the title's row count, copying with
 * Assign, and saving and reloading by published property name. Assign copies settings but keeps
 * each object's own name and caption, and the dictionary's Assign copies into its own element
 * objects.
 */
#include "engine/uPeInfo.h"
#include "engine/uPeInfoDict.h"

#include "rtl/Translation.h"
#include "support/PersistentRoundTrip.h"

#include <gtest/gtest.h>

TEST(uPeInfoTest, NamesCaptionsAndClassesOfTheEightElements)
{
    const struct {
        TPageElement Element;
        const char* Name;
        const char* Caption;
    } cases[] = {
        {peNone, "", ""},
        {peTitle, "Title", "Titel"},
        {peColumnHeader, "ColumnHeader", "Spaltenkopf"},
        {peFolderInfo, "FolderInfo", "Zeilen mit Ordnerinformationen"},
        {peFolderSummary, "FolderSummary", "Ordnerdetails (Zusammenfassung)"},
        {peFileInfo, "FileInfo", "Zeilen mit Dateiinformationen"},
        {peHeader, "Header", "Kopfzeile"},
        {peFooter, "Footer", "Fußzeile"},
    };
    // Captions are translated, so the language is set to German for the checks and the previous
    // one is put back afterwards.
    const TLanguageType before = LanguageManager().Language();
    LanguageManager().SetLanguage(lngDe);
    TPeInfoDict dict;
    for (const auto& c : cases) {
        EXPECT_EQ(dict.Item(c.Element).Name(), QString::fromUtf8(c.Name));
        EXPECT_EQ(dict.Item(c.Element).Caption(), QString::fromUtf8(c.Caption));
        // Every element starts checked except the folder summary.
        EXPECT_EQ(dict.Item(c.Element).Checked(), c.Element != peFolderSummary) << c.Name;
    }
    LanguageManager().SetLanguage(before);
    // The typed accessors hand out the very objects Item returns, not copies.
    EXPECT_EQ(&dict.PeInfoTitle(), &dict.Item(peTitle));
    EXPECT_EQ(&dict.PeInfoFolderInfo(), &dict.Item(peFolderInfo));
    EXPECT_EQ(&dict.PeInfoFolderSummary(), &dict.Item(peFolderSummary));
    EXPECT_EQ(&dict.PeInfoFooter(), &dict.Item(peFooter));
}

TEST(uPeInfoTest, Defaults)
{
    const TPeInfoDict dict;
    const TTitleInfo& title = dict.PeInfoTitle();
    EXPECT_EQ(title.HeadLine(), QStringLiteral("Quillmere Report"));
    EXPECT_TRUE(title.ShowDate());
    EXPECT_TRUE(title.ShowSummary());
    EXPECT_EQ(title.Display().Font().Color(), 0x226C35);
    EXPECT_EQ(title.Display().Font().Style(), TFontStyles{fsItalic});
    EXPECT_EQ(title.Display().FrameColor(), 0xAAAAAA);
    EXPECT_EQ(title.Display().BgColor(), 0xFFFFFF);

    EXPECT_EQ(dict.PeInfoColumnHeader().Display().BgColor(), 0xC1E0F2);
    EXPECT_EQ(dict.PeInfoColumnHeader().Display().FrameColor(), 0x808080);

    const TFolderSummaryInfo& summary = dict.PeInfoFolderSummary();
    EXPECT_TRUE(summary.InclFolderCount() && summary.InclFileCount() && summary.InclSize());
    EXPECT_EQ(summary.Display().BgColor(), 0xF5F1ED);

    const TFolderInfo& folder = dict.PeInfoFolderInfo();
    EXPECT_TRUE(folder.ShowFileCount());
    EXPECT_TRUE(folder.ShowEmptyLines());
    EXPECT_FALSE(folder.ShowIcon());
    // Folder and file rows share the default icon size 75, while their icons are off.
    EXPECT_EQ(folder.IconSize(), 75);
    EXPECT_EQ(folder.Display().BgColor(), 0xDFF8F9);

    const TFileInfo& file = dict.PeInfoFileInfo();
    EXPECT_FALSE(file.ShowEmptyLines());
    EXPECT_FALSE(file.ShowIcon());
    EXPECT_EQ(file.IconSize(), 75);
    EXPECT_EQ(file.Display().FrameColor(), 0x8C8C8C);

    // The default texts follow the system language, whatever the interface shows.
    const bool german = TLanguageManager::GetSystemLanguageType() == lngDe;
    // Header and footer texts are chosen from the system language when the dictionary is built, so
    // the expected value depends on the machine running the test.
    EXPECT_EQ(dict.PeInfoHeader().HeaderText(),
              german ? QStringLiteral("Kopfzeile") : QStringLiteral("Header"));
    EXPECT_EQ(dict.PeInfoFooter().FooterText(),
              german ? QStringLiteral("Fußzeile") : QStringLiteral("Footer"));
    EXPECT_TRUE(dict.PeInfoHeader().PrintOnFirstPage());
    EXPECT_TRUE(dict.PeInfoFooter().ShowPageCount());
    // Header and footer share the same frame and background colours, checked through the common
    // base type.
    for (const TPeInfo* info : {static_cast<const TPeInfo*>(&dict.PeInfoHeader()),
                                static_cast<const TPeInfo*>(&dict.PeInfoFooter())}) {
        EXPECT_EQ(info->Display().FrameColor(), 0xCCA080);
        EXPECT_EQ(info->Display().BgColor(), 0xFBF9F4);
    }
}

TEST(uPeInfoTest, TitleRowCount)
{
    const struct {
        const char* HeadLine;
        bool ShowDate;
        bool ShowSummary;
        int Rows;
    } cases[] = {
        {"", false, false, 0}, {"x", false, false, 1}, {"", true, false, 1},
        {"", false, true, 1},  {"x", true, false, 2},  {"x", true, true, 3},
    };
    // A non-empty headline, the date and the summary each add one row: "x" with date and summary
    // gives 3, and all three off gives 0.
    for (const auto& c : cases) {
        TTitleInfo title;
        title.SetHeadLine(QString::fromUtf8(c.HeadLine));
        title.SetShowDate(c.ShowDate);
        title.SetShowSummary(c.ShowSummary);
        EXPECT_EQ(title.GetRowCount(), c.Rows) << c.HeadLine << c.ShowDate << c.ShowSummary;
    }
}

TEST(uPeInfoTest, AssignCopiesSettingsButNeverNameOrCaption)
{
    THeaderInfo source;
    source.SetHeaderText(QStringLiteral("Mein Kopf"));
    source.SetPrintOnFirstPage(false);
    source.SetChecked(false);
    source.Display().SetBgColor(0x010203);

    THeaderInfo target;
    // Checked and the display settings are copied along with the header's own fields.
    target.Assign(source);
    EXPECT_EQ(target.HeaderText(), QStringLiteral("Mein Kopf"));
    EXPECT_FALSE(target.PrintOnFirstPage());
    EXPECT_FALSE(target.Checked());
    EXPECT_EQ(target.Display(), source.Display());

    // Into another class only the base part is copied.
    TFooterInfo footer;
    footer.Assign(source);
    // The footer keeps its own name and caption; Checked comes from the header, while
    // ShowPageCount, which the header lacks, keeps its default of true.
    EXPECT_EQ(footer.Name(), QStringLiteral("Footer"));
    EXPECT_EQ(footer.Caption(), Translate(QStringLiteral("Fußzeile")));
    EXPECT_FALSE(footer.Checked());
    EXPECT_TRUE(footer.ShowPageCount());
}

TEST(uPeInfoTest, DictAssignIsDeep)
{
    TPeInfoDict source;
    source.PeInfoTitle().SetHeadLine(QStringLiteral("Urlaub 2026"));
    source.PeInfoTitle().SetShowDate(false);
    source.PeInfoFolderSummary().SetChecked(true);
    source.PeInfoFolderSummary().SetInclSize(false);
    source.PeInfoFolderInfo().SetIconSize(120);
    source.PeInfoFileInfo().SetShowIcon(true);
    source.PeInfoHeader().SetHeaderText(QStringLiteral("Kopf"));
    source.PeInfoFooter().SetShowPageCount(false);
    // The font size sits two objects deep, so this checks that Display and its Font are copied as
    // well.
    source.PeInfoColumnHeader().Display().Font().SetSize(20);

    TPeInfoDict copy;
    copy.Assign(source);
    EXPECT_EQ(copy.PeInfoTitle().HeadLine(), QStringLiteral("Urlaub 2026"));
    EXPECT_FALSE(copy.PeInfoTitle().ShowDate());
    EXPECT_TRUE(copy.PeInfoFolderSummary().Checked());
    EXPECT_FALSE(copy.PeInfoFolderSummary().InclSize());
    EXPECT_EQ(copy.PeInfoFolderInfo().IconSize(), 120);
    EXPECT_TRUE(copy.PeInfoFileInfo().ShowIcon());
    EXPECT_EQ(copy.PeInfoHeader().HeaderText(), QStringLiteral("Kopf"));
    EXPECT_FALSE(copy.PeInfoFooter().ShowPageCount());
    EXPECT_EQ(copy.PeInfoColumnHeader().Display().Font().Size(), 20);
    EXPECT_EQ(copy.PeInfoFolderInfo().Name(), QStringLiteral("FolderInfo"));

    // Each element and its Display are separate objects in the copy, so the later edits to the
    // copy must not show up in the source.
    for (std::size_t i = 0; i < EnumCount<TPageElement>(); ++i) {
        const TPageElement e = *EnumFromOrdinal<TPageElement>(i);
        EXPECT_NE(&copy.Item(e), &source.Item(e));
        EXPECT_NE(&copy.Item(e).Display(), &source.Item(e).Display());
    }
    copy.PeInfoTitle().SetHeadLine(QStringLiteral("anders"));
    copy.PeInfoColumnHeader().Display().Font().SetSize(8);
    EXPECT_EQ(source.PeInfoTitle().HeadLine(), QStringLiteral("Urlaub 2026"));
    EXPECT_EQ(source.PeInfoColumnHeader().Display().Font().Size(), 20);
}

TEST(uPeInfoTest, RoundTripOfEveryTable)
{
    TPeInfoDict source;
    // The headline holds characters that text formats commonly escape, and every other value set
    // here differs from its default, so a reload that fell back to defaults would be noticed.
    source.PeInfoTitle().SetHeadLine(QStringLiteral("Ü & <x>"));
    source.PeInfoTitle().SetShowSummary(false);
    source.PeInfoTitle().SetChecked(false);
    source.PeInfoFolderSummary().SetInclFolderCount(false);
    source.PeInfoFolderSummary().SetChecked(true);
    source.PeInfoFolderInfo().SetShowEmptyLines(false);
    source.PeInfoFolderInfo().SetIconSize(-3);
    source.PeInfoFileInfo().SetShowEmptyLines(true);
    source.PeInfoFileInfo().SetIconSize(200);
    source.PeInfoHeader().SetHeaderText(QString());
    source.PeInfoHeader().SetPrintOnFirstPage(false);
    source.PeInfoFooter().SetFooterText(QStringLiteral("Seite"));
    source.PeInfoColumnHeader().SetChecked(false);

    TPeInfoDict target;
    for (std::size_t i = 0; i < EnumCount<TPageElement>(); ++i) {
        const TPageElement e = *EnumFromOrdinal<TPageElement>(i);
        // Each element is saved and loaded on its own, then every published property is compared
        // as text between source and target.
        qmtest::RoundTrip(source.Item(e), target.Item(e));
        for (const TPropertyInfo& p : source.Item(e).PublishedProperties())
            EXPECT_EQ(target.Item(e).GetPropertyText(p.Name), source.Item(e).GetPropertyText(p.Name))
                << source.Item(e).Name().toStdString() << " " << p.Name.toStdString();
    }
    EXPECT_EQ(target.PeInfoTitle().HeadLine(), QStringLiteral("Ü & <x>"));
    // An empty header text stays empty on reload and does not take the default text.
    EXPECT_TRUE(target.PeInfoHeader().HeaderText().isEmpty());
    // A negative icon size is kept as set when loaded.
    EXPECT_EQ(target.PeInfoFolderInfo().IconSize(), -3);
    EXPECT_EQ(qmtest::PropertyNames(target.PeInfoTitle()),
              (QStringList{"Checked", "HeadLine", "ShowDate", "ShowSummary"}));
    EXPECT_EQ(qmtest::PropertyNames(target.PeInfoFolderSummary()),
              (QStringList{"Checked", "InclFolderCount", "InclFileCount", "InclSize"}));
    // The column header publishes only Checked; its display settings are not among the names it
    // lists.
    EXPECT_EQ(qmtest::PropertyNames(target.PeInfoColumnHeader()), (QStringList{"Checked"}));
}
