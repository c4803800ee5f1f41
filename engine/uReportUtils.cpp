/*
 * Formats the report's value texts, title and folder summary, and decides for each output type
 * what the report shows, reading the global profile and settings at each call. One helper serves
 * the whole process: InitReportUtils creates it and FinalizeReportUtils destroys it. ReportHelper
 * dereferences it without a check, so calls are valid only between the two. The helper owns a text
 * measurer for row heights and caches the default height and the system date pattern in members.
 * The local functions turn the profile's colours, alignments and frame sets into the engine's view
 * style.
 */
#include "engine/uReportUtils.h"

#include "engine/ExportSettings.h"
#include "engine/uProfile.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "fileprops/MetaSize.h"
#include "fileprops/uSourceInfo.h"
#include "rtl/FileNames.h"
#include "rtl/FormatSettings.h"
#include "rtl/GraphicColors.h"
#include "rtl/IOUtils.h"
#include "rtl/Translation.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace {

// Null until InitReportUtils runs and again after FinalizeReportUtils.
std::unique_ptr<TReportHelper> gReportHelper;

// These source texts are registered with the language manager in the constructor and go through
// Translate; %s1, %s2 and %s3 are filled in from the arguments that follow.
const QString CreatedText = QStringLiteral("Erstellt am %s1");
const QString TitleSummaryText = QStringLiteral("Ordner: %s1 Dateien: %s2 Größe: %s3");
const QString FoldersText = QStringLiteral("Ordner");
const QString FilesText = QStringLiteral("Dateien");
const QString SizeText = QStringLiteral("Größe");

/// CSV cells get four frame lines in this grey, whatever the styles.
constexpr TColor CsvFrameColor = 0xE0E0E0;

// The colour goes through QColor, and the value includes its alpha.
QRgb ToRgb(TColor AColor)
{
    return ColorToQColor(AColor).rgba();
}

// Left justification and any value not listed give Left.
rpt::HAlign ToHAlign(TAlignment AAlignment)
{
    switch (AAlignment) {
    case taRightJustify:
        return rpt::HAlign::Right;
    case taCenter:
        return rpt::HAlign::Center;
    case taLeftJustify:
        break;
    }
    return rpt::HAlign::Left;
}

// Each side in the set maps to its own bit; an empty set gives FrameNone.
rpt::FrameLines ToFrameLines(TFrame AFrame)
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

} // namespace

bool TReportOutput::ShowsStyles() const
{
    return Settings.ShowStyle(Type);
}

TReportOutput ChosenReportOutput()
{
    // The struct keeps a reference to the export settings returned here, so that object must
    // outlive the result.
    return {Profile().ExportType(), Settings().FrExport()};
}

TReportHelper::TReportHelper() : FMeasurer(std::make_unique<rpt::TextMeasurer>())
{
    // Registers the texts so that Translate can find them.
    LanguageManager().Add({CreatedText, TitleSummaryText, FoldersText, FilesText, SizeText});
}

TReportHelper::~TReportHelper() = default;

bool TReportHelper::CanIndent(const TReportOutput& AOutput) const
{
    bool can = false;
    // Only the types that set the flag can indent; any other type leaves it false.
    switch (AOutput.Type) {
    case expNone:
    case expPdf:
    case expRtf:
        can = true;
        break;
    case expHtml:
        can = AOutput.Settings.HTMLInfo().ExportStyles();
        break;
    case expCsv:
    case expXls:
    case expTxt:
    case expXml:
        break;
    }
    // Even an allowing type gives false when the indentation is 0.
    return can && Profile().Indent() > 0;
}

bool TReportHelper::CanShowIcon(const TReportOutput& AOutput) const
{
    bool can = false;
    switch (AOutput.Type) {
    case expPdf:
    case expRtf:
        can = true;
        break;
    case expHtml:
        can = AOutput.Settings.HTMLInfo().ExportStyles();
        break;
    case expNone:
    case expCsv:
    case expXls:
    case expTxt:
    case expXml:
        break;
    }
    // At least one profile column is needed besides an allowing type.
    return can && !Profile().Columns().IsEmpty();
}

bool TReportHelper::IsEndlessPageHeight(TExportType AExportType)
{
    switch (AExportType) {
    case expCsv:
    case expXls:
    case expTxt:
    case expHtml:
    case expXml:
        return true;
    case expNone:
    case expPdf:
    case expRtf:
        break;
    }
    return false;
}

void TReportHelper::FormatFrame(rpt::View& AView, const TDisplay& ADisplay) const
{
    AView.style.frame = ToFrameLines(ADisplay.Frame());
    AView.style.frameColor = ToRgb(ADisplay.FrameColor());
}

