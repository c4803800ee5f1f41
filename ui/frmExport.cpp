/*
 * Builds the export settings dialog and the shared frame of its format pages, and moves values
 * between those pages and the export settings. The dialog constructor lays out a head band, a
 * pager with six empty pages and a foot with the OK button. CreateExportPages then builds each
 * page form: its TExportPageForm base finds its host page by object name through HostFor and adds
 * itself to that page's layout, and its Register call appends it to the dialog's receiver list.
 * Each non-spontaneous showing asks every receiver to ReadValues. OK asks every receiver to
 * WriteValues, accepts the dialog and requests a report, so a page registered after a showing is
 * loaded only at the next one.
 */
#include "ui/frmExport.h"

#include "controls/KIVCmdButton.h"
#include "controls/KIVLabel.h"
#include "controls/KIVPanel.h"
#include "controls/KIV_Scaling.h"
#include "controls/KivEdit.h"
#include "engine/uUser.h"
#include "platform/widgets/TabPager.h"
#include "rtl/GraphicColors.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/frmExportCsv.h"
#include "ui/frmExportHtml.h"
#include "ui/frmExportPdf.h"
#include "ui/frmExportRtf.h"
#include "ui/frmExportXls.h"
#include "ui/frmExportXml.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr TColor DialogColor = 0xF7F1EA;
constexpr TColor PageColor = 0xFBF8F4;
constexpr TColor TitleColor = 0x5C2F23;
constexpr int TabHeight = 32;

// Object names of the page forms, matched by HostFor. Each must equal the name its form passes to
// TExportPageForm, or that form gets no host page and no parent.
const QString CsvName = QStringLiteral("FormExportCsv");
const QString PdfName = QStringLiteral("FormExportPdf");
const QString XlsName = QStringLiteral("FormExportXls");
const QString HtmlName = QStringLiteral("FormExportHtml");
const QString XmlName = QStringLiteral("FormExportXml");
const QString RtfName = QStringLiteral("FormExportRtf");

} // namespace

// Adds the dialog's own two texts first, then calls each page's initialiser, so every caption used
// by the dialog and its pages is known to the translation manager.
void InitFormExport()
{
    TLanguageManager& lm = LanguageManager();
    lm.Add({QStringLiteral("Ausgabetypen einrichten"), QStringLiteral("OK")});
    InitFormExportCsv();
    InitFormExportPdf();
    InitFormExportXls();
    InitFormExportHtml();
    InitFormExportXml();
    InitFormExportRtf();
}

TFormExport::TFormExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormExport"));
    setWindowTitle(QStringLiteral("Ausgabetypen einrichten"));
    QFont font;
    SetSystemFont(font);
    setFont(font);
    SetBackground(*this, DialogColor);

    QVBoxLayout* column = NewDialogColumn(*this);

    // Head band with the picture and the title.
    pnlDialogTop = AddDialogTop(*this, *column, DialogColor);
    Image1 = NewDialogImage(pnlDialogTop);
    lblDialogStatus = NewDialogStatus(pnlDialogTop, QStringLiteral("Ausgabetypen einrichten"), font,
                                      TitleColor, {.Left = 52, .Top = 12, .Width = 400, .Height = 28});

    // Body: the pager on the format panel.
    pnlDialogCenter = AddDialogCenter(*this, *column, DialogColor);
    QVBoxLayout* centerLayout = NewColumn(pnlDialogCenter, 0);
    pnlFormat = NewPanel(pnlDialogCenter, "pnlFormat", DialogColor);
    pnlFormat->Border().SetEnabled(false);
    centerLayout->addWidget(pnlFormat);
    QVBoxLayout* formatLayout = NewColumn(pnlFormat, 8);

    stOutputFormat = NewPagerStyle(this, "stOutputFormat", font, TabHeight);
    pcSettings = new TabPager(pnlFormat);
    pcSettings->setObjectName(QStringLiteral("pcSettings"));
    pcSettings->setPagerStyle(stOutputFormat);
    formatLayout->addWidget(pcSettings);
    // Each pager page gets a column layout because TExportPageForm later calls
    // host->layout()->addWidget on it. A page without that layout would give a null layout to that
    // call.
    const auto addPage = [this](const char* name, const char* caption) {
        TabPagerPage* page = AddPagerPage(*pcSettings, name, QString::fromLatin1(caption));
        NewColumn(page, 0);
        return page;
    };
    // The pages are added in the same order as the page forms in CreateExportPages and the cases
    // of SetActivePage, so the tab order is CSV, PDF, XLS, HTML, XML, RTF.
    tbsCsv = addPage("tbsCsv", "CSV");
    tbsPdf = addPage("tbsPdf", "PDF");
    tbsXls = addPage("tbsXls", "XLS");
    tbsHtml = addPage("tbsHtml", "HTML");
    tbsXml = addPage("tbsXml", "XML");
    tbsRtf = addPage("tbsRtf", "RTF");

    // Separator line and button row.
    const TDialogFoot foot = AddDialogFoot(*this, *column, DialogColor);
    pnlDialogBottomLine = foot.Line;
    pnlDialogBottom = foot.Band;
    btnOk = AddDialogOk(foot);
    // The click handler ignores the sender and runs btnOkClick, which stores the pages and closes
    // the dialog.
    btnOk->OnClick = [this](QObject*) { btnOkClick(); };
    SetDefaultButton(*this, *btnOk);

    // Border style dialog: the client area has its design size and does not change.
    setFixedSize(ScaleValue(619), ScaleValue(408));
}

TFormExport::~TFormExport() = default;

