/*
 * Builds a dialog whose tabs run down its left side, with seven pages editing the profile's page
 * elements. These are the title, header, footer, folder info line, folder summary, file info line,
 * and indent and vertical spacing. A profile-loaded message copies the profile into the controls
 * and records the two icon sizes as a baseline. OK writes every control back under the profile's
 * monitor, then compares the icon sizes with that baseline to decide what to refresh, plans a
 * filter update, requests a report and closes the dialog. SetActivePage lets callers open the page
 * that belongs to one page element.
 */
#include "ui/frmPageElements.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIVSpinEdit.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "engine/uActionHandler.h"
#include "engine/uProfile.h"
#include "platform/widgets/TabPager.h"
#include "rtl/GraphicColors.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMutexLocker>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString txtCaption = QStringLiteral("Seitenelemente einrichten");
const QString txtHeading = QStringLiteral("Anzuzeigende Informationen festlegen");

constexpr TColor DialogColor = 0xF7F1EA;
constexpr TColor PageColor = 0xFBF8F4;
constexpr TColor TitleColor = 0x5C2F23;
// The tab column's width and each tab's height, designed at 120 dpi.
constexpr int TabColumnWidth = 290;
constexpr int TabHeight = 30;

// The helpers share a fixed left edge of 16 and fixed sizes; callers pass only the top.
QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, int top)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    PlaceControl(*box, {.Left = 16, .Top = top, .Width = 820, .Height = 22});
    return box;
}

TKIVEdit* NewEdit(QWidget* parent, const char* name, int top)
{
    auto* edit = new TKIVEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    PlaceControl(*edit, {.Left = 16, .Top = top, .Width = 400, .Height = 26});
    return edit;
}

TKIVLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, int top)
{
    auto* label = new TKIVLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetFont(parent->font());
    label->SetCaption(caption);
    PlaceControl(*label, {.Left = 16, .Top = top, .Width = 820, .Height = 22});
    return label;
}

TKIVSpinEdit* NewSpinEdit(QWidget* parent, const char* name, int minValue, int maxValue,
                          const QString& suffix, int top)
{
    auto* spin = new TKIVSpinEdit(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->SetMinValue(minValue);
    spin->SetMaxValue(maxValue);
    spin->SetSuffix(suffix);
    // A new spin edit starts at its minimum until a value is set.
    spin->SetValue(minValue);
    PlaceControl(*spin, {.Left = 16, .Top = top, .Width = 90, .Height = 26});
    return spin;
}

} // namespace

void InitFormPageElements()
{
    // Registers the dialog's caption and heading texts with the language manager.
    LanguageManager().Add({txtCaption, txtHeading});
}

TFormPageElements::TFormPageElements(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPageElements"));
    setWindowTitle(txtCaption);
    QFont font;
    SetSystemFont(font);
    setFont(font);
    BuildComponents();
    Messenger().AddReceiver(this);
    // The icon-size baselines stay 0 until the first LoadFromProfile; btnOkClick compares against
    // them.
    FLoading = false;
    FOldFileIconSize = 0;
    FOldFolderIconSize = 0;
}

TFormPageElements::~TFormPageElements()
{
    Messenger().RemoveReceiver(this);
}

