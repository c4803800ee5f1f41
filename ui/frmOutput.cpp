/*
 * Builds the output settings pager: a tab pager with four pages, each registered as the host of
 * one settings form, named by the third argument of addPage. Switching to the page-elements page
 * or the columns page moves the display form onto the pager and then broadcasts which of the two
 * was opened. The other two pages need nothing when they are activated. The destructor detaches
 * the pager's signals from this object before the child pages are destroyed.
 */
#include "ui/frmOutput.h"

#include "engine/uMessages.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppDpi.h"
#include "rtl/System.h"
#include "ui/uFormAccess.h"
#include "ui/uFormParts.h"

#include <QVBoxLayout>

namespace {

// Tab geometry, designed at 120 dpi.
constexpr int TabHeight = 32;
constexpr int TabStartMargin = 10;
constexpr int TabSideMargin = 8;

} // namespace

TFormOutput::TFormOutput(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormOutput"));
    QFont font;
    SetSystemFont(font);
    setFont(font);

    QVBoxLayout* layout = NewColumn(this, 0);
    // Designed at 120 dpi and scaled here, once: the form is built once and only
    // shown again afterwards.
    stSettings = NewPagerStyle(this, "stSettings", font, TabHeight);
    // The style is completed, with its margins scaled from the design values, before setPagerStyle
    // hands it to the pager.
    stSettings->StartMargin = ScaleValue(TabStartMargin);
    stSettings->LeftMargin = ScaleValue(TabSideMargin);
    stSettings->RightMargin = ScaleValue(TabSideMargin);
    pcSettings = new TabPager(this);
    pcSettings->setObjectName(QStringLiteral("pcSettings"));
    pcSettings->setPagerStyle(stSettings);
    layout->addWidget(pcSettings);

    const auto addPage = [this](const char* AName, const char* ACaption, const char* AGuest) {
        // Each page gets an empty zero-spacing column and is registered as the host of the form
        // whose object name is given; the caption is read as UTF-8 because it may hold umlauts.
        TabPagerPage* page = AddPagerPage(*pcSettings, AName, QString::fromUtf8(ACaption));
        NewColumn(page, 0);
        RegisterHost(QString::fromLatin1(AGuest), page);
        return page;
    };
    tbsOutPut = addPage("tbsOutPut", "Ausgabe", "FormOutputType");
    tbsPageElements = addPage("tbsPageElements", "Seitenelemente", "FormLayoutPageElements");
    tbsColumns = addPage("tbsColumns", "Spalten", "FormLayoutColumns");
    tbsReportSettings = addPage("tbsReportSettings", "Einstellungen", "FormOtherSettings");
    // The first page is selected before the handler is connected, so this initial selection does
    // not run pcSettingsChange.
    pcSettings->setCurrentPage(tbsOutPut);
    connect(pcSettings, &TabPager::currentChanged, this, [this] { pcSettingsChange(); });

    PlaceInHost(this);
    show();
}

TFormOutput::~TFormOutput()
{
    // The pages go after this destructor; their removal must not run the page change.
    pcSettings->disconnect(this);
}

void TFormOutput::pcSettingsChange()
{
    TabPagerPage* page = pcSettings->currentPage();
    if (page == tbsPageElements) {
        // The display form is moved before the broadcast, so receivers of the message find it
        // already reparented.
        ReparentDisplayForm();
        Messenger().InformReceivers(msgPageElementsPageActivated);
    } else if (page == tbsColumns) {
        ReparentDisplayForm();
        Messenger().InformReceivers(msgColumnsPageActivated);
    }
}
