/*
 * Joins parts strictly by index, FNext counting those done, whatever order painters finish in;
 * finish drains the rest.
 */
#include "platform/report/pdf/PdfPartSequence.h"

#include "platform/report/ExportProgress.h"
#include "platform/report/pdf/PdfListener.h"

#include <algorithm>
#include <utility>

namespace rpt::pdf {

PartSequence::PartSequence(std::vector<RenderedPart>& parts, std::vector<QSizeF> sizesMm, QIODevice& device,
                           const PdfOptions& options, std::exception_ptr* listenerThrew)
    : FParts(parts), FSizesMm(std::move(sizesMm)), FJoiner(device, options), FListenerThrew(listenerThrew)
{
}

void PartSequence::joinNext()
{
    RenderedPart& part = FParts[FNext++];
    // Sizes are clamped to the report's: first 8, count 8 with 12 sizes gives sizes 8 to 11.
    const auto first = FSizesMm.begin() + qsizetype(std::min(part.first, FSizesMm.size()));
    const std::vector<QSizeF> sizes(first,
                                    first + qsizetype(std::min(part.count, size_t(FSizesMm.end() - first))));
    FJoiner.addPart(part.file->readAll(), sizes);
    // The scratch file goes once joined; what the listener then throws is kept.
    part.file.reset();
    toListener(FListenerThrew, exportKeepAlive);
}

void PartSequence::finish()
{
    while (FNext < FParts.size())
        joinNext();
    FJoiner.finish();
}

} // namespace rpt::pdf
