/*
 * Tests the column model behind report output: the catalogue of selectable columns, defaults per
 * file property, alignment names and persistence. It also covers width arithmetic in report pixels
 * and user length units, list editing, and the check that compares the total width with the usable
 * page width and answers through the messenger. Behaviour that depends on export type, page or
 * width calculator goes through global TColumnHooks. Tests therefore install their own hooks with
 * ScopedHooks, which puts back the previous hooks and length unit afterwards. AnswerRecorder
 * catches the width check's answers, registered with the messenger only while it lives.
 */
#include "engine/uColumns.h"

#include "engine/uMessages.h"
#include "engine/uUser.h"
#include "fileprops/uFilePropertyGroups.h"
#include "platform/report/ReportMeasure.h"
#include "rtl/Translation.h"
#include "support/PersistentRoundTrip.h"

#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

/// Installs hooks and the options' length unit for one test and puts the
/// previous hooks (the global profile's) and the unit back afterwards.
class ScopedHooks {
public:
    explicit ScopedHooks(TColumnHooks AHooks = {}, TTypeUnit AUnit = typMillimeter)
        : FHooksBefore(ColumnHooks()), FUnitBefore(Options().TypeUnit())
    {
        SetColumnHooks(std::move(AHooks));
        Options().SetTypeUnit(AUnit);
    }
    ~ScopedHooks()
    {
        SetColumnHooks(FHooksBefore);
        Options().SetTypeUnit(FUnitBefore);
    }
    // Copying is deleted so the restore in the destructor runs exactly once per scope.
    ScopedHooks(const ScopedHooks&) = delete;
    ScopedHooks& operator=(const ScopedHooks&) = delete;

private:
    TColumnHooks FHooksBefore;
    TTypeUnit FUnitBefore;
};

// The returned hooks report a fixed export type and page and leave AutoWidth unset; a default
// TColumnPage is portrait with margins of 10.
TColumnHooks Hooks(TExportType AType, TColumnPage APage = {})
{
    TColumnHooks hooks;
    hooks.ExportType = [AType] { return AType; };
    hooks.Page = [APage] { return APage; };
    return hooks;
}

/// Records the width check's answers (2034 and 2035) while it lives.
struct AnswerRecorder : IReceiveMessages {
    std::vector<TMsgInfo> answers;
    AnswerRecorder() { Messenger().AddReceiver(this); }
    ~AnswerRecorder() override { Messenger().RemoveReceiver(this); }
    void OnMessage(const TMsgInfo& AMsg) override
    {
        // Only the two width answers are kept; other messenger traffic is ignored.
        if (AMsg.Msg == msgColumnsWiderThanPage || AMsg.Msg == msgColumnsFitPage)
            answers.push_back(AMsg);
    }
};

/// The recorded answers that say the columns are wider than the page.
std::vector<TMsgInfo> WiderAnswers(const AnswerRecorder& ARecorder)
{
    std::vector<TMsgInfo> wider;
    for (const TMsgInfo& answer : ARecorder.answers)
        if (answer.Msg == msgColumnsWiderThanPage)
            wider.push_back(answer);
    return wider;
}

/// Appends one column per width (all showing the name; the kind does not matter here).
void AddColumns(TColumnInfoList& AList, const std::vector<int>& AWidths)
{
    for (const int width : AWidths)
        AList.Add(sokName).SetWidth(width);
}

/// The one answer of a width check of the list.
TMsgInfo CheckAnswer(const TColumnInfoList& AList)
{
    AnswerRecorder recorder;
    AList.CheckWidthValidity();
    // Exactly one answer is expected; if none came, an empty message is returned so the caller's
    // checks fail without reading an empty vector.
    EXPECT_EQ(recorder.answers.size(), 1u);
    return recorder.answers.empty() ? TMsgInfo{} : recorder.answers.front();
}