void TReportHelper::FormatMemo(rpt::View& AMemo, const TDisplay& ADisplay, TAlignment AAlignment,
                               const TReportOutput& AOutput) const
{
    // Without styles, the font, colours, fill and frame stay as the view had them.
    if (AOutput.ShowsStyles()) {
        AMemo.style.font = ADisplay.Font().ToFontSpec();
        AMemo.style.textColor = ToRgb(ADisplay.Font().Color());
        // "None" as a background leaves the box unfilled rather than white.
        AMemo.style.fillColor = ADisplay.BgColor() == clNone ? rpt::NoFill : ToRgb(ADisplay.BgColor());
        FormatFrame(AMemo, ADisplay);
    }
    // This comes after the styles, so the CSV frame overrides the display's frame.
    if (AOutput.Type == expCsv) {
        AMemo.style.frame = rpt::FrameAll;
        AMemo.style.frameColor = ToRgb(CsvFrameColor);
    }
    // Report text boxes never wrap and always centre vertically.
    AMemo.style.align = ToHAlign(AAlignment);
}

void TReportHelper::FormatMemoWithIcon(rpt::View& AMemo, rpt::View& APicture, TAlignment AAlignment,
                                       const TDisplay& ADisplay, const TReportOutput& AOutput) const
{
    FormatMemo(AMemo, ADisplay, AAlignment, AOutput);
    AMemo.style.frame &= rpt::FrameLines(~rpt::FrameLeft);
    // The picture gets the display's frame even when the output shows no styles.
    FormatFrame(APicture, ADisplay);
    APicture.style.frame &= rpt::FrameLines(~rpt::FrameRight);
}

int TReportHelper::GetDefaultTextHeight()
{
    // 0 means not yet measured; the height is measured once with the default font and rounded up,
    // for example 14.2 becomes 15.
    if (FDefaultTextHeight == 0)
        FDefaultTextHeight = int(
            std::ceil(FMeasurer->textBlockHeight(QString::fromUtf16(RowMeasureText), rpt::defaultFont())));
    return FDefaultTextHeight;
}

int TReportHelper::GetRowHeight(const rpt::FontSpec& AFont, const TReportOutput& AOutput)
{
    if (!AOutput.ShowsStyles())
        return GetDefaultTextHeight();
    // Fonts from the styles are measured at every call, without a cache.
    return int(std::ceil(FMeasurer->textBlockHeight(QString::fromUtf16(RowMeasureText), AFont)));
}

QString TReportHelper::GetFormattedReportTitle() const
{
    const TTitleInfo& title = Profile().PeInfoDict().PeInfoTitle();
    QStringList lines;
    if (!title.HeadLine().isEmpty())
        lines << title.HeadLine();
    if (title.ShowDate()) {
        const TFormatSettings& fs = FormatSettings();
        const TDateTime now = TDateTime::FromQDateTime(QDateTime::currentDateTime());
        // The date uses the system's short date and long time patterns, joined by a space.
        lines << Translate(CreatedText, FormatDateTime(fs.ShortDateFormat + u' ' + fs.LongTimeFormat, now));
    }
    if (title.ShowSummary()) {
        // What the tree holds less what the filter removed: what the report lists.
        TContentInfo listed = SourceTree().ContentInfo();
        // Decrease works on a local copy, so the tree's own counts are left as they are.
        const TContentInfo& shown = listed.Decrease(Profile().Filter().FilterInfo().ContentInfo());
        lines << Translate(TitleSummaryText, QString::number(shown.FolderCount()),
                           QString::number(shown.FileCount()), GetFormattedSize(shown.Size()));
    }
    QString text;
    // Each line gets "# ", and CR LF goes only between lines, so one headline gives just "# " and
    // the headline.
    for (const QString& line : lines) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QStringLiteral("# ") + line;
    }
    return text;
}

QString TReportHelper::GetFolderSummary(const TFifo& AFolder) const
{
    const TFolderSummaryInfo& summary = Profile().PeInfoDict().PeInfoFolderSummary();
    const QString path = FormatPath(DisplayFileName(AFolder.FullPath()));
    QString counts;
    // Each selected count ends with "; ", and the size comes last without one.
    if (summary.InclFolderCount())
        counts += Translate(FoldersText) + QStringLiteral(": ") + QString::number(AFolder.FolderCount()) +
                  QStringLiteral("; ");
    if (summary.InclFileCount())
        counts += Translate(FilesText) + QStringLiteral(": ") + QString::number(AFolder.FileCount()) +
                  QStringLiteral("; ");
    if (summary.InclSize())
        counts += Translate(SizeText) + QStringLiteral(": ") + GetFormattedSize(AFolder.Size());
    // With nothing selected, the path is returned alone, without " - ".
    if (counts.isEmpty())
        return path;
    // Only the separator after the last count goes: a path that itself ends in
    // "; " keeps it.
    if (counts.endsWith(QStringLiteral("; ")))
        counts.chop(2);
    // For example, folder and file counts on and size off give "path - Ordner: 3; Dateien: 10"
    // after the chop.
    return path + QStringLiteral(" - ") + counts;
}

