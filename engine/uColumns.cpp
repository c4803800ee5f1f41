/*
 * Implements the report columns: the outside hooks with their defaults, each column's width in its
 * unit, millimetres and report pixels, the ordered list with its width sums and page check, and
 * the catalogue of addable columns. A column's Width goes through ConvertLength to millimetres and
 * then times ReportPixelsPerMillimetre to report pixels; the list adds these up, and
 * CheckWidthValidity compares the sum with the page from the hooks and sends the answer to the
 * message hub. The catalogue lives from InitColumns until FinalizeColumns, and ColumnCatalogue is
 * valid only in between.
 */
#include "engine/uColumns.h"

#include "engine/ExportSettings.h"
#include "engine/uUser.h"
#include "fileprops/uFilePropertyGroups.h"
#include "platform/report/ReportMeasure.h"
#include "rtl/Rounding.h"
#include "rtl/Translation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Null before InitColumns and after FinalizeColumns.
std::unique_ptr<TColumnInfoList> gColumnCatalogue;
// Stays empty until SetColumnHooks or the first ColumnHooks call fills it.
TColumnHooks gHooks;

// Members already set are kept; each empty one gets its default, so callers can call any member
// without checking it first.
TColumnHooks WithDefaults(TColumnHooks AHooks)
{
    if (!AHooks.ExportType)
        AHooks.ExportType = [] { return expPdf; };
    if (!AHooks.Page)
        AHooks.Page = [] { return TColumnPage(); };
    if (!AHooks.AutoWidth)
        AHooks.AutoWidth = [](TFileProperty) { return 0.0; };
    return AHooks;
}

/// A length in the user's unit, in millimetres.
double UserLengthToMm(long double ALength)
{
    return double(ConvertLength(Options().TypeUnit(), typMillimeter, ALength));
}

// Widths in whole millimetres go through report pixels and back, which leaves
// a representation error: 37 mm comes back as 37.000000000000007 and would round
// up to 38. A value this close to a whole number counts as that number.
constexpr double WholeNumberTolerance = 1e-9;

// The tolerance grows with the value once it is above 1: 37.000000000000007 is 7e-15 away from 37,
// well under 3.7e-8, so it snaps to 37, while 37.4 stays 37.4.
double SnappedToWhole(double AValue)
{
    const double nearest = std::nearbyint(AValue);
    return std::fabs(AValue - nearest) <= WholeNumberTolerance * std::max(1.0, std::fabs(AValue)) ? nearest
                                                                                                  : AValue;
}

// Snapping before Ceil makes 37.000000000000007 give 37 rather than 38.
int64_t CeilWhole(double AValue)
{
    return Ceil(SnappedToWhole(AValue));
}

int64_t TruncWhole(double AValue)
{
    return Trunc(SnappedToWhole(AValue));
}

struct TAlignmentText {
    TAlignment Alignment;
    const char* German;
};

// The German words go through Translate, and InitColumns registers the same three words with the
// language manager.
constexpr TAlignmentText AlignmentTexts[] = {
    {taLeftJustify, "Links"},
    {taRightJustify, "Rechts"},
    {taCenter, "Zentriert"},
};

struct TCatalogueGroup {
    const char* Caption;
    int ID;
    const TFilePropertyGroups::TList& (TFilePropertyGroups::*List)() const;
};

constexpr TCatalogueGroup CatalogueGroups[] = {
    {"Allgemein", 0, &TFilePropertyGroups::GeneralList}, {"Exif-Daten", 1, &TFilePropertyGroups::ExifList},
    {"IPTC-Daten", 2, &TFilePropertyGroups::IptcList},   {"Bild-Daten", 3, &TFilePropertyGroups::ImageList},
    {"Audio-Daten", 4, &TFilePropertyGroups::AudioList},
};

// Entries come in the order of CatalogueGroups, then in the order of each group's list. Every
// entry has width 100 and otherwise the defaults.
void FillColumnCatalogue(TColumnInfoList& ACatalogue)
{
    ACatalogue.Clear();
    for (const TCatalogueGroup& group : CatalogueGroups)
        for (const TFileProperty kind : (FilePropertyGroups().*group.List)())
            ACatalogue.Append(
                std::make_unique<TColumnInfo>(QString::fromUtf8(group.Caption), group.ID, kind, 100));
}

} // namespace

void SetColumnHooks(TColumnHooks AHooks)
{
    gHooks = WithDefaults(std::move(AHooks));
}

const TColumnHooks& ColumnHooks()
{
    // Only ExportType is tested because WithDefaults always sets all three members together, so an
    // empty ExportType means the hooks were never installed.
    if (!gHooks.ExportType)
        gHooks = WithDefaults({});
    return gHooks;
}

