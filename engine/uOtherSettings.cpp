/*
 * Maps a locale's decimal and thousands separators to the report's separator types, and defines
 * the persistent size, date and other settings. Each settings class copies its fields in Assign.
 * Each publishes its properties through a function-local static table, built once and shared by
 * all instances, whose entries pair a name with a getter, a setter and a codec. TOtherSettings
 * holds the other two and delegates their copying to their own Assign.
 */
#include "engine/uOtherSettings.h"

#include "rtl/FormatSettings.h"

TDecSepType DecSepTypeOf(QChar ASeparator, TLanguageType ASystemLanguage)
{
    if (ASeparator == u',')
        return dstComma;
    if (ASeparator == u'.')
        return dstPoint;
    // Example: a separator of ';' gives comma when the system language is German and point under
    // any other language.
    return ASystemLanguage == lngDe ? dstComma : dstPoint;
}

TThousSepType ThousSepTypeOf(QChar ASeparator, TLanguageType ASystemLanguage)
{
    switch (ASeparator.unicode()) {
    case u'.':
        return tstPoint;
    case u',':
        return tstComma;
    case u' ':
        return tstSpace;
    case u'\'':
        return tstApostrophe;
    case 0:
        return tstNone;
    default:
        // Example: a no-break space as the separator lands here and gives point under German,
        // comma otherwise.
        return ASystemLanguage == lngDe ? tstPoint : tstComma;
    }
}

TDecSepType DefaultDecSepType()
{
    // The format settings are read on each call, so each new TSizeSettings takes the separators
    // current when it is constructed.
    return DecSepTypeOf(FormatSettings().DecimalSeparator, TLanguageManager::GetSystemLanguageType());
}

TThousSepType DefaultThousSepType()
{
    return ThousSepTypeOf(FormatSettings().ThousandSeparator, TLanguageManager::GetSystemLanguageType());
}

// ----- TSizeSettings

TSizeSettings::TSizeSettings() : FDecSepType(DefaultDecSepType()), FThousSepType(DefaultThousSepType()) {}

void TSizeSettings::Assign(const TSizeSettings& ASource)
{
    // All four fields are copied, so the target formats sizes exactly as the source does.
    FSizeUnit = ASource.FSizeUnit;
    FDecSepType = ASource.FDecSepType;
    FThousSepType = ASource.FThousSepType;
    FDigits = ASource.FDigits;
}

const TPropertyTable& TSizeSettings::PublishedProperties() const
{
    using T = TSizeSettings;
    // The getters and setters are bound by type rather than by object, so this one static table
    // serves every instance.
    static const TPropertyTable table{
        Published<T>(QStringLiteral("SizeUnit"), &T::SizeUnit, &T::SetSizeUnit, EnumCodec<TSizeUnit>()),
        Published<T>(QStringLiteral("DecSepType"), &T::DecSepType, &T::SetDecSepType,
                     EnumCodec<TDecSepType>()),
        Published<T>(QStringLiteral("ThousSepType"), &T::ThousSepType, &T::SetThousSepType,
                     EnumCodec<TThousSepType>()),
        Published<T>(QStringLiteral("Digits"), &T::Digits, &T::SetDigits, IntCodec()),
    };
    return table;
}

// ----- TDateTimeSettings

QString TDateTimeSettings::CustomFormat() const
{
    // The locale pattern is built on every read, so it follows changes to the format settings
    // while the stored text stays untouched.
    if (FUseSystemsFormat)
        return FormatSettings().ShortDateFormat + u' ' + FormatSettings().LongTimeFormat;
    return FCustomFormat;
}

void TDateTimeSettings::Assign(const TDateTimeSettings& ASource)
{
    FUseSystemsFormat = ASource.FUseSystemsFormat;
    FCustomFormat = ASource.FCustomFormat;
}

const TPropertyTable& TDateTimeSettings::PublishedProperties() const
{
    using T = TDateTimeSettings;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("UseSystemsFormat"), &T::UseSystemsFormat, &T::SetUseSystemsFormat,
                     BoolCodec()),
        Published<T>(QStringLiteral("CustomFormat"), &T::CustomFormat, &T::SetCustomFormat, StringCodec()),
    };
    return table;
}

// ----- TOtherSettings

void TOtherSettings::Assign(const TOtherSettings& ASource)
{
    FShowTrailingPathDelim = ASource.FShowTrailingPathDelim;
    FSizeSettings.Assign(ASource.FSizeSettings);
    FDateTimeSettings.Assign(ASource.FDateTimeSettings);
}

const TPropertyTable& TOtherSettings::PublishedProperties() const
{
    using T = TOtherSettings;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("ShowTrailingPathDelim"), &T::ShowTrailingPathDelim,
                     &T::SetShowTrailingPathDelim, BoolCodec()),
    };
    return table;
}
