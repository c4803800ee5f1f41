#include "engine/uSort.h"

#include "fileprops/MetaDate.h"
#include "fileprops/uSourceInfo.h"
#include "rtl/Utils.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>

namespace {

bool IsDateProperty(TFileProperty AKind)
{
    return AKind == sokCreationDate || AKind == sokModificationDate || AKind == sokExifDate;
}

QString DateToSortText(TDateTime ADate)
{
    const TDateTimeInfo info = TDateTimeInfo::Create(ADate);
    return info.GetYear().LongFormat + info.GetMonth().LongFormat + info.GetDay().LongFormat +
           info.GetHour().LongFormat + info.GetMinute().LongFormat + info.GetSecond().LongFormat +
           info.GetMilliSecond().LongFormat;
}

// The key of one item; keys of one setting compare by Date, then by Text.
struct TSortKey {
    int64_t Date = 0;
    std::u32string Text;
};

int CompareKeys(const TSortKey& A, const TSortKey& B)
{
    if (A.Date != B.Date)
        return A.Date < B.Date ? -1 : 1;
    const int c = A.Text.compare(B.Text);
    return (c > 0) - (c < 0);
}

// Makes the keys of one setting, so that comparing two keys is comparing the sort
// texts of their items.
class TKeyMaker {
public:
    TKeyMaker(TFileProperty AKind, bool ANumbersByValue, bool AIgnoreLeadingZeros) : FKind(AKind)
    {
        if (IsDateProperty(AKind)) {
            FMode = kmDate;
        } else if (const TFilePropertyValueKind valueKind = GetFilePropertyValueKind(AKind);
                   valueKind == pvkInteger || valueKind == pvkSize) {
            FMode = kmNatural;
            FStripZeros = true;
        } else if (ANumbersByValue) {
            FMode = kmNatural;
            FStripZeros = AIgnoreLeadingZeros;
        }
    }

    [[nodiscard]] TSortKey Make(const TFMInfo& AItem) const
    {
        TSortKey key;
        switch (FMode) {
        case kmDate:
            // The time line orders as the 17-digit texts do, the missing date
            // (year 100) included.
            key.Date = AItem.GetDateValue(FKind).LinearMSecs();
            break;
        case kmNatural:
            key.Text = NaturalSortKey(Text(AItem), FStripZeros);
            break;
        case kmPlain:
            key.Text = PlainKey(Text(AItem));
            break;
        }
        return key;
    }

private:
    enum TMode { kmPlain, kmNatural, kmDate };

    [[nodiscard]] QString Text(const TFMInfo& AItem) const
    {
        return FKind == sokExtension ? AItem.FifoInfo().Extension() : AItem.GetData(FKind);
    }

    // a-z folded to A-Z, as the number-aware comparison folds them, so that texts
    // without digits order alike either way.
    static std::u32string PlainKey(const QString& AText)
    {
        std::u32string key(size_t(AText.size()), U'\0');
        for (qsizetype i = 0; i < AText.size(); ++i) {
            const char16_t c = AText[i].unicode();
            key[size_t(i)] = c >= u'a' && c <= u'z' ? char32_t(c - u'a' + u'A') : char32_t(c);
        }
        return key;
    }

    TFileProperty FKind;
    TMode FMode = kmPlain;
    bool FStripZeros = false;
};

// An item whose key equals another's, with its name as a part of its full path,
// which outlives the sort.
struct TTiedItem {
    QStringView Name;
    TFMInfo* Item;
};

// The name of an item as the part of its full path it is made from (the path's
// end, before a trailing "/"), so that comparing names copies nothing. A name
// found nowhere in the path is kept in AHeld.
QStringView NameWithinPath(const TFifo& AFifo, std::deque<QString>& AHeld)
{
    QString name = AFifo.Name();
    QStringView path(AFifo.FullPath());
    if (!path.endsWith(name) && path.endsWith(u'/'))
        path.chop(1);
    if (path.endsWith(name))
        return path.last(name.size());
    return AHeld.emplace_back(std::move(name));
}

// The order of items with equal keys: by name, then by full path, in code units.
bool TieBefore(const TTiedItem& A, const TTiedItem& B)
{
    const int byName = A.Name.compare(B.Name, Qt::CaseSensitive);
    if (byName != 0)
        return byName < 0;
    return A.Item->FifoInfo().FullPath().compare(B.Item->FifoInfo().FullPath(), Qt::CaseSensitive) < 0;
}

} // namespace

