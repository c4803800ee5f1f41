/*
 * Fills the IPTC reader from an opened meta file. The datasets are scanned twice: first the
 * envelope record for the coded character set, then the application record, whose dataset numbers
 * IptcRecordParts maps to parts. The creation date and time texts are then combined into one date.
 * Reset runs first, and runs again on any exception, so a failed read leaves the reader empty.
 * GetTagValue answers tag templates by part name.
 */
#include "fileprops/MetaIPTC.h"

#include "fileprops/MetaFile.h"

#include <string_view>

namespace {

// The application record; the envelope record (1) describes the transfer, not the
// picture, and its datasets share numbers with the application ones.
constexpr int ApplicationRecord = 2;
constexpr int EnvelopeRecord = 1;
constexpr int CodedCharacterSet = 90;

// The view points into the dataset's bytes and is valid only while that dataset lives.
std::string_view View(const TIimDataset& AData)
{
    return {reinterpret_cast<const char*>(AData.Data.data()), AData.Data.size()};
}

} // namespace

bool TIptcInfo::GetTagValue(const QString& ATagName, QString& AValue) const
{
    const auto part = EnumFromName<TIptcPart>(ATagName);
    if (!part)
        return false;
    // An unknown name gives false and leaves AValue as it was; iptNone is a known name with the
    // empty text.
    AValue = *part == iptNone ? QString() : FValuesDict[*part];
    return true;
}

void TIptcInfo::Reset()
{
    TMetaBase::Reset();
    FHasIptcInfo = false;
    FHasDateInfo = false;
    // Back to NoDate, so DateInfo is NoDate whenever HasDateInfo is false.
    FDateInfo = TDateTimeInfo::Create(TDateTime::NoDate());
    for (QString& value : FValuesDict)
        value.clear();
}

void TIptcInfo::LoadFromMetaFile(TMetaFile& AFile)
{
    Reset();
    try {
        // An unrecognised file keeps the reset state, with FHasTagInfo false.
        if (AFile.Params().FileType == ifNone)
            return;
        const std::vector<TIimDataset>& datasets = AFile.IptcDatasets();
        FHasIptcInfo = !datasets.empty();
        if (!FHasIptcInfo)
            return;
        // ISO 2022 "ESC % G" in the envelope: the texts are UTF-8.
        bool utf8 = false;
        for (const TIimDataset& d : datasets)
            if (d.Record == EnvelopeRecord && d.Number == CodedCharacterSet)
                utf8 = View(d) == std::string_view("\x1B%G");
        const QHash<int, TIptcPart>& parts = IptcRecordParts();
        for (const TIimDataset& d : datasets) {
            const auto it = parts.constFind(d.Number);
            // Both records use some of the same numbers, such as 90, which is the character set in
            // the envelope and the city here; the record check keeps 1:90 out of iptCity.
            if (d.Record != ApplicationRecord || it == parts.constEnd())
                continue;
            const QString text = DecodeMetaText(View(d), utf8);
            // Date and time stay exactly as decoded, for the mask parsers below.
            const bool raw = *it == iptDateCreated || *it == iptTimeCreated;
            FValuesDict[*it] = raw ? text : EnsureValidChars(text); // the last one wins
        }
        const QString& date = FValuesDict[iptDateCreated];
        FHasDateInfo = !date.isEmpty();
        if (FHasDateInfo) {
            // The day; with the time of day when 2:60 begins with a valid HHMMSS.
            TDateTime created = ParseDateTimeByMask(date, QStringLiteral("YYYYMMDD"));
            // IPTC times are HHMMSS plus a zone offset, so "143000+0200" gives "143000", and the
            // mask text becomes "20230415143000".
            const QString time = FValuesDict[iptTimeCreated].left(6);
            const TDateTime withTime = ParseDateTimeByMask(date + time, QStringLiteral("YYYYMMDDHHNNSS"));
            // A time shorter than six characters, or one that does not parse, keeps the day alone.
            // A date that does not parse leaves HasDateInfo false below.
            if (created.HasDate() && time.size() == 6 && withTime.HasDate())
                created = withTime;
            FDateInfo = TDateTimeInfo::Create(created);
            FHasDateInfo = created.HasDate();
        }
        // Reached only on the full path, so any early return leaves FHasTagInfo false.
        FHasTagInfo = FHasIptcInfo;
    } catch (...) {
        Reset();
    }
}

void TIptcInfo::CopyValuesTo(TIptcInfo& AInfo) const
{
    // Whole-object assignment copies the values, the flags and the date together.
    AInfo = *this;
}
