#pragma once

#include "engine/ExportTypes.h"
#include "engine/PageInfo.h"
#include "engine/uColumns.h"
#include "engine/uFilter.h"
#include "engine/uOtherSettings.h"
#include "engine/uPeInfoDict.h"
#include "engine/uSort.h"
#include "rtl/XML.h"

#include <QRecursiveMutex>

#include <memory>

// A profile: everything a report depends on. One profile, Profile(), lives
// while the program runs; every part reads it and the settings pages edit it in
// place.

/// The most indentation and vertical space the page-elements dialog lets the user
/// enter (from 0).
inline constexpr int IndentMax = 50;
inline constexpr int VerticalPESpaceMax = 100;

/// The sort settings, the filter, the page elements, the formatting of values,
/// the page, the columns, the output type and two spacing values of a report;
/// each owned object is created by the profile and lives as long as it does.
/// Published: ExportType, VerticalPESpace, Indent; the owned objects are edited
/// in place and stored by the profile file.
///
/// A profile's role is fixed at construction: only the global profile's filter
/// and column list take part in the program's notifications; a staging profile
/// and every copy stay silent.
///
/// Threads: the user-interface thread. Monitor() is the profile's lock, held by
/// whoever writes the display filter while another thread may read it.
class TProfile : public TPersistent {
public:
    enum class TRole { Copy, Global };

    /// All defaults: PDF, portrait A4 with margins 10, the columns name (110),
    /// extension (20), creation date (40) and size (20), vertical space 10,
    /// indent 0, every page element on except the folder summary.
    explicit TProfile(TRole ARole = TRole::Copy);
    ~TProfile() override;
    TProfile(const TProfile&) = delete;
    TProfile& operator=(const TProfile&) = delete;

    [[nodiscard]] TRole Role() const { return FRole; }

    [[nodiscard]] TSortSettings& Sort() { return *FSortSettings; }
    [[nodiscard]] const TSortSettings& Sort() const { return *FSortSettings; }
    [[nodiscard]] TFilter& Filter() { return *FFilter; }
    [[nodiscard]] const TFilter& Filter() const { return *FFilter; }
    [[nodiscard]] TPeInfoDict& PeInfoDict() { return *FPeInfoDict; }
    [[nodiscard]] const TPeInfoDict& PeInfoDict() const { return *FPeInfoDict; }
    [[nodiscard]] TOtherSettings& OtherSettings() { return *FOtherSettings; }
    [[nodiscard]] const TOtherSettings& OtherSettings() const { return *FOtherSettings; }
    [[nodiscard]] TPageInfo& Page() { return *FPage; }
    [[nodiscard]] const TPageInfo& Page() const { return *FPage; }
    [[nodiscard]] TColumnInfoList& Columns() { return *FColumns; }
    [[nodiscard]] const TColumnInfoList& Columns() const { return *FColumns; }

    [[nodiscard]] TExportType ExportType() const { return FExportType; }
    void SetExportType(TExportType AValue) { FExportType = AValue; }
    /// Report pixels added to the height of the title, page header and page
    /// footer.
    [[nodiscard]] int VerticalPESpace() const { return FVerticalPESpace; }
    void SetVerticalPESpace(int AValue) { FVerticalPESpace = AValue; }
    /// Report pixels by which rows move right per folder level.
    [[nodiscard]] int Indent() const { return FIndent; }
    void SetIndent(int AValue) { FIndent = AValue; }

    /// The settings of a page element (the dictionary's entry).
    [[nodiscard]] TPeInfo& GetPeInfo(TPageElement APageElement) { return FPeInfoDict->Item(APageElement); }
    [[nodiscard]] const TPeInfo& GetPeInfo(TPageElement APageElement) const
    {
        return FPeInfoDict->Item(APageElement);
    }

    /// Copies, in this order, the sort settings, the filter (its conditions then
    /// are off; its exclusion lists stay, they follow the options), the page
    /// elements, the other settings, the page, the columns, then ExportType,
    /// VerticalPESpace and Indent; every owned object gets copies of its own,
    /// nothing is shared.
    void Assign(const TProfile& ASource);

    [[nodiscard]] QRecursiveMutex& Monitor() const { return FMonitor; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    TRole FRole;
    std::unique_ptr<TSortSettings> FSortSettings;
    std::unique_ptr<TFilter> FFilter;
    std::unique_ptr<TPeInfoDict> FPeInfoDict;
    std::unique_ptr<TOtherSettings> FOtherSettings;
    std::unique_ptr<TPageInfo> FPage;
    std::unique_ptr<TColumnInfoList> FColumns;
    TExportType FExportType = expPdf;
    int FVerticalPESpace = 10;
    int FIndent = 0;
    mutable QRecursiveMutex FMonitor;
};

/// The global profile (see ProcessObjects). Never replaced while it lives, so
/// every part may hold a reference to it and to its owned objects.
[[nodiscard]] TProfile& Profile();
/// Creates the global profile and points the columns' output-type and page
/// hooks at it.
void InitProfile();
/// Restores the columns' default hooks and frees the global profile.
void FinalizeProfile();
