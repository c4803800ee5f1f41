#pragma once

#include "rtl/EnumNames.h"
#include "rtl/Metrics.h"
#include "rtl/XML.h"

#include <QString>

#include <memory>
#include <span>
#include <string_view>

// The page of a report: paper code, paper size, orientation and margins.
//
// Units: the margins are lengths in the user's length unit (the options'
// TypeUnit). The paper size of a code of the paper table (8, 9, 11, 66) is the
// sheet's size in report pixels; that of the custom size (256) is the lengths the
// user entered, in the user's length unit; the automatic size (577) keeps
// whatever was held before. Whoever lays out the page brings user lengths to
// millimetres with ConvertLength (rtl/Metrics.h).

/// The printer orientation of a page; stored by member name.
enum TPrinterOrientation { poPortrait, poLandscape };
inline constexpr std::string_view TPrinterOrientationNames[] = {"poPortrait", "poLandscape"};
constexpr std::span<const std::string_view> EnumNames(TPrinterOrientation)
{
    return TPrinterOrientationNames;
}
static_assert(EnumNamesAreSound<TPrinterOrientation>());

/// The paper code of a size the user enters.
inline constexpr int CustomPaperSize = 256;
/// The paper code of a page as wide as the columns need.
inline constexpr int AutomaticPaperSize = 577;

/// What the output page lets the user enter, in millimetres, shown and stored in
/// the user's length unit: a side of the custom paper size, and a margin.
inline constexpr int PaperSideMinMm = 130;
inline constexpr int PaperSideMaxMm = 1000;
inline constexpr int MarginMinMm = 0;
inline constexpr int MarginMaxMm = 1000;

/// So many millimetres in the length unit, rounded to whole units as the output
/// page shows them; the number itself for typNone.
[[nodiscard]] int MillimetresInUnit(int AMillimetres, TTypeUnit AUnit);

/// The German caption of an orientation ("Hochformat", "Querformat"), untranslated.
[[nodiscard]] QString OrientationCaptionGerman(TPrinterOrientation AOrientation);
/// The German caption of the custom (256) and automatic (577) paper size
/// ("Benutzerdefiniert", "Automatisch"), untranslated; empty for every other code.
[[nodiscard]] QString SpecialPaperSizeCaptionGerman(int APaperSize);

/// The four page margins in the user's length unit. Published, in this order:
/// Left, Right, Top, Bottom.
class TPageMargins : public TPersistent {
public:
    /// All four margins 10.
    TPageMargins() = default;
    TPageMargins(const TPageMargins&) = delete;
    TPageMargins& operator=(const TPageMargins&) = delete;

    /// All four margins 0 (the working margins of the report layout).
    [[nodiscard]] static std::unique_ptr<TPageMargins> CreateWithZeroMargins();

    [[nodiscard]] int Left() const { return FLeft; }
    void SetLeft(int AValue) { FLeft = AValue; }
    [[nodiscard]] int Right() const { return FRight; }
    void SetRight(int AValue) { FRight = AValue; }
    [[nodiscard]] int Top() const { return FTop; }
    void SetTop(int AValue) { FTop = AValue; }
    [[nodiscard]] int Bottom() const { return FBottom; }
    void SetBottom(int AValue) { FBottom = AValue; }

    void SetAllValuesTo(int AValue);
    void Assign(const TPageMargins& ASource);

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    int FRight = 10;
    int FBottom = 10;
    int FTop = 10;
    int FLeft = 10;
};

/// The page. Width and height always describe the portrait sheet; in landscape
/// their roles swap where the page is used. Published, in this order:
/// Orientation, PaperSize, PaperWidth, PaperHeight; Margins is an owned object
/// edited in place, whose storing is the owner's business.
class TPageInfo : public TPersistent {
public:
    /// Portrait A4 (code 9, 794 by 1123 report pixels), margins 10.
    TPageInfo() = default;
    TPageInfo(const TPageInfo&) = delete;
    TPageInfo& operator=(const TPageInfo&) = delete;

    [[nodiscard]] TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation AValue) { FOrientation = AValue; }
    [[nodiscard]] int PaperSize() const { return FPaperSize; }
    /// Stores the code; for a code of the paper table the width and height become
    /// the sheet's size in report pixels. Every other code (256, 577 or one the
    /// table does not know) keeps the width and height as they are.
    void SetPaperSize(int AValue);
    [[nodiscard]] int PaperWidth() const { return FPaperWidth; }
    void SetPaperWidth(int AValue) { FPaperWidth = AValue; }
    [[nodiscard]] int PaperHeight() const { return FPaperHeight; }
    void SetPaperHeight(int AValue) { FPaperHeight = AValue; }
    [[nodiscard]] TPageMargins& Margins() { return FMargins; }
    [[nodiscard]] const TPageMargins& Margins() const { return FMargins; }

    /// Width, paper code, orientation and height stored as they are (no table
    /// look-up), then the margins.
    void Assign(const TPageInfo& ASource);

    /// Converts the user lengths from the previous to the current length unit,
    /// rounded to the nearest whole number, halves to even: the four margins, and
    /// width and height for the custom size (256). The report-pixel sizes of the
    /// table codes, and whatever the automatic size holds, stay as they are, so a
    /// round trip through other units keeps A4 at 794 by 1123.
    void UpdateValues(TTypeUnit APrevTypeUnit, TTypeUnit ACurrTypeUnit);
    /// Brings the lengths into what the output page lets the user enter in the
    /// unit, as if they had been typed there: the margins, and for the custom size
    /// (256) width and height. The report-pixel sizes of every other code are
    /// brought into the same range of millimetres, as report pixels.
    void ClampToEditorRanges(TTypeUnit AUnit);

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    int FPaperWidth = 794;
    TPageMargins FMargins;
    int FPaperSize = 9;
    TPrinterOrientation FOrientation = poPortrait;
    int FPaperHeight = 1123;
};

/// Registers the orientation and paper-size captions with the translation manager.
void InitPageInfo();
