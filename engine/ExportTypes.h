#pragma once

#include "rtl/EnumNames.h"
#include "rtl/TypedSet.h"

#include <optional>
#include <span>
#include <string_view>

// The vocabulary of a report: its output types, the parts of its pages, what each
// output type offers, the frame lines of a cell and the paper sizes by paper code.

/// The output type of a report; stored in profile files by member name.
enum TExportType { expNone, expCsv, expPdf, expXls, expTxt, expHtml, expXml, expRtf };
inline constexpr std::string_view TExportTypeNames[] = {"expNone", "expCsv",  "expPdf", "expXls",
                                                        "expTxt",  "expHtml", "expXml", "expRtf"};
constexpr std::span<const std::string_view> EnumNames(TExportType)
{
    return TExportTypeNames;
}
static_assert(EnumNamesAreSound<TExportType>());

/// The style of the page count in the page footer.
enum TFooterPageCountType { fpcNone, fpcPageAndTotal, fpcTotal };
inline constexpr std::string_view TFooterPageCountTypeNames[] = {"fpcNone", "fpcPageAndTotal", "fpcTotal"};
constexpr std::span<const std::string_view> EnumNames(TFooterPageCountType)
{
    return TFooterPageCountTypeNames;
}
static_assert(EnumNamesAreSound<TFooterPageCountType>());

/// The parts of a report page: title, column header, folder rows, folder summary
/// rows, file rows, page header, page footer.
enum TPageElement {
    peNone,
    peTitle,
    peColumnHeader,
    peFolderInfo,
    peFolderSummary,
    peFileInfo,
    peHeader,
    peFooter
};
inline constexpr std::string_view TPageElementNames[] = {"peNone",       "peTitle",         "peColumnHeader",
                                                         "peFolderInfo", "peFolderSummary", "peFileInfo",
                                                         "peHeader",     "peFooter"};
constexpr std::span<const std::string_view> EnumNames(TPageElement)
{
    return TPageElementNames;
}
static_assert(EnumNamesAreSound<TPageElement>());
using TPageElements = TSet<TPageElement>;

/// What an output type supports: the profile's page setup, fonts/frames/colours,
/// the column alignment and the column width.
enum TExportCapability { ecPageSetup, ecStyles, ecColumnAlignment, ecColumnWidth };
inline constexpr std::string_view TExportCapabilityNames[] = {"ecPageSetup", "ecStyles", "ecColumnAlignment",
                                                              "ecColumnWidth"};
constexpr std::span<const std::string_view> EnumNames(TExportCapability)
{
    return TExportCapabilityNames;
}
static_assert(EnumNamesAreSound<TExportCapability>());
using TExportCapabilities = TSet<TExportCapability>;

/// One frame line of a cell; a frame is stored as comma-separated member names.
enum TLine { linLeft, linTop, linRight, linBottom };
inline constexpr std::string_view TLineNames[] = {"linLeft", "linTop", "linRight", "linBottom"};
constexpr std::span<const std::string_view> EnumNames(TLine)
{
    return TLineNames;
}
static_assert(EnumNamesAreSound<TLine>());
using TFrame = TSet<TLine>;

/// The page elements an output type has: CSV and RTF get no page header and
/// footer, every other type (none included) gets all seven.
[[nodiscard]] TPageElements PageElementsForExport(TExportType AExportType);

/// What the output type supports.
[[nodiscard]] TExportCapabilities ExportCapabilities(TExportType AExportType);

/// A paper size in whole millimetres, portrait.
struct TPaperSizeMm {
    int Width = 0;
    int Height = 0;
    bool operator==(const TPaperSizeMm&) const = default;
};

/// The size of a printer paper code: 8 (A3), 9 (A4), 11 (A5) or 66 (A2); nothing
/// for any other code (custom and automatic sizes are the page settings' business).
[[nodiscard]] std::optional<TPaperSizeMm> PaperSizeMm(int APaperCode);
