#pragma once

#include "engine/uTypes.h"
#include "fileprops/FilePropertiesFilter.h"
#include "fileprops/uSourceInfo.h"
#include "rtl/XML.h"

#include <QStringList>

#include <memory>
#include <vector>

// The listing filter of a profile: the conditions the user sets on the filter
// panel, the exclusion lists of the options, and the filtered listing that the
// report reads.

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
class TExclusionFilter {
public:
    TExclusionFilter() = default;
    TExclusionFilter(const TExclusionFilter&) = delete;
    TExclusionFilter& operator=(const TExclusionFilter&) = delete;

    [[nodiscard]] const QStringList& Paths() const { return FPaths; }
    void SetPaths(const QStringList& AValue) { FPaths = AValue; }
    [[nodiscard]] const QStringList& Names() const { return FNames; }
    void SetNames(const QStringList& AValue) { FNames = AValue; }
    [[nodiscard]] const QStringList& Extensions() const { return FExtensions; }
    void SetExtensions(const QStringList& AValue) { FExtensions = AValue; }
    [[nodiscard]] int FilteredOutCount() const { return FFilteredOutCount; }

    /// Copies the three lists; the count stays.
    void Assign(const TExclusionFilter& ASource);
    /// FilteredOutCount := 0.
    void Reset() { FFilteredOutCount = 0; }

private:
    QStringList FPaths;
    QStringList FNames;
    QStringList FExtensions;
    int FFilteredOutCount = 0;
};

class TFilter;

/// The filter's result: the filtered listing (copies of the folder items, each
/// holding copies of its files that pass) and what the last rebuild removed.
/// Holds the last rebuild's result until the next one; empty before the first.
class TFilterInfo {
public:
    using TItems = std::vector<std::unique_ptr<TFMInfo>>;

    explicit TFilterInfo(TFilter& AFilter) : FFilter(AFilter) {}
    TFilterInfo(const TFilterInfo&) = delete;
    TFilterInfo& operator=(const TFilterInfo&) = delete;

    /// What the last rebuild removed.
    [[nodiscard]] const TContentInfo& ContentInfo() const { return FContentInfo; }
    /// The filtered listing, owned.
    [[nodiscard]] const TItems& ValidItems() const { return FList; }
    [[nodiscard]] TFilter& Filter() const { return FFilter; }

private:
    TContentInfo FContentInfo;
    TFilter& FFilter;
    TItems FList;
};

/// The listing filter of a profile: display filter, exclusion filter and result,
/// each owned. Only the global profile's filter takes part in the program's
/// notifications and actions (it is made listening); every other one stays silent.
class TFilter {
public:
    enum class TListening { Silent, Listening };

    explicit TFilter(TListening AListening = TListening::Silent);
    ~TFilter();
    TFilter(const TFilter&) = delete;
    TFilter& operator=(const TFilter&) = delete;

    [[nodiscard]] TDisplayFilter& DisplayFilter() { return *FDisplayFilter; }
    [[nodiscard]] const TDisplayFilter& DisplayFilter() const { return *FDisplayFilter; }
    [[nodiscard]] TExclusionFilter& ExclusionFilter() { return *FExclusionFilter; }
    [[nodiscard]] const TExclusionFilter& ExclusionFilter() const { return *FExclusionFilter; }
    [[nodiscard]] TFilterInfo& FilterInfo() { return *FFilterInfo; }
    [[nodiscard]] const TFilterInfo& FilterInfo() const { return *FFilterInfo; }
    [[nodiscard]] TListening Listening() const { return FListening; }

    /// Assigns the display filter (its conditions then are off) and the exclusion
    /// filter; the result stays.
    void Assign(const TFilter& ASource);

private:
    std::unique_ptr<TDisplayFilter> FDisplayFilter;
    std::unique_ptr<TExclusionFilter> FExclusionFilter;
    std::unique_ptr<TFilterInfo> FFilterInfo;
    TListening FListening;
};
