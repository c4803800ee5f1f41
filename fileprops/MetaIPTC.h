#pragma once

#include "fileprops/MetaBase.h"
#include "fileprops/MetaDate.h"
#include "rtl/EnumNames.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <array>
#include <string_view>

class TMetaFile;

/// The IPTC values a tag template can name.
enum TIptcPart {
    iptNone,
    iptObjectName,
    iptDateCreated,
    iptTimeCreated,
    iptAuthor,
    iptCity,
    iptSublocation,
    iptProvince,
    iptCountryCode,
    iptCountryName,
    iptHeadline,
    iptProvider,
    iptSource
};
inline constexpr std::string_view TIptcPartNames[] = {
    "iptNone",     "iptObjectName",  "iptDateCreated", "iptTimeCreated", "iptAuthor",
    "iptCity",     "iptSublocation", "iptProvince",    "iptCountryCode", "iptCountryName",
    "iptHeadline", "iptProvider",    "iptSource"};
constexpr std::span<const std::string_view> EnumNames(TIptcPart)
{
    return TIptcPartNames;
}
static_assert(EnumNamesAreSound<TIptcPart>());

/// The IPTC datasets of an image file (application record 2): object name, author,
/// places, headline, provider, source, creation date and time. Texts are UTF-8 when
/// the envelope's coded character set (1:90) says so or they are valid UTF-8, else
/// Windows-1252; all but the date and time pass through EnsureValidChars.
class TIptcInfo : public TImagePartsInfo<TIptcPart, iptNone> {
public:
    TIptcInfo() { Reset(); }

    bool GetTagValue(const QString& ATagName, QString& AValue) const override;
    void Reset() override;

    void LoadFromMetaFile(TMetaFile& AFile) override;
    void CopyValuesTo(TIptcInfo& AInfo) const;

    [[nodiscard]] const QString& Value(TIptcPart APart) const { return FValuesDict[APart]; }
    [[nodiscard]] const QString& ObjectName() const { return Value(iptObjectName); }
    [[nodiscard]] const QString& Author() const { return Value(iptAuthor); }
    [[nodiscard]] const QString& City() const { return Value(iptCity); }
    [[nodiscard]] const QString& Sublocation() const { return Value(iptSublocation); }
    [[nodiscard]] const QString& CountryCode() const { return Value(iptCountryCode); }
    [[nodiscard]] const QString& Province() const { return Value(iptProvince); }
    [[nodiscard]] const QString& CountryName() const { return Value(iptCountryName); }
    [[nodiscard]] const QString& Headline() const { return Value(iptHeadline); }
    [[nodiscard]] const QString& Provider() const { return Value(iptProvider); }
    [[nodiscard]] const QString& Source() const { return Value(iptSource); }
    /// The creation date (2:55) with the creation time (2:60) when that is readable;
    /// NoDate unless HasDateInfo.
    [[nodiscard]] const TDateTimeInfo& DateInfo() const { return FDateInfo; }
    [[nodiscard]] bool HasIptcInfo() const { return FHasIptcInfo; }
    void SetHasIptcInfo(bool AValue) { FHasIptcInfo = AValue; }
    [[nodiscard]] bool HasDateInfo() const { return FHasDateInfo; }
    void SetHasDateInfo(bool AValue) { FHasDateInfo = AValue; }

private:
    bool FHasIptcInfo = false;
    bool FHasDateInfo = false;
    TDateTimeInfo FDateInfo;
    std::array<QString, EnumCount<TIptcPart>()> FValuesDict;
};

/// The application record's dataset numbers and the parts they fill.
[[nodiscard]] const QHash<int, TIptcPart>& IptcRecordParts();

/// A process-wide lock for this kind of reader, for code that must keep such reads
/// to one at a time. The readers themselves do not take it: the header readers
/// share nothing and exiv2 is safe with an image object per read, so the scan's
/// metadata readers read pictures side by side.
[[nodiscard]] QMutex& IptcReaderLock();
