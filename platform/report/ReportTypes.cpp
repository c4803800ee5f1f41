/*
 * Hashes font specs and styles so they can key QHash tables, such as the measurer's per-font
 * caches, and gives each band kind a fixed name.
 */
#include "platform/report/ReportTypes.h"

namespace rpt {

size_t qHash(const FontSpec& f, size_t seed) noexcept
{
    // Hashes every field that operator== compares, so equal specs always hash alike.
    return qHashMulti(seed, f.family, f.pointSize, f.bold, f.italic, f.underline, f.strikeOut);
}

size_t qHash(const Style& s, size_t seed) noexcept
{
    // The font goes through the FontSpec hash above; the enum class HAlign is cast to int for
    // hashing.
    return qHashMulti(seed, s.font, s.textColor, s.fillColor, s.frame, s.frameColor, s.frameWidth,
                      static_cast<int>(s.align), s.stretch);
}

const char* bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title:
        return "Title";
    case BandKind::ColumnHeader:
        return "ColumnHeader";
    case BandKind::PageHeader:
        return "PageHeader";
    case BandKind::PageFooter:
        return "PageFooter";
    case BandKind::MasterData:
        return "MasterData";
    case BandKind::DetailData:
        return "DetailData";
    }
    // Reached only by a value outside the six enumerators, for example a byte cast to BandKind.
    return "?";
}

} // namespace rpt
