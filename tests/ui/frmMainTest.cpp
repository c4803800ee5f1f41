/*
 * Tests the main window in two layers: first the pure helpers that turn command-line arguments
 * into start paths and that compute the top bar, the client minimum and the window's placement,
 * then the shown window itself. The FormMainTest fixture builds the shell through TShellTest and
 * waits until the main window is exposed, so layout, splitter and visibility checks see real
 * geometry. Messages the window raises are not shown but recorded in Ui->Calls, which the tests
 * read. A parameterised suite writes extreme bounds straight into the settings file and checks
 * that the window still opens on the screen.
 */
#include "ShellFixture.h"
#include "support/TempTree.h"

#include "controls/KIVPanel.h"
#include "engine/uMessages.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppDpi.h"
#include "rtl/FileNames.h"
#include "ui/frmMain.h"
#include "ui/uFormAccess.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

#include <limits>

namespace {

using qmtest::TShellTest;
using qmtest::TTempTree;

// Turns the raw bytes of a temporary tree's path into the QString form the functions under test
// take; the last start-parameter check shows that EncodeFileName gives the same bytes back, even
// for a name that is not valid UTF-8.
QString Decoded(const QByteArray& ABytes)
{
    return DecodeFileName(ABytes);
}

TEST(StartParams, FoldersBecomeTheirPathWithStarAndTheRestOneFlag)
{
    TTempTree tree;
    tree.MakeFolder("dir");
    tree.MakeFolder("sub");
    tree.MakeFile("file.txt");
    // The link points at "dir", so it counts as a folder.
    tree.MakeSymLink("link", tree.Path("dir"));
    tree.MakeFolder("bad\xFF");
    const QString root = Decoded(tree.Root());
    const QString dir = root + "/dir";

    struct Case {
        const char* name;
        QStringList arguments;
        QStringList paths;
        bool hasFiles;
    };
    const Case cases[] = {
        {"none", {}, {}, false},
        {"folder and file", {dir, root + "/file.txt"}, {dir + "/*"}, true},
        {"missing path", {root + "/missing"}, {}, true},
        {"relative folder", {"sub"}, {root + "/sub/*"}, false},
        {"trailing delimiter", {dir + "/"}, {dir + "/*"}, false},
        {"root", {"/"}, {"/*"}, false},
        {"link to a folder", {root + "/link"}, {root + "/link/*"}, false},
        {"name not valid UTF-8",
         {Decoded(tree.Path("bad\xFF"))},
         {Decoded(tree.Path("bad\xFF")) + "/*"},
         false},
        {"empty argument", {QString()}, {}, true},
    };
    // The case name is streamed into each expectation so a failure says which row broke.
    for (const Case& c : cases) {
        const TStartParams params = CollectStartParams(c.arguments, root);
        EXPECT_EQ(params.Paths, c.paths) << c.name;
        EXPECT_EQ(params.HasFiles, c.hasFiles) << c.name;
    }
    // The folder name's bytes come back unchanged.
    const TStartParams bad = CollectStartParams({Decoded(tree.Path("bad\xFF"))}, root);
    ASSERT_EQ(bad.Paths.size(), 1);
    EXPECT_EQ(EncodeFileName(bad.Paths[0]), tree.Path("bad\xFF") + "/*");
}

// The arguments read as window width, tab-row height and bar height: the bar is width - 210 wide,
// ends 2 before the right edge and its top is row height - bar height, so 1600, 33, 29 gives 1390
// wide at left 208 and top 4.
TEST(MainWindowGeometry, TopBarStarts208FromTheLeftAndEnds2BeforeTheRight)
{
    // At the minimum width 1104: 1104 - 210 = 894 wide, left 1104 - 894 - 2 = 208.
    EXPECT_EQ(MainTopGeometry(1104, 29, 29), QRect(208, 0, 894, 29));
    // Wider, with a taller tab row: the bottom stays on the row's bottom.
    EXPECT_EQ(MainTopGeometry(1600, 33, 29), QRect(208, 4, 1390, 29));
}

// The frame extent is subtracted from the window minimum (1104 - 16 = 1088, 785 - 43 = 742). A
// zero extent leaves it unchanged, and a negative one is treated the same way instead of enlarging
// the client minimum.
TEST(MainWindowGeometry, ClientMinimumIsTheWindowMinimumLessTheFrame)
{
    EXPECT_EQ(ClientMinimumFor({1104, 785}, {16, 43}), QSize(1088, 742));
    EXPECT_EQ(ClientMinimumFor({1104, 785}, {0, 0}), QSize(1104, 785));
    // The frame extent is not known before the window is shown.
    EXPECT_EQ(ClientMinimumFor({1104, 785}, {-1, -1}), QSize(1104, 785));
}

TEST(MainWindowGeometry, PlacementFromTheStoredValues)
{
    // Extreme stored values check that a position plus a size far beyond any screen still ends in
    // a rectangle on a screen.
    constexpr int IntMin = std::numeric_limits<int>::min();
    constexpr int IntMax = std::numeric_limits<int>::max();
    // The primary screen is listed first and is the one that off-screen windows are centred on;
    // the second one lies to its right, from x 1920 to 3200.
    const QRect primary(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    // The designed bounds replace any stored size of 0 or less, and are centred when no settings
    // exist.
    const QRect design(0, 0, 1132, 742);
    // Builds a stored place through the same setters the settings use, so each case reads as its
    // five stored values.
    const auto place = [](int ALeft, int ATop, int AWidth, int AHeight, TWindowState AState) {
        TWindowPlace p;
        p.SetLeft(ALeft);
        p.SetTop(ATop);
        p.SetWidth(AWidth);
        p.SetHeight(AHeight);
        p.SetWindowState(AState);
        return p;
    };
    struct Case {
        const char* name;
        TWindowPlace stored;
        TWindowPosition position;
        QRect normal;
        bool maximized;
    };
    const Case cases[] = {
        {"normal", place(100, 50, 1200, 800, wsNormal), poDefaultPosOnly, {100, 50, 1200, 800}, false},
        {"maximised keeps its normal bounds",
         place(100, 50, 1200, 800, wsMaximized),
         poDefaultPosOnly,
         {100, 50, 1200, 800},
         true},
        {"minimised opens normal",
         place(100, 50, 1200, 800, wsMinimized),
         poDefaultPosOnly,
         {100, 50, 1200, 800},
         false},
        {"on the second screen",
         place(2000, 10, 1200, 800, wsNormal),
         poDefaultPosOnly,
         {2000, 10, 1200, 800},
         false},
        // Centred on the primary screen: (1920 - 1200) / 2, (1080 - 800) / 2.
        {"off every screen",
         place(-5000, 4000, 1200, 800, wsNormal),
         poDefaultPosOnly,
         {360, 140, 1200, 800},
         false},
        // (1920 - 1132) / 2 = 394, (1080 - 742) / 2 = 169.
        {"no settings file", TWindowPlace(), poScreenCenter, {394, 169, 1132, 742}, false},
        // Sizes of 0 or less are no sizes: the designed ones stay.
        {"smallest int everywhere",
         place(IntMin, IntMin, IntMin, IntMin, wsNormal),
         poDefaultPosOnly,
         {394, 169, 1132, 742},
         false},
        {"no size", place(100, 50, 0, -5, wsNormal), poDefaultPosOnly, {100, 50, 1132, 742}, false},
        // Out of sight: centred on the primary screen, no larger than it.
        {"largest int everywhere",
         place(IntMax, IntMax, IntMax, IntMax, wsNormal),
         poDefaultPosOnly,
         {0, 0, 1920, 1080},
         false},
        {"smallest place",
         place(IntMin, IntMin, 1200, 800, wsNormal),
         poDefaultPosOnly,
         {360, 140, 1200, 800},
         false},
        {"largest place",
         place(IntMax, IntMax, 1200, 800, wsNormal),
         poDefaultPosOnly,
         {360, 140, 1200, 800},
         false},
        // From (100, 50) on, the primary screen holds 1820 x 1030 of it, the second
        // 1280 x 974: the primary one takes it, whole.
        {"largest size",
         place(100, 50, IntMax, IntMax, wsNormal),
         poDefaultPosOnly,
         {0, 0, 1920, 1080},
         false},
        // Partly off a screen: moved onto it.
        {"above and left of the primary screen",
         place(-100, -50, 1200, 800, wsNormal),
         poDefaultPosOnly,
         {0, 0, 1200, 800},
         false},
        // 3200 - 1200 = 2000, 1024 - 800 = 224.
        {"past the second screen's corner",
         place(3000, 500, 1200, 800, wsNormal),
         poDefaultPosOnly,
         {2000, 224, 1200, 800},
         false},
        {"larger than the second screen",
         place(2000, 0, 1600, 1200, wsNormal),
         poDefaultPosOnly,
         {1920, 0, 1280, 1024},
         false},
    };
    for (const Case& c : cases) {
        // Each row passes both screens; only the Normal rectangle and the maximised flag come
        // back.
        const TMainWindowBounds bounds = PlaceMainWindow(c.stored, c.position, design, {primary, second});
        EXPECT_EQ(bounds.Normal, c.normal) << c.name;
        EXPECT_EQ(bounds.Maximized, c.maximized) << c.name;
    }

    // Round trip: CollectWindowPlace stores the normal rectangle together with the maximised flag,
    // and placing the result again restores both, here on the primary screen alone.
    TWindowPlace collected;
    CollectWindowPlace(collected, {100, 50, 1200, 800}, true);
    const TMainWindowBounds again = PlaceMainWindow(collected, poDefaultPosOnly, design, {primary});
    EXPECT_EQ(again.Normal, QRect(100, 50, 1200, 800));
    EXPECT_TRUE(again.Maximized);
}

// Show builds the shell with the given arguments, then waits for the window to be exposed, so that
// geometry and splitter sizes are final before a test reads them.
class FormMainTest : public TShellTest {
protected:
    void Show(const QStringList& AArguments = {})
    {
        MakeShell(AArguments);
        ASSERT_TRUE(FormMain);
        FormMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
    }
};

// Only the folder turns into a start path. The file produces one information box with the
// translated source text, which may arrive after Show returns, hence QTRY_COMPARE. The later 20 ms
// wait shows that no second box follows.
TEST_F(FormMainTest, FolderAndFileOnTheCommandLineGiveOneMessage)
{
    TTempTree tree;
    tree.MakeFolder("dir");
    tree.MakeFile("file.txt");
    Show({Decoded(tree.Path("dir")), Decoded(tree.Path("file.txt"))});
    EXPECT_EQ(FormMain->PathsFromParams(), QStringList{Decoded(tree.Path("dir")) + "/*"});
    QTRY_COMPARE(Ui->Calls.size(), 1);
    EXPECT_EQ(Ui->Calls[0].Kind, "ShowInformation");
    EXPECT_EQ(Ui->Calls[0].Text,
              Translate(QString::fromUtf8("Als Startparameter können nur Ordner übergeben werden.")));
    QTest::qWait(20);
    EXPECT_EQ(Ui->Calls.size(), 1);
}

TEST_F(FormMainTest, NoArgumentsGiveNoMessage)
{
    Show();
    // Without arguments there are no paths, and even after a wait no message has been recorded.
    EXPECT_TRUE(FormMain->PathsFromParams().isEmpty());
    QTest::qWait(20);
    EXPECT_TRUE(Ui->Calls.isEmpty());
}

// The filter panel's height stays between ScaleValue(280) and ScaleValue(500) and leaves the shell
// tree at least its minimum size hint. The left panel's width stays between ScaleValue(250) and
// ScaleValue(500). Sizes outside these limits are clamped, not taken.
TEST_F(FormMainTest, SplitterSizesOutsideTheLimitsAreRefused)
{
    Show();
    const int filterMin = ScaleValue(280);
    const int filterMax = ScaleValue(500);
    // The sum of both panes is the space to share; giving one side only 50 pushes the other past
    // its limit.
    const int total =
        FormMain->spShelltreeFilter->sizes().value(0) + FormMain->spShelltreeFilter->sizes().value(1);
    FormMain->spShelltreeFilter->setSizes({total - 50, 50});
    EXPECT_EQ(FormMain->pnlFilter->height(), filterMin);
    FormMain->spShelltreeFilter->setSizes({50, total - 50});
    // The upper bound is the smaller of the scaled maximum and the room left after the shell
    // tree's minimum height.
    EXPECT_EQ(FormMain->pnlFilter->height(),
              std::min(filterMax, total - FormMain->pnlShellTree->minimumSizeHint().height()));
    EXPECT_LE(FormMain->pnlFilter->height(), filterMax);

    FormMain->spSidePreview->setSizes({50, 2000});
    EXPECT_EQ(FormMain->pnlLeft->width(), ScaleValue(250));
    FormMain->spSidePreview->setSizes({900, 300});
    EXPECT_EQ(FormMain->pnlLeft->width(), ScaleValue(500));
}

// At width 1500 the bar runs from 208 to 1497, because QRect::right() is inclusive (1500 - 2 - 1).
// Its bottom lies on the tab row's bottom. It shows on the actions page, index 1 after the first
// show, and hides on the menu page, index 0.
TEST_F(FormMainTest, TopBarSitsOnTheTabRowOnlyOnTheActionsPage)
{
    Show();
    FormMain->resize(1500, FormMain->height());
    // The resize can reach the window system asynchronously, so the width is polled before the bar
    // is measured.
    QTRY_COMPARE(FormMain->width(), 1500);
    const QRect bar = FormMain->pnlMainTop->geometry();
    EXPECT_EQ(bar.left(), 208);
    EXPECT_EQ(bar.right(), 1500 - 2 - 1);
    EXPECT_EQ(bar.bottom(), FormMain->pcMain->tabRowRect().bottom());
    EXPECT_TRUE(FormMain->pnlMainTop->isVisible());
    FormMain->pcMain->setCurrentIndex(0);
    EXPECT_FALSE(FormMain->pnlMainTop->isVisible());
}

// The pager starts on the actions page. A click on the menu tab switches at once, and the 60 ms
// wait shows that it stays there. A second click leaves it on the menu page for a moment and
// returns to the actions page after a delay, which QTRY_COMPARE waits out.
TEST_F(FormMainTest, MenuTabTogglesByClickAndByKeyboard)
{
    Show();
    TabPager* pager = FormMain->pcMain;
    ASSERT_EQ(pager->currentIndex(), 1);
    QWidget* strip = pager->tabStrip();
    // The tab's centre is mapped from pager to strip coordinates because the click is sent to the
    // strip.
    const QPoint menuTab = strip->mapFrom(pager, pager->tabRect(0).center());

    // From the actions page a click on the menu tab opens the menu page.
    QTest::mouseClick(strip, Qt::LeftButton, {}, menuTab);
    EXPECT_EQ(pager->currentIndex(), 0);
    QTest::qWait(60);
    EXPECT_EQ(pager->currentIndex(), 0);
    // A second click returns to the actions page 30 ms later.
    QTest::mouseClick(strip, Qt::LeftButton, {}, menuTab);
    EXPECT_EQ(pager->currentIndex(), 0);
    QTRY_COMPARE(pager->currentIndex(), 1);

    // Ctrl+Tab does the same by keyboard.
    FormMain->activateWindow();
    // The top line is made focusable so the Ctrl+Tab key click has a focused target inside the
    // window.
    FormMain->pnlTopLine->setFocusPolicy(Qt::StrongFocus);
    FormMain->pnlTopLine->setFocus();
    QTest::keyClick(FormMain->pnlTopLine, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pager->currentIndex(), 0);
    // Sent to the pager this time: Ctrl+Tab from the menu page goes back to the actions page.
    QTest::keyClick(pager, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pager->currentIndex(), 1);
}

TEST_F(FormMainTest, MouseOverAHostReportsItsNameToTheStatusHint)
{
    Show();
    // The spy is attached before the mouse moves so the emission is recorded.
    QSignalSpy spy(FormMain.data(), &TFormMain::hintShown);
    // The hint router exists only after the window has shown; the hover is sent once it is there.
    QTRY_VERIFY(FormMain->KivHints1 != nullptr);
    QTest::qWait(10); // the first show has started the router
    QWidget* host = FormMain->pnlTopLine;
    // The point is mapped into the main window's coordinates because the move event is sent to the
    // window, not the host.
    QTest::mouseMove(FormMain, host->mapTo(FormMain.data(), host->rect().center()));
    QTRY_VERIFY(!spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toString(), "pnlTopLine");
}

// After loading the language file, switching to English and broadcasting msgLanguageChanged, the
// window and pnlLine1 keep their fixed window colour, the menu tab caption is translated and the
// title is unchanged.
TEST_F(FormMainTest, LanguageSwitchKeepsTheColoursAndTranslatesTheMenuTab)
{
    Show();
    LanguageManager().Load(QM_SOURCE_DIR "/resources/languages.xml");
    LanguageManager().SetLanguage(lngEn);
    Messenger().InformReceivers(msgLanguageChanged);
    EXPECT_EQ(FormMain->palette().color(QPalette::Window), QColor(0x3D, 0x4B, 0x54));
    EXPECT_EQ(FormMain->pnlLine1->palette().color(QPalette::Window), QColor(0x3D, 0x4B, 0x54));
    EXPECT_EQ(FormMain->tbsMenu->caption(), "Menu");
    EXPECT_EQ(FormMain->windowTitle(), "Quillmere");
}

TEST_F(FormMainTest, WindowSettingsAreAppliedAndCollected)
{
    {
        // Settings are changed through a reference to the stored main-window place, then saved.
        TWindowPlace& stored = Settings().MainWindow();
        stored.SetLeft(30);
        stored.SetTop(40);
        stored.SetWidth(1200);
        stored.SetHeight(700);
        stored.SetWindowState(wsNormal);
    }
    Settings().LeftSideBar().SetWidth(ScaleValue(300));
    Settings().Filter().SetHeight(ScaleValue(320));
    Settings().Save();
    // Finalising and re-initialising the user makes the window read the saved file rather than the
    // values still in memory.
    FinalizeUser();
    InitUser();
    Show();
    // The offscreen screen is narrower than the window's minimum width, and high
    // enough for the stored top and height: the window opens at the screen's left edge
    // with its minimum width, its top and height as stored.
    const QRect screen = FormMain->screen()->availableGeometry();
    // These two preconditions make the expected placement below follow from the stored values.
    ASSERT_LT(screen.width(), FormMain->minimumWidth());
    ASSERT_GE(screen.height(), 40 + 700);
    EXPECT_EQ(FormMain->frameGeometry().left(), screen.left());
    EXPECT_EQ(FormMain->geometry().top(), 40);
    EXPECT_EQ(FormMain->size(), QSize(FormMain->minimumWidth(), 700));
    EXPECT_EQ(FormMain->pnlLeft->width(), ScaleValue(300));
    EXPECT_EQ(FormMain->pnlFilter->height(), ScaleValue(320));

    // The reference is taken again after InitUser, from the settings the window is now using.
    TWindowPlace& place = Settings().MainWindow();
    FormMain->setGeometry(50, 60, 1250, 820);
    // The new geometry may take effect asynchronously, so it is polled before the values are
    // collected.
    QTRY_COMPARE(FormMain->geometry(), QRect(50, 60, 1250, 820));
    // Collects the window bounds into the place and the splitter sizes into LeftSideBar and
    // Filter; the splitters were not moved, so they hold the loaded values.
    FormMain->CollectWindowSettings();
    EXPECT_EQ(place.Left(), 50);
    EXPECT_EQ(place.Top(), 60);
    EXPECT_EQ(place.Width(), 1250);
    EXPECT_EQ(place.Height(), 820);
    EXPECT_EQ(place.WindowState(), wsNormal);
    EXPECT_EQ(Settings().LeftSideBar().Width(), ScaleValue(300));
    EXPECT_EQ(Settings().Filter().Height(), ScaleValue(320));
}

/// The main window's bounds as the settings file holds them.
struct TStoredBounds {
    const char* Name;
    const char* Left;
    const char* Top;
    const char* Width;
    const char* Height;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const TStoredBounds& ABounds, std::ostream* AOut)
{
    *AOut << ABounds.Name;
}

class StoredMainWindowBounds : public FormMainTest, public ::testing::WithParamInterface<TStoredBounds> {};

// Whatever bounds the settings file holds, the main window opens on the screen: its
// top-left corner on it, no larger than the screen unless its minimum is.
TEST_P(StoredMainWindowBounds, OpenTheWindowOnTheScreen)
{
    const TStoredBounds& b = GetParam();
    // The file is written before Show, so the window reads these values when it starts.
    QFile file(UserFile("Settings.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<Settings><PositionsAndDimensions><MainWindow><Left>%1</Left><Top>%2</Top>"
                              "<Width>%3</Width><Height>%4</Height><WindowState>wsNormal</WindowState>"
                              "</MainWindow></PositionsAndDimensions></Settings>")
                   .arg(b.Left, b.Top, b.Width, b.Height)
                   .toUtf8());
    file.close();
    Show();
    const QRect screen = FormMain->screen()->availableGeometry();
    const QRect bounds = FormMain->geometry();
    // The actual bounds go into every failure message.
    const QString shown = QStringLiteral("%1,%2 %3x%4")
                              .arg(bounds.x())
                              .arg(bounds.y())
                              .arg(bounds.width())
                              .arg(bounds.height());
    EXPECT_TRUE(screen.contains(bounds.topLeft())) << shown.toStdString();
    EXPECT_LE(bounds.width(), std::max(screen.width(), FormMain->minimumWidth())) << shown.toStdString();
    EXPECT_LE(bounds.height(), std::max(screen.height(), FormMain->minimumHeight())) << shown.toStdString();
    EXPECT_TRUE(Ui->Calls.isEmpty()); // every value is an int: nothing is damaged
}

// The name generator turns each Name into the test's suffix, for example
// Places/StoredMainWindowBounds.OpenTheWindowOnTheScreen/FarOff.
INSTANTIATE_TEST_SUITE_P(
    Places, StoredMainWindowBounds,
    ::testing::Values(TStoredBounds{"SmallestInt", "-2147483648", "-2147483648", "-2147483648",
                                    "-2147483648"},
                      TStoredBounds{"LargestInt", "2147483647", "2147483647", "2147483647", "2147483647"},
                      TStoredBounds{"SmallestPlace", "-2147483648", "-2147483648", "700", "500"},
                      TStoredBounds{"LargestSize", "0", "0", "2147483647", "2147483647"},
                      TStoredBounds{"FarOff", "-5000", "40000", "700", "500"},
                      TStoredBounds{"PartlyOff", "-300", "-200", "700", "500"}),
    [](const ::testing::TestParamInfo<TStoredBounds>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
