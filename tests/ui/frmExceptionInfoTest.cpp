/*
 * Checks the dialog that lists the paths collected by the global `IOReader()`, each with its error
 * message. The fixture empties that collection before and after each test and builds the dialog. A
 * recording UI-services scope captures `ShowModal` calls, so a test can read the dialog during
 * `OnShowModal` instead of blocking in a real modal loop. `PostFromWorker` posts the
 * reading-finished message from a separate thread and then processes events, so the dialog reacts
 * on the main thread the way it does after a scan. The tests cover an empty scan end, the
 * displayed rows, translation, which ways of closing keep or empty the entries, a second scan end
 * while the dialog is shown, and very long lists.
 */
#include "ui/frmExceptionInfo.h"

#include "controls/ControlTextTranslation.h"
#include "controls/KIVButton.h"
#include "engine/uIOInfo.h"
#include "engine/uMessages.h"
#include "rtl/FileNames.h"
#include "rtl/Translation.h"
#include "ui/RecordingUiServices.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The message ID the worker thread posts, kept as an `int` for the lambda in `PostFromWorker`.
constexpr auto ReadFinished = int(msgReadingFinished);

struct TFixture {
    TFixture()
    {
        // Cleared before the dialog exists, so entries left by an earlier test never reach its
        // list.
        IOReader().Clear();
        dialog = std::make_unique<TFormExceptionInfo>();
    }
    ~TFixture()
    {
        IOReader().Clear();
        // Tests switch to English, and later tests expect the German captions and messages, so
        // German is set back here.
        LanguageManager().SetLanguage(lngDe);
    }
    /// Posts the scan's end from a worker thread, as the scan does, and delivers it.
    static void PostFromWorker()
    {
        std::unique_ptr<QThread> worker(
            QThread::create([] { Messenger().InformReceiversUsingPost(ReadFinished); }));
        worker->start();
        // Waiting for the thread ensures the post has happened before `processEvents` runs;
        // without it, the events could be processed before anything was posted.
        worker->wait();
        QApplication::processEvents();
    }
    [[nodiscard]] QTableView& List() const
    {
        // Dereferences the `findChild` result directly, so a dialog without a `lvInfo` table
        // crashes here.
        return *dialog->findChild<QTableView*>(QStringLiteral("lvInfo"));
    }
    [[nodiscard]] QString Cell(int row, int column) const
    {
        // Column 0 holds the path and column 1 the error message, as the expectations below read
        // them.
        return List().model()->index(row, column).data().toString();
    }

    // Records every UI call in `Calls`; a test sets `OnShowModal` to act while the dialog counts
    // as shown.
    qmtest::TScopedRecordingUiServices ui;
    std::unique_ptr<TFormExceptionInfo> dialog;
};

TEST(frmExceptionInfoTest, ScanEndWithoutEntriesOpensNothing)
{
    TFixture f;
    TFixture::PostFromWorker();
    // With no entries, the scan end must not reach the UI services at all.
    EXPECT_TRUE(f.ui->Calls.isEmpty());
}

TEST(frmExceptionInfoTest, ScanEndWithEntriesListsThemInDisplayForm)
{
    TFixture f;
    // The raw bytes contain one that does not decode; the expected display form below shows U+FFFD
    // in its place.
    const QString badName = DecodeFileName(QByteArray("/data/caf\xFF.txt"));
    IOReader().Add(QStringLiteral("/data/locked/"), TErrorKind::ekFolderNotFound);
    IOReader().Add(badName, TErrorKind::ekFileNotFound);
    QStringList rows;
    // The rows are read inside the hook because that is the only moment the fake treats the dialog
    // as shown modally.
    f.ui->OnShowModal = [&](QDialog& shown) {
        EXPECT_EQ(&shown, f.dialog.get());
        for (int row = 0; row < f.List().model()->rowCount(); ++row)
            rows << f.Cell(row, 0) + u'|' + f.Cell(row, 1);
    };
    TFixture::PostFromWorker();
    ASSERT_EQ(f.ui->CallsOf(QStringLiteral("ShowModal")).size(), 1);
    EXPECT_EQ(f.ui->Calls[0].Text, QStringLiteral("FormExceptionInfo"));
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("/data/locked/|Der angegebene Pfad wurde nicht gefunden"),
                           QStringLiteral("/data/caf\uFFFD.txt|Die angegebene Datei wurde nicht gefunden")}));
    // Both entries survive, because only the dialog's own close button empties the collection.
    EXPECT_EQ(IOReader().List().size(), 2u) << "the fake closed it like the close box";
}

