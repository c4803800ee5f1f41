#pragma once

#include <QMainWindow>
#include <QStringList>

class QSplitter;
class TabPager;
class TabPagerPage;
class TabPagerStyle;
class TKIVPanel;

/// The main window: a pager with the menu page and the actions page, whose panels
/// host the embedded forms, and a top-bar host over the tab row. F1 opens the help;
/// closing runs the close query (stop the scheduler, wait for the current action,
/// save once) and is never refused.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    /// AArguments: the command-line arguments after the program, decoded losslessly.
    explicit TFormMain(QStringList AArguments, QWidget* AParent = nullptr);

    /// The command-line arguments as given.
    [[nodiscard]] const QStringList& Arguments() const { return FArguments; }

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

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    QStringList FArguments;
};
