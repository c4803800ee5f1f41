/*
 * Builds the folder tree form: a panel with a drop-down button on top and a folder tree with check
 * boxes below it, laid out again on every resize. The tree's model keeps the selection list, and
 * each change of that list passes through the booking state, so only a changed list reaches the
 * BookAddItems link. The drop-down's Load and Save entries read and write selection list files
 * through file dialogs that start in the last used folder, and only a successful read or write
 * remembers that folder. The form joins the action handler's receivers on creation and leaves them
 * on destruction, so it can clear the ticks after a cancelled scan.
 */
#include "ui/frmShellTree.h"

#include "controls/FolderSelectionList.h"
#include "controls/KIVDropDownButton.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uSources.h"
#include "engine/uUser.h"
#include "platform/widgets/ImageList.h"
#include "rtl/AppDpi.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"

#include <QTreeView>

namespace {

const QString txtLoad = QStringLiteral("Laden");
const QString txtSave = QStringLiteral("Speichern");
// The button's fixed caption (translated by the control-text walk).
const QString txtFolderSelection = QStringLiteral("Verzeichnisauswahl");
const QString txtLeftOut =
    QStringLiteral("Diese Ordner wurden nicht gespeichert, da ihr Name einen Zeilenumbruch enthält:");

// Item ids of the drop-down entries, matched again in dbtnFolderSelectionClick.
constexpr int idLoad = 0;
constexpr int idSave = 1;

constexpr TColor PanelColor = 0xF7F1EA;
constexpr TColor PanelLineColor = 0xD3CAB4;

/// The folder of a chosen file, without a trailing "/" ("/" itself stays).
QString FolderOf(const QString& AFileName)
{
    // Example: "/a/b.fsl" gives "/a", "/x.fsl" gives "/", and a name without any slash gives an
    // empty string.
    const qsizetype slash = AFileName.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : AFileName.left(slash);
}

/// The folder the dialogs start in.
QString StartFolder()
{
    const QString last = Settings().LastFolderSelPath();
    // An empty stored path means no folder has been remembered yet; the fallback appends "Folder
    // selection" to the user data folder and adds no separator of its own.
    return last.isEmpty() ? UserDataFolder() + QStringLiteral("Folder selection") : last;
}

/// A path for a message: escaped bytes as U+FFFD, line breaks as their control
/// pictures, so that each path stays on one line.
QString ShownPath(const QString& APath)
{
    QString shown = DisplayFileName(APath);
    shown.replace(u'\n', QChar(0x240A));
    shown.replace(u'\r', QChar(0x240D));
    return shown;
}

} // namespace

// The filter uses the "description|pattern" form, and both dialogs pair it with the default suffix
// "fsl".
const QString TFormShellTree::FileFilter = QStringLiteral("Folder Selection List (*.fsl)|*.fsl");

static void InitFormResources()
{
    // The static initialiser runs Q_INIT_RESOURCE only once per process, however many forms are
    // built, and it runs before the SVG images are loaded.
    static const bool done = [] {
        Q_INIT_RESOURCE(FormShellTree);
        return true;
    }();
    (void)done;
}

// Wires the form to the process-wide action states and handler, the planner's BookAddItems and the
// default roots; the second constructor accepts any other links.
TFormShellTree::TFormShellTree(QWidget* parent)
    : TFormShellTree(parent, TLinks{ActionStates(), ActionHandler(),
                                    [](const QStringList& paths) { Planner().BookAddItems(paths); },
                                    TShellFolderModel::DefaultRoots()})
{
}

TFormShellTree::TFormShellTree(QWidget* parent, TLinks links) : QWidget(parent), FLinks(std::move(links))
{
    setObjectName(QStringLiteral("FormShellTree"));
    BuildComponents();
    FormCreate();
}

TFormShellTree::~TFormShellTree()
{
    // Pairs with AddReceiver in FormCreate, so the form leaves the handler's receivers before it
    // is destroyed.
    FLinks.Handler.RemoveReceiver(this);
}