// ----- TColumnInfo

TColumnInfo::TColumnInfo(QString ACatName, int ACatID, TFileProperty AKind, int AWidth)
    : FCatName(std::move(ACatName)), FCatID(ACatID), FWidth(AWidth), FKind(AKind)
{
}

TColumnInfo::TColumnInfo(TFileProperty AKind)
    : FWidth(GetDefaultWidth(AKind)), FKind(AKind), FAlignment(GetDefaultHAlign(AKind))
{
}

// Copies UserCaption rather than FCaption, so a stored default caption becomes none and the copy
// follows the current language.
TColumnInfo::TColumnInfo(const TColumnInfo& AInfo)
    : TPersistent(), FCatName(AInfo.FCatName), FCatID(AInfo.FCatID), FWidth(AInfo.FWidth), FKind(AInfo.FKind),
      FAlignment(AInfo.FAlignment), FCaption(AInfo.UserCaption()), FAutoWidth(AInfo.FAutoWidth)
{
    FDisplay.Assign(AInfo.FDisplay);
}

QString TColumnInfo::UserCaption() const
{
    // Catches the caption a profile file wrote through Caption() in either language, so a loaded
    // default caption does not freeze that language.
    if (FCaption == GetColumnCaptionIn(FKind, lngDe) || FCaption == GetColumnCaptionIn(FKind, lngEn))
        return QString();
    return FCaption;
}

QString TColumnInfo::Caption() const
{
    const QString caption = UserCaption();
    return caption.isEmpty() ? GetColumnCaption(FKind) : caption;
}

double TColumnInfo::WidthAsExtended() const
{
    return WidthAsExtended(ColumnHooks().ExportType());
}

double TColumnInfo::WidthAsExtended(TExportType AExportType) const
{
    // For CSV the entered width is ignored and every column takes the calculator's width, just as
    // with AutoWidth.
    if (FAutoWidth || AExportType == expCsv)
        return ColumnHooks().AutoWidth(FKind);
    // A Width of 37 mm gives 37 × ReportPixelsPerMillimetre; dividing back later is where the
    // error that SnappedToWhole absorbs appears.
    return UserLengthToMm(FWidth) * ReportPixelsPerMillimetre;
}

QString TColumnInfo::GetWidthColumnCaption() const
{
    // The test matches the one in WidthAsExtended, so "Auto" is shown exactly when the width comes
    // from the calculator.
    if (!FAutoWidth && ColumnHooks().ExportType() != expCsv)
        return QString::number(FWidth);
    // Converts pixels back to millimetres and rounds up: 140 px is about 37.04 mm and shows as
    // "Auto (38)".
    return QStringLiteral("Auto (%1)").arg(CeilWhole(WidthAsExtended() / ReportPixelsPerMillimetre));
}

int TColumnInfo::GetDefaultWidth(TFileProperty AFileProperty)
{
    switch (AFileProperty) {
    case sokName:
        return 60;
    case sokPath:
        return 70;
    case sokFullPath:
        return 90;
    default:
        break;
    }
    // Properties without a case of their own fall back to their value kind; date and none break
    // out to the final 40.
    switch (GetFilePropertyValueKind(AFileProperty)) {
    case pvkText:
        return 50;
    case pvkInteger:
    case pvkSize:
        return 20;
    case pvkDateTime:
    case pvkNone:
        break;
    }
    return 40;
}

TAlignment TColumnInfo::GetDefaultHAlign(TFileProperty AFileProperty)
{
    // Tested before the value kind, so the attributes are centred whatever their kind.
    if (AFileProperty == sokFileAttributes)
        return taCenter;
    switch (GetFilePropertyValueKind(AFileProperty)) {
    case pvkInteger:
    case pvkSize:
    case pvkDateTime:
        return taRightJustify;
    case pvkNone:
    case pvkText:
        break;
    }
    return taLeftJustify;
}

QString TColumnInfo::GetHAlignAsString(TAlignment AAlignment)
{
    for (const TAlignmentText& entry : AlignmentTexts)
        if (entry.Alignment == AAlignment)
            return Translate(QString::fromUtf8(entry.German));
    return QString();
}

