#pragma once

#include "ui/frmExport.h"

void InitFormExportPdf();

/// The PDF page: a pager of its own, tabs on the left, with the document
/// information, the viewer options and the compression.
class TFormExportPdf : public TExportPageForm {
    Q_OBJECT

public:
    explicit TFormExportPdf(TFormExport& AFormExport);

    void ReadValues() override;
    void WriteValues() override;

    TabPagerStyle* stOutput;
    TabPager* pcOutput;
    TabPagerPage* tbsDescription;
    TabPagerPage* tbsDisplay;
    TabPagerPage* tbsAdvanced;

    TKIVLabel* lblTitleDescr;
    TKIVEdit* edtTitle;
    TKIVLabel* lblCreatorDescr;
    TKIVEdit* edtCreator;
    TKIVLabel* lblSubjectDescr;
    TKIVEdit* edtSubject;
    TKIVLabel* lblKeywordsDescr;
    TKIVEdit* edtKeywords;
    TKIVLabel* lblProducerDescr;
    TKIVEdit* edtProducer;

    QCheckBox* chkFitWindow;
    QCheckBox* chkCenterWindow;
    QCheckBox* chkHideMenubar;
    QCheckBox* chkHideToolbar;
    QCheckBox* chkHideWindowUI;

    QCheckBox* chkCompressed;
};
