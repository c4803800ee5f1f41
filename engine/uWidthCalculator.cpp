#include "engine/uWidthCalculator.h"

#include "engine/uColumns.h"
#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "platform/report/ReportMeasure.h"
#include "rtl/FileNames.h"
#include "rtl/FormatSettings.h"
#include "rtl/Metrics.h"
#include "rtl/Rounding.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<TWidthCalculator> gWidthCalculator;

// Frame masks: a text box keeps all its lines, or loses the left one beside an icon.
constexpr rpt::FrameLines AllLines = rpt::FrameAll;
constexpr rpt::FrameLines BesideIcon = rpt::FrameAll & ~rpt::FrameLeft;

// Room added beside the row icons of HTML output.
constexpr double HtmlIconRoom = 10;

// ----- what the report prints (the report helper's rules)

bool ReportShowsStyles()
{
    return Settings().FrExport().ShowStyle(Profile().ExportType());
}

bool ReportCanShowIcon()
{
    if (Profile().Columns().IsEmpty())
        return false;
    switch (Profile().ExportType()) {
    case expPdf:
    case expRtf:
        return true;
    case expHtml:
        return ReportShowsStyles();
    default:
        return false;
    }
}

int ReportDefaultTextHeight()
{
    return ClampToInt(Ceil(rpt::textHeight(rpt::defaultFont())));
}

int ReportRowHeight(const TFont& AFont)
{
    if (!ReportShowsStyles())
        return ReportDefaultTextHeight();
    return ClampToInt(Ceil(rpt::textHeight(AFont.ToFontSpec())));
}

int ReportFileRowHeight()
{
    return Profile().Columns().GetMaxFontHeight(ReportDefaultTextHeight());
}

rpt::FrameLines ReportFrameLines(TFrame AFrame)
{
    rpt::FrameLines lines = rpt::FrameNone;
    if (AFrame.Contains(linLeft))
        lines |= rpt::FrameLeft;
    if (AFrame.Contains(linTop))
        lines |= rpt::FrameTop;
    if (AFrame.Contains(linRight))
        lines |= rpt::FrameRight;
    if (AFrame.Contains(linBottom))
        lines |= rpt::FrameBottom;
    return lines;
}

QString ReportSize(const QString& AText)
{
    bool ok = false;
    const qint64 bytes = AText.toLongLong(&ok);
    const TSizeSettings& s = Profile().OtherSettings().SizeSettings();
    return TSizeInfo::Create(ok ? bytes : 0)
        .FormatSize(s.SizeUnit(), s.DecSepType(), s.Digits(), s.ThousSepType());
}

// The text of an item's cell, formatted as the report prints it (file rows get no
// file count).
QString ReportCellText(const TFMInfo& AItem, TFileProperty AKind)
{
    if (GetFilePropertyValueKind(AKind) == pvkDateTime)
        return FormatDateTime(Profile().OtherSettings().DateTimeSettings().CustomFormat(),
                              AItem.GetDateValue(AKind));
    QString text = AItem.GetData(AKind);
    if (AKind == sokSize)
        return ReportSize(text);
    if ((AKind == sokPath || AKind == sokFullPath) && !Profile().OtherSettings().ShowTrailingPathDelim() &&
        text.endsWith(PathDelim))
        text.chop(1);
    return DisplayFileName(text);
}

QString ReportFileText(const TFMInfo& AFile, TFileProperty AKind)
{
    return ReportCellText(AFile, AKind);
}

QString ReportFolderText(const TFMInfo& AFolder, TFileProperty AKind)
{
    QString text = ReportCellText(AFolder, AKind);
    const auto& folder = static_cast<const TFolderInfo&>(Profile().GetPeInfo(peFolderInfo));
    if (folder.ShowFileCount() && (AKind == sokName || AKind == sokFullPath))
        text += QStringLiteral(" (%1)").arg(AFolder.FifoInfo().FileCount());
    return text;
}

// ----- measuring

// The fonts, frames and switches of one calculation, read from the profile once.
struct TMeasureContext {
    rpt::TextMeasurer Measurer;
    const TProfile& Profile;
    bool Csv = false;
    bool Html = false;
    bool Styles = false;
    bool CanShowIcon = false;
    const TPeInfo& Header;
    const TFolderInfo& Folder;
    const TFileInfo& File;
    rpt::FontSpec DefaultFont;

