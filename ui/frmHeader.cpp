/*
 * Builds the header bar of the main window: a panel along the bottom edge with buttons for sort,
 * profile, print and save, aligned right in a fixed order. Sort opens the sort settings, print
 * broadcasts msgPrint, and save runs a save dialog and exports the report in the profile's export
 * type. The profile button drops down a load and save menu backed by file dialogs and the
 * serializer. Resizes of the form and size changes of any button rerun ArrangeButtons. After a
 * language change the form takes on the main pager's tab background.
 */
#include "ui/frmHeader.h"

#include "controls/KIVButton.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/ExportTypes.h"
#include "engine/uProfile.h"
#include "engine/uSerialization.h"
#include "engine/uUser.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/TabPager.h"
#include "rtl/Exceptions.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/dmData.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"

#include <QResizeEvent>

#include <algorithm>
#include <optional>

#include <array>

namespace {

constexpr const char* txtFilterCsv = "CSV-Datei (*.csv)|*.csv";
constexpr const char* txtFilterPdf = "PDF-Datei (*.pdf)|*.pdf";
constexpr const char* txtFilterXls = "XLS-Datei (*.xls)|*.xls";
constexpr const char* txtFilterTxt = "Textdatei (*.txt)|*.txt";
constexpr const char* txtFilterHtml = "HTML-Datei (*.htm)|*.htm";
constexpr const char* txtFilterXml = "Excel XML-Datei (*.xml)|*.xml";
constexpr const char* txtFilterRtf = "RTF-Datei (*.rtf)|*.rtf";
constexpr const char* txtFilterProfile = "Quillmere Profil (*.qmrx)|*.qmrx";
constexpr const char* txtLoad = "Laden";
constexpr const char* txtSave = "Speichern";

constexpr const char* txtSortCaption = "Sortierung...";
constexpr const char* txtPrintCaption = "Drucken...";
constexpr const char* txtSaveCaption = "Speichern...";
constexpr const char* txtProfileCaption = "Profil";

// Design sizes at 120 dpi.
constexpr int DesignWidth = 927;
constexpr int DesignHeight = 110;
constexpr int PanelHeight = 28;
constexpr int ButtonHeight = 28;
constexpr int ButtonFontPixels = 13;

constexpr TColor FormColor = 0xFBF9F7;
constexpr TColor ButtonBorderColor = 0x847C73;
constexpr TColor ButtonFontColor = 0xFFFFFF;
constexpr TColor ArrowColor = 0xE8D5BD;

// The images of both button lists, in their order.
constexpr int imgPrint = 0;
constexpr int imgSave = 1;
constexpr int imgSort = 2;
// imglButtons holds only the first three images, so imgProfile is valid only for imglButtonsSmall.
constexpr int imgProfile = 3;

// APercent goes to SetHeightPerc, and the gradient is enabled so that it is drawn.
void SetLook(TGradient& AGradient, TColor AStart, TColor AEnd, int APercent)
{
    AGradient.SetEnabled(true);
    AGradient.SetStartColor(AStart);
    AGradient.SetEndColor(AEnd);
    AGradient.SetHeightPerc(APercent);
}

// The buttons' shared looks: active, inactive and pressed.
void SetButtonLooks(TGradient& AActive, TGradient& AInactive, TGradient& ADown)
{
    SetLook(AActive, 0xAD825A, 0x583E2C, 90);
    SetLook(AInactive, 0x696055, 0x403728, 80);
    // The pressed look is the active look with its colours reversed.
    SetLook(ADown, 0x583E2C, 0xAD825A, 90);
}

void SetButtonBorder(TBorder& ABorder)
{
    ABorder.SetEnabled(true);
    ABorder.SetRounded(true);
    ABorder.SetWidth(1);
    ABorder.SetColor(ButtonBorderColor);
}

TImageList* NewImageList(QObject* AOwner, const char* AName, int ASize,
                         std::initializer_list<const char*> AFiles)
{
    // Both sides are ScaleValue(ASize), so every list holds square images at the current scale.
    auto* list = new TImageList(ScaleValue(ASize), ScaleValue(ASize), AOwner);
    list->setObjectName(QLatin1String(AName));
    for (const char* file : AFiles)
        list->Add(QString::fromLatin1(file));
    return list;
}

/// The folder of a chosen file with a trailing "/".
QString FolderWithDelimiter(const QString& AFileName)
{
    // Only '/' is searched. Example: "a/b/c.qmrx" yields "a/b/", and a name without '/' yields an
    // empty string.
    const qsizetype slash = AFileName.lastIndexOf(u'/');
    return slash < 0 ? QString() : AFileName.left(slash + 1);
}

/// The save dialog's filter (the program's form "Text|*.ext") and default suffix
/// (without the dot) for a report file.
struct TSaveFilter {
    QString Filter;
    QString DefaultSuffix;
};

/// The filter and suffix of the output type; none for expNone, which keeps the
/// dialog's last ones.
std::optional<TSaveFilter> SaveFilterFor(TExportType AType)
{
    struct TRow {
        TExportType Type;
        const char* Filter;
        const char* Suffix;
    };
    static constexpr std::array<TRow, 7> rows = {{
        {expCsv, txtFilterCsv, "csv"},
        {expPdf, txtFilterPdf, "pdf"},
        {expXls, txtFilterXls, "xls"},
        {expTxt, txtFilterTxt, "txt"},
        {expHtml, txtFilterHtml, "htm"},
        {expXml, txtFilterXml, "xml"},
        {expRtf, txtFilterRtf, "rtf"},
    }};
    // Linear search over the seven rows; the filter text goes through Translate, matching its
    // registration in the constructor.
    for (const TRow& row : rows)
        if (row.Type == AType)
            return TSaveFilter{Translate(QString::fromUtf8(row.Filter)), QString::fromLatin1(row.Suffix)};
    return std::nullopt;
}

} // namespace

