// The label: its five kinds, trimmed, word-wrapped and centred, and links.
#include "GalleryPages.h"

#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"

#include <QWidget>

namespace {

// Creates a TKIVLabel with the given parent and sets its object name, geometry, caption and kind
// in that order; the pointer is returned so that callers can change further properties after the
// kind is set.
TKIVLabel* AddLabel(QWidget& parent, const char* name, const QString& caption, QRect geometry,
                    TCustomKIVLabel::TLabelKind kind)
{
    auto* label = new TKIVLabel(&parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->SetCaption(caption);
    label->SetKind(kind);
    return label;
}

void LabelPage(QWidget& page)
{
    // The minimum size equals the panel's 760 × 190 geometry, so the panel covers the whole page.
    page.setMinimumSize(760, 190);
    // A panel behind the labels shows that they paint no background of their own.
    auto* panel = new TKIVPanel(&page);
    panel->setObjectName("pnlLabels");
    panel->setGeometry(0, 0, 760, 190);
    panel->SetBgColor(0xFAF1EB);

    // The left column has one label for each kind, 150 × 20 each, placed 25 px apart (y = 10, 35,
    // 60, 85, 110, 135).
    AddLabel(*panel, "lblInfo", "Info: lkInfo", QRect(10, 10, 150, 20), TCustomKIVLabel::lkInfo);
    AddLabel(*panel, "lblDescription", "Beschreibung: lkDescription", QRect(10, 35, 150, 20),
             TCustomKIVLabel::lkDescription);
    AddLabel(*panel, "lblValue", "Wert: lkValue", QRect(10, 60, 150, 20), TCustomKIVLabel::lkValue);
    AddLabel(*panel, "lblLink", "Verweis: lkLink", QRect(10, 85, 150, 20), TCustomKIVLabel::lkLink);
    TKIVLabel* custom = AddLabel(*panel, "lblCustom", "Eigene Farbe: lkCustom", QRect(10, 110, 150, 20),
                                 TCustomKIVLabel::lkCustom);
    // lkCustom is the only kind here that also gets an explicit font colour.
    custom->SetFontColor(0x2080C0);
    TKIVLabel* disabled = AddLabel(*panel, "lblLinkDisabled", "Verweis, gesperrt", QRect(10, 135, 150, 20),
                                   TCustomKIVLabel::lkLink);
    // The same link kind as lblLink, but disabled, so the two can be compared side by side.
    disabled->setEnabled(false);

    // The middle and right columns turn AutoSize off and call SetColor(0xFFFFFF) on each label;
    // this caption is longer than the fixed 160 px box.
    TKIVLabel* trimmed = AddLabel(*panel, "lblTrimmed", "Ein langer Text, der nicht in das Feld passt",
                                  QRect(200, 10, 160, 20), TCustomKIVLabel::lkInfo);
    trimmed->SetAutoSize(false);
    trimmed->SetColor(0xFFFFFF);
    TKIVLabel* centred =
        AddLabel(*panel, "lblCentred", "Zentriert", QRect(200, 35, 160, 20), TCustomKIVLabel::lkValue);
    centred->SetAutoSize(false);
    // Same 160 px box as lblTrimmed, with the short caption centred horizontally in it.
    centred->SetHorzAlignment(haCenter);
    centred->SetColor(0xFFFFFF);
    TKIVLabel* right =
        AddLabel(*panel, "lblRight", "Rechtsbündig", QRect(200, 60, 160, 20), TCustomKIVLabel::lkValue);
    right->SetAutoSize(false);
    right->SetHorzAlignment(haRight);
    right->SetColor(0xFFFFFF);

    // A 170 × 90 box with word wrap on and no vertical alignment set, unlike lblWrappedBottom
    // below.
    TKIVLabel* wrapped =
        AddLabel(*panel, "lblWrapped",
                 "Ein langer Text, der in mehreren Zeilen umbrochen und senkrecht zentriert wird",
                 QRect(400, 10, 170, 90), TCustomKIVLabel::lkDescription);
    wrapped->SetAutoSize(false);
    wrapped->SetWordWrap(true);
    wrapped->SetColor(0xFFFFFF);
    TKIVLabel* wrappedBottom =
        AddLabel(*panel, "lblWrappedBottom", "Umbrochen und unten ausgerichtet, mit einem weiteren Satz",
                 QRect(400, 105, 170, 75), TCustomKIVLabel::lkInfo);
    wrappedBottom->SetAutoSize(false);
    wrappedBottom->SetWordWrap(true);
    // The only label on the page given a vertical alignment (vaBottom) in a fixed 170 × 75 box.
    wrappedBottom->SetVertAlignment(vaBottom);
    wrappedBottom->SetColor(0xFFFFFF);

    // The link label with a menu of its own.
    auto* choice = new TBasicLabel(panel);
    choice->setObjectName("lblChoice");
    choice->setGeometry(600, 10, 140, 25);
    // Each pair supplies an ID (1, 2 or 3) and a caption for one new item, in that order.
    for (const auto& [id, caption] :
         {std::pair{1, "ist gleich"}, std::pair{2, "ist größer als"}, std::pair{3, "ist kleiner als"}}) {
        TPmItemData* item = choice->Items().Add();
        item->SetID(id);
        item->SetCaption(caption);
    }
    // Called after all three items have been added; 2 is the ID given to the second item.
    choice->SetTextId(2);
}

// Registers the page while this file's namespace-scope variables are initialised; the bool itself
// is never read.
const bool registered = RegisterGalleryPage("Label", &LabelPage);

} // namespace
