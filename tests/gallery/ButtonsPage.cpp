// The command links of the menu page, a dialog's button row and standard buttons
// with and without images; a label counts the clicks, for keyboard checks.
#include "GalleryPages.h"

#include "controls/KIVButton.h"
#include "controls/KIVCmdButton.h"
#include "platform/widgets/ImageList.h"
#include "rtl/Translation.h"

#include <QLabel>
#include <QPainter>

namespace {

/// A round icon with a white sign, drawn here: disabled grey, normal blue, hot orange.
QPixmap Icon(int size, const QColor& color, const QString& sign)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return pixmap;
}

/// Three images per sign, in the order disabled, normal, hot.
void AddIcons(TImageList& list, const QString& sign)
{
    list.AddPixmap(Icon(list.Width(), QColor(0xB0, 0xB0, 0xB0), sign));
    list.AddPixmap(Icon(list.Width(), QColor(0x2E, 0x6D, 0xB4), sign));
    list.AddPixmap(Icon(list.Width(), QColor(0xE0, 0x7A, 0x1F), sign));
}

/// The page's image lists, owned by the page.
struct TImageHolder : QObject {
    using QObject::QObject;
    TImageList Big{32, 32};
    TImageList Small{16, 16};
};

/// Translates the texts of every button below the page by their property names,
/// as the translation walk does for the program's windows.
void TranslateButtons(QWidget& page)
{
    for (QWidget* child : page.findChildren<QWidget*>()) {
        for (const char* name : {"Caption", "Description"}) {
            const QVariant text = child->property(name);
            if (text.isValid())
                child->setProperty(name, Translate(text.toString()));
        }
    }
}

