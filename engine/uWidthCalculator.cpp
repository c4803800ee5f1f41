#include "engine/uWidthCalculator.h"

#include "engine/uColumns.h"
#include "engine/uProfile.h"
#include "engine/uReportUtils.h"
#include "engine/uRowTexts.h"
#include "engine/uSources.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportMeasure.h"
#include "rtl/Metrics.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<TWidthCalculator> gWidthCalculator;

// Room added beside the row icons of HTML output.
constexpr double HtmlIconRoom = 10;

// What one calculation reads from the profile and the output, and its one measurer.
struct TMeasureContext {
    rpt::TextMeasurer Measurer;
    const TReportOutput& Output;
    bool Csv = false;
    bool Html = false;
    bool CanShowIcon = false;
    const TPeInfo& Header;
    const TFolderInfo& Folder;
    const TFileInfo& File;

    TMeasureContext(const TProfile& AProfile, const TReportOutput& AOutput)
        : Output(AOutput), Header(AProfile.PeInfoDict().PeInfoColumnHeader()),
          Folder(AProfile.PeInfoDict().PeInfoFolderInfo()), File(AProfile.PeInfoDict().PeInfoFileInfo())
    {
        Csv = AOutput.Type == expCsv;
        Html = AOutput.Type == expHtml;
        CanShowIcon = ReportHelper().CanShowIcon(AOutput);
    }
};

// The text box a cell with this look prints in, formatted by the report helper
// as the report formats it: font and frame lines follow the output type; beside
// an icon the box loses its left frame line.
rpt::Style PrintedBox(const TReportOutput& AOutput, const TDisplay& ADisplay, bool ABesideIcon)
{
    rpt::View box;
    if (ABesideIcon) {
        rpt::View picture = rpt::View::makePicture({});
        ReportHelper().FormatMemoWithIcon(box, picture, taLeftJustify, ADisplay, AOutput);
    } else {
        ReportHelper().FormatMemo(box, ADisplay, taLeftJustify, AOutput);
    }
    return box.style;
}

// The widest text box among the texts, rounded up to whole millimetres.
class TWidest {
public:
    TWidest(TMeasureContext& AContext, const rpt::Style& ABox)
        : FMeasurer(AContext.Measurer), FFont(ABox.font), FAdvances(AContext.Measurer.advances(ABox.font)),
          FBoxRoom(AContext.Measurer.textBoxWidth(QString(), ABox.font, ABox.frame, ABox.frameWidth))
    {
    }
    void Add(const QString& AText)
    {
        FAny = true;
        // Neighbouring rows often repeat a value (a type, a day).
        if (AText == FLast)
            return;
        FLast = AText;
        double width = 0;
        // Plain Latin text is summed from the font's learned advances, cheaper
        // than any lookup; other text is laid out, which costs far more than
        // hashing: repeated values are measured once.
        if (!FAdvances.summed(AText, width)) {
            if (FSeen.contains(AText))
                return;
            FSeen.insert(AText);
            width = FMeasurer.textWidth(AText, FFont);
        }
        FWidest = std::max(FWidest, width);
    }
    // The box around the widest text (gaps and frame lines), rounded up; rounding
    // is monotonic, so rounding the widest equals the widest rounded.
    [[nodiscard]] double Result() const { return FAny ? RoundUpToMillimetres(FWidest + FBoxRoom) : 0; }

private:
    rpt::TextMeasurer& FMeasurer;
    rpt::FontSpec FFont;
    rpt::LineAdvances& FAdvances;
    double FBoxRoom;
    QSet<QString> FSeen;
    QString FLast;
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

TWidthCalculator::TWidthCalculator(TListening AListening) : FListening(AListening == TListening::Listening)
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
    Calculate(Profile().Filter().FilterInfo().ValidItems(), SourceTree().GetMaxFolderLevel(),
              ChosenReportOutput());
    Messenger().InformReceivers(msgAutoWidthsRecomputed);
}

