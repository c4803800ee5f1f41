#include "ui/frmDisplay.h"

#include "controls/KIVCmdImage.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uActionHandler.h"
#include "engine/uColumns.h"
#include "engine/uDisplay.h"
#include "engine/uProfile.h"
#include "platform/widgets/ImageList.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/uFormAccess.h"

#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace {

const QString txtChoose = QStringLiteral("Wählen");
const QString txtFont = QStringLiteral("Schriftart:");
const QString txtFrame = QStringLiteral("Rahmen:");
const QString txtBackground = QStringLiteral("Hintergrundfarbe:");
const QString txtInfo =
    QStringLiteral("Einen oder mehrere Listeneinträge auswählen, um die Einstellmöglichkeiten zu sehen");

constexpr TColor PageColor = 0xFBF8F4;
constexpr TColor BoxLineColor = 0xDED5CD;
constexpr TColor SwatchLineColor = 0x808080;
constexpr TColor HeadingColor = 0x786258;

// The swatch colours shown for a mixed or empty selection and for clNone.
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;

// The symbols of the image list by index (3 and 4 are not used by the editor).
enum {
    symBold = 0,
    symItalic = 1,
    symUnderline = 2,
    symBottomLine = 5,
    symTopLine = 6,
    symLeftLine = 7,
    symRightLine = 8
};

TKIVPanel* NewBox(QWidget* AParent, const char* AName, const TScaleGeometry& ADesign)
{
    auto* panel = new TKIVPanel(AParent);
    panel->setObjectName(QLatin1String(AName));
    panel->SetBgColor(PageColor);
    panel->SetUseParentColor(false);
    panel->Gradient().SetEnabled(false);
    panel->Border().SetEnabled(true);
    panel->Border().SetRounded(true);
    panel->Border().SetColor(BoxLineColor);
    PlaceControl(*panel, ADesign);
    return panel;
}

TKIVLabel* NewHeading(QWidget* AParent, const char* AName, const QString& ACaption,
                      const TScaleGeometry& ADesign)
{
    auto* label = new TKIVLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    QFont font = AParent->font();
    font.setBold(true);
    label->SetFont(font);
    label->SetFontColor(HeadingColor);
    label->SetCaption(ACaption);
    label->SetHorzTextPadding(0);
    PlaceControl(*label, ADesign);
    return label;
}

TKIVPanel* NewSwatch(QWidget* AParent, const char* AName, const TScaleGeometry& ADesign)
{
    auto* swatch = new TKIVPanel(AParent);
    swatch->setObjectName(QLatin1String(AName));
    swatch->SetBgColor(clWhite);
    swatch->SetUseParentColor(false);
    swatch->Gradient().SetEnabled(false);
    swatch->Border().SetEnabled(true);
    swatch->Border().SetRounded(false);
    swatch->Border().SetColor(SwatchLineColor);
    swatch->setCursor(Qt::PointingHandCursor);
    PlaceControl(*swatch, ADesign);
    return swatch;
}

TKIVLabel* NewLink(QWidget* AParent, const char* AName, const TScaleGeometry& ADesign)
{
    auto* link = new TKIVLabel(AParent);
    link->setObjectName(QLatin1String(AName));
    link->SetFont(AParent->font());
    link->SetKind(TCustomKIVLabel::lkLink);
    link->SetCaption(QStringLiteral("-"));
    link->SetHorzTextPadding(2);
    link->SetTabStop(true);
    PlaceControl(*link, ADesign);
    return link;
}

TKIVImgCheckBox* NewToggle(QWidget* AParent, const char* AName, TImageList* ASymbols, int AIndex,
                           TKIVCheckBoxStyler* AStyler, const TScaleGeometry& ADesign)
{
    auto* box = new TKIVImgCheckBox(AParent);
    box->setObjectName(QLatin1String(AName));
    box->SetStyler(AStyler);
    box->SetSymbols(ASymbols);
    box->SetImageIndex(AIndex);
    box->SetTabStop(true);
    box->Loaded();
    PlaceControl(*box, ADesign);
    return box;
}

