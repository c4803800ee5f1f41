// The collapse panel, folded and unfolded.
#include "GalleryPages.h"

#include "controls/KIVCollapsePanel.h"
#include "controls/KIVLabel.h"

#include <QWidget>

namespace {

// Creates a panel with one description label as its content; the label's top at y 50 lies below
// the 42-pixel height that cpFolded gets, and inside the 110 that the other two get.
TKIVCollapsePanel* AddPanel(QWidget& page, const char* name, const QString& caption, QRect geometry)
{
    auto* panel = new TKIVCollapsePanel(&page);
    panel->setObjectName(name);
    panel->setGeometry(geometry);
    panel->SetCaption(caption);
    auto* content = new TKIVLabel(panel);
    content->setObjectName(QString(name) + "Content");
    content->setGeometry(10, 50, 200, 20);
    content->SetCaption("Inhalt des Felds");
    content->SetKind(TCustomKIVLabel::lkDescription);
    // Called last, once the caption and the content label are in place.
    panel->Loaded();
    return panel;
}

void CollapsePanelPage(QWidget& page)
{
    page.setMinimumSize(760, 130);
    AddPanel(page, "cpUnfolded", "Aufgeklappt", QRect(10, 10, 240, 110));
    // Of the three panels, only this one is given a height that ends above the content label.
    AddPanel(page, "cpFolded", "Zugeklappt", QRect(270, 10, 240, 42));
    AddPanel(page, "cpSecond", "Noch ein Feld", QRect(530, 10, 220, 110));
}

const bool registered = RegisterGalleryPage("Collapse panel", &CollapsePanelPage);

} // namespace
