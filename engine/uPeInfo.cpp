/*
 * Defines the settings of each report page element. A base class holds the display attributes, a
 * checked flag and a German caption, and one subclass per element adds its own switches and texts.
 * CreatePeInfo maps a page element to a fresh instance. Each subclass's Assign copies the base
 * part first and copies its own fields only when the source is of the same subclass. Each
 * subclass's published table is the base table followed by its own entries, built once. InitPeInfo
 * registers the German captions so that Caption can translate them.
 */
#include "engine/uPeInfo.h"

#include "rtl/Translation.h"

namespace {

/// The subclass's table: the base properties, then its own.
TPropertyTable WithBase(const TPeInfo& AInfo, TPropertyTable AOwn)
{
    // The qualified call always picks TPeInfo's table, even for a subclass, so it does not recurse
    // into the subclass's PublishedProperties, which is the caller.
    TPropertyTable table = AInfo.TPeInfo::PublishedProperties();
    table.insert(table.end(), AOwn.begin(), AOwn.end());
    return table;
}

QString SystemLanguageText(const char* AEnglish, const char* AGerman)
{
    // The choice follows the system's language, not the interface language, and the text is
    // returned as is, without passing through Translate.
    return QString::fromUtf8(TLanguageManager::GetSystemLanguageType() == lngDe ? AGerman : AEnglish);
}

} // namespace

// ----- TPeInfo

TPeInfo::TPeInfo(QString AName, QString ACaption) : FName(std::move(AName)), FCaption(std::move(ACaption)) {}

QString TPeInfo::Caption() const
{
    // FCaption is stored in German and translated on every read, so the caption follows the
    // current language.
    return Translate(FCaption);
}

void TPeInfo::Assign(const TPeInfo& ASource)
{
    // Name and caption are not copied; they stay as the target's constructor set them.
    FDisplay.Assign(ASource.FDisplay);
    FChecked = ASource.FChecked;
}

const TPropertyTable& TPeInfo::PublishedProperties() const
{
    static const TPropertyTable table{
        Published<TPeInfo>(QStringLiteral("Checked"), &TPeInfo::Checked, &TPeInfo::SetChecked, BoolCodec()),
    };
    return table;
}

// ----- TTitleInfo

TTitleInfo::TTitleInfo()
    : TPeInfo(QStringLiteral("Title"), QStringLiteral("Titel")), FHeadLine(QStringLiteral("Quillmere Report"))
{
    // Each element sets its own defaults on the base's display after the base is constructed;
    // Assign later replaces them with the source's display.
    Display().Font().SetColor(0x226C35);
    Display().Font().SetStyle({fsItalic});
    Display().SetFrameColor(0xAAAAAA);
}

int TTitleInfo::GetRowCount() const
{
    // Each enabled part takes one row. For example, a headline, the date on and the summary off
    // give 1 + 1 + 0 = 2; an empty headline adds no row.
    return (FHeadLine.isEmpty() ? 0 : 1) + (FShowDate ? 1 : 0) + (FShowSummary ? 1 : 0);
}

void TTitleInfo::Assign(const TPeInfo& ASource)
{
    TPeInfo::Assign(ASource);
    // A source of another element type contributes only the base part, and the title's own fields
    // keep their values.
    if (const auto* source = dynamic_cast<const TTitleInfo*>(&ASource)) {
        FHeadLine = source->FHeadLine;
        FShowDate = source->FShowDate;
        FShowSummary = source->FShowSummary;
    }
}

const TPropertyTable& TTitleInfo::PublishedProperties() const
{
    // Static, so WithBase runs on the first call only; the result does not depend on that object's
    // data, because only the static base table and member pointers are used.
    static const TPropertyTable table =
        WithBase(*this, {
                            Published<TTitleInfo>(QStringLiteral("HeadLine"), &TTitleInfo::HeadLine,
                                                  &TTitleInfo::SetHeadLine, StringCodec()),
                            Published<TTitleInfo>(QStringLiteral("ShowDate"), &TTitleInfo::ShowDate,
                                                  &TTitleInfo::SetShowDate, BoolCodec()),
                            Published<TTitleInfo>(QStringLiteral("ShowSummary"), &TTitleInfo::ShowSummary,
                                                  &TTitleInfo::SetShowSummary, BoolCodec()),
                        });
    return table;
}

