#pragma once

#include "engine/ExportTypes.h"
#include "engine/uDisplay.h"
#include "engine/uMessages.h"
#include "fileprops/FileProperties.h"
#include "rtl/EnumNames.h"
#include "rtl/Metrics.h"
#include "rtl/XML.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// The report's columns: which file property each shows, how wide, how aligned and
// with which look; the ordered column list with its width sums and the check
// whether the columns fit the page; and the catalogue of every column the user
// can add. Everything here runs on the user-interface thread.

/// Horizontal alignment of a column's values; stored by member name.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
inline constexpr std::string_view TAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::span<const std::string_view> EnumNames(TAlignment)
{
    return TAlignmentNames;
}
static_assert(EnumNamesAreSound<TAlignment>());

/// The direction a column moves in its list: up is towards the first column.
enum TVertDirection { vdUp, vdDown };

/// The page as the width check reads it. Width and height describe the portrait
/// sheet: report pixels for a code of the paper table, lengths in the user's unit
/// for the custom size (256). The margins are lengths in the user's unit.
struct TColumnPage {
    int PaperSize = 9;
    bool Landscape = false;
    int PaperWidth = 794;
    int PaperHeight = 1123;
    int Left = 10;
    int Right = 10;
    int Top = 10;
    int Bottom = 10;
};

/// What the columns read from outside: the global profile's output type and page,
/// and the width the width calculator holds for a property (report pixels). An
/// empty member means its default: PDF, portrait A4 with margins 10, width 0.
/// The global profile and the width calculator install theirs; tests set their own.
struct TColumnHooks {
    std::function<TExportType()> ExportType;
    std::function<TColumnPage()> Page;
    std::function<double(TFileProperty)> AutoWidth;
};

/// Installs the hooks (empty members take their defaults).
void SetColumnHooks(TColumnHooks AHooks);
/// The hooks in use, each member set.
[[nodiscard]] const TColumnHooks& ColumnHooks();

/// One report column; lengths are in the options' length unit. Published, in this order: CatName, CatID,
/// Kind, Width, Alignment, Caption, AutoWidth; Display is an owned object edited in place, whose storing is
/// the owner's business (it follows AutoWidth in the profile file).
///
/// The widths the columns page lets the user enter, in the user's length unit.
inline constexpr int ColumnWidthMin = 0;
inline constexpr int ColumnWidthMax = 10000;

/// The caption: a column keeps the caption the user gave it; without one it shows
/// the default caption of its property in the current language, so it follows a
/// language switch. A stored caption equal to the property's default caption in
/// German or English counts as none (profile files hold the default caption of the
/// language they were written in).
class TColumnInfo : public TPersistent {
public:
    /// All defaults: no property, width 100, left-aligned, no caption of its own.
    TColumnInfo() = default;
    /// A catalogue entry: the defaults with the group caption and number, the
    /// property and the width.
    TColumnInfo(QString ACatName, int ACatID, TFileProperty AKind, int AWidth);
    /// A new column for the property, with its default width and alignment.
    explicit TColumnInfo(TFileProperty AKind);
    /// A copy of every value, the user's caption and the look included.
    TColumnInfo(const TColumnInfo& AInfo);
    TColumnInfo& operator=(const TColumnInfo&) = delete;

    [[nodiscard]] const QString& CatName() const { return FCatName; }
    void SetCatName(const QString& AValue) { FCatName = AValue; }
    [[nodiscard]] int CatID() const { return FCatID; }
    void SetCatID(int AValue) { FCatID = AValue; }
    /// In the user's length unit; used when AutoWidth is off.
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int AValue) { FWidth = AValue; }
    [[nodiscard]] TFileProperty Kind() const { return FKind; }
    void SetKind(TFileProperty AValue) { FKind = AValue; }
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment AValue) { FAlignment = AValue; }
    [[nodiscard]] bool AutoWidth() const { return FAutoWidth; }
    void SetAutoWidth(bool AValue) { FAutoWidth = AValue; }
    [[nodiscard]] const TDisplay& Display() const { return FDisplay; }
    [[nodiscard]] TDisplay& Display() { return FDisplay; }
    /// Copies the look into the owned display.
    void SetDisplay(const TDisplay& AValue) { FDisplay.Assign(AValue); }

    /// The user's caption, else the property's column caption in the current language.
    [[nodiscard]] QString Caption() const;
    /// Stores the user's caption; an empty text (or a default caption) means none.
    void SetCaption(const QString& AValue) { FCaption = AValue; }
    /// The user's caption, empty when the column shows the default.
    [[nodiscard]] QString UserCaption() const;

    /// The width in report pixels: the width calculator's for an automatic width
    /// and for every column of CSV output, else Width in millimetres x 3.77953.
    [[nodiscard]] double WidthAsExtended() const;
    /// The same for that output type, whatever the profile's is.
    [[nodiscard]] double WidthAsExtended(TExportType AExportType) const;
    /// The width as the column lists show it: Width, or "Auto (n)" with the
    /// automatic width in whole millimetres rounded up.
    [[nodiscard]] QString GetWidthColumnCaption() const;
    /// "Links", "Rechts" or "Zentriert" for the column's alignment, translated.
    [[nodiscard]] QString GetHAlignAsString() const { return GetHAlignAsString(FAlignment); }

    /// 60 for the name, 70 for the path, 90 for the full path, else by value kind:
    /// text 50, integer and size 20, date and none 40.
    [[nodiscard]] static int GetDefaultWidth(TFileProperty AFileProperty);
    /// The attributes centred, numbers, sizes and dates right-aligned, all else left.
    [[nodiscard]] static TAlignment GetDefaultHAlign(TFileProperty AFileProperty);
    [[nodiscard]] static QString GetHAlignAsString(TAlignment AAlignment);

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    QString FCatName;
    int FCatID = 0;
    int FWidth = 100;
    TFileProperty FKind = sokNone;
    TAlignment FAlignment = taLeftJustify;
    QString FCaption;
    bool FAutoWidth = false;
    TDisplay FDisplay;
};