static void InitHeaderResources()
{
    Q_INIT_RESOURCE(FormHeader);
}

TFormHeader::TFormHeader(QWidget* AParent) : QWidget(AParent)
{
    InitHeaderResources();
    setObjectName(QStringLiteral("FormHeader"));
    // Registers the dialog filters and the menu texts as translation keys.
    LanguageManager().Add({QString::fromUtf8(txtFilterCsv), QString::fromUtf8(txtFilterPdf),
                           QString::fromUtf8(txtFilterXls), QString::fromUtf8(txtFilterTxt),
                           QString::fromUtf8(txtFilterHtml), QString::fromUtf8(txtFilterXml),
                           QString::fromUtf8(txtFilterRtf), QString::fromUtf8(txtFilterProfile),
                           QString::fromUtf8(txtLoad), QString::fromUtf8(txtSave)});
    QFont systemFont = font();
    SetSystemFont(systemFont);
    setFont(systemFont);
    SetBackground(*this, FormColor);

    // Controls are built before PlaceInHost, and resizeEvent returns early while FPnlMain is still
    // null.
    BuildControls();
    PlaceInHost(this);
    Messenger().AddReceiver(this);
    show();
}

TFormHeader::~TFormHeader()
{
    Messenger().RemoveReceiver(this);
}

