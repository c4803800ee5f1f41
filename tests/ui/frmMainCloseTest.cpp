// A close asked for while a save of the report waits for the folders or is
// written: the window stays open and shows it finish, then closes.

#include "ShellFixture.h"

#include "controls/KIVButton.h"
#include "controls/KIVLabel.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "platform/report/ExportProgress.h"
#include "rtl/FileSystem.h"
#include "support/SchedulerSteps.h"
#include "support/TempTree.h"
#include "ui/KIVPrintDialog.h"
#include "ui/frmPreviewFR.h"
#include "ui/frmStatusBar.h"
#include "ui/uBlockedClose.h"
#include "ui/uFormAccess.h"
#include "ui/uHintDisplay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace {

using qmtest::TShellTest;

const QString NotSavedText =
    QStringLiteral("Das Einlesen der Ordner wurde abgebrochen. Der Bericht wurde nicht gespeichert.");

/// A tree of folders with files; the process's scan holds after its fourth folder
/// until the gate opens.
class THeldReading {
public:
    qmtest::TTempTree Disk;
    QSemaphore Reached;
    QSemaphore Gate;

    THeldReading()
    {
        for (int i = 0; i < 8; ++i) {
            const QByteArray folder = "d" + QByteArray::number(i);
            Disk.MakeFolder(folder);
            for (int f = 0; f < 40; ++f)
                Disk.MakeFile(folder + "/" + folder + "_f" + QByteArray::number(f) + ".dat", "x");
        }
        SourceTree().SetOnFolderAdded([this](const QString&) {
            if (FFolders.fetch_add(1) == 3) {
                Reached.release();
                Gate.acquire();
            }
        });
    }
    ~THeldReading()
    {
        Gate.release();
        Planner().WaitForScan();
        SourceTree().SetOnFolderAdded({});
    }
    THeldReading(const THeldReading&) = delete;
    THeldReading& operator=(const THeldReading&) = delete;

    [[nodiscard]] QString Root() const { return QString::fromUtf8(Disk.Root()); }

private:
    std::atomic<int> FFolders{0};
};

TReportGenerator& Generator()
{
    return qobject_cast<TFormPreviewFR*>(FormPreviewFR.data())->ReportGenerator();
}

/// Notes each shutdown save and whether the file was written by then.
class TSaveWatch {
public:
    int Saves = 0;
    bool WrittenAtSave = false;
    explicit TSaveWatch(QString AFile) : FFile(std::move(AFile))
    {
        FBefore = SetShutdownSaver([this] {
            ++Saves;
            WrittenAtSave = QFile::exists(FFile);
        });
    }
    ~TSaveWatch() { SetShutdownSaver(FBefore); }
    TSaveWatch(const TSaveWatch&) = delete;
    TSaveWatch& operator=(const TSaveWatch&) = delete;

private:
    QString FFile;
    TShutdownSaver FBefore;
};

class CloseWhileASaveWaits : public TShellTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseWhileASaveWaits, KeepsTheWindowUntilTheFileIsWrittenOrDroppedWithItsMessage)
{
    const bool cancelled = GetParam();
    MakeShellIn(lngDe);
    FormMain->show();
    ASSERT_TRUE(QTest::qWaitFor([] { return ActionStates().ActionToExecute().isEmpty(); }, 10000));
    Profile().SetExportType(expCsv);
    THeldReading reading;
    qmtest::TTempTree out;
    const QString target = QString::fromUtf8(out.Root()) + QStringLiteral("/report.csv");
    TSaveWatch watch(target);

