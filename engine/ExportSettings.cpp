/*
 * Implements the export settings: each format's settings object publishes its properties through a
 * name table, or its child objects through a name list; the export turns these settings, together
 * with fixed values, into the writer library's options; and ExportReport picks the writer for the
 * output type. Every writer failure ends the same way. A false return, a caught rpt::ReportError
 * or an out-of-memory error becomes an EQmError whose message, filled through Translate from the
 * texts registered by InitExportSettings, names the file and the reason.
 */
#include "engine/ExportSettings.h"

#include "platform/report/ReportError.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"

#include <new>
#include <utility>

namespace {

// Translate fills %s1 with the shown file name and %s2 with the reason, in the order
// ExportFailedMessage passes them.
const QString ExportFailedText = QStringLiteral("Die Datei \"%s1\" konnte nicht geschrieben werden.\n%s2");
const QString OutOfMemoryText = QStringLiteral("Nicht genügend Arbeitsspeicher.");
// A spreadsheet program names a new workbook's first sheet so in its language.
const QString SheetNameText = QStringLiteral("Tabelle%s1");

// Always throws: every failed export ends here with error kind ekUnknown and the already
// translated message.
[[noreturn]] void RaiseExportFailed(const QString& AFileName, const QString& AReason)
{
    throw EQmError(ekUnknown, ExportFailedMessage(AFileName, AReason));
}

} // namespace

// DisplayFileName turns the path into the form shown to the user before it fills %s1, so the
// message never shows the raw path as stored.
QString ExportFailedMessage(const QString& AFileName, const QString& AReason)
{
    return Translate(ExportFailedText, DisplayFileName(AFileName), AReason);
}

QString OutOfMemoryReason()
{
    return Translate(OutOfMemoryText);
}

// ----- TCSVInfo

TCSVInfo::TCSVInfo(TLanguageType ALanguage)
    : FDelimType(ALanguage == lngDe ? cdtSemicolon : cdtComma), FDelimiter(CsvDelimChar(FDelimType))
{
}

// For every type but cdtOther the table's character wins over the stored text. With type
// cdtSemicolon and a stored "|" left over from an earlier cdtOther, this returns the semicolon.
// The "|" comes back only when the type is set to cdtOther again.
QString TCSVInfo::Delimiter() const
{
    return FDelimType == cdtOther ? FDelimiter : CsvDelimChar(FDelimType);
}

const TPropertyTable& TCSVInfo::PublishedProperties() const
{
    // A function-local static, built once on the first call and shared by every TCSVInfo. It holds
    // only names, member pointers and codecs, never the data of one object. Its "Delimiter" entry
    // reads through Delimiter(), so it yields the table's character for every type but cdtOther.
    static const TPropertyTable table{
        Published<TCSVInfo>(QStringLiteral("DelimType"), &TCSVInfo::DelimType, &TCSVInfo::SetDelimType,
                            EnumCodec<TCsvDelimType>()),
        Published<TCSVInfo>(QStringLiteral("Delimiter"), &TCSVInfo::Delimiter, &TCSVInfo::SetDelimiter,
                            StringCodec()),
        Published<TCSVInfo>(QStringLiteral("ForcedQuotes"), &TCSVInfo::ForcedQuotes,
                            &TCSVInfo::SetForcedQuotes, BoolCodec()),
    };
    return table;
}

// ----- TXLSInfo

const TPropertyTable& TXLSInfo::PublishedProperties() const
{
    using T = TXLSInfo;
    // Publishes PageBreaks and GridLines as well, although XlsOptions reads only ExportStyles.
    static const TPropertyTable table{
        Published<T>(QStringLiteral("ExportStyles"), &T::ExportStyles, &T::SetExportStyles, BoolCodec()),
        Published<T>(QStringLiteral("PageBreaks"), &T::PageBreaks, &T::SetPageBreaks, BoolCodec()),
        Published<T>(QStringLiteral("GridLines"), &T::GridLines, &T::SetGridLines, BoolCodec()),
    };
    return table;
}

// ----- TPdfInfo

