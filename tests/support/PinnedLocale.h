#pragma once

#include "rtl/FormatSettings.h"

#include <QByteArray>

#include <optional>

namespace qmtest {

/// Pins LANG, LC_ALL and TZ for the lifetime of the object and rebuilds the
/// process's format settings for that locale; restores all of it afterwards.
///
/// Qt reads the system locale once per process, so the settings are built from
/// QLocale(name), the locale QLocale::system() gives for these variables.
class TPinnedLocale {
public:
    /// `locale` as in LANG ("de_DE.UTF-8"), `timeZone` as in TZ ("Europe/Berlin").
    TPinnedLocale(const char* locale, const char* timeZone);
    ~TPinnedLocale();
    TPinnedLocale(const TPinnedLocale&) = delete;
    TPinnedLocale& operator=(const TPinnedLocale&) = delete;

private:
    std::optional<QByteArray> FLang;
    std::optional<QByteArray> FLcAll;
    std::optional<QByteArray> FTz;
    TFormatSettings FSettings;
};

} // namespace qmtest