/// The ordered columns of a report; the list owns them. The list of the global
/// profile is made listening: it then checks the column widths against the page
/// on each of the notifications 2024, 2027, 2028, 2031, 2033 and 2036 and answers
/// with 2034 or 2035. Every other list (the catalogue, a staging profile's) stays
/// silent, so each notification is answered once.
class TColumnInfoList {
public:
    /// Whether the list's notifier registers with the message hub.
    enum class TListening { Silent, Listening };

    /// Receives the hub's notifications for its list while the list lives.
    class TNotifier : public IReceiveMessages {
    public:
        TNotifier(TColumnInfoList& AList, bool AActive);
        ~TNotifier() override;
        TNotifier(const TNotifier&) = delete;
        TNotifier& operator=(const TNotifier&) = delete;

        [[nodiscard]] bool Active() const { return FActive; }
        void OnMessage(const TMsgInfo& AMsg) override;

    private:
        TColumnInfoList& FList;
        bool FActive;
    };

    explicit TColumnInfoList(TListening AListening = TListening::Silent);
    ~TColumnInfoList();
    TColumnInfoList(const TColumnInfoList&) = delete;
    TColumnInfoList& operator=(const TColumnInfoList&) = delete;

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    [[nodiscard]] bool IsEmpty() const { return FItems.empty(); }
    /// The column at the position (std::out_of_range when there is none).
    [[nodiscard]] TColumnInfo& operator[](int AIndex) { return *FItems.at(std::size_t(AIndex)); }
    [[nodiscard]] const TColumnInfo& operator[](int AIndex) const { return *FItems.at(std::size_t(AIndex)); }
    /// The position of the column, -1 when the list does not hold it.
    [[nodiscard]] int IndexOf(const TColumnInfo* AInfo) const;
    [[nodiscard]] const TNotifier& Notifier() const { return *FNotifier; }

    /// Replaces the columns with copies of those of the list, in order.
    void Assign(const TColumnInfoList& AList);
    /// Appends a new column for the property and returns it.
    TColumnInfo& Add(TFileProperty AKind);
    /// Appends the column (the profile file reads columns with all defaults first).
    TColumnInfo& Append(std::unique_ptr<TColumnInfo> AInfo);
    /// Frees the column at the position (std::out_of_range when there is none).
    void Delete(int AIndex);
    void Clear();
    /// Frees the last column that shows the property; nothing when none does.
    void Remove(TFileProperty AKind);
    /// Moves the column one place up or down; the caller ensures the place exists.
    void MoveItem(int AIndex, TVertDirection ADirection);
    [[nodiscard]] bool ContainsFileProperty(TFileProperty AKind) const;
    /// The first column showing the property, or none.
    [[nodiscard]] TColumnInfo* FindByKind(TFileProperty AKind) const;

    /// Converts every column's Width between length units, rounded to the
    /// nearest whole number, halves to even.
    void UpdateMetricValues(TTypeUnit APrevTypeUnit, TTypeUnit ACurrTypeUnit);

    /// The sum of the columns' WidthAsExtended, report pixels.
    [[nodiscard]] double GetTotalColumnsWidth() const;
    /// The total rounded up to whole report pixels.
    [[nodiscard]] int GetColumnsWidthAsPx() const;
    /// The total in millimetres.
    [[nodiscard]] double GetColumnsWidthAsMMExt() const;
    /// The total in millimetres for that output type, whatever the profile's is.
    [[nodiscard]] double GetColumnsWidthAsMMExt(TExportType AExportType) const;
    /// The total in millimetres rounded up.
    [[nodiscard]] int GetColumnsWidthAsMM() const;

    /// The height of the file rows: when the output type shows styles, the
    /// tallest line height of the columns' fonts in whole report pixels rounded
    /// up (0 without columns); otherwise ADefaultHeight.
    [[nodiscard]] int GetMaxFontHeight(int ADefaultHeight) const;
    /// The same for an output that shows styles or not.
    [[nodiscard]] int GetMaxFontHeight(int ADefaultHeight, bool AShowsStyles) const;
    /// The path property a folder row shows: the full path when a column shows
    /// it, the path when columns show both the name and the path, else the name.
    [[nodiscard]] TFileProperty GetFolderInfoPathKind() const;
    /// Tells the hub whether these columns fit the page: 2035, or 2034 with the
    /// excess in whole millimetres.
    void CheckWidthValidity() const;

    using TItems = std::vector<std::unique_ptr<TColumnInfo>>;
    [[nodiscard]] TItems::const_iterator begin() const { return FItems.begin(); }
    [[nodiscard]] TItems::const_iterator end() const { return FItems.end(); }

private:
    TItems FItems;
    std::unique_ptr<TNotifier> FNotifier;
};

/// Every column the user can add, grouped: general (0, "Allgemein"), EXIF (1),
/// IPTC (2), image (3), audio (4); see ProcessObjects.
[[nodiscard]] TColumnInfoList& ColumnCatalogue();
/// Registers the unit's texts, creates the catalogue and fills it.
void InitColumns();
void FinalizeColumns();
