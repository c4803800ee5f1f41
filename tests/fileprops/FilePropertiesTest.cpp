/*
 * Checks the lookup tables for file properties: captions in three lengths, value kinds and units,
 * identifier round trips, and the ordered groups built from these tables. Captions come from the
 * global language manager. Tests that switch its language put the previous one back, and the other
 * tests expect the default German texts. The loops over the first 64 enumeration values assert
 * that each of those values maps back cleanly.
 */
#include "fileprops/FileProperties.h"
#include "fileprops/uFilePropertyGroups.h"

#include "rtl/Translation.h"

#include <gtest/gtest.h>

namespace {

TEST(FilePropertiesTest, CaptionsShortCaptionsAndColumnCaptions)
{
    // One row per property: the full caption, the short caption without its bracketed qualifier,
    // and the column header, which may be shorter still ("Dateityp" becomes "Typ").
    struct Case {
        TFileProperty property;
        const char* caption;
        const char* shortCaption;
        const char* columnCaption;
    };
    // sokNone gives empty text for all three. The rows expect German, the language in place when
    // no other test has switched it.
    const Case cases[] = {
        {sokNone, "", "", ""},
        {sokExtension, "Dateityp", "Dateityp", "Typ"},
        {sokSize, "Dateigröße", "Dateigröße", "Größe"},
        {sokExifXResolution, "Horz. Auflösung (Orig.)", "Horz. Auflösung", "Horz. Auflösung"},
        {sokIptcAuthor, "Fotograf (IPTC)", "Fotograf", "Fotograf"},
        {sokAudioComment, "Kommentar (Audio)", "Kommentar", "Kommentar"},
        {sokNewPath, "Neuer Pfad", "Neuer Pfad", "Neuer Pfad"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFilePropertyCaption(c.property), QString::fromUtf8(c.caption));
        EXPECT_EQ(GetFilePropertyShortCaption(c.property), QString::fromUtf8(c.shortCaption));
        EXPECT_EQ(GetColumnCaption(c.property), QString::fromUtf8(c.columnCaption));
    }
    // The short caption of the EXIF resolution equals the full caption of the image DPI property,
    // so both show one header text.
    EXPECT_EQ(GetFilePropertyShortCaption(sokExifXResolution), GetFilePropertyCaption(sokImageDpiX));
}

TEST(FilePropertiesTest, ShortCaptionCutsTheTranslatedText)
{
    // The current language is saved so it can be restored at the end. EXPECT failures do not end
    // the test, so the restore still runs and later tests keep seeing German.
    const TLanguageType before = LanguageManager().Language();
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    LanguageManager().SetLanguage(lngEn);
    // In English the short caption is also cut from the translated text, not from the German one.
    EXPECT_EQ(GetFilePropertyShortCaption(sokExifImageWidth), QStringLiteral("Image width"));
    EXPECT_EQ(GetColumnCaption(sokSize), QStringLiteral("Size"));
    LanguageManager().SetLanguage(before);
}

TEST(FilePropertiesTest, ColumnCaptionInAGivenLanguageWhateverIsCurrent)
{
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    // Guards the premise: the English results below must come from the explicit language argument,
    // not from the current language.
    ASSERT_EQ(LanguageManager().Language(), lngDe);
    EXPECT_EQ(GetColumnCaptionIn(sokExifImageWidth, lngEn), QStringLiteral("Image width"));
    EXPECT_EQ(GetColumnCaptionIn(sokExifImageWidth, lngDe), QStringLiteral("Bildbreite"));
    EXPECT_EQ(GetColumnCaptionIn(sokSize, lngEn), QStringLiteral("Size"));
    EXPECT_EQ(GetColumnCaptionIn(sokSize, lngDe), QStringLiteral("Größe"));
    EXPECT_EQ(GetColumnCaptionIn(sokExtension, lngEn), QStringLiteral("Type"));
    // A property without a caption yields a null string in any language.
    EXPECT_EQ(GetColumnCaptionIn(sokNone, lngEn), QString());
}

TEST(FilePropertiesTest, ValueKindsAndUnits)
{
    // The group and condition entries from sokGeneralData through sokHasNoAudioData carry no value
    // at all.
    for (int i = sokGeneralData; i <= sokHasNoAudioData; ++i)
        EXPECT_EQ(GetFilePropertyValueKind(TFileProperty(i)), pvkNone) << i;
    EXPECT_EQ(GetFilePropertyValueKind(sokExifFlashFired), pvkText);
    for (const TFileProperty p : {sokAudioYear, sokAudioTrack, sokAudioBitrate, sokFileCount})
        EXPECT_EQ(GetFilePropertyValueKind(p), pvkInteger);
    for (const TFileProperty p : {sokCreationDate, sokModificationDate, sokExifDate})
        EXPECT_EQ(GetFilePropertyValueKind(p), pvkDateTime);
    int sizes = 0;
    // Over the first 64 enumeration values exactly one has the size kind, and text, size and date
    // properties have no unit text.
    for (int i = 0; i < 64; ++i) {
        const auto p = TFileProperty(i);
        const TFilePropertyValueKind kind = GetFilePropertyValueKind(p);
        sizes += kind == pvkSize;
        if (kind == pvkText || kind == pvkSize || kind == pvkDateTime) {
            EXPECT_TRUE(GetFilePropertyUnit(p).isEmpty()) << i;
        }
    }
    EXPECT_EQ(sizes, 1);
    EXPECT_EQ(GetFilePropertyUnit(sokExifImageHeight), "Pixel");
    EXPECT_EQ(GetFilePropertyUnit(sokImageDpiY), "DPI");
    EXPECT_EQ(GetFilePropertyUnit(sokImageBitDepth), "Bit");
    EXPECT_EQ(GetFilePropertyUnit(sokAudioBitrate), "kbit/s");
    // A data group is not a condition; its "has" and "has no" entries are, while a plain date
    // property is not.
    EXPECT_FALSE(IsConditionProperty(sokAudioData));
    EXPECT_TRUE(IsConditionProperty(sokHasExifDate));
    EXPECT_TRUE(IsConditionProperty(sokHasNoAudioData));
    EXPECT_FALSE(IsConditionProperty(sokExifDate));
}

TEST(FilePropertiesTest, IdentifiersRoundTripAndUnknownIsNone)
{
    // Each of the first 64 values survives conversion to its identifier and back.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(IdentToFileProperty(FilePropertyToIdent(TFileProperty(i))), TFileProperty(i));
    EXPECT_EQ(FilePropertyToIdent(sokExifDate), "sokExifDate");
    // Parsing ignores letter case; empty and unknown identifiers fall back to sokNone instead of
    // failing.
    EXPECT_EQ(IdentToFileProperty(u"SOKEXIFDATE"), sokExifDate);
    EXPECT_EQ(IdentToFileProperty(u""), sokNone);
    EXPECT_EQ(IdentToFileProperty(u"sokBogus"), sokNone);
}

TEST(FilePropertyGroupsTest, ListsAndSortCaptions)
{
    const TFilePropertyGroups& groups = FilePropertyGroups();
    EXPECT_EQ(groups.ExifList().front(), sokExifDate);
    EXPECT_EQ(groups.ExifList()[3], sokExifArtist); // the order the user sees, not the enumeration's
    EXPECT_EQ(groups.ExifList().back(), sokExifFlashFired);
    // The general list has eight entries, six of which can be sorted by.
    EXPECT_EQ(groups.GeneralList().size(), 8u);
    EXPECT_EQ(groups.SortGeneralList().size(), 6u);
    // No group list offers the file count or the folder count.
    for (const auto* list : {&groups.GeneralList(), &groups.ExifList(), &groups.IptcList(),
                             &groups.ImageList(), &groups.AudioList()})
        for (const TFileProperty p : *list)
            EXPECT_TRUE(p != sokFileCount && p != sokFolderCount);
    // With a group as the first argument, the caption is that of the property in the second; with
    // a plain property it is the first one's caption; a count gives empty text.
    EXPECT_EQ(groups.GetCurrentSortCaption(sokExifData, sokExifCameraMake), "Hersteller");
    EXPECT_EQ(groups.GetCurrentSortCaption(sokName, sokAudioGenre), "Name");
    EXPECT_EQ(groups.GetCurrentSortCaption(sokFileCount, sokAudioGenre), "");
}

} // namespace
