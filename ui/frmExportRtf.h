#pragma once

#include "engine/uMessages.h"
#include "ui/frmExport.h"

void InitFormExportRtf();

/// The RTF page: the creator text. Page breaks and the single header and footer are
/// hidden (the writer does not use them) but still loaded and stored.
class TFormExportRtf : public TExportPageForm, public IReceiveMessages {
    Q_OBJECT

public:
    explicit TFormExportRtf(TFormExport& AFormExport);
    ~TFormExportRtf() override;

    void ReadValues() override;
    void WriteValues() override;
    /// On a language change the edit moves to stay clear of its translated label.
    void OnMessage(const TMsgInfo& AMsg) override;

    TKIVLabel* lblCreatorDescr;
    TKIVEdit* edtCreator;
    QCheckBox* chkExportPageBreaks;
    QCheckBox* chkSuppressHeadersFooters;
};
