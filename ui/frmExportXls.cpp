/*
 * Builds the XLS settings page and copies its three check-box states to and from the XLS part of
 * the export settings. Only the styles box is shown. InitFormExportXls registers the captions for
 * translation, and ReadValues and WriteValues touch the same three fields in the same order.
 */
#include "ui/frmExportXls.h"

#include "engine/uUser.h"
#include "rtl/Translation.h"
#include "ui/uFormParts.h"

#include <QCheckBox>

namespace {
const QString ExportStylesCaption = QStringLiteral("Stil exportieren");
const QString PageBreaksCaption = QStringLiteral("Seitenumbrüche exportieren");
const QString GridLinesCaption = QStringLiteral("Rahmen");
} // namespace

void InitFormExportXls()
{
    LanguageManager().Add({ExportStylesCaption, PageBreaksCaption, GridLinesCaption});
}

TFormExportXls::TFormExportXls(TFormExport& AFormExport)
    : TExportPageForm(AFormExport, QStringLiteral("FormExportXls"), true)
{
    chkExportStyles = NewCheckBox(pnlSettings, "chkExportStyles", ExportStylesCaption,
                                  {.Left = 20, .Top = 18, .Width = 380, .Height = 24});
    chkPageBreaks = NewCheckBox(pnlSettings, "chkPageBreaks", PageBreaksCaption,
                                {.Left = 20, .Top = 46, .Width = 380, .Height = 24});
    // Hidden, yet ReadValues and WriteValues still pass its value through, so the stored setting
    // is written back exactly as it was loaded.
    chkPageBreaks->setVisible(false);
    chkGridLines = NewCheckBox(pnlSettings, "chkGridLines", GridLinesCaption,
                               {.Left = 20, .Top = 74, .Width = 380, .Height = 24});
    // Same as the page-break box: invisible, but its value still round-trips.
    chkGridLines->setVisible(false);
    Register();
}

void TFormExportXls::ReadValues()
{
    const TXLSInfo& xls = Settings().FrExport().XLSInfo();
    SetChecked(chkExportStyles, xls.ExportStyles());
    SetChecked(chkPageBreaks, xls.PageBreaks());
    SetChecked(chkGridLines, xls.GridLines());
}

void TFormExportXls::WriteValues()
{
    TXLSInfo& xls = Settings().FrExport().XLSInfo();
    xls.SetExportStyles(chkExportStyles->isChecked());
    xls.SetPageBreaks(chkPageBreaks->isChecked());
    xls.SetGridLines(chkGridLines->isChecked());
}
