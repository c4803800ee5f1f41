/*
 * Tests the icon cache and folder bitmap that report rows draw. FileIconKey picks the cache key,
 * RowIconSide sizes an icon from the row height and a percentage, and IconOnBackground draws an
 * icon onto a row's background colour. Pictures share one entry per lower-case extension, while
 * .exe files are keyed by their whole path. The fixture saves the global profile and sets PDF
 * export. On teardown it restores the profile and rebuilds the icons and folder bitmap, so later
 * tests see a cache that fits the restored rows. DispatchUpdateFileIcons runs the cache rebuild
 * the way the scheduler does.
 */
#include "engine/uExtensionImages.h"

#include "engine/uActionHandler.h"
#include "engine/uColumns.h"
#include "engine/uProfile.h"
#include "platform/report/ReportMeasure.h"
#include "rtl/IOUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Liberation Sans at 11 pt is 16.9 report pixels high: 17-pixel rows.
void SetRowFont(TDisplay& ADisplay)
{
    // The style is emptied so the font is exactly the measured case in the comment above.
    ADisplay.Font().SetName("Liberation Sans");
    ADisplay.Font().SetSize(11);
    ADisplay.Font().SetStyle({});
}

// Keeps the global profile for one test and leaves the cache sized for it.
class ExtImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile is copied before SetExportType changes it, so the test bodies may alter
        // columns, row displays and icon sizes freely.
        FSaved.Assign(Profile());
        Profile().SetExportType(expPdf);
    }
    void TearDown() override
    {
        Profile().Assign(FSaved);
        // Without this rebuild, the next test would find icons and a folder bitmap sized and
        // coloured for this test's rows.
        ExtImages().UpdateFileIcons();
        ExtImages().UpdateFolderBitmap();
    }

    // The casts hold because GetPeInfo returns the folder-row and file-row objects for these two
    // keys.
    static TFolderInfo& FolderRows() { return static_cast<TFolderInfo&>(Profile().GetPeInfo(peFolderInfo)); }
    static TFileInfo& FileRows() { return static_cast<TFileInfo&>(Profile().GetPeInfo(peFileInfo)); }

    // Runs "UpdateFileIcons" as the scheduler dispatches it.
    static void DispatchUpdateFileIcons()
    {
        // Marking the action as planned gives it a pending run. Naming it as the action to execute
        // makes OnStateChanged treat it as the one being dispatched. The previous name is put back
        // so the global action states are left as found.
        ActionStates().UpdateFileIcons().MarkAsPlanned();
        const QString before = ActionStates().ActionToExecute();
        ActionStates().SetActionToExecute(actUpdateFileIcons);
        ExtImages().OnStateChanged();
        ActionStates().SetActionToExecute(before);
    }

    TProfile FSaved;
};

} // namespace