const TPropertyTable& TColumnInfo::PublishedProperties() const
{
    // Built once on the first call and shared by every column; the order of the entries is the
    // published order.
    static const TPropertyTable table{
        Published<TColumnInfo>(QStringLiteral("CatName"), &TColumnInfo::CatName, &TColumnInfo::SetCatName,
                               StringCodec()),
        Published<TColumnInfo>(QStringLiteral("CatID"), &TColumnInfo::CatID, &TColumnInfo::SetCatID,
                               IntCodec()),
        Published<TColumnInfo>(QStringLiteral("Kind"), &TColumnInfo::Kind, &TColumnInfo::SetKind,
                               EnumCodec<TFileProperty>()),
        Published<TColumnInfo>(QStringLiteral("Width"), &TColumnInfo::Width, &TColumnInfo::SetWidth,
                               IntCodec()),
        Published<TColumnInfo>(QStringLiteral("Alignment"), &TColumnInfo::Alignment,
                               &TColumnInfo::SetAlignment, EnumCodec<TAlignment>()),
        Published<TColumnInfo>(QStringLiteral("Caption"), &TColumnInfo::Caption, &TColumnInfo::SetCaption,
                               StringCodec()),
        Published<TColumnInfo>(QStringLiteral("AutoWidth"), &TColumnInfo::AutoWidth,
                               &TColumnInfo::SetAutoWidth, BoolCodec()),
    };
    return table;
}

// ----- TColumnInfoList::TNotifier

TColumnInfoList::TNotifier::TNotifier(TColumnInfoList& AList, bool AActive) : FList(AList), FActive(AActive)
{
    // Only a listening list registers, and the destructor tests the same flag, so a silent
    // notifier never touches the hub.
    if (FActive)
        Messenger().AddReceiver(this);
}

TColumnInfoList::TNotifier::~TNotifier()
{
    if (FActive)
        Messenger().RemoveReceiver(this);
}

void TColumnInfoList::TNotifier::OnMessage(const TMsgInfo& AMsg)
{
    // Each of these notifications triggers a fresh width check; all others are ignored.
    switch (AMsg.Msg) {
    case msgDisplayedColumnsChanged:
    case msgProfileLoaded:
    case msgExclusionOptionsChanged:
    case msgAutoWidthsRecomputed:
    case msgOutputTypeOrPageChanged:
    case msgCheckColumnWidths:
        FList.CheckWidthValidity();
        break;
    default:
        break;
    }
}

// ----- TColumnInfoList

TColumnInfoList::TColumnInfoList(TListening AListening)
    : FNotifier(std::make_unique<TNotifier>(*this, AListening == TListening::Listening))
{
}

// The notifier goes first, so no notification reaches a list losing its columns.
TColumnInfoList::~TColumnInfoList()
{
    FNotifier.reset();
}

int TColumnInfoList::IndexOf(const TColumnInfo* AInfo) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AInfo)
            return int(i);
    return -1;
}

void TColumnInfoList::Assign(const TColumnInfoList& AList)
{
    // Without this guard, Clear would free the source's columns before they were copied.
    if (&AList == this)
        return;
    Clear();
    // Deep copies through the copy constructor, so the two lists share no column.
    for (const auto& info : AList.FItems)
        FItems.push_back(std::make_unique<TColumnInfo>(*info));
}

TColumnInfo& TColumnInfoList::Add(TFileProperty AKind)
{
    return Append(std::make_unique<TColumnInfo>(AKind));
}

TColumnInfo& TColumnInfoList::Append(std::unique_ptr<TColumnInfo> AInfo)
{
    FItems.push_back(std::move(AInfo));
    return *FItems.back();
}

void TColumnInfoList::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        throw std::out_of_range("column index out of range");
    FItems.erase(FItems.begin() + AIndex);
}

void TColumnInfoList::Clear()
{
    FItems.clear();
}

void TColumnInfoList::Remove(TFileProperty AKind)
{
    // Walks from the back so the last matching column goes; std::next(it).base() is the forward
    // iterator to that same element.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        if ((*it)->Kind() == AKind) {
            FItems.erase(std::next(it).base());
            return;
        }
    }
}

void TColumnInfoList::MoveItem(int AIndex, TVertDirection ADirection)
{
    const int target = ADirection == vdUp ? AIndex - 1 : AIndex + 1;
    // at() throws std::out_of_range and leaves the list as it was when either place is missing.
    // For example, moving the first column up gives target -1, which as a size_t is far out of
    // range.
    std::swap(FItems.at(std::size_t(AIndex)), FItems.at(std::size_t(target)));
}

bool TColumnInfoList::ContainsFileProperty(TFileProperty AKind) const
{
    return FindByKind(AKind) != nullptr;
}

TColumnInfo* TColumnInfoList::FindByKind(TFileProperty AKind) const
{
    for (const auto& info : FItems)
        if (info->Kind() == AKind)
            return info.get();
    return nullptr;
}

void TColumnInfoList::UpdateMetricValues(TTypeUnit APrevTypeUnit, TTypeUnit ACurrTypeUnit)
{
    // Each width is rounded separately, so converting there and back can drift by one unit.
    for (const auto& info : FItems)
        info->SetWidth(RoundToInt(double(ConvertLength(APrevTypeUnit, ACurrTypeUnit, info->Width()))));
}

