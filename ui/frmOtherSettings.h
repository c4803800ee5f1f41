#pragma once

#include "engine/uMessages.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QRadioButton;
class TKIVDropDownButton;
class TKIVEdit;
class TKIVLabel;
class TKIVPanel;

/// The report settings page of the output settings: how byte sizes are printed
/// (unit, separators, decimals), how dates are printed (the system's pattern or the
/// user's own) and whether folder paths end with a path delimiter. It holds no copy:
/// it shows the global profile's values when the profile is loaded, writes every
/// change into the profile at once and requests a new report.
///
/// Threads: the user-interface thread.
class TFormOtherSettings : public QWidget, public IReceiveMessages {
    Q_OBJECT

public:
    /// Builds the page, takes the host that carries its name as parent (when there
    /// is one) and registers with the message hub.
    explicit TFormOtherSettings(QWidget* parent = nullptr);
    ~TFormOtherSettings() override;

    /// 2027 loads the profile; 2040 arranges and refills in the new language.
    void OnMessage(const TMsgInfo& AMsg) override;

    /// Enables the format edit exactly while the custom format is chosen; white
    /// when enabled, light grey when not.
    void updateControlStates();

    [[nodiscard]] TKIVPanel* pnlSize() const { return FPnlSize; }
    [[nodiscard]] TKIVPanel* pnlSizeLeft() const { return FPnlSizeLeft; }
    [[nodiscard]] TKIVPanel* pnlSizeRight() const { return FPnlSizeRight; }
    [[nodiscard]] TKIVPanel* pnlDate() const { return FPnlDate; }
    [[nodiscard]] TKIVLabel* lblSizeDescr() const { return FLabels[0]; }
    [[nodiscard]] TKIVLabel* lblDecimalSeparator() const { return FLabels[1]; }
    [[nodiscard]] TKIVLabel* lblThousandsSeparator() const { return FLabels[2]; }
    [[nodiscard]] TKIVLabel* lblDigits() const { return FLabels[3]; }
    [[nodiscard]] TKIVDropDownButton* dbtnSizeUnit() const { return FDbtnSizeUnit; }
    [[nodiscard]] TKIVDropDownButton* dbtnDecimalSeparator() const { return FDbtnDecimalSeparator; }
    [[nodiscard]] TKIVDropDownButton* dbtnThousandsSeparator() const { return FDbtnThousandsSeparator; }
    [[nodiscard]] TKIVDropDownButton* dbtnDigits() const { return FDbtnDigits; }
    [[nodiscard]] QRadioButton* rbtnDefaultDateFormat() const { return FRbtnDefaultDateFormat; }
    [[nodiscard]] QRadioButton* rbtnCustomDateFormat() const { return FRbtnCustomDateFormat; }
    [[nodiscard]] TKIVEdit* edtDateFormat() const { return FEdtDateFormat; }
    [[nodiscard]] QCheckBox* chkShowTrailingPathDelim() const { return FChkShowTrailingPathDelim; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildComponents();
    void FormCreate();
    void ArrangeAndFill();
    void FillDropDowns();
    void LoadFromProfile();
    void WriteToProfile();
    void rbtnDefaultDateFormatClick();

    TKIVPanel* FPnlSize = nullptr;
    TKIVPanel* FPnlSizeLeft = nullptr;
    TKIVPanel* FPnlSizeRight = nullptr;
    std::array<TKIVLabel*, 4> FLabels{};
    TKIVDropDownButton* FDbtnSizeUnit = nullptr;
    TKIVDropDownButton* FDbtnDecimalSeparator = nullptr;
    TKIVDropDownButton* FDbtnThousandsSeparator = nullptr;
    TKIVDropDownButton* FDbtnDigits = nullptr;
    TKIVPanel* FPnlDate = nullptr;
    TKIVLabel* FLblDateFormat = nullptr;
    QRadioButton* FRbtnDefaultDateFormat = nullptr;
    QRadioButton* FRbtnCustomDateFormat = nullptr;
    TKIVEdit* FEdtDateFormat = nullptr;
    QCheckBox* FChkShowTrailingPathDelim = nullptr;
    bool FLoading = false;
};
