/*
 * Builds the menu page: a fixed-width left column with three command buttons (help, options and
 * the update check), a right column with the logo, product title, version line and two web links,
 * and a bottom line over a status band. Each button's hover images come from SVG resources that
 * are recoloured once per state. The constructor registers the texts, builds the controls, places
 * the page in its host, subscribes to the messenger and then creates the downloader. VersionLine
 * writes the version line when the page is shown and on each language change. An update click
 * starts a download, and its callback UpdateCheckFinished picks which message to show.
 */
#include "ui/frmMenu.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uUser.h"
#include "platform/widgets/ImageList.h"
#include "rtl/AppDpi.h"
#include "rtl/AppVersion.h"
#include "rtl/ClientConnections.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Design sizes at 120 dpi.
constexpr int LeftWidth = 480;
constexpr int RightMaxWidth = 582;
constexpr int ButtonHeight = 85;
// ImageSize is the edge of each button image; the image list is created at ScaleValue(ImageSize)
// and FillButtonImages renders at the list's width.
constexpr int ImageSize = 32;
constexpr int LogoSize = 64;
constexpr int LineHeight = 2;
constexpr int StatusHeight = 28;

constexpr TColor RightColor = 0xFCFAF8;
constexpr TColor LineColor = 0xE3D9CF;
constexpr TColor StatusColor = 0xF3EEE7;
constexpr TColor TitleColor = 0x5E4A3A;
constexpr TColor LinkColor = 0xA65300;

const QString txtTitle = QStringLiteral("Hilfe & Programmeinstellungen");
const QString txtHelp = QStringLiteral("Hilfe...");
const QString txtHelpDescr = QStringLiteral("Hilfe zu Quillmere aufrufen");
const QString txtOptions = QStringLiteral("Optionen...");
const QString txtOptionsDescr = QStringLiteral("Programmeinstellungen anpassen");
const QString txtUpdate = QStringLiteral("Auf Updates prüfen...");
const QString txtUpdateDescr = QStringLiteral("Überprüfen, ob eine neue Version von Quillmere verfügbar ist");
const QString txtProduct = QStringLiteral("Quillmere");
const QString txtInfo = QStringLiteral("Info zu Quillmere");
const QString txtLinks = QStringLiteral("Links");
const QString txtHomepage = QStringLiteral("Quillmere Webseite besuchen");
const QString txtSupportPage = QStringLiteral("Technischer Support");

/// The symbol of one command link in the colours of its three states, each drawn
/// from our own artwork with its colour token replaced.
struct TSymbol {
    const char* File;
    const char* Active;
    const char* Inactive;
};
// One shared grey serves as the disabled image of every symbol, so all disabled buttons look
// alike.
constexpr const char* DisabledColor = "#B8B8B8";
// In the order of the image list: help, options, update (disabled, inactive and
// active image each).
constexpr TSymbol Symbols[] = {
    {":/ui/images/MenuHelp.svg", "#1F6FD0", "#5A86B8"},
    {":/ui/images/MenuOptions.svg", "#3D6690", "#6D8298"},
    {":/ui/images/MenuUpdate.svg", "#23934A", "#5C9270"},
};