void ButtonsPage(QWidget& page)
{
    page.setMinimumSize(960, 330);
    // The lists live as long as the page: the buttons do not own them.
    auto* holder = new TImageHolder(&page);
    TImageList* big = &holder->Big;
    TImageList* small = &holder->Small;
    for (const char* sign : {"?", "O", "↑"})
        AddIcons(*big, QString::fromUtf8(sign));
    for (const char* sign : {"P", "S", "↕"})
        AddIcons(*small, QString::fromUtf8(sign));

    auto* clicks = new QLabel(QStringLiteral("Klicks: -"), &page);
    clicks->setObjectName("lblButtonClicks");
    clicks->setGeometry(500, 290, 440, 24);
    auto counter = std::make_shared<int>(0);
    const auto report = [clicks, counter](QObject* sender) {
        ++*counter;
        clicks->setText(QStringLiteral("Klicks: %1, zuletzt %2").arg(*counter).arg(sender->objectName()));
    };

    struct Link {
        const char* name;
        const char* caption;
        const char* description;
        int firstImage;
        bool enabled;
    };
    const Link links[] = {
        {"btnHelp", "Hilfe...", "Hilfe zu Quillmere aufrufen", 0, true},
        {"btnOptions", "Optionen...", "Programmeinstellungen anpassen", 3, true},
        {"btnUpdate", "Auf Updates prüfen...", "Überprüfen, ob eine neue Version von Quillmere verfügbar ist",
         6, true},
        {"btnUpdateDisabled", "Auf Updates prüfen...",
         "Überprüfen, ob eine neue Version von Quillmere verfügbar ist", 6, false},
    };
    int top = 0;
    for (const Link& l : links) {
        auto* button = new TKIVCmdButton(&page);
        button->setObjectName(l.name);
        button->setGeometry(0, top, 330, 85);
        button->SetTabStop(true);
        button->SetCaption(QString::fromUtf8(l.caption));
        button->SetDescription(QString::fromUtf8(l.description));
        button->HoverInfo().SetImages(big);
        button->HoverInfo().SetDisabledIndex(l.firstImage);
        button->HoverInfo().SetInactiveIndex(l.firstImage + 1);
        button->HoverInfo().SetActiveIndex(l.firstImage + 2);
        button->setEnabled(l.enabled);
        button->OnClick = report;
        button->Loaded();
        top += l.enabled ? 85 : 0;
    }
    // The last link is narrow and low: its description is cut.
    auto* cut = new TKIVCmdButton(&page);
    cut->setObjectName("btnCutDescription");
    cut->setGeometry(350, 0, 200, 60);
    cut->SetTabStop(true);
    cut->SetCaption(QString::fromUtf8("Optionen..."));
    cut->SetDescription(QString::fromUtf8("Überprüfen, ob eine neue Version von Quillmere verfügbar ist"));
    cut->HoverInfo().SetImages(big);
    cut->HoverInfo().SetInactiveIndex(4);
    cut->HoverInfo().SetActiveIndex(5);
    cut->OnClick = report;
    cut->Loaded();
    // The disabled link sits beside the cut one.
    if (auto* disabled = page.findChild<TKIVCmdButton*>("btnUpdateDisabled"))
        disabled->setGeometry(350, 80, 330, 85);

    // A dialog's button row, right-aligned, 129 x 29 each.
    int left = 960 - 3 * 135;
    for (const char* name : {"btnOk", "btnAbort", "btnApply"}) {
        auto* button = new TKIVSingleCmdButton(&page);
        button->setObjectName(name);
        button->setGeometry(left, 200, 129, 29);
        button->SetTabStop(true);
        button->OnClick = report;
        left += 135;
    }
    page.findChild<TKIVSingleCmdButton*>("btnOk")->SetCaption("OK");
    page.findChild<TKIVSingleCmdButton*>("btnAbort")->SetCaption("Abbrechen");
    auto* apply = page.findChild<TKIVSingleCmdButton*>("btnApply");
    apply->SetCaption(QString::fromUtf8("Übernehmen"));
    apply->HoverInfo().SetImages(small);
    apply->HoverInfo().SetInactiveIndex(4);
    apply->HoverInfo().SetActiveIndex(5);
    apply->HoverInfo().SetDisabledIndex(3);

    // Standard buttons: with image, without image, disabled, and white text on a dark bar.
    struct Standard {
        const char* name;
        const char* caption;
        int image; // -1: no image list
        bool enabled;
    };
    const Standard standards[] = {
        {"btnSort", "Sortierung...", 7, true},
        {"btnPrint", "Drucken...", 1, true},
        {"btnSave", "Speichern...", -1, true},
        {"btnSaveDisabled", "Speichern...", 4, false},
    };
    left = 0;
    for (const Standard& s : standards) {
        auto* button = new TKIVButton(&page);
        button->setObjectName(s.name);
        button->move(left, 250);
        if (s.image >= 0) {
            button->ImgInfo().SetImages(small);
            button->ImgInfo().SetInactiveIndex(s.image);
            button->ImgInfo().SetActiveIndex(s.image + 1);
            button->ImgInfo().SetDisabledIndex(s.image - 1);
        }
        button->setEnabled(s.enabled);
        button->SetAutosize(true);
        button->SetCaption(QString::fromUtf8(s.caption));
        button->OnClick = report;
        left += button->width() + 10;
    }
    auto* bar = new QWidget(&page);
    bar->setObjectName("pnlDarkBar");
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0x4A, 0x5A, 0x70));
    bar->setPalette(pal);
    bar->setGeometry(0, 290, 300, 36);
    auto* cancel = new TKIVButton(bar);
    cancel->setObjectName("btnCancel");
    cancel->move(5, 5);
    cancel->SetFontColor(0xFFFFFF);
    TGradients dark;
    for (TGradient* g : {&dark.Inactive(), &dark.Active(), &dark.Down()}) {
        g->SetStartColor(0x8C7A64);
        g->SetEndColor(0x705A4A);
    }
    dark.Active().SetEndColor(0x806A5A);
    cancel->SetGradients(dark);
    cancel->SetAutosize(true);
    cancel->SetCaption("Vorgang abbrechen");
    cancel->OnClick = report;

    TranslateButtons(page);
}

const bool registered = RegisterGalleryPage("Buttons", &ButtonsPage);

} // namespace
