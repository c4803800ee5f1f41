#pragma once

#include "ui/frmExport.h"

void InitFormExportXml();

/// The Excel XML page: whether styles are exported.
class TFormExportXml : public TExportPageForm {
    Q_OBJECT

public:
    explicit TFormExportXml(TFormExport& AFormExport);

    void ReadValues() override;
    void WriteValues() override;

    QCheckBox* chkExportStyles;
};