// ----- TColumnHeaderInfo

TColumnHeaderInfo::TColumnHeaderInfo()
    : TPeInfo(QStringLiteral("ColumnHeader"), QStringLiteral("Spaltenkopf"))
{
    // Only the background differs from the base defaults; this element has no fields of its own to
    // copy or publish here.
    Display().SetBgColor(0xC1E0F2);
}

// ----- TFolderSummaryInfo

TFolderSummaryInfo::TFolderSummaryInfo()
    : TPeInfo(QStringLiteral("FolderSummary"), QStringLiteral("Ordnerdetails (Zusammenfassung)"))
{
    // This is the only constructor here that clears FChecked; the other elements keep the base
    // default.
    FChecked = false;
    Display().SetBgColor(0xF5F1ED);
}

void TFolderSummaryInfo::Assign(const TPeInfo& ASource)
{
    TPeInfo::Assign(ASource);
    if (const auto* source = dynamic_cast<const TFolderSummaryInfo*>(&ASource)) {
        // The three switches are copied only between folder summaries; a different source leaves
        // them as they were.
        FInclFolderCount = source->FInclFolderCount;
        FInclFileCount = source->FInclFileCount;
        FInclSize = source->FInclSize;
    }
}

const TPropertyTable& TFolderSummaryInfo::PublishedProperties() const
{
    using T = TFolderSummaryInfo;
    static const TPropertyTable table = WithBase(
        *this, {
                   Published<T>(QStringLiteral("InclFolderCount"), &T::InclFolderCount,
                                &T::SetInclFolderCount, BoolCodec()),
                   Published<T>(QStringLiteral("InclFileCount"), &T::InclFileCount, &T::SetInclFileCount,
                                BoolCodec()),
                   Published<T>(QStringLiteral("InclSize"), &T::InclSize, &T::SetInclSize, BoolCodec()),
               });
    return table;
}

// ----- TFolderInfo

TFolderInfo::TFolderInfo()
    : TPeInfo(QStringLiteral("FolderInfo"), QStringLiteral("Zeilen mit Ordnerinformationen"))
{
    Display().SetBgColor(0xDFF8F9);
}

void TFolderInfo::Assign(const TPeInfo& ASource)
{
    TPeInfo::Assign(ASource);
    if (const auto* source = dynamic_cast<const TFolderInfo*>(&ASource)) {
        // Only folder rows carry ShowFileCount; file rows have the other three fields.
        FShowFileCount = source->FShowFileCount;
        FShowEmptyLines = source->FShowEmptyLines;
        FShowIcon = source->FShowIcon;
        FIconSize = source->FIconSize;
    }
}

const TPropertyTable& TFolderInfo::PublishedProperties() const
{
    using T = TFolderInfo;
    static const TPropertyTable table = WithBase(
        *this, {
                   Published<T>(QStringLiteral("ShowFileCount"), &T::ShowFileCount, &T::SetShowFileCount,
                                BoolCodec()),
                   Published<T>(QStringLiteral("ShowEmptyLines"), &T::ShowEmptyLines, &T::SetShowEmptyLines,
                                BoolCodec()),
                   Published<T>(QStringLiteral("ShowIcon"), &T::ShowIcon, &T::SetShowIcon, BoolCodec()),
                   Published<T>(QStringLiteral("IconSize"), &T::IconSize, &T::SetIconSize, IntCodec()),
               });
    return table;
}

// ----- TFileInfo

TFileInfo::TFileInfo() : TPeInfo(QStringLiteral("FileInfo"), QStringLiteral("Zeilen mit Dateiinformationen"))
{
    Display().SetFrameColor(0x8C8C8C);
}

void TFileInfo::Assign(const TPeInfo& ASource)
{
    TPeInfo::Assign(ASource);
    // A TFolderInfo source is not a TFileInfo, so between the two only base values transfer, even
    // though field names are shared.
    if (const auto* source = dynamic_cast<const TFileInfo*>(&ASource)) {
        FShowEmptyLines = source->FShowEmptyLines;
        FShowIcon = source->FShowIcon;
        FIconSize = source->FIconSize;
    }
}