/// Loads the program's English texts of these German texts, and only those, so
/// the translation table other tests see stays as it was.
void LoadTranslations(const QStringList& AGerman)
{
    pugi::xml_document program;
    ASSERT_TRUE(program.load_file(QM_SOURCE_DIR "/resources/languages.xml"));
    pugi::xml_document subset;
    pugi::xml_node root = subset.append_child("Translation");
    for (const pugi::xml_node item : program.child("Translation").children("Item"))
        if (AGerman.contains(QString::fromUtf8(item.child_value("lngDe"))))
            root.append_copy(item);
    // The temporary directory and its file are removed when this function returns, so Load has to
    // read the file during the call.
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("languages.xml"));
    ASSERT_TRUE(subset.save_file(fileName.toUtf8().constData()));
    LanguageManager().Load(fileName);
}

/// Runs the body with the interface language set, then restores the old one.
template <class F> void InLanguage(TLanguageType ALanguage, F ABody)
{
    const TLanguageType before = LanguageManager().Language();
    LanguageManager().SetLanguage(ALanguage);
    ABody();
    LanguageManager().SetLanguage(before);
}

std::vector<int> Widths(const TColumnInfoList& AList)
{
    std::vector<int> widths;
    for (const auto& info : AList)
        widths.push_back(info->Width());
    return widths;
}

} // namespace

TEST(uColumnsTest, CatalogueHoldsTheFiveGroupsInOrderAndStaysSilent)
{
    const TColumnInfoList& catalogue = ColumnCatalogue();
    struct Group {
        const char* caption;
        int id;
        const TFilePropertyGroups::TList& list;
    };
    const Group groups[] = {
        {"Allgemein", 0, FilePropertyGroups().GeneralList()},
        {"Exif-Daten", 1, FilePropertyGroups().ExifList()},
        {"IPTC-Daten", 2, FilePropertyGroups().IptcList()},
        {"Bild-Daten", 3, FilePropertyGroups().ImageList()},
        {"Audio-Daten", 4, FilePropertyGroups().AudioList()},
    };
    // 8 + 11 + 10 + 5 + 8 makes 42 columns, one per property of the five group lists in that
    // order.
    ASSERT_EQ(catalogue.Count(), 8 + 11 + 10 + 5 + 8);
    int index = 0;
    for (const Group& group : groups) {
        for (const TFileProperty kind : group.list) {
            // Each catalogue column carries its group's German caption and index as CatName and
            // CatID, and width 100 with left alignment regardless of the property's own defaults.
            const TColumnInfo& info = catalogue[index++];
            EXPECT_EQ(info.CatName(), QString::fromUtf8(group.caption)) << index;
            EXPECT_EQ(info.CatID(), group.id) << index;
            EXPECT_EQ(info.Kind(), kind) << index;
            EXPECT_EQ(info.Width(), 100) << index;
            EXPECT_EQ(info.Alignment(), taLeftJustify) << index;
        }
    }
    // Spot checks by hand of where each group starts and what it leaves out.
    EXPECT_EQ(catalogue[0].Kind(), sokName);
    EXPECT_EQ(catalogue[8].Kind(), sokExifDate);
    EXPECT_EQ(catalogue[11].Kind(), sokExifArtist);
    EXPECT_EQ(catalogue[19].Kind(), sokIptcObjectName);
    EXPECT_EQ(catalogue[29].Kind(), sokImageWidth);
    EXPECT_EQ(catalogue[34].Kind(), sokAudioArtist);
    EXPECT_EQ(catalogue[41].Kind(), sokAudioBitrate);
    EXPECT_FALSE(catalogue.ContainsFileProperty(sokFileCount));
    EXPECT_FALSE(catalogue.ContainsFileProperty(sokFolderCount));
    // The catalogue's notifier is inactive, unlike that of a list built as Listening.
    EXPECT_FALSE(catalogue.Notifier().Active());
}