QString TReportHelper::GetFormattedSize(int64_t ASize) const
{
    const TSizeSettings& s = Profile().OtherSettings().SizeSettings();
    // Unit, decimal separator type, digits and thousands separator type all come from the
    // profile's size settings.
    return TSizeInfo::Create(ASize).FormatSize(s.SizeUnit(), s.DecSepType(), s.Digits(), s.ThousSepType());
}

QString TReportHelper::GetFormattedSize(const QString& ASize) const
{
    bool ok = false;
    const qlonglong size = ASize.toLongLong(&ok);
    // A text that is empty or not a number formats as a size of 0.
    return GetFormattedSize(ok ? int64_t(size) : 0);
}

QString TReportHelper::DatePattern() const
{
    const TDateTimeSettings& dates = Profile().OtherSettings().DateTimeSettings();
    // A custom format is used directly, without the cache.
    if (!dates.UseSystemsFormat())
        return dates.CustomFormat();
    // A report formats a date for every file: joining the system's patterns for
    // each took longer than writing the date.
    const TFormatSettings& system = FormatSettings();
    // The cache is kept keyed on the system's short date and long time patterns and is rebuilt
    // when either changes; the mutable members allow this in a const method.
    if (!FSystemDatePatternMade || FSystemShortDate != system.ShortDateFormat ||
        FSystemLongTime != system.LongTimeFormat) {
        FSystemShortDate = system.ShortDateFormat;
        FSystemLongTime = system.LongTimeFormat;
        FSystemDatePattern = dates.CustomFormat();
        FSystemDatePatternMade = true;
    }
    return FSystemDatePattern;
}

QString TReportHelper::GetFormattedDate(TDateTime ADate) const
{
    return FormatDateTime(DatePattern(), ADate);
}

QString TReportHelper::GetFormattedDate(const QString& ADate) const
{
    const std::optional<TDateTime> date = TryStrToDateTime(ADate);
    // A text that does not read as a date is returned unchanged.
    return date ? GetFormattedDate(*date) : ADate;
}

QString TReportHelper::FormatPath(const QString& APath) const
{
    // The path is kept as it is when the profile shows trailing delimiters, when it has at most
    // one character, so the root stays, or when it has no trailing delimiter; otherwise one
    // delimiter is cut, so "/a/b/" gives "/a/b".
    if (Profile().OtherSettings().ShowTrailingPathDelim() || APath.size() <= 1 || !APath.endsWith(PathDelim))
        return APath;
    return APath.chopped(1);
}

QString TReportHelper::GetItemText(const TFMInfo& AItem, TFileProperty AKind) const
{
    // Date properties use the item's date value, not its stored text.
    if (GetFilePropertyValueKind(AKind) == pvkDateTime)
        return GetFormattedDate(AItem.GetDateValue(AKind));
    const QString text = AItem.GetData(AKind);
    // The size text is parsed as a number first; see the string overload.
    if (AKind == sokSize)
        return GetFormattedSize(text);
    // Paths get their display form and then lose a trailing delimiter.
    if (AKind == sokPath || AKind == sokFullPath)
        return FormatPath(DisplayFileName(text));
    return DisplayFileName(text);
}

QString TReportHelper::GetFolderRowText(const TFMInfo& AFolder, TFileProperty AKind) const
{
    QString text = GetItemText(AFolder, AKind);
    // Only the name and full path get the count, after formatting, for example "docs (12)".
    if ((AKind == sokName || AKind == sokFullPath) &&
        Profile().PeInfoDict().PeInfoFolderInfo().ShowFileCount())
        text += QStringLiteral(" (") + QString::number(AFolder.FifoInfo().FileCount()) + u')';
    return text;
}

TReportHelper& ReportHelper()
{
    // This dereferences without a check and is valid only between InitReportUtils and
    // FinalizeReportUtils.
    return *gReportHelper;
}

void InitReportUtils()
{
    // A second call replaces and destroys the earlier helper.
    gReportHelper = std::make_unique<TReportHelper>();
}

void FinalizeReportUtils()
{
    gReportHelper.reset();
}
