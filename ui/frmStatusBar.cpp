/*
 * Draws the main window's status bar: a thin line panel over a status panel that shows the
 * progress image and the hint description on the left, and on the right, from the edge inwards,
 * the real-time preview switch, the filter counts, the column-width warning while shown and the
 * cancel button while a scan runs. ArrangeRight recomputes that right-hand row whenever a size or
 * a visibility changes. Messages from the hub refresh the counts, show or hide the warning and
 * load the switch, while scheduler state changes show or hide the cancel button. Text colours
 * follow how dark the host's colour is.
 */
#include "ui/frmStatusBar.h"

#include "controls/KIVButton.h"
#include "controls/KIVCmdImage.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uProfile.h"
#include "engine/uUser.h"
#include "platform/widgets/ImageList.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"
#include "ui/uHintDisplay.h"

#include <QIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

// These three texts are registered with the language manager in the constructor and are translated
// each time they are shown.
const char* const txtFilter = "Filter";
const char* const txtOneNote = "1 Hinweis";
const char* const txtWidthWarning =
    "Die zur Verfügung stehende Seitenbreite reicht nicht aus, um alle Spalten komplett darzustellen. "
    "Versuchen Sie, die Anzahl der Spalten bzw. die Spaltenbreite zu verringern, um alle Informationen "
    "korrekt anzuzeigen.";
const char* const txtCancel = "Vorgang abbrechen";

// Design sizes at 120 dpi.
constexpr int DesignWidth = 900;
// The whole bar's height, line included; the inner panels use DesignHeight - LineHeight, so 26
// design units.
constexpr int DesignHeight = 28;
// Used once as a design value inside DesignRect heights and once as unscaled pixels in
// resizeEvent.
constexpr int LineHeight = 2;
constexpr int ProgressWidth = 56;
constexpr int ProgressHeight = 24;
constexpr int FilterWidth = 140;
constexpr int WarningsWidth = 120;
constexpr int SwitchWidth = 32;
constexpr int WarningSize = 20;
constexpr int ButtonHeight = 22;
constexpr int ButtonGap = 6;

constexpr TColor StatusColor = 0xFAF1EB;
constexpr TColor LineColor = 0xC8B4A0;
constexpr TColor DescrColor = 0xAF9B87; // the description's resting colour

// The warning link, resting and under the mouse: the design's blues on a light bar,
// light blues on a dark one (the main window's page colour shows through the bar).
constexpr TColor LinkOnLight = 0xA65300;
constexpr TColor LinkOnLightActive = 0xC86400;
constexpr TColor LinkOnDark = 0xFFD296;
constexpr TColor LinkOnDarkActive = 0xFFE8CD;
// The filter counts: black on a light bar, white on a dark one (as the cancel
// button's text).
constexpr TColor CountsOnLight = 0x000000;
constexpr TColor CountsOnDark = 0xFFFFFF;

// Fills FilteredOut from the exclusion filter's filtered-out count and Removed from the filter
// info's content count, in that member order.
TFilterCounts GlobalFilterCounts()
{
    const TFilter& filter = Profile().Filter();
    return {filter.ExclusionFilter().FilteredOutCount(), filter.FilterInfo().ContentInfo().Count()};
}

// Border and gradient are switched off so that the panel paints only its flat background colour.
TKIVPanel* MakePanel(QWidget* parent, const char* name, TColor color)
{
    auto* panel = NewNamed<TKIVPanel>(parent, name);
    panel->SetBgColor(color);
    panel->Border().SetEnabled(false);
    panel->Gradient().SetEnabled(false);
    return panel;
}

} // namespace

// Q_INIT_RESOURCE cannot be expanded inside a namespace, hence this global helper. The constructor
// calls it before BuildControls so that the ":/ui/images/" paths resolve.
static void InitStatusBarResources()
{
    Q_INIT_RESOURCE(frmStatusBar);
}