TEST(frmExceptionInfoTest, MessagesAreTranslatedWhenShownAndHeadersFollowTheWalk)
{
    TFixture f;
    IOReader().Add(QStringLiteral("/x"), TErrorKind::ekFileNotFound);
    f.dialog->show();
    ASSERT_EQ(f.List().model()->rowCount(), 1);
    // The order matters: control names are read first, then the table is loaded and the language
    // set, and only then does `UpdateControlProperties` translate what was recorded.
    ReadControlNames(f.dialog.get());
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    LanguageManager().SetLanguage(lngEn);
    UpdateControlProperties(f.dialog.get());
    // The message text is derived from the stored error kind when shown, so it follows the
    // language without any new entry.
    EXPECT_EQ(f.Cell(0, 1), QStringLiteral("The specified file was not found"));
    EXPECT_EQ(f.List().model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Error message"));
    f.dialog->hide();
}

TEST(frmExceptionInfoTest, CloseEmptiesTheCollectionWhileTheCloseBoxAndEscapeKeepIt)
{
    TFixture f;
    IOReader().Add(QStringLiteral("/a"), TErrorKind::ekUnknown);
    IOReader().Add(QStringLiteral("/b"), TErrorKind::ekUnknown);

    f.dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.dialog.get()));
    f.dialog->activateWindow();
    // Escape hides the dialog but must leave both entries in the collection.
    QTest::keyClick(&f.List(), Qt::Key_Escape);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(IOReader().List().size(), 2u);

    f.dialog->show();
    f.dialog->close(); // the close box
    EXPECT_EQ(IOReader().List().size(), 2u);

    // Arrows and Shift select whole rows; Enter on "Schließen" empties the list.
    f.dialog->show();
    f.dialog->activateWindow();
    // Waiting for activation makes the following key clicks reach the list rather than some other
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.dialog.get()));
    f.List().setFocus();
    QTest::keyClick(&f.List(), Qt::Key_Down);
    QTest::keyClick(&f.List(), Qt::Key_Up);
    // Down, Up, then Shift+Down starts at row 0 and extends to row 1, so two whole rows are
    // selected.
    QTest::keyClick(&f.List(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f.List().selectionModel()->selectedRows().size(), 2);
    auto* ok = f.dialog->findChild<TKIVButton*>(QStringLiteral("btnOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Caption(), QStringLiteral("Schließen"));
    ok->setFocus(Qt::TabFocusReason);
    // Return on the focused OK button closes the dialog and empties both the collection and the
    // table model.
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_TRUE(IOReader().IsEmpty());
    EXPECT_EQ(f.List().model()->rowCount(), 0);
}

TEST(frmExceptionInfoTest, SecondScanEndWhileOpenShowsOneDialogAndLosesNothing)
{
    TFixture f;
    IOReader().Add(QStringLiteral("/first"), TErrorKind::ekUnknown);
    // The hook adds a second entry and posts another scan end while the first is still being
    // shown; neither a second dialog nor a lost entry may result.
    f.ui->OnShowModal = [&](QDialog&) {
        IOReader().Add(QStringLiteral("/second"), TErrorKind::ekUnknown);
        TFixture::PostFromWorker();
    };
    TFixture::PostFromWorker();
    EXPECT_EQ(f.ui->CallsOf(QStringLiteral("ShowModal")).size(), 1);
    EXPECT_EQ(IOReader().List().size(), 2u);
}

TEST(frmExceptionInfoTest, ManyEntriesAreReadOnDemand)
{
    TFixture f;
    // The path is 1 + 5000 + 2 = 5003 characters long and is given to the last of the 100000
    // entries.
    const QString longPath = QStringLiteral("/") + QString(5000, u'd') + QStringLiteral("/f");
    for (int i = 0; i < 100000; ++i)
        IOReader().Add(i == 99999 ? longPath : QStringLiteral("/p/%1").arg(i), TErrorKind::ekUnknown);
    f.dialog->show();
    EXPECT_EQ(f.List().model()->rowCount(), 100000);
    // Reading a far row through the model must still return the full long path.
    EXPECT_EQ(f.Cell(99999, 0), longPath);
    // Only the rows in sight are laid out; the last row lies far below them.
    EXPECT_LT(f.List().rowAt(f.List().viewport()->height() - 1), 100);
    f.dialog->hide();
}

} // namespace