void TFormHeader::BuildControls()
{
    // Any resizeEvent this causes finds FPnlMain still null and returns early.
    resize(ScaleValue(DesignWidth), ScaleValue(DesignHeight));

    // The panel keeps the form's colour, so the bar shows the colour the form takes.
    FPnlMain = NewPanel(this, "pnlMain", FormColor);
    FPnlMain->Gradient().SetEnabled(false);
    FPnlMain->Border().SetEnabled(false);

    FImglButtons = NewImageList(
        this, "imglButtons", 24,
        {":/ui/images/HeaderPrint.svg", ":/ui/images/HeaderSave.svg", ":/ui/images/HeaderSort.svg"});
    FImglButtonsSmall = NewImageList(this, "imglButtonsSmall", 20,
                                     {":/ui/images/HeaderPrint.svg", ":/ui/images/HeaderSave.svg",
                                      ":/ui/images/HeaderSort.svg", ":/ui/images/HeaderProfile.svg"});
    FImglProfile = NewImageList(this, "imglProfile", 16,
                                {":/ui/images/HeaderProfile.svg", ":/ui/images/HeaderProfileLoad.svg",
                                 ":/ui/images/HeaderProfileSave.svg"});

    QFont buttonFont = font();
    buttonFont.setPixelSize(ButtonFontPixels);
    // Each button gets its own TGradients with the same looks, one image for every state, and
    // autosize.
    const auto newButton = [&](const char* AName, const char* ACaption, TImageList* AImages, int AImage) {
        auto* button = new TKIVButton(FPnlMain);
        button->setObjectName(QLatin1String(AName));
        // Only the height is set here; the width is left to SetAutosize.
        button->resize(button->width(), ScaleValue(ButtonHeight));
        SetButtonBorder(button->Border());
        TGradients looks;
        SetButtonLooks(looks.Active(), looks.Inactive(), looks.Down());
        button->SetGradients(looks);
        button->SetFont(buttonFont);
        button->SetFontColor(ButtonFontColor);
        button->ImgInfo().SetImages(AImages);
        button->ImgInfo().SetInactiveIndex(AImage);
        button->ImgInfo().SetActiveIndex(AImage);
        button->ImgInfo().SetDisabledIndex(AImage);
        button->SetAutosize(true);
        button->SetCaption(QString::fromUtf8(ACaption));
        // Later size changes rearrange the bar; ArrangeButtons ignores the calls until FBtnSave
        // exists.
        button->OnSizeChanged = [this](QObject*) { ArrangeButtons(); };
        return button;
    };
    FBtnSort = newButton("btnSort", txtSortCaption, FImglButtons, imgSort);
    FBtnSort->OnClick = [this](QObject*) { btnSortClick(); };

    FDbtnProfile = new TKIVDropDownButton(FPnlMain);
    FDbtnProfile->setObjectName(QStringLiteral("dbtnProfile"));
    FDbtnProfile->resize(FDbtnProfile->width(), ScaleValue(ButtonHeight));
    FDbtnProfile->setFont(buttonFont);
    SetButtonBorder(FDbtnProfile->Border());
    SetButtonLooks(FDbtnProfile->GradientActive(), FDbtnProfile->GradientInactive(),
                   FDbtnProfile->GradientDown());
    // The current gradient starts as the inactive look.
    FDbtnProfile->Gradient().Assign(FDbtnProfile->GradientInactive());
    FDbtnProfile->SetFontColor(ButtonFontColor);
    FDbtnProfile->SetArrowColor(ArrowColor);
    TCaptionSettings caption;
    caption.SetAllowChange(false);
    caption.SetCaption(QString::fromUtf8(txtProfileCaption));
    caption.SetImages(FImglButtonsSmall);
    caption.SetImageIndex(imgProfile);
    FDbtnProfile->SetCaptionSettings(caption);
    FDbtnProfile->SetImages(FImglProfile);
    FDbtnProfile->SetAutosize(true);
    // The menu items are rebuilt before every popup, so their upper-cased captions follow the
    // current language.
    FDbtnProfile->OnBeforePopup = [this](QObject*) { dbtnProfileBeforePopup(); };
    FDbtnProfile->OnClick = [this](QObject*, int AId) { dbtnProfileClick(AId); };
    FDbtnProfile->OnSizeChanged = [this](QObject*) { ArrangeButtons(); };

    FBtnPrint = newButton("btnPrint", txtPrintCaption, FImglButtonsSmall, imgPrint);
    FBtnPrint->OnClick = [this](QObject*) { btnPrintClick(); };
    FBtnSave = newButton("btnSave", txtSaveCaption, FImglButtonsSmall, imgSave);
    FBtnSave->OnClick = [this](QObject*) { btnSaveClick(); };

    // The focus walks the buttons as they stand, from left to right.
    setTabOrder(FBtnSort, FDbtnProfile);
    setTabOrder(FDbtnProfile, FBtnPrint);
    setTabOrder(FBtnPrint, FBtnSave);
}

void TFormHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (FPnlMain == nullptr)
        return;
    // The panel sits on the bottom edge and is at most PanelHeight high; a lower form gives the
    // panel its full height. Example at unit scale: height 110 puts the panel at top 82, 28 high.
    const int panelHeight = std::min(ScaleValue(PanelHeight), height());
    FPnlMain->setGeometry(0, height() - panelHeight, width(), panelHeight);
    ArrangeButtons();
}