QComboBox* NewCombo(QWidget* AParent, const char* AName, const TScaleGeometry& ADesign)
{
    auto* box = new QComboBox(AParent);
    box->setObjectName(QLatin1String(AName));
    box->setEditable(true);
    // Typed text only selects an entry; it never becomes one.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    PlaceControl(*box, ADesign);
    return box;
}

/// The value all displays share, or none when they differ or there are none.
template <typename T, typename F> std::optional<T> Shared(const QList<TDisplay*>& ADisplays, F AValueOf)
{
    if (ADisplays.isEmpty())
        return std::nullopt;
    const T first = AValueOf(*ADisplays.first());
    for (const TDisplay* display : ADisplays)
        if (!(AValueOf(*display) == first))
            return std::nullopt;
    return first;
}

/// The entry the typed text of an editable box names (any letter case), selected
/// in the box; -1 when it names none, and then the box shows its entry again.
int TypedEntry(QComboBox* ABox)
{
    const QSignalBlocker blocker(ABox);
    const QString text = ABox->lineEdit()->text();
    const int index = text.isEmpty() ? -1 : ABox->findText(text, Qt::MatchFixedString);
    if (index < 0) {
        ABox->lineEdit()->setText(ABox->currentIndex() >= 0 ? ABox->itemText(ABox->currentIndex())
                                                            : QString());
        return -1;
    }
    ABox->setCurrentIndex(index);
    ABox->lineEdit()->setText(ABox->itemText(index));
    return index;
}

void SetChecked(TKIVImgCheckBox* ABox, bool AValue)
{
    const QSignalBlocker blocker(ABox);
    ABox->SetChecked(AValue);
}

} // namespace

static void InitFormResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(FormDisplay);
        return true;
    }();
    (void)done;
}

TFormDisplay::TFormDisplay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormDisplay"));
    QFont font;
    SetSystemFont(font);
    setFont(font);
    LanguageManager().Add(txtChoose);
    BuildComponents();
    if (FormParentFor(objectName()))
        PlaceInHost(this);
    Messenger().AddReceiver(this);
    show();
}

TFormDisplay::~TFormDisplay()
{
    Messenger().RemoveReceiver(this);
    // A focused box's edit finishes editing while the base class destroys it.
    for (QComboBox* box : {cbFontNames, cbFontSizes})
        disconnect(box->lineEdit(), nullptr, this, nullptr);
}

