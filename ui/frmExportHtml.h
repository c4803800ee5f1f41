#pragma once

#include "ui/frmExport.h"

void InitFormExportHtml();

/// The HTML page: a centred table, and whether styles are exported.
class TFormExportHtml : public TExportPageForm {
    Q_OBJECT

public:
    explicit TFormExportHtml(TFormExport& AFormExport);

    void ReadValues() override;
    void WriteValues() override;

    TKIVPanel* Panel1;
    QCheckBox* chkCentered;
    QCheckBox* chkExportStyles;
};
