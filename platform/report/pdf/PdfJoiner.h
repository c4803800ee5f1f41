#pragma once

#include "platform/report/pdf/PdfWriter.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QIODevice>
#include <QSizeF>
#include <QString>

#include <map>
#include <string>
#include <vector>

// Joins the documents the page painters wrote (each a run of the report's pages)
// into one PDF file, part by part in the report's order, without reading them
// again as a whole: the objects each part's pages reach are copied, renumbered,
// their streams' bytes untouched unless the compression asks otherwise; a
// part's own catalogue, information and metadata stay behind.

namespace rpt {

/// Writes one PDF file into a device from the painters' documents, given in the
/// report's order. Each page gets its exact size (the rendering library writes
/// whole points) with its top edge kept; each embedded font is named as the
/// subset it is (a tag of six capitals made from the digest of its font
/// program, "+", its name), distinct subsets with distinct tags; the document's
/// identifier is made from the bytes written, but for the creation date. Throws
/// ExportError when a part cannot be read, saying what is wrong with it (an
/// offset, count or length that reaches outside it, an object that leads back to
/// itself, fewer pages than were drawn), or when the device refuses data.
class PdfJoiner {
public:
    /// `options` as written: the creator as given (an empty one is left out).
    PdfJoiner(QIODevice& device, const PdfOptions& options);
    PdfJoiner(const PdfJoiner&) = delete;
    PdfJoiner& operator=(const PdfJoiner&) = delete;

    /// Copies the pages of the next part (a whole document as the rendering
    /// library wrote it), whose sizes in mm are `sizesMm`, one for each page
    /// drawn: the part holds at least as many pages (it holds one, blank, when
    /// none was drawn).
    void addPart(const QByteArray& document, const std::vector<QSizeF>& sizesMm);
    /// Writes the page tree, the catalogue, the information (with the first
    /// part's creation date) and the cross-reference table.
    void finish();

private:
    void write(const QByteArray& bytes, bool hashed = true);
    int newObject();
    void beginObject(int number);

    QIODevice& FDevice;
    PdfOptions FInfo;
    QCryptographicHash FHash{QCryptographicHash::Md5};
    QByteArray FBuffer;
    qint64 FWritten = 0;
    std::vector<qint64> FOffsets;            ///< by object number, from 1
    std::vector<int> FPages;                 ///< the pages' object numbers, in order
    std::map<std::string, QByteArray> FTags; ///< the SHA-1 digests of the subsets' programs by tag
    QByteArray FCreationDate;                ///< as written in the first part
    int FPageTree;
};

} // namespace rpt
