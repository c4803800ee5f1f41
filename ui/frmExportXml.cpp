/*
 * Builds the Excel XML settings page, a single styles check box, and copies its state to and from
 * the XML export settings; InitFormExportXml registers the caption for translation.
 */
#include "ui/frmExportXml.h"

#include "engine/uUser.h"
#include "rtl/Translation.h"
#include "ui/uFormParts.h"

#include <QCheckBox>

namespace {
const QString ExportStylesCaption = QStringLiteral("Stil exportieren");
} // namespace

void InitFormExportXml()
{
    LanguageManager().Add(ExportStylesCaption);
}

TFormExportXml::TFormExportXml(TFormExport& AFormExport)
    : TExportPageForm(AFormExport, QStringLiteral("FormExportXml"), true)
{
    chkExportStyles = NewCheckBox(pnlSettings, "chkExportStyles", ExportStylesCaption,
                                  {.Left = 20, .Top = 18, .Width = 380, .Height = 24});
    Register();
}

void TFormExportXml::ReadValues()
{
    SetChecked(chkExportStyles, Settings().FrExport().XMLInfo().ExportStyles());
}

void TFormExportXml::WriteValues()
{
    Settings().FrExport().XMLInfo().SetExportStyles(chkExportStyles->isChecked());
}
