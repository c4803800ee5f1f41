// A test-only host for the status bar and the read-error list, for screenshots and
// hand checks before the main window hosts them. It drives the real forms with the
// real engine: the scheduler is ticked by hand, the scan runs on its own thread.
//
//   statusbarhost [--english] --scan DIR --out PREFIX
//       scans DIR, grabs the status bar mid-scan (PREFIX-scan.png), clicks
//       "Vorgang abbrechen" and grabs it again once the listing is empty
//       (PREFIX-cancelled.png); prints the counts it saw.
//   statusbarhost [--english] --warning --out PREFIX
//       narrows the page until the columns no longer fit and grabs the status bar
//       with its width warning (PREFIX-warning.png).
//   statusbarhost [--english] --read-errors DIR --unreadable NAME --out PREFIX
//       scans DIR with the folder NAME failing to open, then grabs the read-error
//       list that the scan's end opens (PREFIX-read-errors.png).
#include "controls/ControlTextTranslation.h"
#include "controls/KIVButton.h"
#include "engine/ProcessObjects.h"
#include "engine/uActionHandler.h"
#include "engine/uIOInfo.h"
#include "engine/uMessages.h"
#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "rtl/FileSystem.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/frmExceptionInfo.h"
#include "ui/frmStatusBar.h"
#include "ui/uHints.h"
#include "ui/uStyler.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void Wait(int msecs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msecs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Save(QWidget& widget, const QString& file)
{
    const bool ok = widget.grab().save(file);
    std::printf("%s %s\n", ok ? "saved" : "FAILED to save", qPrintable(file));
    return ok;
}

void TickUntilRest()
{
    for (int i = 0; i < 100; ++i) {
        Planner().WaitForScan();
        ActionHandler().DispatchTick();
        Wait(30);
        TActionStates& s = ActionStates();
        if (ActionHandler().GetRunningAction() == nullptr && !s.CancelAddItems().NeedsUpdate() &&
            !s.ClearList().NeedsUpdate() && !s.UpdateFilter().NeedsUpdate() && !s.AddItems().NeedsUpdate())
            return;
    }
}

void ApplyLanguage(QWidget& form, bool english)
{
    ReadControlNames(&form);
    if (english) {
        LanguageManager().SetLanguage(lngEn);
        UpdateControlProperties(&form);
        Messenger().InformReceivers(msgLanguageChanged);
    }
}

int Scan(const QString& dir, const QString& out, bool english)
{
    TFormStatusBar bar;
    bar.resize(1000, bar.height());
    ApplyLanguage(bar, english);
    Wait(300);

    // The scan thread waits after its 300th folder until the status line is grabbed.
    QSemaphore grabbed;
    std::atomic<bool> waiting{false};
    int folders = 0;
    SourceTree().SetOnFolderAdded([&](const QString&) {
        if (++folders == 300) {
            waiting = true;
            grabbed.acquire();
        }
    });
    Planner().BookAddItems({dir});
    ActionHandler().DispatchTick();
    while (!waiting)
        Wait(20);
    Wait(1000); // the text darkens in 16 steps of 50 ms
    std::printf("mid-scan: %d folders and %d files read; cancel button %s\n", SourceTree().FoldersRead(),
                SourceTree().FilesRead(),
                bar.findChild<TKIVButton*>(QStringLiteral("btnCancel"))->isVisible() ? "shown" : "hidden");
    Save(bar, out + QStringLiteral("-scan.png"));
    QTest::mouseClick(bar.findChild<TKIVButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    grabbed.release();
    TickUntilRest();
    SourceTree().SetOnFolderAdded({});
    Wait(1200);
    std::printf("after cancel: %zu folders listed, %lld paths booked, cancel button %s\n",
                SourceTree().List().size(), qlonglong(Planner().CurrentFoldersToAdd().size()),
                bar.findChild<TKIVButton*>(QStringLiteral("btnCancel"))->isVisible() ? "shown" : "hidden");
    Save(bar, out + QStringLiteral("-cancelled.png"));
    return 0;
}

int Warning(const QString& out, bool english)
{
    TFormStatusBar bar;
    bar.resize(1000, bar.height());
    ApplyLanguage(bar, english);
    // A portrait A4 page with margins of 95 mm on each side leaves 20 mm for the columns.
    Profile().Page().Margins().SetLeft(95);
    Profile().Page().Margins().SetRight(95);
    Messenger().InformReceivers(msgOutputTypeOrPageChanged);
    bar.SetHintText(HintText(HintIndexForControl(QStringLiteral("chkRealTimePreview"))));
    Wait(1000);
    return Save(bar, out + QStringLiteral("-warning.png")) ? 0 : 1;
}

int ReadErrors(const QString& dir, const QString& unreadable, const QString& out, bool english)
{
    TFormExceptionInfo dialog;
    TStyler().UpdateDialogs({&dialog});
    ApplyLanguage(dialog, english);
    SetFolderOpenFault(
        [&](const QString& path) { return path.endsWith(u'/' + unreadable + u'/') ? EACCES : 0; });
    int code = 1;
    // The dialog opens modally from the scan's end; grab it once it shows, then
    // close it with its button.
    QTimer::singleShot(0, [&] {
        Planner().BookAddItems({dir});
        TickUntilRest();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!dialog.isVisible())
            return;
        poll.stop();
        Wait(500);
        std::printf("read errors listed: %zu\n", IOReader().List().size());
        code = Save(dialog, out + QStringLiteral("-read-errors.png")) ? 0 : 1;
        QTest::mouseClick(dialog.findChild<TKIVButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        std::printf("after Schließen: %zu entries\n", IOReader().List().size());
        QApplication::quit();
    });
    poll.start(50);
    QTimer::singleShot(20000, [] { QApplication::exit(2); });
    QApplication::exec();
    SetFolderOpenFault({});
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TProcessObjects processObjects;
    LanguageManager().Load(ProgramFolder() + QStringLiteral("languages.xml"));
    const QStringList args = QApplication::arguments();
    auto value = [&](const char* name) {
        const int i = args.indexOf(QString::fromLatin1(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    const bool english = args.contains(QStringLiteral("--english"));
    const QString out = value("--out");
    if (out.isEmpty())
        return 2;
    if (!value("--scan").isEmpty())
        return Scan(value("--scan"), out, english);
    if (args.contains(QStringLiteral("--warning")))
        return Warning(out, english);
    if (!value("--read-errors").isEmpty())
        return ReadErrors(value("--read-errors"), value("--unreadable"), out, english);
    return 2;
}