// Replaces every "#COLOR" token in a copy of the SVG text, renders it into a transparent image of
// ASize times the device pixel ratio, then tags the pixmap with that ratio so it lays out at ASize
// logical pixels. For example, ASize 40 at ratio 1.5 gives a 60x60 image. The ratio is never below
// 1, and it is 1 when no QGuiApplication exists.
QPixmap RenderSymbol(const QByteArray& ASvg, const char* AColor, int ASize)
{
    QByteArray svg = ASvg;
    svg.replace("#COLOR", AColor);
    QSvgRenderer renderer(svg);
    const double ratio = qGuiApp ? std::max(1.0, qGuiApp->devicePixelRatio()) : 1.0;
    QImage image(QSize(qRound(ASize * ratio), qRound(ASize * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Appends three images per symbol in the order disabled, inactive, active, so symbol i takes
// indices 3i to 3i+2. NewCmdButton relies on this when called with first index 0, 3 or 6. A
// resource that fails to open still adds its three entries (rendered from empty SVG text), so the
// later indices stay aligned.
void FillButtonImages(TImageList& AList)
{
    for (const TSymbol& symbol : Symbols) {
        QFile file(QString::fromLatin1(symbol.File));
        const QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        for (const char* color : {DisabledColor, symbol.Inactive, symbol.Active})
            AList.AddPixmap(RenderSymbol(svg, color, AList.Width()));
    }
}

// Maps AFirstImage, AFirstImage+1 and AFirstImage+2 to the disabled, inactive and active hover
// images. Loaded is called only after every property is set.
TKIVCmdButton* NewCmdButton(QWidget* AParent, const char* AName, const QString& ACaption,
                            const QString& ADescription, TImageList* AImages, int AFirstImage)
{
    auto* button = new TKIVCmdButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetCaption(ACaption);
    button->SetDescription(ADescription);
    button->SetTabStop(true);
    button->HoverInfo().SetImages(AImages);
    button->HoverInfo().SetDisabledIndex(AFirstImage);
    button->HoverInfo().SetInactiveIndex(AFirstImage + 1);
    button->HoverInfo().SetActiveIndex(AFirstImage + 2);
    button->setFixedHeight(ScaleValue(ButtonHeight));
    button->Loaded();
    return button;
}

/// A bold title label in the window font plus APlus points, kept at that size.
TKIVLabel* NewTitle(QWidget* AParent, const char* AName, const QString& ACaption, const QFont& AFont,
                    double APlus)
{
    // After system font sizing is turned off, the enlarged font is applied again, so the extra
    // APlus points are the size that stays.
    QFont font = AFont;
    font.setPointSizeF(font.pointSizeF() + APlus);
    font.setBold(true);
    TKIVLabel* label = NewLabel(AParent, AName, ACaption, font);
    label->FontOptions().SetUseSystemFontSize(false);
    label->SetFont(font);
    label->SetFontColor(TitleColor);
    label->SetHorzTextPadding(0);
    return label;
}

// A clickable, tab-reachable link label that sizes itself to its caption.
TKIVLabel* NewLink(QWidget* AParent, const char* AName, const QString& ACaption, const QFont& AFont)
{
    TKIVLabel* link = NewLabel(AParent, AName, ACaption, AFont);
    link->SetKind(TCustomKIVLabel::lkLink);
    link->SetFontColor(LinkColor);
    link->SetHorzTextPadding(0);
    link->SetTabStop(true);
    link->SetAutoSize(true);
    return link;
}

} // namespace

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper stands outside the anonymous
// one.
static void InitMenuResources()
{
    Q_INIT_RESOURCE(FormMenu);
}

// The URL is chosen by page and by the options' language. The error box appears only when the
// shell refuses, and its text is translated at that moment.
bool ShowWebPage(QWidget* AParent, TWebPage APage)
{
    if (OpenWithShell(WebPageUrl(APage, Options().LanguageType())))
        return true;
    UiServices().ShowError(AParent, Translate(QString::fromUtf8(txtWebPageNotOpened)));
    return false;
}

TFormMenu::TFormMenu(QWidget* AParent) : QWidget(AParent)
{
    // The resources must be registered before BuildControls, which reads the button symbols and
    // the logo from ":/ui/images".
    InitMenuResources();
    setObjectName(QStringLiteral("FormMenu"));
    // Registers the three shared texts from the header for translation. The page's own title and
    // caption texts are not part of this call.
    LanguageManager().Add({QString::fromUtf8(txtUpToDate), QString::fromUtf8(txtVersion),
                           QString::fromUtf8(txtWebPageNotOpened)});
    QFont systemFont = font();
    SetSystemFont(systemFont);
    setFont(systemFont);
    SetBackground(*this, 0xFFFFFF);

    BuildControls();
    PlaceInHost(this);
    // The destructor removes this receiver again.
    Messenger().AddReceiver(this);
    show();
    // btnUpdateClick dereferences FHttpFile without a check, so the downloader must exist before
    // any click can arrive.
    FHttpFile = std::make_unique<THttpFileDownloader>();
}

TFormMenu::~TFormMenu()
{
    // Unregisters first, so that no language message reaches the page while it is being torn down.
    Messenger().RemoveReceiver(this);
    FHttpFile.reset();
}

// Rows from top to bottom: the two columns (stretch 1), a line, then the status band. In the
// columns, the left panel has a fixed width. The right panel stretches up to its maximum width,
// and the spacer between the two columns takes the rest.
void TFormMenu::BuildControls()
{
    imglButtons = new TImageList(ScaleValue(ImageSize), ScaleValue(ImageSize), this);
    imglButtons->setObjectName(QStringLiteral("imglButtons"));
    FillButtonImages(*imglButtons);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* columns = new QHBoxLayout();
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    rows->addLayout(columns, 1);

    pnlLeft = NewFlatPanel(this, "pnlLeft", 0xFFFFFF);
    pnlLeft->setFixedWidth(ScaleValue(LeftWidth));
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(ScaleValue(24), ScaleValue(24), ScaleValue(24), ScaleValue(16));
    left->setSpacing(ScaleValue(4));
    lblTitle = NewTitle(pnlLeft, "lblTitle", txtTitle, font(), 4);
    lblTitle->setFixedHeight(ScaleValue(36));
    left->addWidget(lblTitle);
    left->addSpacing(ScaleValue(12));
    // The image offsets 0, 3 and 6 select the help, options and update symbols in the order
    // FillButtonImages added them.
    btnHelp = NewCmdButton(pnlLeft, "btnHelp", txtHelp, txtHelpDescr, imglButtons, 0);
    btnHelp->OnClick = [](QObject*) { ShowHelp(); };
    left->addWidget(btnHelp);
    btnOptions = NewCmdButton(pnlLeft, "btnOptions", txtOptions, txtOptionsDescr, imglButtons, 3);
    btnOptions->OnClick = [](QObject*) { ShowOptionsDialog(-1); };
    left->addWidget(btnOptions);
    btnUpdate = NewCmdButton(pnlLeft, "btnUpdate", txtUpdate, txtUpdateDescr, imglButtons, 6);
    btnUpdate->OnClick = [this](QObject*) { btnUpdateClick(); };
    left->addWidget(btnUpdate);
    left->addStretch(1);
    columns->addWidget(pnlLeft);
    columns->addStretch(1);

    BuildRightColumn();
    columns->addWidget(pnlRight, 1);

    pnlBottomLine = NewFlatPanel(this, "pnlBottomLine", LineColor);
    pnlBottomLine->setFixedHeight(ScaleValue(LineHeight));
    rows->addWidget(pnlBottomLine);
    pnlStatus = NewFlatPanel(this, "pnlStatus", StatusColor);
    pnlStatus->setFixedHeight(ScaleValue(StatusHeight));
    rows->addWidget(pnlStatus);

    // The tab order is set only after BuildRightColumn, because the two link labels it names exist
    // only from then on.
    setTabOrder(btnHelp, btnOptions);
    setTabOrder(btnOptions, btnUpdate);
    setTabOrder(btnUpdate, lblHomepage);
    setTabOrder(lblHomepage, lblSupportPage);
}

// Places the controls at fixed design coordinates through DesignRect rather than with a layout.
// The right panel is held between 320 and RightMaxWidth design pixels.
void TFormMenu::BuildRightColumn()
{
    pnlRight = NewFlatPanel(this, "pnlRight", RightColor);
    pnlRight->setMaximumWidth(ScaleValue(RightMaxWidth));
    pnlRight->setMinimumWidth(ScaleValue(320));
    QWidget* right = pnlRight;
    const QFont font = this->font();

    imgLogo = new QLabel(right);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    PlaceControl(*imgLogo, DesignRect(32, 32, LogoSize, LogoSize));
    // The logo is rendered at the label's size, so this must follow PlaceControl, which gives the
    // label its scaled size.
    imgLogo->setPixmap(QIcon(QStringLiteral(":/ui/images/Logo.svg")).pixmap(imgLogo->size()));
    lblProduct = NewTitle(right, "lblProduct", txtProduct, font, 11);
    PlaceControl(*lblProduct, DesignRect(112, 32, 400, LogoSize));

    lblInfoDescr = NewTitle(right, "lblInfoDescr", txtInfo, font, 1);
    PlaceControl(*lblInfoDescr, DesignRect(32, 130, 480, 26));
    // The version line is written when the page is shown and on every change of
    // language, never at construction, so that it is not taken for a German text.
    lblVersion = NewLabel(right, "lblVersion", QString(), font);
    lblVersion->SetHorzTextPadding(0);
    PlaceControl(*lblVersion, DesignRect(32, 158, 480, 24));

    lblLinksDescr = NewTitle(right, "lblLinksDescr", txtLinks, font, 1);
    PlaceControl(*lblLinksDescr, DesignRect(32, 206, 480, 26));
    lblHomepage = NewLink(right, "lblHomepage", txtHomepage, font);
    PlaceControl(*lblHomepage, DesignRect(32, 234, 300, 24));
    lblHomepage->OnClick = [this](QObject*) { ShowWebPage(window(), TWebPage::Home); };
    lblSupportPage = NewLink(right, "lblSupportPage", txtSupportPage, font);
    PlaceControl(*lblSupportPage, DesignRect(32, 260, 300, 24));
    lblSupportPage->OnClick = [this](QObject*) { ShowWebPage(window(), TWebPage::Support); };
}

// Translates the German "Version" into the current language, then appends ": " and the program's
// own version string.
QString TFormMenu::VersionLine()
{
    return Translate(QString::fromUtf8(txtVersion)) + QStringLiteral(": ") + GetOwnVersionString();
}

void TFormMenu::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    lblVersion->SetCaption(VersionLine());
}

void TFormMenu::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg == msgLanguageChanged)
        RefreshMenuTexts();
}

