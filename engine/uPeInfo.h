#pragma once

#include "engine/ExportTypes.h"
#include "engine/uDisplay.h"
#include "rtl/XML.h"

#include <QString>

#include <memory>

// The settings of the report's page elements: whether each is printed, its look,
// and what each kind shows.

/// A page element's settings. Published: Display (an owned object edited in
/// place; storing it is the owner's business) and Checked. Name is the key name
/// in profile files; neither Name nor Caption is ever copied by Assign.
class TPeInfo : public TPersistent {
public:
    TPeInfo() = default;
    TPeInfo(const TPeInfo&) = delete;
    TPeInfo& operator=(const TPeInfo&) = delete;

    [[nodiscard]] const TDisplay& Display() const { return FDisplay; }
    [[nodiscard]] TDisplay& Display() { return FDisplay; }
    [[nodiscard]] bool Checked() const { return FChecked; }
    void SetChecked(bool AValue) { FChecked = AValue; }

    /// The key name exactly as stored.
    [[nodiscard]] const QString& Name() const { return FName; }
    /// The German caption in the current language.
    [[nodiscard]] QString Caption() const;

    /// Copies the display and Checked; a subclass then copies its own published
    /// properties when the source is of its class.
    virtual void Assign(const TPeInfo& ASource);

    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

protected:
    TPeInfo(QString AName, QString ACaption);

    bool FChecked = true;

private:
    TDisplay FDisplay;
    QString FName;
    QString FCaption;
};

/// The icon sizes the page-elements dialog lets the user enter, in percent of
/// the row height.
inline constexpr int IconSizeMin = 20;
inline constexpr int IconSizeMax = 100;

/// The report title: a headline, the date line and the summary line.
class TTitleInfo : public TPeInfo {
public:
    TTitleInfo();

    [[nodiscard]] const QString& HeadLine() const { return FHeadLine; }
    void SetHeadLine(const QString& AValue) { FHeadLine = AValue; }
    [[nodiscard]] bool ShowDate() const { return FShowDate; }
    void SetShowDate(bool AValue) { FShowDate = AValue; }
    [[nodiscard]] bool ShowSummary() const { return FShowSummary; }
    void SetShowSummary(bool AValue) { FShowSummary = AValue; }

    /// The number of title lines, 0 to 3.
    [[nodiscard]] int GetRowCount() const;

    void Assign(const TPeInfo& ASource) override;
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FShowSummary = true;
    bool FShowDate = true;
    QString FHeadLine;
};

class TColumnHeaderInfo : public TPeInfo {
public:
    TColumnHeaderInfo();
};

/// Which totals a folder-summary row shows.
class TFolderSummaryInfo : public TPeInfo {
public:
    TFolderSummaryInfo();

    [[nodiscard]] bool InclFolderCount() const { return FInclFolderCount; }
    void SetInclFolderCount(bool AValue) { FInclFolderCount = AValue; }
    [[nodiscard]] bool InclFileCount() const { return FInclFileCount; }
    void SetInclFileCount(bool AValue) { FInclFileCount = AValue; }
    [[nodiscard]] bool InclSize() const { return FInclSize; }
    void SetInclSize(bool AValue) { FInclSize = AValue; }

    void Assign(const TPeInfo& ASource) override;
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FInclFolderCount = true;
    bool FInclSize = true;
    bool FInclFileCount = true;
};

/// Folder rows: file count after the path, rows without content, icons.
class TFolderInfo : public TPeInfo {
public:
    TFolderInfo();

    [[nodiscard]] bool ShowFileCount() const { return FShowFileCount; }
    void SetShowFileCount(bool AValue) { FShowFileCount = AValue; }
    [[nodiscard]] bool ShowEmptyLines() const { return FShowEmptyLines; }
    void SetShowEmptyLines(bool AValue) { FShowEmptyLines = AValue; }
    [[nodiscard]] bool ShowIcon() const { return FShowIcon; }
    void SetShowIcon(bool AValue) { FShowIcon = AValue; }
    /// The icon's size in percent of the rows' text height.
    [[nodiscard]] int IconSize() const { return FIconSize; }
    void SetIconSize(int AValue) { FIconSize = AValue; }

    void Assign(const TPeInfo& ASource) override;
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FShowFileCount = true;
    bool FShowEmptyLines = true;
    bool FShowIcon = false;
    int FIconSize = 75;
};

/// File rows: rows without content, icons.
class TFileInfo : public TPeInfo {
public:
    TFileInfo();

    [[nodiscard]] bool ShowEmptyLines() const { return FShowEmptyLines; }
    void SetShowEmptyLines(bool AValue) { FShowEmptyLines = AValue; }
    [[nodiscard]] bool ShowIcon() const { return FShowIcon; }
    void SetShowIcon(bool AValue) { FShowIcon = AValue; }
    /// The icon's size in percent of the rows' text height.
    [[nodiscard]] int IconSize() const { return FIconSize; }
    void SetIconSize(int AValue) { FIconSize = AValue; }

    void Assign(const TPeInfo& ASource) override;
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FShowEmptyLines = false;
    bool FShowIcon = false;
    int FIconSize = 75;
};

/// The page header. Its default text follows the system language, not the
/// user-interface language.
class THeaderInfo : public TPeInfo {
public:
    THeaderInfo();

    [[nodiscard]] const QString& HeaderText() const { return FHeaderText; }
    void SetHeaderText(const QString& AValue) { FHeaderText = AValue; }
    [[nodiscard]] bool PrintOnFirstPage() const { return FPrintOnFirstPage; }
    void SetPrintOnFirstPage(bool AValue) { FPrintOnFirstPage = AValue; }

    void Assign(const TPeInfo& ASource) override;
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    QString FHeaderText;
    bool FPrintOnFirstPage = true;
};

/// The page footer. Its default text follows the system language, not the
/// user-interface language.
class TFooterInfo : public TPeInfo {
public:
    TFooterInfo();

    [[nodiscard]] const QString& FooterText() const { return FFooterText; }
    void SetFooterText(const QString& AValue) { FFooterText = AValue; }
    [[nodiscard]] bool ShowPageCount() const { return FShowPageCount; }
    void SetShowPageCount(bool AValue) { FShowPageCount = AValue; }

    void Assign(const TPeInfo& ASource) override;
    [[nodiscard]] const TPropertyTable& PublishedProperties() const override;

private:
    bool FShowPageCount = true;
    QString FFooterText;
};

/// A new page-element object of the element's class, with its defaults
/// (a plain TPeInfo for peNone).
[[nodiscard]] std::unique_ptr<TPeInfo> CreatePeInfo(TPageElement AElement);

/// Registers the page elements' captions.
void InitPeInfo();
