#pragma once

#include "fileprops/FileProperties.h"
#include "rtl/EnumNames.h"
#include "rtl/XML.h"

#include <QRecursiveMutex>
#include <QString>

#include <vector>

class TFMInfo;

// By which property, in which direction and with which treatment of numbers the
// files of each folder are ordered in the report.

enum TSortDirection { sodUp, sodDown };
inline constexpr std::string_view TSortDirectionNames[] = {"sodUp", "sodDown"};
constexpr std::span<const std::string_view> EnumNames(TSortDirection)
{
    return TSortDirectionNames;
}
static_assert(EnumNamesAreSound<TSortDirection>());

/// The sort settings of a profile. Stored as the published properties Kind,
/// Direction, NumbersByValue and IgnoreLeadingZeros.
///
/// How two items compare, by Kind:
/// - the creation, modification and photo dates by time, a missing date before
///   every real one (the order of their 17-digit sort texts);
/// - integer and size properties by the values of their digit runs, leading zeros
///   ignored (`CompareNatural`);
/// - every other property by its text: number-aware when NumbersByValue is on
///   (leading zeros ignored with IgnoreLeadingZeros), else character by character
///   with a-z equal to A-Z and every other character by its code, no locale rules.
/// sodDown reverses that order. Items whose keys are equal follow their names (then
/// their full paths) in code-unit order, in both directions.
class TSortSettings : public TPersistent {
public:
    TSortSettings() = default;
    TSortSettings(const TSortSettings&) = delete;
    TSortSettings& operator=(const TSortSettings&) = delete;

    /// Copies Kind, Direction, NumbersByValue and IgnoreLeadingZeros.
    void Assign(const TSortSettings& ASource);

    [[nodiscard]] TFileProperty Kind() const { return FKind; }
    void SetKind(TFileProperty AValue) { FKind = AValue; }
    [[nodiscard]] TSortDirection Direction() const { return FDirection; }
    void SetDirection(TSortDirection AValue) { FDirection = AValue; }
    [[nodiscard]] bool NumbersByValue() const { return FNumbersByValue; }
    void SetNumbersByValue(bool AValue) { FNumbersByValue = AValue; }
    [[nodiscard]] bool IgnoreLeadingZeros() const { return FIgnoreLeadingZeros; }
    void SetIgnoreLeadingZeros(bool AValue) { FIgnoreLeadingZeros = AValue; }

    /// Held by the user interface while it writes the settings, and by a reader
    /// on another thread while it reads them.
    [[nodiscard]] QRecursiveMutex& Monitor() const { return FMonitor; }

    /// The sort text of an item: for the three dates their parts joined without
    /// separators (year with four digits, month, day, hour, minute, second with
    /// two, milliseconds with three: "20110514163002000"; a missing date gives
    /// "01000101000000000"), for the extension the text from the last dot (a
    /// folder's is the translated "Ordner"), else the item's GetData(Kind).
    [[nodiscard]] QString GetSortText(const TFMInfo& AItem) const;

    /// Negative, zero or positive as A sorts before, with or after B (see the
    /// class); zero for equal keys, whatever the names.
    [[nodiscard]] int CompareSortTexts(const TFMInfo& A, const TFMInfo& B) const;

    /// Reorders the items in place; the list does not own them. Computes each
    /// item's key once, and the name only of an item whose key another shares.
    void SortItems(std::vector<TFMInfo*>& AList) const;

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    TSortDirection FDirection = sodUp;
    bool FIgnoreLeadingZeros = false;
    TFileProperty FKind = sokName;
    bool FNumbersByValue = false;
    mutable QRecursiveMutex FMonitor;
};