TEST(uColumnsTest, NewColumnsTakeTheDefaultWidthAndAlignmentOfTheirProperty)
{
    const struct {
        TFileProperty kind;
        int width;
        TAlignment alignment;
    } cases[] = {
        {sokSize, 20, taRightJustify},
        {sokFileAttributes, 50, taCenter},
        {sokFullPath, 90, taLeftJustify},
        {sokName, 60, taLeftJustify},
        {sokPath, 70, taLeftJustify},
        {sokExtension, 50, taLeftJustify},
        {sokCreationDate, 40, taRightJustify},
        {sokExifDate, 40, taRightJustify},
        {sokExifImageWidth, 20, taRightJustify},
        {sokAudioYear, 20, taRightJustify},
        {sokExifFlashFired, 50, taLeftJustify},
        {sokHasExifData, 40, taLeftJustify},
        {sokNone, 40, taLeftJustify},
    };
    TColumnInfoList list;
    for (const auto& c : cases) {
        // Add takes width and alignment from the kind, so size, dates and numeric values come out
        // right-aligned and attributes centred; sokNone gets 40 and left alignment.
        const TColumnInfo& info = list.Add(c.kind);
        EXPECT_EQ(info.Width(), c.width) << EnumToName(c.kind).toStdString();
        EXPECT_EQ(info.Alignment(), c.alignment) << EnumToName(c.kind).toStdString();
        EXPECT_FALSE(info.AutoWidth());
        EXPECT_EQ(info.Display(), TDisplay());
    }
    // A default-constructed column keeps the generic width 100, unlike the per-kind defaults from
    // Add.
    const TColumnInfo plain;
    EXPECT_EQ(plain.Width(), 100);
    EXPECT_EQ(plain.Kind(), sokNone);
    EXPECT_EQ(plain.Alignment(), taLeftJustify);
}

TEST(uColumnsTest, AlignmentNamesInBothLanguages)
{
    LoadTranslations({"Links", "Rechts", "Zentriert"});
    const struct {
        TAlignment alignment;
        const char* german;
        const char* english;
        const char* stored;
    } cases[] = {
        {taLeftJustify, "Links", "Left", "taLeftJustify"},
        {taRightJustify, "Rechts", "Right", "taRightJustify"},
        {taCenter, "Zentriert", "Centred", "taCenter"},
    };
    for (const auto& c : cases) {
        TColumnInfo info(sokName);
        info.SetAlignment(c.alignment);
        // The member form follows the current language; the static overload takes an alignment
        // directly.
        InLanguage(lngDe, [&] { EXPECT_EQ(info.GetHAlignAsString(), QString::fromUtf8(c.german)); });
        InLanguage(lngEn, [&] {
            EXPECT_EQ(TColumnInfo::GetHAlignAsString(c.alignment), QString::fromUtf8(c.english));
        });
        // The stored text is the enumerator name and does not change with the language.
        EXPECT_EQ(info.GetPropertyText(u"Alignment"), QString::fromUtf8(c.stored));
    }
}

TEST(uColumnsTest, PublishedPropertiesRoundTrip)
{
    // Constructor arguments are category name, category ID, kind and width.
    TColumnInfo source(QStringLiteral("Exif-Daten"), 1, sokExifCameraModel, 33);
    source.SetAlignment(taCenter);
    source.SetCaption(QStringLiteral("Kamera"));
    source.SetAutoWidth(true);
    TColumnInfo target;
    qmtest::RoundTrip(source, target);
    // Published property order, which fixes the order in the stored file.
    EXPECT_EQ(qmtest::PropertyNames(source),
              (QStringList{"CatName", "CatID", "Kind", "Width", "Alignment", "Caption", "AutoWidth"}));
    EXPECT_EQ(target.CatName(), QStringLiteral("Exif-Daten"));
    EXPECT_EQ(target.CatID(), 1);
    EXPECT_EQ(target.Kind(), sokExifCameraModel);
    EXPECT_EQ(target.Width(), 33);
    EXPECT_EQ(target.Alignment(), taCenter);
    EXPECT_EQ(target.Caption(), QStringLiteral("Kamera"));
    EXPECT_TRUE(target.AutoWidth());
    EXPECT_EQ(source.GetPropertyText(u"Kind"), QStringLiteral("sokExifCameraModel"));
}