void TFormDisplay::BuildComponents()
{
    InitFormResources();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(PageColor));
    setPalette(palette);
    setMinimumSize(ScaleValue(DisplayEditorMinWidth), ScaleValue(268));

    imlSymbols = new TImageList(16, 16, this);
    imlSymbols->setObjectName(QStringLiteral("imlSymbols"));
    QPixmap unused(16, 16);
    unused.fill(Qt::transparent);
    for (const char* file : {"DisplayBold", "DisplayItalic", "DisplayUnderline", "", "", "DisplayLineBottom",
                             "DisplayLineTop", "DisplayLineLeft", "DisplayLineRight"}) {
        if (*file)
            imlSymbols->Add(QStringLiteral(":/ui/images/%1.svg").arg(QLatin1String(file)));
        else
            imlSymbols->AddPixmap(unused);
    }
    stCheckBoxes = new TKIVCheckBoxStyler(this);
    stCheckBoxes->setObjectName(QStringLiteral("stCheckBoxes"));

    // Font box: name and size, the three style toggles, the font colour.
    pnlFont = NewBox(this, "pnlFont", {.Left = 0, .Top = 0, .Width = 300, .Height = 118});
    lblFont = NewHeading(pnlFont, "lblFont", txtFont, {.Left = 10, .Top = 6, .Width = 280, .Height = 20});
    cbFontNames = NewCombo(pnlFont, "cbFontNames", {.Left = 10, .Top = 30, .Width = 196, .Height = 28});
    cbFontSizes = NewCombo(pnlFont, "cbFontSizes", {.Left = 214, .Top = 30, .Width = 76, .Height = 28});
    for (const int size : FontSizes)
        cbFontSizes->addItem(QString::number(size));
    chkBold = NewToggle(pnlFont, "chkBold", imlSymbols, symBold, stCheckBoxes,
                        {.Left = 10, .Top = 70, .Width = 28, .Height = 28});
    chkItalic = NewToggle(pnlFont, "chkItalic", imlSymbols, symItalic, stCheckBoxes,
                          {.Left = 42, .Top = 70, .Width = 28, .Height = 28});
    chkUnderline = NewToggle(pnlFont, "chkUnderline", imlSymbols, symUnderline, stCheckBoxes,
                             {.Left = 74, .Top = 70, .Width = 28, .Height = 28});
    pnlFontColor = NewSwatch(pnlFont, "pnlFontColor", {.Left = 122, .Top = 75, .Width = 18, .Height = 18});
    lblFontColor = NewLink(pnlFont, "lblFontColor", {.Left = 146, .Top = 72, .Width = 144, .Height = 24});

    // Frame box: the four line toggles and the frame colour.
    pnlBorder = NewBox(this, "pnlBorder", {.Left = 0, .Top = 124, .Width = 300, .Height = 76});
    lblBorder =
        NewHeading(pnlBorder, "lblBorder", txtFrame, {.Left = 10, .Top = 6, .Width = 280, .Height = 20});
    chkBottomLine = NewToggle(pnlBorder, "chkBottomLine", imlSymbols, symBottomLine, stCheckBoxes,
                              {.Left = 10, .Top = 34, .Width = 28, .Height = 28});
    chkTopLine = NewToggle(pnlBorder, "chkTopLine", imlSymbols, symTopLine, stCheckBoxes,
                           {.Left = 42, .Top = 34, .Width = 28, .Height = 28});
    chkLeftLine = NewToggle(pnlBorder, "chkLeftLine", imlSymbols, symLeftLine, stCheckBoxes,
                            {.Left = 74, .Top = 34, .Width = 28, .Height = 28});
    chkRightLine = NewToggle(pnlBorder, "chkRightLine", imlSymbols, symRightLine, stCheckBoxes,
                             {.Left = 106, .Top = 34, .Width = 28, .Height = 28});
    pnlFrameColor =
        NewSwatch(pnlBorder, "pnlFrameColor", {.Left = 154, .Top = 39, .Width = 18, .Height = 18});
    lblFrameColor = NewLink(pnlBorder, "lblFrameColor", {.Left = 178, .Top = 36, .Width = 112, .Height = 24});

    // Background box: the background colour.
    pnlBg = NewBox(this, "pnlBg", {.Left = 0, .Top = 206, .Width = 300, .Height = 62});
    lblBg = NewHeading(pnlBg, "lblBg", txtBackground, {.Left = 10, .Top = 6, .Width = 280, .Height = 20});
    pnlBgColor = NewSwatch(pnlBg, "pnlBgColor", {.Left = 10, .Top = 33, .Width = 18, .Height = 18});
    lblBgColor = NewLink(pnlBg, "lblBgColor", {.Left = 34, .Top = 30, .Width = 256, .Height = 24});

    lblInfo = new TKIVLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->SetKind(TCustomKIVLabel::lkDescription);
    QFont infoFont = font();
    infoFont.setItalic(true);
    lblInfo->SetFont(infoFont);
    lblInfo->SetWordWrap(true);
    lblInfo->SetVertAlignment(vaTop);
    lblInfo->SetHorzTextPadding(ScaleValue(10));
    lblInfo->SetVertTextPadding(ScaleValue(10));
    lblInfo->SetColor(PageColor);
    lblInfo->SetCaption(txtInfo);

    // The keyboard walks the boxes in visual order.
    const QList<QWidget*> tabOrder{cbFontNames,  cbFontSizes,  chkBold,       chkItalic,
                                   chkUnderline, lblFontColor, chkBottomLine, chkTopLine,
                                   chkLeftLine,  chkRightLine, lblFrameColor, lblBgColor};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // User choices only: the editor selects entries itself when it is shown.
    connect(cbFontNames, &QComboBox::activated, this, &TFormDisplay::cbFontNamesActivated);
    connect(cbFontSizes, &QComboBox::activated, this, &TFormDisplay::cbFontSizesActivated);
    connect(cbFontNames->lineEdit(), &QLineEdit::editingFinished, this, &TFormDisplay::FontNameTyped);
    connect(cbFontSizes->lineEdit(), &QLineEdit::editingFinished, this, &TFormDisplay::FontSizeTyped);
    for (TKIVImgCheckBox* box : {chkBold, chkItalic, chkUnderline})
        box->OnClick = [this, box](QObject*) { StyleClick(box); };
    for (TKIVImgCheckBox* box : {chkBottomLine, chkTopLine, chkLeftLine, chkRightLine})
        box->OnClick = [this, box](QObject*) { LineClick(box); };
    lblFontColor->OnClick = [this](QObject*) { ChooseFontColor(); };
    lblFrameColor->OnClick = [this](QObject*) { ChooseFrameColor(); };
    lblBgColor->OnClick = [this](QObject*) { ChooseBgColor(); };
    for (TKIVPanel* swatch : {pnlFontColor, pnlFrameColor, pnlBgColor})
        swatch->installEventFilter(this);

    RefreshControls();
}

