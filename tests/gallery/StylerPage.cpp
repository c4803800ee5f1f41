// The colour styler's looks: a dialog with the standard panels styled by
// UpdateDialogs, a top-tab pager in the styler's colours (with an image-only tab and
// a disabled one) and a left-tab pager at the PDF export page's sizes. Two
// transparent markers, "tabTopHot" and "tabLeftHot", lie over one tab of each pager
// so that --hover can make that tab hot.
#include "GalleryPages.h"

#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"
#include "ui/uStyler.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A dialog as the forms build it: the standard panels stacked without margins.
QWidget* BuildDialog(QWidget& page)
{
    auto* dialog = new QWidget(&page);
    dialog->setObjectName("frmStylerDialog");
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto addPanel = [&](const char* name, int stretch) {
        auto* panel = new TKIVPanel(dialog);
        panel->setObjectName(name);
        panel->SetBgColor(0xFFFFFF);
        column->addWidget(panel, stretch);
        return panel;
    };
    TKIVPanel* top = addPanel("pnlDialogTop", 0);
    auto* title = new TKIVLabel(top);
    title->setObjectName("lblDialogStatus");
    title->SetCaption("Ausgabetypen einrichten");
    title->setGeometry(ScaleValue(16), ScaleValue(14), ScaleValue(300), ScaleValue(25));
    addPanel("pnlDialogCenter", 1);
    // The line is designed without a border, so it shows in its colour alone.
    addPanel("pnlDialogBottomLine", 0)->Border().SetEnabled(false);
    addPanel("pnlDialogBottom", 0);
    // Design size of the export settings dialog's client area.
    dialog->setGeometry(10, 10, ScaleValue(619), ScaleValue(408));
    return dialog;
}

// The program's logo stand-in for the image-only tab (design 117 × 30).
QPixmap LogoImage()
{
    QPixmap logo(ScaleValue(117), ScaleValue(30));
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF0, 0xA0, 0x30));
    painter.drawEllipse(QRectF(2, 2, logo.height() - 4, logo.height() - 4));
    painter.setPen(QColor(0xFC, 0xFC, 0xFC));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(logo.height() / 2);
    painter.setFont(font);
    painter.drawText(QRect(logo.height(), 0, logo.width() - logo.height(), logo.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, "Quillmere");
    return logo;
}

// A transparent marker over one tab, for --hover; the strip still gets the pointer.
void MarkTab(TabPager& pager, int index, const char* name)
{
    auto* marker = new QWidget(pager.tabStrip());
    marker->setObjectName(name);
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    marker->setGeometry(
        QRect(pager.tabRect(index).topLeft() - pager.tabStrip()->pos(), pager.tabRect(index).size()));
}

TabPager* BuildPager(QWidget& page, TabPagerStyle* style, TabPager::TabPosition position,
                     const QStringList& captions)
{
    auto* pager = new TabPager(&page);
    pager->setTabPosition(position);
    pager->setPagerStyle(style);
    for (const QString& caption : captions) {
        auto* tab = new TabPagerPage(caption);
        tab->setObjectName("tbs" + QString(caption).remove(' '));
        // The page names itself, so a screenshot tells which page is shown.
        auto* label = new QLabel("Seite " + (caption.isEmpty() ? QString("Logo") : caption), tab);
        label->setStyleSheet("color: #FCFCFC");
        label->move(12, 10);
        pager->addPage(tab);
    }
    return pager;
}

void StylerPage(QWidget& page)
{
    TStyler styler;
    styler.UpdateDialogs({BuildDialog(page)});

    QFont tabFont;
    SetSystemFont(tabFont);

    // The main window's pager: tab height 29, rounding 4, tabs fitted to their content.
    auto* mainStyle = new TabPagerStyle(&page);
    styler.SetMainPagerStyler(mainStyle);
    styler.SetColorStyle(csDefault);
    mainStyle->TabFont = tabFont;
    mainStyle->Antialiased = IsClearTypeActive();
    mainStyle->TabThickness = ScaleValue(29);
    mainStyle->Rounding = 4;
    mainStyle->notifyChanged();
    TabPager* top = BuildPager(page, mainStyle, TabPager::TabPosition::Top, {"Menü", "", "Ausgabe", "Hilfe"});
    top->setObjectName("pcGalleryTop");
    top->page(1)->setObjectName("tbsActions");
    top->page(1)->setImage(LogoImage());
    top->setTabEnabled(3, false);
    top->setGeometry(ScaleValue(619) + 30, 10, 400, 200);
    MarkTab(*top, 2, "tabTopHot");
    // The strip starts with the focus, so that the keys can be tried at once.
    top->tabStrip()->setFocus();

    // The PDF export page's pager: tabs on the left, tab height 150 and width 24.
    auto* pdfStyle = new TabPagerStyle(&page);
    styler.SetMainPagerStyler(pdfStyle);
    styler.SetColorStyle(csDefault);
    pdfStyle->TabFont = tabFont;
    pdfStyle->Antialiased = IsClearTypeActive();
    pdfStyle->TabThickness = ScaleValue(150);
    pdfStyle->TabExtent = ScaleValue(24);
    pdfStyle->notifyChanged();
    TabPager* left = BuildPager(page, pdfStyle, TabPager::TabPosition::Left,
                                {"Beschreibung", "Seitenanzeige", "Erweitert"});
    left->setObjectName("pcGalleryLeft");
    left->setTabEnabled(2, false);
    left->setGeometry(ScaleValue(619) + 30, 230, 400, 150);
    MarkTab(*left, 1, "tabLeftHot");

    page.setMinimumSize(ScaleValue(619) + 440, ScaleValue(408) + 20);
}

const bool registered = RegisterGalleryPage("Styler", &StylerPage);

} // namespace
