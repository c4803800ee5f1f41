/*
 * Tests the update notice through the shell fixture. Each test sets the language, builds the shell
 * so the notice exists as FormUpdateInfo, then drives it with ShowUpdateInfo, key and mouse
 * events, and messages. The recording UI services (Ui) capture modal shows and error messages, and
 * a swappable shell opener captures opened links. The size tests write the UpdateInfoWindow
 * settings and send msgStartUpFinished so the notice applies them; closing the notice writes its
 * size back.
 */
#include "ShellFixture.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVLabel.h"
#include "ui/frmUpdateInfo.h"
#include "ui/uFormAccess.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <limits>

namespace {

using qmtest::TShellTest;

class TUpdateInfoTest : public TShellTest {
protected:
    // Dereferences the cast without a check, so it may only be called after MakeNotice's assertion
    // has passed.
    TFormUpdateInfo& Notice() const { return *qobject_cast<TFormUpdateInfo*>(FormUpdateInfo.data()); }

    void MakeNotice(TLanguageType ALanguage = lngDe)
    {
        // The language is set before the shell is built, so the notice is created with it.
        Options().SetLanguageType(ALanguage);
        MakeShell();
        ASSERT_NE(qobject_cast<TFormUpdateInfo*>(FormUpdateInfo.data()), nullptr);
    }

    /// Shows the notice without a modal loop and waits until it is active.
    void ShowNotice()
    {
        Notice().show();
        Notice().activateWindow();
        // Key clicks go to the focus widget of the active window, so the test must wait for
        // activation before it sends any.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Notice()));
    }
};

TEST_F(TUpdateInfoTest, ShowUpdateInfoFillsTheRealNotice)
{
    MakeNotice();
    ShowUpdateInfo(QStringLiteral("3.2.1"),
                   {QStringLiteral("Erste Zeile"), QString(), QStringLiteral("Dritte")});
    // The recording services log the modal show, so the notice is filled but never blocks the
    // test.
    ASSERT_EQ(Ui->CallsOf(QStringLiteral("ShowModal")).size(), 1);
    EXPECT_EQ(Notice().windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(Notice().lblDialogStatus->Caption(), QString::fromUtf8("Quillmere v3.2.1 ist verfügbar"));
    // Lines are joined with newlines, so the empty middle entry gives the blank line in "Erste
    // Zeile\n\nDritte".
    EXPECT_EQ(Notice().memoChanges->toPlainText(), QStringLiteral("Erste Zeile\n\nDritte"));
    EXPECT_TRUE(Notice().memoChanges->isReadOnly());
    // The next notice replaces everything; an empty list leaves an empty memo.
    ShowUpdateInfo(QStringLiteral("4.0.0"), {});
    EXPECT_EQ(Notice().lblDialogStatus->Caption(), QString::fromUtf8("Quillmere v4.0.0 ist verfügbar"));
    EXPECT_TRUE(Notice().memoChanges->toPlainText().isEmpty());
}

TEST_F(TUpdateInfoTest, AnnouncementWhileOpenShowsInTheOpenNotice)
{
    MakeNotice();
    ShowNotice();
    ShowUpdateInfo(QStringLiteral("5.0.0"), {QStringLiteral("Neu")});
    // A notice that is already visible is refilled in place, with no second modal show.
    EXPECT_TRUE(Ui->CallsOf(QStringLiteral("ShowModal")).isEmpty());
    EXPECT_EQ(Notice().lblDialogStatus->Caption(), QString::fromUtf8("Quillmere v5.0.0 ist verfügbar"));
    EXPECT_EQ(Notice().memoChanges->toPlainText(), QStringLiteral("Neu"));
    // Closes the shown notice so it does not carry over into the next test.
    Notice().reject();
}

TEST_F(TUpdateInfoTest, NewIsOnePointLargerThanTheWindowFont)
{
    MakeNotice();
    EXPECT_DOUBLE_EQ(Notice().lblNew->Font().pointSizeF(), Notice().font().pointSizeF() + 1);
}

TEST_F(TUpdateInfoTest, EnterClosesTheNoticeWhereverTheFocusIs)
{
    MakeNotice();
    ShowUpdateInfo(QStringLiteral("3.0.0"), {QStringLiteral("Neu")});
    for (const char* focus : {"btnOk", "memoChanges"}) {
        // Enter hid the notice in the previous round, so it is shown and activated again.
        ShowNotice();
        auto* target = Notice().findChild<QWidget*>(QLatin1String(focus));
        ASSERT_NE(target, nullptr);
        target->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(target->hasFocus()) << focus;
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_FALSE(Notice().isVisible()) << focus;
        EXPECT_EQ(Notice().result(), QDialog::Accepted) << focus;
    }
}

TEST_F(TUpdateInfoTest, OpensWithTheFocusOnOkCentredOnTheMainWindow)
{
    MakeNotice();
    FormMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
    ShowNotice();
    // The main window's own first showing may take the activation back here; the
    // notice's focus is on OK all the same.
    EXPECT_EQ(Notice().focusWidget(), Notice().btnOk);
    const QPoint offset = Notice().frameGeometry().center() - FormMain->frameGeometry().center();
    // Allows up to 2 px, since halving an odd difference in frame sizes can shift the centre by a
    // pixel.
    EXPECT_LE(offset.manhattanLength(), 2);
    Notice().reject();
}

TEST_F(TUpdateInfoTest, DownloadLinkOpensThePageOfTheLanguageOrSaysWhyNot)
{
    QList<QUrl> opened;
    bool accept = true;
    // The previous opener is kept and restored below, so later tests get the usual one. The lambda
    // captures opened and accept by reference, so setting accept to false makes the next open
    // fail.
    const TShellOpener before = SetShellOpener([&](const QUrl& AUrl) {
        opened.append(AUrl);
        return accept;
    });
    MakeNotice();
    ShowNotice();
    Notice().lblVisitHP->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Notice().lblVisitHP, Qt::Key_Return);
    // Enter on the link opens the page and leaves the notice open.
    EXPECT_TRUE(Notice().isVisible());
    // The link page is chosen when it is clicked: the first open used the German page, and this
    // click uses the English one.
    Options().SetLanguageType(lngEn);
    QTest::mouseClick(Notice().lblVisitHP, Qt::LeftButton, {}, QPoint(4, Notice().lblVisitHP->height() / 2));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.quillmere.de/download/")),
                                   QUrl(QStringLiteral("https://www.quillmere.de/en/download/"))}));
    EXPECT_TRUE(Ui->Calls.isEmpty());

    accept = false;
    QTest::mouseClick(Notice().lblVisitHP, Qt::LeftButton, {}, QPoint(4, Notice().lblVisitHP->height() / 2));
    SetShellOpener(before);
    // A failed open is reported as exactly one ShowError.
    ASSERT_EQ(Ui->Calls.size(), 1);
    EXPECT_EQ(Ui->Calls.first().Kind, QStringLiteral("ShowError"));
    EXPECT_EQ(Ui->Calls.first().Text, QString::fromUtf8("Die Webseite konnte nicht geöffnet werden."));
    Notice().reject();
}

