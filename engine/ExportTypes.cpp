/*
 * Maps an output type to the page elements and capabilities it offers, and a printer paper code to
 * its portrait sheet size in whole millimetres.
 */
#include "engine/ExportTypes.h"

TPageElements PageElementsForExport(TExportType AExportType)
{
    TPageElements result{peTitle, peColumnHeader, peFolderInfo, peFolderSummary, peFileInfo};
    // Only CSV and RTF lose the page header and footer, so expNone falls through and gets all
    // seven elements.
    if (AExportType != expCsv && AExportType != expRtf)
        result += TPageElements{peHeader, peFooter};
    return result;
}

TExportCapabilities ExportCapabilities(TExportType AExportType)
{
    switch (AExportType) {
    case expNone:
    case expCsv:
        return {};
    case expTxt:
        return {ecColumnAlignment, ecColumnWidth};
    case expHtml:
        return {ecStyles, ecColumnAlignment, ecColumnWidth};
    case expPdf:
    case expXls:
    case expXml:
    case expRtf:
        return TExportCapabilities::All();
    }
    // Reached only for a value outside the enumerators, such as one cast from an int, which gets
    // the empty set.
    return {};
}

std::optional<TPaperSizeMm> PaperSizeMm(int APaperCode)
{
    switch (APaperCode) {
    case 8:
        return TPaperSizeMm{297, 420};
    case 9:
        return TPaperSizeMm{210, 297};
    case 11:
        return TPaperSizeMm{148, 210};
    case 66:
        return TPaperSizeMm{420, 594};
    default:
        // Custom (256), automatic (577) and unknown codes all land here.
        return std::nullopt;
    }
}
