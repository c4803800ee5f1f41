#pragma once

#include "platform/report/ExportFile.h"
#include "platform/report/PreparedReport.h"

#include <QSizeF>

#include <cstddef>
#include <memory>
#include <vector>

// How the PDF writer cuts a report's pages into parts, each drawn into a document
// of its own and joined into the file in the report's order.

namespace rpt {

/// The pages of each part of a report of `pages` pages: the report's pages are
/// drawn in parts of this many (the last part the rest), in the report's order.
/// It follows from the number of pages alone, so the parts are the same whatever
/// the number of painters: a report of a few pages is one part, one of a few
/// dozen pages has parts for the cores of a machine, a long report has parts of
/// at most PdfMostPagesPerPart pages.
[[nodiscard]] size_t pdfPagesPerPart(size_t pages);
/// The most pages of a part.
inline constexpr size_t PdfMostPagesPerPart = 64;

namespace pdf {

/// A run of the report's pages drawn into a document of its own.
struct RenderedPart {
    size_t first = 0; ///< the report's index of its first page
    size_t count = 0;
    /// The part's document as the rendering library wrote it, made by the
    /// painter that draws it; let go of once joined.
    std::unique_ptr<ScratchFile> file;
};

/// The report's pages in parts of pdfPagesPerPart pages (a report without pages
/// is one part without pages: it still makes a document).
[[nodiscard]] std::vector<RenderedPart> partsOf(size_t pages);

/// The sizes of the report's pages in mm, all the joining of the parts needs of it.
[[nodiscard]] std::vector<QSizeF> pageSizesMm(const PreparedReport& report);

} // namespace pdf

} // namespace rpt