void TFormMenu::RefreshMenuTexts()
{
    // The version line is rebuilt because its label word is translated by VersionLine, not by the
    // language walk.
    lblVersion->SetCaption(VersionLine());
    // The same word in both languages; the translation walk took it for the
    // alignment "Links" (left).
    lblLinksDescr->SetCaption(txtLinks);
}

// Each click issues a fresh download on the same downloader, and the callback that handles its
// answer is bound to this page.
void TFormMenu::btnUpdateClick()
{
    FHttpFile->DownloadFile(UpdateInfoUrl(), 0,
                            [this](THttpFileDownloader* ASender) { UpdateCheckFinished(ASender); });
}

// There are three outcomes: an empty or version-less answer gives the server-unreachable message;
// an available update with a higher version number gives the update notice; anything else gives
// the up-to-date message. For example, the server reports an available 2.1 and the program is 2.0:
// the notice appears. If the server reports an available 2.0 while the program is 2.0, the numbers
// are not greater and "up to date" appears.
void TFormMenu::UpdateCheckFinished(THttpFileDownloader* ASender)
{
    const QByteArray& content = ASender->Content();
    TUpdateInfo info;
    info.LoadFromString(content);
    // Content without a version (an error page served as a success) is no answer
    // either: saying "up to date" would be wrong.
    if (content.isEmpty() || !info.VersionInfo().Valid) {
        UiServices().ShowInformation(window(), Translate(QString::fromUtf8(txtServerUnreachable)));
        return;
    }
    // Both versions are compared as numbers from VersionToNumber, so the program's own version
    // string is parsed into the same record form first.
    const TVersionInfoRec own = ParseVersionString(GetOwnVersionString());
    if (info.UpdateState() == updAvailable && VersionToNumber(info.VersionInfo()) > VersionToNumber(own)) {
        ShowUpdateInfo(VersionToString(info.VersionInfo()),
                       Options().LanguageType() == lngEn ? info.StringsEn() : info.StringsDe());
        return;
    }
    UiServices().ShowInformation(window(), Translate(QString::fromUtf8(txtUpToDate)));
}
