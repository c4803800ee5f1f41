// The status line's hint display on a label: a scripted run of actions shows the
// progress texts with the picture, and the pointer on the button shows its hint.
#include "GalleryPages.h"

#include "controls/KIVButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "engine/uActionHandler.h"
#include "engine/uSources.h"
#include "rtl/Translation.h"
#include "ui/uHintDisplay.h"
#include "ui/uHints.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <atomic>

namespace {

void HintDisplayPage(QWidget& page)
{
    page.setMinimumSize(700, 80);
    LoadHintTexts();
    // Real counts for the progress text: the program's own folder, read once.
    SourceTree().Clear();
    std::atomic<bool> cancel{false};
    SourceTree().AddFolderTree(QCoreApplication::applicationDirPath(), cancel);

    auto* bar = new TKIVPanel(&page);
    bar->setObjectName("pnlStatusLine");
    bar->setGeometry(0, 40, 700, 30);
    bar->SetUseParentColor(false);
    bar->SetBgColor(0xF5EEE8);
    bar->Border().SetEnabled(false);
    auto* image = new QLabel(bar);
    image->setObjectName("imgProgress");
    image->setGeometry(10, 7, 56, 16);
    auto* label = new TKIVLabel(bar);
    label->setObjectName("lblDescription");
    label->setGeometry(73, 5, 600, 20);
    label->SetFontColor(0xAF9B87);
    auto* display = new THintDisplay(image, label, {}, &page);

    auto* sort = new TKIVButton(&page);
    sort->setObjectName("btnSort");
    sort->move(0, 0);
    sort->SetAutosize(true);
    sort->SetCaption(Translate(QString::fromUtf8("Sortierung...")));
    sort->OnActivate = [display](QObject* sender) {
        display->SetNewHint(HintText(HintIndexForControl(sender->objectName())));
    };
    sort->OnDeactivate = [display](QObject*) { display->SetNewHint({}); };

    // The script: reading for 6 s, cancelling for 2 s, idle for 2 s, and again.
    auto* script = new QTimer(&page);
    auto step = std::make_shared<int>(0);
    const auto run = [display, step] {
        static const char* const actions[] = {"AddItems", "AddItems", "AddItems", "CancelAddItems", ""};
        ActionStates().SetActionToExecute(QString::fromLatin1(actions[*step % 5]));
        display->SetNewProgressEvent();
        ++*step;
    };
    QObject::connect(script, &QTimer::timeout, &page, run);
    run();
    script->start(2000);
}

const bool registered = RegisterGalleryPage("HintDisplay", &HintDisplayPage);

} // namespace
