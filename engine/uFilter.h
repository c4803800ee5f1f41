#pragma once

#include "engine/uActionHandler.h"
#include "engine/uMessages.h"
#include "engine/uTypes.h"
#include "fileprops/FilePropertiesFilter.h"
#include "fileprops/uSourceInfo.h"
#include "rtl/XML.h"

#include <QBitArray>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

class TProfile;
class TSourceInfoRoot;

// The listing filter of a profile: the conditions the user sets on the filter
// panel, the exclusion lists of the options, and the filtered listing that the
// report reads.

/// The deepest folder level the filter panel lets the user limit the listing to.
inline constexpr int LevelMax = 255;

/// The user's filter: the conditions, whether they apply, and the folder-level
/// limit. Published, in this order: LimitLevel, Level, FilterListEnabled; Items
/// is an owned list edited in place, whose storing is the owner's business.
class TDisplayFilter : public TPersistent {
public:
    /// No conditions, switched off; no level limit (level 0).
    TDisplayFilter() = default;
    TDisplayFilter(const TDisplayFilter&) = delete;
    TDisplayFilter& operator=(const TDisplayFilter&) = delete;

    [[nodiscard]] TFilterItemList& Items() { return FItems; }
    [[nodiscard]] const TFilterItemList& Items() const { return FItems; }
    /// Whether the folder level is limited.
    [[nodiscard]] bool LimitLevel() const { return FLimitLevel; }
    void SetLimitLevel(bool AValue) { FLimitLevel = AValue; }
    /// The deepest folder level shown while the level is limited.
    [[nodiscard]] int Level() const { return FLevel; }
    void SetLevel(int AValue) { FLevel = AValue; }
    /// Whether the conditions apply.
    [[nodiscard]] bool FilterListEnabled() const { return FFilterListEnabled; }
    void SetFilterListEnabled(bool AValue) { FFilterListEnabled = AValue; }

    /// Copies LimitLevel, Level and copies of the conditions, and switches the
    /// conditions off: a profile taken from another one (a loaded profile file)
    /// starts with its conditions off until the user switches them on.
    void Assign(const TDisplayFilter& ASource);

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    TFilterItemList FItems;
    bool FLimitLevel = false;
    int FLevel = 0;
    bool FFilterListEnabled = false;
};

/// The exclusion lists of the options (paths, names, extensions; one entry per
/// list item) and how many items they removed in the last rebuild.
///
/// An entry matches when it occurs anywhere in the text, both upper-cased: entries
/// are plain substrings, not patterns, and an empty entry matches nothing.
class TExclusionFilter {
public:
    TExclusionFilter() = default;
    TExclusionFilter(const TExclusionFilter&) = delete;
    TExclusionFilter& operator=(const TExclusionFilter&) = delete;

    [[nodiscard]] const QStringList& Paths() const { return FPaths.Entries; }
    void SetPaths(const QStringList& AValue) { FPaths.Set(AValue); }
    [[nodiscard]] const QStringList& Names() const { return FNames.Entries; }
    void SetNames(const QStringList& AValue) { FNames.Set(AValue); }
    [[nodiscard]] const QStringList& Extensions() const { return FExtensions.Entries; }
    void SetExtensions(const QStringList& AValue) { FExtensions.Set(AValue); }
    [[nodiscard]] int FilteredOutCount() const { return FFilteredOutCount; }

    /// FilteredOutCount := 0.
    void Reset() { FFilteredOutCount = 0; }

    /// Empties the three lists, then fills those that the options switch on from
    /// their Base64 texts, one entry per line. A damaged text gives what decodes.
    void LoadFromOptions();

    /// Whether the item with these values stays: not when its parent folder
    /// (Path) contains a path entry, its Name a name entry, or its non-empty
    /// Extension an extension entry, tested in that order. A folder's extension is
    /// the translated word for folder, so an extension entry inside that word
    /// excludes folders. An item that does not stay adds 1 to FilteredOutCount, a
    /// folder its file count plus 1.
    [[nodiscard]] bool IsValid(const TFifo& AValues);

private:
    // One list with its entries upper-cased once, the empty ones left out.
    struct TEntries {
        QStringList Entries;
        QStringList Upper;
        // Which of Upper hold ASCII characters only.
        QBitArray AsciiEntries;
        void Set(const QStringList& AValue);
        [[nodiscard]] bool FoundIn(QStringView AText) const;
    };
    [[nodiscard]] bool PathExcluded(const QString& APath);

