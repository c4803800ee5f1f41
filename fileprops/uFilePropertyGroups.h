#pragma once

#include "fileprops/FileProperties.h"

#include <vector>

/// The fixed, ordered lists in which the column catalogue, the filter panel and the
/// sort dialog offer the file properties.
class TFilePropertyGroups {
public:
    using TList = std::vector<TFileProperty>;

    TFilePropertyGroups();

    [[nodiscard]] const TList& ExifList() const { return FExifList; }
    [[nodiscard]] const TList& IptcList() const { return FIptcList; }
    [[nodiscard]] const TList& ImageList() const { return FImageList; }
    [[nodiscard]] const TList& AudioList() const { return FAudioList; }
    [[nodiscard]] const TList& GeneralList() const { return FGeneralList; }
    [[nodiscard]] const TList& SortGeneralList() const { return FSortGeneralList; }

    /// The caption a sort key shows: the main kind's caption for a general property,
    /// the sub kind's caption under a group heading, else `current` unchanged.
    [[nodiscard]] QString GetCurrentSortCaption(TFileProperty AMainKind, TFileProperty ASubKind,
                                                const QString& current = QString()) const;

private:
    TList FExifList;
    TList FImageList;
    TList FAudioList;
    TList FIptcList;
    TList FGeneralList;
    TList FSortGeneralList;
};

/// The process-wide groups (see ProcessObjects).
[[nodiscard]] const TFilePropertyGroups& FilePropertyGroups();
void InitFilePropertyGroups();
void FinalizeFilePropertyGroups();
