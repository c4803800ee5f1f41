/*
 * Holds a report's page setup and moves its lengths between units. SetPaperSize fills width and
 * height in report pixels for a code of the paper table, using PaperSizeMm and a rounded-up
 * conversion. UpdateValues converts the margins and the custom-size sides when the user's length
 * unit changes, and ClampToEditorRanges bounds them to what the output page accepts. Both classes
 * publish their fields through a static property table built on first call. InitPageInfo registers
 * the German captions with the translation manager, so that manager must already exist.
 */
#include "engine/PageInfo.h"

#include "engine/ExportTypes.h"
#include "rtl/Rounding.h"
#include "rtl/Translation.h"

#include <algorithm>
#include <cstdint>

namespace {

int ConvertUserLength(int AValue, TTypeUnit AFrom, TTypeUnit ATo)
{
    // The converted length is rounded to a whole number in the target unit.
    return RoundToInt(double(ConvertLength(AFrom, ATo, AValue)));
}

// A length in millimetres as whole report pixels, rounded up (a whole result
// stays): 210 mm -> 794.
int MillimetresToReportPixelsCeil(int AMillimetres)
{
    // 3.77953 report pixels per millimetre, in whole numbers so that no rounding
    // error of the floating-point product moves a whole result up.
    const int64_t scaled = int64_t(AMillimetres) * 377953;
    // 210 mm gives 79370130; the quotient 793 plus 1 for the remainder 70130 makes 794, and 297 mm
    // gives 1122 plus 1, so 1123. The int64_t product cannot overflow for any int input. For a
    // negative input, division truncates toward zero, which is already the ceiling, and the
    // negative remainder adds nothing.
    const int64_t quotient = scaled / 100000;
    return ClampToInt(quotient + (scaled % 100000 > 0 ? 1 : 0));
}

} // namespace

int MillimetresInUnit(int AMillimetres, TTypeUnit AUnit)
{
    // typNone does no conversion: 130 stays 130.
    if (AUnit == typNone)
        return AMillimetres;
    return ConvertUserLength(AMillimetres, typMillimeter, AUnit);
}

QString OrientationCaptionGerman(TPrinterOrientation AOrientation)
{
    // Every value other than poLandscape gets the portrait caption.
    return AOrientation == poLandscape ? QStringLiteral("Querformat") : QStringLiteral("Hochformat");
}

QString SpecialPaperSizeCaptionGerman(int APaperSize)
{
    switch (APaperSize) {
    case CustomPaperSize:
        return QStringLiteral("Benutzerdefiniert");
    case AutomaticPaperSize:
        return QStringLiteral("Automatisch");
    default:
        // An empty string for every code but the two special ones.
        return {};
    }
}

// ----- TPageMargins

std::unique_ptr<TPageMargins> TPageMargins::CreateWithZeroMargins()
{
    auto margins = std::make_unique<TPageMargins>();
    // The default constructor leaves all four margins at 10, so zero must be set explicitly.
    margins->SetAllValuesTo(0);
    return margins;
}

void TPageMargins::SetAllValuesTo(int AValue)
{
    FLeft = FRight = FTop = FBottom = AValue;
}

void TPageMargins::Assign(const TPageMargins& ASource)
{
    FLeft = ASource.FLeft;
    FRight = ASource.FRight;
    FTop = ASource.FTop;
    FBottom = ASource.FBottom;
}

const TPropertyTable& TPageMargins::PublishedProperties() const
{
    using T = TPageMargins;
    // Built once on the first call and shared by every instance; the entry order is the published
    // order.
    static const TPropertyTable table{
        Published<T>(QStringLiteral("Left"), &T::Left, &T::SetLeft, IntCodec()),
        Published<T>(QStringLiteral("Right"), &T::Right, &T::SetRight, IntCodec()),
        Published<T>(QStringLiteral("Top"), &T::Top, &T::SetTop, IntCodec()),
        Published<T>(QStringLiteral("Bottom"), &T::Bottom, &T::SetBottom, IntCodec()),
    };
    return table;
}

// ----- TPageInfo