void TFormPageElements::BuildComponents()
{
    SetBackground(*this, DialogColor);
    QVBoxLayout* column = NewDialogColumn(*this);

    pnlDialogTop = AddDialogTop(*this, *column, DialogColor);
    Image1 = NewDialogImage(pnlDialogTop);
    lblDialogStatus = NewDialogStatus(pnlDialogTop, txtHeading, font(), TitleColor,
                                      {.Left = 52, .Top = 12, .Width = 500, .Height = 28});

    pnlDialogCenter = AddDialogCenter(*this, *column, DialogColor);
    QVBoxLayout* centerLayout = NewColumn(pnlDialogCenter, 8);

    stStyler = NewPagerStyle(this, "stStyler", font(), TabColumnWidth);
    stStyler->TabBackground = ColorToQColor(DialogColor);
    // Designed at 120 dpi and scaled once, here.
    stStyler->TabExtent = ScaleValue(TabHeight);
    pcSettings = new TabPager(pnlDialogCenter);
    pcSettings->setObjectName(QStringLiteral("pcSettings"));
    // The tabs run down the left side, so TabExtent above sets each tab's height.
    pcSettings->setTabPosition(TabPager::TabPosition::Left);
    pcSettings->setPagerStyle(stStyler);
    centerLayout->addWidget(pcSettings);
    const auto addPage = [this](const char* name, const QString& caption) {
        return AddPagerPage(*pcSettings, name, caption, PageColor);
    };

    tbsTitle = addPage("tbsTitle", QStringLiteral("Titel"));
    edtHeadLine = NewEdit(tbsTitle, "edtHeadLine", 16);
    // The headline text holds until a profile is loaded.
    edtHeadLine->SetText(QStringLiteral("Quillmere Report"));
    chkShowDate = NewCheckBox(tbsTitle, "chkShowDate", QStringLiteral("aktuelles Datum ausgeben"), 54);
    chkShowSummary = NewCheckBox(tbsTitle, "chkShowSummary",
                                 QStringLiteral("Zusammenfassung (Dateianzahl, -größe...) ausgeben"), 80);

    tbsHeader = addPage("tbsHeader", QStringLiteral("Kopfzeile"));
    edtHeader = NewEdit(tbsHeader, "edtHeader", 16);
    chkPrintOnFirstPage =
        NewCheckBox(tbsHeader, "chkPrintOnFirstPage", QStringLiteral("Auf der ersten Seite ausgeben"), 54);

    tbsFooter = addPage("tbsFooter", QStringLiteral("Fußzeile"));
    edtFooter = NewEdit(tbsFooter, "edtFooter", 16);
    chkShowPageCount =
        NewCheckBox(tbsFooter, "chkShowPageCount", QStringLiteral("Seitennummer und -anzahl ausgeben"), 54);

    tbsFolderInfo = addPage("tbsFolderInfo", QStringLiteral("Zeile mit Ordnerinformationen"));
    chkShowFileCount = NewCheckBox(tbsFolderInfo, "chkShowFileCount",
                                   QStringLiteral("Anzahl enthaltener Dateien an den Pfad anhängen"), 16);
    chkShowEmptyFolderLines = NewCheckBox(
        tbsFolderInfo, "chkShowEmptyFolderLines",
        QStringLiteral("Zeile mit Ordnerinformationen auch dann ausgeben, wenn der betreffende Ordner keine "
                       "Dateien enthält"),
        42);
    chkShowFolderIcon =
        NewCheckBox(tbsFolderInfo, "chkShowFolderIcon",
                    QStringLiteral("Ordnersymbol ausgeben (nur für PDF-, RTF- und HTML-Export)"), 68);
    NewLabel(tbsFolderInfo, "lblFolderIconSize", QStringLiteral("Symbolgröße (% der Zeilenhöhe):"), 100);
    // Icon sizes are percentages of the line height, limited to IconSizeMin through IconSizeMax.
    spedtFolderIconSize = NewSpinEdit(tbsFolderInfo, "spedtFolderIconSize", IconSizeMin, IconSizeMax,
                                      QStringLiteral(" %"), 124);

    tbsFolderSummary = addPage("tbsFolderSummary", QStringLiteral("Ordnerzusammenfassung"));
    chkInclFolderCount = NewCheckBox(tbsFolderSummary, "chkInclFolderCount",
                                     QStringLiteral("Inkl. Anzahl enthaltener Ordner"), 16);
    chkInclFileCount = NewCheckBox(tbsFolderSummary, "chkInclFileCount",
                                   QStringLiteral("Inkl. Anzahl enthaltener Dateien"), 42);
    chkInclSize = NewCheckBox(tbsFolderSummary, "chkInclSize", QStringLiteral("Inkl. Größe"), 68);

    tbsFileInfo = addPage("tbsFileInfo", QStringLiteral("Zeile mit Dateiinformationen"));
    chkShowFileIcon =
        NewCheckBox(tbsFileInfo, "chkShowFileIcon",
                    QStringLiteral("Dateisymbol ausgeben (nur für PDF-, RTF- und HTML-Export)"), 16);
    NewLabel(tbsFileInfo, "lblFileIconSize", QStringLiteral("Symbolgröße (% der Zeilenhöhe):"), 48);
    spedtFileIconSize =
        NewSpinEdit(tbsFileInfo, "spedtFileIconSize", IconSizeMin, IconSizeMax, QStringLiteral(" %"), 72);

    tbsVSpace = addPage("tbsVSpace", QStringLiteral("Sonstiges"));
    NewLabel(tbsVSpace, "lblIndent",
             QStringLiteral("Einrückung des Ordnerinhalts (nur für PDF-, RTF- und HTML-Export):"), 16);
    // Indent and vertical spacing are in millimetres, from 0 up to their maximums.
    spedtIndent = NewSpinEdit(tbsVSpace, "spedtIndent", 0, IndentMax, QStringLiteral(" mm"), 40);
    NewLabel(tbsVSpace, "lblVSpace", QStringLiteral("Vertikaler Abstand für Titel, Kopf- und Fußzeile:"), 80);
    spedtVSpace = NewSpinEdit(tbsVSpace, "spedtVSpace", 0, VerticalPESpaceMax, QStringLiteral(" mm"), 104);

    // Both icon sizes show 75 until a profile is loaded.
    for (TKIVSpinEdit* spin : {spedtFolderIconSize, spedtFileIconSize})
        spin->SetValue(75);

    const TDialogFoot foot = AddDialogFoot(*this, *column, DialogColor);
    pnlDialogBottomLine = foot.Line;
    pnlDialogBottom = foot.Band;
    btnOk = AddDialogOk(foot);
    btnOk->OnClick = [this](QObject*) { btnOkClick(); };
    // The OK button is the dialog's default, so pressing Enter runs btnOkClick.
    SetDefaultButton(*this, *btnOk);

    // Not resizable: the client area keeps its design size.
    setFixedSize(ScaleValue(1180), ScaleValue(440));
}

