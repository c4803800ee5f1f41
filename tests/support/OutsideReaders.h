#pragma once

#include <QString>

// Opens written files in the programs users open them in (LibreOffice for
// spreadsheets and word-processor files, Chromium for web pages) and turns what
// those programs lay out into PDF, so tests read what a user sees on the page,
// not only what the file's text holds.

namespace qmtest {

/// Converts the file to PDF with headless LibreOffice (Calc for .xls and .xml
/// spreadsheets, Writer for .rtf), in a profile of its own under the output folder,
/// with LANG and LC_ALL set to the locale (for example "de_DE.UTF-8"). Returns the
/// PDF's path, or an empty text when the conversion failed (the failure is also
/// reported as a test failure).
[[nodiscard]] QString OpenInOfficeAsPdf(const QString& fileName, const QString& outDir,
                                        const QString& locale = QStringLiteral("de_DE.UTF-8"));

/// Prints the HTML file to PDF with headless Chromium, with its interface language
/// set to the language ("de", "en-US"). Returns the PDF's path, or an empty text
/// when printing failed (also reported as a test failure).
[[nodiscard]] QString PrintWithChromium(const QString& htmlFile, const QString& outDir,
                                        const QString& language = QStringLiteral("de"));

/// The text of a PDF as pdftotext lays it out (-layout, UTF-8): what stands on the
/// rendered pages, each line as it reads across the page.
[[nodiscard]] QString PdfLayoutText(const QString& pdfFile);

} // namespace qmtest
