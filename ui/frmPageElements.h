#pragma once

#include "engine/ExportTypes.h"
#include "engine/uMessages.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class TabPager;
class TabPagerPage;
class TabPagerStyle;
class TKIVEdit;
class TKIVLabel;
class TKIVPanel;
class TKIVSingleCmdButton;
class TKIVSpinEdit;

/// Registers the dialog's German texts with the translation manager.
void InitFormPageElements();

/// The dialog "Seitenelemente einrichten": one left tab per page element with
/// settings (texts, options, icon sizes) and a tab for the indent and the vertical
/// space of the profile. The controls are loaded when a profile is loaded; OK writes
/// them into the profile, plans the icon and filter updates and asks for a new
/// report. Closing without OK writes nothing and keeps what was typed.
///
/// Threads: the user-interface thread.
class TFormPageElements : public QDialog, public IReceiveMessages {
    Q_OBJECT

public:
    explicit TFormPageElements(QWidget* parent = nullptr);
    ~TFormPageElements() override;

    /// 2027 loads the controls from the profile.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// Makes the element's tab current; elements without a tab of their own
    /// (none, column header) show the title's tab.
    void SetActivePage(TPageElement APageElement);

    void LoadFromProfile();
    void WriteToProfile();

    TKIVPanel* pnlDialogTop = nullptr;
    QLabel* Image1 = nullptr;
    TKIVLabel* lblDialogStatus = nullptr;
    TKIVPanel* pnlDialogCenter = nullptr;
    TabPagerStyle* stStyler = nullptr;
    TabPager* pcSettings = nullptr;
    TabPagerPage* tbsTitle = nullptr;
    TabPagerPage* tbsHeader = nullptr;
    TabPagerPage* tbsFooter = nullptr;
    TabPagerPage* tbsFolderInfo = nullptr;
    TabPagerPage* tbsFolderSummary = nullptr;
    TabPagerPage* tbsFileInfo = nullptr;
    TabPagerPage* tbsVSpace = nullptr;
    TKIVEdit* edtHeadLine = nullptr;
    QCheckBox* chkShowDate = nullptr;
    QCheckBox* chkShowSummary = nullptr;
    TKIVEdit* edtHeader = nullptr;
    QCheckBox* chkPrintOnFirstPage = nullptr;
    TKIVEdit* edtFooter = nullptr;
    QCheckBox* chkShowPageCount = nullptr;
    QCheckBox* chkShowFileCount = nullptr;
    QCheckBox* chkShowEmptyFolderLines = nullptr;
    QCheckBox* chkShowFolderIcon = nullptr;
    TKIVSpinEdit* spedtFolderIconSize = nullptr;
    QCheckBox* chkInclFolderCount = nullptr;
    QCheckBox* chkInclFileCount = nullptr;
    QCheckBox* chkInclSize = nullptr;
    QCheckBox* chkShowFileIcon = nullptr;
    TKIVSpinEdit* spedtFileIconSize = nullptr;
    TKIVSpinEdit* spedtIndent = nullptr;
    TKIVSpinEdit* spedtVSpace = nullptr;
    TKIVPanel* pnlDialogBottomLine = nullptr;
    TKIVPanel* pnlDialogBottom = nullptr;
    TKIVSingleCmdButton* btnOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildComponents();
    void btnOkClick();

    bool FLoading = false;
    int FOldFileIconSize = 0;
    int FOldFolderIconSize = 0;
};
