/*
 * Compares a text with one enum identifier, UTF-16 unit against name byte, so EnumFromName can
 * match either exactly or with A-Z folded to a-z.
 */
#include "rtl/EnumNames.h"

namespace enumnames_detail {

bool Matches(QStringView text, std::string_view name, TNameMatch match)
{
    if (text.size() != qsizetype(name.size()))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t t = text[i].unicode();
        const auto n = char16_t(static_cast<unsigned char>(name[std::size_t(i)]));
        if (t == n)
            continue;
        // A non-ASCII unit can never equal an identifier byte after folding.
        if (match == TNameMatch::Exact || t > 0x7F)
            return false;
        if (FoldAscii(char(t)) != FoldAscii(char(n)))
            return false;
    }
    return true;
}

} // namespace enumnames_detail