void TFormDisplay::LoadSettings(const TPageElements& APageElements)
{
    if (APageElements.Contains(peFileInfo)) {
        FDisplayTypes = TDisplayTypes{dspFileProperties, dspPageElement};
        FFileProperties = {};
        const TColumnInfoList& columns = Profile().Columns();
        for (int i = 0; i < columns.Count(); ++i)
            FFileProperties.Include(columns[i].Kind());
    } else {
        FDisplayTypes = TDisplayTypes{dspPageElement};
        FFileProperties = {};
    }
    FPageElements = APageElements;
    RefreshControls();
}

void TFormDisplay::LoadSettings(const TFileProperties& AFileProperties)
{
    FDisplayTypes = TDisplayTypes{dspFileProperties};
    FFileProperties = AFileProperties;
    FPageElements = {};
    RefreshControls();
}

void TFormDisplay::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg == msgOutputTypeOrPageChanged)
        setVisible(ExportCapabilities(Profile().ExportType()).Contains(ecStyles));
    else if (AMsg.Msg == msgLanguageChanged && FLinksSet)
        SetLinkCaptions();
}

QList<TDisplay*> TFormDisplay::Selection() const
{
    QList<TDisplay*> result;
    if (FDisplayTypes.Contains(dspPageElement))
        for (const TPageElement element : FPageElements.Members())
            result.append(&Profile().GetPeInfo(element).Display());
    if (FDisplayTypes.Contains(dspFileProperties))
        for (const TFileProperty kind : FFileProperties.Members())
            if (TColumnInfo* column = Profile().Columns().FindByKind(kind))
                result.append(&column->Display());
    return result;
}