void TFormPageElements::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg == msgProfileLoaded)
        LoadFromProfile();
}

void TFormPageElements::SetActivePage(TPageElement APageElement)
{
    // The title page is the fallback: peNone, peTitle and peColumnHeader all open it, and no
    // element opens tbsVSpace.
    TabPagerPage* page = tbsTitle;
    switch (APageElement) {
    case peFolderInfo:
        page = tbsFolderInfo;
        break;
    case peFolderSummary:
        page = tbsFolderSummary;
        break;
    case peFileInfo:
        page = tbsFileInfo;
        break;
    case peHeader:
        page = tbsHeader;
        break;
    case peFooter:
        page = tbsFooter;
        break;
    case peNone:
    case peTitle:
    case peColumnHeader:
        break;
    }
    pcSettings->setCurrentPage(page);
}

void TFormPageElements::LoadFromProfile()
{
    // The profile is read without taking its monitor, unlike WriteToProfile below.
    FLoading = true;
    TProfile& profile = Profile();
    TPeInfoDict& dict = profile.PeInfoDict();
    edtHeadLine->SetText(dict.PeInfoTitle().HeadLine());
    SetChecked(chkShowDate, dict.PeInfoTitle().ShowDate());
    SetChecked(chkShowSummary, dict.PeInfoTitle().ShowSummary());
    edtHeader->SetText(dict.PeInfoHeader().HeaderText());
    SetChecked(chkPrintOnFirstPage, dict.PeInfoHeader().PrintOnFirstPage());
    edtFooter->SetText(dict.PeInfoFooter().FooterText());
    SetChecked(chkShowPageCount, dict.PeInfoFooter().ShowPageCount());
    SetChecked(chkShowFileCount, dict.PeInfoFolderInfo().ShowFileCount());
    SetChecked(chkShowEmptyFolderLines, dict.PeInfoFolderInfo().ShowEmptyLines());
    SetChecked(chkShowFolderIcon, dict.PeInfoFolderInfo().ShowIcon());
    spedtFolderIconSize->SetValue(dict.PeInfoFolderInfo().IconSize());
    SetChecked(chkInclFolderCount, dict.PeInfoFolderSummary().InclFolderCount());
    SetChecked(chkInclFileCount, dict.PeInfoFolderSummary().InclFileCount());
    SetChecked(chkInclSize, dict.PeInfoFolderSummary().InclSize());
    SetChecked(chkShowFileIcon, dict.PeInfoFileInfo().ShowIcon());
    spedtFileIconSize->SetValue(dict.PeInfoFileInfo().IconSize());
    spedtIndent->SetValue(profile.Indent());
    spedtVSpace->SetValue(profile.VerticalPESpace());
    // The two icon sizes just shown become the baseline that OK compares against.
    FOldFileIconSize = dict.PeInfoFileInfo().IconSize();
    FOldFolderIconSize = dict.PeInfoFolderInfo().IconSize();
    FLoading = false;
}

