/*
 * The PDF page: a left-tabbed pager of its own, nested in the dialog's PDF page, with three
 * sub-pages: document description texts, viewer display options and compression. It is built
 * without a settings panel, so its pager sits directly in the page form's column. ReadValues and
 * WriteValues map the five edits and six check boxes one to one onto the Description, Display and
 * OtherSettings groups of the PDF export settings, and the two methods must name the same fields.
 */
#include "ui/frmExportPdf.h"

#include "controls/KIVLabel.h"
#include "controls/KivEdit.h"
#include "engine/uUser.h"
#include "platform/widgets/TabPager.h"
#include "rtl/Translation.h"
#include "ui/uFormParts.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// Design sizes of the left tabs: the column is 150 wide, each tab 24 high.
constexpr int TabColumnWidth = 150;
constexpr int TabHeight = 24;

// Every caption is a named constant because InitFormExportPdf registers the same strings that the
// controls show.
const QString DescriptionCaption = QStringLiteral("Beschreibung");
const QString DisplayCaption = QStringLiteral("Seitenanzeige");
const QString AdvancedCaption = QStringLiteral("Erweitert");

const QString TitleCaption = QStringLiteral("Titel:");
const QString CreatorCaption = QStringLiteral("Verfasser:");
const QString SubjectCaption = QStringLiteral("Thema:");
const QString KeywordsCaption = QStringLiteral("Stichwörter:");
const QString ProducerCaption = QStringLiteral("PDF erstellt mit:");

const QString FitWindowCaption = QStringLiteral("Seiten an Fenstergröße anpassen");
const QString CenterWindowCaption = QStringLiteral("Seiten zentrieren");
const QString HideMenubarCaption = QStringLiteral("Menüleiste ausblenden");
const QString HideToolbarCaption = QStringLiteral("Werkzeugleiste ausblenden");
const QString HideWindowUICaption = QStringLiteral("Fenstersteuerelemente ausblenden");
const QString CompressedCaption = QStringLiteral("Dokument komprimieren");

// Rows of the description page (design units): label column, then the edit.
constexpr int RowTop = 14;
// Row n's top is RowTop + n × RowStep. Row 4 (the producer) sits at 14 + 4 × 34 = 150. The edit
// starts at 172, which is 4 units after the label column ends at 8 + 160 = 168.
constexpr int RowStep = 34;
constexpr int LabelLeft = 8;
constexpr int LabelWidth = 160;
constexpr int EditLeft = 172;
constexpr int EditWidth = 250;
constexpr int RowHeight = 25;

// Check box rows.
constexpr int CheckLeft = 16;
constexpr int CheckTop = 14;
constexpr int CheckStep = 28;
constexpr int CheckWidth = 380;
constexpr int CheckHeight = 24;

// The top of row n is CheckTop + n × CheckStep. Row 4 gives 14 + 4 × 28 = 126. Boxes are 24 high
// and 28 apart, which leaves a 4-unit gap.
TScaleGeometry CheckRow(int row)
{
    return {.Left = CheckLeft, .Top = CheckTop + row * CheckStep, .Width = CheckWidth, .Height = CheckHeight};
}

} // namespace

void InitFormExportPdf()
{
    LanguageManager().Add({DescriptionCaption, DisplayCaption, AdvancedCaption, TitleCaption, CreatorCaption,
                           SubjectCaption, KeywordsCaption, ProducerCaption, FitWindowCaption,
                           CenterWindowCaption, HideMenubarCaption, HideToolbarCaption, HideWindowUICaption,
                           CompressedCaption});
}

