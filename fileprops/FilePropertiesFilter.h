#pragma once

#include "fileprops/FileProperties.h"
#include "fileprops/MetaSize.h"
#include "rtl/DateTime.h"
#include "rtl/EnumNames.h"
#include "rtl/TypedSet.h"
#include "rtl/XML.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Filter conditions: a file property, a comparison and a value, evaluated against
// any item that gives its property values as texts.

/// The comparisons of a condition. 1 to 8 compare texts; 9 to 14 compare by the
/// value kind of the property.
enum TCompareType : int {
    cmpUnknown,
    cmpContainsStr,
    cmpContainsNotStr,
    cmpStartsStr,
    cmpStartsNotStr,
    cmpEndsStr,
    cmpEndsNotStr,
    cmpIsEmpty,
    cmpIsNotEmpty,
    cmpIsEqual,
    cmpIsUnequal,
    cmpLessThan,
    cmpLessThanOrEqual,
    cmpGreaterThan,
    cmpGreaterThanOrEqual
};
inline constexpr std::string_view TCompareTypeNames[] = {
    "cmpUnknown",   "cmpContainsStr", "cmpContainsNotStr",  "cmpStartsStr",   "cmpStartsNotStr",
    "cmpEndsStr",   "cmpEndsNotStr",  "cmpIsEmpty",         "cmpIsNotEmpty",  "cmpIsEqual",
    "cmpIsUnequal", "cmpLessThan",    "cmpLessThanOrEqual", "cmpGreaterThan", "cmpGreaterThanOrEqual"};
constexpr std::span<const std::string_view> EnumNames(TCompareType)
{
    return TCompareTypeNames;
}
static_assert(std::size(TCompareTypeNames) == 15);
static_assert(EnumNamesAreSound<TCompareType>());

using TCompareTypes = TSet<TCompareType>;

/// An item that gives the value of each file property as text: dates as the item's
/// date texts, numbers as decimal integers without grouping, the yes/no conditions
/// as "True" or "False", a missing value as the empty text.
class IAmFilterable {
public:
    virtual ~IAmFilterable() = default;
    [[nodiscard]] virtual QString GetData(TFileProperty AKind) const = 0;
};

/// The German caption ("Enthält"), untranslated; empty for cmpUnknown.
[[nodiscard]] QString CompareTypeCaptionGerman(TCompareType ACompareType);
/// The caption in the current language.
[[nodiscard]] QString GetCompareTypeCaption(TCompareType ACompareType);
/// The comparisons the condition editor offers for a value kind.
[[nodiscard]] TCompareTypes AllowedCompareTypes(TFilePropertyValueKind AKind);
/// Registers the captions with the translation manager.
void RegisterCompareTypeCaptions();

/// One condition. Stored in profile files as its four published properties
/// FileProperty, CompareType, SizeUnit and Text. The condition text is read once,
/// at the first IsValid after a change, so IsValid is not for concurrent calls on
/// one condition.
class TFilterItem : public TPersistent {
public:
    TFilterItem() = default;

    [[nodiscard]] TFileProperty FileProperty() const { return FFileProperty; }
    void SetFileProperty(TFileProperty AValue)
    {
        FFileProperty = AValue;
        FParsed.reset();
    }
    [[nodiscard]] TCompareType CompareType() const { return FCompareType; }
    void SetCompareType(TCompareType AValue)
    {
        FCompareType = AValue;
        FParsed.reset();
    }
    /// The unit of Text; only for sokSize.
    [[nodiscard]] TSizeUnit SizeUnit() const { return FSizeUnit; }
    void SetSizeUnit(TSizeUnit AValue)
    {
        FSizeUnit = AValue;
        FParsed.reset();
    }
    /// The value compared with; alternatives separated by "|" for text comparisons,
    /// a compact date text ("20120110T143005") for dates.
    [[nodiscard]] const QString& Text() const { return FText; }
    void SetText(const QString& AValue)
    {
        FText = AValue;
        FParsed.reset();
    }

    void Assign(const TFilterItem& AItem);

    /// Whether the condition holds for the item. The empty property and the empty
    /// comparison hold; a value or a condition text that does not read as the
    /// property's kind fails. Never throws.
    [[nodiscard]] bool IsValid(const IAmFilterable& AObj) const;

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    // The condition text as each comparison reads it.
    struct TParsedText {
        QStringList Alternatives;
        /// Within 32 bits.
        std::optional<int64_t> Integer;
        /// In bytes: scaled by SizeUnit for sokSize.
        std::optional<int64_t> Size;
        TDateTime Date;
    };
    [[nodiscard]] const TParsedText& Parsed() const;

    TFileProperty FFileProperty = sokNone;
    TCompareType FCompareType = cmpUnknown;
    TSizeUnit FSizeUnit = suByte;
    QString FText;
    // Made on first use; every setter and Assign drop it.
    mutable std::optional<TParsedText> FParsed;
};

/// The most conditions the filter panel holds, and so the most a profile file
/// may hold: far beyond what anyone builds by hand, while a file with more would
/// only make the panel build a row of widgets for each.
inline constexpr int FilterItemsMax = 1000;

/// An ordered list of conditions that owns them; it holds for an item when every
/// condition does (so the empty list always holds).
class TFilterItemList {
public:
    TFilterItemList() = default;
    TFilterItemList(const TFilterItemList&) = delete;
    TFilterItemList& operator=(const TFilterItemList&) = delete;

    [[nodiscard]] std::size_t Count() const { return FItems.size(); }
    [[nodiscard]] TFilterItem& Items(std::size_t AIndex) { return *FItems.at(AIndex); }
    [[nodiscard]] const TFilterItem& Items(std::size_t AIndex) const { return *FItems.at(AIndex); }

    /// Appends a new empty condition and returns it.
    TFilterItem& Add();
    /// Inserts a new empty condition before AIndex (at the end when AIndex is the count).
    TFilterItem& Insert(std::size_t AIndex);
    void Delete(std::size_t AIndex);
    void Clear() { FItems.clear(); }

    /// Clears the list, then appends a copy of each condition of AList in order.
    void Assign(const TFilterItemList& AList);

    /// True when every condition holds, tested in list order up to the first that
    /// does not.
    [[nodiscard]] bool IsValid(const IAmFilterable& AObj) const;

private:
    std::vector<std::unique_ptr<TFilterItem>> FItems;
};
