#pragma once

#include "engine/uDisplay.h"
#include "engine/uPeInfoDict.h"
#include "fileprops/FileProperties.h"

#include <QString>

#include <pugixml.hpp>

// Profile files (".qmrx"): a whole profile as an XML document, one element per
// setting, grouped as the profile groups them. The program keeps the current
// profile in "DefaultProfile.qmrx" in the user data folder; the user saves and
// loads others.
//
// Threads: the user-interface thread only.

/// A file property that older files store, and the property it stands for now.
struct TLegacyFileProperty {
    TFileProperty Stored;
    TFileProperty Current;
};
inline constexpr TLegacyFileProperty LegacyFileProperties[] = {
    {sokCurrentName, sokName},
    {sokCurrentPath, sokPath},
};

/// The property a stored filter-condition property stands for now.
[[nodiscard]] TFileProperty CurrentFileProperty(TFileProperty AStored);

/// Writes the look into the element: "Font" with "Name", "Size", "Style" and
/// "Color", then "Frame", "FrameColor" and "BgColor".
void SaveDisplay(pugi::xml_node AElement, const TDisplay& ADisplay);
/// Reads what SaveDisplay wrote; a missing element leaves its value. The colour
/// none (clNone) becomes black for the font, $808080 for the frame and $FFFFFF for
/// the background. EConvertError for a value that does not convert.
void LoadDisplay(pugi::xml_node AElement, TDisplay& ADisplay);

/// Reads and writes the page elements of a profile under the element "Displays":
/// one child per element, named by its Name, in the order Title, ColumnHeader,
/// FolderSummary, FolderInfo, FileInfo, Header, Footer; each holds its look
/// (SaveDisplay), "Checked" and then its own settings.
class TPeInfoSerializer {
public:
    /// Remembers both; a null node makes Load and Save do nothing.
    TPeInfoSerializer(TPeInfoDict& ASerProfile, pugi::xml_node AParentNode);

    /// Reads every page element whose child is there; the others stay as they are.
    /// EConvertError for a value that does not convert.
    void Load();
    /// Appends the seven children.
    void Save() const;

private:
    TPeInfoDict& FSerProfile;
    pugi::xml_node FParentNode;
};