namespace {

double HeaderWidth(TMeasureContext& AContext, const TColumnInfo& AColumn)
{
    if (!AContext.Header.Checked())
        return 0;
    TWidest widest(AContext, PrintedBox(AContext.Output, AContext.Header.Display(), false));
    widest.Add(AColumn.Caption());
    return widest.Result();
}

// One column being measured: its widest folder and file row texts.
struct TMeasuredColumn {
    const TColumnInfo& Column;
    bool First;
    bool FolderIcon;
    bool FileIcon;
    // A folder row's name column shows the full path when no column shows a path.
    TFileProperty FolderKind;
    // The measured column whose folder (file) text each row shows here: this
    // column's own index when it formats the text, else the first column showing
    // the same texts.
    size_t FolderTextsOf;
    size_t FileTextsOf;
    TWidest Folders;
    TWidest Files;

    TMeasuredColumn(TMeasureContext& AContext, const TColumnInfo& AColumn, bool AFirst, bool AFolderIcon,
                    bool AFileIcon, TFileProperty AFolderKind, size_t AFolderTextsOf, size_t AFileTextsOf)
        : Column(AColumn), First(AFirst), FolderIcon(AFolderIcon), FileIcon(AFileIcon),
          FolderKind(AFolderKind), FolderTextsOf(AFolderTextsOf), FileTextsOf(AFileTextsOf),
          Folders(AContext, PrintedBox(AContext.Output, AContext.Folder.Display(), AFolderIcon)),
          Files(AContext, PrintedBox(AContext.Output, AColumn.Display(), AFileIcon))
    {
    }
};

// The folder rows, one row at a time with every column's text, so that a folder
// is read once for all columns. With AKeep set the texts are kept there for the
// report being built.
void MeasureFolderRows(std::vector<TMeasuredColumn>& AColumns, const TFilterInfo::TItems& AFolders,
                       TRowTexts* AKeep)
{
    std::vector<QString> texts(AColumns.size());
    for (size_t i = 0; i < AFolders.size(); ++i) {
        for (size_t c = 0; c < AColumns.size(); ++c) {
            TMeasuredColumn& column = AColumns[c];
            if (column.FolderTextsOf == c)
                texts[c] = ReportHelper().GetFolderRowText(*AFolders[i], column.FolderKind);
            column.Folders.Add(texts[column.FolderTextsOf]);
        }
        if (!AKeep)
            continue;
        for (size_t c = 0; c < AColumns.size(); ++c)
            if (AColumns[c].FolderTextsOf == c)
                AKeep->KeepFolderText(i, AColumns[c].FolderKind, std::move(texts[c]));
    }
}

// Every file the folder items hold is printed: they hold only those that passed
// the filter at its last rebuild. The files are walked one row at a time with
// every column's text, so that a file's values are read once for all columns
// while they are at hand. Kept texts follow the files in the report's order.
void MeasureFileRows(std::vector<TMeasuredColumn>& AColumns, const TFilterInfo::TItems& AFolders,
                     TRowTexts* AKeep)
{
    std::vector<QString> texts(AColumns.size());
    const auto measureRow = [&](const TFMInfo& AFile) {
        for (size_t c = 0; c < AColumns.size(); ++c) {
            TMeasuredColumn& column = AColumns[c];
            if (column.FileTextsOf == c)
                texts[c] = ReportHelper().GetItemText(AFile, column.Column.Kind());
            column.Files.Add(texts[column.FileTextsOf]);
        }
    };
    // The kept texts of a folder get room for as many characters a row as the
    // folders before had.
    size_t keptRows = 0;
    std::vector<size_t> keptChars(AColumns.size());
    for (size_t i = 0; i < AFolders.size(); ++i) {
        const TFMInfo& folder = *AFolders[i];
        if (!folder.HasChilds())
            continue;
        if (!AKeep) {
            for (const auto& [key, file] : folder.ChildDict())
                measureRow(*file);
            continue;
        }
        const std::vector<TFMInfo*>& files = AKeep->SortedFiles(i);
        std::vector<TRowTexts::TTextColumn> kept(AColumns.size());
        for (size_t c = 0; c < AColumns.size(); ++c)
            if (AColumns[c].FileTextsOf == c)
                kept[c].Reserve(files.size(),
                                keptRows == 0 ? 0 : files.size() * (keptChars[c] / keptRows + 1));
        for (const TFMInfo* file : files) {
            measureRow(*file);
            for (size_t c = 0; c < AColumns.size(); ++c)
                if (AColumns[c].FileTextsOf == c)
                    kept[c].Append(texts[c]);
        }
        keptRows += files.size();
        for (size_t c = 0; c < AColumns.size(); ++c)
            if (AColumns[c].FileTextsOf == c) {
                keptChars[c] += kept[c].Chars();
                AKeep->KeepFileTexts(i, AColumns[c].Column.Kind(), std::move(kept[c]));
            }
    }
}

} // namespace

