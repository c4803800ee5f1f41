/*
 * Tests the folder tree form, where the user ticks folders to be scanned. Each change of the
 * ticked set is handed to the booking callback as the whole list of ticked paths. The tests cover
 * ticking by mouse and keyboard, names that hold a star, a line break or bytes that do not decode
 * cleanly, following changes on disk, and cancelling through the action handler. They also cover
 * the drop-down button's Load and Save of selection list files. Every test builds a
 * ShellTreeFixture, which makes folders in a temporary tree, shows the form on them and records
 * both the bookings and the UiServices dialog calls. File dialogs answer from the queued
 * FileAnswers, in order.
 */
#include "ui/frmShellTree.h"

#include "RecordingUiServices.h"
#include "controls/ControlTextTranslation.h"
#include "controls/KIVDropDownButton.h"
#include "engine/uActionHandler.h"
#include "engine/uUser.h"
#include "platform/report/ExportFile.h"
#include "rtl/FileNames.h"
#include "rtl/Translation.h"
#include "support/DataHome.h"
#include "support/TempTree.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

using qmtest::TScopedRecordingUiServices;
using qmtest::TTempTree;

// Turns the raw bytes of a file name into the QString form that the model and bookings use. The
// byte-exact checks below use EncodeFileName to get the same bytes back.
QString Decoded(QByteArrayView bytes)
{
    return DecodeFileName(bytes);
}

/// The folder tree on a temporary tree (its root the only root, expanded at start)
/// with its own scheduler, a planner stand-in that records every booking, and a
/// recording UiServices. The settings' last folder is restored afterwards.
struct ShellTreeFixture {
    // Declared first, so it is destroyed after the form, which still watches its folders.
    TTempTree tree;
    TActionStates states;
    // The handler takes the states by reference, so states must be declared, and built, before it.
    TActionHandler handler{states};
    // Each call of the booking callback appends one list. Its size therefore counts bookings, and
    // each entry is the whole selection at that moment.
    QList<QStringList> booked;
    TScopedRecordingUiServices ui;
    // Read when the fixture is built and written back by the destructor, because Save and Load
    // change it.
    QString savedLastFolder = Settings().LastFolderSelPath();
    std::unique_ptr<TFormShellTree> form;

    // The default folders include a star, a byte that does not decode cleanly, and a dot folder
    // that the tree must hide.
    explicit ShellTreeFixture(const QList<QByteArray>& folders = {"dir", "dir/inner", "other", "a*b",
                                                                  "x\xFFy", ".hidden"})
    {
        for (const QByteArray& folder : folders)
            tree.MakeFolder(folder);
        // The form has no parent and the fixture owns it. The links are the states, the handler,
        // the recording callback and a root list whose only entry is the tree root.
        form = std::make_unique<TFormShellTree>(
            nullptr, TFormShellTree::TLinks{states,
                                            handler,
                                            [this](const QStringList& paths) { booked << paths; },
                                            {Decoded(tree.Root())}});
        form->resize(360, 480);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    ~ShellTreeFixture() { Settings().SetLastFolderSelPath(savedLastFolder); }

    [[nodiscard]] QTreeView* View() const { return form->JamShellTree1(); }
    [[nodiscard]] TShellFolderModel* Model() const { return form->JamShellLink1(); }
    [[nodiscard]] QString Path(QByteArrayView rel) const { return Decoded(tree.Path(rel)); }
    /// The booked path of a folder of the tree: its bytes and "/".
    [[nodiscard]] QString Booked(QByteArrayView rel) const { return Path(rel) + u'/'; }
    // Gives an invalid index for a folder the model does not list, for example a hidden one or one
    // not read yet.
    [[nodiscard]] QModelIndex Index(QByteArrayView rel) const { return Model()->FindIndex(Path(rel)); }
    [[nodiscard]] bool Shown(QByteArrayView rel) const
    {
        // The tick is read from the model's check state role, not from the view.
        return Index(rel).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    /// Clicks the check box of a listed folder in the real view.
    void ClickCheckBox(QByteArrayView rel) const
    {
        const QModelIndex index = Index(rel);
        ASSERT_TRUE(index.isValid()) << rel.data();
        // Scrolls first so the row has a visible rect. The check box rect is then computed the way
        // the style lays out an item with a check, text and icon, and the click lands in its
        // centre.
        View()->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(View());
        option.rect = View()->visualRect(index);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                          QStyleOptionViewItem::HasDecoration;
        // Falls back to the style's small icon size when the view has no valid icon size, so the
        // computed rect matches the painted one.
        option.decorationSize = View()->iconSize().isValid()
                                    ? View()->iconSize()
                                    : QSize(View()->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                            View()->style()->pixelMetric(QStyle::PM_SmallIconSize));
        const QRect check =
            View()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, View());
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, check.center());
    }