    TMeasureContext(const TProfile& AProfile, const rpt::FontSpec& ADefaultFont)
        : Profile(AProfile), Header(AProfile.GetPeInfo(peColumnHeader)),
          Folder(static_cast<const TFolderInfo&>(AProfile.GetPeInfo(peFolderInfo))),
          File(static_cast<const TFileInfo&>(AProfile.GetPeInfo(peFileInfo))), DefaultFont(ADefaultFont)
    {
        Csv = AProfile.ExportType() == expCsv;
        Html = AProfile.ExportType() == expHtml;
        Styles = ReportShowsStyles();
        CanShowIcon = ReportCanShowIcon();
    }

    // The font a text box with this look prints in.
    [[nodiscard]] rpt::FontSpec FontOf(const TDisplay& ADisplay) const
    {
        return Styles ? ADisplay.Font().ToFontSpec() : DefaultFont;
    }
    // The frame lines a text box with this look prints with (as the report
    // helper formats it: the look's lines with styles, all four for CSV).
    [[nodiscard]] rpt::FrameLines FrameOf(const TDisplay& ADisplay) const
    {
        if (Csv)
            return rpt::FrameAll;
        return Styles ? ReportFrameLines(ADisplay.Frame()) : rpt::FrameLines(rpt::FrameNone);
    }
};

// The widest text box among the texts, rounded up to whole millimetres.
class TWidest {
public:
    TWidest(TMeasureContext& AContext, const rpt::FontSpec& AFont, rpt::FrameLines AFrame)
        : FMeasurer(AContext.Measurer), FFont(AFont),
          FBoxRoom(AContext.Measurer.textBoxWidth(QString(), AFont, AFrame))
    {
    }
    void Add(const QString& AText)
    {
        FAny = true;
        // Shaping costs far more than hashing: repeated values are measured once.
        if (FSeen.contains(AText))
            return;
        FSeen.insert(AText);
        FWidest = std::max(FWidest, FMeasurer.textWidth(AText, FFont));
    }
    // The box around the widest text (gaps and frame lines), rounded up; rounding
    // is monotonic, so rounding the widest equals the widest rounded.
    [[nodiscard]] double Result() const { return FAny ? RoundUpToMillimetres(FWidest + FBoxRoom) : 0; }

private:
    rpt::TextMeasurer& FMeasurer;
    rpt::FontSpec FFont;
    double FBoxRoom;
    QSet<QString> FSeen;
    double FWidest = 0;
    bool FAny = false;
};

// The widths one column needs for its header, folder rows and file rows.
struct TColumnParts {
    double Header = 0;
    double Folders = 0;
    double Files = 0;
};

} // namespace

double RoundUpToMillimetres(double APixels)
{
    if (!(APixels > 0))
        return 0;
    // Start from the quotient and correct it, so that a width that is an exact
    // multiple stays that multiple whatever the division's last bit says.
    double n = std::ceil(APixels / ReportPixelsPerMillimetre);
    while (n > 0 && (n - 1) * ReportPixelsPerMillimetre >= APixels)
        n -= 1;
    while (n * ReportPixelsPerMillimetre < APixels)
        n += 1;
    return n * ReportPixelsPerMillimetre;
}

TWidthCalculator::TWidthCalculator(TListening AListening)
    : FDefaultMemoFont(rpt::defaultFont()), FListening(AListening == TListening::Listening)
{
    if (FListening)
        Messenger().AddReceiver(this);
}

TWidthCalculator::~TWidthCalculator()
{
    if (FListening)
        Messenger().RemoveReceiver(this);
}

void TWidthCalculator::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg != msgRecomputeAutoWidths)
        return;
    Calculate(Profile().Filter().FilterInfo().ValidItems(), SourceTree().GetMaxFolderLevel());
    Messenger().InformReceivers(msgAutoWidthsRecomputed);
}