const TPropertyTable& TPdfInfo::TDescription::PublishedProperties() const
{
    using T = TPdfInfo::TDescription;
    // PdfOptions reads these five strings. Title, Subject, Keywords and Producer are passed as
    // they are, even when empty.
    static const TPropertyTable table{
        Published<T>(QStringLiteral("Title"), &T::Title, &T::SetTitle, StringCodec()),
        Published<T>(QStringLiteral("Subject"), &T::Subject, &T::SetSubject, StringCodec()),
        Published<T>(QStringLiteral("Creator"), &T::Creator, &T::SetCreator, StringCodec()),
        Published<T>(QStringLiteral("Keywords"), &T::Keywords, &T::SetKeywords, StringCodec()),
        Published<T>(QStringLiteral("Producer"), &T::Producer, &T::SetProducer, StringCodec()),
    };
    return table;
}

const TPropertyTable& TPdfInfo::TDisplay::PublishedProperties() const
{
    using T = TPdfInfo::TDisplay;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("HideWindowUI"), &T::HideWindowUI, &T::SetHideWindowUI, BoolCodec()),
        Published<T>(QStringLiteral("HideToolbar"), &T::HideToolbar, &T::SetHideToolbar, BoolCodec()),
        Published<T>(QStringLiteral("FitWindow"), &T::FitWindow, &T::SetFitWindow, BoolCodec()),
        Published<T>(QStringLiteral("HideMenubar"), &T::HideMenubar, &T::SetHideMenubar, BoolCodec()),
        Published<T>(QStringLiteral("CenterWindow"), &T::CenterWindow, &T::SetCenterWindow, BoolCodec()),
    };
    return table;
}

const TPropertyTable& TPdfInfo::TOtherSettings::PublishedProperties() const
{
    using T = TPdfInfo::TOtherSettings;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("Compressed"), &T::Compressed, &T::SetCompressed, BoolCodec()),
    };
    return table;
}

const TPropertyTable& TPdfInfo::PublishedProperties() const
{
    // An empty table: TPdfInfo has no values of its own. Its settings are reached only through the
    // three child objects returned by PublishedObjects.
    static const TPropertyTable table;
    return table;
}

std::vector<TPublishedObject> TPdfInfo::PublishedObjects()
{
    // The pointers refer to this object's members. They stay valid only as long as this TPdfInfo
    // lives, and they are not const, so setting a property through them changes these settings.
    return {{QStringLiteral("Description"), &FDescription},
            {QStringLiteral("Display"), &FDisplay},
            {QStringLiteral("OtherSettings"), &FOtherSettings}};
}

// ----- THTMLInfo, TXMLInfo, TRTFInfo

const TPropertyTable& THTMLInfo::PublishedProperties() const
{
    using T = THTMLInfo;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("Centered"), &T::Centered, &T::SetCentered, BoolCodec()),
        Published<T>(QStringLiteral("ExportStyles"), &T::ExportStyles, &T::SetExportStyles, BoolCodec()),
    };
    return table;
}

const TPropertyTable& TXMLInfo::PublishedProperties() const
{
    using T = TXMLInfo;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("ExportStyles"), &T::ExportStyles, &T::SetExportStyles, BoolCodec()),
    };
    return table;
}

const TPropertyTable& TRTFInfo::PublishedProperties() const
{
    using T = TRTFInfo;
    static const TPropertyTable table{
        Published<T>(QStringLiteral("SuppressHeadersFooters"), &T::SuppressHeadersFooters,
                     &T::SetSuppressHeadersFooters, BoolCodec()),
        Published<T>(QStringLiteral("ExportPageBreaks"), &T::ExportPageBreaks, &T::SetExportPageBreaks,
                     BoolCodec()),
        Published<T>(QStringLiteral("Creator"), &T::Creator, &T::SetCreator, StringCodec()),
    };
    return table;
}

// ----- TFRExport

TFRExport::TFRExport(TLanguageType ALanguage) : FCSVInfo(ALanguage), FExcelInstalled(IsExcelInstalled()) {}