TEST(uColumnsTest, WidthsInReportPixelsAndMillimetres)
{
    ScopedHooks hooks(Hooks(expPdf));
    TColumnInfoList list;
    // An empty list has zero width in both forms.
    EXPECT_EQ(list.GetTotalColumnsWidth(), 0.0);
    EXPECT_EQ(list.GetColumnsWidthAsMM(), 0);
    AddColumns(list, {110, 20, 40, 20});
    // Widths are held in the user unit, millimetres here, and totalled in report pixels at 3.77953
    // per millimetre, so 190 mm give 718.1107.
    EXPECT_NEAR(list.GetTotalColumnsWidth(), 190 * 3.77953, 1e-9);
    EXPECT_NEAR(list.GetColumnsWidthAsMMExt(), 190.0, 1e-9);
    EXPECT_EQ(list.GetColumnsWidthAsMM(), 190);
    EXPECT_EQ(list.GetColumnsWidthAsPx(), 719); // 718.1107 rounded up
    // 37 mm comes back from report pixels a hair above 37 and still counts as 37.
    TColumnInfoList single;
    AddColumns(single, {37});
    EXPECT_EQ(single.GetColumnsWidthAsMM(), 37);
}

TEST(uColumnsTest, WidthsFollowTheUserLengthUnit)
{
    const struct {
        TTypeUnit unit;
        int width;
        double millimetres;
    } cases[] = {
        {typMillimeter, 20, 20.0},
        {typCentimeter, 2, 20.0},
        {typInch, 2, 50.8},
        {typPoint, 100, 35.27777},
    };
    for (const auto& c : cases) {
        ScopedHooks hooks(Hooks(expPdf), c.unit);
        const TColumnInfo info(QString(), 0, sokName, c.width);
        // Width is in the current unit: 2 cm are 20 mm, 2 in are 50.8 mm and 100 pt are 100 / 72 x
        // 25.4 = 35.278 mm, each times 3.77953 in report pixels. The caption shows the raw number.
        EXPECT_NEAR(info.WidthAsExtended(), c.millimetres * 3.77953, 1e-6) << c.unit;
        EXPECT_EQ(info.GetWidthColumnCaption(), QString::number(c.width));
    }
}

TEST(uColumnsTest, CsvAndAutomaticWidthsComeFromTheWidthCalculator)
{
    TColumnHooks hooks = Hooks(expCsv);
    // The calculator answers in report pixels: 100 for names, the pixels of 37 mm for everything
    // else.
    hooks.AutoWidth = [](TFileProperty AKind) { return AKind == sokName ? 100.0 : 37 * 3.77953; };
    ScopedHooks scoped(hooks);
    TColumnInfoList list;
    list.Add(sokName).SetWidth(110);
    list.Add(sokSize).SetAutoWidth(true);
    // 100 px are 26.46 mm, rounded up 27; 37 mm through report pixels stays 37.
    EXPECT_EQ(list[0].GetWidthColumnCaption(), QStringLiteral("Auto (27)"));
    EXPECT_EQ(list[1].GetWidthColumnCaption(), QStringLiteral("Auto (37)"));
    // Under CSV every column uses the calculator, even one without AutoWidth, and its pixels are
    // taken as they are.
    EXPECT_EQ(list[0].WidthAsExtended(), 100.0);
    EXPECT_NEAR(list.GetTotalColumnsWidth(), 100.0 + 37 * 3.77953, 1e-9);

    hooks.ExportType = [] { return expPdf; };
    SetColumnHooks(hooks);
    // Under PDF only the column marked AutoWidth still uses the calculator; the other goes back to
    // its own 110.
    EXPECT_EQ(list[0].GetWidthColumnCaption(), QStringLiteral("110"));
    EXPECT_EQ(list[1].GetWidthColumnCaption(), QStringLiteral("Auto (37)"));
    EXPECT_NEAR(list[0].WidthAsExtended(), 110 * 3.77953, 1e-9);
}