namespace {

double HeaderWidth(TMeasureContext& AContext, const TColumnInfo& AColumn)
{
    if (!AContext.Header.Checked())
        return 0;
    TWidest widest(AContext, AContext.FontOf(AContext.Header.Display()),
                   AContext.FrameOf(AContext.Header.Display()));
    widest.Add(AColumn.Caption());
    return widest.Result();
}

// AFrameMask: the frame lines the box keeps (the first column's box beside an
// icon loses its left line).
double FolderRowsWidth(TMeasureContext& AContext, TFileProperty AKind, const TFilterInfo::TItems& AFolders,
                       rpt::FrameLines AFrameMask)
{
    if (!AContext.Folder.Checked())
        return 0;
    TWidest widest(AContext, AContext.FontOf(AContext.Folder.Display()),
                   AContext.FrameOf(AContext.Folder.Display()) & AFrameMask);
    for (const auto& folder : AFolders)
        widest.Add(ReportFolderText(*folder, AKind));
    return widest.Result();
}

double FileRowsWidth(TMeasureContext& AContext, const TColumnInfo& AColumn,
                     const TFilterInfo::TItems& AFolders, rpt::FrameLines AFrameMask)
{
    if (!AContext.File.Checked())
        return 0;
    TWidest widest(AContext, AContext.FontOf(AColumn.Display()),
                   AContext.FrameOf(AColumn.Display()) & AFrameMask);
    for (const auto& folder : AFolders) {
        if (!folder->HasChilds())
            continue;
        for (const auto& [key, file] : folder->ChildDict())
            widest.Add(ReportFileText(*file, AColumn.Kind()));
    }
    return widest.Result();
}

} // namespace

void TWidthCalculator::Calculate(const TFilterInfo::TItems& AFolders, int AMaxFolderLevel)
{
    const TProfile& profile = Profile();
    const TColumnInfoList& columns = profile.Columns();
    FMaxFolderLevel = AMaxFolderLevel;
    FFolderKindProp = columns.GetFolderInfoPathKind();
    FDefaultMemoFont = rpt::defaultFont();
    FColWidthInfoDict.clear();

    TMeasureContext context(profile, FDefaultMemoFont);
    const double indent = std::max(0, profile.Indent());
    for (int i = 0; i < columns.Count(); ++i) {
        const TColumnInfo& column = columns[i];
        if (!context.Csv && !column.AutoWidth())
            continue;
        const bool first = i == 0 && !context.Csv;
        const bool folderIcon = first && context.Folder.ShowIcon() && context.CanShowIcon;
        const bool fileIcon = first && context.File.ShowIcon() && context.CanShowIcon;
        // A folder row's name column shows the full path when no column shows a path.
        const TFileProperty folderKind =
            FFolderKindProp == sokName && column.Kind() == sokName ? sokFullPath : column.Kind();

        TColumnParts parts;
        parts.Header = HeaderWidth(context, column);
        parts.Folders = FolderRowsWidth(context, folderKind, AFolders, folderIcon ? BesideIcon : AllLines);
        parts.Files = FileRowsWidth(context, column, AFolders, fileIcon ? BesideIcon : AllLines);

        if (first) {
            // The first column also holds the indentation and, left of its text,
            // the icon: a square as high as the row.
            if (context.Folder.Checked()) {
                parts.Folders += FMaxFolderLevel * indent;
                if (folderIcon)
                    parts.Folders +=
                        ReportRowHeight(context.Folder.Display().Font()) + (context.Html ? HtmlIconRoom : 0);
            }
            if (context.File.Checked()) {
                parts.Files += (FMaxFolderLevel + 1) * indent;
                if (fileIcon)
                    parts.Files += ReportFileRowHeight() + (context.Html ? HtmlIconRoom : 0);
            }
        } else if (context.Folder.ShowIcon() && context.CanShowIcon && context.Html) {
            // With row icons in HTML every automatic column gets the same room.
            if (context.Folder.Checked())
                parts.Folders += HtmlIconRoom;
            if (context.File.Checked())
                parts.Files += HtmlIconRoom;
        }

        const double width = std::max({parts.Header, parts.Folders, parts.Files});
        double& stored = FColWidthInfoDict[column.Kind()];
        stored = std::max(stored, width);
    }
}

double TWidthCalculator::GetWidth(TFileProperty AKind) const
{
    const auto it = FColWidthInfoDict.find(AKind);
    return it == FColWidthInfoDict.end() ? 0 : it->second;
}

TWidthCalculator& WidthCalculator()
{
    return *gWidthCalculator;
}

void InitWidthCalculator()
{
    gWidthCalculator = std::make_unique<TWidthCalculator>(TWidthCalculator::TListening::Listening);
    TColumnHooks hooks = ColumnHooks();
    hooks.AutoWidth = [](TFileProperty AKind) {
        return gWidthCalculator ? gWidthCalculator->GetWidth(AKind) : 0.0;
    };
    SetColumnHooks(std::move(hooks));
}

void FinalizeWidthCalculator()
{
    TColumnHooks hooks = ColumnHooks();
    hooks.AutoWidth = nullptr;
    SetColumnHooks(std::move(hooks));
    gWidthCalculator.reset();
}
