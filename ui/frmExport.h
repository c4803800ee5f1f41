#pragma once

#include "controls/KIVPanel.h"
#include "engine/ExportTypes.h"
#include "rtl/AppDpi.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class TabPager;
class TabPagerPage;
class TabPagerStyle;
class TKIVEdit;
class TKIVLabel;
class TKIVSingleCmdButton;

/// A page of the export settings dialog: loads its controls from the export settings
/// and stores them back.
class IGetSetExportSettings {
public:
    virtual ~IGetSetExportSettings() = default;
    /// Settings → controls.
    virtual void ReadValues() = 0;
    /// Controls → settings.
    virtual void WriteValues() = 0;
};

/// Registers the German texts of the export settings dialog and its pages with the
/// translation manager; the main routine calls it before the translation table is
/// loaded.
void InitFormExport();

/// The dialog "Ausgabetypen einrichten": a pager with one page per output format that
/// has settings (CSV, PDF, XLS, HTML, XML, RTF) and the OK button. The page forms sit
/// in the pager's pages and register with the dialog. Showing the dialog loads every
/// page from the export settings; OK stores every page, closes the dialog and asks for
/// a new report. There is no cancel button: closing the window (or Escape) discards
/// the edits, since the next showing loads the stored settings again.
class TFormExport : public QDialog {
    Q_OBJECT

public:
    explicit TFormExport(QWidget* parent = nullptr);
    ~TFormExport() override;

    /// Appends a page; pages are loaded and stored in the order they registered.
    void AddReceiver(IGetSetExportSettings* AReceiver);

    /// Makes the page of the output type current; text and none keep the current page.
    void SetActivePage(TExportType AType);

    /// The pager page that hosts the embedded page form of that name ("FormExportCsv"
    /// ... "FormExportRtf"), or null for any other name.
    [[nodiscard]] QWidget* HostFor(const QString& AFormName) const;

    TKIVPanel* pnlDialogTop;
    QLabel* Image1;
    TKIVLabel* lblDialogStatus;
    TKIVPanel* pnlDialogCenter;
    TKIVPanel* pnlFormat;
    TabPagerStyle* stOutputFormat;
    TabPager* pcSettings;
    TabPagerPage* tbsCsv;
    TabPagerPage* tbsPdf;
    TabPagerPage* tbsXls;
    TabPagerPage* tbsHtml;
    TabPagerPage* tbsXml;
    TabPagerPage* tbsRtf;
    TKIVPanel* pnlDialogBottomLine;
    TKIVPanel* pnlDialogBottom;
    TKIVSingleCmdButton* btnOk;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOkClick();

    std::vector<IGetSetExportSettings*> FReceivers;
};

/// The common frame of the dialog's page forms: a borderless form named AName that
/// fills its pager page of the dialog, in the system font and its page colour, with
/// a rounded settings panel when asked. The page registers with the dialog when its
/// controls exist (Register).
class TExportPageForm : public QWidget, public IGetSetExportSettings {
    Q_OBJECT

public:
    TExportPageForm(TFormExport& AFormExport, const QString& AName, bool AWithSettingsPanel);

protected:
    /// Registers the page with the dialog; the last step of a page's construction.
    void Register();

    /// Controls placed from their design geometry, named and captioned.
    static QCheckBox* NewCheckBox(QWidget* AParent, const char* AName, const QString& ACaption,
                                  const TScaleGeometry& ADesign);
    static TKIVEdit* NewEdit(QWidget* AParent, const char* AName, const TScaleGeometry& ADesign);
    static TKIVLabel* NewLabel(QWidget* AParent, const char* AName, const QString& ACaption,
                               const TScaleGeometry& ADesign);

    /// The rounded panel holding the controls; null for a page without one.
    TKIVPanel* pnlSettings = nullptr;

private:
    TFormExport& FFormExport;
};

/// Creates the six page forms in their order (CSV, PDF, XLS, HTML, XML, RTF), each
/// placed in its page of the dialog and registered with it; the dialog owns them.
void CreateExportPages(TFormExport& AFormExport);