    TEntries FPaths;
    TEntries FNames;
    TEntries FExtensions;
    int FFilteredOutCount = 0;
    // The files of a folder share one parent path: its answer is kept.
    QString FLastPath;
    bool FLastPathExcluded = false;
    bool FHasLastPath = false;
};

class TFilter;

/// The filter's result: the filtered listing (copies of the folder items, each
/// holding copies of its files that pass) and what the last rebuild removed.
/// Holds the last rebuild's result until the next one; empty before the first.
class TFilterInfo {
public:
    using TItems = std::vector<std::unique_ptr<TFMInfo>>;

    /// The counts of what a rebuild removed.
    class TFilterContentInfo : public TContentInfo {
    public:
        using TContentInfo::AddFolder;
        /// One folder more, and one file with its size for each of its files.
        void AddFolder(const TFMInfo& AFolder);
    };

    explicit TFilterInfo(TFilter& AFilter) : FFilter(AFilter) {}
    TFilterInfo(const TFilterInfo&) = delete;
    TFilterInfo& operator=(const TFilterInfo&) = delete;

    /// What the last rebuild removed.
    [[nodiscard]] const TContentInfo& ContentInfo() const { return FContentInfo; }
    /// The filtered listing, owned.
    [[nodiscard]] const TItems& ValidItems() const { return FList; }
    [[nodiscard]] TFilter& Filter() const { return FFilter; }

    /// Rebuilds from the global source tree for the global profile's page
    /// elements and columns.
    void Rebuild();
    /// Rebuilds the listing from the folders of the tree in their order: a folder
    /// the exclusions reject is left out (counted there), one beyond the filter's
    /// level limit is left out with its files (counted here); of the others a
    /// copy holds copies of the files that the filter passes and whose row is
    /// shown: a row without content (every column of the profile empty) only
    /// while the profile's file rows show empty lines; such a row is dropped
    /// without being counted. A folder copy without files stays only while the
    /// profile's folder rows show empty lines. A listening filter then sends the
    /// notice that its counts changed.
    void Rebuild(TSourceInfoRoot& ATree, const TProfile& AProfile);

private:
    TFilterContentInfo FContentInfo;
    TFilter& FFilter;
    TItems FList;
};

/// The listing filter of a profile: display filter, exclusion filter and result,
/// each owned. Only the global profile's filter takes part in the program's
/// notifications and actions (it is made listening): it reloads the exclusion
/// lists when the options change them and performs "UpdateFilter"; every other
/// one stays silent.
///
/// Threads: the user-interface thread; the rebuild runs within the scheduler's
/// dispatch, never while the scan runs.
class TFilter : public IReceiveMessages, public IReadStateInfo {
public:
    enum class TListening { Silent, Listening };

    /// A listening filter registers with the scheduler and the message hub.
    explicit TFilter(TListening AListening = TListening::Silent);
    /// A listening filter unregisters from both.
    ~TFilter() override;
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    [[nodiscard]] TDisplayFilter& DisplayFilter() { return *FDisplayFilter; }
    [[nodiscard]] const TDisplayFilter& DisplayFilter() const { return *FDisplayFilter; }
    [[nodiscard]] TExclusionFilter& ExclusionFilter() { return *FExclusionFilter; }
    [[nodiscard]] const TExclusionFilter& ExclusionFilter() const { return *FExclusionFilter; }
    [[nodiscard]] TFilterInfo& FilterInfo() { return *FFilterInfo; }
    [[nodiscard]] const TFilterInfo& FilterInfo() const { return *FFilterInfo; }
    [[nodiscard]] TListening Listening() const { return FListening; }

    /// Assigns the display filter (its conditions then are off). The exclusion
    /// lists stay: they come from the options only (LoadFromOptions), so loading
    /// or saving a profile never changes them. The result stays too.
    void Assign(const TFilter& ASource);

    /// Whether the item stays: the exclusions pass its values and, while the
    /// conditions are on, every condition holds for it (a condition whose text
    /// does not read as its property's kind holds for nothing).
    [[nodiscard]] bool IsValid(const IAmFilterable& AItem, const TFifo& AValues);

    /// On the exclusion options' change: reloads the exclusion lists.
    void OnMessage(const TMsgInfo& AMsg) override;
    /// When "UpdateFilter" is dispatched: runs it (a rebuild) and plans
    /// "GenerateReport".
    void OnStateChanged() override;

private:
    std::unique_ptr<TDisplayFilter> FDisplayFilter;
    std::unique_ptr<TExclusionFilter> FExclusionFilter;
    std::unique_ptr<TFilterInfo> FFilterInfo;
    TListening FListening;
};
