/*
 * The HTML page: two check boxes on a borderless inner panel inside the rounded settings panel,
 * read from and written to the HTML part of the export settings.
 */
#include "ui/frmExportHtml.h"

#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "engine/uUser.h"
#include "rtl/Translation.h"
#include "ui/uFormParts.h"

#include <QCheckBox>

namespace {
const QString CenteredCaption = QStringLiteral("Zentriert");
const QString ExportStylesCaption = QStringLiteral("Stil exportieren");
} // namespace

void InitFormExportHtml()
{
    // Both captions are kept as named constants, so the text registered for translation and the
    // text shown on the boxes cannot drift apart.
    LanguageManager().Add({CenteredCaption, ExportStylesCaption});
}

TFormExportHtml::TFormExportHtml(TFormExport& AFormExport)
    : TExportPageForm(AFormExport, QStringLiteral("FormExportHtml"), true)
{
    // A plain inner panel in the settings panel's colour.
    Panel1 = new TKIVPanel(pnlSettings);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->Border().SetEnabled(false);
    PlaceControl(*Panel1, {.Left = 8, .Top = 8, .Width = 420, .Height = 72});
    // The check boxes sit 28 design units apart (tops 10 and 38) on the inner panel, not directly
    // on pnlSettings.
    chkCentered = NewCheckBox(Panel1, "chkCentered", CenteredCaption,
                              {.Left = 12, .Top = 10, .Width = 380, .Height = 24});
    chkExportStyles = NewCheckBox(Panel1, "chkExportStyles", ExportStylesCaption,
                                  {.Left = 12, .Top = 38, .Width = 380, .Height = 24});
    // Register is called last, after both boxes exist, since ReadValues touches both.
    Register();
}

void TFormExportHtml::ReadValues()
{
    const THTMLInfo& html = Settings().FrExport().HTMLInfo();
    SetChecked(chkCentered, html.Centered());
    SetChecked(chkExportStyles, html.ExportStyles());
}

void TFormExportHtml::WriteValues()
{
    THTMLInfo& html = Settings().FrExport().HTMLInfo();
    html.SetCentered(chkCentered->isChecked());
    html.SetExportStyles(chkExportStyles->isChecked());
}