void TFormShellTree::BuildComponents()
{
    InitFormResources();
    QFont font;
    SetSystemFont(font);
    setFont(font);

    FKIVPanel2 = new TKIVPanel(this);
    FKIVPanel2->setObjectName(QStringLiteral("KIVPanel2"));
    FKIVPanel2->SetBgColor(PanelColor);
    FKIVPanel2->SetUseParentColor(false);
    FKIVPanel2->Gradient().SetEnabled(false);
    FKIVPanel2->Border().SetEnabled(true);
    FKIVPanel2->Border().SetRounded(false);
    FKIVPanel2->Border().SetColor(PanelLineColor);
    FKIVPanel2->Border().SetEnabledLines(TEnabledLines{elBottom});

    // The order of the images matters: index 0 is the picture of the button caption, and indexes 1
    // and 2 belong to the Load and Save entries added in dbtnFolderSelectionBeforePopup.
    FImglButton = new TImageList(16, 16, this);
    FImglButton->setObjectName(QStringLiteral("imglButton"));
    FImglButton->Add(QStringLiteral(":/ui/images/FolderSelection.svg"));
    FImglButton->Add(QStringLiteral(":/ui/images/FolderSelectionLoad.svg"));
    FImglButton->Add(QStringLiteral(":/ui/images/FolderSelectionSave.svg"));

    FDbtnFolderSelection = new TKIVDropDownButton(FKIVPanel2);
    FDbtnFolderSelection->setObjectName(QStringLiteral("dbtnFolderSelection"));
    PlaceControl(*FDbtnFolderSelection, {.Left = 8, .Top = 5, .Width = 160, .Height = 26});
    TCaptionSettings caption;
    caption.SetAllowChange(false);
    caption.SetCaption(txtFolderSelection);
    caption.SetImages(FImglButton);
    caption.SetImageIndex(0);
    FDbtnFolderSelection->SetCaptionSettings(caption);
    FDbtnFolderSelection->SetImages(FImglButton);
    FDbtnFolderSelection->SetAutosize(true);
    FDbtnFolderSelection->OnBeforePopup = [this](QObject*) { dbtnFolderSelectionBeforePopup(); };
    FDbtnFolderSelection->OnClick = [this](QObject*, int id) { dbtnFolderSelectionClick(id); };
    // Called last, after the caption, the images and the handlers are set.
    FDbtnFolderSelection->Loaded();

    FJamShellLink1 = new TShellFolderModel(FLinks.Roots, this);
    FJamShellLink1->setObjectName(QStringLiteral("JamShellLink1"));

    FJamShellTree1 = new QTreeView(this);
    FJamShellTree1->setObjectName(QStringLiteral("JamShellTree1"));
    FJamShellTree1->setFont(font);
    FJamShellTree1->setHeaderHidden(true);
    FJamShellTree1->setIndentation(ScaleValue(23));
    // The tree only ticks and browses folders, so editing, the context menu and drag and drop are
    // all switched off.
    FJamShellTree1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FJamShellTree1->setContextMenuPolicy(Qt::NoContextMenu);
    FJamShellTree1->setDragEnabled(false);
    FJamShellTree1->setAcceptDrops(false);
    FJamShellTree1->setDragDropMode(QAbstractItemView::NoDragDrop);
    FJamShellTree1->setFrameShape(QFrame::NoFrame);
    FJamShellTree1->setUniformRowHeights(true);
    FJamShellTree1->setModel(FJamShellLink1);

    setTabOrder(FDbtnFolderSelection, FJamShellTree1);
    resize(ScaleValue(330), ScaleValue(400));
}

void TFormShellTree::FormCreate()
{
    LanguageManager().Add({txtLoad, txtSave, txtLeftOut});
    FLinks.Handler.AddReceiver(this);
    // The home folder opens at start; every change of the ticks books the selection.
    const QModelIndex home = FJamShellLink1->index(0, 0);
    FJamShellTree1->expand(home);
    FJamShellTree1->setCurrentIndex(home);
    connect(FJamShellLink1, &TShellFolderModel::SelectionListChanged, this,
            [this] { SelectionListChanged(); });
    // A closed folder is read again when it opens, so it shows what changed meanwhile.
    connect(FJamShellTree1, &QTreeView::collapsed, FJamShellLink1, &TShellFolderModel::FolderCollapsed);
    connect(FJamShellTree1, &QTreeView::expanded, FJamShellLink1, &TShellFolderModel::FolderExpanded);
    LayOut();
}