// Places the buttons leftwards from the panel's right edge: save, print, profile, sort, each moved
// by its margin plus its own width. Example at unit scale with a panel of 927 and buttons 100
// wide: save at 817, print at 707, profile at 577, sort at 467.
void TFormHeader::ArrangeButtons()
{
    if (FBtnSave == nullptr)
        return; // still being built
    int right = FPnlMain->width();
    const auto place = [&](QWidget* AButton, int ARightMargin) {
        right -= ScaleValue(ARightMargin) + AButton->width();
        AButton->move(right, 0);
    };
    place(FBtnSave, 10);
    place(FBtnPrint, 10);
    place(FDbtnProfile, 30);
    place(FBtnSort, 10);
}

void TFormHeader::OnMessage(const TMsgInfo& AMsg)
{
    // dmData supplies the pager style; nothing changes if it is null or has no main pager style.
    if (AMsg.Msg != msgLanguageChanged || !dmData)
        return;
    const TabPagerStyle* style = dmData->Styler().MainPagerStyler();
    if (style == nullptr)
        return;
    SetBackground(*this, QColorToColor(style->TabBackground));
    // The panel switches to the parent's colour, so the bar shows the background the form has just
    // taken.
    FPnlMain->SetUseParentColor(true);
}

void TFormHeader::btnSortClick()
{
    ShowSortSettings();
}

void TFormHeader::btnPrintClick()
{
    // Printing is broadcast to the message receivers; the header does not print itself.
    Messenger().InformReceivers(msgPrint);
}

void TFormHeader::btnSaveClick()
{
    // FDlgSaveFile also serves SaveProfile, so when no type matches, the filter and suffix left by
    // the last run stay in place.
    if (const auto filter = SaveFilterFor(Profile().ExportType())) {
        FDlgSaveFile.Filter = filter->Filter;
        FDlgSaveFile.DefaultSuffix = filter->DefaultSuffix;
    }
    FDlgSaveFile.Parent = window();
    // A report is saved wherever the user chooses; the profile folder is no hint.
    FDlgSaveFile.InitialFolder.clear();
    // Without a file name nothing is exported.
    if (const std::optional<QString> fileName = UiServices().GetSaveFileName(FDlgSaveFile))
        ExportReportTo(*fileName);
}

void TFormHeader::dbtnProfileBeforePopup()
{
    TPmItemDataList& items = FDbtnProfile->Items();
    items.Clear();
    const auto add = [&items](int AId, const char* AText, int AImage) {
        TPmItemData* item = items.Add();
        item->SetID(AId);
        // The caption is the text upper-cased by the language manager plus "..."; images 1 and 2
        // index the load and save entries of FImglProfile.
        item->SetCaption(LanguageManager().GetAsUpCase(QString::fromUtf8(AText)) + QStringLiteral("..."));
        item->SetImageIndex(AImage);
    };
    add(idLoadProfile, txtLoad, 1);
    add(idSaveProfile, txtSave, 2);
}

void TFormHeader::dbtnProfileClick(int AId)
{
    // IDs other than load and save are ignored.
    if (AId == idLoadProfile)
        LoadProfile();
    else if (AId == idSaveProfile)
        SaveProfile();
}

// Shared by load and save. It sets the profile filter, suffix and last profile folder on the
// request, runs the matching dialog, and on success stores the chosen file's folder as the new
// last profile path.
std::optional<QString> TFormHeader::ExecuteProfileDialog(TFileDialogRequest& ADialog, bool ASave)
{
    ADialog.Parent = window();
    ADialog.Filter = Translate(QString::fromUtf8(txtFilterProfile));
    ADialog.DefaultSuffix = QStringLiteral("qmrx");
    ADialog.InitialFolder = Settings().LastProfilePath();
    std::optional<QString> fileName =
        ASave ? UiServices().GetSaveFileName(ADialog) : UiServices().GetOpenFileName(ADialog);
    if (fileName)
        Settings().SetLastProfilePath(FolderWithDelimiter(*fileName));
    return fileName;
}

void TFormHeader::LoadProfile()
{
    const std::optional<QString> fileName = ExecuteProfileDialog(FDlgLoadFile, false);
    if (!fileName)
        return;
    try {
        Serializer().Load(*fileName);
    } catch (const EQmError& e) {
        ShowErrorOf(window(), e);
    }
}

void TFormHeader::SaveProfile()
{
    const std::optional<QString> fileName = ExecuteProfileDialog(FDlgSaveFile, true);
    if (!fileName)
        return;
    try {
        Serializer().Save(*fileName);
    } catch (const EQmError& e) {
        ShowErrorOf(window(), e);
    }
}