TFormStatusBar::TFormStatusBar(QWidget* AParent) : QWidget(AParent)
{
    InitStatusBarResources();
    setObjectName(QStringLiteral("FormStatusBar"));
    LanguageManager().Add(
        {QString::fromUtf8(txtFilter), QString::fromUtf8(txtOneNote), QString::fromUtf8(txtWidthWarning)});
    // The system font is applied to a copy of the widget's font and then set back, so children
    // built afterwards inherit it.
    QFont systemFont = font();
    SetSystemFont(systemFont);
    setFont(systemFont);

    // Controls must exist before the bar is placed in its host, because the resize that placement
    // causes runs resizeEvent and ArrangeRight.
    BuildControls();
    PlaceInHost(this);

    // Both registrations are undone in the destructor; until then OnMessage and OnStateChanged can
    // be called at any time.
    ActionHandler().AddReceiver(this);
    Messenger().AddReceiver(this);
    btnCancel->setVisible(false);
    // Created only after BuildControls because it takes the progress image and the description
    // label. Until this line, UpdateTextColors skips the display.
    FHintDisplay = std::make_unique<THintDisplay>(imgProgress, lblDescr);
    show();
}

TFormStatusBar::~TFormStatusBar()
{
    ActionHandler().RemoveReceiver(this);
    Messenger().RemoveReceiver(this);
    // Destroys the hint display explicitly, after unregistering, while the two labels it was given
    // are still alive.
    FHintDisplay.reset();
}