TFormExportPdf::TFormExportPdf(TFormExport& AFormExport)
    : TExportPageForm(AFormExport, QStringLiteral("FormExportPdf"), false)
{
    // The style is built from this form's font, which TExportPageForm set to the system font. Its
    // TabExtent is then overwritten with the scaled tab height.
    stOutput = NewPagerStyle(this, "stOutput", font(), TabColumnWidth);
    // Designed at 120 dpi and scaled once, here.
    stOutput->TabExtent = ScaleValue(TabHeight);

    QVBoxLayout* layout = NewColumn(this, 8);
    pcOutput = new TabPager(this);
    pcOutput->setObjectName(QStringLiteral("pcOutput"));
    // The tabs stand in a column on the left, so sub-page captions sit beside the content instead
    // of above it.
    pcOutput->setTabPosition(TabPager::TabPosition::Left);
    pcOutput->setPagerStyle(stOutput);
    layout->addWidget(pcOutput);
    tbsDescription = AddPagerPage(*pcOutput, "tbsDescription", DescriptionCaption);
    tbsDisplay = AddPagerPage(*pcOutput, "tbsDisplay", DisplayCaption);
    tbsAdvanced = AddPagerPage(*pcOutput, "tbsAdvanced", AdvancedCaption);

    // Description: right-aligned labels before their edits, in tab order.
    const auto addRow = [this](int row, const char* labelName, const QString& caption, const char* editName,
                               TKIVLabel*& label, TKIVEdit*& edit) {
        const int top = RowTop + row * RowStep;
        label = NewLabel(tbsDescription, labelName, caption,
                         {.Left = LabelLeft, .Top = top, .Width = LabelWidth, .Height = RowHeight});
        // With autosize off, the label keeps its fixed 160-wide box, and right alignment puts each
        // caption against its edit.
        label->SetAutoSize(false);
        label->SetHorzAlignment(haRight);
        edit = NewEdit(tbsDescription, editName,
                       {.Left = EditLeft, .Top = top, .Width = EditWidth, .Height = RowHeight});
    };
    addRow(0, "lblTitleDescr", TitleCaption, "edtTitle", lblTitleDescr, edtTitle);
    addRow(1, "lblCreatorDescr", CreatorCaption, "edtCreator", lblCreatorDescr, edtCreator);
    addRow(2, "lblSubjectDescr", SubjectCaption, "edtSubject", lblSubjectDescr, edtSubject);
    addRow(3, "lblKeywordsDescr", KeywordsCaption, "edtKeywords", lblKeywordsDescr, edtKeywords);
    addRow(4, "lblProducerDescr", ProducerCaption, "edtProducer", lblProducerDescr, edtProducer);

    chkFitWindow = NewCheckBox(tbsDisplay, "chkFitWindow", FitWindowCaption, CheckRow(0));
    chkCenterWindow = NewCheckBox(tbsDisplay, "chkCenterWindow", CenterWindowCaption, CheckRow(1));
    chkHideMenubar = NewCheckBox(tbsDisplay, "chkHideMenubar", HideMenubarCaption, CheckRow(2));
    chkHideToolbar = NewCheckBox(tbsDisplay, "chkHideToolbar", HideToolbarCaption, CheckRow(3));
    chkHideWindowUI = NewCheckBox(tbsDisplay, "chkHideWindowUI", HideWindowUICaption, CheckRow(4));

    chkCompressed = NewCheckBox(tbsAdvanced, "chkCompressed", CompressedCaption, CheckRow(0));

    // The description sub-page is current only after construction. ReadValues does not touch the
    // pager, so later showings keep the sub-page last chosen.
    pcOutput->setCurrentIndex(0);
    // Register comes after all eleven controls exist, because ReadValues and WriteValues use each
    // one.
    Register();
}

void TFormExportPdf::ReadValues()
{
    // Every field is loaded on each showing, so edits left unsaved by closing without OK are
    // replaced by the stored values.
    const TPdfInfo& pdf = Settings().FrExport().PdfInfo();
    edtTitle->SetText(pdf.Description().Title());
    edtCreator->SetText(pdf.Description().Creator());
    edtSubject->SetText(pdf.Description().Subject());
    edtKeywords->SetText(pdf.Description().Keywords());
    edtProducer->SetText(pdf.Description().Producer());
    SetChecked(chkFitWindow, pdf.Display().FitWindow());
    SetChecked(chkCenterWindow, pdf.Display().CenterWindow());
    SetChecked(chkHideMenubar, pdf.Display().HideMenubar());
    SetChecked(chkHideToolbar, pdf.Display().HideToolbar());
    SetChecked(chkHideWindowUI, pdf.Display().HideWindowUI());
    SetChecked(chkCompressed, pdf.OtherSettings().Compressed());
}

void TFormExportPdf::WriteValues()
{
    // Every field is written on each OK, in the same order ReadValues reads them, so the two
    // methods can be checked field by field.
    TPdfInfo& pdf = Settings().FrExport().PdfInfo();
    pdf.Description().SetTitle(edtTitle->Text());
    pdf.Description().SetCreator(edtCreator->Text());
    pdf.Description().SetSubject(edtSubject->Text());
    pdf.Description().SetKeywords(edtKeywords->Text());
    pdf.Description().SetProducer(edtProducer->Text());
    pdf.Display().SetFitWindow(chkFitWindow->isChecked());
    pdf.Display().SetCenterWindow(chkCenterWindow->isChecked());
    pdf.Display().SetHideMenubar(chkHideMenubar->isChecked());
    pdf.Display().SetHideToolbar(chkHideToolbar->isChecked());
    pdf.Display().SetHideWindowUI(chkHideWindowUI->isChecked());
    pdf.OtherSettings().SetCompressed(chkCompressed->isChecked());
}
