/*
 * Brings up each unit's process-wide objects in the fixed order of one table and tears them down
 * in reverse. The constructor calls each step's Init in table order. The destructor walks the
 * table backwards, calling each Finalize that is present, so a unit is freed before anything it
 * was built on. gAlive turns a second simultaneous instance into an assertion failure. The
 * destroying flag is set before any teardown, so code still running, such as receiver
 * notification, can tell that the process is closing.
 */
#include "engine/ProcessObjects.h"

#include "engine/ExportSettings.h"
#include "engine/PageInfo.h"
#include "engine/uActionHandler.h"
#include "engine/uColumns.h"
#include "engine/uDisplay.h"
#include "engine/uExtensionImages.h"
#include "engine/uIOInfo.h"
#include "engine/uMessages.h"
#include "engine/uPeInfo.h"
#include "engine/uProfile.h"
#include "engine/uReportGenerator.h"
#include "engine/uReportUtils.h"
#include "engine/uSerialization.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "engine/uWidthCalculator.h"
#include "fileprops/FileProperties.h"
#include "fileprops/FilePropertiesFilter.h"
#include "fileprops/MetaAudio.h"
#include "fileprops/MetaDate.h"
#include "fileprops/MetaFifo.h"
#include "fileprops/MetaUtils.h"
#include "fileprops/uFilePropertyGroups.h"
#include "fileprops/uSourceInfo.h"
#include "rtl/AppVersion.h"
#include "rtl/CSV.h"
#include "rtl/ClientConnections.h"
#include "rtl/Exceptions.h"
#include "rtl/Metrics.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "rtl/XML.h"

#include <cassert>
#include <iterator>

namespace {

struct TUnitStep {
    // A text for reading the table; the constructor and destructor do not use it.
    const char* Name;
    // Called exactly once by the constructor, in table order.
    void (*Init)();
    void (*Finalize)(); // none for a unit that only registers texts
};

// The order in which the process-wide objects come to life. Units that own German
// texts register them with the translation manager in their Init, so it comes
// before them. Units not yet built keep their place as a comment.
constexpr TUnitStep UnitSteps[] = {
    {"message hub", &InitMessages, &FinalizeMessages},
    {"translation manager", &InitTranslation, &FinalizeTranslation},
    {"error messages", &InitExceptions, nullptr},
    {"XML reading messages", &InitXml, nullptr},
    {"CSV delimiter captions", &InitCsv, nullptr},
    {"length unit captions", &InitMetrics, nullptr},
    {"update download texts", &InitClientConnections, nullptr},
    {"month and weekday names", &RegisterDateCaptions, nullptr},
    {"program version record", &InitAppVersion, &FinalizeAppVersion},
    {"file-property caption table", &InitFileProperties, nullptr},
    {"folder extension text", &InitMetaFifo, nullptr},
    {"metadata reader locks and tables", &InitMetaReaders, &FinalizeMetaReaders},
    {"audio tag library output", &InitAudioTags, &FinalizeAudioTags},
    {"shared empty metadata of listed items", &InitSourceInfo, &FinalizeSourceInfo},
    {"compare-type caption table", &RegisterCompareTypeCaptions, nullptr},
    {"action states and scheduler", &InitActionHandler, &FinalizeActionHandler},
    {"display texts and display formatter", &InitDisplay, &FinalizeDisplay},
    {"page-element captions", &InitPeInfo, nullptr},
    {"orientation and paper-size captions", &InitPageInfo, nullptr},
    {"export error message", &InitExportSettings, nullptr},
    {"file-property groups", &InitFilePropertyGroups, &FinalizeFilePropertyGroups},
    {"report formatter", &InitReportUtils, &FinalizeReportUtils},
    {"width calculator", &InitWidthCalculator, &FinalizeWidthCalculator},
    {"catalogue of available columns", &InitColumns, &FinalizeColumns},
    {"global profile", &InitProfile, &FinalizeProfile},
    {"read-error collector", &InitIOInfo, &FinalizeIOInfo},
    {"sources lock, source tree and planner", &InitSources, &FinalizeSources},
    {"options and settings (defaults)", &InitUser, &FinalizeUser},
    {"profile serializer with its staging profile", &InitSerialization, &FinalizeSerialization},
    {"file-type icon cache", &InitExtensionImages, &FinalizeExtensionImages},
    {"report builder texts", &InitReportGenerator, nullptr},
};

// True while an instance exists; only the assertion reads it, so only builds with assertions
// enabled enforce a single instance.
bool gAlive = false;

} // namespace

TProcessObjects::TProcessObjects()
{
    assert(!gAlive && "one set of process-wide objects at a time");
    // Set before any Init runs, so a nested construction from inside an Init also trips the
    // assertion.
    gAlive = true;
    // Cleared, so a new instance created after an earlier one's teardown starts with the flag off.
    SetApplicationDestroying(false);
    for (const TUnitStep& step : UnitSteps)
        step.Init();
}

TProcessObjects::~TProcessObjects()
{
    // Set before any Finalize, so objects still being notified see the shutdown while their
    // dependencies still exist.
    SetApplicationDestroying(true);
    // Reverse order: the translation manager and the message hub are freed last, after every unit
    // that registered with them.
    for (auto it = std::rbegin(UnitSteps); it != std::rend(UnitSteps); ++it) {
        // Units that only register texts have nothing to free.
        if (it->Finalize)
            it->Finalize();
    }
    // Cleared last, so a following instance may be constructed once this teardown is complete.
    gAlive = false;
}