    Planner().BookAddItems({reading.Root()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading.Reached.tryAcquire(); }, 30000));
    ExportReportTo(target); // waits for the folders
    ASSERT_FALSE(QFile::exists(target));
    // The reading goes on (or is cancelled) a moment after the close is asked for.
    QTimer::singleShot(300, [&] {
        if (cancelled)
            ActionStates().CancelAddItems().MarkAsPlanned();
        reading.Gate.release();
    });
    EXPECT_FALSE(FormMain->close());
    EXPECT_TRUE(FormMain->isVisible());
    EXPECT_EQ(watch.Saves, 0);

    EXPECT_TRUE(QTest::qWaitFor([] { return !FormMain->isVisible(); }, 30000));
    EXPECT_EQ(watch.Saves, 1);
    EXPECT_EQ(QFile::exists(target), !cancelled);
    EXPECT_EQ(watch.WrittenAtSave, !cancelled);
    const auto errors = Ui->CallsOf(QStringLiteral("ShowError"));
    ASSERT_EQ(errors.size(), cancelled ? 1 : 0);
    if (cancelled) {
        EXPECT_EQ(errors.front().Text, NotSavedText);
    }
}

INSTANTIATE_TEST_SUITE_P(Reading, CloseWhileASaveWaits, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Cancelled" : "Finished"; });

class CloseWhileReading : public TShellTest {};

TEST_F(CloseWhileReading, ASaveAskedForWhileTheCloseStopsTheReadingIsDroppedWithItsMessage)
{
    MakeShellIn(lngDe);
    FormMain->show();
    ASSERT_TRUE(QTest::qWaitFor([] { return ActionStates().ActionToExecute().isEmpty(); }, 10000));
    Profile().SetExportType(expCsv);
    THeldReading reading;
    qmtest::TTempTree out;
    const QString target = QString::fromUtf8(out.Root()) + QStringLiteral("/report.csv");
    TSaveWatch watch(target);

    Planner().BookAddItems({reading.Root()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading.Reached.tryAcquire(); }, 30000));
    // The close waits for the reading to stop; the window still takes a click on
    // the save button meanwhile.
    bool asked = false;
    QTimer::singleShot(200, [&] {
        asked = true;
        ExportReportTo(target);
        reading.Gate.release();
    });
    (void)FormMain->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 10000));

    EXPECT_TRUE(QTest::qWaitFor([] { return !FormMain->isVisible(); }, 30000));
    EXPECT_EQ(watch.Saves, 1);
    EXPECT_FALSE(QFile::exists(target));
    const auto errors = Ui->CallsOf(QStringLiteral("ShowError"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.front().Text, NotSavedText);
}

/// How a close comes while a dialog holds the window: as the window system asks
/// it, through the X11 event stream (where Qt drops it, and the main window's
/// watch hands it on), or as a call of close().
struct TCloseWay {
    const char* Name;
    bool WindowSystem;
};

void PrintTo(const TCloseWay& AWay, std::ostream* AOut)
{
    *AOut << AWay.Name;
}

// The numbers an X server might give the atoms WM_PROTOCOLS and WM_DELETE_WINDOW.
constexpr uint32_t ProtocolsAtom = 301;
constexpr uint32_t DeleteWindowAtom = 302;

/// Passes the close message a window manager sends for the window's close button
/// through the application's native event filters, as the X11 platform does
/// before it handles an event.
void SendWindowManagerClose(QWidget& AWindow)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE | 0x80; // sent by another client
    message.format = 32;
    message.window = xcb_window_t(AWindow.internalWinId());
    message.type = ProtocolsAtom;
    message.data.data32[0] = DeleteWindowAtom;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"),
                                                            &message, &result);
}

class CloseWhileTheReadErrorListShows : public TShellTest, public ::testing::WithParamInterface<TCloseWay> {};

