#pragma once

#include "engine/uDisplay.h"
#include "engine/uProfile.h"
#include "fileprops/FileProperties.h"

#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <vector>

// Profile files (".qmrx"): a whole profile as an XML document, one element per
// setting, grouped as the profile groups them, under the root "Quillmere-Profile"
// (reading takes a root of any name and skips elements it does not know). The
// program keeps the current profile in "DefaultProfile.qmrx" in the user data
// folder; the user saves and loads others.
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

/// The children of the element named "Item" followed by a number n in decimal
/// (Item0, Item1, ...), in the order of n, for n from 0 to the number of child
/// elements less one: the conditions of "Filter" and the columns of "Columns". A
/// number without an element is left out; of two elements with one name the first
/// counts. Takes one walk over the children, so loading stays linear in the
/// file's size.
[[nodiscard]] std::vector<pugi::xml_node> ItemElements(pugi::xml_node AElement);
/// For tests: how many child nodes ItemElements has looked at since the last call.
[[nodiscard]] std::size_t TakeItemNodeVisits();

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
    TPeInfoSerializer(TProfile& ASerProfile, pugi::xml_node AParentNode);

    /// Reads every page element whose child is there; the others stay as they are.
    /// EConvertError for a value that does not convert.
    void Load();
    /// Appends the seven children.
    void Save() const;

private:
    TProfile& FSerProfile;
    pugi::xml_node FParentNode;
};

/// Reads and writes profile files through its staging profile, which holds what
/// was last read from or written to a file: a setting that a file lacks takes the
/// staging profile's value. The staging profile takes part in no notification.
class TSerializer {
public:
    /// The staging profile with all defaults.
    TSerializer();
    ~TSerializer();
    TSerializer(const TSerializer&) = delete;
    TSerializer& operator=(const TSerializer&) = delete;

    [[nodiscard]] const TProfile& SerProfile() const { return *FSerProfile; }

    /// Reads the file into a copy of the staging profile; every length, size and
    /// count is brought into the range its editor allows (the page lengths in the
    /// options' length unit), as if the user had typed it, and no more columns are
    /// read than the catalogue offers. When all of it reads, the copy becomes the
    /// staging profile and is assigned to Profile(); otherwise neither changes and
    /// EQmError "Das Profil konnte nicht geladen werden." with the reason is
    /// raised (an empty file, one that cannot be read, is not well-formed, holds
    /// a value that does not convert, such as a number beyond 32 bits, or more
    /// than FilterItemsMax filter conditions, refused before any is read). A missing
    /// file changes nothing, silently. Tells the receivers 2027 (profile loaded)
    /// after every attempt, before an error is raised.
    void Load(const QString& AFileName);
    /// Assigns Profile() to the staging profile and writes that to the file: the
    /// folders are made, and a failed write keeps the old file and raises EQmError
    /// naming it.
    void Save(const QString& AFileName);

    /// The user data folder followed by "DefaultProfile.qmrx".
    [[nodiscard]] static QString DefaultFileName();
    /// Loads the default file. One that does not load is first renamed to
    /// "DefaultProfile.qmrx.damaged", so the save at close does not destroy it.
    void LoadDefault();
    void SaveDefault();

private:
    void Load(const QString& AFileName, bool AKeepDamaged);

    std::unique_ptr<TProfile> FSerProfile;
};

/// The process-wide serializer (see ProcessObjects); it lives after Profile().
[[nodiscard]] TSerializer& Serializer();
/// Registers the unit's text and creates the serializer.
void InitSerialization();
void FinalizeSerialization();