TEST(uColumnsTest, RemoveDeletesTheLaterColumnOfAPropertyShownTwice)
{
    TColumnInfoList list;
    list.Add(sokName).SetWidth(1);
    list.Add(sokSize).SetWidth(2);
    list.Add(sokName).SetWidth(3);
    list.Add(sokPath).SetWidth(4);
    // Remove takes the later of the two name columns, the one of width 3, and does nothing for a
    // kind not in the list.
    list.Remove(sokName);
    EXPECT_EQ(Widths(list), (std::vector<int>{1, 2, 4}));
    list.Remove(sokExifDate);
    EXPECT_EQ(Widths(list), (std::vector<int>{1, 2, 4}));
    // FindByKind returns the first match, or null when there is none.
    EXPECT_EQ(list.FindByKind(sokName), &list[0]);
    EXPECT_EQ(list.FindByKind(sokExifDate), nullptr);
}

TEST(uColumnsTest, MoveDeleteAndAssignKeepOwnership)
{
    TColumnInfoList list;
    AddColumns(list, {1, 2, 3});
    const TColumnInfo* second = &list[1];
    // MoveItem swaps with the neighbour in the given direction; the moved object keeps its
    // identity, so the pointer to it is now at index 0.
    list.MoveItem(1, vdUp);
    EXPECT_EQ(Widths(list), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(list.IndexOf(second), 0);
    list.MoveItem(1, vdDown);
    EXPECT_EQ(Widths(list), (std::vector<int>{2, 3, 1}));

    list[0].Display().SetBgColor(0x123456);
    list[0].SetAutoWidth(true);
    list[0].SetAlignment(taCenter);
    TColumnInfoList copy;
    AddColumns(copy, {9, 9});
    copy.Assign(list);
    ASSERT_EQ(Widths(copy), Widths(list));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_NE(&copy[i], &list[i]);
    EXPECT_EQ(copy[0].Display().BgColor(), 0x123456);
    EXPECT_TRUE(copy[0].AutoWidth());
    EXPECT_EQ(copy[0].Alignment(), taCenter);
    list[0].Display().SetBgColor(0);
    EXPECT_EQ(copy[0].Display().BgColor(), 0x123456);

    // Assigning a list to itself leaves its three columns intact.
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 3);
    copy.Delete(0);
    EXPECT_EQ(Widths(copy), (std::vector<int>{3, 1}));
    // Append takes ownership of the column.
    copy.Append(std::make_unique<TColumnInfo>());
    EXPECT_EQ(copy.Count(), 3);
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
    // Clearing the copy leaves the source list untouched.
    EXPECT_EQ(list.Count(), 3);
}

TEST(uColumnsTest, UnitChangeRoundsHalvesToEven)
{
    TColumnInfoList list;
    AddColumns(list, {25, 35, 110, 254});
    // Conversion rounds halves to even, so 2.5 cm becomes 2 but 3.5 becomes 4; converting back
    // multiplies the rounded values.
    list.UpdateMetricValues(typMillimeter, typCentimeter);
    EXPECT_EQ(Widths(list), (std::vector<int>{2, 4, 11, 25})); // 2.5, 3.5, 11, 25.4
    list.UpdateMetricValues(typCentimeter, typMillimeter);
    EXPECT_EQ(Widths(list), (std::vector<int>{20, 40, 110, 250}));
    list.UpdateMetricValues(typMillimeter, typInch);
    EXPECT_EQ(Widths(list), (std::vector<int>{1, 2, 4, 10})); // 0.79, 1.57, 4.33, 9.84
}

