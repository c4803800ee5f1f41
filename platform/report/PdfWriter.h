#pragma once

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Writes a prepared report as PDF.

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
};

/// Writes every page of the report, each in its own size, at full page with the
/// page painter (several painters side by side on a report of many pages, each
/// into a document of its own, joined in the report's order by the pass that
/// finishes the file), then sets the document information (no author entry; empty
/// entries are left out), drops the rendering library's XMP metadata (it would
/// contradict the information dictionary), sets the viewer preferences that are
/// on and compresses or uncompresses the streams. The file is written next to the
/// target under a temporary name and renamed over it at the end, so a failure
/// never leaves a half-written file under the target's name.
///
/// `path` holds the file name in the bytes the file system uses, so names that
/// are not valid UTF-8 pass unchanged. Throws ReportError on failure.
void writePdf(const PreparedReport& report, const QByteArray& path, const PdfOptions& options);
/// The same, letting go of the report once its pages are drawn, before the
/// document is finished: when this was its last holder, its memory is free for
/// the finishing pass.
void writePdf(std::shared_ptr<const PreparedReport> report, const QByteArray& path,
              const PdfOptions& options);

/// The creator written when none is given.
[[nodiscard]] QString defaultPdfCreator();

} // namespace rpt
