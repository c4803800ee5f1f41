/*
 * Builds the RTF settings page of the export dialog and copies its values to and from the RTF part
 * of the export settings. The page holds a creator label and edit plus two check boxes that are
 * created hidden. InitFormExportRtf registers the captions with the language manager. The
 * constructor builds the controls and subscribes to the message hub, and the destructor
 * unsubscribes. ReadValues and WriteValues mirror each other field by field, so the hidden boxes
 * pass their stored values through unchanged.
 */
#include "ui/frmExportRtf.h"

#include "controls/KIVLabel.h"
#include "controls/KivEdit.h"
#include "engine/uUser.h"
#include "rtl/AppDpi.h"
#include "rtl/Translation.h"
#include "ui/uFormParts.h"

#include <QCheckBox>

namespace {
const QString CreatorCaption = QStringLiteral("RTF erstellt mit:");
const QString PageBreaksCaption = QStringLiteral("Seitenumbrüche exportieren");
const QString SuppressCaption = QStringLiteral("Kopf- und Fußzeile nur einmal ausgeben");
// Room between the label's right edge and the edit, in design pixels.
constexpr int EditGap = 20;
} // namespace

void InitFormExportRtf()
{
    // Registers the three caption strings as translation keys; the same QString objects are then
    // handed to NewLabel and NewCheckBox in the constructor.
    LanguageManager().Add({CreatorCaption, PageBreaksCaption, SuppressCaption});
}

TFormExportRtf::TFormExportRtf(TFormExport& AFormExport)
    : TExportPageForm(AFormExport, QStringLiteral("FormExportRtf"), true)
{
    // Geometry is in design pixels; the edit's Left of 156 only holds until the first language
    // change, when OnMessage moves it to follow the label's caption width.
    lblCreatorDescr = NewLabel(pnlSettings, "lblCreatorDescr", CreatorCaption,
                               {.Left = 16, .Top = 18, .Width = 120, .Height = 25});
    edtCreator = NewEdit(pnlSettings, "edtCreator", {.Left = 156, .Top = 18, .Width = 260, .Height = 25});
    chkExportPageBreaks = NewCheckBox(pnlSettings, "chkExportPageBreaks", PageBreaksCaption,
                                      {.Left = 20, .Top = 56, .Width = 380, .Height = 24});
    // Hidden, yet ReadValues and WriteValues still read and write it, so a stored value survives a
    // save unchanged.
    chkExportPageBreaks->setVisible(false);
    chkSuppressHeadersFooters = NewCheckBox(pnlSettings, "chkSuppressHeadersFooters", SuppressCaption,
                                            {.Left = 20, .Top = 84, .Width = 380, .Height = 24});
    chkSuppressHeadersFooters->setVisible(false);
    // Needed for OnMessage to see language changes; the destructor removes this receiver again, so
    // the two calls must stay paired.
    Messenger().AddReceiver(this);
    Register();
}

TFormExportRtf::~TFormExportRtf()
{
    Messenger().RemoveReceiver(this);
}

void TFormExportRtf::ReadValues()
{
    const TRTFInfo& rtf = Settings().FrExport().RTFInfo();
    edtCreator->SetText(rtf.Creator());
    SetChecked(chkExportPageBreaks, rtf.ExportPageBreaks());
    SetChecked(chkSuppressHeadersFooters, rtf.SuppressHeadersFooters());
}

void TFormExportRtf::WriteValues()
{
    TRTFInfo& rtf = Settings().FrExport().RTFInfo();
    rtf.SetCreator(edtCreator->Text());
    rtf.SetExportPageBreaks(chkExportPageBreaks->isChecked());
    rtf.SetSuppressHeadersFooters(chkSuppressHeadersFooters->isChecked());
}

void TFormExportRtf::OnMessage(const TMsgInfo& AMsg)
{
    if (AMsg.Msg != msgLanguageChanged)
        return;
    // The label fits its (translated) caption again; the edit follows its right edge.
    lblCreatorDescr->resize(lblCreatorDescr->GetCaptionWidth(), lblCreatorDescr->height());
    // Example where ScaleValue leaves 20 unchanged: label at x 16 with caption width 150 puts the
    // edit at 16 + 150 + 20 = 186; the edit's y and size stay as they were.
    edtCreator->move(lblCreatorDescr->x() + lblCreatorDescr->width() + ScaleValue(EditGap), edtCreator->y());
}