TEST_F(TUpdateInfoTest, SizeComesFromTheSettingsAndGoesBackOnClose)
{
    Settings().UpdateInfoWindow().SetWidth(700);
    Settings().UpdateInfoWindow().SetHeight(520);
    MakeNotice();
    // The start-up's 2039 has applied the stored size.
    EXPECT_EQ(Notice().size(), QSize(700, 520));
    // A size below the minimum is raised to it.
    Settings().UpdateInfoWindow().SetWidth(10);
    // msgStartUpFinished applies the stored size again: the width of 10 is raised to minimumWidth
    // and the height stays 520.
    Messenger().InformReceivers(msgStartUpFinished);
    EXPECT_EQ(Notice().width(), Notice().minimumWidth());
    EXPECT_EQ(Notice().height(), 520);

    ShowNotice();
    Notice().resize(650, 480);
    // Escape rejects the notice, and closing stores the resized 650 x 480.
    QTest::keyClick(&Notice(), Qt::Key_Escape);
    EXPECT_FALSE(Notice().isVisible());
    EXPECT_EQ(Settings().UpdateInfoWindow().Width(), 650);
    EXPECT_EQ(Settings().UpdateInfoWindow().Height(), 480);
}

// Whatever size the settings hold, the notice opens no larger than the screen and
// not below its minimum; a width or height of 0 or less leaves the one it has.
TEST_F(TUpdateInfoTest, AStoredSizeIsHeldToTheScreen)
{
    MakeNotice();
    const QSize designed = Notice().size();
    const QSize screen = Notice().screen()->availableGeometry().size();
    struct TCase {
        int Width;
        int Height;
        QSize Expected;
    };
    // The cases run in order on one notice: INT_MIN and 0 x -1 keep the current designed size,
    // INT_MAX is cut to the available screen size, and 10 x 100000 gives the minimum width and the
    // screen height.
    const TCase cases[] = {
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), designed},
        {0, -1, designed},
        {700, 520, {700, 520}},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), screen},
        {10, 100000, {Notice().minimumWidth(), screen.height()}},
    };
    for (const TCase& c : cases) {
        Settings().UpdateInfoWindow().SetWidth(c.Width);
        Settings().UpdateInfoWindow().SetHeight(c.Height);
        Messenger().InformReceivers(msgStartUpFinished);
        EXPECT_EQ(Notice().width(), c.Expected.width()) << c.Width << " x " << c.Height;
        EXPECT_EQ(Notice().height(), c.Expected.height()) << c.Width << " x " << c.Height;
    }
    ShowNotice();
    EXPECT_TRUE(Notice().screen()->availableGeometry().contains(Notice().geometry().topLeft()));
}

TEST_F(TUpdateInfoTest, WithoutStoredSizeTheDesignedSizeStays)
{
    MakeNotice();
    const QSize designed = Notice().size();
    Messenger().InformReceivers(msgStartUpFinished);
    EXPECT_EQ(Notice().size(), designed);
    // Without a stored size, start-up writes no width into the settings.
    EXPECT_FALSE(Settings().UpdateInfoWindow().Width().has_value());
}

} // namespace