void TFormStatusBar::BuildControls()
{
    PlaceControl(*this, DesignRect(0, 0, DesignWidth, DesignHeight));

    // KIVPanel1 is the line above the status panel; resizeEvent gives both panels their geometry.
    KIVPanel1 = MakePanel(this, "KIVPanel1", LineColor);
    pnlStatus = MakePanel(this, "pnlStatus", StatusColor);

    imgProgress = NewNamed<QLabel>(pnlStatus, "imgProgress");
    PlaceControl(*imgProgress, DesignRect(0, 1, ProgressWidth, ProgressHeight));
    imgProgress->setAlignment(Qt::AlignCenter);

    lblDescr = NewNamed<TKIVLabel>(pnlStatus, "lblDescr");
    lblDescr->SetKind(TKIVLabel::lkDescription);
    lblDescr->SetFontColor(DescrColor);
    lblDescr->SetCaption(QStringLiteral("--------"));
    // Starts at x 63, just right of the 56-wide progress image.
    PlaceControl(*lblDescr, DesignRect(63, 1, 300, ProgressHeight));

    pnlFilter = MakePanel(pnlStatus, "pnlFilter", StatusColor);
    // The x of 0 is only a start value: ArrangeRight moves the panel to the right and fixes its
    // height.
    PlaceControl(*pnlFilter, DesignRect(0, 0, FilterWidth, DesignHeight - LineHeight));
    imgFilterCount = NewNamed<QLabel>(pnlFilter, "imgFilterCount");
    PlaceControl(*imgFilterCount, DesignRect(4, 5, 16, 16));
    imgFilterCount->setPixmap(QIcon(QStringLiteral(":/ui/images/filter.svg")).pixmap(imgFilterCount->size()));
    imgFilterCount->setScaledContents(true);
    lblFilterCount = NewNamed<TKIVLabel>(pnlFilter, "lblFilterCount");
    lblFilterCount->SetCaption(QString::fromUtf8(txtFilter));
    lblFilterCount->SetAutoSize(false);
    lblFilterCount->SetHorzTextPadding(3);
    // The label starts at 22, right of the 16-wide icon at x 4, and fills the rest of the panel:
    // 140 - 22 = 118.
    PlaceControl(*lblFilterCount, DesignRect(22, 1, FilterWidth - 22, ProgressHeight));

    pnlWarnings = MakePanel(pnlStatus, "pnlWarnings", StatusColor);
    PlaceControl(*pnlWarnings, DesignRect(0, 0, WarningsWidth, DesignHeight - LineHeight));
    // Stays hidden until msgColumnsWiderThanPage arrives.
    pnlWarnings->setVisible(false);
    // This list's size is scaled, unlike the 16x16 cancel list and the 28x16 switch lists below.
    imglWarning = new TImageList(ScaleValue(WarningSize), ScaleValue(WarningSize), this);
    imglWarning->setObjectName(QStringLiteral("imglWarning"));
    imglWarning->Add(QStringLiteral(":/ui/images/warning.svg"));
    imgWarning = NewNamed<TKIVCmdImage>(pnlWarnings, "imgWarning");
    PlaceControl(*imgWarning, DesignRect(4, 3, WarningSize, WarningSize));
    imgWarning->SetSymbols(imglWarning);
    imgWarning->SetImageIndex(0);
    imgWarning->setCursor(Qt::PointingHandCursor);
    // The icon and the link both open the same warning.
    imgWarning->OnClick = [this](QObject*) { lblWarningsClick(); };
    lblWarnings = NewNamed<TKIVLabel>(pnlWarnings, "lblWarnings");
    lblWarnings->SetKind(TKIVLabel::lkLink);
    lblWarnings->SetCaption(QString::fromUtf8(txtOneNote));
    lblWarnings->SetAutoSize(false);
    lblWarnings->SetHorzTextPadding(3);
    lblWarnings->SetTabStop(true);
    lblWarnings->OnClick = [this](QObject*) { lblWarningsClick(); };
    // Starts at 26 (4 + 20 + 2) and is 120 - 28 = 92 wide.
    PlaceControl(*lblWarnings, DesignRect(26, 1, WarningsWidth - 28, ProgressHeight));

    ImageList1 = new TImageList(16, 16, this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    ImageList1->Add(QStringLiteral(":/ui/images/cancel.svg"));
    btnCancel = NewNamed<TKIVButton>(pnlStatus, "btnCancel");
    // Its x is set by ArrangeRight. Autosize can change its width after a caption change, so
    // OnSizeChanged rearranges the row, because placing depends on each widget's width.
    PlaceControl(*btnCancel, DesignRect(0, 2, 120, ButtonHeight));
    btnCancel->SetFontColor(0xFFFFFF);
    TGradients dark;
    // All three states get the same two colours first; the hover end and the pressed start are
    // then changed separately.
    for (TGradient* g : {&dark.Inactive(), &dark.Active(), &dark.Down()}) {
        g->SetStartColor(0x8C7A64);
        g->SetEndColor(0x705A4A);
    }
    dark.Active().SetEndColor(0x806A5A);
    dark.Down().SetStartColor(0x705A4A);
    btnCancel->SetGradients(dark);
    btnCancel->ImgInfo().SetImages(ImageList1);
    btnCancel->ImgInfo().SetInactiveIndex(0);
    btnCancel->ImgInfo().SetActiveIndex(0);
    btnCancel->ImgInfo().SetDisabledIndex(0);
    btnCancel->SetAutosize(true);
    btnCancel->SetCaption(QString::fromUtf8(txtCancel));
    btnCancel->OnClick = [this](QObject*) { btnCancelClick(); };
    btnCancel->OnSizeChanged = [this](QObject*) { ArrangeRight(); };

    KIVCheckBoxStyler1 = new TKIVCheckBoxStyler(this);
    KIVCheckBoxStyler1->setObjectName(QStringLiteral("KIVCheckBoxStyler1"));
    for (TBorders* borders : {&KIVCheckBoxStyler1->CheckedBorders(), &KIVCheckBoxStyler1->UncheckedBorders()})
        for (TBorder* border : {&borders->Active(), &borders->Inactive(), &borders->Down()})
            border->SetEnabled(false);
    for (TGradients* gradients :
         {&KIVCheckBoxStyler1->CheckedGradients(), &KIVCheckBoxStyler1->UncheckedGradients()}) {
        for (TGradient* g : {&gradients->Active(), &gradients->Inactive(), &gradients->Down()}) {
            g->SetEnabled(false);
            g->SetEndColor(StatusColor);
        }
    }
    imglChecked = new TImageList(28, 16, this);
    imglChecked->setObjectName(QStringLiteral("imglChecked"));
    imglChecked->Add(QStringLiteral(":/ui/images/switch-on.svg"));
    imglUnchecked = new TImageList(28, 16, this);
    imglUnchecked->setObjectName(QStringLiteral("imglUnchecked"));
    imglUnchecked->Add(QStringLiteral(":/ui/images/switch-off.svg"));
    chkRealTimePreview = NewNamed<TKIVImgCheckBox>(pnlStatus, "chkRealTimePreview");
    PlaceControl(*chkRealTimePreview, DesignRect(0, 1, SwitchWidth, ProgressHeight));
    chkRealTimePreview->SetStyler(KIVCheckBoxStyler1);
    chkRealTimePreview->SetSymbols(imglChecked);
    chkRealTimePreview->SetSymbolsUnchecked(imglUnchecked);
    chkRealTimePreview->SetImageIndex(0);
    // A start value only; msgSettingsLoaded replaces it with the stored setting.
    chkRealTimePreview->SetChecked(true);
    chkRealTimePreview->OnClick = [this](QObject*) { chkRealTimePreviewClick(); };

    // Tab order: cancel, warning link, switch.
    setTabOrder(btnCancel, lblWarnings);
    setTabOrder(lblWarnings, chkRealTimePreview);
}

void TFormStatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // PlaceControl on the bar at the start of BuildControls can resize it before the panels exist.
    if (pnlStatus == nullptr || chkRealTimePreview == nullptr)
        return;                  // still being built
    const int line = LineHeight; // a border width: not scaled
    KIVPanel1->setGeometry(0, 0, width(), line);
    pnlStatus->setGeometry(0, line, width(), height() - line);
    // Must follow the status panel's resize, because ArrangeRight reads its width and height.
    ArrangeRight();
}