TEST(uColumnsTest, FolderRowsShowTheFullestPathTheColumnsOffer)
{
    const struct {
        std::vector<TFileProperty> kinds;
        TFileProperty expected;
    } cases[] = {
        {{}, sokName},
        {{sokSize}, sokName},
        {{sokPath}, sokName},
        {{sokName, sokPath}, sokPath},
        {{sokPath, sokSize, sokName}, sokPath},
        {{sokName, sokPath, sokFullPath}, sokFullPath},
        {{sokFullPath}, sokFullPath},
    };
    for (const auto& c : cases) {
        TColumnInfoList list;
        for (const TFileProperty kind : c.kinds)
            list.Add(kind);
        // The full path wins if it is shown, the path is used only together with the name, and
        // otherwise the name, even with no columns.
        EXPECT_EQ(list.GetFolderInfoPathKind(), c.expected) << c.kinds.size();
    }
}

TEST(uColumnsTest, FileRowHeightIsTheTallestColumnFontWhenStylesApply)
{
    TColumnInfoList list;
    list.Add(sokName);
    list.Add(sokSize).Display().Font().SetSize(20);
    list.Add(sokPath).Display().Font().SetSize(8);
    // Heights come from the report text metrics; the size-20 font must be taller than the default
    // so the maximum is meaningful.
    const double tallest = rpt::textHeight(list[1].Display().Font().ToFontSpec());
    ASSERT_GT(tallest, rpt::textHeight(list[0].Display().Font().ToFontSpec()));
    {
        ScopedHooks hooks(Hooks(expPdf));
        // With styles applied the row height is the tallest column font rounded up, and an empty
        // list gives 0 rather than the fallback.
        EXPECT_EQ(list.GetMaxFontHeight(17), int(std::ceil(tallest)));
        EXPECT_EQ(TColumnInfoList().GetMaxFontHeight(17), 0);
    }
    {
        ScopedHooks hooks(Hooks(expCsv));
        // CSV ignores column fonts and returns the fallback passed in.
        EXPECT_EQ(list.GetMaxFontHeight(17), 17);
    }
    {
        // XLS follows the export settings' choice of styles.
        ScopedHooks hooks(Hooks(expXls));
        TXLSInfo& xls = Settings().FrExport().XLSInfo();
        const bool before = xls.ExportStyles();
        xls.SetExportStyles(true);
        EXPECT_EQ(list.GetMaxFontHeight(17), int(std::ceil(tallest)));
        xls.SetExportStyles(false);
        EXPECT_EQ(list.GetMaxFontHeight(17), 17);
        // The global export setting is put back so other tests see it unchanged.
        xls.SetExportStyles(before);
    }
}

