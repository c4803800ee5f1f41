#pragma once

#include "fileprops/MetaFifo.h"

#include <QString>

#include <memory>
#include <unordered_map>

// How the source tree makes its listed items: one place, so the tree does not
// depend on how an item is built.

/// A listed file or folder: its file-system values and, for a folder, the listed
/// files directly in it, keyed by their full paths.
class TScanItem {
public:
    using TChildDict = std::unordered_map<QString, std::unique_ptr<TScanItem>>;

    explicit TScanItem(const QString& APath) : FFifoInfo(APath, fsoSize, sdtSubsExcluded) {}

    [[nodiscard]] TFifo& FifoInfo() { return FFifoInfo; }
    [[nodiscard]] const TFifo& FifoInfo() const { return FFifoInfo; }
    [[nodiscard]] const TChildDict& ChildDict() const { return FDict; }
    [[nodiscard]] TChildDict& ChildDict() { return FDict; }
    [[nodiscard]] bool HasChilds() const { return !FDict.empty(); }
    [[nodiscard]] bool Valid() const { return FValid; }
    void SetValid(bool AValue) { FValid = AValue; }

private:
    TChildDict FDict;
    TFifo FFifoInfo;
    bool FValid = false;
};

/// The item for a name whose values a listing or a stat has already read; touches
/// the disk for nothing else. AParentPath, when given, is the folder key the item
/// shares as its parent path. A folder's size and counts are set separately.
[[nodiscard]] std::unique_ptr<TScanItem> MakeListedItem(const QString& APath, const TFileStat& AStat,
                                                        const QString& AParentPath = {});

/// Whether the folder item already holds a child under the key.
[[nodiscard]] bool HasChildItem(const TScanItem& AFolder, const QString& AKey);

/// Hands a file item to its folder item under the item's own full path.
TScanItem& AddChildItem(TScanItem& AFolder, std::unique_ptr<TScanItem> AChild);