void TFormStatusBar::ArrangeRight()
{
    if (chkRealTimePreview == nullptr)
        return;
    // Example with unscaled widths and a 900-wide panel: the switch lands at 868, the counts at
    // 728, the warning at 608, and a 120-wide cancel button at 608 - 6 - 120 = 482.
    const int inner = pnlStatus->height();
    int right = pnlStatus->width();
    // Each call subtracts the widget's width from the running right edge and moves it there.
    // Centred widgets are placed vertically in the middle; the others keep their y.
    auto place = [&](QWidget* widget, bool centred) {
        right -= widget->width();
        widget->move(right, centred ? (inner - widget->height()) / 2 : widget->y());
    };
    place(chkRealTimePreview, true);
    // The panels get the inner height before placing, so that they fill the status panel from top
    // to bottom.
    pnlFilter->setFixedHeight(inner);
    place(pnlFilter, false);
    pnlWarnings->setFixedHeight(inner);
    // The warning sits one pixel left of the filter panel's left edge, that is, at
    // its left side; it keeps its place while shown.
    if (pnlWarnings->isVisibleTo(this))
        place(pnlWarnings, false);
    // The extra gap is used only before the cancel button.
    if (btnCancel->isVisibleTo(this)) {
        right -= ButtonGap;
        place(btnCancel, true);
    }
}

void TFormStatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The bar takes its colour from its host.
    if (event->type() == QEvent::PaletteChange && lblWarnings != nullptr)
        UpdateTextColors();
}

void TFormStatusBar::UpdateTextColors()
{
    // Dark when the parent colour's qGray value (0–255) is below 128.
    const bool dark = qGray(ColorToQColor(pnlStatus->ParentColor()).rgb()) < 128;
    TCustomLinkColors& colors = lblWarnings->CustomLinkColors();
    // Enabling the custom link colours lets the two values below replace the label's default link
    // colours.
    colors.SetEnabled(true);
    colors.SetInactive(dark ? LinkOnDark : LinkOnLight);
    colors.SetActive(dark ? LinkOnDarkActive : LinkOnLightActive);
    // Schedules a repaint so the new link colours appear without waiting for another event.
    lblWarnings->update();
    lblFilterCount->SetFontColor(dark ? CountsOnDark : CountsOnLight);
    // The description fades from its resting colour to dark text; on a dark bar
    // it fades to the counts' light colour instead.
    if (FHintDisplay)
        FHintDisplay->SetShownColor(dark ? CountsOnDark : THintDisplay::DarkShownColor);
}

void TFormStatusBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Colours and counts are recomputed on every showing, in case the palette or the counts
    // changed while the bar was hidden.
    UpdateTextColors();
    ShowCounts();
    // Stretches the description to the status panel's current height, leaving one pixel at the top
    // and one at the bottom.
    lblDescr->setGeometry(lblDescr->x(), 1, lblDescr->width(), pnlStatus->height() - 2);
}

void TFormStatusBar::SetHintText(const QString& AText)
{
    FHintText = AText;
    // Requires the hint display, which exists from the constructor on.
    FHintDisplay->SetNewHint(AText);
}

void TFormStatusBar::SetWritingText(const QString& AText)
{
    FHintDisplay->SetWritingText(AText);
}

void TFormStatusBar::SetFilterCountsSource(TFilterCountsSource ASource)
{
    // An empty function tests false in ShowCounts, which then falls back to GlobalFilterCounts.
    FFilterCounts = std::move(ASource);
}

QString TFormStatusBar::WarningText()
{
    return Translate(QString::fromUtf8(txtWidthWarning));
}

void TFormStatusBar::ShowCounts()
{
    // Example: with counts 3 and 5 and no translation, the caption reads "Filter: 3 / 5".
    const TFilterCounts counts = FFilterCounts ? FFilterCounts() : GlobalFilterCounts();
    lblFilterCount->SetCaption(Translate(QString::fromUtf8(txtFilter)) + QStringLiteral(": ") +
                               QString::number(counts.FilteredOut) + QStringLiteral(" / ") +
                               QString::number(counts.Removed));
}

void TFormStatusBar::OnMessage(const TMsgInfo& AMsg)
{
    switch (AMsg.Msg) {
    case msgFilterCountsChanged:
    // The caption includes translated text, so a language change must rebuild it.
    case msgLanguageChanged:
        ShowCounts();
        break;
    case msgColumnsWiderThanPage:
        // Acts only on the first of repeated width messages; the colours are set before the panel
        // first appears.
        if (!pnlWarnings->isVisibleTo(this)) {
            UpdateTextColors();
            pnlWarnings->setVisible(true);
            ArrangeRight();
        }
        break;
    case msgColumnsFitPage:
        pnlWarnings->setVisible(false);
        ArrangeRight();
        break;
    case msgSettingsLoaded:
        // FLoading makes chkRealTimePreviewClick return at once, so loading neither writes the
        // setting back nor requests a report.
        FLoading = true;
        chkRealTimePreview->SetChecked(Settings().RealtimePreview());
        chkRealTimePreviewClick(); // as the switch's own click on a set value: nothing
        FLoading = false;
        break;
    default:
        break;
    }
}

void TFormStatusBar::OnStateChanged()
{
    FHintDisplay->SetNewProgressEvent();
    // A scan counts as running while the action to execute is actAddItems.
    const bool scanning = ActionStates().ActionToExecute() == actAddItems;
    // The hint display hears of every state change, but the row is rearranged only when the
    // button's visibility actually flips.
    if (btnCancel->isVisibleTo(this) != scanning) {
        btnCancel->setVisible(scanning);
        ArrangeRight();
    }
}

void TFormStatusBar::btnCancelClick()
{
    // Only plans the cancel action; the scheduler carries it out later.
    ActionStates().CancelAddItems().MarkAsPlanned();
}

void TFormStatusBar::lblWarningsClick()
{
    UiServices().ShowWarning(window(), WarningText());
}

void TFormStatusBar::chkRealTimePreviewClick()
{
    if (FLoading)
        return;
    Settings().SetRealtimePreview(chkRealTimePreview->Checked());
    // A report is requested only when the switch is turned on; turning it off just stores the
    // setting.
    if (chkRealTimePreview->Checked())
        RequestReport();
}
