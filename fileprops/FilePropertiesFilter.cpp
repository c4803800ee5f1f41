/*
 * Evaluates filter conditions against items that report each file property as text, and supplies
 * the captions and allowed comparisons the condition editor shows. A TFilterItem reads its
 * condition text once, through Parsed, into alternatives, a 32-bit integer, a byte size and a
 * date. IsValid then picks, by the comparison and the property's value kind, which of these to
 * compare with the item's value. Every setter and Assign drop that reading, so it is rebuilt after
 * any change. A TFilterItemList owns its conditions and holds for an item only when each of them
 * does.
 */
#include "fileprops/FilePropertiesFilter.h"

#include "fileprops/MetaDate.h"
#include "rtl/FormatSettings.h"
#include "rtl/Translation.h"

#include <QStringView>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// Indexed by the comparison's ordinal, so the order must follow TCompareType; the empty first
// entry belongs to cmpUnknown.
constexpr std::array<const char16_t*, 15> Captions = {
    u"",
    u"Enthält",
    u"Enthält nicht",
    u"Beginnt mit",
    u"Beginnt nicht mit",
    u"Endet mit",
    u"Endet nicht mit",
    u"Ist leer",
    u"Ist nicht leer",
    u"Ist gleich",
    u"Ist ungleich",
    u"Ist kleiner als",
    u"Ist kleiner gleich",
    u"Ist größer als",
    u"Ist größer gleich",
};

