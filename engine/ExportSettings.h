#pragma once

#include "engine/ExportTypes.h"
#include "platform/report/ExportCsv.h"
#include "platform/report/ExportHtml.h"
#include "platform/report/ExportRtf.h"
#include "platform/report/ExportSpreadsheetXml.h"
#include "platform/report/ExportText.h"
#include "platform/report/XlsExport.h"
#include "platform/report/pdf/PdfWriter.h"
#include "rtl/CSV.h"
#include "rtl/Translation.h"
#include "rtl/XML.h"

#include <QString>

#include <memory>
#include <vector>

// The settings of every output format that writes a file, and the export that
// hands a prepared report with those settings to the format's writer.

/// A settings object published as a child element of its owner.
struct TPublishedObject {
    QString Name;
    TPersistent* Object;
};

/// CSV: the delimiter and forced quotes.
class TCSVInfo : public TPersistent {
public:
    /// Semicolon for German, comma otherwise.
    explicit TCSVInfo(TLanguageType ALanguage);

    [[nodiscard]] TCsvDelimType DelimType() const { return FDelimType; }
    void SetDelimType(TCsvDelimType AValue) { FDelimType = AValue; }
    /// The stored text for cdtOther, the table's character for every other type.
    [[nodiscard]] QString Delimiter() const;
    /// Stores the text (used when the type is cdtOther).
    void SetDelimiter(const QString& AValue) { FDelimiter = AValue; }
    [[nodiscard]] bool ForcedQuotes() const { return FForcedQuotes; }
    void SetForcedQuotes(bool AValue) { FForcedQuotes = AValue; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    TCsvDelimType FDelimType;
    QString FDelimiter;
    bool FForcedQuotes = false;
};

/// XLS. Only ExportStyles reaches the writer: sheets always show grid lines and
/// never get page breaks; the other two keep their place in the settings.
class TXLSInfo : public TPersistent {
public:
    [[nodiscard]] bool ExportStyles() const { return FExportStyles; }
    void SetExportStyles(bool AValue) { FExportStyles = AValue; }
    [[nodiscard]] bool PageBreaks() const { return FPageBreaks; }
    void SetPageBreaks(bool AValue) { FPageBreaks = AValue; }
    [[nodiscard]] bool GridLines() const { return FGridLines; }
    void SetGridLines(bool AValue) { FGridLines = AValue; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FGridLines = true;
    bool FExportStyles = true;
    bool FPageBreaks = false;
};

/// PDF: document information, viewer options and compression, each a child object.
class TPdfInfo : public TPersistent {
public:
    /// The document information entries (no author).
    class TDescription : public TPersistent {
    public:
        [[nodiscard]] const QString& Title() const { return FTitle; }
        void SetTitle(const QString& AValue) { FTitle = AValue; }
        [[nodiscard]] const QString& Subject() const { return FSubject; }
        void SetSubject(const QString& AValue) { FSubject = AValue; }
        [[nodiscard]] const QString& Creator() const { return FCreator; }
        void SetCreator(const QString& AValue) { FCreator = AValue; }
        [[nodiscard]] const QString& Keywords() const { return FKeywords; }
        void SetKeywords(const QString& AValue) { FKeywords = AValue; }
        [[nodiscard]] const QString& Producer() const { return FProducer; }
        void SetProducer(const QString& AValue) { FProducer = AValue; }

        [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

    private:
        QString FTitle;
        QString FSubject;
        QString FCreator;
        QString FKeywords;
        QString FProducer;
    };

    /// The viewer preferences.
    class TDisplay : public TPersistent {
    public:
        [[nodiscard]] bool HideWindowUI() const { return FHideWindowUI; }
        void SetHideWindowUI(bool AValue) { FHideWindowUI = AValue; }
        [[nodiscard]] bool HideToolbar() const { return FHideToolbar; }
        void SetHideToolbar(bool AValue) { FHideToolbar = AValue; }
        [[nodiscard]] bool FitWindow() const { return FFitWindow; }
        void SetFitWindow(bool AValue) { FFitWindow = AValue; }
        [[nodiscard]] bool HideMenubar() const { return FHideMenubar; }
        void SetHideMenubar(bool AValue) { FHideMenubar = AValue; }
        [[nodiscard]] bool CenterWindow() const { return FCenterWindow; }
        void SetCenterWindow(bool AValue) { FCenterWindow = AValue; }

        [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

    private:
        bool FHideWindowUI = false;
        bool FHideToolbar = false;
        bool FFitWindow = false;
        bool FHideMenubar = false;
        bool FCenterWindow = false;
    };

    class TOtherSettings : public TPersistent {
    public:
        [[nodiscard]] bool Compressed() const { return FCompressed; }
        void SetCompressed(bool AValue) { FCompressed = AValue; }

        [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

    private:
        bool FCompressed = true;
    };

    [[nodiscard]] TDescription& Description() { return FDescription; }
    [[nodiscard]] const TDescription& Description() const { return FDescription; }
    [[nodiscard]] TDisplay& Display() { return FDisplay; }
    [[nodiscard]] const TDisplay& Display() const { return FDisplay; }
    [[nodiscard]] TOtherSettings& OtherSettings() { return FOtherSettings; }
    [[nodiscard]] const TOtherSettings& OtherSettings() const { return FOtherSettings; }

