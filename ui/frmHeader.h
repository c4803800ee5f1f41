#pragma once

#include "engine/uMessages.h"
#include "ui/UiServices.h"

#include <QString>
#include <QWidget>

#include <optional>

class TImageList;
class TKIVButton;
class TKIVDropDownButton;
class TKIVPanel;

/// The top bar over the main window's tab row: the profile menu (load or save a
/// profile file), the sort settings, printing, and saving the report as a file of
/// the profile's output type. It holds no state of its own: every command goes to
/// the engine or to another window, and every error is shown in an error box.
///
/// User-interface thread only.
class TFormHeader : public QWidget, public IReceiveMessages {
    Q_OBJECT

public:
    /// The profile menu's item IDs.
    static constexpr int idLoadProfile = 0;
    static constexpr int idSaveProfile = 1;

    /// Builds the bar, moves it into its host (when the main window has one),
    /// registers with the message hub and shows it.
    explicit TFormHeader(QWidget* AParent = nullptr);
    ~TFormHeader() override;

    /// A language change (which the start-up sends once the styler is bound) colours
    /// the bar with the tab background of the main pager's style.
    void OnMessage(const TMsgInfo& AMsg) override;

    [[nodiscard]] TKIVPanel* pnlMain() const { return FPnlMain; }
    [[nodiscard]] TKIVButton* btnSort() const { return FBtnSort; }
    [[nodiscard]] TKIVDropDownButton* dbtnProfile() const { return FDbtnProfile; }
    [[nodiscard]] TKIVButton* btnPrint() const { return FBtnPrint; }
    [[nodiscard]] TKIVButton* btnSave() const { return FBtnSave; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    /// Lines the buttons up from the right edge of the panel with their margins.
    void ArrangeButtons();
    void btnSortClick();
    void btnPrintClick();
    void btnSaveClick();
    void dbtnProfileBeforePopup();
    void dbtnProfileClick(int AId);
    /// Shows the profile dialog; a chosen file stores its folder as the remembered
    /// profile folder. None when the user cancelled.
    [[nodiscard]] std::optional<QString> ExecuteProfileDialog(TFileDialogRequest& ADialog, bool ASave);
    void LoadProfile();
    void SaveProfile();

    TKIVPanel* FPnlMain = nullptr;
    TKIVButton* FBtnSort = nullptr;
    TKIVDropDownButton* FDbtnProfile = nullptr;
    TKIVButton* FBtnPrint = nullptr;
    TKIVButton* FBtnSave = nullptr;
    TImageList* FImglButtons = nullptr;
    TImageList* FImglButtonsSmall = nullptr;
    TImageList* FImglProfile = nullptr;
    /// The two file dialogs: what they were last set to is kept between uses.
    TFileDialogRequest FDlgSaveFile;
    TFileDialogRequest FDlgLoadFile;
};