void TFormExport::AddReceiver(IGetSetExportSettings* AReceiver)
{
    FReceivers.push_back(AReceiver);
    // A page's controls join the focus chain after the button row: put the OK
    // button back at its end, so Tab walks the page before reaching it.
    QWidget* last = previousInFocusChain();
    // Nothing moves when the OK button is already last, or when the chain holds only the dialog
    // itself.
    if (last != btnOk && last != this)
        QWidget::setTabOrder(last, btnOk);
}

void TFormExport::SetActivePage(TExportType AType)
{
    TabPagerPage* page = nullptr;
    switch (AType) {
    case expCsv:
        page = tbsCsv;
        break;
    case expPdf:
        page = tbsPdf;
        break;
    case expXls:
        page = tbsXls;
        break;
    case expHtml:
        page = tbsHtml;
        break;
    case expXml:
        page = tbsXml;
        break;
    case expRtf:
        page = tbsRtf;
        break;
    case expNone:
    case expTxt:
        break;
    }
    // For expNone and expTxt page stays null, and the pager is left untouched.
    if (page)
        pcSettings->setCurrentPage(page);
}

// Plain string comparison against the six names, in page order. Any other name, including an empty
// one, returns null.
QWidget* TFormExport::HostFor(const QString& AFormName) const
{
    if (AFormName == CsvName)
        return tbsCsv;
    if (AFormName == PdfName)
        return tbsPdf;
    if (AFormName == XlsName)
        return tbsXls;
    if (AFormName == HtmlName)
        return tbsHtml;
    if (AFormName == XmlName)
        return tbsXml;
    if (AFormName == RtfName)
        return tbsRtf;
    return nullptr;
}

void TFormExport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is no new showing.
    if (event->spontaneous())
        return;
    // While ApplicationDestroying reports true the receivers are not asked to read, but the XLS
    // tab visibility below is still set.
    if (!ApplicationDestroying())
        for (IGetSetExportSettings* receiver : FReceivers)
            receiver->ReadValues();
    // The XLS tab is shown or hidden on every showing, after the pages are loaded. Its page form
    // stays registered, so it is still read and written while its tab is hidden.
    pcSettings->setTabVisible(pcSettings->indexOf(tbsXls), Settings().FrExport().ExcelInstalled());
}

void TFormExport::btnOkClick()
{
    // The order is: store every page, then accept, then RequestReport, so the report is requested
    // only after every page has written its values.
    if (!ApplicationDestroying())
        for (IGetSetExportSettings* receiver : FReceivers)
            receiver->WriteValues();
    accept();
    RequestReport();
}

TExportPageForm::TExportPageForm(TFormExport& AFormExport, const QString& AName, bool AWithSettingsPanel)
    : QWidget(AFormExport.HostFor(AName)), FFormExport(AFormExport)
{
    setObjectName(AName);
    QFont font;
    SetSystemFont(font);
    setFont(font);
    SetBackground(*this, PageColor);
    if (QWidget* host = parentWidget())
        host->layout()->addWidget(this);
    // Without the settings panel pnlSettings stays null, so a page built this way must place its
    // controls directly on the form. The PDF page is built this way.
    if (AWithSettingsPanel) {
        QVBoxLayout* layout = NewColumn(this, 8);
        // In the page's colour, with a rounded border.
        pnlSettings = NewPanel(this, "pnlSettings", PageColor);
        pnlSettings->Border().SetRounded(true);
        pnlSettings->Border().SetColor(0xDED5CD);
        layout->addWidget(pnlSettings);
    }
}

// Each page calls this as the last step of its constructor. The dialog may call ReadValues on any
// showing, so every control must exist by then. show() is needed because a child added to a widget
// that has already been shown stays hidden until it is shown itself.
void TExportPageForm::Register()
{
    FFormExport.AddReceiver(this);
    show();
}

QCheckBox* TExportPageForm::NewCheckBox(QWidget* AParent, const char* AName, const QString& ACaption,
                                        const TScaleGeometry& ADesign)
{
    // The helpers below name the control from a Latin-1 string and place it by its design geometry
    // through PlaceControl.
    auto* box = new QCheckBox(ACaption, AParent);
    box->setObjectName(QString::fromLatin1(AName));
    PlaceControl(*box, ADesign);
    return box;
}

TKIVEdit* TExportPageForm::NewEdit(QWidget* AParent, const char* AName, const TScaleGeometry& ADesign)
{
    auto* edit = new TKIVEdit(AParent);
    edit->setObjectName(QString::fromLatin1(AName));
    PlaceControl(*edit, ADesign);
    return edit;
}

TKIVLabel* TExportPageForm::NewLabel(QWidget* AParent, const char* AName, const QString& ACaption,
                                     const TScaleGeometry& ADesign)
{
    auto* label = new TKIVLabel(AParent);
    label->setObjectName(QString::fromLatin1(AName));
    // The label copies its parent's font, so a label on pnlSettings gets the system font set on
    // the page form.
    label->SetFont(AParent->font());
    label->SetCaption(ACaption);
    PlaceControl(*label, ADesign);
    return label;
}

void CreateExportPages(TFormExport& AFormExport)
{
    // No pointer is kept. Each form is parented to its pager page through TExportPageForm, and the
    // order here is the order of registration, loading and storing.
    new TFormExportCsv(AFormExport);
    new TFormExportPdf(AFormExport);
    new TFormExportXls(AFormExport);
    new TFormExportHtml(AFormExport);
    new TFormExportXml(AFormExport);
    new TFormExportRtf(AFormExport);
}
