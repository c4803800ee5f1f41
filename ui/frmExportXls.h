#pragma once

#include "ui/frmExport.h"

void InitFormExportXls();

/// The XLS page: whether styles are exported. Page breaks and grid lines are hidden
/// (the writer does not use them) but still loaded and stored.
class TFormExportXls : public TExportPageForm {
    Q_OBJECT

public:
    explicit TFormExportXls(TFormExport& AFormExport);

    void ReadValues() override;
    void WriteValues() override;

    QCheckBox* chkExportStyles;
    QCheckBox* chkPageBreaks;
    QCheckBox* chkGridLines;
};
