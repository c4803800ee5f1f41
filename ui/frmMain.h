#pragma once

#include "engine/uMessages.h"
#include "engine/uUser.h"

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <memory>

class QSplitter;
class QTimer;
class TBlockedCloseWatch;
class TabPager;
class TabPagerPage;
class TabPagerStyle;
class TKIVPanel;
class TKivHints;

/// The folders and the rest among the command-line arguments.
struct TStartParams {
    /// Each argument that is an existing folder (links followed), made absolute, as
    /// the folder with exactly one trailing "/" and "*".
    QStringList Paths;
    /// At least one argument was no existing folder.
    bool HasFiles = false;
};

/// Sorts the arguments; a relative one is taken against ACurrentFolder. Names are
/// kept losslessly (the bytes of a name that is not valid UTF-8 survive).
[[nodiscard]] TStartParams CollectStartParams(const QStringList& AArguments, const QString& ACurrentFolder);

/// The process's current folder, decoded losslessly.
[[nodiscard]] QString CurrentFolderName();

/// Where the top-bar host lies on the pager: it starts 208 pixels from the left,
/// ends 2 pixels before the right edge, its bottom on the tab row's bottom.
[[nodiscard]] QRect MainTopGeometry(int AClientWidth, int ATabRowBottom, int AHostHeight);

/// The client minimum for a window minimum that counts the frame: the window minimum
/// less the frame's extent (never below nothing).
[[nodiscard]] QSize ClientMinimumFor(const QSize& AWindowMinimum, const QSize& AFrameExtent);

/// Where the main window opens.
struct TMainWindowBounds {
    /// The normal (not maximised) client bounds.
    QRect Normal;
    bool Maximized = false;
};

/// The bounds from the stored values: centred on the primary screen for
/// poScreenCenter (no settings file), else the default bounds with the stored ones on
/// top; a minimised state opens normal. Either way they are held to the screens
/// (HoldToScreens): bounds on no screen are centred on the primary one. AScreens: the
/// screens' free areas, the primary first; AMinimum: the window's minimum size.
[[nodiscard]] TMainWindowBounds PlaceMainWindow(const TWindowPlace& APlace, TWindowPosition APosition,
                                                const QRect& ADefault, const QList<QRect>& AScreens,
                                                const QSize& AMinimum = {});

/// Stores the normal bounds and the state.
void CollectWindowPlace(TWindowPlace& APlace, const QRect& ANormal, bool AMaximized);

/// The main window: a pager with the menu page and the actions page, whose panels
/// host the embedded forms, and a top-bar host over the tab row. F1 opens the help;
/// closing runs the close query (stop the scheduler, wait for the current action,
/// save once) and is never refused, only put off while a save or a print of the
/// report waits or is done: the window shows it finish, then closes. A close asked
/// while a dialog holds the window (the read-error list, the save dialog), also
/// one the window system asks, is put off until the dialog is closed.
class TFormMain : public QMainWindow, public IReceiveMessages {
    Q_OBJECT
public:
    /// AArguments: the command-line arguments after the program, decoded losslessly.
    explicit TFormMain(QStringList AArguments, QWidget* AParent = nullptr);
    ~TFormMain() override;

    /// The command-line arguments as given.
    [[nodiscard]] const QStringList& Arguments() const { return FArguments; }
    [[nodiscard]] const QStringList& PathsFromParams() const { return FStartParams.Paths; }
    [[nodiscard]] bool HasFilesFromParams() const { return FStartParams.HasFiles; }

    void OnMessage(const TMsgInfo& AMsg) override;
    /// The window, the top bar and the top line take the pager style's tab background.
    void UpdateColors();
    /// Applies the stored window bounds and state and the panel sizes.
    void ApplyWindowSettings();
    /// Stores the window bounds and state and the panel sizes.
    void CollectWindowSettings();
    /// Places the top-bar host over the tab row.
    void PlaceMainTop();

    TKIVPanel* pnlLine1;
    TabPager* pcMain;
    TabPagerPage* tbsMenu;
    TabPagerPage* tbsActions;
    TKIVPanel* pnlTopLine;
    QSplitter* spSidePreview;
    TKIVPanel* pnlLeft;
    QSplitter* spShelltreeFilter;
    TKIVPanel* pnlShellTree;
    TKIVPanel* pnlFilter;
    TKIVPanel* pnlClient;
    QSplitter* spPreviewOutput;
    TKIVPanel* pnlPreview;
    TKIVPanel* pnlOutputSettings;
    TKIVPanel* pnlStatusBar;
    QWidget* pnlMainTop;
    TabPagerStyle* AdvOfficePagerOfficeStyler1;
    TKivHints* KivHints1;
    QTimer* timTabs;

signals:
    /// The hint router reported a control: its name and the text shown for it.
    void hintShown(const QString& AControlName, const QString& AText);

protected:
    bool event(QEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void moveEvent(QMoveEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void FirstShow();
    void OnLanguageChanged();
    void UpdateMinimumSize();
    /// Asks for the close again in a moment (once, however often it is put off).
    void CloseLater();

    QStringList FArguments;
    TStartParams FStartParams;
    bool FShown = false;
    bool FCloseLater = false;
    /// A close was asked while a dialog held the window.
    bool FCloseWhenUnblocked = false;
    std::unique_ptr<TBlockedCloseWatch> FBlockedCloseWatch;
    QSize FFrameExtent{-1, -1};
};

/// Registers the main window's German texts with the translation manager.
void InitFormMain();