    /// Opens the button's menu with a click and chooses the item with the ID.
    void Choose(int id) const
    {
        TKIVDropDownButton* button = form->dbtnFolderSelection();
        // A click opens the popup. The action is then matched by its data, not by its text, so the
        // lookup works in any language.
        QTest::mouseClick(button, Qt::LeftButton);
        QMenu* menu = button->PopupMenu();
        ASSERT_TRUE(menu->isVisible());
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toInt() == id)
                chosen = action;
        ASSERT_NE(chosen, nullptr) << id;
        // The menu is closed before the action fires, as it would be after a real choice.
        menu->hide();
        chosen->trigger();
    }
    // Queues the answer for the next file dialog and chooses item 0. A nullopt answer acts as a
    // cancelled dialog.
    void Load(const std::optional<QString>& answer) const
    {
        ui->FileAnswers.push_back(answer);
        Choose(0);
    }
    // Like Load, but chooses item 1.
    void Save(const std::optional<QString>& answer) const
    {
        ui->FileAnswers.push_back(answer);
        Choose(1);
    }
};

TEST(frmShellTreeTest, TheFormShowsTheTreeBelowTheButtonWithTheRootOpenAndDotFoldersHidden)
{
    ShellTreeFixture f;
    EXPECT_EQ(f.form->objectName(), "FormShellTree");
    // The caption is fixed, cannot be changed by a choice, and shows image 0.
    EXPECT_EQ(f.form->dbtnFolderSelection()->CaptionSettings().Caption(), "Verzeichnisauswahl");
    EXPECT_FALSE(f.form->dbtnFolderSelection()->CaptionSettings().AllowChange());
    EXPECT_EQ(f.form->dbtnFolderSelection()->CaptionSettings().ImageIndex(), 0);
    EXPECT_TRUE(f.View()->isExpanded(f.Model()->index(0, 0)));
    EXPECT_EQ(f.Model()->rowCount(f.Model()->index(0, 0)), 4); // a*b, dir, other, x?y
    EXPECT_FALSE(f.Index(".hidden").isValid());
    // The shown name differs from the raw bytes, yet the index is still found by its decoded path.
    EXPECT_EQ(f.Index("x\xFFy").data().toString(), QString::fromUtf8("x\xEF\xBF\xBDy"));
    // The tree starts at or below the bottom of the panel that holds the button.
    EXPECT_GE(f.View()->y(), f.form->KIVPanel2()->geometry().bottom());
    EXPECT_EQ(f.View()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(f.View()->dragDropMode(), QAbstractItemView::NoDragDrop);
    EXPECT_EQ(f.View()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(f.booked.isEmpty());
    // Every control of the form passes the translation path check.
    EXPECT_EQ(ControlPathProblems({f.form.get()}), QStringList());
}

// Clicking dir, then other, then dir again gives the bookings [dir], [dir, other] and [other].
TEST(frmShellTreeTest, TickingBooksTheSelectionAndUntickingBooksTheRest)
{
    ShellTreeFixture f;
    f.ClickCheckBox("dir");
    ASSERT_EQ(f.booked, QList<QStringList>({{f.Booked("dir")}}));
    EXPECT_TRUE(f.Shown("dir"));

    f.ClickCheckBox("other");
    f.ClickCheckBox("dir");
    EXPECT_EQ(f.booked, QList<QStringList>(
                            {{f.Booked("dir")}, {f.Booked("dir"), f.Booked("other")}, {f.Booked("other")}}));
    EXPECT_FALSE(f.Shown("dir"));
    EXPECT_TRUE(f.Shown("other"));
}

// Both paths come back unchanged through decoding and encoding, trailing slash included.
TEST(frmShellTreeTest, AStarAndAByteThatIsNotUtf8AreBookedByteExact)
{
    ShellTreeFixture f;
    f.ClickCheckBox("a*b");
    f.ClickCheckBox("x\xFFy");
    ASSERT_EQ(f.booked.size(), 2);
    ASSERT_EQ(f.booked.last().size(), 2);
    EXPECT_EQ(EncodeFileName(f.booked.last()[0]), f.tree.Path("a*b") + "/");
    EXPECT_EQ(EncodeFileName(f.booked.last()[1]), f.tree.Path("x\xFFy") + "/");
}

// Right opens a folder, Down moves into its first child, and Space toggles the tick. The two
// toggles book [dir/inner] and then the empty list.
TEST(frmShellTreeTest, TheKeyboardOpensFoldersAndSpaceTicksTheCurrentOne)
{
    ShellTreeFixture f;
    f.View()->setFocus();
    f.View()->setCurrentIndex(f.Index("dir"));
    QTest::keyClick(f.View(), Qt::Key_Right);
    EXPECT_TRUE(f.View()->isExpanded(f.Index("dir")));
    QTest::keyClick(f.View(), Qt::Key_Down);
    EXPECT_EQ(f.View()->currentIndex(), f.Index("dir/inner"));
    QTest::keyClick(f.View(), Qt::Key_Space);
    EXPECT_TRUE(f.Shown("dir/inner"));
    QTest::keyClick(f.View(), Qt::Key_Space);
    EXPECT_FALSE(f.Shown("dir/inner"));
    EXPECT_EQ(f.booked, QList<QStringList>({{f.Booked("dir/inner")}, {}}));
    QTest::keyClick(f.View(), Qt::Key_Left); // to the parent
    QTest::keyClick(f.View(), Qt::Key_Left); // closes it
    EXPECT_EQ(f.View()->currentIndex(), f.Index("dir"));
    EXPECT_FALSE(f.View()->isExpanded(f.Index("dir")));
}

TEST(frmShellTreeTest, TheTreeFollowsTheDiskAndAFolderClosedAndOpenedIsReadAgain)
{
    ShellTreeFixture f;
    f.ClickCheckBox("other");
    // The open root follows a folder made on the disk (a wait for a result).
    f.tree.MakeFolder("made");
    // Waits up to 10000 ms for the tree to list the new folder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Index("made").isValid(); }, 10000));
    EXPECT_FALSE(f.Shown("made"));

    // Closed and opened with the keyboard, the folder shows what changed meanwhile,
    // at once; the ticked sibling stays ticked, and nothing new is booked.
    const QModelIndex root = f.Model()->index(0, 0);
    f.View()->setFocus();
    f.View()->setCurrentIndex(root);
    QTest::keyClick(f.View(), Qt::Key_Left);
    ASSERT_FALSE(f.View()->isExpanded(root));
    // Renamed on disk while the root is closed, so only reopening can show the change.
    ASSERT_EQ(::rename(f.tree.Path("made").constData(), f.tree.Path("mad\xFE").constData()), 0);
    QTest::keyClick(f.View(), Qt::Key_Right);
    EXPECT_TRUE(f.View()->isExpanded(root));
    EXPECT_FALSE(f.Index("made").isValid());
    EXPECT_TRUE(f.Index("mad\xFE").isValid());
    EXPECT_TRUE(f.Shown("other"));
    // Reopening reads the folder again but books nothing.
    EXPECT_EQ(f.booked, QList<QStringList>({{f.Booked("other")}}));
}

TEST(frmShellTreeTest, TwoStartPathsAreTickedAndBookedOnce)
{
    ShellTreeFixture f;
    // Two start entries give a single booking that holds both.
    f.form->LoadFromParams({SelectionEntryOf(f.Path("dir")), SelectionEntryOf(f.Path("x\xFFy"))});
    EXPECT_EQ(f.booked, QList<QStringList>({{f.Booked("dir"), f.Booked("x\xFFy")}}));
    EXPECT_TRUE(f.Shown("dir"));
    EXPECT_TRUE(f.Shown("x\xFFy"));
}

TEST(frmShellTreeTest, CancelAddItemsUnticksEveryFolderAndBooksTheEmptySelection)
{
    ShellTreeFixture f;
    f.ClickCheckBox("dir");
    f.ClickCheckBox("other");
    // Planning the cancel and dispatching one tick runs it. The handler reports it as the action
    // it executed.
    f.states.CancelAddItems().MarkAsPlanned();
    f.handler.DispatchTick();
    EXPECT_EQ(f.states.ActionToExecute(), actCancelAddItems);
    EXPECT_TRUE(f.Model()->SelectionList().isEmpty());
    EXPECT_FALSE(f.Shown("dir"));
    EXPECT_FALSE(f.Shown("other"));
    // Two bookings from the clicks, then an empty third one from the cancel.
    ASSERT_EQ(f.booked.size(), 3);
    EXPECT_EQ(f.booked.last(), QStringList());
}

TEST(frmShellTreeTest, TheMenuOffersLoadAndSaveInTheCurrentLanguage)
{
    ShellTreeFixture f;
    // The language manager is copied here and restored at the end. The roots provider points
    // translation at this form.
    const TLanguageManager saved = LanguageManager();
    SetControlRootsProvider([&f] { return TControlRoots{f.form.get()}; });
    LanguageManager().SetControlTextHooks(ControlTextHooks());
    LanguageManager().Load(QM_SOURCE_DIR "/resources/languages.xml");
    const auto items = [&f] {
        QStringList shown;
        for (QAction* action : f.form->dbtnFolderSelection()->PopupMenu()->actions())
            shown << QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text());
        return shown;
    };
    const auto open = [&f] {
        QTest::mouseClick(f.form->dbtnFolderSelection(), Qt::LeftButton);
        f.form->dbtnFolderSelection()->PopupMenu()->hide();
    };
    // For each language, the menu is opened and closed once, then each action's ID and text are
    // compared.
    for (const auto& [language, expected, caption] :
         {std::tuple{lngDe, QStringList{"0 Laden...", "1 Speichern..."},
                     QStringLiteral("Verzeichnisauswahl")},
          std::tuple{lngEn, QStringList{"0 Load...", "1 Save..."}, QStringLiteral("Folder selection")}}) {
        LanguageManager().SetLanguage(language);
        open();
        EXPECT_EQ(items(), expected);
        EXPECT_EQ(f.form->dbtnFolderSelection()->CaptionSettings().Caption(), caption);
    }
    // The items show images 1 and 2, while the caption uses image 0.
    const TPmItemDataList& list = f.form->dbtnFolderSelection()->Items();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->ImageIndex(), 1);
    EXPECT_EQ(list.Items(1)->ImageIndex(), 2);
    SetControlRootsProvider({});
    LanguageManager() = saved;
}