void TFRExport::Assign(const TFRExport& ASource)
{
    // Copies the six settings objects one by one. FExcelInstalled is not copied; both objects got
    // it from IsExcelInstalled, which always returns true.
    FXLSInfo = ASource.FXLSInfo;
    FPdfInfo = ASource.FPdfInfo;
    FCSVInfo = ASource.FCSVInfo;
    FHTMLInfo = ASource.FHTMLInfo;
    FXMLInfo = ASource.FXMLInfo;
    FRTFInfo = ASource.FRTFInfo;
}

std::vector<TPublishedObject> TFRExport::PublishedObjects()
{
    // Like TPdfInfo::PublishedObjects, it hands out pointers to this object's own members, valid
    // only while it lives.
    return {{QStringLiteral("CSV"), &FCSVInfo}, {QStringLiteral("XLS"), &FXLSInfo},
            {QStringLiteral("PDF"), &FPdfInfo}, {QStringLiteral("HTML"), &FHTMLInfo},
            {QStringLiteral("XML"), &FXMLInfo}, {QStringLiteral("RTF"), &FRTFInfo}};
}

bool TFRExport::ShowStyle(TExportType AExportType) const
{
    // Lists every TExportType without a default label, so a compiler warning for unhandled enum
    // values can flag a new output type here.
    switch (AExportType) {
    case expPdf:
    case expRtf:
        return true;
    case expXls:
        return FXLSInfo.ExportStyles();
    case expHtml:
        return FHTMLInfo.ExportStyles();
    case expXml:
        return FXMLInfo.ExportStyles();
    case expNone:
    case expCsv:
    case expTxt:
        break;
    }
    return false;
}

TFooterPageCountType TFRExport::GetFooterPageCountType(TExportType AExportType)
{
    // Only PDF gets "page of total" in the footer; every other type, expNone included, gets no
    // page count.
    return AExportType == expPdf ? fpcPageAndTotal : fpcNone;
}

rpt::CsvExportOptions TFRExport::CsvOptions() const
{
    rpt::CsvExportOptions options;
    options.separator = FCSVInfo.Delimiter();
    options.forcedQuotes = FCSVInfo.ForcedQuotes();
    return options;
}

rpt::PdfOptions TFRExport::PdfOptions() const
{
    const TPdfInfo::TDescription& description = FPdfInfo.Description();
    const TPdfInfo::TDisplay& display = FPdfInfo.Display();
    rpt::PdfOptions options;
    // An empty creator falls back to the library's default PDF creator.
    options.creator = description.Creator().isEmpty() ? rpt::defaultPdfCreator() : description.Creator();
    options.keywords = description.Keywords();
    options.subject = description.Subject();
    options.title = description.Title();
    options.producer = description.Producer();
    options.fitWindow = display.FitWindow();
    options.centerWindow = display.CenterWindow();
    options.hideMenubar = display.HideMenubar();
    options.hideToolbar = display.HideToolbar();
    options.hideWindowUI = display.HideWindowUI();
    // Compression comes from the third child object, OtherSettings, which defaults to true.
    options.compressed = FPdfInfo.OtherSettings().Compressed();
    return options;
}

rpt::XlsExportOptions TFRExport::XlsOptions() const
{
    // The writer always makes one continuous sheet without page breaks, page
    // background or pictures, and keeps long texts whole.
    rpt::XlsExportOptions options;
    options.exportStyles = FXLSInfo.ExportStyles();
    options.gridLines = true;
    options.suppressPageHeadersFooters = true;
    options.mergeCells = true;
    options.emptyLines = false;
    // With the registered source text "Tabelle%s1" and the argument "1", the sheet is named
    // "Tabelle1". Another language's text gives that language's name for the first sheet.
    options.sheetName = Translate(SheetNameText, QStringLiteral("1"));
    return options;
}

// Static because no setting reaches plain text: frames are always drawn, empty lines are dropped
// and page breaks are left out.
rpt::TextExportOptions TFRExport::TextOptions()
{
    rpt::TextExportOptions options;
    options.frames = true;
    options.emptyLines = false;
    options.pageBreaks = false;
    return options;
}

rpt::HtmlExportOptions TFRExport::HtmlOptions() const
{
    rpt::HtmlExportOptions options;
    options.centered = FHTMLInfo.Centered();
    options.exportStyles = FHTMLInfo.ExportStyles();
    // Unlike the XLS, text and spreadsheet XML options, HTML keeps empty lines.
    options.emptyLines = true;
    options.documentBegin = rpt::htmlDocumentBegin();
    return options;
}