    /// No text properties of its own.
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;
    /// Description, Display and OtherSettings, in this order.
    [[nodiscard]] std::vector<TPublishedObject> PublishedObjects();

private:
    TDescription FDescription;
    TDisplay FDisplay;
    TOtherSettings FOtherSettings;
};

/// HTML: a centred table, styles.
class THTMLInfo : public TPersistent {
public:
    [[nodiscard]] bool Centered() const { return FCentered; }
    void SetCentered(bool AValue) { FCentered = AValue; }
    [[nodiscard]] bool ExportStyles() const { return FExportStyles; }
    void SetExportStyles(bool AValue) { FExportStyles = AValue; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FCentered = false;
    bool FExportStyles = true;
};

/// Excel XML (SpreadsheetML): styles.
class TXMLInfo : public TPersistent {
public:
    [[nodiscard]] bool ExportStyles() const { return FExportStyles; }
    void SetExportStyles(bool AValue) { FExportStyles = AValue; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FExportStyles = true;
};

/// RTF. Only Creator reaches the writer, which always puts page breaks between
/// pages; the other two keep their place in the settings.
class TRTFInfo : public TPersistent {
public:
    [[nodiscard]] bool SuppressHeadersFooters() const { return FSuppressHeadersFooters; }
    void SetSuppressHeadersFooters(bool AValue) { FSuppressHeadersFooters = AValue; }
    [[nodiscard]] bool ExportPageBreaks() const { return FExportPageBreaks; }
    void SetExportPageBreaks(bool AValue) { FExportPageBreaks = AValue; }
    [[nodiscard]] const QString& Creator() const { return FCreator; }
    void SetCreator(const QString& AValue) { FCreator = AValue; }

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FSuppressHeadersFooters = false;
    bool FExportPageBreaks = false;
    QString FCreator;
};

/// The export settings of every output type, and the export itself. The program
/// settings own one and set the RTF creator and the PDF producer after making it.
class TFRExport {
public:
    /// Defaults; the CSV delimiter follows the options' language.
    explicit TFRExport(TLanguageType ALanguage);
    TFRExport(const TFRExport&) = delete;
    TFRExport& operator=(const TFRExport&) = delete;
    /// Takes over the settings of every output type.
    void Assign(const TFRExport& ASource);

    [[nodiscard]] TCSVInfo& CSVInfo() { return FCSVInfo; }
    [[nodiscard]] const TCSVInfo& CSVInfo() const { return FCSVInfo; }
    [[nodiscard]] TXLSInfo& XLSInfo() { return FXLSInfo; }
    [[nodiscard]] const TXLSInfo& XLSInfo() const { return FXLSInfo; }
    [[nodiscard]] TPdfInfo& PdfInfo() { return FPdfInfo; }
    [[nodiscard]] const TPdfInfo& PdfInfo() const { return FPdfInfo; }
    [[nodiscard]] THTMLInfo& HTMLInfo() { return FHTMLInfo; }
    [[nodiscard]] const THTMLInfo& HTMLInfo() const { return FHTMLInfo; }
    [[nodiscard]] TXMLInfo& XMLInfo() { return FXMLInfo; }
    [[nodiscard]] const TXMLInfo& XMLInfo() const { return FXMLInfo; }
    [[nodiscard]] TRTFInfo& RTFInfo() { return FRTFInfo; }
    [[nodiscard]] const TRTFInfo& RTFInfo() const { return FRTFInfo; }

    /// The settings objects with the names of their elements in the settings file
    /// (CSV, XLS, PDF, HTML, XML, RTF), in this order.
    [[nodiscard]] std::vector<TPublishedObject> PublishedObjects();

    /// Whether XLS output can be offered; fixed for the program run.
    [[nodiscard]] bool ExcelInstalled() const { return FExcelInstalled; }
    /// Always true: the XLS writer needs no spreadsheet program.
    [[nodiscard]] static bool IsExcelInstalled() { return true; }

    /// Whether the output gets the profile's fonts, colours, frame lines and icons.
    [[nodiscard]] bool ShowStyle(TExportType AExportType) const;
    /// The page count in the page footer: page and total for PDF, none otherwise.
    [[nodiscard]] static TFooterPageCountType GetFooterPageCountType(TExportType AExportType);

    /// The options each writer gets from these settings and the fixed values.
    [[nodiscard]] rpt::CsvExportOptions CsvOptions() const;
    [[nodiscard]] rpt::PdfOptions PdfOptions() const;
    [[nodiscard]] rpt::XlsExportOptions XlsOptions() const;
    [[nodiscard]] static rpt::TextExportOptions TextOptions();
    [[nodiscard]] rpt::HtmlExportOptions HtmlOptions() const;
    [[nodiscard]] rpt::SpreadsheetXmlExportOptions SpreadsheetXmlOptions() const;
    [[nodiscard]] rpt::RtfExportOptions RtfOptions() const;

    /// Writes the prepared report to the file in the output type's format with
    /// these settings; nothing for expNone. A failed write raises EQmError
    /// naming the file and the reason (OutOfMemoryReason when memory ran out); an
    /// existing file of that name then stays as it was.
    void ExportReport(const rpt::PreparedReport& AReport, const QString& AFileName,
                      TExportType AExportType) const;
    /// The same; a PDF lets go of the report once its pages are drawn: when the
    /// caller handed over its last hold, the document is finished without it.
    void ExportReport(std::shared_ptr<const rpt::PreparedReport> AReport, const QString& AFileName,
                      TExportType AExportType) const;

private:
    TXLSInfo FXLSInfo;
    TPdfInfo FPdfInfo;
    TCSVInfo FCSVInfo;
    THTMLInfo FHTMLInfo;
    TXMLInfo FXMLInfo;
    TRTFInfo FRTFInfo;
    bool FExcelInstalled;
};

/// The message of a file that could not be written (an export, a print to a
/// file): its name as shown and the reason, in the language in use.
[[nodiscard]] QString ExportFailedMessage(const QString& AFileName, const QString& AReason);

/// The reason of a save or a print that ran out of memory, in the language in use.
[[nodiscard]] QString OutOfMemoryReason();

/// Registers the export error message.
void InitExportSettings();