// The yes/no conditions read "True" or "False"; like the platform's Boolean
// reading, "False" in any case and any number equal to zero read as false.
bool ReadsAsFalse(const QString& value)
{
    // Checked first because "False" does not read as a number; "false" and "FALSE" match too.
    if (QStringView(value).compare(u"False", Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    // Any other text reads as true: "0" and " 0.0 " are false, while "True", "1" and the empty
    // text are true.
    const double number = value.trimmed().toDouble(&isNumber);
    return isNumber && number == 0.0;
}

// Decimal digits with an optional sign, blanks around them allowed.
std::optional<int64_t> ReadInteger(const QString& text, int64_t lowest, int64_t highest)
{
    bool ok = false;
    // Base 10 only, so "0x10" and "1e3" fail; the trimmed view lets " 42 " read as 42.
    const qlonglong value = QStringView(text).trimmed().toLongLong(&ok, 10);
    // Out-of-range values fail rather than clamp: within the 32-bit bounds "3000000000" gives no
    // value, so an integer condition on it never holds.
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return int64_t(value);
}

// Only the six ordering comparisons give a result; any other comparison type gives false.
template <typename T> bool Compare(TCompareType compareType, T value, T limit)
{
    switch (compareType) {
    case cmpIsEqual:
        return value == limit;
    case cmpIsUnequal:
        return value != limit;
    case cmpLessThan:
        return value < limit;
    case cmpLessThanOrEqual:
        return value <= limit;
    case cmpGreaterThan:
        return value > limit;
    case cmpGreaterThanOrEqual:
        return value >= limit;
    default:
        return false;
    }
}

// The parts of a condition text between "|" and line breaks, empty ones left out.
QStringList Alternatives(const QString& text)
{
    QStringList parts;
    qsizetype start = 0;
    // Runs one past the end so the last part is closed without a separate step.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'|' || text[i] == u'\r' || text[i] == u'\n') {
            // Skipping empty spans makes separators at the ends or in a row harmless: "jpg||png\n"
            // gives "jpg" and "png".
            if (i > start)
                parts.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool AlternativePasses(TCompareType compareType, const QString& value, QStringView alternative)
{
    switch (compareType) {
    case cmpContainsStr:
        return value.contains(alternative, Qt::CaseInsensitive);
    case cmpStartsStr:
        return value.startsWith(alternative, Qt::CaseInsensitive);
    case cmpEndsStr:
        return value.endsWith(alternative, Qt::CaseInsensitive);
    case cmpContainsNotStr:
        return !value.contains(alternative, Qt::CaseInsensitive);
    case cmpStartsNotStr:
        return !value.startsWith(alternative, Qt::CaseInsensitive);
    case cmpEndsNotStr:
        return !value.endsWith(alternative, Qt::CaseInsensitive);
    default:
        return false;
    }
}

bool TextComparison(TCompareType compareType, const QString& value, const QStringList& alternatives)
{
    if (compareType == cmpIsEmpty)
        return value.isEmpty();
    if (compareType == cmpIsNotEmpty)
        return !value.isEmpty();
    // "jpg|png": any of them for the positive comparisons, none for the negative ones.
    const bool anyPasses =
        compareType == cmpContainsStr || compareType == cmpStartsStr || compareType == cmpEndsStr;
    // A condition text that is empty or holds only separators imposes nothing, so every value
    // passes.
    if (alternatives.isEmpty())
        return true;
    // Example with "jpg|png" and cmpEndsNotStr on "a.png": for "jpg" the test passes, which is not
    // the sought false; for "png" it fails, so the result is false at once.
    for (const QString& alternative : alternatives) {
        if (AlternativePasses(compareType, value, alternative) == anyPasses)
            return anyPasses; // one passed a positive test, or one failed a negative test
    }
    return !anyPasses;
}

constexpr int64_t Int32Lowest = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Highest = std::numeric_limits<int32_t>::max();
constexpr int64_t Int64Lowest = std::numeric_limits<int64_t>::min();
constexpr int64_t Int64Highest = std::numeric_limits<int64_t>::max();

// Integers and sizes compare only when both the item's value and the condition
// text read as numbers.
bool NumberComparison(TCompareType compareType, const QString& value, std::optional<int64_t> limit,
                      int64_t lowest, int64_t highest)
{
    // The item's value is read within the same bounds as the limit, so an integer value beyond 32
    // bits never compares.
    const std::optional<int64_t> number = ReadInteger(value, lowest, highest);
    return number && limit && Compare(compareType, *number, *limit);
}

bool DateComparison(TCompareType compareType, const QString& value, TDateTime limit)
{
    // The item's value is read as a date text, while the limit comes from the compact form through
    // ParseCompactDateTime.
    const std::optional<TDateTime> date = TryStrToDateTime(value);
    if (!date || !limit.HasDate())
        return false;
    // Less than a millisecond apart counts as the same time.
    const double msecs = (date->Linear() - limit.Linear()) * 86400000.0;
    // The difference is reduced to -1, 0 or 1 and compared with 0, so cmpLessThan holds when the
    // item's date is earlier than the limit.
    const int order = std::fabs(msecs) < 1.0 ? 0 : (msecs < 0 ? -1 : 1);
    return Compare(compareType, order, 0);
}

} // namespace

QString CompareTypeCaptionGerman(TCompareType ACompareType)
{
    const std::size_t ordinal = EnumOrdinal(ACompareType);
    // An ordinal beyond the table gives the empty caption rather than an out-of-range read.
    return ordinal < Captions.size() ? QString::fromUtf16(Captions[ordinal]) : QString();
}

QString GetCompareTypeCaption(TCompareType ACompareType)
{
    const QString caption = CompareTypeCaptionGerman(ACompareType);
    // The empty caption of cmpUnknown is returned as it is instead of being passed to Translate.
    return caption.isEmpty() ? caption : Translate(caption);
}

TCompareTypes AllowedCompareTypes(TFilePropertyValueKind AKind)
{
    // Number, size and date kinds offer the ordering comparisons plus the two containment tests,
    // which IsValid runs as text comparisons; pvkNone offers none.
    switch (AKind) {
    case pvkText:
        return {cmpContainsStr, cmpContainsNotStr, cmpStartsStr, cmpStartsNotStr,
                cmpEndsStr,     cmpEndsNotStr,     cmpIsEmpty,   cmpIsNotEmpty};
    case pvkInteger:
    case pvkSize:
    case pvkDateTime:
        return {cmpContainsStr, cmpContainsNotStr,  cmpIsEqual,     cmpIsUnequal,
                cmpLessThan,    cmpLessThanOrEqual, cmpGreaterThan, cmpGreaterThanOrEqual};
    case pvkNone:
        break;
    }
    return {};
}

void RegisterCompareTypeCaptions()
{
    for (const char16_t* caption : Captions) {
        // Skips the empty caption of cmpUnknown, so only real captions reach the language manager.
        if (*caption)
            LanguageManager().Add(QString::fromUtf16(caption));
    }
}

void TFilterItem::Assign(const TFilterItem& AItem)
{
    FFileProperty = AItem.FFileProperty;
    FCompareType = AItem.FCompareType;
    FSizeUnit = AItem.FSizeUnit;
    FText = AItem.FText;
    // The copied text must be read again for this item's property and unit, so the reading is
    // dropped instead of copied.
    FParsed.reset();
}

const TFilterItem::TParsedText& TFilterItem::Parsed() const
{
    if (!FParsed) {
        // All four readings are made together whatever the comparison; IsValid then takes the one
        // it needs.
        TParsedText parsed;
        parsed.Alternatives = Alternatives(FText);
        parsed.Integer = ReadInteger(FText, Int32Lowest, Int32Highest);
        parsed.Size = ReadInteger(FText, Int64Lowest, Int64Highest);
        // Only sokSize scales the number by SizeUnit into bytes; other size-kind properties
        // compare the number as written.
        if (parsed.Size && FFileProperty == sokSize)
            parsed.Size = SizeUnitToBytes(FSizeUnit, *parsed.Size);
        // A text that does not fit "yyyymmddThhnnss" gives NoDate, which DateComparison rejects
        // through HasDate.
        parsed.Date = ParseCompactDateTime(FText);
        FParsed = std::move(parsed);
    }
    return *FParsed;
}

bool TFilterItem::IsValid(const IAmFilterable& AObj) const
{
    // The empty property holds before any value is fetched.
    if (FFileProperty == sokNone)
        return true;
    const QString value = AObj.GetData(FFileProperty);
    // A yes/no property ignores the comparison and text: it holds unless its value reads as false,
    // so an empty value holds too.
    if (IsConditionProperty(FFileProperty))
        return !ReadsAsFalse(value);
    if (FCompareType == cmpUnknown)
        return true;
    const TParsedText& text = Parsed();
    // Ordinals 1 to 8 compare as texts whatever the kind, so "Contains 2" on a size compares its
    // decimal text: "12" passes.
    if (FCompareType <= cmpIsNotEmpty)
        return TextComparison(FCompareType, value, text.Alternatives);
    switch (GetFilePropertyValueKind(FFileProperty)) {
    case pvkText:
        return TextComparison(FCompareType, value, text.Alternatives);
    case pvkInteger:
        return NumberComparison(FCompareType, value, text.Integer, Int32Lowest, Int32Highest);
    case pvkSize:
        return NumberComparison(FCompareType, value, text.Size, Int64Lowest, Int64Highest);
    case pvkDateTime:
        return DateComparison(FCompareType, value, text.Date);
    case pvkNone:
        break;
    }
    return true;
}

const TPropertyTable& TFilterItem::PublishedProperties() const
{
    // Built once on first call and shared by every TFilterItem; each profile-file name is bound to
    // a getter, a setter that drops the reading, and a codec.
    static const TPropertyTable table{
        Published<TFilterItem>(QStringLiteral("FileProperty"), &TFilterItem::FileProperty,
                               &TFilterItem::SetFileProperty, EnumCodec<TFileProperty>()),
        Published<TFilterItem>(QStringLiteral("CompareType"), &TFilterItem::CompareType,
                               &TFilterItem::SetCompareType, EnumCodec<TCompareType>()),
        Published<TFilterItem>(QStringLiteral("SizeUnit"), &TFilterItem::SizeUnit, &TFilterItem::SetSizeUnit,
                               EnumCodec<TSizeUnit>()),
        Published<TFilterItem>(QStringLiteral("Text"), &TFilterItem::Text, &TFilterItem::SetText,
                               StringCodec()),
    };
    return table;
}

TFilterItem& TFilterItemList::Add()
{
    return Insert(FItems.size());
}

TFilterItem& TFilterItemList::Insert(std::size_t AIndex)
{
    // An AIndex equal to the count is allowed and appends.
    if (AIndex > FItems.size())
        throw std::out_of_range("filter condition index out of range");
    // Items are held by unique_ptr, so references returned by Add and Insert stay valid while
    // other items are inserted or deleted.
    const auto it = FItems.insert(FItems.begin() + std::ptrdiff_t(AIndex), std::make_unique<TFilterItem>());
    return **it;
}

void TFilterItemList::Delete(std::size_t AIndex)
{
    if (AIndex >= FItems.size())
        throw std::out_of_range("filter condition index out of range");
    FItems.erase(FItems.begin() + std::ptrdiff_t(AIndex));
}

void TFilterItemList::Assign(const TFilterItemList& AList)
{
    // Without this check Clear would empty the source before anything is copied.
    if (&AList == this)
        return;
    Clear();
    for (const auto& item : AList.FItems)
        Add().Assign(*item);
}

bool TFilterItemList::IsValid(const IAmFilterable& AObj) const
{
    for (const auto& item : FItems) {
        if (!item->IsValid(AObj))
            return false;
    }
    return true;
}