void TWidthCalculator::Calculate(const TFilterInfo::TItems& AFolders, int AMaxFolderLevel,
                                 const TReportOutput& AOutput)
{
    const TProfile& profile = Profile();
    const TColumnInfoList& columns = profile.Columns();
    FMaxFolderLevel = AMaxFolderLevel;
    FFolderKindProp = columns.GetFolderInfoPathKind();
    FColWidthInfoDict.clear();

    TMeasureContext context(profile, AOutput);
    std::vector<TMeasuredColumn> measured;
    measured.reserve(size_t(std::max(0, columns.Count())));
    for (int i = 0; i < columns.Count(); ++i) {
        const TColumnInfo& column = columns[i];
        if (!context.Csv && !column.AutoWidth())
            continue;
        const bool first = i == 0 && !context.Csv;
        const TFileProperty folderKind =
            FFolderKindProp == sokName && column.Kind() == sokName ? sokFullPath : column.Kind();
        // A property shown in two columns has the same texts in both: the first
        // column showing them formats them (the new one when none does yet).
        const auto firstShowing = [&measured](auto AShows) {
            return size_t(std::find_if(measured.begin(), measured.end(), AShows) - measured.begin());
        };
        const size_t folderTextsOf = firstShowing(
            [folderKind](const TMeasuredColumn& AOther) { return AOther.FolderKind == folderKind; });
        const size_t fileTextsOf = firstShowing(
            [&column](const TMeasuredColumn& AOther) { return AOther.Column.Kind() == column.Kind(); });
        measured.emplace_back(
            context, column, first, first && context.Folder.ShowIcon() && context.CanShowIcon,
            first && context.File.ShowIcon() && context.CanShowIcon, folderKind, folderTextsOf, fileTextsOf);
    }

    // Texts are kept only for the folders the report is built over.
    TRowTexts* keep = FKeepTexts && &FKeepTexts->Folders() == &AFolders ? FKeepTexts : nullptr;
    // With no automatic column nothing is walked; the report then sorts its files itself.
    if (context.Folder.Checked() && !measured.empty())
        MeasureFolderRows(measured, AFolders, keep);
    if (context.File.Checked() && !measured.empty())
        MeasureFileRows(measured, AFolders, keep);

    const double indent = std::max(0, profile.Indent());
    for (const TMeasuredColumn& column : measured) {
        TColumnParts parts;
        parts.Header = HeaderWidth(context, column.Column);
        parts.Folders = column.Folders.Result(); // 0 when no row was measured
        parts.Files = column.Files.Result();

        if (column.First) {
            // The first column also holds the indentation and, left of its text,
            // the icon: a square as high as the row.
            if (context.Folder.Checked()) {
                parts.Folders += FMaxFolderLevel * indent;
                if (column.FolderIcon)
                    parts.Folders +=
                        ReportHelper().GetRowHeight(context.Folder.Display().Font().ToFontSpec(), AOutput) +
                        (context.Html ? HtmlIconRoom : 0);
            }
            if (context.File.Checked()) {
                parts.Files += (FMaxFolderLevel + 1) * indent;
                if (column.FileIcon)
                    parts.Files += columns.GetMaxFontHeight(ReportHelper().GetDefaultTextHeight(),
                                                            AOutput.ShowsStyles()) +
                                   (context.Html ? HtmlIconRoom : 0);
            }
        } else if (context.Folder.ShowIcon() && context.CanShowIcon && context.Html) {
            // With row icons in HTML every automatic column gets the same room.
            if (context.Folder.Checked())
                parts.Folders += HtmlIconRoom;
            if (context.File.Checked())
                parts.Files += HtmlIconRoom;
        }

        const double width = std::max({parts.Header, parts.Folders, parts.Files});
        double& stored = FColWidthInfoDict[column.Column.Kind()];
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