TEST(frmShellTreeTest, SaveAndLoadWorkFromTheKeyboardAlone)
{
    ShellTreeFixture f;
    const QString file = f.Path("keys.fsl");
    f.form->LoadFromParams({SelectionEntryOf(f.Path("dir"))});
    // Space opens the menu. One Down reaches the first item and two reach the second, so no item
    // is active when the menu opens.
    const auto chooseByKeys = [&f](int downs) {
        TKIVDropDownButton* button = f.form->dbtnFolderSelection();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QMenu* menu = button->PopupMenu();
        ASSERT_TRUE(menu->isVisible());
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    };
    f.ui->FileAnswers.push_back(file);
    chooseByKeys(2); // the second item: save
    // A saved entry is the raw path followed by a slash, a star and CRLF.
    EXPECT_EQ(f.tree.Contents("keys.fsl"), f.tree.Path("dir") + "/*\r\n");

    f.View()->setFocus();
    f.View()->setCurrentIndex(f.Index("dir"));
    // Space on the current row unticks dir, so the load that follows must tick it again.
    QTest::keyClick(f.View(), Qt::Key_Space);
    EXPECT_FALSE(f.Shown("dir"));
    f.ui->FileAnswers.push_back(file);
    chooseByKeys(1); // the first item: load
    EXPECT_TRUE(f.Shown("dir"));
    // Each dialog was called exactly once.
    EXPECT_EQ(f.ui->CallsOf("GetSaveFileName").size(), 1);
    EXPECT_EQ(f.ui->CallsOf("GetOpenFileName").size(), 1);
}