rpt::SpreadsheetXmlExportOptions TFRExport::SpreadsheetXmlOptions() const
{
    // The writer lays the grid on object edges only (no spacer rows or columns).
    rpt::SpreadsheetXmlExportOptions options;
    options.exportStyles = FXMLInfo.ExportStyles();
    options.emptyLines = false;
    options.exportPageBreaks = false;
    // Uses the same first-sheet name as XlsOptions, so both spreadsheet formats name their sheet
    // alike.
    options.sheetName = Translate(SheetNameText, QStringLiteral("1"));
    return options;
}

rpt::RtfExportOptions TFRExport::RtfOptions() const
{
    rpt::RtfExportOptions options;
    options.creator = FRTFInfo.Creator();
    // Page breaks are always on; FRTFInfo.ExportPageBreaks is not read here.
    options.exportPageBreaks = true;
    return options;
}

// Wraps the reference in an aliasing shared_ptr built from an empty shared_ptr<void>. It owns
// nothing and deletes nothing, so when writePdf lets go of its hold, the caller's report is left
// untouched.
void TFRExport::ExportReport(const rpt::PreparedReport& AReport, const QString& AFileName,
                             TExportType AExportType) const
{
    // Held by the caller throughout: the pointer only lends it.
    ExportReport(std::shared_ptr<const rpt::PreparedReport>(std::shared_ptr<void>(), &AReport), AFileName,
                 AExportType);
}

void TFRExport::ExportReport(std::shared_ptr<const rpt::PreparedReport> AReport, const QString& AFileName,
                             TExportType AExportType) const
{
    // The reference is taken before the PDF case moves AReport away. The other writers use it, and
    // the PDF case does not touch it again after the move.
    const rpt::PreparedReport& report = *AReport;
    // expNone returns before the file name is encoded, so nothing is written and nothing is
    // raised.
    if (AExportType == expNone)
        return;
    const QByteArray path = EncodeFileName(AFileName);
    QString reason;
    // Stays false unless a writer reports success; every other path, the out-of-memory catch
    // included, reaches the raise below.
    bool written = false;
    try {
        switch (AExportType) {
        case expCsv:
            // These writers return false and fill the reason. The PDF writer reports a failure by
            // throwing rpt::ReportError instead, so it gets its own try block.
            written = rpt::exportCsv(report, CsvOptions(), path, &reason);
            break;
        case expPdf:
            try {
                // Moved in, so this function keeps no hold of its own, and the writer can release
                // the report once its pages are drawn.
                rpt::writePdf(std::move(AReport), path, PdfOptions());
                written = true;
            } catch (const rpt::ReportError& error) {
                // Catches only ReportError. A std::bad_alloc from writePdf still reaches the outer
                // handler and gets the out-of-memory reason.
                reason = error.reason();
            }
            break;
        case expXls:
            written = rpt::exportXls(report, path, XlsOptions(), &reason);
            break;
        case expTxt:
            written = rpt::exportText(report, TextOptions(), path, &reason);
            break;
        case expHtml:
            written = rpt::exportHtml(report, HtmlOptions(), path, &reason);
            break;
        case expXml:
            written = rpt::exportSpreadsheetXml(report, SpreadsheetXmlOptions(), path, &reason);
            break;
        case expRtf:
            written = rpt::exportRtf(report, RtfOptions(), path, &reason);
            break;
        // Already returned above; listed only so the switch names every output type.
        case expNone:
            return;
        }
    } catch (const std::bad_alloc&) {
        // The writers leave it to the caller to word it in the interface's language.
        reason = OutOfMemoryReason();
    }
    // Any exception other than ReportError and std::bad_alloc passes through unchanged and never
    // reaches this line.
    if (!written)
        RaiseExportFailed(AFileName, reason);
}

void InitExportSettings()
{
    // Adds the three source texts in one call, so Translate can look up their wording in the
    // language in use.
    LanguageManager().Add({ExportFailedText, OutOfMemoryText, SheetNameText});
}
