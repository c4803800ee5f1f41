// Text fields inactive, focused and with the rejected-character balloon; spin
// edits with and without the focus.
#include "GalleryPages.h"

#include "controls/KIVSpinEdit.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"

#include <QLabel>
#include <QTimer>

namespace {

QLabel* Caption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    return label;
}

/// Places the control from its design geometry, as the forms do.
void Place(QWidget& widget, int left, int top, int width, int height)
{
    TScaleGeometry g;
    g.Left = left;
    g.Top = top;
    g.Width = width;
    g.Height = height;
    PlaceControl(widget, g);
}

// Every edit is 160 x 24 at top 10; only left changes, in steps of 180 (10, 190, 370, 550), so the
// captions at y 40 line up below their edits.
TKIVEdit* NewEdit(QWidget& page, const char* name, int left, const QString& text)
{
    auto* edit = new TKIVEdit(&page);
    edit->setObjectName(name);
    edit->SetBorderColor(0xDED5CD);
    Place(*edit, left, 10, 160, 24);
    edit->SetText(text);
    return edit;
}

void EditsPage(QWidget& page)
{
    page.setMinimumSize(760, 80);
    NewEdit(page, "edtInactive", 10, "Bericht");
    Caption(&page, "inactive", 10, 40);
    auto* focused = NewEdit(page, "edtFocused", 190, "Liste");
    Caption(&page, "focused", 190, 40);
    auto* fileName = NewEdit(page, "edtFileName", 370, "Ordner");
    // This edit starts as "Ordner"; at 400 ms its text becomes "Ordner:", which differs only by
    // the colon.
    fileName->SetOnlyFileNames(true);
    Caption(&page, "file names only", 370, 40);
    auto* letters = NewEdit(page, "edtLetters", 550, QString());
    letters->SetOnlyLetters(true);
    letters->SetTextHint("A-Z");
    Caption(&page, "letters only (hint A-Z)", 550, 40);

    // The focus first, then the balloon: a change of focus hides tool tips.
    QTimer::singleShot(200, focused, [focused] {
        // The window is activated before SetFocus, so the focus lands in the active window.
        focused->window()->activateWindow();
        focused->SetFocus();
    });
    // This runs at 400 ms, 200 ms after the focus timer.
    QTimer::singleShot(400, fileName, [fileName] { fileName->SetText("Ordner:"); });
}

TKIVSpinEdit* NewSpinEdit(QWidget& page, const char* name, int left, int value)
{
    auto* spin = new TKIVSpinEdit(&page);
    spin->setObjectName(name);
    Place(*spin, left, 10, 100, 24);
    // The maximum and minimum are both set before SetValue, so 210 and 297 are applied within the
    // 130 to 1000 range.
    spin->SetMaxValue(1000);
    spin->SetMinValue(130);
    spin->SetSuffix(" mm");
    spin->SetValue(value);
    spin->SetTabStop(true);
    return spin;
}

void SpinEditsPage(QWidget& page)
{
    page.setMinimumSize(760, 80);
    NewSpinEdit(page, "spnPaperWidth", 10, 210);
    Caption(&page, "without focus", 10, 40);
    auto* focused = NewSpinEdit(page, "spnPaperHeight", 190, 297);
    Caption(&page, "with focus", 190, 40);
    QTimer::singleShot(600, focused, [focused] {
        focused->window()->activateWindow();
        // The focus goes to the inner editor returned by Edit(), with the tab reason, at 600 ms.
        focused->Edit()->setFocus(Qt::TabFocusReason);
    });
}

const bool edits = RegisterGalleryPage("Edits", &EditsPage);
const bool spinEdits = RegisterGalleryPage("SpinEdits", &SpinEditsPage);

} // namespace