void TFormPageElements::WriteToProfile()
{
    TProfile& profile = Profile();
    // The profile's monitor stays locked until the method returns, so all the fields are written
    // as one step for code that locks the same monitor.
    QMutexLocker lock(&profile.Monitor());
    TPeInfoDict& dict = profile.PeInfoDict();
    dict.PeInfoTitle().SetHeadLine(edtHeadLine->Text());
    dict.PeInfoTitle().SetShowDate(chkShowDate->isChecked());
    dict.PeInfoTitle().SetShowSummary(chkShowSummary->isChecked());
    dict.PeInfoHeader().SetHeaderText(edtHeader->Text());
    dict.PeInfoHeader().SetPrintOnFirstPage(chkPrintOnFirstPage->isChecked());
    dict.PeInfoFooter().SetFooterText(edtFooter->Text());
    dict.PeInfoFooter().SetShowPageCount(chkShowPageCount->isChecked());
    dict.PeInfoFolderInfo().SetShowFileCount(chkShowFileCount->isChecked());
    dict.PeInfoFolderInfo().SetShowEmptyLines(chkShowEmptyFolderLines->isChecked());
    dict.PeInfoFolderInfo().SetShowIcon(chkShowFolderIcon->isChecked());
    dict.PeInfoFolderInfo().SetIconSize(spedtFolderIconSize->Value());
    dict.PeInfoFolderSummary().SetInclFolderCount(chkInclFolderCount->isChecked());
    dict.PeInfoFolderSummary().SetInclFileCount(chkInclFileCount->isChecked());
    dict.PeInfoFolderSummary().SetInclSize(chkInclSize->isChecked());
    dict.PeInfoFileInfo().SetShowIcon(chkShowFileIcon->isChecked());
    dict.PeInfoFileInfo().SetIconSize(spedtFileIconSize->Value());
    profile.SetIndent(spedtIndent->Value());
    profile.SetVerticalPESpace(spedtVSpace->Value());
}

void TFormPageElements::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events from the window system are skipped; only a show triggered by the application
    // recolours the centre panel with the tab background.
    if (event->spontaneous())
        return;
    SetBackground(*pnlDialogCenter, QColorToColor(stStyler->TabBackground));
    pnlDialogCenter->SetBgColor(QColorToColor(stStyler->TabBackground));
}

void TFormPageElements::btnOkClick()
{
    WriteToProfile();
    const TPeInfoDict& dict = Profile().PeInfoDict();
    // A changed file icon size plans a file icon update, and a changed folder icon size broadcasts
    // a display-format change.
    if (dict.PeInfoFileInfo().IconSize() != FOldFileIconSize)
        ActionStates().UpdateFileIcons().MarkAsPlanned();
    // The baselines are renewed after each OK, so a second OK with no change triggers neither
    // refresh.
    FOldFileIconSize = dict.PeInfoFileInfo().IconSize();
    if (dict.PeInfoFolderInfo().IconSize() != FOldFolderIconSize)
        Messenger().InformReceivers(msgDisplayFormatChanged);
    FOldFolderIconSize = dict.PeInfoFolderInfo().IconSize();
    // The filter update and the report request happen on every OK, whether or not anything
    // changed.
    ActionStates().UpdateFilter().MarkAsPlanned();
    RequestReport();
    // Closes the dialog with the accepted result, after everything has been written and requested.
    accept();
}