TEST(uColumnsTest, WidthCheckAgainstThePage)
{
    TColumnPage a4;        // portrait A4, 210.08 mm across, margins 10
    TColumnPage landscape; // 297.13 mm across, top 5 and bottom 15
    landscape.Landscape = true;
    landscape.Top = 5;
    landscape.Bottom = 15;
    landscape.Left = landscape.Right = 100; // not across in landscape
    TColumnPage a4cm = a4;                  // margins of 1 cm
    a4cm.Left = a4cm.Right = 1;
    TColumnPage a4inch = a4; // margins of 1 inch: 159.28 mm usable
    a4inch.Left = a4inch.Right = 1;
    TColumnPage a4bare = a4;
    a4bare.Left = a4bare.Right = 0;
    TColumnPage custom; // 30 cm wide, margins 1 cm: 280 mm usable
    custom.PaperSize = 256;
    custom.PaperWidth = 30;
    custom.PaperHeight = 5;
    custom.Left = custom.Right = 1;
    TColumnPage automatic = a4;
    // Code 577 keeps the other fields of the A4 page; the cases below show such a page never
    // reports an excess.
    automatic.PaperSize = 577;

    const struct {
        const char* name;
        TExportType type;
        TColumnPage page;
        TTypeUnit unit;
        std::vector<int> widths;
        std::optional<int64_t> excess; // none: the columns fit
    } cases[] = {
        {"default columns", expPdf, a4, typMillimeter, {110, 20, 40, 20}, std::nullopt},
        {"one more of 11 mm", expPdf, a4, typMillimeter, {110, 20, 40, 20, 11}, 11},
        {"a fraction over", expPdf, a4, typMillimeter, {190, 1}, 1},
        {"no columns", expPdf, a4, typMillimeter, {}, std::nullopt},
        {"centimetres", expPdf, a4cm, typCentimeter, {11, 2, 4, 2}, std::nullopt},
        {"centimetres over", expPdf, a4cm, typCentimeter, {11, 2, 4, 2, 2}, 20},
        {"inches over", expPdf, a4inch, typInch, {7}, 18},    // 177.8 - 159.28
        {"points over", expPdf, a4bare, typPoint, {650}, 19}, // 229.31 - 210.08
        {"landscape fits", expPdf, landscape, typMillimeter, {277}, std::nullopt},
        {"landscape over", expPdf, landscape, typMillimeter, {300}, 23}, // 300 - 277.13
        {"custom size over", expPdf, custom, typCentimeter, {29}, 10},
        {"custom size fits", expPdf, custom, typCentimeter, {28}, std::nullopt},
        {"automatic size", expPdf, automatic, typMillimeter, {1000}, std::nullopt},
        {"CSV", expCsv, a4, typMillimeter, {1000}, std::nullopt},
        {"plain text", expTxt, a4, typMillimeter, {1000}, std::nullopt},
        {"HTML", expHtml, a4, typMillimeter, {1000}, std::nullopt},
        {"XLS", expXls, a4, typMillimeter, {1000}, 810},
        {"RTF", expRtf, a4, typMillimeter, {200}, 10},
    };
    for (const auto& c : cases) {
        ScopedHooks hooks(Hooks(c.type, c.page), c.unit);
        TColumnInfoList list;
        AddColumns(list, c.widths);
        // CheckWidthValidity is called on this list alone, so only it answers, whatever other
        // lists listen to the messenger.
        const TMsgInfo answer = CheckAnswer(list);
        // Excess comes back in whole millimetres: 201 mm of columns on 190.08 usable give 11. In
        // landscape the top and bottom margins cut the width, 297.13 - 5 - 15 = 277.13. CSV, plain
        // text, HTML and the automatic size always fit here, while XLS and RTF are checked against
        // the page.
        if (c.excess) {
            EXPECT_EQ(answer.Msg, msgColumnsWiderThanPage) << c.name;
            EXPECT_EQ(answer.Param, c.excess) << c.name;
        } else {
            EXPECT_EQ(answer.Msg, msgColumnsFitPage) << c.name;
            EXPECT_FALSE(answer.Param.has_value()) << c.name;
        }
    }
}

