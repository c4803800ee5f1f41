#pragma once

#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"

#include <array>

namespace qmtest {

/// Lets a test change the global profile, the styles switches of the export
/// settings, the source tree and the filtered listing: puts the profile and the
/// switches back and empties the tree and the listing when it dies.
class TGlobalProfileGuard {
public:
    TGlobalProfileGuard()
    {
        FProfile.Assign(Profile());
        const TFRExport& e = Settings().FrExport();
        FStyles = {e.XLSInfo().ExportStyles(), e.HTMLInfo().ExportStyles(), e.XMLInfo().ExportStyles()};
    }
    ~TGlobalProfileGuard()
    {
        Profile().Assign(FProfile);
        TFRExport& e = Settings().FrExport();
        e.XLSInfo().SetExportStyles(FStyles[0]);
        e.HTMLInfo().SetExportStyles(FStyles[1]);
        e.XMLInfo().SetExportStyles(FStyles[2]);
        SourceTree().Clear();
        // An empty listing with no removed counts, as before any scan.
        Profile().Filter().FilterInfo().Rebuild();
    }
    TGlobalProfileGuard(const TGlobalProfileGuard&) = delete;
    TGlobalProfileGuard& operator=(const TGlobalProfileGuard&) = delete;

private:
    TProfile FProfile;
    std::array<bool, 3> FStyles{};
};

} // namespace qmtest
