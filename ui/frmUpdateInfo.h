#pragma once

#include "engine/uMessages.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class TKIVLabel;
class TKIVPanel;
class TKIVSingleCmdButton;

/// The German title template of the notice; "%s1" is the offered version.
inline constexpr const char* txtNewVersionAvailable = "Quillmere v%s1 ist verfügbar";

/// The notice of a newer version: the offered version in the head band, its list of
/// changes, OK, and a link to the download page. Centred on the main window; Enter
/// and Escape close it. Its width and height come from the settings when the
/// start-up has finished and go back into them whenever it closes.
/// User-interface thread only.
class TFormUpdateInfo : public QDialog, public IReceiveMessages {
    Q_OBJECT

public:
    explicit TFormUpdateInfo(QWidget* AParent = nullptr);
    ~TFormUpdateInfo() override;

    /// The title from the template with the version; the change list, one line each.
    void UpdateContent(const QString& AVersion, const QStringList& AChanges);

    /// On 2039 the stored width and height are applied.
    void OnMessage(const TMsgInfo& AMsg) override;

    TKIVPanel* pnlDialogTop = nullptr;
    QLabel* imgDialog = nullptr;
    TKIVLabel* lblDialogStatus = nullptr;
    TKIVPanel* pnlDialogCenter = nullptr;
    TKIVLabel* lblNew = nullptr;
    QPlainTextEdit* memoChanges = nullptr;
    TKIVPanel* pnlDialogBottomLine = nullptr;
    TKIVPanel* pnlDialogBottom = nullptr;
    TKIVLabel* lblVisitHP = nullptr;
    TKIVSingleCmdButton* btnOk = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    void BuildControls();
    void ApplySize();
    void CollectSize();
    void btnOkClick();
};
