/*
 * Saves LANG, LC_ALL, TZ and the process format settings, then sets them for the given locale and
 * zone. The destructor puts each back and unsets a variable that was unset before.
 * ReloadLocalTimeZone follows every change of TZ.
 */
#include "support/PinnedLocale.h"

#include "rtl/DateTime.h"

#include <QLocale>

namespace qmtest {

namespace {

// nullopt marks a variable that was unset, as distinct from one set to empty, so Restore can unset
// it again.
std::optional<QByteArray> Read(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

void Restore(const char* name, const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

} // namespace

TPinnedLocale::TPinnedLocale(const char* locale, const char* timeZone)
    : FLang(Read("LANG")), FLcAll(Read("LC_ALL")), FTz(Read("TZ")), FSettings(FormatSettings())
{
    qputenv("LANG", locale);
    qputenv("LC_ALL", locale);
    qputenv("TZ", timeZone);
    ReloadLocalTimeZone();
    // "de_DE.UTF-8" -> "de_DE": the code set is no part of a Qt locale name.
    const QString name = QString::fromLatin1(locale).section(u'.', 0, 0).section(u'@', 0, 0);
    SetFormatSettings(TFormatSettings::FromLocale(QLocale(name)));
}

TPinnedLocale::~TPinnedLocale()
{
    Restore("LANG", FLang);
    Restore("LC_ALL", FLcAll);
    Restore("TZ", FTz);
    ReloadLocalTimeZone();
    SetFormatSettings(FSettings);
}

} // namespace qmtest
