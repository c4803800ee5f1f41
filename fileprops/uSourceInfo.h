#pragma once

#include "fileprops/FileProperties.h"
#include "fileprops/FilePropertiesFilter.h"
#include "fileprops/MetaFifo.h"
#include "fileprops/MetaUtils.h"
#include "rtl/FileSystem.h"

#include <QExplicitlySharedDataPointer>
#include <QString>
#include <QStringView>

#include <memory>
#include <unordered_map>

// One listed file or folder: its file-system values, its metadata and, for a
// folder, the listed files in it.

/// The one empty TMetaInfo that items without metadata share (see ProcessObjects).
[[nodiscard]] const TMetaInfo& SharedEmptyMetaInfo();

/// The hash of a listed path (the standard one). Not declared noexcept, so that a
/// dictionary keyed by paths keeps each key's hash beside it: otherwise every
/// insertion and lookup hashes the long paths of its neighbours again and compares
/// them whole.
struct TPathHash {
    size_t operator()(QStringView APath) const { return std::hash<QStringView>{}(APath); }
};

/// One listed file or folder. Filter, sort, column widths and the report read its
/// values through GetData, which is also its IAmFilterable operation.
///
/// Made on the scan thread and read on the user-interface thread once the scan
/// has ended; afterwards only Valid changes.
///
/// A listing may hold a million items, and the filtered listing a copy of each,
/// so a plain file's item stays small: the file-system values are one block that
/// the item's copies share, only files whose names ask for a metadata reader
/// (image, camera raw and audio extensions) own a TMetaInfo while every other
/// item answers through one shared empty TMetaInfo, the child dictionary exists
/// only once a child is added, and siblings share one parent path string.
class TFMInfo : public IAmFilterable {
public:
    /// A folder's listed files, keyed by each file's full path. A key views the
    /// characters of its own item's FullPath (an item's paths never change once it
    /// is a child), so a key costs no string of its own.
    using TChildDict = std::unordered_map<QStringView, std::unique_ptr<TFMInfo>, TPathHash>;

    /// Empty paths, no values, the shared empty metadata; reads nothing.
    TFMInfo();
    /// Reads the values of the file or folder at APath (a folder's size and counts
    /// of its own entries only) and the metadata of a regular file; a symbolic
    /// link is not followed. Raises EQmError as TFifo::ReadValues does.
    explicit TFMInfo(const QString& APath);
    /// An item found by a folder walk: the values from the walk's stat, AParentPath
    /// (the folder's path with a trailing "/", one string for all siblings) as its
    /// path, and, when the stat is a regular file's, its metadata (read through
    /// APath). A folder's size and counts are read from the disk.
    TFMInfo(const QString& APath, const TFileStat& AStat, const QString& AParentPath);
    /// The same with the metadata read beforehand (ReadMetaInfoFor; null for
    /// none), so that it can be read on another thread.
    TFMInfo(const QString& APath, const TFileStat& AStat, const QString& AParentPath,
            std::unique_ptr<TMetaInfo> AMetaInfo);
    /// A folder found by a folder walk whose own listing the walk has read: the
    /// values from the stat, the size and counts from ATotals; nothing is read again.
    TFMInfo(const QString& APath, const TFileStat& AStat, const QString& AParentPath,
            const TFolderTotals& ATotals);
    ~TFMInfo() override;
    TFMInfo(const TFMInfo&) = delete;
    TFMInfo& operator=(const TFMInfo&) = delete;

    /// Takes Valid, the file-system values and the metadata values (shared, as
    /// they never change); not the children. Not for an item that is already a
    /// folder's child: its key in the folder views its path.
    void Assign(const TFMInfo& Source);
    /// A new item with the same values and Valid flag but no children. It shares
    /// the values with this item (they are copied when either changes), so a copy
    /// costs little more than the item object itself.
    [[nodiscard]] std::unique_ptr<TFMInfo> GetCopy() const;

    /// The display text of a property: the general properties from the
    /// file-system values, the photo date ("10.01.2012" at midnight, else with the
    /// time), "True" or "False" for the yes/no conditions, the readers' texts while
    /// the reader holds data; the empty text for everything else. Never touches
    /// the disk.
    [[nodiscard]] QString GetData(TFileProperty AKind) const override;
    /// The date of sokCreationDate, sokModificationDate or sokExifDate (the photo
    /// date while the metadata hold one); NoDate for every other property.
    [[nodiscard]] TDateTime GetDateValue(TFileProperty AKind) const;

    [[nodiscard]] bool HasChilds() const { return FDict && !FDict->empty(); }
    [[nodiscard]] const TChildDict& ChildDict() const;
    /// Adds a listed file under its full path; false (and the item freed) when an
    /// item with that path is there already.
    bool AddChild(std::unique_ptr<TFMInfo> AChild);
    /// Makes room for ACount children at once (a walk knows how many a folder has).
    void ReserveChilds(size_t ACount);

    /// Set once the filter has taken the item.
    [[nodiscard]] bool Valid() const { return FValid; }
    void SetValid(bool AValue) { FValid = AValue; }
    [[nodiscard]] const TMetaInfo& MetaInfo() const { return FMetaInfo ? *FMetaInfo : SharedEmptyMetaInfo(); }
    [[nodiscard]] const TFifo& FifoInfo() const { return FFifoInfo; }

    /// Uses the caller's string for the parent path; it must equal the parent of
    /// the full path.
    void SharePath(const QString& AParentPath) { FFifoInfo.SharePath(AParentPath); }

private:
    // A copy of ASource without its children: it shares the values and the
    // metadata until either changes.
    struct TCopyTag {};
    TFMInfo(const TFMInfo& ASource, TCopyTag);

    // Metadata never change once read, so an item and its copies share them. A
    // null pointer stands for the shared empty metadata, which is never counted:
    // one pointer, not two, in each of a million items.
    using TMetaPtr = QExplicitlySharedDataPointer<const TMetaInfo>;

    // Reads the metadata when AKind is a regular file whose name asks for a reader.
    void LoadMetaInfo(const TFileStat& AStat);

    std::unique_ptr<TChildDict> FDict;
    TFifo FFifoInfo;
    TMetaPtr FMetaInfo;
    bool FValid = false;
};

/// Whether the metadata aggregate reads anything of a file with this name: an
/// audio, image or camera raw extension at its end, in any letter case.
[[nodiscard]] bool NameHasMetadataReader(const QString& AFileName);

/// The metadata that the walk's item for APath with that stat reads: of a
/// regular file whose name asks for a reader; null for every other item and for
/// an empty file, which no reader gets a value from (it is not opened). Raises
/// what the readers raise. Safe on any thread.
[[nodiscard]] std::unique_ptr<TMetaInfo> ReadMetaInfoFor(const QString& APath, const TFileStat& AStat);

void InitSourceInfo();
void FinalizeSourceInfo();