void TFormDisplay::RefreshControls()
{
    FLoading = true;
    const QList<TDisplay*> displays = Selection();

    const auto name = Shared<QString>(displays, [](const TDisplay& d) { return d.Font().Name(); });
    {
        const QSignalBlocker blocker(cbFontNames);
        cbFontNames->setCurrentIndex(name ? cbFontNames->findText(*name, Qt::MatchFixedString) : -1);
    }

    const auto size = Shared<int>(displays, [](const TDisplay& d) { return d.Font().Size(); });
    {
        const QSignalBlocker blocker(cbFontSizes);
        cbFontSizes->setCurrentIndex(size ? cbFontSizes->findText(QString::number(*size), Qt::MatchExactly)
                                          : -1);
    }

    const auto style = Shared<TFontStyles>(displays, [](const TDisplay& d) { return d.Font().Style(); });
    SetChecked(chkBold, style && style->Contains(fsBold));
    SetChecked(chkItalic, style && style->Contains(fsItalic));
    SetChecked(chkUnderline, style && style->Contains(fsUnderline));

    const auto fontColor = Shared<TColor>(displays, [](const TDisplay& d) { return d.Font().Color(); });
    pnlFontColor->SetBgColor(fontColor && *fontColor != clNone ? *fontColor : clBlack);

    const auto frame = Shared<TFrame>(displays, [](const TDisplay& d) { return d.Frame(); });
    SetChecked(chkBottomLine, frame && frame->Contains(linBottom));
    SetChecked(chkTopLine, frame && frame->Contains(linTop));
    SetChecked(chkLeftLine, frame && frame->Contains(linLeft));
    SetChecked(chkRightLine, frame && frame->Contains(linRight));

    const auto frameColor = Shared<TColor>(displays, [](const TDisplay& d) { return d.FrameColor(); });
    pnlFrameColor->SetBgColor(!frameColor ? clBlack : *frameColor == clNone ? clGray : *frameColor);

    const auto bgColor = Shared<TColor>(displays, [](const TDisplay& d) { return d.BgColor(); });
    pnlBgColor->SetBgColor(bgColor && *bgColor != clNone ? *bgColor : clWhite);

    CoverWithInfo();
    FLoading = false;
}

void TFormDisplay::CoverWithInfo()
{
    const bool nothingSelected = FFileProperties.Empty() && FPageElements.Empty();
    // The covered boxes take no keyboard focus and no change either.
    for (TKIVPanel* box : {pnlFont, pnlBorder, pnlBg})
        box->setEnabled(!nothingSelected);
    lblInfo->setVisible(nothingSelected);
    if (nothingSelected) {
        lblInfo->setGeometry(rect());
        lblInfo->raise();
    }
}

void TFormDisplay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is no new showing.
    if (event->spontaneous())
        return;
    {
        const QSignalBlocker blocker(cbFontNames);
        cbFontNames->clear();
        cbFontNames->addItems(QFontDatabase::families());
        int index = cbFontNames->findText(font().family(), Qt::MatchFixedString);
        if (index < 0)
            index = cbFontNames->findText(QStringLiteral("Arial"), Qt::MatchFixedString);
        if (index < 0 && cbFontNames->count() > 0)
            index = 0;
        cbFontNames->setCurrentIndex(index);
    }
    {
        const QSignalBlocker blocker(cbFontSizes);
        cbFontSizes->setCurrentIndex(
            cbFontSizes->findText(QString::number(font().pointSize()), Qt::MatchExactly));
    }
    SetLinkCaptions();
}

void TFormDisplay::SetLinkCaptions()
{
    const QString caption = Translate(txtChoose) + QStringLiteral("...");
    for (TKIVLabel* link : {lblFontColor, lblFrameColor, lblBgColor})
        link->SetCaption(caption);
    FLinksSet = true;
}

void TFormDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (lblInfo->isVisible())
        lblInfo->setGeometry(rect());
}