const TPropertyTable& TFileInfo::PublishedProperties() const
{
    using T = TFileInfo;
    static const TPropertyTable table = WithBase(
        *this, {
                   Published<T>(QStringLiteral("ShowEmptyLines"), &T::ShowEmptyLines, &T::SetShowEmptyLines,
                                BoolCodec()),
                   Published<T>(QStringLiteral("ShowIcon"), &T::ShowIcon, &T::SetShowIcon, BoolCodec()),
                   Published<T>(QStringLiteral("IconSize"), &T::IconSize, &T::SetIconSize, IntCodec()),
               });
    return table;
}

// ----- THeaderInfo

THeaderInfo::THeaderInfo()
    : TPeInfo(QStringLiteral("Header"), QStringLiteral("Kopfzeile")),
      FHeaderText(SystemLanguageText("Header", "Kopfzeile"))
{
    // Header and footer get the same frame and background defaults.
    Display().SetFrameColor(0xCCA080);
    Display().SetBgColor(0xFBF9F4);
}

void THeaderInfo::Assign(const TPeInfo& ASource)
{
    TPeInfo::Assign(ASource);
    // HeaderText and PrintOnFirstPage are copied only from another header.
    if (const auto* source = dynamic_cast<const THeaderInfo*>(&ASource)) {
        FHeaderText = source->FHeaderText;
        FPrintOnFirstPage = source->FPrintOnFirstPage;
    }
}

const TPropertyTable& THeaderInfo::PublishedProperties() const
{
    using T = THeaderInfo;
    static const TPropertyTable table = WithBase(
        *this,
        {
            Published<T>(QStringLiteral("HeaderText"), &T::HeaderText, &T::SetHeaderText, StringCodec()),
            Published<T>(QStringLiteral("PrintOnFirstPage"), &T::PrintOnFirstPage, &T::SetPrintOnFirstPage,
                         BoolCodec()),
        });
    return table;
}

// ----- TFooterInfo

TFooterInfo::TFooterInfo()
    : TPeInfo(QStringLiteral("Footer"), QStringLiteral("Fußzeile")),
      FFooterText(SystemLanguageText("Footer", "Fußzeile"))
{
    Display().SetFrameColor(0xCCA080);
    Display().SetBgColor(0xFBF9F4);
}

void TFooterInfo::Assign(const TPeInfo& ASource)
{
    TPeInfo::Assign(ASource);
    // ShowPageCount and FooterText are copied only from another footer.
    if (const auto* source = dynamic_cast<const TFooterInfo*>(&ASource)) {
        FShowPageCount = source->FShowPageCount;
        FFooterText = source->FFooterText;
    }
}

const TPropertyTable& TFooterInfo::PublishedProperties() const
{
    using T = TFooterInfo;
    static const TPropertyTable table = WithBase(
        *this,
        {
            Published<T>(QStringLiteral("FooterText"), &T::FooterText, &T::SetFooterText, StringCodec()),
            Published<T>(QStringLiteral("ShowPageCount"), &T::ShowPageCount, &T::SetShowPageCount,
                         BoolCodec()),
        });
    return table;
}

// ----- factory and texts

std::unique_ptr<TPeInfo> CreatePeInfo(TPageElement AElement)
{
    // Every enumerator has a case. peNone leaves the switch and gets a plain TPeInfo, and so does
    // any value outside the listed ones.
    switch (AElement) {
    case peTitle:
        return std::make_unique<TTitleInfo>();
    case peColumnHeader:
        return std::make_unique<TColumnHeaderInfo>();
    case peFolderInfo:
        return std::make_unique<TFolderInfo>();
    case peFolderSummary:
        return std::make_unique<TFolderSummaryInfo>();
    case peFileInfo:
        return std::make_unique<TFileInfo>();
    case peHeader:
        return std::make_unique<THeaderInfo>();
    case peFooter:
        return std::make_unique<TFooterInfo>();
    case peNone:
        break;
    }
    return std::make_unique<TPeInfo>();
}

void InitPeInfo()
{
    // These strings are the keys Caption looks up, so each must match its constructor's caption
    // exactly, and a new element's caption must be added here too.
    LanguageManager().Add({QStringLiteral("Titel"), QStringLiteral("Spaltenkopf"),
                           QStringLiteral("Zeilen mit Ordnerinformationen"),
                           QStringLiteral("Ordnerdetails (Zusammenfassung)"),
                           QStringLiteral("Zeilen mit Dateiinformationen"), QStringLiteral("Kopfzeile"),
                           QStringLiteral("Fußzeile")});
}
