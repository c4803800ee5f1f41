// The drop-down button: with and without icons, autosized, and its menu.
#include "GalleryPages.h"

#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "platform/widgets/ImageList.h"

#include <QPainter>
#include <QWidget>

namespace {

/// Keeps the page's image list alive as long as the page.
class TImageHolder : public QObject {
public:
    // Parented to the page, so the image list that the buttons receive by pointer is destroyed
    // with the page and not when the builder returns.
    explicit TImageHolder(QObject* parent) : QObject(parent) {}
    TImageList Images{16, 16};
};

// Fills a transparent 16 x 16 pixmap with a circle outlined in a darker shade of its colour; the
// circle at 2.5 with diameter 11 leaves 2.5 pixels on each side.
QPixmap Dot(QColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker(140));
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return pixmap;
}

// Appends one item and sets its ID, caption, kind and image, where -1 means no image; the item is
// returned so that callers can set more, such as the checked state or its sub-list.
TPmItemData* Add(TPmItemDataList& list, int id, const QString& caption, TPMItemKind kind = itkStandard,
                 int image = -1)
{
    TPmItemData* item = list.Add();
    item->SetID(id);
    item->SetCaption(caption);
    item->SetKind(kind);
    item->SetImageIndex(image);
    return item;
}

// The images 0, 1 and 2 follow the order in which DropDownButtonPage adds the green, blue and
// orange dots.
void FillUnits(TPmItemDataList& items)
{
    Add(items, 1, "Millimeter", itkStandard, 0);
    Add(items, 2, "Zentimeter", itkStandard, 1);
    Add(items, 3, "Zoll", itkStandard, 2);
}

TKIVDropDownButton* AddButton(QWidget& page, const char* name, QRect geometry)
{
    auto* button = new TKIVDropDownButton(&page);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

void DropDownButtonPage(QWidget& page)
{
    page.setMinimumSize(760, 110);
    auto* holder = new TImageHolder(&page);
    holder->Images.AddPixmap(Dot(QColor(0x30, 0x90, 0x40)));
    holder->Images.AddPixmap(Dot(QColor(0x20, 0x60, 0xC0)));
    holder->Images.AddPixmap(Dot(QColor(0xD0, 0x70, 0x20)));

    TKIVDropDownButton* plain = AddButton(page, "btnPlain", QRect(10, 10, 150, 25));
    FillUnits(plain->Items());
    // Although its items carry image indexes, this button gets no image list, unlike btnIcon.
    plain->SetTextId(2);

    TKIVDropDownButton* icon = AddButton(page, "btnIcon", QRect(180, 10, 150, 25));
    FillUnits(icon->Items());
    icon->SetImages(&holder->Images);
    icon->SetTextId(1);

    TKIVDropDownButton* fixed = AddButton(page, "btnFixed", QRect(350, 10, 100, 25));
    FillUnits(fixed->Items());
    // These caption settings give btnFixed its own caption and image 2, with AllowChange off; no
    // text ID is set on it.
    TCaptionSettings settings;
    settings.SetAllowChange(false);
    settings.SetCaption("Einheit");
    settings.SetImages(&holder->Images);
    settings.SetImageIndex(2);
    fixed->SetCaptionSettings(settings);
    fixed->SetAutosize(true);

    TKIVDropDownButton* autosized = AddButton(page, "btnAutosize", QRect(520, 10, 100, 25));
    FillUnits(autosized->Items());
    autosized->SetAutosize(true);
    autosized->SetTextId(2);

    // Only 110 wide, with one long caption and no autosize.
    TKIVDropDownButton* trimmed = AddButton(page, "btnTrimmed", QRect(10, 45, 110, 25));
    Add(trimmed->Items(), 1, "Ein sehr langer Eintrag");
    trimmed->SetTextId(1);

    TKIVDropDownButton* disabled = AddButton(page, "btnDisabled", QRect(180, 45, 150, 25));
    FillUnits(disabled->Items());
    disabled->SetTextId(3);
    disabled->setEnabled(false);

    // The button whose menu the click script opens: title, separator, submenu,
    // radio and check-box items.
    TKIVDropDownButton* menu = AddButton(page, "btnMenu", QRect(350, 45, 180, 25));
    menu->setObjectName("btnMenu");
    menu->SetTitle("Seitengröße");
    menu->SetImages(&holder->Images);
    Add(menu->Items(), 10, "A4", itkStandard, 0);
    Add(menu->Items(), 11, "Letter", itkStandard, 1);
    // The separator and the submenu parent both get ID -1; the submenu's items go into
    // more->List().
    Add(menu->Items(), -1, "-");
    TPmItemData* more = Add(menu->Items(), -1, "Weitere");
    Add(more->List(), 20, "A3", itkRadio);
    // Of the three radio items, only A5 starts checked.
    Add(more->List(), 21, "A5", itkRadio)->SetChecked(true);
    Add(more->List(), 22, "Legal", itkRadio);
    Add(menu->Items(), 30, "Querformat", itkCheckbox)->SetChecked(true);
    Add(menu->Items(), 31, "Gesperrt")->SetEnabled(false);
    menu->SetTextId(10);

    auto* chosen = new TKIVLabel(&page);
    chosen->setObjectName("lblChosen");
    chosen->setGeometry(550, 45, 200, 25);
    chosen->SetCaption("Gewählt: -");
    // The label shows the int that OnClick passes; for example, 20 turns the caption into
    // "Gewählt: 20".
    menu->OnClick = [chosen](QObject*, int id) { chosen->SetCaption(QStringLiteral("Gewählt: %1").arg(id)); };
}

const bool registered = RegisterGalleryPage("Drop-down button", &DropDownButtonPage);

} // namespace