// A scan ended with a read error and its list opened; a close asked meanwhile is
// not lost: the window stays behind the list, and closes once the list is closed.
TEST_P(CloseWhileTheReadErrorListShows, TakesEffectOnceTheListIsClosed)
{
    qmtest::TTempTree disk;
    disk.MakeFolder("top");
    disk.MakeFolder("top/locked");
    disk.MakeFile("top/a.txt", "a");
    const QString locked = QString::fromUtf8(disk.Path("top/locked")) + u'/';
    MakeShellIn(lngDe);
    FormMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormMain));
    ASSERT_TRUE(QTest::qWaitFor([] { return ActionStates().ActionToExecute().isEmpty(); }, 10000));
    TSaveWatch watch(locked);
    TBlockedCloseWatch x11(*FormMain, ProtocolsAtom, DeleteWindowAtom);
    qApp->installNativeEventFilter(&x11);

    bool shownBehindTheList = false;
    bool listClosed = false;
    Ui->OnShowModal = [&](QDialog& AList) {
        QTimer::singleShot(100, [&] {
            if (GetParam().WindowSystem)
                SendWindowManagerClose(*FormMain);
            else
                (void)FormMain->close();
        });
        QTimer::singleShot(400, [&] {
            shownBehindTheList = AList.isVisible() && FormMain->isVisible();
            EXPECT_EQ(watch.Saves, 0);
            QTest::mouseClick(AList.findChild<TKIVButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
            listClosed = !AList.isVisible();
        });
        AList.exec();
    };
    SetFolderOpenFault([locked](const QString& APath) { return APath == locked ? EACCES : 0; });
    Planner().BookAddItems({QString::fromUtf8(disk.Path("top"))});
    const bool listShown =
        QTest::qWaitFor([&] { return !Ui->CallsOf(QStringLiteral("ShowModal")).isEmpty(); }, 30000);
    SetFolderOpenFault({});
    ASSERT_TRUE(listShown);
    EXPECT_TRUE(shownBehindTheList);
    EXPECT_TRUE(listClosed);

    EXPECT_TRUE(QTest::qWaitFor([] { return !FormMain->isVisible(); }, 10000));
    EXPECT_EQ(watch.Saves, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseWhileTheReadErrorListShows,
                         ::testing::Values(TCloseWay{"WindowSystem", true}, TCloseWay{"CallOfClose", false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

/// How a save or a print starts in the window: the top bar's save button exports
/// to the file chosen, its print button sends the print message; the print
/// dialog is accepted and the printer prints a few sheets, each one told.
struct TOutputWay {
    const char* Name;
    bool Print;
    const char* Said; // what the status bar says meanwhile
};

void PrintTo(const TOutputWay& AWay, std::ostream* AOut)
{
    *AOut << AWay.Name;
}

const TOutputWay OutputWays[] = {
    {"Save", false, "Bericht wird gespeichert: bericht.pdf"},
    {"Print", true, "Bericht wird gedruckt"},
};

/// A listing of a few hundred files read to the end, and the preview's builder
/// calling AOnWriting at each event run while a report is written (not prepared).
class TWritingShell : public TShellTest {
protected:
    qmtest::TTempTree Disk;
    qmtest::TTempTree Out;

    void MakeListedShell()
    {
        for (int f = 0; f < 400; ++f)
            Disk.MakeFile("file" + QByteArray::number(f) + ".dat", "x");
        MakeShellIn(lngDe);
        FormMain->show();
        Profile().SetExportType(expPdf);
        Planner().BookAddItems({QString::fromUtf8(Disk.Root())});
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return qmtest::SchedulerAtRest() && Profile().Filter().FilterInfo().ValidItems().size() > 0;
            },
            30000));
        auto* preview = qobject_cast<TFormPreviewFR*>(FormPreviewFR.data());
        preview->PrintDialog().SetPrintFunction(
            [](QPrinter&, const rpt::PreparedReport&, const rpt::PrintOptions&, QString*) {
                for (qint64 sheet = 1; sheet <= 3; ++sheet) {
                    QThread::msleep(60); // longer than the pause between two event runs
                    rpt::exportProgress(sheet, 3);
                }
                return true;
            });
    }
    void OnWriting(std::function<void()> AOnWriting)
    {
        TReportGenerator& generator = Generator();
        generator.SetProcessEvents([&generator, AOnWriting] {
            QCoreApplication::processEvents();
            if (AOnWriting && !generator.IsPreparing())
                AOnWriting();
        });
    }
    /// Saves or prints as the top bar's button does, outside any action.
    [[nodiscard]] QString Start(const TOutputWay& AWay)
    {
        const QString target = QString::fromUtf8(Out.Root()) + QStringLiteral("/bericht.pdf");
        if (AWay.Print) {
            Ui->PrintAnswers.push_back(true);
            Messenger().InformReceivers(msgPrint);
        } else {
            ExportReportTo(target);
        }
        return target;
    }
    void TearDown() override
    {
        if (auto* preview = qobject_cast<TFormPreviewFR*>(FormPreviewFR.data())) {
            preview->ReportGenerator().SetProcessEvents([] { QCoreApplication::processEvents(); });
            preview->PrintDialog().SetPrintFunction({});
        }
        TShellTest::TearDown();
    }
};

class CloseWhileWriting : public TWritingShell, public ::testing::WithParamInterface<TOutputWay> {};

TEST_P(CloseWhileWriting, KeepsTheWindowUntilTheReportIsDone)
{
    const TOutputWay& way = GetParam();
    MakeListedShell();
    const QString target = QString::fromUtf8(Out.Root()) + QStringLiteral("/bericht.pdf");
    TSaveWatch watch(target);
    bool asked = false;
    bool closedAtOnce = false;
    bool shownWhileWriting = true;
    OnWriting([&] {
        if (!std::exchange(asked, true))
            closedAtOnce = FormMain->close();
        shownWhileWriting = shownWhileWriting && FormMain->isVisible();
    });
    (void)Start(way);
    ASSERT_TRUE(asked) << "no event ran while the report was written";
    EXPECT_FALSE(closedAtOnce);
    EXPECT_TRUE(shownWhileWriting);
    EXPECT_EQ(watch.Saves, 0);

    EXPECT_TRUE(QTest::qWaitFor([] { return !FormMain->isVisible(); }, 30000));
    EXPECT_EQ(watch.Saves, 1);
    EXPECT_EQ(watch.WrittenAtSave, !way.Print);
    EXPECT_TRUE(Ui->CallsOf(QStringLiteral("ShowError")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(TopBar, CloseWhileWriting, ::testing::ValuesIn(OutputWays),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

/// Calls the function inside each dispatch of the action, after the receivers
/// that were there before.
class TInsideDispatch : public IReadStateInfo {
public:
    TInsideDispatch(QString AAction, std::function<void()> ACall)
        : FAction(std::move(AAction)), FCall(std::move(ACall))
    {
        ActionHandler().AddReceiver(this);
    }
    ~TInsideDispatch() override { ActionHandler().RemoveReceiver(this); }
    TInsideDispatch(const TInsideDispatch&) = delete;
    TInsideDispatch& operator=(const TInsideDispatch&) = delete;
    void OnStateChanged() override
    {
        if (ActionStates().ActionToExecute() == FAction)
            FCall();
    }

private:
    QString FAction;
    std::function<void()> FCall;
};

TEST_F(TWritingShell, ASaveAskedForAfterACloseInsideAnActionIsWrittenThenTheWindowCloses)
{
    MakeListedShell();
    const QString target = QString::fromUtf8(Out.Root()) + QStringLiteral("/bericht.pdf");
    TSaveWatch watch(target);
    bool asked = false;
    bool closedAtOnce = true;
    TInsideDispatch inReport(actGenerateReport, [&] {
        if (std::exchange(asked, true))
            return;
        closedAtOnce = FormMain->close();
        // The listing is about to change (a filter edited) and a save is asked for.
        ActionStates().UpdateFilter().MarkAsPlanned();
        ExportReportTo(target);
    });
    ActionStates().GenerateReport().MarkAsPlanned();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 10000));
    EXPECT_FALSE(closedAtOnce);

    EXPECT_TRUE(QTest::qWaitFor([] { return !FormMain->isVisible(); }, 30000));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(watch.Saves, 1);
    EXPECT_TRUE(watch.WrittenAtSave);
    EXPECT_FALSE(Generator().OutputOutstanding());
    EXPECT_TRUE(Ui->CallsOf(QStringLiteral("ShowError")).isEmpty());
}

TEST_F(TWritingShell, WhileASaveOrPrintIsDoneTheStatusBarSaysSo)
{
    MakeListedShell();
    auto* statusBar = qobject_cast<TFormStatusBar*>(FormStatusBar.data());
    ASSERT_NE(statusBar, nullptr);
    auto* description = statusBar->findChild<TKIVLabel*>(QStringLiteral("lblDescr"));
    auto* picture = statusBar->findChild<QLabel*>(QStringLiteral("imgProgress"));
    ASSERT_TRUE(description && picture);
    for (const TOutputWay& way : OutputWays) {
        SCOPED_TRACE(way.Name);
        QStringList said;
        bool pictureShown = true;
        OnWriting([&] {
            statusBar->HintDisplay().TimerTextTimer(); // the status line's tick
            said.append(description->Caption());
            pictureShown = pictureShown && picture->isVisible();
        });
        (void)Start(way);
        ASSERT_FALSE(said.isEmpty()) << "no event ran while the report was written";
        EXPECT_EQ(said.count(QString::fromUtf8(way.Said)), said.size()) << said.join(u'|').toStdString();
        EXPECT_TRUE(pictureShown);
        // Done: nothing more to say.
        ASSERT_TRUE(QTest::qWaitFor([] { return qmtest::SchedulerAtRest(); }, 30000));
        statusBar->HintDisplay().TimerTextTimer();
        EXPECT_FALSE(picture->isVisible());
    }
}

/// Calls the function at each notice of the number while it lives.
class TOnNotice : public IReceiveMessages {
public:
    TOnNotice(int AMsg, std::function<void()> ACall) : FMsg(AMsg), FCall(std::move(ACall))
    {
        Messenger().AddReceiver(this);
    }
    ~TOnNotice() override { Messenger().RemoveReceiver(this); }
    TOnNotice(const TOnNotice&) = delete;
    TOnNotice& operator=(const TOnNotice&) = delete;
    void OnMessage(const TMsgInfo& AMsg) override
    {
        if (AMsg.Msg == FMsg)
            FCall();
    }

private:
    int FMsg;
    std::function<void()> FCall;
};

// The output type changed and the save button clicked at once, the pointer resting
// on it: the report for the new type is built before it is written, and the status
// line says the save meanwhile, not the button's hint.
TEST_F(TWritingShell, ASaveForANewOutputTypeIsSaidWhileItsReportIsBuilt)
{
    MakeListedShell();
    auto* statusBar = qobject_cast<TFormStatusBar*>(FormStatusBar.data());
    ASSERT_NE(statusBar, nullptr);
    auto* description = statusBar->findChild<TKIVLabel*>(QStringLiteral("lblDescr"));
    ASSERT_NE(description, nullptr);
    const QString target = QString::fromUtf8(Out.Root()) + QStringLiteral("/bericht.csv");
    SetStatusHint(QStringLiteral("Bericht speichern"));

    // At each build before the file is there, what the status line shows; the widths
    // of a large listing let no event run, so no tick of the status line comes first.
    QStringList said;
    const TOnNotice built(msgAutoWidthsRecomputed, [&] {
        if (!QFile::exists(target))
            said.append(description->isVisible() ? description->Caption() : QStringLiteral("(nothing)"));
    });
    Profile().SetExportType(expCsv);
    RequestReport();
    ExportReportTo(target);
    EXPECT_TRUE(QFile::exists(target));
    ASSERT_FALSE(said.isEmpty()) << "no report was built for the save";
    EXPECT_EQ(said.count(QStringLiteral("Bericht wird gespeichert: bericht.csv")), said.size())
        << said.join(u'|').toStdString();
    EXPECT_TRUE(Ui->CallsOf(QStringLiteral("ShowError")).isEmpty());
}

} // namespace