TEST(FileIconKeyTest, ExtensionInLowerCaseProgramsByWholeName)
{
    struct Case {
        const char* Name;
        const char* Key;
    };
    // Only the last extension counts: archive.tar.GZ gives ".gz". .exe names keep their full path
    // and letter case, so two programs never share an icon. A name without an extension, even
    // under a dotted folder, gives the empty key.
    const Case cases[] = {
        {"a.JPG", ".jpg"},
        {"/p/b.jpg", ".jpg"},
        {"/p/archive.tar.GZ", ".gz"},
        {"/p/x.exe", "/p/x.exe"},
        {"/p/Setup.EXE", "/p/Setup.EXE"},
        {"/p/noext", ""},
        {"/p/dotted.folder/noext", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileIconKey(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Key)) << c.Name;
}

TEST(RowIconSideTest, RowHeightTimesPercentHalvesToEven)
{
    struct Case {
        int Row, Percent, Side;
    };
    // Row times percent over 100 is rounded to the nearest integer, and ties go to the even one.
    // So 17 at 50 is 8.5, which gives 8; 19 at 50 is 9.5, which gives 10; 15 at 75 is 11.25, which
    // gives 11.
    const Case cases[] = {{17, 50, 8}, {19, 50, 10}, {15, 75, 11}, {16, 75, 12}, {17, 100, 17}, {17, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RowIconSide(c.Row, c.Percent), c.Side) << c.Row << " " << c.Percent;
}

TEST(IconOnBackgroundTest, DrawsOnTheBackgroundAndResizes)
{
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // The 48-pixel icon is scaled to the 8-pixel side. Because it is fully transparent, the
    // background shows everywhere, including the centre pixel.
    const QImage square = IconOnBackground(icon, 0x0000FF, 8); // $BBGGRR: red
    ASSERT_EQ(square.size(), QSize(8, 8));
    EXPECT_EQ(QColor(square.pixel(4, 4)).rgb(), QColor(Qt::red).rgb());
    // No icon: the plain background; no room: no image.
    EXPECT_EQ(IconOnBackground(QImage(), 0x00FF00, 5).size(), QSize(5, 5));
    EXPECT_TRUE(IconOnBackground(icon, 0x0000FF, 0).isNull());
}

TEST_F(ExtImagesTest, CachesOneIconPerTypeAtTheFileRowIconSize)
{
    Profile().Columns().Clear();
    SetRowFont(Profile().Columns().Add(sokName).Display());
    // The expected 8-pixel side is RowIconSide(17, 50), so this stops the test if the font is not
    // measured at 17 pixels on this system.
    ASSERT_EQ(std::ceil(rpt::textHeight(Profile().Columns()[0].Display().Font().ToFontSpec())), 17);
    FileRows().SetIconSize(50);

    // Planned is read before the dispatch. Afterwards Executed must have reached it, no update may
    // be pending, and the list must be empty, so the dispatch empties the cache.
    const int64_t planned = ActionStates().UpdateFileIcons().Planned();
    DispatchUpdateFileIcons();
    EXPECT_GE(ActionStates().UpdateFileIcons().Executed(), planned);
    EXPECT_FALSE(ActionStates().UpdateFileIcons().NeedsUpdate());
    ASSERT_EQ(ExtImages().List().Count(), 0);

    // None of these files exists: each is looked up by its name.
    const char* const names[] = {"/gone/a.JPG", "/gone/b.jpg", "/gone/c.Jpg",
                                 "/gone/x.exe", "/gone/y.exe", "/gone/noext"};
    std::set<int> indexes;
    // A repeated key returns the index already cached without adding a row, as the count of four
    // below shows.
    for (const char* name : names)
        indexes.insert(ExtImages().GetFileImageIndex(QString::fromUtf8(name)));
    EXPECT_EQ(ExtImages().GetFileImageIndex("/gone/a.JPG"), ExtImages().GetFileImageIndex("/gone/c.Jpg"));
    EXPECT_NE(ExtImages().GetFileImageIndex("/gone/x.exe"), ExtImages().GetFileImageIndex("/gone/y.exe"));

    // One for the three pictures, one each for the two programs, one for no extension.
    EXPECT_EQ(indexes, (std::set<int>{0, 1, 2, 3}));
    ASSERT_EQ(ExtImages().List().Count(), 4);
    // Every cached image has the side computed from the first column's row font: 17 at 50 percent
    // gives 8.
    EXPECT_EQ(ExtImages().List().Width(), 8);
    for (int i = 0; i < ExtImages().List().Count(); ++i)
        EXPECT_EQ(ExtImages().List().Image(i).size(), QSize(8, 8)) << i;
}

TEST_F(ExtImagesTest, FileIconsLieOnTheFirstColumnsOrTheFileRowsBackground)
{
    // Without styles the file rows have the default height, with or without columns.
    Profile().SetExportType(expTxt);
    FileRows().SetIconSize(100);
    FileRows().Display().SetBgColor(0x0000FF); // red
    Profile().Columns().Clear();
    // The file rows are red and the first column is green. The cases show that icons are drawn on
    // the first column's background when a column exists, and on the file rows' background
    // otherwise.
    Profile().Columns().Add(sokName).Display().SetBgColor(0x00FF00); // green

    struct Case {
        bool Columns;
        QRgb Corner;
    };
    const Case cases[] = {{true, QColor(Qt::green).rgb()}, {false, QColor(Qt::red).rgb()}};
    for (const Case& c : cases) {
        // The columns are cleared only in the second case, so the cases must run in this order.
        if (!c.Columns)
            Profile().Columns().Clear();
        // The rebuild makes the changed background apply. The unknown extension then gets a fresh
        // entry drawn on it.
        ExtImages().UpdateFileIcons();
        const int index = ExtImages().GetFileImageIndex("/gone/readme.zzz-unknown");
        const QImage& image = ExtImages().List().Image(index);
        ASSERT_FALSE(image.isNull());
        // Theme icons leave their corners clear, so the background shows there.
        EXPECT_EQ(QColor(image.pixel(0, 0)).rgb(), c.Corner) << c.Columns;
    }
}

TEST_F(ExtImagesTest, FolderBitmapFollowsTheFolderRowsAndProfileLoadPlansNewIcons)
{
    // At 100 percent of the 17-pixel folder-row font, the bitmap is 17 by 17. Here the
    // display-format notice is what rebuilds it.
    SetRowFont(FolderRows().Display());
    FolderRows().SetIconSize(100);
    FolderRows().Display().SetBgColor(0xFF0000); // blue
    Messenger().InformReceivers(msgDisplayFormatChanged);
    ASSERT_EQ(ExtImages().FolderBmp().size(), QSize(17, 17));
    EXPECT_EQ(QColor(ExtImages().FolderBmp().pixel(0, 0)).rgb(), QColor(Qt::blue).rgb());

    // At 50 percent, 17 gives 8.5, which rounds to the even 8. The profile-loaded notice rebuilds
    // the folder bitmap at once, but for the file icons it only raises the planned count of their
    // update.
    FolderRows().SetIconSize(50);
    const int64_t planned = ActionStates().UpdateFileIcons().Planned();
    ExtImages().OnMessage({msgProfileLoaded, {}});
    EXPECT_EQ(ExtImages().FolderBmp().size(), QSize(8, 8));
    EXPECT_GT(ActionStates().UpdateFileIcons().Planned(), planned);
}
