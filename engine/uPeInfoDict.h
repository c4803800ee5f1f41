/*
 * Holds the settings of every page element in a fixed array indexed by the element's ordinal, each
 * entry made by CreatePeInfo for that element. Item gives the base view, and the PeInfo accessors
 * downcast to each element's own class. That downcast holds because the constructor and Assign
 * only ever store CreatePeInfo's object for the matching ordinal. Copying goes through Assign
 * alone.
 */
#pragma once

#include "engine/ExportTypes.h"
#include "engine/uPeInfo.h"

#include <array>
#include <memory>

/// The settings of every page element, one owned object per TPageElement, each of
/// its element's class.
class TPeInfoDict {
public:
    /// Eight entries with their defaults.
    TPeInfoDict();
    // Copying is deleted because the entries are owned unique pointers; Assign makes the deep copy
    // instead.
    TPeInfoDict(const TPeInfoDict&) = delete;
    TPeInfoDict& operator=(const TPeInfoDict&) = delete;

    /// A deep copy: fresh objects of each key's class, the source's settings
    /// assigned into them (names and captions stay each class's own).
    void Assign(const TPeInfoDict& ADict);

    // Indexes FItems by the element's ordinal; the constructor and each Assign store an object in
    // every slot.
    [[nodiscard]] TPeInfo& Item(TPageElement AElement) { return *FItems[EnumOrdinal(AElement)]; }
    [[nodiscard]] const TPeInfo& Item(TPageElement AElement) const { return *FItems[EnumOrdinal(AElement)]; }

    [[nodiscard]] TTitleInfo& PeInfoTitle() { return Typed<TTitleInfo>(peTitle); }
    [[nodiscard]] TColumnHeaderInfo& PeInfoColumnHeader() { return Typed<TColumnHeaderInfo>(peColumnHeader); }
    [[nodiscard]] TFolderSummaryInfo& PeInfoFolderSummary()
    {
        return Typed<TFolderSummaryInfo>(peFolderSummary);
    }
    [[nodiscard]] TFolderInfo& PeInfoFolderInfo() { return Typed<TFolderInfo>(peFolderInfo); }
    [[nodiscard]] TFileInfo& PeInfoFileInfo() { return Typed<TFileInfo>(peFileInfo); }
    [[nodiscard]] THeaderInfo& PeInfoHeader() { return Typed<THeaderInfo>(peHeader); }
    [[nodiscard]] TFooterInfo& PeInfoFooter() { return Typed<TFooterInfo>(peFooter); }
    [[nodiscard]] const TTitleInfo& PeInfoTitle() const { return Typed<TTitleInfo>(peTitle); }
    [[nodiscard]] const TColumnHeaderInfo& PeInfoColumnHeader() const
    {
        return Typed<TColumnHeaderInfo>(peColumnHeader);
    }
    [[nodiscard]] const TFolderSummaryInfo& PeInfoFolderSummary() const
    {
        return Typed<TFolderSummaryInfo>(peFolderSummary);
    }
    [[nodiscard]] const TFolderInfo& PeInfoFolderInfo() const { return Typed<TFolderInfo>(peFolderInfo); }
    [[nodiscard]] const TFileInfo& PeInfoFileInfo() const { return Typed<TFileInfo>(peFileInfo); }
    [[nodiscard]] const THeaderInfo& PeInfoHeader() const { return Typed<THeaderInfo>(peHeader); }
    [[nodiscard]] const TFooterInfo& PeInfoFooter() const { return Typed<TFooterInfo>(peFooter); }

private:
    // An unchecked static_cast, correct only because each slot holds its element's class, e.g. the
    // peTitle slot always holds a TTitleInfo.
    template <class T> T& Typed(TPageElement AElement) { return static_cast<T&>(Item(AElement)); }
    template <class T> const T& Typed(TPageElement AElement) const
    {
        return static_cast<const T&>(Item(AElement));
    }

    // One slot per TPageElement value, sized by the enum's count.
    std::array<std::unique_ptr<TPeInfo>, EnumCount<TPageElement>()> FItems;
};
