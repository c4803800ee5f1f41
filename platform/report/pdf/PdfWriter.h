#pragma once

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <exception>
#include <memory>

// Writes a prepared report as PDF: the way in for the program. The pieces of
// the writer live beside this header: the parts the pages are cut into
// (PdfParts.h), the queue the painters report to (PdfPartQueue.h), the drawing
// of a part (PdfPartPainter.h), the hand-off of the drawn parts in order
// (PdfPartSequence.h) and the joiner that copies them into the file
// (PdfJoiner.h).

namespace rpt {

/// The document information and viewer options of a PDF.
struct PdfOptions {
    QString title;
    QString subject;
    QString keywords;
    /// An empty creator is written as "Quillmere".
    QString creator;
    /// Replaces the producer the rendering library names; empty leaves none.
    QString producer;
    bool fitWindow = false;
    bool centerWindow = false;
    bool hideMenubar = false;
    bool hideToolbar = false;
    bool hideWindowUI = false;
    /// Compress the content streams (fonts, page contents, images).
    bool compressed = true;
    /// The most painters drawing pages side by side; 0: one a processor core. The
    /// document is the same whatever the number: the parts follow from the page
    /// count alone, and each is drawn by a thread of its own as the first
    /// document of that thread.
    int painters = 0;
};

/// Writes every page of the report, each in its own size, at full page with the
/// page painter (the pages in parts, pdfPagesPerPart, each part drawn into a
/// document of its own, several side by side on a report of more than a few
/// pages, joined in the report's order by PdfJoiner while the others are
/// drawn; the first failure stops every painter), then sets the document
/// information (no author entry; empty entries are left out), drops the
/// rendering library's XMP metadata (it would contradict the information
/// dictionary), sets the viewer preferences that are on and compresses or
/// uncompresses the streams. Each embedded font is named as the subset it is.
/// The same report gives the same bytes, whatever the number of painters, but
/// for the creation date (the identifier is made without it). The file is
/// written next to the target under a temporary name and renamed over it at the
/// end, so a failure never leaves a half-written file under the target's name.
///
/// `path` holds the file name in the bytes the file system uses, so names that
/// are not valid UTF-8 pass unchanged. Throws ReportError on failure, with the
/// system's reason or that a painter could not start; std::bad_alloc when memory
/// ran out, for the caller to word.
void writePdf(const PreparedReport& report, const QByteArray& path, const PdfOptions& options);
/// The same, letting go of the report once its pages are drawn, before the
/// document is finished: when this was its last holder, its memory is free for
/// the finishing pass.
void writePdf(std::shared_ptr<const PreparedReport> report, const QByteArray& path,
              const PdfOptions& options);

/// Writes the document writePdf writes into `device` (empty, seekable), for a
/// caller that makes the file itself (writeExportFile); the painters' scratch
/// files go beside `target`. Each page drawn is a step of the progress, the pages
/// taking `pageTenths` tenths of it and the pass that finishes the document the
/// rest. Throws on failure. What the progress listener throws goes on as it is
/// and is kept in `listenerThrew` (when given), so a caller can tell a break-off
/// from a failure.
void writePdfDocument(std::shared_ptr<const PreparedReport> report, const QByteArray& target,
                      const PdfOptions& options, QIODevice& device, int pageTenths = 9,
                      std::exception_ptr* listenerThrew = nullptr);

/// The creator written when none is given.
[[nodiscard]] QString defaultPdfCreator();

/// For tests: while an object of this class lives, the PDF writer's painters meet
/// the failures of a machine short of threads or memory. One at a time.
class SimulatedPainterFailure {
public:
    struct Plan {
        /// Painter threads that start before the next cannot (as the system
        /// refuses a thread: EAGAIN); -1: every one starts.
        int threadsBeforeFailure = -1;
        /// Pages drawn in all before the painters run out of memory; from then on
        /// every write of a painter's document throws std::bad_alloc, as an
        /// allocation inside the rendering library would, also those of ending
        /// the document; -1: never.
        int pagesBeforeOutOfMemory = -1;
    };
    explicit SimulatedPainterFailure(const Plan& plan);
    ~SimulatedPainterFailure();
    SimulatedPainterFailure(const SimulatedPainterFailure&) = delete;
    SimulatedPainterFailure& operator=(const SimulatedPainterFailure&) = delete;
};

} // namespace rpt