bool TFormDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* swatch = qobject_cast<QWidget*>(watched);
        if (swatch && swatch->isEnabled() && mouse->button() == Qt::LeftButton &&
            swatch->rect().contains(mouse->position().toPoint())) {
            if (watched == pnlFontColor)
                ChooseFontColor();
            else if (watched == pnlFrameColor)
                ChooseFrameColor();
            else if (watched == pnlBgColor)
                ChooseBgColor();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormDisplay::ApplyToSelection(const std::function<void(TDisplay&)>& AChange)
{
    for (TDisplay* display : Selection())
        AChange(*display);
}

void TFormDisplay::NotifyFormatChanged()
{
    if ((FDisplayTypes.Contains(dspPageElement) && FPageElements.Contains(peFileInfo)) ||
        (FDisplayTypes.Contains(dspFileProperties) && !FFileProperties.Empty()))
        ActionStates().UpdateFileIcons().MarkAsPlanned();
    if (FDisplayTypes.Contains(dspPageElement) && FPageElements.Contains(peFolderInfo))
        Messenger().InformReceivers(msgDisplayFormatChanged);
    RequestReportUnlessLoading();
}

void TFormDisplay::RequestReportUnlessLoading()
{
    if (!FLoading)
        RequestReport();
}

void TFormDisplay::cbFontNamesActivated(int AIndex)
{
    if (AIndex < 0)
        return;
    const QString name = cbFontNames->itemText(AIndex);
    ApplyToSelection([&name](TDisplay& d) { d.Font().SetName(name); });
    NotifyFormatChanged();
}

void TFormDisplay::cbFontSizesActivated(int AIndex)
{
    if (AIndex < 0)
        return;
    const int size = cbFontSizes->itemText(AIndex).toInt();
    ApplyToSelection([size](TDisplay& d) { d.Font().SetSize(size); });
    NotifyFormatChanged();
}

void TFormDisplay::FontNameTyped()
{
    const int index = TypedEntry(cbFontNames);
    if (index < 0)
        return;
    const QString name = cbFontNames->itemText(index);
    const QList<TDisplay*> displays = Selection();
    if (std::any_of(displays.begin(), displays.end(),
                    [&name](const TDisplay* d) { return d->Font().Name() != name; }))
        cbFontNamesActivated(index);
}

void TFormDisplay::FontSizeTyped()
{
    const int index = TypedEntry(cbFontSizes);
    if (index < 0)
        return;
    const int size = cbFontSizes->itemText(index).toInt();
    const QList<TDisplay*> displays = Selection();
    if (std::any_of(displays.begin(), displays.end(),
                    [size](const TDisplay* d) { return d->Font().Size() != size; }))
        cbFontSizesActivated(index);
}

void TFormDisplay::StyleClick(TKIVImgCheckBox* ABox)
{
    const TFontStyle style = ABox == chkBold ? fsBold : ABox == chkItalic ? fsItalic : fsUnderline;
    const bool on = ABox->Checked();
    ApplyToSelection([style, on](TDisplay& d) {
        TFontStyles styles = d.Font().Style();
        if (on)
            styles.Include(style);
        else
            styles.Exclude(style);
        d.Font().SetStyle(styles);
    });
    NotifyFormatChanged();
}

void TFormDisplay::LineClick(TKIVImgCheckBox* ABox)
{
    const TLine line = ABox == chkBottomLine ? linBottom
                       : ABox == chkTopLine  ? linTop
                       : ABox == chkLeftLine ? linLeft
                                             : linRight;
    const bool on = ABox->Checked();
    ApplyToSelection([line, on](TDisplay& d) {
        TFrame frame = d.Frame();
        if (on)
            frame.Include(line);
        else
            frame.Exclude(line);
        d.SetFrame(frame);
    });
    RequestReportUnlessLoading();
}

std::optional<TColor> TFormDisplay::ChooseSwatchColor(TKIVPanel* ASwatch)
{
    const std::optional<QColor> chosen = UiServices().ChooseColor(this, ColorToQColor(ASwatch->BgColor()));
    if (!chosen || !chosen->isValid())
        return std::nullopt;
    const TColor color = QColorToColor(*chosen);
    ASwatch->SetBgColor(color);
    return color;
}

void TFormDisplay::ChooseFontColor()
{
    if (const std::optional<TColor> color = ChooseSwatchColor(pnlFontColor)) {
        ApplyToSelection([&color](TDisplay& d) { d.Font().SetColor(*color); });
        RequestReportUnlessLoading();
    }
}

void TFormDisplay::ChooseFrameColor()
{
    if (const std::optional<TColor> color = ChooseSwatchColor(pnlFrameColor)) {
        ApplyToSelection([&color](TDisplay& d) { d.SetFrameColor(*color); });
        RequestReportUnlessLoading();
    }
}

void TFormDisplay::ChooseBgColor()
{
    if (const std::optional<TColor> color = ChooseSwatchColor(pnlBgColor)) {
        ApplyToSelection([&color](TDisplay& d) { d.SetBgColor(*color); });
        NotifyFormatChanged();
    }
}
