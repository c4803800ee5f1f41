#pragma once

#include "rtl/Metrics.h"
#include "rtl/Translation.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QVBoxLayout;
class TabPager;
class TabPagerPage;
class TabPagerStyle;
class TActionStates;
class TKIVDropDownButton;
class TKIVLabel;
class TKIVPanel;
class TKIVSingleCmdButton;

/// Registers the dialog's German texts with the translation manager.
void InitFormOptions();

/// The options dialog "Optionen": the user-interface language and the update check
/// at start, the length unit of widths and page values, and the three exclusion lists
/// (paths, names, extensions; one entry per line, stored Base64-coded).
///
/// Every showing reads "Options.xml" again, unless the options in memory hold changes
/// whose save failed: those stay in force for the run and are shown. "Übernehmen" is
/// enabled exactly while the controls differ from the options; it stores them, saves
/// the file and applies what changed: a new unit converts the global profile's column
/// widths and page lengths and sends 2029, changed exclusions send 2028 and plan
/// "UpdateFilter", a new language translates every window and sends 2040. OK does the
/// same and closes; "Abbrechen", the close box and Escape close and store nothing.
///
/// Threads: the user-interface thread.
class TFormOptions : public QDialog {
    Q_OBJECT

public:
    /// Plans go to the given action states (the process-wide ones by default).
    explicit TFormOptions(QWidget* parent = nullptr);
    TFormOptions(QWidget* parent, TActionStates& states);

    /// Makes the page of that index current; an unknown index changes nothing.
    void SetActivePage(int APageIndex);

    /// The language the combo box selects.
    [[nodiscard]] TLanguageType SelectedLanguage() const;
    /// Whether a check box or a list differs from the options.
    [[nodiscard]] bool ExclusionsChanged() const;
    /// Enables "Übernehmen" exactly while something differs from the options.
    void updateControlStates();
    /// Stores the controls into the options, saves them and applies what changed.
    void acSaveExecute();

    /// Where the dialog takes the system's language from; tests replace it.
    std::function<TLanguageType()> SystemLanguage = &TLanguageManager::GetSystemLanguageType;

    TKIVPanel* pnlDialogTop = nullptr;
    TKIVLabel* lblDialogStatus = nullptr;
    TKIVPanel* pnlDialogCenter = nullptr;
    TabPagerStyle* stOptions = nullptr;
    TabPager* pcOptions = nullptr;
    TabPagerPage* tbsProgram = nullptr;
    TKIVPanel* pnlLanguage = nullptr;
    TKIVLabel* lblLanguage = nullptr;
    QComboBox* cbLngTypes = nullptr;
    QCheckBox* chkCheckForUpdates = nullptr;
    TabPagerPage* tbsGeneral = nullptr;
    TKIVLabel* lblTypeUnit = nullptr;
    TKIVDropDownButton* dbtnTypeUnits = nullptr;
    TabPagerPage* tbsExclusion = nullptr;
    QCheckBox* chkExclPaths = nullptr;
    QPlainTextEdit* memoPaths = nullptr;
    QCheckBox* chkExclNames = nullptr;
    QPlainTextEdit* memoNames = nullptr;
    QCheckBox* chkExclExts = nullptr;
    QPlainTextEdit* memoExts = nullptr;
    TKIVLabel* lblExclHint = nullptr;
    TKIVPanel* pnlDialogBottomLine = nullptr;
    TKIVPanel* pnlDialogBottom = nullptr;
    TKIVSingleCmdButton* btnOk = nullptr;
    TKIVSingleCmdButton* btnAbort = nullptr;
    TKIVSingleCmdButton* btnSave = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildComponents();
    void BuildProgramPage();
    void BuildGeneralPage();
    void BuildExclusionPage();
    /// Converts the profile's column widths and page lengths from the one unit into
    /// the other and says so (2029); nothing when both are the same.
    void ConvertLengths(TTypeUnit AFrom, TTypeUnit ATo);
    void BuildButtonRow(QVBoxLayout& AColumn);
    void FormShow();
    void FillUnitItems();
    void PlaceLanguageBox();
    void btnOkClick();
    void btnAbortClick();

    TActionStates& FStates;
    TLanguageType FPreviousLanguage = lngDe;
    TTypeUnit FPreviousTypeUnit = typMillimeter;
    /// The last save failed: the options in memory are newer than the file.
    bool FUnsavedOptions = false;
};
