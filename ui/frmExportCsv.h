#pragma once

#include "engine/uMessages.h"
#include "ui/frmExport.h"

class TKIVDropDownButton;

void InitFormExportCsv();

/// The CSV page: the delimiter (one of the table's types, or a custom one typed in
/// the edit that shows only for that type) and forced quotes.
class TFormExportCsv : public TExportPageForm, public IReceiveMessages {
    Q_OBJECT

public:
    explicit TFormExportCsv(TFormExport& AFormExport);
    ~TFormExportCsv() override;

    void ReadValues() override;
    void WriteValues() override;
    void OnMessage(const TMsgInfo& AMsg) override;

    TKIVLabel* lblDelim;
    TKIVDropDownButton* dbtnDelim;
    TKIVEdit* edtDelim;
    QCheckBox* chkForcedQuotes;

private:
    /// Makes the five delimiter items with their captions in the current language,
    /// keeping the chosen one.
    void MakeDelimItems();
    void dbtnDelimClick(int AId);
};
