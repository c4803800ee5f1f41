#include "ui/frmMain.h"

#include "controls/KIVPanel.h"
#include "platform/widgets/TabPager.h"
#include "ui/uFormAccess.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include <type_traits>

namespace {

/// A named panel with an empty layout for its guest.
template <typename T = TKIVPanel>
T* NewHost(QWidget* AParent, const char* AName, const char* AGuest = nullptr)
{
    T* host;
    if constexpr (std::is_same_v<T, TabPagerPage>)
        host = new T(QString(), AParent);
    else
        host = new T(AParent);
    host->setObjectName(QString::fromLatin1(AName));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (AGuest)
        RegisterHost(QString::fromLatin1(AGuest), host);
    return host;
}

} // namespace

TFormMain::TFormMain(QStringList AArguments, QWidget* AParent)
    : QMainWindow(AParent), FArguments(std::move(AArguments))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Quillmere"));
    resize(1132, 742);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMainClient"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(1, 0, 1, 0);
    centralLayout->setSpacing(0);
    setCentralWidget(central);

    pnlLine1 = NewHost(central, "pnlLine1");
    pnlLine1->setFixedHeight(3);
    centralLayout->addWidget(pnlLine1);

    AdvOfficePagerOfficeStyler1 = new TabPagerStyle(this);
    AdvOfficePagerOfficeStyler1->setObjectName(QStringLiteral("AdvOfficePagerOfficeStyler1"));
    pcMain = new TabPager(central);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setPagerStyle(AdvOfficePagerOfficeStyler1);
    centralLayout->addWidget(pcMain, 1);

    tbsMenu = NewHost<TabPagerPage>(nullptr, "tbsMenu", "FormMenu");
    tbsMenu->setCaption(QStringLiteral("Menü"));
    pcMain->addPage(tbsMenu);
    tbsActions = new TabPagerPage(QString());
    tbsActions->setObjectName(QStringLiteral("tbsActions"));
    pcMain->addPage(tbsActions);

    auto* actionsLayout = new QVBoxLayout(tbsActions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(0);
    pnlTopLine = NewHost(tbsActions, "pnlTopLine");
    pnlTopLine->setFixedHeight(3);
    actionsLayout->addWidget(pnlTopLine);

    spSidePreview = new QSplitter(Qt::Horizontal, tbsActions);
    spSidePreview->setObjectName(QStringLiteral("spSidePreview"));
    actionsLayout->addWidget(spSidePreview, 1);

    pnlLeft = new TKIVPanel(spSidePreview);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setMinimumWidth(200);
    auto* leftLayout = new QVBoxLayout(pnlLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    spShelltreeFilter = new QSplitter(Qt::Vertical, pnlLeft);
    spShelltreeFilter->setObjectName(QStringLiteral("spShelltreeFilter"));
    leftLayout->addWidget(spShelltreeFilter);
    pnlShellTree = NewHost(spShelltreeFilter, "pnlShellTree", "FormShellTree");
    pnlFilter = NewHost(spShelltreeFilter, "pnlFilter", "FormFilter");
    spShelltreeFilter->addWidget(pnlShellTree);
    spShelltreeFilter->addWidget(pnlFilter);
    spShelltreeFilter->setSizes({360, 300});

    pnlClient = new TKIVPanel(spSidePreview);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    spPreviewOutput = new QSplitter(Qt::Vertical, pnlClient);
    spPreviewOutput->setObjectName(QStringLiteral("spPreviewOutput"));
    clientLayout->addWidget(spPreviewOutput);
    pnlPreview = NewHost(spPreviewOutput, "pnlPreview", "FormPreviewFR");
    pnlOutputSettings = NewHost(spPreviewOutput, "pnlOutputSettings", "FormOutput");
    spPreviewOutput->addWidget(pnlPreview);
    spPreviewOutput->addWidget(pnlOutputSettings);
    spPreviewOutput->setSizes({400, 260});
    spSidePreview->addWidget(pnlLeft);
    spSidePreview->addWidget(pnlClient);
    spSidePreview->setSizes({210, 900});

    pnlStatusBar = NewHost(tbsActions, "pnlStatusBar", "FormStatusBar");
    pnlStatusBar->setFixedHeight(22);
    actionsLayout->addWidget(pnlStatusBar);

    // The top bar floats over the pager's tab row.
    pnlMainTop = NewHost<QWidget>(pcMain, "pnlMainTop", "FormHeader");
    pnlMainTop->setGeometry(160, 4, 742, 23);
    pnlMainTop->raise();
    pcMain->setCurrentIndex(1);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("scHelp"));
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [] { ShowHelp(); });
}

void TFormMain::closeEvent(QCloseEvent* AEvent)
{
    CloseQuery();
    AEvent->accept();
}

void TFormMain::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    const int width = std::max(0, pcMain->width() - 168);
    pnlMainTop->setGeometry(pcMain->width() - width - 2, pnlMainTop->y(), width, pnlMainTop->height());
}