void TPageInfo::SetPaperSize(int AValue)
{
    FPaperSize = AValue;
    // A code outside the table leaves width and height untouched, so the custom size keeps the
    // user's lengths and the automatic size keeps whatever it held.
    if (const std::optional<TPaperSizeMm> size = PaperSizeMm(AValue)) {
        FPaperWidth = MillimetresToReportPixelsCeil(size->Width);
        FPaperHeight = MillimetresToReportPixelsCeil(size->Height);
    }
}

void TPageInfo::Assign(const TPageInfo& ASource)
{
    FPaperWidth = ASource.FPaperWidth;
    FPaperSize = ASource.FPaperSize;
    FOrientation = ASource.FOrientation;
    FPaperHeight = ASource.FPaperHeight;
    FMargins.Assign(ASource.FMargins);
}

void TPageInfo::UpdateValues(TTypeUnit APrevTypeUnit, TTypeUnit ACurrTypeUnit)
{
    // Same unit: returns early and rounds nothing.
    if (APrevTypeUnit == ACurrTypeUnit)
        return;
    const auto convert = [&](int AValue) { return ConvertUserLength(AValue, APrevTypeUnit, ACurrTypeUnit); };
    // Only the custom size holds user lengths; the table codes hold report pixels, which must not
    // be scaled as user units.
    if (FPaperSize == CustomPaperSize) {
        FPaperWidth = convert(FPaperWidth);
        FPaperHeight = convert(FPaperHeight);
    }
    FMargins.SetLeft(convert(FMargins.Left()));
    FMargins.SetRight(convert(FMargins.Right()));
    FMargins.SetTop(convert(FMargins.Top()));
    FMargins.SetBottom(convert(FMargins.Bottom()));
}

void TPageInfo::ClampToEditorRanges(TTypeUnit AUnit)
{
    // The margin bounds are in the user's unit, like the margins; for typNone they are plainly 0
    // and 1000.
    const int marginMin = MillimetresInUnit(MarginMinMm, AUnit);
    const int marginMax = MillimetresInUnit(MarginMaxMm, AUnit);
    FMargins.SetLeft(std::clamp(FMargins.Left(), marginMin, marginMax));
    FMargins.SetRight(std::clamp(FMargins.Right(), marginMin, marginMax));
    FMargins.SetTop(std::clamp(FMargins.Top(), marginMin, marginMax));
    FMargins.SetBottom(std::clamp(FMargins.Bottom(), marginMin, marginMax));
    const bool custom = FPaperSize == CustomPaperSize;
    // For a table or automatic code the sides are report pixels: 130 mm becomes 492 and 1000 mm
    // becomes 3780, so A4 at 794 by 1123 passes unchanged.
    const int sideMin =
        custom ? MillimetresInUnit(PaperSideMinMm, AUnit) : MillimetresToReportPixelsCeil(PaperSideMinMm);
    const int sideMax =
        custom ? MillimetresInUnit(PaperSideMaxMm, AUnit) : MillimetresToReportPixelsCeil(PaperSideMaxMm);
    FPaperWidth = std::clamp(FPaperWidth, sideMin, sideMax);
    FPaperHeight = std::clamp(FPaperHeight, sideMin, sideMax);
}

const TPropertyTable& TPageInfo::PublishedProperties() const
{
    using T = TPageInfo;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("Orientation"), &T::Orientation, &T::SetOrientation,
                     EnumCodec<TPrinterOrientation>()),
        Published<T>(QStringLiteral("PaperSize"), &T::PaperSize, &T::SetPaperSize, IntCodec()),
        Published<T>(QStringLiteral("PaperWidth"), &T::PaperWidth, &T::SetPaperWidth, IntCodec()),
        Published<T>(QStringLiteral("PaperHeight"), &T::PaperHeight, &T::SetPaperHeight, IntCodec()),
    };
    return table;
}

void InitPageInfo()
{
    LanguageManager().Add({OrientationCaptionGerman(poPortrait), OrientationCaptionGerman(poLandscape),
                           SpecialPaperSizeCaptionGerman(CustomPaperSize),
                           SpecialPaperSizeCaptionGerman(AutomaticPaperSize)});
}
