/*
 * The CSV page of the export dialog: a drop-down of delimiter types, an edit for a custom
 * delimiter that shows only for cdtOther, and a forced-quotes check box, mapped to the CSV part of
 * the export settings. The page also registers with the messenger, so a language change rebuilds
 * the drop-down captions. The destructor removes it from the messenger again.
 */
#include "ui/frmExportCsv.h"

#include "controls/KIVDropDownButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "engine/uUser.h"
#include "rtl/CSV.h"
#include "rtl/Translation.h"
#include "ui/uFormParts.h"

#include <QCheckBox>

namespace {

// The order in which the menu offers the delimiters.
constexpr TCsvDelimType DelimOrder[] = {cdtComma, cdtTab, cdtColon, cdtSemicolon, cdtOther};

const QString ForcedQuotesCaption = QStringLiteral("Verwendung von Anführungsstrichen erzwingen");

} // namespace

void InitFormExportCsv()
{
    LanguageManager().Add({QStringLiteral("CSV-Trennzeichen:"), ForcedQuotesCaption});
}

TFormExportCsv::TFormExportCsv(TFormExport& AFormExport)
    : TExportPageForm(AFormExport, QStringLiteral("FormExportCsv"), true)
{
    lblDelim = NewLabel(pnlSettings, "lblDelim", QStringLiteral("CSV-Trennzeichen:"),
                        {.Left = 16, .Top = 18, .Width = 150, .Height = 25});
    QFont italic = lblDelim->Font();
    italic.setItalic(true);
    lblDelim->SetFont(italic);
    lblDelim->SetFontColor(0x715840);

    dbtnDelim = new TKIVDropDownButton(pnlSettings);
    dbtnDelim->setObjectName(QStringLiteral("dbtnDelim"));
    PlaceControl(*dbtnDelim, {.Left = 172, .Top = 18, .Width = 170, .Height = 25});
    dbtnDelim->OnClick = [this](QObject*, int id) { dbtnDelimClick(id); };
    dbtnDelim->Loaded();

    edtDelim = NewEdit(pnlSettings, "edtDelim", {.Left = 352, .Top = 18, .Width = 60, .Height = 25});
    // The edit starts hidden. It becomes visible only when ReadValues loads cdtOther or the user
    // picks that item.
    edtDelim->setVisible(false);

    chkForcedQuotes = NewCheckBox(pnlSettings, "chkForcedQuotes", ForcedQuotesCaption,
                                  {.Left = 20, .Top = 60, .Width = 500, .Height = 24});

    // The items must exist before Register, so the first ReadValues can select one by its id.
    MakeDelimItems();
    Messenger().AddReceiver(this);
    Register();
}

TFormExportCsv::~TFormExportCsv()
{
    Messenger().RemoveReceiver(this);
}

// The chosen id is read before Clear and set again afterwards, so rebuilding after a language
// change keeps the user's selection. Item ids are the TCsvDelimType values themselves, so TextId
// maps straight back to a type.
void TFormExportCsv::MakeDelimItems()
{
    const int chosen = dbtnDelim->TextId();
    TPmItemDataList& items = dbtnDelim->Items();
    items.Clear();
    for (TCsvDelimType type : DelimOrder) {
        TPmItemData* item = items.Add();
        item->SetID(type);
        item->SetCaption(LanguageManager().Get(CsvDelimCaption(type)));
    }
    dbtnDelim->SetTextId(chosen);
    dbtnDelim->update();
}

void TFormExportCsv::dbtnDelimClick(int AId)
{
    edtDelim->setVisible(AId == cdtOther);
}

// The custom delimiter text is loaded even when the edit is hidden, so picking cdtOther later
// shows the stored value.
void TFormExportCsv::ReadValues()
{
    const TCSVInfo& csv = Settings().FrExport().CSVInfo();
    dbtnDelim->SetTextId(csv.DelimType());
    edtDelim->SetText(csv.Delimiter());
    SetChecked(chkForcedQuotes, csv.ForcedQuotes());
    edtDelim->setVisible(csv.DelimType() == cdtOther);
}

void TFormExportCsv::WriteValues()
{
    TCSVInfo& csv = Settings().FrExport().CSVInfo();
    const int id = dbtnDelim->TextId();
    // An id outside cdtUnknown to cdtOther leaves the stored type as it was. The edit's text and
    // the check box are stored in every case.
    if (id >= cdtUnknown && id <= cdtOther)
        csv.SetDelimType(static_cast<TCsvDelimType>(id));
    csv.SetDelimiter(edtDelim->Text());
    csv.SetForcedQuotes(chkForcedQuotes->isChecked());
}

void TFormExportCsv::OnMessage(const TMsgInfo& AMsg)
{
    // Any other message is ignored.
    if (AMsg.Msg == msgLanguageChanged)
        MakeDelimItems();
}
