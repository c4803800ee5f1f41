// From a filter change to the first preview page on screen: books a generated tree
// of 100,000 files (100 folders of 1,000), lets the scheduler scan and filter it,
// then plans "UpdateFilter" with the real-time preview on and drives the scheduler
// by hand until the preview window has painted a page of the new report. Prints
// that time in milliseconds (the goal is under one second).

#include "bench/DocumentTree.h"
#include "bench/Sides.h"
#include "engine/ProcessObjects.h"
#include "engine/uActionHandler.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "platform/widgets/ReportPreview.h"
#include "ui/frmPreviewFR.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

void Tick()
{
    ActionHandler().DispatchTick();
    Planner().WaitForScan();
    QCoreApplication::processEvents();
}

/// Notes when the preview's page area paints while it shows a report with pages.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(rpt::ReportPreview& APreview) : FPreview(APreview) {}
    const rpt::PreparedReport* Painted = nullptr;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint && FPreview.report() && FPreview.pageCount() > 0)
            Painted = FPreview.report().get();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    rpt::ReportPreview& FPreview;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TProcessObjects processObjects;
    if (!bench::NoArguments(argc, argv))
        return 2;
    QTemporaryDir dir;
    const std::string root = bench::WriteDocumentTree(dir, false);
    if (root.empty())
        return 1;
    Settings().SetRealtimePreview(false);
    TFormPreviewFR form;
    form.resize(900, 700);
    form.show();
    Planner().BookAddItems({QString::fromStdString(root)});
    TActionStates& states = ActionStates();
    for (int i = 0; i < 100'000 && (states.AddItems().NeedsUpdate() || states.AddItems().IsRunning() ||
                                    states.UpdateFilter().NeedsUpdate() || states.UpdateFilter().IsRunning());
         ++i)
        Tick();

    Settings().SetRealtimePreview(true);
    TPaintWatch watch(form.Preview());
    form.Preview().viewport()->installEventFilter(&watch);
    const auto start = std::chrono::steady_clock::now();
    states.UpdateFilter().MarkAsPlanned();
    for (int i = 0; i < 100'000 && (!watch.Painted || watch.Painted != form.Preview().report().get()); ++i)
        Tick();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!watch.Painted) {
        std::fprintf(stderr, "no preview page was painted\n");
        return 1;
    }
    std::printf(
        "Preview first page: %d pages, %.0f ms from \"UpdateFilter\" planned to the first page painted "
        "(goal: under 1000 ms: %s)\n",
        form.Preview().pageCount(), ms, bench::Verdict(ms < 1000));
    return 0;
}
