#pragma once

#include "controls/ShellFolderModel.h"
#include "engine/uActionHandler.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QTreeView;
class TImageList;
class TKIVDropDownButton;
class TKIVPanel;

/// The folder tree, embedded in the main window: a tree of folders with a check box
/// at each, and above it a drop-down button that loads and saves folder selection
/// lists (*.fsl). Every change of the ticked folders books the whole selection for
/// reading; a cancelled scan ("CancelAddItems") unticks every folder.
///
/// Threads: the user-interface thread.
class TFormShellTree : public QWidget, public IReadStateInfo {
    Q_OBJECT

public:
    /// Where the form books and whom it listens to.
    struct TLinks {
        TActionStates& States;
        TActionHandler& Handler;
        /// Books the selection's paths for reading (the planner's BookAddItems).
        std::function<void(const QStringList&)> BookAddItems;
        /// The tree's root folders (TShellFolderModel::DefaultRoots for the program).
        QStringList Roots;
    };

    /// The folder tree of the program: the process-wide scheduler and planner, the
    /// home folder and "/".
    explicit TFormShellTree(QWidget* parent = nullptr);
    TFormShellTree(QWidget* parent, TLinks links);
    ~TFormShellTree() override;

    /// Unticks every folder when "CancelAddItems" is dispatched.
    void OnStateChanged() override;

    /// Appends the entries ("path/*", the command line's folders) to the selection in
    /// one update, which books them.
    void LoadFromParams(const QStringList& AEntries);

    /// The file-dialog filter of folder selection lists.
    static const QString FileFilter;

    [[nodiscard]] QTreeView* JamShellTree1() const { return FJamShellTree1; }
    /// The selection list and the folders it ticks.
    [[nodiscard]] TShellFolderModel* JamShellLink1() const { return FJamShellLink1; }
    [[nodiscard]] TKIVPanel* KIVPanel2() const { return FKIVPanel2; }
    [[nodiscard]] TKIVDropDownButton* dbtnFolderSelection() const { return FDbtnFolderSelection; }
    [[nodiscard]] TImageList* imglButton() const { return FImglButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildComponents();
    void FormCreate();
    void LayOut();
    void SelectionListChanged();
    void dbtnFolderSelectionBeforePopup();
    void dbtnFolderSelectionClick(int AId);
    void LoadSelectionList();
    void SaveSelectionList();

    TLinks FLinks;
    TSelectionBooking FBooking;
    TKIVPanel* FKIVPanel2 = nullptr;
    TKIVDropDownButton* FDbtnFolderSelection = nullptr;
    TImageList* FImglButton = nullptr;
    QTreeView* FJamShellTree1 = nullptr;
    TShellFolderModel* FJamShellLink1 = nullptr;
};
