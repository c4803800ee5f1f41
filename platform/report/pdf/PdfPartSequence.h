#pragma once

#include "platform/report/pdf/PdfJoiner.h"
#include "platform/report/pdf/PdfParts.h"
#include "platform/report/pdf/PdfWriter.h"

#include <QIODevice>
#include <QSizeF>

#include <cstddef>
#include <exception>
#include <vector>

// How the PDF writer hands the drawn parts to the joiner: in the report's order,
// whatever order the painters finish them in.

namespace rpt::pdf {

/// Hands the painters' parts to a PdfJoiner in the report's order, each when the
/// writer finds it and those before it drawn, and lets go of its scratch file
/// once joined. Used by the thread that writes the file alone.
class PartSequence {
public:
    /// `sizesMm`: the sizes of all the report's pages (pageSizesMm); what the
    /// listener throws while the joiner writes is kept in `listenerThrew` (when
    /// given).
    PartSequence(std::vector<RenderedPart>& parts, std::vector<QSizeF> sizesMm, QIODevice& device,
                 const PdfOptions& options, std::exception_ptr* listenerThrew);

    /// Joins the next part, which must be drawn.
    void joinNext();
    /// The parts joined so far.
    [[nodiscard]] size_t joined() const { return FNext; }
    /// Joins the parts still to join (all drawn) and ends the document.
    void finish();

private:
    std::vector<RenderedPart>& FParts;
    const std::vector<QSizeF> FSizesMm;
    PdfJoiner FJoiner;
    std::exception_ptr* FListenerThrew;
    size_t FNext = 0;
};

} // namespace rpt::pdf
