#pragma once

#include "engine/uMessages.h"
#include "rtl/ClientConnections.h"

#include <QWidget>

#include <memory>

class QLabel;
class TImageList;
class TKIVCmdButton;
class TKIVLabel;
class TKIVPanel;

/// The German texts of the menu page.
inline constexpr const char* txtUpToDate = "Ihre Version von Quillmere ist auf dem neuesten Stand!";
inline constexpr const char* txtVersion = "Version";
inline constexpr const char* txtWebPageNotOpened = "Die Webseite konnte nicht geöffnet werden.";

/// Opens the maker's web page in the options' language with the desktop; a refused
/// request shows an error box over AParent. True when the desktop took it.
bool ShowWebPage(QWidget* AParent, TWebPage APage);

/// The page behind the main window's "Menü" tab: help, the options and a manual
/// update check as command links on the left; the product, its version and links to
/// the maker's web pages on the right. It places itself into its host.
///
/// The update check asks the maker's server at once and shows what it answers: the
/// notice of a newer version, the up-to-date message, or the server message when
/// nothing usable came back. Every click starts its own check, and each check shows
/// its own result. User-interface thread only.
class TFormMenu : public QWidget, public IReceiveMessages {
    Q_OBJECT

public:
    explicit TFormMenu(QWidget* AParent = nullptr);
    ~TFormMenu() override;

    /// On 2040 the version line and the links title are set again.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// "Version: " in the current language followed by the program's own version.
    [[nodiscard]] static QString VersionLine();

    TKIVPanel* pnlLeft = nullptr;
    TKIVLabel* lblTitle = nullptr;
    TKIVCmdButton* btnHelp = nullptr;
    TKIVCmdButton* btnOptions = nullptr;
    TKIVCmdButton* btnUpdate = nullptr;
    TKIVPanel* pnlRight = nullptr;
    QLabel* imgLogo = nullptr;
    TKIVLabel* lblProduct = nullptr;
    TKIVLabel* lblInfoDescr = nullptr;
    TKIVLabel* lblVersion = nullptr;
    TKIVLabel* lblLinksDescr = nullptr;
    TKIVLabel* lblHomepage = nullptr;
    TKIVLabel* lblSupportPage = nullptr;
    TKIVPanel* pnlBottomLine = nullptr;
    TKIVPanel* pnlStatus = nullptr;
    TImageList* imglButtons = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildControls();
    void BuildRightColumn();
    void RefreshMenuTexts();
    void btnUpdateClick();
    void UpdateCheckFinished(THttpFileDownloader* ASender);

    std::unique_ptr<THttpFileDownloader> FHttpFile;
};