TEST(frmShellTreeTest, ListsRoundTripEveryNameThroughSaveAndLoad)
{
    // The folders cover names of several byte kinds. "plain" is not in the saved list.
    ShellTreeFixture f({"Gr\xC3\xBCn", "x\xFFy", "a*b", "plain"});
    const QByteArray folders[] = {"Gr\xC3\xBCn", "x\xFFy", "a*b"};
    QStringList entries;
    QByteArray expected;
    for (const QByteArray& folder : folders) {
        entries << SelectionEntryOf(f.Path(folder));
        expected += f.tree.Path(folder) + "/*\r\n"; // raw bytes, CRLF, no byte-order mark
    }
    f.form->LoadFromParams(entries);
    // The list is saved into a subfolder, so the last-folder setting can be checked against it.
    f.tree.MakeFolder("lists \xFE");
    const QString file = f.Path("lists \xFE/sel.fsl");
    f.Save(file);
    EXPECT_EQ(f.tree.Contents("lists \xFE/sel.fsl"), expected);
    // After a save, the last-folder setting holds the list file's folder, byte for byte.
    EXPECT_EQ(EncodeFileName(Settings().LastFolderSelPath()), f.tree.Path("lists \xFE"));
    {
        // The settings file keeps that folder byte for byte.
        const qmtest::TDataHome home;
        Settings().Save();
        TSettings read;
        read.Load();
        EXPECT_EQ(EncodeFileName(read.LastFolderSelPath()), f.tree.Path("lists \xFE"));
    }
    const auto request = f.ui->CallsOf("GetSaveFileName").value(0).Request;
    // The filter is a description and a pattern joined by a bar.
    EXPECT_EQ(request.Filter, "Folder Selection List (*.fsl)|*.fsl");

    f.ClickCheckBox("plain"); // four entries now
    f.Load(file);             // three again, the same three
    // Loading replaces the whole selection rather than adding to it.
    EXPECT_EQ(f.Model()->SelectionList(), entries);
    EXPECT_FALSE(f.Shown("plain"));
    // The open dialog starts in the folder of the last saved list.
    EXPECT_EQ(f.ui->CallsOf("GetOpenFileName").value(0).Request.InitialFolder, f.Path("lists \xFE"));
    EXPECT_TRUE(f.ui->CallsOf("ShowError").isEmpty());
}

