/*
 * Maps each delimiter type to its German caption and character through a table indexed by the enum
 * value, and registers the captions for translation.
 */
#include "rtl/CSV.h"

#include "rtl/Translation.h"

#include <array>
#include <iterator>

namespace {

struct TCsvDelimInfo {
    const char* Caption;
    const char* Char;
};

// The rows must stay in enum order, since the enum value indexes this table directly.
constexpr std::array<TCsvDelimInfo, std::size(CsvDelimTypeNames)> CsvDelims = {{
    {"", ""},
    {"Komma", ","},
    {"Tab", "\t"},
    {"Doppelpunkt", ":"},
    {"Semikolon", ";"},
    {"Benutzerdefiniert", ""},
}};

} // namespace

QString CsvDelimCaption(TCsvDelimType AType)
{
    return QString::fromUtf8(CsvDelims[AType].Caption);
}

QString CsvDelimChar(TCsvDelimType AType)
{
    return QString::fromUtf8(CsvDelims[AType].Char);
}

void InitCsv()
{
    for (const TCsvDelimInfo& delim : CsvDelims)
        LanguageManager().Add(QString::fromUtf8(delim.Caption));
}
