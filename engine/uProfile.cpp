/*
 * Builds and copies report profiles and keeps the single global one. The constructor creates the
 * owned parts and four default columns, and Assign copies each part in turn. InitProfile creates
 * the global profile and points the columns' output-type and page hooks at it; FinalizeProfile
 * undoes both.
 */
#include "engine/uProfile.h"

#include <cassert>

namespace {

// Empty outside InitProfile and FinalizeProfile; Profile() asserts on it.
std::unique_ptr<TProfile> gProfile;

// Copies paper size, orientation and margins into the columns' page record, which the Page hook
// set in InitProfile reads.
TColumnPage ColumnPageOf(const TPageInfo& APage)
{
    TColumnPage page;
    page.PaperSize = APage.PaperSize();
    page.Landscape = APage.Orientation() == poLandscape;
    page.PaperWidth = APage.PaperWidth();
    page.PaperHeight = APage.PaperHeight();
    page.Left = APage.Margins().Left();
    page.Right = APage.Margins().Right();
    page.Top = APage.Margins().Top();
    page.Bottom = APage.Margins().Bottom();
    return page;
}

} // namespace

TProfile::TProfile(TRole ARole) : FRole(ARole)
{
    // Built in this order, each part after those it may read; only the global
    // profile's filter and column list take part in the notifications.
    const bool global = ARole == TRole::Global;
    FSortSettings = std::make_unique<TSortSettings>();
    FFilter =
        std::make_unique<TFilter>(global ? TFilter::TListening::Listening : TFilter::TListening::Silent);
    FColumns = std::make_unique<TColumnInfoList>(global ? TColumnInfoList::TListening::Listening
                                                        : TColumnInfoList::TListening::Silent);
    FOtherSettings = std::make_unique<TOtherSettings>();
    FPage = std::make_unique<TPageInfo>();
    FPeInfoDict = std::make_unique<TPeInfoDict>();

    const struct {
        TFileProperty Kind;
        int Width;
    } defaultColumns[] = {{sokName, 110}, {sokExtension, 20}, {sokCreationDate, 40}, {sokSize, 20}};
    for (const auto& column : defaultColumns)
        FColumns->Add(column.Kind).SetWidth(column.Width);
}

TProfile::~TProfile()
{
    FSortSettings.reset();
    FFilter.reset();
    FColumns.reset();
    FPeInfoDict.reset();
    FOtherSettings.reset();
    FPage.reset();
}

void TProfile::Assign(const TProfile& ASource)
{
    // Self-assignment returns early, so no part is assigned from itself.
    if (&ASource == this)
        return;
    FSortSettings->Assign(*ASource.FSortSettings);
    FFilter->Assign(*ASource.FFilter);
    FPeInfoDict->Assign(*ASource.FPeInfoDict);
    FOtherSettings->Assign(*ASource.FOtherSettings);
    FPage->Assign(*ASource.FPage);
    FColumns->Assign(*ASource.FColumns);
    FExportType = ASource.FExportType;
    FVerticalPESpace = ASource.FVerticalPESpace;
    FIndent = ASource.FIndent;
}

const TPropertyTable& TProfile::PublishedProperties() const
{
    using T = TProfile;
    // Built once on the first call and shared by every profile; each entry reads and writes
    // through the member accessors.
    static const TPropertyTable table{
        Published<T>(QStringLiteral("ExportType"), &T::ExportType, &T::SetExportType,
                     EnumCodec<TExportType>()),
        Published<T>(QStringLiteral("VerticalPESpace"), &T::VerticalPESpace, &T::SetVerticalPESpace,
                     IntCodec()),
        Published<T>(QStringLiteral("Indent"), &T::Indent, &T::SetIndent, IntCodec()),
    };
    return table;
}

TProfile& Profile()
{
    assert(gProfile && "the global profile lives between InitProfile and FinalizeProfile");
    return *gProfile;
}

void InitProfile()
{
    gProfile = std::make_unique<TProfile>(TProfile::TRole::Global);
    // Starts from the current hooks so that every hook other than these two keeps its value.
    TColumnHooks hooks = ColumnHooks();
    hooks.ExportType = [] { return Profile().ExportType(); };
    hooks.Page = [] { return ColumnPageOf(Profile().Page()); };
    SetColumnHooks(std::move(hooks));
}

void FinalizeProfile()
{
    TColumnHooks hooks = ColumnHooks();
    // Cleared before the reset, so no column code can call into a freed profile.
    hooks.ExportType = nullptr;
    hooks.Page = nullptr;
    SetColumnHooks(std::move(hooks));
    gProfile.reset();
}
