#pragma once

#include "engine/ExportTypes.h"
#include "engine/uColumns.h"
#include "engine/uDisplay.h"
#include "fileprops/FileProperties.h"
#include "fileprops/MetaFifo.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportMeasure.h"
#include "rtl/DateTime.h"

#include <QString>

#include <cstdint>
#include <memory>

class TFMInfo;
class TFRExport;

// The report's formatter: value texts, the title and folder summary lines, row
// heights, the look of text boxes and what each output type shows. The report
// builder, the column width calculator and the icon cache share it, so what they
// measure is what the report prints.

/// What a report is built for: the output type and the export settings, whose
/// styles switches decide the report's look. A save is built for the type and
/// settings it was asked with, the preview for what the user has chosen; neither
/// is put in place of the other. The settings are not owned.
struct TReportOutput {
    TExportType Type;
    const TFRExport& Settings;

    /// Whether the output gets the profile's fonts, colours and frame lines.
    [[nodiscard]] bool ShowsStyles() const;
};

/// What the user has chosen: the global profile's output type and the program's
/// export settings.
[[nodiscard]] TReportOutput ChosenReportOutput();

/// The one report text formatter. Every operation reads the global profile at the
/// moment of the call, so a changed profile takes effect with the next build; what
/// depends on the output is asked for the output given.
///
/// Threads: the user-interface thread only.
class TReportHelper {
public:
    /// Registers the helper's texts with the translation manager.
    TReportHelper();
    ~TReportHelper();
    TReportHelper(const TReportHelper&) = delete;
    TReportHelper& operator=(const TReportHelper&) = delete;

    /// Rows are moved right by their folder level: no output, PDF and RTF, HTML
    /// with styles; and only with an indentation above 0.
    [[nodiscard]] bool CanIndent(const TReportOutput& AOutput) const;
    /// Rows show file-type icons: PDF and RTF, HTML with styles; and only when
    /// the profile has a column.
    [[nodiscard]] bool CanShowIcon(const TReportOutput& AOutput) const;
    /// The report is one page as tall as its content: CSV, XLS, text, HTML, Excel XML.
    [[nodiscard]] static bool IsEndlessPageHeight(TExportType AExportType);

    /// Sets the view's frame lines to the display's and its frame colour.
    void FormatFrame(rpt::View& AView, const TDisplay& ADisplay) const;
    /// The look of a text box: with styles the display's font, text colour, fill
    /// and frame; for CSV four light-grey frame lines whatever the styles; always
    /// the alignment.
    void FormatMemo(rpt::View& AMemo, const TDisplay& ADisplay, TAlignment AAlignment,
                    const TReportOutput& AOutput) const;
    /// FormatMemo for the text box, the display's frame for the picture before it,
    /// and the lines between the two removed, so that they read as one framed cell.
    void FormatMemoWithIcon(rpt::View& AMemo, rpt::View& APicture, TAlignment AAlignment,
                            const TDisplay& ADisplay, const TReportOutput& AOutput) const;

    /// The height of a row of the default font, report pixels, measured once.
    [[nodiscard]] int GetDefaultTextHeight();
    /// The height of a row of the font when the output type shows styles, else
    /// the default height; report pixels, rounded up.
    [[nodiscard]] int GetRowHeight(const rpt::FontSpec& AFont, const TReportOutput& AOutput);

    /// The title lines (headline, creation date, summary of what the report
    /// lists), each beginning with "# ", joined by CR LF; empty when none is on.
    [[nodiscard]] QString GetFormattedReportTitle() const;
    /// The folder's path, then " - " and the counts and size the folder-summary
    /// element asks for.
    [[nodiscard]] QString GetFolderSummary(const TFifo& AFolder) const;

    /// A byte count in the profile's size unit, separators and decimals.
    [[nodiscard]] QString GetFormattedSize(int64_t ASize) const;
    /// The same for a decimal text; a text that is not a number counts as 0.
    [[nodiscard]] QString GetFormattedSize(const QString& ASize) const;
    /// A date in the profile's date format; the missing date gives the empty text.
    [[nodiscard]] QString GetFormattedDate(TDateTime ADate) const;
    /// A date text as the listing writes it, in the profile's date format; a text
    /// that does not read as a date is returned as it is.
    [[nodiscard]] QString GetFormattedDate(const QString& ADate) const;

    /// The text a report cell shows for the item's property: dates from the
    /// item's date values, sizes formatted, paths without a trailing delimiter
    /// unless the profile keeps it, and names that are not valid UTF-8 in their
    /// display form. Folder rows may add the file count (GetFolderRowText).
    [[nodiscard]] QString GetItemText(const TFMInfo& AItem, TFileProperty AKind) const;
    /// GetItemText, then for the name and the full path " (n)" with the folder's
    /// file count when the folder rows show it.
    [[nodiscard]] QString GetFolderRowText(const TFMInfo& AFolder, TFileProperty AKind) const;

    /// The path as the profile shows paths: without a trailing delimiter unless
    /// ShowTrailingPathDelim is on (the root "/" stays "/").
    [[nodiscard]] QString FormatPath(const QString& APath) const;

private:
    /// The profile's date pattern; the system's is joined again only when the
    /// system's date or time pattern is another than the last time.
    [[nodiscard]] QString DatePattern() const;

    int FDefaultTextHeight = 0;
    std::unique_ptr<rpt::TextMeasurer> FMeasurer;
    /// The system's date pattern as the date settings join it, and what it was joined from.
    mutable QString FSystemDatePattern;
    mutable QString FSystemShortDate;
    mutable QString FSystemLongTime;
    mutable bool FSystemDatePatternMade = false;
};

/// The text measured for row heights: sharp s, capital A, nine, small g, backslash.
inline constexpr char16_t RowMeasureText[] = u"\u00DFA9g\\";

/// The process-wide report helper (see ProcessObjects).
[[nodiscard]] TReportHelper& ReportHelper();
void InitReportUtils();
void FinalizeReportUtils();