void TSortSettings::Assign(const TSortSettings& ASource)
{
    if (&ASource == this)
        return;
    FKind = ASource.FKind;
    FDirection = ASource.FDirection;
    FNumbersByValue = ASource.FNumbersByValue;
    FIgnoreLeadingZeros = ASource.FIgnoreLeadingZeros;
}

QString TSortSettings::GetSortText(const TFMInfo& AItem) const
{
    if (IsDateProperty(FKind))
        return DateToSortText(AItem.GetDateValue(FKind));
    if (FKind == sokExtension)
        return AItem.FifoInfo().Extension();
    return AItem.GetData(FKind);
}

int TSortSettings::CompareSortTexts(const TFMInfo& A, const TFMInfo& B) const
{
    const TKeyMaker maker(FKind, FNumbersByValue, FIgnoreLeadingZeros);
    const int result = CompareKeys(maker.Make(A), maker.Make(B));
    return FDirection == sodDown ? -result : result;
}

void TSortSettings::SortItems(std::vector<TFMInfo*>& AList) const
{
    if (AList.size() < 2)
        return;
    struct TEntry {
        TSortKey Key;
        TFMInfo* Item;
    };
    const TKeyMaker maker(FKind, FNumbersByValue, FIgnoreLeadingZeros);
    std::vector<TEntry> entries;
    entries.reserve(AList.size());
    for (TFMInfo* item : AList)
        entries.push_back({maker.Make(*item), item});
    const bool down = FDirection == sodDown;
    std::sort(entries.begin(), entries.end(), [down](const TEntry& A, const TEntry& B) {
        const int c = CompareKeys(A.Key, B.Key);
        return down ? c > 0 : c < 0;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        AList[i] = entries[i].Item;

    // Only the items of a run of equal keys need their names: each run is put in
    // the order of the ties.
    std::deque<QString> heldNames;
    std::vector<TTiedItem> tied;
    for (size_t first = 0; first < entries.size();) {
        size_t end = first + 1;
        while (end < entries.size() && CompareKeys(entries[first].Key, entries[end].Key) == 0)
            ++end;
        if (end - first > 1) {
            tied.clear();
            for (size_t i = first; i < end; ++i)
                tied.push_back({NameWithinPath(entries[i].Item->FifoInfo(), heldNames), entries[i].Item});
            std::sort(tied.begin(), tied.end(), TieBefore);
            for (size_t i = first; i < end; ++i)
                AList[i] = tied[i - first].Item;
        }
        first = end;
    }
}

const TPropertyTable& TSortSettings::PublishedProperties() const
{
    static const TPropertyTable table{
        Published<TSortSettings>(QStringLiteral("Kind"), &TSortSettings::Kind, &TSortSettings::SetKind,
                                 EnumCodec<TFileProperty>()),
        Published<TSortSettings>(QStringLiteral("Direction"), &TSortSettings::Direction,
                                 &TSortSettings::SetDirection, EnumCodec<TSortDirection>()),
        Published<TSortSettings>(QStringLiteral("NumbersByValue"), &TSortSettings::NumbersByValue,
                                 &TSortSettings::SetNumbersByValue, BoolCodec()),
        Published<TSortSettings>(QStringLiteral("IgnoreLeadingZeros"), &TSortSettings::IgnoreLeadingZeros,
                                 &TSortSettings::SetIgnoreLeadingZeros, BoolCodec()),
    };
    return table;
}