TEST(uColumnsTest, OnlyAListeningListAnswersEachListenedNotificationOnce)
{
    ScopedHooks hooks(Hooks(expPdf)); // portrait A4, margins 10
    AnswerRecorder recorder;
    {
        // Only a list constructed as Listening activates its notifier.
        TColumnInfoList listening(TColumnInfoList::TListening::Listening);
        AddColumns(listening, {110, 20, 40, 20, 11});
        TColumnInfoList silent;
        AddColumns(silent, {500});
        EXPECT_TRUE(listening.Notifier().Active());
        EXPECT_FALSE(silent.Notifier().Active());

        // Each of these messages triggers one width check per listening list.
        const int listened[] = {msgDisplayedColumnsChanged, msgProfileLoaded,
                                msgExclusionOptionsChanged, msgAutoWidthsRecomputed,
                                msgOutputTypeOrPageChanged, msgCheckColumnWidths};
        // The global profile's columns listen too; its default columns fit the page.
        for (const int msg : listened) {
            recorder.answers.clear();
            Messenger().InformReceivers(msg);
            // Two answers come back: the global profile's list, which fits, and this list, 11 mm
            // over; the silent list's 500 mm never shows up.
            ASSERT_EQ(recorder.answers.size(), 2u) << msg;
            const std::vector<TMsgInfo> wider = WiderAnswers(recorder);
            ASSERT_EQ(wider.size(), 1u) << msg;
            EXPECT_EQ(wider[0].Param, std::optional<int64_t>(11)) << msg;
        }
        recorder.answers.clear();
        // None of these messages triggers a check.
        for (const int msg :
             {msgPageElementsPageActivated, msgWidthUnitChanged, msgLanguageChanged, msgReportRequested})
            Messenger().InformReceivers(msg);
        EXPECT_TRUE(recorder.answers.empty());
        // 2030 reaches the lists only as the width calculator's 2031: one check each.
        Messenger().InformReceivers(msgRecomputeAutoWidths);
        EXPECT_EQ(recorder.answers.size(), 2u);
        recorder.answers.clear();
    }
    // With the listening list destroyed, only the global profile answers, and its columns fit.
    Messenger().InformReceivers(msgCheckColumnWidths);
    ASSERT_EQ(recorder.answers.size(), 1u);
    EXPECT_EQ(recorder.answers[0].Msg, msgColumnsFitPage);
}

TEST(uColumnsTest, DefaultCaptionsFollowTheLanguageAndUserCaptionsStay)
{
    LoadTranslations({"Größe", "Typ", "Erstelldatum"});
    TColumnInfoList list;
    TColumnInfo& size = list.Add(sokSize);
    TColumnInfo& type = list.Add(sokExtension);
    TColumnInfo& created = list.Add(sokCreationDate);
    type.SetCaption(QStringLiteral("Endung"));
    // A column made by Add has no user caption, so its caption comes from the current language.
    EXPECT_TRUE(size.UserCaption().isEmpty());

    TColumnInfoList copy;
    // The copy keeps the empty user caption, so it translates too.
    copy.Assign(list);
    InLanguage(lngDe, [&] {
        EXPECT_EQ(copy[0].Caption(), QStringLiteral("Größe"));
        EXPECT_EQ(copy[1].Caption(), QStringLiteral("Endung"));
        EXPECT_EQ(copy[2].Caption(), QStringLiteral("Erstelldatum"));
    });
    InLanguage(lngEn, [&] {
        EXPECT_EQ(copy[0].Caption(), QStringLiteral("Size"));
        EXPECT_EQ(copy[1].Caption(), QStringLiteral("Endung"));
        EXPECT_EQ(copy[2].Caption(), QStringLiteral("Creation date"));
    });

    // A profile written in English holds the English default captions; read in
    // German they count as none, while a user caption comes back as it was.
    InLanguage(lngEn, [&] {
        TColumnInfo readSize, readType;
        qmtest::RoundTrip(size, readSize);
        qmtest::RoundTrip(type, readType);
        // A default caption is stored as the caption in the language active while writing.
        EXPECT_EQ(size.GetPropertyText(u"Caption"), QStringLiteral("Size"));
        InLanguage(lngDe, [&] {
            EXPECT_TRUE(readSize.UserCaption().isEmpty());
            EXPECT_EQ(readSize.Caption(), QStringLiteral("Größe"));
            EXPECT_EQ(readType.Caption(), QStringLiteral("Endung"));
        });
    });
    // Setting the default caption in either language, or an empty string, counts as having no user
    // caption.
    for (const char* defaultCaption : {"Erstelldatum", "Creation date", ""}) {
        created.SetCaption(QString::fromUtf8(defaultCaption));
        EXPECT_TRUE(created.UserCaption().isEmpty()) << defaultCaption;
    }
}