double TColumnInfoList::GetTotalColumnsWidth() const
{
    double total = 0.0;
    for (const auto& info : FItems)
        total += info->WidthAsExtended();
    return total;
}

int TColumnInfoList::GetColumnsWidthAsPx() const
{
    // Snapping before rounding up keeps a total a hair above a whole pixel from counting one pixel
    // more.
    return ClampToInt(CeilWhole(GetTotalColumnsWidth()));
}

double TColumnInfoList::GetColumnsWidthAsMMExt() const
{
    return GetTotalColumnsWidth() / ReportPixelsPerMillimetre;
}

double TColumnInfoList::GetColumnsWidthAsMMExt(TExportType AExportType) const
{
    double total = 0.0;
    for (const auto& info : FItems)
        total += info->WidthAsExtended(AExportType);
    return total / ReportPixelsPerMillimetre;
}

int TColumnInfoList::GetColumnsWidthAsMM() const
{
    return ClampToInt(CeilWhole(GetColumnsWidthAsMMExt()));
}

int TColumnInfoList::GetMaxFontHeight(int ADefaultHeight) const
{
    // Whether styles show depends on the profile's output type, as read through the export
    // settings.
    return GetMaxFontHeight(ADefaultHeight, Settings().FrExport().ShowStyle(ColumnHooks().ExportType()));
}

int TColumnInfoList::GetMaxFontHeight(int ADefaultHeight, bool AShowsStyles) const
{
    if (!AShowsStyles)
        return ADefaultHeight;
    rpt::TextMeasurer measurer;
    // The maximum starts at 0, so an empty list gives 0 rather than ADefaultHeight.
    int result = 0;
    for (const auto& info : FItems)
        result = std::max(result, ClampToInt(Ceil(measurer.textHeight(info->Display().Font().ToFontSpec()))));
    return result;
}

TFileProperty TColumnInfoList::GetFolderInfoPathKind() const
{
    if (ContainsFileProperty(sokFullPath))
        return sokFullPath;
    if (ContainsFileProperty(sokName) && ContainsFileProperty(sokPath))
        return sokPath;
    return sokName;
}

void TColumnInfoList::CheckWidthValidity() const
{
    const TColumnPage page = ColumnHooks().Page();
    const TExportType exportType = ColumnHooks().ExportType();
    // Paper size 577 and the CSV, text and HTML outputs are never measured; they are always
    // reported as fitting.
    if (page.PaperSize == 577 || exportType == expCsv || exportType == expTxt || exportType == expHtml) {
        Messenger().InformReceivers(msgColumnsFitPage);
        return;
    }
    // Width and height describe the portrait sheet; landscape turns the height across.
    const int across = page.Landscape ? page.PaperHeight : page.PaperWidth;
    // The custom size 256 holds the sheet in the user's unit, while table sizes hold report
    // pixels.
    const double paperMm =
        page.PaperSize == 256 ? UserLengthToMm(across) : double(across) / ReportPixelsPerMillimetre;
    // In landscape the top and bottom margins lie across the sheet, just as the height does.
    const int margins = page.Landscape ? page.Top + page.Bottom : page.Left + page.Right;
    const double usableMm = paperMm - UserLengthToMm(margins);
    const double columnsMm = GetColumnsWidthAsMMExt();
    // An excess within representation error, once snapped to zero, counts as fitting.
    if (columnsMm <= usableMm || SnappedToWhole(columnsMm - usableMm) == 0.0) {
        Messenger().InformReceivers(msgColumnsFitPage);
        return;
    }
    // The excess is the difference of the truncated values: columns of 200.6 mm on 190.0 usable mm
    // give 200 − 190 = 10.
    Messenger().InformReceivers(msgColumnsWiderThanPage, TruncWhole(columnsMm) - TruncWhole(usableMm));
}

// ----- the catalogue

TColumnInfoList& ColumnCatalogue()
{
    // Dereferences the pointer without a check; see gColumnCatalogue.
    return *gColumnCatalogue;
}

void InitColumns()
{
    for (const TCatalogueGroup& group : CatalogueGroups)
        LanguageManager().Add(QString::fromUtf8(group.Caption));
    // These words are the ones GetHAlignAsString translates.
    LanguageManager().Add({QStringLiteral("Links"), QStringLiteral("Zentriert"), QStringLiteral("Rechts")});
    gColumnCatalogue = std::make_unique<TColumnInfoList>();
    FillColumnCatalogue(*gColumnCatalogue);
}

void FinalizeColumns()
{
    gColumnCatalogue.reset();
}