void TFormShellTree::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TFormShellTree::LayOut()
{
    // Example: with a form 200 pixels high and a scaled panel height of 36, the tree gets 164
    // pixels; a form lower than the panel gives the tree a height of 0 rather than a negative one.
    const int panelHeight = ScaleValue(36);
    FKIVPanel2->setGeometry(0, 0, width(), panelHeight);
    FJamShellTree1->setGeometry(0, panelHeight, width(), std::max(height() - panelHeight, 0));
}

void TFormShellTree::OnStateChanged()
{
    // Only this one action clears the ticks, and every other state change is ignored.
    if (FLinks.States.ActionToExecute() == actCancelAddItems)
        FJamShellLink1->ClearSelection();
}

void TFormShellTree::LoadFromParams(const QStringList& AEntries)
{
    FJamShellLink1->LoadFromParams(AEntries);
}

void TFormShellTree::SelectionListChanged()
{
    // Booked whenever the ordered entries differ from those booked last, so a new
    // selection of as many folders is booked as well.
    if (const auto paths = FBooking.PathsToBook(FJamShellLink1->SelectionList()))
        FLinks.BookAddItems(*paths);
}

void TFormShellTree::dbtnFolderSelectionBeforePopup()
{
    // The entries are rebuilt on every popup, so their captions follow the current language; each
    // caption is the language manager's upper-cased text with "..." appended.
    TPmItemDataList& items = FDbtnFolderSelection->Items();
    items.Clear();
    const auto add = [&items](int id, const QString& text, int image) {
        TPmItemData* item = items.Add();
        item->SetID(id);
        item->SetCaption(LanguageManager().GetAsUpCase(text) + QStringLiteral("..."));
        item->SetImageIndex(image);
    };
    add(idLoad, txtLoad, 1);
    add(idSave, txtSave, 2);
}

void TFormShellTree::dbtnFolderSelectionClick(int AId)
{
    // Any other id is ignored.
    if (AId == idLoad)
        LoadSelectionList();
    else if (AId == idSave)
        SaveSelectionList();
}

void TFormShellTree::LoadSelectionList()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Filter = FileFilter;
    request.DefaultSuffix = QStringLiteral("fsl");
    request.InitialFolder = StartFolder();
    const std::optional<QString> fileName = UiServices().GetOpenFileName(request);
    // A cancelled dialog leaves both the selection and the remembered folder as they were.
    if (!fileName)
        return;
    QStringList entries;
    try {
        entries = ReadFolderSelectionList(*fileName);
    } catch (const EQmError& e) {
        // A failed read shows the error and also leaves both unchanged, because the folder is
        // remembered only after a successful read.
        ShowErrorOf(this, e);
        return;
    }
    Settings().SetLastFolderSelPath(FolderOf(*fileName));
    // Hands the file's entries to the model as the new selection list.
    FJamShellLink1->SetSelectionList(entries);
}

void TFormShellTree::SaveSelectionList()
{
    TFileDialogRequest request;
    request.Parent = this;
    request.Filter = FileFilter;
    request.DefaultSuffix = QStringLiteral("fsl");
    request.InitialFolder = StartFolder();
    const std::optional<QString> fileName = UiServices().GetSaveFileName(request);
    if (!fileName)
        return;
    QStringList leftOut;
    try {
        // Returns the entries that were left out of the file, and the other entries are still
        // written.
        leftOut = WriteFolderSelectionList(*fileName, FJamShellLink1->SelectionList());
    } catch (const EQmError& e) {
        ShowErrorOf(this, e);
        return;
    }
    // The folder is remembered even when entries were left out, because the file itself was
    // written.
    Settings().SetLastFolderSelPath(FolderOf(*fileName));
    if (leftOut.isEmpty())
        return;
    // The warning holds the translated message, a blank line, and then one shown path per left-out
    // entry.
    QString text = Translate(txtLeftOut) + QStringLiteral("\n");
    for (const QString& entry : leftOut)
        text += QStringLiteral("\n") + ShownPath(SelectionEntryPath(entry));
    UiServices().ShowWarning(this, text);
}