TEST(frmShellTreeTest, LoadingAListOfAsManyOtherFoldersBooksTheNewSet)
{
    ShellTreeFixture f;
    // The list names only other, so loading it books [other] and unticks dir.
    f.tree.MakeFile("other.fsl", f.tree.Path("other") + "/*\r\n");
    f.ClickCheckBox("dir");
    f.Load(f.Path("other.fsl"));
    EXPECT_EQ(f.booked, QList<QStringList>({{f.Booked("dir")}, {f.Booked("other")}}));
    EXPECT_FALSE(f.Shown("dir"));
    EXPECT_TRUE(f.Shown("other"));
}

TEST(frmShellTreeTest, EmptySelectionsSaveAsAnEmptyFileAndLoadAsNoTicks)
{
    ShellTreeFixture f;
    // Content written earlier is replaced by an empty file when nothing is ticked.
    f.tree.MakeFile("empty.fsl", "/old/*\r\n");
    f.Save(f.Path("empty.fsl"));
    EXPECT_EQ(f.tree.Contents("empty.fsl"), QByteArray());

    f.ClickCheckBox("dir");
    f.Load(f.Path("empty.fsl"));
    EXPECT_FALSE(f.Shown("dir"));
    // Loading the empty file books the empty list and unticks dir.
    EXPECT_EQ(f.booked, QList<QStringList>({{f.Booked("dir")}, {}}));
}

TEST(frmShellTreeTest, AListWithMarksBlankLinesAndVanishedFoldersKeepsEveryEntry)
{
    ShellTreeFixture f;
    f.tree.MakeFile("marked.fsl",
                    "\xEF\xBB\xBF" + f.tree.Path("dir") + "/*\r\n\r\n\n" + f.tree.Path("gone") + "/*\r\n");
    f.Load(f.Path("marked.fsl"));
    EXPECT_EQ(f.booked, QList<QStringList>({{f.Booked("dir"), f.Booked("gone")}}));
    EXPECT_TRUE(f.Shown("dir"));
}

