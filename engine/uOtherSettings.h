#pragma once

#include "fileprops/MetaSize.h"
#include "rtl/Translation.h"
#include "rtl/XML.h"

#include <QChar>
#include <QString>

// How the report prints byte sizes and dates, and whether folder paths end with a
// path delimiter.

/// The most decimals of a byte size the report settings page offers.
inline constexpr int DigitsMax = 4;

/// The decimal separator type of a locale's separator: comma and point as they
/// are; any other character by the system language (German: comma, else point).
[[nodiscard]] TDecSepType DecSepTypeOf(QChar ASeparator, TLanguageType ASystemLanguage);
/// The thousands separator type of a locale's separator: point, comma, blank,
/// apostrophe as they are, no separator (character 0) as none; any other
/// character by the system language (German: point, else comma).
[[nodiscard]] TThousSepType ThousSepTypeOf(QChar ASeparator, TLanguageType ASystemLanguage);
/// The types of the process's format settings (rtl/FormatSettings.h) with the
/// system language's fallback.
[[nodiscard]] TDecSepType DefaultDecSepType();
[[nodiscard]] TThousSepType DefaultThousSepType();

/// Byte sizes. Published, in this order: SizeUnit, DecSepType, ThousSepType, Digits.
class TSizeSettings : public TPersistent {
public:
    /// Bytes, no decimals, the separators of the user's locale.
    TSizeSettings();
    TSizeSettings(const TSizeSettings&) = delete;
    TSizeSettings& operator=(const TSizeSettings&) = delete;

    [[nodiscard]] TSizeUnit SizeUnit() const { return FSizeUnit; }
    void SetSizeUnit(TSizeUnit AValue) { FSizeUnit = AValue; }
    [[nodiscard]] TDecSepType DecSepType() const { return FDecSepType; }
    void SetDecSepType(TDecSepType AValue) { FDecSepType = AValue; }
    [[nodiscard]] TThousSepType ThousSepType() const { return FThousSepType; }
    void SetThousSepType(TThousSepType AValue) { FThousSepType = AValue; }
    /// The number of decimals.
    [[nodiscard]] int Digits() const { return FDigits; }
    void SetDigits(int AValue) { FDigits = AValue; }

    void Assign(const TSizeSettings& ASource);

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    TSizeUnit FSizeUnit = suByte;
    TDecSepType FDecSepType;
    TThousSepType FThousSepType;
    int FDigits = 0;
};

/// Dates. Published, in this order: UseSystemsFormat, CustomFormat.
///
/// CustomFormat is a pattern of FormatDateTime's letters (rtl/FormatSettings.h).
/// While UseSystemsFormat is on it reads as the locale's pattern: the short date,
/// a blank and the long time ("dd.mm.yyyy hh:nn:ss"), whatever text is stored;
/// with it off the stored text comes back. Writing always stores the text.
class TDateTimeSettings : public TPersistent {
public:
    TDateTimeSettings() = default;
    TDateTimeSettings(const TDateTimeSettings&) = delete;
    TDateTimeSettings& operator=(const TDateTimeSettings&) = delete;

    [[nodiscard]] bool UseSystemsFormat() const { return FUseSystemsFormat; }
    void SetUseSystemsFormat(bool AValue) { FUseSystemsFormat = AValue; }
    [[nodiscard]] QString CustomFormat() const;
    void SetCustomFormat(const QString& AValue) { FCustomFormat = AValue; }

    /// Copies UseSystemsFormat and the stored text, so the copy reads as the source
    /// does with the switch on and off.
    void Assign(const TDateTimeSettings& ASource);

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FUseSystemsFormat = true;
    QString FCustomFormat;
};

/// The other settings of a report. Published: ShowTrailingPathDelim; SizeSettings
/// and DateTimeSettings are owned objects edited in place, whose storing is the
/// owner's business.
class TOtherSettings : public TPersistent {
public:
    TOtherSettings() = default;
    TOtherSettings(const TOtherSettings&) = delete;
    TOtherSettings& operator=(const TOtherSettings&) = delete;

    /// Whether folder paths are printed with a trailing path delimiter.
    [[nodiscard]] bool ShowTrailingPathDelim() const { return FShowTrailingPathDelim; }
    void SetShowTrailingPathDelim(bool AValue) { FShowTrailingPathDelim = AValue; }
    [[nodiscard]] TSizeSettings& SizeSettings() { return FSizeSettings; }
    [[nodiscard]] const TSizeSettings& SizeSettings() const { return FSizeSettings; }
    [[nodiscard]] TDateTimeSettings& DateTimeSettings() { return FDateTimeSettings; }
    [[nodiscard]] const TDateTimeSettings& DateTimeSettings() const { return FDateTimeSettings; }

    /// Copies ShowTrailingPathDelim, then both owned objects with their own Assign.
    void Assign(const TOtherSettings& ASource);

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FShowTrailingPathDelim = false;
    TSizeSettings FSizeSettings;
    TDateTimeSettings FDateTimeSettings;
};
