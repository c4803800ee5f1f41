#pragma once

#include "engine/ExportTypes.h"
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

    /// 2040 takes the tab background colour of the main pager's style.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// The save dialog's filter (the program's form "Text|*.ext") and default
    /// suffix (without the dot) for the output type; none for expNone, which keeps
    /// the dialog's last ones.
    struct TSaveFilter {
        QString Filter;
        QString DefaultSuffix;
    };
    [[nodiscard]] static std::optional<TSaveFilter> SaveFilterFor(TExportType AType);

    [[nodiscard]] TKIVPanel* pnlMainPanel() const { return pnlMain; }
    [[nodiscard]] TKIVButton* btnSortButton() const { return btnSort; }
    [[nodiscard]] TKIVDropDownButton* dbtnProfileButton() const { return dbtnProfile; }
    [[nodiscard]] TKIVButton* btnPrintButton() const { return btnPrint; }
    [[nodiscard]] TKIVButton* btnSaveButton() const { return btnSave; }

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

    TKIVPanel* pnlMain = nullptr;
    TKIVButton* btnSort = nullptr;
    TKIVDropDownButton* dbtnProfile = nullptr;
    TKIVButton* btnPrint = nullptr;
    TKIVButton* btnSave = nullptr;
    TImageList* imglButtons = nullptr;
    TImageList* imglButtonsSmall = nullptr;
    TImageList* imglProfile = nullptr;
    /// The two file dialogs: what they were last set to is kept between uses.
    TFileDialogRequest dlgSaveFile;
    TFileDialogRequest dlgLoadFile;
};