TEST(frmShellTreeTest, AFolderWithALineBreakIsLeftOutOfTheFileWithAMessage)
{
    ShellTreeFixture f({"dir", "line\nbreak"});
    f.ClickCheckBox("dir");
    // Ticking this folder works in the tree. Only saving treats it differently.
    f.ClickCheckBox("line\nbreak");
    f.Save(f.Path("sel.fsl"));
    EXPECT_EQ(f.tree.Contents("sel.fsl"), f.tree.Path("dir") + "/*\r\n");
    const auto warnings = f.ui->CallsOf("ShowWarning");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].Text.startsWith("Diese Ordner wurden nicht gespeichert"))
        << warnings[0].Text.toStdString();
    // The warning ends with the left-out path, where the line break is shown as another character
    // and a slash is added.
    EXPECT_TRUE(warnings[0].Text.endsWith(f.Path("line") + QChar(0x240A) + "break/"))
        << warnings[0].Text.toStdString();
    // The selection still holds both folders. Only the file leaves one out.
    EXPECT_EQ(f.Model()->SelectionList().size(), 2);
}

TEST(frmShellTreeTest, AListThatCannotBeReadShowsAnErrorAndChangesNothing)
{
    // Three reads that fail: a fifo, a folder, and a name never made. Each round uses a fresh
    // fixture.
    for (const char* name : {"x.fsl", "folder.fsl", "missing.fsl"}) {
        SCOPED_TRACE(name);
        ShellTreeFixture g;
        g.tree.MakeFifo("x.fsl");
        g.tree.MakeFolder("folder.fsl");
        g.ClickCheckBox("dir");
        const QString lastFolder = Settings().LastFolderSelPath();
        g.Load(g.Path(name));
        const auto errors = g.ui->CallsOf("ShowError");
        ASSERT_EQ(errors.size(), 1);
        // The error names the path that failed. The selection, the bookings and the last folder
        // stay as they were.
        EXPECT_TRUE(errors[0].Text.contains(g.Path(name))) << errors[0].Text.toStdString();
        EXPECT_EQ(g.Model()->SelectionList(), QStringList({SelectionEntryOf(g.Path("dir"))}));
        EXPECT_EQ(g.booked.size(), 1);
        EXPECT_EQ(Settings().LastFolderSelPath(), lastFolder);
    }
}

TEST(frmShellTreeTest, ASaveThatFailsKeepsTheOldFileAndShowsAnError)
{
    ShellTreeFixture f;
    f.tree.MakeFile("sel.fsl", "/old/*\r\n");
    f.ClickCheckBox("dir");
    // The next export fails before it commits, so the old content must stay on disk.
    rpt::failNextExportFileBeforeCommit();
    f.Save(f.Path("sel.fsl"));
    EXPECT_EQ(f.tree.Contents("sel.fsl"), QByteArray("/old/*\r\n"));
    const auto errors = f.ui->CallsOf("ShowError");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].Text.contains(f.Path("sel.fsl"))) << errors[0].Text.toStdString();
    // A failed save leaves the ticks as they were.
    EXPECT_TRUE(f.Shown("dir"));
}

TEST(frmShellTreeTest, CancelledDialogsChangeNothing)
{
    ShellTreeFixture f;
    f.ClickCheckBox("dir");
    const QString lastFolder = Settings().LastFolderSelPath();
    f.Load(std::nullopt);
    f.Save(std::nullopt);
    EXPECT_EQ(f.ui->Calls.size(), 2); // the two dialogs, no box
    EXPECT_EQ(f.Model()->SelectionList(), QStringList({SelectionEntryOf(f.Path("dir"))}));
    EXPECT_EQ(f.booked.size(), 1);
    // A cancelled dialog does not change the last folder.
    EXPECT_EQ(Settings().LastFolderSelPath(), lastFolder);
    // No list file was written into the tree.
    EXPECT_EQ(f.tree.Names(), QList<QByteArray>({".hidden", "a*b", "dir", "other", "x\xFFy"}));
}

} // namespace
