#include "platform/report/pdf/PdfParts.h"

#include <algorithm>

namespace rpt {

size_t pdfPagesPerPart(size_t pages)
{
    // Eight parts keep the cores of most machines busy on a report of a few dozen
    // pages. Each part costs a copy of the subsets of its fonts (some 10 KB each
    // with a listing's glyphs) and the work of ending its document, so a part has
    // at least a few pages; a long report has parts of at most
    // PdfMostPagesPerPart pages, so the join holds little at once and overlaps
    // the drawing.
    constexpr size_t Parts = 8, FewestPages = 8;
    return std::clamp((pages + Parts - 1) / Parts, FewestPages, PdfMostPagesPerPart);
}

namespace pdf {

std::vector<RenderedPart> partsOf(size_t pages)
{
    const size_t size = pdfPagesPerPart(pages);
    std::vector<RenderedPart> parts(std::max<size_t>(1, (pages + size - 1) / size));
    for (size_t k = 0; k < parts.size(); ++k) {
        parts[k].first = k * size;
        parts[k].count = std::min(size, pages - std::min(pages, parts[k].first));
    }
    return parts;
}

std::vector<QSizeF> pageSizesMm(const PreparedReport& report)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(report.pages.size());
    for (const PreparedPage& page : report.pages)
        sizes.push_back(page.sizeMm());
    return sizes;
}

} // namespace pdf

} // namespace rpt
