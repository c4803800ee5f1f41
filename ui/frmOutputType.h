#pragma once

#include "engine/uMessages.h"

#include <QWidget>

#include <vector>

class TImageList;
class TKIVCheckBoxStyler;
class TKIVDropDownButton;
class TKIVImgCheckBox;
class TKIVLabel;
class TKIVPanel;
class TKIVSpinEdit;

/// The output page of the output settings: the output type of the report and, for
/// the types that print pages, the page setup (paper, orientation, margins). It
/// holds no copy: it shows the global profile's values when the profile is loaded
/// and writes every change into the profile at once.
///
/// Lengths are whole numbers in the options' length unit. The limits of the spin
/// edits (paper 130 to 1000, margins 0 to 1000) and the custom size's first value
/// (130) are millimetres, brought into the current unit: a unit switch never
/// shortens a stored size.
///
/// Threads: the user-interface thread.
class TFormOutputType : public QWidget, public IReceiveMessages {
    Q_OBJECT

public:
    /// Builds the page, takes the host that carries its name as parent (when there
    /// is one) and registers with the message hub.
    explicit TFormOutputType(QWidget* parent = nullptr);
    ~TFormOutputType() override;

    /// 2027 loads the profile; 2033 shows the page setup for the types that print
    /// pages; 2039 arranges the header; 2040 and 2029 renew the unit texts.
    void OnMessage(const TMsgInfo& AMsg) override;

    TKIVPanel* pnlHeader;
    TKIVLabel* lblFormatOutputDescr;
    TKIVDropDownButton* dbtnOutputType;
    TKIVLabel* lblFormatOutputTypes;
    TKIVPanel* pnlPage;
    TKIVLabel* lblPageDescr;
    TKIVPanel* pnlPapersize;
    TKIVLabel* lblPaperSizeDescr;
    TKIVDropDownButton* dbtnPaperSize;
    TKIVPanel* pnlCustomSize;
    TKIVLabel* lblPaperWidth;
    TKIVSpinEdit* spedtPaperWidth;
    TKIVLabel* lblPaperHeight;
    TKIVSpinEdit* spedtPaperHeight;
    TKIVPanel* pnlOrientation;
    TKIVLabel* lblOrientationDescr;
    TImageList* imlOrientation;
    TKIVCheckBoxStyler* stOrientation;
    TKIVImgCheckBox* chkPortrait;
    TKIVImgCheckBox* chkLandscape;
    TKIVLabel* lblPortrait;
    TKIVLabel* lblLandscape;
    TKIVPanel* pnlMargins;
    TKIVLabel* lblMarginsDescr;
    TKIVLabel* lblLeftMargin;
    TKIVSpinEdit* spedtLeftMargin;
    TKIVLabel* lblRightMargin;
    TKIVSpinEdit* spedtRightMargin;
    TKIVLabel* lblTopMargin;
    TKIVSpinEdit* spedtTopMargin;
    TKIVLabel* lblBottomMargin;
    TKIVSpinEdit* spedtBottomMargin;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    using TSpedtArray = std::vector<TKIVSpinEdit*>;

    void BuildComponents();
    void BuildHeader();
    void BuildPaperSize();
    void BuildOrientation();
    void BuildMargins();
    [[nodiscard]] TSpedtArray SpinEdits() const;

    void LoadFromProfile();
    /// Copies the profile into the controls, with FLoading set.
    void ShowProfileValues();
    void WriteToProfile(bool ARequestReport);
    void UpdateUnitTexts();
    /// The spin edits' limits in the current length unit, with FLoading set.
    void UpdateUnitLimits();
    void ArrangeHeader();
    void FillOutputTypes();
    void FillPaperSizes();
    void UpdatePageVisibility();

    void dbtnOutputTypeClick();
    void dbtnPaperSizeClick(int AId);

    bool FLoading = false;
};
